#pragma once
// The Qt window of frmBrisvale. The window model is the truth: the widgets
// show it (copied before every message box, at every DoEvents and after the
// click) and write the user's edits straight back into it.
#include <QMainWindow>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "frame/form.h"
#include "frame/form_host.h"

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace corrisel {

// The program's name: the title of every message box.
inline constexpr const char* kProgramName = "Corrisel";

// Twips to pixels at 96 dpi (15 twips a pixel), rounded to the nearest pixel.
int TwipsToPixels(int twips);

// Qt alignment of a grid column alignment (flexAlign 0..9; -1 the grid's
// default, which puts numbers right and other texts left).
Qt::Alignment GridCellAlignment(int colAlignment, const QString& text);

// Shows the grid model in a table widget: the fixed row as the header row, the
// fixed columns shaded, column widths from twips, a zero-width column hidden.
// It keeps the texts it last showed, so that a DoEvents (one per row of a long
// loop) costs a comparison of texts and touches only the cells that changed.
class GridView {
 public:
  void Show(const FlexGrid& grid, QTableWidget& table);

 private:
  struct Row {
    bool shown = false;
    std::vector<std::string> cells;
  };
  std::vector<Row> shown_;  // by row of the model
  std::vector<int> alignments_;
  int fixedRows_ = -1;
  int fixedCols_ = -1;
};

class BrisvaleWindow : public QMainWindow, public FormHost {
  Q_OBJECT

 public:
  explicit BrisvaleWindow(QWidget* parent = nullptr);
  ~BrisvaleWindow() override;

  frmBrisvale& model() { return model_; }

  // Copies the model into the widgets.
  void syncToWidgets();

  // FormHost
  void ShowMessage(const frmBrisvale& f, const std::string& text, int style) override;
  void ShowMessageWithDetails(const frmBrisvale& f, const std::string& text, int style,
                              const std::string& details) override;
  void ProcessEvents(frmBrisvale& f) override;
  void RefreshNow(const frmBrisvale& f) override;
  void MousePointerChanged(const frmBrisvale& f) override;
  void EndProgram(frmBrisvale& f) override;

  // Called with each message box just before it is shown modally; tests use it
  // to look at the box and close it.
  std::function<void(QMessageBox&)> onMessageBox;
  // Ends the process when the window is closed while a transfer is running
  // (inside a nested event loop). Tests replace it to stay alive.
  std::function<void(int)> hardExit;

  // How often a running click lets the window paint and handle its events.
  static constexpr std::chrono::milliseconds kEventInterval{40};
  // How many times DoEvents has shown the model and processed events.
  long eventRounds() const { return eventRounds_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWidgets();
  void connectEdits();
  void onUpDateClicked();
  void applyCursor(int pointer);
  void showBox(const std::string& text, int style, const std::string& details);

  frmBrisvale model_;
  int nestedLoops_ = 0;     // DoEvents and message boxes running just now
  bool clickRunning_ = false;
  std::chrono::steady_clock::time_point lastEvents_;  // when DoEvents last showed the model
  long eventRounds_ = 0;
  bool overrideCursor_ = false;
  bool ending_ = false;

  QLabel* lblBrandName_ = nullptr;
  QFrame* shape1_ = nullptr;
  QFrame* shape2_ = nullptr;
  QButtonGroup* storageGroup_ = nullptr;
  QRadioButton* optAccess_ = nullptr;
  QRadioButton* optSQL_ = nullptr;
  QLineEdit* txtDataParvex_ = nullptr;
  QLineEdit* txtServer_ = nullptr;
  QLineEdit* txtdbq_ = nullptr;
  QLineEdit* txtuid_ = nullptr;
  QLineEdit* txtpwd_ = nullptr;
  QLineEdit* txtPriceList_ = nullptr;
  QLineEdit* txtPartNO_ = nullptr;
  QLineEdit* txtQTY_ = nullptr;
  QCheckBox* chkCreateTable_ = nullptr;
  QCheckBox* chkLikelAt_ = nullptr;
  QPushButton* cmdUpDate_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label7_ = nullptr;
  QLabel* label8_ = nullptr;
  QTableWidget* msgDetail_ = nullptr;
  GridView gridView_;
};

}  // namespace corrisel
