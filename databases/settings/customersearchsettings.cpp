/*
 * Reads and writes the customer search's starting options key by key, without a key table, because
 * the last shop has three states: not stored, stored empty, and stored with a shop's key.
 */
#include "databases/settings/customersearchsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString CustomerSearchSection = QStringLiteral("CustomerSearch");

}  // namespace

TCustomerSearchSettings ReadCustomerSearchSettings(const TCustomIniFile& AIni) {
  const TCustomerSearchSettings defaults;
  TCustomerSearchSettings result;
  result.ShopType =
      AIni.ReadInteger(CustomerSearchSection, QStringLiteral("ShopType"), defaults.ShopType);
  // An empty text means all shops, so reading with an empty default could not tell it from a
  // missing key. Checking first leaves the optional without a value when nothing was stored.
  if (AIni.ValueExists(CustomerSearchSection, QStringLiteral("LastShopKey")))
    result.LastShopKey =
        AIni.ReadString(CustomerSearchSection, QStringLiteral("LastShopKey"), QString());
  result.TaxType =
      AIni.ReadInteger(CustomerSearchSection, QStringLiteral("TaxType"), defaults.TaxType);
  return result;
}

void WriteCustomerSearchSettings(TCustomIniFile& AIni, const TCustomerSearchSettings& AValue) {
  WriteCustomerSearchShopType(AIni, AValue);
  // Tests whether there is a value, not whether it is empty: an empty key is written and means all
  // shops, while no value leaves the stored key as it is.
  if (AValue.LastShopKey)
    AIni.WriteString(CustomerSearchSection, QStringLiteral("LastShopKey"), *AValue.LastShopKey);
}

void WriteCustomerSearchShopType(TCustomIniFile& AIni, const TCustomerSearchSettings& AValue) {
  AIni.WriteInteger(CustomerSearchSection, QStringLiteral("ShopType"), AValue.ShopType);
}

}  // namespace pelok
