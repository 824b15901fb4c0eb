// The menus of a new company on the program's own registrations, at 1366x768: every menu
// button opens its screen without widening the main window, a master list shows the
// company's rows, no dialog opens empty, and the values a menu sets before a screen shows
// are what the screen shows, whichever button of a screen is clicked first.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <memory>

#include "databases/firstcompany.h"
#include "lib/coincounts.h"
#include "lib/shops.h"
#include "tests/programs/programshell.h"
#include "ui/common/dealerkindscreen.h"
#include "ui/common/mastertypescreen.h"
#include "ui/common/paymenttypescreen.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/expanels.h"
#include "ui/front/cashlistform.h"
#include "ui/front/coincounteditor.h"
#include "ui/masters/masterlistform.h"
#include "ui/shell/datamenuform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {
namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// Every modal dialog is looked at and cancelled: its title, and whether it shows anything
// besides its buttons.
class TLookingModalRunner : public TModalRunner {
 public:
  TLookingModalRunner() : FPrevious(SetModalRunner(this)) {}
  ~TLookingModalRunner() override { SetModalRunner(FPrevious); }
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    int shown = 0;
    for (QWidget* child : ADialog.findChildren<QWidget*>())
      if (child->isVisible() &&
          (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
           qobject_cast<QAbstractItemView*>(child) ||
           (qobject_cast<QAbstractButton*>(child) && child->property("checkable").toBool())))
        ++shown;
    Dialogs << ADialog.windowTitle() + (shown == 0 ? QStringLiteral(" (empty)") : QString());
    ADialog.hide();
    return mrCancel;
  }
  QStringList Dialogs;

 private:
  TModalRunner* FPrevious;
};

// A new company as pelok_setup leaves it: the default masters and the workstation's shop,
// the head office (so the menus show their office-only buttons too).
class MenuWalkTest : public test::TProgramShellTest {
 protected:
  void SetUp() override {
    TProgramShellTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareSalon();
  }
  static TMenuButton* Click(TMainForm& AMain, const QString& AMenu, const QString& ACommand,
                            int ATag = -1) {
    auto* menu = dynamic_cast<TDataMenuForm*>(AMain.ShowChildForm(AMenu));
    if (!menu) return nullptr;
    QApplication::processEvents();
    TMenuButton* button = nullptr;
    for (TMenuButtonCategory* category : menu->MenuPanel()->Categories())
      for (TMenuButton* b : category->Buttons())
        if (!button && b->CommandHint() == ACommand &&
            (ATag < 0 || b->property("Tag").toInt() == ATag))
          button = b;
    if (!button) return nullptr;
    button->click();
    QApplication::processEvents();
    return button;
  }
  static QString ImageName(const TMenuButton& AButton) {
    return ResourceModule() ? ResourceModule()->ImageName(AButton.ImageIndex(), 24) : QString();
  }
};

// One button of a menu and what the screen it opens shows of its before-show values.
struct TBeforeShowCase {
  const char* Menu;
  const char* Command;
  int Tag;
  // Checks the screen the button opened; the button for its caption and image.
  std::function<void(TBaseChildForm&, const TMenuButton&)> Check;
};

void ExpectMasterList(TBaseChildForm& AForm, const TMenuButton& AButton) {
  EXPECT_EQ(AForm.Title(), AButton.text());
  auto* list = dynamic_cast<IMasterTypeScreen*>(&AForm);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->MasterType(), AButton.CommandHint());
}

std::function<void(TBaseChildForm&, const TMenuButton&)> ExpectDealers(TDealerKind AKind) {
  return [AKind](TBaseChildForm& AForm, const TMenuButton& AButton) {
    auto* dealers = dynamic_cast<IDealerKindScreen*>(&AForm);
    ASSERT_NE(dealers, nullptr);
    EXPECT_EQ(dealers->DealerKind(), AKind);
    EXPECT_EQ(AForm.ImageName(),
              ResourceModule() ? ResourceModule()->ImageName(AButton.ImageIndex(), 24) : "");
  };
}

std::function<void(TBaseChildForm&, const TMenuButton&)> ExpectPayments(TPaymentType AType,
                                                                        const QString& ATitle,
                                                                        int AColumns) {
  return [=](TBaseChildForm& AForm, const TMenuButton&) {
    auto* payments = dynamic_cast<IPaymentTypeScreen*>(&AForm);
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->PaymentType(), AType);
    EXPECT_EQ(AForm.Title(), ATitle);
    auto* grid = AForm.findChild<TExGrid*>(QStringLiteral("PaymentTotalForm_GridTotal"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ColCount(), AColumns);
  };
}

void ExpectKindTotals(TBaseChildForm& AForm, const TMenuButton& AButton) {
  EXPECT_EQ(AForm.Title(), AButton.text() + "別集計表");
}

// Every button that sets values before its screen shows, grouped by the screen they share:
// each group is clicked through on a fresh main window in the table's order and again in the
// reverse order, and every screen shows the values of the button clicked last.
TEST_F(MenuWalkTest, EveryBeforeShowValueSurvivesTheScreensSetUpInBothOrders) {
  const std::vector<std::vector<TBeforeShowCase>> groups = {
      {{"TMasterMenuForm", "SUPPLIER", -1, ExpectDealers(dkSupplier)},
       {"TMasterMenuForm", "DEALER", -1, ExpectDealers(dkGeneral)},
       {"TMasterMenuForm", "MAKER", -1, ExpectDealers(dkMaker)}},
      {{"TShopDataMenuForm", "CREDITLIST", -1, ExpectPayments(ptCredit, "クレジット集計", 5)},
       {"TShopDataMenuForm", "GIFTLIST", -1, ExpectPayments(ptGift, "商品券集計", 4)}},
      {{"TCustomerTotalMenuForm", "CUSTOMERKIND", 0, ExpectKindTotals},
       {"TCustomerTotalMenuForm", "CUSTOMERKIND", 2, ExpectKindTotals},
       {"TCustomerTotalMenuForm", "CUSTOMERKIND", 7, ExpectKindTotals}},
      {{"TMasterMenuForm", "SUBSIDIARY", -1, ExpectMasterList},
       {"TMasterMenuForm", "JOB", -1, ExpectMasterList},
       {"TMasterMenuForm", "CATEGORY", -1, ExpectMasterList},
       {"TTimeCardMenuForm", "SHIFT", -1, ExpectMasterList},
       {"TMasterMenuForm", "TAG", -1, ExpectMasterList}},
  };
  for (const auto& group : groups)
    for (const bool reversed : {false, true}) {
      std::unique_ptr<TMainForm> main = NewMainForm(kScreenWidth, kScreenHeight);
      std::vector<TBeforeShowCase> order = group;
      if (reversed) std::reverse(order.begin(), order.end());
      for (const TBeforeShowCase& c : order) {
        SCOPED_TRACE(std::string(c.Command) + " " + std::to_string(c.Tag) +
                     (reversed ? " (reversed)" : ""));
        TMenuButton* button = Click(*main, c.Menu, c.Command, c.Tag);
        ASSERT_NE(button, nullptr);
        TBaseChildForm* screen = main->ActiveChildForm();
        ASSERT_NE(screen, nullptr);
        c.Check(*screen, *button);
      }
    }
}

// A staff member's attendance sheet, and the same sheet wider than the room a 1366 pixel
// screen leaves (its columns widened), scroll inside the window, which keeps its size.
TEST_F(MenuWalkTest, TheAttendanceSheetScrollsInsideTheWindow) {
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,sortIndex,"
      "status,suspended,deleted,updateTime) VALUES (12,1,'STAFF_12_1','12_3','佐藤','花子',1,"
      "0,0,0,NOW())");
  std::unique_ptr<TMainForm> main = NewMainForm(kScreenWidth, kScreenHeight);
  const QSize size = main->size();
  ASSERT_NE(Click(*main, "TShopDataMenuForm", "ATTENDANCE"), nullptr);
  auto* sheet = dynamic_cast<TAttendanceForm*>(main->ActiveChildForm());
  ASSERT_NE(sheet, nullptr);
  sheet->SetStaffKey(QStringLiteral("STAFF_12_1"));
  sheet->RefreshData(false);
  QApplication::processEvents();
  EXPECT_EQ(main->size(), size);
  test::SaveScreenshot(*main, "walk-attendance-staff.png");
  sheet->setMinimumWidth(1600);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(main->size(), size);
  EXPECT_LE(main->minimumSizeHint().width(), kScreenWidth);
  auto* area = main->findChild<QScrollArea*>(QStringLiteral("ScreensArea"));
  ASSERT_NE(area, nullptr);
  EXPECT_GT(sheet->width(), area->viewport()->width());
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  test::SaveScreenshot(*main, "walk-attendance-wide.png");
}

// The drawer counted from 入出金一覧 shows in its 実際のレジ金 and 差額, over which the
// cell's editor stands.
TEST_F(MenuWalkTest, TheDrawerCountShowsInTheCashList) {
  std::unique_ptr<TMainForm> main = NewMainForm(kScreenWidth, kScreenHeight);
  ASSERT_NE(Click(*main, "TShopDataMenuForm", "CASHLIST"), nullptr);
  auto* list = dynamic_cast<TCashListForm*>(main->ActiveChildForm());
  ASSERT_NE(list, nullptr);
  list->TotalGrid()->setFocus();
  list->TotalGrid()->SetEditorMode(true);
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TCoinCountEditor&>(ADialog);
    TCoinCounts counts = ClearCoinCounts();
    counts[mk10000] = 2;
    counts[mk1000] = 1;
    editor.SetCoinCounts(counts);
    editor.RefreshCoinGrid();
    return int(mrOk);
  });
  list->TotalGridEditButtonClick();
  QApplication::processEvents();
  EXPECT_EQ(list->TotalGrid()->Cells(4, 1), "21,000");
  EXPECT_EQ(list->TotalGrid()->Cells(5, 1), "＋21,000");
  EXPECT_EQ(list->TotalGrid()->InplaceEditor()->text(), "21,000");
  test::SaveScreenshot(*main, "walk-cashlist-counted.png");
}

// Every button of every data menu, each on the same main window as a salon clicks through
// them: the window stays within the screen, a master list lists the company's rows, and a
// dialog a button opens is not empty.
TEST_F(MenuWalkTest, EveryMenuButtonOpensItsScreenWithinTheScreen) {
  TLookingModalRunner modals;
  std::unique_ptr<TMainForm> main = NewMainForm(kScreenWidth, kScreenHeight);
  const QSize size = main->size();
  ASSERT_LE(size.width(), kScreenWidth);
  QStringList opened;
  for (const char* menuName : {"TMasterMenuForm", "TShopDataMenuForm", "TStockMenuForm",
                               "TTotalMenuForm", "TCustomerTotalMenuForm", "TTimeCardMenuForm"}) {
    auto* menu = dynamic_cast<TDataMenuForm*>(main->ShowChildForm(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    std::vector<std::pair<QString, int>> buttons;
    for (TMenuButtonCategory* category : menu->MenuPanel()->Categories())
      for (TMenuButton* button : category->Buttons())
        if (button->isEnabled())
          buttons.emplace_back(button->CommandHint(), button->property("Tag").toInt());
    EXPECT_FALSE(buttons.empty()) << menuName;
    test::SaveScreenshot(*main, QStringLiteral("walk-%1.png").arg(menuName).toLower());
    for (const auto& [command, tag] : buttons) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(menuName, command).arg(tag).toStdString());
      TMenuButton* button = Click(*main, menuName, command, tag);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(main->size(), size);
      EXPECT_LE(main->minimumSizeHint().width(), kScreenWidth);
      EXPECT_LE(main->minimumSizeHint().height(), kScreenHeight);
      TBaseChildForm* screen = main->ActiveChildForm();
      if (!screen) continue;
      opened << screen->ClassName();
      // Pictures of the screens the walk mended, for a person to look at.
      static const QStringList pictured = {"JOB",      "CATEGORY", "ATTENDANCE",
                                           "GIFTLIST", "CASHLIST", "DEALER"};
      if (pictured.contains(command) && QString::fromLatin1(menuName) != "TTimeCardMenuForm")
        test::SaveScreenshot(*main, "walk-" + command.toLower() + ".png");
      if (auto* list = dynamic_cast<TMasterListForm*>(screen)) {
        const qint64 rows = Int(QStringLiteral("SELECT COUNT(*) FROM master WHERE companyID IN "
                                               "(0,12) AND deleted=0 AND masterType='%1'")
                                    .arg(command));
        EXPECT_EQ(list->MasterList().Count(), rows);
        EXPECT_TRUE(list->Grid()->isVisible());
        EXPECT_EQ(list->Grid()->RowCount(), std::max<qint64>(rows + 1, 2));
        if (rows > 0) {
          EXPECT_FALSE(list->Grid()->Cells(1, 1).isEmpty());
        }
      }
    }
  }
  EXPECT_GE(opened.size(), 60);
  for (const QString& dialog : modals.Dialogs)
    EXPECT_FALSE(dialog.endsWith(" (empty)")) << dialog.toStdString();
}

}  // namespace
}  // namespace pelok
