// Another program writing the Parvex database or the price list while the
// window runs a transfer: the status line says at once that the transfer
// waits for it, and an error that comes of it is the error shown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TransferFixture;

const char* const kDone = "เสร็จแล้วจ้า";
const char* const kCannotSave = "ไม่สามรถบันทึกได้";

// Another program's write transaction on a file, from a thread of its own,
// held until Release (or the end of the object).
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& path) {
    thread_ = std::thread([this, path] {
      fixtures::SqliteFile db(path, false);
      db.Exec("BEGIN IMMEDIATE");
      taken_ = true;
      while (!release_) std::this_thread::sleep_for(1ms);
      db.Exec("COMMIT");
    });
    while (!taken_) std::this_thread::sleep_for(1ms);
  }
  ~OtherWriter() {
    Release();
    thread_.join();
  }
  void Release() { release_ = true; }

 private:
  std::atomic<bool> taken_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

void AddWork(TransferFixture& fx) {
  fixtures::AddParts(*fx.Parvex(), fx.options, {{1, "G", "A-1", 5, 5}});
  fixtures::BuildPriceList(fx.priceListPath, {{1, {fixtures::NamedPriceRow("G", "A-1", 10, 0)}}});
}

class WaitForWriter : public ::testing::TestWithParam<bool> {};  // true: the price list, false: Parvex

// The wait is shown in the status line and painted at once (the window
// processes no events inside a statement); when the other program has
// finished, the transfer goes on and ends as usual.
TEST_P(WaitForWriter, IsShownAtOnceAndTheTransferGoesOn) {
  TransferFixture fx;
  AddWork(fx);
  const std::string file = GetParam() ? fx.priceListPath : fx.parvexPath;
  OtherWriter other(file);
  fx.host.onRefresh = [&](const corrisel::frmBrisvale&) { other.Release(); };
  corrisel::cmdUpDate_Click(*fx.form);
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages.back().text, kDone) << fx.host.messages.back().details;
  ASSERT_FALSE(fx.host.refreshes.empty());
  EXPECT_EQ(fx.host.refreshes.front().partNo, corrisel::WaitForWriterText(file, 20));
  EXPECT_EQ(fx.Parvex()->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToDouble(), 10);
}

INSTANTIATE_TEST_SUITE_P(Files, WaitForWriter, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "PriceList" : "Parvex"); });

// With chkCreateTable ticked, a drop of the staging table that fails because
// another program writes Parvex is the error shown, not the "already exists"
// of the create after it; a staging table that is not there yet is no error,
// and the create's own failure is shown. Whatever Parvex's journal mode, the
// statement waits once (announced once) and its error names it.
class CreateTableWhileAnotherWrites
    : public ::testing::TestWithParam<std::tuple<bool, const char*>> {};  // with the staging table; journal mode

TEST_P(CreateTableWhileAnotherWrites, ShowsThatTheDatabaseIsLocked) {
  const auto [withStagingTable, mode] = GetParam();
  fixtures::ParvexOptions o;
  o.withPriceList = withStagingTable;
  TransferFixture fx(o);
  AddWork(fx);
  fixtures::SetJournalMode(fx.parvexPath, mode);
  fx.form->chkCreateTable.Value = 1;
  {
    OtherWriter other(fx.parvexPath);
    // Ends the wait as soon as it is shown, instead of after 20 s.
    fx.form->connectionHooks->endWait = [&] { return !fx.host.refreshes.empty(); };
    corrisel::cmdUpDate_Click(*fx.form);
  }
  ASSERT_EQ(fx.host.messages.size(), 1u);
  const fixtures::Message& m = fx.host.messages.back();
  EXPECT_EQ(m.text, kCannotSave);
  EXPECT_NE(m.details.find("database is locked: another program is writing " + fx.parvexPath), std::string::npos)
      << m.details;
  EXPECT_EQ(m.details.find("already exists"), std::string::npos) << m.details;
  const std::string statement = withStagingTable ? "DROP TABLE PriceList" : "Create Table PriceList (";
  EXPECT_NE(m.details.find("the statement that waited: " + statement), std::string::npos) << m.details;
  EXPECT_NE(m.details.find("\n\nStatement: " + statement), std::string::npos) << m.details;
  ASSERT_EQ(fx.host.refreshes.size(), 1u);
  EXPECT_EQ(fx.host.refreshes.front().partNo, corrisel::WaitForWriterText(fx.parvexPath, 20));
  EXPECT_EQ(fx.Parvex()->HasTable("PriceList"), withStagingTable);
  EXPECT_EQ(fx.Parvex()->Scalar("SELECT Price FROM Pta7 WHERE PartID = 1").ToDouble(), 5);
}

INSTANTIATE_TEST_SUITE_P(StagingTable, CreateTableWhileAnotherWrites,
                         ::testing::Combine(::testing::Bool(), ::testing::Values("DELETE", "WAL")),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) ? "There" : "Missing") + std::get<1>(i.param);
                         });

}  // namespace
