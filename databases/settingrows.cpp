#include "databases/settingrows.h"

#include "databases/database.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

const QString LevelCondition = QStringLiteral(
    "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND setting.section=:SECTION AND "
    "setting.deleted=0");

}  // namespace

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

bool TSettingRows::ReadInherited(int ALevels, const QString& ASection, const QString& AName,
                                 QString& AValue) const {
  for (int level = 0; level < ALevels; ++level)
    if (Read(level, ASection, AName, AValue)) return true;
  return false;
}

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

void TSettingRows::ReadSections(TStringList& ASections) const {
  const TQueryResult rows = FDatabase.Select(
      QStringLiteral("SELECT DISTINCT setting.section FROM setting WHERE "
                     "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID "
                     "AND setting.deleted=0"),
      {{QStringLiteral("COMPANYID"), FCompanyID}, {QStringLiteral("SHOPID"), FShopID}});
  for (int row = 0; row < rows.RecordCount(); ++row) ASections.Add(rows.Value(row, 0).toString());
}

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
