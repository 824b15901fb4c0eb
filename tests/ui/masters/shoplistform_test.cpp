/*
 * Opens the shop list screen on shops saved beforehand and checks its grid, its reorder dialog,
 * the message sent after an edit and the lock on editing. AddShop stores the shops and Open
 * prepares, shows and fills the form. Settings and shops therefore have to be written before Open,
 * or be followed by a refresh. Dialogs opened from the screen are answered by callbacks queued
 * before the action runs.
 */
#include "ui/masters/shoplistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "databases/settings/applicationsettings.h"
#include "lib/masterfactory.h"
#include "lib/menumasters.h"
#include "lib/messages.h"
#include "tests/support/screenfixture.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/masterlistform.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

class ShopListFormTest : public test::TScreenTest {
 protected:
  // The form is destroyed before the base fixture tears down. Left to the member's destructor, it
  // would outlive that teardown, because the fixture object is destroyed only after TearDown.
  void TearDown() override {
    FForm.reset();
    test::TScreenTest::TearDown();
  }
  void AddShop(int AID, const QString& AName, bool ADeleted = false) {
    TShop shop;
    shop.SetID(AID);
    // The ID also gives the key and the sort position: ID 2 becomes "12_2" in second place. The
    // grid rows thus follow the IDs until a test reorders them.
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(AID);
    shop.SetDeleted(ADeleted);
    FDb->SaveShop(&shop);
  }
  // The fixture keeps the form, so the reference stays valid until TearDown or another Open.
  TShopListForm& Open() {
    FForm = std::make_unique<TShopListForm>();
    Prepare(*FForm);
    FForm->resize(900, 400);
    FForm->show();
    FForm->RefreshDisplay();
    return *FForm;
  }
  std::unique_ptr<TShopListForm> FForm;
};

TEST_F(ShopListFormTest, SubsidiaryColumnFollowsTheMasters) {
  AddShop(1, "A店");
  AddShop(2, "B店");
  TShopListForm& form = Open();
  // Cells takes the column first and then the row, and row 0 holds the headings. The kind column
  // reads "美容" although AddShop sets no kind.
  EXPECT_EQ(form.Title(), "店舗管理");
  EXPECT_EQ(form.GridShop()->ColCount(), 5);
  EXPECT_EQ(form.GridShop()->Cells(1, 1), "A店");
  EXPECT_EQ(form.GridShop()->Cells(4, 1), "美容");
  test::SaveScreenshot(form, "shop-list.png");
  auto subsidiary = CreateMasterItem("SUBSIDIARY");
  subsidiary->SetName("株式会社ミドリ");
  FDb->SaveMaster(subsidiary.get());
  // The column appears only once a subsidiary master exists and the list is refreshed, which takes
  // the grid from 5 columns to 6.
  form.RefreshShopList();
  EXPECT_EQ(form.GridShop()->ColCount(), 6);
  EXPECT_EQ(form.GridShop()->Cells(5, 0), "所属");
}

TEST_F(ShopListFormTest, DeletedShopsOnlyOnRequestAndNeverReordered) {
  AddShop(1, "A店");
  AddShop(2, "閉店店舗", true);
  AddShop(3, "C店");
  TShopListForm& form = Open();
  // The heading row plus the two live shops. Showing the deleted one makes 4 and marks it in its
  // sorted place, row 2.
  EXPECT_EQ(form.GridShop()->RowCount(), 3);
  form.ToggleOption();
  form.CBoxShowDeleted()->setChecked(true);
  form.ToggleOption();
  ASSERT_EQ(form.GridShop()->RowCount(), 4);
  EXPECT_EQ(form.GridShop()->Cells(3, 2), "×");

  FModals.Expect([&](QDialog& ADialog) {
    auto& dialog = static_cast<TMasterOrderingDlg&>(ADialog);
    EXPECT_EQ(dialog.Grid()->RowCount(), 3);  // the two live shops
    // Row 2 is C店, the second live shop, and one step up puts it ahead of A店.
    dialog.Grid()->SetRow(2);
    dialog.ButtonUpClick(-1);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionOrderExecute();
  EXPECT_EQ(form.GridShop()->Cells(1, 1), "C店");
  EXPECT_EQ(FDb->GetShopName("12_3", false), "C店");
  TShopList stored{true};
  FDb->LoadShops(stored, false);
  // The load brings back three shops, so the deleted one is still stored although the dialog never
  // offered it.
  ASSERT_EQ(stored.Count(), 3);
  EXPECT_EQ(stored[0]->Key(), "12_3");
}

// A shop saved from the editor says so, so that the side panel shows its new name.
TEST_F(ShopListFormTest, ASavedShopSendsItsChange) {
  // The editor refuses a salon without a visit kind and a primary one. The shop gets both, so that
  // OK can go through once the name is changed.
  TService service;
  service.SetName("カット");
  FDb->SaveMaster(&service);
  AddShop(1, "A店");
  std::unique_ptr<TShop> shop = FDb->LoadShop("12_1");
  shop->ServiceKeys().Add(service.Key());
  shop->SetPrimaryServiceKey(service.Key());
  FDb->SaveShop(shop.get());
  TShopListForm& form = Open();
  QStringList sections;
  QObject receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<TSettingChangeMessageData>(
      &receiver, [&](const void*, const TSettingChangeMessageData& AData) {
        sections << AData.Section + "=" + AData.Value;
      });
  form.GridShop()->SetRow(1);
  FModals.Expect([&](QDialog& ADialog) {
    auto* name = ADialog.findChild<QLineEdit*>("EBoxName");
    EXPECT_NE(name, nullptr);
    if (name) name->setText("B店");
    dynamic_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEdit()->trigger();
  // Comparing the whole list also proves that exactly one message was sent, with the shop's key as
  // its value.
  EXPECT_EQ(sections, QStringList({"Shop=12_1"}));
  EXPECT_EQ(FDb->GetShopName("12_1", false), "B店");
}

TEST_F(ShopListFormTest, WithoutMasterEditOnlyBrowses) {
  // Written before the form opens, so that the form comes up with editing already forbidden.
  FApplicationSetting->WriteBool("AccessControl", "AllowMasterEdit", false);
  AddShop(1, "A店");
  TShopListForm& form = Open();
  EXPECT_FALSE(form.ActionOrder()->isEnabled());
  EXPECT_EQ(form.LabelMessage()->text(), "店舗情報の編集は禁止されています");
}

}  // namespace
}  // namespace pelok
