/*
 * Builds and reads the small controls the common dialog's pages are made of, and sizes the dialog
 * for its large kinds. The radio helpers share no state: each finds the QButtonGroup that
 * NewRadioGroup made as a child of the group box, and uses the item index as the button id. The
 * check list readers work on the items' check states in the same way, so the widgets themselves
 * hold the answers until a page reads them.
 */
#include "ui/common/commondialogparts.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <QStackedWidget>
#include <cmath>

#include "lib/stringlist.h"
#include "ui/common/commondialog.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace commondlg {

QGroupBox* NewRadioGroup(QWidget* AParent, const QString& ATitle, const QStringList& ACaptions,
                         const char* AName) {
  auto* group = new QGroupBox(ATitle, AParent);
  group->setObjectName(QString::fromLatin1(AName));
  // A child of the group box, which is how RadioIndex, RadioButton and SetRadioIndex find it and
  // how it is freed.
  auto* buttons = new QButtonGroup(group);
  auto* layout = new QVBoxLayout(group);
  for (int i = 0; i < ACaptions.count(); ++i) {
    auto* button = new QRadioButton(ACaptions[i], group);
    buttons->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

int RadioIndex(const QWidget* AGroup) {
  const auto* buttons = AGroup->findChild<QButtonGroup*>();
  return buttons ? buttons->checkedId() : -1;
}

QRadioButton* RadioButton(const QWidget* AGroup, int AIndex) {
  const auto* buttons = AGroup->findChild<QButtonGroup*>();
  return buttons ? qobject_cast<QRadioButton*>(buttons->button(AIndex)) : nullptr;
}

void SetRadioIndex(QWidget* AGroup, int AIndex) {
  auto* buttons = AGroup->findChild<QButtonGroup*>();
  if (!buttons) return;
  if (QAbstractButton* button = buttons->button(AIndex)) {
    button->setChecked(true);
    return;
  }
  // Nothing checked: an exclusive group lets go of its button only while not exclusive.
  buttons->setExclusive(false);
  for (QAbstractButton* button : buttons->buttons()) button->setChecked(false);
  buttons->setExclusive(true);
}

QSpinBox* NewWrapSpin(QWidget* AParent, bool AHour, const char* AName) {
  auto* spin = new QSpinBox(AParent);
  spin->setObjectName(QString::fromLatin1(AName));
  const int limit = AHour ? 24 : 60;
  // The range reaches one step past each end so the arrows can get there: for hours, up from 23
  // gives 24, which the handler turns into 0, and down from 0 gives -1, which becomes 23.
  spin->setRange(-1, limit);
  spin->setAlignment(Qt::AlignRight);
  QObject::connect(spin, &QSpinBox::valueChanged, spin, Guarded([spin, limit](int AValue) {
                     if (AValue >= limit)
                       spin->setValue(0);
                     else if (AValue < 0)
                       spin->setValue(limit - 1);
                   }));
  return spin;
}

QListWidget* NewCheckList(QWidget* AParent, const char* AName) {
  auto* list = new QListWidget(AParent);
  list->setObjectName(QString::fromLatin1(AName));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

void SetAllChecked(QListWidget* AList, bool AChecked) {
  for (int i = 0; i < AList->count(); ++i)
    AList->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

// The texts come in list order, not in the order of checking.
QStringList CheckedTexts(const QListWidget* AList) {
  QStringList result;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked) result << AList->item(i)->text();
  return result;
}

QStringList CheckedData(const QListWidget* AList) {
  QStringList result;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked)
      result << AList->item(i)->data(Qt::UserRole).toString();
  return result;
}

// An empty list counts as all checked.
bool AllChecked(const QListWidget* AList) {
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() != Qt::Checked) return false;
  return true;
}

QStringList FromCommaText(const QString& AText) {
  TStringList list;
  list.SetCommaText(AText);
  return list.ToQStringList();
}

QString ToCommaText(const QStringList& AItems) {
  TStringList list;
  for (const QString& item : AItems) list.Add(item);
  return list.CommaText();
}

QHBoxLayout* Row(QVBoxLayout* AParent) {
  auto* row = new QHBoxLayout();
  AParent->addLayout(row);
  return row;
}

TLargeWindow::TLargeWindow(TCommonDlg& ADialog, double AHeightShare, bool ACentre)
    : FDialog(ADialog), FPageSize(ADialog.PageMain()->size()) {
  QScreen* screen = FDialog.screen() ? FDialog.screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  const int height = int(std::lround(area.height() * AHeightShare));
  FDialog.PageMain()->setFixedSize(660 - PageWidthOff, height - PageHeightOff);
  FDialog.adjustSize();
  // Read after adjustSize, since the position depends on the new height.
  QRect frame = FDialog.frameGeometry();
  if (ACentre)
    FDialog.move(frame.left(), area.top() + std::max(0, (area.height() - frame.height()) / 2));
  else if (frame.bottom() > area.bottom())
    FDialog.move(frame.left(), area.top());
}

// Puts back the page size and lets the dialog shrink to it; the window's position stays where the
// constructor moved it.
TLargeWindow::~TLargeWindow() {
  FDialog.PageMain()->setFixedSize(FPageSize);
  FDialog.adjustSize();
}

}  // namespace commondlg

// AValue is the text first shown and changes on OK alone. An emptied field confirmed with OK still
// returns true, with an empty AValue.
bool InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue) {
  QInputDialog dialog;
  dialog.setObjectName(QStringLiteral("InputQuery"));
  dialog.setWindowTitle(ACaption);
  dialog.setLabelText(APrompt);
  dialog.setTextValue(AValue);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("キャンセル"));
  if (RunModal(dialog) != mrOk) return false;
  AValue = dialog.textValue();
  return true;
}

}  // namespace pelok
