#pragma once
// The shop ranking: every shop of the company ranked over the term by one of the shop score
// table's columns (counts, sales, averages, rates, approach figures and each totals
// category's share). A header click sorts; the shown columns are chosen by the user and kept
// in the local settings.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

namespace pelok {

struct TCellParam;

class TShopRankingForm : public TCustomTotalizationForm {
 public:
  explicit TShopRankingForm(QWidget* AParent = nullptr);
  ~TShopRankingForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionSelectFields() const { return FActionSelectFields; }
  // Caption and score-table column of each grid column.
  const QList<QPair<QString, QString>>& RankingFields() const { return FRankingFields; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  const QString& RankingTableName() const { return FRankingTableName; }

  void LoadRanking();
  void GridFixedClick(int ACol, int ARow);
  void ActionSelectFieldsExecute();

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshData() override;

 private:
  void BuildRankingFields();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TExGrid* FGrid = nullptr;
  QAction* FActionSelectFields = nullptr;
  TMasterList FAggregates;
  QList<QPair<QString, QString>> FRankingFields;
  QMap<QString, bool> FDisplayFields;
  int FSortCol = 0;
  bool FSortDesc = true;
  QString FRankingTableName;
  TColumnTable<int> FColumns;
  TQueryResult FRanking;
  QList<int> FFieldIndexes;
};

}  // namespace pelok
