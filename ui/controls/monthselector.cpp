/*
 * Keeps one selected year and month and derives the button's caption and the whole drop-down menu
 * from them. SetYearMonth is where the pair changes: it checks the month, stores it, sets the
 * caption, notifies and ends in Update, which drops the old entries and builds new ones around the
 * selection. Each month entry carries its month as a tag, and a click takes that tag through
 * MonthClick back into SetYearMonth. Extra entries go to ExtraClick instead, which changes the
 * caption and leaves year and month alone.
 */
#include "ui/controls/monthselector.h"

#include <QMenu>
#include <QToolButton>

#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/yearmonths.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {

namespace {

int YMOf(TDateTime ADate) {
  return DateToYM(ADate, 0);
}

}  // namespace

TMonthSelector::TMonthSelector(QObject* AOwner, QToolButton* AButton)
    : QObject(AOwner), FButton(AButton), FPopup(std::make_unique<QMenu>()) {
  connect(FButton, &QToolButton::clicked, this, Guarded([this] { ButtonClick(); }));
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  // The fields still hold year 0 and month 0, so this call differs from them, writes the caption
  // and builds the first menu. No callback is set yet, so none runs.
  SetYearMonth(y, m, false);
}

TMonthSelector::~TMonthSelector() {
  // The popup dies with this object, so the button lets go of it first, unless it was given
  // another menu since.
  if (FButton && FButton->menu() == FPopup.get()) FButton->setMenu(nullptr);
}

void TMonthSelector::ButtonClick() {
  if (FPopupOnClick && FButton) FPopup->popup(FButton->mapToGlobal(FButton->rect().bottomLeft()));
}

void TMonthSelector::SetYear(int AValue) {
  // Changing the year and then the month this way notifies twice; SetYearMonth changes both in one
  // step.
  if (AValue != FYear) SetYearMonth(AValue, FMonth, false);
}

void TMonthSelector::SetMonth(int AValue) {
  if (AValue != FMonth) SetYearMonth(FYear, AValue, false);
}

void TMonthSelector::SetPastYears(int AValue) {
  if (AValue == FPastYears) return;
  FPastYears = AValue;
  Update();
}

void TMonthSelector::SetFutureYears(int AValue) {
  if (AValue == FFutureYears) return;
  FFutureYears = AValue;
  Update();
}

void TMonthSelector::SetEnabled(bool AValue) {
  FEnabled = AValue;
  if (FButton) FButton->setEnabled(AValue);
}

bool TMonthSelector::Visible() const {
  return FButton && FButton->isVisible();
}

void TMonthSelector::SetVisible(bool AValue) {
  if (FButton) FButton->setVisible(AValue);
}

QString TMonthSelector::Caption() const {
  return FButton ? FButton->text() : QString();
}

void TMonthSelector::SetYearMonth(int AYear, int AMonth, bool ASilent) {
  if (AYear == FYear && AMonth == FMonth) return;
  // Refused before anything is stored, so the selector keeps a month it can show.
  TDateTime first;
  if (!TryEncodeDate(AYear, AMonth, 1, first))
    throw EInvalidDate(QStringLiteral("%1年%2月は日付になりません").arg(AYear).arg(AMonth));
  FYear = AYear;
  FMonth = AMonth;
  if (!ASilent) {
    if (FButton)
      FButton->setText(FormatDateTime(QStringLiteral("yyyy年mm月"), EncodeDate(FYear, FMonth, 1)));
    // The handler sees the new fields and caption, but still the old menu. A disabled selector
    // takes the month and caption without notifying.
    if (FEnabled && FOnMonthChanged) FOnMonthChanged(this, FYear, FMonth);
  }
  Update();
}

QAction* TMonthSelector::AddMonthItem(QMenu* AMenu, const QString& ACaption, int AYM) {
  QAction* item = AMenu->addAction(ACaption);
  SetObjectTag(item, AYM);
  connect(item, &QAction::triggered, this, Guarded([this, item] { MonthClick(item); }));
  return item;
}

void TMonthSelector::AddYearItems(int AYear) {
  QMenu* year = FPopup->addMenu(QString::number(AYear) + QStringLiteral(" 年 "));
  for (int month = 1; month <= 12; ++month)
    AddMonthItem(year, QString::number(month) + QStringLiteral(" 月 "), EncodeYM(AYear, month, 0));
}

void TMonthSelector::Update() {
  const TDateTime selected = EncodeDate(FYear, FMonth, 1);
  const TDateTime today = Date();
  const int todayYear = YearOf(today);
  // The entry being clicked may be the one that asked for this rebuild: the old entries
  // go once its signal has returned.
  for (QAction* old : FPopup->actions()) {
    FPopup->removeAction(old);
    // A sub-menu owns the action that stands for it, so deleting the sub-menu removes both.
    // Entries with another parent are only taken out of the menu.
    if (QMenu* sub = old->menu(); sub && sub->parent() == FPopup.get())
      sub->deleteLater();
    else if (old->parent() == FPopup.get())
      old->deleteLater();
  }

  AddMonthItem(FPopup.get(), QStringLiteral("前の月"), YMOf(IncMonth(selected, -1)));
  AddMonthItem(FPopup.get(), QStringLiteral("次の月"), YMOf(IncMonth(selected, 1)));
  AddMonthItem(FPopup.get(), QStringLiteral("今月"), YMOf(today));
  AddMonthItem(FPopup.get(), QStringLiteral("先月"), YMOf(IncMonth(today, -1)));
  FPopup->addSeparator();

  // Eighteen entries run downwards from three months after the selection, or from today when no
  // future years are offered. With May 2024 both selected and current and FFutureYears 0, August
  // is cut back to May 2024 and the list ends at December 2022.
  TDateTime start = IncMonth(selected, 3);
  if (FFutureYears < 1 && start > today) start = today;
  const int selectedYM = YMOf(selected);
  // An extra entry shown on the button (a term of its own) is the one ticked, no month.
  bool extraShown = false;
  for (int i = 0; i < FExtraMenus.Count(); ++i) extraShown |= Caption() == FExtraMenus.Names(i);
  for (int step = 0; step < 18; ++step) {
    const int ym = YMOf(start);
    QAction* item = AddMonthItem(
        FPopup.get(), FormatDateTime(QStringLiteral("yyyy\" 年 \"m\" 月 \""), start), ym);
    item->setCheckable(true);
    item->setChecked(ym == selectedYM && !extraShown);
    start = IncMonth(start, -1);
  }
  FPopup->addSeparator();

  if (FFutureYears > 0) {
    FPopup->addSeparator();
    for (int y = todayYear + FFutureYears; y > todayYear; --y) AddYearItems(y);
  }
  // The loop left start one month below the last entry, November 2022 in that example. The
  // sub-menus are then 2024 and 2023, followed by FPastYears years from 2022 downwards.
  const int startYear = YearOf(start);
  if (startYear < todayYear)
    for (int y = todayYear; y > startYear; --y) AddYearItems(y);
  for (int i = 0; i < FPastYears; ++i) AddYearItems(startYear - i);

  if (FExtraMenus.Count() > 0) {
    FPopup->addSeparator();
    for (int i = 0; i < FExtraMenus.Count(); ++i) {
      QAction* item = FPopup->addAction(FExtraMenus.Names(i));
      // A value that is not a number becomes tag 0.
      SetObjectTag(item, StrToIntDef(FExtraMenus.ValueFromIndex(i), 0));
      item->setCheckable(true);
      item->setChecked(Caption() == FExtraMenus.Names(i));
      connect(item, &QAction::triggered, this, Guarded([this, item] { ExtraClick(item); }));
    }
  }

  if (FButton) {
    FButton->setPopupMode(QToolButton::MenuButtonPopup);
    FButton->setMenu(FPopup.get());
  }
  if (FOnRebuildPopup) FOnRebuildPopup(this);
}

void TMonthSelector::MonthClick(QAction* AItem) {
  const int ym = ObjectTag(AItem);
  int year = 0, month = 0;
  if (!DecodeYM(ym, year, month)) throw EConvertError(QStringLiteral("年月の数値が不正です"));
  // Stored first, so an OnMonthChanged handler already reads the tag of this click.
  FExtraValue = ym;
  SetYearMonth(year, month, false);
}

void TMonthSelector::ExtraClick(QAction* AItem) {
  if (FButton) FButton->setText(AItem->text());
  FExtraValue = ObjectTag(AItem);
  if (FOnExtraMenuClick) FOnExtraMenuClick(this);
}

}  // namespace pelok
