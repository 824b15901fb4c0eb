/*
 * Opens the two totals menus through the shell's navigation buttons and checks what they offer and
 * where each button leads. FromNavigation registers the screens, shows the main window and clicks,
 * and the tests cast the result to the menu they expect. ExpectEveryButtonOpensItsScreen then
 * walks the buttons, returning to the menu before each click. The outside ranking pages depend on
 * shared settings, which are written before the menu is opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "tests/support/uidoubles.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/expanels.h"
#include "ui/shell/naviform.h"
#include "ui/totals/customerkindform.h"
#include "ui/totals/totalmenuforms.h"
#include "ui/totals/webbrowserform.h"

namespace pelok {
namespace {

class TotalMenusTest : public test::TTotalsScreenTest {
 protected:
  // The menu the navigation button AButton opens.
  TDataMenuForm* FromNavigation(const char* AButton) {
    RegisterTotals();
    MainForm().InitUI();
    MainForm().resize(1280, 900);
    MainForm().show();
    QToolButton* button = MainForm().NaviForm()->Button(AButton);
    // A fatal assertion cannot be used in a function that returns a value, so this records the
    // failure and the next line returns null for the caller to assert on.
    EXPECT_TRUE(button && button->isEnabled());
    if (!button) return nullptr;
    button->click();
    QApplication::processEvents();
    return dynamic_cast<TDataMenuForm*>(MainForm().ActiveChildForm());
  }
  // Counts the shown buttons of each category. Visibility is asked relative to the category's
  // parent, so the count doesn't depend on the menu itself being on screen.
  static QList<int> ButtonCounts(const TMenuButtonPanel& APanel) {
    QList<int> counts;
    for (TMenuButtonCategory* category : APanel.Categories()) {
      int shown = 0;
      for (TMenuButton* button : category->Buttons())
        shown += button->isVisibleTo(category->parentWidget()) ? 1 : 0;
      counts << shown;
    }
    return counts;
  }
  // Clicks every button; each must open the class its command names.
  void ExpectEveryButtonOpensItsScreen(TDataMenuForm& AMenu, QString (*AScreenOf)(const QString&)) {
    for (TMenuButtonCategory* category : AMenu.MenuPanel()->Categories())
      for (TMenuButton* button : category->Buttons()) {
        const QString screen = AScreenOf(button->CommandHint());
        SCOPED_TRACE(button->text().toStdString());
        // A fatal failure leaves only this helper, so the remaining buttons go unchecked while the
        // calling test carries on.
        ASSERT_FALSE(screen.isEmpty());
        if (!FScreens.IsRegistered(screen)) {
          // Dark until registered; then it opens.
          AMenu.RefreshDisplay();
          EXPECT_FALSE(button->isEnabled());
          FScreens.Register<TBaseChildForm>(screen);
        }
        // The previous click left another screen active, so the menu is brought back first. The
        // refresh then lets the button pick up a screen registered just above.
        ShowChild(AMenu);
        AMenu.RefreshDisplay();
        ASSERT_TRUE(button->isEnabled());
        button->click();
        ASSERT_TRUE(MainForm().ActiveChildForm());
        // Comparing with the instance held under that class name catches a button that opens some
        // other screen.
        EXPECT_EQ(MainForm().ActiveChildForm(), MainForm().ChildForm(screen));
      }
  }
  void ShowChild(TDataMenuForm& AMenu) { MainForm().ShowChildForm(AMenu.ClassName()); }
};

TEST_F(TotalMenusTest, TheTotalsMenuOffersFifteenScreensAndTheOutsidePagesOnlyWhenOn) {
  auto* menu = dynamic_cast<TTotalMenuForm*>(FromNavigation("ButtonSummary"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Title(), "期間集計メニュー");
  // 5 + 2 + 3 + 2 + 3 gives the fifteen screens.
  EXPECT_EQ(ButtonCounts(*menu->MenuPanel()), QList<int>({5, 2, 3, 2, 3}));
  EXPECT_EQ(menu->MenuPanel()->Categories().at(3)->text(), "ランキング");
  test::SaveScreenshot(MainForm(), "totals-menu.png");
  // Built once: a second showing adds nothing.
  menu->hide();
  menu->show();
  EXPECT_EQ(menu->MenuPanel()->Categories().size(), 5);
  ExpectEveryButtonOpensItsScreen(*menu, &TotalMenuScreen);
  FBoxes.AcceptAll();
  // A null sender carries no command, so the message ends right after its colon.
  menu->MenuButtonClickProc(nullptr);
  ASSERT_FALSE(FBoxes.Boxes().empty());
  EXPECT_EQ(FBoxes.Boxes().back().Text, "不明なコマンドです:");
}

TEST_F(TotalMenusTest, TheOutsideRankingPagesFollowTheSharedSettings) {
  FApplicationSetting->WriteBool("WebRanking", "Enabled", true);
  FApplicationSetting->WriteString("WebRanking", "URL", "https://ranking.test/");
  FApplicationSetting->WriteString("WebRanking", "Name", "");
  FApplicationSetting->WriteBool("Quorin", "Enabled", true);
  test::TRecordingLauncher launcher;
  auto* menu = dynamic_cast<TTotalMenuForm*>(FromNavigation("ButtonSummary"));
  ASSERT_TRUE(menu);
  // The two ranking screens of the plain menu plus the two outside pages.
  EXPECT_EQ(ButtonCounts(*menu->MenuPanel()).at(3), 4);
  TMenuButton* web = menu->FindButton("WEBRANKING");
  ASSERT_TRUE(web);
  EXPECT_EQ(web->text(), "");  // an empty name stays empty
  ASSERT_TRUE(web->isEnabled());
  web->click();
  EXPECT_EQ(launcher.Calls, QStringList({"open https://ranking.test/"}));
  menu->FindButton("QUORINRANKING")->click();
  // No address was stored for this page, so the built-in one is used.
  EXPECT_EQ(launcher.Calls.last(), "open " + DefaultRankingUrl());
  EXPECT_EQ(launcher.Calls.size(), 2);
}

// Without the default browser a ranking page opens in the program's own browser screen.
TEST_F(TotalMenusTest, ARankingPageOpensInTheBrowserScreenWhenTheDefaultBrowserIsOff) {
  FApplicationSetting->WriteBool("WebRanking", "Enabled", true);
  FApplicationSetting->WriteString("WebRanking", "URL", "https://ranking.test/");
  FApplicationSetting->WriteBool("WebRanking", "UseDefaultBrowser", false);
  test::TRecordingLauncher launcher;
  auto* menu = dynamic_cast<TTotalMenuForm*>(FromNavigation("ButtonSummary"));
  ASSERT_TRUE(menu);
  menu->FindButton("WEBRANKING")->click();
  EXPECT_TRUE(launcher.Calls.isEmpty());
  auto* browser = dynamic_cast<TWebBrowserForm*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(browser);
  // No name was stored here, and the page still has a title; only a name stored as empty stays
  // empty, as in the test above.
  EXPECT_EQ(browser->Title(), "外部 ランキング");
}

TEST_F(TotalMenusTest, TheCustomerMenuOpensItsScreensAndTheKindScreenWithItsKind) {
  auto* menu = dynamic_cast<TCustomerTotalMenuForm*>(FromNavigation("ButtonCustomerAnalyze"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Title(), "顧客分析メニュー");
  EXPECT_EQ(ButtonCounts(*menu->MenuPanel()), QList<int>({3, 8}));
  QStringList kinds;
  for (TMenuButton* button : menu->MenuPanel()->Categories().at(1)->Buttons())
    kinds << button->text();
  EXPECT_EQ(kinds, QStringList({"来店動機", "新規来店動機", "職業", "年代", "会員種別",
                                "顧客ランク", "来店方法", "エリア"}));
  test::SaveScreenshot(MainForm(), "customer-menu.png");
  ExpectEveryButtonOpensItsScreen(*menu, &CustomerTotalMenuScreen);

  // Each kind button hands its kind; the screen keeps one instance.
  int kind = 0;
  for (TMenuButton* button : menu->MenuPanel()->Categories().at(1)->Buttons()) {
    // The kind screen from the last round is still active, so the menu has to come back before the
    // next click.
    ShowChild(*menu);
    button->click();
    auto* form = dynamic_cast<TCustomerKindTotalForm*>(MainForm().ActiveChildForm());
    ASSERT_TRUE(form);
    // The kind is the button's position from 0 to 7, so changing the order of the buttons or of
    // the kinds breaks this.
    EXPECT_EQ(form->Kind(), kind);
    EXPECT_EQ(form->Title(), button->text() + "別集計表");
    ++kind;
  }
}

}  // namespace
}  // namespace pelok
