/*
 * Keeps the month shown, its holidays and the selected date in step between a tool bar, a month
 * selector and a grid. The arrows move the selector, and the selector's change arrives at
 * SetYearMonth, which checks the month and has RebuildMonth reload the holidays. A click on the
 * grid goes to SelectDate, which stores the date and broadcasts it. The grid calls back into
 * SetDrawParams for its colours, while eventFilter takes the holiday names for the tool tips from
 * FHolidays. FormCreate has to run before a month can be set, since it makes the grid.
 */
#include "ui/shell/calendarwidget.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "ui/common/datemessage.h"
#include "ui/controls/calendars.h"
#include "ui/controls/monthselector.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

TCalendarWidget::TCalendarWidget(QWidget* AParent) : TCustomWidget(AParent) {}

TCalendarWidget::~TCalendarWidget() = default;

void TCalendarWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetTitle(QStringLiteral("カレンダー"));

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* toolBar = new QWidget(ClientArea());
  toolBar->setObjectName(QStringLiteral("PanelToolBar"));
  auto* toolLayout = new QHBoxLayout(toolBar);
  toolLayout->setContentsMargins(0, 0, 0, 0);
  toolLayout->setSpacing(2);
  // An empty icon name leaves the button without a picture, as the month button needs, since it
  // shows text. The icons are also skipped when there is no resource module.
  auto makeButton = [&](const char* AName, const QString& AIcon) {
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(AName));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (!AIcon.isEmpty() && ResourceModule()) ResourceModule()->AttachButton(AIcon, 18, button);
    return button;
  };
  FButtonPrior = makeButton("ButtonPrior", QStringLiteral("chevron-left"));
  FButtonMonth = makeButton("ButtonMonth", QString());
  FButtonMonth->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FButtonMonth->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FButtonNext = makeButton("ButtonNext", QStringLiteral("chevron-right"));
  FButtonOption = makeButton("ButtonOption", QStringLiteral("more"));
  toolLayout->addWidget(FButtonPrior);
  toolLayout->addWidget(FButtonMonth, 1);
  toolLayout->addWidget(FButtonNext);
  toolLayout->addWidget(FButtonOption);
  // The month button's natural height sets the side of the three square buttons, so the whole bar
  // has one height in whatever font is in use.
  const int side = FButtonMonth->sizeHint().height();
  for (QToolButton* button : {FButtonPrior, FButtonNext, FButtonOption})
    button->setFixedSize(side, side);
  FButtonMonth->setFixedHeight(side);

  FPopupOption = new QMenu(this);
  FPopupOption->setObjectName(QStringLiteral("PopupOption"));
  FPopSchedule = FPopupOption->addAction(QStringLiteral("スケジュール管理"));
  FPopSchedule->setEnabled(false);
  connect(FPopSchedule, &QAction::triggered, this, Guarded([this] {
            if (FOnShowSchedule) FOnShowSchedule(this, FDate);
          }));
  connect(FButtonOption, &QToolButton::clicked, this, Guarded([this] {
            FPopupOption->popup(FButtonOption->mapToGlobal(QPoint(0, FButtonOption->height())));
          }));
  connect(FButtonPrior, &QToolButton::clicked, this, Guarded([this] { ArrowClick(-1); }));
  connect(FButtonNext, &QToolButton::clicked, this, Guarded([this] { ArrowClick(1); }));

  FGridCalendar = new TExCalendar(ClientArea());
  FGridCalendar->setObjectName(QStringLiteral("GridCalendar"));
  // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter could not
  // show the holiday names on plain hovering.
  FGridCalendar->setMouseTracking(true);
  FGridCalendar->installEventFilter(this);
  // Derived from the font, so rows grow with it: a font height of 16 gives rows of 24 pixels.
  const int rowHeight = FGridCalendar->fontMetrics().height() + 8;
  FGridCalendar->SetHeaderHeight(rowHeight);
  FGridCalendar->SetFixedRowHeight(rowHeight);
  FGridCalendar->HeaderDrawSetting() =
      TCellDrawSetting(palette().color(QPalette::ButtonText), palette().color(QPalette::Button));
  FGridCalendar->SetOnDrawDateCell(
      [this](TExCalendar*, int ACol, int ARow, TDate ADate, TCellDrawSetting& ASetting) {
        SetDrawParams(ACol, ARow, ADate, ASetting);
      });
  FGridCalendar->SetOnDateClick([this](TExCalendar*, int, int, TDate ADate) { SelectDate(ADate); });
  layout->addWidget(toolBar);
  layout->addWidget(FGridCalendar);
  // As high as its month, whatever room the pane offers.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

  FMonthSelector = new TMonthSelector(this, FButtonMonth);
  FMonthSelector->SetPopupOnClick(true);
  FMonthSelector->SetOnMonthChanged(
      [this](TMonthSelector*, int AYear, int AMonth) { SetYearMonth(AYear, AMonth); });

  int year = 0;
  int month = 0;
  int day = 0;
  // The qualifier is needed: inside this class a plain Date() is the member that returns the
  // selected date, not today.
  DecodeDate(pelok::Date(), year, month, day);
  FMonthSelector->SetYearMonth(year, month, true);
  // Comes last because it fills the grid made above and queries the database for the month's
  // holidays.
  SetYearMonth(year, month);
}

void TCalendarWidget::SetOnShowSchedule(TCalendarEvent AValue) {
  FOnShowSchedule = std::move(AValue);
  if (FPopSchedule) FPopSchedule->setEnabled(bool(FOnShowSchedule));
}

void TCalendarWidget::SetYear(int AValue) {
  if (AValue != FYear) SetYearMonth(AValue, FMonth);
}

void TCalendarWidget::SetMonth(int AValue) {
  if (AValue != FMonth) SetYearMonth(FYear, AValue);
}

void TCalendarWidget::SetYearMonth(int AYear, int AMonth) {
  // Raises for a month that does not exist, before anything changes.
  EncodeDate(AYear, AMonth, 1);
  FYear = AYear;
  FMonth = AMonth;
  RebuildMonth();
}

// Asks for the holidays from the first to the last day of the month, both included; for February
// 2024 that is the 1st to the 29th. FHolidays is filled anew here and must belong to the month
// shown, as the grid's red days and the tool tips both come from it.
void TCalendarWidget::RebuildMonth() {
  FGridCalendar->SetYearMonth(FYear, FMonth);
  const TDate first = EncodeDate(FYear, FMonth, 1);
  const TDate last = EncodeDate(FYear, FMonth, DaysInAMonth(FYear, FMonth));
  Database().GetNationalHolidayList(first, last, FHolidays);
  FGridCalendar->SetHolidays(FHolidays);
  FGridCalendar->update();
}

// Returns true without a broadcast when the date is already selected, so repeated clicks do not
// make the subscribers work again. FDate is stored before the message goes out, so a subscriber
// that reads Date() gets the new value.
bool TCalendarWidget::SelectDate(TDate ADate) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(ADate, year, month, day);
  if (year != FYear || month != FMonth) return false;
  if (SameDate(ADate, FDate)) return true;
  FDate = DateOf(ADate);
  TMessageManager::DefaultManager().SendMessage(this, TDateMessage{FDate});
  FGridCalendar->update();
  return true;
}

// Counts from the first of the month, a day that every month has, and lets IncMonth carry the
// year: December 2024 with 1 gives January 2025. Only the selector is moved here; the grid follows
// through its OnMonthChanged handler.
void TCalendarWidget::ArrowClick(int ADirection) {
  const TDate date =
      IncMonth(EncodeDate(FMonthSelector->Year(), FMonthSelector->Month(), 1), ADirection);
  FMonthSelector->SetYearMonth(YearOf(date), MonthOf(date), false);
}

// The order of the tests sets the precedence. Days outside the month are greyed and done; today
// takes the highlight colours and returns, so neither a holiday nor the selection alters it.
void TCalendarWidget::SetDrawParams(int ACol, int ARow, TDate ADate,
                                    TCellDrawSetting& ASetting) const {
  const QPalette& colors = palette();
  if (!FGridCalendar->InMonth(ACol, ARow)) {
    ASetting.BackgroundColor = colors.color(QPalette::Disabled, QPalette::Button);
    return;
  }
  if (SameDate(ADate, pelok::Date())) {
    ASetting.BackgroundColor = colors.color(QPalette::Highlight);
    ASetting.Color = colors.color(QPalette::HighlightedText);
    return;
  }
  ASetting.BackgroundColor = colors.color(QPalette::Base);
  ASetting.Color = colors.color(QPalette::Text);
  if (ACol == 6) ASetting.Color = QColor(0, 0, 0xFF);
  // Tested after column 6, so a holiday in that column turns from blue to red.
  if (ACol == 0 || FGridCalendar->IsHoliday(ADate)) ASetting.Color = QColor(0xFF, 0, 0);
  // The selected date shows on a light shade of the selection colour.
  if (FDate > 0 && SameDate(ADate, FDate))
    ASetting.BackgroundColor = colors.color(QPalette::Highlight).lighter(170);
}

// Watches the grid only. The tip is replaced only when its text changes, so moving within one cell
// does nothing; a tip already on the screen has to be hidden explicitly, as clearing the property
// does not close it.
bool TCalendarWidget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched != FGridCalendar) return TCustomWidget::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::MouseMove) {
    const QPoint pos = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
    int col = 0;
    int row = 0;
    QString hint;
    if (FGridCalendar->MouseToCell(pos, col, row) && FGridCalendar->InMonth(col, row))
      hint = FHolidays.Values(DateToStr(FGridCalendar->CellDate(col, row)));
    if (hint != FGridCalendar->toolTip()) {
      FGridCalendar->setToolTip(hint);
      if (hint.isEmpty()) QToolTip::hideText();
    }
  } else if (AEvent->type() == QEvent::MouseButtonDblClick) {
    RunGuarded([this] {
      ShowMessage(QStringLiteral("ColWidth=%1\r\nWidth=%2\r\nClientWidth=%3")
                      .arg(FGridCalendar->width() / 7)
                      .arg(FGridCalendar->width())
                      .arg(ClientArea()->width()));
    });
    // Ends the double click here, so the grid does not receive it.
    return true;
  }
  return TCustomWidget::eventFilter(AWatched, AEvent);
}

}  // namespace pelok
