#pragma once
// The reporting period a user picks for totals, lists and attendance sheets: one day,
// one month (a calendar month or a pay month ending on a cut-off day) or a range of whole
// months. It keeps its dates and year-months consistent, reports changes through two
// events and renders itself as a Japanese display text, an SQL condition on the columns
// `date` and `ym`, and a compact term key that is stored with backups and read back.

#include <QString>
#include <functional>

#include "lib/datetime.h"
#include "lib/object.h"

namespace pelok {

enum TTermMode : int { tmDay, tmMonth, tmMonthRange };

// A change notification; the sender is the object that changed.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TTermData : public TObject {
 public:
  // The current calendar month in tmMonth, no cut-off day.
  TTermData();

  QString ClassName() const override { return QStringLiteral("TTermData"); }

  // From another TTermData: the mode, the dates, the year-months and the cut-off day (not
  // the date format, not the events). The period is taken as it stands, so a copy of a
  // freely set span names the same days as its source. EAssignError for other classes.
  void Assign(const TObject* Source) override;

  TTermMode Mode() const { return FMode; }
  // A new mode resets the period to today's day, month or year (cut-off day 0) and calls
  // OnModeChanged (not OnTermChanged).
  void SetMode(TTermMode AValue);
  // StartDate and EndDate set one end in any mode, with its year-month, and call
  // OnTermChanged when the value changed.
  TDateTime StartDate() const { return FStartDate; }
  void SetStartDate(TDateTime AValue);
  TDateTime EndDate() const { return FEndDate; }
  void SetEndDate(TDateTime AValue);
  // The day of a tmDay period; EApplicationError in other modes. Writing always calls
  // OnTermChanged.
  TDateTime Date() const;
  void SetDate(TDateTime AValue);
  // The start year-month in any mode; writing sets the month term (tmMonth only).
  int YM() const { return FStartYM; }
  void SetYM(int AValue);
  // The year-months of a tmMonthRange period; EApplicationError in other modes.
  int StartYM() const;
  void SetStartYM(int AValue);
  int EndYM() const;
  void SetEndYM(int AValue);
  // The last day of a pay month; 0 for calendar months. Writing recomputes the period
  // without an event.
  int CutOff() const { return FCutOff; }
  void SetCutOff(int AValue);
  // The date-time pattern of the display text.
  const QString& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const QString& AValue) { FDateFormat = AValue; }
  const TNotifyEvent& OnModeChanged() const { return FOnModeChanged; }
  void SetOnModeChanged(const TNotifyEvent& AValue) { FOnModeChanged = AValue; }
  const TNotifyEvent& OnTermChanged() const { return FOnTermChanged; }
  void SetOnTermChanged(const TNotifyEvent& AValue) { FOnTermChanged = AValue; }

  // Sets both ends in any mode (in tmMonth a span that is no calendar month); one
  // OnTermChanged when either end changed.
  void SetDateTerm(TDateTime AStartDate, TDateTime AEndDate);
  // In tmMonth the month term of AYM without an event; nothing in other modes.
  void InitYM(int AYM);
  // Recomputes the period from the mode and the year-months, without events.
  void Refresh();

  // The start is the 1st and the end the last day of the same month.
  bool IsMonth() const;
  // Today lies in the period (calendar days, both ends included).
  bool IsToday() const;
  // Days from start to end, both counted.
  int DayCount() const;

  // "2024年03月", "2024年1月 ～ 2024年12月" or the dates through DateFormat.
  QString AsString() const;
  // The condition on `date` or `ym`, each column qualified with APreFix + "." when a
  // table alias is given. The alias must be a plain SQL name (letters, digits, '_', '$');
  // anything else raises EApplicationError and never reaches the statement.
  QString AsSQLParam(const QString& APreFix = QString()) const;
  // "DAY_20240305", "YM_202403", "TERM_20240221_20240320" or "MR_202401_202412".
  QString GetTermKey() const;
  // Reads a term key; an unknown head only recomputes the period. A head without the
  // parts it needs raises EListError after the mode was set; a year-month that names no
  // month raises EInvalidDate.
  void SetTermKey(const QString& AKey);

 private:
  TDateTime FEndDate = 0;
  TTermMode FMode = tmMonth;
  TDateTime FStartDate = 0;
  qint32 FStartYM = 0;
  qint32 FEndYM = 0;
  TNotifyEvent FOnModeChanged;
  TNotifyEvent FOnTermChanged;
  QString FDateFormat;
  qint32 FCutOff = 0;

  void CheckMode(TTermMode AMode) const;
  void SetMonthTerm(int AYM);
  void ResetPeriod();
  void TermChanged();
};

// The date of a number written yyyymmdd (20240305 is 2024-03-05); the zero date-time
// for a number that names no date.
TDateTime YMDToDate(int AValue);

}  // namespace pelok
