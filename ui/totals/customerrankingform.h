#pragma once
// The customer ranking: the customers of a range of months ranked by any of their figures
// (sales, visits, nominations, items, averages, cycle, last visit), for all shops or one
// shop and optionally one staff member. From the ranking the top customers get a direct
// mail campaign or a new customer rank.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "databases/queryresult.h"
#include "lib/stringlist.h"
#include "ui/common/customtotalizationform.h"

class QAction;
class QComboBox;

namespace pelok {

struct TCellParam;
struct TRankingSelectionParam;

class TCustomerRankingForm : public TCustomTotalizationForm {
 public:
  explicit TCustomerRankingForm(QWidget* AParent = nullptr);
  ~TCustomerRankingForm() override;

  TExGrid* Grid() const { return FGrid; }
  TExGrid* PrintGridOf() const { return FPrintGridOwned.get(); }
  QAction* ActionDM() const { return FActionDM; }
  QAction* ActionSetRank() const { return FActionSetRank; }
  QComboBox* ComboInitialSortField() const { return FComboInitialSortField; }
  const QStringList& RankingFields() const { return FRankingFields; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  // For each customer of the ranking, in its order: key=the comma text of "LastDate" and
  // "LastStaffKey". Made from the rows read when first asked for after a read.
  const TStringList& CustomerParams() const;
  const QString& RankingTableName() const { return FRankingTableName; }

  // Re-reads the ranking table in the current order and fits the columns to their texts;
  // AReordered (the same rows in another order) gives them the widths fitted last.
  void RefreshRanking(bool AReordered = false);
  // A click in a data row or on a fixed header names the customer; another header sorts.
  void GridClick(int ACol, int ARow);
  void ActionDMExecute();
  void ActionSetRankExecute();
  // The customer keys of the selection; returns their count.
  int CollectKeys(const TRankingSelectionParam& ASelection, TStringList& AList) const;

 protected:
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  bool CanPrint() override;
  void RefreshData() override;

 private:
  void BuildFields();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // The text of field AField in row ARow; AIndex is the field's column of ARows.
  // AShown keeps, per field, the texts of the dates and cycles shown so far by their
  // stored text: many customers share a date or a cycle.
  QString DisplayValue(const TQueryResult& ARows, int ARow, int AField, int AIndex,
                       QList<QHash<QString, QString>>& AShown) const;
  int DefaultRankingSelection() const;
  // The ranking selection with APurpose; false on cancel.
  bool SelectRanking(TRankingSelectionParam& AParam) const;

  TExGrid* FGrid = nullptr;
  std::unique_ptr<TExGrid> FPrintGridOwned;
  QStringList FRankingFields;  // caption=column
  QStringList FFieldTypes;
  QStringList FHiddenFields;  // captions not shown
  // The ranking's rows as last read, and the customer parameters made from them.
  TQueryResult FRankingRows;
  mutable TStringList FCustomerParams;
  mutable bool FCustomerParamsMade = false;
  QString FRankingTableName;
  // The columns' widths fitted to the ranking's texts at its last full read.
  QList<int> FFittedWidths;
  int FSortCol = 0;
  bool FSortDesc = true;
  QComboBox* FComboInitialSortField = nullptr;
  QAction* FActionDM = nullptr;
  QAction* FActionSetRank = nullptr;
};

}  // namespace pelok
