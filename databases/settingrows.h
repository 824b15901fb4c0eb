#pragma once
// The setting table's one reader and writer. Every setting row belongs to a level: the
// shop's own row, the company's (shop 0) and the system's (company 0, shop 0); readers
// that inherit take the first level that has the row.

#include <QHash>
#include <QString>

#include "databases/sqlmarkers.h"

namespace pelok {

class TDatabase;
class TStringList;

// How many levels an inheriting read walks: shop, company, system.
inline constexpr int SettingLevelCount = 3;

// A key of ReadEveryInherited: the section and the name as the table compares them (the
// letters' case does not count).
QString SettingKeyName(const QString& ASection, const QString& AName);

class TSettingRows {
 public:
  // AShopID and ACompanyID are the reading workstation's; the levels are derived from them.
  TSettingRows(TDatabase& ADatabase, int ACompanyID, int AShopID)
      : FDatabase(ADatabase), FCompanyID(ACompanyID), FShopID(AShopID) {}

  // The value at ALevel (0 shop, 1 company, 2 system); false when that level has no row.
  bool Read(int ALevel, const QString& ASection, const QString& AName, QString& AValue) const;
  // The first of the levels 0 .. ALevels-1 that has the row; false when none has.
  bool ReadInherited(int ALevels, const QString& ASection, const QString& AName,
                     QString& AValue) const;
  // What ReadInherited would give for every key that one of the levels 0 .. ALevels-1 holds,
  // in one round trip, under SettingKeyName(section, name).
  QHash<QString, QString> ReadEveryInherited(int ALevels) const;
  // The names (and name=value lines) of a section at ALevel.
  void ReadNames(int ALevel, const QString& ASection, TStringList& ANames) const;
  void ReadNameValues(int ALevel, const QString& ASection, TStringList& ALines) const;
  // The sections of the shop's own rows.
  void ReadSections(TStringList& ASections) const;

  // Writes the row of AShopID in the workstation's company (0: the company row), stamped
  // with AShopKey and AUpdateKey.
  void Write(int AShopID, const QString& ASection, const QString& AName, const QString& AValue,
             const QString& AShopKey, const QString& AUpdateKey);
  // Marks the shop's rows of a section (or one name of it) deleted.
  void EraseSection(const QString& ASection, const QString& AUpdateKey);
  void DeleteKey(const QString& ASection, const QString& AName, const QString& AUpdateKey);

 private:
  // The rows of the levels 0 .. ALevels-1, their keys added to AParams.
  QString LevelsCondition(int ALevels, TSqlParams& AParams) const;
  int LevelCompany(int ALevel) const { return ALevel >= 2 ? 0 : FCompanyID; }
  int LevelShop(int ALevel) const { return ALevel >= 1 ? 0 : FShopID; }

  TDatabase& FDatabase;
  int FCompanyID;
  int FShopID;
};

}  // namespace pelok
