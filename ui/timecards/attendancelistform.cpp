/*
 * Builds a month matrix with one row per staff member and one column per day, followed by count
 * columns, and prints it for several months or people. RefreshData loads masters, shop days,
 * schedules and time cards, picks one card per staff member and day, and then fills the cells up
 * to today from that card or, where none exists, from a stored or generated plan. While filling,
 * it collects the per-person counts that the columns on the right show. The painting, click and
 * export callbacks read the grid, the colours and the card index it leaves behind, so they depend
 * on its last run.
 */
#include "ui/timecards/attendancelistform.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "lib/workshops.h"
#include "lib/yearmonths.h"
#include "ui/common/attendancerights.h"
#include "ui/common/commondialog.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

// Columns 0 to 2 hold the staff key, the display name and the rank key (hidden by its width), so
// the first day of the term sits in column 3.
constexpr int FirstDayCol = 3;

// The fallback keeps a cell from staying blank when a master has no short name.
QString ShortOrName(const TBaseObject* AItem) {
  return AItem->ShortName().isEmpty() ? AItem->Name() : AItem->ShortName();
}

// Packs a cell into one hash key: column 5 of row 2 becomes 2 * 65536 + 5 = 131077. This is
// unambiguous as long as the column is not negative and stays below 65536.
qint64 CellId(int ACol, int ARow) {
  return (qint64(ARow) << 16) | ACol;
}

// A master key as the counters hold it, ignoring case. Keys are upper-case ASCII ("SHIFT_1_3")
// and are kept as they are, shared rather than copied: every cell counts two keys.
QString FoldedKey(const QString& AKey) {
  // One lower-case or non-ASCII character is enough to take the slower path, since toUpper then
  // may change the text; otherwise the implicitly shared original is returned.
  for (const QChar c : AKey)
    if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
      return AKey.toUpper();
  return AKey;
}

// A number of days as "0.#日" shows it; whole numbers, by far the most, without taking the
// format apart.
QString DaysText(double AValue) {
  // The bound keeps the cast to qint64 well inside its range. 3.0 gives "3日" here, while 2.5 goes
  // through the format and gives "2.5日".
  if (AValue == std::floor(AValue) && std::abs(AValue) < 1e9)
    return QString::number(qint64(AValue)) + QStringLiteral("日");
  return FormatFloat(QStringLiteral("0.#日"), AValue);
}

}  // namespace

// --- TTimecardCounts ----------------------------------------------------------------------

void TTimecardCounts::Clear() {
  // The counters are sparse hashes, so after clearing, a lookup yields the caller's default
  // instead of a stored zero.
  CountShift.clear();
  CountAttendance.clear();
  CountShiftDetail.clear();
  CountShiftDetailGroup.clear();
  CountAttendanceDetail.clear();
  MinutesAttendance.clear();
  WorkingDays = 0;
}

// Returns the counter a master key belongs to, or null for a key that belongs to none, such as
// "HALF" or an empty one. GetCount and Inc both go through here, so a new key type needs to be
// added in this one place. The prefix is matched exactly; the folding in FoldedKey matters for the
// rest of the key.
QHash<QString, double>* TTimecardCounts::Route(const QString& AKey) {
  // The key's master type is its text before the first "_" (GetMasterTypeFromKey), read
  // here without taking the key apart: every cell counts two keys.
  const qsizetype mark = AKey.indexOf(QLatin1Char('_'));
  // Covers both a key without "_" (-1, also for an empty key) and one that starts with it (0).
  if (mark <= 0) return nullptr;
  // The view points into AKey and copies nothing; it must not outlive the call.
  const QStringView type = QStringView(AKey).left(mark);
  if (type == QLatin1String("SHIFT")) return &CountShiftDetail;
  if (type == QLatin1String("ATTENDANCE")) return &CountAttendanceDetail;
  if (type == QLatin1String("SHIFTGROUP")) return &CountShiftDetailGroup;
  return nullptr;
}

int TTimecardCounts::GetCount(TTimeCardShift AShift, int ADefault) const {
  return CountShift.value(AShift, ADefault);
}

int TTimecardCounts::GetCount(TAttendanceKind AKind, int ADefault) const {
  return CountAttendance.value(AKind, ADefault);
}

double TTimecardCounts::GetCount(const QString& AKey, double ADefault) const {
  // The cast serves to share Route with the counting methods. Nothing is changed through it,
  // because value() does not insert a missing key.
  auto* self = const_cast<TTimecardCounts*>(this);
  const QHash<QString, double>* counter = self->Route(AKey);
  return counter ? counter->value(FoldedKey(AKey), ADefault) : ADefault;
}

int TTimecardCounts::GetMinutes(TAttendanceKind AKind, int ADefault) const {
  return MinutesAttendance.value(AKind, ADefault);
}

// The hash creates a missing entry with 0, so the first call returns 1.
int TTimecardCounts::Inc(TTimeCardShift AShift) {
  return ++CountShift[AShift];
}

int TTimecardCounts::Inc(TAttendanceKind AKind) {
  return ++CountAttendance[AKind];
}

// Adds to the key's counter and returns the new sum. A key without a counter is dropped and gives
// 0, so callers may pass an empty detail key without checking it first.
double TTimecardCounts::Inc(const QString& AKey, double AAmount) {
  QHash<QString, double>* counter = Route(AKey);
  if (!counter) return 0;
  return (*counter)[FoldedKey(AKey)] += AAmount;
}

// Adding 0 minutes still creates the entry, which reads the same as a missing one when the default
// is 0.
int TTimecardCounts::IncMinutes(TAttendanceKind AKind, int AMinutes) {
  return MinutesAttendance[AKind] += AMinutes;
}

// --- TAttendanceListForm ------------------------------------------------------------------

TAttendanceListForm::TAttendanceListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("AttendanceListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  // The grid calls back into the form for painting, export and clicks. These callbacks rely on the
  // key in column 0 and on FTotalCol, both kept up by RefreshData.
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("AttendanceListForm_Grid"),
                         .Images = true,
                         .CellParam = std::bind_front(&TAttendanceListForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TAttendanceListForm::GridSaveToCSV, this),
                         .CellClick = std::bind_front(&TAttendanceListForm::GridCellClick, this)});
  layout->addWidget(FGrid);
  // Without tracking, Qt reports mouse moves over the widget only while a button is pressed.
  FGrid->setMouseTracking(true);
  FCBoxShowShopName = new QCheckBox(QStringLiteral("店舗名を表示する"), GroupOption());
  FCBoxShowShopName->setObjectName(QStringLiteral("CBoxShowShopName"));
  FCBoxShowTotal = new QCheckBox(QStringLiteral("合計を表示する"), GroupOption());
  FCBoxShowTotal->setObjectName(QStringLiteral("CBoxShowTotal"));
  FCBoxShowRankColor = new QCheckBox(QStringLiteral("ランクで色分け"), GroupOption());
  FCBoxShowRankColor->setObjectName(QStringLiteral("CBoxShowRankColor"));
  FButtonHolidaySetting = new QPushButton(QStringLiteral("表示設定"), GroupOption());
  FButtonHolidaySetting->setObjectName(QStringLiteral("ButtonHolidaySetting"));
  // SaveOptions runs only when the dialog reports success. It reads the stored settings again
  // first, so what the dialog wrote for fields without a control here is kept.
  connect(FButtonHolidaySetting, &QPushButton::clicked, this, Guarded([this] {
            if (GetSettingDialog().Execute(TSettingSections{ssAttendanceDisplay})) SaveOptions();
          }));
}

TAttendanceListForm::~TAttendanceListForm() = default;

void TAttendanceListForm::AddActions() {
  // The table fills the action members, so it has to run before the menu below takes them over.
  AddActionTable({
      {&FActionStaffSelect, QStringLiteral("ActionStaffSelect"), QStringLiteral("スタッフ選択"),
       [this] { ActionStaffSelectExecute(); }, QString(), QStringLiteral("checkmark")},
      {&FActionShiftSelect, QStringLiteral("ActionShiftSelect"), QStringLiteral("勤務詳細選択"),
       [this] { ActionShiftSelectExecute(); }, QString(), QStringLiteral("checkmark")},
      {&FActionAttendance, QStringLiteral("ActionAttendance"), QStringLiteral("勤怠表"),
       [this] { ActionAttendanceExecute(); }, QStringLiteral("勤怠表を表示します"),
       QStringLiteral("list29")},
      {&FActionSchedule, QStringLiteral("ActionSchedule"), QStringLiteral("スケジュール表"),
       [this] { ActionScheduleExecute(); }, QStringLiteral("スケジュール表を表示します"),
       QStringLiteral("calendar51")},
  });
  // The popup that GridCellClick opens on a staff cell. It shares the form's actions, so enabling
  // or hiding an action applies to the menu too.
  FPopupTool = new QMenu(this);
  FPopupTool->addAction(FActionAttendance);
  FPopupTool->addAction(FActionSchedule);
  TCustomTotalizationForm::AddActions();
}

void TAttendanceListForm::InitControls() {
  // The abilities, the tax choice and the term mode are set ahead of the inherited InitControls,
  // the title and the cut-off after it.
  SetAbilities(Abilities() | faMultiPrint);
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  // The columns are the days of one month, so another term mode would not fit the layout.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  // Amounts appear nowhere here: no tax note.
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("勤怠一覧表"));
  SetImageName(QStringLiteral("table21"));
  SetStaffSelectType(tstNone);
  SetEnabledCutOff(true);
  // With the flag set, SelectPrinter asks for a printer; MultiPrint clears it for the length of
  // its run.
  FShowPrintDialog = true;
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  // A provisional limit until the first RefreshData computes the real one, so that a paint before
  // that takes columns 3 to 98 for days and not for counts.
  FTotalCol = 99;
  // The setting decides here whether the action is shown; ApplyAccessSettings decides whether it
  // is enabled.
  FActionAttendance->setVisible(ReadTimeCardSettings(ApplicationSetting()).ShowAttendance);
}

void TAttendanceListForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TAttendanceSettings settings = ReadAttendanceSettings(LocalSetting());
  CutOffEdit()->setValue(settings.CutOff);
  FCBoxShowShopName->setChecked(settings.ShowShopName);
  FCBoxShowTotal->setChecked(settings.ShowTotal);
  FCBoxShowRankColor->setChecked(settings.ShowRankColor);
}

// Stores the controls' state and brings the term and the caption in line with it.
void TAttendanceListForm::SaveOptions() {
  TCustomIniFile& local = LocalSetting();
  // Starts from the stored record because it also holds fields without a control on this form,
  // such as the shift detail summary and its grouping; writing a fresh record would reset them.
  TAttendanceSettings settings = ReadAttendanceSettings(local);
  settings.CutOff = CutOffEdit()->value();
  settings.ShowShopName = FCBoxShowShopName->isChecked();
  settings.ShowTotal = FCBoxShowTotal->isChecked();
  settings.ShowRankColor = FCBoxShowRankColor->isChecked();
  WriteAttendanceSettings(local, settings);
  Term().SetCutOff(settings.CutOff);
  // Has to follow the writing, since UpdateCaption reads ShowShopName from the stored settings and
  // not from the check box.
  UpdateCaption();
  TCustomTotalizationForm::SaveOptions();
}

// With the shop name switched on the inherited caption is used; otherwise the title, the term and
// the caption's addition are joined here without the shop.
void TAttendanceListForm::UpdateCaption() {
  if (ReadAttendanceSettings(LocalSetting()).ShowShopName) {
    TCustomTotalizationForm::UpdateCaption();
    return;
  }
  setWindowTitle(Title() + QStringLiteral(" ") + Term().AsString() + AddCaption());
  UpdateMainForm();
}

// Runs at the start of each RefreshData, so changed settings or rights take effect with the next
// refresh.
void TAttendanceListForm::ApplyAccessSettings() {
  TApplicationSetting& settings = ApplicationSetting();
  const bool admin = Database().IsTimecardAdmin();
  FActionAttendance->setEnabled(
      TimeCardLinkAllowed(settings, admin, QStringLiteral("ShowAttendance"),
                          QStringLiteral("AttendanceAccessKind"), QStringLiteral("1")));
  // The schedule list is another folder's screen; without it the action stays off.
  const auto* main = dynamic_cast<TMainForm*>(window());
  const bool scheduleExists =
      main && main->Registry().IsRegistered(QStringLiteral("TScheduleListForm"));
  FActionSchedule->setEnabled(scheduleExists &&
                              TimeCardLinkAllowed(settings, admin, QStringLiteral("ShowSchedule"),
                                                  QStringLiteral("ShowScheduleOnShop"),
                                                  QStringLiteral("1")));
  ApplyExportAndPrintRights(*this, settings, admin);
  UpdateMainForm();
}

QString TAttendanceListForm::FindShiftDetailKey(TTimeCardShift AShift) const {
  // The qualification is needed: inside the class the bare name finds this member, which hides the
  // free function of the same name.
  return pelok::FindShiftDetailKey(FShiftDetails, AShift);
}

TShiftDetail* TAttendanceListForm::FindShiftDetail(const QString& AKey) const {
  return pelok::FindShiftDetail(FShiftDetails, AKey);
}

// Null for a staff member without a row. The pointer leads into FCounts, which RefreshData
// empties, so it must not be kept across a refresh.
const TTimecardCounts* TAttendanceListForm::Counts(const QString& AStaffKey) const {
  const auto found = FCounts.find(AStaffKey);
  return found == FCounts.end() ? nullptr : &found->second;
}

// A cell without its own colour yields an invalid QColor, which callers test with isValid().
QColor TAttendanceListForm::CellColor(int ACol, int ARow) const {
  return FCellColors.value(CellId(ACol, ARow));
}

// Rows 0 and 1 are headers. The blank row that stays when nobody is listed gives an empty key as
// well, so callers need just one check.
QString TAttendanceListForm::StaffKeyOfRow(int ARow) const {
  return ARow >= 2 && ARow < FGrid->RowCount() ? FGrid->Cells(0, ARow) : QString();
}

// Looks the card up in a flat table with FDayCount places per staff member. With 31 days, slot 2
// and the fourth day of the term it reads place 2 * 31 + 3 = 65. The result is null for a staff
// member without a row, a day outside the loaded term or a day without a card.
TLegacyTimeCard* TAttendanceListForm::FindTimeCard(const QString& AStaffKey,
                                                   TDateTime ADate) const {
  const auto slot = FStaffSlots.constFind(AStaffKey);
  const int day = int(ADate) - FFirstDay;
  if (slot == FStaffSlots.cend() || day < 0 || day >= FDayCount) return nullptr;
  return FCardSlots[size_t(*slot) * size_t(FDayCount) + size_t(day)];
}

TLegacySchedule* TAttendanceListForm::FindSchedule(const QString& AStaffKey, TDateTime ADate) {
  return FindSchedule(AStaffKey, GetStaff(AStaffKey), ADate);
}

// Returns the plan of a day, generating one when none is stored. A suspended staff member gets a
// holiday; otherwise the opening hours and closed days of the shop decide. The generated plan goes
// into the same list and index as the loaded ones, so a second request finds it again, and it is
// owned by FSchedules.
TLegacySchedule* TAttendanceListForm::FindSchedule(const QString& AStaffKey, const TStaff* AStaff,
                                                   TDateTime ADate) {
  if (TLegacySchedule* found = FSchedulesByDay.value(TDayKey(AStaffKey, int(ADate)))) return found;
  auto plan = std::make_unique<TLegacySchedule>();
  plan->SetSourceKey(AStaffKey);
  plan->SetDate(int(ADate));
  // No detail key is set here; RefreshData later counts such a day under the default holiday
  // detail.
  if (AStaff && AStaff->Suspended()) {
    plan->SetShift(tcsHoliday);
  } else {
    // The shop chosen on the form takes precedence over the staff member's own. With neither, the
    // plan stays without hours.
    TShop* shop = !ShopKey().isEmpty() ? GetShop(ShopKey())
                  : AStaff             ? GetShop(AStaff->ShopKey())
                                       : nullptr;
    if (shop) {
      // Shop days are shared by everyone planned in that shop, so a missing one is generated for
      // the first staff member who needs it and reused for the others.
      TShopDailyData* day = FShopDailiesByDay.value(TDayKey(shop->Key(), int(ADate)));
      if (!day) {
        auto made = std::make_unique<TShopDailyData>();
        made->SetShopKey(shop->Key());
        made->SetShopID(shop->ID());
        made->SetDate(int(ADate));
        const bool national = GetIsHoliday(ADate) == 2;
        TShopDailyData* def = nullptr;
        // A national holiday uses the shop's holiday hours unless the shop runs such days like the
        // rest of the week.
        if (national && !shop->NationalHolidayAsWeek()) {
          def = shop->GetDailyDefs(sdtHoliday, true);
          made->SetIsWeekend(true);
        } else {
          // The cast requires the weekday values of TShopDailyType to match the numbers of
          // DayOfWeek, which this form reads as 1 for Sunday and 7 for Saturday.
          def = shop->GetDailyDefs(static_cast<TShopDailyType>(DayOfWeek(ADate)), true);
        }
        if (def) {
          made->SetOpenTime(def->OpenTime());
          made->SetCloseTime(def->CloseTime());
          made->SetActive(def->Active());
        }
        // Comes after the definition's own flag so that a holiday of the shop closes a day on
        // which the week's pattern has it open.
        if (shop->IsHoliday(ADate)) made->SetActive(false);
        // The raw pointer is taken before the move, which leaves made empty; the object itself
        // stays where it is under the list's ownership.
        day = made.get();
        FShopDailiesByDay.insert(TDayKey(shop->Key(), int(ADate)), day);
        FShopDailies.Add(std::move(made));
      }
      // The opening time doubles as the planned start, which RefreshData compares with the clock
      // to decide whether today already counts as an absence.
      plan->SetLimitTime(day->OpenTime());
      plan->SetUntilTime(day->CloseTime());
      // A closed day becomes a holiday with a detail of its own. FShop_Holiday_Shift is worked out
      // in RefreshData, so that must happen before plans are generated.
      if (!day->Active()) {
        plan->SetShift(tcsHoliday);
        plan->SetShiftDetailKey(FShop_Holiday_Shift);
      }
    }
  }
  // Kept for the return value, because plan is empty once it has been moved into the list.
  TLegacySchedule* result = plan.get();
  FSchedulesByDay.insert(TDayKey(AStaffKey, int(ADate)), result);
  FSchedules.Add(std::move(plan));
  return result;
}

// Choosing nothing and choosing everything both mean no filter: with 8 details, 3 selected keys
// filter, while 0 or 8 do not. The test goes by number and does not compare the keys.
bool TAttendanceListForm::ShiftFilterActive() const {
  return !FSelectedShiftKeys.isEmpty() && FSelectedShiftKeys.size() < FShiftDetails.Count();
}

// Joins with "/" the workshops the staff member attends on that day. Each matching schedule adds
// an entry, so a workshop held twice that day appears twice. The text is empty if there is none.
QString TAttendanceListForm::WorkShopNames(const QString& AStaffKey, TDateTime ADate) const {
  QString text;
  for (int i = 0; i < FWorkShops.Count(); ++i) {
    const TWorkShop* workShop = FWorkShops[i];
    bool student = false;
    for (int k = 0; k < workShop->Students().Count(); ++k)
      if (workShop->Students()[k]->SourceKey() == AStaffKey) student = true;
    if (!student) continue;
    for (int k = 0; k < workShop->Schedules().Count(); ++k) {
      // The comparison drops the time of day, so a schedule with a starting time still matches its
      // date.
      if (int(workShop->Schedules()[k]->Date()) != int(ADate)) continue;
      if (!text.isEmpty()) text += QStringLiteral("/");
      if (!workShop->ShortName().isEmpty())
        text += workShop->ShortName();
      else if (!workShop->Name().isEmpty())
        text += workShop->Name().left(1);
      else
        text += QStringLiteral("講");
    }
  }
  return text;
}

// Works out the text and colour of a day cell in one of two ways. With an active shift filter, the
// card's effective detail key must be among the selected ones, or the cell stays blank; without
// it, the shift and attendance kind decide. AColor may be null and receives an invalid colour when
// the text has none of its own.
QString TAttendanceListForm::CardSymbol(const TLegacyTimeCard* ACard, QColor* AColor) const {
  QColor color;
  QString key = ACard->ShiftDetailKey();
  if (key.isEmpty()) {
    // An absence gets the default key only if the settings count absences as normal. "HALF" is no
    // master key but a marker for half days without a detail, used for the filter just below.
    if (ACard->Shift() == tcsNormal && (FAbsenceAsNormal || ACard->Attendance() != akAbsence))
      key = ACard->IsHalf() ? QStringLiteral("HALF") : FDefault_Normal_Shift;
    else if (ACard->Shift() == tcsHoliday)
      key = FDefault_Holiday_Shift;
  }
  QString text;
  if (ShiftFilterActive()) {
    if (FSelectedShiftKeys.contains(key, Qt::CaseInsensitive)) {
      if (TShiftDetail* detail = FindShiftDetail(key)) {
        text = ShortOrName(detail);
        color = CellColorOf(detail->Color());
      } else if (key == QLatin1String("HALF")) {
        text = QStringLiteral("半");
      }
    } else if (ACard->Shift() == tcsWorkShop &&
               FSelectedShiftKeys.contains(QStringLiteral("WORKSHOP"), Qt::CaseInsensitive)) {
      // Workshop cards are filtered by the fixed word "WORKSHOP" when their own key is not
      // selected.
      text = WorkShopNames(ACard->StaffKey(), ACard->Date());
    }
  } else {
    switch (ACard->Shift()) {
      case tcsNormal:
        switch (ACard->Attendance()) {
          case akNormal:
            text = QStringLiteral("○");
            // A half day shows its detail if that can be found, and a fixed sign otherwise.
            if (ACard->IsHalf()) {
              if (TShiftDetail* detail = FindShiftDetail(ACard->ShiftDetailKey())) {
                text = ShortOrName(detail);
                color = CellColorOf(detail->Color());
              } else {
                text = QStringLiteral("半");
              }
            }
            break;
          case akLate:
            text = QStringLiteral("遅");
            break;
          case akEarly:
            text = QStringLiteral("早");
            break;
          case akAbsence:
            text = QStringLiteral("欠");
            break;
          case akLateAndEarly:
            text = QStringLiteral("遅/早");
            break;
          default:
            break;
        }
        // Relies on the order of TAttendanceKind: akNormal has to stay below akLate, and the
        // irregular kinds at or above it, for the red to fall on the right cells.
        if (ACard->Attendance() >= akLate) color = Qt::red;
        break;
      case tcsHoliday:
        // Looks up the card's own key and not the default worked out above, so a holiday card
        // without a known detail leaves the cell blank.
        if (TShiftDetail* detail = FindShiftDetail(ACard->ShiftDetailKey())) {
          text = ShortOrName(detail);
          color = CellColorOf(detail->Color());
        }
        break;
      case tcsWorkShop:
        text = WorkShopNames(ACard->StaffKey(), ACard->Date());
        break;
      case tcsOfficial:
        for (int i = 0; i < FAttendanceDetails.Count(); ++i)
          if (QString::compare(FAttendanceDetails[i]->Key(), ACard->AttendanceDetailKey(),
                               Qt::CaseInsensitive) == 0)
            text = ShortOrName(FAttendanceDetails[i]);
        break;
    }
  }
  if (AColor) *AColor = color;
  return text;
}

// Builds the tooltip line by line: first the kind of day, then for a normal day the clocked hours,
// for example "09:00 ～ 18:00", and last the memo if there is one.
QString TAttendanceListForm::CardHint(const TLegacyTimeCard* ACard) const {
  QString text;
  TShiftDetail* detail = FindShiftDetail(ACard->ShiftDetailKey());
  switch (ACard->Shift()) {
    case tcsHoliday:
      text = detail ? detail->Name() : GetTimeCardShiftCaption(ACard->Shift());
      break;
    case tcsWorkShop:
      text = WorkShopNames(ACard->StaffKey(), ACard->Date());
      break;
    case tcsOfficial:
      text = GetTimeCardShiftCaption(ACard->Shift());
      break;
    case tcsNormal:
      text = detail ? detail->Name() : GetAttendanceKindCaption(ACard->Attendance());
      // The check for an empty key keeps a card without an attendance detail from matching a
      // master by accident.
      for (int i = 0; i < FAttendanceDetails.Count(); ++i)
        if (!ACard->AttendanceDetailKey().isEmpty() &&
            QString::compare(FAttendanceDetails[i]->Key(), ACard->AttendanceDetailKey(),
                             Qt::CaseInsensitive) == 0)
          text += QStringLiteral(" : ") + ShortOrName(FAttendanceDetails[i]);
      // An absence has no clocked hours worth showing, so the line is left out.
      if (ACard->Attendance() != akAbsence)
        text += QStringLiteral("\r\n") + ACard->InTime().ToString(QStringLiteral("hh:nn")) +
                QStringLiteral(" ～ ") + ACard->OutTime().ToString(QStringLiteral("hh:nn"));
      break;
  }
  if (!ACard->Memo().isEmpty()) text += QStringLiteral("\r\n") + ACard->Memo();
  return text;
}

void TAttendanceListForm::CountDetail(TTimecardCounts& ACounts, const QString& AKey, bool AStored) {
  if (TShiftDetail* detail = FindShiftDetail(AKey)) {
    const double rate = detail->DayRate();
    ACounts.Inc(detail->Key(), rate);
    if (AStored && detail->Shift() == tcsNormal) ACounts.WorkingDays += rate;
    if (rate < 1) {
      if (detail->Shift() == tcsHoliday) {
        // The part of the day that is not taken off counts as normal work.
        ACounts.Inc(FDefault_Normal_Shift, 1 - rate);
        if (AStored) ACounts.WorkingDays += 1 - rate;
      } else if (detail->Shift() == tcsNormal) {
        ACounts.Inc(FDefault_Holiday_Shift, 1 - rate);
      }
    }
  } else {
    // A key without a master counts as a whole day under its own name and leaves the working days
    // alone. An empty key is dropped by Inc.
    ACounts.Inc(AKey, 1);
  }
}

// Filled cell by cell: a matrix whose columns are the days of the month and the counts.
void TAttendanceListForm::RefreshData() {
  THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FTrace.clear();
  FDisplayStaffKeys.clear();
  // Done on each refresh and before the loading, so the actions follow the current settings even
  // while the sheet is being refilled.
  ApplyAccessSettings();
  TCustomIniFile& local = LocalSetting();
  TApplicationSetting& app = ApplicationSetting();
  const TAttendanceSettings settings = ReadAttendanceSettings(local);
  const bool showSummary = settings.ShowShiftDetailSummary;
  const bool useGroups = settings.UseShiftDetailGroup;

  TPelokDatabase& db = Database();
  const TDateTime start = Term().StartDate();
  const TDateTime end = Term().EndDate();
  db.LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  db.LoadMasters(QStringLiteral("SHIFTGROUP"), FShiftDetailGroups, 0);
  db.LoadMasters(QStringLiteral("ATTENDANCE"), FAttendanceDetails, 0);
  db.LoadMasters(QStringLiteral("STAFFRANK"), FStaffRanks, 0);
  // The list also owns the shop days FindSchedule generated for the previous term. The index still
  // points to the removed objects until it is rebuilt below, so no plan may be looked up in
  // between.
  FShopDailies.Clear();
  db.LoadShopDailyDataList(start, end, FShopDailies, Shops());
  db.LoadSchedules(start, end, FSchedules);
  db.LoadWorkShops(start, end, FWorkShops);
  FShopDailiesByDay.clear();
  for (int i = FShopDailies.Count() - 1; i >= 0; --i) {
    TShopDailyData* day = FShopDailies[i];
    FShopDailiesByDay.insert(TDayKey(day->ShopKey(), int(day->Date())), day);
  }
  // Inserted from the end, so that the first of a day in a list is the one kept.
  FSchedulesByDay.clear();
  for (int i = FSchedules.Count() - 1; i >= 0; --i)
    FSchedulesByDay.insert(TDayKey(FSchedules[i]->SourceKey(), int(FSchedules[i]->Date())),
                           FSchedules[i]);
  FShowRankColor = settings.ShowRankColor;
  FAbsenceAsNormal = settings.AbsenceAsNormal;
  if (TResourceModule* resources = ResourceModule())
    FStaffImageIndex = resources->ImageIndex(QStringLiteral("ios-person"), 18);
  const TTimeCardSettings timeCard = ReadTimeCardSettings(app);
  // These fallbacks search FShiftDetails, so the masters have to be loaded by now. The order
  // matters too: the shop holiday detail falls back on the default holiday detail set just before.
  FDefault_Holiday_Shift = timeCard.DefaultHolidayShift.isEmpty() ? FindShiftDetailKey(tcsHoliday)
                                                                  : timeCard.DefaultHolidayShift;
  FDefault_Normal_Shift = timeCard.DefaultNormalShift.isEmpty() ? FindShiftDetailKey(tcsNormal)
                                                                : timeCard.DefaultNormalShift;
  FShop_Holiday_Shift =
      timeCard.ShopHolidayShift.isEmpty() ? FDefault_Holiday_Shift : timeCard.ShopHolidayShift;

  FGrid->Clear(false);
  // The colours are stored by cell position, so they have to go together with the old contents or
  // they would tint the wrong cells of the new month.
  FCellColors.clear();
  FGrid->SetFixedRows(2);
  FGrid->SetFixedCols(2);
  // Both ends belong to the term, hence the 1: a start on day 45000 and an end on day 45029 make
  // 30 columns.
  const int dayCount = int(end) - int(start) + 1;
  // With 31 days the counts begin at column 34. The lower bound leaves at least one day column.
  FTotalCol = std::max(4, FirstDayCol + dayCount);
  // Empty when the summary is switched off. The pointers belong to the master lists and hold until
  // those are loaded again.
  const QList<TMasterItem*> summaryItems = [&] {
    QList<TMasterItem*> items;
    const TObjectList<TMasterItem>& list = useGroups ? FShiftDetailGroups : FShiftDetails;
    for (int i = 0; showSummary && i < list.Count(); ++i) items << list[i];
    return items;
  }();
  // Six fixed count columns come before the summary: 31 days and 10 summary items make 34 + 6 + 10
  // = 50 columns.
  FGrid->SetColCount(FTotalCol + 6 + int(summaryItems.size()));
  FGrid->SetRowCount(3);
  FGrid->SetCells(1, 0, FormatDateTime(QStringLiteral("yyyy年m月"), start));
  FGrid->SetCells(1, 1, settings.ShowShopName ? ButtonShop()->text() : QString());
  FCounts.clear();
  FTimeCardList.Clear();
  FStaffSlots.clear();
  FCardSlots.clear();
  // FindTimeCard turns dates into places with these two values, so they must describe the same
  // term as FCardSlots.
  FFirstDay = int(start);
  FDayCount = dayCount;
  // Sized for every staff member at once and cut to the rows shown afterwards.
  FGrid->SetRowCount(std::max(3, 2 + Staffs().Count()));

  int row = 2;
  for (int i = 0; i < Staffs().Count(); ++i) {
    TStaff* staff = Staffs()[i];
    const QString line = staff->Key() + QStringLiteral(" ") + staff->Name();
    // A staff member left out by one of the following checks gets no row, and the trace notes the
    // reason.
    if (staff->Deleted()) {
      FTrace << line + QStringLiteral(" is Deleted");
      continue;
    }
    // Tests the first day of the term. Somebody who leaves later in the month keeps the row, and
    // the cells end at the leave date.
    if (!staff->CheckEnrolled(start)) {
      FTrace << line + QStringLiteral(" is not Enrolled");
      continue;
    }
    // Applies only with a shop chosen, and goes by the shops where the staff member is displayed.
    if (!ShopKey().isEmpty() && staff->DisplayShopKeys().IndexOf(ShopKey()) < 0) {
      FTrace << line + QStringLiteral(" is not Display Shop ShopKey=") + ShopKey();
      continue;
    }
    // Recorded before the selection is applied, so the staff dialog can also offer people whom the
    // present selection hides.
    FDisplayStaffKeys << staff->Key();
    if (!FSelectedStaffKeys.isEmpty() && !FSelectedStaffKeys.contains(staff->Key())) {
      FTrace << line + QStringLiteral(" is not Selected");
      continue;
    }
    // The other methods identify a row by this key, and the second pass below takes the staff
    // object from the same cell.
    FGrid->SetCells(0, row, staff->Key());
    FGrid->SetObjects(0, row, staff);
    FGrid->SetCells(1, row, staff->DisplayName());
    FGrid->SetCells(2, row, staff->RankKey());
    // Creates the entry even for someone without a card, so the later passes and Counts find it.
    FCounts[staff->Key()].Clear();
    // Cards are appended to one list for everybody, so the old length marks where this staff
    // member's cards begin.
    const int loaded = FTimeCardList.Count();
    db.LoadTimeCardList(staff->Key(), start, end, FTimeCardList, false);
    // A day with cards in several shops shows its earliest card (by clock-in time, then
    // shop; of equal ones the first read).
    const int slot = int(FStaffSlots.size());
    FStaffSlots.insert(staff->Key(), slot);
    // Adds one stretch of empty places per staff member. Growing may move the table, which is why
    // pointers into it are taken only after this loop.
    FCardSlots.resize(size_t(slot + 1) * size_t(dayCount), nullptr);
    for (int k = loaded; k < FTimeCardList.Count(); ++k) {
      TLegacyTimeCard* card = FTimeCardList[k];
      const int day = int(card->Date()) - int(start);
      if (day < 0 || day >= dayCount) continue;
      // A reference to the place itself, so that assigning to shown changes the table.
      TLegacyTimeCard*& shown = FCardSlots[size_t(slot) * size_t(dayCount) + size_t(day)];
      if (!shown) {
        shown = card;
        continue;
      }
      const int in = int(card->InTime());
      const int shownIn = int(shown->InTime());
      if (in < shownIn || (in == shownIn && card->ShopID() < shown->ShopID())) shown = card;
    }
    ++row;
  }
  // Keeps one blank row under the two header rows when nobody is listed; later loops skip it by
  // its empty key.
  FGrid->SetRowCount(std::max(3, row));

  // Date and time are read once, so that the cells of one refresh are judged by the same moment.
  const TDate today = Date();
  const int nowMinutes = THMTime(Now()).AsMinutes();
  const bool filter = ShiftFilterActive();
  // What a staff member's cells share, found once per row rather than once per cell.
  struct TStaffRow {
    int Row;
    QString Key;
    const TStaff* Staff;
    // Points into FCounts, whose entries were created in the loop above; adding or clearing
    // entries while the rows are in use could invalidate it.
    TTimecardCounts* Counts;
    // The last day to fill: the end of the term, or the leave date of somebody no longer enrolled
    // by then.
    TDateTime Last;
    int First;                      // the first day of work: before it a planned day is no absence
    TLegacyTimeCard* const* Cards;  // by day of the month
  };
  std::vector<TStaffRow> staffRows;
  staffRows.reserve(size_t(FGrid->RowCount()));
  for (int r = 2; r < FGrid->RowCount(); ++r) {
    const QString key = FGrid->Cells(0, r);
    if (key.isEmpty()) continue;
    auto* staff = static_cast<TStaff*>(FGrid->Objects(0, r));
    staffRows.push_back({r, key, staff, &FCounts[key],
                         staff->CheckEnrolled(end) ? end : staff->LeaveDate(),
                         int(staff->FirstWorkDay()),
                         FCardSlots.data() + size_t(FStaffSlots.value(key)) * size_t(dayCount)});
  }
  for (int d = 0; d < dayCount; ++d) {
    const int col = FirstDayCol + d;
    const TDate date = int(start) + d;
    FGrid->SetCells(col, 0, FormatDateTime(QStringLiteral("d"), date));
    FGrid->SetCells(col, 1, FormatDateTime(QStringLiteral("ddd"), date));
    // Later days get their heading but no contents, so neither cards nor plans of the future enter
    // the counts.
    if (int(date) > int(today)) continue;
    for (const TStaffRow& staffRow : staffRows) {
      const int r = staffRow.Row;
      const QString& key = staffRow.Key;
      TTimecardCounts& counts = *staffRow.Counts;
      const TDateTime last = staffRow.Last;
      TLegacyTimeCard* card = staffRow.Cards[d];
      // A card after the last day is ignored, and as no plan is looked up then either, the cell
      // stays blank.
      if (int(date) <= int(last) && card) {
        FGrid->SetObjects(col, r, card);
        QColor color;
        FGrid->SetCells(col, r, CardSymbol(card, &color));
        if (color.isValid()) FCellColors[CellId(col, r)] = color;
        // The counts come from the card itself, so the shift filter, which changes only the text,
        // does not alter them.
        counts.Inc(card->Shift());
        counts.Inc(card->Attendance());
        QString detailKey = card->ShiftDetailKey();
        // An absence keeps its empty key, so it is not credited to the normal detail and adds no
        // working day.
        if (detailKey.isEmpty()) {
          if (card->Shift() == tcsNormal && card->Attendance() != akAbsence)
            detailKey = FDefault_Normal_Shift;
          else if (card->Shift() == tcsHoliday)
            detailKey = FDefault_Holiday_Shift;
        }
        CountDetail(counts, detailKey, true);
        counts.Inc(card->AttendanceDetailKey(), 1);
        // Minutes from A to B, never below zero: from 09:00 to 09:20 gives 20, from 09:00 to 08:50
        // gives 0.
        const auto minutes = [](const THMTime& A, const THMTime& B) {
          return std::max(0, B.AsMinutes() - A.AsMinutes());
        };
        // Late minutes run from the planned start to the clock-in; without a planned start they
        // are 0. A day both late and early feeds this sum and the next one.
        if (card->Attendance() == akLate || card->Attendance() == akLateAndEarly)
          counts.IncMinutes(akLate,
                            int(card->Limit()) > 0 ? minutes(card->Limit(), card->InTime()) : 0);
        // Early minutes run from the clock-out to the planned end: leaving at 17:30 with an end at
        // 18:00 adds 30.
        if (card->Attendance() == akEarly || card->Attendance() == akLateAndEarly)
          counts.IncMinutes(akEarly, int(card->UntilTime()) > 0
                                         ? minutes(card->OutTime(), card->UntilTime())
                                         : 0);
        continue;
      }
      // Before the first work day and after the last day nothing is expected, so no plan is looked
      // up or generated and the cell stays empty.
      TLegacySchedule* plan = int(date) <= int(last) && int(date) >= staffRow.First
                                  ? FindSchedule(key, staffRow.Staff, date)
                                  : nullptr;
      // Today a normal day is no absence before its planned start has passed (a day
      // without a planned start not before it is over).
      const bool notYet =
          plan && plan->Shift() == tcsNormal && int(date) == int(today) &&
          !(int(plan->LimitTime()) > 0 && plan->LimitTime().AsMinutes() < nowMinutes);
      // The comparison is strict: with a start at 10:00 (600 minutes) the cell is still blank at
      // 10:00 and becomes an absence at 10:01. A day left blank here is not counted.
      if (!plan || notYet) {
        FGrid->SetCells(col, r, QString());
        continue;
      }
      FGrid->SetObjects(col, r, plan);
      if (plan->Shift() == tcsNormal) {
        // A normal plan without a card is an absence. An active filter hides the sign, but the day
        // is counted all the same.
        FGrid->SetCells(col, r, filter ? QString() : QStringLiteral("欠"));
        counts.Inc(akAbsence);
        FCellColors[CellId(col, r)] = Qt::red;
      } else {
        TShiftDetail* detail = FindShiftDetail(plan->ShiftDetailKey());
        // Without a known detail the first character of the shift's caption has to do, as the
        // column is narrow.
        const QString caption =
            detail ? ShortOrName(detail) : GetTimeCardShiftCaption(plan->Shift()).left(1);
        if (detail) FCellColors[CellId(col, r)] = CellColorOf(detail->Color());
        if (filter) {
          FGrid->SetCells(col, r,
                          FSelectedShiftKeys.contains(plan->ShiftDetailKey(), Qt::CaseInsensitive)
                              ? caption
                              : QString());
        } else {
          FGrid->SetCells(col, r, caption);
          counts.Inc(akUnknown);
        }
      }
      counts.Inc(plan->Shift());
      QString detailKey = plan->ShiftDetailKey();
      // Planned days without a detail key are counted under the defaults; for other shifts the key
      // stays empty and CountDetail drops it.
      if (detailKey.isEmpty())
        detailKey = plan->Shift() == tcsNormal    ? FDefault_Normal_Shift
                    : plan->Shift() == tcsHoliday ? FDefault_Holiday_Shift
                                                  : QString();
      // Passing false keeps a planned day out of the working days while its detail is still
      // counted.
      CountDetail(counts, detailKey, false);
    }
  }

  // Rewritten on each refresh with the reasons why staff members were left out. If the file cannot
  // be opened, the sheet is still completed.
  QFile trace(UserDataFolder() + QStringLiteral("attendance_list.txt"));
  if (trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
    trace.write(FTrace.join(QStringLiteral("\r\n")).toUtf8());

  FGrid->SetCells(FTotalCol, 0, QStringLiteral("集計"));
  // The empty headings stand over the minute sums for lateness and early leaving; GridGetCellParam
  // widens such a heading cell.
  const char* const headers[] = {"出勤", "欠勤", "遅刻", "", "早退", ""};
  for (int i = 0; i < 6; ++i) FGrid->SetCells(FTotalCol + i, 1, QString::fromUtf8(headers[i]));
  for (int i = 0; i < summaryItems.size(); ++i)
    FGrid->SetCells(FTotalCol + 6 + i, 1, summaryItems[i]->DisplayName());
  // Notes which summary columns have something to show; the others are hidden once the widths are
  // set.
  std::vector<bool> summaryUsed(size_t(summaryItems.size()), false);
  for (int r = 2; r < FGrid->RowCount(); ++r) {
    const QString key = FGrid->Cells(0, r);
    if (key.isEmpty()) continue;
    TTimecardCounts& counts = FCounts[key];
    // Group counts are sums of finished detail counts, so this has to wait until the days are done
    // and may run once per refresh. A group whose details stand at 3 and 1.5 gets 4.5.
    for (int g = 0; g < FShiftDetailGroups.Count(); ++g)
      if (auto* group = dynamic_cast<TShiftDetailGroup*>(FShiftDetailGroups[g]))
        for (int k = 0; k < group->ShiftKeys().Count(); ++k)
          counts.Inc(group->Key(), counts.GetCount(group->ShiftKeys().Strings(k), 0.0));
    FGrid->SetCells(FTotalCol, r, DaysText(counts.WorkingDays));
    FGrid->SetCells(FTotalCol + 1, r,
                    QString::number(counts.GetCount(akAbsence, 0)) + QStringLiteral("日"));
    // Days that are both late and early count in this column and in the one for leaving early: 2
    // late days and 1 of both kinds show 3 here.
    FGrid->SetCells(
        FTotalCol + 2, r,
        QString::number(counts.GetCount(akLate, 0) + counts.GetCount(akLateAndEarly, 0)) +
            QStringLiteral("回"));
    // The sum over the month is shown as hours and minutes, so 95 minutes read "01:35".
    FGrid->SetCells(FTotalCol + 3, r, TotalTimeText(counts.GetMinutes(akLate, 0)));
    FGrid->SetCells(
        FTotalCol + 4, r,
        QString::number(counts.GetCount(akEarly, 0) + counts.GetCount(akLateAndEarly, 0)) +
            QStringLiteral("回"));
    FGrid->SetCells(FTotalCol + 5, r, TotalTimeText(counts.GetMinutes(akEarly, 0)));
    for (int i = 0; i < summaryItems.size(); ++i) {
      const double days = counts.GetCount(summaryItems[i]->Key(), 0.0);
      const QString text = DaysText(days);
      // A column is shown when a text of it reads above zero (a count rounded to none does
      // not).
      if (days > 0 && text != QStringLiteral("0日")) summaryUsed[size_t(i)] = true;
      FGrid->SetCells(FTotalCol + 6 + i, r, text);
    }
  }

  // The count columns are cut off after they have been filled, so the figures remain available
  // through Counts even when they are not shown.
  const bool showTotal = ReadAttendanceSettings(local).ShowTotal;
  if (!showTotal) FGrid->SetColCount(FTotalCol);
  FGrid->SetDefaultColWidth(ReadScheduleSettings(local).DayColumnWidth);
  // The common width goes first, and the special columns override it below.
  for (int c = 0; c < FGrid->ColCount(); ++c) FGrid->SetColWidths(c, FGrid->DefaultColWidth());
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 100);
  // Hides the rank key, which must stay in the grid because GridGetCellParam compares it with the
  // rank masters.
  FGrid->SetColWidths(2, -1);
  for (int c = FTotalCol; c < FGrid->ColCount(); ++c) FGrid->SetColWidths(c, 64);
  // The summary columns exist only with the totals shown, hence the condition.
  for (int i = 0; showTotal && i < summaryItems.size(); ++i) {
    const int c = FTotalCol + 6 + i;
    if (!summaryUsed[size_t(i)]) FGrid->SetColWidths(c, -1);
  }
}

// Called for a cell about to be drawn; it adjusts the drawing parameters and leaves the grid's
// contents alone.
void TAttendanceListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 2) {
    if (ACol >= FirstDayCol && ACol < FTotalCol) {
      AParam.Alignment = taCenter;
      // Reverses the column layout of RefreshData: column 3 is the first day of the term, column
      // 10 the day a week later.
      const TDate date = int(Term().StartDate()) + ACol - FirstDayCol;
      const int week = DayOfWeek(date);
      // Sundays and national holidays are red, and a national holiday on a Saturday is red too
      // because this test comes first.
      if (week == 1 || GetIsHoliday(date) == 2)
        AParam.TextColor = Qt::red;
      else if (week == 7)
        AParam.TextColor = Qt::blue;
    } else if (ACol > FTotalCol && AParam.Text.isEmpty()) {
      AParam.ExpandRect(1, 0, 0, 0);
    }
    return;
  }
  const QString key = FGrid->Cells(0, ARow);
  if (key.isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // Clears the text to be drawn, not the cell, so the key stays readable for the other methods
    // while the icon is shown.
    AParam.Text.clear();
    AParam.ImageIndex = FStaffImageIndex;
    AParam.BackColor = FGrid->FixedColColor();
    // A matching rank replaces the fixed column's colour set just before; a staff member without a
    // known rank keeps it.
    if (FShowRankColor)
      for (int i = 0; i < FStaffRanks.Count(); ++i)
        if (FStaffRanks[i]->Key() == FGrid->Cells(2, ARow))
          AParam.BackColor = CellColorOf(FStaffRanks[i]->Color());
  } else if (ACol == 1 || ACol == 2) {
    AParam.Alignment = taLeftJustify;
  } else if (ACol < FTotalCol) {
    AParam.Alignment = taCenter;
    const QColor color = CellColor(ACol, ARow);
    if (color.isValid()) AParam.TextColor = color;
  } else {
    AParam.Alignment = taRightJustify;
  }
}

// Column 0 shows an icon and holds a key, so the export writes the formatted staff number instead.
// The second header row and a blank row have no key and give an empty field; other columns are
// exported as they are.
void TAttendanceListForm::GridSaveToCSV(int ACol, int ARow, QString& S) {
  if (ACol != 0) return;
  if (ARow == 0) {
    S = QStringLiteral("ID");
    return;
  }
  const QString key = FGrid->Cells(0, ARow);
  S = key.isEmpty() ? QString()
                    : FormatFloat(StaffIDFormat(), GetIDFromKey(key, QStringLiteral("STAFF")));
}

// A click on the icon or name opens the menu, a click on a day with a card sets the tooltip.
// Planned days have no card and so no tooltip.
void TAttendanceListForm::GridCellClick(int ACol, int ARow) {
  const QString key = StaffKeyOfRow(ARow);
  if ((ACol == 0 || ACol == 1) && !key.isEmpty()) {
    const QRect cell = FGrid->CellRect(ACol, ARow);
    // popup() returns at once; the chosen action runs later and takes the staff member from the
    // grid's current row.
    FPopupTool->popup(FGrid->viewport()->mapToGlobal(cell.bottomLeft()));
    return;
  }
  if (ACol >= FirstDayCol && ACol < FTotalCol && !key.isEmpty())
    if (const TLegacyTimeCard* card =
            FindTimeCard(key, int(Term().StartDate()) + ACol - FirstDayCol)) {
      FGrid->setToolTip(CardHint(card));
      return;
    }
  // Removes the text of the day clicked before, which would otherwise keep showing over other
  // cells.
  FGrid->setToolTip(QString());
}

void TAttendanceListForm::ActionAttendanceExecute() {
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main) return;
  // Staff key and start date are taken before the other form is shown; the callback holds its own
  // copy of the key.
  const QString staffKey = StaffKeyOfRow(FGrid->Row());
  const TDateTime start = Term().StartDate();
  main->ShowChildForm(QStringLiteral("TAttendanceForm"), [staffKey](TBaseChildForm* AForm) {
    if (auto* sheet = dynamic_cast<TCustomTotalizationForm*>(AForm)) sheet->SetStaffKey(staffKey);
  });
  SendDateMessage(start);
}

void TAttendanceListForm::ActionScheduleExecute() {
  auto* main = dynamic_cast<TMainForm*>(window());
  // Checks the registration again, independently of the action's enabled state, because the form
  // cannot be created without it.
  if (!main || !main->Registry().IsRegistered(QStringLiteral("TScheduleListForm"))) return;
  const QString shopKey = ShopKey();
  main->ShowChildForm(QStringLiteral("TScheduleListForm"), [shopKey](TBaseChildForm* AForm) {
    if (auto* list = dynamic_cast<TCustomTotalizationForm*>(AForm)) list->SetShopKey(shopKey);
  });
  SendDateMessage(Term().StartDate());
}

// Offers the staff members who pass the shop and enrolment checks, with those now shown
// preselected. Cancelling changes nothing.
void TAttendanceListForm::ActionStaffSelectExecute() {
  TStaffMultiSelectParam param;
  param.DisplayStaffs = FDisplayStaffKeys.join(QLatin1Char(','));
  QStringList shown;
  for (int r = 2; r < FGrid->RowCount(); ++r)
    if (!FGrid->Cells(0, r).isEmpty()) shown << FGrid->Cells(0, r);
  param.SelectedStaffs = shown.join(QLatin1Char(','));
  param.EnabledRankSelect = true;
  param.EnabledWorkShopSelect = true;
  if (!TCommonDlg::ExecuteStaffMultiSelect(param)) return;
  // An empty choice clears the filter, and with it the sheet lists everybody again.
  FSelectedStaffKeys = param.SelectedStaffs.isEmpty()
                           ? QStringList()
                           : param.SelectedStaffs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  RefreshData();
}

// Sets the shift filter used by CardSymbol and for planned days. Confirming with nothing selected
// switches it off.
void TAttendanceListForm::ActionShiftSelectExecute() {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("SHIFT"));
  dialog.SetMultiSelect(true);
  dialog.SelectedKeys().Clear();
  for (const QString& key : FSelectedShiftKeys) dialog.SelectedKeys().Add(key);
  if (!dialog.Execute(TStringList())) return;
  // The old selection is dropped only after the dialog has been confirmed.
  FSelectedShiftKeys.clear();
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i)
    FSelectedShiftKeys << dialog.SelectedKeys().Strings(i);
  RefreshData();
}

// Returns true without asking while MultiPrint runs, so its many jobs share the printer chosen at
// the beginning.
bool TAttendanceListForm::SelectPrinter() {
  return FShowPrintDialog ? TCustomTotalizationForm::SelectPrinter() : true;
}

// Asks for staff members and months, then for the printer, and prints by refilling this very sheet
// for each month. Leaving either dialog changes neither the sheet nor the stored choice.
void TAttendanceListForm::MultiPrint() {
  TCustomIniFile& local = LocalSetting();
  TMultiPrintParam param;
  param.EnabledStaff = false;
  param.EnabledTerm = true;
  param.EnabledLock = false;
  QStringList shown;
  for (int r = 2; r < FGrid->RowCount(); ++r)
    if (!FGrid->Cells(0, r).isEmpty()) shown << FGrid->Cells(0, r);
  param.Staffs.SelectedStaffs = shown.join(QLatin1Char(','));
  param.Staffs.EnabledShopSelect = true;
  param.Staffs.EnabledRankSelect = true;
  param.Staffs.EnabledWorkShopSelect = true;
  // The month in which the current term ends is handed over as the default for the stored choice.
  const TAttendanceMultiPrintSettings stored =
      ReadAttendanceListMultiPrintSettings(local, DateToYM(Term().EndDate(), 0));
  TDateTime dummy = 0;
  // Only the first day of each month is wanted; dummy takes the end of the range.
  YMToDateRange(stored.StartMonth, param.StartMonth, dummy);
  YMToDateRange(stored.EndMonth, param.EndMonth, dummy);
  param.PrintIndividually = stored.PrintIndividually;
  // Has to be set before SelectPrinter below, or no printer would be asked for.
  FShowPrintDialog = true;
  if (!TCommonDlg::ExecuteMultiPrint(param)) return;
  if (!SelectPrinter()) return;
  FShowPrintDialog = false;
  // Sets the flag back on leaving the method, also when printing throws; otherwise later single
  // prints would skip the printer dialog.
  struct TRestore {
    bool& Flag;
    ~TRestore() { Flag = true; }
  } restore{FShowPrintDialog};
  const int savedYM = Term().YM();
  const int firstYM = DateToYM(param.StartMonth, 0);
  const int lastYM = DateToYM(param.EndMonth, 0);
  auto printMonths = [&] {
    // Each month has to be loaded into the grid before it is printed. If the first month lies
    // after the last, nothing is printed.
    for (int ym = firstYM; ym <= lastYM; ym = IncYM(ym, 1)) {
      Term().SetYM(ym);
      RefreshData();
      PrintContents();
    }
    Term().SetYM(savedYM);
  };
  const QStringList staffs =
      param.Staffs.SelectedStaffs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (param.PrintIndividually) {
    // One job per staff member and month: 2 people over 3 months make 6 jobs, against 3 when they
    // are printed together.
    for (const QString& staff : staffs) {
      FSelectedStaffKeys = QStringList{staff};
      printMonths();
    }
  } else {
    // An empty list means no selection, so everybody is printed.
    FSelectedStaffKeys = staffs;
    printMonths();
  }
  // The grid still holds the last printed month although the term has been set back, so it has to
  // be filled again.
  RefreshData();
  // Stored only after the printing, so a run that fails keeps the former choice.
  TAttendanceMultiPrintSettings printedMonths;
  printedMonths.StartMonth = firstYM;
  printedMonths.EndMonth = lastYM;
  printedMonths.PrintIndividually = param.PrintIndividually;
  WriteAttendanceListMultiPrintSettings(local, printedMonths);
}

}  // namespace pelok
