/*
 * Fills two registries that map class-name strings to the screens and editors for master data:
 * list forms, sub-menu screens, stock and workshop screens go to the screen registry, the editors
 * to the dialog registry. The class is the template argument and the name is passed beside it, so
 * an entry is just this pair and no widget is made by the code here. It keeps no state of its own;
 * a class has to be entered before something asks a registry for it by name.
 */
#include "ui/masters/masterregistration.h"

#include "ui/common/menuediting.h"
#include "ui/masters/coursemenueditor.h"
#include "ui/masters/datamenus.h"
#include "ui/masters/dealereditor.h"
#include "ui/masters/dealerlistform.h"
#include "ui/masters/identifierlistform.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/menueditor.h"
#include "ui/masters/menulistform.h"
#include "ui/masters/menusheeteditor.h"
#include "ui/masters/menusheetform.h"
#include "ui/masters/ordereditor.h"
#include "ui/masters/orderlistform.h"
#include "ui/masters/shoplistform.h"
#include "ui/masters/staffeditor.h"
#include "ui/masters/stafflistform.h"
#include "ui/masters/stockhistoryform.h"
#include "ui/masters/stocklistform.h"
#include "ui/masters/stocktotalform.h"
#include "ui/masters/targeteditor.h"
#include "ui/masters/targetlistform.h"
#include "ui/masters/workshoplistform.h"
#include "ui/masters/workshopscheduleform.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

// The widget manager parameter has no name because nothing here uses it; it only completes the
// signature. Screens and dialogs are mixed in the list, so look at the registry each line calls,
// not at its place, to see where a class ends up.
void RegisterMasterScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry& ADialogs) {
  AScreens.Register<TMasterListForm>(QStringLiteral("TMasterListForm"));
  AScreens.Register<TDealerListForm>(QStringLiteral("TDealerListForm"));
  AScreens.Register<TIdentifierListForm>(QStringLiteral("TIdentifierListForm"));
  AScreens.Register<TStockListForm>(QStringLiteral("TStockListForm"));
  AScreens.Register<TStockListBySupplierForm>(QStringLiteral("TStockListBySupplierForm"));
  AScreens.Register<TOrderListForm>(QStringLiteral("TOrderListForm"));
  AScreens.Register<TStockHistoryForm>(QStringLiteral("TStockHistoryForm"));
  AScreens.Register<TStockHistoryDetailForm>(QStringLiteral("TStockHistoryDetailForm"));
  AScreens.Register<TStockTotalForm>(QStringLiteral("TStockTotalForm"));
  AScreens.Register<TTargetListForm>(QStringLiteral("TTargetListForm"));
  ADialogs.Register<TDealerEditor>(QStringLiteral("TDealerEditor"));
  // The name comes from a function, not from a literal, so code that uses the same function cannot
  // drift away from the key entered here.
  ADialogs.Register<TMenuEditor>(MenuEditorClassName());
  AScreens.Register<TShopListForm>(QStringLiteral("TShopListForm"));
  AScreens.Register<TStaffListForm>(QStringLiteral("TStaffListForm"));
  ADialogs.Register<TStaffEditor>(QStringLiteral("TStaffEditor"));
  ADialogs.Register<TCourseMenuEditor>(QStringLiteral("TCourseMenuEditor"));
  ADialogs.Register<TMenuSheetEditor>(QStringLiteral("TMenuSheetEditor"));
  ADialogs.Register<TTargetEditor>(QString::fromLatin1(TargetEditorDialog));
  ADialogs.Register<TOrderEditor>(QString::fromLatin1(OrderEditorDialog));
  AScreens.Register<TMasterMenuForm>(QStringLiteral("TMasterMenuForm"));
  AScreens.Register<TShopDataMenuForm>(QStringLiteral("TShopDataMenuForm"));
  AScreens.Register<TStockMenuForm>(QStringLiteral("TStockMenuForm"));
  AScreens.Register<TMenuListForm>(QStringLiteral("TMenuListForm"));
  AScreens.Register<TMenuSheetForm>(QStringLiteral("TMenuSheetForm"));
  // The strings follow the spelling of the classes: Workshop with a small s here, WorkShop with a
  // capital S in the lines below. Keep that difference when copying a name.
  AScreens.Register<TWorkshopListForm>(QStringLiteral("TWorkshopListForm"));
  AScreens.Register<TWorkShopListByStaffForm>(QStringLiteral("TWorkShopListByStaffForm"));
  AScreens.Register<TWorkShopDetailForm>(QStringLiteral("TWorkShopDetailForm"));
  AScreens.Register<TWorkShopScheduleForm>(QStringLiteral("TWorkShopScheduleForm"));
  AScreens.Register<TWorkShopScheduleDetailForm>(QStringLiteral("TWorkShopScheduleDetailForm"));
  AScreens.Register<TWorkShopScheduleByStaffForm>(QStringLiteral("TWorkShopScheduleByStaffForm"));
}

}  // namespace pelok
