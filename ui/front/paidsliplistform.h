#pragma once
// The paid slip list: the slip list of one day narrowed to paid (and left) slips, with the
// day's totals under the list (counts, sales and tax per technique, retail and payment
// kind) and a breakdown by card kind, gift kind and tax rate. It opens the shop's day
// totals and composes the daily sales mail.

#include <QHash>

#include "ui/front/sliplistform.h"

class QTabWidget;
class QToolButton;

namespace pelok {

class TPaidSlipListForm : public TSlipListForm {
 public:
  explicit TPaidSlipListForm(QWidget* AParent = nullptr);

  TExGrid* TotalGrid() const { return FTotalGrid; }
  TExGrid* PayDetailGrid() const { return FPayDetailGrid; }
  QTabWidget* PageTotal() const { return FPageTotal; }
  QWidget* PanelTotalTool() const { return FPanelTotalTool; }
  QAction* ActionTodayTotal() const { return FActionTodayTotal; }
  QAction* ActionSendMail() const { return FActionSendMail; }
  // The slip count drawn in an amount cell of the payment details; 0 for none.
  int PayDetailCount(int ACol, int ARow) const { return FPayDetailCounts.value({ACol, ARow}); }

  void ActionTodayTotalExecute();
  void ActionSendMailExecute();
  void PageTotalChange();
  void RefreshData() override;

 protected:
  void InitControls() override;
  void AddActions() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  int PrintTitle(QPainter& APainter) override;
  void RefreshForm() override;

 private:
  void FillTotalGrid();
  void FillPayDetailGrid();
  // One block of card or gift kinds from column 1 in rows ARow and ARow + 1; the kinds.
  int FillPaymentKinds(TPaymentType AType, int ARow);
  void SetPayDetail(int ACol, int ARow, qint64 AAmount, qint64 ACount);
  void TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void PayDetailGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void PayDetailDrawCell(int ACol, int ARow, const QRect& ARect, QPainter& APainter);

  QWidget* FPanelMain = nullptr;
  QTabWidget* FPageTotal = nullptr;
  QWidget* FSheetTotal = nullptr;
  QWidget* FSheetPayDetail = nullptr;
  QWidget* FPanelTotalTool = nullptr;
  QToolButton* FButtonTodayTotal = nullptr;
  TExGrid* FTotalGrid = nullptr;
  TExGrid* FPayDetailGrid = nullptr;
  QAction* FActionTodayTotal = nullptr;
  QAction* FActionSendMail = nullptr;
  // The slip count stored with each amount cell of the payment details.
  QHash<QPair<int, int>, qint64> FPayDetailCounts;
  bool FPaidControlsMade = false;
  int FLastPrintTop = 0;
};

}  // namespace pelok
