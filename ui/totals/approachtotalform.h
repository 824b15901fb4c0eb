#pragma once
// The approach totals: for a term, how many successful approaches each staff member made
// per menu category, with their sales, for technique menus or for retail items, over every
// shop and every staff member of the company.

#include <QList>
#include <QString>

#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QTabBar;

namespace pelok {

struct TCellParam;

class TApproachTotalForm : public TCustomTotalizationForm {
 public:
  explicit TApproachTotalForm(QWidget* AParent = nullptr);
  ~TApproachTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QCheckBox* CBoxShowAllCategory() const { return FCBoxShowAllCategory; }
  TMenuKind MenuKind() const { return FMenuKind; }

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;

 private:
  void TabsMainChange();
  void BuildColumns();
  void FillGrid();
  // The row of AStaffKey, or the first free row given to it; -1 when none is free.
  int FindStaffRow(const QString& AStaffKey, const QString& AName);
  // The column of ACategory, or the first free column given to it; -1 when none is free.
  int FindCategoryCol(TMasterItem* ACategory);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TMasterList FCategories{true};
  TMenuKind FMenuKind = mkTech;
  QTabBar* FTabsMain = nullptr;
  QCheckBox* FCBoxShowAllCategory = nullptr;
  TExGrid* FGrid = nullptr;
};

}  // namespace pelok
