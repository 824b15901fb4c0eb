#pragma once
// The expenses of the cash book: the totals screen ("経費集計表") sums a month's expenses
// by cost category, by dealer or per day and category; the detail screens ("経費科目別詳細",
// one month or one day) list the single entries of all categories or one, with sums.

#include <QString>
#include <vector>

#include "databases/queryresult.h"
#include "lib/datetime.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QAction;
class QMenu;
class QTabBar;
class QToolButton;

namespace pelok {

class TExGrid;
struct TCellParam;

class TCostTotalForm : public TCustomTotalizationForm {
 public:
  explicit TCostTotalForm(QWidget* AParent = nullptr);
  ~TCostTotalForm() override;

  void RefreshData() override;
  void ActionDetailExecute();

  TExGrid* Grid() const { return FGrid; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QAction* ActionDetail() const { return FActionDetail; }

 protected:
  void InitControls() override;
  void AddActions() override;

 private:
  void ShowByCategory();
  void ShowByDealer();
  void ShowDayByCategory();
  void TabsMainChange();
  void CostTotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CostTotalSaveToCSV(int ACol, int ARow, QString& AText);

  // A line of the category tab: the key column's text, the name and the result's row of
  // its sums (-1: none).
  struct TCategoryLine {
    QString Key;
    QString Name;
    int ResultRow = -1;
  };

  TMasterList FCashCategories{true};
  // The shown tab's columns over its lines: the category lines, the result's rows (by
  // dealer) or the days of the term and the total line after them.
  TColumnTable<int> FColumns;
  TQueryResult FRows;
  std::vector<TCategoryLine> FCategoryLines;
  // Per day (and the total line after the days) the amounts of the tab's columns from
  // the day's total on.
  std::vector<std::vector<qint64>> FDayAmounts;
  TDateTime FDayStart = 0;
  TExGrid* FGrid = nullptr;
  QTabBar* FTabsMain = nullptr;
  QAction* FActionDetail = nullptr;
};

// The detail list; its two forms differ only in their term.
class TCostDetailForm : public TCustomTotalizationForm {
 public:
  explicit TCostDetailForm(QWidget* AParent = nullptr);
  ~TCostDetailForm() override;

  void RefreshData() override;
  const QString& CategoryKey() const { return FCategoryKey; }
  // Empty: all categories.
  void SetCategoryKey(const QString& AValue);

  TExGrid* Grid() const { return FGrid; }
  QToolButton* ButtonCategory() const { return FButtonCategory; }
  QMenu* PopupCategory() const { return FPopupCategory; }

 protected:
  void InitControls() override;
  void RefreshForm() override;
  // The base rebuilds the bar; the category button stays in it.
  void BuildTermSelector() override;

 private:
  void BuildCategoryMenus();
  void PlaceCategoryButton();
  void CostDetailGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  // A line of the list: an entry (with its key) or, without a key, the sums of a category
  // or of all under Name.
  struct TDetailLine {
    QString Key;
    TDateTime Date = -1;  // the day's first entry shows its date
    int Time = 0;
    QString StaffKey;
    qint64 Count = 0;
    qint64 WithoutTax = 0;
    qint64 Tax = 0;
    qint64 WithTax = 0;
    QString Name;  // the entry's category, or the sum's name
    QString Memo;
    QString Dealer;
  };

  TMasterList FCategories{true};
  TColumnTable<TDetailLine> FColumns;
  QString FCategoryKey;
  TExGrid* FGrid = nullptr;
  QToolButton* FButtonCategory = nullptr;
  QMenu* FPopupCategory = nullptr;
  bool FCategoryKeySet = false;
};

class TTermCostDetailForm : public TCostDetailForm {
 public:
  explicit TTermCostDetailForm(QWidget* AParent = nullptr);
};

class TDayCostDetailForm : public TCostDetailForm {
 public:
  explicit TDayCostDetailForm(QWidget* AParent = nullptr);

 protected:
  void InitControls() override;
};

}  // namespace pelok
