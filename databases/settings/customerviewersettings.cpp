/*
 * Maps the customer viewer's settings to their section of a settings file, in both directions. A
 * table pairs key names with struct fields, and the shared helpers walk it to read or write plain
 * values; the colours go beside it through the file's own colour calls. A second, smaller table
 * serves start values that must not replace stored ones.
 */
#include "databases/settings/customerviewersettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString CustomerViewerSection = QStringLiteral("CustomerViewer");

const TSettingKey<TCustomerViewerSettings> CustomerViewerKeys[] = {
    {"TaxType", &TCustomerViewerSettings::TaxType},
    {"HistoryLoadCount", &TCustomerViewerSettings::HistoryLoadCount},
    {"ShowCycle", &TCustomerViewerSettings::ShowCycle},
    {"ShowReserve", &TCustomerViewerSettings::ShowReserve},
    {"ShowTel", &TCustomerViewerSettings::ShowTel},
    {"ShowEmail", &TCustomerViewerSettings::ShowEmail},
    {"ShowSales", &TCustomerViewerSettings::ShowSales},
    {"ShowPaymentType", &TCustomerViewerSettings::ShowPaymentType},
    {"DMYears", &TCustomerViewerSettings::DMYears},
    // The key's letters as salons have them stored.
    {"RunnigDMOnly", &TCustomerViewerSettings::RunningDMOnly},
    {"MenuPriceType", &TCustomerViewerSettings::MenuPriceType},
};
// Repeats two entries of the full table, so a key renamed there must be renamed here too, or start
// values land under a name the reader does not look up.
const TSettingKey<TCustomerViewerSettings> CustomerViewerSalesKeys[] = {
    {"ShowSales", &TCustomerViewerSettings::ShowSales},
    {"ShowPaymentType", &TCustomerViewerSettings::ShowPaymentType},
};
const QString ClaimColorKey = QStringLiteral("ClaimTextColor");
const QString ReserveColorKey = QStringLiteral("ReserveTextColor");
const QString IntroduceColorKey = QStringLiteral("IntroduceColor");

}  // namespace

TCustomerViewerSettings ReadCustomerViewerSettings(const TCustomIniFile& AIni) {
  TCustomerViewerSettings result = ReadSettingKeys(AIni, CustomerViewerSection, CustomerViewerKeys);
  // The field still holds the struct's default here, so it doubles as the fallback: with no
  // ClaimTextColor key stored, 255 goes in and comes back.
  result.ClaimTextColor =
      AIni.ReadColor(CustomerViewerSection, ClaimColorKey, result.ClaimTextColor);
  result.ReserveTextColor =
      AIni.ReadColor(CustomerViewerSection, ReserveColorKey, result.ReserveTextColor);
  result.IntroduceColor =
      AIni.ReadColor(CustomerViewerSection, IntroduceColorKey, result.IntroduceColor);
  return result;
}

void WriteCustomerViewerSettings(TCustomIniFile& AIni, const TCustomerViewerSettings& AValue) {
  WriteSettingKeys(AIni, CustomerViewerSection, AValue, CustomerViewerKeys);
  AIni.WriteColor(CustomerViewerSection, ClaimColorKey, AValue.ClaimTextColor);
  // IntroduceColor is not written after this, so a changed value in AValue is not kept and the
  // stored key stays as it was.
  AIni.WriteColor(CustomerViewerSection, ReserveColorKey, AValue.ReserveTextColor);
}

void WriteAbsentCustomerViewerSalesSettings(TCustomIniFile& AIni,
                                            const TCustomerViewerSettings& AValue) {
  WriteAbsentSettingKeys(AIni, CustomerViewerSection, AValue, CustomerViewerSalesKeys);
}

}  // namespace pelok
