#pragma once
// Settings held in memory in the order they were written: what a writer would store, kept
// apart from any store. A settings page compares what its controls would store with what
// they showed, and writes only the keys whose text differs (ui/common/settingbinding.h).
// Names compare as keys do in both stores (ASCII letters fold).

#include <QString>
#include <vector>

#include "databases/inifiles.h"

namespace pelok {

class TRecordedSettings : public TCustomIniFile {
 public:
  struct TEntry {
    QString Section;
    QString Ident;
    QString Value;
  };

  // Every key written, in the order of its first write, with its last value.
  const std::vector<TEntry>& Entries() const { return FEntries; }
  // Whether Section/Ident was written with the text AValue.
  bool Holds(const QString& Section, const QString& Ident, const QString& AValue) const;
  void Clear() { FEntries.clear(); }
  // The entries of AOther written over these.
  void WriteAll(const TRecordedSettings& AOther);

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
  const TEntry* Find(const QString& Section, const QString& Ident) const;

  std::vector<TEntry> FEntries;
};

}  // namespace pelok
