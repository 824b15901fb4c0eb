#pragma once
// One row of the shared settings as a store of its own, for the readers and writers of a
// section's key table: the company row or another shop's row (TApplicationSetting's store of
// one row).

#include <QString>
#include <optional>

#include "databases/settings/applicationsettings.h"

namespace pelok {

// The company row of AStore; writes carry the key of AStore's shop.
class TCompanySettingsView : public TApplicationSetting {
 public:
  explicit TCompanySettingsView(TApplicationSetting& AStore)
      : TApplicationSetting(AStore, 0, std::nullopt) {}
};

// Another shop's row of AStore (AShopID, its key AShopKey).
class TShopSettingsView : public TApplicationSetting {
 public:
  TShopSettingsView(TApplicationSetting& AStore, int AShopID, const QString& AShopKey)
      : TApplicationSetting(AStore, AShopID, AShopKey) {}
};

}  // namespace pelok
