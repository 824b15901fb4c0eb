/*
 * Keeps a birthday as one date plus a type saying how much of that date is known. SetDate derives
 * the type from the date, while the year and month setters and the usual path of SetDay write the
 * date directly and leave the type alone. Age, Eto and Constellation consult the type before they
 * use the date, so the two fields must be kept in step. The age limit used by AgeString is shared
 * by all birthdays of the program.
 */
#include "lib/birthdays.h"

#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/eras.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

constexpr int kDefaultMaxAge = 100;
int GMaxAge = kDefaultMaxAge;

void ResetBirthdayDefaults() {
  GMaxAge = kDefaultMaxAge;
}
// Initialising this constant is what makes the registration call; nothing else here reads it.
const bool birthdayDefaultsRegistered = RegisterProgramDefault(&ResetBirthdayDefaults);

struct TSignSpan {
  int From, To;  // month * 100 + day, both ends included
  const char16_t* Name;
};

// The sign that spans New Year takes two entries, since From <= To could not hold for 1222 to 119.
// The spans leave no gap and do not overlap, so their order is free.
const TSignSpan kSigns[] = {
    {321, 419, u"おひつじ座"},  {420, 520, u"おうし座"},   {521, 621, u"ふたご座"},
    {622, 722, u"かに座"},      {723, 822, u"しし座"},     {823, 922, u"おとめ座"},
    {923, 1023, u"てんびん座"}, {1024, 1122, u"さそり座"}, {1123, 1221, u"いて座"},
    {1222, 1231, u"やぎ座"},    {101, 119, u"やぎ座"},     {120, 218, u"みずがめ座"},
    {219, 320, u"うお座"},
};

const char16_t* const kEto[] = {u"ねずみ", u"うし",   u"とら", u"うさぎ", u"たつ", u"へび",
                                u"うま",   u"ひつじ", u"さる", u"とり",   u"いぬ", u"いのしし"};

}  // namespace

TBirthday::TBirthday() = default;

TBirthday::TBirthday(TDateTime ADate) {
  SetDate(ADate);
}

TBirthday::TBirthday(const QString& ADateStr) {
  TDateTime d;
  if (TryStrToDate(ADateStr, d)) SetDate(d);
}

void TBirthday::Assign(const TObject* Source) {
  if (const auto* b = dynamic_cast<const TBirthday*>(Source)) {
    SetDate(b->FDate);
    // SetDate returns early when both dates are equal, which would keep a type set by hand;
    // deriving it here covers that case.
    FBirthdayType = TypeOfDate(FDate);
    return;
  }
  TObject::Assign(Source);
}

// The types are not compared; a null Obj gives false.
bool TBirthday::Equals(const TObject* Obj) const {
  const auto* b = dynamic_cast<const TBirthday*>(Obj);
  return b && b->FDate == FDate;
}

TBirthdayType TBirthday::TypeOfDate(TDateTime ADate) {
  // Must come first, because negative dates would also pass the next test.
  if (ADate < 0) return btYearUnknown;
  if (ADate <= 16) return btBlank;
  return btFull;
}

void TBirthday::SetDate(TDateTime AValue) {
  if (AValue == FDate) return;
  FDate = AValue;
  FBirthdayType = TypeOfDate(AValue);
}

quint16 TBirthday::Year() const {
  return quint16(YearOf(FDate));
}
quint16 TBirthday::Month() const {
  return quint16(MonthOf(FDate));
}
quint16 TBirthday::Day() const {
  return quint16(DayOf(FDate));
}

// Bypasses SetDate, so the type stays: a btYearUnknown birthday moved to 1990 still has Age -1.
// From 29 February 2020, the year 2021 gives 28 February.
void TBirthday::SetYearValue(int AYear) {
  TDateTime day;
  if (TryEncodeDate(AYear, MonthOf(FDate), DayOf(FDate), day))
    FDate = ComposeDateTime(day, FDate);
  else
    FDate = EndOfAMonth(AYear, MonthOf(FDate));
}

void TBirthday::SetYear(quint16 AValue) {
  SetYearValue(AValue);
}

void TBirthday::SetMonth(quint16 AValue) {
  TDateTime day;
  if (TryEncodeDate(YearOf(FDate), AValue, DayOf(FDate), day))
    FDate = ComposeDateTime(day, FDate);
  else
    FDate = EndOfAMonth(YearOf(FDate), AValue);
}

void TBirthday::SetDay(quint16 AValue) {
  TDateTime day;
  if (TryEncodeDate(YearOf(FDate), MonthOf(FDate), AValue, day))
    FDate = ComposeDateTime(day, FDate);
  else
    SetDate(EndOfAMonth(YearOf(FDate), MonthOf(FDate)));
}

void TBirthday::SetBirthdayType(TBirthdayType AValue) {
  if (AValue == FBirthdayType) return;
  // Work out the new date first: a failure must leave the birthday as it was.
  TDateTime date = FDate;
  switch (AValue) {
    case btBlank:
      date = 0;
      break;
    case btYearUnknown: {
      TDateTime day;
      // 1800 is not a leap year, so 29 February is the one day that fails here.
      if (!TryEncodeDate(UnknownYear, MonthOf(FDate), DayOf(FDate), day))
        throw EInvalidDate(QStringLiteral("%1月%2日の誕生日は生年不明にできません")
                               .arg(MonthOf(FDate))
                               .arg(DayOf(FDate)));
      date = ComposeDateTime(day, FDate);
      break;
    }
    case btFull:
      break;
  }
  // Written directly, since SetDate would derive the type again and could override the requested
  // btFull.
  FBirthdayType = AValue;
  FDate = date;
}

int TBirthday::Age(TDateTime AtDate) const {
  if (FBirthdayType != btFull) return -1;
  const TDateTime at = AtDate > 0 ? AtDate : pelok::Date();
  // Born 29 February 2000, on 28 February 2021: 21, less one as 28 is before 29, gives 20. A date
  // before the birth gives a negative result, which AgeString turns into ADef.
  int age = YearOf(at) - YearOf(FDate);
  // Month and day compared as days of the leap year 2000, so that 29 February counts.
  if (EncodeDate(2000, MonthOf(at), DayOf(at)) < EncodeDate(2000, MonthOf(FDate), DayOf(FDate)))
    --age;
  return age;
}

QString TBirthday::AgeString(TDateTime AtDate, const QString& ADef) const {
  const int age = Age(AtDate);
  if (age < 0 || age >= GMaxAge) return ADef;
  return QString::number(age);
}

QString TBirthday::GetAgeString(TDateTime ABirthday, TDateTime AtDate, const QString& ADef) {
  return TBirthday(ABirthday).AgeString(AtDate, ADef);
}

QString TBirthday::Eto() const {
  if (FBirthdayType != btFull) return QString();
  // 2020 gives 2016 % 12 = 0, the first animal. Adding 12 keeps the index from going negative for
  // years below 4.
  const int index = ((YearOf(FDate) - 4) % 12 + 12) % 12;
  return QString::fromUtf16(kEto[index]);
}

QString TBirthday::Constellation() const {
  if (FBirthdayType == btBlank) return QString();
  // 4 May becomes 504, which falls in 420 to 520.
  const int md = MonthOf(FDate) * 100 + DayOf(FDate);
  for (const TSignSpan& s : kSigns)
    if (md >= s.From && md <= s.To) return QString::fromUtf16(s.Name);
  return QString();
}

bool TBirthday::GetJpYear(QChar& AJPYear, int& AYear) const {
  return DateToJpEra(AJPYear, AYear, FDate);
}

bool TBirthday::SetJpYear(const QString& AJPYear, int AYear) {
  if (AJPYear.isEmpty()) return false;
  QChar letter = AJPYear[0];
  const struct {
    QChar Kanji;
    char Letter;
  } kanji[] = {{QChar(u'令'), 'R'}, {QChar(u'大'), 'T'}, {QChar(u'平'), 'H'},
               {QChar(u'明'), 'M'}, {QChar(u'昭'), 'S'}, {QChar(u'西'), 'A'}};
  // Characters not in the table pass through unchanged, so a Latin era letter works too.
  for (const auto& k : kanji)
    if (letter == k.Kanji) letter = QLatin1Char(k.Letter);
  const int year = JpEraToYear(letter, AYear);
  // The calendar ends with 9999: a later year has no day to move the birthday to.
  if (year <= 0 || year > 9999) return false;
  SetYearValue(year);
  return true;
}

bool TBirthday::SetValues(int AYear, int AMonth, int ADay) {
  TDateTime d;
  if (!TryEncodeDate(AYear, AMonth, ADay, d)) return false;
  // Unlike SetYear, this derives the type, so a blank birthday given a day in 1990 becomes btFull.
  SetDate(d);
  return true;
}

int TBirthday::MaxAge() {
  return GMaxAge;
}

// Takes effect for every birthday at once; with 0 or less, AgeString always returns ADef.
void TBirthday::SetMaxAge(int AValue) {
  GMaxAge = AValue;
}

}  // namespace pelok
