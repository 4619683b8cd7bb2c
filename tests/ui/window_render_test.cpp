// The Qt window offscreen: what it shows after load, the way model and widgets
// follow each other, message boxes, the busy pointer, the click and closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/parvex_db.h"
#include "fixtures/pricelist_db.h"
#include "fixtures/sqlite_file.h"
#include "fixtures/temp_dir.h"
#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "ui/brisvale_window.h"

namespace {

using corrisel::BrisvaleWindow;
using corrisel::frmBrisvale;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// One application for the whole program, made on first use so that listing
// the tests needs no display.
void EnsureApplication() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "window_render_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends
}

// A message box request as the window showed it.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  Qt::WindowModality modality = Qt::NonModal;
  bool buttonEnabledMeanwhile = true;
  QString qtyMeanwhile;
  bool busyPointerMeanwhile = false;
  int pointerMeanwhile = 0;
  Qt::TextFormat format = Qt::AutoText;
  QString details;  // the box's detailed text
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    window = std::make_unique<BrisvaleWindow>();
    window->hardExit = [this](int code) { hardExits.push_back(code); };
    // Every message box is looked at, then closed as soon as it runs modally.
    window->onMessageBox = [this](QMessageBox& box) {
      SeenBox seen;
      seen.icon = box.icon();
      seen.title = box.windowTitle();
      seen.text = box.text();
      seen.buttons = box.standardButtons();
      seen.modality = box.windowModality();
      seen.buttonEnabledMeanwhile = child<QPushButton>("cmdUpDate")->isEnabled();
      seen.qtyMeanwhile = child<QLineEdit>("txtQTY")->text();
      seen.busyPointerMeanwhile = QApplication::overrideCursor() != nullptr;
      seen.format = box.textFormat();
      seen.details = box.detailedText();
      seen.pointerMeanwhile = model().MousePointer;
      boxes.push_back(seen);
      QTimer::singleShot(0, &box, &QMessageBox::accept);
    };
  }

  void TearDown() override {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  frmBrisvale& model() { return window->model(); }

  void Load() {
    model().ProgramFolder = dir.path().string();
    corrisel::Form_Load(model());
    window->syncToWidgets();
  }

  template <class W>
  W* child(const char* name) {
    W* w = window->findChild<W*>(name);
    if (!w) ADD_FAILURE() << "no widget " << name;
    return w;
  }

  fixtures::TempDir dir;
  std::unique_ptr<BrisvaleWindow> window;
  std::vector<SeenBox> boxes;
  std::vector<int> hardExits;
};

TEST(TwipsTest, FifteenTwipsMakeOnePixel) {
  EXPECT_EQ(corrisel::TwipsToPixels(1), 0);
  EXPECT_EQ(corrisel::TwipsToPixels(15), 1);
  EXPECT_EQ(corrisel::TwipsToPixels(1200), 80);
  EXPECT_EQ(corrisel::TwipsToPixels(5005), 334);  // 333.67 rounds up
  EXPECT_EQ(corrisel::TwipsToPixels(14895), 993);
}

TEST_F(WindowTest, LoadedWindowShowsEveryControlWithItsText) {
  Load();
  const std::string caption = "Corrisel " + model().strBrandName + "  1/7/2567";
  EXPECT_EQ(model().Caption, caption);
  EXPECT_EQ(window->windowTitle(), Q(caption));
  EXPECT_EQ(child<QLabel>("lblBrandName")->text(), Q(caption));
  if (model().strBrandName == "SUBARU") {
    EXPECT_EQ(window->windowTitle(), "Corrisel SUBARU  1/7/2567");
  }

  struct Text {
    const char* name;
    std::string expected;
  };
  const std::vector<Text> labels = {
      {"Label3", "เบอร์อะไหล่"},     {"Label2", "ลำดับการทำงาน"}, {"Label5", "ที่จัดเก็บข้อมูลPriceList"},
      {"Label7", "Password"},       {"Label8", "Login"},        {"Label1", "Autherntication"},
      {"Label4", "Server Name"},
  };
  for (const auto& l : labels) EXPECT_EQ(child<QLabel>(l.name)->text(), Q(l.expected)) << l.name;

  EXPECT_EQ(child<QCheckBox>("chkCreateTable")->text(), Q("สร้างฐานข้อมูล PriceList ใหม่"));
  EXPECT_FALSE(child<QCheckBox>("chkCreateTable")->isChecked());
  EXPECT_EQ(child<QCheckBox>("chkLikelAt")->text(), Q("จัดระเบียบเบอร์แทน  " + model().strBrandName));
  EXPECT_EQ(child<QPushButton>("cmdUpDate")->text(), "UpDate");
  EXPECT_TRUE(child<QPushButton>("cmdUpDate")->isEnabled());
  EXPECT_EQ(child<QRadioButton>("optSQL")->text(), Q("ข้อมูล SQL"));
  EXPECT_EQ(child<QRadioButton>("optAccess")->text(), Q("ข้อมูล Access ที่จัดเก็บ Parvex"));
  EXPECT_EQ(child<QRadioButton>("optAccess")->isChecked(), model().optAccess.Value);
  EXPECT_EQ(child<QRadioButton>("optSQL")->isChecked(), model().optSQL.Value);
  EXPECT_NE(child<QRadioButton>("optAccess")->isChecked(), child<QRadioButton>("optSQL")->isChecked());

  const std::vector<std::pair<const char*, const corrisel::TextBox*>> boxesOfModel = {
      {"txtPartNO", &model().txtPartNO},   {"txtQTY", &model().txtQTY},
      {"txtPriceList", &model().txtPriceList}, {"txtpwd", &model().txtpwd},
      {"txtuid", &model().txtuid},         {"txtdbq", &model().txtdbq},
      {"txtServer", &model().txtServer},   {"txtDataParvex", &model().txtDataParvex},
  };
  for (const auto& [name, box] : boxesOfModel)
    EXPECT_EQ(child<QLineEdit>(name)->text(), Q(box->Text)) << name;
  EXPECT_EQ(child<QLineEdit>("txtpwd")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(child<QLineEdit>("txtuid")->echoMode(), QLineEdit::Normal);

  // The build without a site code keeps the Access storage of the design.
  if (model().optAccess.Value) {
    EXPECT_TRUE(child<QRadioButton>("optAccess")->isChecked());
    EXPECT_EQ(child<QLineEdit>("txtDataParvex")->text(), "E:\\DataParvex\\Parvex.accdb");
    EXPECT_EQ(child<QLineEdit>("txtPriceList")->text(),
              Q("E:\\DataParvex\\PriceList_" + model().strBrandName + ".mdb"));
  }
}

TEST_F(WindowTest, GridShowsHeaderRowHiddenFixedColumnAndTwipWidths) {
  Load();
  auto* grid = child<QTableWidget>("msgDetail");
  ASSERT_EQ(grid->columnCount(), 8);
  EXPECT_EQ(grid->rowCount(), 29);  // 30 rows, the first one is the header
  EXPECT_FALSE(grid->horizontalHeader()->isHidden());

  const std::vector<std::string> headers = {
      "",
      "     ลำดับ",
      "  สินค้าใหม่",
      "               รหัสสินค้า",
      "                                      รายการ",
      "             รุ่น",
      "     ราคาเก่า",
      "    ราคาใหม่",
  };
  for (int c = 1; c < 8; ++c) {
    ASSERT_NE(grid->horizontalHeaderItem(c), nullptr) << c;
    EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), Q(headers[c])) << c;
  }

  EXPECT_TRUE(grid->isColumnHidden(0));
  const std::vector<int> twips = {1, 1200, 1200, 2700, 5005, 1800, 1300, 1300};
  for (int c = 1; c < 8; ++c) {
    EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(grid->columnWidth(c), corrisel::TwipsToPixels(twips[c])) << c;
  }
  EXPECT_EQ(grid->columnWidth(4), 334);

  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < 8; ++c) {
      ASSERT_NE(grid->item(r, c), nullptr);
      EXPECT_TRUE(grid->item(r, c)->text().isEmpty());
    }
  const auto leftCentred = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 1; c <= 5; ++c)
    EXPECT_EQ(grid->item(0, c)->data(Qt::TextAlignmentRole).toInt(), leftCentred) << c;
}

TEST(GridAlignmentTest, FollowsFlexGridValues) {
  using corrisel::GridCellAlignment;
  EXPECT_EQ(GridCellAlignment(1, "abc"), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(GridCellAlignment(4, "abc"), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(GridCellAlignment(7, "abc"), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(GridCellAlignment(-1, "1250.50"), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(GridCellAlignment(-1, "รุ่น"), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(WindowTest, RenderedWindowShowsThaiText) {
  Load();
  window->show();
  QCoreApplication::processEvents();

  const QImage image = window->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 900);
  EXPECT_GT(image.height(), 300);
  std::set<QRgb> colours;
  for (int y = 0; y < image.height() && colours.size() < 50; y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 5u) << "the window renders as a flat image";

  const std::string png = dir.file("window.png");
  ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
  QImage back(QString::fromStdString(png));
  EXPECT_EQ(back.size(), image.size());
  if (const char* keep = std::getenv("CORRISEL_WINDOW_PNG")) image.save(keep, "PNG");

  // The labels use a font with Thai glyphs, and a Thai caption draws ink.
  auto* label = child<QLabel>("Label3");
  EXPECT_TRUE(QFontMetrics(label->font()).inFontUcs4(0x0E25)) << QFontInfo(label->font()).family().toStdString();
  const QImage withText = label->grab().toImage();
  label->setText("");
  const QImage blank = label->grab().toImage();
  EXPECT_NE(withText, blank);
  window->syncToWidgets();
  EXPECT_EQ(label->text(), Q("เบอร์อะไหล่"));
}

TEST_F(WindowTest, ModelChangesShowAtDoEvents) {
  Load();
  frmBrisvale& f = model();
  f.txtQTY.Text = "กำลังย้าน  Price SUBARU  ชั่วคราว";
  f.txtPartNO.Text = "12345-AB";
  f.cmdUpDate.Enabled = false;
  f.optAccess.Value = false;
  f.optSQL.Value = true;
  f.chkCreateTable.Value = 1;
  f.Caption = "Other caption";
  f.msgDetail.SetRows(31);
  f.msgDetail.TextMatrix(30, 3) = "ABC-1";
  f.msgDetail.TextMatrix(1, 6) = "1250";
  corrisel::DoEvents(f);

  EXPECT_EQ(child<QLineEdit>("txtQTY")->text(), Q(f.txtQTY.Text));
  EXPECT_EQ(child<QLineEdit>("txtPartNO")->text(), "12345-AB");
  EXPECT_FALSE(child<QPushButton>("cmdUpDate")->isEnabled());
  EXPECT_TRUE(child<QRadioButton>("optSQL")->isChecked());
  EXPECT_FALSE(child<QRadioButton>("optAccess")->isChecked());
  EXPECT_TRUE(child<QCheckBox>("chkCreateTable")->isChecked());
  EXPECT_EQ(window->windowTitle(), "Other caption");
  auto* grid = child<QTableWidget>("msgDetail");
  ASSERT_EQ(grid->rowCount(), 30);
  EXPECT_EQ(grid->item(29, 3)->text(), "ABC-1");
  EXPECT_EQ(grid->item(0, 6)->text(), "1250");
  // Later changes of cells already shown, and a grid growing smaller again.
  f.msgDetail.TextMatrix(30, 3) = "ABC-2";
  f.msgDetail.TextMatrix(1, 6).clear();
  f.msgDetail.TextMatrix(0, 2) = "new header";
  corrisel::DoEvents(f);
  EXPECT_EQ(grid->item(29, 3)->text(), "ABC-2");
  EXPECT_EQ(grid->item(0, 6)->text(), "");
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "new header");
  f.msgDetail.SetRows(30);
  f.msgDetail.SetRows(32);
  f.msgDetail.TextMatrix(31, 1) = "7";
  corrisel::DoEvents(f);
  ASSERT_EQ(grid->rowCount(), 31);
  EXPECT_EQ(grid->item(29, 3)->text(), "");
  EXPECT_EQ(grid->item(30, 0)->text(), "");
  EXPECT_EQ(grid->item(30, 1)->text(), "7");
  // Showing the model never writes back into it.
  EXPECT_FALSE(f.optAccess.Value);
  EXPECT_TRUE(f.optSQL.Value);

  // Neither option selected is shown as such, though the group is exclusive.
  f.optSQL.Value = false;
  corrisel::DoEvents(f);
  EXPECT_FALSE(child<QRadioButton>("optSQL")->isChecked());
  EXPECT_FALSE(child<QRadioButton>("optAccess")->isChecked());
  f.optAccess.Value = true;
  corrisel::DoEvents(f);
  EXPECT_TRUE(child<QRadioButton>("optAccess")->isChecked());
  EXPECT_FALSE(child<QRadioButton>("optSQL")->isChecked());
}

// A statement that waits for another program writing a database is inside
// the engine: the status line shows the wait at once, and no event (a click,
// a close) is handled there.
TEST_F(WindowTest, AWaitForAnotherWriterIsShownAtOnceWithoutHandlingEvents) {
  Load();
  frmBrisvale& f = model();
  bool handled = false;
  QTimer::singleShot(0, [&] { handled = true; });
  f.connectionHooks->onWaitForWriter("/data/Parvex.accdb", 20);
  EXPECT_EQ(child<QLineEdit>("txtPartNO")->text(), Q(corrisel::WaitForWriterText("/data/Parvex.accdb", 20)));
  EXPECT_EQ(f.txtPartNO.Text, corrisel::WaitForWriterText("/data/Parvex.accdb", 20));
  EXPECT_FALSE(handled);
  QCoreApplication::processEvents();
  EXPECT_TRUE(handled);
}

TEST_F(WindowTest, UserEditsReachTheModel) {
  Load();
  frmBrisvale& f = model();
  child<QLineEdit>("txtPriceList")->setText("/data/ราคา.db");
  child<QLineEdit>("txtpwd")->setText("secret");
  EXPECT_EQ(f.txtPriceList.Text, "/data/ราคา.db");
  EXPECT_EQ(f.txtpwd.Text, "secret");

  child<QCheckBox>("chkLikelAt")->click();
  EXPECT_EQ(f.chkLikelAt.Value, 1);
  child<QRadioButton>("optSQL")->click();
  EXPECT_TRUE(f.optSQL.Value);
  EXPECT_FALSE(f.optAccess.Value);
  child<QRadioButton>("optAccess")->click();
  EXPECT_TRUE(f.optAccess.Value);
  EXPECT_FALSE(f.optSQL.Value);

  // A later DoEvents keeps what the user did.
  corrisel::DoEvents(f);
  EXPECT_EQ(child<QLineEdit>("txtPriceList")->text(), "/data/ราคา.db");
  EXPECT_TRUE(child<QCheckBox>("chkLikelAt")->isChecked());
  EXPECT_TRUE(child<QRadioButton>("optAccess")->isChecked());
}

TEST_F(WindowTest, MessageBoxHasIconOfItsStyleOkAndProgramName) {
  Load();
  struct Case {
    int style;
    QMessageBox::Icon icon;
  };
  const std::vector<Case> cases = {
      {0, QMessageBox::NoIcon}, {32, QMessageBox::Question}, {48, QMessageBox::Warning}};
  for (const auto& c : cases) {
    boxes.clear();
    model().txtQTY.Text = "step " + std::to_string(c.style);
    corrisel::MsgBox(model(), "ข้อความ " + std::to_string(c.style), c.style);
    ASSERT_EQ(boxes.size(), 1u) << c.style;
    EXPECT_EQ(boxes[0].icon, c.icon) << c.style;
    EXPECT_EQ(boxes[0].title, "Corrisel");
    EXPECT_EQ(boxes[0].text, Q("ข้อความ " + std::to_string(c.style)));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes[0].modality, Qt::ApplicationModal);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    // The window shows the model as it stood when the message was asked for.
    EXPECT_EQ(boxes[0].qtyMeanwhile, Q(model().txtQTY.Text));
  }
}

TEST_F(WindowTest, MousePointerThirteenIsBusyOneRestores) {
  Load();
  corrisel::SetMousePointer(model(), 13);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  corrisel::SetMousePointer(model(), 13);  // twice busy, still one pointer to restore
  corrisel::SetMousePointer(model(), 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  corrisel::SetMousePointer(model(), 13);
  corrisel::SetMousePointer(model(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, ClickWithEmptyPriceListPathWarnsAndEndsIdle) {
  Load();
  child<QLineEdit>("txtPriceList")->setText("   ");
  child<QPushButton>("cmdUpDate")->click();

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            Q("ยังมิได้กำหนดที่อยู่ข้อมูล  PriceList_" + model().strBrandName + ".mdb"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_FALSE(boxes[0].buttonEnabledMeanwhile);  // disabled while the click runs
  // The window is busy while the message shows, but the message box shows a plain pointer.
  EXPECT_EQ(boxes[0].pointerMeanwhile, 13);
  EXPECT_FALSE(boxes[0].busyPointerMeanwhile);
  EXPECT_TRUE(child<QPushButton>("cmdUpDate")->isEnabled());
  EXPECT_EQ(model().MousePointer, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A transfer that fails: while it runs the connection inputs and options are
// disabled on screen; its error box keeps its one message and carries the
// reason in its details.
TEST_F(WindowTest, RunningTransferDisablesInputsAndItsErrorBoxCarriesTheReason) {
  Load();
  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList.mdb");
  fixtures::ParvexOptions o;
  o.brandName = model().strBrandName;
  o.withPriceList = false;  // the staging table is missing: the transfer's first delete fails
  fixtures::BuildParvex(parvex, o);
  fixtures::BuildPriceList(priceList, {});
  child<QLineEdit>("txtDataParvex")->setText(Q(parvex));
  child<QLineEdit>("txtPriceList")->setText(Q(priceList));

  const char* const inputs[] = {"txtPriceList", "txtDataParvex", "txtServer", "txtdbq", "txtuid",
                                "txtpwd",       "optAccess",     "optSQL",    "chkCreateTable", "chkLikelAt"};
  std::vector<std::string> enabledDuring;
  bool looked = false;
  QTimer::singleShot(0, window.get(), [&] {
    looked = true;
    for (const char* name : inputs)
      if (child<QWidget>(name)->isEnabled()) enabledDuring.push_back(name);
  });
  child<QPushButton>("cmdUpDate")->click();

  EXPECT_TRUE(looked);
  EXPECT_TRUE(enabledDuring.empty()) << enabledDuring.front();
  for (const char* name : inputs) EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Q("ไม่สามรถบันทึกได้"));
  EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_TRUE(boxes[0].details.contains("PriceList")) << boxes[0].details.toStdString();
  EXPECT_TRUE(boxes[0].details.contains("Statement: Delete From PriceList Where BrandID = 7"))
      << boxes[0].details.toStdString();
}

// A Parvex database with a transaction open on cnADO2, as in the middle of an
// insertion.
class ClosingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Load();
    path = dir.file("Parvex.accdb");
    {
      fixtures::SqliteFile db(path);
      db.Exec("CREATE TABLE Pta7 (PartID INTEGER, PartNO TEXT)");
    }
    ado::Connection& cn = *model().cnADO2;
    cn.SetConnectionString("driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" + path);
    cn.Open();
    cn.BeginTrans();
    cn.Execute("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A-1')");
  }

  long StoredRows() {
    fixtures::SqliteFile db(path, false);
    return db.Count("Pta7");
  }

  std::string path;
};

TEST_F(ClosingTest, ClosingIdleWindowRollsBackAndClosesWithoutHardExit) {
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(hardExits.empty());
  EXPECT_EQ(model().cnADO2->State(), 0);
  EXPECT_EQ(StoredRows(), 0);
}

TEST_F(ClosingTest, ClosingDuringTransferEndsAtOnce) {
  window->show();
  QTimer::singleShot(0, window.get(), &QWidget::close);
  corrisel::DoEvents(model());  // the transfer lets the window process its events
  EXPECT_EQ(hardExits, std::vector<int>{0});
  EXPECT_EQ(model().cnADO2->State(), 0);
  EXPECT_EQ(StoredRows(), 0);
}

// Without the test's hook the window really ends the process, at once and
// with exit code 0, and the database keeps nothing of the open transaction.
TEST_F(ClosingTest, ClosingDuringTransferExitsTheProcess) {
  const std::string exitPath = dir.file("Exit.accdb");
  {
    fixtures::SqliteFile db(exitPath);
    db.Exec("CREATE TABLE Pta7 (PartID INTEGER, PartNO TEXT)");
  }
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        BrisvaleWindow real;
        ado::Connection& cn = *real.model().cnADO2;
        cn.SetConnectionString("driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=" +
                               exitPath);
        cn.Open();
        cn.BeginTrans();
        cn.Execute("INSERT INTO Pta7 (PartID, PartNO) VALUES (2, 'B-2')");
        real.show();
        QTimer::singleShot(0, &real, &QWidget::close);
        corrisel::DoEvents(real.model());
        std::fprintf(stderr, "still running after close\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  fixtures::SqliteFile db(exitPath, false);
  EXPECT_EQ(db.Count("Pta7"), 0);
  EXPECT_EQ(db.Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// A transfer calls DoEvents several times a row; the window paints and
// handles events only every 40 ms or so of it, and shows where the transfer
// stands at the click's first call and its end.
class ClickPaceTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Load();
    model().strBrandName = "SUBARU";
    fixtures::BuildWorkload(priceList, parvex, fixtures::ParvexOptions{}, 900, 300);
    child<QLineEdit>("txtDataParvex")->setText(Q(parvex));
    child<QLineEdit>("txtPriceList")->setText(Q(priceList));
  }

  const std::string parvex = dir.file("Parvex.accdb");
  const std::string priceList = dir.file("PriceList.mdb");
};

TEST_F(ClickPaceTest, WindowCatchesUpAtAHumanPace) {
  std::vector<QString> shownAtRounds;
  const long before = window->eventRounds();
  const auto start = std::chrono::steady_clock::now();
  child<QPushButton>("cmdUpDate")->click();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const long rounds = window->eventRounds() - before;

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Q("เสร็จแล้วจ้า"));
  // The first call of the click catches up at once; after it, at most one
  // round per interval (and one for the box's end of the click).
  EXPECT_GE(rounds, 1);
  EXPECT_LE(rounds, elapsed / BrisvaleWindow::kEventInterval + 3) << rounds << " rounds in " << elapsed.count() << " ms";
  // The end of the click shows the model as it ended.
  EXPECT_EQ(child<QLineEdit>("txtQTY")->text(), Q(model().txtQTY.Text));
  EXPECT_TRUE(child<QPushButton>("cmdUpDate")->isEnabled());
}

TEST_F(ClickPaceTest, ClosingTheWindowDuringAClickIsHandledAtItsFirstEvents) {
  window->show();
  std::vector<long> roundsAtExit;
  window->hardExit = [this, &roundsAtExit](int code) {
    hardExits.push_back(code);
    roundsAtExit.push_back(window->eventRounds());
  };
  const long before = window->eventRounds();
  QTimer::singleShot(0, window.get(), &QWidget::close);
  child<QPushButton>("cmdUpDate")->click();
  EXPECT_EQ(hardExits, std::vector<int>{0});
  EXPECT_EQ(roundsAtExit, std::vector<long>{before + 1});
}

// Another program that keeps Parvex open (and has read it since the switch
// to WAL) holds it in WAL; the status line that says so when the click ends
// is shown from its start, the file's name and "WAL" in view, as a shorter
// text that starts the same would be.
TEST_F(ClickPaceTest, TheNoteOfAFileLeftInWalShowsFromItsStart) {
  window->show();
  fixtures::SetJournalMode(parvex, "DELETE");  // as a shop keeps it: the transfer switches it to WAL
  fixtures::SqliteFile other(parvex, false);
  bool sawWal = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (sawWal) return;
    other.Scalar("SELECT count(*) FROM sqlite_master");  // the pragma alone gives what it last saw
    sawWal = other.Scalar("PRAGMA journal_mode").ToText() == "wal";
  });
  watch.start();
  child<QPushButton>("cmdUpDate")->click();
  watch.stop();
  ASSERT_TRUE(sawWal);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Q("เสร็จแล้วจ้า"));

  auto* note = child<QLineEdit>("txtPartNO");
  const QString start = Q("ไฟล์  " + parvex + "  ยังอยู่ในโหมด WAL");
  ASSERT_TRUE(note->text().startsWith(start)) << note->text().toStdString();
  ASSERT_GT(QFontMetrics(note->font()).horizontalAdvance(note->text()), note->width());
  EXPECT_EQ(note->cursorPosition(), 0);
  QCoreApplication::processEvents();
  const QImage shown = note->grab().toImage();
  const QString full = note->text();
  note->setText(full.left(8));  // fits whole: drawn from its start
  const QImage alone = note->grab().toImage();
  note->setText(full);
  ASSERT_EQ(shown.size(), alone.size());
  const int width = std::min(shown.width(), QFontMetrics(note->font()).horizontalAdvance(full.left(8)));
  EXPECT_EQ(shown.copy(0, 0, width, shown.height()), alone.copy(0, 0, width, alone.height()))
      << "the note is not shown from its start";
}

}  // namespace
