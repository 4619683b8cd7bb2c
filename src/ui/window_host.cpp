#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMessageBox>
#include <exception>
#include <iostream>

#include "frame/frame.h"
#include "transfer/transfer.h"
#include "ui/brisvale_window.h"

namespace corrisel {

namespace {

QMessageBox::Icon MessageIcon(int style) {
  switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Closes a connection the program is ending with; a transaction still open is
// rolled back first. Failures are of no interest any more, but for the loss
// of entries already committed (a batch that could not be written), which
// goes to standard error: no box can be shown any more.
void CloseForGood(ado::AutoNew<ado::Connection>& holder) {
  ado::Connection* cn = holder.peek();
  if (!cn) return;
  LossReport report;
  if (cn->InTransaction()) report.UndoIgnoringAllButLoss([&] { cn->RollbackTrans(); });
  if (cn->State() == 1) report.UndoIgnoringAllButLoss([&] { cn->Close(); });
  if (report.lost()) std::cerr << "Corrisel: closing a database: " << report.text() << std::endl;
}

}  // namespace

BrisvaleWindow::~BrisvaleWindow() {
  if (overrideCursor_) QApplication::restoreOverrideCursor();
}

void BrisvaleWindow::ShowMessage(const frmBrisvale&, const std::string& text, int style) {
  showBox(text, style, "");
}

void BrisvaleWindow::ShowMessageWithDetails(const frmBrisvale&, const std::string& text, int style,
                                            const std::string& details) {
  showBox(text, style, details);
}

void BrisvaleWindow::showBox(const std::string& text, int style, const std::string& details) {
  syncToWidgets();
  QMessageBox box(this);
  box.setWindowTitle(QString::fromUtf8(kProgramName));
  box.setTextFormat(Qt::PlainText);  // a part name with '<' is not markup
  box.setText(QString::fromStdString(text));
  // Behind the box's "Show Details..." button; plain text in any case.
  if (!details.empty()) box.setDetailedText(QString::fromStdString(details));
  box.setIcon(MessageIcon(style));
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // The busy pointer belongs to the window, not to the message over it.
  const bool busy = overrideCursor_;
  const Qt::CursorShape shape =
      busy && QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                             : Qt::BusyCursor;
  if (busy) QApplication::restoreOverrideCursor();
  if (onMessageBox) onMessageBox(box);
  ++nestedLoops_;
  box.exec();
  --nestedLoops_;
  if (busy && overrideCursor_) QApplication::setOverrideCursor(shape);
}

// A transfer calls this several times a row. Painting the controls for each
// row cost twenty times the transfer's own work, so during a click the
// window catches up at most every kEventInterval: fast enough for the
// progress to move and a click on the close box to be handled at once. The
// first call of a click, every message box and the click's end show the
// model at once; outside a click every call does.
void BrisvaleWindow::ProcessEvents(frmBrisvale&) {
  const auto now = std::chrono::steady_clock::now();
  if (clickRunning_ && now - lastEvents_ < kEventInterval) return;
  lastEvents_ = now;
  ++eventRounds_;
  syncToWidgets();
  ++nestedLoops_;
  QCoreApplication::processEvents();
  --nestedLoops_;
}

// Paints the model's state now, whatever the interval of DoEvents, and
// handles no event: the caller may be inside a statement of the database, so
// neither a click nor a close may run here.
void BrisvaleWindow::RefreshNow(const frmBrisvale&) {
  syncToWidgets();
  repaint();
}

void BrisvaleWindow::MousePointerChanged(const frmBrisvale& f) { applyCursor(f.MousePointer); }

void BrisvaleWindow::applyCursor(int pointer) {
  if (overrideCursor_) {
    QApplication::restoreOverrideCursor();
    overrideCursor_ = false;
  }
  if (pointer == 11 || pointer == 13) {
    QApplication::setOverrideCursor(pointer == 11 ? Qt::WaitCursor : Qt::BusyCursor);
    overrideCursor_ = true;
  }
}

void BrisvaleWindow::EndProgram(frmBrisvale& f) {
  ending_ = true;
  CloseForGood(f.cnADO2);
  CloseForGood(f.cnADO1);
  if (overrideCursor_) {
    QApplication::restoreOverrideCursor();
    overrideCursor_ = false;
  }
  // Inside a transfer's DoEvents or a message box the click would carry on
  // once the nested loop returns: end the process here, the databases closed.
  if (nestedLoops_ > 0) {
    hardExit(0);
    return;
  }
  QCoreApplication::exit(0);
}

void BrisvaleWindow::closeEvent(QCloseEvent* event) {
  if (!ending_) Form_Unload(model_);
  event->accept();
}

void BrisvaleWindow::onUpDateClicked() {
  if (clickRunning_) return;  // the button is disabled while a transfer runs
  clickRunning_ = true;
  lastEvents_ = {};  // the click's first DoEvents shows the model at once
  try {
    cmdUpDate_Click(model_);
  } catch (const std::exception& e) {
    // The click handles its own errors; anything escaping it must not take
    // the event loop down with it.
    SetMousePointer(model_, 1);
    model_.cmdUpDate.Enabled = true;
    EnableTransferInputs(model_, true);
    ShowMessage(model_, e.what(), 48);
  } catch (...) {
    SetMousePointer(model_, 1);
    model_.cmdUpDate.Enabled = true;
    EnableTransferInputs(model_, true);
  }
  clickRunning_ = false;
  syncToWidgets();
}

}  // namespace corrisel
