#pragma once
// One row of the shared settings as a store of its own, for the readers and writers of a
// section's key table: the company row (TApplicationSetting::ReadMasterValue and
// WriteMasterValue) or another shop's row (ReadShopValue and WriteShopValue). Listing and
// deleting are not offered (EApplicationError).

#include <QString>

#include "databases/inifiles.h"

namespace pelok {

class TApplicationSetting;

class TSettingRowView : public TCustomIniFile {
 public:
  void ReadSection(const QString& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override {}
};

// The company row of AStore.
class TCompanySettingsView : public TSettingRowView {
 public:
  explicit TCompanySettingsView(TApplicationSetting& AStore) : FStore(AStore) {}

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;

 private:
  TApplicationSetting& FStore;
};

// Another shop's row of AStore (AShopID, its key AShopKey).
class TShopSettingsView : public TSettingRowView {
 public:
  TShopSettingsView(TApplicationSetting& AStore, int AShopID, const QString& AShopKey)
      : FStore(AStore), FShopID(AShopID), FShopKey(AShopKey) {}

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;

 private:
  TApplicationSetting& FStore;
  int FShopID;
  QString FShopKey;
};

}  // namespace pelok
