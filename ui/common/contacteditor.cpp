/*
 * Edits one contact on a private copy. SetContact copies the target into FDraft, RefreshDialog
 * shows the draft in the controls, and EBoxValueChange may derive the device type anew while the
 * value is typed. CheckInput refuses an empty value or an unusable telephone number, ApplyDialog
 * reads the controls into the draft, and CommitTarget copies the draft to the target. SetContact
 * has to come first: without a draft these steps return early.
 */
#include "ui/common/contacteditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "lib/contacts.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "ui/common/contactselector.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"

namespace pelok {

namespace {

const QString kTelChars = QStringLiteral("0123456789-");

}  // namespace

TContactEditor::TContactEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("ContactEditor"));
  SetEnabledCancel(true);
}

TContactEditor::~TContactEditor() = default;

// The shared instance keeps its last target and draft until SetContact is called again, so call
// that before each run.
TContactEditor& GetContactEditor() {
  return DialogHolder().Get<TContactEditor>();
}

void TContactEditor::CreateControls() {
  setWindowTitle(QStringLiteral("連絡先"));
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 4);
  layout->setSpacing(8);
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(70, 70);
  FImageIcon->setAlignment(Qt::AlignCenter);
  layout->addWidget(FImageIcon, 0, Qt::AlignTop);

  FGrid = new QGridLayout;
  FGrid->setHorizontalSpacing(8);
  layout->addLayout(FGrid, 1);
  FLabelName = new QLabel(QStringLiteral("名前"), ClientArea());
  FEBoxName = new QLineEdit(ClientArea());
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  FLabelValue = new QLabel(ClientArea());
  FLabelValue->setObjectName(QStringLiteral("LabelValue"));
  FEBoxValue = new QLineEdit(ClientArea());
  FEBoxValue->setObjectName(QStringLiteral("EBoxValue"));
  FEBoxValue->setMinimumWidth(300);
  FComboDeviceType = NewCombo(ClientArea(), "ComboDeviceType", 110);
  FComboPermission = NewCombo(ClientArea(), "ComboPermission", 110);
  FComboStatus = NewCombo(ClientArea(), "ComboStatus", 110);
  auto* combos = new QHBoxLayout;
  combos->setSpacing(8);
  const struct {
    const char* Caption;
    QComboBox* Combo;
  } lists[] = {{"種類", FComboDeviceType}, {"DM", FComboPermission}, {"状態", FComboStatus}};
  for (const auto& entry : lists) {
    auto* label = new QLabel(QString::fromUtf8(entry.Caption), ClientArea());
    label->setBuddy(entry.Combo);
    combos->addWidget(label);
    combos->addWidget(entry.Combo);
  }
  combos->addStretch(1);
  // Row 3 leaves rows 0 to 2 to PlaceValue, which uses row 2 only when the caption stands above
  // the value.
  FGrid->addLayout(combos, 3, 0, 1, 2);
  FGrid->setRowStretch(4, 1);
  PlaceValue();
  SetActiveControl(FEBoxValue);

  // textEdited fires for the user's edits but not for setText, so filling the box in RefreshDialog
  // does not derive a device type.
  connect(FEBoxValue, &QLineEdit::textEdited, this,
          Guarded([this](const QString& AText) { EBoxValueChange(AText); }));
  // Only the keyboard is filtered: pasted text reaches CheckInput, which refuses it.
  InstallCharFilter(FEBoxValue, [this](QChar AChar) {
    return !FDraft || FDraft->Kind() != ckTel || kTelChars.contains(AChar);
  });
}

void TContactEditor::PlaceValue() {
  // The same widgets move between two arrangements, so they leave their old cells before they are
  // added again. On the first call, from CreateControls, there is nothing to remove yet.
  for (QWidget* widget : {static_cast<QWidget*>(FLabelName), static_cast<QWidget*>(FEBoxName),
                          static_cast<QWidget*>(FLabelValue), static_cast<QWidget*>(FEBoxValue)})
    FGrid->removeWidget(widget);
  FLabelName->setVisible(FEnabledName);
  FEBoxName->setVisible(FEnabledName);
  if (FEnabledName) {
    FGrid->addWidget(FLabelName, 0, 0);
    FGrid->addWidget(FEBoxName, 0, 1);
    FGrid->addWidget(FLabelValue, 1, 0);
    FGrid->addWidget(FEBoxValue, 1, 1);
  } else {
    FGrid->addWidget(FLabelValue, 1, 0, 1, 2);
    FGrid->addWidget(FEBoxValue, 2, 0, 1, 2);
  }
}

void TContactEditor::SetEnabledName(bool AValue) {
  FEnabledName = AValue;
  PlaceValue();
}

void TContactEditor::InitControls() {
  TStringList lines;
  AttachContactPermissions(&lines, QString(), {cpAllow, cpDeny, cpSuspend});
  AssignPickList(FComboPermission, lines);
  AttachContactStatuses(&lines, QString(), {csNormal, csConfirm, csDisabled, csDeny});
  AssignPickList(FComboStatus, lines);
  TBaseDialog::InitControls();
}

// The target is not owned and must outlive the editing. With nullptr the dialog shows an empty
// draft, and ApplyDialog and CommitTarget do nothing.
void TContactEditor::SetContact(TContact* AValue) {
  FContact = AValue;
  FDraft = std::make_unique<TContact>();
  if (AValue) FDraft->Assign(AValue);
  FAutoDeviceType = FDraft->Value().isEmpty();
  SetModified(false);
}

void TContactEditor::CommitTarget() {
  if (FContact && FDraft) FContact->Assign(FDraft.get());
}

void TContactEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  if (!FDraft) return;
  const TContactKind kind = FDraft->Kind();
  const QString caption = ContactKindToStr(kind);
  setWindowTitle(caption);
  FLabelValue->setText(caption);
  AttachDialogPicture(FImageIcon, TContactSelector::KindIcon(kind));
  FEBoxValue->setText(FDraft->Value());
  FEBoxName->setText(FDraft->Name());
  TStringList lines;
  // This list depends on the kind, so it is filled here and not in InitControls; only a telephone
  // also offers cdtElse. It must be filled before its value is selected below.
  AttachContactDeviceTypes(&lines, kind,
                           kind == ckTel ? TContactDeviceTypes{cdtFixed, cdtMobile, cdtElse}
                                         : TContactDeviceTypes{cdtFixed, cdtMobile});
  AssignPickList(FComboDeviceType, lines);
  SetComboValue(FComboDeviceType, FDraft->DeviceType());
  SetComboValue(FComboPermission, FDraft->Permission());
  SetComboValue(FComboStatus, FDraft->Status());
}

void TContactEditor::EBoxValueChange(const QString& AText) {
  if (!FDraft) return;
  // A contact that came with a value keeps its stored type while the text is edited. Once the box
  // is emptied the flag turns true, and from the next character on each edit resets the type from
  // the text.
  if (!FAutoDeviceType) {
    // Clearing the value lets the next one derive its type again.
    FAutoDeviceType = AText.isEmpty();
    return;
  }
  FDraft->SetValue(AText);
  FDraft->ResetDeviceType();
  SetComboValue(FComboDeviceType, FDraft->DeviceType());
}

bool TContactEditor::CheckInput() {
  if (!FDraft) return true;
  if (FEBoxValue->text().isEmpty())
    throw EValidationError(QStringLiteral("内容を入力してください"));
  // The code is built from the text just set, and for a telephone an empty code means the text is
  // no number. A refusal leaves the new text in the draft only; the target is untouched.
  FDraft->SetValue(FEBoxValue->text());
  FDraft->BuildCode();
  if (FDraft->Kind() == ckTel && FDraft->Code().isEmpty())
    throw EValidationError(QStringLiteral("入力された内容は電話番号ではありません"));
  return true;
}

void TContactEditor::ApplyDialog() {
  if (!FDraft || !FContact) return;
  // With the label field hidden this writes back the name RefreshDialog put there, so the name
  // survives.
  FDraft->SetName(FEBoxName->text());
  FDraft->SetValue(FEBoxValue->text());
  // A negative result means the list gives no value; the draft then keeps what it had.
  if (const qint64 value = GetComboValue(FComboPermission); value >= 0)
    FDraft->SetPermission(TContactPermission(value));
  if (const qint64 value = GetComboValue(FComboDeviceType); value >= 0)
    FDraft->SetDeviceType(TContactDeviceType(value));
  if (const qint64 value = GetComboValue(FComboStatus); value >= 0)
    FDraft->SetStatus(TContactStatus(value));
  // Compared with the target, not tracked by keystroke: a change that was typed and undone again
  // does not count as modified.
  SetModified(!FDraft->Equals(FContact));
}

}  // namespace pelok
