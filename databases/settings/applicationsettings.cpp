/*
 * Serves the settings interface from the setting table, through a TSettingRows built anew from the
 * account's present company and shop numbers, so a change of account takes effect at the next
 * call. A store can also be narrowed to one shop's row; the master and shop variants of reading
 * and writing are the ordinary operations run on such a temporary copy. The snapshot answers
 * ReadString from a hash the store filled, passes the other operations on, and fills the hash
 * again after a change made through it.
 */
#include "databases/settings/applicationsettings.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/settingrows.h"

namespace pelok {

TApplicationSetting::TApplicationSetting(TAccount* AAccount)
    : FOwnDatabase(std::make_unique<TCommonDatabase>(AAccount, true)), FAccount(AAccount) {
  // FDb is declared before FOwnDatabase and so is initialised first; the pointer can be taken only
  // here, once the owned object exists.
  FDb = FOwnDatabase.get();
}

TApplicationSetting::TApplicationSetting(TCommonDatabase* ADatabase)
    : FDb(ADatabase), FAccount(ADatabase->Account()) {}

// FOwnDatabase stays null here: the narrowed store borrows AStore's database and must not outlive
// it.
TApplicationSetting::TApplicationSetting(const TApplicationSetting& AStore, int AShopID,
                                         const std::optional<QString>& AShopKey)
    : FDb(AStore.FDb),
      FAccount(AStore.FAccount),
      FReadInherited(false),
      FRowShopID(AShopID),
      FRowShopKey(AShopKey) {}

// Defined here because the header only declares TCommonDatabase, and unique_ptr needs the complete
// type to delete it.
TApplicationSetting::~TApplicationSetting() = default;

// An optional and not a plain number, because 0 is a real value here: it names the company's row,
// while an absent value means the account's shop.
int TApplicationSetting::ShopID() const {
  return FRowShopID.value_or(FAccount->ShopID());
}

QString TApplicationSetting::ShopKey() const {
  return FRowShopKey ? *FRowShopKey : FAccount->ShopKey();
}

TSettingRows TApplicationSetting::Rows() const {
  return TSettingRows(*FDb, FAccount->CompanyID(), ShopID());
}

QString TApplicationSetting::ReadString(const QString& Section, const QString& Ident,
                                        const QString& Default) const {
  QString value;
  // Without inheriting, one level is asked, the store's own row. Default stands in only when no
  // level asked has the row.
  return Rows().ReadInherited(FReadInherited ? SettingLevelCount : 1, Section, Ident, value)
             ? value
             : Default;
}

QHash<QString, QString> TApplicationSetting::ReadEveryValue() const {
  return Rows().ReadEveryInherited(FReadInherited ? SettingLevelCount : 1);
}

QString TApplicationSetting::ReadMasterValue(const QString& Section, const QString& Ident,
                                             const QString& Default) const {
  // Shop 0 makes level 0 the company's row, and the copy does not inherit, so a missing company
  // row gives Default and not the system's value.
  return TApplicationSetting(*this, 0, std::nullopt).ReadString(Section, Ident, Default);
}

void TApplicationSetting::ReadSection(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  const int levels = FReadInherited ? SettingLevelCount : 1;
  for (int level = 0; level < levels && Strings.Count() == 0; ++level)
    Rows().ReadNames(level, Section, Strings);
}

void TApplicationSetting::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  const int levels = FReadInherited ? SettingLevelCount : 1;
  // A level whose rows all hold empty values added nothing: the next level is read.
  for (int level = 0; level < levels && Strings.Count() == 0; ++level)
    Rows().ReadNameValues(level, Section, Strings);
}

void TApplicationSetting::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  Rows().ReadSections(Strings);
}

void TApplicationSetting::WriteString(const QString& Section, const QString& Ident,
                                      const QString& Value) {
  // Called ahead of the write, so the change is noted even if the write then throws.
  NoteSettingsChanged();
  Rows().Write(ShopID(), Section, Ident, Value, ShopKey(), FAccount->UpdateKey());
}

void TApplicationSetting::WriteMasterValue(const QString& Section, const QString& Ident,
                                           const QString& Value) {
  // The shop key stays the writing shop's.
  TApplicationSetting(*this, 0, std::nullopt).WriteString(Section, Ident, Value);
}

QString TApplicationSetting::ReadShopValue(int AShopID, const QString& Section,
                                           const QString& Ident, const QString& Default) const {
  // A shop without a row of its own gives Default; the company's value is not consulted.
  return TApplicationSetting(*this, AShopID, std::nullopt).ReadString(Section, Ident, Default);
}

void TApplicationSetting::WriteShopValue(int AShopID, const QString& AShopKey,
                                         const QString& Section, const QString& Ident,
                                         const QString& Value) {
  TApplicationSetting(*this, AShopID, AShopKey).WriteString(Section, Ident, Value);
}

void TApplicationSetting::EraseSection(const QString& Section) {
  NoteSettingsChanged();
  // On a narrowed store Rows() carries that row's shop, so the erasure falls there and not on the
  // workstation's shop.
  Rows().EraseSection(Section, FAccount->UpdateKey());
}

void TApplicationSetting::DeleteKey(const QString& Section, const QString& Ident) {
  NoteSettingsChanged();
  Rows().DeleteKey(Section, Ident, FAccount->UpdateKey());
}

TSettingSnapshot::TSettingSnapshot(TApplicationSetting& AStore) : FStore(AStore) {
  Read();
}

void TSettingSnapshot::Read() {
  // The hash is replaced whole, so keys deleted meanwhile disappear. It follows the store's
  // ReadInherited of this moment; switching that later has no effect until the next Read.
  FValues = FStore.ReadEveryValue();
}

QString TSettingSnapshot::ReadString(const QString& Section, const QString& Ident,
                                     const QString& Default) const {
  // The hash is keyed by SettingKeyName, so the lookup must build its key the same way or it would
  // miss names that differ in the case of letters.
  const auto found = FValues.constFind(SettingKeyName(Section, Ident));
  return found == FValues.cend() ? Default : *found;
}

void TSettingSnapshot::WriteString(const QString& Section, const QString& Ident,
                                   const QString& Value) {
  FStore.WriteString(Section, Ident, Value);
  Read();
}

void TSettingSnapshot::ReadSection(const QString& Section, TStringList& Strings) const {
  // Listings ask the database, so they can already show another workstation's change that
  // ReadString does not know yet.
  FStore.ReadSection(Section, Strings);
}

void TSettingSnapshot::ReadSections(TStringList& Strings) const {
  FStore.ReadSections(Strings);
}

void TSettingSnapshot::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  FStore.ReadSectionValues(Section, Strings);
}

void TSettingSnapshot::EraseSection(const QString& Section) {
  FStore.EraseSection(Section);
  Read();
}

void TSettingSnapshot::DeleteKey(const QString& Section, const QString& Ident) {
  FStore.DeleteKey(Section, Ident);
  // Taking the key out of the hash would not be enough: with the shop's row gone, an inheriting
  // store gives the company's or the system's value.
  Read();
}

}  // namespace pelok
