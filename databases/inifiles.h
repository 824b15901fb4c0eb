#pragma once
// The one interface of both settings stores: the workstation's INI file (TLocalSetting) and
// the company-wide settings in the database. A screen reads and writes a value the same way
// from either. A store implements the text primitives; the typed operations are built on
// them here, once, so both stores read "1", "0x1F" or "clRed" alike.

#include <QString>

#include "lib/colors.h"
#include "lib/object.h"
#include "lib/stringlist.h"

namespace pelok {

// Where one value is kept, for a helper that reads and writes it itself (a grid's column
// widths): the section's reader gives it, so that its names are written once there too.
struct TSettingPlace {
  QString Section;
  QString Key;
};

class TCustomIniFile : public TObject {
 public:
  ~TCustomIniFile() override = default;

  // The value of Ident in Section, or Default when the key does not exist. A key that
  // exists with an empty value gives the empty text.
  virtual QString ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const = 0;
  virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
  // The key names of Section (Strings is cleared first).
  virtual void ReadSection(const QString& Section, TStringList& Strings) const = 0;
  // The section names (Strings is cleared first).
  virtual void ReadSections(TStringList& Strings) const = 0;
  // "name=value" lines of Section (Strings is cleared first).
  virtual void ReadSectionValues(const QString& Section, TStringList& Strings) const = 0;
  virtual void EraseSection(const QString& Section) = 0;
  virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
  // Makes pending writes permanent; a store that writes at once does nothing.
  virtual void UpdateFile() = 0;

  // Decimal text, or hexadecimal after "0x" (any case) or "$"; Default for an empty or
  // non-integer text.
  int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  void WriteInteger(const QString& Section, const QString& Ident, int Value);
  // An integer value: true for anything but 0. Default when the text is no integer.
  bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  // "1" or "0".
  void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // Number text with '.' as the decimal point; Default for an empty or unconvertible text.
  double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
  // Up to 15 significant digits, no trailing ".0" ("2.5", "100").
  void WriteFloat(const QString& Section, const QString& Ident, double Value);
  // A colour name ("clRed", any case) or an integer text ("$00123456", "255", "0xFF");
  // Default for an empty text or anything that is no colour.
  TColor ReadColor(const QString& Section, const QString& Ident, TColor Default) const;
  // The colour's name when it has one, else "$" + eight hexadecimal digits.
  void WriteColor(const QString& Section, const QString& Ident, TColor Value);
  // Whether the key exists in the section, even with an empty value. Names are keys: only
  // ASCII letters fold.
  bool ValueExists(const QString& Section, const QString& Ident) const;
  bool SectionExists(const QString& Section) const;

 protected:
  TCustomIniFile() = default;
};

// Counts the changes the program made to its settings stores (the settings file, the
// shared settings): a screen that read settings when it was set up reads them again at its
// next showing once the count moved (TBaseChildForm::SettingsChanged).
int SettingsGeneration();
void NoteSettingsChanged();

}  // namespace pelok
