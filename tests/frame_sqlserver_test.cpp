// A transfer against a Parvex database reached through the SQL Server
// connection string, with a real driver manager and driver behind it.
#include <gtest/gtest.h>

#include "fixtures/odbc_driver.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

namespace {

class SqlServerMode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixtures::OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
    fx = std::make_unique<fixtures::TransferFixture>();
    fx->UseSqlServer();
    fx->form->txtuid.Text = "sa";
    fx->form->txtpwd.Text = "Tev6093";
  }
  std::unique_ptr<fixtures::TransferFixture> fx;
};

TEST_F(SqlServerMode, ClickRunsToTheEndWithTheStagingTableMadeAnew) {
  auto& f = *fx->form;
  f.chkCreateTable.Value = 1;
  std::vector<std::string> opened;
  f.connectionHooks->onOpen = [&](const std::string& cs) { opened.push_back(cs); };
  corrisel::cmdUpDate_Click(f);
  ASSERT_EQ(fx->host.messages.size(), 1u);
  EXPECT_EQ(fx->host.messages[0].text, "เสร็จแล้วจ้า");
  EXPECT_EQ(f.txtDataParvex.Text, "");
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[0].rfind("driver={Microsoft Access Driver (*.mdb)};dbq=", 0), 0u);
  EXPECT_EQ(opened[1], "driver={SQL Server};server=localhost;uid=sa;pwd=Tev6093;database=" + fx->parvexPath + ";");
  EXPECT_EQ(fx->Parvex()->Columns("PriceList").size(), 33u);
  EXPECT_EQ(fx->Parvex()->Count("sqlite_master", "type = 'index' AND name = 'PriceList_BrandID_PartNO'"), 1);
}

// A staging table that lacks the brand and part-number index gets it through
// the driver too, before the first pass.
TEST_F(SqlServerMode, ExistingStagingTableGetsTheBrandPartIndex) {
  corrisel::cmdUpDate_Click(*fx->form);
  ASSERT_EQ(fx->host.messages.size(), 1u);
  EXPECT_EQ(fx->host.messages[0].text, "เสร็จแล้วจ้า");
  EXPECT_EQ(fx->Parvex()->Count("sqlite_master", "type = 'index' AND name = 'PriceList_BrandID_PartNO'"), 1);
}

TEST_F(SqlServerMode, CountersThroughStatements) {
  auto& f = *fx->form;
  fixtures::SetCounter(*fx->Parvex(), "Pta7", 41);
  corrisel::OpenParvexConnection(f);
  EXPECT_EQ(corrisel::GetNextID(f, "Pta7"), 42);
  EXPECT_EQ(corrisel::GetNextID(f, "ModelID"), 1);
  f.cnADO2->Close();
  EXPECT_EQ(fx->Parvex()->Scalar("SELECT LastID FROM LastID WHERE NameID = 'Pta7'").ToLong(), 42);
}

}  // namespace
