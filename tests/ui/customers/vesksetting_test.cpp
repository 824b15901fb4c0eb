/*
 * Tests the settings screen that shows the shop's web address with its QR code, the menus offered
 * there and the staff. A test writes settings or master data, opens the form and clicks its real
 * buttons. Dialogs opened by a click wait for an answer, so the helper that answers one is called
 * before the click. Changes are checked in the grids, after a renewed display and in the database.
 * The staff editor is replaced by a small dialog registered under its name, whose static lists
 * tell what the form asked of it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include "databases/pelokdatabase.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/staffs.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/common/menuselector.h"
#include "ui/common/staffeditdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/vesksettingform.h"

namespace pelok {
namespace {

// The staff editor as the masters' folder will register it: records the pages it was asked
// to open on and gives the member another capacity, as an OK with a change would.
class TStaffEditorDouble : public TBaseDialog, public TStaffEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  // The member is only borrowed: Execute changes it through this pointer, so it has to live until
  // then.
  void SetStaff(TStaff* AStaff) override { FStaff = AStaff; }
  void SetInitialPageIndex(int AValue) override { Pages.push_back(AValue); }
  // Opened takes the page in force at this moment, which tells the page the editor opened on from
  // one set afterwards. A page has to be set first, since Pages.back() on an empty vector is
  // undefined.
  bool Execute() override {
    Opened.push_back(Pages.back());
    FStaff->SetDefaultCapacity(5);
    SetModified(true);
    return true;
  }
  // Static because the form gets the dialog from the registry and the test holds no pointer to it;
  // the lists therefore outlive a test and are cleared before use.
  static inline std::vector<int> Pages;
  static inline std::vector<int> Opened;

 private:
  TStaff* FStaff = nullptr;
};

class VeskSettingTest : public test::TCustomerScreenTest {
 protected:
  void SetUp() override {
    TCustomerScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The service comes first, then the category, then the menus, because the later records refer
    // to the earlier ones by key.
    TService service;
    service.SetName("美容");
    service.SetShortName("美");
    FDb->SaveMaster(&service);
    TMenuCategory category;
    category.SetName("カット");
    category.SetServiceKey(service.Key());
    category.SetMenuKind(mkTech);
    FDb->SaveMaster(&category);
    FCut = AddMenu("カット", category.Key(), service.Key(), 1);
    FColor = AddMenu("カラー", category.Key(), service.Key(), 2);
  }
  void TearDown() override {
    // The registry is not part of the fixture. An editor left in it would still be there for a
    // later test, whose edit button would then not start disabled.
    DialogRegistry().Unregister(QString::fromLatin1(StaffEditorDialog));
    TCustomerScreenTest::TearDown();
  }
  QString AddMenu(const QString& AName, const QString& ACategory, const QString& AService,
                  int ASortIndex) {
    TSaleMenu menu(mkTech);
    menu.SetName(AName);
    menu.SetCategoryKey(ACategory);
    menu.SetServiceKey(AService);
    menu.SetSortIndex(ASortIndex);
    menu.SetMinutes(30);
    menu.SetTaxType(ttExclude);
    // The menu list shows the 4,000 of this price beside 税別, and the line break of the comment
    // below as a space.
    menu.SetPrice(TPrice(4000, 400, 4400));
    menu.SetComment("一行目\r\n二行目");
    menu.SetUsages({muSale});
    FDb->SaveSaleMenu(&menu);
    return menu.Key();
  }
  TVeskSettingForm* Open() { return OpenScreen<TVeskSettingForm>("TVeskSettingForm"); }
  // The reorder dialog's run: the first row moved down, then OK.
  void ExpectFirstRowDown() {
    // The cast to a reference throws if another dialog appears. The argument 1 sends the row down,
    // in spite of the button's name.
    FModals.Expect([](QDialog& ADialog) {
      auto& dialog = dynamic_cast<TMasterOrderingDlg&>(ADialog);
      dialog.Grid()->SetRow(1);
      dialog.ButtonUpClick(1);
      QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
  }
  // The selector's run: the rows of the names clicked, then OK.
  void ExpectSelection(const QStringList& ANames) {
    // ANames is captured by value because the handler runs after this function has returned. The
    // rows are clicked in the order of the names, not in that of the grid.
    FModals.Expect([ANames](QDialog&) {
      TMenuSelector& selector = GetMenuSelector();
      TExGrid& grid = *selector.GridMenu();
      for (const QString& name : ANames)
        for (int row = 1; row < grid.RowCount(); ++row)
          if (grid.Cells(1, row) == name)
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, row).center());
      selector.ButtonOK()->click();
      return int(mrNone);
    });
  }
  QStringList MenuRows(TVeskSettingForm& AForm) {
    QStringList rows;
    TExGrid& grid = *AForm.MenuGrid();
    // Column 0 is left out; the blank row of an empty list gives five bars and no text.
    for (int row = 1; row < grid.RowCount(); ++row) rows << grid.Rows(row).mid(1).join('|');
    return rows;
  }
  // Saves the QR code through the save dialog under AName; the file's path.
  QString SaveQR(TVeskSettingForm& AForm, const QString& AName) {
    const QString path = QDir(FFolder.path()).filePath(AName);
    FModals.Expect([path](QDialog& ADialog) {
      auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
      EXPECT_EQ(dialog.defaultSuffix(), "png");
      // fileNameEdit is the object name of the input in Qt's own file dialog. Without it the
      // dialog is cancelled, no file appears and the caller fails on opening it.
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      if (!edit) return int(mrCancel);
      edit->setText(path);
      return int(mrOk);
    });
    AForm.ButtonQRcodeSaveToFile()->click();
    return path;
  }

  QString FCut;
  QString FColor;
};

TEST_F(VeskSettingTest, TheAccountGivesTheAddressItsLinkAndAQRCodeThatReadsBack) {
  FApplicationSetting->WriteString("VESK", "Account", "salon1");
  FApplicationSetting->WriteString("VESK", "Domain", "vesk.invalid");
  TVeskSettingForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->EditAccount()->text(), "salon1");
  EXPECT_TRUE(form->EditAccount()->isReadOnly());
  EXPECT_EQ(form->VeskURL(), "https://salon1.vesk.invalid");
  EXPECT_TRUE(QUrl(form->VeskURL()).host().startsWith("salon1."));
  EXPECT_EQ(form->LabelVeskURL()->text(),
            "<a href=\"https://salon1.vesk.invalid\">https://salon1.vesk.invalid</a>");
  // One pixel per module with the quiet zone: white border, the finder's corner black.
  const QImage& code = form->QRBitmap();
  ASSERT_FALSE(code.isNull());
  EXPECT_EQ(code.width(), code.height());
  // A QR code is 21 + 4n modules wide, and the 8 are the four modules of quiet zone on both sides;
  // hence (3, 3) is still border and (4, 4) the first module.
  EXPECT_EQ((code.width() - 8 - 21) % 4, 0);
  EXPECT_EQ(code.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(code.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(code.pixel(4, 4), qRgb(0, 0, 0));

  const QString zbar = QStandardPaths::findExecutable("zbarimg");
  ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed";
  // A .png suffix, also in upper case, gives PNG data. The .jpg name gives BMP data, which is why
  // the format is named when that picture is read below. The saved picture is 255 pixels a side,
  // more than the one pixel per module of QRBitmap.
  for (const auto& [name, magic] : {std::pair<QString, QByteArray>{"qr.png", "\x89PNG"},
                                    {"qr2.PNG", "\x89PNG"},
                                    {"qr.jpg", "BM"}}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = SaveQR(*form, name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4).startsWith(magic));
    EXPECT_EQ(QImage(path, name.endsWith(".jpg") ? "BMP" : nullptr).size(), QSize(255, 255));
    QProcess reader;
    reader.start(zbar, {"--quiet", "--raw", path});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // With --raw the reader prints the bare text; trimmed takes off the line end.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), form->VeskURL());
  }

  test::SaveScreenshot(MainForm(), "vesk-setting.png");

  // The web view is made at the first click on the address.
  EXPECT_EQ(form->WebBrowser(), nullptr);
  form->LabelVeskURLLinkClick();
  ASSERT_NE(form->WebBrowser(), nullptr);
  auto* view = form->findChild<QWidget*>("WebBrowser");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->parentWidget()->objectName(), "PanelBrowser");
  // A second click loads again in the same view.
  form->LabelVeskURLLinkClick();
  EXPECT_EQ(form->findChildren<QWidget*>("WebBrowser").size(), 1);
}

TEST_F(VeskSettingTest, WithoutTheServicesDomainThereIsNoAddress) {
  // Only the account is set. Without the domain no host can be formed, so the code, its save
  // button and the web view are not available either.
  FApplicationSetting->WriteString("VESK", "Account", "salon1");
  TVeskSettingForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->EditAccount()->text(), "salon1");
  EXPECT_EQ(form->VeskURL(), "");
  EXPECT_EQ(form->LabelVeskURL()->text(), "");
  EXPECT_TRUE(form->QRBitmap().isNull());
  EXPECT_FALSE(form->ButtonQRcodeSaveToFile()->isEnabled());
  form->LabelVeskURLLinkClick();
  EXPECT_EQ(form->WebBrowser(), nullptr);
}

// The web sheet is made by the first addition and keeps its own rows: deleting a menu
// there leaves the menu master alone.
TEST_F(VeskSettingTest, TheFirstAdditionStoresTheWebSheetAndDeletingLeavesTheMaster) {
  TVeskSettingForm* form = Open();
  ASSERT_TRUE(form);
  // The form knows the sheet's key, made of the shop and the number 1001, before a sheet is
  // stored; the load below that finds nothing confirms that opening alone creates none.
  EXPECT_EQ(form->MenuSheetKey(), "MENUSHEET_12_3_1001");
  EXPECT_EQ(MenuRows(*form), QStringList({"|||||"}));
  EXPECT_FALSE(FDb->LoadMenuSheet("MENUSHEET_12_3_1001", false));

  // カラー is chosen first although カット has the lower sort index, so the rows below show the order of
  // choosing.
  ExpectSelection({"カラー", "カット"});
  form->ButtonAddMenu()->click();
  std::unique_ptr<TMenuSheet> sheet = FDb->LoadMenuSheet("MENUSHEET_12_3_1001", false);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->ID(), 1001);
  EXPECT_EQ(sheet->Name(), "VESK用メニュー");
  EXPECT_EQ(sheet->ShopKey(), "12_3");
  const QStringList both{"カラー|美|4,000|税別|30|一行目 二行目",
                         "カット|美|4,000|税別|30|一行目 二行目"};
  EXPECT_EQ(MenuRows(*form), both);
  // Building the display again checks that the order was not just on the screen.
  form->RefreshDisplay();
  EXPECT_EQ(MenuRows(*form), both);

  // Reordered, the sheet keeps the new order.
  ExpectFirstRowDown();
  form->ButtonSortMenu()->click();
  const QStringList reordered{both[1], both[0]};
  EXPECT_EQ(MenuRows(*form), reordered);
  form->RefreshDisplay();
  EXPECT_EQ(MenuRows(*form), reordered);

  // After the reordering カラー stands in row 2. The answer to the question is queued before the
  // click that asks it.
  form->MenuGrid()->SetRow(2);
  FBoxes.Expect(mrYes);
  form->ButtonDeleteMenu()->click();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "「カラー」を予約システムから削除します。\r\nよろしいですか？");
  EXPECT_EQ(MenuRows(*form), QStringList({both[1]}));
  form->RefreshDisplay();
  EXPECT_EQ(MenuRows(*form), QStringList({both[1]}));
  std::unique_ptr<TSaleMenu> master = FDb->LoadSaleMenu(FColor);
  ASSERT_TRUE(master);
  EXPECT_FALSE(master->Deleted());
}

TEST_F(VeskSettingTest, TheStaffPageListsTheShopsStaffAndEditorsWaitForTheirRegistration) {
  auto addStaff = [this](const QString& AName, const QString& AShop, const QString& ADisplay,
                         int ACapacity) {
    TStaff staff;
    staff.SetFamilyName(AName);
    staff.SetShopKey(AShop);
    staff.SetDefaultCapacity(ACapacity);
    staff.SetComment("メモ\nです");
    if (!ADisplay.isEmpty()) staff.DisplayShopKeys().Add(ADisplay);
    FDb->SaveStaff(&staff);
    return staff.Key();
  };
  // The shop's own member and the one of 12_9 displayed in 12_3 are listed; 高橋, who is in 12_9
  // alone, is not. Column 0 of the grid holds the keys.
  const QString own = addStaff("佐藤", "12_3", "", 2);
  const QString shown = addStaff("鈴木", "12_9", "12_3", 1);
  addStaff("高橋", "12_9", "", 4);
  TVeskSettingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid& grid = *form->StaffGrid();
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 1), own);
  EXPECT_EQ(grid.Cells(0, 2), shown);
  EXPECT_EQ(grid.Cells(4, 1), "2");
  EXPECT_EQ(grid.Cells(5, 1), "メモ です");
  // Neither the staff editor nor a menu editor is registered in this folder's fixture.
  EXPECT_FALSE(form->ButtonEditStaff()->isEnabled());
  EXPECT_FALSE(form->ButtonEditMenu()->isEnabled());

  // Once registered, the editor opens on the detail page, is set back to the first page
  // afterwards, and a change is saved and listed.
  DialogRegistry().Register<TStaffEditorDouble>(QString::fromLatin1(StaffEditorDialog));
  TStaffEditorDouble::Pages.clear();
  TStaffEditorDouble::Opened.clear();
  form->RefreshDisplay();
  EXPECT_TRUE(form->ButtonEditStaff()->isEnabled());
  // Row 2 is the member of the other shop, whose capacity goes from 1 to the 5 written by the
  // double.
  grid.SetRow(2);
  form->ButtonEditStaff()->click();
  EXPECT_EQ(TStaffEditorDouble::Opened, std::vector<int>({4}));
  // The 4 is set before Execute and the 0 after it, so Opened holds just the 4.
  EXPECT_EQ(TStaffEditorDouble::Pages, std::vector<int>({4, 0}));
  EXPECT_EQ(FDb->LoadStaff(shown)->DefaultCapacity(), 5);
  EXPECT_EQ(grid.Cells(4, 2), "5");

  // Reordered, the staff keep the new order.
  ExpectFirstRowDown();
  form->ButtonSortStaff()->click();
  EXPECT_EQ(grid.Cells(0, 1), shown);
  EXPECT_EQ(grid.Cells(0, 2), own);
}

}  // namespace
}  // namespace pelok
