// The printed order sheet as the program prints it: the screens' fonts are sized in pixels,
// and the header names the ordering shop.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "lib/orders.h"
#include "tests/support/listoutput.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/masters/ordereditor.h"
#include "ui/toolkit/fonts.h"

namespace pelok {
namespace {

class OrderSheetTest : public test::TStockScreenTest {};

TEST_F(OrderSheetTest, TheHeaderIsReadableAndNamesTheOrderingShop) {
  std::unique_ptr<TShop> shop = FDb->LoadShop("12_3");
  ASSERT_TRUE(shop);
  shop->Address().SetPostNo("150-0001");
  shop->Address().SetAddress("東京都渋谷区神宮前1-2-3");
  shop->AddContact(ckTel, "03-5555-0000");
  FDb->SaveShop(shop.get());

  TOrder order;
  order.SetShopKey("12_3");
  order.SetDealer(*FDb->LoadDealer(FSuppliers[0]));
  order.SetDate(EncodeDate(2025, 4, 10));
  order.SetTaxRate(0.1);
  auto item = std::make_unique<TOrderItem>(&order);
  item->SetKey(FGoods[0]);
  item->SetName("シャンプーA");
  item->SetTaxType(ttExclude);
  item->SetCost(TPrice(1200, 120, 1320));
  item->SetCount(10);
  order.Items().Add(std::move(item));
  order.Calc();

  const QString file = FFolder.filePath("order.pdf");
  test::TPdfPrinters printers(file);
  TOrderEditor& editor = GetOrderEditor();
  editor.SetOrder(&order);
  // The program's look sizes every screen's font in pixels.
  QFont font = editor.font();
  SetPointSizeAt96Dpi(font, 9);
  editor.setFont(font);
  FModals.Expect([&](QDialog&) {
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    editor.ButtonPrint()->click();
    return int(mrCancel);
  });
  editor.Execute();
  ASSERT_EQ(printers.Pages(), 1);
  if (qEnvironmentVariableIsSet("PELOK_SCREENSHOTS"))
    QProcess::execute("pdftoppm",
                      {"-png", "-r", "150", "-singlefile", file,
                       QDir(qEnvironmentVariable("PELOK_SCREENSHOTS")).filePath("order-sheet")});

  const std::vector<test::TPdfWord> words = test::PdfWords(file);
  const auto height = [&](const char* AText) {
    const test::TPdfWord* word = test::FindPdfWord(words, QString::fromUtf8(AText));
    EXPECT_NE(word, nullptr) << AText;
    return word ? word->Height : 0.0;
  };
  // Sizes in points on the page: the text 9, the title 4 larger, the addressee 3, the shop 2.
  const double text = height("件名");
  EXPECT_GT(text, 7);
  EXPECT_GT(height("注"), text + 2.5);
  // The addressee: the supplier's caption ("ミドリ商事 御中").
  EXPECT_GT(height("ミドリ商事"), text + 1.5);
  EXPECT_GT(height("本店"), text + 1);
  for (const char* word : {"〒", "150-0001", "東京都渋谷区神宮前1-2-3", "TEL:", "03-5555-0000"})
    EXPECT_NE(test::FindPdfWord(words, QString::fromUtf8(word)), nullptr) << word;
}

}  // namespace
}  // namespace pelok
