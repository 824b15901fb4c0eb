#include "ui/totals/totalregistration.h"

#include "ui/totals/dailytotalform.h"
#include "ui/totals/dashboardform.h"
#include "ui/totals/htmldailytotalform.h"
#include "ui/totals/htmlshopbasictotalform.h"
#include "ui/totals/paymenttotalform.h"
#include "ui/totals/returnrateform.h"
#include "ui/totals/shopbasictotalform.h"
#include "ui/totals/staffrankingform.h"
#include "ui/totals/targettransitionform.h"
#include "ui/totals/webbrowserform.h"

namespace pelok {

void RegisterTotalScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TShopDayTotalForm>(QStringLiteral("TShopDayTotalForm"));
  AScreens.Register<TShopTermTotalForm>(QStringLiteral("TShopTermTotalForm"));
  AScreens.Register<TDashBoardForm>(QStringLiteral("TDashBoardForm"));
  AScreens.Register<TDailyTotalForm>(QStringLiteral("TDailyTotalForm"));
  AScreens.Register<TStaffRankingForm>(QStringLiteral("TStaffRankingForm"));
  AScreens.Register<TReturnRateForm>(QStringLiteral("TReturnRateForm"));
  AScreens.Register<TTargetTransitionForm>(QStringLiteral("TTargetTransitionForm"));
  AScreens.Register<TPaymentTotalForm>(QStringLiteral("TPaymentTotalForm"));
  AScreens.Register<THtmlShopDayTotalForm>(QStringLiteral("THtmlShopDayTotalForm"));
  AScreens.Register<THtmlShopTermTotalForm>(QStringLiteral("THtmlShopTermTotalForm"));
  AScreens.Register<THtmlDailyTotalForm>(QStringLiteral("THtmlDailyTotalForm"));
  AScreens.Register<TVersionHistoryForm>(QStringLiteral("TVersionHistoryForm"));
  AScreens.Register<TWebBrowserForm>(QStringLiteral("TWebBrowserForm"));
}

}  // namespace pelok
