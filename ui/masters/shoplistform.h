#pragma once
// The shop management screen: the company's shops, edited in the shop editor and put in
// display order through the reorder dialog. Shops are neither added nor deleted here.
// Whether master data may be changed is the company-wide setting
// AccessControl/AllowMasterEdit; without it the screen only browses.

#include "databases/masterdatabase.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QCheckBox;

namespace pelok {

struct TCellParam;

class TShopListForm : public TGridListForm {
 public:
  explicit TShopListForm(QWidget* AParent = nullptr);
  ~TShopListForm() override;

  TExGrid* GridShop() const { return FGridShop; }
  QCheckBox* CBoxShowDeleted() const { return FCBoxShowDeleted; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionOrder() const { return FActionOrder; }
  bool AllowMasterEdit() const { return FAllowEdit; }
  // The shop of the current row; nullptr for an empty row.
  TShop* SelectedShop() const;

  void RefreshForm() override;
  void RefreshShopList();
  void ActionEditExecute();
  void ActionOrderExecute();

 protected:
  void InitForm() override;
  void AddActions() override;
  void InitControls() override;
  void ApplyAccessControl() override;
  void SaveOptions() override;

 private:
  void WriteShopRow(int ARow, const TShop& AShop);
  void GridShopGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TShopList FShopList{true};
  TMasterList FSubsidiaries{true};
  TColumnTable<TShop> FColumns;
  bool FAllowEdit = true;
  bool FControlsReady = false;
  int FShopImageIndex = -1;
  TExGrid* FGridShop = nullptr;
  QCheckBox* FCBoxShowDeleted = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionOrder = nullptr;
};

}  // namespace pelok
