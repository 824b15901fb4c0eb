/*
 * Presents one row of the shared settings store as a settings store of its own. Reads and writes
 * of single values are forwarded to FStore, for the company row or for the shop row picked by
 * FShopID. Operations that list or erase keys end in an exception instead.
 */
#include "databases/settings/settingrowviews.h"

#include "databases/settings/applicationsettings.h"
#include "lib/errors.h"

namespace pelok {

QString TCompanySettingsView::ReadString(const QString& Section, const QString& Ident,
                                         const QString& Default) const {
  return FStore.ReadMasterValue(Section, Ident, Default);
}

void TCompanySettingsView::WriteString(const QString& Section, const QString& Ident,
                                       const QString& Value) {
  FStore.WriteMasterValue(Section, Ident, Value);
}

QString TShopSettingsView::ReadString(const QString& Section, const QString& Ident,
                                      const QString& Default) const {
  return FStore.ReadShopValue(FShopID, Section, Ident, Default);
}

void TShopSettingsView::WriteString(const QString& Section, const QString& Ident,
                                    const QString& Value) {
  // The write passes the shop's key along with its ID, while the read needs the ID alone.
  FStore.WriteShopValue(FShopID, FShopKey, Section, Ident, Value);
}

namespace {

// Throwing keeps a caller from taking an untouched list for an empty section.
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

// Deleting a single key is refused with the same message as listing.
void TSettingRowView::DeleteKey(const QString&, const QString&) {
  CompanyRowsNotListed();
}

}  // namespace pelok
