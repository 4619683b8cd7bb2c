// Connection strings, the Access driver choice, the second-password retry and
// the re-opening of the Parvex connection.
#include <gtest/gtest.h>
#include <filesystem>

#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using corrisel::frmBrisvale;

namespace {

// One row of the driver table: a Parvex path as typed, and the driver prefix that AccessDriverText
// must return for it.
struct DriverCase {
  const char* parvexPath;
  const char* driver;
};

class AccessDriverTest : public ::testing::TestWithParam<DriverCase> {};

// The cases show how the suffix is tested: blanks around the path are trimmed first, the
// comparison is case-sensitive ("ACCDB" falls back to the mdb driver), and the bare text "accdb"
// still counts. Empty text gets the mdb driver.
TEST_P(AccessDriverTest, ChosenByTheLastFiveCharactersOfTheParvexPath) {
  frmBrisvale f;
  f.txtDataParvex.Text = GetParam().parvexPath;
  EXPECT_EQ(corrisel::AccessDriverText(f), GetParam().driver);
}

// The database path follows dbq= directly, so the expected strings below append the path to these
// prefixes.
const char* const kAccdb = "driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=";
const char* const kMdb = "driver={Microsoft Access Driver (*.mdb)};dbq=";

INSTANTIATE_TEST_SUITE_P(Paths, AccessDriverTest,
                         ::testing::Values(DriverCase{"E:\\DataParvex\\Parvex.accdb", kAccdb},
                                           DriverCase{"  E:\\Parvex.accdb  ", kAccdb},
                                           DriverCase{"E:\\Parvex.ACCDB", kMdb},
                                           DriverCase{"E:\\Parvex.mdb", kMdb},
                                           DriverCase{"", kMdb},
                                           DriverCase{"accdb", kAccdb}));

// Every connection string handed to the open hook, in the order the opens happened.
struct OpenLog {
  std::vector<std::string> attempts;
};

// Records every open and fails those whose connection string holds `failOn`.
void WatchOpens(frmBrisvale& f, OpenLog& log, std::vector<std::string> failOn = {}) {
  // The log is captured by reference, so it must outlive every open made while this hook is
  // installed. Each string is recorded before the refusal check, so refused opens still appear in
  // attempts.
  f.connectionHooks->onOpen = [&log, failOn](const std::string& cs) {
    log.attempts.push_back(cs);
    for (const auto& bad : failOn)
      if (cs.find(bad) != std::string::npos) throw ado::Error("refused: " + bad);
  };
}

TEST(Connections, PriceListConnectionUsesTheTrimmedPathAndItsPassword) {
  // The text box holds the path with blanks on both sides, but the expected string holds the bare
  // path, so the price-list connection trims it; State 1 is ADO's open state.
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  OpenLog log;
  WatchOpens(f, log);
  f.txtPriceList.Text = "  " + fx.priceListPath + "  ";
  corrisel::OpenPriceListConnection(f);
  ASSERT_EQ(log.attempts.size(), 1u);
  EXPECT_EQ(log.attempts[0], std::string(kAccdb) + fx.priceListPath + ";UID=admin;PWD=GOR514");
  EXPECT_EQ(f.cnADO1->State(), 1);
  EXPECT_EQ(f.cnADO1->CommandTimeout, 20);
  EXPECT_EQ(f.cnADO1->CursorLocation, 2);
}

TEST(Connections, ParvexAccessOpensWithTheFirstPassword) {
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  OpenLog log;
  WatchOpens(f, log);
  corrisel::OpenParvexConnection(f);
  ASSERT_EQ(log.attempts.size(), 1u);
  EXPECT_EQ(log.attempts[0], std::string(kAccdb) + fx.parvexPath + ";UID=admin;PWD=KBT384615");
  EXPECT_EQ(f.cnADO2->State(), 1);
  EXPECT_EQ(f.cnADO2->CommandTimeout, 20);
}

TEST(Connections, ParvexAccessRetriesOnceWithTheSecondPassword) {
  // Only the first password is refused, so the second attempt opens. attempts[1] differs only in
  // its PWD part, and no message reaches the host.
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  OpenLog log;
  WatchOpens(f, log, {"PWD=KBT384615"});
  corrisel::OpenParvexConnection(f);
  ASSERT_EQ(log.attempts.size(), 2u);
  EXPECT_EQ(log.attempts[1], std::string(kAccdb) + fx.parvexPath + ";UID=admin;PWD=ZEL907352");
  EXPECT_EQ(f.cnADO2->State(), 1);
  EXPECT_TRUE(fx.host.messages.empty());
}

TEST(Connections, ParvexAccessFailingTwiceRaisesTheSecondError) {
  // With both passwords refused, the second error propagates after exactly two tries and cnADO2
  // stays closed.
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  OpenLog log;
  WatchOpens(f, log, {"PWD=KBT384615", "PWD=ZEL907352"});
  EXPECT_THROW(corrisel::OpenParvexConnection(f), ado::Error);
  EXPECT_EQ(log.attempts.size(), 2u);
  EXPECT_EQ(f.cnADO2->State(), 0);
}

TEST(Connections, ParvexAccessOnAMissingFileFailsWithoutCreatingIt) {
  // The file must still be absent afterwards, so opening a missing Access path raises an error
  // instead of creating an empty database.
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  f.txtDataParvex.Text = fx.dir.file("Missing.accdb");
  EXPECT_THROW(corrisel::OpenParvexConnection(f), ado::Error);
  EXPECT_FALSE(std::filesystem::exists(fx.dir.file("Missing.accdb")));
}

TEST(Connections, SqlServerStringUsesTheFieldsAsTyped) {
  // The expected string keeps " srv ", "sa " and "p w" exactly as typed: unlike the Access path,
  // the SQL Server fields are not trimmed. The hook refuses the open, so only the string and the
  // connection settings are checked.
  frmBrisvale f;
  corrisel::LoadWindow(f, "SUBARU", "QOR_New");
  f.txtServer.Text = " srv ";
  f.txtuid.Text = "sa ";
  f.txtpwd.Text = "p w";
  f.txtdbq.Text = "QOR_New";
  OpenLog log;
  WatchOpens(f, log, {"driver={SQL Server}"});
  EXPECT_THROW(corrisel::OpenParvexConnection(f), ado::Error);
  ASSERT_EQ(log.attempts.size(), 1u);  // no retry for SQL Server
  EXPECT_EQ(log.attempts[0], "driver={SQL Server};server= srv ;uid=sa ;pwd=p w;database=QOR_New;");
  EXPECT_EQ(f.cnADO2->CommandTimeout, 100);
  EXPECT_EQ(f.cnADO2->CursorLocation, 2);
  EXPECT_EQ(f.cnADO2->Mode, 3);
}

// Paths with ";" in them are braced in dbq= and open; so does a SQL Server
// field holding ";".
TEST(Connections, PathsWithSemicolonsAreBracedAndOpen) {
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  // The folder name holds ";", and so does the price list's file name. In the expected strings the
  // whole path is wrapped in braces after dbq=; CheckSchemaLabel then shows that the braced Parvex
  // connection reads the real file.
  const std::string folder = fx.dir.file("shop;2567");
  std::filesystem::create_directories(folder);
  const std::string parvex = folder + "/Parvex.accdb";
  const std::string priceList = folder + "/PriceList;SUBARU.mdb";
  std::filesystem::copy_file(fx.parvexPath, parvex);
  std::filesystem::copy_file(fx.priceListPath, priceList);
  f.txtDataParvex.Text = parvex;
  f.txtPriceList.Text = priceList;
  OpenLog log;
  WatchOpens(f, log);
  corrisel::OpenPriceListConnection(f);
  corrisel::OpenParvexConnection(f);
  ASSERT_EQ(log.attempts.size(), 2u);
  EXPECT_EQ(log.attempts[0], std::string(kAccdb) + "{" + priceList + "};UID=admin;PWD=GOR514");
  EXPECT_EQ(log.attempts[1], std::string(kAccdb) + "{" + parvex + "};UID=admin;PWD=KBT384615");
  EXPECT_EQ(f.cnADO1->State(), 1);
  EXPECT_EQ(f.cnADO2->State(), 1);
  corrisel::CheckSchemaLabel(f);
  EXPECT_EQ(f.strSchemaLabel, fx.options.label);
}

TEST(Connections, SqlServerFieldWithSemicolonIsBraced) {
  frmBrisvale f;
  corrisel::LoadWindow(f, "SUBARU", "QOR_New");
  f.txtServer.Text = "srv";
  f.txtuid.Text = "sa";
  // "a;b}c" must come out as "{a;b}}c}": the value is braced and its inner "}" is doubled, so the
  // closing brace is only the last one.
  f.txtpwd.Text = "a;b}c";
  f.txtdbq.Text = "QOR_New";
  OpenLog log;
  WatchOpens(f, log, {"driver={SQL Server}"});
  EXPECT_THROW(corrisel::OpenParvexConnection(f), ado::Error);
  ASSERT_EQ(log.attempts.size(), 1u);
  EXPECT_EQ(log.attempts[0], "driver={SQL Server};server=srv;uid=sa;pwd={a;b}}c};database=QOR_New;");
}

// Counts the connection objects the window creates for cnADO2.
int CountNewConnections(frmBrisvale& f, int& made) {
  // Each object made for cnADO2 bumps the counter and shares the form's hooks, so the open hook
  // still applies to it. The counter is captured by reference and must outlive the form's use of
  // this maker.
  f.cnADO2.setMaker([&f, &made] {
    ++made;
    return std::make_unique<ado::Connection>(f.connectionHooks);
  });
  // This returns the count at install time, before any connection exists; the tests read the
  // counter itself afterwards.
  return made;
}

// Reopening an open connection builds a second object (made goes from 1 to 2) instead of reusing
// the open one.
TEST(Connections, ReopeningAnOpenConnectionReleasesItForANewObject) {
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  int made = 0;
  CountNewConnections(f, made);
  corrisel::OpenParvexConnection(f);
  EXPECT_EQ(made, 1);
  corrisel::ReopenParvexConnection(f);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(f.cnADO2->State(), 1);
}

// Reopening a connection that was closed opens the same object again, so made stays at 1.
TEST(Connections, ReopeningAClosedConnectionOpensTheSameObject) {
  fixtures::TransferFixture fx;
  auto& f = *fx.form;
  int made = 0;
  CountNewConnections(f, made);
  corrisel::OpenParvexConnection(f);
  f.cnADO2->Close();
  corrisel::ReopenParvexConnection(f);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(f.cnADO2->State(), 1);
}

}  // namespace
