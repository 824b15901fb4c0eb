/*
 * Checks the navigation pane: which categories are collapsed, how high they are, and which screens
 * their buttons open in the main window. Each test builds the pane over a real main form, a screen
 * registry and an ini file in a temporary folder. Panes of one test share those settings, so a
 * later pane shows what an earlier one stored. Screens are registered before the pane is built,
 * because the registry decides which of the tested buttons are enabled.
 */
#include "ui/shell/naviform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "databases/settings/localsettings.h"
#include "ui/common/directsearch.h"
#include "ui/shell/mainform.h"

namespace pelok {
namespace {

// Adds nothing to its base; its own type lets dynamic_cast prove that the registered class was the
// one created.
class TFrontScreen : public TBaseChildForm {};

// The customer search as the navigation sees it: it counts the searches it was asked for.
class TSearchScreen : public TBaseChildForm, public TDirectSearchScreen {
 public:
  void DirectSearch(const TStringList&, const QString&) override {}
  int ResultCount() const override { return Results; }
  bool NewSearch() override {
    ++Searches;
    return true;
  }
  // Set by the test to pretend that results are open; ResultCount() passes it on.
  int Results = 0;
  int Searches = 0;
};

class NaviFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    ASSERT_TRUE(FFolder.isValid());
    FSettings = std::make_unique<TLocalSetting>(FFolder.filePath("pelok.ini"));
    FMain = std::make_unique<TMainForm>(nullptr, &FRegistry);
  }
  std::unique_ptr<TNaviForm> NewNavi() {
    auto navi = std::make_unique<TNaviForm>(*FMain, FSettings.get());
    navi->Initialize();
    navi->resize(200, 900);
    navi->show();
    return navi;
  }
  // The names come in the order of Panels(), and the expected lists below rely on it.
  QStringList Collapsed(const TNaviForm& ANavi) const {
    QStringList names;
    for (TCategoryPanel* panel : ANavi.Panels())
      if (panel->Collapsed()) names << panel->objectName();
    return names;
  }

  // Members are destroyed in reverse order, so the main form goes before the registry it points
  // to. The panes are locals of the tests and go before both.
  TScreenRegistry FRegistry;
  QTemporaryDir FFolder;
  std::unique_ptr<TLocalSetting> FSettings;
  std::unique_ptr<TMainForm> FMain;
};

TEST_F(NaviFormTest, CollapsedCategoryStaysCollapsedInANewInstance) {
  {
    // The inner block destroys this pane, so the second one can know of the collapse only through
    // the settings.
    auto navi = NewNavi();
    EXPECT_TRUE(Collapsed(*navi).isEmpty());
    TCategoryPanel* customer = navi->Panel("PanelCustomer");
    EXPECT_EQ(customer->Header()->text().trimmed().left(4), "顧客管理");
    QTest::mouseClick(customer->Header(), Qt::LeftButton);
    // Several categories may be open at once without auto-expand.
    EXPECT_EQ(Collapsed(*navi), QStringList({"PanelCustomer"}));
    EXPECT_EQ(customer->height(), TCategoryPanel::kHeaderHeight + 2);
  }
  // The default is false, so true can only come from a stored value.
  EXPECT_TRUE(FSettings->ReadBool("NavigationCollapsed", "PanelCustomer", false));
  auto navi = NewNavi();
  EXPECT_EQ(Collapsed(*navi), QStringList({"PanelCustomer"}));
}

TEST_F(NaviFormTest, AutoExpandOpensTheLastExpandedAndExpandingOneCollapsesTheOthers) {
  FSettings->WriteBool("Navigation", "AutoExpand", true);
  FSettings->WriteString("Navigation", "LastExpanded", "PanelAnalyze");
  auto navi = NewNavi();
  // PanelAnalyze is the one panel not listed, so it alone is open.
  EXPECT_EQ(Collapsed(*navi), QStringList({"PanelFront", "PanelCustomer", "CategoryPanelData",
                                           "CategoryPanelOption"}));
  QTest::mouseClick(navi->Panel("CategoryPanelData")->Header(), Qt::LeftButton);
  EXPECT_EQ(Collapsed(*navi),
            QStringList({"PanelFront", "PanelCustomer", "PanelAnalyze", "CategoryPanelOption"}));

  // Switched off from the menu: expanding leaves the others as they are.
  navi->PopupOption()->popup(QPoint(0, 0));
  EXPECT_TRUE(navi->PopAutoExpand()->isChecked());
  navi->PopAutoExpand()->trigger();
  navi->PopupOption()->hide();
  // The default is true here, so false proves that the menu entry wrote the setting.
  EXPECT_FALSE(FSettings->ReadBool("Navigation", "AutoExpand", true));
  QTest::mouseClick(navi->Panel("PanelFront")->Header(), Qt::LeftButton);
  // CategoryPanelData was opened while auto-expand was on and stays open beside PanelFront, which
  // leaves three collapsed.
  EXPECT_EQ(Collapsed(*navi),
            QStringList({"PanelCustomer", "PanelAnalyze", "CategoryPanelOption"}));
}

TEST_F(NaviFormTest, PanelHeightsFollowTheVisibleButtonsWithAMinimumOf88) {
  auto navi = NewNavi();
  const int header = TCategoryPanel::kHeaderHeight;
  // Four buttons: 8 + 4 * (36 + 8).
  EXPECT_EQ(navi->Panel("PanelFront")->height(), 184 + header);
  // The staff score is hidden: two buttons, 96.
  EXPECT_EQ(navi->Panel("PanelAnalyze")->height(), 96 + header);
  navi->Button("ButtonCustomerAnalyze")->hide();
  // Arranges the group again now that one button is hidden. The remaining one needs 8 + 1 * (36 +
  // 8) = 52, which is below the minimum, so the height becomes 88.
  navi->ArrangeButtons();
  EXPECT_EQ(navi->Panel("PanelAnalyze")->height(), 88 + header);
  // Each button spans the group less 19 pixels, also after the pane is widened.
  QToolButton* summary = navi->Button("ButtonSummary");
  navi->resize(260, 900);
  // Lets the pending resize and layout events run before the geometry is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(summary->geometry(), QRect(8, 8, summary->parentWidget()->width() - 19, 36));
  // A width above 200 rules out a button still sized for the original pane of 200 pixels.
  EXPECT_GT(summary->width(), 200);
}

TEST_F(NaviFormTest, HiddenButtonsNeverShow) {
  auto navi = NewNavi();
  for (const char* name : {"ButtonStaffScore", "ButtonMail", "ButtonTest"})
    EXPECT_FALSE(navi->Button(name)->isVisible()) << name;
  // Setting up the buttons a second time must not bring the hidden ones back.
  navi->InitButtons();
  for (const char* name : {"ButtonStaffScore", "ButtonMail", "ButtonTest"})
    EXPECT_FALSE(navi->Button(name)->isVisible()) << name;
  // isVisible() is also false inside a parent that is not shown; this button proves that the pane
  // is shown and that the others are hidden themselves.
  EXPECT_TRUE(navi->Button("ButtonFront")->isVisible());
}

TEST_F(NaviFormTest, RegisteredScreenOpensFromItsButtonOthersAreDisabled) {
  FRegistry.Register<TFrontScreen>("TFrontForm");
  FMain->resize(1000, 700);
  FMain->show();
  auto navi = NewNavi();
  QToolButton* front = navi->Button("ButtonFront");
  EXPECT_TRUE(front->isEnabled());
  EXPECT_FALSE(navi->Button("ButtonTimeline")->isEnabled());
  // Enabled although the test registers no screen besides TFrontForm, unlike the timeline button
  // above.
  EXPECT_TRUE(navi->Button("ButtonSupport")->isEnabled());
  QTest::mouseClick(front, Qt::LeftButton);
  ASSERT_NE(FMain->ActiveChildForm(), nullptr);
  EXPECT_EQ(FMain->ActiveChildForm(), FMain->ChildForm("TFrontForm"));
  EXPECT_NE(dynamic_cast<TFrontScreen*>(FMain->ActiveChildForm()), nullptr);
}

TEST_F(NaviFormTest, TheCustomerSearchAsksForASearchOnlyWhileNoResultIsOpen) {
  FRegistry.Register<TSearchScreen>(CustomerSearchResultScreen);
  FMain->resize(1000, 700);
  FMain->show();
  auto navi = NewNavi();
  QToolButton* button = navi->Button("ButtonCustomerSearch");
  QTest::mouseClick(button, Qt::LeftButton);
  auto* screen = dynamic_cast<TSearchScreen*>(FMain->ActiveChildForm());
  ASSERT_NE(screen, nullptr);
  // The new screen reports 0 results, so the first click asks for a search. With Results at 1 the
  // second click leaves the count at 1.
  EXPECT_EQ(screen->Searches, 1);
  screen->Results = 1;
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(screen->Searches, 1);
}

}  // namespace
}  // namespace pelok
