#pragma once
// The shop's days of a month ("店舗稼働状況"): per day what is stored of it, weekday or
// weekend/holiday, open or closed, business hours, sales rate and staff per visit kind.
// A day is edited in the shop day editor, for this shop or all shops at once; a range of
// days can be reset to the shop's defaults for their kind of day.

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "ui/common/commondialog.h"
#include "ui/common/customtotalizationform.h"

class QAction;

namespace pelok {

class TExGrid;
class TShop;
struct TCellParam;

class TShopDailyListForm : public TCustomTotalizationForm {
 public:
  explicit TShopDailyListForm(QWidget* AParent = nullptr);
  ~TShopDailyListForm() override;

  void RefreshData() override;

  TExGrid* DataGrid() const { return FDataGrid; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionSetDefault() const { return FActionSetDefault; }
  // The date of the selected data row; 0 without one.
  TDateTime SelectedDate() const;

  void ActionEditExecute();
  void ActionSetDefaultExecute();
  // Resets the dates of AParam (every date of its term when none) to the shop's defaults
  // for their kind of day, as far as AParam asks, in the progress window; then reloads.
  void ApplyDefaults(const TShopDailySetDefaultParam& AParam);

 protected:
  void InitControls() override;
  void AddActions() override;

 private:
  // The kind of day whose default applies to ADate in the shop.
  TShopDailyType DayType(const TShop& AShop, TDateTime ADate);
  void DayGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FDataGrid = nullptr;
  TMasterList FServices{true};

  QAction* FActionEdit = nullptr;
  QAction* FActionSetDefault = nullptr;
};

}  // namespace pelok
