/*
 * Lists the days of a term for one shop with their kind, opening hours, rate and staff counts, and
 * lets them be edited singly or reset to the shop's defaults. RefreshData gathers the stored rows
 * of a day into one line, and a column table shared by all instances turns the lines into grid
 * text. The full date in the first column is then the link back: selection and painting both parse
 * it. Either way of editing loads a day, changes it, saves it and ends in RefreshData, so the grid
 * shows what was stored.
 */
#include "ui/front/shopdailylistform.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/shops.h"
#include "ui/common/commondialog.h"
#include "ui/common/shopdailydataeditor.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The columns the screen reads or paints by (ShopDayColumns declares them all).
constexpr int ColDay = 0;
constexpr int ColWeekday = 1;
// The indexes follow the order of the AddText calls in ShopDayColumns; the staff counts are the
// eighth column, hence 7.
constexpr int ColStaff = 7;

// An hhmm number as "hh:nn"; empty for 0:00 and for what is no number.
QString StoredTime(const QString& AValue) {
  const int hhmm = StrToIntDef(AValue.trimmed(), 0);
  return hhmm > 0 ? THMTime(hhmm).ToString(QStringLiteral("hh:nn")) : QString();
}

// One day of the list: the stored rows of the day that it shows, and its staff counts.
struct TShopDayLine {
  TDateTime Day = 0;
  // These pointers borrow from the row list in RefreshData and are valid while that list lives
  // unchanged. A null means that the day has no stored row of that type.
  const TShopDayRow* Weekend = nullptr;
  const TShopDayRow* Open = nullptr;
  const TShopDayRow* Rate = nullptr;
  QString Staff;

  // Open for business: the times, the rate and the staff show only then.
  bool Active() const { return Open && StrToIntDef(Open->Param1.trimmed(), 0) == 1; }
};

const TColumnTable<TShopDayLine>& ShopDayColumns() {
  // The table is built on first use and shared, which works because its columns read from the line
  // alone and hold nothing of a form.
  static const TColumnTable<TShopDayLine> table = [] {
    TColumnTable<TShopDayLine> columns;
    // The text is the whole date although the column is narrow. DayGridGetCellParam paints the day
    // number over it, and SelectedDate needs the full date.
    columns.AddText(
        QStringLiteral("日"), 28, [](const TShopDayLine& ALine) { return DateToStr(ALine.Day); },
        taCenter);
    columns.AddText(
        QStringLiteral("曜"), 28,
        [](const TShopDayLine& ALine) { return FormatDateTime(QStringLiteral("ddd"), ALine.Day); },
        taCenter);
    columns.AddText(
        QStringLiteral("種別"), 64,
        [](const TShopDayLine& ALine) {
          // A blank tells a day with nothing stored from one stored as a weekday.
          if (!ALine.Weekend) return QString();
          return StrToIntDef(ALine.Weekend->Value.trimmed(), 0) != 0 ? QStringLiteral("土日祝")
                                                                     : QStringLiteral("平日");
        },
        taCenter);
    columns.AddText(
        QStringLiteral("営業"), 52,
        [](const TShopDayLine& ALine) {
          // Blank means that no opening row is stored, while the cross stands for a stored row
          // that is not open.
          if (!ALine.Open) return QString();
          return ALine.Active() ? QStringLiteral("○") : QStringLiteral("×");
        },
        taCenter);
    columns.AddText(
        QStringLiteral("開店"), 72,
        [](const TShopDayLine& ALine) {
          return ALine.Active() ? StoredTime(ALine.Open->Param2) : QString();
        },
        taCenter);
    columns.AddText(
        QStringLiteral("閉店"), 72,
        [](const TShopDayLine& ALine) {
          return ALine.Active() ? StoredTime(ALine.Open->Param3) : QString();
        },
        taCenter);
    columns.AddText(
        QStringLiteral("比率"), 64,
        [](const TShopDayLine& ALine) {
          if (!ALine.Active() || !ALine.Rate) return QString();
          // A rate that cannot be read as a number shows as 1.0; a day without a rate row has
          // already been left blank.
          return FormatFloat(QStringLiteral("0.0"), StrToFloatDef(ALine.Rate->Value, 1.0));
        },
        taCenter);
    columns.AddText(QStringLiteral("スタッフ数"), 260, [](const TShopDayLine& ALine) {
      return ALine.Active() ? ALine.Staff : QString();
    });
    return columns;
  }();
  return table;
}

}  // namespace

TShopDailyListForm::TShopDailyListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("ShopDailyListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FDataGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("ShopDailyListForm_Data"),
                     .RowSelect = true,
                     .CellParam = std::bind_front(&TShopDailyListForm::DayGridGetCellParam, this)});
  layout->addWidget(FDataGrid);
  ShopDayColumns().SetupGrid(*FDataGrid);
  FDataGrid->SetFixedCols(0);
  FDataGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(); }); };
}

TShopDailyListForm::~TShopDailyListForm() {
  // The callbacks refer to this form, and the grid is a child widget destroyed after this body, so
  // they are taken off first.
  FDataGrid->OnGetCellParam = nullptr;
  FDataGrid->OnDblClick = nullptr;
}

void TShopDailyListForm::AddActions() {
  AddActionTable({
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }, QStringLiteral("選択した日付の情報を編集します"),
       QStringLiteral("edit")},
      {&FActionSetDefault, QStringLiteral("ActionSetDefault"), QStringLiteral("標準値を設定"),
       [this] { ActionSetDefaultExecute(); }, QString(), QStringLiteral("android-done-all")},
  });
  TCustomTotalizationForm::AddActions();
}

void TShopDailyListForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetInitLastMonth(false);
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("店舗稼働状況"));
  SetImageName(QStringLiteral("home"));
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  // The list belongs to a single shop, so it starts on the account's shop if none is set yet.
  // Without an account shop the key stays empty.
  if (ShopKey().isEmpty())
    if (const TShop* own = AccountShop()) SetShopKey(own->Key());
}

TDateTime TShopDailyListForm::SelectedDate() const {
  const int row = FDataGrid->Row();
  // Row 0 is the header. The result 0 stands for no day, here and when the cell holds no date, and
  // ActionEditExecute tests for it.
  if (row < 1) return 0;
  TDateTime date = 0;
  return TryStrToDate(FDataGrid->Cells(ColDay, row), date) ? date : 0;
}

// A line per day of the term, from the day's stored rows.
void TShopDailyListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  TPelokDatabase& db = Database();
  // The services are loaded first because the staff counts below are labelled with their names.
  db.LoadMasters(ShopKey(), QStringLiteral("SERVICE"), FServices, 0);
  const TDateTime start = DateOf(Term().StartDate());
  const TDateTime end = DateOf(Term().EndDate());
  const QList<TShopDayRow> rows = db.LoadStoredShopDailyRows(ShopKey(), start, end);
  // Both ends count, so the 1st to the 30th gives 29 + 1 = 30 lines; an end before the start gives
  // none.
  const int days = std::max(0, int(end) - int(start) + 1);
  std::vector<TShopDayLine> lines(static_cast<std::size_t>(days));
  // The index moves forward through the rows together with the days, which relies on the rows
  // coming in ascending date order. An earlier date turning up later in the list would be passed
  // over.
  qsizetype next = 0;
  for (int d = 0; d < days; ++d) {
    TShopDayLine& line = lines[std::size_t(d)];
    line.Day = int(start) + d;
    while (next < rows.size() && int(rows[next].Date) < int(line.Day)) ++next;
    // A second index runs over the rows of this day, and next stays at the first of them until the
    // following day skips past.
    for (qsizetype i = next; i < rows.size() && int(rows[i].Date) == int(line.Day); ++i) {
      const TShopDayRow& stored = rows[i];
      // The first row of a type wins and later ones of the same day are ignored. Staff counts
      // differ: each such row is appended to the text.
      if (stored.DataType == QLatin1String("ISWEEKEND") && !line.Weekend) {
        line.Weekend = &stored;
      } else if (stored.DataType == QLatin1String("OPENINFO") && !line.Open) {
        line.Open = &stored;
      } else if (stored.DataType == QLatin1String("SALESRATE") && !line.Rate) {
        line.Rate = &stored;
      } else if (stored.DataType == QLatin1String("STAFFCOUNT")) {
        // A stored value of 1.5 adds the service's name followed by "( 1.5人) ", and a value that
        // is no number counts as 0.
        line.Staff += TBaseList<TMasterItem>::FindName(FServices, stored.DataSubType, true) +
                      QStringLiteral("( ") +
                      FormatFloat(QStringLiteral("0.0人"), StrToFloatDef(stored.Value, 0)) +
                      QStringLiteral(") ");
      }
    }
  }
  // The lines point into rows, so the grid is filled here, while both still exist.
  ShopDayColumns().Fill(*FDataGrid, lines);
}

void TShopDailyListForm::DayGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  ShopDayColumns().GetCellParam(ACol, ARow, AParam);
  if (ARow < 1) {
    // The header as its column.
    if (ACol != ColStaff) AParam.Alignment = taCenter;
    return;
  }
  TDateTime date = 0;
  if (!TryStrToDate(FDataGrid->Cells(ColDay, ARow), date)) return;
  // The replacement affects the painted text alone; the cell keeps the full date that SelectedDate
  // parses.
  if (ACol == ColDay) AParam.Text = QString::number(DayOf(date));
  if ((ACol == ColDay || ACol == ColWeekday) && GetIsHoliday(date) > 0) AParam.TextColor = Qt::red;
}

// Picks which of the shop's daily defaults applies. A national holiday takes precedence over its
// weekday unless the shop treats holidays as weekdays; otherwise the DayOfWeek number is cast to
// the kind of the same number.
TShopDailyType TShopDailyListForm::DayType(const TShop& AShop, TDateTime ADate) {
  if (!AShop.NationalHolidayAsWeek() && Database().DateIsHoliday(ADate)) return sdtHoliday;
  return static_cast<TShopDailyType>(DayOfWeek(ADate));
}

void TShopDailyListForm::ActionEditExecute() {
  const TDateTime date = SelectedDate();
  if (date == 0) return;
  TPelokDatabase& db = Database();
  std::unique_ptr<TShopDailyData> day = db.LoadShopDailyData(ShopKey(), date);
  if (day->UpdateKey().isEmpty()) {
    // Nothing stored for the day: it starts from the shop's default of its kind, as stored
    // now (the shop editor may have changed the defaults since this screen loaded its shops).
    const std::unique_ptr<TShop> stored = db.LoadShop(ShopKey());
    if (const TShop* shop = stored.get()) {
      const TShopDailyType type = DayType(*shop, date);
      // Saturdays and Sundays keep their weekday kind, so IsWeekend is needed beside the holiday
      // test to mark them.
      day->SetIsWeekend(type == sdtHoliday || IsWeekend(date));
      if (const TShopDailyData* def = shop->GetDailyDefs(type, true)) {
        day->SetOpenTime(def->OpenTime());
        day->SetCloseTime(def->CloseTime());
        day->SetActive(def->Active());
        day->SetSalesRate(def->SalesRate());
        day->SetMenuSheetKey(def->MenuSheetKey());
        day->SetStaffCountType(def->StaffCountType());
        day->StaffCounts() = def->StaffCounts();
      }
      // This follows the defaults so that a closed day of the shop overrides their Active value.
      if (shop->IsHoliday(date)) day->SetActive(false);
    }
  }
  TShopDailyDataEditor& editor = GetShopDailyDataEditor();
  editor.SetDefineMode(false);
  editor.SetDailyData(day.get());
  editor.SetEnabledApplyAllShops(true);
  // Cancelling, or confirming without a change, saves nothing, so defaults filled in above do not
  // become a stored day just by being looked at.
  if (!editor.Execute() || !editor.Modified()) return;
  if (editor.ApplyAllShops()) {
    for (const TShop* shop : Shops()) {
      // The same object is readdressed to one shop after another and saved each time, so the shops
      // all receive the edited values.
      day->ApplyShopParam(shop->ID(), shop->Key());
      db.SaveShopDailyData(*day);
    }
  } else {
    db.SaveShopDailyData(*day);
  }
  RefreshData();
}

void TShopDailyListForm::ActionSetDefaultExecute() {
  TShopDailySetDefaultParam param;
  param.StartDate = Term().StartDate();
  param.EndDate = Term().EndDate();
  param.DayKind = true;
  param.SalesRate = true;
  param.OpenTime = true;
  if (!TCommonDlg::ExecuteShopDailySetDefault(param)) return;
  ApplyDefaults(param);
}

void TShopDailyListForm::ApplyDefaults(const TShopDailySetDefaultParam& AParam) {
  QStringList dates = AParam.Dates.split(QLatin1Char(','), Qt::SkipEmptyParts);
  // An explicit list of dates takes precedence; the range, with both ends included, is used when
  // the list is empty.
  if (dates.isEmpty())
    for (TDateTime day = DateOf(AParam.StartDate); day <= DateOf(AParam.EndDate); day = IncDay(day))
      dates << DateToStr(day);
  TPelokDatabase& db = Database();
  const std::unique_ptr<TShop> stored = db.LoadShop(ShopKey());
  const TShop* shop = stored.get();
  // This is thrown before the progress display opens, so there is nothing to close yet.
  if (!shop) throw EApplicationError(QStringLiteral("店舗の指定が不正です"));
  TProgressParam progress;
  progress.Prompt = QStringLiteral("店舗日データの調整を行っています...");
  progress.Title = QStringLiteral("店舗日データ調整");
  progress.MaxValue = int(dates.size());
  TCommonDlg::ExecuteProgress(progress);
  // Setting the value to the maximum ends the progress display, however many dates were really
  // handled.
  auto close = [&progress] {
    progress.Value = progress.MaxValue;
    TCommonDlg::ExecuteProgress(progress);
  };
  try {
    int done = 0;
    for (const QString& text : dates) {
      TDateTime date = 0;
      // Text that is no date is skipped without counting as done.
      if (!TryStrToDate(text.trimmed(), date)) continue;
      // The stored day is loaded before the changes, so the parts not chosen in AParam keep their
      // values.
      std::unique_ptr<TShopDailyData> day = db.LoadShopDailyData(shop->Key(), date);
      const TShopDailyType type = DayType(*shop, date);
      if (AParam.DayKind) day->SetIsWeekend(type == sdtHoliday || IsWeekend(date));
      if (const TShopDailyData* def = shop->GetDailyDefs(type, true)) {
        if (AParam.OpenTime) {
          day->SetActive(def->Active());
          day->SetOpenTime(def->OpenTime());
          day->SetCloseTime(def->CloseTime());
        }
        if (AParam.SalesRate) day->SetSalesRate(def->SalesRate());
      }
      // Days are saved one by one. If a later one throws, the loop ends there and the list is not
      // refreshed.
      db.SaveShopDailyData(*day);
      GetCommonProgressDlg().UpdateProgress(++done);
    }
  } catch (...) {
    // The progress display has to be closed on failure too; the error then goes on to the caller.
    close();
    throw;
  }
  close();
  RefreshData();
}

}  // namespace pelok
