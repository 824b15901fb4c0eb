/*
 * Edits one identifier by way of a private draft. SetData copies the caller's object into the
 * draft, RefreshDialog shows the draft in the controls, ApplyDialog reads the controls back into
 * it, and CommitTarget copies the draft onto the caller's object. Until that last step the
 * caller's object is untouched. Nothing here writes the identifier to the database; that is left
 * to the caller.
 */
#include "ui/masters/identifiereditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "databases/pelokdatabase.h"
#include "lib/staffs.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"

namespace pelok {

TIdentifierEditor::TIdentifierEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TIdentifierData>()) {
  setObjectName(QStringLiteral("IdentifierEditor"));
}

TIdentifierEditor::~TIdentifierEditor() = default;

void TIdentifierEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  auto* panel = new QWidget(ClientArea());
  auto* form = new QFormLayout(panel);
  form->setContentsMargins(0, 0, 0, 0);
  FEBoxIdentifier = new QLineEdit(panel);
  FEBoxIdentifier->setObjectName(QStringLiteral("EBoxIdentifier"));
  FEBoxIdentifier->setEnabled(false);
  FLabelKind = new QLabel(panel);
  FLabelKind->setObjectName(QStringLiteral("LabelKind"));
  FLabelKind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FEBoxName = new QLineEdit(panel);
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  FComboStaff = new QComboBox(panel);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  FEBoxMemo = new QLineEdit(panel);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  FCBoxEnabled = new QCheckBox(QStringLiteral("有効"), panel);
  FCBoxEnabled->setObjectName(QStringLiteral("CBoxEnabled"));
  form->addRow(QStringLiteral("識別ID "), FEBoxIdentifier);
  form->addRow(QString(), FLabelKind);
  form->addRow(QStringLiteral("名称 "), FEBoxName);
  form->addRow(QStringLiteral("割当"), FComboStaff);
  form->addRow(QStringLiteral("備考 "), FEBoxMemo);
  form->addRow(QString(), FCBoxEnabled);
  panel->setMinimumWidth(360);
  layout->addWidget(panel, 1);
}

void TIdentifierEditor::InitControls() {
  TBaseDialog::InitControls();
  AttachDialogPicture(FImageIcon, QStringLiteral("card"));
}

// With nullptr the draft keeps its former content and CommitTarget later has nothing to write to.
void TIdentifierEditor::SetData(TIdentifierData* AValue) {
  FData = AValue;
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

void TIdentifierEditor::RefreshDialog() {
  // Loaded again at each refresh, so the choice follows the staff table and not the state at the
  // dialog's creation.
  Database().LoadStaffs(QString(), FStaffList, false);
  FCBoxEnabled->setChecked(FDraft->Enabled());
  FEBoxIdentifier->setText(FDraft->Identifier());
  FLabelKind->setText(QStringLiteral("( ") + GetIdentifierKindCaption(FDraft->Kind()) +
                      QStringLiteral(" )"));
  FEBoxName->setText(FDraft->Name());
  FEBoxMemo->setText(FDraft->Memo());
  FComboStaff->clear();
  FComboStaff->addItem(QStringLiteral("(未選択)"), QString());
  // Entry 0 is the unassigned one; it stays selected when the draft's key matches no loaded
  // member.
  int selected = 0;
  for (int i = 0; i < FStaffList.Count(); ++i) {
    const TStaff* staff = FStaffList[i];
    const bool assigned = staff->Key() == FDraft->ReferenceKey();
    // A deleted member is offered only to the identifier that still names them.
    if (staff->Deleted() && !assigned) continue;
    FComboStaff->addItem(staff->DisplayName(), staff->Key());
    // The position comes from the combo, not from i, since the leading entry and skipped members
    // shift it: with two skipped members before the assigned one, i is 2 but the entry is 1.
    if (assigned) selected = FComboStaff->count() - 1;
  }
  FComboStaff->setCurrentIndex(selected);
  TBaseDialog::RefreshDialog();
  // The code is the card's: shown, never edited.
  FEBoxIdentifier->setEnabled(false);
}

void TIdentifierEditor::ApplyDialog() {
  FDraft->SetEnabled(FCBoxEnabled->isChecked());
  // The entry's data is the staff key; the unassigned entry carries an empty string, which clears
  // the assignment.
  FDraft->SetReferenceKey(FComboStaff->currentData().toString());
  FDraft->SetName(FEBoxName->text());
  FDraft->SetMemo(FEBoxMemo->text());
  // Set even when no text differs from before.
  SetModified(true);
}

void TIdentifierEditor::CommitTarget() {
  if (FData) FData->Assign(FDraft.get());
}

TIdentifierEditor& GetIdentifierEditor() {
  return DialogHolder().Get<TIdentifierEditor>();
}

}  // namespace pelok
