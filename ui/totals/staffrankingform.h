#pragma once
// The staff ranking: the staff members of all shops, or of one, ranked over the term by
// one of the score table's columns (counts, sales, averages, rates, approach and work
// figures, and each totals category's share). A header click sorts; the shown columns, the
// staff ranks and deleted staff are chosen by the user and kept in the local settings.

#include <QStringList>

#include "ui/totals/rankingform.h"

class QCheckBox;

namespace pelok {

class TStaffRankingForm : public TRankingForm {
 public:
  explicit TStaffRankingForm(QWidget* AParent = nullptr);
  ~TStaffRankingForm() override;

  QCheckBox* CBoxDefaultIsOwnStaff() const { return FCBoxDefaultIsOwnStaff; }
  QAction* ActionDisplay() const { return FActionDisplay; }

  void ActionDisplayExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;
  QList<QPair<QString, QString>> OwnFields() const override;
  TQueryResult QueryRanking(int ASortCol, bool ASortDesc) override;
  QString RowIcon(int ADataRow) const override;
  void RankingRead() override;

 private:
  QCheckBox* FCBoxDefaultIsOwnStaff = nullptr;
  QAction* FActionDisplay = nullptr;
  QStringList FDisplayRanks;
  bool FShowDeleted = false;
  // The staffDeleted value of each data row.
  QList<int> FRowDeleted;
};

}  // namespace pelok
