#pragma once
// The small dialog that edits one contact entry (a telephone number, a mail address, a
// web site or an SNS account): its value, optionally its label, its device type, whether
// direct mail may use it and its state. While a new value is typed the device type
// follows it (090/080 numbers and the carriers' mail domains are mobile). A telephone
// takes only digits and "-" from the keyboard; pasted text is checked on OK. The dialog
// works on a draft and copies it back on OK; it never writes.
//
// The program shares one instance (GetContactEditor); the contact list makes its own,
// which shows the label field (SetEnabledName).

#include <memory>

#include "ui/toolkit/basedialog.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace pelok {

class TContact;

class TContactEditor : public TBaseDialog {
 public:
  explicit TContactEditor(QWidget* AParent = nullptr);
  ~TContactEditor() override;

  // On OK the contact takes the draft.
  void CommitTarget() override;

  TContact* Contact() const { return FContact; }
  // Keeps AValue as the target and edits a copy; the device type follows the typed value
  // exactly when the value is empty. Clears Modified.
  void SetContact(TContact* AValue);
  TContact* Draft() const { return FDraft.get(); }
  bool EnabledName() const { return FEnabledName; }
  // Shows the label field, with the value's caption at the value's left; without it the
  // caption stands above the value, which takes the row's whole width.
  void SetEnabledName(bool AValue);

  QLineEdit* EBoxName() const { return FEBoxName; }
  QLineEdit* EBoxValue() const { return FEBoxValue; }
  QLabel* LabelValue() const { return FLabelValue; }
  QComboBox* ComboDeviceType() const { return FComboDeviceType; }
  QComboBox* ComboPermission() const { return FComboPermission; }
  QComboBox* ComboStatus() const { return FComboStatus; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void EBoxValueChange(const QString& AText);
  void PlaceValue();

  TContact* FContact = nullptr;
  std::unique_ptr<TContact> FDraft;
  bool FAutoDeviceType = false;
  bool FEnabledName = false;

  QLabel* FImageIcon = nullptr;
  QGridLayout* FGrid = nullptr;
  QLabel* FLabelName = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLabel* FLabelValue = nullptr;
  QLineEdit* FEBoxValue = nullptr;
  QComboBox* FComboDeviceType = nullptr;
  QComboBox* FComboPermission = nullptr;
  QComboBox* FComboStatus = nullptr;
};

TContactEditor& GetContactEditor();

}  // namespace pelok
