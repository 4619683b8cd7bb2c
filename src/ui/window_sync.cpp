#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "ui/brisvale_window.h"

namespace corrisel {

namespace {

// Each setter touches the widget only when the model differs from it, so the
// text a user is typing keeps its cursor and nothing repaints needlessly.

void ShowLabel(QLabel* label, const Label& model) {
  const QString text = QString::fromStdString(model.Caption);
  if (label->text() != text) label->setText(text);
}

void ShowTextBox(QLineEdit* edit, const TextBox& model) {
  const QSignalBlocker quiet(edit);
  const QString text = QString::fromStdString(model.Text);
  // A text the program puts in a box shows from its start, as a long status
  // line names its file first (setText alone leaves the end in view).
  if (edit->text() != text) {
    edit->setText(text);
    edit->setCursorPosition(0);
  }
  const auto echo = model.PasswordChar ? QLineEdit::Password : QLineEdit::Normal;
  if (edit->echoMode() != echo) edit->setEchoMode(echo);
  if (edit->isEnabled() != model.Enabled) edit->setEnabled(model.Enabled);
}

void ShowCheckBox(QCheckBox* box, const CheckBox& model) {
  const QSignalBlocker quiet(box);
  const QString text = QString::fromStdString(model.Caption);
  if (box->text() != text) box->setText(text);
  const bool ticked = model.Value != 0;
  if (box->isChecked() != ticked) box->setChecked(ticked);
  if (box->isEnabled() != model.Enabled) box->setEnabled(model.Enabled);
}

void ShowButton(QPushButton* button, const CommandButton& model) {
  const QString text = QString::fromStdString(model.Caption);
  if (button->text() != text) button->setText(text);
  if (button->isEnabled() != model.Enabled) button->setEnabled(model.Enabled);
}

// The two option buttons form one exclusive group; the model may still have
// neither selected, which an exclusive group only allows while it is relaxed.
void ShowOptionGroup(QButtonGroup* group, QRadioButton* first, const OptionButton& firstModel,
                     QRadioButton* second, const OptionButton& secondModel) {
  const QSignalBlocker quietFirst(first);
  const QSignalBlocker quietSecond(second);
  for (auto [widget, model] : {std::pair{first, &firstModel}, std::pair{second, &secondModel}}) {
    const QString text = QString::fromStdString(model->Caption);
    if (widget->text() != text) widget->setText(text);
    if (widget->isEnabled() != model->Enabled) widget->setEnabled(model->Enabled);
  }
  if (first->isChecked() == firstModel.Value && second->isChecked() == secondModel.Value) return;
  group->setExclusive(false);
  first->setChecked(firstModel.Value);
  second->setChecked(secondModel.Value && !firstModel.Value);
  group->setExclusive(true);
}

}  // namespace

void BrisvaleWindow::syncToWidgets() {
  const QString caption = QString::fromStdString(model_.Caption);
  if (windowTitle() != caption) setWindowTitle(caption);

  ShowLabel(lblBrandName_, model_.lblBrandName);
  ShowLabel(label1_, model_.Label1);
  ShowLabel(label2_, model_.Label2);
  ShowLabel(label3_, model_.Label3);
  ShowLabel(label4_, model_.Label4);
  ShowLabel(label5_, model_.Label5);
  ShowLabel(label7_, model_.Label7);
  ShowLabel(label8_, model_.Label8);

  ShowTextBox(txtPartNO_, model_.txtPartNO);
  ShowTextBox(txtQTY_, model_.txtQTY);
  ShowTextBox(txtPriceList_, model_.txtPriceList);
  ShowTextBox(txtpwd_, model_.txtpwd);
  ShowTextBox(txtuid_, model_.txtuid);
  ShowTextBox(txtdbq_, model_.txtdbq);
  ShowTextBox(txtServer_, model_.txtServer);
  ShowTextBox(txtDataParvex_, model_.txtDataParvex);

  ShowCheckBox(chkCreateTable_, model_.chkCreateTable);
  ShowCheckBox(chkLikelAt_, model_.chkLikelAt);
  ShowOptionGroup(storageGroup_, optAccess_, model_.optAccess, optSQL_, model_.optSQL);
  ShowButton(cmdUpDate_, model_.cmdUpDate);

  gridView_.Show(model_.msgDetail, *msgDetail_);
}

}  // namespace corrisel
