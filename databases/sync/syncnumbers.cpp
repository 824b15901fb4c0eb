/*
 * Finds the highest number used in each numbered series and stores it as a floor in the setting
 * table. SyncNoteNumbers gathers the numbers from rows already read, SyncReadNumbers from the
 * site's own tables; both give a map by SyncNumberName, which SyncRaiseNumberFloors writes as
 * setting rows. SyncNumberFloorSql reads one floor back inside another statement, so the names
 * must come out alike on all these ways.
 */
#include "databases/sync/syncnumbers.h"

#include <QStringList>

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

const QString SyncNumberSection = QStringLiteral("SyncNumber");

// The numbered series of the synchronised tables: the column drawn and the columns whose
// values, joined by dots, make the scope of its draw.
struct TSyncNumberSeries {
  const char* Table;
  const char* Column;
  QStringList Scope;
};

// The order of the scope columns is part of the stored names: with shopID first, company 1 and
// shop 2 would give 2.1 instead of 1.2 and miss the floors already written.
const QList<TSyncNumberSeries>& SyncNumberSeries() {
  static const QStringList shop{QStringLiteral("companyID"), QStringLiteral("shopID")};
  static const QStringList company{QStringLiteral("companyID")};
  static const QStringList customer{QStringLiteral("customerKey")};
  static const QList<TSyncNumberSeries> series{
      {"cash", "cashID", shop},
      {"customer", "customerID", shop},
      {"dm", "dmID", shop},
      {"order_main", "orderID", shop},
      {"slip", "slipID", shop},
      {"stock", "stockID", shop},
      {"customer_payment", "paymentID", customer},
      {"customer_point", "pointID", customer},
      {"dealer", "dealerID", company},
      {"menu", "menuID", company},
      {"staff", "staffID", company},
      {"workshop", "workShopID", company},
  };
  return series;
}

}  // namespace

QString SyncNumberName(const QString& ATable, const QString& AScope) {
  return ATable + QLatin1Char(':') + AScope;
}

// Both texts are quoted into the expression, so the statement around it needs no parameters for
// them. The caller must allow for a NULL result, since GREATEST with a NULL gives NULL.
QString SyncNumberFloorSql(const QString& ATable, const QString& AScope) {
  return QStringLiteral(
             "(SELECT CAST(value AS SIGNED) FROM setting WHERE companyID=0 AND shopID=0 AND "
             "section=%1 AND name=%2)")
      .arg(QuoteSqlText(SyncNumberSection), QuoteSqlText(SyncNumberName(ATable, AScope)));
}

void SyncNoteNumbers(const QString& ATable, const TQueryResult& ARows,
                     QHash<QString, qint64>& ANumbers) {
  for (const TSyncNumberSeries& series : SyncNumberSeries()) {
    if (ATable.compare(QLatin1String(series.Table), Qt::CaseInsensitive) != 0) continue;
    const int column = ARows.FieldIndex(QLatin1String(series.Column));
    QList<int> scope;
    for (const QString& name : series.Scope) scope << ARows.FieldIndex(name);
    // A result without the number column or a scope column cannot name its series and is passed
    // over.
    if (column < 0 || scope.contains(-1)) continue;
    for (int row = 0; row < ARows.RecordCount(); ++row) {
      if (ARows.IsNull(row, column)) continue;
      QStringList values;
      for (const int field : scope) values << ARows.Text(row, field);
      const QString name = SyncNumberName(ATable, values.join(QLatin1Char('.')));
      const qint64 number = ARows.Value(row, column).toLongLong();
      // Slips 7 and 9 of company 1 and shop 2 leave 9 under slip:1.2. Zero and negative numbers
      // are not noted.
      if (number > ANumbers.value(name, 0)) ANumbers.insert(name, number);
    }
  }
}

QHash<QString, qint64> SyncReadNumbers(TDatabase& ALocal, const QStringList& ATables,
                                       const QString& AUpdateKey) {
  QHash<QString, qint64> result;
  for (const TSyncNumberSeries& series : SyncNumberSeries()) {
    const QString table = QLatin1String(series.Table);
    if (!ATables.contains(table, Qt::CaseInsensitive)) continue;
    const QString scope = series.Scope.join(QLatin1Char(','));
    try {
      // CONCAT_WS joins the scope with dots as SyncNoteNumbers does, so a series gets the same
      // name from both.
      const TQueryResult rows = ALocal.Select(
          QStringLiteral("SELECT CONCAT_WS('.',%1),MAX(%2) FROM %3 WHERE updateKey=:KEY AND %2 "
                         "IS NOT NULL GROUP BY %1")
              .arg(scope, QLatin1String(series.Column), table),
          {{QStringLiteral("KEY"), AUpdateKey}});
      for (int row = 0; row < rows.RecordCount(); ++row)
        result.insert(SyncNumberName(table, rows.Text(row, 0)), rows.Value(row, 1).toLongLong());
    } catch (const std::exception&) {
      // A table this database lacks holds no number.
    }
  }
  return result;
}

void SyncRaiseNumberFloors(TDatabase& ALocal, const QHash<QString, qint64>& ANumbers) {
  // A statement takes 65,535 values: the floors go in groups.
  constexpr int groupRows = 1000;
  QStringList rows;
  TSqlParams params{{QStringLiteral("SECTION"), SyncNumberSection}};
  // Writes the group gathered so far; the empty case arises after a last full group or for an
  // empty map. Floors are compared as numbers, because as text 95 would beat 120. Repeating a
  // group is harmless, as a floor only rises.
  const auto write = [&] {
    if (rows.isEmpty()) return;
    ALocal.ExecSQL(
        QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value) VALUES") +
            rows.join(QLatin1Char(',')) +
            QStringLiteral(" ON DUPLICATE KEY UPDATE value=IF(CAST(VALUES(value) AS SIGNED)>"
                           "CAST(value AS SIGNED),VALUES(value),value)"),
        params);
    rows.clear();
    // The section stays as the first parameter for the next group, whose K and V names start from
    // 0 again.
    params.resize(1);
  };
  for (auto number = ANumbers.constBegin(); number != ANumbers.constEnd(); ++number) {
    const qsizetype i = rows.size();
    rows << QStringLiteral("(0,0,:SECTION,:K%1,:V%1)").arg(i);
    params.append({QStringLiteral("K%1").arg(i), number.key()});
    params.append({QStringLiteral("V%1").arg(i), QString::number(number.value())});
    if (rows.size() == groupRows) write();
  }
  write();
}

}  // namespace pelok
