/*
 * Fills combos and list boxes from string lists and finds or reads their rows again by key or
 * number. AssignPickList stores an object pointer, a key and a number with each row under three
 * item roles; the Set functions search the model for a row and make it current, and the Get
 * functions read the roles back from the current or checked rows. The remaining helpers enable or
 * centre whole control trees, set tool tips, ask for a folder and turn typed text into numbers.
 */
#include "ui/toolkit/controlhelpers.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>

#include "lib/baseobject.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Stored as void* made from a TObject*, so PickObject must cast back to exactly TObject*.
QVariant ObjectVariant(TObject* AObject) {
  return QVariant::fromValue(static_cast<void*>(AObject));
}

// A null object, or one that is no TBaseObject, gives an invalid variant, which marks the row as
// having no key. The key sits in the row itself, so reading it later does not touch the object.
QVariant KeyVariant(TObject* AObject) {
  const auto* item = dynamic_cast<const TBaseObject*>(AObject);
  return item ? QVariant(item->Key()) : QVariant();
}

// Row -1 (nothing selected) and a row without a key both give an empty string.
QString PickKey(const QAbstractItemModel& AModel, int ARow) {
  if (ARow < 0 || ARow >= AModel.rowCount()) return QString();
  return AModel.index(ARow, 0).data(kPickKeyRole).toString();
}

}  // namespace

void SetControlsEnabled(QWidget* AControl, bool AEnabled, const TControlFilter& AFilter) {
  for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    // A refused child is skipped together with everything inside it.
    if (AFilter && !AFilter(child)) continue;
    SetControlsEnabled(child, AEnabled);
  }
  // A disabled Qt parent disables its children implicitly; testing the own flag keeps
  // each widget's own state as it was set.
  const bool own = !AControl->testAttribute(Qt::WA_Disabled);
  if (own != AEnabled && (!AFilter || AFilter(AControl))) AControl->setEnabled(AEnabled);
}

// Nested controls are centred against their own parent's present height, so sizes must be final
// before the call; x stays. A child 30 high in a parent of 101 lands at y 35, one 105 high in 100
// at -2.
void CenterControlsVertically(QWidget* AParent) {
  for (QWidget* child : AParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    CenterControlsVertically(child);
    // Truncated toward zero, also when the child is taller than its parent.
    child->move(child->x(), (AParent->height() - child->height()) / 2);
  }
}

// An empty combo makes its first added row current before that row has its roles, so callers
// choose the row they want afterwards.
void AssignPickList(QComboBox* ACombo, const TStringList& AStrings) {
  ACombo->clear();
  for (int i = 0; i < AStrings.Count(); ++i) {
    ACombo->addItem(AStrings.Strings(i));
    ACombo->setItemData(i, ObjectVariant(AStrings.Objects(i)), kPickObjectRole);
    ACombo->setItemData(i, KeyVariant(AStrings.Objects(i)), kPickKeyRole);
    ACombo->setItemData(i, AStrings.Integers(i), kPickValueRole);
  }
}

void AssignPickList(QListWidget* AList, const TStringList& AStrings) {
  AList->clear();
  for (int i = 0; i < AStrings.Count(); ++i) {
    // Constructing the item with AList appends it and gives the list its ownership.
    auto* item = new QListWidgetItem(AStrings.Strings(i), AList);
    item->setData(kPickObjectRole, ObjectVariant(AStrings.Objects(i)));
    item->setData(kPickKeyRole, KeyVariant(AStrings.Objects(i)));
    item->setData(kPickValueRole, AStrings.Integers(i));
  }
}

// The row gets no object, so IndexOfKey counts it among its fallback rows.
void AddPickValue(QComboBox* ACombo, const QString& AText, qint64 AValue) {
  ACombo->addItem(AText);
  ACombo->setItemData(ACombo->count() - 1, AValue, kPickValueRole);
}

TObject* PickObject(const QAbstractItemModel& AModel, int ARow) {
  if (ARow < 0 || ARow >= AModel.rowCount()) return nullptr;
  return static_cast<TObject*>(AModel.index(ARow, 0).data(kPickObjectRole).value<void*>());
}

// A matching key wins wherever it stands; otherwise the last row without an object is taken, or -1
// if there is none. With the rows "(未選択)", key 1 and key 2, the key "2" gives row 2 and "9" gives
// row 0.
int IndexOfKey(const QAbstractItemModel& AModel, const QString& AKey) {
  int withoutObject = -1;
  for (int row = 0; row < AModel.rowCount(); ++row) {
    if (!PickObject(AModel, row)) {
      withoutObject = row;
      continue;
    }
    const QVariant key = AModel.index(row, 0).data(kPickKeyRole);
    if (key.isValid() && key.toString() == AKey) return row;
  }
  return withoutObject;
}

int IndexOfValue(const QAbstractItemModel& AModel, qint64 AValue) {
  for (int row = 0; row < AModel.rowCount(); ++row) {
    const QVariant value = AModel.index(row, 0).data(kPickValueRole);
    // Without the validity test a row lacking a number would convert to 0 and match a search for
    // 0.
    if (value.isValid() && value.toLongLong() == AValue) return row;
  }
  return -1;
}

int SetComboKey(QComboBox* ACombo, const QString& AKey) {
  const int index = IndexOfKey(*ACombo->model(), AKey);
  ACombo->setCurrentIndex(index);
  return index;
}

int SetListBoxKey(QListWidget* AList, const QString& AKey) {
  const int index = IndexOfKey(*AList->model(), AKey);
  AList->setCurrentRow(index);
  // Qt keeps the current row and the selection apart, so the old highlight is cleared explicitly.
  if (index < 0) AList->clearSelection();
  return index;
}

int SetComboValue(QComboBox* ACombo, qint64 AValue) {
  const int index = IndexOfValue(*ACombo->model(), AValue);
  ACombo->setCurrentIndex(index);
  return index;
}

QString GetComboKey(const QComboBox* ACombo) {
  return PickKey(*ACombo->model(), ACombo->currentIndex());
}

QString GetListBoxKey(const QListWidget* AList) {
  return PickKey(*AList->model(), AList->currentRow());
}

// No current row gives -1, while a current row without a number gives 0.
qint64 GetComboValue(const QComboBox* ACombo) {
  const int index = ACombo->currentIndex();
  if (index < 0) return -1;
  return ACombo->itemData(index, kPickValueRole).toLongLong();
}

QString GetCheckedKeys(const QListWidget* AList) {
  QStringList keys;
  for (int row = 0; row < AList->count(); ++row) {
    if (AList->item(row)->checkState() != Qt::Checked) continue;
    // Checked rows without a key are left out, so the list gets no empty entries: keys 3 and 7
    // give "3,7".
    if (AList->item(row)->data(kPickKeyRole).isValid()) keys << PickKey(*AList->model(), row);
  }
  return keys.join(QLatin1Char(','));
}

void SetPlainToolTip(QWidget* AWidget, const QString& AText) {
  if (AText.isEmpty()) {
    AWidget->setToolTip(QString());
    return;
  }
  // The pre style keeps line breaks and runs of spaces, and escaping shows characters such as <
  // and & literally instead of as markup.
  AWidget->setToolTip(QStringLiteral("<p style='white-space:pre'>") + AText.toHtmlEscaped() +
                      QStringLiteral("</p>"));
}

// ADirectory is the starting folder and is overwritten only when a folder was chosen; on cancel it
// keeps its value.
bool SelectFolder(const QString& ACaption, QString& ADirectory) {
  QFileDialog dialog(nullptr, ACaption, ADirectory);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (RunModal(dialog) != mrOk) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  ADirectory = chosen.first();
  return true;
}

// Surrounding blanks are ignored. The exception's message starts with AField, and when raised from
// a dialog's CheckInput it keeps that dialog open with the input.
int StrictInt(const QLineEdit* AEdit, const QString& AField) {
  int value = 0;
  if (!TryStrToInt(AEdit->text().trimmed(), value))
    throw EValidationError(AField + QStringLiteral("には数値を入力してください"));
  return value;
}

double StrictFloat(const QString& AText, const QString& AField) {
  double value = 0;
  if (!TryStrToFloat(AText.trimmed(), value))
    throw EValidationError(AField + QStringLiteral("には数値を入力してください"));
  return value;
}

}  // namespace pelok
