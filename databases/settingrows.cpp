/*
 * Reads and writes the rows of the setting table for a company and shop, with values looked up on
 * one level or inherited through several. Levels count from 0, the nearest, and LevelCompany and
 * LevelShop turn each into the ID pair its rows carry. Inherited reads fetch the rows of the
 * levels in one query and settle precedence in memory. Erasing only sets the deleted flag, which
 * the reads filter out, and a later write stores the setting with the flag cleared.
 */
#include "databases/settingrows.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// Shared by Read, ReadNames and ReadNameValues, which must each bind COMPANYID, SHOPID and
// SECTION. Read appends a further AND, so a top-level OR added here would need parentheses.
const QString LevelCondition = QStringLiteral(
    "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND setting.section=:SECTION AND "
    "setting.deleted=0");

}  // namespace

// Looks on one level only, with no fallback. AValue is left untouched when there is no row, so a
// caller can preset a default; a row holding an empty value still counts as found.
bool TSettingRows::Read(int ALevel, const QString& ASection, const QString& AName,
                        QString& AValue) const {
  const TQueryResult rows =
      FDatabase.Select(QStringLiteral("SELECT setting.value FROM setting WHERE ") + LevelCondition +
                           QStringLiteral(" AND setting.name=:NAME"),
                       {{QStringLiteral("COMPANYID"), LevelCompany(ALevel)},
                        {QStringLiteral("SHOPID"), LevelShop(ALevel)},
                        {QStringLiteral("SECTION"), ASection},
                        {QStringLiteral("NAME"), AName}});
  if (rows.IsEmpty()) return false;
  AValue = rows.Value(0, 0).toString();
  return true;
}

// Builds the OR list and appends its parameters together, so markers and values stay in step. For
// ALevels = 2 it returns "(setting.companyID=:COMPANYID0 AND setting.shopID=:SHOPID0) OR
// (setting.companyID=:COMPANYID1 AND setting.shopID=:SHOPID1)" and adds four parameters. Callers
// must put parentheses around the result, because AND binds tighter than OR, and must not pass 0
// levels, which would leave those parentheses empty.
QString TSettingRows::LevelsCondition(int ALevels, TSqlParams& AParams) const {
  QString levels;
  for (int level = 0; level < ALevels; ++level) {
    if (level > 0) levels += QStringLiteral(" OR ");
    // One arg call fills both %1 places with the level number.
    levels +=
        QStringLiteral("(setting.companyID=:COMPANYID%1 AND setting.shopID=:SHOPID%1)").arg(level);
    AParams.append({QStringLiteral("COMPANYID%1").arg(level), LevelCompany(level)});
    AParams.append({QStringLiteral("SHOPID%1").arg(level), LevelShop(level)});
  }
  return levels;
}

bool TSettingRows::ReadInherited(int ALevels, const QString& ASection, const QString& AName,
                                 QString& AValue) const {
  // Zero or fewer levels give false without a query; a single level needs no OR list.
  if (ALevels <= 1) return ALevels == 1 && Read(0, ASection, AName, AValue);
  // Every level's row in one round trip (a start reads some twenty settings, most of them
  // on no level); the first level that has its row gives the value.
  TSqlParams params{{QStringLiteral("SECTION"), ASection}, {QStringLiteral("NAME"), AName}};
  const QString levels = LevelsCondition(ALevels, params);
  const TQueryResult rows = FDatabase.Select(
      QStringLiteral("SELECT setting.companyID,setting.shopID,setting.value FROM setting WHERE "
                     "setting.section=:SECTION AND setting.name=:NAME AND setting.deleted=0 "
                     "AND (") +
          levels + QLatin1Char(')'),
      params);
  // The query sets no row order, so the outer loop must run over levels. With rows on levels 2 and
  // 0, level 0 is tried first and wins even if its row came back last.
  for (int level = 0; level < ALevels; ++level)
    for (int row = 0; row < rows.RecordCount(); ++row)
      if (rows.Value(row, 0).toInt() == LevelCompany(level) &&
          rows.Value(row, 1).toInt() == LevelShop(level)) {
        AValue = rows.Value(row, 2).toString();
        return true;
      }
  return false;
}

// Case folding makes names that differ only in case share one key. The line feed keeps the parts
// apart: "ab" with "c" and "a" with "bc" would otherwise both become "abc". Lookups in the hash
// from ReadEveryInherited need keys built here.
QString SettingKeyName(const QString& ASection, const QString& AName) {
  return ASection.toCaseFolded() + QLatin1Char('\n') + AName.toCaseFolded();
}

QHash<QString, QString> TSettingRows::ReadEveryInherited(int ALevels) const {
  QHash<QString, QString> values;
  // Without this return the query would end in "AND ()", which is not valid SQL.
  if (ALevels <= 0) return values;
  TSqlParams params;
  const QString levels = LevelsCondition(ALevels, params);
  const TQueryResult rows = FDatabase.Select(
      QStringLiteral("SELECT setting.companyID,setting.shopID,setting.section,setting.name,"
                     "setting.value FROM setting WHERE setting.deleted=0 AND (") +
          levels + QLatin1Char(')'),
      params);
  // The farthest level first, so that a nearer level's row replaces its value.
  for (int level = ALevels - 1; level >= 0; --level)
    for (int row = 0; row < rows.RecordCount(); ++row)
      if (rows.Value(row, 0).toInt() == LevelCompany(level) &&
          rows.Value(row, 1).toInt() == LevelShop(level))
        values.insert(SettingKeyName(rows.Value(row, 2).toString(), rows.Value(row, 3).toString()),
                      rows.Value(row, 4).toString());
  return values;
}

// Adds to ANames without clearing it first, and takes the names of this level alone.
void TSettingRows::ReadNames(int ALevel, const QString& ASection, TStringList& ANames) const {
  const TQueryResult rows =
      FDatabase.Select(QStringLiteral("SELECT setting.name FROM setting WHERE ") + LevelCondition,
                       {{QStringLiteral("COMPANYID"), LevelCompany(ALevel)},
                        {QStringLiteral("SHOPID"), LevelShop(ALevel)},
                        {QStringLiteral("SECTION"), ASection}});
  for (int row = 0; row < rows.RecordCount(); ++row) ANames.Add(rows.Value(row, 0).toString());
}

void TSettingRows::ReadNameValues(int ALevel, const QString& ASection, TStringList& ALines) const {
  const TQueryResult rows = FDatabase.Select(
      QStringLiteral("SELECT DISTINCT setting.name,setting.value FROM setting WHERE ") +
          LevelCondition,
      {{QStringLiteral("COMPANYID"), LevelCompany(ALevel)},
       {QStringLiteral("SHOPID"), LevelShop(ALevel)},
       {QStringLiteral("SECTION"), ASection}});
  for (int row = 0; row < rows.RecordCount(); ++row)
    ALines.SetValues(rows.Value(row, 0).toString(), rows.Value(row, 1).toString());
}

// Has its own condition because LevelCondition demands a section. A section whose rows are all
// marked deleted is not listed.
void TSettingRows::ReadSections(TStringList& ASections) const {
  const TQueryResult rows = FDatabase.Select(
      QStringLiteral("SELECT DISTINCT setting.section FROM setting WHERE "
                     "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID "
                     "AND setting.deleted=0"),
      {{QStringLiteral("COMPANYID"), FCompanyID}, {QStringLiteral("SHOPID"), FShopID}});
  for (int row = 0; row < rows.RecordCount(); ++row) ASections.Add(rows.Value(row, 0).toString());
}

// The shop comes from AShopID, not FShopID, while the company is always FCompanyID. REPLACE
// removes a row that clashes on a primary or unique key before inserting, so the table's keys
// decide what is overwritten.
void TSettingRows::Write(int AShopID, const QString& ASection, const QString& AName,
                         const QString& AValue, const QString& AShopKey,
                         const QString& AUpdateKey) {
  FDatabase.ExecSQL(
      QStringLiteral("REPLACE INTO "
                     "setting(companyID,shopID,section,name,value,shopKey,deleted,updateKey,"
                     "updateTime)\r\nVALUES( :COMPANYID, :SHOPID, :SECTION, :NAME, :VALUE, "
                     ":SHOPKEY, 0, :UPDATEKEY, NOW() )"),
      {{QStringLiteral("COMPANYID"), FCompanyID},
       {QStringLiteral("SHOPID"), AShopID},
       {QStringLiteral("SECTION"), ASection},
       {QStringLiteral("NAME"), AName},
       {QStringLiteral("VALUE"), AValue},
       {QStringLiteral("SHOPKEY"), AShopKey},
       {QStringLiteral("UPDATEKEY"), AUpdateKey}});
}

// Marks the rows of this company and shop and keeps their values. Rows already marked get the new
// updateKey and time too, as the condition does not test deleted.
void TSettingRows::EraseSection(const QString& ASection, const QString& AUpdateKey) {
  FDatabase.ExecSQL(QStringLiteral("UPDATE setting SET setting.deleted=1,setting.updateTime=NOW(), "
                                   "setting.updateKey=:UPDATEKEY \r\nWHERE "
                                   "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND "
                                   "setting.section=:SECTION"),
                    {{QStringLiteral("COMPANYID"), FCompanyID},
                     {QStringLiteral("SHOPID"), FShopID},
                     {QStringLiteral("SECTION"), ASection},
                     {QStringLiteral("UPDATEKEY"), AUpdateKey}});
}

// Same marking for a single name. Once a nearer level's row is marked, ReadInherited falls through
// to the next level that has one.
void TSettingRows::DeleteKey(const QString& ASection, const QString& AName,
                             const QString& AUpdateKey) {
  FDatabase.ExecSQL(
      QStringLiteral("UPDATE setting SET setting.deleted=1, setting.updateTime=NOW(), "
                     "setting.updateKey=:UPDATEKEY \r\nWHERE "
                     "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND "
                     "setting.section=:SECTION AND setting.name=:NAME"),
      {{QStringLiteral("COMPANYID"), FCompanyID},
       {QStringLiteral("SHOPID"), FShopID},
       {QStringLiteral("SECTION"), ASection},
       {QStringLiteral("NAME"), AName},
       {QStringLiteral("UPDATEKEY"), AUpdateKey}});
}

}  // namespace pelok
