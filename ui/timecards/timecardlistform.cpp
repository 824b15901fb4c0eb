/*
 * Shows one shop's staff for one day as a grid of time cards and clocks them in, out or out for a
 * while. RefreshData reads the settings, shift details and card identifiers, then LoadTimeCards
 * fills the rows from the staff list and the stored cards, and ShowPlans fills the rows nobody has
 * clocked yet. FRowStates runs beside the grid rows and feeds both the cell drawing and, through
 * SelectCurrentRow, the FCurrent fields the actions work on. Toolbar, barcode and reader input all
 * end in a card from LoadShopTimeCard that is changed, saved and followed by a reload.
 */
#include "ui/timecards/timecardlistform.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "databases/timecardscreenstorage.h"
#include "devices/icreader.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/common/attendancerights.h"
#include "ui/common/commondialog.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/shell/screencardreader.h"
#include "ui/timecards/timecardeditor.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

// These names are looked up in the main form's registry and passed to ShowChildForm, so they must
// match the names the screens are registered under.
const QString AttendanceScreen = QStringLiteral("TAttendanceForm");
const QString AttendanceListScreen = QStringLiteral("TAttendanceListForm");
const QString ScheduleScreen = QStringLiteral("TScheduleListForm");

// The current time of day cut to the minute.
THMTime NowHM() {
  return THMTime(Now());
}

// The clock actions show the staff member's name and the action; a text with the name.
QString NamedQuestion(const QString& AName, const QString& AText) {
  return AName + QStringLiteral("\r\n") + AText;
}

}  // namespace

TTimeCardListForm::TTimeCardListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimeCardListForm"));
  FCardReader = std::make_unique<TScreenCardReader>(
      *this, [this](const QString& AIDm) { CardRead(AIDm); }, [this] { UpdateInformation(); });

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 8, 4, 4);
  layout->setSpacing(8);
  FPanelTime = new QWidget(ClientArea());
  FPanelTime->setObjectName(QStringLiteral("PanelTime"));
  FPanelTime->setFixedHeight(48);
  auto* timeLayout = new QHBoxLayout(FPanelTime);
  timeLayout->setContentsMargins(0, 0, 0, 0);
  FLabelTime = new QLabel(FPanelTime);
  FLabelTime->setObjectName(QStringLiteral("LabelTime"));
  timeLayout->addWidget(FLabelTime);
  layout->addWidget(FPanelTime);

  FPanelInputTool = new QWidget(ClientArea());
  FPanelInputTool->setObjectName(QStringLiteral("PanelInputTool"));
  auto* inputLayout = new QHBoxLayout(FPanelInputTool);
  inputLayout->setContentsMargins(0, 0, 0, 0);
  inputLayout->setSpacing(0);
  FButtonInputMenu = new QToolButton(FPanelInputTool);
  FButtonInputMenu->setObjectName(QStringLiteral("ButtonInputMenu"));
  FButtonInputMenu->setFixedSize(32, 32);
  FEBoxInput = new QLineEdit(FPanelInputTool);
  FEBoxInput->setObjectName(QStringLiteral("EBoxInput"));
  FEBoxInput->setFixedHeight(32);
  // A scanner types keys: an input method would turn them into kana.
  FEBoxInput->setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(FEBoxInput, &QLineEdit::returnPressed, this, Guarded([this] { EBoxInputReturn(); }));
  inputLayout->addWidget(FButtonInputMenu);
  inputLayout->addWidget(FEBoxInput, 1);
  layout->addWidget(FPanelInputTool);

  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("TimeCardListForm_TimeCard"),
                         .RowSelect = true,
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TTimeCardListForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TTimeCardListForm::GridSaveToCSV, this)});
  layout->addWidget(FGrid, 1);
  // Selecting several rows does not widen what an action touches: the toolbar actions work on the
  // one member in FCurrentStaffKey, and the bulk entries ask for their members in a dialog.
  FGrid->SetMultiSelect(true);
  // The highlighted row is the staff member the actions work on, however it moved.
  FGrid->OnCurrentCellChanged = [this](TExGrid*) {
    // LoadTimeCards moves the row while the cells and FRowStates are still being rebuilt; reacting
    // then would copy a half-filled row into the FCurrent fields. It calls both methods itself
    // once it is done.
    if (FSelecting) return;
    SelectCurrentRow();
    UpdateActionStates();
  };
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    // GridGetCellParam indexes this list by the card status, so the order of the icons must follow
    // the status values. The first place is only a filler, because tcUnknown draws no icon.
    FStatusImages = {-1, resources->ImageIndex(QStringLiteral("person"), 18),
                     resources->ImageIndex(QStringLiteral("coffee"), 18),
                     resources->ImageIndex(QStringLiteral("home"), 18)};
  }

  FButtonICReaderSetting = new QPushButton(QStringLiteral("IC読み取り設定"), GroupOption());
  FButtonICReaderSetting->setObjectName(QStringLiteral("ButtonICReaderSetting"));
  connect(FButtonICReaderSetting, &QPushButton::clicked, this,
          Guarded([this] { ButtonICReaderSettingClick(); }));

  // One day and the grid's columns, also before the first showing sets the screen up.
  TTermData term;
  term.SetMode(tmDay);
  // Assign tells nobody: the bar is built at the first showing.
  Term().Assign(&term);
  SetupGrid();
  SetAbilities(Abilities() | faAutoRefresh);
  SetTimerInterval(300);
  FCurMinutes = 0;
}

// The handlers are bound to this object, and the grid, as a child widget, is destroyed only by the
// base class after this part and its fields are gone. A call in between would read dead fields, so
// all three are unhooked first.
TTimeCardListForm::~TTimeCardListForm() {
  // The grid outlives this part of the screen.
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSaveToCSV = nullptr;
  FGrid->OnCurrentCellChanged = nullptr;
}

void TTimeCardListForm::AddActions() {
  // The pop-up entries read FPopupOtherStaff and FPopupLink when they are clicked, not when the
  // table is made, which is why the two menus may be created further down.
  AddActionTable({
      {&FActionIn, QStringLiteral("ActionIn"), QStringLiteral("出勤"),
       [this] { ActionInExecute(); }},
      {&FActionOther, QStringLiteral("ActionOther"), QString(),
       [this] { PopupUnder(FActionOther, FPopupOtherStaff); },
       QStringLiteral("他店舗スタッフのこの店舗への出勤処理を行います")},
      {&FActionLeave, QStringLiteral("ActionLeave"), QStringLiteral("退出"),
       [this] { ActionLeaveExecute(); }},
      {&FActionBreak, QStringLiteral("ActionBreak"), QStringLiteral("途中退出"),
       [this] { ActionBreakExecute(); }},
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }},
      {&FActionDel, QStringLiteral("ActionDel"), QStringLiteral("削除"),
       [this] { ActionDelExecute(); }},
      {&FActionList, QStringLiteral("ActionList"), QStringLiteral("一覧表"),
       [this] { PopupUnder(FActionList, FPopupLink); }},
  });

  FPopupOtherStaff = new QMenu(this);
  FPopupOtherStaff->setObjectName(QStringLiteral("PopupOtherStaff"));
  FPopInOther = FPopupOtherStaff->addAction(QStringLiteral("他店舗スタッフの出勤"));
  FPopInOther->setObjectName(QStringLiteral("popInOther"));
  FPopInOther->setToolTip(QStringLiteral("一覧にない他店舗スタッフの出勤処理を行います"));
  connect(FPopInOther, &QAction::triggered, this, Guarded([this] { popInOtherClick(); }));
  FPopTimecardListSep1 = FPopupOtherStaff->addSeparator();
  FPopMultiInput = FPopupOtherStaff->addAction(QStringLiteral("まとめて出勤"));
  FPopMultiInput->setObjectName(QStringLiteral("popMultiInput"));
  FPopMultiInput->setToolTip(QStringLiteral("スタッフを複数選択してまとめて時刻を入力します"));
  connect(FPopMultiInput, &QAction::triggered, this, Guarded([this] { popMultiInputClick(true); }));
  FPopMultiLeave = FPopupOtherStaff->addAction(QStringLiteral("まとめて退出"));
  FPopMultiLeave->setObjectName(QStringLiteral("popMultiLeave"));
  FPopMultiLeave->setToolTip(FPopMultiInput->toolTip());
  connect(FPopMultiLeave, &QAction::triggered, this,
          Guarded([this] { popMultiInputClick(false); }));

  FPopupLink = new QMenu(this);
  FPopupLink->setObjectName(QStringLiteral("PopupLink"));
  FPopSchedule = FPopupLink->addAction(QStringLiteral("スケジュール表"));
  FPopSchedule->setObjectName(QStringLiteral("popSchedule"));
  FPopSchedule->setToolTip(QStringLiteral("スケジュール表を表示します"));
  connect(FPopSchedule, &QAction::triggered, this, Guarded([this] { popScheduleClick(); }));
  FPopAttendance = FPopupLink->addAction(QStringLiteral("勤怠表"));
  FPopAttendance->setObjectName(QStringLiteral("popAttendance"));
  FPopAttendance->setToolTip(QStringLiteral("勤怠表を表示します"));
  connect(FPopAttendance, &QAction::triggered, this, Guarded([this] { popAttendanceClick(); }));
  FPopAttendanceList = FPopupLink->addAction(QStringLiteral("勤怠一覧表"));
  FPopAttendanceList->setObjectName(QStringLiteral("popAttendanceList"));
  FPopAttendanceList->setToolTip(QStringLiteral("勤怠一覧表を表示します"));
  connect(FPopAttendanceList, &QAction::triggered, this,
          Guarded([this] { popAttendanceListClick(); }));

  if (TResourceModule* resources = ResourceModule()) {
    auto icon = [resources](QAction* AAction, const char* AName) {
      AAction->setIcon(NamedIcon(QString::fromLatin1(AName)));
    };
    icon(FActionIn, "person");
    icon(FActionLeave, "home");
    icon(FActionBreak, "coffee");
    icon(FActionOther, "arrow-down-b");
    icon(FActionList, "table21");
    icon(FPopMultiInput, "person");
    icon(FPopInOther, "person");
    icon(FPopMultiLeave, "home");
    icon(FPopAttendance, "list29");
    icon(FPopSchedule, "calendar51");
    icon(FPopAttendanceList, "table21");
    FButtonInputMenu->setIcon(NamedIcon(QStringLiteral("chevron-right")));
  }
  TCustomTotalizationForm::AddActions();
}

void TTimeCardListForm::InitControls() {
  // The list starts on the workstation's own shop, also at the head office.
  SetAllOnOffice(false);
  SetTaxSelectType(tstNone);
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("タイムカード"));
  SetImageName(QStringLiteral("clock"));
  SetStaffSelectType(tstNone);
  // The running clock fills its line; set after the base gave every control its font.
  QFont font = FLabelTime->font();
  // The text height follows the panel: 48 pixels less 8 gives a 40 pixel font.
  font.setPixelSize(FPanelTime->height() - 8);
  font.setBold(true);
  FLabelTime->setFont(font);

  // The scan box depends on the workstation's local settings, unlike the other options here, which
  // come from the application's settings. TimerRefresh leaves the keyboard focus alone while the
  // box is hidden.
  FPanelInputTool->setVisible(ReadTimeCardEditorSettings(LocalSetting()).UseBarcode);
  FEBoxInput->clear();
  // Fills the clock line at once, so the screen does not open with an empty line until the first
  // tick.
  TimerRefresh();

  // The drop-downs of the two menu actions.
  if (QToolButton* button = FindToolButton(FActionList)) {
    button->setMenu(FPopupLink);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  SetupGrid();
  // The widths come after SetupGrid, which sets the default width of 72 for the columns.
  // GridGetCellParam centres the icon from the width given to the key column here.
  FGrid->SetColWidths(colStaffKey, 28);
  FGrid->SetColWidths(colStaffName, 160);
  FGrid->SetColWidths(colRemark, 200);
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  // The time columns are given a width of -1 rather than being removed, so the column numbers used
  // for filling, drawing and export stay the same.
  if (!timeCard.ShowTime) {
    FGrid->SetColWidths(colInTime, -1);
    FGrid->SetColWidths(colOutTime, -1);
  }
  const bool attendance = timeCard.ShowAttendance;
  FPopAttendance->setVisible(attendance);
  if (ActionExport()) ActionExport()->setVisible(attendance);
  SelectCurrentRow();
  UpdateActionStates();
}

void TTimeCardListForm::Activated() {
  FCardReader->Activate();
}

TICReader* TTimeCardListForm::ICReader() const {
  return &FCardReader->Reader();
}

// The order matters. The shift details must be in before LoadTimeCards, which looks up remarks and
// colours in them, and FEnabledAttendButtons must be set before it too, since LoadTimeCards ends
// by setting the states of the actions. This runs at each change of the minute as well, so changed
// settings reach an open screen.
void TTimeCardListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // A reload ends the day picker's hold on the keyboard, and from the next tick the scan box may
  // take the focus again.
  FDateDroppedDown = false;
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  SetMultiInput(timeCard.AllowMultiInput);
  Database().LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  ApplyTimeCardRights();
  Database().LoadIdentifierList(FIdentifiers);
  FEnabledAttendButtons = timeCard.EnabledAttendButtons;
  LoadTimeCards();
}

void TTimeCardListForm::SetupGrid() {
  FGrid->SetColCount(colCount);
  FGrid->SetFixedCols(1);
  FGrid->SetFixedRows(1);
  FGrid->SetDefaultColWidth(72);
  // One heading row and one blank data row. The blank row is the empty state of the list, and code
  // that adds a member fills it before it adds a new row.
  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  FGrid->SetRows(0, {QString(), QStringLiteral("名前"), QStringLiteral("店舗"),
                     QStringLiteral("勤務"), QStringLiteral("出勤"), QStringLiteral("退出"),
                     QStringLiteral("出勤状況"), QStringLiteral("現在"), QStringLiteral("備考")});
}

// The index is the grid row, so entry 0 belongs to the heading and is not used for a member. A row
// beyond the end makes the list grow: with 2 entries, asking for row 5 makes 6. Growing may move
// the entries, so do not keep a returned reference across a call for a higher row.
TTimeCardListForm::TRowState& TTimeCardListForm::RowState(int ARow) {
  if (ARow >= static_cast<int>(FRowStates.size())) FRowStates.resize(ARow + 1);
  return FRowStates[ARow];
}

QString TTimeCardListForm::StaffName(const QString& AStaffKey) const {
  if (TStaff* staff = GetStaff(AStaffKey)) return staff->DisplayName();
  return QString();
}

QString TTimeCardListForm::ShopNameOf(const QString& AShopKey) const {
  if (TShop* shop = GetShop(AShopKey)) return shop->DisplayName();
  return QString();
}

int TTimeCardListForm::FindStaffRow(const QString& AStaffKey) const {
  // The blank data row has an empty key cell, so an empty key would otherwise be found there and
  // taken for a member.
  if (AStaffKey.isEmpty()) return -1;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(colStaffKey, row) == AStaffKey) return row;
  return -1;
}

// Decides which shop a member's card belongs to: the shop chosen on the screen, even for a member
// of another shop, and the member's own shop only when the screen has none chosen. The result is
// empty when the member is not known either.
QString TTimeCardListForm::CardShopKey(const QString& AStaffKey) const {
  if (!ShopKey().isEmpty()) return ShopKey();
  if (TStaff* staff = GetStaff(AStaffKey)) return staff->ShopKey();
  return QString();
}

// Filled cell by cell: rows are added in place (a card or a scan of an unlisted member).
void TTimeCardListForm::LoadTimeCards() {
  const QString current = FCurrentStaffKey;
  const TDateTime day = Term().Date();
  const QString shopKey = ShopKey();
  FSelecting = true;
  FGrid->SetRowCount(2);
  FGrid->Clear(true);
  // The states start afresh together with the rows, one entry for the heading and one for the
  // blank row; states left from the last load would colour or enable the wrong member.
  FRowStates.assign(2, TRowState());
  int row = 1;
  const TObjectList<TStaff>& staffs = Staffs();
  for (int i = 0; i < staffs.Count(); ++i) {
    const TStaff* staff = staffs[i];
    // Enrolment is tested against the day shown and not today, so a past day lists those who were
    // enrolled then. With a shop chosen, a member counts if it is the own shop or one of the
    // display shops; with none chosen, the shop test is passed over.
    if (staff->Deleted() || !staff->CheckEnrolled(day)) continue;
    if (!shopKey.isEmpty() && staff->ShopKey() != shopKey &&
        staff->DisplayShopKeys().IndexOf(shopKey) < 0)
      continue;
    // The first member takes the blank row and later ones add a row each: three members end in
    // rows 1 to 3 with a row count of 4. With no member the blank row stays.
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 1);
    FGrid->SetCells(colStaffKey, row, staff->Key());
    FGrid->SetCells(colStaffName, row, staff->DisplayName());
    RowState(row).Suspended = staff->Suspended();
    ++row;
  }

  const QString shopName = ShopNameOf(shopKey);
  for (const TTimeCardDayRow& card : LoadTimeCardDayRows(Database(), shopKey, day)) {
    int r = FindStaffRow(card.StaffKey);
    if (r < 0) {
      // A card of a staff member the list leaves out still shows.
      r = FGrid->Cells(colStaffKey, FGrid->RowCount() - 1).isEmpty() ? FGrid->RowCount() - 1
                                                                     : FGrid->RowCount();
      if (r >= FGrid->RowCount()) FGrid->SetRowCount(r + 1);
      FGrid->SetCells(colStaffKey, r, card.StaffKey);
      FGrid->SetCells(colStaffName, r, card.StaffName);
    }
    TRowState& state = RowState(r);
    state.HasCard = true;
    state.Status = static_cast<TTimeCardStatus>(card.Status);
    state.Shift = static_cast<TTimeCardShift>(card.Shift);
    state.Attendance = static_cast<TAttendanceKind>(card.Attendance);
    state.InTime = THMTime(card.InTime);
    state.OutTime = THMTime(card.OutTime);
    state.RemarkColor = QColor();
    FGrid->SetCells(colShop, r, shopName);
    FGrid->SetCells(colShift, r, GetTimeCardShiftCaption(state.Shift));
    // A zero time means nothing was entered and shows as blank. The out time shows only while the
    // status is tcLeave, so a time left on the card of someone who is out for a while or back in
    // does not look like the end of the day.
    FGrid->SetCells(colInTime, r, state.InTime > THMTime(0) ? HHNN(state.InTime) : QString());
    FGrid->SetCells(
        colOutTime, r,
        state.OutTime > THMTime(0) && state.Status == tcLeave ? HHNN(state.OutTime) : QString());
    FGrid->SetCells(colAttendance, r, GetAttendanceKindCaption(state.Attendance));
    FGrid->SetCells(colStatus, r, GetTimeCardStatusCaption(state.Status));
    // The remark is put together from the shift detail, the half-day mark, the attendance detail
    // and the memo. A detail 研修 on a half day with the memo 午後 gives 研修(半休):午後; without the detail
    // it gives 半休:午後. The brackets and the colon appear only when text stands before them.
    QString remark;
    // On a tcsWorkShop card the shift detail key can name a workshop instead of a shift detail, so
    // the workshop's name is looked up when no visible detail is found. A hidden detail gives
    // neither text nor colour.
    TShiftDetail* detail = FindShiftDetail(FShiftDetails, card.ShiftDetailKey);
    if (detail && detail->Visible()) {
      remark = detail->Name();
      state.RemarkColor = CellColorOf(detail->Color());
    } else if (state.Shift == tcsWorkShop && !card.ShiftDetailKey.isEmpty()) {
      remark = Database().GetWorkShopName(card.ShiftDetailKey);
    }
    if (card.IsHalf) remark += remark.isEmpty() ? QStringLiteral("半休") : QStringLiteral("(半休)");
    if (!card.AttendanceDetailKey.isEmpty())
      remark += Database().GetMasterName(card.AttendanceDetailKey, QString());
    if (!card.Memo.isEmpty()) {
      if (!remark.isEmpty()) remark += QLatin1Char(':');
      remark += card.Memo;
    }
    FGrid->SetCells(colRemark, r, remark);
  }
  ShowPlans();
  FGrid->SetColWidths(colShop, -1);

  // The staff member who was current stays current.
  const int currentRow = FindStaffRow(current);
  // A member who is no longer listed leaves the first data row current, which may be the blank
  // one; SelectCurrentRow then clears the FCurrent fields.
  FGrid->SetRow(currentRow > 0 ? currentRow : 1);
  FSelecting = false;
  SelectCurrentRow();
  UpdateActionStates();
}

// Shows what is planned for the members who have not been clocked. Only the grid and FRowStates
// change: no card is created or saved here. It runs after the card pass because the status and
// shift set there decide which rows are left for the plan.
void TTimeCardListForm::ShowPlans() {
  const TDateTime day = Term().Date();
  TObjectList<TLegacySchedule> plans(true);
  Database().LoadSchedules(day, day, plans);
  // The shop days the plans without a stored row take their hours from, once per shop.
  TObjectList<TShopDailyData> days(true);
  // dayKeys and days are filled side by side, and the position in one is the position in the
  // other, so an entry must be added to both. With thirty members of one shop the day is read from
  // the database once.
  QStringList dayKeys;
  auto shopDay = [&](const QString& AShopKey) -> const TShopDailyData* {
    if (AShopKey.isEmpty()) return nullptr;
    const qsizetype index = dayKeys.indexOf(AShopKey);
    if (index >= 0) return days[static_cast<int>(index)];
    dayKeys << AShopKey;
    days.Add(Database().LoadShopDailyData(AShopKey, day).release());
    return days[days.Count() - 1];
  };
  for (int row = 1; row < FGrid->RowCount(); ++row) {
    const QString staffKey = FGrid->Cells(colStaffKey, row);
    TRowState& state = RowState(row);
    // Rows with a clocked card, or with a card whose shift is not the normal one, keep what
    // LoadTimeCards wrote.
    if (staffKey.isEmpty() || state.Status != tcUnknown || state.Shift != tcsNormal) continue;
    // A copy is worked on, so the holiday set below for a missing plan stays in this row and never
    // reaches the loaded plans.
    TLegacySchedule plan;
    bool stored = false;
    for (int i = 0; i < plans.Count(); ++i)
      if (plans[i]->SourceKey() == staffKey) {
        plan.Assign(plans[i]);
        stored = true;
        break;
      }
    // Being suspended counts only when there is no stored plan; a stored plan wins over it. If the
    // shop is open that day, the new plan keeps its initial shift.
    if (!stored) {
      // No stored plan: a suspended member rests, else the shop's day decides.
      if (state.Suspended) {
        plan.SetShift(tcsHoliday);
      } else if (const TShopDailyData* daily = shopDay(CardShopKey(staffKey))) {
        if (!daily->Active()) plan.SetShift(tcsHoliday);
      }
    }
    state.Status = tcUnknown;
    state.Attendance = akUnknown;
    state.InTime = THMTime();
    state.OutTime = THMTime();
    state.Shift = plan.Shift();
    FGrid->SetCells(colShop, row, ShopNameOf(ShopKey()));
    // A normal shift is the ordinary case and shows as blank, or as 半休 for a half day; any other
    // shift shows its caption.
    FGrid->SetCells(colShift, row,
                    plan.Shift() != tcsNormal ? GetTimeCardShiftCaption(plan.Shift())
                    : plan.IsHalf()           ? QStringLiteral("半休")
                                              : QString());
    QString remark;
    state.RemarkColor = QColor();
    if (!plan.ShiftDetailKey().isEmpty() || plan.IsHalf()) {
      if (TShiftDetail* detail = FindShiftDetail(FShiftDetails, plan.ShiftDetailKey())) {
        remark = detail->Name();
        state.RemarkColor = CellColorOf(detail->Color());
      }
      if (plan.IsHalf()) remark += QStringLiteral("(半休)");
    }
    FGrid->SetCells(colRemark, row, remark);
  }
}

// Builds a card in memory for a member who has none at this shop on the day; nothing is stored
// until the caller saves it. The plan is applied first, so that the staff key, check mode, shop
// and date set afterwards replace whatever it brought along.
std::unique_ptr<TLegacyTimeCard> TTimeCardListForm::NewTimeCard(const QString& AStaffKey,
                                                                const QString& AShopKey,
                                                                const TShopDailyData& ADaily,
                                                                bool AFromNow) {
  TPelokDatabase& db = Database();
  const TDateTime day = Term().Date();
  auto card = std::make_unique<TLegacyTimeCard>();
  // An ID above zero marks a plan that is really stored; without one the card keeps its initial
  // shift.
  if (std::unique_ptr<TLegacySchedule> plan = db.GetSchedule(AStaffKey, day); plan->ID() > 0)
    plan->Apply(card.get());
  card->SetStaffKey(AStaffKey);
  card->SetCheckMode(db.GetAttendanceCheckMode(AStaffKey));
  QString word;
  int company = 0, shopID = 0, id = 0;
  if (ParseKey(AShopKey, word, company, shopID, id)) {
    card->SetShopID(shopID);
    card->SetShopKey(AShopKey);
  }
  card->SetDate(day);
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  // Defaults only fill gaps: a detail taken over from the plan is kept. The current time becomes
  // the in time only on a normal shift and only when the caller asks for it, so a planned day off
  // gets none.
  if (card->Shift() == tcsNormal) {
    if (AFromNow) card->SetInTime(NowHM());
    if (card->ShiftDetailKey().isEmpty()) card->SetShiftDetailKey(timeCard.DefaultNormalShift);
  } else if (card->Shift() == tcsHoliday && card->ShiftDetailKey().isEmpty()) {
    // A day off while the shop is open gets the usual holiday detail; on a day the shop is closed
    // it gets the shop's own holiday detail.
    card->SetShiftDetailKey(ADaily.Active() ? timeCard.DefaultHolidayShift
                                            : timeCard.ShopHolidayShift);
  }
  return card;
}

// Returns the member's card at the given shop, stored or newly made, and never null; the caller
// owns it. AOtherShops, which may be null, receives the number of the member's other cards that
// day, and ClockIn uses it to recognise a day shared between shops.
std::unique_ptr<TLegacyTimeCard> TTimeCardListForm::LoadShopTimeCard(const QString& AStaffKey,
                                                                     const QString& AShopKey,
                                                                     bool AFromNow,
                                                                     int* AOtherShops) {
  const TDateTime day = Term().Date();
  std::unique_ptr<TShopDailyData> daily = Database().LoadShopDailyData(AShopKey, day);
  TObjectList<TLegacyTimeCard> cards(true);
  Database().LoadTimeCard(AStaffKey, day, cards);
  std::unique_ptr<TLegacyTimeCard> card;
  int others = 0;
  for (int i = 0; i < cards.Count(); ++i) {
    // Taking a card out of the list moves the later ones down, so the index steps back to avoid
    // skipping one. With cards for shops A and B and A wanted, A is taken at 0, the index becomes
    // 0 again, B is looked at there and counted, and others is 1.
    if (!card && cards[i]->ShopKey() == AShopKey)
      card = cards.ExtractAt(i--);
    else
      ++others;
  }
  if (!card) card = NewTimeCard(AStaffKey, AShopKey, *daily, AFromNow);
  // The shop's hours of the day stand above any planned hours.
  card->SetLimit(daily->OpenTime());
  card->SetUntilTime(daily->CloseTime());
  if (AOtherShops) *AOtherShops = others;
  return card;
}

// Null means only that no member is current. A member without a stored card gets a new one, so
// callers that must not work on an unsaved card have to look at its status.
std::unique_ptr<TLegacyTimeCard> TTimeCardListForm::GetCurrentTimeCard(int* AOtherShops) {
  if (FCurrentStaffKey.isEmpty()) return nullptr;
  return LoadShopTimeCard(FCurrentStaffKey, CardShopKey(FCurrentStaffKey), true, AOtherShops);
}

// Nobody can be in two shops at once: before a clock-in, each card of the day at another shop that
// is still tcInShop and began earlier is closed at a time the user enters. The result is false as
// soon as one prompt is cancelled, but the loop goes on and cards closed by then stay saved.
bool TTimeCardListForm::CloseOtherShopCards(TLegacyTimeCard& ATimeCard) {
  TObjectList<TLegacyTimeCard> cards(true);
  Database().LoadTimeCard(ATimeCard.StaffKey(), ATimeCard.Date(), cards);
  bool result = true;
  for (int i = 0; i < cards.Count(); ++i) {
    TLegacyTimeCard& other = *cards[i];
    if (other.ShopKey() == ATimeCard.ShopKey() || other.Status() != tcInShop ||
        !(other.InTime() < ATimeCard.InTime()))
      continue;
    const QString name = ShopNameOf(other.ShopKey());
    TTimeInputParam param;
    param.Prompt = QStringLiteral("現在「") + name +
                   QStringLiteral("」店で出勤中になっています。\r\n「") + name +
                   QStringLiteral("」を出た時刻を入力してください。");
    // The proposal lies ten minutes before the new arrival, as an allowance for the way between
    // the shops. In at 9:00 there and at 13:00 here proposes 12:50 and accepts 9:00 to 13:00.
    param.Time = ATimeCard.InTime();
    param.Time.AddMinutes(-10);
    param.MinTime = other.InTime();
    param.MaxTime = ATimeCard.InTime();
    if (TCommonDlg::ExecuteTimeInput(param)) {
      other.Leave(param.Time);
      Database().SaveTimeCard(other, true);
    } else {
      result = false;
    }
  }
  return result;
}

// The reload rebuilds the rows and sets the FCurrent fields again, so copy what is needed from
// them before calling this. The card stays with the caller.
void TTimeCardListForm::SaveAndReload(TLegacyTimeCard& ACard) {
  Database().SaveTimeCard(ACard, true);
  LoadTimeCards();
}

// Shared by the button, the scan and the card reader. A card that already has a status is
// continued with Return, and only an untouched one starts with Attend. When the user cancels the
// closing of another shop's card, this card is not saved at all.
void TTimeCardListForm::ClockIn(TLegacyTimeCard& ACard, int AOtherShops) {
  if (!CloseOtherShopCards(ACard)) return;
  if (ACard.Status() != tcUnknown) {
    ACard.Return(NowHM());
  } else {
    ACard.Attend(NowHM());
    // A day shared with another shop is judged on the attendance sheet.
    if (AOtherShops > 0) ACard.SetAttendance(akUnknown);
  }
  SaveAndReload(ACard);
}

void TTimeCardListForm::ActionInExecute() {
  int others = 0;
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard(&others);
  if (card) ClockIn(*card, others);
}

// The card is read again from the database, as the grid may be older than the last change made
// elsewhere. That this runs only for someone in the shop is ensured by UpdateActionStates, not
// here.
void TTimeCardListForm::ActionLeaveExecute() {
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard();
  if (!card) return;
  card->Leave(NowHM());
  SaveAndReload(*card);
}

void TTimeCardListForm::ActionBreakExecute() {
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard();
  if (!card) return;
  card->Break(NowHM());
  SaveAndReload(*card);
}

void TTimeCardListForm::ActionEditExecute() {
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard();
  if (!card) return;
  TTimeCardEditor& editor = GetTimeCardEditor();
  // The editor only borrows the card, so the card must stay alive until ExecuteSaving returns. The
  // callback does the saving; Modified stays false when the draft was still locked at OK, and then
  // nothing is stored or reloaded.
  editor.SetTimeCard(card.get());
  editor.ExecuteSaving([&] {
    if (!editor.Modified()) return;
    // A corrected card is no longer one the sheet made from the plan.
    card->Tags().Remove(QStringLiteral("AUTO"));
    SaveAndReload(*card);
  });
}

void TTimeCardListForm::ActionDelExecute() {
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard();
  if (!card) return;
  const QString text = FormatDateTime(QStringLiteral("yyyy年MM月dd日(ddd)"), card->Date()) +
                       QLatin1Char(' ') + ShopNameOf(card->ShopKey()) + QStringLiteral("\r\n") +
                       FCurrentStaffName + QStringLiteral("のタイムカードを削除します。\r\n") +
                       QStringLiteral("よろしいですか？");
  if (MessageDlg(text, mtWarning, mbYes | mbCancel) != mrYes) return;
  // The key is that of a stored card, because the action is enabled only when the row's status is
  // not tcUnknown, which rules out a member who has merely been listed.
  Database().DeleteTimeCard(card->Key());
  LoadTimeCards();
}

// The common way in for scanned text and cards from the reader. Text that does not name a current
// member is dropped without a message, so a stray scan does not stop the screen.
void TTimeCardListForm::InputText(const QString& AText) {
  QString key = AText.trimmed();
  // Keys are written with underscores, but a scan may deliver an equals sign in their place: A=1=2
  // becomes A_1_2 before the key is looked up.
  key.replace(QLatin1Char('='), QLatin1Char('_'));
  if (GetMasterTypeFromKey(key) != QLatin1String("STAFF")) return;
  // Only a live member of the screen's staff: a stale or mistyped key clocks nobody.
  const TStaff* staff = GetStaff(key);
  if (!staff || staff->Deleted() || staff->Key() != key || !staff->CheckEnrolled(Term().Date()))
    return;
  InputStaff(key);
}

// Makes a member current and adds a row if the list leaves that member out. An added row lasts
// until the next reload and stays after that only if a card has been saved for it. The two calls
// at the end are made directly because the row may already have been the current one.
void TTimeCardListForm::SelectStaff(const QString& AStaffKey) {
  int row = FindStaffRow(AStaffKey);
  if (row < 0) {
    row = FGrid->Cells(colStaffKey, FGrid->RowCount() - 1).isEmpty() ? FGrid->RowCount() - 1
                                                                     : FGrid->RowCount();
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 1);
    FGrid->SetCells(colStaffKey, row, AStaffKey);
    FGrid->SetCells(colStaffName, row, StaffName(AStaffKey));
    RowState(row) = TRowState();
  }
  FGrid->SetRow(row);
  SelectCurrentRow();
  UpdateActionStates();
}

// Offers the step that follows from the card's status: in from nothing, out or out for a while
// from the shop, and back in from either of those. Nothing is saved without an answer in a dialog.
// FEnabledAttendButtons is not asked on this path, so scanning works while the toolbar buttons are
// switched off.
void TTimeCardListForm::InputStaff(const QString& AStaffKey) {
  SelectStaff(AStaffKey);
  int others = 0;
  std::unique_ptr<TLegacyTimeCard> card = GetCurrentTimeCard(&others);
  if (!card) return;
  // Copied because a reload rewrites FCurrentStaffName.
  const QString name = FCurrentStaffName;
  const QString shopKey = card->ShopKey();
  // A member of another shop can be clocked here, but only after an extra question, since the card
  // will be stored under this shop.
  if (!Database().StaffIsDisplay(AStaffKey, shopKey) &&
      MessageDlg(name + QStringLiteral("は") + ShopNameOf(shopKey) +
                     QStringLiteral("のスタッフではありません。\r\n") +
                     QStringLiteral("このお店でのタイムカード入力を行いますか？"),
                 mtWarning, mbYes | mbCancel) != mrYes)
    return;
  switch (card->Status()) {
    case tcUnknown:
      if (MessageDlg(NamedQuestion(name, QStringLiteral("出勤にします。よろしいですか？")),
                     mtInformation, mbYes | mbCancel) == mrYes)
        ClockIn(*card, others);
      break;
    case tcInShop: {
      const int answer = MessageDlg(
          NamedQuestion(name,
                        QStringLiteral("退出します。よろしいですか？\r\n") +
                            QStringLiteral("退出の場合は「はい」を、途中退出の場合は「いいえ」を"
                                           "押してください。")),
          mtInformation, mbYes | mbNo | mbCancel);
      // Yes leaves for the day and No leaves for a while; Cancel changes nothing.
      if (answer == mrYes) {
        card->Leave(NowHM());
        SaveAndReload(*card);
      } else if (answer == mrNo) {
        card->Break(NowHM());
        SaveAndReload(*card);
      }
      break;
    }
    case tcOut:
    case tcLeave:
      if (MessageDlg(NamedQuestion(name, QStringLiteral("入室にします。よろしいですか？")),
                     mtInformation, mbYes | mbCancel) == mrYes)
        ClockIn(*card, others);
      break;
  }
}

void TTimeCardListForm::ICReaderCardChange(const QString& AIDm) {
  FCardReader->CardChange(AIDm);
}

void TTimeCardListForm::CardRead(const QString& AIDm) {
  // The identifiers are those of the last RefreshData, so a newly registered card is recognised
  // from the next reload on. An unknown card gives an empty key and is ignored.
  const QString key = TIdentifierData::FindReferenceKey(FIdentifiers, AIDm);
  if (!key.isEmpty()) InputText(key);
}

void TTimeCardListForm::EBoxInputReturn() {
  const QString text = FEBoxInput->text();
  // Cleared before the text is worked on, because InputText can open dialogs and the box has to be
  // empty for the next scan.
  FEBoxInput->clear();
  InputText(text);
}

void TTimeCardListForm::popInOtherClick() {
  TStaffSelectParam param;
  param.Prompt = QStringLiteral("他店舗スタッフの出勤");
  param.EnabledShop = true;
  if (!TCommonDlg::ExecuteStaffSelect(param) || param.StaffKey.isEmpty()) return;
  // The chosen person may be missing from the loaded staff list; the name from the selection
  // dialog is used then.
  const QString name = StaffName(param.StaffKey).isEmpty() ? param.Name : StaffName(param.StaffKey);
  if (MessageDlg(QStringLiteral("%1の出勤処理を行います。\r\nよろしいですか？").arg(name),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // ActionInExecute works on the current member, so the selection has to come first. With a shop
  // chosen on the screen the card is made for that shop and not for the member's own.
  SelectStaff(param.StaffKey);
  ActionInExecute();
}

void TTimeCardListForm::popMultiInputClick(bool AIn) {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("STAFF"));
  dialog.SetMultiSelect(true);
  // The dialog object is shared, so the keys of its last use have to go before it is shown. Only
  // the members listed in the grid are offered.
  dialog.SelectedKeys().Clear();
  TStringList display;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (!FGrid->Cells(colStaffKey, row).isEmpty()) display.Add(FGrid->Cells(colStaffKey, row));
  if (!dialog.Execute(display)) return;
  QStringList keys;
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i) keys << dialog.SelectedKeys().Strings(i);
  if (keys.isEmpty()) return;
  TTimeInputParam param;
  param.Prompt = (AIn ? QStringLiteral("選択したスタッフの出勤処理を行います。\r\n")
                      : QStringLiteral("選択したスタッフの退出処理を行います。\r\n")) +
                 QStringLiteral("時刻を入力してください");
  param.Time = NowHM();
  if (!TCommonDlg::ExecuteTimeInput(param)) return;
  QString refusals;
  for (const QString& staffKey : keys) {
    // This shop's card only: a card at another shop stays as it is.
    std::unique_ptr<TLegacyTimeCard> card =
        LoadShopTimeCard(staffKey, CardShopKey(staffKey), false, nullptr);
    if (AIn) {
      card->Attend(param.Time);
    } else if (card->Status() == tcInShop) {
      card->Leave(param.Time);
    } else {
      refusals += StaffName(staffKey) + QStringLiteral("\r\n");
    }
    Database().SaveTimeCard(*card, true);
  }
  if (!refusals.isEmpty())
    ShowMessage(refusals + QStringLiteral("は出勤していないため退出処理ができませんでした"));
  // The list is loaded once after the loop and not after each member as SaveAndReload would do.
  LoadTimeCards();
}

// Null as long as this screen does not sit in the main form's window; the callers test for it and
// treat it as if the other screens were not there.
TMainForm* TTimeCardListForm::MainWindow() const {
  return dynamic_cast<TMainForm*>(window());
}

void TTimeCardListForm::popScheduleClick() {
  TMainForm* main = MainWindow();
  if (!main || !main->Registry().IsRegistered(ScheduleScreen)) return;
  main->ShowChildForm(ScheduleScreen);
}

void TTimeCardListForm::popAttendanceClick() {
  TMainForm* main = MainWindow();
  if (!main || !main->Registry().IsRegistered(AttendanceScreen)) return;
  // Taken before the other screen is shown, so that the sheet opens for the member who was current
  // at the click.
  const QString staffKey = FCurrentStaffKey;
  // The sheet reloads for the staff member set after it shows.
  if (auto* sheet = dynamic_cast<TCustomTotalizationForm*>(main->ShowChildForm(AttendanceScreen)))
    sheet->SetStaffKey(staffKey);
}

void TTimeCardListForm::popAttendanceListClick() {
  TMainForm* main = MainWindow();
  if (!main || !main->Registry().IsRegistered(AttendanceListScreen)) return;
  main->ShowChildForm(AttendanceListScreen);
}

void TTimeCardListForm::ButtonICReaderSettingClick() {
  GetSettingDialog().Execute(TSettingSections{ssICReader});
}

// The menu opens at the lower left corner of the action's button. An action without a button on
// the toolbar opens nothing.
void TTimeCardListForm::PopupUnder(QAction* AAction, QMenu* AMenu) {
  QToolButton* button = FindToolButton(AAction);
  if (!button) return;
  AMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TTimeCardListForm::SetMultiInput(bool AAllow) {
  FPopMultiInput->setVisible(AAllow);
  FPopMultiLeave->setVisible(AAllow);
  FPopTimecardListSep1->setVisible(AAllow);
  // The arrow sits right beside the 出勤 button.
  if (QToolButton* button = FindToolButton(FActionOther)) {
    button->setMinimumWidth(0);
    button->setFixedWidth(18);
  }
  if (QToolButton* in = FindToolButton(FActionIn))
    for (QLabel* spacer : ToolBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (spacer->buddy() == in) spacer->setFixedWidth(1);
}

// Runs with each RefreshData, so changed rights take effect without opening the screen again. A
// link needs all three: the main form, the registered screen and the right from the settings. The
// last argument is the default passed on for the right, and it differs for the attendance list.
void TTimeCardListForm::ApplyTimeCardRights() {
  TApplicationSetting& settings = ApplicationSetting();
  const bool admin = Database().IsTimecardAdmin();
  TMainForm* main = MainWindow();
  // A link to a screen this build lacks stays off.
  auto allowed = [&](const QString& AScreen, const char* AShow, const char* AOnShop,
                     const char* ADefault) {
    return main && main->Registry().IsRegistered(AScreen) &&
           TimeCardLinkAllowed(settings, admin, QString::fromLatin1(AShow),
                               QString::fromLatin1(AOnShop), QString::fromLatin1(ADefault));
  };
  FPopAttendance->setEnabled(
      allowed(AttendanceScreen, "ShowAttendance", "AttendanceAccessKind", "1"));
  FPopSchedule->setEnabled(allowed(ScheduleScreen, "ShowSchedule", "ShowScheduleOnShop", "1"));
  FPopAttendanceList->setEnabled(
      allowed(AttendanceListScreen, "ShowAttendanceList", "ShowAttendanceListOnShop", "0"));
  ApplyExportAndPrintRights(*this, settings, admin);
  UpdateMainForm();
}

// Copies the highlighted row into the FCurrent fields, the only place where they are set together.
// The blank row and a row out of range give an empty key and an initial state, which switches the
// actions for one member off. The name comes from the cell first, since a card can bring a name
// that the staff list does not know.
void TTimeCardListForm::SelectCurrentRow() {
  const int row = FGrid->Row();
  const QString key =
      row >= 1 && row < FGrid->RowCount() ? FGrid->Cells(colStaffKey, row) : QString();
  FCurrentStaffKey = key;
  FCurrentStaffName = key.isEmpty() ? QString() : FGrid->Cells(colStaffName, row);
  if (FCurrentStaffName.isEmpty()) FCurrentStaffName = StaffName(key);
  const TRowState state = key.isEmpty() ? TRowState() : RowState(row);
  FCurrentShift = state.Shift;
  FCurrentStatus = state.Status;
  FCurrentAttendance = state.Attendance;
  FCurrentInTime = state.InTime;
  FCurrentOutTime = state.OutTime;
}

// Reads the FCurrent fields, so SelectCurrentRow has to run before it. Clock-in is open to anyone
// not in the shop, leaving and going out for a while only to someone who is. Editing needs no
// card, as the editor can start from a new one; deleting needs a card with a status and the right
// to edit times.
void TTimeCardListForm::UpdateActionStates() {
  const bool enabled = FEnabledAttendButtons;
  const bool current = !FCurrentStaffKey.isEmpty();
  FActionIn->setEnabled(current && enabled && FCurrentStatus != tcInShop);
  FActionLeave->setEnabled(current && enabled && FCurrentStatus == tcInShop);
  FActionBreak->setEnabled(FActionLeave->isEnabled());
  FActionEdit->setEnabled(current && enabled);
  FActionDel->setEnabled(current && enabled && FCurrentStatus != tcUnknown &&
                         ReadTimeCardSettings(ApplicationSetting()).AllowEditTime);
  FActionOther->setEnabled(enabled);
}

void TTimeCardListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // Tested before RowState, which would otherwise add entries for rows that do not exist.
  if (ARow < 1 || ARow >= FGrid->RowCount()) return;
  const TRowState& state = RowState(ARow);
  AParam.TextColor = state.Suspended ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
  if (ACol == colStaffKey && !FGrid->Cells(colStaffKey, ARow).isEmpty()) {
    // Drawn as the card's status icon only.
    AParam.DrawStyle = cdsImage;
    // With the column at 28 and the icon at 18 pixels the margin is 5 on each side. The image is
    // passed as its number in the text, and an empty text draws none.
    AParam.ImageMargin = (FGrid->ColWidths(colStaffKey) - 18) / 2;
    AParam.Text = state.HasCard && state.Status > tcUnknown &&
                          state.Status < static_cast<int>(FStatusImages.size())
                      ? QString::number(FStatusImages[state.Status])
                      : QString();
  } else if (ACol >= colShift && ACol <= colStatus) {
    AParam.Alignment = taCenter;
  } else if (ACol == colRemark && state.RemarkColor.isValid()) {
    AParam.TextColor = state.RemarkColor;
  }
}

// Only the key column is changed for the export: its heading is blank and its cells are icons on
// the screen, so it gets the heading ID and the formatted staff number. Other columns go out as
// they are.
void TTimeCardListForm::GridSaveToCSV(int ACol, int ARow, QString& S) {
  if (ACol != colStaffKey) return;
  if (ARow == 0) {
    S = QStringLiteral("ID");
    return;
  }
  // The cell is drawn as an icon: its key is the grid's text, not the drawn one.
  const QString key = FGrid->Cells(colStaffKey, ARow);
  S = key.isEmpty() ? QString()
                    : FormatFloat(StaffIDFormat(), GetIDFromKey(key, QStringLiteral("STAFF")));
}

void TTimeCardListForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  // A scanner's keys always land in the box, unless the day picker is in use.
  if (FPanelInputTool->isVisible() && !FDateDroppedDown && !FEBoxInput->hasFocus())
    FEBoxInput->setFocus();
  const TDateTime now = Now();
  FLabelTime->setText(FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)  HH時nn分ss秒"), now));
  // The timer ticks several times a second, but the list is loaded only when the minute changes:
  // 9:15 counts as 555, and the first tick at 9:16 gives 556 and reloads. The minute is noted even
  // when the screen is still being set up, so a reload skipped then waits for the next minute.
  if (IsInTerm(0)) {
    const int minute = THMTime(now).AsMinutes();
    if (minute != FCurMinutes) {
      FCurMinutes = minute;
      if (!InInitControls() && !FirstTime()) RefreshData();
    }
  }
}

void TTimeCardListForm::DateDropDown(QDateEdit* ABox) {
  TCustomTotalizationForm::DateDropDown(ABox);
  // Keeps TimerRefresh from pulling the focus out of the open calendar; RefreshData clears the
  // flag.
  FDateDroppedDown = true;
}

// Also handed to the card reader in the constructor as its callback, so the line can follow the
// reader's state. With the reader switched off in the settings the line is empty.
void TTimeCardListForm::UpdateInformation() {
  if (ReadICReaderSettings(ApplicationSetting()).Enabled)
    LabelInformation()->setText(QStringLiteral("IC読取機器:") +
                                GetICReaderStateText(ICReader()->State()));
  else
    LabelInformation()->clear();
}

}  // namespace pelok
