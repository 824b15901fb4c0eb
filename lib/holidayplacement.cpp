/*
 * Decides which of a staff member's time cards become holidays and rewrites those cards in place.
 * AdjustHolidays picks one of two procedures. The one by count settles held or closing days first,
 * fills a shuffled bag with a key for each holiday still owed, then walks the cards in order while
 * a running count of days steers the draw. The weekly one splits the cards into weeks and draws
 * days inside each, using neither bag nor run. Both take their random numbers from the adjuster
 * and write to its log.
 */
#include "lib/holidayplacement.h"

#include <algorithm>

#include "lib/formats.h"
#include "lib/shopdays.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

QString CardDayText(const TLegacyTimeCard* ACard) {
  return FormatDateTime(QStringLiteral("MM-dd"), ACard->Date());
}

// Text that is not a number counts as 0, so such an item puts no key into the bag.
int CountOf(const TMasterItem* AItem) {
  return StrToIntDef(AItem->Value(), 0);
}

// The count lowered by one, not below 0.
void LowerCount(TMasterItem* AItem) {
  // A null item is accepted because a card's key need not be among the holiday items.
  if (AItem) AItem->SetValue(QString::number(std::max(0, CountOf(AItem) - 1)));
}

// Returns the first match in list order, so of two items with the same key only the first has its
// count lowered.
TMasterItem* FindByKey(const TObjectList<TMasterItem>& AItems, const QString& AKey) {
  for (TMasterItem* item : AItems) {
    if (SameKey(item->Key(), AKey)) return item;
  }
  return nullptr;
}

// A card without shop data counts as open.
bool IsClosedDay(const TLegacyTimeCard* ACard) {
  return ACard->ShopDailyData() && !ACard->ShopDailyData()->Active();
}

bool IsFixed(const TLegacyTimeCard* ACard) {
  return ACard->Tags().HasTag(QStringLiteral("FIXED"));
}

}  // namespace

int THolidayPlacement::AdjustHolidays() {
  return FAdjuster.AdjustHolidayType() == ahtFix2ByWeek ? AdjustHolidaysFix2ByWeek()
                                                        : AdjustHolidaysByCount();
}

void THolidayPlacement::LogHeader() {
  FAdjuster.AddLog(QStringLiteral("[AdjustHolidays]"));
  FAdjuster.AddLog(GetAdjustHolidayTypeCaption(FAdjuster.AdjustHolidayType()));
}

// Tags are left alone here: closing days keep theirs, while SetRandomHoliday and SetWeeklyHoliday
// clear them after this call.
void THolidayPlacement::MakeHoliday(TLegacyTimeCard* ACard, const QString& AShiftDetailKey) {
  ACard->SetShift(tcsHoliday);
  ACard->SetShiftDetailKey(AShiftDetailKey);
  ACard->SetAttendance(akUnknown);
  ACard->SetStatus(tcUnknown);
  ACard->TimeRanges().Clear();
}

void THolidayPlacement::SetRandomHoliday(TLegacyTimeCard* ACard) {
  // The bag may be empty, because a holiday forced by the working-day limit does not need a key.
  QString key = FAdjuster.DefaultHolidayDetailKey();
  if (!FKeyBag.empty()) {
    key = FKeyBag.front();
    FKeyBag.erase(FKeyBag.begin());
  }
  MakeHoliday(ACard, key);
  ACard->Tags().Clear();
  ACard->Tags().Add(QStringLiteral("RANDOM_HOLIDAY"));
  // Must come before the reset of FRun below, since the tag carries the length of the run.
  ACard->Tags().Add(QStringLiteral("WORKDAYS_%1").arg(FRun));
  ACard->Tags().Add(QStringLiteral("ADJUSTED"));
  FRun = 0;
}

void THolidayPlacement::SetWeeklyHoliday(TLegacyTimeCard* ACard) {
  MakeHoliday(ACard, FAdjuster.DefaultHolidayDetailKey());
  ACard->Tags().Clear();
  ACard->Tags().Add(QStringLiteral("RANDOM_HOLIDAY"));
  ACard->Tags().Add(QStringLiteral("ADJUSTED"));
}

int THolidayPlacement::AdjustHolidaysByCount() {
  LogHeader();
  TTimecardAdjuster& a = FAdjuster;
  TObjectList<TMasterItem>& items = a.FHolidays;
  // The counts go down as holidays are used; the starting count waits in Color.
  for (TMasterItem* item : items) {
    // Color serves as storage here, so what it held before is lost. The last loop of the method
    // writes the number back to Value.
    item->SetColor(CountOf(item));
    a.AddLog(item->Name() + QLatin1Char('=') + item->Value());
  }
  // Stands in for a missing card list, so the code below needs no null checks and still restores
  // the counts.
  TLegacyTimeCardList empty(false);
  const TLegacyTimeCardList& cards = a.FTimeCards ? *a.FTimeCards : empty;

  if (a.FHoldParts.Contains(tipHoliday)) {
    a.AddLog(QStringLiteral("Hold Holyday"));
    for (TLegacyTimeCard* card : cards) {
      // Only held cards use up a count here. The others keep the shift they came with and, unless
      // that is a holiday, can still be drawn below.
      if (!card->Tags().HasTag(QStringLiteral("HOLD_HOLIDAY"))) continue;
      if (card->ShiftDetailKey().isEmpty()) card->SetShiftDetailKey(a.FDefaultHolidayDetailKey);
      LowerCount(FindByKey(items, card->ShiftDetailKey()));
      card->SetAttendance(akUnknown);
    }
    a.AddLog(QStringLiteral("--Adjusted Holiday Count"));
    for (const TMasterItem* item : items) a.AddLog(item->Name() + QLatin1Char('=') + item->Value());
  } else {
    a.AddLog(QStringLiteral("Not Hold Holyday"));
    TMasterItem* closedItem = FindByKey(items, a.FShopHolidayDetailKey);
    // With a count of 2 and three closed days, the first two in card order become closing days and
    // the third a normal day. Without an item the count is 0 and no card becomes a closing day.
    int closed = closedItem ? CountOf(closedItem) : 0;
    a.AddLog(QStringLiteral("定休日の設定数:%1").arg(closed));
    for (TLegacyTimeCard* card : cards) {
      if (IsFixed(card)) continue;
      if (a.FWorkShopFirst && card->Tags().HasTag(QStringLiteral("WORKSHOP"))) {
        a.AddLog(CardDayText(card) + QStringLiteral(":講習日"));
      } else if (card->ShopDailyData() && closed >= 1 && !card->ShopDailyData()->Active()) {
        MakeHoliday(card, a.FShopHolidayDetailKey);
        a.AddLog(CardDayText(card) + QStringLiteral(":定休日"));
        LowerCount(closedItem);
        --closed;
      } else {
        // Holidays from an earlier run are reset here too, so the draw starts over instead of
        // adding to them.
        card->SetShift(tcsNormal);
        card->SetShiftDetailKey(a.FDefaultNormalDetailKey);
        card->SetStatus(tcUnknown);
        a.AddLog(CardDayText(card) + QStringLiteral(":〇"));
      }
    }
  }

  // Filled only now, because the counts have been lowered to what is still owed: 8 less 2 closing
  // days gives six keys.
  FKeyBag.clear();
  for (const TMasterItem* item : items) {
    for (int i = CountOf(item); i > 0; --i) FKeyBag.push_back(item->Key());
  }
  a.Shuffle(FKeyBag);
  for (const QString& key : FKeyBag) a.AddLog(key);

  const TDateTime first = cards.IsEmpty() ? a.FLatestHoliday : cards.First()->Date();
  const TDateTime last = a.FLatestHoliday > 0 ? a.FLatestHoliday : first;
  a.AddLog(QStringLiteral("LastHoliday=") + FormatDateTime(QStringLiteral("yyyy-MM-dd"), last));
  // A last holiday on the 28th of a 31-day month and a first card on the 1st give a run of 4.
  // Without a last holiday both dates are equal and the run starts at 0.
  FRun = int(DaysBetween(DateOf(first), DateOf(last)));

  int passes = 0;
  // Chance may leave keys over, so the cards are walked again, at most 11 times in all. Keys left
  // after that are only logged.
  do {
    for (TLegacyTimeCard* card : cards) {
      const bool skipped =
          IsFixed(card) || (a.FWorkShopFirst && card->Tags().HasTag(QStringLiteral("WORKSHOP")));
      if (!skipped) {
        if (card->Shift() == tcsHoliday) FRun = 0;
        // With a limit of 5, the sixth day after a holiday is forced. Within the limit the chance
        // is FRun in ten: a run of 3 accepts the remainders 0, 1 and 2.
        if (FRun > a.FLimitWorkDays) {
          SetRandomHoliday(card);
          a.AddLog(CardDayText(card) + QStringLiteral(" Set Random Holiday over working days:%1")
                                           .arg(card->ShiftDetailKey()));
        } else if (card->Shift() == tcsHoliday) {
          FRun = 0;
        } else if (a.NextRandom(10000) % 10 < FRun && !FKeyBag.empty()) {
          // The longer the run of working days, the likelier a holiday.
          SetRandomHoliday(card);
          a.AddLog(CardDayText(card) +
                   QStringLiteral(" Set Random Holiday:%1").arg(card->ShiftDetailKey()));
        }
      }
      // Skipped cards lengthen the run as well. After a holiday this makes the next day number 1.
      ++FRun;
    }
    ++passes;
  } while (!FKeyBag.empty() && passes <= 10);

  TStringList remains;
  for (const QString& key : FKeyBag) remains.Add(key);
  a.AddLog(QStringLiteral("Random Holiday END: remains=%1").arg(remains.CommaText()));
  a.AddLog(QStringLiteral("Random Holiday Loop Count = %1").arg(passes));
  for (TMasterItem* item : items) item->SetValue(QString::number(item->Color()));
  return 0;
}

int THolidayPlacement::AdjustHolidaysFix2ByWeek() {
  LogHeader();
  TTimecardAdjuster& a = FAdjuster;
  if (!a.FTimeCards) return 0;
  using TWeek = std::vector<TLegacyTimeCard*>;
  std::vector<TWeek> weeks;
  bool firstCard = true;
  for (TLegacyTimeCard* card : *a.FTimeCards) {
    // The first card opens a week whatever its weekday, so weeks.back() exists below. The test
    // stands before the skips, so a fixed card on the starting weekday still opens its week; a
    // week of skipped cards stays empty.
    if (firstCard || DayOfWeek(card->Date()) == a.FWeekStart) weeks.emplace_back();
    firstCard = false;
    if (IsFixed(card)) continue;
    if (a.FWorkShopFirst && card->Tags().HasTag(QStringLiteral("WORKSHOP"))) {
      a.AddLog(CardDayText(card) + QStringLiteral(":講習日"));
      continue;
    }
    weeks.back().push_back(card);
    a.AddLog(CardDayText(card) + QStringLiteral(":ShopDailyData is ") +
             (card->ShopDailyData() ? QStringLiteral("Attached") : QStringLiteral("Null")));
    if (IsClosedDay(card)) {
      MakeHoliday(card, a.FShopHolidayDetailKey);
      a.AddLog(CardDayText(card) + QStringLiteral(":定休日"));
    } else {
      card->SetShift(tcsNormal);
      card->SetShiftDetailKey(a.FDefaultNormalDetailKey);
      card->SetStatus(tcUnknown);
      a.AddLog(CardDayText(card) + QStringLiteral(":営業日"));
    }
  }

  a.AddLog(QStringLiteral("Weeks.Count=%1").arg(weeks.size()));
  for (size_t i = 0; i < weeks.size(); ++i) {
    QString line = QStringLiteral("Week[%1]=").arg(i);
    for (const TLegacyTimeCard* card : weeks[i]) {
      line += QString::number(DayOf(card->Date())) + QLatin1Char('[') +
              (card->Shift() == tcsHoliday ? QStringLiteral("定") : QStringLiteral("〇")) +
              QLatin1Char(']');
    }
    a.AddLog(line);
  }

  // Five weeks at most: the shorter end week goes, the last one on a tie.
  if (weeks.size() > 5) {
    // Six weeks of 1, 7, 7, 7, 7 and 2 cards lose the first. The dropped cards keep the shift set
    // above but get no drawn holiday.
    if (weeks.back().size() > weeks.front().size()) {
      weeks.erase(weeks.begin());
    } else {
      weeks.pop_back();
    }
  }

  for (size_t w = 0; w < weeks.size(); ++w) {
    TWeek& week = weeks[w];
    int quota = 2;
    if (weeks.size() == 1) {
      quota = 1;
    } else if (w == 0) {
      if (week.size() < weeks.back().size()) quota = 1;
    } else if (w == weeks.size() - 1) {
      if (week.size() <= weeks.front().size()) quota = 1;
    }
    // A closing day already is one of the week's holidays.
    for (auto it = week.begin(); it != week.end();) {
      // Taken out so that the draw cannot pick it again. Three closing days bring a quota of 2 to
      // -1, and nothing is drawn.
      if ((*it)->Shift() == tcsHoliday) {
        it = week.erase(it);
        --quota;
      } else {
        ++it;
      }
    }
    while (quota > 0) {
      if (!week.empty()) {
        const size_t index = size_t(a.NextRandom(1000)) % week.size();
        TLegacyTimeCard* card = week[index];
        SetWeeklyHoliday(card);
        a.AddLog(QStringLiteral("%1 : %2").arg(DayOf(card->Date())).arg(card->ShiftDetailKey()));
        week.erase(week.begin() + std::ptrdiff_t(index));
      }
      // Counts down even when the week has no cards left; otherwise the loop would not end.
      --quota;
    }
  }
  return 0;
}

}  // namespace pelok
