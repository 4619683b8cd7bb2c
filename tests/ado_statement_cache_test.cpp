// Statements of the embedded engine compiled once per shape, their literals
// bound: the shapes taken out of statement texts, and the rows they leave,
// which must be exactly those the texts leave when run as written.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "ado/ado.h"
#include "ado/sql_shape.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::detail::ShapeLiteral;
using ado::detail::ShapeOf;
using Kind = ShapeLiteral::Kind;

struct ShapeCase {
  const char* sql;
  const char* shape;
  std::vector<ShapeLiteral> literals;
};

TEST(SqlShape, TakesOutOnlyWhatIsSafeToBind) {
  const ShapeCase cases[] = {
      // Texts (quotes undone) and whole numbers, in an update and an insert.
      {"Update Pta7 Set EName = 'O''Neil' Where PartID = 12", "Update Pta7 Set EName = ? Where PartID = ?",
       {{Kind::Text, "O'Neil"}, {Kind::Integer, "", 12}}},
      {"Insert Into T Values( 0, -5, '', 12.50, -0.25 )", "Insert Into T Values( ?, ?, ?, ?, ? )",
       {{Kind::Integer, "", 0}, {Kind::Integer, "", -5}, {Kind::Text, ""}, {Kind::Decimal, "12.50"},
        {Kind::Decimal, "0.25", 0, true}}},
      // A minus after a value is a subtraction: the number stays positive.
      {"Update T Set N = N - 1 Where ID = 3", "Update T Set N = N - ? Where ID = ?",
       {{Kind::Integer, "", 1}, {Kind::Integer, "", 3}}},
      // The result columns of a select keep their literals (their names come
      // from the text); only what follows the top-level From is bound.
      {"Select 'x', 5 + N, (Select Max(N) From T Where ID = 2) From T Where Name = 'a'",
       "Select 'x', 5 + N, (Select Max(N) From T Where ID = 2) From T Where Name = ?", {{Kind::Text, "a"}}},
      // Names with digits, bracketed and quoted names, aliases, blobs, numbers
      // with exponents or too large for 64 bits, and column numbers after
      // Order By all stay as written.
      {"Select [P 1], \"Q2\" From Pta7 As 'p' Where Model_12 = x'AB' And N = 1e3 Or N = 99999999999999999999 "
       "Order By 1",
       "Select [P 1], \"Q2\" From Pta7 As 'p' Where Model_12 = x'AB' And N = 1e3 Or N = 99999999999999999999 "
       "Order By 1",
       {}},
      // Other statements, and statements with parameters of their own, keep their text.
      {"CREATE TABLE T (Name Text(40))", "CREATE TABLE T (Name Text(40))", {}},
      {"Select N From T Where ID = ? And Name = 'a'", "Select N From T Where ID = ? And Name = 'a'", {}},
      {"Delete From T Where Name = 'a' -- it's gone", "Delete From T Where Name = ? -- it's gone",
       {{Kind::Text, "a"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto shape = ShapeOf(c.sql);
    EXPECT_EQ(shape.text, c.shape);
    ASSERT_EQ(shape.literals.size(), c.literals.size());
    for (std::size_t i = 0; i < c.literals.size(); ++i) {
      EXPECT_EQ(shape.literals[i].kind, c.literals[i].kind) << i;
      EXPECT_EQ(shape.literals[i].text, c.literals[i].text) << i;
      EXPECT_EQ(shape.literals[i].integer, c.literals[i].integer) << i;
      EXPECT_EQ(shape.literals[i].negative, c.literals[i].negative) << i;
    }
  }
}

std::string AccessString(const std::string& path) {
  return "driver={Microsoft Access Driver (*.mdb)};dbq=" + path;
}

// Every row of T with the storage class of each value, in rowid order.
std::vector<std::string> StoredRows(const std::string& path) {
  fixtures::SqliteFile db(path, false);
  std::vector<std::string> out;
  for (const auto& row : db.Rows("SELECT typeof(M), quote(M), typeof(R), quote(R), typeof(S), quote(S), "
                                 "typeof(N), quote(N) FROM T ORDER BY rowid")) {
    std::string line;
    for (const auto& v : row) line += v.ToText() + "|";
    out.push_back(line);
  }
  return out;
}

// The same statements through the connection (shapes, bound literals) and
// straight through the engine as written leave the same bytes behind.
TEST(StatementCache, StoresExactlyWhatTheTextStores) {
  fixtures::TempDir dir;
  const std::string cached = dir.file("cached.accdb"), written = dir.file("written.accdb");
  for (const auto& path : {cached, written}) {
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (M Currency, R Double, S Text(20), N Long)");
  }
  const std::vector<std::string> statements = {
      "Insert Into T Values( 12.5, 0.1, '7', 300 )",
      "Insert Into T Values( 150.25, 0.30000000000000004, '00.50', -4 )",
      "Insert Into T Values( 0.0001, 123456789.123456789, 'x''y', 0 )",
      "Insert Into T Values( -4.25, -0.0, '', 9223372036854775807 )",
      "Insert Into T Values( 300, 1.7976931348623157, 'Ⅻ ไทย', -9223372036854775807 )",
      "Insert Into T Values( 0.1, 2.2250738585072014, 'a', 1 )",
      "Update T Set M = 99.995, R = R + 0.5 Where N = 1",
      "Update T Set S = 'changed' Where M = 12.5 And S = '7'",
      "Delete From T Where M = 0.0001 And N = 0",
      // Texts longer than a string keeps inside itself, one shape after another:
      // each run binds its own.
      "Insert Into T Values( 1, 1, 'a text longer than a short string', 2 )",
      "Insert Into T Values( 2, 2, 'another text, longer than the first one', 3 )",
      "Update T Set S = 'the update''s own long text' Where S = 'a text longer than a short string'",
      "Update T Set S = 'and a second update text, as long' Where S = 'another text, longer than the first one'",
  };
  {
    ado::Connection cn;
    cn.SetConnectionString(AccessString(cached));
    cn.Open();
    // Twice each shape: the second run reuses the compiled statement.
    for (const auto& sql : statements) cn.Execute(sql);
    cn.Close();
  }
  {
    fixtures::SqliteFile db(written, false);
    for (const auto& sql : statements) db.Exec(sql);
  }
  const auto rows = StoredRows(written);
  EXPECT_EQ(StoredRows(cached), rows);
  EXPECT_EQ(rows.size(), 7u);
}

// A compiled statement comes back with every run's own literals, also while
// an earlier run of the same shape is still reading its rows.
TEST(StatementCache, EachRunReadsItsOwnValues) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  {
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID Long, Name Text(20))");
    db.Exec("INSERT INTO T VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'b')");
  }
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  ado::Recordset first, second;
  first.Open("Select ID From T Where Name = 'b' Order By ID", cn);
  second.Open("Select ID From T Where Name = 'c' Order By ID", cn);
  std::vector<long> ids;
  for (auto* rs : {&first, &second}) {
    while (!rs->Eof()) {
      ids.push_back(rs->Fields("ID").ToLong());
      rs->MoveNext();
    }
    rs->Close();
  }
  EXPECT_EQ(ids, (std::vector<long>{2, 4, 3}));
  for (const char* name : {"a", "b", "zz"}) {
    ado::Recordset rs;
    rs.Open(std::string("Select Count(ID) As N From T Where Name = '") + name + "'", cn);
    EXPECT_EQ(rs.Fields("N").ToLong(), std::string(name) == "b" ? 2 : std::string(name) == "a" ? 1 : 0) << name;
    rs.Close();
  }
}

// A changed table is seen by the next run of a kept statement: its columns
// are those of the table as it is now.
TEST(StatementCache, FollowsAChangedTable) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  {
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID Long, Name Text(20))");
    db.Exec("INSERT INTO T VALUES (1, 'a')");
  }
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  ado::Recordset rs;
  rs.Open("Select * From T Where ID = 1", cn);
  EXPECT_EQ(rs.FieldCount(), 2);
  rs.Close();
  cn.Execute("DROP TABLE T");
  cn.Execute("CREATE TABLE T (ID Long, Name Text(20), Price Currency)");
  cn.Execute("Insert Into T Values( 1, 'b', 12.5 )");
  rs.Open("Select * From T Where ID = 1", cn);
  ASSERT_EQ(rs.FieldCount(), 3);
  EXPECT_EQ(rs.Fields("Name").ToText(), "b");
  EXPECT_EQ(rs.Fields("Price").ToCurrency(), ado::Currency::FromDouble(12.5));
  rs.Close();
  cn.Execute("DROP TABLE T");
  try {
    rs.Open("Select * From T Where ID = 1", cn);
    ADD_FAILURE() << "a dropped table must not be read";
  } catch (const ado::Error& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: T"), std::string::npos) << e.what();
  }
}

// The columns of a kept statement are noted once; a table changed to as
// many columns, renamed and of other kinds, is described as it is now.
TEST(StatementCache, ColumnsFollowATableOfAsManyColumns) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  {
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID Long, Name Text(20))");
    db.Exec("INSERT INTO T VALUES (1, '7.5')");
  }
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  ado::Recordset rs;
  for (int run = 0; run < 2; ++run) {  // the second run reads the noted columns
    rs.Open("Select * From T Where ID = 1", cn);
    ASSERT_EQ(rs.FieldCount(), 2);
    EXPECT_EQ(rs.FieldName(1), "Name");
    EXPECT_TRUE(rs.Fields("Name").value().IsText());
    rs.Close();
  }
  cn.Execute("DROP TABLE T");
  cn.Execute("CREATE TABLE T (ID Long, Price Currency)");
  cn.Execute("Insert Into T Values (1, 7.5)");
  rs.Open("Select * From T Where ID = 1", cn);
  ASSERT_EQ(rs.FieldCount(), 2);
  EXPECT_EQ(rs.FieldName(1), "Price");
  EXPECT_EQ(rs.Fields("Price").value().kind(), ado::Value::Kind::Currency);
  EXPECT_EQ(rs.Fields("Price").ToCurrency(), ado::Currency::FromDouble(7.5));
  // A field of the table as it was is not there any more.
  EXPECT_THROW(rs.Fields("Name"), ado::Error);
  // Written back through the recordset, by the column's name as it is now.
  rs.Fields("Price") = ado::Value(ado::Currency::FromDouble(8.25));
  rs.Update();
  rs.Close();
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T", "Price = 8.25"), 1);
}

// Errors name the statement as written, and a statement the shape cannot
// express (a quoted text where a name stands) runs as written.
TEST(StatementCache, ErrorsAndUnbindableTextsAsWritten) {
  fixtures::TempDir dir;
  const std::string path = dir.file("Parvex.accdb");
  {
    fixtures::SqliteFile db(path);
    db.Exec("CREATE TABLE T (ID Long, Name Text(20))");
  }
  ado::Connection cn;
  cn.SetConnectionString(AccessString(path));
  cn.Open();
  // Twice: the second time the refused shape is not tried again.
  cn.Execute("Insert Into 'T' Values( 1, 'a' )");
  cn.Execute("Insert Into 'T' Values( 5, 'e' )");
  cn.Execute("Insert Into T Values( 2, 'b' )");
  struct Bad {
    const char* sql;
    const char* message;
  } bad[] = {
      {"Insert Into T Values( 3, 'c' ); Delete From T", "Characters found after end of SQL statement."},
      {"Insert Into Nowhere Values( 3, 'c' )", "no such table: Nowhere"},
      {"Insert Into T Values( 3, 'c', 4 )", "table T has 2 columns but 3 values were supplied"},
  };
  for (const auto& b : bad) {
    try {
      cn.Execute(b.sql);
      ADD_FAILURE() << b.sql;
    } catch (const ado::Error& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << b.sql << ": " << e.what();
    }
  }
  cn.Close();
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T"), 3);
  EXPECT_EQ(fixtures::SqliteFile(path, false).Count("T", "ID = 5 AND Name = 'e'"), 1);
}

}  // namespace
