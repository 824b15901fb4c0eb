#include "ui/totals/comparelastyearform.h"

#include "databases/comparelastyearstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/monthlyfigures.h"

// Filled cell by cell: a matrix of fixed measures by this year, last year and their ratio.
namespace pelok {

namespace {

// The fixed measures in row order: caption, result field.
const char* const CompareMeasures[][2] = {
    {"技術売上", "techSales"},     {"店販売上", "itemSales"},  {"総売上", "totalSales"},
    {"総客数", "totalCnt"},        {"技術客数", "techCnt"},    {"総客単価", "totalAvg"},
    {"技術客単価", "techAvg"},     {"指名客数", "namedCnt"},   {"指名売上", "namedSales"},
    {"新規客数", "newCnt"},        {"新規客売上", "newSales"}, {"再来客数", "returnCnt"},
    {"再来客売上", "returnSales"}, {"固定客数", "fixedCnt"},   {"固定客売上", "fixedSales"}};

const char* const CompareStaffMeasures[][2] = {{"担当技術売上", "staffTechSales"},
                                               {"担当店販売上", "staffItemSales"},
                                               {"担当指名売上", "staffNamedSales"}};

const QString CompareRateFormat = QStringLiteral("0.#%");

bool IsCompareRateField(const QString& AField) {
  return AField.contains(QLatin1String("Rate"));
}

}  // namespace

TCompareLastYearForm::TCompareLastYearForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CompareLastYearForm"));
  FGrid = NewMonthlyFiguresGrid(ClientArea());
  FGrid->OnGetCellParam = [this](TExGrid* ASender, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ASender, ACol, ARow, AParam);
  };
  SetPrintGrid(FGrid);
}

TCompareLastYearForm::~TCompareLastYearForm() = default;

void TCompareLastYearForm::InitControls() {
  Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("昨年対比"));
  SetImageName(QStringLiteral("arrow-graph-up-right"));
  SetEnabledManualTerm(false);
  SetStaffSelectType(tstAlways);
}

int TCompareLastYearForm::FindRow(const QString& ACaption) const {
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(0, row) == ACaption) return row;
  return -1;
}

void TCompareLastYearForm::BuildGrid() {
  const QList<int> months = MonthlyFiguresMonths(Term().StartYM(), Term().EndYM());
  FScoreNames.clear();
  for (const auto& measure : CompareMeasures)
    FScoreNames.append({QString::fromUtf8(measure[0]), QString::fromLatin1(measure[1])});
  for (const TMasterItem* item : FAggregates)
    FScoreNames.append(
        {item->Name() + QStringLiteral("比率"), QStringLiteral("Rate_") + item->Key()});
  if (!StaffKey().isEmpty())
    for (const auto& measure : CompareStaffMeasures)
      FScoreNames.append({QString::fromUtf8(measure[0]), QString::fromLatin1(measure[1])});

  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(0);
  FGrid->SetRowCount(1);
  FGrid->Clear(false);
  FColumnYM.clear();
  FRowSums.clear();
  FTotalCol = int(months.size()) + 2;
  FGrid->SetColCount(FTotalCol + 1);
  FGrid->SetRowCount(int(FScoreNames.size()) * 3 + 1);
  FGrid->Clear(false);
  FGrid->SetDefaultColWidth(80);
  FGrid->SetColWidths(0, 100);
  FGrid->SetColWidths(1, 48);
  FGrid->SetColWidths(FTotalCol, 100);
  FGrid->SetCells(0, 0, QString::number(Term().StartYM() / 100) + QStringLiteral("年"));
  for (int i = 0; i < months.size(); ++i) {
    FGrid->SetCells(i + 2, 0, QString::number(months[i] % 100) + QStringLiteral("月"));
    FColumnYM.insert(i + 2, months[i]);
  }
  FGrid->SetCells(FTotalCol, 0, QStringLiteral("合計"));
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const int row = i * 3 + 1;
    FGrid->SetCells(0, row, FScoreNames[i].Caption);
    FGrid->SetCells(1, row, QStringLiteral("今年"));
    FGrid->SetCells(1, row + 1, QStringLiteral("昨年"));
    FGrid->SetCells(1, row + 2, QStringLiteral("比率"));
  }
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(2);
}

void TCompareLastYearForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, [](TMasterItem* AItem) {
    const auto* category = dynamic_cast<TAggregateCategory*>(AItem);
    return category && !category->Deleted() && category->MenuKind() == mkTech;
  });
  BuildGrid();

  TMonthlySalesFilter filter;
  filter.FromYM = ShiftYM(Term().StartYM(), 12);
  filter.ToYM = Term().EndYM();
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  filter.TaxType = TaxType() == ttInclude ? ttInclude : ttExclude;
  QList<TCompareCategory> categories;
  for (const TMasterItem* item : FAggregates)
    if (const auto* category = dynamic_cast<const TAggregateCategory*>(item))
      categories.append({category->Key(), category->Parameter()});
  const TQueryResult rows = BuildCompareLastYear(Database(), filter, categories);

  QHash<int, int> rowOfYM;
  const int ymCol = rows.FieldIndex(QStringLiteral("ym"));
  for (int i = 0; i < rows.RecordCount(); ++i) rowOfYM.insert(rows.Int(i, ymCol), i);
  for (int col = 2; col < FTotalCol; ++col) {
    const int ym = FColumnYM.value(col);
    if (rowOfYM.contains(ym)) FillColumn(rows, rowOfYM.value(ym), col, 0);
    const int lastYM = ShiftYM(ym, 12);
    if (rowOfYM.contains(lastYM)) FillColumn(rows, rowOfYM.value(lastYM), col, 1);
    ComputeRatios(col);
  }
  ComputeTotals();
  UpdateInformation();
}

void TCompareLastYearForm::FillColumn(const TQueryResult& ARows, int ARow, int ACol, int AOffset) {
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const TMeasure& measure = FScoreNames[i];
    const int row = i * 3 + 1 + AOffset;
    if (IsCompareRateField(measure.Field)) {
      const int column = ARows.FieldIndex(measure.Field);
      if (column < 0 || ARows.IsNull(ARow, column)) continue;
      FGrid->SetCells(ACol, row, FormatFloat(CompareRateFormat, ARows.Double(ARow, column)));
      continue;
    }
    qint64 value = 0;
    if (!MonthlyFigureValue(ARows, ARow, measure.Field, value)) continue;
    FGrid->SetCells(ACol, row, MonthlyFigureText(value));
    FRowSums[row] += value;
  }
}

double TCompareLastYearForm::CellValue(int ACol, int ARow) const {
  QString text = FGrid->Cells(ACol, ARow);
  text.remove(QLatin1Char(',')).remove(QLatin1Char('\\')).remove(QLatin1Char('%'));
  text.remove(QChar(0x00A5));
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0;
}

void TCompareLastYearForm::SetRatio(int ACol, int ARow, double AThisYear, double ALastYear) {
  if (AThisYear <= 0 || ALastYear <= 0) return;
  const double ratio = AThisYear / ALastYear;
  FGrid->SetCells(ACol, ARow, FormatFloat(CompareRateFormat, ratio * 100));
  FGrid->SetObjects(ACol, ARow, ratio < 1 ? &FBelowLastYear : &FAboveLastYear);
}

void TCompareLastYearForm::ComputeRatios(int ACol) {
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const int row = i * 3 + 1;
    SetRatio(ACol, row + 2, CellValue(ACol, row), CellValue(ACol, row + 1));
  }
}

void TCompareLastYearForm::ComputeTotals() {
  const int totalSalesRow = FindRow(QStringLiteral("総売上"));
  const int totalCntRow = FindRow(QStringLiteral("総客数"));
  const int techSalesRow = FindRow(QStringLiteral("技術売上"));
  const int techCntRow = FindRow(QStringLiteral("技術客数"));
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const TMeasure& measure = FScoreNames[i];
    if (IsCompareRateField(measure.Field)) continue;  // shares are not summed
    const int row = i * 3 + 1;
    for (int offset = 0; offset < 2; ++offset) {
      QString text;
      if (measure.Field == QLatin1String("totalAvg") && totalSalesRow > 0 && totalCntRow > 0)
        text = MonthlyAverageText(FRowSums.value(totalSalesRow + offset),
                                  FRowSums.value(totalCntRow + offset));
      else if (measure.Field == QLatin1String("techAvg") && techSalesRow > 0 && techCntRow > 0)
        text = MonthlyAverageText(FRowSums.value(techSalesRow + offset),
                                  FRowSums.value(techCntRow + offset));
      else
        text = FormatFloat(QStringLiteral(",#"), double(FRowSums.value(row + offset)));
      FGrid->SetCells(FTotalCol, row + offset, text);
    }
    // The ratio of what the totals column shows, so the averages compare their quotients.
    SetRatio(FTotalCol, row + 2, CellValue(FTotalCol, row), CellValue(FTotalCol, row + 1));
  }
}

int TCompareLastYearForm::RatioSign(int ACol, int ARow) const {
  const TObject* sign = FGrid->Objects(ACol, ARow);
  return sign == &FBelowLastYear ? -1 : sign == &FAboveLastYear ? 1 : 0;
}

void TCompareLastYearForm::GridGetCellParam(TExGrid* ASender, int ACol, int ARow,
                                            TCellParam& AParam) {
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    return;
  }
  if (ACol == 1) {
    AParam.Alignment = taCenter;
  } else if (ACol >= 2) {
    AParam.Alignment = taRightJustify;
    const TObject* sign = ASender->Objects(ACol, ARow);
    if (sign == &FBelowLastYear) AParam.TextColor = QColor(0xFF, 0, 0);
    if (sign == &FAboveLastYear) AParam.TextColor = QColor(0, 0, 0xFF);
  } else if (AParam.Text.isEmpty()) {
    // The three rows of a measure read as one block.
    AParam.ExpandRect(0, 1, 0, 0);
  }
}

}  // namespace pelok
