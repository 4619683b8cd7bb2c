// The insertion of "Ver 3.1 SQL" through the SQL Server connection string,
// with a real driver manager and driver: counters through statements, Thai
// and quoted texts, one transaction per staged row.
#include <gtest/gtest.h>

#include "fixtures/odbc_driver.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"

namespace {

using ado::Value;

// Fixture that stages price-list rows and opens the transfer connections through the SQL Server
// connection string.
class InsertEarlierSqlServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the driver every test here is skipped, not failed.
    if (!fixtures::OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
    fixtures::ParvexOptions o;
    o.label = "Ver 3.1 SQL";
    fx = std::make_unique<fixtures::TransferFixture>(o);
    fx->UseSqlServer();
  }

  void Stage(const std::string& partNo, const std::string& altNo, const std::string& tName) {
    // Brand 7, the part number with kind A, then the first alternate number with kind A; the eight
    // blanks after it fill the other four alternate pairs.
    std::vector<Value> v{Value(7), partNo, "A", altNo, "A"};
    for (int i = 0; i < 8; ++i) v.emplace_back("");
    v.emplace_back("E'NAME");
    v.emplace_back(tName);
    // Of the twelve model columns only the first has text, which comes back as the part's Model.
    for (int i = 0; i < 12; ++i) v.emplace_back(i == 0 ? "รุ่น" : "");
    v.emplace_back("");
    v.emplace_back("");
    v.emplace_back(12.5);
    v.emplace_back("");
    v.emplace_back(12.5);
    v.emplace_back("");
    std::string marks = "?";
    // One mark plus 32 more gives 33, one for each value in v.
    for (int i = 1; i < 33; ++i) marks += ", ?";
    fx->Parvex()->Run("INSERT INTO PriceList VALUES (" + marks + ")", v);
  }

  std::unique_ptr<fixtures::TransferFixture> fx;
};

TEST_F(InsertEarlierSqlServer, WritesThaiAndQuotedTextsWithCountersThroughStatements) {
  // With the counter at 41 the staged part draws 42 and its alternate 43, so LastID ends at 43.
  fixtures::SetCounter(*fx->Parvex(), "Pta7", Value(41));
  Stage("S1", "S1-ALT", "ไส้กรอง");
  fx->OpenConnections();
  std::int16_t chunk = 1;
  corrisel::InsertNewParts(*fx->form, chunk);

  auto db = fx->Parvex();
  const auto rows = db->Rows("SELECT PartID, PartNO, EName, TName, Model, Unnamed_InUse, Unnamed_Cancelled FROM Pta7 ORDER BY PartID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].ToLong(), 42);
  EXPECT_EQ(rows[0][1].ToText(), "S1");
  EXPECT_EQ(rows[0][2].ToText(), "E'NAME");
  EXPECT_EQ(rows[0][3].ToText(), "ไส้กรอง");
  EXPECT_EQ(rows[0][4].ToText(), "รุ่น");
  EXPECT_EQ(rows[0][5].ToLong(), 1);
  EXPECT_EQ(rows[0][6].ToLong(), 0);
  EXPECT_EQ(rows[1][0].ToLong(), 43);
  EXPECT_EQ(rows[1][1].ToText(), "S1-ALT");
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 43);
  // The part and its alternate pair both ways, so there are two group rows.
  EXPECT_EQ(db->Count("AltG7"), 2);
  EXPECT_EQ(db->Count("PriceList"), 0);
}

TEST_F(InsertEarlierSqlServer, FailingRowIsRolledBackAndStaysQueued) {
  fixtures::SetCounter(*fx->Parvex(), "Pta7", Value(41));
  // S1 has no alternate and draws only 42; S2 then draws 43 and its alternate 44.
  Stage("S1", "", "หนึ่ง");
  Stage("S2", "S2-ALT", "สอง");
  {
    // The second row's alternate draws 44, which an existing part holds.
    auto db = fx->Parvex();
    // The unique index is what turns the duplicate 44 into an error.
    db->Exec("CREATE UNIQUE INDEX Pta7_PartID_Unique ON Pta7 (PartID)");
    db->Exec("INSERT INTO Pta7 (UpRec, PartID, Kind, PartNO) VALUES (0, 44, 'Z', 'OTHER')");
  }
  fx->OpenConnections();
  std::int16_t chunk = 1;
  EXPECT_THROW(corrisel::InsertNewParts(*fx->form, chunk), ado::Error);
  // The failing row's transaction is rolled back before the error leaves.
  EXPECT_FALSE(fx->form->cnADO2->InTransaction());
  fx->form->cnADO2->Close();

  auto db = fx->Parvex();
  EXPECT_EQ(db->Count("Pta7", "PartNO = 'S1'"), 1);
  EXPECT_EQ(db->Count("Pta7", "PartNO LIKE 'S2%'"), 0);
  EXPECT_EQ(db->Count("Alt7", "AltID = 43"), 0);
  // Only S1's 42 stays counted, because the 43 and 44 drawn for S2 went back with its transaction.
  EXPECT_EQ(db->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 42);
  const auto staged = db->Rows("SELECT PartNO FROM PriceList");
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(staged[0][0].ToText(), "S2");
}

}  // namespace
