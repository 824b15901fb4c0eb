#pragma once
// The database log of one day, as the log viewer lists it.

#include <QString>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

class TDatabase;

struct TDayLogRow {
  TDateTime Time = 0;
  int Level = 0;
  QString Message;
  int Status = 0;
};

// The log lines of ADay (only AShopKey's when it is not empty), by time. The day
// is a range on `time`, so the time index serves.
std::vector<TDayLogRow> LoadDayLog(TDatabase& ADatabase, TDateTime ADay, const QString& AShopKey);

}  // namespace pelok
