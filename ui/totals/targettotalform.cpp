/*
 * Lists one month's target items next to their results and colours each row by its achievement.
 * RefreshData works out the elapsed share of the month, loads the target and the scores built for
 * it, and writes the grid row by row while collecting one rate per row in FRowRates.
 * GridGetCellParam later reads those rates and FHighlightCol when a cell is drawn, so both have to
 * match the rows last written. Entering a target refreshes the list only if it was stored.
 */
#include "ui/totals/targettotalform.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/targeteditorsettings.h"
#include "databases/shopsalesweights.h"
#include "databases/targetscorestorage.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"
#include "ui/totals/targetinput.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: each row joins a target with its results.
namespace pelok {

namespace {

// This order is the column order RefreshData relies on: cells are appended from left to right, and
// columns 3 and 5 are the two figures that depend on today.
const char* const TargetTotalHeaders[] = {"",     "項目名",       "月次目標",  "現時点目標",
                                          "実績", "現時点達成率", "月次達成率"};

// Rates and unit prices keep their whole target as the target so far.
bool IsRateLikeItem(const TScoreElement& AItem) {
  // The name test catches unit prices held in a type other than sdtFloat; spreading such a price
  // over the days would make no sense.
  return AItem.DataType() == sdtFloat || AItem.Name().contains(QStringLiteral("単価"));
}

}  // namespace

TTargetTotalForm::TTargetTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TargetTotalForm"));
  TTotalInformationTypes information = InformationTypes();
  // Added to the set the base class already has, so its other information types stay.
  information.Include(titReturnRate);
  SetInformationTypes(information);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FLabelWarning = new QLabel(QStringLiteral("　目標が未入力です"), ClientArea());
  FLabelWarning->setObjectName(QStringLiteral("LabelWarning"));
  FLabelWarning->setStyleSheet(QStringLiteral("color: #ff0000;"));
  FLabelWarning->hide();
  layout->addWidget(FLabelWarning);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("TargetTotalForm_Grid"),
                         .DefaultColWidth = 100,
                         .ColCount = 7,
                         .RowCount = 2,
                         .FixedCols = 2,
                         .Widths = {28, 160},
                         .Captions = GridCaptions(TargetTotalHeaders),
                         .CellParam = std::bind_front(&TTargetTotalForm::GridGetCellParam, this)});
  layout->addWidget(FGrid, 1);
}

TTargetTotalForm::~TTargetTotalForm() = default;

void TTargetTotalForm::AddActions() {
  AddActionTable({
      {&FActionTargetEdit, QStringLiteral("ActionTargetEdit"), QStringLiteral("目標入力"),
       [this] { ActionTargetEditExecute(); }, QStringLiteral("目標を入力します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTargetTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("目標と実績 一覧"));
  SetImageName(QStringLiteral("flag"));
  SetEnabledManualTerm(false);
  SetShopSelectType(tstOption);
  SetStaffSelectType(tstAlways);
  SetUnSelectedShopText(QString());
  SetTaxSelectType(tstNone);
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FActionTargetEdit->setIcon(NamedIcon(QStringLiteral("checkmark"), 24));
}

void TTargetTotalForm::RefreshForm() {
  // The target is entered in the masters' editor once this program has it.
  FActionTargetEdit->setEnabled(TargetEditorAvailable());
  TCustomTotalizationForm::RefreshForm();
}

int TTargetTotalForm::RowRate(int ARow) const {
  // Row 0 is the header, so data row 1 reads index 0. A row without a collected rate gives 0,
  // which keeps drawing within bounds while the list is shorter than the grid.
  return ARow >= 1 && ARow <= FRowRates.size() ? FRowRates[ARow - 1] : 0;
}

// Divides the sales weights of the days up to and including today by those of the whole month.
// With weights 1, 1 and 2 and today the second day, the share is 2 / 4 = 0.5.
double TTargetTotalForm::ComputeElapsedShare() {
  const TDate first = DateOf(Term().StartDate());
  const int days = Term().DayCount();
  const std::unique_ptr<TShop> loaded = Database().LoadShop(ShopKey());
  // Stands in when no shop can be loaded; it carries only the key, so the weights can still be
  // asked for.
  TShop empty;
  empty.SetKey(ShopKey());
  const QList<double> weights =
      GetShopSalesWeights(Database(), loaded ? *loaded : empty, first, days);
  // Zero-based like the weights: on the first of the month this is 0, and today's weight counts in
  // full.
  const int today = int(std::floor(double(Date()) - double(first)));
  double sofar = 0;
  double total = 0;
  for (int day = 0; day < weights.size(); ++day) {
    total += weights[day];
    if (day <= today) sofar += weights[day];
  }
  // A month whose weights add up to 0 gives 0 instead of a division by zero.
  return total > 0 ? sofar / total : 0;
}

void TTargetTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const bool running = Term().IsToday();
  // Only the running month has a share. For other months the two columns so far get width -1 and
  // the highlight moves to the monthly rate.
  FElapsedShare = running ? ComputeElapsedShare() : 0;
  FGrid->SetColWidths(3, running ? 100 : -1);
  FGrid->SetColWidths(5, running ? 100 : -1);
  FHighlightCol = running ? 5 : 6;

  bool stored = false;
  const std::unique_ptr<TTarget> target = LoadTermTarget(*this, Database(), stored);
  // The base class's tax type follows the target, with everything but ttInclude treated as
  // excluding tax.
  SetTaxType(target->TaxType() == ttInclude ? ttInclude : ttExclude);
  const TQueryResult actual =
      LoadTargetScores(Database(), Database().BuildScoreWithTarget(ShopKey(), StaffKey(), *target));
  const TTargetEditorSettings settings = ReadTargetEditorSettings(LocalSetting());
  // Comma-separated item names, chosen by whether a staff member is selected. An empty list shows
  // every item.
  const QStringList shown = (StaffKey().isEmpty() ? settings.ShopUsage : settings.StaffUsage)
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);

  // Back to the header and one blank row, so that no earlier rows remain if not a single item is
  // shown.
  FGrid->SetRowCount(2);
  for (int col = 0; col < FGrid->ColCount(); ++col) FGrid->SetCells(col, 1, QString());
  FRowRates.clear();
  int row = 0;
  for (int i = 0; i < target->Items().Count(); ++i) {
    const TScoreElement& item = *target->Items()[i];
    if (!shown.isEmpty() && !shown.contains(item.Name())) continue;
    ++row;
    FGrid->SetRowCount(row + 1);
    const double v = item.Value();
    const bool rateLike = IsRateLikeItem(item);
    // A unit price is not spread over the month, yet it is yen: written as the actual is.
    const QString pattern =
        item.DataType() == sdtFloat ? QStringLiteral("0.0") : QStringLiteral(",0");
    QStringList cells{QString(), item.Name(), FormatFloat(pattern, v),
                      FormatFloat(pattern, rateLike ? v : FElapsedShare * v)};
    int rate = 0;
    // Stays -1 without a result record or without a field of that key; the actual and both rates
    // are then left blank.
    const int column = actual.RecordCount() > 0 ? actual.FieldIndex(item.Key()) : -1;
    if (column >= 0) {
      const double a = actual.Double(0, column);
      cells << FormatFloat(
          item.DataType() == sdtFloat ? QStringLiteral("0.0") : QStringLiteral(",0"), a);
      if (v > 0) {
        // For a target of 1,000,000, a share of 0.4 and an actual of 500,000, 400,000 is due:
        // 125.0% so far, but 50.0% for the month.
        const double due = rateLike ? v : FElapsedShare * v;
        if (due > 0) {
          const double sofar = a / due * 100;
          cells << FormatFloat(QStringLiteral("0.0%"), sofar);
          // Rounded before the colour limits apply, so 99.5 % becomes 100 and counts as reached.
          rate = int(std::lround(sofar));
        } else {
          cells << QStringLiteral("-");
        }
        cells << FormatFloat(QStringLiteral("0.0%"), a / v * 100);
      } else {
        cells << QStringLiteral("-") << QStringLiteral("-");
      }
    }
    // Pads short rows with empty text, so each column of the row is written.
    for (int col = 0; col < FGrid->ColCount(); ++col)
      FGrid->SetCells(col, row, col < cells.size() ? cells[col] : QString());
    // Appended once per written row, also when the rate is 0; RowRate finds a row's rate by
    // position alone.
    FRowRates << rate;
  }
  FLabelWarning->setVisible(!stored);
  UpdateInformation();
}

void TTargetTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  const int r = RowRate(ARow);
  // From 41 to 89 the default colour stays, and so it does at 0, which also stands for a row
  // without a rate.
  if (r >= 100)
    AParam.TextColor = ColorFromTColor(clBlue);
  else if (r >= 90)
    AParam.TextColor = ColorFromTColor(clGreen);
  else if (r > 0 && r <= 40)
    AParam.TextColor = ColorFromTColor(clRed);
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    if (r >= 100 && ResourceModule())
      AParam.ImageIndex = ResourceModule()->ImageIndex(QStringLiteral("flag"), 18);
  }
  if (ACol >= 2) {
    if (ACol == FHighlightCol) AParam.BackColor = ColorFromTColor(0xFAFAFA);
    AParam.Alignment = taRightJustify;
  }
}

void TTargetTotalForm::ActionTargetEditExecute() {
  if (EditTermTarget(*this, Database())) DoRefreshData();
}

}  // namespace pelok
