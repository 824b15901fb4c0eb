#include "ui/front/frontregistration.h"

#include "ui/front/balancelistform.h"
#include "ui/front/cardsystemwidget.h"
#include "ui/front/cashdailylistform.h"
#include "ui/front/cashitemeditor.h"
#include "ui/front/cashlistform.h"
#include "ui/front/cashregisterwidget.h"
#include "ui/front/costforms.h"
#include "ui/front/customeroperationdlg.h"
#include "ui/front/customerregistdlg.h"
#include "ui/front/frontform.h"
#include "ui/front/menuviewerwidget.h"
#include "ui/front/paidsliplistform.h"
#include "ui/front/paydlg.h"
#include "ui/front/scheduleform.h"
#include "ui/front/schedulelistform.h"
#include "ui/front/shopdailylistform.h"
#include "ui/front/slipeditor.h"
#include "ui/front/sliplistform.h"
#include "ui/front/timelineform.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

void RegisterFrontScreens(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                          TDialogRegistry& ADialogs) {
  AScreens.Register<TFrontForm>(QStringLiteral("TFrontForm"));
  AScreens.Register<TSlipListForm>(QStringLiteral("TSlipListForm"));
  AScreens.Register<TPaidSlipListForm>(QStringLiteral("TPaidSlipListForm"));
  ADialogs.Register<TCashItemEditor>(QStringLiteral("TCashItemEditor"));
  AScreens.Register<TTimeLineForm>(QStringLiteral("TTimeLineForm"));
  AScreens.Register<TScheduleListForm>(QStringLiteral("TScheduleListForm"));
  AScreens.Register<TScheduleForm>(QStringLiteral("TScheduleForm"));
  AScreens.Register<TShopDailyListForm>(QStringLiteral("TShopDailyListForm"));
  AScreens.Register<TCashDailyListForm>(QStringLiteral("TCashDailyListForm"));
  AScreens.Register<TCashListForm>(QStringLiteral("TCashListForm"));
  AScreens.Register<TCostTotalForm>(QStringLiteral("TCostTotalForm"));
  AScreens.Register<TTermCostDetailForm>(QStringLiteral("TTermCostDetailForm"));
  AScreens.Register<TDayCostDetailForm>(QStringLiteral("TDayCostDetailForm"));
  AScreens.Register<TBalanceListForm>(QStringLiteral("TBalanceListForm"));
  // The main window docks it in the shop tab under this caption.
  AWidgets.AddCatalog<TCashRegisterWidget>(QStringLiteral("キャッシュレジ"));
  // Opened by other folders (customer history, time line) through the dialog registry.
  ADialogs.Register<TSlipEditor>(QStringLiteral("TSlipEditor"));
  ADialogs.Register<TPayDlg>(QStringLiteral("TPayDlg"));
  ADialogs.Register<TCustomerRegistDlg>(QStringLiteral("TCustomerRegistDlg"));
  ADialogs.Register<TCustomerOperationDlg>(QStringLiteral("TCustomerOperationDlg"));
  // The menu viewer, also the program's one shared viewer (SharedMenuViewer).
  AWidgets.AddCatalog<TMenuViewer>(MenuViewerCaption());
  // The member card reader-writer; the main window docks it when the reader is enabled.
  AWidgets.AddCatalog<TCardSystemWidget>(CardSystemCaption());
}

}  // namespace pelok
