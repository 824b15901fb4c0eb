/*
 * Wraps a settings store so that a save writes back only what differs from what was loaded. Reads
 * pass through and leave their first text per key in a hash; writes look that text up and stop if
 * it matches. Plain, company and shop rows share the hash under different level prefixes. The
 * small view classes at the end present one such row as an ordinary store, so the key-table
 * readers and writers work on it. Load first, then write: a key that was not read has nothing to
 * compare with and is written.
 */
#include "databases/settings/changedonlysettings.h"

#include "databases/settings/applicationsettings.h"
#include "lib/errors.h"

namespace pelok {

TChangedOnlySettings::TChangedOnlySettings(TCustomIniFile& AStore) : FStore(AStore) {}

TChangedOnlySettings::~TChangedOnlySettings() = default;

void TChangedOnlySettings::Reset() {
  FRead.clear();
  FTypedRead.clear();
  FLastKey.clear();
  FLastText.clear();
}

// Works on the key and text that ReadString left behind, so it must follow that read directly. If
// the stored text is "007", an integer read gives "7"; both are then remembered, and writing back
// "7" does not touch the store. A later read that saw another text than the first adds nothing,
// since its value does not stand for the text being compared.
void TChangedOnlySettings::TypedValueRead(const QString&, const QString&,
                                          const QString& AText) const {
  // Only of a read that saw the text the writes compare with.
  const auto read = FRead.constFind(FLastKey);
  if (FLastKey.isEmpty() || read == FRead.constEnd() || *read != FLastText) return;
  QStringList& texts = FTypedRead[FLastKey];
  if (!texts.contains(AText)) texts << AText;
}

// The comparison is exact, including case. A key without a remembered read counts as changed, so
// its write goes through.
bool TChangedOnlySettings::Unchanged(const QString& AKey, const QString& AValue) const {
  const auto read = FRead.constFind(AKey);
  if (read == FRead.constEnd()) return false;
  return *read == AValue || FTypedRead.value(AKey).contains(AValue);
}

// Joins the parts with line feeds so that different splits of the same letters stay apart.
// "shop3", "CashList" and "Morning" give "shop3", "cashlist" and "morning" on three lines. The
// level is empty for plain keys.
QString TChangedOnlySettings::KeyOf(const QString& ALevel, const QString& ASection,
                                    const QString& AIdent) {
  // Section and key names fold their ASCII letters in both stores.
  QString key = ALevel + QLatin1Char('\n') + ASection + QLatin1Char('\n') + AIdent;
  // Adding 32 turns A to Z into a to z; letters outside ASCII keep their case.
  for (QChar& c : key)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return key;
}

QString TChangedOnlySettings::ReadString(const QString& Section, const QString& Ident,
                                         const QString& Default) const {
  const QString value = FStore.ReadString(Section, Ident, Default);
  const QString key = KeyOf(QString(), Section, Ident);
  // Keeps the first text even if the store has changed by a later read. For a missing key this is
  // the caller's default, so writing that default back leaves the key missing.
  if (!FRead.contains(key)) FRead.insert(key, value);
  FLastKey = key;
  FLastText = value;
  return value;
}

void TChangedOnlySettings::WriteString(const QString& Section, const QString& Ident,
                                       const QString& Value) {
  // A write does not alter the remembered text; later writes still compare with the first read
  // until Reset.
  if (Unchanged(KeyOf(QString(), Section, Ident), Value)) return;
  FStore.WriteString(Section, Ident, Value);
}

void TChangedOnlySettings::ReadSection(const QString& Section, TStringList& Strings) const {
  FStore.ReadSection(Section, Strings);
}

void TChangedOnlySettings::ReadSections(TStringList& Strings) const {
  FStore.ReadSections(Strings);
}

void TChangedOnlySettings::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  FStore.ReadSectionValues(Section, Strings);
}

void TChangedOnlySettings::EraseSection(const QString& Section) {
  FStore.EraseSection(Section);
}

void TChangedOnlySettings::DeleteKey(const QString& Section, const QString& Ident) {
  FStore.DeleteKey(Section, Ident);
}

void TChangedOnlySettings::UpdateFile() {
  FStore.UpdateFile();
}

// The company and shop rows exist only in the shared store, so the cast is checked before use and
// any other store raises the error.
TApplicationSetting& TChangedOnlySettings::Shared() const {
  auto* shared = dynamic_cast<TApplicationSetting*>(&FStore);
  if (!shared) throw EApplicationError(QStringLiteral("共有設定ではありません"));
  return *shared;
}

QString TChangedOnlySettings::ReadMasterValue(const QString& Section, const QString& Ident,
                                              const QString& Default) const {
  const QString value = Shared().ReadMasterValue(Section, Ident, Default);
  const QString key = KeyOf(QStringLiteral("company"), Section, Ident);
  if (!FRead.contains(key)) FRead.insert(key, value);
  // A typed read's text belongs to a plain ReadString. Clearing the key keeps a later one from
  // being filed under an older plain key, and it also means company rows compare with their first
  // text alone.
  FLastKey.clear();
  return value;
}

void TChangedOnlySettings::WriteMasterValue(const QString& Section, const QString& Ident,
                                            const QString& Value) {
  if (Unchanged(KeyOf(QStringLiteral("company"), Section, Ident), Value)) return;
  Shared().WriteMasterValue(Section, Ident, Value);
}

QString TChangedOnlySettings::ReadShopValue(int AShopID, const QString& Section,
                                            const QString& Ident, const QString& Default) const {
  const QString value = Shared().ReadShopValue(AShopID, Section, Ident, Default);
  // The shop's number is part of the key, so the same setting read for shops 3 and 4 is remembered
  // separately.
  const QString key = KeyOf(QStringLiteral("shop%1").arg(AShopID), Section, Ident);
  if (!FRead.contains(key)) FRead.insert(key, value);
  FLastKey.clear();
  return value;
}

void TChangedOnlySettings::WriteShopValue(int AShopID, const QString& AShopKey,
                                          const QString& Section, const QString& Ident,
                                          const QString& Value) {
  if (Unchanged(KeyOf(QStringLiteral("shop%1").arg(AShopID), Section, Ident), Value)) return;
  Shared().WriteShopValue(AShopID, AShopKey, Section, Ident, Value);
}

QString TCompanySettingsView::ReadString(const QString& Section, const QString& Ident,
                                         const QString& Default) const {
  // Each constructor sets exactly one of the two pointers, so without a view the store is there.
  return FView ? FView->ReadMasterValue(Section, Ident, Default)
               : FStore->ReadMasterValue(Section, Ident, Default);
}

void TCompanySettingsView::WriteString(const QString& Section, const QString& Ident,
                                       const QString& Value) {
  if (FView)
    FView->WriteMasterValue(Section, Ident, Value);
  else
    FStore->WriteMasterValue(Section, Ident, Value);
}

QString TShopSettingsView::ReadString(const QString& Section, const QString& Ident,
                                      const QString& Default) const {
  return FView.ReadShopValue(FShopID, Section, Ident, Default);
}

void TShopSettingsView::WriteString(const QString& Section, const QString& Ident,
                                    const QString& Value) {
  FView.WriteShopValue(FShopID, FShopKey, Section, Ident, Value);
}

namespace {

// Shared by the listing and deleting overrides below, which a single-row view must define but does
// not support.
[[noreturn]] void CompanyRowsNotListed() {
  throw EApplicationError(QStringLiteral("会社の設定は一覧できません"));
}

}  // namespace

void TSettingRowView::ReadSection(const QString&, TStringList&) const {
  CompanyRowsNotListed();
}

void TSettingRowView::ReadSections(TStringList&) const {
  CompanyRowsNotListed();
}

void TSettingRowView::ReadSectionValues(const QString&, TStringList&) const {
  CompanyRowsNotListed();
}

void TSettingRowView::EraseSection(const QString&) {
  CompanyRowsNotListed();
}

void TSettingRowView::DeleteKey(const QString&, const QString&) {
  CompanyRowsNotListed();
}

}  // namespace pelok
