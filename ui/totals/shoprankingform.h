#pragma once
// The shop ranking: every shop of the company ranked over the term by one of the shop score
// table's columns (counts, sales, averages, rates, approach figures and each totals
// category's share). A header click sorts; the shown columns are chosen by the user and kept
// in the local settings.

#include "ui/totals/rankingform.h"

namespace pelok {

class TShopRankingForm : public TRankingForm {
 public:
  explicit TShopRankingForm(QWidget* AParent = nullptr);
  ~TShopRankingForm() override;

 protected:
  void InitControls() override;
  void RefreshData() override;
  QList<QPair<QString, QString>> OwnFields() const override;
  TQueryResult QueryRanking(int ASortCol, bool ASortDesc) override;
  QString RowIcon(int ADataRow) const override;
};

}  // namespace pelok
