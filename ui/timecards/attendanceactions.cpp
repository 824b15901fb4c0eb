// The attendance sheet's actions: editing and deleting a day's card, the shift of several
// days at once, locks, the same times for a whole month, the automatic adjustment of the
// month and the bulk adjustment, the history and the related screens. Every action that
// changes cards ends by rebuilding the sheet.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "databases/timecardadjuststorage.h"
#include "databases/timecardscreenstorage.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/textutils.h"
#include "lib/yearmonths.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/timecards/adjustattendanceform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/timecardadjustdialog.h"
#include "ui/timecards/timecardeditor.h"
#include "ui/timecards/timecardlogwidget.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

// Edit and delete share one handler, which tells them apart by the action passed in. A double
// click passes none, so it never opens the shop menu and edits rather than deletes.
void TAttendanceForm::AddActions() {
  connect(FActionEdit, &QAction::triggered, this,
          Guarded([this] { ActionEditExecute(FActionEdit); }));
  connect(FActionDel, &QAction::triggered, this,
          Guarded([this] { ActionEditExecute(FActionDel); }));
  connect(FActionLock, &QAction::triggered, this, Guarded([this] { ActionLockExecute(); }));
  connect(FActionMultiInput, &QAction::triggered, this,
          Guarded([this] { ActionMultiInputExecute(); }));
  connect(FActionAdjustment, &QAction::triggered, this,
          Guarded([this] { ActionAdjustmentExecute(); }));
  connect(FPopAdjustmentMulti, &QAction::triggered, this,
          Guarded([this] { popAdjustmentMultiClick(); }));
  connect(FPopMultiExport, &QAction::triggered, this, Guarded([this] { MultiExport(); }));
  connect(FActionLogView, &QAction::triggered, this, Guarded([this] { ActionLogViewExecute(); }));
  connect(FActionSchedule, &QAction::triggered, this, Guarded([this] { ActionScheduleExecute(); }));
  connect(FActionAttendanceList, &QAction::triggered, this,
          Guarded([this] { ActionAttendanceListExecute(); }));
  const std::pair<QAction*, const char*> icons[] = {
      {FActionSchedule, "calendar51"}, {FActionAttendanceList, "table21"},
      {FActionAdjustment, "wand"},     {FActionLock, "android-lock"},
      {FActionLogView, "clock"},       {FPopAdjustmentMulti, "list29"}};
  for (const auto& [action, name] : icons) {
    action->setIcon(NamedIcon(QString::fromLatin1(name)));
  }
  // Qt answers an action's shortcut only while the action belongs to a widget, so the main actions
  // are added to the form itself.
  for (QAction* action :
       {FActionEdit, FActionDel, FActionMultiInput, FActionLock, FActionAdjustment, FActionLogView,
        FActionSchedule, FActionAttendanceList})
    addAction(action);
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(nullptr); }); };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { GridCellClick(ACol, ARow); });
  };
  TCustomTotalizationForm::AddActions();
}

// Gives 0 for row 0, for a row beyond the grid and for a date cell that does not parse. Callers
// test for a value above 0 before they use the date.
TDate TAttendanceForm::RowDate(int ARow) const {
  if (ARow <= 0 || ARow >= FGrid->RowCount()) return 0;
  TDateTime date = 0;
  return TryStrToDate(FGrid->Cells(colDate, ARow), date) ? date : 0;
}

// Rows without a date are skipped, so the list can be shorter than FSelectedRows, or empty.
QList<TDate> TAttendanceForm::SelectedDates() const {
  QList<TDate> dates;
  for (int row : FSelectedRows)
    if (const TDate date = RowDate(row); date > 0) dates << date;
  return dates;
}

// Gives null without a staff member, a date or a known shop. An empty shop key stands for the
// staff member's own shop. The caller owns the card.
std::unique_ptr<TLegacyTimeCard> TAttendanceForm::LoadDayTimeCard(const QString& AShopKey,
                                                                  TDate ADate) {
  if (StaffKey().isEmpty() || ADate <= 0) return nullptr;
  const QString shopKey = AShopKey.isEmpty() ? GetStaffShopKey(Database(), StaffKey()) : AShopKey;
  TShop* shop = GetShop(shopKey);
  if (!shop) return nullptr;
  std::unique_ptr<TLegacyTimeCard> card = Database().LoadTimeCard(StaffKey(), shop->ID(), ADate);
  // An ID below 1 marks a card that is not stored yet. Only such a card takes the opening hours
  // here; a stored one keeps its own limits.
  if (card->ID() < 1) {
    std::unique_ptr<TShopDailyData> day = Database().LoadShopDailyData(shopKey, ADate);
    // A shop day without an update key does not count as entered, and the shop's default hours for
    // that type of day are used instead. The pointer leads into the shop day held above, so it is
    // valid only inside this block.
    const TShopDailyData* hours = day && !day->UpdateKey().isEmpty() ? day.get() : nullptr;
    if (!hours) {
      // DayOfWeek counts from 1 for Sunday, hence the minus 1: Sunday adds 0 to sdtSunday and
      // Saturday (7) adds 6. A holiday value of 2 takes precedence over the weekday.
      const TShopDailyType type = GetIsHoliday(ADate) == 2
                                      ? sdtHoliday
                                      : TShopDailyType(int(sdtSunday) + DayOfWeek(ADate) - 1);
      hours = shop->GetDailyDefs(type, true);
    }
    if (hours) {
      card->SetLimit(hours->OpenTime());
      card->SetUntilTime(hours->CloseTime());
    }
  }
  return card;
}

// Edits the card in the shared editor, or deletes it after a question. The sheet is rebuilt only
// when something changed; a cancelled question or an unmodified card leaves it alone.
void TAttendanceForm::EditOrDeleteCard(TLegacyTimeCard& ACard, bool ADelete) {
  if (!ADelete) {
    TTimeCardEditor& editor = GetTimeCardEditor();
    editor.SetTimeCard(&ACard);
    // The save runs as a callback inside the editor's own execution. Modified is tested in both
    // places: inside, to skip the save and keep the AUTO tag on an untouched card; outside, to
    // skip the rebuild.
    if (!editor.ExecuteSaving([&] {
          if (!editor.Modified()) return;
          ACard.Tags().Remove(QStringLiteral("AUTO"));
          Database().SaveTimeCard(ACard, true);
        }) ||
        !editor.Modified())
      return;
    RefreshData(true);
    return;
  }
  const QString question =
      FormatDateTime(QStringLiteral("yyyy年mm月dd日(ddd)"), ACard.Date()) + QLatin1Char(' ') +
      FindShopName(ACard.ShopKey()) + QStringLiteral("\r\n") + FindStaffName(ACard.StaffKey()) +
      QStringLiteral("のタイムカードを削除します。\r\n") + QStringLiteral("よろしいですか？");
  if (MessageDlg(question, mtWarning, mbYes | mbCancel) != mrYes) return;
  Database().DeleteTimeCard(ACard.Key());
  RefreshData(true);
}

// The row's marks hold the keys of the shops with cards on that day, separated by commas. The
// number of keys decides whether the user must first pick a shop.
void TAttendanceForm::ActionEditExecute(QAction* AAction) {
  const TDate date = RowDate(FGrid->Row());
  const QStringList shopKeys =
      date > 0 ? RowMarks(FGrid->Row()).ShopKeys.split(QLatin1Char(','), Qt::SkipEmptyParts)
               : QStringList();
  const bool deleting = AAction && AAction == FActionDel;
  // With two shops or more, one menu item per shop is made. Its hint carries the shop key and its
  // tag 1 for deleting or 0 for editing; InputShopClick reads both back, so the two must stay in
  // step.
  if (shopKeys.size() >= 2 && AAction) {
    FPopupInputShop->clear();
    for (const QString& key : shopKeys) {
      QAction* item = FPopupInputShop->addAction(FindShopName(key));
      SetObjectHint(item, key);
      SetObjectTag(item, deleting ? 1 : 0);
      item->setIcon(NamedIcon(QStringLiteral("home")));
      connect(item, &QAction::triggered, this, Guarded([this, item] { InputShopClick(item); }));
    }
    if (QToolButton* button = FindToolButton(AAction))
      FPopupInputShop->popup(button->mapToGlobal(QPoint(0, button->height())));
    return;
  }
  if (FSelectedRows.size() > 1) {
    SetShiftOfSelectedDays();
    return;
  }
  if (date <= 0) return;
  // Without a marked shop the empty key makes LoadDayTimeCard fall back to the staff member's own
  // shop. After a double click on a day with several shops, the first one is taken.
  std::unique_ptr<TLegacyTimeCard> card =
      LoadDayTimeCard(shopKeys.isEmpty() ? QString() : shopKeys.first(), date);
  if (card) EditOrDeleteCard(*card, deleting);
}

// The date is read from the grid's current row when the item is clicked; the item itself holds
// only the shop and the kind of action.
void TAttendanceForm::InputShopClick(QAction* AItem) {
  std::unique_ptr<TLegacyTimeCard> card = LoadDayTimeCard(ObjectHint(AItem), RowDate(FGrid->Row()));
  if (card) EditOrDeleteCard(*card, ObjectTag(AItem) == 1);
}

// Gives all selected days the same shift. The dialog starts from the shift on the current row's
// card, or from the parameter's defaults when that row yields no card.
void TAttendanceForm::SetShiftOfSelectedDays() {
  const QList<TDate> dates = SelectedDates();
  if (dates.isEmpty()) return;
  TTimeCardShiftSelectParam param;
  param.Prompt = QStringLiteral("%1日分の勤務情報をまとめて設定します。\r\n以下を選択してください")
                     .arg(FSelectedRows.size());
  if (std::unique_ptr<TLegacyTimeCard> card = LoadDayTimeCard(QString(), RowDate(FGrid->Row()))) {
    param.Shift = card->Shift();
    param.ShiftDetailKey = card->ShiftDetailKey();
  }
  if (!TCommonDlg::ExecuteTimeCardShiftSelect(param)) return;
  const qint64 changed =
      SetTimeCardShifts(Database(), StaffKey(), dates, param.Shift, param.ShiftDetailKey);
  ShowMessage(QString::number(changed) + QStringLiteral("件のデータを更新しました"));
  RefreshData(true);
}

// Locks either the selected days or the whole term. Two or more selected rows preset the choice to
// the days, but the term type is read again after the dialog because the user may have changed it
// there.
void TAttendanceForm::ActionLockExecute() {
  TLockTimeCardParam param;
  param.TermType = FSelectedRows.size() >= 2 ? 1 : 0;
  param.LockStatus = lsLocked;
  if (!TCommonDlg::ExecuteLockTimeCard(param)) return;
  if (param.TermType == 1) {
    const QList<TDate> dates = SelectedDates();
    if (dates.isEmpty()) return;
    SetTimeCardLockStatus(Database(), StaffKey(), dates, param.LockStatus);
  } else {
    SetTimeCardLockStatus(Database(), StaffKey(), Term().StartDate(), Term().EndDate(),
                          param.LockStatus);
  }
  RefreshData(true);
}

// Writes the same clock-in and clock-out times to every normal-shift day of the term.
// BuildTimecardList supplies a card for days without a stored one too, so those are saved as well;
// days with another shift stay as they are.
void TAttendanceForm::ActionMultiInputExecute() {
  TTimeRangeInputParam param;
  param.prompt = QStringLiteral("出勤と退勤の時刻を入力してください");
  param.StartTime = THMTime(10, 0);
  param.EndTime = THMTime(18, 0);
  if (!TCommonDlg::ExecuteTimeRangeInput(param)) return;
  // The shift detail set in the time-card settings comes first; without one, a detail of the
  // normal shift is looked up.
  QString key = ReadTimeCardSettings(ApplicationSetting()).DefaultNormalShift;
  if (key.isEmpty()) key = FindShiftDetailKey(tcsNormal);
  {
    const THourGlass hourGlass;
    TLegacyTimeCardList cards{true};
    BuildTimecardList(cards);
    for (TLegacyTimeCard* card : cards) {
      if (card->Shift() != tcsNormal) continue;
      THMTime in = param.StartTime;
      THMTime out = param.EndTime;
      const int week = DayOfWeek(card->Date());
      // Sunday (1) and Saturday (7) run an hour earlier: 10:00 to 18:00 becomes 9:00 to 17:00. The
      // copies are made per card, so the entered times never drift from one weekend day to the
      // next.
      if (week == 1 || week == 7) {
        in.AddMinutes(-60);
        out.AddMinutes(-60);
      }
      // The old kind of day and the old time ranges are cleared before the new times go in, so
      // nothing of the earlier record mixes with them when CheckAttendance decides the kind again.
      card->SetAttendance(akUnknown);
      card->TimeRanges().Clear();
      card->SetInTime(in);
      card->SetOutTime(out);
      card->SetStatus(tcLeave);
      card->SetShiftDetailKey(key);
      // The kind of day follows from the plan and the times, as for a clocked card.
      card->CheckAttendance();
      card->Tags().Add(QStringLiteral("MULTI"));
      // A card marked as deleted comes back with the new times.
      card->SetDeleted(false);
      Database().SaveTimeCard(*card, true);
    }
  }
  ShowMessage(QStringLiteral("完了しました"));
  RefreshData(true);
}

// Counts the shop's closed days within the term, both ends included, for the adjustment dialog. A
// closed day on which the staff member attends a scheduled workshop is a training day and does not
// count: 8 closed days with one such workshop give 7.
int TAttendanceForm::CountShopHolidays() const {
  const QString staffKey = StaffKey();
  int count = 0;
  for (const TShopDailyData* day : FShopDailyDatas) {
    if (day->Active() || day->Date() < Term().StartDate() || day->Date() > Term().EndDate())
      continue;
    bool training = false;
    for (const TWorkShop* workshop : FWorkShops)
      if (workshop->IsStudent(staffKey) && workshop->IsScheduled(day->Date())) training = true;
    if (!training) ++count;
  }
  return count;
}

// Fills the list with one card per day in date order, clearing it first. Both the whole-month
// input and the automatic adjustment work on this list, and each call also replaces a trace file
// of the shop days it matched.
void TAttendanceForm::BuildTimecardList(TLegacyTimeCardList& AList) {
  const QString staffKey = StaffKey();
  const TStaff* staff = GetStaff(staffKey);
  QStringList trace;
  trace << staffKey + QStringLiteral(" : ") + FindStaffName(staffKey)
        << DateToStr(Term().StartDate()) + QStringLiteral(" --> ") + DateToStr(Term().EndDate());
  TDate last = Term().EndDate();
  // Someone no longer enrolled on the term's last day gets cards only up to the leave date:
  // leaving on the 20th of a term from the 1st to the 31st gives 20 cards.
  if (staff && !staff->CheckEnrolled(last)) last = staff->LeaveDate();
  AList.Clear();
  // The first day is let through whatever the last day is, so a leave date before the term still
  // yields one card and the list is never empty.
  for (TDate day = Term().StartDate(); day == Term().StartDate() || day <= last; day = day + 1) {
    std::unique_ptr<TLegacyTimeCard> card = Database().LoadTimeCard(staffKey, QString(), day);
    for (TShopDailyData* shopDay : FShopDailyDatas) {
      // Dates are compared as whole day numbers, and the first shop day that matches is used.
      if (int(shopDay->Date()) != int(day)) continue;
      trace << DateToStr(day) + QStringLiteral(":Active=") +
                   (shopDay->Active() ? QStringLiteral("True") : QStringLiteral("False"));
      // A closed day borrows the default opening hours; without defaults the card keeps its
      // limits. Unlike LoadDayTimeCard, this overwrites the limits of stored cards too.
      const TShopDailyData* hours = shopDay->Active() ? shopDay : FDefaultShopDailyData;
      if (hours) {
        card->SetLimit(hours->OpenTime());
        card->SetUntilTime(hours->CloseTime());
      }
      // The real shop day is attached even when the hours came from the defaults, so the card
      // still refers to the closed day.
      card->SetShopDailyData(shopDay);
      break;
    }
    AList.Add(std::move(card));
  }
  WriteTimeCardTraceFile(UserDataFolder() + QStringLiteral("buildTimecardList.txt"), trace);
}

// Runs the dialog's adjuster over the term's cards and saves them. Staff and locks are checked
// before the dialog opens; the cards are loaded only once it has been confirmed.
void TAttendanceForm::ActionAdjustmentExecute() {
  if (!GetStaff(StaffKey())) throw EValidationError(QStringLiteral("スタッフを選択してください"));
  // Locked days stop the run only when the lock type setting is on.
  if (ReadTimeCardSettings(ApplicationSetting()).LockType && FLockedCount > 0)
    throw EValidationError(QStringLiteral("保護されている日付が含まれているため実行できません"));
  TTimecardAdjustDialog& dialog = GetTimecardAdjustDialog();
  dialog.SetShopHolidayCount(CountShopHolidays());
  if (!dialog.Execute()) return;
  {
    const THourGlass hourGlass;
    TLegacyTimeCardList cards{true};
    BuildTimecardList(cards);
    TTimecardAdjuster& adjuster = dialog.Adjuster();
    // This list does not own its items: they belong to FAttendanceDetails, and only those that
    // really are attendance details are passed on.
    TObjectList<TAttendanceDetail> details{false};
    for (TMasterItem* item : FAttendanceDetails)
      if (auto* detail = dynamic_cast<TAttendanceDetail*>(item)) details.Add(detail);
    // The adjuster belongs to the dialog and outlives this block, while the cards and details are
    // locals. The guard takes the pointers back on every way out, exceptions included. It is
    // declared after both lists and so is destroyed before them; keep that order.
    struct TDetach {
      TTimecardAdjuster& Adjuster;
      ~TDetach() {
        Adjuster.SetTimeCards(nullptr);
        Adjuster.SetAttendanceDetails(nullptr);
        Adjuster.SetWorkShops(nullptr);
      }
    } detach{adjuster};
    adjuster.SetTimeCards(&cards);
    adjuster.SetAttendanceDetails(&details);
    adjuster.SetWorkShops(&FWorkShops);
    adjuster.SetLatestHoliday(Database().GetLatestStaffHoliday(StaffKey(), Term().StartDate()));
    adjuster.SetAttendanceCheckMode(Database().GetAttendanceCheckMode(StaffKey()));
    adjuster.SetOnProgress(nullptr);
    adjuster.Execute();
    // Saving starts only after the adjuster has finished, so an exception from Execute leaves the
    // stored cards untouched. Every card is saved, including those the run did not change.
    for (TLegacyTimeCard* card : cards) {
      card->SetOnlyThis(true);
      Database().SaveTimeCard(*card, true);
    }
    QStringList logs;
    for (int i = 0; i < adjuster.Logs().Count(); ++i) logs << adjuster.Logs().Strings(i);
    logs << QStringLiteral("[ShopDailyData]");
    // One line per shop day follows the adjuster's own log, in the form
    // key:date[True]:10:00-20:00.
    for (const TShopDailyData* day : FShopDailyDatas)
      logs << day->ShopKey() + QLatin1Char(':') + DateToStr(day->Date()) + QLatin1Char('[') +
                  (day->Active() ? QStringLiteral("True") : QStringLiteral("False")) +
                  QStringLiteral("]:") + day->OpenTime().ToString(QStringLiteral("hh:nn")) +
                  QLatin1Char('-') + day->CloseTime().ToString(QStringLiteral("hh:nn"));
    // This must stay inside the block, where the adjuster still holds its cards and details.
    Database().SaveTimeCardAdjustLog(StaffKey(), adjuster);
    WriteTimeCardTraceFile(UserDataFolder() + QStringLiteral("adjust_timecard.log"), logs);
  }
  RefreshData(true);
}

// Opens the bulk adjustment for the same staff member. The key is copied into the callback, so the
// callback does not depend on this form. Outside the main window nothing happens.
void TAttendanceForm::popAdjustmentMultiClick() {
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main) return;
  const QString staffKey = StaffKey();
  main->ShowChildForm(QStringLiteral("TAdjustAttendanceForm"), [staffKey](TBaseChildForm* AForm) {
    if (auto* form = dynamic_cast<TCustomTotalizationForm*>(AForm)) form->SetStaffKey(staffKey);
  });
}

// The log window is placed under its button only while hidden, and only its height on the screen
// changes. One that is already open stays where the user put it and just shows the new day.
void TAttendanceForm::ActionLogViewExecute() {
  TTimeCardLogWidget& widget = GetTimeCardLogWidget();
  widget.SetTimeCard(StaffKey(), GetSelectedDate(), StaffName());
  if (!widget.isVisible())
    if (QToolButton* button = FindToolButton(FActionLogView))
      widget.move(widget.x(), button->mapToGlobal(QPoint(0, button->height())).y());
  widget.show();
}

// Clicks on the fixed rows and columns are ignored. A click on a day updates the log window if it
// is open, but does not open it.
void TAttendanceForm::GridCellClick(int ACol, int ARow) {
  if (ACol < FGrid->FixedCols() || ARow < FGrid->FixedRows()) return;
  TTimeCardLogWidget& widget = GetTimeCardLogWidget();
  if (widget.isVisible()) widget.SetTimeCard(StaffKey(), GetSelectedDate(), StaffName());
}

// Does nothing when the schedule form is not registered. The term's first day is sent after the
// form has been brought up, so that the form is there to take it.
void TAttendanceForm::ActionScheduleExecute() {
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main || !main->Registry().IsRegistered(QStringLiteral("TScheduleListForm"))) return;
  main->ShowChildForm(QStringLiteral("TScheduleListForm"));
  SendDateMessage(Term().StartDate());
}

void TAttendanceForm::ActionAttendanceListExecute() {
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main) return;
  main->ShowChildForm(QStringLiteral("TAttendanceListForm"));
  SendDateMessage(Term().StartDate());
}

// An empty selection means the whole staff, for printing and exporting alike. Empty parts between
// commas are dropped.
QStringList TAttendanceForm::ChosenStaffKeys(const QString& ASelected) const {
  QStringList keys = ASelected.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (keys.isEmpty())
    for (const TStaff* staff : Staffs()) keys << staff->Key();
  return keys;
}

// With the flag off it reports success without asking. MultiPrint relies on this to ask for the
// printer once for the whole batch.
bool TAttendanceForm::SelectPrinter() {
  return FShowPrintDialog ? TCustomTotalizationForm::SelectPrinter() : true;
}

// Enlarges the page when the summary setting is on and the sheet is taller in proportion than the
// page; otherwise the base class's size stands.
void TAttendanceForm::BeforePrint(QSize& APageSize) {
  TCustomTotalizationForm::BeforePrint(APageSize);
  if (!ReadAttendanceSettings(LocalSetting()).ShowSummary) return;
  if (APageSize.width() <= 0 || APageSize.height() <= 0) return;
  // The whole sheet scaled onto one page with the page's proportions.
  const double rate = double(APageSize.height()) / APageSize.width();
  const int width = FGrid->TotalGridWidth();
  const int height = FGrid->TotalGridHeight();
  // The width test also guards the division. A page of 2100 by 2970 has a rate of about 1.41; a
  // grid of 1000 by 3000 has 3 and goes on, while one of 1000 by 1200 returns here.
  if (width <= 0 || rate >= double(height) / width) return;
  // Two row heights are added as a margin. The width is derived from the new height, so the height
  // must be set first: 3000 plus two rows of 20 gives 3040, and 3040 / 1.414 gives a width of
  // about 2149.
  APageSize.setHeight(height + 2 * FGrid->DefaultRowHeight());
  APageSize.setWidth(int(std::lround(APageSize.height() / rate)));
}

// Prints the chosen months for each chosen staff member by moving this form's own staff member and
// term along and printing the sheet each time.
void TAttendanceForm::MultiPrint() {
  TMultiPrintParam param;
  param.EnabledStaff = true;
  param.EnabledTerm = true;
  param.EnabledLock = true;
  param.Staffs.SelectedStaffs = StaffKey();
  param.Staffs.EnabledShopSelect = true;
  param.Staffs.EnabledRankSelect = true;
  param.Staffs.EnabledWorkShopSelect = true;
  const TAttendanceMultiPrintSettings stored =
      ReadAttendanceMultiPrintSettings(LocalSetting(), DateToYM(Term().EndDate(), 0));
  TDateTime dummy = 0;
  // Only the first day of each stored month is needed; the end of the range goes into dummy.
  YMToDateRange(stored.StartMonth, param.StartMonth, dummy);
  YMToDateRange(stored.EndMonth, param.EndMonth, dummy);
  param.LockAfterPrint = stored.LockAfterPrint;
  param.PrintIndividually = true;
  // The flag must be on here so that SelectPrinter really asks, and goes off once a printer is
  // chosen so that later calls pass straight through.
  FShowPrintDialog = true;
  if (!TCommonDlg::ExecuteMultiPrint(param)) return;
  if (!SelectPrinter()) return;
  FShowPrintDialog = false;
  const QString savedStaff = StaffKey();
  const int savedYM = Term().YM();
  const int firstYM = DateToYM(param.StartMonth, 0);
  const int lastYM = DateToYM(param.EndMonth, 0);
  // Puts the flag, staff member and month back and rebuilds the sheet, also when printing ends
  // with an exception.
  struct TRestore {
    TAttendanceForm* Form;
    QString Staff;
    int YM;
    ~TRestore() {
      Form->FShowPrintDialog = true;
      Form->SetStaffKey(Staff);
      Form->Term().SetYM(YM);
      Form->RefreshData();
    }
  } restore{this, savedStaff, savedYM};
  for (const QString& staff : ChosenStaffKeys(param.Staffs.SelectedStaffs)) {
    SetStaffKey(staff);
    // The printed ranges are collected because the term moves on with each month. Locking waits
    // until all months of one staff member are printed; if printing fails midway, that person's
    // months stay unlocked while those of earlier people are already locked.
    std::vector<std::pair<TDate, TDate>> printed;
    for (int ym = firstYM; ym <= lastYM; ym = IncYM(ym, 1)) {
      Term().SetYM(ym);
      RefreshData();
      PrintContents();
      if (param.EnabledLock && param.LockAfterPrint)
        printed.emplace_back(Term().StartDate(), Term().EndDate());
    }
    for (const auto& [start, end] : printed) LockTimeCards(Database(), staff, start, end, true);
  }
  // The months and the lock choice are remembered only after the whole batch has gone through; a
  // cancel or an exception keeps the former ones.
  TAttendanceMultiPrintSettings printedMonths;
  printedMonths.StartMonth = firstYM;
  printedMonths.EndMonth = lastYM;
  printedMonths.LockAfterPrint = param.LockAfterPrint;
  WriteAttendanceMultiPrintSettings(LocalSetting(), printedMonths);
}

// Writes one CSV file per chosen staff member into the selected folder. Cancelling either dialog
// ends it before anything is written.
void TAttendanceForm::MultiExport() {
  TStaffMultiSelectParam param;
  param.EnabledShopSelect = true;
  param.EnabledRankSelect = true;
  param.EnabledWorkShopSelect = true;
  if (!TCommonDlg::ExecuteStaffMultiSelect(param)) return;
  QString folder;
  if (!SelectFolder(QStringLiteral("出力先"), folder)) return;
  int count = 0;
  for (const QString& staff : ChosenStaffKeys(param.SelectedStaffs)) {
    SetStaffKey(staff);
    // The file name is taken from the window title, so the caption has to be brought up to date
    // for each staff member first.
    UpdateCaption();
    // The caption holds the staff member's name: it loses what a file name cannot hold.
    const QString name = folder + QLatin1Char('/') + RemoveInvalidFileNameChars(windowTitle()) +
                         QStringLiteral(".csv");
    // Only files that were really saved are counted, so the final message can show fewer than were
    // chosen.
    if (FGrid->SaveToCSVFile(name, true)) ++count;
  }
  ShowMessage(FormatFloat(QStringLiteral(",0"), count) +
              QStringLiteral("件のデータをエクスポートしました"));
}

}  // namespace pelok
