#pragma once
// The recipients of the daily sales mail as the settings store them (SummaryMail/To): one
// text delimited by ";", an entry in double quotes may hold blanks and ";", and outside
// quotes a blank ends an entry too. The settings page and the totals screens read and write
// them through this one form.

#include <QLatin1Char>

#include "lib/stringlist.h"

namespace pelok {

inline void PrepareSummaryMailRecipients(TStringList& AList) {
  AList.SetDelimiter(QLatin1Char(';'));
  AList.SetQuoteChar(QLatin1Char('"'));
  AList.SetStrictDelimiter(false);
}

}  // namespace pelok
