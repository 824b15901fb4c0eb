#pragma once
// The time-card input state of one day per shop: how many of each shop's staff members
// are expected, off by their plan, have a card, are still missing, and who they are.

#include <QStringList>
#include <vector>

#include "ui/common/customtotalizationform.h"

class QCheckBox;

namespace pelok {

class TExGrid;
struct TCellParam;

class TTimecardSummaryForm : public TCustomTotalizationForm {
 public:
  // A line of the list: a shop with its counts, or the name of a group of shops.
  struct TSummaryLine;

  explicit TTimecardSummaryForm(QWidget* AParent = nullptr);
  ~TTimecardSummaryForm() override;

  TExGrid* Grid() const { return FGrid; }
  QCheckBox* CBoxShowPartStaff() const { return FCBoxShowPartStaff; }
  QAction* ActionShopSelect() const { return FActionShopSelect; }
  const QStringList& SelectedShops() const { return FSelectedShops; }
  void ActionShopSelectExecute();
  void RefreshData() override;

 protected:
  void AddActions() override;
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;

 private:
  std::vector<TSummaryLine> ShopLines() const;
  void CountStaff(std::vector<TSummaryLine>& ALines) const;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QCheckBox* FCBoxShowPartStaff = nullptr;
  QAction* FActionShopSelect = nullptr;
  QStringList FSelectedShops;
  int FShopImageIndex = -1;
};

}  // namespace pelok
