/*
 * Shows and edits capacities per time of day in a grid whose columns are time slots. The base form
 * loads, draws and saves; the two forms derived from it decide what a row is, a day of the month
 * for one source or the shop and its staff on one day. RefreshData builds the rows, then loads the
 * schedules and matches them to the rows. An edit runs through GetSelected, which fixes the range
 * and its schedule, then SaveSelected and ShowSchedules. Grid cells hold plain pointers to objects
 * owned elsewhere, so they are emptied before those objects are freed.
 */
#include "ui/customers/veskscheduleform.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/veskstorage.h"
#include "lib/formats.h"
#include "lib/shiftdetails.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a matrix whose columns are the times of the day.
namespace pelok {

namespace {

// The derived forms' LoadSchedules spell out the same text; if the two differ, saved schedules are
// not found again.
const QString DataType = QStringLiteral("VESK");
const QColor ZeroTextColor(0xDE, 0xDE, 0xDE);

// Without a resource module the index is -1.
int Image18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

// Minutes after ADate's midnight.
int MinutesOf(TDateTime ATime, TDate ADate) {
  // Times are fractions of a day, so 10:30 may come out a trace below 630; rounding keeps it from
  // being cut to 629. A time on the next day goes beyond 1440: 01:00 gives 1500.
  return static_cast<int>(std::lround((ATime - ADate) * 24 * 60));
}

// The reverse of MinutesOf: 1500 is 01:00 of the following day.
TDateTime AtMinutes(TDate ADate, int AMinutes) {
  return ADate + AMinutes / (24.0 * 60);
}

QString ValueText(int AValue) {
  // GridGetCellParam recognizes a zero by this same sign when it greys it.
  return AValue == 0 ? QStringLiteral("×") : QString::number(AValue);
}

}  // namespace

// --- the base ------------------------------------------------------------------------------

TVeskScheduleForm::TVeskScheduleForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  // Both lists free their items when they are cleared, so a pointer to an item lasts only until
  // then.
  FSchedules.SetOwnsObjects(true);
  FShifts.SetOwnsObjects(true);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("GridSchedule"),
                         .Images = true,
                         .CellParam = std::bind_front(&TVeskScheduleForm::GridGetCellParam, this),
                         .FixedClick = std::bind_front(&TVeskScheduleForm::GridFixedClick, this)});
  FGrid->SetShowSelectedCol(true);
  // Mouse events arrive at the viewport, not at the grid itself; eventFilter makes the selection
  // of a span from them.
  FGrid->viewport()->installEventFilter(this);
  layout->addWidget(FGrid);
  FInputMenu = new QMenu(this);
  FInputMenu->setObjectName(QStringLiteral("PopupInput"));
  FShiftMenu = new QMenu(this);
  FShiftMenu->setObjectName(QStringLiteral("PopupShift"));
  SetEnabledExport(false);
}

TVeskScheduleForm::~TVeskScheduleForm() {
  // The grid is destroyed after this object's own members, so nothing in it may call back from
  // here on.
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnFixedClick = nullptr;
  FGrid->viewport()->removeEventFilter(this);
}

void TVeskScheduleForm::AddActions() {
  AddActionTable({
      {&FActionApplySchedules, QStringLiteral("ActionApplySchedules"),
       QStringLiteral("スケジュール読み込み"), [this] { ActionApplySchedulesExecute(); }, QString(),
       QStringLiteral("android-download")},
  });
  TCustomTotalizationForm::AddActions();
}

void TVeskScheduleForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetShopSelectType(tstNone);
  SetEnabledManualTerm(false);
  SetAllOnOffice(false);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("スケジュール設定"));
  // The columns follow the settings read here; RefreshData keeps them and renews only the rows.
  BuildTimeColumns();
}

void TVeskScheduleForm::SetRowImage(const QString& AName) {
  FDataImageIndex = Image18(AName);
}

int TVeskScheduleForm::ColumnMinutes(int ACol) const {
  const int index = ACol - FTimeStartCol;
  // Label columns and columns past the last time give -1, which GetSelected takes as no valid
  // selection.
  if (index < 0 || index >= TimeColumnCount()) return -1;
  return FColumnMinutes[static_cast<size_t>(index)];
}

void TVeskScheduleForm::BuildTimeColumns() {
  FSettings = ReadVeskScheduleSettings(ApplicationSetting());
  FGrid->SetRowCount(FDataStartRow + 1);
  FGrid->Clear(false);
  FColumnMinutes.clear();
  // The first column always; then one per interval while it starts before the end.
  int minutes = FSettings.StartTime;
  // From 540 to 720 with an interval of 60 this gives 540, 600 and 660; the end itself begins no
  // column. Interval must be above 0, here for the loop to end and in ShowScheduleRow as a
  // divisor.
  do {
    FColumnMinutes.push_back(minutes);
    minutes += FSettings.Interval;
  } while (minutes < FSettings.EndTime);
  FGrid->SetColCount(FTimeStartCol + TimeColumnCount());
  FGrid->SetFixedCols(FTimeStartCol);
  FGrid->SetFixedRows(FDataStartRow);
  FGrid->SetDefaultColWidth(28);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 100);
  FGrid->SetColWidths(FCommandCol, 64);
  FGrid->SetCells(3, 0, QStringLiteral("時"));
  FGrid->SetCells(3, FCommandRow, QStringLiteral("分"));
  FGrid->SetCells(FCommandCol, FCommandRow, QStringLiteral("シフト"));
  int lastHour = -1;
  for (int i = 0; i < TimeColumnCount(); ++i) {
    const int hour = FColumnMinutes[static_cast<size_t>(i)] / 60;
    const int col = FTimeStartCol + i;
    // The hour stands only over its first column: 9:00, 9:30 and 10:00 give "9", blank, "10" above
    // "00", "30", "00".
    if (hour != lastHour) FGrid->SetCells(col, 0, QString::number(hour));
    FGrid->SetCells(col, FCommandRow,
                    QStringLiteral("%1").arg(FColumnMinutes[static_cast<size_t>(i)] % 60, 2, 10,
                                             QLatin1Char('0')));
    lastHour = hour;
  }
  // An old span could lie outside the new columns.
  FAnchorCol = FEndCol = FTimeStartCol;
}

void TVeskScheduleForm::ResetRows(int ACount) {
  // At least one data row remains, blank, even for a count of 0.
  FGrid->SetRowCount(FDataStartRow + std::max(1, ACount));
  for (int row = FDataStartRow; row < FGrid->RowCount(); ++row)
    for (int col = 0; col < FGrid->ColCount(); ++col) {
      FGrid->SetCells(col, row, QString());
      // Leaves no cell pointing at a schedule, shop or staff member that may be freed next.
      FGrid->SetObjects(col, row, nullptr);
    }
}

void TVeskScheduleForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // Both may point at objects that this refresh replaces.
  FSelectedSchedule = nullptr;
  FSelectedSource = nullptr;
  // The current row and its span stay where the user left them.
  const int current = FGrid->Row();
  // The rows point into the lists below: empty them before the lists reload.
  ResetRows(1);
  ClearSchedules();
  // The shift menu is built from this list and so comes after it.
  Database().LoadMasters(QStringLiteral("SHIFT"), FShifts, 0);
  // The former shop object is freed here; the rows that pointed at it were emptied above.
  FShop = Database().LoadShop(Account().ShopKey());
  if (!FShop) {
    // A shop that is not found is replaced by a blank one with the account's key, so the code
    // below can count on FShop being there.
    FShop = std::make_unique<TShop>();
    FShop->SetKey(Account().ShopKey());
  }
  LoadShopCapacity();
  BuildShiftMenu();
  BuildInputMenu();
  BuildRows();
  // The new rows may be fewer; the old position is restored only if it still exists.
  if (current >= FDataStartRow && current < FGrid->RowCount()) FGrid->SetRow(current);
  // Schedules are placed by matching them to rows, so the rows have to be built by now.
  LoadSchedules();
  ShowSchedules();
  ScrollToFirstValue();
  UpdateActions();
}

void TVeskScheduleForm::LoadShopCapacity() {
  // Becomes the value of a shift entered for the shop itself, through SourceCapacity.
  FShop->SetDefaultCapacity(
      GetVeskShopCapacity(Database(), FShop->Key(), FSettings.ShopCapacityType));
}

void TVeskScheduleForm::StaffChanged() {
  UpdateActions();
}

void TVeskScheduleForm::ClearSchedules() {
  // Column 1 holds each row's schedule, and those pointers go before the list frees its items. The
  // sources in column 0 stay.
  for (int row = FDataStartRow; row < FGrid->RowCount(); ++row) FGrid->SetObjects(1, row, nullptr);
  FSelectedSchedule = nullptr;
  FSchedules.Clear();
}

void TVeskScheduleForm::BuildInputMenu() {
  FInputMenu->clear();
  // A negative maximum leaves the menu empty; a maximum of 3 offers ×, 1, 2 and 3.
  if (FSettings.MaxCapacity < 0) return;
  for (int value = 0; value <= FSettings.MaxCapacity; ++value) {
    QAction* action = FInputMenu->addAction(ValueText(value));
    SetObjectTag(action, value);
    connect(action, &QAction::triggered, this, Guarded([this, value] { InputMenuClick(value); }));
  }
}

void TVeskScheduleForm::BuildShiftMenu() {
  FShiftMenu->clear();
  const QIcon icon = NamedIcon(QStringLiteral("android-time"));
  // Groups the shifts by kind in this order, with a separator after each group that has entries;
  // other kinds are not offered.
  for (TTimeCardShift kind : {tcsNormal, tcsHoliday, tcsOfficial, tcsWorkShop}) {
    bool any = false;
    for (TMasterItem* item : FShifts) {
      auto* shift = dynamic_cast<TShiftDetail*>(item);
      if (!shift || shift->Shift() != kind) continue;
      QAction* action = FShiftMenu->addAction(icon, shift->Name());
      // The menu entry keeps the key, not the pointer, because FShifts is reloaded on refresh;
      // ShiftMenuClick looks the shift up again.
      const QString key = shift->Key();
      SetObjectHint(action, key);
      connect(action, &QAction::triggered, this, Guarded([this, key] { ShiftMenuClick(key); }));
      any = true;
    }
    if (any) FShiftMenu->addSeparator();
  }
}

// A null source, or one that is neither staff nor shop, gives an empty key.
QString TVeskScheduleForm::SourceKey(const TObject* ASource) {
  if (auto* staff = dynamic_cast<const TStaff*>(ASource)) return staff->Key();
  if (auto* shop = dynamic_cast<const TShop*>(ASource)) return shop->Key();
  return QString();
}

int TVeskScheduleForm::SourceCapacity(const TObject* ASource) const {
  if (auto* staff = dynamic_cast<const TStaff*>(ASource)) return staff->DefaultCapacity();
  if (auto* shop = dynamic_cast<const TShop*>(ASource)) return shop->DefaultCapacity();
  return 0;
}

TScheduleItem* TVeskScheduleForm::FindSchedule(TDate ADate, const QString& ASourceKey) const {
  // Days are compared whole and without their time. The shop's own schedule is found under the
  // shop's key as its source.
  for (TScheduleItem* item : FSchedules)
    if (int(item->Date()) == int(ADate) && item->SourceKey() == ASourceKey) return item;
  return nullptr;
}

TScheduleItem* TVeskScheduleForm::AddSchedule(TDate ADate, const QString& ASourceKey) {
  auto item = std::make_unique<TScheduleItem>(DateOf(ADate), FShop->Key(), ASourceKey);
  item->SetDataType(DataType);
  // The list owns the new item, so the pointer holds until ClearSchedules. Nothing is stored yet;
  // SaveSelected does that.
  return FSchedules[FSchedules.Add(std::move(item))];
}

void TVeskScheduleForm::ShowSchedules() {
  // All rows are emptied first, so a row whose schedule is gone does not keep its old values.
  for (int row = FDataStartRow; row < FGrid->RowCount(); ++row) {
    FGrid->SetObjects(1, row, nullptr);
    ShowScheduleRow(row, nullptr);
  }
  for (TScheduleItem* item : FSchedules) {
    const int row = FindScheduleRow(*item);
    // A schedule without a row on the screen stays in the list but is not shown.
    if (row < FDataStartRow) continue;
    FGrid->SetObjects(1, row, item);
    ShowScheduleRow(row, item);
  }
  FGrid->viewport()->update();
}

void TVeskScheduleForm::ShowScheduleRow(int ARow, const TScheduleItem* ASchedule) {
  for (int col = FTimeStartCol; col < FGrid->ColCount(); ++col)
    FGrid->SetCells(col, ARow, QString());
  FGrid->SetCells(FCommandCol, ARow, QString());
  if (!ASchedule) return;
  if (!ASchedule->ShiftDetailKey().isEmpty()) {
    // A key that is not among the loaded shifts leaves the command cell blank.
    for (TMasterItem* shift : FShifts)
      if (shift->Key() == ASchedule->ShiftDetailKey())
        FGrid->SetCells(FCommandCol, ARow, shift->Name());
  }
  const int count = TimeColumnCount();
  const int gridStart = FColumnMinutes.front();
  // The last column's value is its start, so the grid ends one interval later.
  const int gridEnd = FColumnMinutes.back() + FSettings.Interval;
  const TDate date = DateOf(ASchedule->Date());
  for (const TDateTimeRange& range : ASchedule->Ranges()) {
    const int start = MinutesOf(range.StartTime(), date);
    const int end = MinutesOf(range.EndTime(), date);
    // Ranges wholly before or after the grid are skipped, which keeps the indexes below within the
    // columns.
    if (end <= gridStart || start >= gridEnd) continue;
    // With a grid from 540 in steps of 30, the range 600 to 720 gives first = 2 and last = 5, the
    // columns 10:00 to 11:30. A range that starts before the grid begins at column 0, one that
    // reaches past its end stops at the last column.
    const int first = start < gridStart ? 0 : (start - gridStart) / FSettings.Interval;
    const int last = end >= gridEnd ? count - 1 : (end - gridStart) / FSettings.Interval - 1;
    const QString text = ValueText(range.Value());
    for (int i = first; i <= last; ++i) FGrid->SetCells(FTimeStartCol + i, ARow, text);
  }
}

void TVeskScheduleForm::ScrollToFirstValue() {
  // Goes column by column, so it finds the earliest time used in any row, and leaves one column
  // free before it. An empty grid is not scrolled.
  for (int col = FTimeStartCol; col < FGrid->ColCount(); ++col)
    for (int row = FDataStartRow; row < FGrid->RowCount(); ++row)
      if (!FGrid->Cells(col, row).isEmpty()) {
        FGrid->SetLeftCol(std::max(FTimeStartCol, col - 1));
        return;
      }
}

int TVeskScheduleForm::SelectionLeft() const {
  // Dragging to the left puts the end before the anchor, so the smaller of the two counts; the
  // limit keeps the span off the label columns.
  return std::max(FTimeStartCol, std::min(FAnchorCol, FEndCol));
}

int TVeskScheduleForm::SelectionRight() const {
  return std::min(FGrid->ColCount() - 1, std::max(FAnchorCol, FEndCol));
}

void TVeskScheduleForm::SelectTimeColumns(int ARow, int ALeft, int ARight) {
  FGrid->FocusCell(ARight, ARow);
  FAnchorCol = ALeft;
  FEndCol = ARight;
  // The span is painted by GridGetCellParam and unknown to the grid, so it needs its own repaint.
  FGrid->viewport()->update();
}

// Needs the source and date that the derived form's GetSelected sets before calling this one. On
// true FSelectedRange and FSelectedSchedule are both filled.
bool TVeskScheduleForm::GetSelected() {
  const int row = FGrid->Row();
  if (row < FDataStartRow || row >= FGrid->RowCount()) return false;
  if (FColumnMinutes.empty()) return false;
  const int left = ColumnMinutes(SelectionLeft());
  const int right = ColumnMinutes(SelectionRight());
  if (left < 0 || right < 0) return false;
  // The right column counts in full: with an interval of 30, columns 600 to 630 give 10:00 to
  // 11:00.
  FSelectedRange = TDateTimeRange(AtMinutes(FSelectedDate, left),
                                  AtMinutes(FSelectedDate, right + FSettings.Interval));
  const QString key = SourceKey(FSelectedSource);
  FSelectedSchedule = FindSchedule(FSelectedDate, key);
  // A row without a schedule gets a new one in memory, so SaveSelected has one to work on.
  if (!FSelectedSchedule) FSelectedSchedule = AddSchedule(FSelectedDate, key);
  return true;
}

void TVeskScheduleForm::SaveSelected(const TDateTimeRange& ARange, const QString& AShiftKey) {
  // Requires a successful GetSelected just before. The new range is added before Normalize, so
  // what is saved is the normalized whole.
  FSelectedSchedule->Ranges().push_back(ARange);
  FSelectedSchedule->Normalize();
  // An empty key, as from the capacity menu, leaves the schedule's shift unchanged.
  if (!AShiftKey.isEmpty()) FSelectedSchedule->SetShiftDetailKey(AShiftKey);
  Database().SaveSchedule(*FSelectedSchedule);
}

void TVeskScheduleForm::InputMenuClick(int AValue) {
  if (GetSelected()) {
    TDateTimeRange range = FSelectedRange;
    range.SetValue(AValue);
    SaveSelected(range, QString());
  }
  // Redraws from the list in either case, so the cells match the schedules even if nothing was
  // selected.
  ShowSchedules();
}

void TVeskScheduleForm::ShiftMenuClick(const QString& AShiftKey) {
  TShiftDetail* shift = nullptr;
  for (TMasterItem* item : FShifts)
    if (item->Key() == AShiftKey) shift = dynamic_cast<TShiftDetail*>(item);
  if (shift && GetSelected()) {
    // The shift's own times apply, moved to the row's date, not the columns marked in the grid;
    // the value is the source's default capacity.
    TDateTimeRange range = shift->TimeRange();
    range.ReplaceDate(FSelectedDate);
    range.SetValue(SourceCapacity(FSelectedSource));
    SaveSelected(range, shift->Key());
  }
  ShowSchedules();
}

void TVeskScheduleForm::ActionApplySchedulesExecute() {
  // Called directly, the method still respects the disabled action.
  if (FActionApplySchedules && !FActionApplySchedules->isEnabled()) return;
  ApplySchedules();
  // The applied schedules are already saved, so a full refresh reads them back.
  ButtonRefreshClick();
}

void TVeskScheduleForm::ApplyPlannedShift(const TStaff& AStaff, TDate ADate,
                                          const TShopDailyData* ADay) {
  TTimeCardShift kind = tcsNormal;
  int start = 0;
  int end = 0;
  // A planned shift decides even when the shop is closed that day. Without a plan, a missing or
  // inactive shop day counts as a holiday, and an open one gives the shop's opening hours.
  if (std::unique_ptr<TLegacySchedule> plan = Database().LoadSchedule(AStaff.Key(), ADate)) {
    kind = plan->Shift();
    start = plan->LimitTime().AsMinutes();
    end = plan->UntilTime().AsMinutes();
  } else if (!ADay || !ADay->Active()) {
    kind = tcsHoliday;
  } else {
    start = ADay->OpenTime().AsMinutes();
    end = ADay->CloseTime().AsMinutes();
  }
  // Other kinds of shift save nothing and add nothing to the list.
  if (kind != tcsNormal) return;
  // A shift that ends past midnight ends on the next day.
  if (end <= start) end += 24 * 60;
  TScheduleItem item(DateOf(ADate), FShop->Key(), AStaff.Key());
  item.SetDataType(DataType);
  // For 20:00 to 02:00 the minutes are 1200 and 120; the end has become 1560, which is 02:00 on
  // the day after. Equal times make a full 24 hours.
  TDateTimeRange range(AtMinutes(DateOf(ADate), start), AtMinutes(DateOf(ADate), end));
  range.SetValue(AStaff.DefaultCapacity());
  item.Ranges().push_back(range);
  item.Normalize();
  Database().SaveSchedule(item);
  // The saved item is local to this call, so the list, which owns its items, gets a copy.
  auto copy = std::make_unique<TScheduleItem>();
  copy->Assign(&item);
  FSchedules.Add(std::move(copy));
}

void TVeskScheduleForm::OpenShiftMenu(int ARow) {
  const QRect cell = FGrid->CellRect(FCommandCol, ARow);
  FShiftMenu->popup(FGrid->viewport()->mapToGlobal(cell.bottomLeft()));
}

void TVeskScheduleForm::GridFixedClick(int ACol, int ARow) {
  if (ACol == FCommandCol && ARow >= FDataStartRow) {
    // ShiftMenuClick works on the current row, so the clicked row becomes current before the menu
    // opens.
    FGrid->SetRow(ARow);
    OpenShiftMenu(ARow);
  } else if (ARow == FCommandRow && ACol >= FTimeStartCol) {
    // A click on a minute heading marks that column in the current row, or in the first data row
    // if the current one lies above it.
    SelectTimeColumns(std::max(FGrid->Row(), FDataStartRow), ACol, ACol);
  }
}

bool TVeskScheduleForm::IsTimeCell(int ACol, int ARow) const {
  return ACol >= FTimeStartCol && ACol < FGrid->ColCount() && ARow >= FDataStartRow &&
         ARow < FGrid->RowCount();
}

// The grid selects one cell; the span of a row is chosen here: a press sets its anchor (a
// press with Shift keeps it), dragging with the left button moves its other end.
bool TVeskScheduleForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FGrid->viewport()) {
    switch (AEvent->type()) {
      case QEvent::ContextMenu: {
        auto* event = static_cast<QContextMenuEvent*>(AEvent);
        FInputMenu->popup(event->globalPos());
        // Consumed here, so a right click in the grid opens the capacity menu and not the shift
        // menu of contextMenuEvent.
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove: {
        auto* event = static_cast<QMouseEvent*>(AEvent);
        const bool press = AEvent->type() == QEvent::MouseButtonPress;
        if (press && event->button() != Qt::LeftButton) break;
        // Moves count only while a drag that began on a time cell still has the left button down.
        if (!press && !(FDragging && (event->buttons() & Qt::LeftButton))) break;
        int col = -1;
        int row = -1;
        const QPoint pos = event->position().toPoint();
        FGrid->MouseToCell(pos.x(), pos.y(), col, row);
        if (press) {
          FDragging = IsTimeCell(col, row);
          if (!FDragging) break;
          // Shift extends the span only within the current row; a press in another row starts a
          // new one. The filter sees the press before the grid does, so Row() is still the old row
          // here.
          if (!(event->modifiers() & Qt::ShiftModifier) || row != FGrid->Row()) FAnchorCol = col;
          FEndCol = col;
        } else if (col >= FTimeStartCol) {
          FEndCol = col;
          FGrid->viewport()->update();
          return true;
        }
        break;
      }
      case QEvent::MouseButtonRelease:
        FDragging = false;
        break;
      default:
        break;
    }
  }
  return TCustomTotalizationForm::eventFilter(AWatched, AEvent);
}

// Reached by right clicks that the grid's viewport did not take.
void TVeskScheduleForm::contextMenuEvent(QContextMenuEvent* AEvent) {
  FShiftMenu->popup(AEvent->globalPos());
  AEvent->accept();
}

void TVeskScheduleForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  const QPalette& colors = palette();
  const QColor gradientEnd = colors.color(QPalette::Midlight);
  if (ARow < FDataStartRow) {
    if (ACol < FTimeStartCol) {
      AParam.BackColor = Qt::white;
      AParam.Alignment = taCenter;
    } else {
      // Columns alternate in colour by hour: 570 belongs to hour 9, odd, and 600 to hour 10, even.
      const int hour = ColumnMinutes(ACol) / 60;
      AParam.BackColor = hour % 2 ? gradientEnd : colors.color(QPalette::Button);
      AParam.Alignment = taLeftJustify;
      AParam.VerticalAlignment = taAlignTop;
    }
    return;
  }
  if (ACol < FTimeStartCol) {
    AParam.BackColor = gradientEnd;
    if (ACol == 0) {
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = FDataImageIndex;
      AParam.Alignment = taCenter;
      // The form for one day keeps the source's key in this cell, which must not show beside the
      // picture.
      AParam.Text.clear();
    } else if (ACol == FCommandCol) {
      AParam.Alignment = taCenter;
    } else if (ACol == 1 && FLabelsRight) {
      AParam.Alignment = taRightJustify;
    }
    return;
  }
  AParam.Alignment = taCenter;
  // The span is left out when printing, so the marking does not appear on paper.
  const bool selected = ARow == FGrid->Row() && ACol >= SelectionLeft() &&
                        ACol <= SelectionRight() && !FGrid->IsPrinting();
  if (selected) {
    AParam.BackColor = colors.color(QPalette::Highlight);
    AParam.TextColor = colors.color(QPalette::HighlightedText);
  } else {
    AParam.BackColor = colors.color(QPalette::Base);
    // Only outside the span; inside it the highlight's text colour applies.
    if (AParam.Text == QStringLiteral("×")) AParam.TextColor = ZeroTextColor;
  }
  AParam.IsSelected = selected;
}

// --- one source over a month -----------------------------------------------------------------

TVeskStaffScheduleForm::TVeskStaffScheduleForm(QWidget* AParent) : TVeskScheduleForm(AParent) {
  setObjectName(QStringLiteral("VeskStaffScheduleForm"));
  TTermData term;
  term.SetMode(tmMonth);
  Term().Assign(&term);
}

void TVeskStaffScheduleForm::UpdateActions() {
  // An empty staff key means the shop itself, for which there are no planned shifts to apply.
  if (ActionApplySchedules()) ActionApplySchedules()->setEnabled(!StaffKey().isEmpty());
}

void TVeskStaffScheduleForm::InitControls() {
  // The month mode is in place before the base sets up its controls.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TVeskScheduleForm::InitControls();
  // Set after the base's InitControls, so the choice made here is the last one.
  SetStaffSelectType(tstAlways);
  SetImageName(QStringLiteral("ios-person"));
  SetRowImage(QStringLiteral("calendar51"));
  SetLabelsRight(true);
}

TDate TVeskStaffScheduleForm::RowDate(int ARow) const {
  // The first data row is the term's first day: in a term from 1 April the third is 3 April.
  // FindScheduleRow calculates the other way round.
  return DateOf(Term().StartDate()) + (ARow - FDataStartRow);
}

void TVeskStaffScheduleForm::BuildRows() {
  const TDate start = DateOf(Term().StartDate());
  // Both ends belong to the term: 1 to 30 April is a difference of 29 and so 30 rows.
  const int days = static_cast<int>(DateOf(Term().EndDate()) - start) + 1;
  ResetRows(days);
  int month = -1;
  for (int i = 0; i < days; ++i) {
    const TDate day = start + i;
    const int row = FDataStartRow + i;
    // The month is written in the first row and again where it changes; the other rows show only
    // the day.
    const int dayMonth = ToQDate(day).month();
    GridSchedule()->SetCells(
        1, row,
        FormatDateTime(
            dayMonth != month ? QStringLiteral("m月d日(ddd)") : QStringLiteral("d日(ddd)"), day));
    month = dayMonth;
  }
}

int TVeskStaffScheduleForm::FindScheduleRow(const TScheduleItem& ASchedule) {
  const int row =
      FDataStartRow + static_cast<int>(DateOf(ASchedule.Date()) - DateOf(Term().StartDate()));
  // A date outside the term gives -1, which ShowSchedules skips.
  return row >= FDataStartRow && row < GridSchedule()->RowCount() ? row : -1;
}

void TVeskStaffScheduleForm::LoadSchedules() {
  // Without a staff member the shop's key is the source, the same rule as in GetSelected.
  const QString source = StaffKey().isEmpty() ? ScreenShop()->Key() : StaffKey();
  Database().LoadSchedules(ScreenShop()->Key(), source, QStringLiteral("VESK"), Term().StartDate(),
                           Term().EndDate(), ScheduleList());
}

bool TVeskStaffScheduleForm::GetSelected() {
  const int row = GridSchedule()->Row();
  if (row < FDataStartRow) return false;
  TObject* source = StaffKey().isEmpty() ? static_cast<TObject*>(ScreenShop())
                                         : static_cast<TObject*>(GetStaff(StaffKey()));
  // A staff key that finds nobody ends the edit here.
  if (!source) return false;
  // Has to come before the base's GetSelected, which reads both values.
  SetSelection(source, RowDate(row));
  return TVeskScheduleForm::GetSelected();
}

void TVeskStaffScheduleForm::ApplySchedules() {
  // The shop's own capacities have no planned shift to read.
  TStaff* staff = StaffKey().isEmpty() ? nullptr : GetStaff(StaffKey());
  if (!staff) return;
  const TDate start = DateOf(Term().StartDate());
  const int days = static_cast<int>(DateOf(Term().EndDate()) - start) + 1;
  TObjectList<TShopDailyData> shopDays;
  shopDays.SetOwnsObjects(true);
  // The end is inclusive, hence the - 1. The loop below takes entry i as day start + i, and a day
  // past the list's end counts as one without shop data.
  Database().LoadShopDailyDataList(*ScreenShop(), start, start + days - 1, shopDays);
  TProgressParam progress;
  progress.Title = QStringLiteral("スケジュールの適用");
  progress.Prompt = QStringLiteral("スケジュールを読み込んでいます");
  progress.MaxValue = days;
  TCommonDlg::ExecuteProgress(progress);
  // ApplyPlannedShift adds its results to this list, so the old ones have to go first.
  ClearSchedules();
  for (int i = 0; i < days; ++i) {
    ApplyPlannedShift(*staff, start + i, i < shopDays.Count() ? shopDays[i] : nullptr);
    progress.Value = i + 1;
    TCommonDlg::ExecuteProgress(progress);
  }
}

// --- one day -------------------------------------------------------------------------------

TVeskDateScheduleForm::TVeskDateScheduleForm(QWidget* AParent) : TVeskScheduleForm(AParent) {
  setObjectName(QStringLiteral("VeskDateScheduleForm"));
  TTermData term;
  term.SetMode(tmDay);
  Term().Assign(&term);
}

void TVeskDateScheduleForm::InitControls() {
  // As in the month form, the mode is settled before the base's setup.
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TVeskScheduleForm::InitControls();
  SetStaffSelectType(tstNone);
  SetImageName(QStringLiteral("calendar51"));
  SetRowImage(QStringLiteral("ios-person"));
}

void TVeskDateScheduleForm::BuildRows() {
  // The shop's own row comes first; the names below rely on index 0 being the shop.
  std::vector<TObject*> rows{ScreenShop()};
  const QString shopKey = ScreenShop()->Key();
  for (TStaff* staff : Staffs()) {
    if (staff->Deleted()) continue;
    // A staff member of another shop is still listed if this shop is among the display shops. With
    // an empty shop key this test is skipped and everyone not deleted appears.
    if (!shopKey.isEmpty() && staff->ShopKey() != shopKey &&
        staff->DisplayShopKeys().IndexOf(shopKey) < 0)
      continue;
    rows.push_back(staff);
  }
  ResetRows(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = FDataStartRow + static_cast<int>(i);
    // Column 0 holds the source twice: GetSelected takes the object, FindScheduleRow compares the
    // key text.
    GridSchedule()->SetObjects(0, row, rows[i]);
    GridSchedule()->SetCells(0, row, SourceKey(rows[i]));
    GridSchedule()->SetCells(1, row,
                             i == 0 ? ScreenShop()->Name() : static_cast<TStaff*>(rows[i])->Name());
  }
}

int TVeskDateScheduleForm::FindScheduleRow(const TScheduleItem& ASchedule) {
  // The object is tested too, so a blank row cannot match a schedule whose source key is empty.
  for (int row = FDataStartRow; row < GridSchedule()->RowCount(); ++row)
    if (GridSchedule()->Objects(0, row) && GridSchedule()->Cells(0, row) == ASchedule.SourceKey())
      return row;
  return -1;
}

void TVeskDateScheduleForm::LoadSchedules() {
  // Reads the schedules of every source for the day; ShowSchedules distributes them to the rows.
  Database().LoadSchedules(ScreenShop()->Key(), Term().Date(), QStringLiteral("VESK"),
                           ScheduleList());
}

bool TVeskDateScheduleForm::GetSelected() {
  const int row = GridSchedule()->Row();
  if (row < FDataStartRow) return false;
  TObject* source = GridSchedule()->Objects(0, row);
  // A blank row has no source and cannot be edited.
  if (!source) return false;
  SetSelection(source, DateOf(Term().Date()));
  return TVeskScheduleForm::GetSelected();
}

void TVeskDateScheduleForm::ApplySchedules() {
  const TDate date = DateOf(Term().Date());
  // Read once and used for each staff member without a plan of their own.
  std::unique_ptr<TShopDailyData> day = Database().LoadShopDailyData(ScreenShop()->Key(), date);
  TProgressParam progress;
  progress.Title = QStringLiteral("スケジュールの適用");
  progress.Prompt = QStringLiteral("スケジュールを読み込んでいます");
  // This is the last row's index, so the loop can report its row number as progress.
  progress.MaxValue = GridSchedule()->RowCount() - 1;
  TCommonDlg::ExecuteProgress(progress);
  // Leaves the sources in column 0 untouched, which the loop goes on to read.
  ClearSchedules();
  for (int row = FDataStartRow; row < GridSchedule()->RowCount(); ++row) {
    // The cast passes over the shop's row, which has no planned shift.
    if (auto* staff = dynamic_cast<TStaff*>(GridSchedule()->Objects(0, row)))
      ApplyPlannedShift(*staff, date, day.get());
    progress.Value = row;
    TCommonDlg::ExecuteProgress(progress);
  }
  progress.Value = progress.MaxValue;
  TCommonDlg::ExecuteProgress(progress);
}

}  // namespace pelok
