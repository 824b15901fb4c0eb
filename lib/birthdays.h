#pragma once
// Birthdays of customers and staff, often only partly known: the day and month without
// the year, or nothing at all. The stored form is the date alone; the year 1800 stands
// for an unknown year and 0 for no birthday.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include "lib/datetime.h"
#include "lib/object.h"

namespace pelok {

enum TBirthdayType : int { btBlank, btYearUnknown, btFull };

class TBirthday : public TObject {
 public:
  // The year that stands for "year unknown".
  static constexpr int UnknownYear = 1800;

  TBirthday();
  // Blank, then Date := ADate (the type derived from it).
  explicit TBirthday(TDateTime ADate);
  // As TBirthday(date) when the text reads as a date, else blank.
  explicit TBirthday(const QString& ADateStr);

  // From a TBirthday: its date, with the type derived again; other classes raise
  // EAssignError.
  void Assign(const TObject* Source) override;
  // Another TBirthday with exactly the same date.
  bool Equals(const TObject* Obj) const override;

  // Setting a different date derives the type: before 1899-12-30 (the year 1800) year
  // unknown, up to 1900-01-15 blank, later full.
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValue);
  // Setting the year or the month keeps the other parts and the type; a day that the
  // new month lacks (29 February) becomes the month's last day at 23:59:59.999.
  quint16 Year() const;
  void SetYear(quint16 AValue);
  quint16 Month() const;
  void SetMonth(quint16 AValue);
  // Keeps the type too, except that a day the month lacks sets Date to the month's last
  // day at 23:59:59.999 (the type derived).
  quint16 Day() const;
  void SetDay(quint16 AValue);
  int YearMonth() const { return Year() * 100 + Month(); }
  // btBlank clears the date, btYearUnknown moves it into the year 1800 (month, day and
  // time kept), btFull keeps it. A 29 February cannot lose its year: EInvalidDate, and
  // both the type and the date stay as they were.
  TBirthdayType BirthdayType() const { return FBirthdayType; }
  void SetBirthdayType(TBirthdayType AValue);

  // Whole years at AtDate (today when AtDate is 0 or less); -1 unless the full date is
  // known. A 29 February birthday comes round on 1 March in other years.
  int Age(TDateTime AtDate = 0) const;
  // The age as text; ADef for no age or an age of MaxAge or more.
  QString AgeString(TDateTime AtDate = 0, const QString& ADef = QString()) const;
  static QString GetAgeString(TDateTime ABirthday, TDateTime AtDate = 0,
                              const QString& ADef = QString());
  // The zodiac animal of the calendar year of birth ("ねずみ" for 2020); empty unless
  // the full date is known.
  QString Eto() const;
  // The western star sign ("おうし座"); also for an unknown year, empty for blank.
  QString Constellation() const;

  // The era letter and era year of the date (DateToJpEra).
  bool GetJpYear(QChar& AJPYear, int& AYear) const;
  // Sets the year from an era: the first character names it ("昭和" or "S"). False and
  // no change for an unknown era or a Western year outside 1 to 9999.
  bool SetJpYear(const QString& AJPYear, int AYear);
  // Date := the given day when it exists (true); otherwise no change (false).
  bool SetValues(int AYear, int AMonth, int ADay);

  // Ages from MaxAge upward are not shown (100 from program start).
  static int MaxAge();
  static void SetMaxAge(int AValue);

  static TBirthdayType TypeOfDate(TDateTime ADate);

 private:
  void SetYearValue(int AYear);

  TBirthdayType FBirthdayType = btBlank;
  TDateTime FDate = 0;
};

}  // namespace pelok
