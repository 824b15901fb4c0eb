/*
 * Tests the menu viewer, a window that shows a retail item's stock movements and a menu's monthly
 * sales. SetUp creates one retail item and one technical menu and lends the shop list to the
 * viewer; Stock and Sale then write movements for the item and sales for the technical menu
 * straight into the tables. Execute loads a menu for a shop, or for all shops with an empty key,
 * and the tests compare the grid texts, the tabs and the stock label with the rows written. The
 * viewer is one shared object that outlives a single Execute, so the shop chosen and the contents
 * carry over until they are replaced.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "lib/menus.h"
#include "tests/support/listoutput.h"
#include "tests/ui/front/frontscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/front/menuviewerwidget.h"

namespace pelok {
namespace {

// The clock stands at 2024-05-10; shops 12_3 "本店" and 12_2 "二号店".
class MenuViewerTest : public test::TFrontScreenTest {
 protected:
  void SetUp() override {
    TFrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    TMenuCategory category;
    category.SetName("物販");
    FDb->SaveMaster(&category);
    // Each tuple carries the address of the field that receives the new menu's key: FItem for the
    // retail item, FTech for the technical menu.
    for (auto [kind, name, key] :
         {std::tuple{mkItem, "シャンプー", &FItem}, std::tuple{mkTech, "カット", &FTech}}) {
      TSaleMenu menu(kind);
      menu.SetName(QString::fromUtf8(name));
      menu.SetCategoryKey(category.Key());
      FDb->SaveSaleMenu(&menu);
      *key = menu.Key();
    }
    FDb->LoadShops(FShops, false);
    FViewer = SharedMenuViewer();
    ASSERT_NE(FViewer, nullptr);
    FViewer->SetShops(&FShops);
  }
  void TearDown() override {
    // The viewer is shared, while FShops belongs to this test and dies with it, so the pointer is
    // withdrawn first. FViewer is still null if SetUp stopped early, and TearDown runs even then.
    if (FViewer) FViewer->SetShops(nullptr);
    TFrontScreenTest::TearDown();
  }
  // Writes a movement of the retail item. AKind is +1 for goods in, -1 for goods out and 0 for a
  // stocktake; ACount is stored without a sign, and the viewer adds it.
  void Stock(int AID, const char* AShop, int AKind, int AEnabled, int ACount, const char* ADate) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO stock(companyID,shopID,stockID,menuKey,shopKey,"
                                      "kind,enabled,count,caption,date) VALUES "
                                      "(12,3,%1,'%2','%3',%4,%5,%6,'入荷%1','%7')")
                           .arg(AID)
                           .arg(FItem, QString::fromUtf8(AShop))
                           .arg(AKind)
                           .arg(AEnabled)
                           .arg(ACount)
                           .arg(QString::fromUtf8(ADate)));
  }
  // Writes a month's sales of the technical menu. AYm is year and month as one number, such as
  // 202405, and the tax is the difference of the two amounts: 6600 - 6000 = 600.
  void Sale(int AID, const char* AShop, int AYm, int ACount, int AWithout, int AWith) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip_item(itemKey,menuKey,shopKey,ym,count,"
                                      "salesWithoutTax,salesTax,salesWithTax,isPaid,deleted) "
                                      "VALUES ('I%1','%2','%3',%4,%5,%6,%7,%8,1,0)")
                           .arg(AID)
                           .arg(FTech, QString::fromUtf8(AShop))
                           .arg(AYm)
                           .arg(ACount)
                           .arg(AWithout)
                           .arg(AWith - AWithout)
                           .arg(AWith));
  }
  static QList<QStringList> Lines(TExGrid* AGrid) {
    QList<QStringList> lines;
    // Starts at 1 to leave out the header row.
    for (int row = 1; row < AGrid->RowCount(); ++row) lines << AGrid->Rows(row);
    return lines;
  }
  // The cast is made on a reference, so a viewer of another class throws here and does not yield a
  // null pointer.
  TMenuViewer& Viewer() { return dynamic_cast<TMenuViewer&>(*FViewer); }
  bool TabShown(QWidget* ASheet) {
    return Viewer().PageMain()->isTabVisible(Viewer().PageMain()->indexOf(ASheet));
  }

  QString FItem, FTech;
  TShopList FShops{true};
  TMenuViewerWidget* FViewer = nullptr;
};

TEST_F(MenuViewerTest, ARetailItemListsItsMovementsAndItsStock) {
  Stock(1, "12_3", +1, 0, 50, "2022-12-01");  // switched off by the stocktake below
  Stock(2, "12_3", 0, 1, 10, "2023-03-01");
  Stock(3, "12_3", +1, 1, 5, "2023-11-20");
  Stock(4, "12_2", -1, 1, 2, "2024-01-15");
  Stock(5, "12_3", -1, 1, 3, "2024-05-02");
  ASSERT_TRUE(FViewer->Execute(FItem, ""));
  EXPECT_TRUE(FViewer->isVisible());
  EXPECT_EQ(Viewer().LabelMenuName()->text(), "シャンプー");
  EXPECT_TRUE(TabShown(Viewer().SheetHistory()));
  EXPECT_EQ(Viewer().PageMain()->currentWidget(), Viewer().SheetHistory());
  EXPECT_EQ(Viewer().PageMain()->tabText(Viewer().PageMain()->indexOf(Viewer().SheetSummary())),
            "販売集計");
  EXPECT_EQ(Viewer().ComboShop()->currentText(), "全店舗");
  // This year's dates are short; a previous year's first row is full and the rows below it
  // within that year short again.
  EXPECT_EQ(Lines(Viewer().Grid()),
            QList<QStringList>({{"-1", "05月02日", "入荷5", "-3", "本店"},
                                {"-1", "01月15日", "入荷4", "-2", "二号店"},
                                {"1", "2023年11月20日", "入荷3", "+5", "本店"},
                                {"0", "03月01日", "棚卸し", "10", "本店"}}));
  // The stocktake sets 10, then 5 come in and 2 and 3 go out: 10 + 5 - 2 - 3 = 10.
  EXPECT_EQ(Viewer().LabelStockCount()->text(), "現在庫は10個です");
  // The shown cells keep their bytes, with and without the shop column.
  test::ExpectGridCsvGolden(*Viewer().Grid(), FFolder.filePath("a.csv"), "menu_viewer_all.csv");

  // One shop drops the shop column and the other shop's rows.
  Viewer().ComboShop()->setCurrentIndex(Viewer().ComboShop()->findText("本店"));
  EXPECT_EQ(Viewer().ShopKey(), "12_3");
  EXPECT_EQ(Viewer().Grid()->ColCount(), 4);
  // The header and the three enabled movements of 本店.
  EXPECT_EQ(Viewer().Grid()->RowCount(), 4);
  // Without the 2 that left the other shop the count is 10 + 5 - 3 = 12.
  EXPECT_EQ(Viewer().LabelStockCount()->text(), "現在庫は12個です");

  // Disabled movements are listed but left out of the count.
  Viewer().SetOnlyEnabledHistory(false);
  ASSERT_EQ(Viewer().Grid()->RowCount(), 5);
  // The switched-off movement comes last as the oldest, and its date is full because it is the
  // first row of 2022.
  EXPECT_EQ(Viewer().Grid()->Rows(4), QStringList({"1", "2022年12月01日", "入荷1", "+50"}));
  test::ExpectGridCsvGolden(*Viewer().Grid(), FFolder.filePath("b.csv"), "menu_viewer_shop.csv");
  EXPECT_EQ(Viewer().LabelStockCount()->text(), "現在庫は12個です");
  // Row 4 is the disabled movement and row 3 the enabled stocktake. The disabled one has a text
  // colour of its own that differs from the enabled row's.
  TCellParam param;
  Viewer().Grid()->GetCellParam(1, 4, param);
  EXPECT_NE(param.TextColor, QColor());
  TCellParam enabled;
  Viewer().Grid()->GetCellParam(1, 3, enabled);
  EXPECT_NE(enabled.TextColor, param.TextColor);

  // Execute without a shop keeps the shop shown.
  FViewer->Execute(FItem);
  EXPECT_EQ(Viewer().ComboShop()->currentText(), "本店");
}

TEST_F(MenuViewerTest, ATechnicalMenuShowsOnlyItsMonthlySales) {
  Sale(1, "12_3", 202405, 2, 6000, 6600);
  Sale(2, "12_2", 202405, 1, 3000, 3300);
  Sale(3, "12_3", 202401, 1, 3000, 3300);
  Sale(4, "12_3", 202312, 3, 9000, 9900);
  Sale(5, "12_3", 202311, 1, 3000, 3300);
  Sale(6, "12_3", 202304, 9, 9000, 9900);  // more than twelve months back
  FViewer->SetTaxType(ttInclude);
  FViewer->Execute(FTech, "12_3");
  EXPECT_EQ(Viewer().ComboShop()->currentText(), "本店");
  EXPECT_FALSE(TabShown(Viewer().SheetHistory()));
  EXPECT_EQ(Viewer().PageMain()->currentWidget(), Viewer().SheetSummary());
  EXPECT_EQ(Viewer().PageMain()->tabText(Viewer().PageMain()->indexOf(Viewer().SheetSummary())),
            "売上集計");
  EXPECT_TRUE(Viewer().LabelStockCount()->isHidden());
  // The amounts include tax. The year appears at 202312, the first row of the previous year, and
  // not again at 202311; months without sales get no row.
  EXPECT_EQ(Lines(Viewer().SummaryGrid()),
            QList<QStringList>({{"202405", "5月", "2", "6,600"},
                                {"202401", "1月", "1", "3,300"},
                                {"202312", "2023年12月", "3", "9,900"},
                                {"202311", "11月", "1", "3,300"}}));
  test::ExpectGridCsvGolden(*Viewer().SummaryGrid(), FFolder.filePath("c.csv"),
                            "menu_viewer_summary.csv");

  // Without tax, and the sales follow the shop chosen.
  FViewer->SetTaxType(ttExclude);
  // Index 0 stands for all shops, so May adds up both: 2 + 1 = 3 sold and 6000 + 3000 = 9000
  // without tax.
  Viewer().ComboShop()->setCurrentIndex(0);
  EXPECT_EQ(Viewer().SummaryGrid()->Rows(1), QStringList({"202405", "5月", "3", "9,000"}));
}

TEST_F(MenuViewerTest, AnUnknownMenuHidesThePagesAndClearsTheName) {
  // A known menu is loaded first, so that there is a name and a page for the unknown key to clear.
  FViewer->Execute(FItem, "");
  FViewer->Execute("MENU_12_999", "");
  EXPECT_EQ(Viewer().LabelMenuName()->text(), "");
  EXPECT_TRUE(Viewer().PageMain()->isHidden());
  // The header and one blank row, in both grids.
  EXPECT_EQ(Viewer().Grid()->RowCount(), 2);
  EXPECT_EQ(Viewer().SummaryGrid()->RowCount(), 2);
  EXPECT_EQ(SharedMenuViewer(), FViewer);
}

// The viewer is a window of its own: Escape and its button close it, and it closes when the
// list that opened it gives way to another screen. Its columns fit its width.
TEST_F(MenuViewerTest, ClosesByKeyButtonAndWithItsListAndItsColumnsFit) {
  Stock(1, "12_3", +1, 1, 5, "2023-11-20");
  Stock(2, "12_2", -1, 1, 2, "2024-01-15");
  // A plain widget stands in for the list screen that opens the viewer. It is the grid's parent
  // and deletes it.
  QWidget screen;
  screen.resize(600, 400);
  auto* grid = new TExGrid(&screen);
  grid->SetColCount(2);
  grid->SetRowCount(2);
  screen.show();
  ASSERT_TRUE(ShowMenuViewerAtCell(grid, FItem, "", ttInclude, &FShops));
  ASSERT_TRUE(FViewer->isVisible());
  for (bool withShop : {true, false}) {
    // The second round shows one shop, which drops the shop column, so the widths are checked for
    // both layouts.
    if (!withShop) Viewer().SetShopKey("12_3");
    TExGrid* history = Viewer().Grid();
    EXPECT_LE(history->TotalGridWidth(), history->viewport()->width()) << withShop;
    // The longest text of each column fits its width.
    for (int row = 0; row < history->RowCount(); ++row)
      for (int col = 1; col < history->ColCount(); ++col)
        EXPECT_LE(history->fontMetrics().horizontalAdvance(history->Cells(col, row)) + 4,
                  history->ColWidths(col))
            << history->Cells(col, row).toStdString();
  }
  test::SaveScreenshot(*FViewer, "menu-viewer.png");

  FViewer->activateWindow();
  // The key press is sent to the grid, not to the window, so Escape has to work while the focus is
  // inside the viewer.
  QApplication::setActiveWindow(FViewer);
  QTest::keyClick(Viewer().Grid(), Qt::Key_Escape);
  EXPECT_FALSE(FViewer->isVisible());

  FViewer->Execute(FItem, "");
  Viewer().ButtonClose()->click();
  EXPECT_FALSE(FViewer->isVisible());

  ASSERT_TRUE(ShowMenuViewerAtCell(grid, FItem, "", ttInclude, &FShops));
  // Hiding the screen takes the grid out of sight with it, and the viewer opened from that grid
  // has to close too.
  screen.hide();
  EXPECT_FALSE(FViewer->isVisible());
}

}  // namespace
}  // namespace pelok
