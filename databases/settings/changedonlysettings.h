#pragma once
// A settings store seen through what was read from it since the last Reset: every read goes
// to the store and its text is remembered (the first one per key), and a write whose text
// equals the text first read for its key is dropped. A settings page that loads through it
// and saves every control therefore writes only the keys whose value the user changed; a
// value another workstation saved meanwhile under a key the user left alone stays. A typed
// read (ReadInteger, ReadBool, ...) also remembers the text its value would be written as,
// so a missing key read with its default and written back with it stays missing. A key
// written without having been read is written.
//
// The shared store's company row (TApplicationSetting::ReadMasterValue) is seen the same
// way when the view is made over a TApplicationSetting.

#include <QHash>
#include <QString>
#include <QStringList>

#include "databases/inifiles.h"

namespace pelok {

class TApplicationSetting;

class TChangedOnlySettings : public TCustomIniFile {
 public:
  explicit TChangedOnlySettings(TCustomIniFile& AStore);
  ~TChangedOnlySettings() override;

  TCustomIniFile& Store() const { return FStore; }
  // Forgets what was read: the next reads are the texts later writes compare with.
  void Reset();

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override;

  // The company row of a shared store; raises EApplicationError over any other store.
  QString ReadMasterValue(const QString& Section, const QString& Ident,
                          const QString& Default) const;
  void WriteMasterValue(const QString& Section, const QString& Ident, const QString& Value);
  // Another shop's row of a shared store: its page writes only the rows whose value changed.
  QString ReadShopValue(int AShopID, const QString& Section, const QString& Ident,
                        const QString& Default) const;
  void WriteShopValue(int AShopID, const QString& AShopKey, const QString& Section,
                      const QString& Ident, const QString& Value);

 protected:
  void TypedValueRead(const QString& Section, const QString& Ident,
                      const QString& AText) const override;

 private:
  TApplicationSetting& Shared() const;
  // Whether AValue is what the key held at the first read, or a typed read's text of it.
  bool Unchanged(const QString& AKey, const QString& AValue) const;
  static QString KeyOf(const QString& ALevel, const QString& ASection, const QString& AIdent);

  TCustomIniFile& FStore;
  // The text first read per level, section and key (names folded as the stores fold them),
  // and the texts a typed read of that text gave (the typed default for a missing key).
  mutable QHash<QString, QString> FRead;
  mutable QHash<QString, QStringList> FTypedRead;
  // The key and text of the last read, to which a typed read's text belongs.
  mutable QString FLastKey;
  mutable QString FLastText;
};

// One row of the shared settings as a store of its own, for the readers and writers of a
// section's key table. Listing and deleting are not offered (EApplicationError).
class TSettingRowView : public TCustomIniFile {
 public:
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override {}
};

// The company row: reads and writes go to ReadMasterValue and WriteMasterValue of a view (a
// settings page: only what changed is written) or of the store itself (a screen).
class TCompanySettingsView : public TSettingRowView {
 public:
  explicit TCompanySettingsView(TChangedOnlySettings& AView) : FView(&AView) {}
  explicit TCompanySettingsView(TApplicationSetting& AStore) : FStore(&AStore) {}

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;

 private:
  TChangedOnlySettings* FView = nullptr;
  TApplicationSetting* FStore = nullptr;
};

// Another shop's row of a view (AShopID, its key AShopKey): ReadShopValue and WriteShopValue.
class TShopSettingsView : public TSettingRowView {
 public:
  TShopSettingsView(TChangedOnlySettings& AView, int AShopID, const QString& AShopKey)
      : FView(AView), FShopID(AShopID), FShopKey(AShopKey) {}

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;

 private:
  TChangedOnlySettings& FView;
  int FShopID;
  QString FShopKey;
};

}  // namespace pelok
