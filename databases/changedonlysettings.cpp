/*
 * Wraps another ini store and holds back writes that would change nothing: the first value read
 * for a key is remembered in FRead, and a later write of that same value does not reach the store.
 * Other calls go straight through. Plain settings and master values share FRead, and the level
 * prefix from KeyOf tells them apart.
 */
#include "databases/changedonlysettings.h"

#include "databases/applicationsettings.h"
#include "lib/errors.h"

namespace pelok {

TChangedOnlySettings::TChangedOnlySettings(TCustomIniFile& AStore) : FStore(AStore) {}

TChangedOnlySettings::~TChangedOnlySettings() = default;

// With nothing left to compare against, a write goes through until its key has been read again.
void TChangedOnlySettings::Reset() {
  FRead.clear();
}

// The line feeds keep the parts distinct: section "ab" with name "c" and section "a" with name
// "bc" get different keys.
QString TChangedOnlySettings::KeyOf(const QString& ALevel, const QString& ASection,
                                    const QString& AIdent) {
  // Section and key names fold their ASCII letters in both stores.
  QString key = ALevel + QLatin1Char('\n') + ASection + QLatin1Char('\n') + AIdent;
  for (QChar& c : key)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return key;
}

QString TChangedOnlySettings::ReadString(const QString& Section, const QString& Ident,
                                         const QString& Default) const {
  const QString value = FStore.ReadString(Section, Ident, Default);
  const QString key = KeyOf(QString(), Section, Ident);
  // Later reads return the store's current text but do not move the value writes are compared
  // with. A default returned for a missing key is remembered too, so writing it back stores
  // nothing.
  if (!FRead.contains(key)) FRead.insert(key, value);
  return value;
}

void TChangedOnlySettings::WriteString(const QString& Section, const QString& Ident,
                                       const QString& Value) {
  // A key that was not read has no entry here, so its value is written without a comparison.
  const auto read = FRead.constFind(KeyOf(QString(), Section, Ident));
  if (read != FRead.constEnd() && *read == Value) return;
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

TApplicationSetting& TChangedOnlySettings::Shared() const {
  // The pointer form of the cast yields nullptr for another kind of store, which then becomes the
  // program's own exception.
  auto* shared = dynamic_cast<TApplicationSetting*>(&FStore);
  if (!shared) throw EApplicationError(QStringLiteral("共有設定ではありません"));
  return *shared;
}

QString TChangedOnlySettings::ReadMasterValue(const QString& Section, const QString& Ident,
                                              const QString& Default) const {
  const QString value = Shared().ReadMasterValue(Section, Ident, Default);
  const QString key = KeyOf(QStringLiteral("company"), Section, Ident);
  if (!FRead.contains(key)) FRead.insert(key, value);
  return value;
}

void TChangedOnlySettings::WriteMasterValue(const QString& Section, const QString& Ident,
                                            const QString& Value) {
  const auto read = FRead.constFind(KeyOf(QStringLiteral("company"), Section, Ident));
  if (read != FRead.constEnd() && *read == Value) return;
  Shared().WriteMasterValue(Section, Ident, Value);
}

}  // namespace pelok
