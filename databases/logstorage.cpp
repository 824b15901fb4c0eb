/*
 * Reads one day of the log table with a single query and copies every record into a TDayLogRow, so
 * the caller gets a plain vector in time order.
 */
#include "databases/logstorage.h"

#include "databases/database.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"

namespace pelok {

std::vector<TDayLogRow> LoadDayLog(TDatabase& ADatabase, TDateTime ADay, const QString& AShopKey) {
  const TDateTime day = DateOf(ADay);
  // TILL is the next midnight and is itself excluded: for 5 March 14:30 the range starts at 5
  // March 00:00 and ends just before 6 March 00:00.
  TSqlParams params{{QStringLiteral("FROM"), SqlDate(day)},
                    {QStringLiteral("TILL"), SqlDate(day + 1)}};
  QString sql =
      QStringLiteral("SELECT time,level,message,status FROM log WHERE time>=:FROM AND time<:TILL");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  sql += QStringLiteral("\r\nORDER BY time");
  const TQueryResult result = ADatabase.Select(sql, params);
  std::vector<TDayLogRow> rows;
  rows.reserve(result.RecordCount());
  TRowReader reader(result);
  for (int row = 0; row < result.RecordCount(); ++row) {
    reader.SetRow(row);
    rows.push_back({reader.Time(QStringLiteral("time")), reader.Int(QStringLiteral("level")),
                    reader.Str(QStringLiteral("message")), reader.Int(QStringLiteral("status"))});
  }
  return rows;
}

}  // namespace pelok
