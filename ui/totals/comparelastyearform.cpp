/*
 * Fills one grid with three lines per measure: this year, last year and their ratio, over the
 * months of a term plus a totals cell. RefreshData drives it: BuildLines lays out FScoreNames and
 * FLines, FillMonth writes both years' texts and adds to FRowSums, SetRatio compares the written
 * texts, ComputeTotals closes the last cell, and BuildColumns ties FLines to the grid. That order
 * matters, as ratios read cell texts and totals read the sums of the months. A ratio's colour
 * travels as the address of FBelowLastYear or FAboveLastYear.
 */
#include "ui/totals/comparelastyearform.h"

#include "databases/comparelastyearstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/monthlyfigures.h"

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

// At most one decimal, as in 98.5% or 120%. Shares go in as the result stores them, while SetRatio
// multiplies its quotient by 100 first.
const QString CompareRateFormat = QStringLiteral("0.#%");

// Share fields are named in BuildLines as "Rate_" plus a category key. A fixed measure's field
// must not contain "Rate", or it would be read as a share and left out of the totals.
bool IsCompareRateField(const QString& AField) {
  return AField.contains(QLatin1String("Rate"));
}

// The number a cell shows, without ",", "\" and "%"; 0 when it shows none. The ratios
// compare what the cells show, so a rounded average compares as it reads.
double ShownNumber(QString AText) {
  AText.remove(QLatin1Char(',')).remove(QLatin1Char('\\')).remove(QLatin1Char('%'));
  AText.remove(QChar(0x00A5));
  bool ok = false;
  const double value = AText.trimmed().toDouble(&ok);
  return ok ? value : 0;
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

// A caption stands on a measure's first line alone, so the row found is this year's; last year's
// is the next and the ratio the one after.
int TCompareLastYearForm::FindRow(const QString& ACaption) const {
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(0, row) == ACaption) return row;
  return -1;
}

// Line i * 3 + offset is the layout the other methods count on: offset 0 for this year, 1 for last
// year, 2 for the ratio. Total sales is measure 2, so its lines are 6, 7 and 8 and its grid rows,
// below the heading, 7, 8 and 9.
void TCompareLastYearForm::BuildLines(int AMonthCount) {
  FScoreNames.clear();
  for (const auto& measure : CompareMeasures)
    FScoreNames.append({QString::fromUtf8(measure[0]), QString::fromLatin1(measure[1])});
  for (const TMasterItem* item : FAggregates)
    FScoreNames.append(
        {item->Name() + QStringLiteral("比率"), QStringLiteral("Rate_") + item->Key()});
  if (!StaffKey().isEmpty())
    for (const auto& measure : CompareStaffMeasures)
      FScoreNames.append({QString::fromUtf8(measure[0]), QString::fromLatin1(measure[1])});

  FLines.clear();
  FRowSums.clear();
  for (const TMeasure& measure : FScoreNames)
    for (const QString& year :
         {QStringLiteral("今年"), QStringLiteral("昨年"), QStringLiteral("比率")}) {
      TLine line;
      if (FLines.size() % 3 == 0) line.Caption = measure.Caption;
      line.Year = year;
      // One cell beyond the months holds the total; the column getters index it without a check.
      line.Cells.resize(AMonthCount + 1);
      FLines.append(line);
    }
}

void TCompareLastYearForm::BuildColumns(const QList<int>& AMonths) {
  FColumns = TColumnTable<TLine>();
  FColumns.AddText(QString::number(Term().StartYM() / 100) + QStringLiteral("年"), 100,
                   [](const TLine& ALine) { return ALine.Caption; });
  FColumns.AddText(
      QString(), 48, [](const TLine& ALine) { return ALine.Year; }, taCenter);
  // The extra turn, with i equal to the size, makes the totals column. The getter keeps its own
  // copy of i, as it runs after the loop has ended. Month 202403 gets the heading 3月.
  for (int i = 0; i <= AMonths.size(); ++i)
    FColumns.AddText(
        i < AMonths.size() ? QString::number(AMonths[i] % 100) + QStringLiteral("月")
                           : QStringLiteral("合計"),
        i < AMonths.size() ? 80 : 100, [i](const TLine& ALine) { return ALine.Cells[i].Text; },
        taRightJustify);
}

void TCompareLastYearForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  // Must precede BuildLines, which makes a share measure for each category kept here.
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, [](TMasterItem* AItem) {
    const auto* category = dynamic_cast<TAggregateCategory*>(AItem);
    return category && !category->Deleted() && category->MenuKind() == mkTech;
  });
  const QList<int> months = MonthlyFiguresMonths(Term().StartYM(), Term().EndYM());
  BuildLines(int(months.size()));

  TMonthlySalesFilter filter;
  // The read starts a year before the term so that one query serves both years: April to June 2024
  // reads April 2023 to June 2024, and the months between the two ranges are not looked up.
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

  // Months without a row are absent here and keep empty cells. In a term over a year long one row
  // can serve twice: with January 2023 to March 2024, the row of 202301 is this year's for the
  // first month and last year's for the thirteenth.
  QHash<int, int> rowOfYM;
  const int ymCol = rows.FieldIndex(QStringLiteral("ym"));
  for (int i = 0; i < rows.RecordCount(); ++i) rowOfYM.insert(rows.Int(i, ymCol), i);
  for (int month = 0; month < months.size(); ++month) {
    const int ym = months[month];
    if (rowOfYM.contains(ym)) FillMonth(rows, rowOfYM.value(ym), month, 0);
    const int lastYM = ShiftYM(ym, 12);
    if (rowOfYM.contains(lastYM)) FillMonth(rows, rowOfYM.value(lastYM), month, 1);
    ComputeRatios(month);
  }
  ComputeTotals(int(months.size()));

  BuildColumns(months);
  FTotalCol = int(months.size()) + 2;
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(0);
  FGrid->SetDefaultColWidth(80);
  FColumns.SetupGrid(*FGrid);
  FColumns.Fill(*FGrid, FLines);
  // The ratio cells carry the object that colours them; the printed pages copy it.
  for (int i = 0; i < FLines.size(); ++i)
    for (int cell = 0; cell < FLines[i].Cells.size(); ++cell)
      if (TObject* sign = FLines[i].Cells[cell].Sign) FGrid->SetObjects(cell + 2, i + 1, sign);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(2);
  UpdateInformation();
}

// AOffset picks the year's line, 0 or 1. A missing column, a null share or a figure
// MonthlyFigureValue refuses leaves the cell empty and adds nothing to the sum.
void TCompareLastYearForm::FillMonth(const TQueryResult& ARows, int ARow, int AMonth, int AOffset) {
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const TMeasure& measure = FScoreNames[i];
    const int line = i * 3 + AOffset;
    TCell& cell = FLines[line].Cells[AMonth];
    if (IsCompareRateField(measure.Field)) {
      const int column = ARows.FieldIndex(measure.Field);
      if (column < 0 || ARows.IsNull(ARow, column)) continue;
      cell.Text = FormatFloat(CompareRateFormat, ARows.Double(ARow, column));
      continue;
    }
    qint64 value = 0;
    if (!MonthlyFigureValue(ARows, ARow, measure.Field, value)) continue;
    cell.Text = MonthlyFigureText(value);
    FRowSums[line] += value;
  }
}

// Either year missing, zero or negative leaves the cell empty and without a sign. 900 against
// 1,000 gives 90% and the below sign. The sign follows the unrounded quotient, so 9,996 against
// 10,000 reads 100% yet counts as below.
void TCompareLastYearForm::SetRatio(int AMeasure, int ACell) {
  const double thisYear = ShownNumber(FLines[AMeasure * 3].Cells[ACell].Text);
  const double lastYear = ShownNumber(FLines[AMeasure * 3 + 1].Cells[ACell].Text);
  if (thisYear <= 0 || lastYear <= 0) return;
  const double ratio = thisYear / lastYear;
  TCell& cell = FLines[AMeasure * 3 + 2].Cells[ACell];
  cell.Text = FormatFloat(CompareRateFormat, ratio * 100);
  cell.Sign = ratio < 1 ? &FBelowLastYear : &FAboveLastYear;
}

void TCompareLastYearForm::ComputeRatios(int AMonth) {
  for (int i = 0; i < FScoreNames.size(); ++i) SetRatio(i, AMonth);
}

// Averages are divided anew from the summed sales and customers: 100,000 from 10 and 300,000 from
// 20 make 400,000 over 30, not the mean of 10,000 and 15,000. The months must be filled by now; a
// line without figures counts as 0.
void TCompareLastYearForm::ComputeTotals(int ATotalCell) {
  // The first line of the measure read from AField; -1 when none.
  auto lineOf = [this](const QString& AField) {
    for (int i = 0; i < FScoreNames.size(); ++i)
      if (FScoreNames[i].Field == AField) return i * 3;
    return -1;
  };
  const int totalSalesLine = lineOf(QStringLiteral("totalSales"));
  const int totalCntLine = lineOf(QStringLiteral("totalCnt"));
  const int techSalesLine = lineOf(QStringLiteral("techSales"));
  const int techCntLine = lineOf(QStringLiteral("techCnt"));
  for (int i = 0; i < FScoreNames.size(); ++i) {
    const TMeasure& measure = FScoreNames[i];
    if (IsCompareRateField(measure.Field)) continue;  // shares are not summed
    const int line = i * 3;
    for (int offset = 0; offset < 2; ++offset) {
      QString text;
      if (measure.Field == QLatin1String("totalAvg") && totalSalesLine >= 0 && totalCntLine >= 0)
        text = MonthlyAverageText(FRowSums.value(totalSalesLine + offset),
                                  FRowSums.value(totalCntLine + offset));
      else if (measure.Field == QLatin1String("techAvg") && techSalesLine >= 0 && techCntLine >= 0)
        text = MonthlyAverageText(FRowSums.value(techSalesLine + offset),
                                  FRowSums.value(techCntLine + offset));
      else
        text = FormatFloat(QStringLiteral(",#"), double(FRowSums.value(line + offset)));
      FLines[line + offset].Cells[ATotalCell].Text = text;
    }
    // The ratio of what the totals column shows, so the averages compare their quotients.
    SetRatio(i, ATotalCell);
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
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol >= 2) {
    // Taken from the grid being drawn, not from FGrid, so a page grid with copied objects gets the
    // same colours. The objects are told apart by address alone.
    const TObject* sign = ASender->Objects(ACol, ARow);
    if (sign == &FBelowLastYear) AParam.TextColor = QColor(0xFF, 0, 0);
    if (sign == &FAboveLastYear) AParam.TextColor = QColor(0, 0, 0xFF);
  } else if (AParam.Text.isEmpty()) {
    // The three rows of a measure read as one block.
    AParam.ExpandRect(0, 1, 0, 0);
  }
}

}  // namespace pelok
