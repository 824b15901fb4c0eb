#pragma once
// What the shop and the staff rankings are: the score table of the term ranked by one of its
// columns (counts, sales, averages, rates, approach figures and each totals category's
// share), a header click sorting, the shown columns chosen by the user and kept in the local
// settings, and the CSV's first column the row's ID in its entity's key format.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

namespace pelok {

class TAggregateCategory;
class TCustomIniFile;
struct TCellParam;

// Where a ranking keeps the caption of its sort column and its shown captions.
struct TRankingStore {
  std::function<QString(const TCustomIniFile&)> LastSort;
  std::function<QString(const TCustomIniFile&)> DisplayCols;
  std::function<void(TCustomIniFile&, const QString&)> WriteLastSort;
  std::function<void(TCustomIniFile&, const QString&)> WriteDisplayCols;
};

// The store over a ranking section's reader and writers (each writes its field alone).
template <class TSettings>
TRankingStore RankingStoreOf(TSettings (*ARead)(const TCustomIniFile&),
                             void (*AWriteLastSort)(TCustomIniFile&, const TSettings&),
                             void (*AWriteDisplayCols)(TCustomIniFile&, const TSettings&)) {
  return {[ARead](const TCustomIniFile& AIni) { return ARead(AIni).LastSort; },
          [ARead](const TCustomIniFile& AIni) { return ARead(AIni).DisplayCols; },
          [AWriteLastSort](TCustomIniFile& AIni, const QString& AValue) {
            TSettings settings;
            settings.LastSort = AValue;
            AWriteLastSort(AIni, settings);
          },
          [AWriteDisplayCols](TCustomIniFile& AIni, const QString& AValue) {
            TSettings settings;
            settings.DisplayCols = AValue;
            AWriteDisplayCols(AIni, settings);
          }};
}

// What differs between the rankings' grids.
struct TRankingShape {
  QString GridName;
  // The columns from the icon on that show the stored text (the name, the shop, ...).
  int TextColumns = 0;
  // The captions the user cannot hide ("ID,店舗名").
  QString FixedCaptions;
  // The ID the CSV writes for a row's key (its entity's key format).
  std::function<QString(const QString& AKey)> CsvID;
  TRankingStore Store;
};

class TRankingForm : public TCustomTotalizationForm {
 public:
  TRankingForm(QWidget* AParent, TRankingShape AShape);
  ~TRankingForm() override;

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
  void AddActions() override;
  // The term by months, the selectors' set-up and the grid's images.
  void InitControls() override;

  // The action that chooses the shown columns, for a ranking that adds actions of its own.
  TActionRow SelectFieldsRow();
  void LoadAggregates();
  // The totals categories loaded, each a share column.
  QList<TAggregateCategory*> AggregateCategories() const;
  // The fields (the ranking's own, then a share of each category), the shown ones, the
  // grid's columns, and the stored sort column, descending.
  void BuildRankingFields();
  void SetRankingTableName(const QString& AValue) { FRankingTableName = AValue; }
  const TQueryResult& Ranking() const { return FRanking; }

  // The ranking's own fixed fields, caption and score-table column.
  virtual QList<QPair<QString, QString>> OwnFields() const = 0;
  // The rows of the score table sorted by field ASortCol.
  virtual TQueryResult QueryRanking(int ASortCol, bool ASortDesc) = 0;
  // The icon of data row ADataRow (from 0) of the ranking just read.
  virtual QString RowIcon(int ADataRow) const = 0;
  // Runs after each read of the ranking, before the grid shows it.
  virtual void RankingRead() {}

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TRankingShape FShape;
  TExGrid* FGrid = nullptr;
  QAction* FActionSelectFields = nullptr;
  TMasterList FAggregates;
  QList<QPair<QString, QString>> FRankingFields;
  QMap<QString, bool> FDisplayFields;
  int FSortCol = 0;
  bool FSortDesc = true;
  QString FRankingTableName;
  // One column per ranking field over the rows of FRanking, read at FFieldIndexes.
  TColumnTable<int> FColumns;
  TQueryResult FRanking;
  QList<int> FFieldIndexes;
};

}  // namespace pelok
