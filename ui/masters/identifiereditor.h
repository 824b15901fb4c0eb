#pragma once
// The small dialog in which a registered identifier (an IC card, a code) is named,
// assigned to a staff member and switched on or off. The code and its kind stay as they
// were read. The caller hands the identifier, sets the caption ("新規追加" or "編集"),
// runs Execute and saves the identifier itself after OK.

#include <memory>

#include "lib/identifiers.h"
#include "lib/objectlist.h"
#include "lib/staffs.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pelok {

class TIdentifierEditor : public TBaseDialog {
 public:
  explicit TIdentifierEditor(QWidget* AParent = nullptr);
  ~TIdentifierEditor() override;

  // The caller's identifier (borrowed); the dialog edits a copy, written back on OK.
  TIdentifierData* Data() const { return FData; }
  void SetData(TIdentifierData* AValue);
  const TIdentifierData& Draft() const { return *FDraft; }
  void CommitTarget() override;

  QLineEdit* EBoxIdentifier() const { return FEBoxIdentifier; }
  QLabel* LabelKind() const { return FLabelKind; }
  QLineEdit* EBoxName() const { return FEBoxName; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  QCheckBox* CBoxEnabled() const { return FCBoxEnabled; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  TIdentifierData* FData = nullptr;
  std::unique_ptr<TIdentifierData> FDraft;
  TObjectList<TStaff> FStaffList{true};

  QLabel* FImageIcon = nullptr;
  QLineEdit* FEBoxIdentifier = nullptr;
  QLabel* FLabelKind = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QComboBox* FComboStaff = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QCheckBox* FCBoxEnabled = nullptr;
};

TIdentifierEditor& GetIdentifierEditor();

}  // namespace pelok
