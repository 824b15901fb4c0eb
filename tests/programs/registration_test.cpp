#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStringList>

#include "lib/customers.h"
#include "lib/textcompare.h"
#include "tests/programs/programshell.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/menuediting.h"
#include "ui/common/namededitors.h"
#include "ui/common/staffeditdialog.h"
#include "ui/common/targeteditdialog.h"
#include "ui/customers/customerviewer.h"
#include "ui/front/customeroperationdlg.h"
#include "ui/masters/masterregistration.h"
#include "ui/shell/naviform.h"
#include "ui/totals/dashboardform.h"
#include "ui/totals/targettransitionform.h"

namespace pelok {
namespace {

// The names the shell uses that nothing registered: a misspelling, a screen dropped.
QStringList Problems(const TScreenRegistry& ARegistry, const QStringList& AUsed) {
  QStringList result;
  for (const QString& name : AUsed)
    if (!ARegistry.IsRegistered(name)) result << "not registered: " + name;
  return result;
}

class ProgramRegistrationTest : public test::TProgramShellTest {
 protected:
  // Every screen name of the navigation, the notices and the home command.
  QStringList UsedNames() {
    MainForm().InitUI();
    return MainForm().NaviForm()->ScreenNames() + TMainForm::CommandScreenNames();
  }
};

TEST_F(ProgramRegistrationTest, EveryScreenTheShellOpensIsRegistered) {
  const QStringList used = UsedNames();
  EXPECT_GE(used.size(), 15);
  EXPECT_EQ(Problems(FScreens, used), QStringList());
}

TEST_F(ProgramRegistrationTest, DialogsOpenedByNameOfferTheInterfacesOtherFoldersCastTo) {
  EXPECT_NE(dynamic_cast<TSlipEditorDialog*>(&FDialogs.Dialog(SlipEditorClassName())), nullptr);
  EXPECT_NE(dynamic_cast<TCustomerEditorDialog*>(&FDialogs.Dialog(CustomerEditorClassName())),
            nullptr);
  EXPECT_NE(dynamic_cast<TCashItemEditorDialog*>(&FDialogs.Dialog(CashItemEditorClassName())),
            nullptr);
  EXPECT_NE(dynamic_cast<TTargetEditorDialog*>(&FDialogs.Dialog(TargetEditorClassName())), nullptr);
  EXPECT_NE(dynamic_cast<TOrderEditorDialog*>(&FDialogs.Dialog(OrderEditorClassName())), nullptr);
  EXPECT_NE(dynamic_cast<TMenuEditing*>(&FDialogs.Dialog(MenuEditorClassName())), nullptr);
  EXPECT_NE(dynamic_cast<TCourseMenuEditing*>(&FDialogs.Dialog(CourseMenuEditorClassName())),
            nullptr);
  EXPECT_NE(
      dynamic_cast<TStaffEditorDialog*>(&FDialogs.Dialog(QString::fromLatin1(StaffEditorDialog))),
      nullptr);
}

// The stock list opens from its dashboard link, and the target transition's "目標入力" runs
// the target editor at once.
TEST_F(ProgramRegistrationTest, TheStockListAndTheTargetEditorAreReached) {
  auto* dashboard = OpenScreen<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(dashboard);
  dashboard->OpenLink("stocklist");
  ASSERT_TRUE(MainForm().ActiveChildForm());
  EXPECT_EQ(MainForm().ActiveChildForm()->ClassName(), "TStockListForm");
  MainForm().resize(1200, 700);
  MainForm().show();
  QApplication::processEvents();
  test::SaveScreenshot(MainForm(), "stock-list-from-dashboard.png");

  // As the program registers its dialogs: in the registry every screen asks.
  TScreenRegistry screens;
  RegisterMasterScreens(screens, GetWidgetManager(), DialogRegistry());
  auto* transition = OpenScreen<TTargetTransitionForm>("TTargetTransitionForm");
  ASSERT_TRUE(transition);
  ASSERT_TRUE(transition->ActionTargetInput()->isEnabled());
  FModals.Expect([](QDialog& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), "目標入力");
    test::SaveScreenshot(ADialog, "target-editor-from-transition.png");
    return int(mrCancel);
  });
  transition->ActionTargetInput()->trigger();
  EXPECT_EQ(FModals.Runs(), 1);
}

// A member card's operation dialog holds the program's own customer card, showing the
// card's customer and none of the card's tool buttons.
TEST_F(ProgramRegistrationTest, TheCustomerOperationDialogShowsTheProgramsCustomerCard) {
  TCustomer customer;
  customer.SetShopID(3);
  customer.SetFamilyName("山田");
  customer.SetFirstName("花子");
  FDb->SaveCustomer(customer);
  TCustomerOperationDlg& dialog = GetCustomerOperationDlg();
  auto* card = dynamic_cast<TCustomerViewerWidget*>(dialog.Viewer());
  ASSERT_NE(card, nullptr);
  dialog.SetCustomerKey(customer.Key());
  FModals.Expect([&](QDialog& ADialog) {
    EXPECT_EQ(card->LabelName()->text(), "山田 花子");
    test::SaveScreenshot(ADialog, "customer-operation.png");
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(dialog.ExecuteOperation(), csrCanceled);
}

TEST_F(ProgramRegistrationTest, CheckCatchesMisspeltNames) {
  TScreenRegistry registry;
  registry.Register<TBaseChildForm>("TFrontForm");
  EXPECT_EQ(Problems(registry, {"TFrontForm", "tfrontform"}), QStringList());
  EXPECT_EQ(Problems(registry, {"TFrontFrom"}), QStringList({"not registered: TFrontFrom"}));
}

// The web engine is opened with the first web view (ui/common/webview.h), Qt Charts with the
// first chart (ui/totals/totalchart.h), the libraries of updates, badges, QR codes and IC
// cards by their loaders at their first call: the program with every screen linked maps none
// of them before.
TEST(ProgramLibrariesTest, LibrariesOpenedOnFirstUseAreNotLoadedWithTheProgram) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  for (const char* library :
       {"libQt6WebEngine", "libpelok_webview", "libQt6Charts", "libQt6OpenGL", "libpelok_charts",
        "libzip.", "libzint.", "libqrencode.", "libpcsclite."})
    EXPECT_FALSE(mapped.contains(library)) << library;
}

}  // namespace
}  // namespace pelok
