#pragma once
// The work totals: for a term, what each staff member did per kind of work on paid slips
// (points, amounts or minutes), with a total per staff member, over every shop.

#include <QHash>
#include <QPair>
#include <QString>

#include "ui/common/customtotalizationform.h"

class QComboBox;

namespace pelok {

struct TCellParam;

class TWorkTotalForm : public TCustomTotalizationForm {
 public:
  explicit TWorkTotalForm(QWidget* AParent = nullptr);
  ~TWorkTotalForm() override;

  TExGrid* Grid() const { return FGrid; }
  QComboBox* ComboWorkTotalType() const { return FComboWorkTotalType; }
  // The caption of total type AType: "ポイント", "金額" or "時間".
  static QString TotalTypeCaption(int AType);

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshData() override;

 private:
  // The column of the work named AName, appended when new; -1 for an empty work key.
  int FindWorkCol(const QString& AWorkKey, const QString& AName);
  // The row of AStaffKey, appended with AName when new; -1 for an empty key.
  int FindStaffRow(const QString& AStaffKey, const QString& AName);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSaveToCSV(int ACol, int ARow, QString& AText);

  TExGrid* FGrid = nullptr;
  QComboBox* FComboWorkTotalType = nullptr;
};

}  // namespace pelok
