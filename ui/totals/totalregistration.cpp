/*
 * Ties the class name of each totals and analysis screen to its form type, so that the menus can
 * open a screen knowing nothing but a string. A menu turns a button's command into a class name,
 * asks the main window for it, and the registry filled here supplies the type. The registration
 * has to run before the first such request, because a class that nobody registered gives no form.
 */
#include "ui/totals/totalregistration.h"

#include "ui/totals/approachtotalform.h"
#include "ui/totals/comparelastyearform.h"
#include "ui/totals/customerkindform.h"
#include "ui/totals/customerrankingform.h"
#include "ui/totals/cycleandavgform.h"
#include "ui/totals/dailytotalform.h"
#include "ui/totals/dashboardform.h"
#include "ui/totals/dayofweektotalform.h"
#include "ui/totals/htmldailytotalform.h"
#include "ui/totals/htmlshopbasictotalform.h"
#include "ui/totals/paymenttotalform.h"
#include "ui/totals/returnrateform.h"
#include "ui/totals/shopbasictotalform.h"
#include "ui/totals/shoprankingform.h"
#include "ui/totals/staffrankingform.h"
#include "ui/totals/targetchartform.h"
#include "ui/totals/targettotalform.h"
#include "ui/totals/targettransitionform.h"
#include "ui/totals/techtotalform.h"
#include "ui/totals/totalmenuforms.h"
#include "ui/totals/transitionform.h"
#include "ui/totals/webbrowserform.h"
#include "ui/totals/worktotalform.h"

namespace pelok {

// Only the screen registry is filled. The widget manager and the dialog registry are accepted but
// left untouched.
void RegisterTotalScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  // The text is the lookup key and the compiler does not compare it with the type beside it. A
  // renamed class needs both changed, together with the places that open it by name.
  AScreens.Register<TShopDayTotalForm>(QStringLiteral("TShopDayTotalForm"));
  AScreens.Register<TShopTermTotalForm>(QStringLiteral("TShopTermTotalForm"));
  AScreens.Register<TDashBoardForm>(QStringLiteral("TDashBoardForm"));
  AScreens.Register<TDailyTotalForm>(QStringLiteral("TDailyTotalForm"));
  AScreens.Register<TStaffRankingForm>(QStringLiteral("TStaffRankingForm"));
  AScreens.Register<TReturnRateForm>(QStringLiteral("TReturnRateForm"));
  AScreens.Register<TTargetTransitionForm>(QStringLiteral("TTargetTransitionForm"));
  AScreens.Register<TPaymentTotalForm>(QStringLiteral("TPaymentTotalForm"));
  AScreens.Register<TCompareLastYearForm>(QStringLiteral("TCompareLastYearForm"));
  AScreens.Register<TTransitionForm>(QStringLiteral("TTransitionForm"));
  AScreens.Register<TApproachTotalForm>(QStringLiteral("TApproachTotalForm"));
  AScreens.Register<TWorkTotalForm>(QStringLiteral("TWorkTotalForm"));
  AScreens.Register<TShopRankingForm>(QStringLiteral("TShopRankingForm"));
  AScreens.Register<TTargetTotalForm>(QStringLiteral("TTargetTotalForm"));
  AScreens.Register<TTargetChartForm>(QStringLiteral("TTargetChartForm"));
  AScreens.Register<TTechTotalForm>(QStringLiteral("TTechTotalForm"));
  AScreens.Register<TItemTotalForm>(QStringLiteral("TItemTotalForm"));
  AScreens.Register<TDayOfWeekTotalForm>(QStringLiteral("TDayOfWeekTotalForm"));
  // The two menus are registered like the screens they lead to, so they are opened by class name
  // as well.
  AScreens.Register<TTotalMenuForm>(QStringLiteral("TTotalMenuForm"));
  AScreens.Register<TCustomerTotalMenuForm>(QStringLiteral("TCustomerTotalMenuForm"));
  AScreens.Register<TCustomerKindTotalForm>(QStringLiteral("TCustomerKindTotalForm"));
  AScreens.Register<TCycleAndAvgTotalForm>(QStringLiteral("TCycleAndAvgTotalForm"));
  AScreens.Register<TCustomerRankingForm>(QStringLiteral("TCustomerRankingForm"));
  // The Html forms have keys of their own beside TShopDayTotalForm, TShopTermTotalForm and
  // TDailyTotalForm, so either kind can be asked for.
  AScreens.Register<THtmlShopDayTotalForm>(QStringLiteral("THtmlShopDayTotalForm"));
  AScreens.Register<THtmlShopTermTotalForm>(QStringLiteral("THtmlShopTermTotalForm"));
  AScreens.Register<THtmlDailyTotalForm>(QStringLiteral("THtmlDailyTotalForm"));
  AScreens.Register<TVersionHistoryForm>(QStringLiteral("TVersionHistoryForm"));
  // The totals menu shows a ranking page in this screen only when the name is registered,
  // otherwise in the default browser.
  AScreens.Register<TWebBrowserForm>(QStringLiteral("TWebBrowserForm"));
}

}  // namespace pelok
