// Recordsets: reading, field lookup, and writing rows back through them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"

namespace {

using ado::Value;

// Runs f and returns the message of any ado::Error it throws, or nullopt when f returns normally;
// any other exception passes through.
template <class F>
std::optional<std::string> ErrorOf(F&& f) {
  try {
    f();
  } catch (const ado::Error& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

class AdoRecordset : public ::testing::Test {
 protected:
  AdoRecordset() {
    fixtures::OdbcDriver::Get();
    {
      fixtures::SqliteFile db(path);
      // PartNO and NameID compare without case, which lets the later lookup of 'pta7' find the row
      // stored as 'Pta7'.
      db.Exec("CREATE TABLE Pta7 (PartID INTEGER, PartNO TEXT COLLATE NOCASE, TName TEXT, Price Currency, "
              "Weight REAL, Note TEXT)");
      db.Exec("CREATE TABLE LastID (NameID TEXT COLLATE NOCASE, LastID INTEGER)");
      db.Run("INSERT INTO Pta7 VALUES (?, ?, ?, ?, ?, ?)", {1, "A-1", "ผ้าเบรก", 12.5, 0.25, Value::Null()});
      db.Run("INSERT INTO Pta7 VALUES (?, ?, ?, ?, ?, ?)", {2, "B-2", "ไส้กรอง", 300, 1.5, "n"});
      db.Run("INSERT INTO Pta7 VALUES (?, ?, ?, ?, ?, ?)", {3, "C-3", "", Value::Null(), Value::Null(), ""});
    }
    cn.SetConnectionString("driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" + path + ";UID=admin;PWD=x");
    cn.Open();
  }

  // The checking handle is opened on first use and kept for the rest of the test, so it reads the
  // file only after the connection's writes have run.
  fixtures::SqliteFile& db() {
    if (!check_) check_ = std::make_unique<fixtures::SqliteFile>(path, false);
    return *check_;
  }

  fixtures::TempDir dir;
  std::string path = dir.file("Parvex.accdb");
  ado::Connection cn;
  ado::Recordset rs;
  std::unique_ptr<fixtures::SqliteFile> check_;
};

TEST_F(AdoRecordset, ReadsAllRowsWithTheirKinds) {
  rs.Open("Select PartID, PartNO, TName, Price, Weight, Note From Pta7 Order By PartID", cn);
  EXPECT_EQ(rs.State(), 1);
  // RecordCount is known right after Open, before any row has been visited.
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.FieldCount(), 6);
  EXPECT_EQ(rs.FieldName(1), "PartNO");
  std::vector<std::vector<Value>> rows;
  while (!rs.Eof()) {
    std::vector<Value> row;
    for (int i = 0; i < rs.FieldCount(); ++i) row.push_back(rs.Fields(i).value());
    rows.push_back(row);
    rs.MoveNext();
  }
  using ado::Currency;
  const std::vector<std::vector<Value>> expected = {
      {1, "A-1", "ผ้าเบรก", Currency::FromRaw(125000), 0.25, Value::Null()},
      {2, "B-2", "ไส้กรอง", Currency::FromRaw(3000000), 1.5, "n"},
      {3, "C-3", "", Value::Null(), Value::Null(), ""},
  };
  EXPECT_EQ(rows, expected);
  // Moving past the end is an error, not a no-op.
  EXPECT_THROW(rs.MoveNext(), ado::Error);
  EXPECT_THROW(rs.Fields("PartID").value(), ado::Error);  // no current row at the end
  rs.Close();
  EXPECT_EQ(rs.State(), 0);
  // Closing twice and asking a closed recordset for Eof are both errors.
  EXPECT_THROW(rs.Close(), ado::Error);
  EXPECT_THROW(rs.Eof(), ado::Error);
}

TEST_F(AdoRecordset, EmptyResultIsAtEofAtOnce) {
  rs.Open("Select PartID From Pta7 Where PartNO = 'none'", cn);
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.RecordCount(), 0);
  // With no rows, the first MoveNext is already past the end.
  EXPECT_THROW(rs.MoveNext(), ado::Error);
}

TEST_F(AdoRecordset, FieldsMatchWithoutCaseAndByLastPart) {
  rs.Open("Select Pta7.PartID, Pta7.PartNO, TName As [x.Thai] From Pta7 Where Pta7.PartID = 2", cn);
  for (const char* name : {"PartID", "partid", "PARTID", "Pta7.PartID", "pta7.partid", "[Pta7].[PartID]"})
    EXPECT_EQ(rs.Fields(name).ToLong(), 2) << name;
  EXPECT_EQ(rs.Fields("PartNO").ToText(), "B-2");
  // The alias [x.Thai] is found both by its last part and by its whole name.
  EXPECT_EQ(rs.Fields("Thai").ToText(), "ไส้กรอง");
  EXPECT_EQ(rs.Fields("x.thai").ToText(), "ไส้กรอง");
  auto err = ErrorOf([&] { rs.Fields("Nope"); });
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("Nope"), std::string::npos);
  // Only three columns are selected, so valid indexes run from 0 to 2.
  EXPECT_THROW(rs.Fields(3), ado::Error);
  EXPECT_THROW(rs.Fields(-1), ado::Error);
}

// Two columns of one name: a lookup by that name is the first of them,
// whatever was read before it, on every row, and on the next run of the same
// statement too (its columns then known from the first).
TEST_F(AdoRecordset, SharedNameFindsTheFirstColumn) {
  // Two runs of the same statement, because the second one may reuse the column names learned on
  // the first.
  for (int run = 0; run < 2; ++run) {
    rs.Open("Select a.PartID, b.PartID, a.PartNO, b.PartNO From Pta7 a, Pta7 b Where b.PartID = a.PartID + 1 "
            "Order By a.PartID",
            cn);
    std::vector<std::string> seen;
    while (!rs.Eof()) {
      // In column order, then the same names again out of order.
      for (const char* name : {"PartID", "PartID", "PartNO", "PartNO", "partno", "PARTID"})
        seen.push_back(rs.Fields(name).ToText());
      rs.MoveNext();
    }
    // Only a.PartID 1 and 2 have a row b with b.PartID = a.PartID + 1, so there are two rows, and
    // each lookup returns the first column of its name.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "A-1", "A-1", "A-1", "1", "2", "2", "B-2", "B-2", "B-2", "2"}))
        << "run " << run;
    rs.Close();
  }
  // Unique names read in and out of column order on the next open.
  rs.Open("Select PartNO, PartID, TName From Pta7 Where PartID = 3", cn);
  EXPECT_EQ(rs.Fields("PartNO").ToText(), "C-3");
  EXPECT_EQ(rs.Fields("PartID").ToLong(), 3);
  EXPECT_EQ(rs.Fields("PartNO").ToText(), "C-3");
  EXPECT_EQ(rs.Fields("TName").ToText(), "");
  EXPECT_EQ(rs.Fields("PartID").ToLong(), 3);
}

TEST_F(AdoRecordset, OpenRules) {
  ado::Connection closed;
  // A closed connection, an unknown table and two statements are each refused, and the recordset
  // stays closed after each failure.
  EXPECT_THROW(rs.Open("Select 1", closed), ado::Error);
  EXPECT_EQ(rs.State(), 0);
  EXPECT_THROW(rs.Open("Select PartID From Nowhere", cn), ado::Error);
  EXPECT_EQ(rs.State(), 0);
  EXPECT_THROW(rs.Open("Select 1; Select 2", cn), ado::Error);
  rs.Open("Select PartID From Pta7", cn);
  // Opening an already open recordset is an error until it is closed.
  EXPECT_THROW(rs.Open("Select PartID From Pta7", cn), ado::Error);
  rs.Close();
  rs.Open("Select PartID From Pta7;", cn);  // reusable once closed
  EXPECT_EQ(rs.RecordCount(), 3);
}

// The recordset reads the rest of its rows before anything else runs on its
// connection, so commits, rollbacks and drops around it neither block nor
// change what it reads.
TEST_F(AdoRecordset, StatementsAroundAnOpenRecordsetLeaveItsRows) {
  cn.BeginTrans();
  rs.Open("Select PartID, PartNO From Pta7 Order By PartID", cn);
  cn.Execute("Delete From Pta7");
  cn.RollbackTrans();
  cn.Execute("Drop Table Pta7");
  // Neither the rolled-back Delete nor the Drop changes the rows already read.
  EXPECT_EQ(rs.RecordCount(), 3);
  rs.MoveNext();
  EXPECT_EQ(rs.Fields("PartNO").ToText(), "B-2");
  // The table really is gone, so the rows above came from memory, not from the table.
  EXPECT_FALSE(db().HasTable("Pta7"));
}

TEST_F(AdoRecordset, FieldUpdateChangesExactlyTheVisitedRow) {
  // Two rows alike in every column: only the one visited may change.
  cn.Execute("Create Table PriceNew_1 (Kind Text(10), PartNO Text(40), TName Text(100))");
  // The two rows are identical in every column, so any WHERE built from values would change both.
  for (int i = 0; i < 2; ++i) cn.Execute("Insert Into PriceNew_1 Values( '', 'P-1', 'same' )");
  cn.Execute("Insert Into PriceNew_1 Values( 'K', 'P-0', 'other' )");
  // Both selected rows have PartNO 'P-1', so which one comes second is up to the engine; the
  // counts below check only that exactly one changed.
  rs.Open("Select Kind, PartNO, TName From PriceNew_1 Where Kind = '' Order By PartNO", cn);
  ASSERT_EQ(rs.RecordCount(), 2);
  rs.MoveNext();
  rs.Fields("Kind") = "AB";
  rs.Update();
  EXPECT_EQ(rs.Fields("Kind").ToText(), "AB");  // the recordset shows the stored value
  rs.Close();
  EXPECT_EQ(db().Count("PriceNew_1", "Kind = 'AB'"), 1);
  EXPECT_EQ(db().Count("PriceNew_1", "Kind = ''"), 1);
  EXPECT_EQ(db().Count("PriceNew_1", "Kind = 'K' AND PartNO = 'P-0'"), 1);
}

TEST_F(AdoRecordset, AddNewThenUpdateInsertsTheRow) {
  // The counter pattern: no row, so one is added; next time the row is raised.
  rs.Open("Select NameID, LastID From LastID Where NameID = 'Pta7'", cn);
  ASSERT_TRUE(rs.Eof());
  rs.AddNew();
  // AddNew gives a current row even on an empty result, so its fields can be assigned.
  EXPECT_FALSE(rs.Eof());
  rs.Fields("NameID") = "Pta7";
  rs.Fields("LastID") = 1;
  EXPECT_EQ(rs.Fields("LastID").ToLong(), 1);
  rs.Update();
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields("NameID").ToText(), "Pta7");
  // The new row can be changed again through the same recordset.
  rs.Fields("LastID") = 2;
  // The second Update changes the inserted row instead of inserting another one, so the table ends
  // with one row holding 2.
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Rows("SELECT NameID, LastID FROM LastID"),
            (std::vector<std::vector<Value>>{{"Pta7", std::int64_t{2}}}));

  rs.Open("Select NameID, LastID From LastID Where NameID = 'pta7'", cn);
  ASSERT_FALSE(rs.Eof());
  // The read happens before the assignment, so the value goes from 2 to 3.
  rs.Fields("LastID") = rs.Fields("LastID").ToLong() + 1;
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Scalar("SELECT LastID FROM LastID"), Value(3));
}

TEST_F(AdoRecordset, AddNewWithoutValuesUsesTheDefaults) {
  cn.Execute("Create Table D (A Integer Default 5, B Text Default 'x')");
  rs.Open("Select A, B From D", cn);
  rs.AddNew();
  // With no field assigned, the insert still stores a row, taking the column defaults 5 and 'x'.
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Rows("SELECT A, B FROM D"), (std::vector<std::vector<Value>>{{std::int64_t{5}, "x"}}));
}

TEST_F(AdoRecordset, WrittenTextsKeepQuotesAndThai) {
  rs.Open("Select PartID, PartNO, TName From Pta7 Where PartID = 1", cn);
  rs.Fields("PartNO") = "O'Neil's";
  rs.Fields("TName") = "ชุด 'พิเศษ'";
  rs.Update();
  rs.AddNew();
  rs.Fields("PartID") = 9;
  // The text is stored as a value, so its semicolons and comment marker never run as SQL.
  rs.Fields("PartNO") = "'; Drop Table Pta7; --";
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Scalar("SELECT PartNO FROM Pta7 WHERE PartID = 1"), Value("O'Neil's"));
  EXPECT_EQ(db().Scalar("SELECT TName FROM Pta7 WHERE PartID = 1"), Value("ชุด 'พิเศษ'"));
  EXPECT_EQ(db().Scalar("SELECT PartNO FROM Pta7 WHERE PartID = 9"), Value("'; Drop Table Pta7; --"));
}

TEST_F(AdoRecordset, QuotedTextRoundTripsThroughStatements) {
  // Quote doubles each quote: "''" is written as four quotes inside the literal, and an ending
  // quote is doubled too.
  const std::string texts[] = {"O'Neil", "''", "a'b'c'", "ผ้า'เบรก", "trailing'"};
  int id = 100;
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    cn.Execute("Insert Into Pta7 (PartID, PartNO) Values( " + std::to_string(id) + ", '" + ado::Quote(t) + "' )");
    rs.Open("Select PartID, PartNO From Pta7 Where PartNO = '" + ado::Quote(t) + "'", cn);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("PartID").ToLong(), id);
    EXPECT_EQ(rs.Fields("PartNO").ToText(), t);
    rs.Close();
    ++id;
  }
}

TEST_F(AdoRecordset, ThaiTextRoundTrips) {
  const std::string thai = "เบรกหน้า ซ้าย-ขวา (ของแท้) ๑๒๓";
  cn.Execute("Insert Into Pta7 (PartID, TName) Values( 50, '" + thai + "' )");
  rs.Open("Select TName From Pta7 Where TName = '" + thai + "'", cn);
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields("TName").ToText(), thai);
  // SQLite's length() counts characters, not bytes, so 30 shows the text was stored and read back
  // as whole Thai characters.
  EXPECT_EQ(db().Scalar("SELECT length(TName) FROM Pta7 WHERE PartID = 50"), Value(30));
}

TEST_F(AdoRecordset, WritingNeedsASingleTable) {
  // This row gives the join, the cross product, the union and the subquery something to return, so
  // each recordset has a current row.
  cn.Execute("Insert Into LastID Values( 'Pta7', 1 )");
  const char* notWritable[] = {
      "Select PartID From Pta7 Inner Join LastID On LastID.LastID = Pta7.PartID",
      "Select PartID, NameID From Pta7, LastID",
      "Select Distinct PartID From Pta7",
      "Select PartID From Pta7 Group By PartID",
      "Select PartID From Pta7 Union Select LastID From LastID",
      "Select PartID From Pta7 Where PartID In (Select LastID From LastID)",
  };
  for (const char* sql : notWritable) {
    SCOPED_TRACE(sql);
    rs.Open(sql, cn);
    ASSERT_FALSE(rs.Eof());
    // The refusal comes at the assignment, before Update, and AddNew is refused the same way.
    EXPECT_THROW(rs.Fields("PartID") = 5, ado::Error);
    EXPECT_THROW(rs.AddNew(), ado::Error);
    rs.Close();
  }
  // None of the refused writes reached the table.
  EXPECT_EQ(db().Count("Pta7", "PartID = 5"), 0);
}

TEST_F(AdoRecordset, MovingOnStoresAPendingChange) {
  rs.Open("Select PartID, Note From Pta7 Order By PartID", cn);
  rs.Fields("Note") = "first";
  // Moving on stores the change made to the row just left, as Update would.
  rs.MoveNext();
  rs.Fields("Note") = Value::Null();
  rs.MoveNext();
  // The second MoveNext stored the null on row 2; row 3 was never assigned, so its empty Note
  // stays.
  rs.Close();
  EXPECT_EQ(db().Rows("SELECT Note FROM Pta7 ORDER BY PartID"),
            (std::vector<std::vector<Value>>{{"first"}, {Value::Null()}, {""}}));
}

TEST_F(AdoRecordset, AssigningOneFieldToAnotherCopiesTheValue) {
  rs.Open("Select PartID, PartNO, Note From Pta7 Where PartID = 2", cn);
  // The value is copied at assignment; PartNO itself is left as it was.
  rs.Fields("Note") = rs.Fields("PartNO");
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Scalar("SELECT Note FROM Pta7 WHERE PartID = 2"), Value("B-2"));
  EXPECT_EQ(db().Scalar("SELECT PartNO FROM Pta7 WHERE PartID = 2"), Value("B-2"));
}

TEST_F(AdoRecordset, UpdateOfARowDeletedMeanwhileFails) {
  rs.Open("Select PartID, PartNO From Pta7 Where PartID = 3", cn);
  cn.Execute("Delete From Pta7 Where PartID = 3");
  rs.Fields("PartNO") = "gone";
  // No row matches any more, so the update fails and the row count stays at 2.
  EXPECT_THROW(rs.Update(), ado::Error);
  EXPECT_EQ(db().Count("Pta7"), 2);
  // The failed Update dropped its pending change, so this call writes nothing and does not throw.
  rs.Update();  // nothing pending any more
}

// A write that the table refuses names the recordset's own statement that
// failed, not only the Select its caller opened it with.
TEST_F(AdoRecordset, ARefusedWriteNamesTheStatementThatStoredTheRow) {
  cn.Execute("Create Unique Index Pta7_PartNO On Pta7 (PartNO)");
  rs.Open("Select PartID, PartNO From Pta7 Order By PartID", cn);
  // Row 1 now collides with row 2's 'B-2' under the unique index.
  rs.Fields("PartNO") = "B-2";
  const auto updated = ErrorOf([&] { rs.Update(); });
  ASSERT_TRUE(updated);
  EXPECT_NE(updated->find("UPDATE Pta7 SET PartNO = 'B-2' WHERE"), std::string::npos) << *updated;
  EXPECT_NE(updated->find("UNIQUE constraint failed: Pta7.PartNO"), std::string::npos) << *updated;
  rs.AddNew();
  rs.Fields("PartID") = 4;
  // 'C-3' already belongs to row 3, so this insert is refused too.
  rs.Fields("PartNO") = "C-3";
  const auto added = ErrorOf([&] { rs.Update(); });
  ASSERT_TRUE(added);
  EXPECT_NE(added->find("INSERT INTO Pta7 (PartID, PartNO) VALUES (4, 'C-3')"), std::string::npos) << *added;
  rs.Close();
  EXPECT_EQ(db().Count("Pta7", "PartNO = 'B-2'"), 1);
  // Both refused writes left the table as it was: three rows and only one 'B-2'.
  EXPECT_EQ(db().Count("Pta7"), 3);
}

// A table without rowids is written by the row's original values instead.
TEST_F(AdoRecordset, TableWithoutRowidsIsWrittenByValues) {
  cn.Execute("Create Table K (Code Text Primary Key, Qty Integer, Note Text) Without Rowid");
  cn.Execute("Insert Into K Values( 'a', 1, Null )");
  cn.Execute("Insert Into K Values( 'b', 2, 'x' )");
  rs.Open("Select Code, Qty, Note From K Order By Code", cn);
  rs.Fields("Qty") = 10;
  rs.Update();
  rs.MoveNext();
  rs.Fields("Note") = "y";
  // Row 'b' is found by its original values: code 'b', quantity 2 and note 'x'.
  rs.Update();
  rs.AddNew();
  rs.Fields("Code") = "c";
  rs.Fields("Qty") = 3;
  rs.Update();
  rs.Close();
  EXPECT_EQ(db().Rows("SELECT Code, Qty, Note FROM K ORDER BY Code"),
            (std::vector<std::vector<Value>>{{"a", std::int64_t{10}, Value::Null()},
                                              {"b", std::int64_t{2}, "y"},
                                              {"c", std::int64_t{3}, Value::Null()}}));
}

TEST_F(AdoRecordset, WritingAfterTheConnectionWentIsAnError) {
  auto other = std::make_unique<ado::Connection>();
  other->SetConnectionString(cn.ConnectionString());
  other->Open();
  rs.Open("Select PartID, PartNO From Pta7 Where PartID = 1", *other);
  other.reset();
  // The rows were read into the recordset, so they remain readable after their connection is gone.
  EXPECT_EQ(rs.Fields("PartNO").ToText(), "A-1");  // the rows are still there
  rs.Fields("PartNO") = "Z";
  // Writing back needs the connection, so Update fails and the file keeps 'A-1'.
  EXPECT_THROW(rs.Update(), ado::Error);
  EXPECT_EQ(db().Scalar("SELECT PartNO FROM Pta7 WHERE PartID = 1"), Value("A-1"));
}

}  // namespace
