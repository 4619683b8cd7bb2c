// Recordsets read their rows as they are wanted, yet no statement of the
// engine stays pending once anything else runs on the same connection.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::Value;

constexpr int kRows = 2000;

std::string PartNo(int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%05d", id);
  return buf;
}

// Part: ID 1..n, PartNO P00001.., Kind '' everywhere, Price 1.5. The index
// lets "Order By ID" walk the table row by row as the engine is asked for
// them, instead of sorting every row at the first. A new file is in WAL, as
// a file is while the program writes it: a query of another connection then
// reads the rows as they were when it began, whatever is committed meanwhile
// (in rollback-journal mode it would hold up the commit).
void FillParts(const std::string& path, int n, bool create) {
  fixtures::SqliteFile db(path, create);
  if (create) db.Exec("PRAGMA journal_mode=WAL");
  db.Exec("CREATE TABLE Part (ID INTEGER, PartNO TEXT COLLATE NOCASE, Kind TEXT, Price Currency)");
  db.Exec("CREATE INDEX Part_ID ON Part (ID)");
  db.Exec("BEGIN");
  for (int i = 1; i <= n; ++i) db.Run("INSERT INTO Part VALUES (?, ?, '', 1.5)", {i, PartNo(i)});
  db.Exec("COMMIT");
}

// The IDs from the current row to the end, moving the recordset there.
std::vector<long> RestOfIds(ado::Recordset& rs) {
  std::vector<long> ids;
  while (!rs.Eof()) {
    ids.push_back(rs.Fields("ID").ToLong());
    rs.MoveNext();
  }
  return ids;
}

std::vector<long> Ids(int from, int to) {
  std::vector<long> ids;
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

class AdoLazy : public ::testing::Test {
 protected:
  AdoLazy() {
    fixtures::OdbcDriver::Get();
    FillParts(path, kRows, true);
    cn.SetConnectionString(connectionString);
    cn.Open();
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
  std::string connectionString = "driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" + path;
  ado::Connection cn;
  ado::Recordset rs;
};

const char kAllParts[] = "Select ID, PartNO, Kind From Part Order By ID";

TEST_F(AdoLazy, CloseAfterTheFirstRowLetsGoOfTheStatement) {
  rs.Open(kAllParts, cn);
  EXPECT_EQ(rs.Fields("ID").ToLong(), 1);
  rs.Close();
  // A statement still pending would make the drop fail ("table is locked").
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  EXPECT_FALSE(fixtures::SqliteFile(path, false).HasTable("Part"));
  rs.Open("Select 1 As One", cn);  // the recordset opens again
  EXPECT_EQ(rs.Fields("One").ToLong(), 1);
}

// Whatever else runs on the connection first has the recordset read the rest
// of its rows: it then shows every row as it was before, and the engine has
// no statement left that would block a drop.
TEST_F(AdoLazy, AnythingElseOnTheConnectionReadsTheRestFirst) {
  struct Case {
    const char* name;
    std::function<void(ado::Connection&)> run;
  };
  const Case cases[] = {
      {"delete every row", [](ado::Connection& c) { c.Execute("Delete From Part"); }},
      {"change every row", [](ado::Connection& c) { c.Execute("Update Part Set ID = 0, PartNO = 'X'"); }},
      {"drop the table", [](ado::Connection& c) { c.Execute("Drop Table Part"); }},
      {"delete in a transaction rolled back",
       [](ado::Connection& c) {
         c.BeginTrans();
         c.Execute("Delete From Part");
         c.RollbackTrans();
       }},
      {"delete in a transaction committed",
       [](ado::Connection& c) {
         c.BeginTrans();
         c.Execute("Delete From Part Where ID > 1");
         c.CommitTrans();
       }},
      {"drop in a transaction",
       [](ado::Connection& c) {
         c.BeginTrans();
         c.Execute("Drop Table Part");
         c.CommitTrans();
       }},
      {"another recordset writing",
       [](ado::Connection& c) {
         ado::Recordset other;
         other.Open("Select ID, PartNO From Part Where ID > 2 Order By ID", c);
         other.Fields("PartNO") = "changed";
         other.Update();
         other.Close();
         c.Execute("Delete From Part Where ID = 5");
       }},
      {"close the connection", [](ado::Connection& c) { c.Close(); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    {
      fixtures::SqliteFile db(path, false);
      db.Exec("DROP TABLE IF EXISTS Part");
    }
    FillParts(path, kRows, false);
    if (cn.State() == 0) cn.Open();

    rs.Open(kAllParts, cn);
    ASSERT_EQ(rs.Fields("ID").ToLong(), 1);
    rs.MoveNext();
    ASSERT_NO_THROW(test.run(cn));
    // The rows as they were when the recordset was opened, from where it stood.
    EXPECT_EQ(rs.Fields("PartNO").ToText(), "P00002");
    EXPECT_EQ(rs.RecordCount(), kRows);
    EXPECT_EQ(RestOfIds(rs), Ids(2, kRows));
    rs.Close();

    if (cn.State() == 0) cn.Open();
    EXPECT_NO_THROW(cn.Execute("Drop Table If Exists Part"));
  }
}

// A recordset opened inside a transaction keeps its rows when the
// transaction is rolled back around it.
TEST_F(AdoLazy, RollbackAfterOpenInsideTheTransaction) {
  cn.BeginTrans();
  cn.Execute("Insert Into Part (ID, PartNO) Values( 9999, 'NEW' )");
  rs.Open("Select ID From Part Where ID > 1990 Order By ID", cn);
  EXPECT_EQ(rs.Fields("ID").ToLong(), 1991);
  cn.RollbackTrans();
  EXPECT_EQ(rs.RecordCount(), 11);
  auto expected = Ids(1991, kRows);
  expected.push_back(9999);
  EXPECT_EQ(RestOfIds(rs), expected);
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
}

TEST_F(AdoLazy, RecordCountIsExactAfterPartialReading) {
  rs.Open(kAllParts, cn);
  rs.MoveNext();
  rs.MoveNext();
  EXPECT_EQ(rs.RecordCount(), kRows);
  EXPECT_EQ(rs.Fields("ID").ToLong(), 3);  // still on the same row
  EXPECT_EQ(rs.RecordCount(), kRows);
  EXPECT_EQ(RestOfIds(rs), Ids(3, kRows));
  EXPECT_TRUE(rs.Eof());
  EXPECT_THROW(rs.MoveNext(), ado::Error);

  rs.Close();
  rs.Open("Select ID From Part Where ID <= 2", cn);  // read to the end row by row
  EXPECT_EQ(RestOfIds(rs), Ids(1, 2));
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
}

// Rows alike in every column read: only the rowid tells them apart, so it
// must stay paired with its row whether the row came before or after the
// rest were read.
TEST_F(AdoLazy, WritingThroughAPartlyReadRecordsetChangesTheVisitedRows) {
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  std::vector<std::string> seen;
  hooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  ado::Connection watched(hooks);
  watched.SetConnectionString(connectionString);
  watched.Open();

  rs.Open("Select Kind, Price From Part Order By ID", watched);
  rs.MoveNext();
  rs.MoveNext();
  rs.Fields("Kind") = "A";  // the third row
  rs.Update();
  rs.MoveNext();
  rs.MoveNext();
  rs.Fields("Kind") = "B";  // the fifth row, read after the rest was read
  rs.Update();
  rs.AddNew();
  rs.Fields("Kind") = "N";
  rs.Update();
  EXPECT_EQ(rs.RecordCount(), kRows + 1);
  EXPECT_EQ(rs.Fields("Kind").ToText(), "N");  // the new row is the last
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  rs.Close();

  EXPECT_EQ(seen, (std::vector<std::string>{"Select Kind, Price From Part Order By ID",
                                            "UPDATE Part SET Kind = 'A' WHERE _rowid_ = 3",
                                            "UPDATE Part SET Kind = 'B' WHERE _rowid_ = 5",
                                            "INSERT INTO Part (Kind) VALUES ('N')"}));
  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Rows("SELECT ID, Kind FROM Part WHERE Kind <> '' ORDER BY _rowid_"),
            (std::vector<std::vector<Value>>{{3, "A"}, {5, "B"}, {Value::Null(), "N"}}));
  EXPECT_EQ(db.Count("Part"), kRows + 1);
}

TEST_F(AdoLazy, ARecordsetOnAnotherConnectionIsNotInTheWay) {
  ado::Connection second;
  second.SetConnectionString(connectionString);
  second.Open();
  ado::Recordset mine;
  mine.Open(kAllParts, second);
  EXPECT_EQ(mine.Fields("ID").ToLong(), 1);

  rs.Open(kAllParts, cn);
  cn.BeginTrans();
  cn.Execute("Delete From Part Where ID > 10");
  cn.CommitTrans();
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  EXPECT_EQ(RestOfIds(rs), Ids(1, kRows));

  // It reads the rows as they were when it began.
  mine.MoveNext();
  EXPECT_EQ(mine.Fields("PartNO").ToText(), "P00002");
  EXPECT_EQ(mine.RecordCount(), kRows);
  EXPECT_EQ(RestOfIds(mine), Ids(2, kRows));
}

TEST_F(AdoLazy, OpeningASecondRecordsetOnTheConnectionReadsTheFirst) {
  ado::Recordset second;
  rs.Open(kAllParts, cn);
  second.Open("Select ID From Part Where ID > 1000 Order By ID", cn);
  EXPECT_EQ(second.Fields("ID").ToLong(), 1001);
  cn.Execute("Delete From Part");
  EXPECT_EQ(RestOfIds(second), Ids(1001, kRows));
  EXPECT_EQ(RestOfIds(rs), Ids(1, kRows));
}

// Either may go first while rows remain unread.
TEST_F(AdoLazy, ConnectionAndRecordsetGoInEitherOrder) {
  {
    auto other = std::make_unique<ado::Connection>();
    other->SetConnectionString(connectionString);
    other->Open();
    ado::Recordset a, b;
    a.Open(kAllParts, *other);
    other->BeginTrans();
    b.Open("Select ID From Part Where ID > 1500 Order By ID", *other);
    other.reset();  // rolls back, after both have read their rows
    EXPECT_EQ(a.RecordCount(), kRows);
    EXPECT_EQ(RestOfIds(a), Ids(1, kRows));
    EXPECT_EQ(RestOfIds(b), Ids(1501, kRows));
    b.Close();
    b.Open("Select ID From Part Where ID = 7", cn);
    b.Fields("ID") = 70;  // the recordset writes on its new connection
    b.Update();
    EXPECT_TRUE(a.Eof());
    EXPECT_THROW(a.MoveNext(), ado::Error);
  }
  {
    auto gone = std::make_unique<ado::Recordset>();
    gone->Open(kAllParts, cn);
    gone->MoveNext();
    gone.reset();
    EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  }
  {
    FillParts(path, 3, false);
    auto last = std::make_unique<ado::Recordset>();
    auto first = std::make_unique<ado::Connection>();
    first->SetConnectionString(connectionString);
    first->Open();
    last->Open(kAllParts, *first);
    first.reset();
    last->Fields("Kind") = "x";
    EXPECT_THROW(last->Update(), ado::Error);  // the connection is gone
    last.reset();
  }
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("Part", "Kind = 'x'"), 0);
}

// A row that cannot be read fails when it is reached, not at Open; rows
// before it are read as usual.
TEST_F(AdoLazy, ARowThatCannotBeReadFailsWhenReached) {
  cn.Execute("Update Part Set Price = 1e300 Where ID = 3");
  const char* sql = "Select ID, Price From Part Order By ID";

  rs.Open(sql, cn);
  rs.Close();  // never reached

  rs.Open(sql, cn);
  rs.MoveNext();
  EXPECT_EQ(rs.Fields("Price").ToCurrency(), ado::Currency::FromRaw(15000));
  EXPECT_THROW(rs.MoveNext(), ado::Error);
  EXPECT_TRUE(rs.Eof());
  EXPECT_THROW(rs.RecordCount(), ado::Error);
  rs.Close();

  // Read for another statement: that statement runs; the recordset fails
  // where the row would have been.
  rs.Open(sql, cn);
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  rs.MoveNext();
  EXPECT_EQ(rs.Fields("ID").ToLong(), 2);
  EXPECT_THROW(rs.MoveNext(), ado::Error);
  EXPECT_THROW(rs.RecordCount(), ado::Error);
  rs.Close();

  // A bad first row fails the open, and the connection is free.
  FillParts(path, 1, false);
  cn.Execute("Update Part Set Price = 1e300");
  EXPECT_THROW(rs.Open(sql, cn), ado::Error);
  EXPECT_EQ(rs.State(), 0);
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
}

// The same rules through the ODBC engine.
class AdoLazyOdbc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixtures::OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver (libsqliteodbc) not installed";
    FillParts(path, kRows, true);
    cn.SetConnectionString(fixtures::OdbcDriver::ConnectionString(path));
    cn.Open();
  }

  fixtures::TempDir dir;
  std::string path = dir.file("parvex.db");
  ado::Connection cn;
  ado::Recordset rs;
};

TEST_F(AdoLazyOdbc, StatementsAfterAPartialReadSeeEveryRowKept) {
  rs.Open(kAllParts, cn);
  rs.MoveNext();
  cn.Execute("Delete From Part Where ID > 10");
  cn.BeginTrans();
  cn.Execute("Delete From Part");
  cn.RollbackTrans();
  EXPECT_EQ(rs.RecordCount(), kRows);
  EXPECT_EQ(RestOfIds(rs), Ids(2, kRows));
  rs.Close();
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  EXPECT_FALSE(fixtures::SqliteFile(path, false).HasTable("Part"));
}

TEST_F(AdoLazyOdbc, CloseOrAGoneConnectionEndsTheRead) {
  rs.Open(kAllParts, cn);
  rs.Close();
  rs.Open("Select ID From Part Where ID > 1990 Order By ID", cn);
  EXPECT_EQ(rs.Fields("ID").ToLong(), 1991);
  ado::Recordset later;
  {
    ado::Connection other;
    other.SetConnectionString(cn.ConnectionString());
    other.Open();
    later.Open("Select ID From Part Where ID <= 3 Order By ID", other);
  }
  EXPECT_EQ(RestOfIds(later), Ids(1, 3));
  EXPECT_NO_THROW(cn.Execute("Drop Table Part"));
  EXPECT_EQ(RestOfIds(rs), Ids(1991, kRows));
}

}  // namespace
