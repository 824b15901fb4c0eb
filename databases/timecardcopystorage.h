#pragma once
// What the time-card backup list and the import history read, and the import itself: the
// time cards of a period (of some shops or some staff) copied from the installation's
// source database, with masters and workshops on request, all in one transaction whose
// outcome is written to the database log under the source "ImportTimecard".

#include <QString>
#include <QStringList>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;
class TDatabase;

// The company's undeleted backups of ADataType made on the days from AStart to AEnd,
// newest first.
TQueryResult LoadBackupRows(TDatabase& ADatabase, int ACompanyID, int ADataType, TDateTime AStart,
                            TDateTime AEnd);
// The import log lines of the days from AStart to AEnd (of AShopKey when given), newest
// first.
TQueryResult LoadTimeCardImportHistory(TDatabase& ADatabase, TDateTime AStart, TDateTime AEnd,
                                       const QString& AShopKey);

struct TTimeCardImport {
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  // The keys are staff keys, else shop keys.
  bool ByStaff = false;
  QStringList Keys;
  bool IncludeMaster = false;
  bool IncludeWorkShop = false;
};

// "2024/05/01～2024/05/31 の3店舗分の勤怠/マスター/講習データをインポートしました".
QString TimeCardImportSummary(const TTimeCardImport& AImport);
// Deletes the unlocked time cards of the period and targets, inserts the source's cards
// whose keys are free (a locked card is kept), and replaces masters and workshops when
// asked; every statement in one transaction. Success writes the summary at level 6; any
// error (no target, a source name that is no identifier, a failing statement) rolls all
// back and writes its message at level 4. True when imported.
bool ImportTimeCards(TCommonDatabase& ADatabase, const TTimeCardImport& AImport);

}  // namespace pelok
