// The shared screen fixture as a screen test uses it: nothing but the fixture, a registered
// screen and a registered dialog, each reading the test's database through its context.

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/shops.h"
#include "tests/support/shellfixture.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

// Shows the name of the account's shop; reads it while the screen is being made, so a
// context handed after Initialize would be too late.
class TShopNameScreen : public TBaseChildForm {
 public:
  QLabel* Label = nullptr;

 protected:
  void InitForm() override {
    TBaseChildForm::InitForm();
    Label = new QLabel(ClientArea());
    Label->setText(Database().GetShopName(Account().ShopKey(), false));
  }
};

class TShopNameDialog : public TBaseDialog {
 public:
  QString Name;

 protected:
  void RefreshDialog() override {
    Name = Database().GetShopName(Account().ShopKey(), false);
    TBaseDialog::RefreshDialog();
  }
};

class ScreenFixtureTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    TShop shop;
    shop.SetID(3);
    shop.SetKey("12_3");
    shop.SetName("駅前店");
    FDb->SaveShop(&shop);
  }
};

TEST_F(ScreenFixtureTest, RegisteredScreenAndDialogReadTheShopThroughTheirContext) {
  FScreens.Register<TShopNameScreen>("TShopNameScreen");
  auto* screen = OpenScreen<TShopNameScreen>("TShopNameScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Label->text(), "駅前店");
  EXPECT_EQ(&screen->Database(), FDb.get());
  EXPECT_EQ(MainForm().ActiveChildForm(), screen);

  FDialogs.Register<TShopNameDialog>("TShopNameDialog");
  FModals.Expect([](QDialog&) { return int(mrOk); });
  auto& dialog = static_cast<TShopNameDialog&>(FDialogs.Dialog("tshopnamedialog"));
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Name, "駅前店");
  // The holder keeps the one instance, whichever way it is asked for.
  EXPECT_EQ(&DialogHolder().Get<TShopNameDialog>(), &dialog);
}

TEST_F(ScreenFixtureTest, FixturePinsTheClockAndRefusesWhatItDoesNotKnow) {
  EXPECT_EQ(Now(), PinnedNow());
  EXPECT_THROW(FDialogs.Dialog("TMissingDlg"), EApplicationError);
  EXPECT_THROW(MainForm().ShowChildForm("TMissingForm"), EApplicationError);
  // Without a context the bases say what is missing instead of following a null pointer.
  TShopNameScreen bare;
  EXPECT_THROW(bare.Initialize(), EApplicationError);
}

// The fixture run by hand inside a test, to see what it leaves behind.
class TFixtureRun : public test::TShellTest {
 public:
  void Begin() { SetUp(); }
  void End() { TearDown(); }
  void TestBody() override {}
  void Use() {
    FScreens.Register<TShopNameScreen>("TShopNameScreen");
    OpenScreen<TShopNameScreen>("TShopNameScreen");
    DialogHolder().Get<TShopNameDialog>();
    // The router's box comes once the test's events run, at the latest in TearDown.
    FBoxes.Expect(mrOk);
    ExceptionRouter().HandleException(
        std::make_exception_ptr(EApplicationError(QStringLiteral("失敗"))));
  }
};

TEST(ScreenFixtureLifeTest, EverythingTheFixtureInstallsIsUndoneAfterTheTest) {
  TMessageBoxes* boxes = &MessageBoxes();
  TModalRunner* modals = &ModalRunner();
  {
    TFixtureRun run;
    run.Begin();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_NE(&MessageBoxes(), boxes);
    EXPECT_NE(&ModalRunner(), modals);
    EXPECT_NE(ResourceModule(), nullptr);
    EXPECT_NE(DialogHolder().Context(), nullptr);
    EXPECT_NE(GetWidgetManager().Context(), nullptr);
    EXPECT_EQ(Now(), test::TScreenTest::PinnedNow());
    run.Use();
    EXPECT_EQ(DialogHolder().Count(), 1);
    EXPECT_TRUE(ExceptionRouter().BoxPending());
    run.End();
  }
  EXPECT_EQ(&MessageBoxes(), boxes);
  EXPECT_EQ(&ModalRunner(), modals);
  EXPECT_EQ(ResourceModule(), nullptr);
  EXPECT_EQ(DialogHolder().Count(), 0);
  EXPECT_EQ(DialogHolder().Context(), nullptr);
  EXPECT_EQ(GetWidgetManager().Context(), nullptr);
  EXPECT_FALSE(ExceptionRouter().BoxPending());
  EXPECT_EQ(ExceptionRouter().LocalLog(), nullptr);
  EXPECT_EQ(ExceptionRouter().DatabaseLog(), nullptr);
  EXPECT_NE(Now(), test::TScreenTest::PinnedNow());
}

}  // namespace
}  // namespace pelok
