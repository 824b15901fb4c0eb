#pragma once
// The company-wide settings in the database table "setting", in three levels: a row of
// the workstation's shop, a row of the company (shop 0) and a row of the whole system
// (company 0, shop 0). A read falls back from the shop to the company to the system;
// every write goes to the shop's row. Nothing is cached: every read asks the database.

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "databases/connection.h"
#include "databases/inifiles.h"

namespace pelok {

class TAccount;
class TCommonDatabase;
class TSettingRows;

// The settings-change message: Setting is the local settings file's name, Section the
// changed section (or "REQUIRERESTART").
struct TSettingChangeMessageData {
  QString Setting;
  QString Section;
  QString Name;
  QString Value;
};
// The Section of the message a saved shop record sends: what shows a shop's name reads it
// again (Value: the shop's key).
inline const char* const ShopChangedSection = "Shop";

class TApplicationSetting : public TCustomIniFile {
 public:
  // A database object of its own on the shared connection, freed with the store.
  explicit TApplicationSetting(TAccount* AAccount);
  // Uses ADatabase and its account without owning them.
  explicit TApplicationSetting(TCommonDatabase* ADatabase);
  // The row of AShopID of AStore's company alone (0: the company's row), read without
  // inheriting, on AStore's database and account: every operation, the listings included,
  // sees and changes that row only. Writes are stamped with AShopKey, or when it is absent
  // with the key of AStore's shop.
  TApplicationSetting(const TApplicationSetting& AStore, int AShopID,
                      const std::optional<QString>& AShopKey);
  ~TApplicationSetting() override;

  TAccount* Account() const { return FAccount; }
  bool ReadInherited() const { return FReadInherited; }
  void SetReadInherited(bool AValue) { FReadInherited = AValue; }

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  // The first level (shop, then with ReadInherited company, then system) that has any row
  // of the section gives the whole list; levels are never merged.
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  // The shop's sections only.
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  // Soft-delete the shop's rows; the company and system values show through again.
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override {}
  // What ReadString would give for every key the store holds now, in one statement, under
  // SettingKeyName (databases/settingrows.h).
  QHash<QString, QString> ReadEveryValue() const;

  // The company row only, whatever ReadInherited says.
  QString ReadMasterValue(const QString& Section, const QString& Ident,
                          const QString& Default) const;
  void WriteMasterValue(const QString& Section, const QString& Ident, const QString& Value);
  // The row of another shop of the company (AShopID, its key AShopKey) alone: what the head
  // office grants a shop, such as the time-card administrator's right.
  QString ReadShopValue(int AShopID, const QString& Section, const QString& Ident,
                        const QString& Default) const;
  void WriteShopValue(int AShopID, const QString& AShopKey, const QString& Section,
                      const QString& Ident, const QString& Value);

 private:
  // Level 0: shop, 1: company, 2: system.
  TSettingRows Rows() const;
  // The shop whose row is level 0 and takes the writes, and the key its writes carry: the
  // account's, unless the store is one row's.
  int ShopID() const;
  QString ShopKey() const;

  TCommonDatabase* FDb = nullptr;
  std::unique_ptr<TCommonDatabase> FOwnDatabase;
  TAccount* FAccount = nullptr;
  bool FReadInherited = true;
  std::optional<int> FRowShopID;
  std::optional<QString> FRowShopKey;
};

// The shared settings as the store's reads would give them at one moment, read in one
// statement: for a run of reads that would each ask the database (the model's defaults at
// the start), where a value changed by another workstation meanwhile counts no more than
// it would a few milliseconds later. The other operations go to the store; a write, an
// erase or a deletion reads every value again.
class TSettingSnapshot : public TCustomIniFile {
 public:
  explicit TSettingSnapshot(TApplicationSetting& AStore);

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override {}

 private:
  void Read();

  TApplicationSetting& FStore;
  QHash<QString, QString> FValues;
};

}  // namespace pelok
