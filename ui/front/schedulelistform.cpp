/*
 * Shows one month of staff shifts as a grid and changes them through a pop-up menu. RefreshData
 * loads masters, shop days, stored plans and holidays, has FindSchedule fill the gaps with unsaved
 * defaults, and hangs the plan objects on the day cells. A mouse press sets FSelectedCells and the
 * visibility of the all-staff mark, and the pop-up choice that follows reads both, so the press
 * has to be handled first. A choice changes the plan object, saves it and rewrites the cell text,
 * while painting reads the same object. The grid borrows its plans and staff, so cell positions
 * and plan pointers should not be kept across a refresh.
 */
#include "ui/front/schedulelistform.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/formats.h"
#include "lib/schedulecaptions.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/common/attendancerights.h"
#include "ui/common/commondialog.h"
#include "ui/common/shiftcaptions.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

// These names go both to the check that a screen can be opened and to the call that opens it, so
// the two uses have to keep the same text.
const QString AttendanceForm = QStringLiteral("TAttendanceForm");
const QString AttendanceListForm = QStringLiteral("TAttendanceListForm");
// Columns 0 to 2 hold the staff key, name and rank key. Day offset d of the term stands in column
// 3 + d, so column 5 is the third day.
constexpr int FirstDayCol = 3;
// Row 0 carries the day numbers and row 1 the shop and weekdays; staff start below them.
constexpr int FirstStaffRow = 2;

}  // namespace

TScheduleListForm::TScheduleListForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent), FNationalHolidays(std::make_unique<TStringList>()) {
  setObjectName(QStringLiteral("ScheduleListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("ScheduleListForm_Grid"),
                         .Images = true,
                         .CellParam = std::bind_front(&TScheduleListForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TScheduleListForm::GridSaveToCSV, this)});
  FGrid->SetShowSelected(false);
  layout->addWidget(FGrid);
  // Mouse presses and context menu events of a scrolling Qt view arrive at its viewport, so the
  // filter goes there and not on the grid itself.
  FGrid->viewport()->installEventFilter(this);
  FPopupShift = new QMenu(this);
  FPopupShift->setObjectName(QStringLiteral("PopupShift"));
  // One connection on the top menu is enough: Qt also emits triggered on the parent menu when an
  // item of a submenu is chosen. It survives the rebuilding of the menu, because FPopupShift
  // itself is kept.
  connect(FPopupShift, &QMenu::triggered, this,
          Guarded([this](QAction* AItem) { PopupItemClick(AItem); }));
  FCBoxShowRankColor = new QCheckBox(QStringLiteral("ランクで色分け"), GroupOption());
  FCBoxShowRankColor->setObjectName(QStringLiteral("CBoxShowRankColor"));
}

TScheduleListForm::~TScheduleListForm() {
  // The grid is a child widget and outlives this class's members. Its paint callback is bound to
  // this form and reads FColumns and FStaffRanks, so it has to be off before they go.
  FGrid->OnGetCellParam = nullptr;
  FGrid->SetImages(nullptr);
}

void TScheduleListForm::AddActions() {
  AddActionTable({
      {&FActionStaffSelect, QStringLiteral("ActionStaffSelect"), QStringLiteral("スタッフ選択"),
       [this] { ActionStaffSelectExecute(); }, QString(), QStringLiteral("checkmark")},
      {&FActionAttendance, QStringLiteral("ActionAttendance"), QStringLiteral("勤怠表"),
       [this] { ActionAttendanceExecute(); }, QStringLiteral("勤怠表を表示します"),
       QStringLiteral("list29")},
      {&FActionAttendanceList, QStringLiteral("ActionAttendanceList"), QStringLiteral("勤怠一覧表"),
       [this] { ActionAttendanceListExecute(); }, QStringLiteral("勤怠一覧表を表示します"),
       QStringLiteral("table21")},
  });
  TCustomTotalizationForm::AddActions();
}

void TScheduleListForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetInitLastMonth(false);
  // RefreshData makes one column per day of the term, under a heading with a single year and
  // month, so the screen holds the term to month mode.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("スケジュール表"));
  SetImageName(QStringLiteral("calendar51"));
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  SetUnSelectedShopText(QStringLiteral("全店舗"));
  SetEnabledCutOff(true);
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  // Visibility comes from the time card settings here; whether a visible action is enabled is
  // decided separately by ApplyAccessSettings at each refresh.
  FActionAttendance->setVisible(timeCard.ShowAttendance);
  FActionAttendanceList->setVisible(timeCard.ShowAttendanceList);
}

void TScheduleListForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TAttendanceSettings attendance = ReadAttendanceSettings(LocalSetting());
  CutOffEdit()->setValue(attendance.CutOff);
  FCBoxShowRankColor->setChecked(attendance.ShowRankColor);
}

void TScheduleListForm::SaveOptions() {
  TCustomIniFile& local = LocalSetting();
  // The stored settings are read first and then changed in two fields, so the others are written
  // back as they were.
  TAttendanceSettings attendance = ReadAttendanceSettings(local);
  attendance.CutOff = CutOffEdit()->value();
  attendance.ShowRankColor = FCBoxShowRankColor->isChecked();
  WriteAttendanceSettings(local, attendance);
  // RefreshData takes its dates from Term() and not from the settings, so the new cut-off has to
  // be handed over here. The rank colour needs no such step, as it is read from the settings again
  // at each refresh.
  Term().SetCutOff(attendance.CutOff);
  TCustomTotalizationForm::SaveOptions();
}

void TScheduleListForm::ApplyAccessSettings() {
  TApplicationSetting& settings = ApplicationSetting();
  const bool admin = Database().IsTimecardAdmin();
  // The attendance screens belong to the time cards; without them the actions stay off.
  auto registered = [this](const QString& AName) { return CanOpenFrontScreen(this, AName); };
  FActionAttendance->setEnabled(
      registered(AttendanceForm) &&
      TimeCardLinkAllowed(settings, admin, QStringLiteral("ShowAttendance"),
                          QStringLiteral("AttendanceAccessKind"), QStringLiteral("1")));
  FActionAttendanceList->setEnabled(
      registered(AttendanceListForm) &&
      TimeCardLinkAllowed(settings, admin, QStringLiteral("ShowAttendanceList"),
                          QStringLiteral("ShowAttendanceListOnShop"), QStringLiteral("0")));
  ApplyExportAndPrintRights(*this, settings, admin);
  UpdateMainForm();
}

bool TScheduleListForm::IsNationalHoliday(TDateTime ADate) const {
  // The list is keyed by date text, so the lookup depends on DateToStr writing dates as the list
  // has them. It is loaded for the current term alone; a date outside it counts as an ordinary
  // day.
  return FNationalHolidays->IndexOfName(DateToStr(ADate)) >= 0;
}

// Returns the held day of a shop, or builds one from the shop's defaults and adds it to
// FShopDailies. The next staff member of the same shop and date then finds that object instead of
// building another. Nothing is written to the database here.
TShopDailyData* TScheduleListForm::FindShopDay(const TShop& AShop, TDateTime ADate) {
  for (TShopDailyData* day : FShopDailies)
    if (day->ShopKey() == AShop.Key() && int(day->Date()) == int(ADate)) return day;
  auto made = std::make_unique<TShopDailyData>();
  made->SetShopKey(AShop.Key());
  made->SetShopID(AShop.ID());
  made->SetDate(int(ADate));
  // The cast relies on the weekday kinds having the numbers of DayOfWeek, which runs from 1 for
  // Sunday to 7 for Saturday.
  TShopDailyType type = static_cast<TShopDailyType>(DayOfWeek(ADate));
  // A national holiday on a Wednesday changes the kind from 4 to sdtHoliday and so picks the
  // holiday defaults. For a shop that treats holidays as weekdays it stays 4.
  if (!AShop.NationalHolidayAsWeek() && IsNationalHoliday(ADate)) {
    made->SetIsWeekend(true);
    type = sdtHoliday;
  }
  if (const TShopDailyData* def = AShop.GetDailyDefs(type, true)) {
    made->SetOpenTime(def->OpenTime());
    made->SetCloseTime(def->CloseTime());
    made->SetActive(def->Active());
  }
  // This has to follow the defaults, whose Active value would otherwise open a day on which the
  // shop is closed.
  if (AShop.IsHoliday(ADate)) made->SetActive(false);
  // The plain pointer is taken before the move; from then on the list owns the day and the caller
  // borrows it.
  TShopDailyData* result = made.get();
  FShopDailies.Add(std::move(made));
  return result;
}

TLegacySchedule* TScheduleListForm::FindSchedule(const QString& AStaffKey, TDateTime ADate) {
  // Both sides are cut to whole days, so a time of day in either date does not prevent a match.
  for (TLegacySchedule* plan : FSchedules)
    if (int(plan->Date()) == int(ADate) && plan->SourceKey() == AStaffKey) return plan;
  auto plan = std::make_unique<TLegacySchedule>();
  plan->SetSourceKey(AStaffKey);
  plan->SetDate(int(ADate));
  const TStaff* staff = GetStaff(AStaffKey);
  // A suspended staff member gets a day off whatever the shop's day says, so no shop day is looked
  // up.
  if (staff && staff->Suspended()) {
    plan->SetShift(tcsHoliday);
  } else if (const TShop* shop =
                 ShopKey().isEmpty() ? GetStaffShop(AStaffKey) : GetShop(ShopKey())) {
    const TShopDailyData* day = FindShopDay(*shop, ADate);
    plan->SetLimitTime(day->OpenTime());
    plan->SetUntilTime(day->CloseTime());
    if (!day->Active()) plan->SetShift(tcsHoliday);
  }
  TLegacySchedule* result = plan.get();
  // Keeping the new plan in FSchedules makes a second call for the same staff member and day
  // return the same object, so the grid and later edits share it.
  FSchedules.Add(std::move(plan));
  return result;
}

TLegacySchedule* TScheduleListForm::CellSchedule(int ACol, int ARow) const {
  // Column 0 carries a TStaff object, so the staff columns are refused along with the header rows.
  // A day cell without an object gives nullptr through the cast, and callers have to check for it.
  if (ACol < FirstDayCol || ARow < FirstStaffRow) return nullptr;
  return dynamic_cast<TLegacySchedule*>(FGrid->Objects(ACol, ARow));
}

void TScheduleListForm::RefreshData() {
  THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FDisplayStaffKeys.clear();
  LoadShiftCaptions(LocalSetting());
  ApplyAccessSettings();
  FShowRankColor = ReadAttendanceSettings(LocalSetting()).ShowRankColor;

  TPelokDatabase& db = Database();
  db.LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  db.LoadMasters(QStringLiteral("STAFFRANK"), FStaffRanks, 0);
  // The menu items are made from the shift details, so they have to be loaded by now.
  BuildPopupMenu();
  const TDateTime start = Term().StartDate();
  const TDateTime end = Term().EndDate();
  // The list also holds days that FindShopDay made from defaults. Clearing it has them worked out
  // again from the current shop data.
  FShopDailies.Clear();
  db.LoadShopDailyDataList(start, end, FShopDailies, Shops());
  db.LoadSchedules(start, end, FSchedules);
  // The holidays must be in place before the FindSchedule loop below, because FindShopDay chooses
  // the day's defaults by them.
  db.GetNationalHolidayList(start, end, *FNationalHolidays);

  // The selection is kept as column and row numbers, which may stand for another day or staff
  // member after the reload.
  FSelectedCells.clear();
  QList<TStaffLine> lines;
  for (TStaff* staff : Staffs()) {
    if (staff->Deleted() || !staff->CheckEnrolled(start)) continue;
    if (!ShopKey().isEmpty() && staff->DisplayShopKeys().IndexOf(ShopKey()) < 0) continue;
    // The key is noted before the staff filter is applied, so the selection dialog can still offer
    // people who are filtered out at the moment.
    FDisplayStaffKeys << staff->Key();
    if (!FSelectedStaffKeys.isEmpty() && !FSelectedStaffKeys.contains(staff->Key())) continue;
    lines.append(TStaffLine{staff, {}});
  }
  // Both ends count: a term from the 1st to the 31st gives 30 + 1 = 31 days. The lower bound of 1
  // keeps at least one day column.
  const int days = std::max(1, int(end) - int(start) + 1);
  for (int d = 0; d < days; ++d)
    for (TStaffLine& line : lines) {
      // Each pass adds one plan to every line, which makes Plans[d] the plan of day offset d. The
      // columns and the cell objects below index by that rule.
      TLegacySchedule* plan = FindSchedule(line.Staff->Key(), int(start) + d);
      // The caption is set before the rows are written, since the day columns print the plan's
      // Name().
      ApplyScheduleCaption(*plan, FShiftDetails, true);
      line.Plans.append(plan);
    }

  const int dayWidth = ReadScheduleSettings(LocalSetting()).DayColumnWidth;
  // The table is rebuilt at each refresh because the number of day columns and the month in the
  // heading follow the term.
  FColumns = TColumnTable<TStaffLine>();
  FColumns.AddText(QString(), 28, [](const TStaffLine& ALine) { return ALine.Staff->Key(); });
  FColumns.AddText(FormatDateTime(QStringLiteral("yyyy年m月"), start), 100,
                   [](const TStaffLine& ALine) { return ALine.Staff->DisplayName(); });
  FColumns.AddText(QString(), -1, [](const TStaffLine& ALine) { return ALine.Staff->RankKey(); });
  for (int d = 0; d < days; ++d)
    FColumns.AddText(
        QString::number(DayOf(int(start) + d)), dayWidth,
        [d](const TStaffLine& ALine) { return ALine.Plans[d]->Name(); }, taCenter);
  // GridGetCellParam fetches the staff member of a row from the object in column 0 and paints
  // nothing special without it.
  FColumns.SetObjects(0, [](const TStaffLine& ALine) -> TObject* { return ALine.Staff; });

  FGrid->Clear(false);
  // The fixed rows and columns are dropped while the grid is resized and filled, then set again at
  // the end.
  FGrid->SetFixedRows(0);
  FGrid->SetFixedCols(0);
  // With no staff to show this gives 2 + 1 = 3 rows, so one ordinary row remains below the two
  // fixed ones. That row has no staff object or plans.
  FGrid->SetRowCount(FirstStaffRow + std::max(1, int(lines.size())));
  FColumns.SetupGrid(*FGrid);
  // The table writes one header line; the shop and the weekdays stand on a second.
  FGrid->SetCells(1, 1, ButtonShop()->text());
  for (int d = 0; d < days; ++d)
    FGrid->SetCells(FirstDayCol + d, 1, FormatDateTime(QStringLiteral("ddd"), int(start) + d));
  int row = FirstStaffRow;
  for (const TStaffLine& line : lines) {
    FColumns.WriteRow(*FGrid, row, line);
    for (int d = 0; d < days; ++d) FGrid->SetObjects(FirstDayCol + d, row, line.Plans[d]);
    ++row;
  }
  FGrid->SetFixedRows(FirstStaffRow);
  FGrid->SetFixedCols(2);
}

void TScheduleListForm::BuildPopupMenu() {
  // Clearing deletes the actions the menu owns, the old FAllStaffMenu among them, so that pointer
  // is renewed at once.
  FPopupShift->clear();
  FAllStaffMenu = FPopupShift->addAction(QStringLiteral("全スタッフに適用"));
  FAllStaffMenu->setCheckable(true);
  FAllStaffMenu->setChecked(true);
  // This entry is a sign and not a choice: GridMouseDown shows or hides it, and PopupItemClick
  // reads its visibility to tell whether the whole column is meant.
  FAllStaffMenu->setEnabled(false);
  FAllStaffMenu->setVisible(false);
  // An item carries its meaning in two places: the tag holds the shift kind plus the base of its
  // group, the hint the key of the shift detail or nothing.
  auto addItem = [](QMenu* AMenu, const QString& ACaption, int ATag, const QString& AHint) {
    QAction* item = AMenu->addAction(ACaption);
    SetObjectTag(item, ATag);
    SetObjectHint(item, AHint);
    return item;
  };
  auto detailsOf = [this](TTimeCardShift AShift) {
    QList<TShiftDetail*> details;
    for (TMasterItem* item : FShiftDetails)
      if (auto* detail = dynamic_cast<TShiftDetail*>(item); detail && detail->Shift() == AShift)
        details << detail;
    return details;
  };
  for (TTimeCardShift shift : {tcsNormal, tcsHoliday, tcsOfficial}) {
    const QList<TShiftDetail*> details = detailsOf(shift);
    // A kind without details becomes a plain item tagged with the kind itself. Otherwise it
    // becomes a submenu whose items add TagDetail.
    if (details.isEmpty()) {
      addItem(FPopupShift, GetTimeCardShiftCaption(shift), shift, QString());
      continue;
    }
    QMenu* sub = FPopupShift->addMenu(GetTimeCardShiftCaption(shift));
    for (TShiftDetail* detail : details)
      addItem(sub, detail->Name(), TagDetail + shift, detail->Key());
  }
  FPopupShift->addSeparator();
  for (auto [caption, base] : {std::pair{QStringLiteral("午前"), TagMorning},
                               std::pair{QStringLiteral("午後"), TagAfternoon}}) {
    QMenu* half = FPopupShift->addMenu(caption);
    // The half-day menus list details directly, without a further level, and leave out
    // tcsOfficial.
    for (TTimeCardShift shift : {tcsNormal, tcsHoliday}) {
      const QList<TShiftDetail*> details = detailsOf(shift);
      if (details.isEmpty()) addItem(half, GetTimeCardShiftCaption(shift), base + shift, QString());
      for (TShiftDetail* detail : details)
        addItem(half, detail->Name(), base + shift, detail->Key());
      half->addSeparator();
    }
  }
  FPopupShift->addSeparator();
  addItem(FPopupShift, QStringLiteral("削除"), TagDelete, QString());
}

void TScheduleListForm::ApplyItem(TLegacySchedule& ASchedule, QAction* AItem) {
  const int tag = ObjectTag(AItem);
  const QString hint = ObjectHint(AItem);
  // The ranges are tested in rising order, so each branch needs just its upper limit. A tag of
  // 2000 + kind fails the tests for 1000 and 2000, passes the one for 3000 and gives the kind back
  // as tag - 2000. This holds while the shift kinds stay below 1000.
  if (tag < TagDetail) {
    ASchedule.SetShift(static_cast<TTimeCardShift>(tag));
    ASchedule.SetIsHalf(false);
  } else if (tag < TagMorning) {
    ASchedule.SetShift(static_cast<TTimeCardShift>(tag - TagDetail));
    ASchedule.SetShiftDetailKey(hint);
    // A whole-day detail makes the day whole again; a detail of less than a day, a half.
    const TShiftDetail* detail = FindShiftDetail(FShiftDetails, hint);
    ASchedule.SetIsHalf(detail && detail->DayRate() < 1);
  } else if (tag < TagAfternoon) {
    ASchedule.SetIsHalf(true);
    ASchedule.SetShift(static_cast<TTimeCardShift>(tag - TagMorning));
    ASchedule.SetShiftDetailKey(hint);
  } else {
    // An afternoon choice writes the sub shift and leaves the main shift alone, so a morning and
    // an afternoon can be set one after the other.
    ASchedule.SetIsHalf(true);
    ASchedule.SetSubShift(static_cast<TTimeCardShift>(tag - TagAfternoon));
    ASchedule.SetSubShiftDetailKey(hint);
  }
  // The caption is renewed here because the callers copy Name() into the cell right afterwards.
  ApplyScheduleCaption(ASchedule, FShiftDetails, true);
  Database().SaveSchedule(ASchedule);
}

void TScheduleListForm::PopupItemClick(QAction* AItem) {
  if (!AItem || AItem == FAllStaffMenu) return;
  if (ObjectTag(AItem) == TagDelete) {
    for (const QPoint& cell : FSelectedCells)
      if (TLegacySchedule* plan = CellSchedule(cell.x(), cell.y())) {
        plan->SetID(0);
        plan->SetDeleted(true);
        Database().DeleteSchedule(*plan);
      }
    // The refresh rebuilds the menu and deletes its actions, so AItem must not be used after this
    // call.
    RefreshData();
    return;
  }
  if (FAllStaffMenu->isVisible()) {
    // GridMouseDown moved the grid's current column to the pressed header, and that column names
    // the day. It is not taken from FSelectedCells.
    const int col = FGrid->Col();
    if (col < FirstDayCol) return;
    // This reverses the column layout: for a term starting on the 1st, column 7 gives 7 - 3 = 4
    // days later, the 5th.
    const TDateTime date = int(Term().StartDate()) + col - FirstDayCol;
    const QString question = FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)"), date) +
                             QStringLiteral("の全スタッフを「") + AItem->text() +
                             QStringLiteral("」に設定します。\r\nよろしいですか？");
    if (MessageDlg(question, mtInformation, mbYes | mbCancel) != mrYes) return;
    THourGlass hourGlass;
    // The loop runs over the rows of the grid, so staff who are filtered out keep their plans.
    for (int row = FirstStaffRow; row < FGrid->RowCount(); ++row)
      if (TLegacySchedule* plan = CellSchedule(col, row)) {
        ApplyItem(*plan, AItem);
        FGrid->SetCells(col, row, plan->Name());
      }
  } else {
    // Header and staff cells in the selection yield no plan and are passed over. The captions are
    // rewritten in place, without a refresh, so the selection stays for a further choice.
    for (const QPoint& cell : FSelectedCells)
      if (TLegacySchedule* plan = CellSchedule(cell.x(), cell.y())) {
        ApplyItem(*plan, AItem);
        FGrid->SetCells(cell.x(), cell.y(), plan->Name());
      }
  }
  FGrid->viewport()->update();
}

void TScheduleListForm::GridMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers,
                                      int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return;
  const QPoint cell(ACol, ARow);
  if (AButton == Qt::LeftButton) {
    if (AModifiers & Qt::ControlModifier) {
      // removeAll returns how many entries it removed; 0 means the cell was not selected yet, so
      // it is added.
      if (!FSelectedCells.removeAll(cell)) FSelectedCells << cell;
    } else {
      FSelectedCells = {cell};
    }
  } else if (ARow < FirstStaffRow) {
    FSelectedCells.clear();
  }
  if (ARow < FirstStaffRow) {
    if (ACol >= FirstDayCol) FGrid->SetCol(ACol);
    // A press on the header above the staff columns hides the mark, so a later choice goes to the
    // selected cells.
    FAllStaffMenu->setVisible(ACol >= FirstDayCol);
  } else if (ACol >= FirstDayCol) {
    FAllStaffMenu->setVisible(false);
  }
  FGrid->viewport()->update();
}

// The press is handled and then passed on, so the grid still does its own work with it. The
// context menu request ends here, since the pop-up has answered it.
bool TScheduleListForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FGrid->viewport()) {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(AEvent);
      // GridMouseDown ignores negative positions, so these starting values stand for no cell.
      int col = -1, row = -1;
      const QPoint at = mouse->position().toPoint();
      FGrid->MouseToCell(at.x(), at.y(), col, row);
      RunGuarded([&] { GridMouseDown(mouse->button(), mouse->modifiers(), col, row); });
    } else if (AEvent->type() == QEvent::ContextMenu) {
      FPopupShift->popup(static_cast<QContextMenuEvent*>(AEvent)->globalPos());
      return true;
    }
  }
  return TCustomTotalizationForm::eventFilter(AWatched, AEvent);
}

void TScheduleListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < FirstStaffRow) {
    if (ACol >= FirstDayCol) {
      AParam.Alignment = taCenter;
      const TDateTime date = int(Term().StartDate()) + ACol - FirstDayCol;
      const int week = DayOfWeek(date);
      // The holiday test comes before the Saturday test, so a holiday that falls on a Saturday is
      // red and not blue.
      if (week == 1 || IsNationalHoliday(date))
        AParam.TextColor = ColorFromTColor(clRed);
      else if (week == 7)
        AParam.TextColor = ColorFromTColor(clBlue);
    }
    return;
  }
  const auto* staff = dynamic_cast<const TStaff*>(FGrid->Objects(0, ARow));
  if (!staff) return;
  // The column table fills in its general settings first; the branches below override them for
  // single columns.
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // The cell's stored text is the staff key, which the export and the staff selection read. It
    // is emptied for painting alone, and an icon takes its place.
    AParam.Text.clear();
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = resources->ImageIndex(
          staff->Suspended() ? QStringLiteral("ios-person-outline") : QStringLiteral("ios-person"),
          18);
    // The fixed column colour stays when rank colours are off or no loaded rank has the staff
    // member's key.
    AParam.BackColor = FGrid->FixedColColor();
    if (FShowRankColor)
      for (TMasterItem* rank : FStaffRanks)
        if (rank->Key() == staff->RankKey()) AParam.BackColor = CellColorOf(rank->Color());
  } else if (ACol < FirstDayCol) {
    if (staff->Suspended()) AParam.TextColor = ColorFromTColor(clGray);
  } else if (const TLegacySchedule* plan = CellSchedule(ACol, ARow)) {
    AParam.Text = plan->Name();
    // ID 0 stands for a plan that is not stored, and it is drawn in the disabled text colour to
    // set it apart from saved ones.
    AParam.TextColor = plan->ID() != 0 ? ColorFromTColor(plan->Color())
                                       : palette().color(QPalette::Disabled, QPalette::WindowText);
    AParam.BackColor = FSelectedCells.contains(QPoint(ACol, ARow))
                           ? FGrid->SelectedColor()
                           : palette().color(QPalette::Base);
  }
}

void TScheduleListForm::GridSaveToCSV(int ACol, int ARow, QString& S) {
  if (ACol != 0) return;
  if (ARow == 0) {
    S = QStringLiteral("ID");
    return;
  }
  // Column 0 holds the master key, so the staff number is taken out of it for the file. Other
  // columns, and rows whose key is not a staff key, keep the text passed in S.
  const QString key = FGrid->Cells(0, ARow);
  if (ARow >= FirstStaffRow && GetMasterTypeFromKey(key) == QLatin1String("STAFF"))
    S = FormatFloat(StaffIDFormat(), GetIDFromKey(key, QStringLiteral("STAFF")));
}

void TScheduleListForm::ActionStaffSelectExecute() {
  TStaffMultiSelectParam param;
  param.DisplayStaffs = FDisplayStaffKeys.join(QLatin1Char(','));
  QStringList shown;
  // The ticked staff are read from the rows on screen, not from FSelectedStaffKeys, which is empty
  // while everyone is shown.
  for (int r = FirstStaffRow; r < FGrid->RowCount(); ++r)
    if (!FGrid->Cells(0, r).isEmpty()) shown << FGrid->Cells(0, r);
  param.SelectedStaffs = shown.join(QLatin1Char(','));
  param.EnabledShopSelect = false;
  param.EnabledWorkShopSelect = false;
  param.EnabledRankSelect = true;
  if (!TCommonDlg::ExecuteStaffMultiSelect(param)) return;
  // An empty answer gives an empty list, and RefreshData takes that as no filter.
  FSelectedStaffKeys = param.SelectedStaffs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  RefreshData();
}

void TScheduleListForm::OpenAttendanceScreen(const QString& AClassName) {
  const TDateTime start = Term().StartDate();
  // The date goes out after the screen has been opened, so that the new screen can receive it; if
  // opening fails, nothing is sent.
  if (OpenFrontScreen(this, AClassName)) SendDateMessage(start);
}

void TScheduleListForm::ActionAttendanceExecute() {
  OpenAttendanceScreen(AttendanceForm);
}

void TScheduleListForm::ActionAttendanceListExecute() {
  OpenAttendanceScreen(AttendanceListForm);
}

}  // namespace pelok
