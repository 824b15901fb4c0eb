/*
 * Shows one staff member's attendance for a monthly term as a grid with a row per day and a totals
 * row. RefreshForm turns settings into action states and the earliest viewable month, and
 * RefreshData then does the main work: it builds an empty frame, loads masters, plans and stored
 * day records, and walks the days in date order. Cell texts go straight into the grid, while
 * colours, lock icons and flags go into FRowMarks, indexed by grid row, which the paint callback
 * reads later. The day loop also fills the counters from which the totals and summary lines are
 * written, so those steps must come last. A refresh writes as well as reads: past days without a
 * record get an automatic card saved.
 */
#include "ui/timecards/attendanceform.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/attendancestorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/timecardadjustmentsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "lib/workshops.h"
#include "ui/common/attendancerights.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

// Stands in as the detail key of a half day whose record carries none. If no shift detail has this
// key, the day loop writes a fixed half-day caption instead.
const QString HalfKey = QStringLiteral("HALF");
// Column count without the lock column; BuildGridFrame adds one when FUseLock is set.
constexpr int DayColumns = 12;

// Signed minutes from A to B on the clock (hour * 60 + minute).
int MinutesOf(const THMTime& A, const THMTime& B) {
  // There is no wrap at midnight: 9:00 to 17:30 gives 510, but 22:00 to 1:00 gives -1260. Callers
  // treat zero or less as no time, or clamp it.
  return B.AsMinutes() - A.AsMinutes();
}

// Meant for the time cells of a single day. Sums over the term go through TotalTimeText, whose
// hours may pass 24.
QString MinutesText(int AMinutes) {
  THMTime time;
  time.SetAsMinutes(AMinutes);
  return HHNN(time);
}

QString CountText(double AValue) {
  // One optional decimal is enough because days are counted in steps of 1 or 0.5: 3 shows as 3 and
  // 2.5 as 2.5.
  return FormatFloat(QStringLiteral("0.#"), AValue);
}

// These are the kinds whose caption is painted red in the kind column, both for stored records and
// for cards made from the plan.
bool IsLateOrWorse(TAttendanceKind AKind) {
  return AKind == akLate || AKind == akEarly || AKind == akAbsence || AKind == akLateAndEarly;
}

}  // namespace

// When adding, a key not yet in the map starts from 0, because operator[] inserts a zero value.
void SetCounter(TCounterMap& ACounter, const QString& AKey, double AValue, bool AAdd) {
  if (AAdd)
    ACounter[AKey] += AValue;
  else
    ACounter[AKey] = AValue;
}

// Looks up with constFind so that reading a missing key returns ADefault without inserting it.
double GetCounter(const TCounterMap& ACounter, const QString& AKey, double ADefault) {
  const auto found = ACounter.constFind(AKey);
  return found == ACounter.constEnd() ? ADefault : *found;
}

// Creates a missing key at 0 before adding, and returns the new value.
double IncCounter(TCounterMap& ACounter, const QString& AKey, double AAmount) {
  double& value = ACounter[AKey];
  value += AAmount;
  return value;
}

// Hours are not wrapped into days, so 1505 minutes gives 25:05. Both parts are padded to two
// digits.
QString TotalTimeText(int AMinutes) {
  return QStringLiteral("%1:%2")
      .arg(AMinutes / 60, 2, 10, QLatin1Char('0'))
      .arg(AMinutes % 60, 2, 10, QLatin1Char('0'));
}

// The settings one refresh reads.
struct TAttendanceForm::TSettings {
  // 1 counts work above LegalMinutesPerDay as overtime, 0 counts the time after the end limit, and
  // other values leave the overtime column blank.
  int OverCalcMethod = 0;
  // Used when OverCalcMethod is 1; 480 minutes is an eight-hour day.
  int LegalMinutesPerDay = 480;
  // When false, minutes before the start limit are left out of the work time.
  bool IncludeEarlyToWorkTime = false;
  QString DefaultHolidayShift;
  QString DefaultNormalShift;
  // Detail key for a day on which the shop is closed and no plan is stored.
  QString ShopHolidayShift;
  bool ShowOtherShop = true;
  bool ShowWorkTime = true;
  bool ShowMemo = true;
};

// Builds the widgets and actions without reading any settings; visibility and enabled states
// follow in InitControls and RefreshForm.
TAttendanceForm::TAttendanceForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("AttendanceForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("AttendanceForm_Grid"),
                         .RowSelect = true,
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TAttendanceForm::GridGetCellParam, this)});
  layout->addWidget(FGrid);
  FGrid->SetShowSelected(false);
  // Mouse presses arrive at the viewport, not at the grid widget itself, so the filter has to sit
  // there for eventFilter to see them.
  FGrid->viewport()->installEventFilter(this);
  FButtonDisplaySetting = new QPushButton(QStringLiteral("表示設定"), GroupOption());
  FButtonDisplaySetting->setObjectName(QStringLiteral("ButtonDisplaySetting"));
  connect(FButtonDisplaySetting, &QPushButton::clicked, this,
          Guarded([this] { ButtonDisplaySettingClick(); }));

  FActionEdit = NewAction(QStringLiteral("ActionEdit"), QStringLiteral("編集"));
  FActionEdit->setToolTip(QStringLiteral("選択している日付のタイムカードを編集します"));
  FActionDel = NewAction(QStringLiteral("ActionDel"), QStringLiteral("削除"));
  FActionDel->setToolTip(QStringLiteral("選択している日付のタイムカードを削除します"));
  FActionLock = NewAction(QStringLiteral("ActionLock"), QStringLiteral("保護"));
  FActionMultiInput = NewAction(QStringLiteral("ActionMultiInput"), QStringLiteral("まとめて入力"));
  FActionAdjustment = NewAction(QStringLiteral("ActionAdjustment"), QStringLiteral("調整"));
  FActionLogView = NewAction(QStringLiteral("ActionLogView"), QStringLiteral("更新履歴"));
  FActionSchedule = NewAction(QStringLiteral("ActionSchedule"), QStringLiteral("スケジュール表"));
  FActionAttendanceList =
      NewAction(QStringLiteral("ActionAttendanceList"), QStringLiteral("勤怠一覧表"));
  FActionAttendanceList->setToolTip(QStringLiteral("勤怠一覧表を表示します"));
  FPopupAdjustment = new QMenu(this);
  FPopupAdjustment->setObjectName(QStringLiteral("PopupAdjustment"));
  FPopAdjustmentMulti = FPopupAdjustment->addAction(QStringLiteral("まとめて調整"));
  FPopAdjustmentMulti->setObjectName(QStringLiteral("popAdjustmentMulti"));
  FPopupExport = new QMenu(this);
  FPopupExport->setObjectName(QStringLiteral("PopupExport"));
  FPopMultiExport = FPopupExport->addAction(QStringLiteral("まとめてExport"));
  FPopMultiExport->setObjectName(QStringLiteral("popMultiExport"));
  FPopupInputShop = new QMenu(this);
  FPopupInputShop->setObjectName(QStringLiteral("PopupInputShop"));
  // Without a resource module the image indexes keep their initial values and the grid gets no
  // image list.
  if (TResourceModule* resources = ResourceModule()) {
    FLockImageIndex = resources->ImageIndex(QStringLiteral("android-lock"), 18);
    FShopImageIndex = resources->ImageIndex(QStringLiteral("home"), 18);
    FGrid->SetImages(resources->ImageLists(18));
  }
}

TAttendanceForm::~TAttendanceForm() = default;

QAction* TAttendanceForm::NewAction(const QString& AName, const QString& ACaption) {
  // AddActions puts them on the tool bar with their handlers.
  auto* action = new QAction(ACaption, this);
  action->setObjectName(AName);
  return action;
}

// Sets what the base form needs before its own InitControls runs, then adjusts the controls that
// call has set up.
void TAttendanceForm::InitControls() {
  SetAbilities(Abilities() | faMultiPrint);
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetFutureYears(1);
  FMinDate = 0;
  FShowPrintDialog = true;
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  // The base's shop set-up forgets the staff member; one handed over before the first
  // showing (by the overview) is kept.
  const QString staffKey = StaffKey();
  TCustomTotalizationForm::InitControls();
  // The key is put back only if the base call cleared it; a staff member chosen during that call
  // wins.
  if (!staffKey.isEmpty() && StaffKey().isEmpty()) SetStaffKey(staffKey);
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("勤怠表"));
  SetImageName(QStringLiteral("clock"));
  SetUnSelectedStaffText(QStringLiteral("スタッフの選択"));
  SetStaffSelectType(tstAlways);
  SetEnabledCutOff(true);
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  // The drop-down menu is attached to the button that belongs to the action. If the tool bar has
  // no such button, the menu is simply not attached.
  if (QToolButton* button = FindToolButton(FActionAdjustment)) {
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(FPopupAdjustment);
  }
  // ActionExport may be null, so it is tested before the button lookup.
  if (QToolButton* button = ActionExport() ? FindToolButton(ActionExport()) : nullptr) {
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(FPopupExport);
  }
  InfoMessage(QStringLiteral("スタッフを選択してください"));
}

void TAttendanceForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  CutOffEdit()->setValue(ReadAttendanceSettings(LocalSetting()).CutOff);
}

// Reads the whole settings record first and changes just CutOff, so the other attendance settings
// are written back unchanged. The term gets the new cut-off at once, ahead of the base call.
void TAttendanceForm::SaveOptions() {
  TAttendanceSettings settings = ReadAttendanceSettings(LocalSetting());
  settings.CutOff = CutOffEdit()->value();
  WriteAttendanceSettings(LocalSetting(), settings);
  Term().SetCutOff(settings.CutOff);
  TCustomTotalizationForm::SaveOptions();
}

void TAttendanceForm::ButtonDisplaySettingClick() {
  // SaveOptions reads the settings again instead of using a copy held here; CutOff is then taken
  // from the edit control.
  if (GetSettingDialog().Execute(TSettingSections{ssAttendanceDisplay})) SaveOptions();
}

// Must run before RefreshData for its results to count: the adjuster's enabled state decides the
// in and out marks, and ApplyAccessSettings sets the FMinDate limit that RefreshData checks.
void TAttendanceForm::RefreshForm() {
  TCustomTotalizationForm::RefreshForm();
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  const bool adjustment = timeCard.EnabledAdjustment;
  FActionAdjustment->setVisible(adjustment);
  FAdjuster.SetEnabled(adjustment);
  FActionDel->setEnabled(timeCard.AllowEditTime);
  // Locking needs both the setting and a timecard administrator; the setting alone does not show
  // the action.
  FActionLock->setVisible(timeCard.LockType && Database().IsTimecardAdmin());
  FActionMultiInput->setVisible(timeCard.AllowMultiInput);
  FActionLogView->setVisible(timeCard.ShowLog);
  ApplyAccessSettings();
}

// Applies the rights that depend on whether the user is a timecard administrator. Administrators
// are not held to the month limit or to the two shop switches read here.
void TAttendanceForm::ApplyAccessSettings() {
  TApplicationSetting& settings = ApplicationSetting();
  const bool admin = Database().IsTimecardAdmin();
  // Defaults are passed as text and the result is an integer, so the callers below can compare it
  // directly.
  auto master = [&settings](const char* AIdent, const char* ADefault) {
    return ReadTimeCardMasterInt(settings, QString::fromLatin1(AIdent),
                                 QString::fromLatin1(ADefault));
  };
  // 0 and 1 show every month; N from 2 on the current month and the N - 1 before it.
  const int access = master("AttendanceAccessKind", "1");
  // With access 3 in May the offset is -2 months, which makes March 1 the earliest permitted start
  // date.
  if (!admin && access >= 2) FMinDate = IncMonth(StartOfTheMonth(Date()), -(access - 1));
  // The schedule table is not part of this program yet.
  auto* main = dynamic_cast<TMainForm*>(window());
  // Stays false when the form's window is not a TMainForm or the schedule form is not registered;
  // then even an administrator cannot use the action.
  const bool schedule = main && main->Registry().IsRegistered(QStringLiteral("TScheduleListForm"));
  FActionSchedule->setEnabled(schedule && (admin || master("ShowScheduleOnShop", "1") > 0));
  // Users who are not administrators need both the application setting and the master setting, and
  // the latter defaults to off.
  FActionAttendanceList->setEnabled(admin || (ReadTimeCardSettings(settings).ShowAttendanceList &&
                                              master("ShowAttendanceListOnShop", "0") > 0));
  ApplyExportAndPrintRights(*this, settings, admin);
  UpdateMainForm();
}

QString TAttendanceForm::FindShiftDetailKey(TTimeCardShift AShift) const {
  // The pelok:: prefix is needed because an unqualified call would find this member instead of the
  // free function.
  return pelok::FindShiftDetailKey(FShiftDetails, AShift);
}

TShiftDetail* TAttendanceForm::FindShiftDetail(const QString& AKey) const {
  return pelok::FindShiftDetail(FShiftDetails, AKey);
}

// A row outside FRowMarks, such as one painted before the first refresh, gets a shared empty
// entry. It is static, so the returned reference stays valid.
const TAttendanceForm::TRowMarks& TAttendanceForm::RowMarks(int ARow) const {
  static const TRowMarks none;
  return ARow >= 0 && ARow < int(FRowMarks.size()) ? FRowMarks[ARow] : none;
}

// Filled cell by cell: a frame of the term's day rows and a totals row, into which the cards,
// shifts and marks of each day are written.
void TAttendanceForm::BuildGridFrame() {
  FGrid->Clear(false);
  // FUseLock must be up to date before this call, since it decides whether the lock column exists.
  FGrid->SetColCount(FUseLock ? DayColumns + 1 : DayColumns);
  FGrid->SetFixedCols(2);
  FGrid->SetFixedRows(1);
  FGrid->SetDefaultColWidth(56);
  // Headers and widths run in column order and include the lock column as their last entry. The
  // loop below stops at ColCount, so that entry is skipped when locking is off. A new column needs
  // an entry in both arrays.
  static const char* const headers[] = {"日",   "曜",   "出勤", "退出", "休憩", "移動", "労働",
                                        "勤務", "残業", "種別", "詳細", "備考", ""};
  static const int widths[] = {28, 28, 56, 56, 56, 56, 56, 56, 56, 64, 64, 300, 28};
  const int start = int(Term().StartDate());
  const int end = int(Term().EndDate());
  // Both ends of the term are included, hence the + 1.
  const int days = end - start + 1;
  // One row for the header and one for the totals: a 30-day term gives 32 rows, with days in rows
  // 1 to 30 and the totals in row 31.
  FGrid->SetRowCount(days + 2);
  for (int col = 0; col < FGrid->ColCount(); ++col) {
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
    FGrid->SetColWidths(col, widths[col]);
  }
  // Sized like the grid so that a grid row number is also the index of its marks. Assigning fresh
  // entries drops the colours and flags of the previous term.
  FRowMarks.assign(days + 2, TRowMarks());
  for (int i = 0; i < days; ++i) {
    // The cell keeps the full date because GetSelectedDate and GridGetCellParam parse it back;
    // painting shortens it to the day number. The totals row has no date, which is how painting
    // tells it from a day.
    FGrid->SetCells(colDate, i + 1, FormatDateTime(QStringLiteral("yyyy/mm/dd"), start + i));
    FGrid->SetCells(colWeek, i + 1, FormatDateTime(QStringLiteral("ddd"), start + i));
  }
  FGrid->SetCells(colWeek, days + 1, QStringLiteral("計"));
}

void TAttendanceForm::ClearCounts() {
  FCountShift.fill(0);
  FCountAttendance.fill(0);
  FCountShiftDetail.clear();
  FCountShiftDetailGroup.clear();
}

// Remembers the current row and scroll position before the rebuild clears them. The row is
// restored only if it still exists, since another term can have fewer days.
void TAttendanceForm::RefreshData(bool AStoreRow) {
  const int row = FGrid->Row();
  const int top = FGrid->TopRow();
  RefreshData();
  if (AStoreRow && row > 0 && row < FGrid->RowCount()) {
    FGrid->SetRow(row);
    FGrid->SetTopRow(top);
  }
}

// Rebuilds the grid from scratch for the current staff member and term. Early returns leave the
// grid hidden behind a warning message.
void TAttendanceForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FGrid->setVisible(false);
  // The selection holds row numbers, which would point at other days after a change of term.
  FSelectedRows.clear();
  // InitControls sets FMinDate to 0 for no limit, and the first test keeps that value from being
  // taken as a date.
  if (FMinDate > 10 && FMinDate > Term().StartDate()) {
    WarningMessage(QStringLiteral("この期間は表示が許可されていません"));
    return;
  }
  TApplicationSetting& app = ApplicationSetting();
  TCustomIniFile& local = LocalSetting();
  FUseLock = ReadTimeCardCompanySettings(TCompanySettingsView(app)).LockType > 0;
  BuildGridFrame();
  ClearCounts();
  const TTimecardAdjustmentSettings adjustment = ReadTimecardAdjustmentSettings(local);
  FAdjuster.SetBeforeOpen(adjustment.BeforeOpen);
  FAdjuster.SetAfterClose(adjustment.AfterClose);
  FLockedCount = 0;
  int travelTotal = 0;
  if (StaffKey().isEmpty()) {
    ApplyColumnVisibility();
    // FTravelTotal still holds the result of the last completed refresh here, so
    // ApplyColumnVisibility might show the travel column; it is hidden explicitly.
    FGrid->SetColWidths(colMove, -1);
    WarningMessage(QStringLiteral("スタッフを選択してください"));
    return;
  }
  // From here on the grid becomes visible again on leaving the method, even when an exception cuts
  // the loading short.
  struct TShowGrid {
    TExGrid* Grid;
    ~TShowGrid() { Grid->setVisible(true); }
  } showGrid{FGrid};

  InfoMessage(QString());
  TPelokDatabase& db = Database();
  const TDateTime start = Term().StartDate();
  const TDateTime end = Term().EndDate();
  const QString staffKey = StaffKey();
  db.LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  db.LoadMasters(QStringLiteral("ATTENDANCE"), FAttendanceDetails, 0);
  db.LoadMasters(QStringLiteral("SHIFTGROUP"), FShiftDetailGroups, 0);
  db.LoadWorkShops(start, end, FWorkShops);

  const TAttendanceSettings attendance = ReadAttendanceSettings(local);
  TSettings s;
  const TTimeCardSettings timeCard = ReadTimeCardSettings(app);
  const TLocalTimeCardSettings localTimeCard = ReadLocalTimeCardSettings(local);
  s.OverCalcMethod = localTimeCard.OverCalcMethod;
  s.LegalMinutesPerDay = timeCard.LegalMinutesPerDay;
  s.IncludeEarlyToWorkTime = localTimeCard.IncludeEarlyToWorkTime;
  // An empty setting falls back to the detail key found for the shift type. The shop-holiday key
  // below falls back to this result, so it has to be worked out afterwards.
  s.DefaultHolidayShift = timeCard.DefaultHolidayShift.isEmpty() ? FindShiftDetailKey(tcsHoliday)
                                                                 : timeCard.DefaultHolidayShift;
  s.DefaultNormalShift = timeCard.DefaultNormalShift.isEmpty() ? FindShiftDetailKey(tcsNormal)
                                                               : timeCard.DefaultNormalShift;
  s.ShopHolidayShift =
      timeCard.ShopHolidayShift.isEmpty() ? s.DefaultHolidayShift : timeCard.ShopHolidayShift;
  s.ShowOtherShop = attendance.ShowOtherShop;
  s.ShowWorkTime = attendance.ShowWorkTime;
  s.ShowMemo = attendance.ShowMemo;

  TStaff* staff = GetStaff(staffKey);
  TDateTime effectiveEnd = end;
  // Rows after the leave date stay in the grid with their date and weekday but get no plan, card
  // or count.
  if (staff && !staff->CheckEnrolled(end)) effectiveEnd = staff->LeaveDate();
  // A staff member whose shop is not in the list (no shop, or a shop row that is gone) is
  // shown without shop days, from the plans alone.
  TShop* shop = GetStaffShop(staffKey);
  FShopDailyDatas.Clear();
  FDefaultShopDailyData = nullptr;
  if (shop) {
    db.LoadShopDailyDataList(*shop, start, end, FShopDailyDatas, HolidayCalendar());
    FDefaultShopDailyData = shop->GetDailyDefs(sdtGeneral, false);
  }
  // Compared with the shop key of each single-entry record to detect work done at another shop.
  const QString staffShopKey = shop ? shop->Key() : (staff ? staff->ShopKey() : QString());

  // The loop walks this list with one forward-moving index, so it relies on ascending dates.
  const std::vector<TAttendanceDayRow> days = LoadAttendanceDays(db, staffKey, start, end);
  // With the shop's days at hand, the term's stored plans come in one read; a day without
  // one gets the plan the database would make, from the shop's day below.
  TObjectList<TLegacySchedule> plans;
  if (shop) db.LoadSchedules({staffKey}, start, end, plans);
  const TDate today = Date();
  // Deliberately an invalid colour: GridGetCellParam applies valid colours only, so the grid's own
  // text colour remains.
  const QColor fontColor;
  int breakTotal = 0, workTotal = 0, stayTotal = 0, overTotal = 0, weekendWork = 0;
  int lateTotal = 0, earlyTotal = 0;
  double weekendDays = 0;
  const int dayCount = int(end) - int(start) + 1;
  size_t dayIndex = 0;

  // Zero and negative minutes clear the cell, which lets callers pass a difference without
  // checking it first.
  auto setTime = [this](int ACol, int ARow, int AMinutes) {
    FGrid->SetCells(ACol, ARow, AMinutes > 0 ? MinutesText(AMinutes) : QString());
  };

  for (int row = 1; row <= dayCount; ++row) {
    const TDate date = int(start) + row - 1;
    TRowMarks& marks = FRowMarks[row];
    bool weekend = IsWeekend(date);
    // The plan has three sources: the database when there is no shop, the stored plan for this
    // date, or an empty one built here that the shop's day completes below.
    std::unique_ptr<TLegacySchedule> plan;
    if (!shop) {
      plan = db.GetStaffSchedule(staffKey, date, QString());
    } else if (plans.Count() > 0 && int(plans[0]->Date()) == int(date)) {
      // Only the head of the list is compared, so the plans must be in date order with at most one
      // per day; a plan left at the head would block the later ones. ExtractAt hands ownership to
      // the local pointer.
      plan = plans.ExtractAt(0);
    } else {
      plan = std::make_unique<TLegacySchedule>();
      plan->SetSourceKey(staffKey);
      plan->SetDate(date);
      plan->SetColor(0);
      if (staff->Suspended()) plan->SetShift(tcsHoliday);
    }
    TShopDailyData* day = nullptr;
    for (int i = 0; i < FShopDailyDatas.Count(); ++i)
      if (int(FShopDailyDatas[i]->Date()) == int(date)) day = FShopDailyDatas[i];
    // ID 0 marks a plan that is not stored. It takes its hours from the shop's day, and a closed
    // day turns it into a holiday; a stored plan keeps its own shift and hours.
    if (plan->ID() == 0 && day) {
      if (!day->Active()) {
        plan->SetShift(tcsHoliday);
        plan->SetShiftDetailKey(s.ShopHolidayShift);
      }
      plan->SetLimitTime(day->OpenTime());
      plan->SetUntilTime(day->CloseTime());
    }
    // The shop's own day data, when present, overrides the plain calendar test.
    if (day) weekend = day->IsWeekend();
    if (int(date) > int(effectiveEnd)) continue;

    while (dayIndex < days.size() && int(days[dayIndex].Date) < int(date)) ++dayIndex;
    const TAttendanceDayRow* stored =
        dayIndex < days.size() && int(days[dayIndex].Date) == int(date) ? &days[dayIndex] : nullptr;

    if (stored) {
      const auto shift = static_cast<TTimeCardShift>(stored->Shift);
      const auto attendance = static_cast<TAttendanceKind>(stored->Attendance);
      const auto status = static_cast<TTimeCardStatus>(stored->Status);
      // A half day counts as 0.5 in the shift, attendance and weekend day counts.
      const double weight = stored->IsHalf ? 0.5 : 1;
      // The record's own start and end limits come first; an empty one is taken from the plan.
      // Lateness, early arrival and overtime are all measured against these two values.
      THMTime limit(stored->LimitTime);
      if (int(limit) <= 0) limit = plan->LimitTime();
      THMTime until(stored->UntilTime);
      if (int(until) <= 0) until = plan->UntilTime();
      const THMTime in(stored->InTime);
      const THMTime out(stored->OutTime);

      if (shift == tcsHoliday || shift == tcsWorkShop) {
        FGrid->SetCells(colKind, row, GetTimeCardShiftCaption(shift));
      } else {
        if (IsLateOrWorse(attendance)) {
          FGrid->SetCells(colKind, row, GetAttendanceKindCaption(attendance));
          // Colors begins at colOver, so that column must be subtracted from the index.
          marks.Colors[colKind - colOver] = Qt::red;
        }
        // The in-shop or out status replaces a late caption written just above, while the red
        // colour stays.
        if (status == tcInShop || status == tcOut)
          FGrid->SetCells(colKind, row, GetTimeCardStatusCaption(status));
      }
      if (int(in) > 0) FGrid->SetCells(colIn, row, HHNN(in));
      const THMTime beforeOpen(FAdjuster.BeforeOpen());
      const THMTime afterClose(FAdjuster.AfterClose());
      // Marks a clock-in that falls in the window before the start limit, both ends included: with
      // a limit of 9:00 and a window of 0:10, 8:50 to 9:00 is marked. OutMarked mirrors this after
      // the end limit.
      marks.InMarked = FAdjuster.Enabled() && limit - beforeOpen <= in && in <= limit;
      if (int(out) > 0) FGrid->SetCells(colOut, row, HHNN(out));
      marks.OutMarked = FAdjuster.Enabled() && until <= out && out <= until + afterClose;
      QString remark;
      QColor remarkColor = fontColor;

      // Adds the day's work to the cell, the term total and the weekend figures. Without positive
      // work nothing changes, not even the weekend day count. When work time is hidden, the
      // weekend sum uses the span from clock-in to clock-out instead.
      auto addWork = [&](int AWork) {
        if (AWork <= 0) return;
        setTime(colWork, row, AWork);
        workTotal += AWork;
        if (weekend) {
          weekendDays += weight;
          if (s.ShowWorkTime)
            weekendWork += AWork;
          else if (MinutesOf(in, out) > 0)
            weekendWork += MinutesOf(in, out);
        }
      };
      const int stay = MinutesOf(in, out);
      // A day without a clock-out, or with one not later than the clock-in, has no stay, travel or
      // overtime.
      const bool hasStay = int(out) > 0 && stay > 0;

      // With at most one entry the stored minute totals are used as they are; with more, the
      // figures are worked out from the separate time ranges.
      if (stored->Count <= 1) {
        if (stored->ShopKey != staffShopKey && s.ShowOtherShop)
          remark = FindShopName(stored->ShopKey);
        int early = 0;
        if (shift != tcsHoliday && shift != tcsWorkShop && !s.IncludeEarlyToWorkTime &&
            int(in) > 0 && in < limit)
          early = MinutesOf(in, limit);
        if (stored->BreakMinutes > 0) {
          setTime(colBreak, row, stored->BreakMinutes);
          breakTotal += stored->BreakMinutes;
        }
        addWork(stored->WorkMinutes - early);
        if (hasStay) {
          setTime(colStay, row, stay);
          stayTotal += stay;
          // Travel is the part of the in-to-out span not recorded as stay: a span of 540 with 510
          // stay minutes leaves 30.
          const int travel = stay - stored->StayMinutes;
          setTime(colMove, row, travel);
          if (travel > 0) travelTotal += travel;
          if (s.OverCalcMethod == 1) {
            // With 555 stored minutes, 15 of them early, and a legal day of 480, the overtime is
            // 60.
            const int over = std::max(0, stored->WorkMinutes - early - s.LegalMinutesPerDay);
            setTime(colOver, row, over);
            overTotal += over;
          }
        }
      } else {
        TTimeRangeList ranges;
        // Each usable line has the form reference=range. The part before the sign becomes the
        // range's reference, later looked up as a shop key; lines without the sign are skipped.
        for (const QString& line : stored->TimeDetails.split(QStringLiteral("\r\n"))) {
          const int equal = line.indexOf(QLatin1Char('='));
          if (equal < 0) continue;
          ranges.AddFromStrings(line.mid(equal + 1), line.left(equal));
        }
        // Holds plain pointers into ranges, which owns the objects and must outlive this vector.
        std::vector<TTimeRange*> sorted;
        for (int i = 0; i < ranges.Count(); ++i) sorted.push_back(ranges[i]);
        // The gaps below are taken between neighbours, so the ranges must be in time order.
        std::stable_sort(sorted.begin(), sorted.end(), [](TTimeRange* A, TTimeRange* B) {
          if (A->StartTime() != B->StartTime()) return A->StartTime() < B->StartTime();
          return A->EndTime() < B->EndTime();
        });
        // A gap between ranges of the same shop is a break, one between different shops is travel.
        // For A 9:00-12:00, A 13:00-15:00 and B 15:30-18:00 the break is 60 and the travel 30.
        // Overlapping ranges give a gap of 0.
        int sameGap = 0, otherGap = 0, work = 0;
        for (size_t i = 0; i < sorted.size(); ++i) {
          const TTimeRange* r = sorted[i];
          if (i + 1 < sorted.size()) {
            const TTimeRange* n = sorted[i + 1];
            const int gap = std::max(0, MinutesOf(r->EndTime(), n->StartTime()));
            if (r->Reference() == n->Reference())
              sameGap += gap;
            else
              otherGap += gap;
          }
          // A range that starts too early counts from the limit: 8:40-12:00 with a limit of 9:00
          // gives 180 minutes. One that ends before the limit gives 0.
          if (!s.IncludeEarlyToWorkTime && r->StartTime() < limit)
            work += std::max(0, MinutesOf(limit, r->EndTime()));
          else
            work += r->Minutes();
          if (s.ShowOtherShop)
            remark += FindShopName(r->Reference()) + QStringLiteral("(") + HHNN(r->StartTime()) +
                      QStringLiteral("～") + HHNN(r->EndTime()) + QStringLiteral(") ");
        }
        if (sameGap > 0) {
          setTime(colBreak, row, sameGap);
          breakTotal += sameGap;
        }
        addWork(work);
        if (hasStay) {
          setTime(colStay, row, stay);
          stayTotal += stay;
          setTime(colMove, row, otherGap);
          travelTotal += std::max(0, otherGap);
          if (s.OverCalcMethod == 1) {
            // The range work already leaves out the time before the start limit.
            const int over = std::max(0, work - s.LegalMinutesPerDay);
            setTime(colOver, row, over);
            overTotal += over;
          }
        }
      }
      if (!hasStay) {
        FGrid->SetCells(colStay, row, QString());
        FGrid->SetCells(colOver, row, QString());
        FGrid->SetCells(colMove, row, QString());
      }
      // Method 0 measures overtime from the end limit, so leaving at 18:45 with a limit of 18:00
      // gives 45. Method 1 was already handled in the branches above.
      if (s.OverCalcMethod != 1) {
        FGrid->SetCells(colOver, row, QString());
        if (s.OverCalcMethod == 0 && out > until && stay > 0) {
          const int over = MinutesOf(until, out);
          setTime(colOver, row, over);
          if (over > 0) overTotal += over;
        }
      }

      // A record without a detail key gets one by shift: half day or default for a normal shift,
      // the holiday default for a holiday. Absences and workshops get none.
      QString key = stored->ShiftDetailKey;
      if (key.isEmpty()) {
        if (shift == tcsNormal && attendance != akAbsence)
          key = stored->IsHalf ? HalfKey : s.DefaultNormalShift;
        else if (shift == tcsHoliday)
          key = s.DefaultHolidayShift;
      }
      if (TShiftDetail* detail = FindShiftDetail(key)) {
        // Counts one per day even for half days, and also for details that are not visible. Keys
        // are lowered because the summaries look them up in lower case.
        IncCounter(FCountShiftDetail, key.toLower(), 1);
        if (detail->Visible()) FGrid->SetCells(colDetail, row, detail->Name());
        marks.Colors[colDetail - colOver] = CellColorOf(detail->Color());
      } else if (key == HalfKey) {
        FGrid->SetCells(colDetail, row, QStringLiteral("半休"));
      }
      // For a workshop shift ShiftDetailKey is matched against the workshop list, ignoring case,
      // and the short name is preferred.
      if (shift == tcsWorkShop)
        for (int i = 0; i < FWorkShops.Count(); ++i)
          if (QString::compare(FWorkShops[i]->Key(), stored->ShiftDetailKey, Qt::CaseInsensitive) ==
              0) {
            const TWorkShop* workShop = FWorkShops[i];
            remark += workShop->ShortName().isEmpty() ? workShop->Name() : workShop->ShortName();
          }
      if (!stored->AttendanceDetailKey.isEmpty())
        for (int i = 0; i < FAttendanceDetails.Count(); ++i)
          if (QString::compare(FAttendanceDetails[i]->Key(), stored->AttendanceDetailKey,
                               Qt::CaseInsensitive) == 0)
            remark += FAttendanceDetails[i]->Name();
      const QString memo = stored->Memo.trimmed();
      // The colon separates the memo from earlier remark text and is left out when there is none.
      if (!memo.isEmpty()) remark += (remark.isEmpty() ? QString() : QStringLiteral(":")) + memo;
      if (s.ShowMemo) FGrid->SetCells(colRemark, row, remark);
      marks.Colors[colRemark - colOver] = remarkColor;
      if (stored->LockStatus > 0) {
        marks.LockImage = FLockImageIndex;
        ++FLockedCount;
      }
      TTags tags;
      tags.SetAsString(stored->Tags);
      marks.Adjusted = tags.HasTag(QStringLiteral("ADJUSTED"));
      marks.OJT = tags.HasTag(QStringLiteral("OJT"));
      marks.ShopKeys = stored->ShopKeys;
      // An absence on a working day is not a day worked, so it is kept out of the shift count; for
      // normal shifts the next line still counts it as an absence.
      if (!(attendance == akAbsence && shift != tcsHoliday)) FCountShift[shift] += weight;
      if (shift == tcsNormal) FCountAttendance[attendance] += weight;
      // A limit of 9:00 and a clock-in at 9:12 add 12 minutes. The attendance kind must also say
      // late; the times alone are not enough.
      if ((attendance == akLate || attendance == akLateAndEarly) && int(limit) > 0 && in > limit)
        lateTotal += std::max(0, MinutesOf(limit, in));
      if ((attendance == akEarly || attendance == akLateAndEarly) && int(until) > 0)
        earlyTotal += std::max(0, MinutesOf(out, until));
      continue;
    }

    // A day without a card: the plan. Before the first day of work there is none, and no
    // absence (nor an automatic card) is made.
    if (staff && int(date) < int(staff->FirstWorkDay())) continue;
    // The plan is turned into a card in memory, from which the row is drawn and, for days already
    // settled, the record is saved.
    TLegacyTimeCard card;
    plan->Apply(&card);
    card.SetStaffKey(staffKey);
    card.SetCheckMode(db.GetAttendanceCheckMode(staffKey));
    card.SetShopID(shop ? shop->ID() : GetShopIDFromKey(staffShopKey));
    card.SetShopKey(staffShopKey);
    card.Tags().Add(QStringLiteral("AUTO"));
    card.SetDate(date);
    // Fills the default detail in the same way as for stored records; other shifts keep an empty
    // key.
    if (card.ShiftDetailKey().isEmpty()) {
      if (card.Shift() == tcsNormal)
        card.SetShiftDetailKey(s.DefaultNormalShift);
      else if (card.Shift() == tcsHoliday)
        card.SetShiftDetailKey(s.DefaultHolidayShift);
    }
    // A past working day without a record becomes an absence. Today is excluded because the staff
    // member may still clock in. The detail key is cleared, so the absence shows no shift detail.
    if (int(date) < int(today) && card.Shift() == tcsNormal) {
      card.SetAttendance(akAbsence);
      card.SetIsHalf(false);
      card.SetShiftDetailKey(QString());
    }
    if (IsLateOrWorse(card.Attendance())) {
      FGrid->SetCells(colKind, row, GetAttendanceKindCaption(card.Attendance()));
      marks.Colors[colKind - colOver] = Qt::red;
    } else {
      FGrid->SetCells(colKind, row, GetTimeCardShiftCaption(card.Shift()));
    }
    if (TShiftDetail* detail = FindShiftDetail(card.ShiftDetailKey()))
      if (detail->Visible()) {
        FGrid->SetCells(colDetail, row, detail->Name());
        marks.Colors[colDetail - colOver] = CellColorOf(detail->Color());
      }
    if (card.LockStatus() == lsLocked) {
      marks.LockImage = FLockImageIndex;
      ++FLockedCount;
    }
    marks.ShopKeys = ShopKey();
    // Future days, and today while a normal shift is still open, are drawn in grey and neither
    // counted nor saved, so a later change of plan or a clock-in can still take effect.
    if (int(date) > int(today) || (int(date) == int(today) && card.Shift() == tcsNormal)) {
      for (QColor& color : marks.Colors) color = QColor(0xC0, 0xC0, 0xC0);
      continue;
    }
    if (card.Attendance() != akAbsence) FCountShift[card.Shift()] += 1;
    if (card.Shift() == tcsNormal) FCountAttendance[card.Attendance()] += 1;
    IncCounter(FCountShiftDetail, card.ShiftDetailKey().toLower(), 1);
    // Displaying a term therefore writes to the database: past days, and a holiday or workshop
    // today, are stored as automatic cards.
    db.SaveTimeCard(card, false);
  }

  // Totals.
  const int totalRow = dayCount + 1;
  auto total = [this, totalRow](int ACol, int AMinutes) {
    FGrid->SetCells(ACol, totalRow, AMinutes > 0 ? TotalTimeText(AMinutes) : QString());
  };
  total(colBreak, breakTotal);
  total(colMove, travelTotal);
  total(colWork, workTotal);
  total(colStay, stayTotal);
  total(colOver, overTotal);

  // Needs the finished detail counts, so it runs after the day loop. A detail listed in two groups
  // is added to both.
  for (int i = 0; i < FShiftDetailGroups.Count(); ++i)
    if (auto* group = dynamic_cast<TShiftDetailGroup*>(FShiftDetailGroups[i]))
      for (int k = 0; k < group->ShiftKeys().Count(); ++k)
        IncCounter(FCountShiftDetailGroup, group->Key().toLower(),
                   GetCounter(FCountShiftDetail, group->ShiftKeys().Strings(k).toLower(), 0));

  // Pads the number on the left to six characters so that the figures of the summary lines align.
  auto days6 = [](double AValue, const QString& AUnit) {
    return QStringLiteral("%1").arg(CountText(AValue), 6) + QStringLiteral(" ") + AUnit;
  };
  if (attendance.ShowSummary) {
    // The lines go into the remark column, starting in the totals row and continuing below it.
    QStringList lines;
    if (attendance.ShowDaysSummary)
      lines << QStringLiteral("出勤日数 : ") + days6(FCountShift[tcsNormal], QStringLiteral("日 "));
    if (FCountShift[tcsWorkShop] > 0)
      lines << QStringLiteral("講習日数 : ") +
                   days6(FCountShift[tcsWorkShop], QStringLiteral("日 "));
    if (attendance.ShowWeekendSummary) {
      // The weekend days are taken out of normal and workshop days together: 20 + 1 - 4.5 gives
      // 16.5.
      const double weekdays = FCountShift[tcsNormal] + FCountShift[tcsWorkShop] - weekendDays;
      QString line = QStringLiteral("　平日 : ") + days6(weekdays, QStringLiteral("日 "));
      if (s.ShowWorkTime)
        line += QStringLiteral(" (") + TotalTimeText(workTotal - weekendWork) + QStringLiteral(")");
      lines << line;
      line = QStringLiteral("　土日祝 : ") + days6(weekendDays, QStringLiteral("日 "));
      if (s.ShowWorkTime)
        line += QStringLiteral(" (") + TotalTimeText(weekendWork) + QStringLiteral(")");
      lines << line;
    }
    if (attendance.ShowAbsenceSummary)
      lines << QStringLiteral("欠勤日数 : ") +
                   days6(FCountAttendance[akAbsence], QStringLiteral("日 "));
    const bool lateAndEarly = attendance.ShowLateAndEarlyTime;
    // Late and early lines need the setting and at least one minute in total; days that were both
    // late and early count in both lines.
    if (lateTotal > 0 && lateAndEarly)
      lines << QStringLiteral("遅刻 : ") +
                   days6(FCountAttendance[akLate] + FCountAttendance[akLateAndEarly],
                         QStringLiteral("回 ")) +
                   QStringLiteral(" (") + TotalTimeText(lateTotal) + QStringLiteral(")");
    if (earlyTotal > 0 && lateAndEarly)
      lines << QStringLiteral("早退 : ") +
                   days6(FCountAttendance[akEarly] + FCountAttendance[akLateAndEarly],
                         QStringLiteral("回 ")) +
                   QStringLiteral(" (") + TotalTimeText(earlyTotal) + QStringLiteral(")");
    if (attendance.ShowShiftDetailSummary) {
      if (attendance.UseShiftDetailGroup) {
        lines << QStringLiteral("[勤務詳細グループ集計]");
        for (int i = 0; i < FShiftDetailGroups.Count(); ++i)
          lines << FShiftDetailGroups[i]->Name() + QStringLiteral(" : ") +
                       days6(GetCounter(FCountShiftDetailGroup,
                                        FShiftDetailGroups[i]->Key().toLower(), 0),
                             QStringLiteral("回"));
      } else {
        lines << QStringLiteral("[勤務詳細別集計]");
        for (int i = 0; i < FShiftDetails.Count(); ++i)
          lines << FShiftDetails[i]->Name() + QStringLiteral(" : ") +
                       days6(GetCounter(FCountShiftDetail, FShiftDetails[i]->Key().toLower(), 0),
                             QStringLiteral("回 "));
      }
    }
    // The rows must exist before the lines are written, and FRowMarks has to grow with them to
    // keep its index equal to the grid row. With totalRow 31 and six lines the grid ends up with
    // 37 rows, the last being row 36.
    FGrid->SetRowCount(std::max(FGrid->RowCount(), totalRow + int(lines.size())));
    FRowMarks.resize(FGrid->RowCount());
    for (int i = 0; i < lines.size(); ++i) FGrid->SetCells(colRemark, totalRow + i, lines[i]);
    FGrid->SetRowCount(totalRow + std::max(1, int(lines.size())));
  } else {
    // The compact form puts everything into the one remark cell of the totals row and leaves out
    // counts of zero.
    QStringList items;
    auto item = [&items](const QString& ACaption, double ACount, const QString& AUnit) {
      if (ACount > 0) items << ACaption + QStringLiteral(":") + CountText(ACount) + AUnit;
    };
    item(GetTimeCardShiftCaption(tcsHoliday), FCountShift[tcsHoliday], QStringLiteral("日"));
    item(GetTimeCardShiftCaption(tcsWorkShop), FCountShift[tcsWorkShop], QStringLiteral("日"));
    item(QStringLiteral("遅刻"), FCountAttendance[akLate], QStringLiteral("回"));
    item(QStringLiteral("早退"), FCountAttendance[akEarly], QStringLiteral("回"));
    item(QStringLiteral("欠勤"), FCountAttendance[akAbsence], QStringLiteral("回"));
    FGrid->SetCells(colRemark, totalRow, items.join(QLatin1Char(' ')));
  }
  // Must be stored before the next call, which uses it to decide on the travel column.
  FTravelTotal = travelTotal;
  ApplyColumnVisibility();
}

// Hides a column by giving it width -1; a column shown again returns to the default width unless a
// width is passed. Travel also needs some travel time in the term, so the column disappears in
// months without any.
void TAttendanceForm::ApplyColumnVisibility() {
  const TAttendanceSettings attendance = ReadAttendanceSettings(LocalSetting());
  const int width = FGrid->DefaultColWidth();
  auto show = [this, width](int ACol, bool AVisible, int AWidth = 0) {
    FGrid->SetColWidths(ACol, AVisible ? (AWidth > 0 ? AWidth : width) : -1);
  };
  show(colBreak, attendance.ShowBreakTime);
  show(colMove, FTravelTotal > 0 && attendance.ShowMoveTime);
  show(colWork, attendance.ShowWorkTime);
  show(colStay, attendance.ShowStayTime);
  show(colOver, attendance.ShowOverTime);
  show(colDetail, attendance.ShowShiftDetail, 64);
}

// Returns 0 when no day is selected. The header is excluded by its row number, and the totals and
// summary rows because their date cell does not parse.
TDateTime TAttendanceForm::GetSelectedDate() const {
  const int row = FGrid->Row();
  if (row <= 0 || row >= FGrid->RowCount()) return 0;
  TDateTime date = 0;
  return TryStrToDate(FGrid->Cells(colDate, row), date) ? date : 0;
}

// Decides how a cell is drawn from the row's marks; the stored cell text stays untouched. Later
// assignments override earlier ones, so the order of the blocks matters: date colours, row
// colours, lock image, clock marks, and the selection background last.
void TAttendanceForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const TRowMarks& marks = RowMarks(ARow);
  const QString dateText = FGrid->Cells(colDate, ARow);
  if (ACol == colDate || ACol == colWeek) {
    AParam.Alignment = taCenter;
    if (ACol == colWeek) AParam.IsFixedCol = true;
    TDateTime date = 0;
    if (!dateText.isEmpty() && TryStrToDate(dateText, date)) {
      if (ACol == colDate) AParam.Text = FormatDateTime(QStringLiteral("d"), date);
      // On screen an adjusted day is white on grey instead of the weekend colours; in print it
      // keeps the ordinary colours.
      if (ACol == colDate && marks.Adjusted && !FGrid->IsPrinting()) {
        AParam.TextColor = Qt::white;
        AParam.BackColor = Qt::gray;
      } else {
        // Days are numbered from Sunday as 1 to Saturday as 7.
        const int week = DayOfWeek(date);
        if (week == 1 || GetIsHoliday(date) == 2)
          AParam.TextColor = Qt::red;
        else if (week == 7)
          AParam.TextColor = Qt::blue;
      }
    }
  } else {
    // A row without a date carries summary text, which is right-aligned in the remark column.
    AParam.Alignment = (ACol == colRemark && dateText.isEmpty()) ? taRightJustify : taCenter;
  }
  // An invalid colour means the day loop set none, and the text colour is left alone. The range
  // test also keeps the index inside Colors.
  if (ACol >= colOver && ACol <= colRemark && marks.Colors[ACol - colOver].isValid())
    AParam.TextColor = marks.Colors[ACol - colOver];
  if (ACol == colLock) {
    if (FGrid->IsPrinting()) {
      AParam.Text.clear();
    } else {
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = marks.LockImage;
      AParam.Text.clear();
    }
  }
  if (!FGrid->IsPrinting()) {
    if (FAdjuster.Enabled() && (ACol == colIn || ACol == colOut)) {
      const bool marked = ACol == colIn ? marks.InMarked : marks.OutMarked;
      // An unmarked time gets an invalid colour, meaning no special one. With the adjuster off,
      // neither the blue nor the underline is applied.
      AParam.TextColor = marked ? QColor(Qt::blue) : QColor();
      if (marks.OJT) AParam.TextStyle |= fsUnderline;
    }
    // Comes last so that a selected row covers the grey background of an adjusted date.
    if (FSelectedRows.contains(ARow)) AParam.BackColor = FGrid->SelectedColor();
  }
}

// Keeps the selection of several rows in FSelectedRows: a plain click replaces it, Ctrl toggles a
// row, Shift selects a range. Clicks on the header or outside the cells are ignored.
void TAttendanceForm::GridMouseDown(int ACol, int ARow, Qt::KeyboardModifiers AShift) {
  if (ACol < 0 || ACol >= FGrid->ColCount() || ARow < 1 || ARow >= FGrid->RowCount()) return;
  if (AShift & Qt::ShiftModifier) {
    // With nothing selected these bounds make a Shift click select from row 1 to the clicked row.
    int min = 1, max = 9999;
    if (!FSelectedRows.isEmpty()) {
      min = *std::min_element(FSelectedRows.begin(), FSelectedRows.end());
      max = *std::max_element(FSelectedRows.begin(), FSelectedRows.end());
    }
    // With rows 5 and 8 selected, a Shift click on 10 selects 8 to 10, on 6 selects 5 to 6, and on
    // 3 selects 3 to 5. The old selection is replaced by that range.
    int from = ARow, to = ARow;
    if (ARow > max) {
      from = max;
    } else if (ARow >= min) {
      from = min;
    } else {
      to = min;
    }
    FSelectedRows.clear();
    for (int row = from; row <= to; ++row) FSelectedRows << row;
  } else if (AShift & Qt::ControlModifier) {
    // removeOne reports whether the row was there; if not, it is added, which makes the click a
    // toggle.
    if (!FSelectedRows.removeOne(ARow)) FSelectedRows << ARow;
  } else {
    FSelectedRows = {ARow};
  }
  // The highlight exists only in the paint callback, so a repaint is needed to show the new
  // selection.
  FGrid->viewport()->update();
}

bool TAttendanceForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FGrid->viewport() && AEvent->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(AEvent);
    // Starting at -1 means GridMouseDown ignores the click if no cell is found.
    int col = -1, row = -1;
    FGrid->MouseToCell(mouse->position().toPoint().x(), mouse->position().toPoint().y(), col, row);
    RunGuarded([&] { GridMouseDown(col, row, mouse->modifiers()); });
  }
  // The press is passed on after the selection is updated, so it is not swallowed here and the
  // grid can still handle it.
  return TCustomTotalizationForm::eventFilter(AWatched, AEvent);
}

}  // namespace pelok
