#pragma once
// The staff ranking: the staff members of all shops, or of one, ranked over the term by
// one of the score table's columns (counts, sales, averages, rates, approach and work
// figures, and each totals category's share). A header click sorts; the shown columns, the
// staff ranks and deleted staff are chosen by the user and kept in the local settings.

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <memory>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QCheckBox;

namespace pelok {

struct TCellParam;

class TStaffRankingForm : public TCustomTotalizationForm {
 public:
  explicit TStaffRankingForm(QWidget* AParent = nullptr);
  ~TStaffRankingForm() override;

  TExGrid* Grid() const { return FGrid; }
  QCheckBox* CBoxDefaultIsOwnStaff() const { return FCBoxDefaultIsOwnStaff; }
  QAction* ActionSelectFields() const { return FActionSelectFields; }
  QAction* ActionDisplay() const { return FActionDisplay; }
  // Caption and score-table column of each grid column.
  const QList<QPair<QString, QString>>& RankingFields() const { return FRankingFields; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  const QString& RankingTableName() const { return FRankingTableName; }

  void LoadRanking();
  void GridFixedClick(int ACol, int ARow);
  void ActionSelectFieldsExecute();
  void ActionDisplayExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;

 private:
  void BuildRankingFields();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TExGrid* FGrid = nullptr;
  QCheckBox* FCBoxDefaultIsOwnStaff = nullptr;
  QAction* FActionSelectFields = nullptr;
  QAction* FActionDisplay = nullptr;
  TMasterList FAggregates;
  QList<QPair<QString, QString>> FRankingFields;
  QMap<QString, bool> FDisplayFields;
  QStringList FDisplayRanks;
  bool FShowDeleted = false;
  int FSortCol = 0;
  bool FSortDesc = true;
  QString FRankingTableName;
  // The staffDeleted value of each data row.
  QList<int> FRowDeleted;
  // One column per ranking field over the rows of FRanking, read at FFieldIndexes.
  TColumnTable<int> FColumns;
  TQueryResult FRanking;
  QList<int> FFieldIndexes;
};

}  // namespace pelok
