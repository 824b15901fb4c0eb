/*
 * Follows one month's target day by day against the actuals of a chosen score and forecasts the
 * days still to come. RefreshData loads the target, the shop's sales weights and the daily scores,
 * fills the day grid through SetDayCell and collects the points that UpdateChart passes to the
 * chart. FIsVertical decides whether days are rows or columns, and FNegativeCells holds grid
 * coordinates, so both must belong to the grid last built. CanPrint copies that grid into a hidden
 * one for printing, and PrintPage adds the chart below it.
 */
#include "ui/totals/targettransitionform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/shopsalesweights.h"
#include "databases/targettransitionstorage.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/rounding.h"
#include "lib/shops.h"
#include "lib/timecards.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/targetinput.h"
#include "ui/totals/totalchart.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

const QString DefaultScore = QStringLiteral("totalSales");
const QString ScreenTitle = QStringLiteral("目標と実績 推移");

// Key serves as the target's item key, the field name in the daily scores and the stored setting;
// Category selects which scores LoadDailyScores reads and is empty for the general ones.
struct TOfferedScore {
  const char* Key;
  const char* Name;
  const char* Category;
};

// The scores a month can be followed by, in the order offered.
const TOfferedScore OfferedScores[] = {
    {"customerCount", "総客数", ""},     {"techCount", "技術客数", ""},
    {"itemCount", "店販客数", ""},       {"namedCount", "指名客数", ""},
    {"techSales", "技術売上", ""},       {"itemSales", "店販売上", ""},
    {"totalSales", "総売上", ""},        {"namedSales", "指名売上", ""},
    {"techApCount", "技術AP数", "AP"},   {"itemApCount", "店販AP数", "AP"},
    {"totalApCount", "総AP数", "AP"},    {"techApSales", "技術AP売上", "AP"},
    {"itemApSales", "店販AP売上", "AP"}, {"totalApSales", "総AP売上", "AP"},
    {"workMinutes", "作業時間", "WORK"}, {"workPoint", "作業ポイント", "WORK"},
    {"workPrice", "作業売上", "WORK"},
};

// Gives nullptr for a key that is not offered; otherwise the pointer refers to the static table
// and stays valid.
const TOfferedScore* FindScore(const QString& AKey) {
  for (const TOfferedScore& score : OfferedScores)
    if (AKey == QLatin1String(score.Key)) return &score;
  return nullptr;
}

// Lines of the day grid after the date: their captions in the horizontal layout.
const char* const LineCaptions[] = {"曜日",     "1日目標",  "1日実績",  "1日差分", "累計目標",
                                    "累計実績", "累計差分", "実績予測", "累計予測"};
// The values are grid positions: columns in the vertical layout, rows in the horizontal one. A new
// line has to be added at the same place in LineCaptions and in both heading arrays of
// BuildDayGrid, and the grid sizes of 10 adjusted.
enum TDayLine : int {
  dlDate,
  dlWeekday,
  dlTarget,
  dlActual,
  dlDiff,
  dlSumTarget,
  dlSumActual,
  dlSumDiff,
  dlForecast,
  dlSumForecast
};

QString Amount(double AValue) {
  return FormatFloat(QStringLiteral(",0"), AValue);
}
QString Difference(double AValue) {
  // Three sections: a plus sign for gains, a minus sign for shortfalls and a pattern of its own
  // for zero. 1500 becomes +1,500.
  return FormatFloat(QStringLiteral("+,0;-,0;#"), AValue);
}

// A weight in whole millionths, so that the shares of the target divide exactly.
qint64 WeightMillionths(double AWeight) {
  return AWeight > 0 ? qRound64(AWeight * 1000000) : 0;
}

qint64 Share(qint64 AWeight, qint64 ATarget, qint64 ATotalWeight) {
  // Multiplies before dividing, in the wider type, because the product of two 64-bit factors may
  // not fit into 64 bits. A weight of 1 out of 3 takes 33 of a target of 100; without any weight
  // the share is 0.
  return ATotalWeight > 0 ? qint64(DivRoundHalfEven(TWideInt(AWeight) * ATarget, ATotalWeight)) : 0;
}

}  // namespace

TTargetTransitionForm::TTargetTransitionForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TargetTransitionForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FLabelWarning = new QLabel(QStringLiteral("　目標が未入力です"), ClientArea());
  FLabelWarning->setObjectName(QStringLiteral("LabelWarning"));
  FLabelWarning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  FLabelWarning->hide();
  layout->addWidget(FLabelWarning);
  FSplitter = new QSplitter(Qt::Vertical, ClientArea());
  FSplitter->setObjectName(QStringLiteral("Splitter1"));
  layout->addWidget(FSplitter, 1);
  FGrid = NewShapedGrid(
      FSplitter, {.Name = QStringLiteral("TargetTransitionForm_Grid"),
                  .CellParam = std::bind_front(&TTargetTransitionForm::GridGetCellParam, this)});
  auto* lower = new QWidget(FSplitter);
  auto* lowerLayout = new QHBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  FTotalGrid = NewShapedGrid(lower, {.Name = QStringLiteral("TargetTransitionForm_TotalGrid"),
                                     .ColCount = 2,
                                     .RowCount = 7,
                                     .FixedRows = 0,
                                     .FixedCols = 1,
                                     .Widths = {100, 100},
                                     .CellParam = [](int, int, TCellParam& AParam) {
                                       AParam.Alignment = taRightJustify;
                                     }});
  // Both columns whole, without scroll bars.
  FTotalGrid->setFixedWidth(232);
  // Measured from the grid's rows, so the row count has to be set first.
  FTotalGrid->setFixedHeight(FTotalGrid->TotalGridHeight() + 4);
  FTotalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTotalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lowerLayout->addWidget(FTotalGrid, 0, Qt::AlignTop);
  FChart = new TTotalChart(ckDailyTarget, lower);
  FChart->setObjectName(QStringLiteral("ChartTarget"));
  lowerLayout->addWidget(FChart, 1);
  // Printed, never shown: CanPrint fills it from the grid shown.
  FPrintGrid = NewReportGrid(this, {.Name = QStringLiteral("TargetTransitionForm_PrintGrid")});
  FPrintGrid->setGeometry(-9999, 0, 10, 10);

  FCBoxVertical = new QCheckBox(QStringLiteral("日付を縦に表示する"), GroupOption());
  FCBoxVertical->setObjectName(QStringLiteral("CBoxVertical"));
  FCBoxVertical->adjustSize();
  FComboTargetItem = new QComboBox(GroupOption());
  FComboTargetItem->setObjectName(QStringLiteral("ComboTargetItem"));
  // The key is kept as item data: LoadOptions selects the entry by it and SaveOptions reads it
  // back, independent of the caption.
  for (const TOfferedScore& score : OfferedScores)
    FComboTargetItem->addItem(QString::fromUtf8(score.Name) + QStringLiteral(" で集計"),
                              QString::fromLatin1(score.Key));
  FComboTargetItem->adjustSize();
}

TTargetTransitionForm::~TTargetTransitionForm() = default;

void TTargetTransitionForm::AddActions() {
  AddActionTable({
      {&FActionTargetInput, QStringLiteral("ActionTargetInput"), QStringLiteral("目標入力"),
       [this] { ActionTargetInputExecute(); }, QStringLiteral("現在の設定での目標を入力します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTargetTransitionForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(ScreenTitle);
  SetImageName(QStringLiteral("connection-bars"));
  SetEnabledManualTerm(false);
  SetShopSelectType(tstOption);
  SetStaffSelectType(tstAlways);
  SetUnSelectedShopText(QString());
  SetTaxSelectType(tstNone);
  FIsVertical = ReadTargetTransitionSettings(LocalSetting()).Vertical;
  FActionTargetInput->setIcon(NamedIcon(QStringLiteral("checkmark"), 24));
}

void TTargetTransitionForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  // The layout comes from the field, which InitControls or the last SaveOptions has set; only the
  // score key is read from the settings here.
  FCBoxVertical->setChecked(FIsVertical);
  FScoreKey = ReadTargetTransitionSettings(LocalSetting()).ScoreKey;
  // A key this screen does not offer (an older setting) follows the total sales.
  if (!FindScore(FScoreKey)) FScoreKey = DefaultScore;
  FComboTargetItem->setCurrentIndex(FComboTargetItem->findData(FScoreKey));
}

void TTargetTransitionForm::SaveOptions() {
  // The fields change together with the stored settings, so the next RefreshData builds the grid
  // in the chosen layout.
  FIsVertical = FCBoxVertical->isChecked();
  FScoreKey = FComboTargetItem->currentIndex() >= 0 ? FComboTargetItem->currentData().toString()
                                                    : DefaultScore;
  WriteTargetTransitionSettings(LocalSetting(), {FIsVertical, FScoreKey});
  TCustomTotalizationForm::SaveOptions();
}

void TTargetTransitionForm::RefreshForm() {
  // The target is entered in the masters' editor once this program has it.
  FActionTargetInput->setEnabled(TargetEditorAvailable());
  TCustomTotalizationForm::RefreshForm();
}

bool TTargetTransitionForm::IsWorkingDay(TDate ADate) {
  // A schedule entry decides alone: only a normal shift is a working day. Without an entry the
  // member is taken to work whenever the shop's sales weight for the date is above 0.
  if (const auto schedule = Database().LoadSchedule(StaffKey(), ADate))
    return schedule->Shift() == tcsNormal;
  const std::unique_ptr<TShop> shop = Database().LoadShop(ShopKey());
  TShop empty;
  empty.SetKey(ShopKey());
  return Database().GetShopSalesWeight(shop ? *shop : empty, ADate) > 0;
}

// Filled cell by cell: a matrix whose columns are the days of the month.
void TTargetTransitionForm::BuildDayGrid(int ADays, int AYear, int AMonth) {
  // Runs before any figure is written, as it sets the size that SetDayCell addresses. The red
  // marks go with the old contents, because their coordinates would point at other cells after a
  // change of month or layout.
  FGrid->Clear(false);
  FNegativeCells.clear();
  FGrid->SetDefaultColWidth(80);
  if (FIsVertical) {
    FGrid->SetColCount(10);
    // Two heading rows, then one row per day; the horizontal layout has one caption column and a
    // column per day instead.
    FGrid->SetRowCount(ADays + 2);
    FGrid->SetFixedRows(2);
    FGrid->SetFixedCols(2);
    FGrid->SetColWidths(0, 28);
    FGrid->SetColWidths(1, 28);
    const char* const top[] = {"", "", "1日", "", "", "累計", "", "", "予測", ""};
    const char* const second[] = {"",     "",     "目標", "実績", "差分",
                                  "目標", "実績", "差分", "実績", "累計"};
    for (int col = 0; col < 10; ++col) {
      FGrid->SetCells(col, 0, QString::fromUtf8(top[col]));
      FGrid->SetCells(col, 1, QString::fromUtf8(second[col]));
    }
  } else {
    FGrid->SetColCount(ADays + 1);
    FGrid->SetRowCount(10);
    FGrid->SetFixedRows(2);
    FGrid->SetFixedCols(1);
    for (int line = 1; line < 10; ++line)
      FGrid->SetCells(0, line, QString::fromUtf8(LineCaptions[line - 1]));
  }
  for (int day = 1; day <= ADays; ++day) {
    const TDate date = EncodeDate(AYear, AMonth, day);
    SetDayCell(day, dlDate, QString::number(day));
    SetDayCell(day, dlWeekday, FormatDateTime(QStringLiteral("ddd"), date));
  }
}

void TTargetTransitionForm::SetDayCell(int ADay, int ALine, const QString& AText, bool ANegative) {
  // Day 5 on the target line (2) is column 2, row 6 in the vertical layout and column 5, row 2 in
  // the horizontal one.
  const int col = FIsVertical ? ALine : ADay;
  const int row = FIsVertical ? ADay + 1 : ALine;
  FGrid->SetCells(col, row, AText);
  if (ANegative) FNegativeCells.insert({col, row});
}

void TTargetTransitionForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const int ym = Term().YM();
  // YM packs year and month into one number: 202403 gives 2024 and 3. A value that is no valid
  // month ends the refresh before the grids are touched.
  const int year = ym / 100;
  const int month = ym % 100;
  if (year <= 0 || month < 1 || month > 12) return;
  bool stored = false;
  FTarget = LoadTermTarget(*this, Database(), stored);
  FTotalGrid->Clear(false);
  SetTaxType(FTarget->TaxType() == ttInclude ? ttInclude : ttExclude);
  const TOfferedScore* score = FindScore(FScoreKey);
  SetTitle(ScreenTitle + QLatin1Char(' ') + QString::fromUtf8(score ? score->Name : ""));
  UpdateCaption();
  // Shares are dealt out in whole units, so the target is rounded first; a negative one counts as
  // 0.
  const qint64 target = std::max<qint64>(qRound64(FTarget->GetItemValue(FScoreKey)), 0);
  const int days = DaysInAMonth(year, month);
  const std::unique_ptr<TShop> loaded = Database().LoadShop(ShopKey());
  TShop empty;
  empty.SetKey(ShopKey());
  const TShop& shop = loaded ? *loaded : empty;
  QList<qint64> weights;
  qint64 totalWeight = 0;
  for (double weight : GetShopSalesWeights(Database(), shop, EncodeDate(year, month, 1), days)) {
    // A weight of 1.5 becomes 1,500,000. A weight of 0 or less becomes 0, which marks the day as
    // closed throughout the loop below.
    weights << WeightMillionths(weight);
    totalWeight += weights.last();
  }
  const TQueryResult rows = LoadDailyScores(
      Database(), QString::fromLatin1(score ? score->Category : ""), TaxType(), ShopKey(),
      StaffKey(), EncodeDate(year, month, 1), EncodeDate(year, month, days));
  // Keyed by day of the month and holding only days with a record. A record without the chosen
  // field is entered as 0, so the day still counts as worked.
  QMap<int, double> actuals;
  const int column = rows.FieldIndex(FScoreKey);
  for (int i = 0; i < rows.RecordCount(); ++i)
    actuals.insert(DayOf(rows.DateTime(i, 0)), column >= 0 ? rows.Double(i, column) : 0);

  BuildDayGrid(days, year, month);
  FTargetPoints.clear();
  FActualPoints.clear();
  FForecastPoints.clear();
  const TDate today = Date();
  // 0 means that today lies outside the month shown; highlighting and scrolling both test for it.
  FTodayDay = YearOf(today) == year && MonthOf(today) == month ? DayOf(today) : 0;
  // What is left of target and weight after the days with actuals. Each day's target is cut from
  // this rest, so a good day lowers the later targets and a weak one raises them.
  qint64 remainingTarget = target;
  qint64 remainingWeight = totalWeight;
  qint64 cumulativeTarget = 0;
  double cumulativeActual = 0;
  qint64 workedWeight = 0;
  double rate = 0;
  bool rateSet = false;
  double cumulativeForecast = 0;
  int businessDays = 0;
  int workedDays = 0;
  int remainingDays = 0;
  for (int day = 1; day <= days; ++day) {
    const TDate date = EncodeDate(year, month, day);
    const qint64 weight = weights[day - 1];
    // With a target of 300 over three equal days, day 1 gets 100. If it brings 130, 170 remain for
    // two days and day 2 gets 85.
    const qint64 dayTarget = Share(weight, remainingTarget, remainingWeight);
    if (dayTarget > 0) {
      SetDayCell(day, dlTarget, Amount(double(dayTarget)));
      // The running total uses the original target and the full weight, not the rest, so the
      // planned line does not bend with the actuals: 100, then 200 in the same example.
      cumulativeTarget += Share(weight, target, totalWeight);
      SetDayCell(day, dlSumTarget, Amount(double(cumulativeTarget)));
    }
    // A business day is a day the shop is open (a weight above 0) and, for a member, works:
    // whether or not a target is stored or already reached.
    if (weight > 0 && (StaffKey().isEmpty() || IsWorkingDay(date))) ++businessDays;
    // Presence of a record matters, not its value: a recorded 0 is a worked day with a shortfall,
    // while a day without a record leaves actual and difference blank.
    if (const auto found = actuals.constFind(day); found != actuals.constEnd()) {
      const double actual = found.value();
      SetDayCell(day, dlActual, Amount(actual));
      SetDayCell(day, dlDiff, Difference(actual - double(dayTarget)), actual < double(dayTarget));
      cumulativeActual += actual;
      SetDayCell(day, dlSumActual, Amount(cumulativeActual));
      SetDayCell(day, dlSumDiff, Difference(cumulativeActual - double(cumulativeTarget)),
                 cumulativeActual < double(cumulativeTarget));
      // Held at 0 once the target is passed; the days after that get a share of 0 and their target
      // cells stay blank.
      remainingTarget = std::max<qint64>(remainingTarget - qRound64(actual), 0);
      // Reduced together with the target, so that the next share relates what is left to the days
      // that are left.
      remainingWeight -= weight;
      workedWeight += weight;
      ++workedDays;
    } else if (weight > 0 && date > today) {
      // The rate is fixed at the first open future day without a record, from everything earned up
      // to then, and reused for the days after it.
      if (!rateSet) {
        rateSet = true;
        // Earnings per unit of weight rather than per day, so busy days are forecast higher: 130
        // earned on a day of weight 1 forecasts 195 for a day of weight 1.5. Without any worked
        // weight the rate is 0.
        rate = workedWeight > 0 ? cumulativeActual / double(workedWeight) : 0;
      }
      ++remainingDays;
      const double forecast = rate * double(weight);
      cumulativeForecast += forecast;
      SetDayCell(day, dlForecast, Amount(forecast));
      // The forecast continues from the actual total, so its line starts where the earnings stand.
      SetDayCell(day, dlSumForecast, Amount(cumulativeActual + cumulativeForecast));
      FForecastPoints << QPointF(day, cumulativeActual + cumulativeForecast);
    }
    // Added for every day, open or closed. UpdateChart takes the number of days from this list and
    // uses a point's x as the day number.
    FTargetPoints << QPointF(day, double(cumulativeTarget));
    const bool past = FIsVertical ? date < today : date <= today;
    if (past) FActualPoints << QPointF(day, cumulativeActual);
  }

  const QStringList captions{"営業日数", "稼働日数", "残り日数", "目標",
                             "稼働実績", "残り目標", "予想実績"};
  // Without a stored target the target and the rest show a dash instead of a 0 that would look
  // entered. The rest is not held at 0 here: it turns negative by the amount the target is
  // exceeded.
  const QStringList values{QString::number(businessDays) + QStringLiteral("日"),
                           QString::number(workedDays) + QStringLiteral("日"),
                           QString::number(remainingDays) + QStringLiteral("日"),
                           stored ? Amount(double(target)) : QStringLiteral("-"),
                           Amount(cumulativeActual),
                           stored ? Amount(double(target) - cumulativeActual) : QStringLiteral("-"),
                           Amount(cumulativeActual + cumulativeForecast)};
  for (int row = 0; row < 7; ++row) {
    FTotalGrid->SetCells(0, row, captions[row]);
    FTotalGrid->SetCells(1, row, values[row]);
  }
  UpdateChart();
  if (FIsVertical) {
    FSplitter->setSizes({std::max(height() / 3, 120), std::max(height() * 2 / 3, 120)});
    if (FTodayDay > 0) {
      const int row = FTodayDay + 1;
      // Puts today in the middle: on the 20th, at row 21 with 10 rows visible, the top row becomes
      // 16. Near either end of the month the grid is not scrolled, only the row is selected.
      const int top = row - FGrid->VisibleRowCount() / 2;
      if (top > 0 && top < FGrid->RowCount() - FGrid->VisibleRowCount()) FGrid->SetTopRow(top);
      FGrid->SetRow(row);
    }
  } else {
    // The horizontal grid has a fixed number of lines, so it gets its full height plus one spare
    // row and the chart takes the rest, at least 120 pixels.
    const int gridHeight = FGrid->TotalGridHeight() + FGrid->DefaultRowHeight();
    FSplitter->setSizes({gridHeight, std::max(FSplitter->height() - gridHeight, 120)});
    if (FTodayDay > 0) {
      // Same centring as above, but by columns; a day's column number is the day itself.
      const int left = FTodayDay - FGrid->VisibleColCount() / 2;
      if (left > 0 && left < FGrid->ColCount() - FGrid->VisibleColCount()) FGrid->SetLeftCol(left);
      FGrid->SetCol(FTodayDay);
    }
  }
  FLabelWarning->setVisible(!stored);
  UpdateInformation();
}

void TTargetTransitionForm::UpdateChart() {
  // Starts with 0 for each day of the month, so days without an actual point still have a value;
  // day 1 goes to index 0.
  QList<double> actual(FTargetPoints.size(), 0);
  for (const QPointF& point : FActualPoints) actual[int(point.x()) - 1] = point.y();
  FChart->SetDaily(actual, FTargetPoints, FForecastPoints);
}

void TTargetTransitionForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // Both layouts have two heading rows: group and column captions in the vertical one, date and
  // weekday in the horizontal one.
  const bool header = ARow < 2;
  if (FIsVertical) {
    if (header) {
      if (ARow == 0 && AParam.Text.isEmpty()) AParam.ExpandRect(2, 0, 0, 0);
      if (ARow == 1) AParam.Alignment = taCenter;
      return;
    }
    // Day rows start at row 2, hence the offset of 1.
    if (ACol <= 1 && ARow - 1 == FTodayDay) AParam.BackColor = QColor(0xC0, 0xC0, 0xC0);
    AParam.Alignment = ACol == 1 ? taCenter : taRightJustify;
  } else {
    if (header) {
      AParam.Alignment = taCenter;
      // The test for column 0 is needed because FTodayDay is 0 in other months and would otherwise
      // shade the caption column.
      if (ACol == FTodayDay && ACol > 0) AParam.BackColor = QColor(0xC0, 0xC0, 0xC0);
      return;
    }
    AParam.Alignment = ACol == 0 ? taLeftJustify : taRightJustify;
  }
  if (FNegativeCells.contains({ACol, ARow})) AParam.TextColor = Qt::red;
}

bool TTargetTransitionForm::CanPrint() {
  // Drops the handler of an earlier print, which may belong to the other layout, before the grid
  // is refilled; the fitting one is attached once the cells are in place.
  FPrintGrid->OnGetCellParam = nullptr;
  if (FIsVertical) {
    FGrid->AssignGridSetting(FPrintGrid, true);
    FPrintGrid->SetRowCount(FGrid->RowCount());
    FGrid->CopyRows(FPrintGrid, 0, FGrid->RowCount() - 1, true);
    FPrintGrid->OnGetCellParam = FGrid->OnGetCellParam;
    return true;
  }
  // The month in two halves, one above the other, each with the line captions.
  const int rows = FGrid->RowCount();
  FPrintGrid->Clear(false);
  // One caption column and up to 16 days: the upper half holds days 1 to 15, the lower half day 16
  // to the end, which is 16 days in a month of 31.
  FPrintGrid->SetColCount(17);
  FPrintGrid->SetRowCount(rows * 2);
  FPrintGrid->SetFixedCols(1);
  FPrintGrid->SetFixedRows(0);
  FPrintGrid->SetDefaultColWidth(FGrid->DefaultColWidth());
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < std::min(FGrid->ColCount(), 16); ++col)
      FPrintGrid->SetCells(col, row, FGrid->Cells(col, row));
    FPrintGrid->SetCells(0, rows + row, FGrid->Cells(0, row));
    for (int col = 16; col < FGrid->ColCount(); ++col)
      FPrintGrid->SetCells(col - 15, rows + row, FGrid->Cells(col, row));
  }
  FPrintGrid->OnGetCellParam = [this, rows](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    const int line = ARow % rows;
    if (line < 2) {
      AParam.Alignment = taCenter;
      AParam.BackColor = palette().color(QPalette::Mid);
      return;
    }
    AParam.Alignment = ACol == 0 ? taLeftJustify : taRightJustify;
    // Undoes the shift of the lower half, since FNegativeCells knows only the shown grid's
    // coordinates: print column 1 there is day 16.
    const int sourceCol = ARow >= rows && ACol > 0 ? ACol + 15 : ACol;
    if (FNegativeCells.contains({sourceCol, line})) AParam.TextColor = Qt::red;
  };
  return true;
}

bool TTargetTransitionForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  // The chart goes only onto the last page, below the grid's end, and is left out if no more than
  // 40 units of height remain there.
  if (!last || !PageGrid()) return last;
  const QRect area = AreaBelowPrintedGrid(*PageGrid(), PrintRect());
  if (area.height() > 40) FChart->Render(APainter, area);
  return last;
}

void TTargetTransitionForm::ActionTargetInputExecute() {
  // A new target changes every day's share, so the whole screen is recalculated, but only after a
  // save.
  if (EditTermTarget(*this, Database())) DoRefreshData();
}

}  // namespace pelok
