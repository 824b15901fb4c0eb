#pragma once
// The shop summary as an HTML page: one table of payments, sales beside the year before,
// customer kinds, categories and visit kinds, and on the day page the day's cash and the
// register's coins. THtmlShopDayTotalForm ("店舗日集計") shows one day,
// THtmlShopTermTotalForm ("店舗期間集計") one month. The page is built in code.

#include <memory>

#include "lib/masteritems.h"
#include "ui/totals/customtotalizationhtmlform.h"

class QCheckBox;

namespace pelok {

class TShopDailyData;

class THtmlShopBasicTotalForm : public TCustomTotalizationHtmlForm {
 public:
  explicit THtmlShopBasicTotalForm(QWidget* AParent = nullptr);
  ~THtmlShopBasicTotalForm() override;

  QCheckBox* CBoxShowCash() const { return FCBoxShowCash; }
  QCheckBox* CBoxShowCoinCounts() const { return FCBoxShowCoinCounts; }
  void CBoxShowCashClick();

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void BuildBody() override;

  bool DayMode() const;
  // Whether the cash boxes belong to this screen (set before the base's set-up).
  virtual bool ShowsCashBoxes() const { return false; }

 private:
  QCheckBox* FCBoxShowCash = nullptr;
  QCheckBox* FCBoxShowCoinCounts = nullptr;
  TMasterList FServices;
  TMasterList FAggregates;
};

class THtmlShopDayTotalForm : public THtmlShopBasicTotalForm {
 public:
  using THtmlShopBasicTotalForm::THtmlShopBasicTotalForm;

 protected:
  void InitControls() override;
  bool ShowsCashBoxes() const override { return true; }
};

class THtmlShopTermTotalForm : public THtmlShopBasicTotalForm {
 public:
  using THtmlShopBasicTotalForm::THtmlShopBasicTotalForm;

 protected:
  void InitControls() override;
};

}  // namespace pelok
