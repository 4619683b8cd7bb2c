// The price list and the Parvex database as a run leaves them: a run that
// commits nothing (a refused click or tool, a tool that only reads Parvex, a
// run that fails or is stopped before its first commit) changes no byte of
// either file, whatever their journal mode, and leaves nothing beside them
// but what it found there; a run that writes a file leaves it in the journal
// mode it found, unless another program keeps it open, which the window then
// says. Then the program's next run that writes the file puts it back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ado/batch_timing.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/prep_process.h"
#include "fixtures/prep_support.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "frame/frame.h"
#include "prep/prep.h"
#include "prep/tools.h"
#include "transfer/transfer.h"

namespace {

using namespace std::chrono_literals;
using fixtures::FileBytes;
using fixtures::InWal;
using fixtures::JournalFilesBeside;
using fixtures::TransferFixture;

const char* const kDone = "เสร็จแล้วจ้า";

void CloseAll(corrisel::frmBrisvale& f) {
  for (auto* cn : {&f.cnADO1, &f.cnADO2})
    if (cn->peek() && (*cn)->State() == 1) (*cn)->Close();
}

// A tool run as corrisel-prep runs it; a refused one ends before its run.
void Tool(TransferFixture& fx, const std::string& tool) {
  try {
    fixtures::RunAsCorriselPrep(*fx.form, tool);
  } catch (const ado::Error&) {
  }
  CloseAll(*fx.form);
}

bool AtTheLastRowOfTheSplit(const corrisel::frmBrisvale& f) {
  return f.txtQTY.Text.rfind("กำลังแยกรายการสินค้า", 0) == 0 && f.txtQTY.Text.find("100 %") != std::string::npos;
}

// 150 rows for build-chunk-tables to split.
void AddRawRows(TransferFixture& fx) {
  auto db = fx.PriceList();
  db->Exec("BEGIN");
  for (int i = 1; i <= 150; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
  db->Exec("COMMIT");
}

// Whether a connection of the test's own sees the file in WAL: it reads a
// page first (the pragma alone gives what the connection last saw).
bool SeesWal(fixtures::SqliteFile& db) {
  db.Scalar("SELECT count(*) FROM sqlite_master");
  return db.Scalar("PRAGMA journal_mode").ToText() == "wal";
}

struct RunCase {
  const char* name;
  std::function<void(TransferFixture&)> setUp;
  std::function<void(TransferFixture&)> run;
  bool writesPriceList = false;  // it commits into the price list, which must keep its mode
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class NothingCommitted : public ::testing::TestWithParam<std::tuple<RunCase, fixtures::FoundAs>> {
 protected:
  void TearDown() override { corrisel::ClearToolStop(); }
};

TEST_P(NothingCommitted, LeavesBothFilesByteForByte) {
  const auto& [c, found] = GetParam();
  TransferFixture fx;
  fixtures::BuildPrepPriceList(fx.priceListPath, {.chunksListed = {1}});
  c.setUp(fx);
  for (const std::string& path : {fx.priceListPath, fx.parvexPath}) fixtures::SetFoundAs(path, found);
  const std::string parvex = FileBytes(fx.parvexPath);
  const std::string priceList = FileBytes(fx.priceListPath);
  const std::vector<std::string> markers = {fixtures::WalMarkerOf(fx.parvexPath)};

  c.run(fx);

  EXPECT_TRUE(FileBytes(fx.parvexPath) == parvex);
  EXPECT_EQ(JournalFilesBeside(fx.parvexPath), found.marked ? markers : std::vector<std::string>{});
  if (c.writesPriceList) {
    // Put back when the program had left it in WAL, its marker with it.
    EXPECT_FALSE(FileBytes(fx.priceListPath) == priceList);
    EXPECT_EQ(InWal(fx.priceListPath), std::string(found.mode) == "WAL" && !found.marked);
    EXPECT_EQ(JournalFilesBeside(fx.priceListPath), std::vector<std::string>{});
  } else {
    EXPECT_TRUE(FileBytes(fx.priceListPath) == priceList);
    EXPECT_EQ(JournalFilesBeside(fx.priceListPath),
              found.marked ? std::vector<std::string>{fixtures::WalMarkerOf(fx.priceListPath)}
                           : std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NothingCommitted,
    ::testing::Combine(
        ::testing::Values(
            RunCase{"ClickOnAWrongLabel", [](TransferFixture& fx) { fx.Parvex()->Exec("UPDATE System SET Ver = 'v.31'"); },
                    [](TransferFixture& fx) { corrisel::cmdUpDate_Click(*fx.form); }},
            RunCase{"ClickWithoutTheBrand", [](TransferFixture& fx) { fx.Parvex()->Exec("DELETE FROM Brand"); },
                    [](TransferFixture& fx) { corrisel::cmdUpDate_Click(*fx.form); }},
            RunCase{"ClickFailingAtItsFirstWrite",
                    [](TransferFixture& fx) { fx.Parvex()->Exec("DROP TABLE PriceList"); },
                    [](TransferFixture& fx) { corrisel::cmdUpDate_Click(*fx.form); }},
            RunCase{"RefusedTool", [](TransferFixture& fx) { fx.Parvex()->Exec("DELETE FROM Brand"); },
                    [](TransferFixture& fx) { Tool(fx, "isuzu-fill-kinds"); }},
            RunCase{"ToolThatReadsParvex",
                    [](TransferFixture& fx) {
                      auto row = fixtures::GeneratedRawRow(1);
                      row["Kind"] = std::string();  // filled by the tool
                      fixtures::InsertValues(*fx.PriceList(), "PriceNew_1", row);
                    },
                    [](TransferFixture& fx) { Tool(fx, "isuzu-fill-kinds"); }, true},
            RunCase{"ToolFailingAfterItsRows",
                    [](TransferFixture& fx) {
                      AddRawRows(fx);
                      fx.PriceList()->Exec("CREATE TRIGGER Refused BEFORE INSERT ON PriceList_1 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
                    },
                    [](TransferFixture& fx) { Tool(fx, "build-chunk-tables"); }},
            RunCase{"ToolStoppedAfterItsLastRow",
                    [](TransferFixture& fx) {
                      AddRawRows(fx);
                      fx.host.onEvents = [](corrisel::frmBrisvale& f) {
                        if (!corrisel::ToolStopRequested() && AtTheLastRowOfTheSplit(f))
                          corrisel::RequestToolStop(SIGTERM);
                      };
                    },
                    [](TransferFixture& fx) {
                      EXPECT_EQ(fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables").ending,
                                corrisel::ToolRunResult::Ending::kStopped);
                      CloseAll(*fx.form);
                    }}),
        ::testing::ValuesIn(fixtures::kFoundAs)),
    [](const auto& i) { return std::string(std::get<0>(i.param).name) + std::get<1>(i.param).name; });

// A transfer that writes: Parvex is in WAL while it writes (every entry is
// its own batch here, so the switch comes at the second), and both files are
// back in their rollback-journal mode at the end (the price check empties the
// price list's PriceListAll).
class WritingClick : public ::testing::Test {
 protected:
  WritingClick() {
    ado::SetBatchTiming({.batch = 0ms, .pause = 0ms});
    std::vector<fixtures::PartRow> parts;
    std::vector<fixtures::PriceRow> rows;
    for (int i = 1; i <= 20; ++i) {
      const std::string partNo = "A-" + std::to_string(i);
      parts.push_back({i, "G", partNo, 5, 5});
      rows.push_back(fixtures::NamedPriceRow("G", partNo, 10, 0));
    }
    fixtures::AddParts(*fx.Parvex(), fx.options, parts);
    fixtures::BuildPriceList(fx.priceListPath, {{1, rows}});
    for (const std::string& path : {fx.priceListPath, fx.parvexPath}) fixtures::SetJournalMode(path, "DELETE");
    // Whether Parvex was seen in WAL during the transfer, by a connection of
    // the test's own that closes at once.
    fx.host.onEvents = [this](corrisel::frmBrisvale&) {
      if (!sawWal && SeesWal(*fx.Parvex())) sawWal = true;
    };
  }
  ~WritingClick() override { ado::SetBatchTiming(ado::BatchTiming{}); }

  void Click() {
    fx.host.messages.clear();
    corrisel::cmdUpDate_Click(*fx.form);
    ASSERT_EQ(fx.host.messages.size(), 1u);
    EXPECT_EQ(fx.host.messages.back().text, kDone) << fx.host.messages.back().details;
  }

  TransferFixture fx;
  bool sawWal = false;
};

TEST_F(WritingClick, EndsWithBothFilesInTheirRollbackJournalMode) {
  Click();
  EXPECT_TRUE(sawWal);
  for (const std::string& path : {fx.priceListPath, fx.parvexPath}) {
    EXPECT_FALSE(InWal(path)) << path;
    EXPECT_EQ(JournalFilesBeside(path), std::vector<std::string>{}) << path;
  }
  EXPECT_EQ(fx.Parvex()->Count("Pta7", "Price = 10"), 20);
}

// Another program that has Parvex open (and has read it since the switch)
// holds it in WAL: the status line says so when the click ends, naming the
// file and what puts it back. The window closes; then corrisel-prep, each
// run a process of its own, finds Parvex in WAL with the marker beside it: a
// run refused before it writes leaves both byte for byte, and the next run
// that writes Parvex, once that program has let go, puts it back.
TEST_F(WritingClick, SaysWhenAnotherProgramKeepsParvexInWalAndTheNextProgramThatWritesPutsItBack) {
  fixtures::AddModelLinkTables(*fx.Parvex());
  auto other = fx.Parvex();
  int notes = 0;
  auto note = fx.form->connectionHooks->onLeftInWal;
  fx.form->connectionHooks->onLeftInWal = [&](const std::string& file, const std::string& error) {
    ++notes;
    note(file, error);
  };
  fx.host.onEvents = [&](corrisel::frmBrisvale&) {
    if (!sawWal && SeesWal(*other)) sawWal = true;
  };
  Click();
  EXPECT_TRUE(sawWal);
  EXPECT_EQ(fx.form->txtPartNO.Text,
            "ไฟล์  " + fx.parvexPath +
                "  ยังอยู่ในโหมด WAL  เพราะโปรแกรมอื่นยังเปิดไฟล์นี้อยู่  "
                "การย้ายข้อมูลหรือโปรแกรมเตรียมข้อมูลครั้งต่อไปที่บันทึกลงไฟล์นี้จะเปลี่ยนกลับเป็นโหมดเดิม"
                "เมื่อไม่มีโปรแกรมอื่นเปิดไฟล์นี้อยู่");
  EXPECT_TRUE(SeesWal(*other));
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(other->Count("Pta7", "Price = 10"), 20);
  fx.form.reset();
  other.reset();
  EXPECT_TRUE(InWal(fx.parvexPath));
  const std::string marker = fixtures::WalMarkerOf(fx.parvexPath);
  EXPECT_EQ(JournalFilesBeside(fx.parvexPath), std::vector<std::string>{marker});
  const std::string parvex = FileBytes(fx.parvexPath);
  const std::string markerText = FileBytes(marker);

  auto prep = [&](const std::string& partId) {
    fixtures::PrepProcess run(CORRISEL_PREP_EXE, fx.dir.file("stderr.txt"),
                              {"link-part-to-model", "--parvex", fx.parvexPath, "--part-id", partId, "--model", "XV"});
    const int raw = run.Wait();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(prep("999"), 1);  // no such part
  EXPECT_TRUE(FileBytes(fx.parvexPath) == parvex);
  EXPECT_EQ(FileBytes(marker), markerText);
  EXPECT_EQ(JournalFilesBeside(fx.parvexPath), std::vector<std::string>{marker});

  EXPECT_EQ(prep("1"), 0);
  EXPECT_FALSE(InWal(fx.parvexPath));
  EXPECT_EQ(JournalFilesBeside(fx.parvexPath), std::vector<std::string>{});
  EXPECT_EQ(fx.Parvex()->Count("Pta_BrandCar", "PartID = 1 And BrandID = 7"), 1);
}

}  // namespace
