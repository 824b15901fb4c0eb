/*
 * Edits one day of a training course: its date, training kind, lessons with their times, and
 * tutors. SetSchedule copies the target into FDraft, RefreshDialog fills the controls from the
 * draft, and the target is written only when CommitTarget copies the draft back. Lesson edits go
 * straight into the draft, while the tutor ticks live only in the grid's cells until ApplyDialog
 * turns them into keys. In multi-day mode a calendar page collects the days in FSelectedDates
 * instead of the single date box. CheckInput has to pass before ApplyDialog, which takes the first
 * selected day without testing for an empty list.
 */
#include "ui/masters/workshopscheduleeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/masterkinds.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/monthselector.h"
#include "ui/masters/gridsetup.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"

// Filled cell by cell: editing grids of curriculums and tutors the user ticks.
namespace pelok {

namespace {

// The icon column also holds the row's TCurriculum as its object. Editing and deleting find the
// lesson through that object, not through the row number.
enum TWsTimeColumn : int { wstcIcon, wstcName, wstcStart, wstcEnd, wstcCount };
// wsucCheck holds "1" for a ticked tutor and an empty text otherwise; wsucKey holds the tutor's
// SourceKey, and an empty key marks a row without a tutor.
enum TWsTutorColumn : int { wsucCheck, wsucName, wsucKey, wsucCount };

// Starts with Sunday so that the index equals the calendar column, which ShowMonth computes as
// DayOfWeek - 1.
const char* const kWsCalendarWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};

// "2025年6月16日(月)はすでに登録されています"
QString WsAlreadyRegistered(TDate ADate) {
  return FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), ADate) +
         QStringLiteral("はすでに登録されています");
}

}  // namespace

// An empty draft exists from the start, because InitControls and the handlers use FDraft without
// testing it for null.
TWorkShopScheduleEditor::TWorkShopScheduleEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TWorkShopSchedule>()) {}

// The grids are child widgets and are destroyed by the base class, after this class's own members
// are gone. Their callbacks capture this, so they are cleared first; otherwise a late paint or
// edit would call into a half-destroyed dialog. A grid is null when CreateControls never ran.
TWorkShopScheduleEditor::~TWorkShopScheduleEditor() {
  for (TExGrid* grid : {FGridCalendar, FTimeGrid, FTutorGrid}) {
    if (!grid) continue;
    grid->OnGetCellParam = nullptr;
    grid->OnSetEditText = nullptr;
    grid->OnCellClick = nullptr;
  }
}

// The only place that writes to the target. With no target set nothing is copied and the result
// stays in the draft.
void TWorkShopScheduleEditor::CommitTarget() {
  if (FSchedule) FSchedule->Assign(FDraft.get());
}

void TWorkShopScheduleEditor::SetSchedule(TWorkShopSchedule* AValue) {
  // Has to come first: the code below uses FCBoxMultiDays and the pages, which exist only after
  // the controls are created.
  Initialize();
  FSchedule = AValue;
  FDraft = std::make_unique<TWorkShopSchedule>();
  if (AValue) {
    FDraft->Assign(AValue);
    // The course is set on the draft separately from Assign, since the tutor list and the checks
    // for days already taken both read it from the draft. A null target leaves a draft without a
    // course, and then the tutor list is empty.
    FDraft->SetWorkShop(AValue->WorkShop());
  }
  FMultiDays = false;
  {
    // With the signal blocked, the toggled handler does not run here. CBoxMultiDaysClick is called
    // once below instead, which also covers the case where the box was already unchecked and no
    // signal would come.
    const QSignalBlocker block(FCBoxMultiDays);
    FCBoxMultiDays->setChecked(false);
  }
  CBoxMultiDaysClick();
  SetModified(false);
}

void TWorkShopScheduleEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  auto* panelMain = new QWidget(ClientArea());
  auto* mainLayout = new QVBoxLayout(panelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panelMain, 1);

  auto* top = new QHBoxLayout;
  FDBoxDate = new QDateEdit(panelMain);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd (ddd)"));
  FCBoxMultiDays =
      NewCheck(panelMain, QStringLiteral("CBoxMultiDays"), QStringLiteral("複数日を選択"));
  FComboTrainingKind = NewCombo(panelMain, QStringLiteral("ComboTrainingKind"), 100);
  top->addWidget(FDBoxDate);
  top->addWidget(FCBoxMultiDays);
  top->addStretch(1);
  top->addWidget(FComboTrainingKind);
  mainLayout->addLayout(top);

  FPageMain = new QTabWidget(panelMain);
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(440, 320);
  mainLayout->addWidget(FPageMain, 1);

  // 日程 (multi-day mode only)
  FSheetMultiDays = new QWidget;
  FSheetMultiDays->setObjectName(QStringLiteral("SheetMultiDays"));
  // The page is created without a parent; addTab hands it over to the tab widget, which then owns
  // it.
  FPageMain->addTab(FSheetMultiDays, QStringLiteral("日程"));
  auto* multi = new QHBoxLayout(FSheetMultiDays);
  auto* calendarColumn = new QVBoxLayout;
  auto* monthRow = new QHBoxLayout;
  FButtonPrior = new QToolButton(FSheetMultiDays);
  FButtonPrior->setObjectName(QStringLiteral("ButtonPrior"));
  FButtonMonth = new QToolButton(FSheetMultiDays);
  FButtonMonth->setObjectName(QStringLiteral("ButtonMonth"));
  FButtonMonth->setMinimumWidth(150);
  FButtonNext = new QToolButton(FSheetMultiDays);
  FButtonNext->setObjectName(QStringLiteral("ButtonNext"));
  monthRow->addWidget(FButtonPrior);
  monthRow->addWidget(FButtonMonth, 1);
  monthRow->addWidget(FButtonNext);
  calendarColumn->addLayout(monthRow);
  FGridCalendar = new TExGrid(FSheetMultiDays);
  FGridCalendar->setObjectName(QStringLiteral("GridCalendar"));
  FGridCalendar->setMinimumSize(250, 180);
  calendarColumn->addWidget(FGridCalendar, 1);
  multi->addLayout(calendarColumn, 1);
  auto* selectedColumn = new QVBoxLayout;
  selectedColumn->addWidget(new QLabel(QStringLiteral("選択済み"), FSheetMultiDays));
  FLBoxSelectedDates = new QListWidget(FSheetMultiDays);
  FLBoxSelectedDates->setObjectName(QStringLiteral("LBoxSelectedDates"));
  FLBoxSelectedDates->setFixedWidth(110);
  selectedColumn->addWidget(FLBoxSelectedDates, 1);
  multi->addLayout(selectedColumn);

  // カリキュラム/時間
  FSheetGeneral = new QWidget;
  FSheetGeneral->setObjectName(QStringLiteral("SheetGeneral"));
  FPageMain->addTab(FSheetGeneral, QStringLiteral("カリキュラム/時間"));
  auto* general = new QVBoxLayout(FSheetGeneral);
  FTimeGrid = new TExGrid(FSheetGeneral);
  FTimeGrid->setObjectName(QStringLiteral("WorkShopSchedule_TimeGrid"));
  general->addWidget(FTimeGrid, 1);
  auto* buttons = new QHBoxLayout;
  FButtonAdd = new QToolButton(FSheetGeneral);
  FButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
  FButtonAdd->setText(QStringLiteral("追加"));
  FButtonAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The button has two parts: a plain click adds a blank lesson through ButtonAddClick, while the
  // arrow opens the menu of time periods that RefreshDialog fills.
  FButtonAdd->setPopupMode(QToolButton::MenuButtonPopup);
  FPopupTimePeriod = new QMenu(FButtonAdd);
  FPopupTimePeriod->setObjectName(QStringLiteral("PopupTimePeriod"));
  FButtonAdd->setMenu(FPopupTimePeriod);
  FButtonDel = new QToolButton(FSheetGeneral);
  FButtonDel->setObjectName(QStringLiteral("ButtonDel"));
  FButtonDel->setText(QStringLiteral("削除"));
  FButtonDel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  buttons->addWidget(FButtonAdd);
  buttons->addWidget(FButtonDel);
  buttons->addStretch(1);
  general->addLayout(buttons);

  // 講師
  FSheetTutor = new QWidget;
  FSheetTutor->setObjectName(QStringLiteral("SheetTutor"));
  FPageMain->addTab(FSheetTutor, QStringLiteral("講師"));
  auto* tutor = new QVBoxLayout(FSheetTutor);
  tutor->setContentsMargins(12, 12, 12, 12);
  auto* radios = new QHBoxLayout;
  FRadioTutorAll = new QRadioButton(QStringLiteral("すべての講師"), FSheetTutor);
  FRadioTutorAll->setObjectName(QStringLiteral("RadioTutorAll"));
  FRadioTutorSelect = new QRadioButton(QStringLiteral("選択した講師"), FSheetTutor);
  FRadioTutorSelect->setObjectName(QStringLiteral("RadioTutorSelect"));
  radios->addWidget(FRadioTutorAll);
  radios->addWidget(FRadioTutorSelect);
  radios->addStretch(1);
  tutor->addLayout(radios);
  FTutorGrid = new TExGrid(FSheetTutor);
  FTutorGrid->setObjectName(QStringLiteral("WorkShopSchedule_TutorGrid"));
  tutor->addWidget(FTutorGrid, 1);

  // FMultiDays has to be set before CBoxMultiDaysClick, which reads the mode from the field and
  // not from the check box.
  connect(FCBoxMultiDays, &QCheckBox::toggled, this, Guarded([this](bool AChecked) {
            FMultiDays = AChecked;
            CBoxMultiDaysClick();
          }));
  // activated comes only from a choice by the user, not from setCurrentIndex, so RefreshDialog
  // calls ComboTrainingKindChange itself.
  connect(FComboTrainingKind, &QComboBox::activated, this,
          Guarded([this] { ComboTrainingKindChange(); }));
  connect(FButtonAdd, &QToolButton::clicked, this, Guarded([this] { ButtonAddClick(); }));
  connect(FButtonDel, &QToolButton::clicked, this, Guarded([this] { ButtonDelClick(); }));
  connect(FButtonPrior, &QToolButton::clicked, this, Guarded([this] { MoveMonth(-1); }));
  connect(FButtonNext, &QToolButton::clicked, this, Guarded([this] { MoveMonth(1); }));
  connect(FRadioTutorSelect, &QRadioButton::toggled, this,
          Guarded([this](bool AChecked) { FTutorGrid->setVisible(AChecked); }));
}

void TWorkShopScheduleEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  SetImageName(QStringLiteral("calendar51"));
  setWindowTitle(QStringLiteral("講習の日程"));
  AttachDialogPicture(FImageIcon, QStringLiteral("calendar51"));
  // The order of the two items matters: the combo index is converted to and from the enum value in
  // RefreshDialog, ComboTrainingKindChange and ApplyDialog.
  FComboTrainingKind->addItem(GetTrainingKindCaption(tkOJT));
  FComboTrainingKind->addItem(GetTrainingKindCaption(tkOffJT));

  const char* const timeHeaders[] = {"", "名称", "開始時刻", "終了時刻"};
  const int timeWidths[] = {28, 100, 80, 80};
  SetupGridColumns(*FTimeGrid, 1, timeHeaders, timeWidths);
  SetupEditGrid(
      *FTimeGrid,
      [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
        TimeGridGetCellParam(ACol, ARow, AParam);
      },
      [this](TExGrid*, int ACol, int ARow, const QString& AText) {
        TimeGridSetEditText(ACol, ARow, AText);
      });

  const char* const tutorHeaders[] = {"", "名前", ""};
  const int tutorWidths[] = {28, 200, -1};
  SetupGridColumns(*FTutorGrid, 0, tutorHeaders, tutorWidths);
  FTutorGrid->SetRowSelect(true);
  FTutorGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    TutorGridGetCellParam(ACol, ARow, AParam);
  };
  // Grid callbacks are plain functions rather than slots made with Guarded, so the click runs
  // inside RunGuarded.
  FTutorGrid->OnCellClick = [this](TExGrid*, int, int ARow) {
    RunGuarded([&] { TutorGridClick(ARow); });
  };

  FGridCalendar->SetColCount(7);
  FGridCalendar->SetFixedCols(0);
  FGridCalendar->SetFixedRows(1);
  // One header row and six weeks, the most a month can span; ShowMonth then sets the rows the
  // month needs.
  FGridCalendar->SetRowCount(7);
  // An eighth of the width for each of the seven columns leaves some room over, but never less
  // than 30: a width of 250 gives 31, a width of 200 gives 25 and so 30.
  const int dayWidth = std::max(30, FGridCalendar->viewport()->width() / 8);
  for (int col = 0; col < 7; ++col) {
    FGridCalendar->SetColWidths(col, dayWidth);
    FGridCalendar->SetCells(col, 0, QString::fromUtf8(kWsCalendarWeekdays[col]));
  }
  FGridCalendar->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CalendarGetCellParam(ACol, ARow, AParam);
  };
  FGridCalendar->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { SelectCell(ACol, ARow); });
  };

  // Created before the first ShowMonth below, so that the month button shows the same month as the
  // calendar.
  FMonthSelector = std::make_unique<TMonthSelector>(this, FButtonMonth);
  FMonthSelector->SetFutureYears(1);
  FMonthSelector->SetOnMonthChanged(
      [this](TMonthSelector*, int AYear, int AMonth) { ShowMonth(AYear, AMonth); });

  if (TResourceModule* resources = ResourceModule()) {
    for (TExGrid* grid : {FTimeGrid, FTutorGrid}) grid->SetImages(resources->ImageLists(18));
    FLessonImage = resources->ImageIndex(QStringLiteral("calendar51"), 18);
    FCheckImage = resources->ImageIndex(QStringLiteral("checkmark"), 18);
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAdd);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDel);
    resources->AttachButton(QStringLiteral("chevron-left"), 16, FButtonPrior);
    resources->AttachButton(QStringLiteral("chevron-right"), 16, FButtonNext);
  }
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Date(), year, month, day);
  ShowMonth(year, month);
  CBoxMultiDaysClick();
}

void TWorkShopScheduleEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  // The filter keeps periods that are not deleted and are meant for curriculums; other items never
  // reach the menu.
  Database().LoadMasters(QStringLiteral("TIMEPERIOD"), FTimePeriods, [](TMasterItem* AItem) {
    const auto* period = dynamic_cast<const TTimePeriod*>(AItem);
    return period && !period->Deleted() && period->Usages().Contains(tpuCurriculum);
  });
  FPopupTimePeriod->clear();
  for (const TMasterItem* item : FTimePeriods) {
    QAction* action =
        FPopupTimePeriod->addAction(NamedIcon(QStringLiteral("android-time")), item->Name());
    action->setToolTip(item->Key());
    // The action captures the key and not the item, because FTimePeriods is loaded again on each
    // refresh. TimePeriodClick looks the period up by this key.
    const QString key = item->Key();
    connect(action, &QAction::triggered, this, Guarded([this, key] { TimePeriodClick(key); }));
  }

  FDBoxDate->setDate(ToQDate(FDraft->Date()));
  FComboTrainingKind->setCurrentIndex(int(FDraft->Kind()));
  RefreshCurriculums();
  FPageMain->setCurrentWidget(FSheetGeneral);
  // Fills the tutor grid as well, by way of RefreshTutors, so it has to follow the setting of the
  // combo index it reads.
  ComboTrainingKindChange();
  FSelectedDates.clear();
  RefreshSelectedDates();
}

// Any index other than the off-the-job one, including no selection, counts as on-the-job. The
// tutor ticks are rebuilt from the draft's keys because an empty key list means something
// different for each kind; ticks not yet applied are dropped.
void TWorkShopScheduleEditor::ComboTrainingKindChange() {
  FDraft->SetKind(FComboTrainingKind->currentIndex() == int(tkOffJT) ? tkOffJT : tkOJT);
  RefreshTutors();
}

void TWorkShopScheduleEditor::RefreshCurriculums() {
  // Sorts by time of day alone, ignoring the date part of the start.
  FDraft->Curriculums().Sort([](const TCurriculum* A, const TCurriculum* B) {
    const double a = TimeOf(A->Range().StartTime());
    const double b = TimeOf(B->Range().StartTime());
    return a < b ? -1 : (a > b ? 1 : 0);
  });
  const int count = FDraft->Curriculums().Count();
  // At least one row stays below the header even without lessons. That blank row has no object, so
  // editing or deleting on it does nothing.
  FTimeGrid->SetRowCount(std::max(2, count + 1));
  FTimeGrid->Clear(true);
  for (int i = 0; i < count; ++i) {
    TCurriculum* lesson = FDraft->Curriculums()[i];
    const int row = i + 1;
    FTimeGrid->SetObjects(wstcIcon, row, lesson);
    FTimeGrid->SetCells(wstcName, row, lesson->Name());
    FTimeGrid->SetCells(wstcStart, row,
                        FormatDateTime(QStringLiteral("hh:nn"), lesson->Range().StartTime()));
    FTimeGrid->SetCells(wstcEnd, row,
                        FormatDateTime(QStringLiteral("hh:nn"), lesson->Range().EndTime()));
  }
  FTimeGrid->viewport()->update();
}

void TWorkShopScheduleEditor::TimeGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  AParam.AllowEdit = ACol != wstcIcon;
  if (ACol == wstcIcon && FTimeGrid->Objects(wstcIcon, ARow)) AParam.ImageIndex = FLessonImage;
}

void TWorkShopScheduleEditor::TimeGridSetEditText(int ACol, int ARow, const QString& AText) {
  // The blank row yields null here and its text is ignored.
  auto* lesson = dynamic_cast<TCurriculum*>(FTimeGrid->Objects(wstcIcon, ARow));
  if (!lesson) return;
  if (ACol == wstcName) {
    lesson->SetName(AText);
    return;
  }
  if (ACol != wstcStart && ACol != wstcEnd) return;
  // The strict reading: "2575" or "12345" is no time, so no lesson gets a time nobody typed.
  THMTime time;
  if (!ReadClockTime(AText, time)) return;
  TDateTimeRange range = lesson->Range();
  // A time is stored as the draft's day plus a fraction of a day, so 9:00 becomes the date +
  // 0.375. The rows are not sorted again here, so a lesson keeps its row while it is edited; the
  // order catches up at the next RefreshCurriculums.
  const TDateTime value = FDraft->Date() + time.AsTime();
  if (ACol == wstcStart)
    range.SetStartTime(value);
  else
    range.SetEndTime(value);
  range.ReplaceDate(FDraft->Date());
  lesson->SetRange(range);
}

// The refresh sorts the lessons again, so the new row need not be the last one.
void TWorkShopScheduleEditor::ButtonAddClick() {
  FDraft->AddCurriculum();
  RefreshCurriculums();
}

// Adds a lesson with the period's name and times, placed on the draft's day. A key that is no
// longer in the list adds nothing.
void TWorkShopScheduleEditor::TimePeriodClick(const QString& AKey) {
  const TTimePeriod* period = nullptr;
  for (const TMasterItem* item : FTimePeriods)
    if (item->Key() == AKey) period = dynamic_cast<const TTimePeriod*>(item);
  if (!period) return;
  TCurriculum* lesson = FDraft->AddCurriculum();
  lesson->SetName(period->Name());
  const TDate date = FDraft->Date();
  lesson->SetRange(
      TDateTimeRange(date + period->StartTime().AsTime(), date + period->EndTime().AsTime()));
  RefreshCurriculums();
}

// Deletes the lesson of the grid's current row. The refresh follows at once because the rows hold
// plain pointers to the lessons.
void TWorkShopScheduleEditor::ButtonDelClick() {
  auto* lesson = dynamic_cast<TCurriculum*>(FTimeGrid->Objects(wstcIcon, FTimeGrid->Row()));
  if (!lesson) return;
  FDraft->Curriculums().Remove(lesson);
  RefreshCurriculums();
}

void TWorkShopScheduleEditor::RefreshTutors() {
  const TWorkShop* course = FDraft->WorkShop();
  const int tutorCount = course ? course->Tutors().Count() : 0;
  const bool offJT = FDraft->Kind() == tkOffJT;
  const TStringList& keys = FDraft->TutorKeys();
  // Whether every tutor takes part depends on the kind. Off-the-job lists each tutor, so with
  // three tutors it takes three keys; on-the-job uses an empty list for everyone, so any key at
  // all means a selection.
  const bool all = offJT ? keys.Count() == tutorCount : keys.Count() == 0;
  FRadioTutorAll->setChecked(all);
  // Both buttons are set because Qt ignores unchecking the checked one of an exclusive pair: when
  // all is false, it is this call that moves the choice.
  FRadioTutorSelect->setChecked(!all);
  // Set directly as well, since toggled does not fire when the radio button keeps its state, as on
  // the first display with all tutors.
  FTutorGrid->setVisible(!all);

  FTutorGrid->SetRowCount(std::max(2, tutorCount + 1));
  FTutorGrid->Clear(true);
  for (int i = 0; i < tutorCount; ++i) {
    const TWorkShopStaff* tutor = course->Tutors()[i];
    const int row = i + 1;
    // With tutors A, B and C and the key of B, only B is ticked in either kind. With no keys,
    // on-the-job ticks all three and off-the-job none.
    const bool checked = ((offJT || keys.Count() > 0) && keys.IndexOf(tutor->SourceKey()) >= 0) ||
                         (!offJT && keys.Count() == 0);
    FTutorGrid->SetCells(wsucCheck, row, checked ? QStringLiteral("1") : QString());
    FTutorGrid->SetCells(wsucName, row, tutor->Name());
    FTutorGrid->SetCells(wsucKey, row, tutor->SourceKey());
  }
  FTutorGrid->viewport()->update();
}

bool TWorkShopScheduleEditor::TutorChecked(int ARow) const {
  return !FTutorGrid->Cells(wsucCheck, ARow).isEmpty();
}

void TWorkShopScheduleEditor::TutorGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || ACol != wsucCheck) return;
  // The "1" in the cell is only the stored state; it is cleared for painting and the check picture
  // stands in for it.
  AParam.Text.clear();
  if (TutorChecked(ARow)) AParam.ImageIndex = FCheckImage;
}

// Flips the tick in the cell alone; the draft's tutor keys change only in ApplyDialog.
void TWorkShopScheduleEditor::TutorGridClick(int ARow) {
  if (ARow < 1 || FTutorGrid->Cells(wsucKey, ARow).isEmpty()) return;
  FTutorGrid->SetCells(wsucCheck, ARow, TutorChecked(ARow) ? QString() : QStringLiteral("1"));
}

void TWorkShopScheduleEditor::ShowMonth(int AYear, int AMonth) {
  FYear = AYear;
  FMonth = AMonth;
  const TDate first = EncodeDate(AYear, AMonth, 1);
  // The column of the 1st, with 0 for Sunday. CellToDate depends on this and on FMaxDay, so both
  // are set before the repaint.
  FStartCol = DayOfWeek(first) - 1;
  FMaxDay = DaysInAMonth(AYear, AMonth);
  // Rounds up to whole weeks. June 2025 starts on a Sunday: (0 + 30 + 6) / 7 = 5. August 2025
  // starts on a Friday: (5 + 31 + 6) / 7 = 6.
  const int weeks = (FStartCol + FMaxDay + 6) / 7;
  FGridCalendar->SetRowCount(weeks + 1);
  if (FMonthSelector) FMonthSelector->SetYearMonth(AYear, AMonth, true);
  FGridCalendar->viewport()->update();
}

void TWorkShopScheduleEditor::MoveMonth(int AStep) {
  // Stepping from the 1st avoids days missing in a shorter month, and IncMonth carries over the
  // year: one step back from January gives December of the year before.
  const TDate next = IncMonth(EncodeDate(FYear, FMonth, 1), AStep);
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(next, year, month, day);
  ShowMonth(year, month);
}

// Returns 0 for the header and for cells before the 1st or after the last day; callers treat 0 as
// no date. In June 2025 (FStartCol 0), column 1 of row 3 gives 1 + 21 - 0 - 6 = 16, a Monday.
TDate TWorkShopScheduleEditor::CellToDate(int ACol, int ARow) const {
  const int day = ACol + 7 * ARow - FStartCol - 6;
  if (ARow < 1 || day < 1 || day > FMaxDay) return 0;
  return EncodeDate(FYear, FMonth, day);
}

void TWorkShopScheduleEditor::CalendarGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  AParam.Alignment = taCenter;
  if (ARow < 1) return;
  const TDate date = CellToDate(ACol, ARow);
  // The grid's own cell selection is switched off, so that the highlight colour marks only the
  // days in FSelectedDates.
  AParam.IsSelected = false;
  AParam.BackColor = palette().color(QPalette::Base);
  if (date == 0) {
    AParam.Text.clear();
    AParam.CanSelect = false;
    return;
  }
  AParam.Text = QString::number(ACol + 7 * ARow - FStartCol - 6);
  if (FSelectedDates.contains(date)) AParam.BackColor = palette().color(QPalette::Highlight);
  if (ACol == 0)
    AParam.TextColor = ColorFromTColor(clRed);
  else if (ACol == 6)
    AParam.TextColor = ColorFromTColor(clBlue);
  else
    AParam.TextColor = palette().color(QPalette::Text);
}

// A second click on a day takes it out again, so no day is listed twice. The list keeps the order
// of the clicks, not of the dates, and it survives a change of month.
void TWorkShopScheduleEditor::SelectCell(int ACol, int ARow) {
  const TDate date = CellToDate(ACol, ARow);
  if (date == 0) return;
  const int index = FSelectedDates.indexOf(date);
  if (index >= 0)
    FSelectedDates.removeAt(index);
  else
    FSelectedDates.append(date);
  RefreshSelectedDates();
}

void TWorkShopScheduleEditor::RefreshSelectedDates() {
  FLBoxSelectedDates->clear();
  for (const TDate date : FSelectedDates)
    FLBoxSelectedDates->addItem(FormatDateTime(QStringLiteral("M月d日"), date));
  FGridCalendar->viewport()->update();
}

void TWorkShopScheduleEditor::CBoxMultiDaysClick() {
  FDBoxDate->setVisible(!FMultiDays);
  const int index = FPageMain->indexOf(FSheetMultiDays);
  // Read before the tab is hidden, because hiding the current tab makes the tab widget move to
  // another page by itself.
  const bool wasActive = FPageMain->currentWidget() == FSheetMultiDays;
  FPageMain->setTabVisible(index, FMultiDays);
  if (FMultiDays)
    FPageMain->setCurrentWidget(FSheetMultiDays);
  else if (wasActive)
    FPageMain->setCurrentWidget(FSheetGeneral);
  // Each change of mode starts with no days selected. InitControls and SetSchedule rely on this
  // call for the same reset.
  FSelectedDates.clear();
  RefreshSelectedDates();
}

// Reports a problem by throwing EValidationError with the message to show; it never returns false.
// In single-day mode it also writes the date box into the draft, because the comparison and the
// message below use the draft's date.
bool TWorkShopScheduleEditor::CheckInput() {
  const TWorkShop* course = FDraft->WorkShop();
  if (FMultiDays) {
    if (FSelectedDates.isEmpty())
      throw EValidationError(QStringLiteral("日付が選択されていません"));
    if (course)
      for (const TDate date : FSelectedDates)
        if (course->IsScheduled(date)) throw EValidationError(WsAlreadyRegistered(date));
  } else {
    FDraft->SetDate(FromQDate(FDBoxDate->date()));
    // Any other day of the course counts, by object: days added in this session have no
    // key yet, so comparing keys would let two of them share a date.
    if (course)
      for (const TWorkShopSchedule* other : course->Schedules())
        if (other && other != FSchedule && SameDate(other->Date(), FDraft->Date()))
          throw EValidationError(WsAlreadyRegistered(FDraft->Date()));
  }
  // Checks the lessons within the draft, in both modes, and not against other days of the course.
  if (FDraft->CheckDupplicates()) throw EValidationError(QStringLiteral("時間帯が重複しています"));
  return true;
}

void TWorkShopScheduleEditor::ApplyDialog() {
  // The draft carries a single date: in multi-day mode the day clicked first, while the others
  // stay in FSelectedDates.
  FDraft->SetDate(FMultiDays ? FSelectedDates.first() : FromQDate(FDBoxDate->date()));
  FDraft->SetKind(FComboTrainingKind->currentIndex() == int(tkOffJT) ? tkOffJT : tkOJT);
  TStringList& keys = FDraft->TutorKeys();
  // The keys are built anew from the grid rows. With tutors A, B and C and B unticked, the list
  // becomes A and C and leftOut is 1.
  keys.Clear();
  const bool all = FRadioTutorAll->isChecked();
  int leftOut = 0;
  for (int row = 1; row < FTutorGrid->RowCount(); ++row) {
    const QString key = FTutorGrid->Cells(wsucKey, row);
    if (key.isEmpty()) continue;
    if (all || TutorChecked(row))
      keys.Add(key);
    else
      ++leftOut;
  }
  // On-the-job: an empty list means every tutor; off-the-job lists them all.
  if (leftOut == 0 && FDraft->Kind() == tkOJT) keys.Clear();
  // Compared last, once the draft holds all the input. Without a target the result always counts
  // as modified.
  SetModified(!FSchedule || !FDraft->Equals(FSchedule));
}

// SetSchedule has to be called on the dialog before use: it supplies the target and a fresh draft.
TWorkShopScheduleEditor& GetWorkShopScheduleEditor() {
  return DialogHolder().Get<TWorkShopScheduleEditor>();
}

}  // namespace pelok
