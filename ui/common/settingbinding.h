#pragma once
// The controls of a settings page bound to the fields of one section's value. The section's
// reader and writer (its key table, databases/settings/settingkeys.h) carry the key names and the
// defaults; a binding names a control and the field it shows. Load reads the section and
// fills every bound control; Save puts every bound control into the value read at load and
// writes only the keys whose text differs from what the controls showed after the load:
// what the user changed, and nothing else. A control that cannot show its stored value
// (a name no longer listed, a list shown in full for an empty text) therefore writes
// nothing until the user changes it, and a value another workstation stored meanwhile
// under a key the user left alone stays. The binding is the one place of that rule: the
// stores a page saves into write what they are given.
//
// A page that shows a program-wide object rather than the stored rows (the point rules)
// reads it as the binding's value and, after the save, puts in force what Applied gives:
// the loaded value with the user's changes alone.
//
//   TSettingBinding<TExportSettings> FExport{ReadExportSettings, WriteExportSettings};
//   FExport.Bind(FShopID, &TExportSettings::ShopIDFormat);
//   FExport.Load(Local());  ...  FExport.Save(Local());

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "databases/inifiles.h"
#include "databases/settings/recordedsettings.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {

template <class T>
class TSettingBinding {
 public:
  // A reader may be a lambda that hands the section's reader defaults the page computed.
  using TReader = std::function<T(const TCustomIniFile&)>;
  using TWriter = std::function<void(TCustomIniFile&, const T&)>;

  TSettingBinding(TReader ARead, TWriter AWrite)
      : FRead(std::move(ARead)), FWrite(std::move(AWrite)) {}

  // A check box shows a bool field.
  void Bind(QCheckBox* ABox, bool T::*AField) {
    Add([ABox, AField](const T& AValue) { ABox->setChecked(AValue.*AField); },
        [ABox, AField](T& AValue) { AValue.*AField = ABox->isChecked(); });
  }
  // An edit shows a text field; an emptied edit stores the field's default.
  void Bind(QLineEdit* AEdit, QString T::*AField) {
    Add([AEdit, AField](const T& AValue) { AEdit->setText(AValue.*AField); },
        [AEdit, AField](T& AValue) {
          AValue.*AField = AEdit->text().isEmpty() ? T().*AField : AEdit->text();
        });
  }
  // An edit shows an int field; a text that holds no number stores the field's default.
  void Bind(QLineEdit* AEdit, int T::*AField) {
    Add([AEdit, AField](const T& AValue) { AEdit->setText(QString::number(AValue.*AField)); },
        [AEdit, AField](T& AValue) {
          bool ok = false;
          const int number = AEdit->text().trimmed().toInt(&ok);
          AValue.*AField = ok ? number : T().*AField;
        });
  }
  // A drop-down list's index shows an int field (ABase added: the field of the first line);
  // a value outside the list selects none, and no selection keeps the value loaded.
  void Bind(QComboBox* ACombo, int T::*AField, int ABase = 0) {
    Add(
        [ACombo, AField, ABase](const T& AValue) {
          const int index = AValue.*AField - ABase;
          ACombo->setCurrentIndex(index >= 0 && index < ACombo->count() ? index : -1);
        },
        [ACombo, AField, ABase](T& AValue) {
          if (ACombo->currentIndex() >= 0) AValue.*AField = ACombo->currentIndex() + ABase;
        });
  }
  // A drop-down list whose lines carry values (AddPickValue) shows an int field by value; a
  // value no line carries selects none, and no selection keeps the value loaded.
  void BindPickValue(QComboBox* ACombo, int T::*AField) {
    Add([ACombo, AField](const T& AValue) { SetComboValue(ACombo, AValue.*AField); },
        [ACombo, AField](T& AValue) {
          if (ACombo->currentIndex() >= 0) AValue.*AField = int(GetComboValue(ACombo));
        });
  }
  // A group of radio buttons shows an int field by the buttons' ids; a value no button carries
  // checks none, and with none checked the field stores 0.
  void Bind(QButtonGroup* AGroup, int T::*AField) {
    Add(
        [AGroup, AField](const T& AValue) {
          if (QAbstractButton* button = AGroup->button(AValue.*AField)) button->setChecked(true);
        },
        [AGroup, AField](T& AValue) { AValue.*AField = std::max(0, AGroup->checkedId()); });
  }
  // Any other control, with its own conversions.
  void Add(std::function<void(const T&)> ALoad, std::function<void(T&)> ASave) {
    FLoads.push_back(std::move(ALoad));
    FSaves.push_back(std::move(ASave));
  }

  void Load(const TCustomIniFile& AIni) {
    FValue = FRead(AIni);
    for (const auto& load : FLoads) load(FValue);
    Record(FShown, Edited());
    FChanged.Clear();
  }
  // Writes the keys whose text the user changed; nothing when the user changed nothing.
  void Save(TCustomIniFile& AIni) {
    FChanged.Clear();
    TRecordedSettings edited;
    Record(edited, Edited());
    for (const TRecordedSettings::TEntry& entry : edited.Entries())
      if (!FShown.Holds(entry.Section, entry.Ident, entry.Value))
        FChanged.WriteString(entry.Section, entry.Ident, entry.Value);
    for (const TRecordedSettings::TEntry& entry : FChanged.Entries())
      AIni.WriteString(entry.Section, entry.Ident, entry.Value);
  }
  // The value the last load read.
  const T& Loaded() const { return FValue; }
  // The value the controls hold now, over the value loaded.
  T Edited() const {
    T value = FValue;
    for (const auto& save : FSaves) save(value);
    return value;
  }
  // The value loaded with the keys the last save wrote, read back by the section's reader
  // ARead: what a program-wide object puts in force after OK.
  T Applied(const TReader& ARead) const {
    TRecordedSettings texts;
    Record(texts, FValue);
    texts.WriteAll(FChanged);
    return ARead(texts);
  }

 private:
  void Record(TRecordedSettings& AInto, const T& AValue) const {
    AInto.Clear();
    FWrite(AInto, AValue);
  }

  TReader FRead;
  TWriter FWrite;
  T FValue{};
  // The texts of what the controls showed after the load, and the keys the last save wrote.
  TRecordedSettings FShown;
  TRecordedSettings FChanged;
  std::vector<std::function<void(const T&)>> FLoads;
  std::vector<std::function<void(T&)>> FSaves;
};

}  // namespace pelok
