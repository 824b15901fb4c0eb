#pragma once
// The coin count editor ("レジ金確認"): how many of each coin and note are in the drawer,
// with each denomination's subtotal and the total. It edits its own copy of the counts and
// stores nothing: the caller hands the counts of a shop's day in and, after OK, reads them
// back and saves the day.
//   editor.SetCoinCounts(day->CoinCounts()); if (editor.Execute()) counts = editor.CoinCounts();

#include "lib/coincounts.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QToolButton;

namespace pelok {

class TExGrid;
struct TCellParam;

// The total as the drawer shows it: "¥" and the amount with thousands separators.
QString DrawerAmountText(qint64 AValue);

class TCoinCountEditor : public TBaseDialog {
 public:
  explicit TCoinCountEditor(QWidget* AParent = nullptr);
  ~TCoinCountEditor() override;

  const TCoinCounts& CoinCounts() const { return FCoinCounts; }
  void SetCoinCounts(const TCoinCounts& AValue) { FCoinCounts = AValue; }

  TExGrid* Grid() const { return FGrid; }
  QLabel* PanelTotal() const { return FPanelTotal; }
  // Down: the most valuable denomination first.
  QToolButton* ButtonSort() const { return FButtonSort; }

  // A typed count: digits only make a number, anything else counts 0.
  void CoinGridSetEditText(int ACol, int ARow, const QString& AValue);
  void RefreshCoinGrid();

 protected:
  void CreateControls() override;
  void RefreshDialog() override;

 private:
  void CoinGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void UpdateCoinTotal();
  // The denomination of a data row.
  TMoneyKind RowKind(int ARow) const;

  TCoinCounts FCoinCounts{};
  TExGrid* FGrid = nullptr;
  QLabel* FPanelTotal = nullptr;
  QToolButton* FButtonSort = nullptr;
};

// The one editor of the program.
TCoinCountEditor& GetCoinCountEditor();

}  // namespace pelok
