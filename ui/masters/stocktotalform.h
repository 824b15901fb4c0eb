#pragma once
// The stock totals: per item, what came in, what the shop sold and what went out
// otherwise in a month, with the amounts, grouped by item category with subtotals and a
// grand total.

#include "databases/settings/stocksettings.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;

namespace pelok {

struct TCellParam;

class TStockTotalForm : public TCustomTotalizationForm {
 public:
  explicit TStockTotalForm(QWidget* AParent = nullptr);
  ~TStockTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QCheckBox* CBoxShowCategory() const { return FCBoxShowCategory; }
  QCheckBox* CBoxShowCategoryTotal() const { return FCBoxShowCategoryTotal; }
  QCheckBox* CBoxShowTotal() const { return FCBoxShowTotal; }
  QCheckBox* CBoxShowTotalOut() const { return FCBoxShowTotalOut; }
  QAction* ActionMenuDetail() const { return FActionMenuDetail; }
  // The current row's item in the item-history viewer, beside its cell.
  void ActionMenuDetailExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // The item key of a row; empty for the header, a category and a sum row.
  QString ItemKey(int ARow) const;
  // Writes the sums of the columns from 2 over the rows AFirst..ALast whose column 0 is
  // an item key into row ARow, formatted AFormat.
  void WriteSums(int ARow, int AFirst, int ALast, const QString& ACaption, const QString& AFormat);

  TExGrid* FGrid = nullptr;
  TStockTotalSettings FSettings;
  QCheckBox* FCBoxShowCategory = nullptr;
  QCheckBox* FCBoxShowCategoryTotal = nullptr;
  QCheckBox* FCBoxShowTotal = nullptr;
  QCheckBox* FCBoxShowTotalOut = nullptr;
  QAction* FActionMenuDetail = nullptr;
};

}  // namespace pelok
