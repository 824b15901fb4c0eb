#pragma once
// Consumption-tax rates by date. One program-wide table, filled by the application at
// start-up from the stored rates, answers "which rate applies on this day" for every
// price of the program; editors pick a rate from a list built here.

#include <QString>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

class TStringList;

// A rate as a fraction (0.1 = 10 %) and the days it applies, both ends inclusive.
struct TTaxRate {
  double Value = 0;
  TDate StartDate = 0;
  TDate EndDate = 0;
};

// Class operations over the program-wide rate table (no instances). The table is empty
// until the application loads it, and ResetProgramDefaults empties it again.
class TTax {
 public:
  TTax() = delete;

  // The table in the order the rates were added.
  static const std::vector<TTaxRate>& Rates();
  // Appends a rate without checking it (the loader filters) and returns it.
  static TTaxRate AddRate(TDate AStartDate, TDate AEndDate, double AValue);
  static void ClearRates();
  // The rate in force on the calendar day of ADate (today when ADate <= 0). A later entry
  // wins where ranges overlap; a day that no entry holds takes the last entry's rate; an
  // empty table gives the statutory rates (0.08, and 0.1 from 2019-10-01).
  static double GetRate(TDateTime ADate);
  // Fills a rate picker: entry 0 "標準の税率(N %)" (attached 0) stands for the rate of
  // the date in question, then one "税率 n %" entry (attached n) per table rate above
  // 0, the last table entry first. Returns the number of entries.
  static int AttachRates(TStringList* AList);
  // The rate of a picker entry: 0 for the standard entry (AIndex <= 0), else the
  // attached percentage / 100.
  static double SelectedRate(const TStringList* AList, int AIndex);
  // The first picker entry for ARate (0 for the standard entry when none matches).
  static int FindRate(const TStringList* AList, double ARate);
  // One line per table entry: "10% : 2019年10月01日 ～ 9999年12月31日" + CR LF.
  static QString GetInformation();

  // The rate a tax-exclusive line of a slip or an order is taxed at. An item's rate is its
  // own when the user chose it apart from the standard (a reduced rate): above 0 and not
  // the standard rate in force today, which is also what a new item takes by default.
  // Any other item (no rate, or today's standard) is taxed at ADocumentRate, the standard
  // rate of the document's date, so that a back-dated slip or order agrees with its rate.
  static double LineRate(double AItemRate, double ADocumentRate);

  // A rate as a whole percentage, rounded half to even (0.08 -> 8, 0.025 -> 2).
  static qint64 RateToPercent(double ARate);
};

}  // namespace pelok
