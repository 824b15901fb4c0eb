/*
 * Loads and saves the customer search settings in one ini section, the two numbers falling back to
 * those of a freshly built settings object.
 */
#include "databases/customersearchsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("CustomerSearch");

}  // namespace

TCustomerSearchSettings ReadCustomerSearchSettings(const TCustomIniFile& AIni) {
  const TCustomerSearchSettings defaults;
  TCustomerSearchSettings result;
  result.ShopType = AIni.ReadInteger(Section, QStringLiteral("ShopType"), defaults.ShopType);
  // A missing entry leaves LastShopKey unset, which stays distinct from an entry that holds an
  // empty string.
  if (AIni.ValueExists(Section, QStringLiteral("LastShopKey")))
    result.LastShopKey = AIni.ReadString(Section, QStringLiteral("LastShopKey"), QString());
  result.TaxType = AIni.ReadInteger(Section, QStringLiteral("TaxType"), defaults.TaxType);
  return result;
}

void WriteCustomerSearchSettings(TCustomIniFile& AIni, const TCustomerSearchSettings& AValue) {
  AIni.WriteInteger(Section, QStringLiteral("ShopType"), AValue.ShopType);
  // Unset means the entry isn't written at all.
  if (AValue.LastShopKey)
    AIni.WriteString(Section, QStringLiteral("LastShopKey"), *AValue.LastShopKey);
}

}  // namespace pelok
