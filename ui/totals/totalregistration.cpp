#include "ui/totals/totalregistration.h"

#include "ui/totals/shopbasictotalform.h"

namespace pelok {

void RegisterTotalScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TShopDayTotalForm>(QStringLiteral("TShopDayTotalForm"));
  AScreens.Register<TShopTermTotalForm>(QStringLiteral("TShopTermTotalForm"));
}

}  // namespace pelok
