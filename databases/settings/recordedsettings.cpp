/*
 * Keeps settings as a flat list of section, key and text in memory, behind the same interface as a
 * real store. Reads, writes and the Holds test go through one linear search, and a write replaces
 * the text of a key already present, so a key has one entry at most. Listings follow the list's
 * order, which is that of first writes.
 */
#include "databases/settings/recordedsettings.h"

#include "lib/textcompare.h"

namespace pelok {

// The pointer goes into FEntries, so use it before the next write or erase.
const TRecordedSettings::TEntry* TRecordedSettings::Find(const QString& Section,
                                                         const QString& Ident) const {
  for (const TEntry& entry : FEntries)
    if (SameKey(entry.Section, Section) && SameKey(entry.Ident, Ident)) return &entry;
  return nullptr;
}

bool TRecordedSettings::Holds(const QString& Section, const QString& Ident,
                              const QString& AValue) const {
  const TEntry* entry = Find(Section, Ident);
  return entry && entry->Value == AValue;
}

void TRecordedSettings::WriteAll(const TRecordedSettings& AOther) {
  for (const TEntry& entry : AOther.FEntries) WriteString(entry.Section, entry.Ident, entry.Value);
}

// A key written with empty text returns that empty text, not Default.
QString TRecordedSettings::ReadString(const QString& Section, const QString& Ident,
                                      const QString& Default) const {
  const TEntry* entry = Find(Section, Ident);
  return entry ? entry->Value : Default;
}

void TRecordedSettings::WriteString(const QString& Section, const QString& Ident,
                                    const QString& Value) {
  // Replacing in place keeps the key's position and its first spelling; the cast is sound because
  // this method is not const.
  if (const TEntry* entry = Find(Section, Ident)) {
    const_cast<TEntry*>(entry)->Value = Value;
    return;
  }
  FEntries.push_back({Section, Ident, Value});
}

void TRecordedSettings::ReadSection(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  for (const TEntry& entry : FEntries)
    if (SameKey(entry.Section, Section)) Strings.Add(entry.Ident);
}

void TRecordedSettings::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (const TEntry& entry : FEntries) {
    // Sections may be interleaved in the list, so each name is checked against those already
    // added.
    bool known = false;
    for (int i = 0; i < Strings.Count() && !known; ++i)
      known = SameKey(Strings.Strings(i), entry.Section);
    if (!known) Strings.Add(entry.Section);
  }
}

void TRecordedSettings::ReadSectionValues(const QString& Section, TStringList& Strings) const {
  Strings.Clear();
  for (const TEntry& entry : FEntries)
    if (SameKey(entry.Section, Section)) Strings.Add(entry.Ident + QLatin1Char('=') + entry.Value);
}

void TRecordedSettings::EraseSection(const QString& Section) {
  std::erase_if(FEntries, [&](const TEntry& AEntry) { return SameKey(AEntry.Section, Section); });
}

// A key deleted and written again goes to the end of the list.
void TRecordedSettings::DeleteKey(const QString& Section, const QString& Ident) {
  std::erase_if(FEntries, [&](const TEntry& AEntry) {
    return SameKey(AEntry.Section, Section) && SameKey(AEntry.Ident, Ident);
  });
}

}  // namespace pelok
