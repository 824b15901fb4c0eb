/*
 * Keeps named settings, grouped in sections, as rows of the table "setting", addressed by company
 * and shop. Reads start at the account's own shop and, while FReadInherited is set, may go on to
 * the company's rows and then to those shared by all companies. Ordinary writes and deletions
 * touch the shop's own rows, while the master methods work on the company's rows, stored under
 * shop 0. Nothing is cached: every call sends its statements through FDb, and deletion only marks
 * rows, which the reads then skip.
 */
#include "databases/applicationsettings.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"

namespace pelok {

namespace {

// The levels are 0 to 2, as LevelParams maps them; a level 3 would merely repeat level 2 there.
const int LevelCount = 3;

// A row marked deleted counts as missing, which is what lets a read move on to the next level.
const QString SelectValue = QStringLiteral(
    "SELECT setting.value FROM setting WHERE setting.companyID=:COMPANYID AND "
    "setting.shopID=:SHOPID AND setting.section=:SECTION AND setting.name=:NAME AND "
    "setting.deleted=0");

}  // namespace

TApplicationSetting::TApplicationSetting(TAccount* AAccount)
    : FOwnDatabase(std::make_unique<TCommonDatabase>(AAccount, true)), FAccount(AAccount) {
  FDb = FOwnDatabase.get();
}

// ADatabase is dereferenced at once for its account, so it must not be null, and it must outlive
// this object, which does not own it.
TApplicationSetting::TApplicationSetting(TCommonDatabase* ADatabase)
    : FDb(ADatabase), FAccount(ADatabase->Account()) {}

TApplicationSetting::~TApplicationSetting() = default;

// Maps a level to the company and shop numbers of its rows. For company 12 and shop 3, level 0
// gives 12 and 3, level 1 gives 12 and 0, and level 2 gives 0 and 0. Callers append the further
// parameters their statement names.
TSqlParams TApplicationSetting::LevelParams(int ALevel, const QString& ASection) const {
  return {{QStringLiteral("COMPANYID"), ALevel >= 2 ? 0 : FAccount->CompanyID()},
          {QStringLiteral("SHOPID"), ALevel >= 1 ? 0 : FAccount->ShopID()},
          {QStringLiteral("SECTION"), ASection}};
}

// The nearest level wins: the first one holding a row for the name ends the search, even if its
// value is empty. Default is returned only when no level read has a row, and each level missed
// costs one more query.
QString TApplicationSetting::ReadString(const QString& Section, const QString& Ident,
                                        const QString& Default) const {
  const int levels = FReadInherited ? LevelCount : 1;
  for (int level = 0; level < levels; ++level) {
    TSqlParams params = LevelParams(level, Section);
    params.append({QStringLiteral("NAME"), Ident});
    const TQueryResult rows = FDb->Select(SelectValue, params);
    if (!rows.Rows.isEmpty()) return rows.Rows.first().value(0).toString();
  }
  return Default;
}

// Reads the company's row alone, whatever FReadInherited says, so neither a shop's own value nor
// one shared by all companies shows up here. It is the counterpart of WriteMasterValue.
QString TApplicationSetting::ReadMasterValue(const QString& Section, const QString& Ident,
                                             const QString& Default) const {
  TSqlParams params = LevelParams(1, Section);
  params.append({QStringLiteral("NAME"), Ident});
  const TQueryResult rows = FDb->Select(SelectValue, params);
  return rows.Rows.isEmpty() ? Default : rows.Rows.first().value(0).toString();
}

void TApplicationSetting::ReadSection(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  const int levels = FReadInherited ? LevelCount : 1;
  // Levels are not merged: the loop ends at the first one that yields a name. A shop with a single
  // name of its own in the section therefore hides the company's whole list.
  for (int level = 0; level < levels && Strings.Count() == 0; ++level) {
    const TQueryResult rows = FDb->Select(
        QStringLiteral("SELECT setting.name FROM setting WHERE setting.companyID=:COMPANYID AND "
                       "setting.shopID=:SHOPID AND setting.section=:SECTION AND "
                       "setting.deleted=0"),
        LevelParams(level, Section));
    for (const QVariantList& row : rows.Rows) Strings.Add(row.value(0).toString());
  }
}

void TApplicationSetting::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  const int levels = FReadInherited ? LevelCount : 1;
  for (int level = 0; level < levels; ++level) {
    const TQueryResult rows =
        FDb->Select(QStringLiteral("SELECT DISTINCT setting.name,setting.value FROM setting WHERE "
                                   "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND "
                                   "setting.section=:SECTION AND setting.deleted=0"),
                    LevelParams(level, Section));
    for (const QVariantList& row : rows.Rows)
      Strings.SetValues(row.value(0).toString(), row.value(1).toString());
    // A level whose rows all hold empty values added nothing: the next level is read.
    if (Strings.Count() > 0) return;
  }
}

// Lists the sections of the shop's own rows only; FReadInherited has no effect here.
void TApplicationSetting::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  const TQueryResult rows =
      FDb->Select(QStringLiteral("SELECT DISTINCT setting.section FROM setting WHERE "
                                 "setting.companyID=:COMPANYID AND setting.shopID=:SHOPID AND "
                                 "setting.deleted=0"),
                  {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
                   {QStringLiteral("SHOPID"), FAccount->ShopID()}});
  for (const QVariantList& row : rows.Rows) Strings.Add(row.value(0).toString());
}

// Shared by WriteString and WriteMasterValue, which differ only in the shop number they pass.
// REPLACE puts the new row in place of one with the same unique key, and since deleted is written
// as 0, the new row is visible to the reads.
void TApplicationSetting::Write(int AShopID, const QString& Section, const QString& Ident,
                                const QString& Value) {
  FDb->ExecSQL(QStringLiteral("REPLACE INTO "
                              "setting(companyID,shopID,section,name,value,shopKey,deleted,"
                              "updateKey,updateTime)\r\nVALUES( :COMPANYID, :SHOPID, :SECTION, "
                              ":NAME, ") +
                   TDatabase::sql_param(Value) +
                   QStringLiteral(", :SHOPKEY, 0, :UPDATEKEY, NOW() )"),
               {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
                {QStringLiteral("SHOPID"), AShopID},
                {QStringLiteral("SECTION"), Section},
                {QStringLiteral("NAME"), Ident},
                {QStringLiteral("SHOPKEY"), FAccount->ShopKey()},
                {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()}});
}

void TApplicationSetting::WriteString(const QString& Section, const QString& Ident,
                                      const QString& Value) {
  Write(FAccount->ShopID(), Section, Ident, Value);
}

void TApplicationSetting::WriteMasterValue(const QString& Section, const QString& Ident,
                                           const QString& Value) {
  // The shop key stays the writing shop's.
  Write(0, Section, Ident, Value);
}

// Marks the shop's own rows of the section as deleted and stamps them with the account's update
// key. With FReadInherited set, later reads find the company's or shared values again. Rows
// already marked match too and get a new stamp.
void TApplicationSetting::EraseSection(const QString& Section) {
  TSqlParams params = LevelParams(0, Section);
  params.append({QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()});
  FDb->ExecSQL(QStringLiteral("UPDATE setting SET setting.deleted=1,setting.updateTime=NOW(), "
                              "setting.updateKey=:UPDATEKEY \r\nWHERE setting.companyID=:COMPANYID "
                              "AND setting.shopID=:SHOPID AND setting.section=:SECTION"),
               params);
}

// Does for one name what EraseSection does for a section. Level 0 limits it to the account's own
// shop, so a value stored by WriteMasterValue survives unless that shop number is itself 0.
void TApplicationSetting::DeleteKey(const QString& Section, const QString& Ident) {
  TSqlParams params = LevelParams(0, Section);
  params.append({QStringLiteral("NAME"), Ident});
  params.append({QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()});
  FDb->ExecSQL(QStringLiteral("UPDATE setting SET setting.deleted=1, setting.updateTime=NOW(), "
                              "setting.updateKey=:UPDATEKEY \r\nWHERE setting.companyID=:COMPANYID "
                              "AND setting.shopID=:SHOPID AND setting.section=:SECTION AND "
                              "setting.name=:NAME"),
               params);
}

}  // namespace pelok
