#pragma once
// The data exports for other software (customers, paid slips, petty-cash outflows): their
// statements, the term and shop conditions put in place of "<WHERE>", and the CSV file.
//
// A company may replace a statement through the shared settings (section "SQL", key
// "Export_" + the alias); such a statement is the administrator's and runs as written when
// it is one SELECT (anything else is refused). The conditions carry their values through
// the one escaping routine.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;

enum TExportDataType : int { edtCustomer, edtSlip, edtCash };

// "c", "slip", "cash".
QString ExportDataAlias(TExportDataType AType);
// "顧客データ.csv", "伝票データ.csv", "現金データ.csv".
QString ExportDefaultFileName(TExportDataType AType);
// The statement used when the shared settings name none; it holds "<WHERE>" once.
QString BuiltInExportStatement(TExportDataType AType);

struct TExportFilter {
  bool EnabledDate = false;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  // Empty: every shop.
  QString ShopKey;
};

// " AND <alias>.date BETWEEN 'y-m-d' AND 'y-m-d'" and " AND <alias>.shopKey='…'" as the
// filter asks.
QString ExportConditions(TExportDataType AType, const TExportFilter& AFilter);
// The first "<WHERE>" of AStatement replaced by the conditions (none: unfiltered).
QString ExportStatementWithConditions(const QString& AStatement, TExportDataType AType,
                                      const TExportFilter& AFilter);

// Whether AStatement is one SELECT statement (comments allowed, none the server runs).
bool IsSingleSelect(const QString& AStatement);

// Writes the rows of the type's statement (AStatement, normally the shared setting over the
// built-in one) to AFileName as CSV in CP932; the number of rows. A statement that is not
// one SELECT raises EApplicationError and runs nothing.
int ExportBusinessData(TCommonDatabase& ADatabase, const QString& AFileName,
                       const QString& AStatement, TExportDataType AType,
                       const TExportFilter& AFilter, bool AIncludeFieldName);

}  // namespace pelok
