/*
 * Builds the frmBrisvale window's widgets, wires the user's edits back into the window model, and
 * shows the model's first state. The constructor runs buildWidgets, then connectEdits, then
 * syncToWidgets. The connections need the widgets to exist. The sync blocks the signals of the
 * text boxes, check boxes and option buttons, so copying the model into them does not write it
 * back. Every widget has the central widget or a shape frame as its parent, so Qt deletes it with
 * the window.
 */
#include "ui/brisvale_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace corrisel {

namespace {

// Fonts with Thai glyphs first (fonts-thai-tlwg), then whatever the system has.
QFont ThaiFont(int pointSize, bool bold = false) {
  QFont font;
  // Qt tries these families in order for each character, so a family without Thai glyphs only
  // serves the text the earlier ones lack.
  font.setFamilies({"Loma", "Garuda", "Tlwg Typo", "Waree", "Norasi", "Noto Sans Thai",
                    "Tahoma", "DejaVu Sans", "Sans Serif"});
  font.setPointSize(pointSize);
  font.setBold(bold);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name) {
  // The label starts empty; its caption comes from the model at each syncToWidgets.
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, int widthPx) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // A width of 0 or less sets no minimum, leaving the size to the layout.
  if (widthPx > 0) edit->setMinimumWidth(widthPx);
  return edit;
}

// A rectangle drawn on the window, holding the controls inside it.
QFrame* MakeShape(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  frame->setLineWidth(1);
  return frame;
}

}  // namespace

// The model gets this window as its host, so its message boxes, DoEvents and pointer changes
// arrive at the FormHost overrides.
BrisvaleWindow::BrisvaleWindow(QWidget* parent) : QMainWindow(parent), model_(*this) {
  // fflush(nullptr) flushes every C output stream before _Exit, which runs no destructors or
  // atexit handlers and so never returns into the nested event loop.
  hardExit = [](int code) {
    std::fflush(nullptr);
    std::_Exit(code);
  };
  setFont(ThaiFont(10));
  buildWidgets();
  connectEdits();
  syncToWidgets();
}

void BrisvaleWindow::buildWidgets() {
  auto* central = new QWidget(this);
  central->setObjectName("frmBrisvale");
  setCentralWidget(central);
  auto* page = new QVBoxLayout(central);
  page->setContentsMargins(12, 10, 12, 12);
  page->setSpacing(8);

  // Title line
  lblBrandName_ = MakeLabel(central, "lblBrandName");
  lblBrandName_->setFont(ThaiFont(16, true));
  lblBrandName_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  page->addWidget(lblBrandName_);

  auto* upper = new QHBoxLayout;
  upper->setSpacing(10);
  page->addLayout(upper);

  // Shape1: where the Parvex data is kept and how to log in to SQL Server.
  shape1_ = MakeShape(central, "Shape1");
  auto* storage = new QGridLayout(shape1_);
  storage->setContentsMargins(10, 8, 10, 8);
  storage->setHorizontalSpacing(8);
  storage->setVerticalSpacing(6);
  optAccess_ = new QRadioButton(shape1_);
  optAccess_->setObjectName("optAccess");
  optSQL_ = new QRadioButton(shape1_);
  optSQL_->setObjectName("optSQL");
  // The group is parented to the window, not to the frame. Being exclusive, it unticks one option
  // when the other is ticked.
  storageGroup_ = new QButtonGroup(this);
  storageGroup_->setExclusive(true);
  storageGroup_->addButton(optAccess_);
  storageGroup_->addButton(optSQL_);
  txtDataParvex_ = MakeTextBox(shape1_, "txtDataParvex", 300);
  label1_ = MakeLabel(shape1_, "Label1");
  label1_->setFont(ThaiFont(10, true));
  label4_ = MakeLabel(shape1_, "Label4");
  txtServer_ = MakeTextBox(shape1_, "txtServer", 160);
  txtdbq_ = MakeTextBox(shape1_, "txtdbq", 100);
  label8_ = MakeLabel(shape1_, "Label8");
  txtuid_ = MakeTextBox(shape1_, "txtuid", 100);
  label7_ = MakeLabel(shape1_, "Label7");
  txtpwd_ = MakeTextBox(shape1_, "txtpwd", 100);

  // Column 0 is only an indent (minimum 16 px). The server and login rows start in column 1, under
  // the SQL option, and column 2 takes the spare width.
  storage->addWidget(optAccess_, 0, 0, 1, 2);
  storage->addWidget(txtDataParvex_, 0, 2, 1, 3);
  storage->addWidget(optSQL_, 1, 0, 1, 2);
  storage->addWidget(label1_, 1, 2, 1, 3);
  storage->addWidget(label4_, 2, 1);
  storage->addWidget(txtServer_, 2, 2, 1, 2);
  storage->addWidget(txtdbq_, 2, 4);
  storage->addWidget(label8_, 3, 1);
  storage->addWidget(txtuid_, 3, 2);
  storage->addWidget(label7_, 3, 3, Qt::AlignRight);
  storage->addWidget(txtpwd_, 3, 4);
  storage->setColumnMinimumWidth(0, 16);
  storage->setColumnStretch(2, 1);
  // Spare width is split 3:2 between the storage frame and the transfer frame.
  upper->addWidget(shape1_, 3);

  // Shape2: the price list and the transfer's options and button.
  shape2_ = MakeShape(central, "Shape2");
  auto* transfer = new QGridLayout(shape2_);
  transfer->setContentsMargins(10, 8, 10, 8);
  transfer->setHorizontalSpacing(8);
  transfer->setVerticalSpacing(6);
  label5_ = MakeLabel(shape2_, "Label5");
  txtPriceList_ = MakeTextBox(shape2_, "txtPriceList", 260);
  chkCreateTable_ = new QCheckBox(shape2_);
  chkCreateTable_->setObjectName("chkCreateTable");
  chkLikelAt_ = new QCheckBox(shape2_);
  chkLikelAt_->setObjectName("chkLikelAt");
  cmdUpDate_ = new QPushButton(shape2_);
  cmdUpDate_->setObjectName("cmdUpDate");
  cmdUpDate_->setMinimumSize(110, 40);
  cmdUpDate_->setFont(ThaiFont(11, true));

  transfer->addWidget(label5_, 0, 0, 1, 2);
  transfer->addWidget(txtPriceList_, 1, 0, 1, 2);
  transfer->addWidget(chkCreateTable_, 2, 0);
  transfer->addWidget(chkLikelAt_, 3, 0);
  // The button spans rows 2 and 3, beside both check boxes.
  transfer->addWidget(cmdUpDate_, 2, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  transfer->setColumnStretch(0, 1);
  upper->addWidget(shape2_, 2);

  // The item being worked on and the status line of the long steps.
  auto* progress = new QGridLayout;
  progress->setHorizontalSpacing(8);
  label3_ = MakeLabel(central, "Label3");
  // Width 0 sets no minimum; column 1's stretch widens both boxes instead.
  txtPartNO_ = MakeTextBox(central, "txtPartNO", 0);
  label2_ = MakeLabel(central, "Label2");
  txtQTY_ = MakeTextBox(central, "txtQTY", 0);
  progress->addWidget(label3_, 0, 0);
  progress->addWidget(txtPartNO_, 0, 1);
  progress->addWidget(label2_, 1, 0);
  progress->addWidget(txtQTY_, 1, 1);
  progress->setColumnStretch(1, 1);
  page->addLayout(progress);

  // The result grid; its width in twips decides the width of column 4.
  msgDetail_ = new QTableWidget(central);
  msgDetail_->setObjectName("msgDetail");
  // The table never edits; its cells change only through GridView::Show.
  msgDetail_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  msgDetail_->setSelectionMode(QAbstractItemView::SingleSelection);
  msgDetail_->setWordWrap(false);
  msgDetail_->verticalHeader()->setVisible(false);
  // 300 twips gives rows 20 px high.
  msgDetail_->verticalHeader()->setDefaultSectionSize(TwipsToPixels(300));
  msgDetail_->horizontalHeader()->setHighlightSections(false);
  // Without a stretched last column, every column keeps the width the model's twips give it.
  msgDetail_->horizontalHeader()->setStretchLastSection(false);
  msgDetail_->setMinimumHeight(260);
  page->addWidget(msgDetail_, 1);

  // For example, a grid Width of 9000 twips gives 600 px, plus 24 for the page's 12 px left and
  // right margins, plus 4: 628 px wide, 640 high.
  resize(TwipsToPixels(model_.msgDetail.Width) + 24 + 4, 640);
}

void BrisvaleWindow::connectEdits() {
  // textChanged fires for typing and for setText alike; syncToWidgets blocks it, so only the
  // user's edits reach the model. The connection's context is this window, which also owns the
  // model fields that box refers to.
  auto text = [this](QLineEdit* edit, TextBox& box) {
    connect(edit, &QLineEdit::textChanged, this,
            [&box](const QString& s) { box.Text = s.toStdString(); });
  };
  text(txtPartNO_, model_.txtPartNO);
  text(txtQTY_, model_.txtQTY);
  text(txtPriceList_, model_.txtPriceList);
  text(txtpwd_, model_.txtpwd);
  text(txtuid_, model_.txtuid);
  text(txtdbq_, model_.txtdbq);
  text(txtServer_, model_.txtServer);
  text(txtDataParvex_, model_.txtDataParvex);

  auto check = [this](QCheckBox* widget, CheckBox& box) {
    // The model keeps the check as the integer 1 or 0.
    connect(widget, &QCheckBox::toggled, this, [&box](bool on) { box.Value = on ? 1 : 0; });
  };
  check(chkCreateTable_, model_.chkCreateTable);
  check(chkLikelAt_, model_.chkLikelAt);

  auto option = [this](QRadioButton* widget, OptionButton& box) {
    // In the exclusive group, clicking one option unticks the other, so both toggled signals fire
    // and both model values follow.
    connect(widget, &QRadioButton::toggled, this, [&box](bool on) { box.Value = on; });
  };
  option(optAccess_, model_.optAccess);
  option(optSQL_, model_.optSQL);

  connect(cmdUpDate_, &QPushButton::clicked, this, &BrisvaleWindow::onUpDateClicked);
}

}  // namespace corrisel
