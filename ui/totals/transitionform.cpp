/*
 * Shows monthly sales figures as a grid with a totals line, and one chosen figure as a bar chart.
 * A refresh reads the stored choice of figures, queries the month range once into per-month values
 * and sums, then fills the grid and the chart from that memory. The stored settings are the link
 * between the selection dialog, the options and the display: a choice is written there first and
 * read back by the refresh. Because grid and chart share the loaded months and values, those must
 * be in place before either is drawn.
 */
#include "ui/totals/transitionform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLayout>
#include <QPainter>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/salestransitionstorage.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/stringlist.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/monthlyfigures.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: a matrix of figures by month, turned either way.
namespace pelok {

namespace {

// BuildGraphCombo appends this to each caption and LoadOptions appends it again to find the saved
// graph, so both have to use the same text.
const QString TransitionGraphSuffix = QStringLiteral("をグラフ表示");
// The fields the averages' totals divide, summed also when they are not shown.
const char* const TransitionSummedFields[] = {"totalSales", "totalCnt", "techSales", "techCnt"};

}  // namespace

TTransitionForm::TTransitionForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TransitionForm"));
  BuildScoreList();
  FGrid = NewMonthlyFiguresGrid(ClientArea());
  FGrid->SetDefaultColWidth(100);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  SetPrintGrid(FGrid);
  FChart = new TTotalChart(ckCategoryBars, ClientArea());
  FChart->setObjectName(QStringLiteral("ChartScore"));
  FChart->setMinimumHeight(240);
  // The chart stays hidden until UpdateChart finds a figure to draw.
  FChart->hide();
  ClientArea()->layout()->addWidget(FChart);

  FCBoxVertical = new QCheckBox(QStringLiteral("月を縦方向に表示する"), GroupOption());
  FCBoxVertical->setObjectName(QStringLiteral("CBoxVertical"));
  FCBoxVertical->adjustSize();
  FComboGraphScore = new QComboBox(GroupOption());
  FComboGraphScore->setObjectName(QStringLiteral("ComboGraphScore"));
  FComboGraphScore->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Picking another graph redraws the chart from the figures already loaded, without a new query.
  QObject::connect(FComboGraphScore, &QComboBox::currentIndexChanged, this,
                   Guarded([this] { UpdateChart(); }));
}

TTransitionForm::~TTransitionForm() = default;

void TTransitionForm::BuildScoreList() {
  struct TCatalogueLine {
    int ID;
    const char* Caption;
    const char* FieldName;
    bool Visible;
    int SortIndex;
  };
  // Captions double as stored names, joined by commas, so a caption must not contain a comma, and
  // changing one makes saved choices miss it. ID 0 has to stay free because the graph list uses it
  // for no graph. The Visible flag marks the figures shown while no choice is stored.
  static const TCatalogueLine lines[] = {
      {1, "技術売上", "techSales", true, 0},     {2, "店販売上", "itemSales", true, 10},
      {3, "総売上", "totalSales", true, 20},     {4, "税抜合計", "totalSalesWithoutTax", false, 30},
      {5, "消費税", "totalSalesTax", false, 40}, {6, "税込合計", "totalSalesWithTax", false, 50},
      {21, "総客単価", "totalAvg", true, 80},    {22, "技術客単価", "techAvg", true, 90},
      {33, "男性売上", "maleSales", true, 120},  {34, "女性売上", "femaleSales", true, 130},
      {42, "指名売上", "namedSales", true, 150}};
  for (const TCatalogueLine& line : lines)
    FScoreList.append({line.ID, QString::fromUtf8(line.Caption),
                       QString::fromLatin1(line.FieldName), line.Visible, line.SortIndex});
}

void TTransitionForm::AddActions() {
  AddActionTable({
      {&FActionSelectFields, QStringLiteral("ActionSelectFields"), QStringLiteral("項目の選択"),
       [this] { ActionSelectFieldsExecute(); }, QStringLiteral("表示する項目を選択できます")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTransitionForm::InitControls() {
  // RefreshData returns at once in any other mode, so the month range has to be set for the screen
  // to load anything.
  Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("売上推移"));
  SetImageName(QStringLiteral("connection-bars"));
  SetEnabledManualTerm(false);
  SetStaffSelectType(tstAlways);
  if (FActionSelectFields) FActionSelectFields->setIcon(NamedIcon(QStringLiteral("checkmark"), 18));
}

TMyScoreDef TTransitionForm::FindScoreByCaption(const QString& ACaption) const {
  for (const TMyScoreDef& score : FScoreList)
    if (score.Caption.compare(ACaption, Qt::CaseInsensitive) == 0) return score;
  // The empty field name tells callers that nothing was found: LoadDisplayList drops such an entry
  // and UpdateChart hides the chart.
  TMyScoreDef none;
  none.Caption = ACaption;
  return none;
}

TMyScoreDef TTransitionForm::FindScoreByID(int AID) const {
  for (const TMyScoreDef& score : FScoreList)
    if (score.ID == AID) return score;
  TMyScoreDef none;
  none.ID = AID;
  return none;
}

void TTransitionForm::ActionSelectFieldsExecute() {
  QStringList all;
  QStringList shown;
  for (const TMyScoreDef& score : FScoreList) all << score.Caption;
  for (const TMyScoreDef& score : FDisplayList) shown << score.Caption;
  TListSelectParam param;
  param.Caption = QStringLiteral("表示する項目を選択してください");
  param.ColumnCount = 3;
  param.DisplayNames = all.join(QLatin1Char(','));
  param.SelectedNames = shown.join(QLatin1Char(','));
  // A cancelled dialog leaves both the settings and the screen as they were.
  if (!TCommonDlg::ExecuteListSelection(param)) return;
  TSalesTransitionSettings settings;
  settings.DisplayNames = param.SelectedNames;
  WriteSalesTransitionDisplayNames(LocalSetting(), settings);
  // The new selection is not handed over directly; the refresh reads it back from the settings
  // through LoadDisplayList.
  RefreshData();
}

void TTransitionForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TSalesTransitionSettings settings = ReadSalesTransitionSettings(LocalSetting());
  FIsVertical = settings.IsVertical;
  FCBoxVertical->setChecked(FIsVertical);
  const QString& graph = settings.GraphName;
  // findText gives -1 for a graph whose figure is no longer displayed, and the max below turns
  // that into item 0, no graph.
  const int index =
      graph.isEmpty() ? -1 : FComboGraphScore->findText(graph + TransitionGraphSuffix);
  FComboGraphScore->setCurrentIndex(std::max(0, index));
}

void TTransitionForm::SaveOptions() {
  FIsVertical = FCBoxVertical->isChecked();
  const int index = FComboGraphScore->currentIndex();
  TSalesTransitionSettings settings;
  settings.IsVertical = FIsVertical;
  // Item 0 is saved as an empty name. Any other item is saved by its plain caption, found through
  // the ID kept in the item's data.
  settings.GraphName =
      index > 0 ? FindScoreByID(FComboGraphScore->currentData().toInt()).Caption : QString();
  WriteSalesTransitionSettings(LocalSetting(), settings);
  TCustomTotalizationForm::SaveOptions();
}

// The stored names decide the order of the figures as well as the choice. Names that match no
// catalogue caption are left out, and an empty setting falls back to the Visible entries in
// catalogue order.
void TTransitionForm::LoadDisplayList() {
  FDisplayList.clear();
  const QString names = ReadSalesTransitionSettings(LocalSetting()).DisplayNames;
  if (names.isEmpty()) {
    for (const TMyScoreDef& score : FScoreList)
      if (score.Visible) FDisplayList.append(score);
  } else {
    TStringList list;
    list.SetCommaText(names);
    for (int i = 0; i < list.Count(); ++i) {
      const TMyScoreDef score = FindScoreByCaption(list.Strings(i));
      if (!score.FieldName.isEmpty()) FDisplayList.append(score);
    }
  }
  BuildGraphCombo();
}

void TTransitionForm::BuildGraphCombo() {
  // Clearing and filling the list changes its current index, which would run UpdateChart against
  // old figures. The blocker lasts until LoadOptions has restored the selection, and RefreshData
  // draws the chart later.
  const QSignalBlocker blocker(FComboGraphScore);
  FComboGraphScore->clear();
  FComboGraphScore->addItem(QStringLiteral("グラフを表示しない"), 0);
  for (const TMyScoreDef& score : FDisplayList)
    FComboGraphScore->addItem(score.Caption + TransitionGraphSuffix, score.ID);
  // The saved graph can only be selected once the items exist, so the options are loaded again
  // after each rebuild. This also sets FIsVertical for the grid that follows.
  LoadOptions();
}

void TTransitionForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  // The order matters: this call settles the figures and the direction, LoadFigures then fills the
  // months and values, and the grid and chart read both.
  LoadDisplayList();
  LoadFigures();
  RefreshGrid(FIsVertical);
  UpdateChart();
  UpdateInformation();
}

QStringList TTransitionForm::MonthCaptions() const {
  QStringList captions;
  // Months are numbers of the form year * 100 + month, so 202411 / 100 is 2024 and 202411 % 100 is
  // 11.
  const int startYear = Term().StartYM() / 100;
  for (const int ym : FMonths) {
    const int year = ym / 100;
    const int month = ym % 100;
    QString caption = QString::number(month) + QStringLiteral("月");
    // A range from 202411 to 202502 reads 11月, 12月, 2025年1月, 2月. A range that begins in January
    // gets no year here, since the grid's corner cell shows the start year.
    if (month == 1 && year > startYear)
      caption = QString::number(year) + QStringLiteral("年") + caption;
    captions << caption;
  }
  return captions;
}

void TTransitionForm::LoadFigures() {
  FMonths = MonthlyFiguresMonths(Term().StartYM(), Term().EndYM());
  FMonthFigures.clear();
  FSums.clear();
  TMonthlySalesFilter filter;
  filter.FromYM = Term().StartYM();
  filter.ToYM = Term().EndYM();
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  // Any tax type other than ttInclude is queried as ttExclude.
  filter.TaxType = TaxType() == ttInclude ? ttInclude : ttExclude;
  const TQueryResult rows = SelectSalesTransition(Database(), filter);
  QStringList fields;
  for (const TMyScoreDef& score : FScoreList) fields << score.FieldName;
  // Some of these fields are in the catalogue too, so the list can name a field twice.
  for (const char* field : TransitionSummedFields) fields << QString::fromLatin1(field);
  const int ymCol = rows.FieldIndex(QStringLiteral("ym"));
  for (int row = 0; row < rows.RecordCount(); ++row) {
    QHash<QString, qint64>& figures = FMonthFigures[rows.Int(row, ymCol)];
    for (const QString& field : fields) {
      // Skips a field already taken for this month. Without this test totalSales, listed twice,
      // would enter FSums twice, and 1000 would be summed as 2000.
      if (figures.contains(field)) continue;
      qint64 value = 0;
      // A field that yields no value stays absent from the month, which later leaves its cell
      // blank instead of showing 0.
      if (!MonthlyFigureValue(rows, row, field, value)) continue;
      figures.insert(field, value);
      FSums[field] += value;
    }
  }
}

QString TTransitionForm::FigureText(const TMyScoreDef& AScore, int AYM) const {
  if (AYM != 0) {
    const auto month = FMonthFigures.constFind(AYM);
    if (month == FMonthFigures.constEnd() || !month->contains(AScore.FieldName)) return QString();
    return MonthlyFigureText(month->value(AScore.FieldName));
  }
  QString sales;
  QString count;
  // An average's total is worked out from the summed sales and counts, not by adding the monthly
  // averages. Months of 1000 from 1 customer and 5000 from 2 give 6000 / 3 = 2000, whereas their
  // averages 1000 and 2500 would add up to 3500.
  if (MonthlyAverageParts(AScore.FieldName, sales, count))
    return MonthlyAverageText(FSums.value(sales), FSums.value(count));
  return MonthlyFigureText(FSums.value(AScore.FieldName));
}

void TTransitionForm::RefreshGrid(bool AVertical) {
  const QStringList captions = MonthCaptions();
  // A figure's line and a month's line: a row and a column across, the other way down.
  const auto put = [this, AVertical](int AFigureLine, int AMonthLine, const QString& AText) {
    if (AVertical)
      FGrid->SetCells(AFigureLine, AMonthLine, AText);
    else
      FGrid->SetCells(AMonthLine, AFigureLine, AText);
  };
  // The two extra lines hold the captions and the totals. Three months and two figures make 5
  // columns by 3 rows across, or 3 columns by 5 rows down.
  const int monthLines = int(FMonths.size()) + 2;
  // Across, the grid keeps at least one figure row.
  const int figureCount =
      (AVertical ? int(FDisplayList.size()) : std::max<int>(1, int(FDisplayList.size()))) + 1;
  // The fixed lines are dropped and the grid shrunk to one cell before it takes its new shape, so
  // nothing of the former layout or direction is carried over.
  FGrid->SetFixedRows(0);
  FGrid->SetFixedCols(0);
  FGrid->SetRowCount(1);
  FGrid->SetColCount(1);
  FGrid->Clear(false);
  FGrid->SetRowCount(AVertical ? monthLines : figureCount);
  FGrid->SetColCount(AVertical ? figureCount : monthLines);
  FGrid->Clear(false);
  FGrid->SetCells(0, 0, QString::number(Term().StartYM() / 100) + QStringLiteral("年"));
  for (int i = 0; i < FMonths.size(); ++i) put(0, i + 1, captions[i]);
  const int totalLine = int(FMonths.size()) + 1;
  put(0, totalLine, QStringLiteral("合計"));
  for (int s = 0; s < FDisplayList.size(); ++s) {
    const TMyScoreDef& score = FDisplayList[s];
    put(s + 1, 0, score.Caption);
    for (int i = 0; i < FMonths.size(); ++i) put(s + 1, i + 1, FigureText(score, FMonths[i]));
    put(s + 1, totalLine, FigureText(score, 0));
  }
  // Both directions have at least two rows here, so a scrolling row remains below the fixed one.
  FGrid->SetFixedRows(1);
  // Down the grid with no figures chosen there is only the month column, and it must not be fixed.
  if (FGrid->ColCount() > 1) FGrid->SetFixedCols(1);
}

void TTransitionForm::UpdateChart() {
  FGraphValues.clear();
  // Item 0 and an empty list both give ID 0, which no catalogue entry has, so the lookup below
  // comes back without a field.
  const int id = FComboGraphScore->currentIndex() > 0 ? FComboGraphScore->currentData().toInt() : 0;
  const TMyScoreDef score = FindScoreByID(id);
  if (score.FieldName.isEmpty()) {
    FChart->SetBars(QString(), {}, {});
    FChart->hide();
    return;
  }
  QList<double> values;
  for (const int ym : FMonths) {
    // A month without a value gets a zero bar, keeping the bars in step with the month labels,
    // although its grid cell is blank.
    const qint64 value = FMonthFigures.value(ym).value(score.FieldName, 0);
    FGraphValues << value;
    values << double(value);
  }
  FChart->SetBars(score.Caption, MonthCaptions(), values);
  FChart->SetTitle(score.Caption);
  FChart->show();
}

bool TTransitionForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  // The chart goes on the last page only. FGraphValues is empty whenever UpdateChart has hidden
  // the chart, so that case prints the grid alone.
  if (!last || !PageGrid() || FGraphValues.isEmpty()) return last;
  // The chart below the printed grid, over the rest of the page.
  const int top = PageGrid()->TotalGridHeight() + PageGrid()->DefaultRowHeight() * 3;
  const QRect area(0, top, PrintRect().width(), PrintRect().height() - top);
  // Too little room drops the chart instead of squeezing it. On a page 1000 high, a grid of 900
  // with rows of 25 puts the top at 975 and leaves 25, so nothing is drawn.
  if (area.height() > 40) FChart->Render(APainter, area);
  return last;
}

// Sets the alignment only: the top row is centred, and so is the month column when months run
// down. Across, the first column holds figure names and is left-aligned; the remaining cells are
// right-aligned numbers.
void TTransitionForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0 || (FIsVertical && ACol == 0)) {
    AParam.Alignment = taCenter;
    return;
  }
  AParam.Alignment = !FIsVertical && ACol == 0 ? taLeftJustify : taRightJustify;
}

}  // namespace pelok
