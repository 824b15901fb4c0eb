#pragma once
// The rows that belong to one slip, table by table: its own row and detail rows (by slip
// key) and the cash, stock, customer payment and point rows it wrote. The slip save, the
// delete and the restore walk the same list.

#include <QList>
#include <QString>

namespace pelok {

struct TSlipRowTable {
  QString Table;
  // The condition's head that the quoted slip key completes ("slipKey", or for cash
  // "cashKind=1 AND memo LIKE ... AND relativeKey").
  QString Owner;
  // The column that tells the table's rows apart.
  QString RowKey;
};

const QList<TSlipRowTable>& SlipRowTables();

// How the sales entry of a paid slip's cash payment begins its memo. Settling the slip's
// balance later books a sales entry naming the slip as well; that money is not the slip's
// own and stays when the slip is saved again, so the memo tells the two apart.
const QString& SlipCashMemoHead();

// Forgets which rows the last delete of the slip marked (a save makes the slip's rows
// anew, so none of them may come back by a restore).
QString DropSlipDeleteRecordSQL(const QString& AKey);

}  // namespace pelok
