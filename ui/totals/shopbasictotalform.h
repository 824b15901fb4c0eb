#pragma once
// The shop summary of one day (TShopDayTotalForm, "店舗日集計") or one term
// (TShopTermTotalForm, "店舗期間集計"): one read-only grid of sections (payments with
// the card and gift breakdowns, tax rates, sales beside the year before, unit prices,
// customer kinds, categories, visit kinds, approaches and, on the day screen, the day's
// cash with the register's coin counts) for a shop, all shops or one staff member. The day
// screen also composes the day's sales mail for owners and managers.

#include <QString>
#include <memory>

#include "databases/shopsummarytotals.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"

class QCheckBox;
class QLabel;

namespace pelok {

class TExGrid;
struct TCellParam;
class TMail;
class TShopDailyData;

class TShopBasicTotalForm : public TCustomTotalizationForm {
 public:
  explicit TShopBasicTotalForm(QWidget* AParent = nullptr);
  ~TShopBasicTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  TExGrid* CoinGrid() const { return FCoinGrid; }
  QLabel* LabelCoinCaption() const { return FLabelCoinCaption; }
  QCheckBox* CBoxShowCash() const { return FCBoxShowCash; }
  QCheckBox* CBoxShowCoinCounts() const { return FCBoxShowCoinCounts; }
  QCheckBox* CBoxShowCreditDetail() const { return FCBoxShowCreditDetail; }
  QCheckBox* CBoxShowApproach() const { return FCBoxShowApproach; }
  QAction* ActionSendMail() const { return FActionSendMail; }
  const TTaxDetails& TaxDetails() const { return FTaxDetails; }
  // The caption of the last-year column ("前年同日", "前年同月" + the running month's note).
  const QString& LastYearCaption() const { return FLastYearCaption; }
  // The row of "後払い", -1 when it was not written.
  int DeferredRow() const { return FDeferredRow; }

  // The summary mail of the screen's day, as the composer receives it.
  std::unique_ptr<TMail> NewSummaryMail();
  // Composes the summary mail and, after OK, stores it and remembers its account and
  // recipients.
  void ActionSendMailExecute();
  void CBoxShowCashClick();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;
  int PrintTitle(QPainter& APainter) override;

  bool DayMode() const;
  int LastPrintTop() const { return FLastPrintTop; }

 private:
  void FillGrid(const TShopTotalsFilter& AFilter);
  int AddRow(const QStringList& ACells, bool AHeader = false);
  void ShowCoinGrid(bool AWithDayData);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CoinGridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  TExGrid* FCoinGrid = nullptr;
  QLabel* FLabelCoinCaption = nullptr;
  QCheckBox* FCBoxShowCash = nullptr;
  QCheckBox* FCBoxShowCoinCounts = nullptr;
  QCheckBox* FCBoxShowCreditDetail = nullptr;
  QCheckBox* FCBoxShowApproach = nullptr;
  QAction* FActionSendMail = nullptr;
  TMasterList FServices;
  TMasterList FAggregates;
  TTaxDetails FTaxDetails;
  std::unique_ptr<TShopDailyData> FDayData;
  QString FLastYearCaption;
  int FDeferredRow = -1;
  int FRowCursor = 0;
  int FLastPrintTop = 0;
  // What the refresh read before the grid was filled.
  TTotalsFigures FMain;
  TTotalsFigures FLast;
  QList<TTotalsFigures> FVisitKinds;
  QList<TTotalsFigures> FCategories;
  QList<TTotalsFigures> FMenuKinds;
  QList<TTotalsFigures> FCashMoves;
  QList<TTotalsFigures> FCards;
  QList<TTotalsFigures> FGifts;
};

class TShopDayTotalForm : public TShopBasicTotalForm {
 public:
  using TShopBasicTotalForm::TShopBasicTotalForm;

 protected:
  void InitControls() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
};

class TShopTermTotalForm : public TShopBasicTotalForm {
 public:
  using TShopBasicTotalForm::TShopBasicTotalForm;

 protected:
  void InitControls() override;
};

}  // namespace pelok
