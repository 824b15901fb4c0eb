/*
 * Checks the list of a shop's days for one month, the editor opened from it and the resetting of
 * days to the shop's defaults. A day without stored rows shows just its date and weekday, while
 * its editor starts from defaults picked by weekday, holiday and closing rule. Edits go through a
 * modal dialog, so a test queues what is to be done in it before starting the edit. The outcome is
 * then read from the grid and by SQL from the shop_daily table, where one day takes several rows.
 */
#include "ui/front/shopdailylistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "databases/pelokdatabase.h"
#include "lib/calendars.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "ui/common/commondialog.h"
#include "ui/common/shopdailydataeditor.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontregistration.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// The workstation's shop 12_3 opens 10:00 to 19:00 with a sales rate of 1.2, is closed on
// Mondays by its defaults and on Tuesdays by a closing rule; 12_2 is a second shop. The
// clock stands on Monday 2025-04-07; 2025-04-29 is a national holiday.
class ShopDailyListFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2025, 4, 7, 10, 0, 0, 0));
    AddHoliday("2025-04-29", "昭和の日");
    TService service;
    service.SetName("カット");
    service.SetShortName("C");
    FDb->SaveMaster(&service);
    // The service is saved before the shop because its key is needed for the staff counts in the
    // shop's general default.
    FService = service.Key();
    TShop own;
    own.SetID(3);
    own.SetKey("12_3");
    own.SetName("本店");
    auto general = std::make_unique<TShopDailyData>();
    general->SetOpenTime(THMTime(1000));
    general->SetCloseTime(THMTime(1900));
    general->SetSalesRate(1.2);
    general->StaffCounts()[FService] = 3;
    own.SetDailyDefs(sdtGeneral, std::move(general));
    auto monday = std::make_unique<TShopDailyData>();
    monday->SetActive(false);
    own.SetDailyDefs(sdtMonday, std::move(monday));
    auto holiday = std::make_unique<TShopDailyData>();
    holiday->SetOpenTime(THMTime(1100));
    holiday->SetCloseTime(THMTime(1700));
    own.SetDailyDefs(sdtHoliday, std::move(holiday));
    // Weekdays are counted from Sunday as 1, so 3 closes the Tuesdays. The 29th is both a holiday
    // and a Tuesday, which lets one day test the holiday hours and the closing together.
    own.HolidayDefs() << THolidayDef{rkDayOfWeek, 3};
    FDb->SaveShop(&own);
    TShop other;
    other.SetID(2);
    other.SetKey("12_2");
    other.SetName("二号店");
    FDb->SaveShop(&other);
    RegisterFrontScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void TearDown() override {
    DialogHolder().Clear();
    TShellTest::TearDown();
  }
  TShopDailyListForm* Open() {
    MainForm().resize(1200, 800);
    MainForm().show();
    return OpenScreen<TShopDailyListForm>("TShopDailyListForm");
  }
  qint64 StoredRows(const QString& AShop = QString()) {
    // A day is stored as one row per kind of value, such as SALESRATE, so this number is not a
    // number of days. The tests compare it between shops or with 0. An empty shop key counts the
    // rows of both shops.
    return Int("SELECT COUNT(*) FROM shop_daily WHERE deleted=0" +
               (AShop.isEmpty() ? QString() : " AND shopKey='" + AShop + "'"));
  }
  // Edits the day of ARow: AInput works on the open editor, then OK.
  void EditRow(TShopDailyListForm& AForm, int ARow,
               const std::function<void(TShopDailyDataEditor&)>& AInput) {
    AForm.DataGrid()->FocusCell(0, ARow);
    // The handler is queued before the edit starts, since the edit opens a modal dialog and does
    // not return until that is closed. AInput runs first and OK is clicked after it, even when
    // AInput changes nothing.
    FModals.Expect([&](QDialog&) {
      TShopDailyDataEditor& editor = GetShopDailyDataEditor();
      AInput(editor);
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    AForm.ActionEditExecute();
  }

  QString FService;
};

TEST_F(ShopDailyListFormTest, ListsStoredRowsOnlyAndEditingStartsFromTheDefaultsOfTheDay) {
  TShopDailyData stored;
  stored.ApplyShopParam(3, "12_3");
  stored.SetDate(EncodeDate(2025, 4, 2));
  stored.SetOpenTime(THMTime(930));
  stored.SetCloseTime(THMTime(2000));
  stored.SetSalesRate(1.5);
  stored.StaffCounts()[FService] = 2;
  // No service has this key. Its count is still listed, but without a short name in front: "(
  // 1.0人)" after "C( 2.0人)".
  stored.StaffCounts()["SERVICE_99_9"] = 1;
  FDb->SaveShopDailyData(stored);

  TShopDailyListForm* form = Open();
  ASSERT_NE(form, nullptr);
  TExGrid* grid = form->DataGrid();
  EXPECT_EQ(form->Term().YM(), 202504);
  // One heading row and 30 days, so the row number is the day of the month throughout these tests.
  EXPECT_EQ(grid->RowCount(), 31);
  EXPECT_EQ(grid->Rows(2), QStringList({"2025/04/02", "水", "平日", "○", "09:30", "20:00", "1.5",
                                        "C( 2.0人) ( 1.0人) "}));
  // A day without stored rows: only its date and weekday.
  EXPECT_EQ(grid->Rows(3), QStringList({"2025/04/03", "木", "", "", "", "", "", ""}));
  TCellParam param;
  // Row 6 is a Sunday and row 29 the national holiday, which falls on a Tuesday: both are red, for
  // different reasons.
  grid->GetCellParam(0, 6, param);
  EXPECT_EQ(param.Text, "6");
  EXPECT_EQ(param.TextColor, QColor(Qt::red));
  grid->GetCellParam(1, 29, param);
  EXPECT_EQ(param.TextColor, QColor(Qt::red));

  // The export and the printed list keep their bytes and pages.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(form->ExportToFile(dir.filePath("shop_day_list.csv")));
    test::ExpectGoldenFile(dir.filePath("shop_day_list.csv"),
                           test::TestDataDir() + "/shop_day_list.csv");
    // The printer has to be in place before the form prints, and the answer to the print dialog
    // has to be queued before it as well.
    test::TPdfPrinters printers(dir.filePath("shop_day_list.pdf"));
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    form->PrintContents();
    EXPECT_EQ(printers.Pages(), 1);
    EXPECT_TRUE(printers.PrintedText().contains("09:30"));
  }

  // Monday closed by its default, Tuesday by the closing rule, Wednesday open, the
  // holiday (also a Tuesday) with its own default and closed by the rule.
  struct TCase {
    int Row;
    bool Active;
    int Open;
    bool Weekend;
  };
  // An Open of 0 means that the opening time is not checked. Row 8 is closed by the rule yet still
  // carries the general 10:00, while row 29 has the holiday's 11:00 and counts as a weekend.
  for (const TCase& c : {TCase{7, false, 0, false}, TCase{8, false, 1000, false},
                         TCase{9, true, 1000, false}, TCase{29, false, 1100, true}}) {
    SCOPED_TRACE(c.Row);
    EditRow(*form, c.Row, [&](TShopDailyDataEditor& AEditor) {
      EXPECT_EQ(AEditor.Draft().Active(), c.Active);
      if (c.Open) {
        EXPECT_EQ(int(AEditor.Draft().OpenTime()), c.Open);
      }
      EXPECT_EQ(AEditor.Draft().IsWeekend(), c.Weekend);
      if (c.Row == 9) {
        EXPECT_DOUBLE_EQ(AEditor.Draft().SalesRate(), 1.2);
        EXPECT_EQ(AEditor.Draft().StaffCounts().value(FService), 3);
        test::SaveScreenshot(AEditor, "shop-day-editor.png");
      }
    });
  }
  // The open proposal taken unchanged is no change; a closed day takes the sales rate 0 on
  // OK, which is.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT DAY(date) ORDER BY date) FROM shop_daily"),
            "2,7,8,29");
  test::SaveScreenshot(*form, "shop-days.png");
}

// Defaults the shop editor changed while the screen was open are the ones proposed; 営業
// unticked keeps the editor's size.
TEST_F(ShopDailyListFormTest, EditingProposesTheDefaultsStoredNow) {
  // The form is opened before the shop is changed. Were the defaults kept from the opening, the
  // editor below would still propose 10:00 to 19:00.
  TShopDailyListForm* form = Open();
  ASSERT_NE(form, nullptr);
  std::unique_ptr<TShop> shop = FDb->LoadShop("12_3");
  ASSERT_TRUE(shop);
  auto general = std::make_unique<TShopDailyData>();
  general->SetOpenTime(THMTime(830));
  general->SetCloseTime(THMTime(2130));
  shop->SetDailyDefs(sdtGeneral, std::move(general));
  FDb->SaveShop(shop.get());
  EditRow(*form, 9, [&](TShopDailyDataEditor& AEditor) {
    EXPECT_EQ(int(AEditor.Draft().OpenTime()), 830);
    EXPECT_EQ(int(AEditor.Draft().CloseTime()), 2130);
    // Pending layout work is done before the size is taken, and again after the click, so that a
    // late resize cannot slip past the comparison.
    QApplication::processEvents();
    const QSize before = AEditor.size();
    auto* active = AEditor.findChild<QCheckBox*>("CBoxActive");
    ASSERT_NE(active, nullptr);
    active->click();
    QApplication::processEvents();
    EXPECT_EQ(AEditor.size(), before);
    // Ticked again, so that the OK that follows confirms an open day.
    active->click();
  });
}

TEST_F(ShopDailyListFormTest, ApplyingToAllShopsSavesOneRowSetPerShopAndNoChangeSavesNothing) {
  TShopDailyListForm* form = Open();
  ASSERT_NE(form, nullptr);
  EditRow(*form, 9, [](TShopDailyDataEditor& AEditor) {
    AEditor.CBoxApplyAllShops()->setChecked(true);
    AEditor.EBoxSalesRate()->setText("0.7");
  });
  EXPECT_EQ(StoredRows("12_3"), StoredRows("12_2"));
  EXPECT_GT(StoredRows("12_2"), 0);
  // DISTINCT over both shops gives a single value, so the rate reached 12_2 as well and no other
  // rate is stored.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT value) FROM shop_daily WHERE dataType='SALESRATE'"),
            "0.7");
  EXPECT_EQ(form->DataGrid()->Cells(6, 9), "0.7");
  const qint64 before = Int("SELECT COUNT(*) FROM shop_daily");
  const QString stamp = Str("SELECT MAX(updateTime) FROM shop_daily");
  // The clock moves on by an hour, so a needless save would show as a later updateTime even if the
  // number of rows stayed the same.
  FClock.Set(EncodeDateTime(2025, 4, 7, 11, 0, 0, 0));
  EditRow(*form, 9, [](TShopDailyDataEditor&) {});
  EXPECT_EQ(Int("SELECT COUNT(*) FROM shop_daily"), before);
  EXPECT_EQ(Str("SELECT MAX(updateTime) FROM shop_daily"), stamp);
}

TEST_F(ShopDailyListFormTest, ResettingChosenDatesAppliesOnlyTheChosenDefaults) {
  TShopDailyData stored;
  stored.ApplyShopParam(3, "12_3");
  // The three days get hours, a rate and a day kind that all differ from the defaults, so a reset
  // of the wrong field would show.
  for (int d : {9, 10, 11}) {
    stored.SetDate(EncodeDate(2025, 4, d));
    stored.SetOpenTime(THMTime(800));
    stored.SetCloseTime(THMTime(1200));
    stored.SetSalesRate(3);
    stored.SetIsWeekend(true);
    FDb->SaveShopDailyData(stored);
  }
  TShopDailyListForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Only the sales rate, for three dates (as the reset dialog hands them back).
  TShopDailySetDefaultParam param;
  param.StartDate = EncodeDate(2025, 4, 1);
  param.EndDate = EncodeDate(2025, 4, 30);
  param.SalesRate = true;
  // The list of dates narrows the term: April 1st to 30th is given, yet three days are touched.
  param.Dates = "2025/04/09,2025/04/10,2025/04/11";
  form->ApplyDefaults(param);
  EXPECT_FALSE(GetCommonProgressDlg().isVisible());
  // Still three dates: the days outside the list gained no rows.
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT date) FROM shop_daily"), 3);
  for (int row : {9, 10, 11}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(form->DataGrid()->Cells(2, row), "土日祝");
    EXPECT_EQ(form->DataGrid()->Cells(4, row), "08:00");
    // The rate 3 has become the general default of 1.2, while the day kind and the hours above
    // keep their stored values.
    EXPECT_EQ(form->DataGrid()->Cells(6, row), "1.2");
  }
  // Every date of the term with the day kind and the hours.
  param.Dates.clear();
  param.DayKind = true;
  param.OpenTime = true;
  // With the list of dates empty the whole term is reset, which is why 30 dates are stored
  // afterwards.
  form->ApplyDefaults(param);
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT date) FROM shop_daily"), 30);
  // Columns 2 to 5 are the day kind, the open mark, the opening and the closing time. The 9th has
  // lost its stored weekend mark and its 08:00 to 12:00.
  EXPECT_EQ(form->DataGrid()->Rows(9).mid(2, 4), QStringList({"平日", "○", "10:00", "19:00"}));
  EXPECT_EQ(form->DataGrid()->Cells(3, 7), "×");
}

}  // namespace
}  // namespace pelok
