#pragma once
// The stock history: the movements of one shop in the term, one row per movement, or one
// row per item row in the detail list; new goods in, goods out and stocktakes through the
// stock editor, editing, and the cancelling of a movement. A movement made by a sales slip
// or a purchase order is changed through the slip or order editor instead.

#include <QVector>

#include "databases/masterdatabase.h"
#include "databases/settings/stocksettings.h"
#include "lib/menus.h"
#include "lib/stocks.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;

namespace pelok {

struct TCellParam;

class TStockHistoryForm : public TCustomTotalizationForm {
 public:
  explicit TStockHistoryForm(QWidget* AParent = nullptr);
  ~TStockHistoryForm() override;

  TExGrid* StockGrid() const { return FStockGrid; }
  QCheckBox* CBoxShowEnabledOnly() const { return FCBoxShowEnabledOnly; }
  QAction* ActionIn() const { return FActionIn; }
  QAction* ActionOut() const { return FActionOut; }
  QAction* ActionInventory() const { return FActionInventory; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDelete() const { return FActionDelete; }
  // The column holding each row's movement key, and the one holding its enabled value.
  int StockKeyCol() const { return FStockKeyCol; }
  int StockStateCol() const { return FStockStateCol; }

  // The sheet new movements are entered on.
  QString GetMenuSheetKey() const;
  // A new movement of the kind through the stock editor (+1 in, -1 out, 0 stocktake).
  void AddStock(TStockKind AKind);
  void ActionEditExecute();
  void ActionDeleteExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;
  void RefreshData() override;

  // Columns, widths and grid name of the list; the key and state columns follow the
  // visible ones and stay hidden.
  void SetupStockGrid(const QString& AName, const QStringList& AHeaders,
                      const QVector<int>& AWidths);
  bool EnabledOnly() const { return FSettings.ShowEnabledOnly; }
  int KindImage(int AKind) const;
  // Whether the movement of the row is in force.
  bool RowEnabled(int ARow) const;

  TExGrid* FStockGrid = nullptr;
  int FStockKeyCol = 7;
  int FStockStateCol = 8;
  TStockHistorySettings FSettings;

 private:
  QString CurrentKey() const;
  // The receiving side of a move in force is changed at the sending shop: tells the user
  // so and answers true.
  bool RefuseReceivingSide(const TStockAdjustment& AStock);
  // The question about a movement made by a slip or an order; Yes opens that editor.
  void EditRelative(const TStockAdjustment& AStock, const QString& AChange);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TMenuSheetList FMenuSheets{true};
  QCheckBox* FCBoxShowEnabledOnly = nullptr;
  QAction* FActionIn = nullptr;
  QAction* FActionOut = nullptr;
  QAction* FActionInventory = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDelete = nullptr;
};

// One row per item row of the movements.
class TStockHistoryDetailForm : public TStockHistoryForm {
 public:
  explicit TStockHistoryDetailForm(QWidget* AParent = nullptr);

 protected:
  void InitControls() override;
  void RefreshData() override;
};

}  // namespace pelok
