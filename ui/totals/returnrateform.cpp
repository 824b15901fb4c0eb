/*
 * Builds a matrix of visitors and returning customers, with a pair of columns per month (count and
 * rate) and a block of rows per customer kind (visits, then one row per return cycle). A change of
 * customer kind or service goes through DoRefreshData to RefreshData, which lays out the grid,
 * writes the visits and then derives the rates from them. FRows and FColYM, rebuilt with the grid,
 * translate cells back to kind, cycle and month for drawing, clicks and the customer lists. The
 * lists open in the customer search screen, using the same filter as the table.
 */
#include "ui/totals/returnrateform.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/returnratestorage.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/programsettings.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/masterkinds.h"
#include "lib/textutils.h"
#include "ui/common/directsearch.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

// Kinds run from 1 to 4: the ones below 4 are TCustomerType values and 4 is the total. The same
// numbers select the fields of the query results.
constexpr int KindCount = 4;

QString KindCaption(int AKind) {
  return AKind == KindCount ? QStringLiteral("合計")
                            : GetCustomerTypeCaption(static_cast<TCustomerType>(AKind));
}

// May 2024 becomes 202405, so months compare in date order as plain integers, but adding 1 is not
// a step to the next month in December.
int YMOfDate(TDateTime ADate) {
  return YearOf(ADate) * 100 + MonthOf(ADate);
}

}  // namespace

TReturnRateForm::TReturnRateForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("ReturnRateForm"));
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("ReturnRateForm_Main"),
                         .CellParam = std::bind_front(&TReturnRateForm::GridGetCellParam, this),
                         .CellClick = std::bind_front(&TReturnRateForm::GridCellClick, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
  // The actions are looked up when the menu is built, not here, because AddActions creates them.
  // With an empty menu first is null and Qt appends instead of inserting.
  FGrid->OnBeforeBuildPopupMenus = [this](TExGrid*, QMenu* APopup) {
    QAction* first = APopup->actions().isEmpty() ? nullptr : APopup->actions().first();
    APopup->insertAction(first, FActionCustomerList);
    APopup->insertAction(first, FActionLostCustomerList);
    APopup->insertSeparator(first);
  };

  FPopupCustomerKind = new QMenu(this);
  FPopupCustomerKind->setObjectName(QStringLiteral("PopupCustomerKind"));
  // Each call makes its own exclusive group, so one sex and one nomination choice are checked side
  // by side. Tags from 90 up are nomination types shifted by 90, which keeps them apart from the
  // sex values -1, 0 and 1.
  const auto addGroup = [this](const QList<QPair<QString, int>>& AItems) {
    auto* group = new QActionGroup(this);
    for (const auto& [caption, tag] : AItems) {
      QAction* item = FPopupCustomerKind->addAction(caption);
      item->setCheckable(true);
      // These two entries stand for no restriction.
      item->setChecked(tag == -1 || tag == 90);
      SetObjectTag(item, tag);
      group->addAction(item);
      // Each entry changes its own half and passes the other half's current value, read at the
      // time of the click.
      connect(item, &QAction::triggered, this, Guarded([this, tag] {
                if (tag >= 90)
                  SetCustomerKind(FSexuality, tag - 90);
                else
                  SetCustomerKind(tag, FNamedType);
              }));
    }
  };
  addGroup({{QStringLiteral("すべての性別"), -1},
            {QStringLiteral("男性客のみ"), 0},
            {QStringLiteral("女性客のみ"), 1}});
  FPopupCustomerKind->addSeparator();
  addGroup({{QStringLiteral("指名+フリー"), 90},
            {QStringLiteral("指名客のみ"), 91},
            {QStringLiteral("フリー客のみ"), 92}});
  // Stays empty until InitControls has loaded the services.
  FServiceMenu = FPopupCustomerKind->addMenu(QStringLiteral("来店種別"));
  FServiceMenu->setObjectName(QStringLiteral("popService"));
}

TReturnRateForm::~TReturnRateForm() = default;

// The two actions share one handler: 0 lists the visitors, 1 the customers who did not come back.
void TReturnRateForm::AddActions() {
  AddActionTable({
      {&FActionCustomerList, QStringLiteral("ActionCustomerList"), QStringLiteral("顧客一覧"),
       [this] { ActionCustomerListExecute(0); },
       QStringLiteral("選択している箇所の来店客一覧を表示します")},
      {&FActionLostCustomerList, QStringLiteral("ActionLostCustomerList"),
       QStringLiteral("失客一覧"), [this] { ActionCustomerListExecute(1); },
       QStringLiteral("選択している箇所の来店していない客の一覧を表示します")},
  });
  TCustomTotalizationForm::AddActions();
}

void TReturnRateForm::InitControls() {
  Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("再来率集計表"));
  SetImageName(QStringLiteral("person-return"));
  SetStaffSelectType(tstAlways);
  // The last six full months, set without a reload.
  TTermData term;
  term.SetMode(tmMonthRange);
  // In July 2024 this gives 202401 to 202406, leaving out the running month.
  term.SetStartYM(YMOfDate(IncMonth(Date(), -6)));
  term.SetEndYM(YMOfDate(IncMonth(Date(), -1)));
  SetTerm(term);
  // SetTerm does not reload here, so the selectors are brought in line with the new range
  // separately.
  UpdateMonthSelectors();
  // The check keeps a repeated call from adding a second button.
  if (!FKindBtn) FKindBtn = AddCustomerKindButton(*this, FPopupCustomerKind);
  Database().LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  BuildServiceMenu();
  FActionCustomerList->setIcon(NamedIcon(QStringLiteral("person-stalker"), 18));
  FActionLostCustomerList->setIcon(NamedIcon(QStringLiteral("ios-person-outline"), 18));
}

void TReturnRateForm::BuildServiceMenu() {
  // The qualifier is needed: inside the class the plain name means this method, not the shared
  // function.
  pelok::BuildServiceMenu(*FServiceMenu, FServices, FServiceKey,
                          [this](const QString& AKey) { SetServiceKey(AKey); });
}

// An unchanged choice returns early and costs no query.
void TReturnRateForm::SetCustomerKind(int ASexuality, int ANamedType) {
  if (ASexuality == FSexuality && ANamedType == FNamedType) return;
  FSexuality = ASexuality;
  FNamedType = ANamedType;
  // The checks are set from the fields, so the menu also follows a call that did not come from it.
  // The separator and the service submenu are not checkable and are skipped. Tag 91 is checked
  // when FNamedType is 1.
  for (QAction* item : FPopupCustomerKind->actions()) {
    const int tag = ObjectTag(item);
    if (item->isCheckable())
      item->setChecked(tag >= 90 ? tag - 90 == FNamedType : tag == FSexuality);
  }
  DoRefreshData();
}

void TReturnRateForm::SetServiceKey(const QString& AKey) {
  if (AKey == FServiceKey) return;
  FServiceKey = AKey;
  DoRefreshData();
}

// Uses FCustomerKindInfo, which RefreshData therefore fills before calling this.
void TReturnRateForm::UpdateCaption() {
  TCustomTotalizationForm::UpdateCaption();
  setWindowTitle(windowTitle() + FCustomerKindInfo);
}

void TReturnRateForm::RefreshForm() {
  // Both lists are shown in the search result screen, so they are offered only when it can be
  // opened.
  const bool search = CanOpenScreen(this, QString::fromLatin1(CustomerSearchResultScreen));
  FActionCustomerList->setEnabled(search);
  FActionLostCustomerList->setEnabled(search);
  TCustomTotalizationForm::RefreshForm();
}

TReturnRateFilter TReturnRateForm::Filter() const {
  // The values are positional and must follow the field order of TReturnRateFilter.
  return {Term().StartYM(), Term().EndYM(), ShopKey(),  StaffKey(),
          FSexuality,       FNamedType,     FServiceKey};
}

void TReturnRateForm::RefreshData() {
  // Until the screen was first shown its term is not yet a range of months.
  if (Term().Mode() != tmMonthRange) return;
  QString info;
  if (!FServiceKey.isEmpty()) {
    for (int i = 0; i < FServices.Count(); ++i)
      if (FServices.Items(i)->Key() == FServiceKey) {
        const TMasterItem* service = FServices.Items(i);
        info = (service->ShortName().isEmpty() ? service->Name() : service->ShortName()) +
               QLatin1Char(' ');
      }
  }
  if (FSexuality == 0) info += QStringLiteral("男性");
  if (FSexuality == 1) info += QStringLiteral("女性");
  // The joining particle is added only after other text: women with type 2 give 女性のフリー客, type 2
  // alone gives フリー客.
  if (FNamedType == 1)
    info += info.isEmpty() ? QStringLiteral("指名客") : QStringLiteral("の指名客");
  if (FNamedType == 2)
    info += info.isEmpty() ? QStringLiteral("フリー客") : QStringLiteral("のフリー客");
  FCustomerKindInfo = info;
  if (FKindBtn) FKindBtn->setText(info.isEmpty() ? QStringLiteral("すべての客") : info);
  UpdateCaption();
  // FRows stores indexes into FCycles, so the cycles must be loaded before BuildGrid and the rows
  // rebuilt after each load.
  Database().LoadMasters(QStringLiteral("CYCLE"), FCycles, 0);
  BuildGrid();

  const TReturnRateFilter filter = Filter();
  const TQueryResult counts = LoadReturnRateCounts(Database(), filter);
  // Field 0 is the month and fields 1 to 4 are the visits per kind. Months that have no column are
  // skipped.
  for (int i = 0; i < counts.RecordCount(); ++i) {
    const int col = FindMonthCol(counts.Int(i, 0));
    if (col < 0) continue;
    for (int kind = 1; kind <= KindCount; ++kind)
      FGrid->SetCells(col, FindKindRow(kind, QString()),
                      FormatFloat(QStringLiteral(",0"), double(counts.Int64(i, kind))));
  }
  QStringList cycleKeys;
  for (int i = 0; i < FCycles.Count(); ++i) cycleKeys << FCycles.Items(i)->Key();
  const bool accumulate = ReadReturnRateSettings(ApplicationSetting()).AccumulateReturnCount;
  const TQueryResult returns = LoadReturnRateReturns(Database(), filter, cycleKeys, accumulate);
  for (int i = 0; i < returns.RecordCount(); ++i) {
    const int col = FindMonthCol(returns.Int(i, 0));
    if (col < 0) continue;
    for (int kind = 1; kind <= KindCount; ++kind) {
      // Here field 1 is the cycle key, so the kinds sit one further on, in fields 2 to 5. A key
      // that is not among the loaded cycles has no row and is skipped.
      const int row = FindKindRow(kind, returns.Text(i, 1));
      if (row < 0) continue;
      const qint64 count = returns.Int64(i, kind + 1);
      FGrid->SetCells(col, row, FormatFloat(QStringLiteral(",0"), double(count)));
      // The visits are read back from the grid text, so the loop over the counts must come first
      // and its number format must stay one that MoneyStrToInt can parse. 30 returns out of 120
      // visits give 25%; without visits the rate cell stays blank, which also avoids dividing by
      // zero.
      const qint64 visits = MoneyStrToInt(FGrid->Cells(col, FindKindRow(kind, QString())));
      if (visits > 0)
        FGrid->SetCells(col + 1, row,
                        FormatFloat(QStringLiteral("0.#%"), double(count) / double(visits) * 100));
    }
  }
}

// Filled cell by cell: a matrix whose column pairs are months and whose rows are kinds.
void TReturnRateForm::BuildGrid() {
  // The day up to which returns count as known: today, or the end of the term, depending on the
  // setting. IsProvisional compares against it.
  FConfirmDate =
      ReadReturnRateSettings(ApplicationSetting()).ConfirmedNow == 1 ? Date() : Term().EndDate();
  QList<int> months;
  // Stepping through a real date carries the year: 202412 is followed by 202501. A start of 0
  // yields no months, leaving just the two fixed columns.
  for (int ym = Term().StartYM(); ym <= Term().EndYM() && ym > 0;
       ym = YMOfDate(IncMonth(EncodeDate(ym / 100, ym % 100, 1), 1)))
    months << ym;
  FRows.clear();
  for (int kind = 1; kind <= KindCount; ++kind) {
    // Cycle -1 marks the visits row that opens each kind's block. With three cycles a block has 4
    // rows and the grid 16 data rows.
    FRows.append({kind, -1});
    for (int i = 0; i < FCycles.Count(); ++i) FRows.append({kind, i});
  }
  FGrid->Clear(false);
  // Two fixed columns plus a pair per month: six months make 14 columns. The rows likewise begin
  // with two header rows, hence the offset of 2 throughout.
  FGrid->SetColCount(2 + 2 * int(months.size()));
  FGrid->SetRowCount(2 + int(FRows.size()));
  FGrid->SetFixedCols(2);
  FGrid->SetFixedRows(2);
  FGrid->SetDefaultColWidth(52);
  // The two zeros stand for the fixed columns, so the list can be indexed directly by grid column.
  FColYM = {0, 0};
  for (int i = 0; i < months.size(); ++i) {
    const int ym = months[i];
    const int col = 2 + 2 * i;
    FColYM << ym << ym;
    FGrid->SetColWidths(col, 52);
    FGrid->SetColWidths(col + 1, 52);
    // The year is written over the first month and each January only.
    if (i == 0 || ym % 100 == 1)
      FGrid->SetCells(col, 0, QString::number(ym / 100) + QStringLiteral("年"));
    FGrid->SetCells(col, 1, QString::number(ym % 100) + QStringLiteral("月"));
  }
  FGrid->SetColWidths(0, 52);
  FGrid->SetColWidths(1, 78);
  for (int i = 0; i < FRows.size(); ++i) {
    const TRowInfo& info = FRows[i];
    // The kind's name appears on the first row of its block alone; GridGetCellParam takes the
    // empty cells below it as part of the same block.
    if (info.Cycle < 0) {
      FGrid->SetCells(0, i + 2, KindCaption(info.Kind));
      FGrid->SetCells(1, i + 2, QStringLiteral("客数"));
    } else {
      FGrid->SetCells(1, i + 2, FCycles.Items(info.Cycle)->Name());
    }
  }
}

// An empty cycle key asks for the visits row of the kind, which BuildGrid adds for each kind.
int TReturnRateForm::FindKindRow(int AKind, const QString& ACycleKey) const {
  for (int i = 0; i < FRows.size(); ++i) {
    if (FRows[i].Kind != AKind) continue;
    if (ACycleKey.isEmpty()
            ? FRows[i].Cycle < 0
            : FRows[i].Cycle >= 0 && FCycles.Items(FRows[i].Cycle)->Key() == ACycleKey)
      return i + 2;
  }
  return -1;
}

// Gives the left column of the pair, the count; the rate is in the next one.
int TReturnRateForm::FindMonthCol(int AYM) const {
  for (int col = 2; col < FColYM.size(); col += 2)
    if (FColYM[col] == AYM) return col;
  return -1;
}

// Both columns of a pair give the same month, the fixed columns give 0. Within the class this name
// hides the date function MonthOf, so dates are converted through YMOfDate.
int TReturnRateForm::MonthOf(int ACol) const {
  return ACol >= 2 && ACol < FColYM.size() ? FColYM[ACol] : 0;
}

// Null for header rows and visits rows, which callers use to tell a visits row from a cycle row.
const TCycle* TReturnRateForm::CycleOf(int ARow) const {
  const int index = ARow - 2;
  if (index < 0 || index >= FRows.size() || FRows[index].Cycle < 0) return nullptr;
  return dynamic_cast<const TCycle*>(FCycles.Items(FRows[index].Cycle));
}

bool TReturnRateForm::IsProvisional(int ACol, int ARow) const {
  const TCycle* cycle = CycleOf(ARow);
  const int ym = MonthOf(ACol);
  if (!cycle || ym == 0) return false;
  // Someone who came on the last day of the month still has the whole cycle to return. For May
  // 2024 and 60 days the limit is 30 July, and the figure is provisional while the confirm date is
  // before it.
  const TDateTime monthEnd = IncMonth(EncodeDate(ym / 100, ym % 100, 1), 1) - 1;
  return FConfirmDate < monthEnd + cycle->MaxDays();
}

void TReturnRateForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 2) {
    // Odd columns hold the rates; their header cell is extended to meet the count column, so the
    // pair reads as one month.
    if (ACol >= 2 && ACol % 2 == 1) AParam.ExpandRect(1, 0, 0, 0);
    AParam.Alignment = ARow == 0 ? taRightJustify : taCenter;
    if (ARow == 1) AParam.ExpandRect(0, 1, 0, 0);
    return;
  }
  if (ACol == 0) {
    AParam.Alignment = taCenter;
    if (AParam.Text.isEmpty()) AParam.ExpandRect(0, 1, 0, 0);
    return;
  }
  AParam.Alignment = taRightJustify;
  if (ACol < 2) return;
  // Visits rows are tinted to set the blocks apart, but a selected cell keeps its selection
  // colour.
  if (!CycleOf(ARow) && !AParam.IsSelected)
    AParam.BackColor = palette().color(QPalette::AlternateBase);
  if (IsProvisional(ACol, ARow))
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

// Being lost is measured against a cycle, so the action is disabled on a visits row.
void TReturnRateForm::GridCellClick(int, int ARow) {
  FActionLostCustomerList->setEnabled(
      CycleOf(ARow) && CanOpenScreen(this, QString::fromLatin1(CustomerSearchResultScreen)));
}

void TReturnRateForm::ActionCustomerListExecute(int ATag) {
  const int col = FGrid->Col();
  const int row = FGrid->Row();
  const int ym = MonthOf(col);
  // Header cells, the fixed columns and rows past the data belong to no month or kind and open
  // nothing.
  if (ym == 0 || row < 2 || row - 2 >= FRows.size()) return;
  const int kind = FRows[row - 2].Kind;
  const TCycle* cycle = CycleOf(row);
  // The total adds no kind name, so its lost customers for May 2024 with a 60-day cycle and no
  // filter read 2024年5月の失客(60日).
  QString caption =
      FormatDateTime(QStringLiteral("yyyy'年'm'月'"), EncodeDate(ym / 100, ym % 100, 1)) +
      QStringLiteral("の") + (kind < KindCount ? KindCaption(kind) : QString());
  if (!FCustomerKindInfo.isEmpty())
    caption += QLatin1Char('(') + FCustomerKindInfo + QLatin1Char(')');
  if (cycle)
    caption += (ATag == 1 ? QStringLiteral("失客(") : QStringLiteral("戻り客(")) +
               QString::number(cycle->MaxDays()) + QStringLiteral("日)");
  else
    caption += QStringLiteral("客");
  // A chosen staff member is named instead of the shop, not in addition to it.
  if (!StaffKey().isEmpty())
    caption += QLatin1Char(' ') + StaffName();
  else if (!ShopKey().isEmpty())
    caption += QLatin1Char(' ') + ShopName();
  TStringList params;
  // A visits row has no cycle and passes 0 days.
  ReturnCustomerParams(Filter(), ym, kind, cycle ? cycle->MaxDays() : 0,
                       ATag == 1 ? rclLost : rclVisitors, params);
  auto* search = dynamic_cast<TDirectSearchScreen*>(
      OpenScreen(this, QString::fromLatin1(CustomerSearchResultScreen)));
  if (search) search->DirectSearch(params, caption);
}

}  // namespace pelok
