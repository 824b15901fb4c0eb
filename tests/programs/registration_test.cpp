#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <algorithm>

#include "lib/textcompare.h"
#include "programs/pelok/registrations.h"
#include "tests/support/shellfixture.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/menuediting.h"
#include "ui/common/namededitors.h"
#include "ui/common/staffeditor.h"
#include "ui/common/targeteditor.h"
#include "ui/masters/masterregistration.h"
#include "ui/shell/naviform.h"
#include "ui/totals/dashboardform.h"
#include "ui/totals/targettransitionform.h"

namespace pelok {
namespace {

// The screens the shell opens by name that no feature folder builds yet. A name leaves the
// list when its screen is registered; the test says so when one is left behind.
const QStringList NotYetBuilt = {
    "TTestForm",
};

// What is wrong with the names the shell uses: a name neither registered nor awaited (a
// misspelling, a screen dropped), an awaited name that is registered by now, an awaited
// name nobody uses any more.
QStringList Problems(const TScreenRegistry& ARegistry, const QStringList& AUsed,
                     const QStringList& APending) {
  auto contains = [](const QStringList& AList, const QString& AName) {
    return std::any_of(AList.begin(), AList.end(),
                       [&](const QString& AEntry) { return SameKey(AEntry, AName); });
  };
  QStringList result;
  for (const QString& name : AUsed)
    if (!ARegistry.IsRegistered(name) && !contains(APending, name))
      result << "not registered: " + name;
  for (const QString& name : APending) {
    if (ARegistry.IsRegistered(name)) result << "registered, leave the list: " + name;
    if (!contains(AUsed, name)) result << "used nowhere: " + name;
  }
  return result;
}

class ProgramRegistrationTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    for (TFeatureRegistration registration : PelokRegistrations())
      registration(FScreens, GetWidgetManager(), FDialogs);
  }
  // Every screen name of the navigation, the notices and the home command.
  QStringList UsedNames() {
    MainForm().InitUI();
    return MainForm().NaviForm()->ScreenNames() + TMainForm::CommandScreenNames();
  }
};

TEST_F(ProgramRegistrationTest, EveryScreenTheShellOpensIsRegisteredOrAwaited) {
  const QStringList used = UsedNames();
  EXPECT_GE(used.size(), 15);
  EXPECT_EQ(Problems(FScreens, used, NotYetBuilt), QStringList());
}

TEST_F(ProgramRegistrationTest, DialogsOpenedByNameOfferTheInterfacesOtherFoldersCastTo) {
  EXPECT_NE(dynamic_cast<TSlipEditorDialog*>(&FDialogs.Dialog(SlipEditorClassName())), nullptr);
  EXPECT_NE(dynamic_cast<TCustomerEditorDialog*>(&FDialogs.Dialog(CustomerEditorClassName())),
            nullptr);
  EXPECT_NE(dynamic_cast<TCashItemEditorDialog*>(&FDialogs.Dialog(CashItemEditorClassName())),
            nullptr);
  EXPECT_NE(dynamic_cast<TTargetEditorDialog*>(&FDialogs.Dialog(TargetEditorClassName())), nullptr);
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

TEST_F(ProgramRegistrationTest, CheckCatchesMisspeltLeftOverAndUnusedNames) {
  TScreenRegistry registry;
  registry.Register<TBaseChildForm>("TFrontForm");
  struct TCase {
    QStringList Used;
    QStringList Pending;
    QStringList Expected;
  };
  const TCase cases[] = {
      {{"TFrontForm", "tmaillistform"}, {"TMailListForm"}, {}},
      {{"TFrontFrom"}, {}, {"not registered: TFrontFrom"}},
      {{"TFrontForm"}, {"TFrontForm"}, {"registered, leave the list: TFrontForm"}},
      {{}, {"TMailListForm"}, {"used nowhere: TMailListForm"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Problems(registry, c.Used, c.Pending), c.Expected) << c.Used.join(',').toStdString();
}

}  // namespace
}  // namespace pelok
