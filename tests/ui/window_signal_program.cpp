// The window of corrisel as its main starts it (signals closing it as its
// close box does), with a price list and a Parvex database typed into its
// path boxes, for the tests that end it by a signal at a chosen moment.
//
//   window_signal_program PRICELIST PARVEX MOMENT COUNT GOFILE
//
// MOMENT "idle": no click; it says "idle" once its event loop runs.
// MOMENT "box": it clicks; at the box that ends the click it says "here",
// waits until the file GOFILE exists, then shows the box.
// Any other MOMENT is the start of a progress text of txtQTY: it clicks, and
// at the COUNT-th DoEvents showing such a text it says "here", waits until
// GOFILE exists, then lets the window handle its events.
//
// On standard output it says, a line each, every stage the transfer comes to
// (txtQTY up to its counts) and every message box ("box: TEXT"), which it
// closes at once.
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "ui/brisvale_window.h"
#include "ui/signal_close.h"

namespace {

void Say(const std::string& line) { std::cout << line << std::endl; }

// Waits for the test's word, and then as long again as the window lets pass
// between two rounds of its events: the window's next round handles them.
void WaitForGo(const std::string& goFile) {
  while (!std::filesystem::exists(goFile)) usleep(1000);
  std::this_thread::sleep_for(corrisel::BrisvaleWindow::kEventInterval);
}

// txtQTY without its counts: "กำลังเปลี่ยนราคา  SUBARU_1  (120)  40 %" is at
// stage "กำลังเปลี่ยนราคา  SUBARU_1".
std::string StageOf(const std::string& qty) { return qty.substr(0, qty.find("  (")); }

class ReportingWindow : public corrisel::BrisvaleWindow {
 public:
  ReportingWindow(std::string moment, int count, std::string goFile)
      : moment_(std::move(moment)), count_(count), goFile_(std::move(goFile)) {}

  void ProcessEvents(corrisel::frmBrisvale& f) override {
    const std::string stage = StageOf(f.txtQTY.Text);
    if (stage != stage_) Say("stage: " + (stage_ = stage));
    if (!reached_ && moment_ != "box" && f.txtQTY.Text.rfind(moment_, 0) == 0 && ++seen_ >= count_) {
      reached_ = true;
      Say("here");
      WaitForGo(goFile_);
    }
    BrisvaleWindow::ProcessEvents(f);
  }

  void AtBox(QMessageBox& box) {
    Say("box: " + box.text().toStdString());
    if (moment_ == "box" && !reached_) {
      reached_ = true;
      Say("here");
      WaitForGo(goFile_);
      return;  // the box stays until the signal ends the program
    }
    QTimer::singleShot(0, &box, &QMessageBox::accept);
  }

 private:
  std::string moment_;
  int count_;
  std::string goFile_;
  std::string stage_;
  int seen_ = 0;
  bool reached_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 6) {
    std::cerr << "usage: window_signal_program PRICELIST PARVEX MOMENT COUNT GOFILE\n";
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(corrisel::kProgramName));
  const std::string moment = argv[3];

  ReportingWindow window(moment, std::stoi(argv[4]), argv[5]);
  corrisel::CloseOnSignals(window);
  window.onMessageBox = [&window](QMessageBox& box) { window.AtBox(box); };
  fixtures::LoadFormForTransfer(window.model(), std::filesystem::current_path().string(), argv[1], argv[2]);
  window.syncToWidgets();
  window.show();
  QTimer::singleShot(0, &window, [&window, moment] {
    if (moment == "idle") {
      Say("idle");
      return;
    }
    window.findChild<QPushButton*>("cmdUpDate")->click();
  });
  const int status = app.exec();
  Say("ended");
  return status;
}
