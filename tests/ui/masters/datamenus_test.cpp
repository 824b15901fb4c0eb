/*
 * Checks the menu screens whose buttons open other screens: which buttons the settings bring in,
 * which of them the screen registry enables, and what is handed to the screen that opens. Some
 * tests click inside the main window and look at the child form that becomes active; others build
 * a menu form alone, then prepare, show and refresh it. Settings are written before a form is
 * built, while registrations and the mail account are picked up by a later refresh.
 */
#include "ui/masters/datamenus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "lib/mailaccounts.h"
#include "tests/support/shellfixture.h"
#include "ui/common/dealerkindscreen.h"
#include "ui/common/paymenttypescreen.h"
#include "ui/controls/expanels.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/masterregistration.h"
#include "ui/shell/naviform.h"

namespace pelok {
namespace {

// A payment totals screen as the menu sees it, until the real one is registered.
class TPaymentScreenDouble : public TBaseChildForm, public IPaymentTypeScreen {
 public:
  using TBaseChildForm::TBaseChildForm;
  TPaymentType PaymentType() const override { return FType; }
  void SetPaymentType(TPaymentType AValue) override { FType = AValue; }
  // Begins with a type that no case expects, so a match proves that the menu has set it.
  TPaymentType FType = ptCash;
};

class DataMenusTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    // Fills the registries before any menu is shown, because a button is enabled only if its
    // screen is registered.
    RegisterMasterScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  // Opens the screen in the main window, then sizes and shows that window and lets events run, so
  // that the buttons are laid out before they are clicked.
  template <class T>
  T* Open(const QString& AName) {
    T* form = OpenScreen<T>(AName);
    MainForm().resize(1280, 900);
    MainForm().show();
    QApplication::processEvents();
    return form;
  }
  // Lists the command words of one category in button order. ACategory counts from 0 and must
  // exist.
  static QStringList Commands(const TMenuButtonPanel& APanel, int ACategory) {
    QStringList result;
    for (TMenuButton* button : APanel.Categories().at(ACategory)->Buttons())
      result << button->CommandHint();
    return result;
  }
  // ASSERT cannot be used in a function that returns a value, so a button that is not found is
  // reported and answered with null. Otherwise the result is whatever child form is active after
  // the click; if nothing opened, that is still the menu.
  TBaseChildForm* Click(TDataMenuForm& AMenu, const QString& ACommand) {
    TMenuButton* button = AMenu.FindButton(ACommand);
    EXPECT_TRUE(button) << ACommand.toStdString();
    if (!button) return nullptr;
    EXPECT_TRUE(button->isEnabled()) << ACommand.toStdString();
    button->click();
    return MainForm().ActiveChildForm();
  }
};

TEST_F(DataMenusTest, TheNavigationOpensEachMenuAndItsButtonsFollowTheRegistry) {
  // Has to come before the navigation buttons are used; tests that open a menu directly do without
  // it.
  MainForm().InitUI();
  struct TCase {
    const char* Button;
    const char* Screen;
    const char* Title;
    const char* Shot;
  };
  const TCase cases[] = {
      {"ButtonMasterAdmin", "TMasterMenuForm", "マスター管理メニュー", "master-menu.png"},
      {"ButtonShopDataMenu", "TShopDataMenuForm", "店舗データ管理メニュー", "shopdata-menu.png"},
      {"ButtonStockList", "TStockMenuForm", "在庫管理メニュー", "stock-menu.png"},
  };
  MainForm().resize(1280, 900);
  MainForm().show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Screen);
    QToolButton* button = MainForm().NaviForm()->Button(c.Button);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(MainForm().ActiveChildForm());
    EXPECT_EQ(MainForm().ActiveChildForm()->ClassName(), c.Screen);
    EXPECT_EQ(MainForm().ActiveChildForm()->Title(), c.Title);
    QApplication::processEvents();
    test::SaveScreenshot(MainForm(), c.Shot);
  }
  // Registered screens light up, the others stay dark until they are registered.
  auto* stock = dynamic_cast<TStockMenuForm*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(stock);
  QString dark;
  for (TMenuButtonCategory* category : stock->MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons()) {
      const QString screen = StockMenuScreen(button->CommandHint());
      EXPECT_EQ(button->isEnabled(), FScreens.IsRegistered(screen)) << screen.toStdString();
      // Remembers the last disabled button for the step below.
      if (!button->isEnabled()) dark = button->CommandHint();
    }
  EXPECT_TRUE(stock->FindButton("STOCKLIST")->isEnabled());
  // Once every stock screen is registered, no button is left to light up.
  if (dark.isEmpty()) return;
  // Registers a plain form under the name of the dark button's screen. The refresh enables the
  // button, and the class name seen after the click proves that this registration was used.
  FScreens.Register<TBaseChildForm>(StockMenuScreen(dark));
  stock->RefreshDisplay();
  EXPECT_EQ(Click(*stock, dark)->ClassName(), "TBaseChildForm");
}

TEST_F(DataMenusTest, MenuMastersFollowAllowMenuChange) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    FApplicationSetting->WriteBool("AccessControl", "AllowMenuChange", allowed);
    // Each pass needs a new form, since the buttons are built once and a later change of the
    // setting would not reach them.
    auto form = std::make_unique<TMasterMenuForm>();
    Prepare(*form);
    form->show();
    form->RefreshDisplay();
    TMenuButtonPanel& panel = *form->MenuPanel();
    ASSERT_EQ(panel.Categories().size(), 3);
    EXPECT_EQ(panel.Categories().at(2)->text(), "メニュー関連");
    const QStringList commands = Commands(panel, 2);
    EXPECT_EQ(commands.first(), allowed ? "SERVICE" : "MENUSHEET");
    // The four commands checked below make the difference: 11 with them, 7 without.
    EXPECT_EQ(commands.size(), allowed ? 11 : 7);
    for (const char* hidden : {"SERVICE", "AGGREGATE", "CATEGORY", "MENU"})
      EXPECT_EQ(commands.contains(hidden), allowed) << hidden;
    // Built once: a second showing adds nothing.
    form->hide();
    form->show();
    EXPECT_EQ(panel.Categories().size(), 3);
  }
}

TEST_F(DataMenusTest, MasterMenuHandsTheListsTheirTypeTitleAndImage) {
  auto* menu = Open<TMasterMenuForm>("TMasterMenuForm");
  ASSERT_TRUE(menu);
  auto* list = dynamic_cast<TMasterListForm*>(Click(*menu, "GENERATION"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Title(), "年代");
  // The list form is told which master to show, so type, title and image all have to come from the
  // menu.
  EXPECT_EQ(list->MasterType(), "GENERATION");
  EXPECT_EQ(list->ImageName(), "social-buffer");

  struct TDealerCase {
    const char* Command;
    TDealerKind Kind;
    const char* Image;
  };
  const TDealerCase dealers[] = {{"SUPPLIER", dkSupplier, "android-cart"},
                                 {"MAKER", dkMaker, "fa-building"},
                                 {"DEALER", dkGeneral, "person"}};
  for (const TDealerCase& c : dealers) {
    SCOPED_TRACE(c.Command);
    // Returns to the same menu object, so the pointer taken at the start can be clicked again.
    ASSERT_EQ(MainForm().ShowChildForm("TMasterMenuForm"), menu);
    TBaseChildForm* form = Click(*menu, c.Command);
    // A cast across to an interface: it gives null if the opened form does not implement it, and
    // the test needs no concrete class.
    auto* screen = dynamic_cast<IDealerKindScreen*>(form);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->DealerKind(), c.Kind);
    EXPECT_EQ(form->ImageName(), c.Image);
  }
  for (const char* command : {"SHOP", "STAFF"}) {
    ASSERT_EQ(MainForm().ShowChildForm("TMasterMenuForm"), menu);
    EXPECT_EQ(Click(*menu, command)->ClassName(), MasterMenuScreen(command));
  }
}

TEST_F(DataMenusTest, ShopDataMenuSetsThePaymentTypeAndRefusesUnknownWords) {
  // The double goes in under the name the menu asks for, so both commands open it.
  FScreens.Register<TPaymentScreenDouble>("TPaymentTotalForm");
  auto* menu = Open<TShopDataMenuForm>("TShopDataMenuForm");
  ASSERT_TRUE(menu);
  // Both words lead to one screen, so the payment type must be set at each opening and not just at
  // the first.
  for (auto [command, type] : {std::pair{"CREDITLIST", ptCredit}, std::pair{"GIFTLIST", ptGift}}) {
    ASSERT_EQ(MainForm().ShowChildForm("TShopDataMenuForm"), menu);
    auto* payments = dynamic_cast<TPaymentScreenDouble*>(Click(*menu, command));
    ASSERT_TRUE(payments) << command;
    EXPECT_EQ(payments->PaymentType(), type);
  }
  // Back to the menu, so that the last check can tell that the unknown word opened nothing.
  ASSERT_EQ(MainForm().ShowChildForm("TShopDataMenuForm"), menu);

  // A button outside any panel, handed straight to the click handler, is the way to send a word
  // the menu does not know.
  TMenuButton stray(QStringLiteral("?"), nullptr);
  stray.SetCommandHint("NOSUCHCOMMAND");
  FBoxes.Expect(mrOk);
  menu->MenuButtonClickProc(&stray);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes().back().Text, "コマンドが割り当てられていません");
  EXPECT_EQ(MainForm().ActiveChildForm(), menu);
}

TEST_F(DataMenusTest, ShopDataButtonsFollowTheirSettings) {
  // Gives a new form at each call, because the buttons are chosen from the settings in force when
  // the form is built.
  auto build = [&] {
    auto form = std::make_unique<TShopDataMenuForm>();
    Prepare(*form);
    form->show();
    form->RefreshDisplay();
    return form;
  };
  auto plain = build();
  for (const char* absent : {"VESK", "COPYDATALIST", "BACKUPTIMECARD", "TIMECARDLOCKLIST",
                             "TIMECARDADJUSTLOG", "ICCARDLIST", "STAFFCOUNT", "WORKSHOP"})
    EXPECT_FALSE(plain->FindButton(absent)) << absent;
  for (const char* present : {"SCHEDULELIST", "ATTENDANCE", "ATTENDANCELIST", "TIMECARDSUMMARY"})
    EXPECT_TRUE(plain->FindButton(present)) << present;
  // The default settings give four categories; the ones below add a fifth.
  EXPECT_EQ(plain->MenuPanel()->Categories().size(), 4);

  FApplicationSetting->WriteBool("VESK", "Enabled", true);
  FApplicationSetting->WriteBool("ICReader", "Enabled", true);
  FApplicationSetting->WriteBool("WorkShop", "IsAdmin", true);
  // This one works the other way round: the schedule button is there by default and goes when the
  // setting is false.
  FApplicationSetting->WriteBool("TimeCard", "ShowSchedule", false);
  FLocalSetting->WriteString("Database", "SourceDatabase", "pelok_old");
  FLocalSetting->WriteBool("Account", "IsSystemAdmin", true);
  FLocalSetting->WriteBool("TimeCard", "EnabledBackup", true);
  auto full = build();
  for (const char* present :
       {"VESK", "COPYDATALIST", "BACKUPTIMECARD", "ICCARDLIST", "STAFFCOUNT", "WORKSHOP"})
    EXPECT_TRUE(full->FindButton(present)) << present;
  EXPECT_FALSE(full->FindButton("SCHEDULELIST"));
  EXPECT_EQ(full->MenuPanel()->Categories().size(), 5);
}

TEST_F(DataMenusTest, TheOutsideReservationButtonFollowsTheShopsMailAccountAtEachRefresh) {
  auto form = std::make_unique<TShopDataMenuForm>();
  Prepare(*form);
  form->show();
  form->RefreshDisplay();
  ASSERT_TRUE(form->HotpepperButton());
  // The button exists from the start and is merely hidden, unlike the buttons above that are not
  // built at all.
  EXPECT_TRUE(form->HotpepperButton()->isHidden());

  TMailAccount account;
  // The account has to hang under the logged-in shop, as the button depends on that shop's own
  // options.
  account.SetParentKey(FAccount.ShopKey());
  account.SetOptions({moUseHotpepper});
  FDb->SaveMaster(&account);
  // The same form is refreshed, not rebuilt, so the mail account must be read again each time.
  form->RefreshDisplay();
  EXPECT_FALSE(form->HotpepperButton()->isHidden());
}

}  // namespace
}  // namespace pelok
