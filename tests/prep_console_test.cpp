// The console of corrisel-prep: a tool's progress shown by time alone, on a
// terminal as one line cut to its width, into a log as a plain line now and
// then; messages on lines of their own.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "cli/prep_command.h"
#include "fixtures/prep_fixture.h"
#include "frame/frame.h"
#include "prep/prep.h"

namespace {

using Clock = std::chrono::steady_clock;

// A clock that moves on by `step` at every reading.
struct SteppingClock {
  explicit SteppingClock(std::chrono::milliseconds s) : step(s) {}
  Clock::time_point operator()() { return now += step; }
  std::chrono::milliseconds step;
  Clock::time_point now{};
};

struct FitCase {
  const char* name;
  std::string text;
  int columns;
  std::string fitted;
};

// Shown by name when a case fails.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitToColumnsTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToColumnsTest, KeepsTheLongestStartThatFits) {
  EXPECT_EQ(corrisel::FitToColumns(GetParam().text, GetParam().columns), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitToColumnsTest,
    ::testing::Values(FitCase{"LatinCut", "ABCDEF", 4, "ABCD"}, FitCase{"LatinWhole", "ABC", 4, "ABC"},
                      // ผ้าเบรก: seven characters, the tone mark above ผ takes no column.
                      FitCase{"ThaiMarksTakeNoColumn", "ผ้าเบรก", 6, "ผ้าเบรก"},
                      FitCase{"ThaiMarkStaysWithItsLetter", "ผ้าเบรก", 1, "ผ้"},
                      FitCase{"ThaiVowelAboveAndBelow", "กิ่งกุ", 3, "กิ่งกุ"},
                      FitCase{"WideCharactersTakeTwo", "部品A", 3, "部"},
                      FitCase{"ControlsBecomeBlanks", "A\tB\rC", 5, "A B C"},
                      FitCase{"ABrokenByteIsOneColumn", std::string("A\xff") + "B", 2, "A\xff"}),
    [](const auto& i) { return std::string(i.param.name); });

// Sets the two progress boxes as a tool's row loop does and lets the host
// process events, `rows` times.
void RunRows(corrisel::frmBrisvale& f, int rows, const std::string& step, const std::string& item) {
  std::int32_t done = 0;
  for (int i = 0; i < rows; ++i) corrisel::ProgressLineFrom(f, step, rows, done, item);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A step text with one blank before its bracket used to be shown at every
// row; into a log the line now comes at most every few seconds, and the
// last state at the end.
TEST(ConsoleHost, IntoALogWritesAPlainLineEveryFewSecondsAndTheLast) {
  for (const std::string step : {"กำลังแก้ไขรายการ EName (", "กำลังแยกรายการสินค้า  ("}) {
    std::ostringstream out;
    corrisel::ConsoleHost host(out, 0, SteppingClock(std::chrono::milliseconds(1)));
    corrisel::frmBrisvale f(host);
    RunRows(f, 5000, step, "P1 - ABC*");  // five seconds of rows
    host.Finish(f);
    const std::string log = out.str();
    EXPECT_LE(Count(log, "\n"), 3) << log;
    EXPECT_EQ(Count(log, "\r"), 0);
    EXPECT_NE(log.find(step + "0)  100 %  P1 - ABC*\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(step), 0u) << log;  // the first row is shown at once
  }
}

TEST(ConsoleHost, OnATerminalRewritesOneLineCutToItsWidth) {
  std::ostringstream out;
  corrisel::ConsoleHost host(out, 30, SteppingClock(std::chrono::milliseconds(1)));
  corrisel::frmBrisvale f(host);
  const std::string item = "1-90915-YZZD1  ไส้กรองน้ำมันเครื่อง  CAMRY ACV30, WISH, ALTIS";
  RunRows(f, 1000, "กำลังแยกรายการสินค้า  (", item);
  host.Finish(f);
  const std::string screen = out.str();
  // About one line every 100 ms of the second the rows took, and the last.
  EXPECT_GE(Count(screen, "\r"), 5);
  EXPECT_LE(Count(screen, "\r"), 12);
  EXPECT_EQ(Count(screen, "\n"), 1);
  EXPECT_EQ(screen.back(), '\n');
  // Each rewrite holds one line that fits the width less one column.
  std::size_t at = 0;
  while ((at = screen.find('\r', at)) != std::string::npos) {
    const std::size_t end = screen.find("\x1b[K", at);
    ASSERT_NE(end, std::string::npos);
    const std::string shown = screen.substr(at + 1, end - at - 1);
    EXPECT_EQ(corrisel::FitToColumns(shown, 29), shown);
    EXPECT_NE(corrisel::FitToColumns(shown + "XX", 29), shown + "XX");
    at = end;
  }
}

TEST(ConsoleHost, AMessageEndsTheProgressLineAndStandsOnItsOwn) {
  std::ostringstream out;
  corrisel::ConsoleHost host(out, 80, SteppingClock(std::chrono::milliseconds(1)));
  corrisel::frmBrisvale f(host);
  RunRows(f, 3, "กำลังแก้ไขราคา  (", "A1");
  corrisel::MsgBox(f, "PriceNew_1 has no row of these part numbers", 48);
  EXPECT_NE(out.str().find("\x1b[K\nPriceNew_1 has no row of these part numbers\n"), std::string::npos) << out.str();
}

// The whole of a real tool on 5,000 rows into a log: a few lines, not one
// per row.
TEST(ConsoleHost, AToolOnFiveThousandRowsWritesAFewLinesIntoALog) {
  fixtures::PrepFixture fx;
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 5000; ++i)
      fixtures::InsertValues(*db, "PriceNew_1", {{"PartNO", "P" + std::to_string(i)}, {"EName", std::string("N*")}});
    db->Exec("COMMIT");
  }
  fx.form.reset();
  std::ostringstream out;
  corrisel::ConsoleHost host(out, 0, SteppingClock(std::chrono::milliseconds(1)));
  corrisel::frmBrisvale f(host);
  corrisel::Form_Load(f);
  f.strBrandName = "SUBARU";
  f.txtPriceList.Text = fx.path;
  corrisel::OpenPriceListConnection(f);
  corrisel::StripENameStars(f);
  host.Finish(f);
  f.cnADO1->Close();
  EXPECT_LE(Count(out.str(), "\n"), 6) << out.str();
  EXPECT_LT(out.str().size(), 1000u);
  EXPECT_EQ(fx.Db()->Count("PriceNew_1", "EName = 'N'"), 5000);
}

// Called in this process, the command reports the signal whose stop request
// ended the run (main then ends the process by it), with the status a shell
// would show, and changes nothing.
TEST(PrepCommandInProcess, AStopReportsItsSignalAndChangesNothing) {
  fixtures::PrepFixture fx({.chunksListed = {1}});
  fixtures::InsertValues(*fx.Db(), "PriceList_1", {{"Kind", "A"}, {"PartNO", "OLD"}});
  fx.form.reset();
  corrisel::RequestToolStop(SIGTERM);
  std::ostringstream out, err;
  const corrisel::PrepCommandResult r =
      corrisel::RunPrepCommand({"clear-chunk-tables", "--pricelist", fx.path}, fx.dir.path().string(), out, err, 0);
  corrisel::ClearToolStop();
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_EQ(err.str(), "corrisel-prep: clear-chunk-tables was stopped by SIGTERM; nothing was changed\n");
  EXPECT_EQ(out.str().find("done"), std::string::npos) << out.str();
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 1);
}

}  // namespace
