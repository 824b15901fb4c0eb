#include "ui/masters/ordereditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "lib/mails.h"
#include "lib/tax.h"
#include "tests/support/listoutput.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/common/mailcomposer.h"
#include "ui/controls/imagelabel.h"
#include "ui/masters/ordersheet.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/pageprinting.h"

namespace pelok {
namespace {

enum { kOrderName = 1, kOrderCost = 3, kOrderCount = 5, kOrderTotal = 6, kOrderMemo = 7 };

// The composer as the customer folder registers it: it keeps the mail it was handed and
// answers OK.
class TOrderComposerDouble : public TBaseDialog, public TMailComposer {
 public:
  bool ComposeMail(TMail& AMail) override {
    Composed = AMail.Body();
    To = AMail.ToList().ToQStringList();
    AMail.SetAccountKey("MAILACCOUNT_2");
    return true;
  }
  static inline QString Composed;
  static inline QStringList To;
};

class OrderEditorTest : public test::TStockScreenTest {
 protected:
  // A new order of 本店 to ミドリ商事 (which delivers シャンプーA, シャンプーC, トリートメントA and
  // スプレー; its 試供品 is not stock-managed).
  std::unique_ptr<TOrder> NewOrder() {
    auto order = std::make_unique<TOrder>();
    order->SetShopKey("12_3");
    auto dealer = FDb->LoadDealer(FSuppliers[0]);
    dealer->AddContact(ckTel, "03-1111-2222");
    dealer->AddContact(ckEmail, "order@midori.example.jp");
    order->SetDealer(*dealer);
    order->SetDate(EncodeDate(2025, 4, 10));
    order->SetTaxRate(0.1);
    return order;
  }
  bool Run(TOrder& AOrder, const std::function<void(TOrderEditor&)>& AAction) {
    TOrderEditor& editor = GetOrderEditor();
    editor.SetOrder(&AOrder);
    FModals.Expect([&](QDialog&) {
      AAction(editor);
      return int(mrNone);
    });
    return editor.Execute();
  }
  static int RowOf(TOrderEditor& AEditor, const QString& AName) {
    for (int row = 1; row < AEditor.Grid()->RowCount(); ++row)
      if (AEditor.RowItem(row) && AEditor.RowItem(row)->Name() == AName) return row;
    return -1;
  }
  static QStringList Totals(TOrderEditor& AEditor) { return AEditor.TotalGrid()->Rows(0); }
};

// A new order typed, printed and received: the goods on screen are booked in under this
// shop and the order is stored as received with its lines.
TEST_F(OrderEditorTest, ANewOrderIsPrintedAndReceivedAsTyped) {
  auto order = NewOrder();
  test::TPdfPrinters printers(FFolder.filePath("order.pdf"));
  const bool ok = Run(*order, [&](TOrderEditor& AEditor) {
    EXPECT_EQ(AEditor.LabelItemInfo()->text(),
              "この仕入先は4個の商品を取り扱っています (本店メニュー)");
    EXPECT_EQ(AEditor.StateLabel()->text(), "作成中");
    EXPECT_FALSE(AEditor.ButtonApplyStock()->isEnabled());
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーA"), "2");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーC"), "1");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "スプレー"), "4");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderTotal, RowOf(AEditor, "スプレー")), "2,000");
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "4,800", "税", "480", "合計", "5,280"}));
    test::SaveScreenshot(AEditor, "order-editor.png");
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AEditor.ButtonPrint()->click();
    EXPECT_EQ(AEditor.StateLabel()->text(), "発注済");
    ASSERT_TRUE(AEditor.ButtonApplyStock()->isEnabled());
    FBoxes.Expect(mrYes);
    FBoxes.Expect(mrOk);
    AEditor.ButtonApplyStock()->click();
    EXPECT_EQ(FBoxes.Boxes().back().Text, "入庫処理を行いました");
    EXPECT_EQ(AEditor.StateLabel()->text(), "入庫済");
    EXPECT_FALSE(AEditor.ButtonApplyStock()->isEnabled());
    AEditor.ButtonOK()->click();
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(printers.Pages(), 1);
  EXPECT_EQ(Level(0), 2);
  EXPECT_EQ(Level(2), 1);
  EXPECT_EQ(Level(6), 4);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT relativeKey) FROM stock"), order->Key());
  auto stored = FDb->LoadOrder(order->Key());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Status(), osStocked);
  EXPECT_EQ(stored->Items().Count(), 3);
  // OK after the receipt keeps the one stored order, received.
  EXPECT_EQ(order->Status(), osStocked);
  FDb->SaveOrder(*order);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM order_main"), 1);
}

// An order made in 2026 of an item at the standard rate (as the menu editor stores it):
// taxed at 10 % as a slip of that day, at 8 % when dated before the change, and stored
// with that rate.
TEST_F(OrderEditorTest, ANewOrderIsTaxedAtTheStandardRateOfItsDate) {
  FClock.Set(EncodeDateTime(2026, 12, 16, 10, 0, 0, 0));
  std::unique_ptr<TSaleMenu> shampoo = FDb->LoadSaleMenu(FGoods[0]);
  shampoo->SetTaxRate(0);
  FDb->SaveSaleMenu(shampoo.get());
  TOrder order;
  order.SetShopKey("12_3");
  order.SetDealer(*FDb->LoadDealer(FSuppliers[0]));
  EXPECT_TRUE(Run(order, [&](TOrderEditor& AEditor) {
    const int row = RowOf(AEditor, "シャンプーA");
    TypeIntoCell(*AEditor.Grid(), kOrderCost, row, "1200");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, row, "10");
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "1,200", "合計", "13,200"}));
    test::SaveScreenshot(AEditor, "order-editor-standard-rate.png");
    AEditor.DBoxDate()->setDate(QDate(2019, 9, 30));
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "960", "合計", "12,960"}));
    AEditor.DBoxDate()->setDate(QDate(2026, 12, 16));
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "1,200", "合計", "13,200"}));
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(order.Payment(), 13200);
  FDb->SaveOrder(order);
  // The stored order keeps its rate on a later day whose standard rate differs.
  TTax::AddRate(EncodeDate(2026, 12, 17), EncodeDate(9999, 12, 31), 0.12);
  FClock.Set(EncodeDateTime(2027, 1, 5, 10, 0, 0, 0));
  std::unique_ptr<TOrder> stored = FDb->LoadOrder(order.Key());
  ASSERT_TRUE(stored);
  EXPECT_DOUBLE_EQ(stored->TaxRate(), 0.1);
  EXPECT_EQ(stored->TotalCost(), TPrice(12000, 1200, 13200));
}

// An order dated 2019-09-20, before the change to 10 %, of a goods item made today (which
// holds today's standard rate): new, and reopened and saved again, its amounts are those
// of its 8 %.
TEST_F(OrderEditorTest, AnOrderBeforeTheChangeKeepsItsAmountsAtItsRate) {
  ASSERT_DOUBLE_EQ(FDb->LoadSaleMenu(FGoods[0])->TaxRate(), 0.1);
  auto order = NewOrder();
  const auto stored = [&] {
    return Str("SELECT CONCAT(ROUND(taxRate*100),'%|',payment) FROM order_main");
  };
  EXPECT_TRUE(Run(*order, [&](TOrderEditor& AEditor) {
    // Typed section by section: year, month, day.
    QDateEdit& date = *AEditor.DBoxDate();
    date.setFocus();
    for (const auto& [section, text] : {std::pair{QDateTimeEdit::YearSection, "2019"},
                                        std::pair{QDateTimeEdit::MonthSection, "9"},
                                        std::pair{QDateTimeEdit::DaySection, "20"}}) {
      date.setSelectedSection(section);
      QTest::keyClicks(&date, text);
    }
    ASSERT_EQ(date.date(), QDate(2019, 9, 20)) << date.displayFormat().toStdString();
    const int row = RowOf(AEditor, "シャンプーA");
    TypeIntoCell(*AEditor.Grid(), kOrderCost, row, "1200");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, row, "10");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderTotal, row), "12,000");
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "960", "合計", "12,960"}));
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*order);
  EXPECT_EQ(stored(), "8%|12960");

  std::unique_ptr<TOrder> reopened = FDb->LoadOrder(order->Key());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->TotalCost(), TPrice(12000, 960, 12960));
  EXPECT_TRUE(Run(*reopened, [&](TOrderEditor& AEditor) {
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "960", "合計", "12,960"}));
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*reopened);
  EXPECT_EQ(stored(), "8%|12960");

  // Its line as an earlier rule stored it, at the item's 10 %: reopened, computed and saved
  // again it keeps those figures; a cost typed anew follows today's rule.
  FDatabase->ExecSQL(
      "UPDATE order_item SET costTax=120, costWithTax=1320, totalCostTax=1200, "
      "totalCostWithTax=13200");
  FDatabase->ExecSQL(
      "UPDATE order_main SET totalCostTax=1200, totalCostWithTax=13200, payment=13200");
  const auto line = [&] {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS(';',totalCostWithoutTax,totalCostTax,"
               "totalCostWithTax)) FROM order_item WHERE deleted=0") +
           " " + stored();
  };
  reopened = FDb->LoadOrder(order->Key());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->TotalCost(), TPrice(12000, 1200, 13200));
  const QStringList tenPercent = {"小計", "12,000", "税", "1,200", "合計", "13,200"};
  EXPECT_TRUE(Run(*reopened, [&](TOrderEditor& AEditor) {
    EXPECT_EQ(Totals(AEditor), tenPercent);
    // A count typed again leaves the line's price as it was.
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーA"), "10");
    EXPECT_EQ(Totals(AEditor), tenPercent);
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*reopened);
  EXPECT_EQ(line(), "12000;1200;13200 8%|13200");
  reopened = FDb->LoadOrder(order->Key());
  EXPECT_TRUE(Run(*reopened, [&](TOrderEditor& AEditor) {
    TypeIntoCell(*AEditor.Grid(), kOrderCost, RowOf(AEditor, "シャンプーA"), "1200");
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "12,000", "税", "960", "合計", "12,960"}));
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*reopened);
  EXPECT_EQ(line(), "12000;960;12960 8%|12960");
}

// An order with a goods item at a reduced rate of its own (8 %) beside one at the standard
// rate, saved, and the item then moved to the standard rate: reopened, shown, printed and
// saved again it keeps the figures it was saved with, while a line added to it takes
// today's rule.
TEST_F(OrderEditorTest, AReopenedOrderKeepsTheRatesItWasSavedWith) {
  std::unique_ptr<TSaleMenu> shampoo = FDb->LoadSaleMenu(FGoods[0]);
  shampoo->SetTaxRate(0.08);
  FDb->SaveSaleMenu(shampoo.get());
  auto order = NewOrder();
  const QStringList saved = {"小計", "14,000", "税", "1,160", "合計", "15,160"};
  EXPECT_TRUE(Run(*order, [&](TOrderEditor& AEditor) {
    TypeIntoCell(*AEditor.Grid(), kOrderCost, RowOf(AEditor, "シャンプーA"), "1200");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーA"), "10");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "スプレー"), "4");
    EXPECT_EQ(Totals(AEditor), saved);
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*order);
  const auto stored = [&] {
    return Str("SELECT CONCAT(ROUND(taxRate*100),'%|',totalCostTax,'|',payment) FROM order_main") +
           " " +
           Str("SELECT GROUP_CONCAT(CONCAT(menuName,':',costTax,':',totalCostTax) ORDER BY "
               "itemID) FROM order_item WHERE deleted=0");
  };
  const QString savedRows = "10%|1160|15160 シャンプーA:96:960,スプレー:50:200";
  ASSERT_EQ(stored(), savedRows);

  // The menu editor's 標準の税率.
  shampoo->SetTaxRate(0);
  FDb->SaveSaleMenu(shampoo.get());
  std::unique_ptr<TOrder> reopened = FDb->LoadOrder(order->Key());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->TotalCost(), TPrice(14000, 1160, 15160));
  test::TPdfPrinters printers(FFolder.filePath("reopened.pdf"));
  EXPECT_TRUE(Run(*reopened, [&](TOrderEditor& AEditor) {
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderTotal, RowOf(AEditor, "シャンプーA")), "12,000");
    EXPECT_EQ(Totals(AEditor), saved);
    test::SaveScreenshot(AEditor, "order-editor-reopened.png");
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AEditor.ButtonPrint()->click();
    // Saved again unchanged, it stores what it was saved with.
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  const QString printed = printers.PrintedText();
  for (const char* figure : {"14,000", "1,160", "15,160"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(figure))) << figure << "\n"
                                                             << printed.toStdString();
  FDb->SaveOrder(*reopened);
  EXPECT_EQ(stored(), savedRows);

  // A line added now is priced at today's rule: シャンプーC at the standard 10 %.
  reopened = FDb->LoadOrder(order->Key());
  EXPECT_TRUE(Run(*reopened, [&](TOrderEditor& AEditor) {
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーC"), "1");
    EXPECT_EQ(Totals(AEditor), QStringList({"小計", "15,200", "税", "1,280", "合計", "16,480"}));
    QTest::mouseClick(AEditor.ButtonOK(), Qt::LeftButton);
  }));
  FDb->SaveOrder(*reopened);
  EXPECT_EQ(stored(), "10%|1280|16480 シャンプーA:96:960,シャンプーC:120:120,スプレー:50:200");
}

TEST_F(OrderEditorTest, ReopeningShowsTheStoredLinesAndStoresNoEmptyOne) {
  auto order = NewOrder();
  EXPECT_TRUE(Run(*order, [&](TOrderEditor& AEditor) {
    EXPECT_EQ(RowOf(AEditor, "試供品"), -1);
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_EQ(FBoxes.Boxes().back().Text, "注文する個数を入力してください");
    TypeIntoCell(*AEditor.Grid(), kOrderCost, RowOf(AEditor, "シャンプーA"), "1000");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーA"), "2");
    TypeIntoCell(*AEditor.Grid(), kOrderMemo, RowOf(AEditor, "シャンプーA"), "急ぎ");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "スプレー"), "3");
    AEditor.CBoxPaid()->setChecked(true);
    AEditor.ButtonOK()->click();
  }));
  FDb->SaveOrder(*order);
  auto stored = FDb->LoadOrder(order->Key());
  EXPECT_TRUE(Run(*stored, [&](TOrderEditor& AEditor) {
    const int row = RowOf(AEditor, "シャンプーA");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderCost, row), "1,000");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderCount, row), "2");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderMemo, row), "急ぎ");
    EXPECT_EQ(AEditor.Grid()->Cells(kOrderCount, RowOf(AEditor, "シャンプーC")), "");
    EXPECT_TRUE(AEditor.CBoxPaid()->isChecked());
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "スプレー"), "0");
    AEditor.ButtonOK()->click();
  }));
  FDb->SaveOrder(*stored);
  auto again = FDb->LoadOrder(order->Key());
  ASSERT_EQ(again->Items().Count(), 1);
  EXPECT_EQ(again->Items()[0]->Name(), "シャンプーA");
  EXPECT_EQ(again->Items()[0]->Memo(), "急ぎ");
  // Paid follows the payment of what is now ordered.
  EXPECT_EQ(again->Paid(), 2200);
}

TEST_F(OrderEditorTest, TheMailGoesThroughTheComposerAndIsStored) {
  auto order = NewOrder();
  EXPECT_TRUE(Run(*order, [&](TOrderEditor& AEditor) {
                EXPECT_FALSE(AEditor.ButtonSendMail()->isEnabled());
                AEditor.reject();
              }) == false);
  DialogRegistry().Register<TOrderComposerDouble>(MailComposerClassName());
  EXPECT_TRUE(Run(*order, [&](TOrderEditor& AEditor) {
    ASSERT_TRUE(AEditor.ButtonSendMail()->isEnabled());
    TypeIntoCell(*AEditor.Grid(), kOrderCost, RowOf(AEditor, "シャンプーA"), "1000");
    TypeIntoCell(*AEditor.Grid(), kOrderCount, RowOf(AEditor, "シャンプーA"), "2");
    AEditor.EBoxSubject()->setText("四月分");
    AEditor.ButtonSendMail()->click();
    EXPECT_EQ(AEditor.StateLabel()->text(), "発注済");
    AEditor.ButtonOK()->click();
  }));
  EXPECT_EQ(TOrderComposerDouble::To, QStringList({"order@midori.example.jp"}));
  const QStringList body = TOrderComposerDouble::Composed.split("\r\n");
  EXPECT_EQ(body[0], "ミドリ商事 御中");
  EXPECT_TRUE(body.contains("単価 1,000 x 2 個 2,000(外)"));
  EXPECT_TRUE(body.contains("件名: 四月分"));
  EXPECT_EQ(Str("SELECT COUNT(*) FROM mailbox"), "1");
  EXPECT_EQ(FLocalSetting->ReadString("OrderMail", "MailAccountKey", ""), "MAILACCOUNT_2");
}

// 21 lines print on two pages: 20 rows and the note of a next page, then one row, the
// totals and the page number.
TEST_F(OrderEditorTest, TheSheetCutsItsPagesByTwentyLines) {
  auto order = NewOrder();
  for (int i = 1; i <= 21; ++i) {
    auto item = std::make_unique<TOrderItem>(order.get());
    item->SetKey(QStringLiteral("MENU_12_%1").arg(100 + i));
    item->SetName(QStringLiteral("品目%1").arg(i));
    item->SetTaxType(ttExclude);
    item->SetCost(TPrice(100, 10, 110));
    item->SetCount(1);
    order->Items().Add(std::move(item));
  }
  order->Calc();
  order->UpdateContactCaption();
  test::TPdfPrinters printers(FFolder.filePath("sheet.pdf"));
  QPrinter& printer = printers.Printer();
  const QSize size = PrintPictureSize(printer.pageRect(QPrinter::DevicePixel).size().toSize(), 96,
                                      printer.resolution(), 1.0);
  TOrderIssuer issuer;
  const int pages = OrderSheetPageCount(*order);
  ASSERT_EQ(pages, 2);
  PrintPages(printer, size, QMarginsF(), [&](QPainter& APainter, int AIndex) {
    DrawOrderSheetPage(APainter, size, *order, issuer, AIndex, pages);
    return AIndex >= pages - 1;
  });
  EXPECT_EQ(printers.Pages(), 2);
  // For a person to look at the sheet (PELOK_SCREENSHOTS).
  if (qEnvironmentVariableIsSet("PELOK_SCREENSHOTS"))
    QFile::copy(FFolder.filePath("sheet.pdf"),
                QDir(qEnvironmentVariable("PELOK_SCREENSHOTS")).filePath("order-sheet.pdf"));
  const QStringList text = printers.PrintedText().split(QLatin1Char('\f'));
  ASSERT_GE(text.size(), 2);
  EXPECT_TRUE(text[0].contains("品目20"));
  EXPECT_FALSE(text[0].contains("品目21"));
  EXPECT_TRUE(text[0].contains("以下次ページ"));
  EXPECT_TRUE(text[0].contains("1ページ"));
  EXPECT_TRUE(text[1].contains("品目21"));
  EXPECT_TRUE(text[1].contains("小計"));
  EXPECT_TRUE(text[1].contains("2,310"));
  EXPECT_TRUE(text[1].contains("2ページ"));
  EXPECT_FALSE(text[1].contains("以下次ページ"));
  EXPECT_FALSE(text[1].contains("件名"));
}

// An order without lines prints no page, and is still ordered.
TEST_F(OrderEditorTest, AnEmptyOrderPrintsNothingAndIsOrdered) {
  auto order = NewOrder();
  test::TPdfPrinters printers(FFolder.filePath("empty.pdf"));
  EXPECT_FALSE(Run(*order, [&](TOrderEditor& AEditor) {
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AEditor.ButtonPrint()->click();
    EXPECT_EQ(AEditor.Draft()->Status(), osOrdered);
    AEditor.reject();
  }));
  EXPECT_FALSE(QFileInfo::exists(FFolder.filePath("empty.pdf")));
}

}  // namespace
}  // namespace pelok
