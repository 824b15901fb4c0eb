#pragma once
// The line of a visit kind in the editors of slips and reservations: who served it (a
// staff member assigned to that kind), whether the customer named that member, and the
// customer type; and the panel that holds one such line per visit kind.
//
// A handler is told of changes the user makes (the lists' activated, the box's clicked)
// and never of values set in code: OnDataChange does not fire for StaffKey, IsNamed or
// CustomerType.

#include <QFrame>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "lib/customers.h"
#include "lib/objectlist.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace pelok {

class TService;
class TStaff;

class TServiceEditor : public QFrame {
 public:
  using TNotifyEvent = std::function<void(TServiceEditor*)>;

  explicit TServiceEditor(QWidget* AParent = nullptr);
  ~TServiceEditor() override;

  // The staff offered (not owned; it must outlive the editor). Rebuilds both lists.
  void SetStaffList(const TObjectList<TStaff>* AList);
  const TObjectList<TStaff>* StaffList() const { return FStaffList; }
  TService* Service() const { return FService; }
  // The kind's name in the caption and its colour in the band; nullptr clears both.
  void SetService(TService* AValue);

  bool EditorEnabled() const { return FEditorEnabled; }
  // The check box and the type list are enabled only while true.
  void SetEditorEnabled(bool AValue);
  int CaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(int AValue);
  bool BorderSingle() const { return frameShape() != QFrame::NoFrame; }
  void SetBorderSingle(bool AValue);
  bool EnabledColor() const { return FEnabledColor; }
  // Shows or hides the colour band.
  void SetEnabledColor(bool AValue);

  // The selected staff member's key; empty for "( 未設定 )".
  QString StaffKey() const;
  // Selects the member of the key ("( 未設定 )" for an unknown one) without OnDataChange.
  void SetStaffKey(const QString& AValue);
  bool IsNamed() const;
  void SetIsNamed(bool AValue);
  // ctFree while no type line is selected.
  TCustomerType CustomerType() const;
  // The type list shows only for the types it lists (ctFree and ctLost hide it).
  void SetCustomerType(TCustomerType AValue);

  void SetOnDataChange(TNotifyEvent AValue) { FOnDataChange = std::move(AValue); }

  QLabel* EditLabel() const { return FLabel; }
  QWidget* ColorBand() const { return FColorBand; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QCheckBox* CheckNamed() const { return FCheckNamed; }
  QComboBox* ComboType() const { return FComboType; }

 protected:
  // Fills the type list and the staff list (the members assigned to the kind).
  virtual void BuildComboItems();
  // A new font lays the controls out again.
  void changeEvent(QEvent* AEvent) override;
  // Runs after SetStaffList has rebuilt the lists.
  virtual void StaffListChanged() {}
  virtual bool CheckValidate() { return true; }

 private:
  void CreateSubControls();
  void ArrangeControls();
  // AFromControl: the user changed a control (OnDataChange fires).
  void DataChange(bool AFromControl);

  QLabel* FLabel;
  QWidget* FColorBand;
  QComboBox* FComboStaff;
  QCheckBox* FCheckNamed;
  QComboBox* FComboType;
  const TObjectList<TStaff>* FStaffList = nullptr;
  TService* FService = nullptr;
  bool FEditorEnabled = true;
  int FCaptionWidth = 92;
  bool FEnabledColor = true;
  TNotifyEvent FOnDataChange;
};

// One service editor per visit kind, flowing left to right.
class TServiceListEditor : public QWidget {
 public:
  using TServiceChangeEvent = std::function<void(TServiceListEditor*, TServiceEditor*)>;

  explicit TServiceListEditor(QWidget* AParent = nullptr);
  ~TServiceListEditor() override;

  // Neither list is owned; both must outlive the editors.
  const TObjectList<TService>* Services() const { return FServices; }
  void SetServices(const TObjectList<TService>* AValue) { FServices = AValue; }
  const TObjectList<TStaff>* Staffs() const { return FStaffs; }
  void SetStaffs(const TObjectList<TStaff>* AValue) { FStaffs = AValue; }
  void SetOnServiceChange(TServiceChangeEvent AValue) { FOnServiceChange = std::move(AValue); }

  // Frees every editor.
  void Clear();
  // Makes one editor per visit kind (both lists set), empty and with the colour band only
  // when there is more than one kind; a later kind of the same key replaces the earlier.
  void UpdateEditors();
  int EditorCount() const { return int(FEditors.size()); }
  // nullptr for an unknown key.
  TServiceEditor* GetEditor(const QString& AKey) const;
  // The editor of the visit kind at AIndex of Services; nullptr outside Services.
  TServiceEditor* GetEditorFromIndex(int AIndex) const;
  // "key:StaffKey=... isNamed=True CustomerType=..." with CR LF, one line per editor in
  // visit-kind order.
  QString Debug() const;

 private:
  const TObjectList<TService>* FServices = nullptr;
  const TObjectList<TStaff>* FStaffs = nullptr;
  std::vector<std::pair<QString, std::unique_ptr<TServiceEditor>>> FEditors;
  TServiceChangeEvent FOnServiceChange;
};

}  // namespace pelok
