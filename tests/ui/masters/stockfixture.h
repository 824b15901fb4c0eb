#pragma once
// The goods of the stock screens' tests: two shops (本店 12_3 and 駅前店 12_4) with a
// member of staff each, a goods service with three goods categories, two suppliers, seven
// stock-managed goods in the 本店 sheet (シャンプーA warns at 5) and one goods item whose
// stock is not managed, tax 10 %, the clock at 2025-04-10.

#include <QTest>
#include <initializer_list>

#include "databases/pelokdatabase.h"
#include "databases/stockcounts.h"
#include "lib/companies.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stocks.h"
#include "tests/support/screenfixture.h"
#include "ui/common/menuviewer.h"
#include "ui/controls/exgrid.h"

namespace pelok::test {

// The item-history viewer as the stock screens see it: it notes what it was asked to show.
class TMenuViewerDouble : public TMenuViewerWidget {
 public:
  using TMenuViewerWidget::TMenuViewerWidget;
  struct TShown {
    QString MenuKey;
    QString ShopKey;
    TTaxType TaxType = ttExclude;
    const TObjectList<TShop>* Shops = nullptr;
    int Runs = 0;
  };
  static TShown& Shown() {
    static TShown shown;
    return shown;
  }
  // Registers the double in the widget catalogue and forgets what was shown.
  static void Register() {
    Shown() = TShown();
    GetWidgetManager().AddCatalog<TMenuViewerDouble>(MenuViewerCaption());
  }
  const TObjectList<TShop>* Shops() const override { return Shown().Shops; }
  void SetShops(const TObjectList<TShop>* AValue) override { Shown().Shops = AValue; }
  TTaxType TaxType() const override { return Shown().TaxType; }
  void SetTaxType(TTaxType AValue) override { Shown().TaxType = AValue; }
  bool Execute(const QString& AMenuKey, const QString& AShopKey) override {
    Shown().ShopKey = AShopKey;
    show();
    return Execute(AMenuKey);
  }
  bool Execute(const QString& AMenuKey) override {
    Shown().MenuKey = AMenuKey;
    ++Shown().Runs;
    return true;
  }
};

class TStockScreenTest : public TScreenTest {
 protected:
  struct TGoods {
    const char* Name;
    int Category;  // index into FCategories
    int Supplier;  // index into FSuppliers
    qint32 Price;
    qint32 Cost;
    bool Managed;
  };

  void SetUp() override {
    TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 4, 10, 10, 0, 0, 0));
    AddShop(3, "本店");
    AddShop(4, "駅前店");
    FStaffA = AddStaff("田中", "12_3");
    FStaffB = AddStaff("鈴木", "12_4");
    TService service;
    service.SetName("物販");
    service.SetMenuKinds(TMenuKinds{mkItem});
    FDb->SaveMaster(&service);
    FServiceKey = service.Key();
    for (const char* name : {"シャンプー", "トリートメント", "スタイリング"}) {
      TMenuCategory category;
      category.SetName(QString::fromUtf8(name));
      category.SetMenuKind(mkItem);
      category.SetServiceKey(FServiceKey);
      FDb->SaveMaster(&category);
      FCategories << category.Key();
    }
    for (const char* name : {"ミドリ商事", "アオバ産業"}) {
      std::unique_ptr<TDealer> dealer = CreateDealer(dkSupplier);
      dealer->SetDealerKind(dkSupplier);
      dealer->SetName(QString::fromUtf8(name));
      dealer->SetShortName(QString::fromUtf8(name));
      FDb->SaveDealer(dealer.get());
      FSuppliers << dealer->Key();
    }
    const TGoods goods[] = {
        {"シャンプーA", 0, 0, 2000, 800, true},      {"シャンプーB", 0, 1, 2400, 1000, true},
        {"シャンプーC", 0, 0, 3000, 1200, true},     {"トリートメントA", 1, 0, 2500, 900, true},
        {"トリートメントB", 1, 1, 2800, 1100, true}, {"ワックス", 2, 1, 1800, 600, true},
        {"スプレー", 2, 0, 1500, 500, true},         {"試供品", 0, 0, 0, 0, false}};
    for (const TGoods& item : goods) {
      TSaleMenu menu(mkItem);
      menu.SetName(QString::fromUtf8(item.Name));
      menu.SetCategoryKey(FCategories[item.Category]);
      menu.SetSupplierKey(FSuppliers[item.Supplier]);
      menu.SetTaxType(ttExclude);
      menu.SetForSale(true);
      menu.SetManageStock(item.Managed);
      if (QString::fromUtf8(item.Name) == QStringLiteral("シャンプーA")) menu.SetWarningCount(5);
      TPrice price;
      price.SetValue(item.Price, ttExclude, 0.1);
      menu.SetPrice(price);
      TPrice cost;
      cost.SetValue(item.Cost, ttExclude, 0.1);
      menu.SetCost(cost);
      FDb->SaveSaleMenu(&menu);
      FGoods << menu.Key();
    }
    TMenuSheet sheet;
    sheet.SetShopID(3);
    sheet.SetShopKey("12_3");
    sheet.SetName("本店メニュー");
    FDb->LoadSaleMenus(sheet.Menus());
    FDb->SaveMenuSheet(&sheet);
    FSheetKey = sheet.Key();
  }

  void AddShop(int AID, const QString& AName) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    FDb->SaveShop(&shop);
  }
  QString AddStaff(const QString& AFamily, const QString& AShopKey) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetShortName(AFamily);
    staff.SetShopKey(AShopKey);
    staff.DisplayShopKeys().Add(AShopKey);
    FDb->SaveStaff(&staff);
    return staff.Key();
  }

  // Types AText into the cell as a user does, key by key, and leaves it with Enter.
  static void TypeIntoCell(TExGrid& AGrid, int ACol, int ARow, const QString& AText) {
    AGrid.FocusCell(ACol, ARow);
    QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, AGrid.CellRect(ACol, ARow).center());
    ASSERT_TRUE(AGrid.EditorMode());
    AGrid.InplaceEditor()->selectAll();
    QTest::keyClick(AGrid.InplaceEditor(), Qt::Key_Delete);
    // Kana have no key of their own: they arrive as the input method commits them.
    bool ascii = true;
    for (QChar c : AText) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(AGrid.InplaceEditor(), AText);
    else
      AGrid.InplaceEditor()->insert(AText);
    QTest::keyClick(AGrid.InplaceEditor(), Qt::Key_Return);
  }

  struct TLine {
    int Goods;  // index into FGoods
    int Count;
  };
  // A stored movement of the shop dated ADay (default: the pinned day).
  std::unique_ptr<TStockAdjustment> Move(TStockKind AKind, std::initializer_list<TLine> ALines,
                                         const QString& AShopKey = "12_3", TDate ADay = 0) {
    auto stock = std::make_unique<TStockAdjustment>(AKind);
    stock->ApplyShopKey(AShopKey);
    stock->SetDate(ADay > 0 ? ADay : EncodeDate(2025, 4, 10));
    for (const TLine& line : ALines) {
      auto item = std::make_unique<TStockItem>();
      item->Assign(FDb->LoadSaleMenu(FGoods[line.Goods]).get());
      item->SetCount(line.Count);
      stock->Items().Add(std::move(item));
    }
    FDb->SaveStockAdjustment(*stock);
    return stock;
  }
  // The stock of the goods item in the shop (all shops with an empty key) on ADay.
  int Level(int AGoods, const QString& AShopKey = "12_3", TDate ADay = 0) {
    return SelectStockCounts(*FDb, AShopKey, ADay > 0 ? ADay : EncodeDate(2025, 4, 10))
        .value(FGoods[AGoods], 0);
  }
  // The stored rows of movements: "shopKey:kind:menu name:count" in storing order.
  QString Rows() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(shopKey,':',kind,':',menuName,':',count) ORDER BY "
        "stockKey, menuKey SEPARATOR ' ') FROM stock WHERE deleted=0");
  }

  QString FServiceKey;
  QStringList FCategories;
  QStringList FSuppliers;
  QStringList FGoods;
  QString FSheetKey;
  QString FStaffA;
  QString FStaffB;
};

}  // namespace pelok::test
