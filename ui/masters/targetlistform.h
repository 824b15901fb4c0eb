#pragma once
// The target management: for one shop and month the shop itself and its staff, which of
// them already have a monthly target, and the target input for the selected row or for a
// member of staff of another shop chosen from the staff menu.

#include "ui/common/customtotalizationform.h"

class QMenu;

namespace pelok {

struct TCellParam;
class TTarget;

class TTargetListForm : public TCustomTotalizationForm {
 public:
  explicit TTargetListForm(QWidget* AParent = nullptr);
  ~TTargetListForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionEdit() const { return FActionEdit; }
  QMenu* PopupTarget() const { return FPopupTarget; }
  // The staff menu of "スタッフを指定して目標を入力".
  QMenu* PopAddOtherShopStaff() const { return FPopAddOtherShopStaff; }

  void ActionEditExecute();
  // A member of staff chosen in the staff menu (AStaffKey, the item's hint).
  void AddOtherShopStaffClick(const QString& AStaffKey);

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;
  void RefreshData() override;

 private:
  int RowOfKey(const QString& AKey) const;
  void AppendRow(int ARow, TObject* AObject, const QString& AKey, const QString& AName);
  // The stored target of the shop, staff and month, or a new one named ANewName.
  std::unique_ptr<TTarget> LoadOrNewTarget(const QString& AShopKey, const QString& AStaffKey,
                                           const QString& ANewName, bool ASettingTaxType);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QAction* FActionEdit = nullptr;
  QMenu* FPopupTarget = nullptr;
  QMenu* FPopAddOtherShopStaff = nullptr;
};

}  // namespace pelok
