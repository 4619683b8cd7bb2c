// Corrisel: carries a vehicle brand's price list into the Parvex parts database.
#include <QApplication>
#include <QDir>

#include "frame/frame.h"
#include "ui/brisvale_window.h"
#include "ui/signal_close.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(corrisel::kProgramName));

  corrisel::BrisvaleWindow window;
  corrisel::CloseOnSignals(window);
  corrisel::frmBrisvale& form = window.model();
  form.ProgramFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
  corrisel::Form_Load(form);
  window.syncToWidgets();
  window.show();
  return app.exec();
}
