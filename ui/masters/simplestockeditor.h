#pragma once
// The single-item stock dialog: one movement of one goods item (in, out or the counted
// number of a stocktake). OK fills the dialog's own movement with one line whose StockCount
// is the item's stock after the movement, so the caller shows it without a query; the
// caller saves the movement.
//
// Calling order: GetSimpleStockEditor, SetShopKey, SetKind, SetSaleMenu, Execute, Stock.

#include <memory>

#include "lib/stocks.h"
#include "ui/masters/stockmovementfields.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace pelok {

class TSimpleStockEditor : public TBaseDialog {
 public:
  explicit TSimpleStockEditor(QWidget* AParent = nullptr);
  ~TSimpleStockEditor() override;

  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TStockKind Kind() const { return FKind; }
  void SetKind(TStockKind AValue) { FKind = AValue; }
  TSaleMenu* SaleMenu() const { return FSaleMenu; }
  // Not owned; nullptr: no item.
  void SetSaleMenu(TSaleMenu* AValue) { FSaleMenu = AValue; }
  // The movement built on OK (owned by the dialog, overwritten by the next OK).
  TStockAdjustment& Stock() { return FStock; }

  QLabel* LabelTitle() const { return FFields->LabelTitle(); }
  QLabel* LabelCount() const { return FLabelCount; }
  QLineEdit* EBoxCount() const { return FEBoxCount; }
  QDateEdit* DBoxDate() const { return FFields->DBoxDate(); }
  QComboBox* ComboReason() const { return FFields->ComboReason(); }
  QComboBox* ComboShop() const { return FFields->ComboShop(); }
  QComboBox* ComboStaff() const { return FFields->ComboStaff(); }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  // The count typed; ADefault when it is no number.
  int TypedCount(int ADefault) const;

  QString FShopKey;
  TStockKind FKind = 1;
  TSaleMenu* FSaleMenu = nullptr;
  TStockAdjustment FStock;
  std::unique_ptr<TStockMovementFields> FFields;
  QLabel* FLabelCount = nullptr;
  QLineEdit* FEBoxCount = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
};

TSimpleStockEditor& GetSimpleStockEditor();

}  // namespace pelok
