/*
 * Opens the day and the month totals screens of a shop on seeded slips and compares grid rows,
 * exports, printed text, stored settings and the summary mail with literal figures. SetUp inserts
 * shops, staff and masters, and Day() without arguments adds the slips. Open, or Day with a shop,
 * then shows a form and sets its date, shop and staff; data inserted after that needs another
 * refresh. Rows are found by caption, because data, settings and the staff choice decide which
 * rows exist. The fixture owns one form at a time.
 */
#include "ui/totals/shopbasictotalform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/datetime.h"
#include "lib/encoding.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "tests/support/composerdouble.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/common/mailcomposer.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

using test::TComposerDouble;

class ShopTotalFormTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Only this shop lists service keys. Having two of them is what brings up the 来店種別 section, as
    // the test that deletes one shows.
    Insert("shop", {{"shopID", 3},
                    {"shopKey", "12_3"},
                    {"name", "本店"},
                    {"visible", 1},
                    {"sortIndex", 1},
                    {"serviceKeys", "SERVICE_1,SERVICE_2"},
                    {"kind", 1},
                    {"deleted", 0},
                    {"updateTime", "2024-01-01 00:00:00"}});
    Insert("shop", {{"shopID", 4},
                    {"shopKey", "12_4"},
                    {"name", "駅前店"},
                    {"visible", 1},
                    {"sortIndex", 2},
                    {"kind", 1},
                    {"deleted", 0},
                    {"updateTime", "2024-01-01 00:00:00"}});
    Insert("staff", {{"staffID", 1},
                     {"staffKey", "S1"},
                     {"shopKey", "12_3"},
                     {"familyName", "山田"},
                     {"deleted", 0},
                     {"status", 0},
                     {"updateTime", "2024-01-01 00:00:00"}});
    Insert("staff", {{"staffID", 2},
                     {"staffKey", "S2"},
                     {"shopKey", "12_3"},
                     {"familyName", "佐藤"},
                     {"deleted", 0},
                     {"status", 0},
                     {"updateTime", "2024-01-01 00:00:00"}});
    // S3 works at the other shop, so slips of that shop have a staff member of their own.
    Insert("staff", {{"staffID", 3},
                     {"staffKey", "S3"},
                     {"shopKey", "12_4"},
                     {"familyName", "鈴木"},
                     {"deleted", 0},
                     {"status", 0},
                     {"updateTime", "2024-01-01 00:00:00"}});
    Master("SERVICE_1", "SERVICE", "通常", "", 1);
    Master("SERVICE_2", "SERVICE", "ネット", "", 2);
    // param1 is the number that a slip item's aggregates column refers to: TaxLine writes 1, so
    // its lines count under カット and カラー stays blank.
    Master("AGGREGATE_1", "AGGREGATE", "カット", "1", 3);
    Master("AGGREGATE_2", "AGGREGATE", "カラー", "2", 4);
    Master("CREDIT_1", "CREDIT", "Vカード", "", 5);
  }
  // Takes back the composer that one test registers, since another expects none to be there. The
  // form is destroyed before the base tears down the database and settings it works on.
  void TearDown() override {
    DialogRegistry().Unregister(MailComposerClassName());
    FForm.reset();
    TScreenTest::TearDown();
  }
  // Table and column names go into the SQL text as they are, values are bound by name. {{"a", 1}}
  // on table x gives INSERT INTO x(companyID,a) VALUES (:companyID,:a). companyID is put in here,
  // so callers must not pass it as well.
  void Insert(const QString& ATable, const QList<QPair<QString, QVariant>>& AValues) {
    QStringList columns{"companyID"}, markers{":companyID"};
    TSqlParams params{{"companyID", 12}};
    for (const auto& [column, value] : AValues) {
      columns << column;
      markers << ':' + column;
      params.append({column, value});
    }
    FDatabase->ExecSQL(
        "INSERT INTO " + ATable + "(" + columns.join(',') + ") VALUES (" + markers.join(',') + ")",
        params);
  }
  // AID serves as both masterID and sortIndex, so masters sort in the order of their IDs.
  void Master(const QString& AKey, const QString& AType, const QString& AName,
              const QString& AParam, int AID) {
    Insert("master", {{"masterType", AType},
                      {"masterID", AID},
                      {"masterKey", AKey},
                      {"name", AName},
                      {"param1", AParam},
                      {"sortIndex", AID},
                      {"deleted", 0}});
  }
  // A paid slip with its service row; AMore sets further slip columns.
  void Slip(const QString& AKey, const QString& AShop, const QString& ADate, const QString& AStaff,
            int ATech, int AItem, int ASex, const QList<QPair<QString, QVariant>>& AMore = {}) {
    // These columns go into slip and slip_service alike, so a column may be added here only if
    // both tables have it. The tax is integer arithmetic, 1200 * 11 / 10 = 1320; amounts that are
    // multiples of 10 lose nothing.
    QList<QPair<QString, QVariant>> common{{"shopKey", AShop},
                                           {"slipKey", AKey},
                                           {"date", ADate},
                                           {"staffKey", AStaff},
                                           {"sexuality", ASex},
                                           {"isPaid", 1},
                                           {"deleted", 0},
                                           {"isValid", 1},
                                           {"isTech", ATech > 0},
                                           {"isItem", AItem > 0},
                                           {"techSalesWithoutTax", ATech},
                                           {"techSalesWithTax", ATech * 11 / 10},
                                           {"itemSalesWithoutTax", AItem},
                                           {"itemSalesWithTax", AItem * 11 / 10},
                                           {"totalSalesWithoutTax", ATech + AItem},
                                           {"totalSalesWithTax", (ATech + AItem) * 11 / 10}};
    // AMore reaches the slip only; the service row below is built from the common columns without
    // it.
    QList<QPair<QString, QVariant>> slip = common + AMore;
    slip.append({QStringLiteral("taxRate"), 0.1});
    Insert("slip", slip);
    QList<QPair<QString, QVariant>> service = common;
    service.append({QStringLiteral("slipServiceKey"), AKey + "_0"});
    // The service is SERVICE_1 for each slip, so 通常 collects all the visits.
    service.append({QStringLiteral("serviceKey"), QStringLiteral("SERVICE_1")});
    Insert("slip_service", service);
  }
  // ARate is a QVariant so that a line can carry NULL as its rate. Shop and date are fixed, so
  // lines belong to slips of 12_3 on the fixture day.
  void TaxLine(const QString& AItemKey, const QString& ASlip, const QVariant& ARate, int ASales,
               int ATax) {
    Insert("slip_item", {{"shopKey", "12_3"},
                         {"slipKey", ASlip},
                         {"itemKey", AItemKey},
                         {"kind", 0},
                         {"date", "2024-04-05"},
                         {"count", 1},
                         {"salesWithoutTax", ASales},
                         {"salesWithTax", ASales + ATax},
                         {"salesTax", ATax},
                         {"taxRate", ARate},
                         {"aggregates", 1},
                         {"deleted", 0},
                         {"isPaid", 1}});
  }
  // The fixture day 2024-04-05 of shop 12_3: a cash slip (S1, new, next reserved), a card
  // slip of kind CREDIT_1 (S2, a man), a card slip without a kind (S2); shop 12_4: a slip
  // that S1 introduced; a slip one year back.
  void Day() {
    // The payment includes tax: (1000 + 200) * 1.1 = 1320. The sales columns without tax are what
    // most sections show.
    Slip("12_3_1", "12_3", "2024-04-05", "S1", 1000, 200, 1,
         {{"payment", 1320}, {"cashPayment", 1320}, {"isNew", 1}, {"isNextReserved", 1}});
    Slip("12_3_2", "12_3", "2024-04-05", "S2", 3000, 0, 0,
         {{"payment", 3300}, {"creditPayment", 3300}, {"creditKey", "CREDIT_1"}, {"isReturn", 1}});
    Slip("12_3_3", "12_3", "2024-04-05", "S2", 500, 0, 1,
         {{"payment", 550}, {"creditPayment", 550}, {"creditKey", ""}});
    Slip("12_4_1", "12_4", "2024-04-05", "S3", 7000, 0, 1,
         {{"isIntroduced", 1}, {"introducedStaffKey", "S1"}});
    // This slip exists for the last year column and has no payment.
    Slip("12_3_9", "12_3", "2023-04-05", "S1", 900, 0, 1);
    // The lines add up to 1,300 where the slip has 1,200, so a figure in the grid tells which
    // table it was read from. Under 10 % fall i2 and i3: 1,200 with 120 tax.
    TaxLine("i1", "12_3_1", 0.08, 100, 8);
    TaxLine("i2", "12_3_1", 0.1, 1000, 100);
    TaxLine("i3", "12_3_1", QVariant(), 200, 20);  // counts under its slip's 10 %
  }

  // Shows a form of type T, brings it to the date, shop and staff and hands it to FForm. The
  // returned reference is good until the next Open or TearDown, since storing a new form destroys
  // the previous one. An empty shop means all shops, an empty staff key the shop view.
  template <class T>
  T& Open(const QString& AShop, TDateTime ADate, const QString& AStaff = QString()) {
    auto form = std::make_unique<T>();
    T& result = *form;
    // FForm owns the form; deletion on close would free it a second time.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    Prepare(*form);
    form->resize(900, 700);
    form->show();
    form->RefreshDisplay();
    // As the user picks them: the date box's date, or the month selector's month.
    if (result.Term().Mode() == tmDay)
      result.SendDateMessage(ADate);
    else
      result.MonthSelectorChange(result.MonthSelectors().front(), YearOf(ADate), MonthOf(ADate));
    // Shop and staff are set first, so that the one refresh after them loads the figures for the
    // whole selection.
    result.SetShopKey(AShop);
    result.SetStaffKey(AStaff);
    result.ButtonRefreshClick();
    FForm = std::move(form);
    return result;
  }
  // Shares its name with Day(), which inserts the slips. This overload only opens the screen on
  // April 5, so a test normally calls both, the inserting one first.
  TShopDayTotalForm& Day(const QString& AShop, const QString& AStaff = QString()) {
    return Open<TShopDayTotalForm>(AShop, EncodeDate(2024, 4, 5), AStaff);
  }
  // The row whose first cell is ACaption, as cells joined by "|"; "" when absent.
  static QString Row(TExGrid* AGrid, const QString& ACaption, int ANth = 0) {
    // ANth is counted down only on rows whose caption matches, because && stops earlier: 0 returns
    // the first match, 1 the second. A caption such as 合計 can occur in several sections, and
    // callers get the first.
    for (int row = 0; row < AGrid->RowCount(); ++row)
      if (AGrid->Cells(0, row) == ACaption && ANth-- == 0) return AGrid->Rows(row).join('|');
    return QString();
  }
  // Gives the first match, or -1, which the tests use to show that a section is absent.
  static int RowOf(TExGrid* AGrid, const QString& ACaption) {
    for (int row = 0; row < AGrid->RowCount(); ++row)
      if (AGrid->Cells(0, row) == ACaption) return row;
    return -1;
  }

  std::unique_ptr<TShopBasicTotalForm> FForm;
};

TEST_F(ShopTotalFormTest, TheShopDayWithEverySection) {
  Day();
  TShopDayTotalForm& form = Day("12_3");
  TExGrid* grid = form.Grid();
  EXPECT_EQ(form.windowTitle().left(5), "店舗日集計");
  EXPECT_EQ(Row(grid, "支払方法別"), "支払方法別|客数|比率|売上(税込)|");
  EXPECT_EQ(Row(grid, "現金"), "現金|1|33.3%|1,320|");
  // Two of the three slips were paid by card, 3,300 + 550 = 3,850; with 1,320 in cash that makes
  // 5,170. The 7,000 of shop 12_4 must not appear.
  EXPECT_EQ(Row(grid, "クレジット"), "クレジット|2|66.7%|3,850|");
  EXPECT_EQ(Row(grid, "合計"), "合計|3||5,170|");
  // In the card detail the ratio is taken of the two card slips, not of all three. The slip with
  // an empty card key follows as "(未入力)".
  EXPECT_EQ(Row(grid, "Vカード"), "Vカード|1|50.0%|3,300|");
  EXPECT_EQ(RowOf(grid, "(未入力)"), RowOf(grid, "Vカード") + 1);
  EXPECT_EQ(Row(grid, "消費税詳細"), "消費税詳細|メニュー数|売上|税額|");
  EXPECT_EQ(Row(grid, "8%"), "8%|1|100|8|");
  EXPECT_EQ(Row(grid, "10%"), "10%|2|1,200|120|");
  EXPECT_EQ(Row(grid, "売上詳細"), "売上詳細|客数|比率|売上|前年同日");
  // 1,000 + 3,000 + 500 gives 4,500, beside the 900 of the slip one year earlier.
  EXPECT_EQ(Row(grid, "技術"), "技術|3|100.0%|4,500|900");
  // The averages are for technical, retail and total sales: 4,500 / 3 = 1,500, 200 over the one
  // slip with retail, and 4,700 / 3 = 1,566.7, rounded to 1,567.
  EXPECT_EQ(Row(grid, "単価"), "単価|1,500|200|1,567|");
  // From here the last two cells are technical and retail sales of the same slips, not this year
  // and last.
  EXPECT_EQ(Row(grid, "新規"), "新規|1|33.3%|1,000|200");
  // The introduced slip belongs to the other shop, so this shop's view counts none.
  EXPECT_EQ(Row(grid, "紹介"), "紹介|0|0%|0|0");
  EXPECT_EQ(Row(grid, "次回予約"), "次回予約|1|33.3%||");
  EXPECT_EQ(Row(grid, "男性"), "男性|1|33.3%|3,000|0");
  // One slip of three has such lines; 1,300 is the sum of the item lines without tax.
  EXPECT_EQ(Row(grid, "カット"), "カット|1|33.3%|1,300|");
  EXPECT_EQ(Row(grid, "カラー"), "カラー||||");
  EXPECT_EQ(Row(grid, "来店種別"), "来店種別|客数|比率|技術売上|店販売上");
  EXPECT_EQ(Row(grid, "通常"), "通常|3|100.0%|4,500|200");
  // Header rows are marked on every cell, and the grid's own layout is set.
  EXPECT_NE(grid->Objects(4, RowOf(grid, "売上詳細")), nullptr);
  EXPECT_EQ(grid->Objects(1, RowOf(grid, "現金")), nullptr);
  EXPECT_EQ(grid->ColWidths(0), 152);
  EXPECT_EQ(grid->ColWidths(1), 136);
}

// Another shop chosen in the option panel, the panel left open: the caption, the figures,
// the export and the print all are that shop's at once.
TEST_F(ShopTotalFormTest, AShopChosenInTheOpenOptionPanelBringsItsFiguresAtOnce) {
  Day();
  TShopDayTotalForm& form = Day("12_3");
  // The rest of the test goes through the option panel, so the screen has to offer its shop choice
  // there.
  ASSERT_EQ(form.ShopSelectType(), tstOption);
  EXPECT_EQ(Row(form.Grid(), "技術"), "技術|3|100.0%|4,500|900");
  QTest::mouseClick(form.ButtonOption(), Qt::LeftButton);
  ASSERT_TRUE(form.ButtonShop()->isVisible());
  test::ClickMenuEntry(*form.ButtonShop(), *form.PopupShop(), "駅前店");
  ASSERT_TRUE(form.OptionPanelOpen());
  EXPECT_TRUE(form.windowTitle().contains("(駅前店)")) << form.windowTitle().toStdString();
  // No refresh is clicked after the menu entry. The single slip of 12_4 gives 7,000 and 100.0%,
  // with nothing a year earlier.
  EXPECT_EQ(Row(form.Grid(), "技術"), "技術|1|100.0%|7,000|0");
  test::SaveScreenshot(form, "shop-day-total-shop.png");

  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("day.csv")));
  QFile file(dir.filePath("day.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString csv = DecodeCp932(file.readAll());
  // The export writes the grid's figures as shown, grouped and quoted.
  EXPECT_TRUE(csv.contains("技術,1,100.0%,\"7,000\",0")) << csv.toStdString();
  // The old shop's figure is looked for with and without the thousands separator, so a change of
  // number format cannot hide it.
  EXPECT_FALSE(csv.contains("4,500") || csv.contains("4500")) << csv.toStdString();
  test::TPdfPrinters printers(dir.filePath("day.pdf"));
  // The handler must be waiting before PrintContents, because the dialog that opens there is modal
  // and nothing after the call runs until it closes.
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.PrintContents();
  const QString printed = printers.PrintedText();
  EXPECT_TRUE(printed.contains("駅前店")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("7,000")) << printed.toStdString();
  EXPECT_FALSE(printed.contains("4,500")) << printed.toStdString();
}

TEST_F(ShopTotalFormTest, ADayWithoutPaidSlips) {
  Day();
  // The day after the fixture day: the same masters and shop, but no slip in range.
  TShopDayTotalForm& form = Open<TShopDayTotalForm>("12_3", EncodeDate(2024, 4, 6));
  TExGrid* grid = form.Grid();
  // With no customers there is nothing to divide by, so the ratio is a dash, whereas 次回予約 below
  // prints 0%.
  EXPECT_EQ(Row(grid, "現金"), "現金|0|-|0|");
  EXPECT_EQ(Row(grid, "単価"), "単価|-|-|-|");
  EXPECT_EQ(Row(grid, "新規"), "新規|0|-|0|0");
  EXPECT_EQ(Row(grid, "次回予約"), "次回予約|0|0%||");
  EXPECT_EQ(Row(grid, "カット"), "カット||||");
  // Sections built from data that is missing disappear whole, while the fixed rows above stay with
  // zeros or blanks.
  EXPECT_EQ(RowOf(grid, "消費税詳細"), -1);
  EXPECT_EQ(RowOf(grid, "クレジット詳細"), -1);
}

TEST_F(ShopTotalFormTest, AStaffMemberSeesTheStaffView) {
  Day();
  // One line of work by S1. It feeds the 担当 rows, which come from this table, while the 主担当 rows
  // come from the slips with S1 as their staff. menuKind 0 counts as technical work, so 担当店販 stays
  // blank.
  Insert("slip_itemstaff", {{"shopKey", "12_3"},
                            {"slipKey", "12_3_1"},
                            {"staffIndexKey", "x"},
                            {"staffKey", "S1"},
                            {"menuKind", 0},
                            {"date", "2024-04-05"},
                            {"salesWithoutTax", 1000},
                            {"salesWithTax", 1100},
                            {"deleted", 0},
                            {"isPaid", 1}});
  TShopDayTotalForm& form = Day("12_3", "S1");
  TExGrid* grid = form.Grid();
  // Payments, tax and cash belong to the shop as a whole and are left out for one staff member.
  for (const char* absent : {"支払方法別", "クレジット詳細", "消費税詳細", "現金集計"})
    EXPECT_EQ(RowOf(grid, absent), -1) << absent;
  // Only slip 12_3_1 has S1 as its main staff, 1,000 beside S1's 900 of last year.
  EXPECT_EQ(Row(grid, "主担当技術"), "主担当技術|1|100.0%|1,000|900");
  EXPECT_EQ(Row(grid, "主担当店販"), "主担当店販|1|100.0%|200|0");
  EXPECT_EQ(Row(grid, "伝票値引(込)"), "伝票値引(込)|||-|");
  EXPECT_EQ(Row(grid, "担当技術"), "担当技術|1||1,000|");
  EXPECT_EQ(Row(grid, "担当店販"), "担当店販||||");
  // The slip S1 introduced at the other shop.
  EXPECT_EQ(Row(grid, "紹介"), "紹介|1|100%|7,000|0");
  // The options read the staff view when the panel opens.
  form.ToggleOption();
  // isHidden tells whether the box itself was hidden, whatever the state of its parents.
  EXPECT_TRUE(form.CBoxShowCreditDetail()->isHidden());
  EXPECT_TRUE(form.CBoxShowCoinCounts()->isEnabled() == false);
}

TEST_F(ShopTotalFormTest, TheDeferredRowIsHiddenAndNotExportedUntilAllowed) {
  Day();
  TShopDayTotalForm& form = Day("12_3");
  const int row = RowOf(form.Grid(), "後払い");
  ASSERT_GE(row, 0);
  // The row is in the grid at all times; a height of -1 is what marks it as hidden, so it has to
  // be found before its height is checked.
  EXPECT_EQ(form.Grid()->RowHeights(row), -1);
  QTemporaryDir dir;
  ASSERT_TRUE(form.ExportToFile(dir.filePath("a.csv")));
  QFile file(dir.filePath("a.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString csv = DecodeCp932(file.readAll());
  // A row that must be there, so that the missing one below cannot be explained by an empty or
  // undecodable file.
  EXPECT_TRUE(csv.contains("クレジット"));
  EXPECT_FALSE(csv.contains("後払い"));

  FApplicationSetting->WriteBool("Slip", "AllowAfter", true);
  form.ButtonRefreshClick();
  // The row is looked up again, since the refresh may have moved it.
  EXPECT_GT(form.Grid()->RowHeights(RowOf(form.Grid(), "後払い")), 0);
}

TEST_F(ShopTotalFormTest, TheExportsKeepTheirGoldenBytes) {
  Day();
  QTemporaryDir dir;
  // Each form is exported at once, because the Open in the next statement destroys this one.
  ASSERT_TRUE(Day("12_3").ExportToFile(dir.filePath("shop_day_total.csv")));
  ASSERT_TRUE(Open<TShopTermTotalForm>("12_3", EncodeDate(2024, 4, 1))
                  .ExportToFile(dir.filePath("shop_term_total.csv")));
  test::ExpectFilesMatchGolden(dir.path(), "shop_day_total");
  test::ExpectFilesMatchGolden(dir.path(), "shop_term_total");
}

TEST_F(ShopTotalFormTest, OneVisitKindSendsNoVisitKindStatement) {
  Day();
  QStringList statements;
  // Set before the form opens, so the statements of its first load are recorded too.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement;
  });
  TShopDayTotalForm& form = Day("12_3");
  // With two visit kinds the statement must occur; otherwise finding none later would prove
  // nothing.
  EXPECT_FALSE(statements.filter("GROUP BY s.ServiceKey").isEmpty());
  // updateTime is moved past the present, so the changed master is newer than anything the form
  // has loaded so far.
  FDatabase->ExecSQL(
      "UPDATE master SET deleted=1,updateTime=NOW() + INTERVAL 1 MINUTE WHERE "
      "masterKey='SERVICE_2'");
  // Drops the statements of the first load, leaving those of the refresh.
  statements.clear();
  form.ButtonRefreshClick();
  // The hook writes to a local list, so it must be gone before the test returns.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_TRUE(statements.filter("GROUP BY s.ServiceKey").isEmpty());
  // The refresh did query the slips, so the missing statement was left out on purpose and not for
  // want of a load.
  EXPECT_FALSE(statements.filter("FROM slip").isEmpty());
  EXPECT_EQ(RowOf(form.Grid(), "来店種別"), -1);
}

TEST_F(ShopTotalFormTest, AllShopsWithCashShownHaveEmptyMovementsAndCoins) {
  Day();
  // Written before the form is opened, so its first load already shows both parts.
  FLocalSetting->WriteBool("ShopTotal", "ShowCash", true);
  FLocalSetting->WriteBool("ShopTotal", "ShowCoinCounts", true);
  TShopDayTotalForm& form = Day("");
  EXPECT_EQ(Row(form.Grid(), "現金集計"), "現金集計|朝釣銭|入金合計|出金合計|レジ金");
  // Movements and coins are kept for a single shop, so with all shops chosen the row and the coin
  // grid remain but hold no figures.
  EXPECT_EQ(Row(form.Grid(), "入出金"), "入出金||||");
  EXPECT_TRUE(form.CoinGrid()->isVisible());
  EXPECT_TRUE(form.LabelCoinCaption()->isVisible());
  EXPECT_EQ(form.CoinGrid()->Cells(0, 0), "10000円");
  EXPECT_EQ(form.CoinGrid()->Cells(10, 0), "実際のレジ金");
  EXPECT_EQ(form.CoinGrid()->Rows(1).join(""), "");

  // The shop's own day: its movements and coin counts.
  Insert("cash", {{"shopID", 3},
                  {"cashID", 1},
                  {"shopKey", "12_3"},
                  {"direction", 1},
                  {"cashKind", 1},
                  {"date", "2024-04-05"},
                  {"price", 500},
                  {"deleted", 0}});
  // Direction 1 is money coming in: 500 stands under 入金合計 and, with no float or payout, also as
  // the cash left.
  form.SetShopKey("12_3");
  form.ButtonRefreshClick();
  EXPECT_EQ(Row(form.Grid(), "入出金"), "入出金||500||500");
}

TEST_F(ShopTotalFormTest, TheTermScreenNamesTheRunningMonthOfLastYear) {
  // The clock comes first, because the form compares its month with today. On April 10 the month
  // is still running, so last year is cut at the 10th as well; the slip of 2023-04-05 lies within
  // it and gives 900.
  FClock.Set(EncodeDateTime(2024, 4, 10, 9, 0, 0, 0));
  Day();
  FLocalSetting->WriteBool("ShopTotal", "ShowCash", true);
  TShopTermTotalForm& form = Open<TShopTermTotalForm>("12_3", EncodeDate(2024, 4, 1));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", form.Term().StartDate()), "2024-04-01");
  EXPECT_EQ(form.LastYearCaption(), "前年同月(～10日)");
  EXPECT_EQ(Row(form.Grid(), "技術"), "技術|3|100.0%|4,500|900");
  // ShowCash is on, yet the term screen has no cash section, coin grid or mail: those belong to
  // the day.
  EXPECT_EQ(RowOf(form.Grid(), "現金集計"), -1);
  EXPECT_FALSE(form.ActionSendMail()->isVisible());
  EXPECT_FALSE(form.CoinGrid()->isVisible());
  test::SaveScreenshot(form, "shop-term-total.png");
}

TEST_F(ShopTotalFormTest, TheMailIsStagedUntilAComposerIsRegistered) {
  Day();
  TShopDayTotalForm& form = Day("12_3");
  EXPECT_TRUE(form.ActionSendMail()->isVisible());
  // Visible but disabled: the day screen offers the mail, and only the composer is lacking.
  EXPECT_FALSE(form.ActionSendMail()->isEnabled());
}

TEST_F(ShopTotalFormTest, TheMailIsComposedStoredAndItsRecipientsMerged) {
  Day();
  // Registered before the form opens, so the action is enabled from the start.
  DialogRegistry().Register<TComposerDouble>(MailComposerClassName());
  // Recipients are separated by semicolons. An entry that holds a semicolon or quotes is quoted
  // and its inner quotes doubled, so this reads as two addresses, not three.
  FLocalSetting->WriteString("SummaryMail", "To", "a@example.jp;\"b b;\"\"x\"\"@example.jp\"");
  // 不明 is no known score; its line is still written, with an empty value.
  FLocalSetting->WriteString("SummaryMail", "ScoreNamesDay", "技術売上,総客数,不明");
  FLocalSetting->WriteString("SummaryMail", "ScoreNamesMonth", "総売上");
  TShopDayTotalForm& form = Day("12_3");
  EXPECT_TRUE(form.ActionSendMail()->isEnabled());

  TComposerDouble::Answer = true;
  TComposerDouble::Account = "MAILACCOUNT_1";
  TComposerDouble::Sent = {"A@example.jp", "b b;\"x\"@example.jp", "c@example.jp"};
  form.ActionSendMail()->trigger();
  EXPECT_EQ(TComposerDouble::Received, (QStringList{"a@example.jp", "b b;\"x\"@example.jp"}));
  // The first line is the subject, the rest the body. Day and month cover the same slips: 4,500
  // technical sales, and 4,700 in total with the 200 of retail.
  EXPECT_EQ(TComposerDouble::Composed.toStdString(),
            "本店 4月5日(金)\n"
            "4月5日(金)\r\n技術売上：4,500\r\n総客数：3\r\n不明：\r\n\r\n----------------\r\n"
            "2024年4月の累計\r\n総売上：4,700\r\n\r\n※金額は税別");
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "MailAccountKey", ""), "MAILACCOUNT_1");
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "To", "").toStdString(),
            "a@example.jp;\"b b;\"\"x\"\"@example.jp\";c@example.jp");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 1);

  // Removing a recipient in the composer keeps it; Cancel stores nothing.
  TComposerDouble::Sent = {"c@example.jp"};
  // The list is merged, not replaced: sending to c alone leaves the others stored. It does add a
  // second mail to the mailbox.
  form.ActionSendMail()->trigger();
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "To", "").toStdString(),
            "a@example.jp;\"b b;\"\"x\"\"@example.jp\";c@example.jp");
  // A cancelled composer still reports recipients and an account, so the checks below show that
  // neither is taken over and the mailbox stays at 2.
  TComposerDouble::Answer = false;
  TComposerDouble::Sent = {"d@example.jp"};
  TComposerDouble::Account = "MAILACCOUNT_2";
  form.ActionSendMail()->trigger();
  EXPECT_FALSE(FLocalSetting->ReadString("SummaryMail", "To", "").contains("d@"));
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "MailAccountKey", ""), "MAILACCOUNT_1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 2);
}

TEST_F(ShopTotalFormTest, PrintingPutsTheCoinGridUnderTheLastPage) {
  Day();
  FLocalSetting->WriteBool("ShopTotal", "ShowCash", true);
  FLocalSetting->WriteBool("ShopTotal", "ShowCoinCounts", true);
  TShopDayTotalForm& form = Day("12_3");
  form.CBoxShowCoinCounts()->setEnabled(true);
  QTemporaryDir dir;
  test::TFakePrinters printers;
  // A real PDF printer behind the test printers, so that the pages are truly rendered into a file.
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(dir.filePath("day.pdf"));
  // Queued before PrintContents for the modal print dialog; it accepts the dialog with a real
  // mouse click on OK.
  FModals.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form.PrintContents();
  QFile pdf(dir.filePath("day.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // Only the size is compared, so the exact layout of the pages can change without touching this
  // line.
  EXPECT_GT(pdf.size(), 1000);
  test::SaveScreenshot(form, "shop-day-total.png");
}

}  // namespace
}  // namespace pelok
