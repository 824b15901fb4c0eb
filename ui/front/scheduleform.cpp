/*
 * Shows one month as a calendar grid with closed days and holidays, and keeps one selected day.
 * RefreshData loads the calendars for the term, files each day's items in FDayItems and writes the
 * day numbers into the cells; CalendarDrawCell later paints from both. FStartCol, the column of
 * the 1st, links dates and cells and is used in both directions, so the two formulas have to
 * change together. The selected day follows the current cell, incoming date messages and the month
 * shown, and is passed on when the slip list is opened.
 */
#include "ui/front/scheduleform.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/yearmonths.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a month calendar, a day per cell.
namespace pelok {

namespace {

// Compared with item names of the business calendar as well as drawn, so it has to match the name
// used there. Business items with another name are not drawn.
const QString ClosedDay = QStringLiteral("定休日");

}  // namespace

TScheduleForm::TScheduleForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("ScheduleForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FCalendar = new TExGrid(ClientArea());
  FCalendar->setObjectName(QStringLiteral("ScheduleForm_Calendar"));
  FCalendar->SetColCount(7);
  FCalendar->SetRowCount(6);
  FCalendar->SetFixedCols(0);
  FCalendar->SetFixedRows(1);
  const char16_t* const weekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  for (int c = 0; c < 7; ++c) FCalendar->SetCells(c, 0, QString::fromUtf16(weekdays[c]));
  layout->addWidget(FCalendar);
  FCalendar->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CalendarGetCellParam(ACol, ARow, AParam);
  };
  FCalendar->OnDrawCell = [this](TExGrid*, int ACol, int ARow, const QRect& ARect,
                                 QPainter& ACanvas) {
    CalendarDrawCell(ACol, ARow, ARect, ACanvas);
  };
  // Called for its side effect: SelectedDate stores the day of the new current cell.
  FCalendar->OnCurrentCellChanged = [this](TExGrid*) { SelectedDate(); };
  FPopupTool = new QMenu(this);
  FPopupTool->setObjectName(QStringLiteral("PopupTool"));
  FCalendar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FCalendar, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) { FPopupTool->popup(FCalendar->mapToGlobal(APos)); }));
}

TScheduleForm::~TScheduleForm() {
  // The grid is a child widget and outlives this destructor's body; without the resets its hooks
  // could still call into a form already half destroyed.
  FCalendar->OnGetCellParam = nullptr;
  FCalendar->OnDrawCell = nullptr;
  FCalendar->OnCurrentCellChanged = nullptr;
  // The day lists point into the calendars: they go first.
  FDayItems.clear();
  FCalendars.Clear();
}

void TScheduleForm::AddActions() {
  AddActionTable({{&FActionTool, QStringLiteral("ActionTool"), QStringLiteral("ツール"),
                   [this] { ActionToolExecute(); }}});
  FActionAddSchedule = FPopupTool->addAction(QStringLiteral("スケジュールの追加"));
  FActionAddSchedule->setObjectName(QStringLiteral("ActionAddSchedule"));
  QAction* reserves = FPopupTool->addAction(QStringLiteral("予約一覧"));
  FItemSlipList = FPopupTool->addAction(QStringLiteral("伝票一覧"));
  FItemSlipList->setObjectName(QStringLiteral("N3"));
  QAction* attendance = FPopupTool->addAction(QStringLiteral("出勤状況"));
  QAction* shopDays = FPopupTool->addAction(QStringLiteral("店舗稼働状況の編集"));
  // These entries have no action of their own yet.
  for (QAction* idle : {FActionAddSchedule, reserves, attendance, shopDays})
    idle->setEnabled(false);
  connect(FItemSlipList, &QAction::triggered, this, Guarded([this] { N3Click(); }));
  FActionTool->setIcon(NamedIcon(QStringLiteral("more")));
  FActionAddSchedule->setIcon(NamedIcon(QStringLiteral("plus")));
  TCustomTotalizationForm::AddActions();
}

void TScheduleForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetInitLastMonth(false);
  // The grid holds a single month: SelectedDate and the drawing build dates from the year and
  // month of the term's start.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  SetFutureYears(2);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("スケジュール"));
  SetImageName(QStringLiteral("android-calendar"));
  SetEnabledManualTerm(false);
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstAlways);
  // Kept because LayoutCalendar gives all rows a new default height and then restores the heading
  // row from this value.
  FHeaderHeight = FCalendar->RowHeights(0);
}

void TScheduleForm::RefreshData() {
  // Rebuilding the cells moves the current cell: the day selected is kept aside.
  const TDateTime previous = FSelectedDate;
  TCustomTotalizationForm::RefreshData();
  const TDateTime start = Term().StartDate();
  const TDateTime end = Term().EndDate();
  TPelokDatabase& db = Database();
  // Same order as in the destructor: the day lists refer to items inside the calendars.
  FDayItems.clear();
  FCalendars.Clear();
  const TShop* own = AccountShop();
  // The shop chosen in the form comes first, then the account's own shop; with neither the key is
  // empty.
  const QString shopKey = !ShopKey().isEmpty() ? ShopKey() : own ? own->Key() : QString();
  std::unique_ptr<TCalendar> business = db.LoadShopDailyDataForCalendar(shopKey, start, end);
  std::unique_ptr<TCalendar> holidays = db.LoadHolidayCalendar(start, end);
  // Plain pointers for telling the calendars apart while drawing. They are taken before release()
  // hands the objects to FCalendars, and are null when nothing was loaded.
  FBusinessCalendar = business.get();
  FHolidayCalendar = holidays.get();
  if (business) FCalendars.Add(business.release());
  if (holidays) FCalendars.Add(holidays.release());

  FCalendar->Clear(true);
  // DayOfWeek counts from 1 for Sunday and the columns from 0, so a month starting on Wednesday
  // gives 3.
  FStartCol = DayOfWeek(start) - 1;
  int col = FStartCol;
  int row = 1;
  // One heading row and six weeks, the most a month can need: 31 days from a Saturday end at index
  // 6 + 30 = 36, row 36 / 7 + 1 = 6.
  FCalendar->SetRowCount(7);
  for (TDateTime day = DateOf(start); day <= DateOf(end); day = IncDay(day)) {
    auto items = std::make_shared<TCalendarItemList>(false);
    // Each calendar adds its items for the day to the same list, which does not own them.
    for (const TCalendar* calendar : FCalendars) calendar->GetItems(day, *items, false);
    FDayItems.insert(int(day), items);
    if (row >= FCalendar->RowCount()) FCalendar->SetRowCount(row + 1);
    FCalendar->SetCells(col, row, QString::number(DayOf(day)));
    if (++col > 6) {
      col = 0;
      ++row;
    }
  }
  FCalendar->SetRowCount(row + 1);
  LayoutCalendar();
  // The day selected before when the month holds it, else today or the month's first day.
  TDateTime selected = DateOf(start);
  if (previous != 0 && IsInTerm(previous))
    selected = previous;
  else if (IsInTerm(Date()))
    selected = DateOf(Date());
  // Days count on from FStartCol, seven to a row below the heading. With FStartCol 3 the 15th has
  // index 17: column 3, row 3.
  const int index = FStartCol + DayOf(selected) - 1;
  FCalendar->FocusCell(index % 7, index / 7 + 1);
  // Set explicitly, because the cell changes during the rebuild may have stored another day, and
  // FocusCell need not report a change.
  FSelectedDate = selected;
}

void TScheduleForm::LayoutCalendar() {
  const QSize client = FCalendar->viewport()->size();
  // At least two rows, so the division below is sound for a nearly empty grid.
  const int rows = std::max(2, FCalendar->RowCount());
  FCalendar->SetDefaultColWidth(std::max(16, (client.width() - FHeaderHeight) / 7));
  FCalendar->SetDefaultRowHeight(std::max(16, client.height() / rows));
  // Has to follow the default height, which would otherwise apply to the heading as well.
  FCalendar->SetRowHeights(0, FHeaderHeight);
}

void TScheduleForm::resizeEvent(QResizeEvent* AEvent) {
  TCustomTotalizationForm::resizeEvent(AEvent);
  if (FCalendar) LayoutCalendar();
}

// Any time of day is cut off before the lookup. nullptr for a day outside the loaded term; the
// list is valid until the next RefreshData.
const TCalendarItemList* TScheduleForm::DayItems(TDateTime ADate) const {
  const auto found = FDayItems.find(int(DateOf(ADate)));
  return found == FDayItems.end() ? nullptr : found->get();
}

TDateTime TScheduleForm::SelectedDate() {
  // The reverse of the index in RefreshData: row 3, column 3 with FStartCol 3 gives 14 + 3 - 3 + 1
  // = 15.
  const int day = (FCalendar->Row() - 1) * 7 + FCalendar->Col() - FStartCol + 1;
  const TDateTime start = Term().StartDate();
  // The heading and the blank cells around the month keep the day selected before: row 1, column 1
  // with FStartCol 3 gives -1 and changes nothing.
  if (FCalendar->Row() >= 1 && day >= 1 && day <= DaysInMonth(start))
    FSelectedDate = EncodeDate(YearOf(start), MonthOf(start), day);
  return FSelectedDate;
}

void TScheduleForm::SetSelectedDate(TDateTime ADate) {
  if (SameDate(ADate, FSelectedDate)) return;
  // Stored before the month changes, so that a RefreshData run on the way finds it as the day to
  // keep.
  FSelectedDate = DateOf(ADate);
  // The base method is named on purpose: this class's own override returns at once when the sender
  // is the form itself.
  if (DateToYM(ADate, 0) != Term().YM()) TCustomTotalizationForm::ReceiveDateMessage(this, {ADate});
  // Worked out after a possible change of month, since FStartCol belongs to the month loaded.
  const int index = FStartCol + DayOf(ADate) - 1;
  FCalendar->FocusCell(index % 7, index / 7 + 1);
}

void TScheduleForm::ReceiveDateMessage(const void* ASender, const TDateMessage& AMessage) {
  // A message this form sent itself needs no handling; its day is already selected.
  if (ASender == this) return;
  SetSelectedDate(AMessage.Date);
}

void TScheduleForm::ActionToolExecute() {
  // The menu opens below the first tool button showing the action. Without such a button nothing
  // opens.
  for (QObject* object : FActionTool->associatedObjects())
    if (auto* button = qobject_cast<QToolButton*>(object)) {
      FPopupTool->popup(button->mapToGlobal(button->rect().bottomLeft()));
      return;
    }
}

void TScheduleForm::N3Click() {
  // Read before the other screen opens. The message goes out after that, so that the slip list is
  // there to receive the day, and not at all when opening fails.
  const TDateTime date = SelectedDate();
  if (OpenFrontScreen(this, QStringLiteral("TSlipListForm"))) SendDateMessage(date);
}

void TScheduleForm::CalendarGetCellParam(int, int ARow, TCellParam& AParam) {
  if (ARow < 1) {
    AParam.Alignment = taCenter;
    return;
  }
  // The cell draws itself (OnDrawCell); the grid paints only its background.
  AParam.Text.clear();
}

void TScheduleForm::CalendarDrawCell(int ACol, int ARow, const QRect& ARect, QPainter& ACanvas) {
  if (ARow < 1) return;
  // The cell text must stay the bare day number: it is turned back into a date below. Cells
  // outside the month are empty and stay blank.
  const QString number = FCalendar->Cells(ACol, ARow);
  if (number.isEmpty()) return;
  const TDateTime start = Term().StartDate();
  const TCalendarItemList* items =
      DayItems(EncodeDate(YearOf(start), MonthOf(start), number.toInt()));
  ACanvas.save();
  const QFontMetrics metrics(ACanvas.font());
  const int textHeight = metrics.height();
  QString text = QStringLiteral(" ") + number;
  QColor color = palette().color(QPalette::WindowText);
  QList<const TCalendarItem*> boxes;
  QList<const TCalendarItem*> dayItems;
  if (items)
    for (const TCalendarItem* item : *items) dayItems << item;
  // Sorts the day's items by calendar: a closed day is painted at once, a holiday adds its name to
  // the number and turns it red, and the rest become boxes.
  for (const TCalendarItem* item : dayItems) {
    if (FBusinessCalendar && item->CalendarKey() == FBusinessCalendar->Key()) {
      if (item->Name() == ClosedDay) {
        // Fills the whole cell, so it has to happen before the day number is drawn.
        ACanvas.fillRect(ARect, palette().color(QPalette::Midlight));
        ACanvas.setPen(palette().color(QPalette::WindowText));
        ACanvas.drawText(ARect.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom,
                         ClosedDay);
      }
    } else if (FHolidayCalendar && item->CalendarKey() == FHolidayCalendar->Key()) {
      text += QStringLiteral(" ") + item->Name();
      color = Qt::red;
    } else {
      boxes << item;
    }
  }
  ACanvas.setPen(color);
  ACanvas.drawText(ARect.adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   text);
  // Leaves one text line free at the top for the number and one at the bottom for the closed-day
  // mark.
  const QRect area = ARect.adjusted(4, textHeight, -4, -textHeight);
  for (int n = 0; n < boxes.size(); ++n) {
    // Boxes stack upwards from the bottom, a text line apart. In a cell 100 high starting at 0
    // with a text height of 16, the area ends at 83 and the first two boxes start at 59 and 43.
    const int bottom = area.bottom() - n * textHeight;
    const QRect box(area.left(), bottom - (textHeight + 8), area.width(), textHeight + 8);
    ACanvas.setPen(palette().color(QPalette::Mid));
    ACanvas.setBrush(palette().color(QPalette::Button));
    ACanvas.drawRect(box);
    ACanvas.setPen(palette().color(QPalette::ButtonText));
    ACanvas.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, boxes[n]->Name());
  }
  // Pen and brush go back to what the grid had set, as the painter is the grid's own.
  ACanvas.restore();
}

}  // namespace pelok
