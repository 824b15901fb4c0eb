/*
 * Adjusts one staff member's time cards over a range of months, from a grid with one column per
 * month and one row per figure. Each month has a TTimecardAdjuster, and column n belongs to entry
 * n - 1 of FAdjusterList and of FMinutes. ResetAdjusters creates these entries, RefreshData adds
 * closed-day counts and locks, and FillGrid copies them into the cells, so the calls go in that
 * order. Edits flow back through GridSetEditText, but a run trusts the cells: RunAll has
 * ReadColumn check a column, builds the month's cards, executes the adjuster, saves the cards and
 * writes a record file.
 */
#include "ui/timecards/adjustattendanceform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/timecardadjustmentsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "databases/timecardadjuststorage.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"
#include "lib/yearmonths.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: a matrix of staff members by days with holiday totals.
namespace pelok {

namespace {

// The whole text as a non-negative number; -1 for anything else (an empty text included).
int AdjustFormCount(const QString& AText) {
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  // Zero is a valid count, so failure needs its own value: " 12 " gives 12, while "-3", "1.5" and
  // an empty text give -1, which ReadColumn turns into an error.
  return ok && value >= 0 ? value : -1;
}

// The whole text as a number, 0 for anything else.
int AdjustFormInt(const QString& AText) {
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  // A negative number passes through: "-3" gives -3, and ReadColumn relies on that to refuse a
  // negative holiday count. Text such as "abc" becomes 0 and raises no error.
  return ok ? value : 0;
}

}  // namespace

// Writes the lines as UTF-8 and returns false when opening, writing in full or flushing fails. The
// old contents are gone as soon as the file opens, so a failed write does not leave the earlier
// version behind.
bool WriteTimeCardTraceFile(const QString& AFileName, const QStringList& ALines) {
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray data = JoinLinesCrLf(ALines).toUtf8();
  return file.write(data) == data.size() && file.flush();
}

// Replaces the contents of AList with one card per day, each carrying the shop's opening hours for
// that day. The caller passes AShopDays covering the range; a day without an entry keeps the hours
// its card was loaded with.
void BuildAdjustTimeCardList(TCommonDatabase& ADb, const QString& AStaffKey, const TStaff* AStaff,
                             TDate AFirst, TDate ALast,
                             const TObjectList<TShopDailyData>& AShopDays,
                             const TShopDailyData* ADefaults, TLegacyTimeCardList& AList) {
  AList.Clear();
  // For someone enrolled on the first day, the end is the last day or the leaving date, whichever
  // comes first. A period from the 1st to the 31st with a leaving date on the 20th yields 20
  // cards.
  TDate last = AFirst;
  if (AStaff && AStaff->CheckEnrolled(AFirst))
    last = AStaff->CheckEnrolled(ALast) ? ALast : std::min(ALast, TDate(AStaff->LeaveDate()));
  // The staff member's shop is read once for the month, not again for every day.
  const QString shopKey = GetStaffShopKey(ADb, AStaffKey);
  // The first day gets a card whatever the end date is, so the list handed to the adjuster is not
  // empty.
  for (TDate day = AFirst; day == AFirst || day <= last; day = day + 1) {
    std::unique_ptr<TLegacyTimeCard> card = ADb.LoadTimeCard(AStaffKey, shopKey, day);
    for (TShopDailyData* shopDay : AShopDays) {
      if (int(shopDay->Date()) != int(day)) continue;
      // On an open day the card takes that day's own hours. A closed day has the shop's default
      // hours put on its card instead, and without defaults the loaded hours stay.
      if (shopDay->Active()) {
        card->SetLimit(shopDay->OpenTime());
        card->SetUntilTime(shopDay->CloseTime());
      } else if (ADefaults) {
        card->SetLimit(ADefaults->OpenTime());
        card->SetUntilTime(ADefaults->CloseTime());
      }
      // The day's entry goes to the card whether the shop is open or closed. The first entry with
      // a matching date wins, as the search stops here.
      card->SetShopDailyData(shopDay);
      break;
    }
    // The list takes over the card; the local pointer is empty after this line.
    AList.Add(std::move(card));
  }
}

// Builds the grid, the holiday menu and the record folder without touching the database. Staff,
// settings and months follow in InitControls and DoRefreshData.
TAdjustAttendanceForm::TAdjustAttendanceForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("AdjustAttendanceForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("AdjustAttendance_Grid"));
  layout->addWidget(FGrid);
  FGrid->SetOptions(FGrid->Options() | goEditing);
  FGrid->SetDefaultColWidth(80);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  // Edits and clicks run inside RunGuarded because their handlers can reach code that throws. The
  // cell parameter handler above merely picks styles from FRows and runs unguarded.
  FGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AText) {
    RunGuarded([&] { GridSetEditText(ACol, ARow, AText); });
  };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { CellClickProc(ACol, ARow); });
  };
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));

  FPopupHoliday = new QMenu(this);
  FPopupHoliday->setObjectName(QStringLiteral("PopupHoliday"));
  FPopHolidayDefault = FPopupHoliday->addAction(GetAdjustHolidayTypeCaption(ahtDefault));
  FPopHolidayDefault->setObjectName(QStringLiteral("popHolidayDefault"));
  FPopHolidayDefault->setCheckable(true);
  FPopHolidayDefault->setChecked(true);
  connect(FPopHolidayDefault, &QAction::triggered, this,
          Guarded([this] { popHolidayDefaultClick(); }));
  FPopHolidayFix2 = FPopupHoliday->addAction(GetAdjustHolidayTypeCaption(ahtFix2ByWeek));
  FPopHolidayFix2->setObjectName(QStringLiteral("popHolidayFix2"));
  FPopHolidayFix2->setCheckable(true);
  connect(FPopHolidayFix2, &QAction::triggered, this, Guarded([this] { popHolidayFix2Click(); }));

  // WriteMonthFile creates this folder again before each write, so it may be deleted while the
  // screen is open.
  FAdjusterFolder = UserDataFolder() + QStringLiteral("timecard_adjust/");
  QDir().mkpath(FAdjusterFolder);
  // A range of months, also before the first showing sets the screen up.
  TTermData term;
  term.SetMode(tmMonthRange);
  Term().Assign(&term);
}

// The handlers capture this form, while the grid is a child widget that Qt deletes later, in the
// QWidget destructor. Clearing them here keeps the grid from calling into a form whose members are
// already destroyed.
TAdjustAttendanceForm::~TAdjustAttendanceForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSetEditText = nullptr;
  FGrid->OnCellClick = nullptr;
}

void TAdjustAttendanceForm::AddActions() {
  AddActionTable({
      {&FActionCheck, QStringLiteral("ActionCheck"), QStringLiteral("Check"),
       [this] { ActionCheckExecute(); }},
      {&FActionRun, QStringLiteral("ActionRun"), QStringLiteral("調整実行"),
       [this] { ActionRunExecute(); }, QString(), QStringLiteral("wand")},
      {&FActionHolidaySelect, QStringLiteral("ActionHolidaySelect"), QStringLiteral("休日設定"),
       [this] { ActionHolidaySelectExecute(); }, QString(), QStringLiteral("calendar51")},
  });
  TCustomTotalizationForm::AddActions();
}

void TAdjustAttendanceForm::InitControls() {
  SetAbilities(Abilities() & ~faExport);
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetFutureYears(1);
  // The base's shop set-up forgets the staff member; one handed over before the first
  // showing (by the attendance sheet) is kept.
  const QString staffKey = StaffKey();
  TCustomTotalizationForm::InitControls();
  if (!staffKey.isEmpty() && StaffKey().isEmpty()) SetStaffKey(staffKey);
  if (ActionExport()) ActionExport()->setVisible(false);
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("勤怠調整"));
  SetImageName(QStringLiteral("clock"));
  SetUnSelectedStaffText(QStringLiteral("スタッフの選択"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstAlways);
  SetEnabledCutOff(true);
  if (Term().Mode() != tmMonthRange) Term().SetMode(tmMonthRange);
  // The cut-off day decides where each month begins and ends, so it must be set on the term before
  // MonthRange is used.
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  // Skipping empty parts matters: splitting an empty setting would otherwise give a list with one
  // empty key, which matches no shift. An empty list means that all holiday shifts are used, see
  // InitAdjuster.
  FSelectedShiftKeys = ReadTimecardAdjusterSettings(LocalSetting())
                           .HolidayShifts.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (QToolButton* button = FindToolButton(FActionHolidaySelect)) {
    // With this mode a click on the button body runs the action, and the arrow beside it opens the
    // menu. The action opens the same menu, so both ways lead to the same choices.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(FPopupHoliday);
  }
  UpdateToolBar();
}

void TAdjustAttendanceForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  CutOffEdit()->setValue(ReadAttendanceSettings(LocalSetting()).CutOff);
}

// The cut-off is one field of the attendance settings. The whole record is read, changed and
// written back so that its other fields survive, and the term gets the new day before the base
// class continues.
void TAdjustAttendanceForm::SaveOptions() {
  TAttendanceSettings settings = ReadAttendanceSettings(LocalSetting());
  settings.CutOff = CutOffEdit()->value();
  WriteAttendanceSettings(LocalSetting(), settings);
  Term().SetCutOff(settings.CutOff);
  TCustomTotalizationForm::SaveOptions();
}

void TAdjustAttendanceForm::RefreshForm() {
  // Coming back to the screen keeps the edited grid: only the first showing builds it.
  if (FShownOnce) {
    UpdateCaption();
    UpdateMainForm();
    return;
  }
  FShownOnce = true;
  TCustomTotalizationForm::RefreshForm();
}

// ResetAdjusters has to come before RefreshData, which writes the closed-day counts and locks into
// the adjusters and then fills the grid. In the other order those results would go into adjusters
// that are thrown away next.
void TAdjustAttendanceForm::DoRefreshData() {
  const THourGlass hourGlass;
  BuildStaffMenu();
  ResetAdjusters();
  RefreshData();
}

// Fresh adjusters drop the figures typed for the previous person, so they cannot be run against
// the cards of the new one.
void TAdjustAttendanceForm::StaffChanged() {
  TCustomTotalizationForm::StaffChanged();
  ResetAdjusters();
}

// The courses of the whole term serve three uses: the staff menu, the closed days not counted as
// holidays, and the adjusters during a run, which receive a pointer to this list.
void TAdjustAttendanceForm::LoadWorkShops() {
  FWorkShopList.Clear();
  Database().LoadWorkShops(Term().StartDate(), Term().EndDate(), FWorkShopList);
}

// Extends the base class's staff menu with a submenu of courses, each listing its students and
// then its tutors. Without any course in the term the submenu is left out.
void TAdjustAttendanceForm::BuildStaffMenu() {
  TCustomTotalizationForm::BuildStaffMenu();
  LoadWorkShops();
  if (FWorkShopList.IsEmpty()) return;
  QMenu* staffMenu = PopupStaff();
  QMenu* related = staffMenu->addMenu(QStringLiteral("講習関係者"));
  related->setObjectName(QStringLiteral("popWorkShopStaffs"));
  related->setIcon(NamedIcon(QStringLiteral("person-backboard")));
  // A long course list breaks into columns that fit the screen.
  const QScreen* screen = this->screen();
  const int lineHeight = QFontMetrics(window()->font()).height();
  // Each entry is reckoned at one and a half font lines. A screen 1080 pixels high with a 20 pixel
  // font gives 1080 / 30 = 36 entries per column. Without a screen 768 is used, and the result is
  // at least 1 because it is a divisor below.
  const int perColumn =
      std::max(1, int((screen ? screen->size().height() : 768) / (1.5 * std::max(1, lineHeight))));
  const QIcon person = NamedIcon(QStringLiteral("ios-person"));
  for (TWorkShop* workshop : FWorkShopList) {
    QMenu* course = related->addMenu(workshop->Name());
    SetObjectHint(course->menuAction(), workshop->Key());
    int count = 0;
    auto addPerson = [&](const TWorkShopStaff* APerson) {
      QAction* item = course->addAction(person, APerson->Name());
      SetObjectHint(item, APerson->SourceKey());
      // With 36 entries per column the break falls on the 37th person, whose count is 36 at this
      // point. The count runs on from the students to the tutors.
      if (count > 0 && count % perColumn == 0) SetObjectBreak(item, true);
      ++count;
      // The key is copied into the handler because APerson belongs to FWorkShopList, which
      // RefreshData reloads while the menu may still exist.
      const QString key = APerson->SourceKey();
      connect(item, &QAction::triggered, this, Guarded([this, key] { SetStaffKey(key); }));
    };
    for (const TWorkShopStaff* student : workshop->Students()) addPerson(student);
    if (!course->actions().isEmpty()) course->addSeparator();
    for (const TWorkShopStaff* tutor : workshop->Tutors()) addPerson(tutor);
  }
}

// Gives a new adjuster its holiday shifts and the stored settings. ResetAdjusters calls it for
// each month, so all months get the same shifts in the same order, which FillGrid depends on.
void TAdjustAttendanceForm::InitAdjuster(TTimecardAdjuster& AAdjuster) {
  AAdjuster.SetAdjustHolidayType(FAdjustHolidayType);
  AAdjuster.SetHoldParts({});
  AAdjuster.Holidays().Clear();
  for (TMasterItem* shift : FHolidayShiftList) {
    // An empty selection lets every holiday shift through; otherwise only the chosen keys pass.
    if (!FSelectedShiftKeys.isEmpty() && !FSelectedShiftKeys.contains(shift->Key())) continue;
    // Each month needs its own copies, since the Value of an item holds that month's number of
    // days. With shared items, an edit in one column would change the others.
    auto item = std::make_unique<TMasterItem>(shift->MasterType());
    item->SetKey(shift->Key());
    item->SetID(shift->ID());
    item->SetName(shift->Name());
    item->SetShortName(shift->ShortName());
    AAdjuster.Holidays().Add(std::move(item));
  }
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  const TLocalTimeCardSettings localTimeCard = ReadLocalTimeCardSettings(LocalSetting());
  AAdjuster.SetLegalMinutes(timeCard.LegalMinutesPerDay);
  AAdjuster.SetDefaultHolidayDetailKey(timeCard.DefaultHolidayShift);
  AAdjuster.SetDefaultNormalDetailKey(timeCard.DefaultNormalShift);
  // A shop without a shift of its own for closed days uses the default holiday shift, so
  // SetShopHolidayCounts then puts the closed days on that one.
  AAdjuster.SetShopHolidayDetailKey(timeCard.ShopHolidayShift.isEmpty()
                                        ? timeCard.DefaultHolidayShift
                                        : timeCard.ShopHolidayShift);
  AAdjuster.SetEarlyInWorkTime(localTimeCard.IncludeEarlyToWorkTime);
  // Any stored number other than ocmOverLegal falls back to ocmFromClose, which also covers
  // unknown values.
  AAdjuster.SetOverCalcMethod(localTimeCard.OverCalcMethod == int(ocmOverLegal) ? ocmOverLegal
                                                                                : ocmFromClose);
  // The adjuster's present minutes are handed over as the defaults for the settings read here, so
  // this must come before the setters below.
  const TTimecardAdjustmentSettings minutes = ReadTimecardAdjustmentSettings(
      LocalSetting(), {AAdjuster.BeforeOpen(), AAdjuster.AfterClose(), AAdjuster.BreakMinutes()});
  // The windows before opening and after closing must be at least one minute wide, so a stored 0
  // leaves the adjuster's own value in place. The break has no such limit: no break at all is a
  // valid choice.
  if (minutes.BeforeOpen >= 1) AAdjuster.SetBeforeOpen(minutes.BeforeOpen);
  if (minutes.AfterClose >= 1) AAdjuster.SetAfterClose(minutes.AfterClose);
  AAdjuster.SetBreakMinutes(minutes.BreakMinutes);
  if (FRandomSource) AAdjuster.SetRandomSource(FRandomSource);
}

// Discards all months and builds new ones from the current term and settings. Typed figures are
// lost, and the grid stays empty until FillGrid runs.
void TAdjustAttendanceForm::ResetAdjusters() {
  FHolidayShiftList.Clear();
  // Keeps shifts that are not deleted and count as a holiday. An item that is not a TShiftDetail
  // makes the cast return null and is left out.
  Database().LoadMasters(QStringLiteral("SHIFT"), FHolidayShiftList, [](TMasterItem* AItem) {
    const auto* detail = dynamic_cast<const TShiftDetail*>(AItem);
    return detail && !AItem->Deleted() && detail->Shift() == tcsHoliday;
  });
  FDisplayShiftKeys.clear();
  // The full list of keys, regardless of the selection, is what the selection dialog offers and
  // what the number of chosen shifts is compared with.
  for (TMasterItem* shift : FHolidayShiftList) FDisplayShiftKeys << shift->Key();
  FAdjusterList.Clear();
  FMinutes.clear();
  FGrid->Clear(false);
  const int startYM = Term().StartYM();
  const int endYM = Term().EndYM();
  for (int ym = startYM; ym <= endYM; ym = IncYM(ym, 1)) {
    auto adjuster = std::make_unique<TTimecardAdjuster>();
    adjuster->SetYM(ym);
    InitAdjuster(*adjuster);
    // The minutes are kept as text so that a half-typed or wrong entry stays in the cell as
    // written; ReadColumn judges it at the run. An entry is added for each adjuster, as both lists
    // share one index.
    FMinutes.push_back({QString::number(adjuster->BeforeOpen()),
                        QString::number(adjuster->AfterClose()),
                        QString::number(adjuster->BreakMinutes())});
    FAdjusterList.Add(std::move(adjuster));
  }
  // Column 0 holds the captions, so three months need four columns. The minimum of two leaves a
  // normal column beside the fixed one even without months.
  FGrid->SetColCount(std::max(2, FAdjusterList.Count() + 1));
}

void TAdjustAttendanceForm::MonthRange(const TTimecardAdjuster& AAdjuster, TDate& AFirst,
                                       TDate& ALast) const {
  YMToDateRange(AAdjuster.YM(), AFirst, ALast, Term().CutOff());
}

// Column 1 is the first month. The caption column gives nullptr, and so does the spare column 1 of
// a grid without months, so callers handling clicks and edits must test the result.
TTimecardAdjuster* TAdjustAttendanceForm::AdjusterOfCol(int ACol) const {
  return ACol >= 1 && ACol <= FAdjusterList.Count() ? FAdjusterList[ACol - 1] : nullptr;
}

void TAdjustAttendanceForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  LoadWorkShops();
  FShopDailyDataList.Clear();
  // RunAll looks up the default hours again at its start; until then no pointer from an earlier
  // shop is kept.
  FDefaultShopDailyData = nullptr;
  const QString staffKey = StaffKey();
  if (TShop* shop = staffKey.isEmpty() ? nullptr : GetStaffShop(staffKey)) {
    // One extra month on each side covers periods that the cut-off day shifts across the edge of a
    // calendar month.
    Database().LoadShopDailyDataList(*shop, IncMonth(Term().StartDate(), -1),
                                     IncMonth(Term().EndDate(), 1), FShopDailyDataList);
    WriteShopDailyDataFile();
    SetShopHolidayCounts();
  }
  if (!staffKey.isEmpty()) CheckLocks();
  // Comes last because the counts and locks above are stored in the adjusters and the cells are
  // copied from there. Without a chosen staff member the grid is still filled, just without those
  // results.
  FillGrid();
}

// Counts the closed days between both dates, inclusive, leaving out days on which the staff member
// attends a course as a student. Five closed days with a course on one of them give 4. Being a
// tutor makes no difference here.
int TAdjustAttendanceForm::CountShopHolidays(TDate AFirst, TDate ALast) const {
  const QString staffKey = StaffKey();
  int count = 0;
  for (const TShopDailyData* day : FShopDailyDataList) {
    if (day->Active() || int(day->Date()) < int(AFirst) || int(day->Date()) > int(ALast)) continue;
    bool training = false;
    for (const TWorkShop* workshop : FWorkShopList)
      if (workshop->IsStudent(staffKey) && workshop->IsScheduled(day->Date())) training = true;
    if (!training) ++count;
  }
  return count;
}

// Prefills the row of the shift used for closed days, overwriting a figure typed there. When the
// selection leaves that shift out, no item matches and nothing is written.
void TAdjustAttendanceForm::SetShopHolidayCounts() {
  for (TTimecardAdjuster* adjuster : FAdjusterList) {
    TDate first = 0, last = 0;
    MonthRange(*adjuster, first, last);
    for (TMasterItem* item : adjuster->Holidays())
      if (item->Key() == adjuster->ShopHolidayDetailKey())
        item->SetValue(QString::number(CountShopHolidays(first, last)));
  }
}

// One locked card within the period is enough to untick the month and mark it 保護済. Otherwise the
// month is ticked and its memo cleared, so a refresh replaces the user's own ticks and the state
// of an earlier run.
void TAdjustAttendanceForm::CheckLocks() {
  for (TTimecardAdjuster* adjuster : FAdjusterList) {
    TDate first = 0, last = 0;
    MonthRange(*adjuster, first, last);
    const bool locked = CountLockedTimeCards(Database(), StaffKey(), first, last) > 0;
    adjuster->SetEnabled(!locked);
    adjuster->SetMemo(locked ? QStringLiteral("保護済") : QString());
  }
}

void TAdjustAttendanceForm::WriteShopDailyDataFile() const {
  TShop* shop = GetStaffShop(StaffKey());
  if (!shop) return;
  QStringList lines;
  // One line per day: the date with its weekday, an H when GetIsHoliday is above zero, then 〇 for
  // an open day or 休 for a closed one.
  for (const TShopDailyData* day : FShopDailyDataList)
    lines << FormatDateTime(QStringLiteral("yyyy-mm-dd [ddd]"), day->Date()) +
                 (GetIsHoliday(day->Date()) > 0 ? QStringLiteral("H :") : QStringLiteral(" :")) +
                 (day->Active() ? QStringLiteral("〇") : QStringLiteral("休"));
  // The shop's name is the user's: it loses what a file name cannot hold.
  WriteTimeCardTraceFile(UserDataFolder() + QStringLiteral("shop_daily_data_") +
                             RemoveInvalidFileNameChars(shop->Name()) + QStringLiteral(".txt"),
                         lines);
}

// Grid row 0 is the heading, hence the + 1. A kind without a row gives -1, as arkHolidayTotal does
// when the holiday type is not ahtDefault. For arkHolidayShift, which can have several rows, the
// first is returned.
int TAdjustAttendanceForm::RowOf(TRowKind AKind) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Kind == AKind) return int(i) + 1;
  return -1;
}

// Rebuilds the row list first and then sizes and fills the grid from it, since the edit, paint and
// read methods all find a row's meaning through FRows.
void TAdjustAttendanceForm::FillGrid() {
  FRows.clear();
  FRows.push_back({arkEnabled, -1, QStringLiteral("実行する")});
  FRows.push_back({arkHolidayPart, -1, QStringLiteral("休日")});
  // The first month stands for all of them when naming the holiday rows, as InitAdjuster gives
  // every month the same shifts.
  const TTimecardAdjuster* model = FAdjusterList.IsEmpty() ? nullptr : FAdjusterList.First();
  if (model)
    for (int i = 0; i < model->Holidays().Count(); ++i)
      FRows.push_back({arkHolidayShift, i, model->Holidays()[i]->Name()});
  if (FAdjustHolidayType == ahtDefault)
    FRows.push_back({arkHolidayTotal, -1, QStringLiteral("休日計")});
  FRows.push_back({arkLateCount, -1, QStringLiteral("遅刻回数")});
  FRows.push_back({arkLateMinutes, -1, QStringLiteral("遅刻時間")});
  FRows.push_back({arkEarlyCount, -1, QStringLiteral("早退回数")});
  FRows.push_back({arkEarlyMinutes, -1, QStringLiteral("早退時間")});
  FRows.push_back({arkAbsence, -1, QStringLiteral("欠勤日数")});
  FRows.push_back({arkWorkShop, -1, QStringLiteral("講習")});
  FRows.push_back({arkOver, -1, QStringLiteral("残業時間")});
  FRows.push_back({arkBeforeOpen, -1, QStringLiteral("開店時刻まで[分]")});
  FRows.push_back({arkAfterClose, -1, QStringLiteral("閉店時刻から[分]")});
  FRows.push_back({arkBreak, -1, QStringLiteral("休憩時間[分]")});
  // These three rows must stay together in this order: RunAll finds the state row and writes the
  // holiday count and the confirm text into the two rows below it.
  FRows.push_back({arkState, -1, QString()});
  FRows.push_back({arkHolidayCount, -1, QString()});
  FRows.push_back({arkConfirm, -1, QString()});

  FGrid->SetRowCount(int(FRows.size()) + 1);
  FGrid->SetColCount(std::max(2, FAdjusterList.Count() + 1));
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(1);
  FGrid->SetColWidths(0, 140);
  for (int r = 1; r < FGrid->RowCount(); ++r) {
    FGrid->SetCells(0, r, FRows[r - 1].Caption);
    // With another holiday type the shift rows are not removed but get height 0. Their figures
    // stay in the grid, and ReadColumn still reads them.
    const bool hidden = FRows[r - 1].Kind == arkHolidayShift && FAdjustHolidayType != ahtDefault;
    FGrid->SetRowHeights(r, hidden ? 0 : FGrid->DefaultRowHeight());
  }
  for (int i = 0; i < FAdjusterList.Count(); ++i) {
    const int col = i + 1;
    TTimecardAdjuster& adjuster = *FAdjusterList[i];
    TDate first = 0, last = 0;
    MonthRange(adjuster, first, last);
    // Both the year and the month in the headings come from the last day of the period, so a
    // period that begins in the previous month is named after the one it ends in.
    if (i == 0) FGrid->SetCells(0, 0, FormatDateTime(QStringLiteral("yyyy年"), last));
    FGrid->SetCells(col, 0, FormatDateTime(QStringLiteral("m月"), last));
    FGrid->SetObjects(col, 0, nullptr);
    const TMonthMinutes& minutes = FMinutes[size_t(i)];
    for (int r = 1; r < FGrid->RowCount(); ++r) {
      const TRow& row = FRows[r - 1];
      QString text;
      switch (row.Kind) {
        case arkEnabled:
          text = adjuster.Enabled() ? QStringLiteral("1") : QStringLiteral("0");
          break;
        case arkHolidayPart:
          text = GetAdjustHolidayTypeCaption(FAdjustHolidayType);
          break;
        case arkHolidayShift:
          if (row.Holiday < adjuster.Holidays().Count())
            text = adjuster.Holidays()[row.Holiday]->Value();
          break;
        case arkLateCount:
          text = QString::number(adjuster.LateCount());
          break;
        case arkLateMinutes:
          text = MinutesToTimeText(adjuster.LateMinutes());
          break;
        case arkEarlyCount:
          text = QString::number(adjuster.EarlyCount());
          break;
        case arkEarlyMinutes:
          text = MinutesToTimeText(adjuster.EarlyMinutes());
          break;
        case arkAbsence:
          text = QString::number(adjuster.AbsenceCount());
          break;
        case arkWorkShop:
          text = adjuster.AdjustParts().Contains(tapWorkShop) ? QStringLiteral("1")
                                                              : QStringLiteral("0");
          break;
        case arkOver:
          text = MinutesToTimeText(adjuster.OverMinutes());
          break;
        case arkBeforeOpen:
          text = minutes.BeforeOpen;
          break;
        case arkAfterClose:
          text = minutes.AfterClose;
          break;
        case arkBreak:
          text = minutes.Break;
          break;
        case arkState:
          text = adjuster.Memo();
          break;
        // The total is computed after this loop. The other two rows become empty, so filling the
        // grid again removes the confirm links of an earlier run.
        case arkHolidayTotal:
        case arkHolidayCount:
        case arkConfirm:
          break;
      }
      FGrid->SetCells(col, r, text);
    }
    FillHolidayTotal(col);
  }
  FGrid->viewport()->update();
}

// Adds up the items' values rather than the cells, counting unreadable text as 0: "4", "2" and an
// empty value give 6. It does nothing when the total row is absent.
void TAdjustAttendanceForm::FillHolidayTotal(int ACol) {
  const int row = RowOf(arkHolidayTotal);
  TTimecardAdjuster* adjuster = AdjusterOfCol(ACol);
  if (row < 0 || !adjuster) return;
  int total = 0;
  for (const TMasterItem* item : adjuster->Holidays()) total += AdjustFormInt(item->Value());
  FGrid->SetCells(ACol, row, QString::number(total));
}

void TAdjustAttendanceForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || ARow > int(FRows.size())) return;
  const TRowKind kind = FRows[size_t(ARow - 1)].Kind;
  if (ACol == 0) {
    AParam.AllowEdit = false;
    if (kind == arkHolidayShift) AParam.Alignment = taRightJustify;
    return;
  }
  AParam.Alignment = taRightJustify;
  // During a run all month cells are locked. The cases below can only take the right to edit away,
  // so they do not undo this.
  AParam.AllowEdit = !FRunning;
  switch (kind) {
    case arkEnabled:
    case arkWorkShop:
      AParam.DrawStyle = cdsCheck;
      break;
    case arkHolidayPart:
      AParam.AllowEdit = false;
      break;
    case arkHolidayTotal:
      AParam.AllowEdit = false;
      AParam.BackColor = palette().color(QPalette::Button);
      break;
    case arkState:
    case arkHolidayCount:
    case arkConfirm:
      AParam.AllowEdit = false;
      AParam.Alignment = taCenter;
      // The confirm cell looks like a link only once a run has put text into it; CellClickProc
      // uses the same condition.
      if (kind == arkConfirm && !AParam.Text.isEmpty()) {
        AParam.TextColor = QColor(Qt::blue);
        AParam.TextStyle = fsUnderline;
      }
      break;
    case arkLateCount:
    case arkEarlyCount:
    case arkAbsence:
    case arkHolidayShift:
    case arkBeforeOpen:
    case arkAfterClose:
    case arkBreak:
      AParam.AllowKeyType = aktInteger;
      break;
    default:
      break;
  }
}

// Takes over each edit leniently: text that cannot be read as a number or time becomes 0 in the
// adjuster. The strict check waits for ReadColumn, which reads the cell text itself.
void TAdjustAttendanceForm::GridSetEditText(int ACol, int ARow, const QString& AText) {
  TTimecardAdjuster* adjuster = AdjusterOfCol(ACol);
  if (!adjuster || ARow < 1 || ARow > int(FRows.size())) return;
  const TRow& row = FRows[size_t(ARow - 1)];
  TMonthMinutes& minutes = FMinutes[size_t(ACol - 1)];
  switch (row.Kind) {
    case arkEnabled:
      adjuster->SetEnabled(AdjustFormInt(AText) != 0);
      break;
    case arkHolidayShift:
      // The text is stored as typed, and the total must be refreshed afterwards because it is
      // computed from these values.
      if (row.Holiday < adjuster->Holidays().Count())
        adjuster->Holidays()[row.Holiday]->SetValue(AText);
      FillHolidayTotal(ACol);
      break;
    case arkLateCount:
      adjuster->SetLateCount(AdjustFormInt(AText));
      break;
    case arkEarlyCount:
      adjuster->SetEarlyCount(AdjustFormInt(AText));
      break;
    case arkAbsence:
      adjuster->SetAbsenceCount(AdjustFormInt(AText));
      break;
    case arkLateMinutes:
      adjuster->SetLateMinutes(TimeTextToMinutesDef(AText, 0));
      break;
    case arkEarlyMinutes:
      adjuster->SetEarlyMinutes(TimeTextToMinutesDef(AText, 0));
      break;
    case arkOver:
      adjuster->SetOverMinutes(TimeTextToMinutesDef(AText, 0));
      break;
    case arkWorkShop: {
      TTimecardAdjustParts parts = adjuster->AdjustParts();
      if (AdjustFormInt(AText) > 0)
        parts.Include(tapWorkShop);
      else
        parts.Exclude(tapWorkShop);
      adjuster->SetAdjustParts(parts);
      break;
    }
    // The adjuster takes the minutes when the month is read for a run.
    case arkBeforeOpen:
      minutes.BeforeOpen = AText;
      break;
    case arkAfterClose:
      minutes.AfterClose = AText;
      break;
    case arkBreak:
      minutes.Break = AText;
      break;
    default:
      break;
  }
}

// Checks a month's cells and moves them into its adjuster, throwing EValidationError with a
// message for the user on a bad figure. ACol must be a month column, as the adjuster is used
// without a test. Most figures are first gathered in locals and set once all checks have passed.
void TAdjustAttendanceForm::ReadColumn(int ACol) {
  TTimecardAdjuster& adjuster = *AdjusterOfCol(ACol);
  const QString prefix = FGrid->Cells(ACol, 0) + QStringLiteral(" : ");
  auto cell = [&](TRowKind AKind) { return FGrid->Cells(ACol, RowOf(AKind)); };
  TTimecardAdjustParts parts;
  adjuster.SetEnabled(AdjustFormInt(cell(arkEnabled)) != 0);
  adjuster.SetAdjustHolidayType(FAdjustHolidayType);
  // The sum starts with the holiday type's enum value, so a type above zero switches the holiday
  // part on below even when every shift count is 0.
  int holidaySum = int(FAdjustHolidayType);
  for (int r = 1; r <= int(FRows.size()); ++r) {
    const TRow& row = FRows[size_t(r - 1)];
    if (row.Kind != arkHolidayShift || row.Holiday >= adjuster.Holidays().Count()) continue;
    const int count = AdjustFormInt(FGrid->Cells(ACol, r));
    // Only negative numbers are refused here. An empty or unreadable cell has already become 0 and
    // means no days of this shift.
    if (count < 0) throw EValidationError(QStringLiteral("休日の入力が不正です:") + row.Caption);
    adjuster.Holidays()[row.Holiday]->SetValue(QString::number(count));
    holidaySum += count;
  }
  auto count = [&](TRowKind AKind, const QString& AMessage) {
    const int value = AdjustFormCount(cell(AKind));
    if (value < 0) throw EValidationError(prefix + AMessage);
    return value;
  };
  auto minutes = [&](TRowKind AKind, const QString& AMessage) {
    // The default of -1 marks text that is not a time, so a real 0 minutes can be told apart from
    // a typing error.
    const int value = TimeTextToMinutesDef(cell(AKind), -1);
    if (value < 0) throw EValidationError(prefix + AMessage);
    return value;
  };
  const int lateCount = count(arkLateCount, QStringLiteral("遅刻回数が不正です"));
  const int lateMinutes = minutes(arkLateMinutes, QStringLiteral("遅刻時間が不正です"));
  const int earlyCount = count(arkEarlyCount, QStringLiteral("早退回数が不正です"));
  const int earlyMinutes = minutes(arkEarlyMinutes, QStringLiteral("早退時間が不正です"));
  const int absenceCount = count(arkAbsence, QStringLiteral("欠勤回数が不正です"));
  const int overMinutes = minutes(arkOver, QStringLiteral("残業時間が不正です"));
  const int beforeOpen = count(arkBeforeOpen, QStringLiteral("開店時刻までの時間が不正です"));
  const int afterClose = count(arkAfterClose, QStringLiteral("閉店時刻からの時間が不正です"));
  const int breakMinutes = count(arkBreak, QStringLiteral("休憩時間の分数が不正です"));
  // All three at 0 means that clock times are left alone. With 0, 0 and a break of 60 the times
  // count as set, and the check on the opening window below then throws.
  const bool time = beforeOpen > 0 || afterClose > 0 || breakMinutes > 0;
  // Random clock times are drawn within the windows around opening and closing, which
  // must be at least a minute wide once the times are set at all.
  if (time && beforeOpen < 1)
    throw EValidationError(prefix + QStringLiteral("開店時刻までの時間が不正です"));
  if (time && afterClose < 1)
    throw EValidationError(prefix + QStringLiteral("閉店時刻からの時間が不正です"));
  adjuster.SetLateCount(lateCount);
  adjuster.SetLateMinutes(lateMinutes);
  adjuster.SetEarlyCount(earlyCount);
  adjuster.SetEarlyMinutes(earlyMinutes);
  adjuster.SetAbsenceCount(absenceCount);
  adjuster.SetOverMinutes(overMinutes);
  // With the times not set, the adjuster keeps its previous minutes, and tapTime stays out of the
  // parts.
  if (time) {
    adjuster.SetBeforeOpen(beforeOpen);
    adjuster.SetAfterClose(afterClose);
    adjuster.SetBreakMinutes(breakMinutes);
  }
  if (AdjustFormInt(cell(arkWorkShop)) > 0) parts.Include(tapWorkShop);
  if (holidaySum > 0) parts.Include(tapHoliday);
  // The counts decide here, not the minutes: 30 minutes late with a late count of 0 does not
  // switch this part on.
  if (lateCount > 0 || earlyCount > 0) parts.Include(tapAttendance);
  if (absenceCount > 0) parts.Include(tapAbsence);
  if (overMinutes > 0) parts.Include(tapOver);
  if (time) parts.Include(tapTime);
  // Replaces the whole set, so a part whose figures went back to 0 since the last run is switched
  // off.
  adjuster.SetAdjustParts(parts);
}

// The grid is filled again because the total row exists for ahtDefault alone and the shift rows
// change their height. A click has already toggled its menu entry, so both check marks are set
// from the value; setChecked does not emit triggered and cannot lead back here.
void TAdjustAttendanceForm::SetAdjustHolidayType(TAdjustHolidayType AValue) {
  FAdjustHolidayType = AValue;
  for (TTimecardAdjuster* adjuster : FAdjusterList) adjuster->SetAdjustHolidayType(AValue);
  FillGrid();
  FPopHolidayDefault->setChecked(AValue == ahtDefault);
  FPopHolidayFix2->setChecked(AValue == ahtFix2ByWeek);
}

void TAdjustAttendanceForm::popHolidayFix2Click() {
  SetAdjustHolidayType(ahtFix2ByWeek);
}

void TAdjustAttendanceForm::popHolidayDefaultClick() {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("SHIFT"));
  dialog.SetMultiSelect(true);
  dialog.SelectedKeys().Clear();
  for (const QString& key : FSelectedShiftKeys) dialog.SelectedKeys().Add(key);
  TStringList display;
  for (const QString& key : FDisplayShiftKeys) display.Add(key);
  if (!dialog.Execute(display)) {
    // The click toggled the check mark before this method ran. After a cancel it is put back to
    // match the type still in force.
    FPopHolidayDefault->setChecked(FAdjustHolidayType == ahtDefault);
    return;
  }
  FSelectedShiftKeys.clear();
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i)
    FSelectedShiftKeys << dialog.SelectedKeys().Strings(i);
  // Choosing every shift is stored as an empty text, which is read back as "all", so a holiday
  // shift added later is included as well. Three chosen out of five are stored as their three
  // keys.
  WriteTimecardAdjusterSettings(LocalSetting(),
                                {FSelectedShiftKeys.size() < FDisplayShiftKeys.size()
                                     ? FSelectedShiftKeys.join(QLatin1Char(','))
                                     : QString()});
  // A changed choice of shifts gives every month its holiday rows anew.
  FAdjustHolidayType = ahtDefault;
  ResetAdjusters();
  RefreshData();
  SetAdjustHolidayType(ahtDefault);
}

void TAdjustAttendanceForm::ActionHolidaySelectExecute() {
  if (QToolButton* button = FindToolButton(FActionHolidaySelect))
    FPopupHoliday->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TAdjustAttendanceForm::ActionCheckExecute() {
  ShowMessage(QString::number(Term().CutOff()) + QStringLiteral("日締め: ") +
              DateToStr(Term().StartDate()) + QStringLiteral(" --> ") +
              DateToStr(Term().EndDate()));
}

// An unknown staff key stops the command before the question is asked. The question matters
// because RunAll saves over the existing cards of every ticked month.
void TAdjustAttendanceForm::ActionRunExecute() {
  if (!GetStaff(StaffKey()))
    throw EValidationError(QStringLiteral("スタッフを選択してください:") + StaffKey());
  if (MessageDlg(QStringLiteral("指定期間をまとめて調整します。よろしいですか？"), mtWarning,
                 mbYes | mbCancel) != mrYes)
    return;
  RunAll();
}

// FRunning makes GridGetCellParam refuse edits, and an editor that is already open is closed here,
// since it was opened before that rule applied.
void TAdjustAttendanceForm::SetRunning(bool AValue) {
  FRunning = AValue;
  for (QAction* action : {FActionCheck, FActionRun, FActionHolidaySelect})
    action->setEnabled(!AValue);
  if (AValue && FGrid->EditorMode()) FGrid->SetEditorMode(false);
}

// Records the settings, the holiday count, the time and the adjuster's log. The file is named by
// staff key and month, so a repeated run replaces it. AFileName is filled in on failure too, for
// the warning at the end of RunAll.
bool TAdjustAttendanceForm::WriteMonthFile(const TTimecardAdjuster& AAdjuster,
                                           const QString& ASettings, int AHolidayCount,
                                           QString& AFileName) const {
  AFileName = FAdjusterFolder + RemoveInvalidFileNameChars(StaffKey()) + QLatin1Char('-') +
              QString::number(AAdjuster.YM()) + QStringLiteral(".txt");
  QStringList lines = SplitLines(ASettings);
  lines << QStringLiteral("AdjusteredHolidayCount=") + QString::number(AHolidayCount)
        << QStringLiteral("AdjusteredTime=") +
               FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now())
        << QString();
  for (int i = 0; i < AAdjuster.Logs().Count(); ++i) lines << AAdjuster.Logs().Strings(i);
  QDir().mkpath(FAdjusterFolder);
  return WriteTimeCardTraceFile(AFileName, lines);
}

void TAdjustAttendanceForm::RunAll() {
  // The destructor ends the running state on every way out, including a validation error from
  // ReadColumn or a failed save; otherwise the grid and the actions would stay locked.
  struct TRunning {
    TAdjustAttendanceForm* Form;
    ~TRunning() { Form->SetRunning(false); }
  } running{this};
  SetRunning(true);
  TPelokDatabase& db = Database();
  const QString staffKey = StaffKey();
  const TStaff* staff = GetStaff(staffKey);
  FAttendanceList.Clear();
  {
    TObjectList<TMasterItem> masters{true};
    db.LoadMasters(QStringLiteral("ATTENDANCE"), masters, 0);
    // Moves the attendance details into FAttendanceList. The item is released only after the cast
    // has succeeded, so an item of another type is deleted by its unique_ptr and none is owned
    // twice.
    while (!masters.IsEmpty()) {
      std::unique_ptr<TMasterItem> item = masters.ExtractAt(0);
      if (auto* detail = dynamic_cast<TAttendanceDetail*>(item.get())) {
        item.release();
        FAttendanceList.Add(detail);
      }
    }
  }
  FDefaultShopDailyData = nullptr;
  if (TShop* shop = GetStaffShop(staffKey)) {
    WriteShopDailyDataFile();
    FDefaultShopDailyData = shop->GetDailyDefs(sdtGeneral, false);
  }
  const int stateRow = RowOf(arkState);
  int monthsRun = 0;
  QStringList unwritten;
  for (int col = 1; col <= FAdjusterList.Count(); ++col) {
    // Comes before the test of Enabled because it takes that flag from the check cell. An unticked
    // month is therefore validated too, and a bad figure in it stops the run.
    ReadColumn(col);
    TTimecardAdjuster& adjuster = *AdjusterOfCol(col);
    if (!adjuster.Enabled()) continue;
    adjuster.SetMemo(QStringLiteral("調整中"));
    FGrid->SetCells(col, stateRow, adjuster.Memo());
    FGrid->SetCells(col, stateRow + 1, QString());
    FGrid->SetCells(col, stateRow + 2, QString());
    // Only the grid repaints: no events run, so no second run can start meanwhile.
    FGrid->viewport()->repaint();

    TDate first = 0, last = 0;
    MonthRange(adjuster, first, last);
    adjuster.SetAttendanceDetails(&FAttendanceList);
    adjuster.SetWorkShops(&FWorkShopList);
    // Asked for each month inside the loop, after the cards of the earlier months have been saved,
    // so it can take their new holidays into account.
    adjuster.SetLatestHoliday(db.GetLatestStaffHoliday(staffKey, first));
    adjuster.SetAttendanceCheckMode(db.GetAttendanceCheckMode(staffKey));
    TStringList settings;
    // Taken before Execute, so the record file shows the settings the run started from; the log is
    // read afterwards.
    adjuster.SaveToStrings(&settings);
    TLegacyTimeCardList cards{true};
    BuildAdjustTimeCardList(db, staffKey, staff, first, last, FShopDailyDataList,
                            FDefaultShopDailyData, cards);
    adjuster.SetTimeCards(&cards);
    // The cards live for one pass of the loop, the adjuster much longer. Being declared after the
    // cards, this guard is destroyed before them and removes the pointer in time, also when
    // Execute or a save throws.
    struct TDetach {
      TTimecardAdjuster& Adjuster;
      ~TDetach() { Adjuster.SetTimeCards(nullptr); }
    } detach{adjuster};
    adjuster.Execute();
    int holidays = 0;
    for (TLegacyTimeCard* card : cards) {
      card->SetOnlyThis(true);
      db.SaveTimeCard(*card, true);
      // Counts the holidays in the cards as Execute left them, so the grid and the record file
      // show the result and not the requested figure.
      if (card->Shift() == tcsHoliday) ++holidays;
    }
    ++monthsRun;
    QString fileName;
    // A record that cannot be written does not stop the run, as the cards are already saved. The
    // names are collected for one warning at the end.
    if (!WriteMonthFile(adjuster, settings.Text(), holidays, fileName)) unwritten << fileName;
    adjuster.SetMemo(QStringLiteral("完了"));
    FGrid->SetCells(col, stateRow, adjuster.Memo());
    FGrid->SetCells(col, stateRow + 1, QStringLiteral("%1日の休日").arg(holidays));
    // Any text in this cell turns it into the link that CellClickProc reacts to.
    FGrid->SetCells(col, stateRow + 2, QStringLiteral("確認する"));
    FGrid->viewport()->repaint();
  }
  ShowMessage(QString::number(monthsRun) + QStringLiteral("件のデータを調整しました"));
  if (!unwritten.isEmpty())
    MessageDlg(
        QStringLiteral("調整の記録を書き込めませんでした（タイムカードは保存済みです）:\r\n") +
            unwritten.join(QStringLiteral("\r\n")),
        mtWarning, mbOK);
}

// Opens the attendance sheet for the month of a clicked confirm cell. Clicks elsewhere, on an
// empty confirm cell or outside a TMainForm window do nothing.
void TAdjustAttendanceForm::CellClickProc(int ACol, int ARow) {
  TTimecardAdjuster* adjuster = AdjusterOfCol(ACol);
  if (!adjuster || ARow != RowOf(arkConfirm) || FGrid->Cells(ACol, ARow).isEmpty()) return;
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main) return;
  TDate first = 0, last = 0;
  MonthRange(*adjuster, first, last);
  const QString staffKey = StaffKey();
  main->ShowChildForm(QStringLiteral("TAttendanceForm"), [staffKey](TBaseChildForm* AForm) {
    if (auto* sheet = dynamic_cast<TCustomTotalizationForm*>(AForm)) sheet->SetStaffKey(staffKey);
  });
  // Sent after the sheet has its staff member. The date is the last day of the period, the same
  // one the column heading is named after.
  SendDateMessage(last);
}

}  // namespace pelok
