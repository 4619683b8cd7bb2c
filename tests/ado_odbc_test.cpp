// The ODBC engine, through the driver manager and the SQLite ODBC driver
// registered as "SQL Server" in a driver list of this test process only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::Currency;
using ado::Value;

class AdoOdbc : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP inside SetUp ends SetUp and skips the test body, so no test below runs against a
    // missing driver.
    if (!fixtures::OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver (libsqliteodbc) not installed";
    {
      fixtures::SqliteFile db(path);
      // The file is built directly through SQLite before our connection opens, so every test
      // starts from the same two rows whatever the ODBC engine does.
      db.Exec("CREATE TABLE Pta7 (PartID int, PartNO nvarchar(40), TName nvarchar(100), Price money, "
              "Weight float, Note nvarchar(50))");
      db.Run("INSERT INTO Pta7 VALUES (?, ?, ?, ?, ?, ?)", {1, "A-1", "ผ้าเบรกหน้า", 12.5, 0.25, Value::Null()});
      // The price 300 is stored as an integer and 12.5 as a real; the currency reads below expect
      // both to come back as the same exact currency kind.
      db.Run("INSERT INTO Pta7 VALUES (?, ?, ?, ?, ?, ?)", {2, "B-2", "ไส้กรอง", 300, 1.5, "n"});
    }
    cn.SetConnectionString(fixtures::OdbcDriver::ConnectionString(path, "SRV01", "sa", "Pa55word"));
    cn.CommandTimeout = 100;
    cn.Mode = 3;
    cn.Open();
  }

  // Each call opens its own handle on the file, so it counts only what our connection has
  // committed, never its open transaction.
  long Count(const std::string& table, const std::string& where = "") {
    return fixtures::SqliteFile(path, false).Count(table, where);
  }

  fixtures::TempDir dir;
  std::string path = dir.file("parvex.db");
  ado::Connection cn;
  ado::Recordset rs;
};

TEST_F(AdoOdbc, SqlServerStringOpensThroughTheDriverManager) {
  EXPECT_EQ(cn.State(), 1);
  // No rowids here, so writes back through a recordset must find their row by its values, as the
  // update statements below show.
  EXPECT_FALSE(cn.SupportsRowids());  // the ODBC engine, not the embedded one
  cn.Close();
  EXPECT_EQ(cn.State(), 0);
}

TEST_F(AdoOdbc, ReadsThaiTextCurrencyAndNumbers) {
  rs.Open("Select PartID, PartNO, TName, Price, Weight, Note From Pta7 Order By PartID", cn);
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Fields("PartID").value(), Value(1));
  // Field lookup ignores case and accepts a table-qualified name, through this engine too.
  EXPECT_EQ(rs.Fields("Pta7.PartNO").value(), Value("A-1"));
  EXPECT_EQ(rs.Fields("tname").value(), Value("ผ้าเบรกหน้า"));
  // Currency counts ten-thousandths: the stored 12.5 reads as raw 125000, which is 12.5 times
  // 10000.
  EXPECT_EQ(rs.Fields("Price").value(), Value(Currency::FromRaw(125000)));
  EXPECT_EQ(rs.Fields("Weight").value(), Value(0.25));
  EXPECT_TRUE(rs.Fields("Note").IsNull());
  rs.MoveNext();
  EXPECT_EQ(rs.Fields("TName").ToText(), "ไส้กรอง");
  EXPECT_EQ(rs.Fields("Price").ToCurrency(), Currency::FromLong(300));
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
}

TEST_F(AdoOdbc, ExecuteWritesThaiAndQuotedText) {
  const std::string thai = "ชุดคลัตช์ 'พิเศษ' ของแท้";
  // Quote doubles each single quote, so both quoted words inside the Thai text stay inside one
  // literal; raw 42500 is written as the number 4.25.
  cn.Execute("Insert Into Pta7 (PartID, TName, Price) Values( 3, '" + ado::Quote(thai) + "', " +
             ado::SqlNumber(Currency::FromRaw(42500)) + " )");
  rs.Open("Select TName, Price From Pta7 Where TName = '" + ado::Quote(thai) + "'", cn);
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields("TName").ToText(), thai);
  EXPECT_EQ(rs.Fields("Price").ToCurrency(), Currency::FromRaw(42500));
  rs.Close();
  EXPECT_EQ(fixtures::SqliteFile(path, false).Scalar("SELECT TName FROM Pta7 WHERE PartID = 3"), Value(thai));
}

// A text cut in the middle of a character keeps its closing quote and the rest
// of the statement; the broken character is stored as U+FFFD.
TEST_F(AdoOdbc, InvalidUtf8InATextIsReplacedNotTheStatementCut) {
  cn.Execute("Insert Into Pta7 (PartID, TName) Values( 3, 'abc\xE0' )");
  cn.Execute("Insert Into Pta7 (PartID, TName) Values( 4, '\xE0\xB8' )");
  fixtures::SqliteFile db(path, false);
  // Id 3 keeps its 'abc' and ends in one U+FFFD; id 4's two leftover bytes of one character also
  // become a single U+FFFD, not one per byte.
  EXPECT_EQ(db.Scalar("SELECT TName FROM Pta7 WHERE PartID = 3"), Value("abc\xEF\xBF\xBD"));
  EXPECT_EQ(db.Scalar("SELECT TName FROM Pta7 WHERE PartID = 4"), Value("\xEF\xBF\xBD"));
}

TEST_F(AdoOdbc, ExecuteRunsExactlyOneStatement) {
  // A trailing semicolon with spaces is allowed, and a semicolon inside a quoted text is not a
  // separator.
  EXPECT_NO_THROW(cn.Execute("Update Pta7 Set Note = 'a;b' Where PartID = 1 ;  "));
  EXPECT_THROW(cn.Execute("Update Pta7 Set Note = 'x'; Delete From Pta7"), ado::Error);
  // An empty statement after the first semicolon still counts as a second one.
  EXPECT_THROW(cn.Execute("Delete From Pta7;;"), ado::Error);
  EXPECT_EQ(Count("Pta7"), 2);
  // Only the first update ran: the refused batches changed no row, not even their leading Update.
  EXPECT_EQ(Count("Pta7", "Note = 'a;b'"), 1);
}

TEST_F(AdoOdbc, EngineErrorsCarryTheDriverMessage) {
  try {
    cn.Execute("Delete From NoSuchTable");
    FAIL() << "no error";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchTable"), std::string::npos) << e.what();
  }
}

TEST_F(AdoOdbc, FieldUpdateAndAddNewWriteThroughStatements) {
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  std::vector<std::string> seen;
  // Every statement the connection sends is recorded, including the Select that opens the
  // recordset, which is seen[0].
  hooks->onStatement = [&](const std::string&, const std::string& sql) { seen.push_back(sql); };
  ado::Connection watched(hooks);
  watched.SetConnectionString(cn.ConnectionString());
  watched.Open();

  rs.Open("Select PartID, PartNO, TName, Price, Note From Pta7 Where PartID = 1", watched);
  rs.Fields("TName") = "ผ้าเบรกหลัง";
  rs.Fields("Price") = Currency::FromRaw(99999);
  rs.Update();
  rs.AddNew();
  rs.Fields("PartID") = 7;
  rs.Fields("PartNO") = "N'7";
  rs.Fields("Price") = Currency::FromRaw(10000);
  rs.Update();
  rs.Close();

  fixtures::SqliteFile db(path, false);
  EXPECT_EQ(db.Scalar("SELECT TName FROM Pta7 WHERE PartID = 1"), Value("ผ้าเบรกหลัง"));
  EXPECT_EQ(db.Scalar("SELECT Price FROM Pta7 WHERE PartID = 1"), Value(9.9999));
  EXPECT_EQ(db.Scalar("SELECT PartNO FROM Pta7 WHERE PartID = 7"), Value("N'7"));
  EXPECT_EQ(db.Count("Pta7"), 3);
  ASSERT_EQ(seen.size(), 3u);
  // Without rowids the UPDATE names the row by every original column value, using IS NULL for the
  // null Note; raw 99999 is written as 9.9999.
  EXPECT_EQ(seen[1],
            "UPDATE Pta7 SET TName = 'ผ้าเบรกหลัง', Price = 9.9999 WHERE PartID = 1 AND PartNO = 'A-1' AND "
            "TName = 'ผ้าเบรกหน้า' AND Price = 12.5 AND Note IS NULL");
  // Only the assigned columns are inserted, the quote in N'7 is doubled, and raw 10000 becomes 1.
  EXPECT_EQ(seen[2], "INSERT INTO Pta7 (PartID, PartNO, Price) VALUES (7, 'N''7', 1)");
}

TEST_F(AdoOdbc, UpdateOfAChangedRowFails) {
  rs.Open("Select PartID, Note From Pta7 Where PartID = 2", cn);
  cn.Execute("Update Pta7 Set Note = 'changed meanwhile' Where PartID = 2");
  rs.Fields("Note") = "mine";
  // The WHERE built from the values read no longer matches the changed row, so the update fails
  // instead of writing over the other change.
  EXPECT_THROW(rs.Update(), ado::Error);
  EXPECT_EQ(Count("Pta7", "Note = 'changed meanwhile'"), 1);
}

TEST_F(AdoOdbc, TransactionsCommitAndRollBack) {
  cn.BeginTrans();
  // Transactions do not nest: a second BeginTrans is refused while one is open.
  EXPECT_THROW(cn.BeginTrans(), ado::Error);
  cn.Execute("Insert Into Pta7 (PartID) Values( 10 )");
  cn.CommitTrans();
  EXPECT_EQ(Count("Pta7", "PartID = 10"), 1);

  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 11 )");
  cn.Execute("Delete From Pta7 Where PartID = 1");
  cn.RollbackTrans();
  EXPECT_EQ(Count("Pta7", "PartID = 11"), 0);
  EXPECT_EQ(Count("Pta7", "PartID = 1"), 1);
  // After the rollback no transaction is open, so committing is an error.
  EXPECT_THROW(cn.CommitTrans(), ado::Error);

  // Back in autocommit: a statement stands on its own.
  cn.Execute("Insert Into Pta7 (PartID) Values( 12 )");
  EXPECT_EQ(Count("Pta7", "PartID = 12"), 1);

  cn.BeginTrans();
  cn.Execute("Insert Into Pta7 (PartID) Values( 13 )");
  // Closing with a transaction still open discards its inserts.
  cn.Close();  // rolls back
  EXPECT_EQ(Count("Pta7", "PartID = 13"), 0);
}

// The window asks every connection to batch its transactions; through ODBC
// each one is still committed on its own.
TEST_F(AdoOdbc, BatchedTransactionsAreEachCommittedOnTheirOwn) {
  ado::Connection batched;
  batched.SetConnectionString(cn.ConnectionString());
  batched.BatchTransactions = true;
  batched.Open();
  batched.BeginTrans();
  batched.Execute("Insert Into Pta7 (PartID) Values( 20 )");
  batched.CommitTrans();
  // After CommitTrans the connection holds no write lock, although batching was asked for.
  EXPECT_FALSE(fixtures::WriteLockHeld(batched));
  EXPECT_EQ(Count("Pta7", "PartID = 20"), 1);

  batched.BeginTrans();
  batched.Execute("Insert Into Pta7 (PartID) Values( 21 )");
  batched.RollbackTrans();
  EXPECT_EQ(Count("Pta7", "PartID = 21"), 0);
  batched.Close();
}

// Only "SQL Server" is in the test's driver list: the Access strings fall to
// the embedded engine, any other driver is an error naming it.
TEST_F(AdoOdbc, DriverListDecidesTheEngine) {
  ado::Connection access;
  access.SetConnectionString("driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" + path +
                             ";UID=admin;PWD=KBT384615");
  access.Open();
  // This connection string falls to the embedded engine, which supports rowids, and it reads the
  // same file the ODBC connection set up.
  EXPECT_TRUE(access.SupportsRowids());
  rs.Open("Select TName From Pta7 Where PartID = 2", access);
  EXPECT_EQ(rs.Fields("TName").ToText(), "ไส้กรอง");
  rs.Close();

  ado::Connection other;
  other.SetConnectionString("driver={SQLite3};database=" + path + ";");  // installed system-wide, not here
  try {
    other.Open();
    FAIL() << "opened";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("SQLite3"), std::string::npos) << e.what();
  }
  // A failed Open leaves the connection closed.
  EXPECT_EQ(other.State(), 0);

  // The registered name is matched without regard to case.
  ado::Connection lower;
  lower.SetConnectionString("driver={sql server};server=x;uid=u;pwd=p;database=" + path + ";");
  lower.Open();
  // A false here shows the lower-case name reached the ODBC engine.
  EXPECT_FALSE(lower.SupportsRowids());
}

}  // namespace
