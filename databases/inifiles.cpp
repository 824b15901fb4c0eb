/*
 * Converts between typed settings values and the text that a store keeps, using the store's own
 * text primitives for the access. Reads fall back to the caller's default when the text does not
 * convert. Existence checks search the lists of names instead of reading values. Apart from the
 * stores, a counter for the whole process records that settings have changed.
 */
#include "databases/inifiles.h"

#include <atomic>

#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

bool ListHasKey(const TStringList& AList, const QString& AName) {
  for (int i = 0; i < AList.Count(); ++i)
    if (SameKey(AList.Strings(i), AName)) return true;
  return false;
}

}  // namespace

// A missing key reads as empty text, which is no integer and so gives Default.
int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  // The integer reader knows "0x" (either case) and "$" besides decimal digits.
  return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

// The default passes through ReadInteger as 1 or 0: "2" and "-1" read as true, "0" as false, and
// "yes" gives Default.
bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Ident,
                                 double Default) const {
  const QString text = ReadString(Section, Ident, QString());
  return text.isEmpty() ? Default : StrToFloatDef(text, Default);
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

TColor TCustomIniFile::ReadColor(const QString& Section, const QString& Ident,
                                 TColor Default) const {
  const QString text = ReadString(Section, Ident, QString());
  TColor result = Default;
  // Default is assigned again so that the outcome does not depend on what a failed conversion left
  // in result.
  if (text.isEmpty() || !TryStringToColor(text, result)) result = Default;
  return result;
}

void TCustomIniFile::WriteColor(const QString& Section, const QString& Ident, TColor Value) {
  WriteString(Section, Ident, ColorToString(Value));
}

// Goes by the section's key names, because reading the value with an empty default could not tell
// an empty value from a missing key.
bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  TStringList names;
  ReadSection(Section, names);
  return ListHasKey(names, Ident);
}

bool TCustomIniFile::SectionExists(const QString& Section) const {
  TStringList names;
  ReadSections(names);
  return ListHasKey(names, Section);
}

namespace {

// Atomic, so that threads can raise and read it without a lock. Its value means nothing by itself;
// a reader compares it with the one it saw earlier.
std::atomic<int> GSettingsGeneration{0};

}  // namespace

int SettingsGeneration() {
  return GSettingsGeneration.load();
}

void NoteSettingsChanged() {
  ++GSettingsGeneration;
}

}  // namespace pelok
