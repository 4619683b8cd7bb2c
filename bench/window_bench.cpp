// A transfer through the real window, from the click to its closing box, as
// a person sees it: the Qt window (offscreen unless QT_QPA_PLATFORM says
// otherwise) on a generated list of 6,000 rows in three tables (2,000
// existing parts, new parts with alternates, parts repeated across tables),
// then the same transfer on copies without a window, for comparison. Run by
// hand:
//   build/bench/window_bench [--as-found] [ROWS]
// --as-found makes the Parvex database as a shop brings it first
// (fixtures/shop_as_found.h: side tables of a few rows, only the parts
// table's PartID and FPartNO indexed, no statistics).
// The window then runs the same transfer on copies of the same files kept in
// rollback-journal mode (bench/rollback_journal.h), as in a folder where WAL
// cannot work; target: at most twice the time in WAL.
// The last line sums the run up:
//   window seconds=<click to closing box> engine=<the same without a window> rows=<ROWS> as_found=<yes|no>
//     rollback_journal=<click to closing box in rollback-journal mode> journal_ratio=<that / seconds>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/shop_as_found.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "rollback_journal.h"
#include "transfer/transfer.h"
#include "ui/brisvale_window.h"

using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  int rows = 6000;
  bool asFound = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--as-found")
      asFound = true;
    else
      rows = std::atoi(argv[i]);
  }

  fixtures::TempDir dir;
  fixtures::ParvexOptions o;
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList_SUBARU.mdb");
  fixtures::BuildWorkload(priceList, parvex, o, rows, 2000);
  if (asFound) {
    fixtures::KeepFewSideRows(parvex, o);
    fixtures::StripToShopIndexes(parvex, o);
  }
  const std::string parvexCopy = dir.file("Parvex_engine.accdb");
  const std::string priceListCopy = dir.file("PriceList_engine.mdb");
  std::filesystem::copy_file(parvex, parvexCopy);
  std::filesystem::copy_file(priceList, priceListCopy);
  const std::string journalDir = dir.file("rollback_journal");
  std::filesystem::create_directory(journalDir);
  const std::string parvexJournal = bench::RollbackJournalCopy(parvex, journalDir + "/Parvex.accdb");
  const std::string priceListJournal = bench::RollbackJournalCopy(priceList, journalDir + "/PriceList_SUBARU.mdb");

  corrisel::BrisvaleWindow window;
  corrisel::frmBrisvale& f = window.model();
  f.ProgramFolder = dir.path().string();
  corrisel::Form_Load(f);
  f.strBrandName = "SUBARU";
  window.syncToWidgets();
  window.show();

  std::string lastBox;
  Clock::time_point boxAt;
  window.onMessageBox = [&](QMessageBox& box) {
    boxAt = Clock::now();
    lastBox = box.text().toStdString();
    QTimer::singleShot(0, &box, &QMessageBox::accept);
  };
  // One click on the given files: the seconds from the click to its box.
  auto click = [&](const std::string& parvexFile, const std::string& priceListFile) {
    window.findChild<QLineEdit*>("txtDataParvex")->setText(QString::fromStdString(parvexFile));
    window.findChild<QLineEdit*>("txtPriceList")->setText(QString::fromStdString(priceListFile));
    QApplication::processEvents();
    const auto start = Clock::now();
    window.findChild<QPushButton*>("cmdUpDate")->click();
    return Seconds(start, boxAt);
  };
  const double windowSeconds = click(parvex, priceList);
  std::printf("through the window: %d rows, %.2f s to the box \"%s\", %ld event rounds\n", rows, windowSeconds,
              lastBox.c_str(), window.eventRounds());
  const double journalSeconds = click(parvexJournal, priceListJournal);
  std::printf("through the window in rollback-journal mode: %.2f s to the box \"%s\" (%.2f times WAL)\n",
              journalSeconds, lastBox.c_str(), journalSeconds / windowSeconds);

  corrisel::frmBrisvale engine;
  fixtures::LoadFormForTransfer(engine, dir.path().string(), priceListCopy, parvexCopy);
  const auto engineStart = Clock::now();
  corrisel::cmdUpDate_Click(engine);
  const double engineSeconds = Seconds(engineStart, Clock::now());
  std::printf("without a window: %.2f s\n", engineSeconds);
  std::printf("window seconds=%.2f engine=%.2f rows=%d as_found=%s rollback_journal=%.2f journal_ratio=%.2f\n",
              windowSeconds, engineSeconds, rows, asFound ? "yes" : "no", journalSeconds,
              journalSeconds / windowSeconds);
  return 0;
}
