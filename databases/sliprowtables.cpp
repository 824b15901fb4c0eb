/*
 * Supplies the SQL pieces that tie rows of several tables to one slip. The slip delete walks the
 * table list and puts "=" and the quoted key after each owner condition, so the list's order is
 * the order of its statements. The cash entry takes its LIKE pattern from the memo head that the
 * slip save writes.
 */
#include "databases/sliprowtables.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

const QString& SlipCashMemoHead() {
  // Stored cash rows are found by this text, so changing it would leave earlier entries unmatched.
  static const QString head = QStringLiteral("伝票の売上として(");
  return head;
}

const QList<TSlipRowTable>& SlipRowTables() {
  // Each owner must end in the bare key column: for key 1_2_3 the stock entry becomes
  // relativeKind=2 AND relativeKey='1_2_3'.
  static const QList<TSlipRowTable> tables = {
      {QStringLiteral("slip"), QStringLiteral("slipKey"), QStringLiteral("slipKey")},
      {QStringLiteral("slip_item"), QStringLiteral("slipKey"), QStringLiteral("itemKey")},
      {QStringLiteral("slip_service"), QStringLiteral("slipKey"), QStringLiteral("slipServiceKey")},
      {QStringLiteral("slip_itemstaff"), QStringLiteral("slipKey"),
       QStringLiteral("staffIndexKey")},
      {QStringLiteral("slip_ap"), QStringLiteral("slipKey"), QStringLiteral("approachKey")},
      {QStringLiteral("slip_work"), QStringLiteral("slipKey"), QStringLiteral("slipWorkKey")},
      {QStringLiteral("slip_claim"), QStringLiteral("slipKey"), QStringLiteral("slipClaimKey")},
      {QStringLiteral("cash"),
       QStringLiteral("cashKind=1 AND memo LIKE ") +
           QuoteSqlText(SlipCashMemoHead() + QLatin1Char('%')) + QStringLiteral(" AND relativeKey"),
       QStringLiteral("cashKey")},
      {QStringLiteral("stock"), QStringLiteral("relativeKind=2 AND relativeKey"),
       QStringLiteral("stockItemKey")},
      {QStringLiteral("customer_payment"), QStringLiteral("referenceKey"),
       QStringLiteral("paymentKey")},
      {QStringLiteral("customer_point"), QStringLiteral("slipKey"), QStringLiteral("pointKey")},
  };
  return tables;
}

QString DropSlipDeleteRecordSQL(const QString& AKey) {
  // Ends without a semicolon, as the save adds its own separator.
  return QStringLiteral("DELETE FROM slip_deleted_row WHERE slipKey=") + TDatabase::sql_param(AKey);
}

}  // namespace pelok
