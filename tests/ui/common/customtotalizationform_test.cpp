/*
 * Exercises the shared behaviour of totals screens through a small form derived from
 * TCustomTotalizationForm. The fixture fills a test database with two shops and two staff, opens
 * screens through Open and destroys them before the database goes away. Tests then act on menus,
 * buttons, settings and messages, and compare the term, the window caption and the number of data
 * loads, which shows that one user action costs one reload. Export and print tests derive from the
 * same fixture, prepare the answer to the coming dialog first and read back the CSV or PDF files
 * written to a temporary folder. A separate test checks the translation of date patterns into Qt's
 * display formats.
 */
#include "ui/common/customtotalizationform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masterfactory.h"
#include "lib/masteritems.h"
#include "lib/messages.h"
#include "lib/staffs.h"
#include "lib/yearmonths.h"
#include "tests/support/screenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/monthselector.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/pageprinting.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {
namespace {

// A totals screen as the later screens make one: grids in its client area, the first of
// them printed; it notes its loads and the rows of each printed page.
class TTestTotalsForm : public TCustomTotalizationForm {
 public:
  // With AGrids at 0 no print grid is set, a state the print tests use on purpose.
  explicit TTestTotalsForm(TTermMode AMode = tmMonth, int AGrids = 1) : FMode(AMode) {
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < AGrids; ++i) {
      // The client area is the parent and owner of the grids; Grids keeps plain pointers that are
      // good for as long as the form lives.
      auto* grid = new TExGrid(ClientArea());
      grid->setObjectName(QStringLiteral("Grid%1").arg(i + 1));
      layout->addWidget(grid);
      Grids.push_back(grid);
    }
    if (!Grids.empty()) SetPrintGrid(Grids.front());
  }

  std::vector<TExGrid*> Grids;
  // Opening a screen loads too, so tests note this count first and compare the difference after an
  // action.
  int Loads = 0;
  QStringList Received;
  // Column 0 of every row each page grid showed, the header left out.
  QStringList PrintedRows;
  // Starts as true, so a false value after a job proves that PrintPage ran while the suffix was
  // switched off.
  bool SuffixWhilePrinting = true;
  // Page indexes start at 0, so -1 matches no page and nothing is thrown.
  int FailOnPage = -1;
  // Runs inside PrintPage while the page grid still exists, for tests that need to act in the
  // middle of a job.
  std::function<void()> WhilePrinting;

  using TCustomTotalizationForm::PageGrid;
  using TCustomTotalizationForm::PrintPageCount;
  using TCustomTotalizationForm::PrintRowsPerPage;
  using TCustomTotalizationForm::SetAddCaption;

 protected:
  void InitControls() override {
    // Each mode builds its own bar.
    if (!FModeSet) {
      FModeSet = true;
      Term().SetMode(FMode);
    }
    TCustomTotalizationForm::InitControls();
  }
  void RefreshData() override {
    // The count goes up after the base class has finished, so a load that throws is not counted.
    TCustomTotalizationForm::RefreshData();
    ++Loads;
  }
  void ReceiveDateMessage(const void* ASender, const TDateMessage& AMessage) override {
    // Noted before the base class decides whether the date matters to this screen, so a message
    // that is received but changes nothing still counts as delivered.
    Received << objectName();
    TCustomTotalizationForm::ReceiveDateMessage(ASender, AMessage);
  }
  bool PrintPage(QPainter& APainter, int APageIndex) override {
    // The base class draws first; only then does the page grid hold this page's rows to be noted
    // below.
    const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
    SuffixWhilePrinting = StaffStatusSuffixEnabled;
    // Row 0 is the header repeated on the pages, so reading starts at 1. A screen without a print
    // grid has no page grid, and the loop then notes nothing.
    for (int row = 1; PageGrid() && row < PageGrid()->RowCount(); ++row)
      PrintedRows << PageGrid()->Cells(0, row);
    if (WhilePrinting) WhilePrinting();
    // Thrown after the page has been drawn and its rows noted, so a failed page leaves its rows in
    // PrintedRows.
    if (APageIndex == FailOnPage) throw EInOutError(QStringLiteral("描画できません"));
    return last;
  }

 private:
  TTermMode FMode;
  bool FModeSet = false;
};

class TotalsBaseTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FDir.isValid());
    // The main shop has an empty short name and is shown by its full name; the second shop has one
    // and appears as "駅前" in menus and captions. The staff below differ in the same way.
    AddShop(3, "本店", "", 1, skBeauty);
    AddShop(2, "駅前店", "駅前", 2, skBarber);
    AddStaff(1, "12_3", "佐藤", "花子", "", 0);
    AddStaff(2, "12_2", "鈴木", "一郎", "鈴木", 0);
  }
  void TearDown() override {
    // Forms are destroyed while the base fixture still stands. Left to the destructor of FForms,
    // they would go only after the base TearDown had run.
    FForms.clear();
    test::TScreenTest::TearDown();
  }

  void AddShop(int AID, const QString& AName, const QString& AShortName, int ASortIndex,
               TShopKind AKind) {
    // QString::arg fills the lowest-numbered marker left, so the calls must follow the numbering.
    // AID fills both places of %1: ID 3 gives shopID 3 and shopKey '12_3'.
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,shortName,"
                                      "visible,sortIndex,kind,deleted,updateTime) VALUES "
                                      "(12,%1,'12_%1','%2','%3',1,%4,%5,0,'2024-01-01')")
                           .arg(AID)
                           .arg(AName, AShortName)
                           .arg(ASortIndex)
                           .arg(int(AKind)));
  }
  void AddStaff(int AID, const QString& AShopKey, const QString& AFamily, const QString& AFirst,
                const QString& AShortName, int ASuspended) {
    // The ID also serves as the sort index and forms the key, so ID 2 becomes 'STAFF_12_2' and
    // sorts after ID 1.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                       "familyName,firstName,shortName,sortIndex,suspended,"
                       "deleted,updateTime) VALUES (12,%1,'STAFF_12_%1','%2','%3','%4',"
                       "'%5',%1,%6,0,'2024-01-01')")
            .arg(AID)
            .arg(AShopKey, AFamily, AFirst, AShortName)
            .arg(ASuspended));
  }

  // A screen shown and refreshed as the main window does it.
  TTestTotalsForm& Open(TTermMode AMode = tmMonth, int AGrids = 1,
                        const QString& AName = QStringLiteral("TestTotalsForm")) {
    auto form = std::make_unique<TTestTotalsForm>(AMode, AGrids);
    // The name is given before the screen is prepared and shown, because per-screen settings such
    // as the tax display are stored under it.
    form->setObjectName(AName);
    // FForms owns the form; Qt deleting it on close as well would free it twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    Prepare(*form);
    form->resize(900, 500);
    form->show();
    form->RefreshDisplay();
    FForms.push_back(std::move(form));
    // The vector holds pointers, so this reference survives the opening of further screens. It
    // ends with FForms.clear(), which tests call between their cases.
    return *FForms.back();
  }

  // Searches depth first for the exact text, blanks included. An entry is compared before its own
  // sub-menu is entered, and of several equal texts the first one wins.
  static QAction* Item(QMenu* AMenu, const QString& AText) {
    for (QAction* action : AMenu->actions()) {
      if (action->text() == AText) return action;
      if (action->menu())
        if (QAction* found = Item(action->menu(), AText)) return found;
    }
    return nullptr;
  }
  static void Trigger(QMenu* AMenu, const QString& AText) {
    QAction* item = Item(AMenu, AText);
    if (item)
      item->trigger();
    else
      ADD_FAILURE() << "no menu item " << AText.toStdString();
  }
  static TDateTime D(int AYear, int AMonth, int ADay) { return EncodeDate(AYear, AMonth, ADay); }
  // Both ends belong to the term: the first half of March 2024 reads "2024/03/01-2024/03/15".
  static QString Span(const TTermData& ATerm) {
    return FormatDateTime("yyyy/mm/dd", ATerm.StartDate()) + "-" +
           FormatDateTime("yyyy/mm/dd", ATerm.EndDate());
  }

  QTemporaryDir FDir;
  std::vector<std::unique_ptr<TTestTotalsForm>> FForms;
};

TEST_F(TotalsBaseTest, AMonthScreenStartsOnLastMonthUpToTheSetDay) {
  struct TCase {
    TDateTime Today;
    int Setting;  // -1: not written
    int YM;
  };
  // Without the setting the 10th is the last day that opens on the month before: 10 April gives
  // March, 11 April gives April. A setting of 2 makes 3 April too late already, and 5 January
  // steps back over the year to December 2023.
  for (const TCase& c : {TCase{D(2024, 4, 10), -1, 202403}, TCase{D(2024, 4, 11), -1, 202404},
                         TCase{D(2024, 4, 3), 2, 202404}, TCase{D(2024, 1, 5), -1, 202312}}) {
    // A date counts whole days and carries the time as a fraction, so 0.5 makes it noon; the
    // choice of month must not depend on the time of day.
    FClock.Set(c.Today + 0.5);
    if (c.Setting >= 0) FLocalSetting->WriteInteger("Total", "DayOfInitLastMonth", c.Setting);
    TTestTotalsForm& form = Open();
    EXPECT_EQ(form.Term().YM(), c.YM) << FormatDateTime("yyyy/mm/dd", c.Today).toStdString();
    ASSERT_EQ(form.MonthSelectors().size(), 1u);
    EXPECT_EQ(form.MonthSelectors()[0]->Button()->text(), FormatYM("yyyy年mm月", c.YM));
    FForms.clear();
    // The setting outlives the form, so it is removed to let the next case start from the default.
    FLocalSetting->DeleteKey("Total", "DayOfInitLastMonth");
  }
}

TEST_F(TotalsBaseTest, TheWorkstationsShopKindPlacesTheShopSelector) {
  struct TCase {
    QString Name;
    TShopKind Kind;
    bool Missing;
    TTotalSelectType Type;
    QString Key;
    QString Caption;
  };
  // An office looks at all shops: the key is empty and the selector stands in the term panel. A
  // salon starts with its own shop and finds the selector among the options.
  for (const TCase& c :
       {TCase{"office", skOffice, false, tstAlways, "", "期間集計 2024年03月 (全店舗)"},
        TCase{"salon", skBeauty, false, tstOption, "12_3", "期間集計 2024年03月 (本店)"},
        // A shop the list lacks counts as a salon and keeps its own key.
        TCase{"missing", skBeauty, true, tstOption, "12_9", "期間集計 2024年03月 ()"}}) {
    SCOPED_TRACE(c.Name.toStdString());
    FDatabase->ExecSQL(
        QStringLiteral("UPDATE shop SET kind=%1, updateTime=NOW() WHERE shopKey='12_3'")
            .arg(int(c.Kind)));
    // No shop row has ID 9, so the key 12_9 finds no name and the caption's brackets stay empty.
    FAccount.SetShopID(c.Missing ? 9 : 3);
    TTestTotalsForm& form = Open();
    EXPECT_EQ(form.ShopSelectType(), c.Type);
    EXPECT_EQ(form.ShopKey(), c.Key);
    EXPECT_EQ(form.windowTitle().toStdString(), c.Caption.toStdString());
    EXPECT_EQ(form.ButtonShop()->parentWidget(), c.Type == tstAlways
                                                     ? form.PanelTermSelector()
                                                     : static_cast<QWidget*>(form.GroupOption()));
    // The staff selector sits in the option group for all three cases; only the shop selector
    // changes its place.
    EXPECT_EQ(form.ButtonStaff()->parentWidget(), form.GroupOption());
    EXPECT_TRUE(form.ButtonSexuality()->isHidden());
    EXPECT_EQ(form.LabelInformation()->text(), "※金額は税別");
    FForms.clear();
  }
}

TEST_F(TotalsBaseTest, AShopChosenInTheBarClearsTheStaffAndReloadsAtOnce) {
  // With kind 0 the shop selector stands in the term panel itself, so a choice from it needs no
  // option panel.
  FDatabase->ExecSQL("UPDATE shop SET kind=0, updateTime=NOW() WHERE shopKey='12_3'");
  TTestTotalsForm& form = Open();
  form.SetStaffKey("STAFF_12_2");
  EXPECT_EQ(form.StaffName(), "鈴木 一郎");
  // The caption takes the staff's short name, while StaffName gives the full one.
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 鈴木");
  const int loads = form.Loads;
  Trigger(form.PopupShop(), "本店");
  EXPECT_EQ(form.ShopKey(), "12_3");
  EXPECT_EQ(form.StaffKey(), "");
  // With no staff chosen the staff name falls back to the shop's name, standing for the whole
  // shop.
  EXPECT_EQ(form.StaffName(), "本店");
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (本店)");
  // Changing the shop and clearing the staff together cost one load, not two.
  EXPECT_EQ(form.Loads, loads + 1);
  // The staff menu offers the shop's own staff at the top, the other shop in a sub-menu.
  EXPECT_EQ(form.PopupStaff()->actions().first()->text(), "本店");
  EXPECT_NE(Item(form.PopupStaff(), "佐藤 花子"), nullptr);
}

// The caption names a shop only with its figures: chosen in the open option panel, or set
// by another screen, the shop reloads at once; a screen not yet shown loads at its showing.
TEST_F(TotalsBaseTest, AShopChosenInTheOptionPanelReloadsAtOnce) {
  TTestTotalsForm& form = Open();
  form.ToggleOption();
  // Read after the panel has been opened, so the counts below cover only the choice, the closing
  // and SetShopKey.
  const int loads = form.Loads;
  Trigger(form.PopupShop(), "駅前");
  ASSERT_TRUE(form.OptionPanelOpen());
  EXPECT_EQ(form.ShopKey(), "12_2");
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (駅前)");
  EXPECT_EQ(form.Loads, loads + 1);
  form.ToggleOption();
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (駅前)");
  form.SetShopKey("12_3");
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (本店)");
  // Three loads in all: one for the shop chosen in the menu, one for closing the panel, although
  // nothing changed in between, and one for SetShopKey.
  EXPECT_EQ(form.Loads, loads + 3);

  // A form that is prepared but neither shown nor refreshed; it lives on the stack, outside
  // FForms.
  TTestTotalsForm unshown(tmMonth, 1);
  Prepare(unshown);
  unshown.SetShopKey("12_2");
  EXPECT_EQ(unshown.Loads, 0);
}

TEST_F(TotalsBaseTest, DirectTermsFollowTheSeparationDay) {
  struct TCase {
    TDateTime Today;
    int SeparateDay;  // -1: not written
    int Tag;
    QString Span;
  };
  // 2024-02-21 is a Wednesday.
  for (const TCase& c : {
           // Without a setting, or with 0, the first half ends on half the month's days rounded
           // down: 29 / 2 = 14 for February 2024, 31 / 2 = 15 for March. A set day such as 20 ends
           // the first half itself. Day 31 is cut back to 28 in this February, which leaves the
           // 29th for the second half. Weeks run from Monday to Sunday, so the 21st lies in the
           // 19th to the 25th.
           TCase{D(2024, 2, 21), -1, 11, "2024/02/01-2024/02/14"},
           TCase{D(2024, 2, 21), 0, 12, "2024/02/15-2024/02/29"},
           TCase{D(2024, 3, 5), -1, 11, "2024/03/01-2024/03/15"},
           TCase{D(2024, 3, 5), -1, 12, "2024/03/16-2024/03/31"},
           TCase{D(2024, 3, 5), 20, 11, "2024/03/01-2024/03/20"},
           TCase{D(2024, 3, 5), 20, 12, "2024/03/21-2024/03/31"},
           // A day beyond the month leaves the second half its last day.
           TCase{D(2024, 2, 21), 31, 11, "2024/02/01-2024/02/28"},
           TCase{D(2024, 2, 21), 29, 12, "2024/02/29-2024/02/29"},
           TCase{D(2024, 2, 21), -1, 1, "2024/02/21-2024/02/21"},
           TCase{D(2024, 3, 1), -1, 2, "2024/02/29-2024/02/29"},
           TCase{D(2024, 2, 21), -1, 3, "2024/02/19-2024/02/19"},
           TCase{D(2024, 2, 21), -1, 21, "2024/02/19-2024/02/25"},
           TCase{D(2024, 2, 21), -1, 22, "2024/02/12-2024/02/18"},
           TCase{D(2024, 2, 21), -1, 51, "2023/02/01-2023/02/28"},
       }) {
    SCOPED_TRACE(
        QString("%1 tag %2").arg(FormatDateTime("yyyy/mm/dd", c.Today)).arg(c.Tag).toStdString());
    FClock.Set(c.Today + 0.5);
    if (c.SeparateDay >= 0) FLocalSetting->WriteInteger("Total", "MonthSeparateDay", c.SeparateDay);
    TTestTotalsForm& form = Open();
    // Taken after Open, since showing and refreshing the screen has already loaded.
    const int loads = form.Loads;
    form.DirectTermClick(c.Tag);
    EXPECT_EQ(Span(form.Term()), c.Span);
    // The date pair has to follow the term even though it was not the control that was clicked.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", FromQDate(form.DBoxStartDate()->date())) + "-" +
                  FormatDateTime("yyyy/mm/dd", FromQDate(form.DBoxEndDate()->date())),
              c.Span);
    // Setting two date edits and a month selector must not start loads of its own; the whole
    // change is one.
    EXPECT_EQ(form.Loads, loads + 1);
    FForms.clear();
    FLocalSetting->DeleteKey("Total", "MonthSeparateDay");
  }
}

TEST_F(TotalsBaseTest, TheFirstMonthSelectorShowsTheStartsMonth) {
  // Sunday 2024-03-10; a month screen opens on the month before.
  FClock.Set(D(2024, 3, 10) + 0.5);
  // Last week began on Monday 26 February, so the selector shows February although that week
  // reaches into March. This week began on 4 March.
  const std::pair<const char*, QString> cases[] = {
      {"今日", "2024年03月"},       {"昨日", "2024年03月"}, {"一昨日", "2024年03月"},
      {"今週", "2024年03月"},       {"先週", "2024年02月"}, {"今月の前半", "2024年03月"},
      {"昨年の同月", "2023年03月"},
  };
  for (const auto& [term, shown] : cases) {
    SCOPED_TRACE(term);
    TTestTotalsForm& form = Open();
    const int loads = form.Loads;
    Trigger(form.PopupDirectTerm(), QString::fromUtf8(term));
    ASSERT_FALSE(form.MonthSelectors().empty());
    TMonthSelector* first = form.MonthSelectors()[0];
    EXPECT_EQ(first->Button()->text(), shown);
    // The selector's own year and month must agree with its text, since the next and previous
    // entries step from them.
    EXPECT_EQ(FormatYM("yyyy年mm月", first->Year() * 100 + first->Month()), shown);
    EXPECT_EQ(form.Loads, loads + 1);
    FForms.clear();
  }
}

// At a larger font of the workstation's look the bar's buttons grow with their text
// instead of cutting it ("202…12月").
TEST_F(TotalsBaseTest, ALargerFontGrowsTheBarsButtonsWithTheirText) {
  const test::TFontSizeScope look(test::kLargestFontSize);
  FClock.Set(D(2024, 12, 20) + 0.5);
  // A month range shows two selectors, and a term in December gives them the widest month number.
  TTestTotalsForm& form = Open(tmMonthRange);
  ASSERT_EQ(form.MonthSelectors().size(), 2u);
  for (TMonthSelector* selector : form.MonthSelectors()) {
    QToolButton* button = selector->Button();
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_EQ(button->font().pixelSize(), 19);
    // The size hint is what the text needs at the present font; a narrower button would cut it.
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GE(button->height(), button->sizeHint().height());
  }
  test::SaveScreenshot(form, "totals-bar-font14.png");
}

TEST_F(TotalsBaseTest, ASetTermRebuildsTheBarAndReloadsOnce) {
  TTestTotalsForm& form = Open();
  int loads = form.Loads;
  // The mode is set before the ends, since start and end month belong to a month range.
  TTermData range;
  range.SetMode(tmMonthRange);
  range.SetStartYM(202305);
  range.SetEndYM(202402);
  form.SetTerm(range);
  EXPECT_EQ(form.Loads, loads + 1);
  // The rebuilt bar has other selectors, so they are fetched from the form again instead of being
  // kept from before SetTerm.
  ASSERT_EQ(form.MonthSelectors().size(), 2u);
  EXPECT_EQ(form.MonthSelectors()[0]->Button()->text(), "2023年05月");
  EXPECT_EQ(form.MonthSelectors()[1]->Button()->text(), "2024年02月");
  // The new bar's selectors set the range's ends.
  Trigger(form.MonthSelectors()[1]->Popup(), "次の月");
  EXPECT_EQ(form.Term().EndYM(), 202403);

  // The same mode: the selectors show the new range.
  range.SetStartYM(202201);
  range.SetEndYM(202206);
  loads = form.Loads;
  form.SetTerm(range);
  EXPECT_EQ(form.Loads, loads + 1);
  EXPECT_EQ(form.MonthSelectors()[0]->Button()->text(), "2022年01月");
  EXPECT_EQ(form.MonthSelectors()[1]->Button()->text(), "2022年06月");
  // The caption writes the months of a range without a leading zero, unlike the selectors'
  // "2022年01月".
  EXPECT_EQ(form.windowTitle(), "期間集計 2022年1月 ～ 2022年6月 (本店)");

  TTestTotalsForm& day = Open(tmDay, 1, "DayForm");
  TTermData date;
  date.SetMode(tmDay);
  date.SetDate(D(2024, 2, 3));
  day.SetTerm(date);
  // The two leading blanks belong to the date format and come back in captions built from it.
  EXPECT_EQ(day.DateBox()->text(), "  2024年02月03日(土)");
}

TEST_F(TotalsBaseTest, PartOfAMonthHoldsOnlyItsOwnDays) {
  TTestTotalsForm& form = Open();
  // The fixture's clock stands at 1 April 2024, so the first half is April's, 30 / 2 = 15 days,
  // although the screen opened on March. That puts 31 March outside the term.
  form.DirectTermClick(11);
  EXPECT_EQ(Span(form.Term()), "2024/04/01-2024/04/15");
  EXPECT_TRUE(form.IsInTerm(D(2024, 4, 15)));
  EXPECT_FALSE(form.IsInTerm(D(2024, 4, 16)));
  EXPECT_FALSE(form.IsInTerm(D(2024, 3, 31)));
}

TEST_F(TotalsBaseTest, TheManualTermShowsTheDatePairInTheTermsFormat) {
  TTestTotalsForm& form = Open();
  TMonthSelector* selector = form.MonthSelectors()[0];
  QAction* manual = Item(selector->Popup(), "期間を指定する");
  ASSERT_NE(manual, nullptr);
  manual->trigger();
  EXPECT_FALSE(form.PanelTermSelectorSub()->isHidden());
  EXPECT_EQ(form.PanelTermSelectorSub()->parentWidget(), form.PanelTermSelector());
  EXPECT_TRUE(form.ButtonPriorTerm()->isHidden());
  EXPECT_TRUE(form.ButtonPriorMove()->isHidden());
  // The pair takes over the whole of the month shown before, here March, so switching to the
  // manual term leaves the term's days as they were.
  EXPECT_EQ(form.DBoxStartDate()->text(), "  2024年03月01日(金)");
  EXPECT_EQ(form.DBoxEndDate()->text(), "  2024年03月31日(日)");
  // The shop and the refresh button move behind the pair.
  EXPECT_GT(form.ButtonRefresh()->x(),
            form.PanelTermSelectorSub()->x() + form.PanelTermSelectorSub()->width());

  const int loads = form.Loads;
  // The start is moved first so that the pair stays in order: an end of 20 February set first
  // would lie before the opening start of 1 March.
  form.DBoxStartDate()->setDate(QDate(2024, 2, 10));
  EXPECT_EQ(Span(form.Term()), "2024/02/10-2024/03/31");
  EXPECT_EQ(form.Loads, loads + 1);
  // The selector moves to the month without leaving the manual caption.
  EXPECT_EQ(selector->Month(), 2);
  EXPECT_EQ(selector->Button()->text(), "期間を指定する");
  form.DBoxEndDate()->setDate(QDate(2024, 2, 20));
  EXPECT_EQ(Span(form.Term()), "2024/02/10-2024/02/20");
  // Three blanks stand before each date: one from the caption and two from the date format.
  EXPECT_EQ(form.windowTitle(), "期間集計   2024年02月10日(土) ～   2024年02月20日(火) (本店)");

  // Choosing a month again hides the pair.
  Trigger(selector->Popup(), "次の月");
  EXPECT_TRUE(form.PanelTermSelectorSub()->isHidden());
  // The step starts at the selector's month, which followed the start date to February. February
  // plus one gives March, not the April that the opening month would have led to.
  EXPECT_EQ(form.Term().YM(), 202403);
  EXPECT_FALSE(form.ButtonPriorMove()->isHidden());
}

TEST_F(TotalsBaseTest, MoveButtonsStepTheMonthOrTheDay) {
  TTestTotalsForm& month = Open();
  int loads = month.Loads;
  // March goes forward to April, then back twice to February: three clicks and three loads.
  QTest::mouseClick(month.ButtonNextMove(), Qt::LeftButton);
  EXPECT_EQ(month.Term().YM(), 202404);
  QTest::mouseClick(month.ButtonPriorMove(), Qt::LeftButton);
  QTest::mouseClick(month.ButtonPriorMove(), Qt::LeftButton);
  EXPECT_EQ(month.Term().YM(), 202402);
  EXPECT_EQ(month.MonthSelectors()[0]->Button()->text(), "2024年02月");
  EXPECT_EQ(month.Loads, loads + 3);

  TTestTotalsForm& day = Open(tmDay, 1, "DayForm");
  ASSERT_NE(day.DateBox(), nullptr);
  EXPECT_EQ(day.DateBox()->text(), "  2024年04月01日(月)");
  loads = day.Loads;
  QTest::mouseClick(day.ButtonPriorMove(), Qt::LeftButton);
  EXPECT_TRUE(SameDate(day.Term().Date(), D(2024, 3, 31)));
  EXPECT_EQ(day.DateBox()->text(), "  2024年03月31日(日)");
  EXPECT_EQ(day.Loads, loads + 1);
  EXPECT_EQ(day.windowTitle(), "期間集計   2024年03月31日(日) (本店)");
  // Typing a date applies it once the edit is left.
  EXPECT_FALSE(day.DateBox()->keyboardTracking());
}

TEST_F(TotalsBaseTest, AYearOfTheMonthRangeReloadsOnce) {
  TTestTotalsForm& form = Open(tmMonthRange);
  ASSERT_EQ(form.MonthSelectors().size(), 2u);
  EXPECT_EQ(form.MonthSelectors()[0]->Button()->text(), "2024年01月");
  EXPECT_EQ(form.MonthSelectors()[1]->Button()->text(), "2024年12月");
  const int loads = form.Loads;
  QAction* year = Item(form.MonthSelectors()[0]->Popup(), "2022年 1月～12月");
  ASSERT_NE(year, nullptr);
  // One entry sets both ends of the range, yet the data is loaded once and never for a
  // half-changed range.
  year->trigger();
  EXPECT_EQ(form.Term().StartYM(), 202201);
  EXPECT_EQ(form.Term().EndYM(), 202212);
  EXPECT_EQ(form.Loads, loads + 1);
  EXPECT_EQ(form.windowTitle(), "期間集計 2022年1月 ～ 2022年12月 (本店)");
  // Next year is offered, one more than the past years back is not.
  EXPECT_NE(Item(form.MonthSelectors()[0]->Popup(), "2025年 1月～12月"), nullptr);
  EXPECT_EQ(Item(form.MonthSelectors()[0]->Popup(), "2020年 1月～12月"), nullptr);

  // The manual pair stands in for the second selector until a month is chosen again.
  QWidget* second = form.MonthSelectors()[1]->Button();
  Trigger(form.MonthSelectors()[0]->Popup(), "期間を指定する");
  EXPECT_TRUE(second->isHidden());
  EXPECT_FALSE(form.PanelTermSelectorSub()->isHidden());
  Trigger(form.MonthSelectors()[0]->Popup(), "前の月");
  EXPECT_FALSE(second->isHidden());
  EXPECT_TRUE(form.PanelTermSelectorSub()->isHidden());
  // The previous-month entry of the first selector moves the start alone, from January 2022 to
  // December 2021; the end stays at December 2022.
  EXPECT_EQ(form.Term().StartYM(), 202112);
  EXPECT_EQ(form.Term().EndYM(), 202212);
}

TEST_F(TotalsBaseTest, ADateBroadcastReachesEveryOpenScreenAndNoClosedOne) {
  TTestTotalsForm& sender = Open(tmMonth, 1, "Sender");
  TTestTotalsForm& same = Open(tmMonth, 1, "Same");
  TTestTotalsForm& day = Open(tmDay, 1, "Day");
  TTestTotalsForm& range = Open(tmMonthRange, 1, "Range");
  // The entry's text ends in a blank, and Item compares exactly. Afterwards this screen already
  // shows the month that will be sent.
  Trigger(same.MonthSelectors()[0]->Popup(), "2024 年 2 月 ");
  auto closed = std::make_unique<TTestTotalsForm>();
  closed->setObjectName("Closed");
  Prepare(*closed);
  // Destroyed after Prepare and before the broadcast; a subscription left behind would call into a
  // form that no longer exists.
  closed.reset();

  const int senderLoads = sender.Loads, sameLoads = same.Loads, rangeLoads = range.Loads;
  // The 0.25 adds a time of day; the day screen must still land on 20 February itself.
  sender.SendDateMessage(D(2024, 2, 20) + 0.25);
  // The sender is among the receivers, and a screen that ignores the date, such as the range,
  // still gets the message exactly once.
  for (TTestTotalsForm* form : {&sender, &same, &day, &range})
    EXPECT_EQ(form->Received, QStringList{form->objectName()});
  EXPECT_EQ(sender.Term().YM(), 202402);
  EXPECT_EQ(sender.MonthSelectors()[0]->Button()->text(), "2024年02月");
  EXPECT_EQ(sender.Loads, senderLoads + 1);
  // No reload, because February is already its month.
  EXPECT_EQ(same.Loads, sameLoads);
  EXPECT_TRUE(SameDate(day.Term().Date(), D(2024, 2, 20)));
  EXPECT_EQ(day.DateBox()->date(), QDate(2024, 2, 20));
  EXPECT_EQ(range.Loads, rangeLoads);
  EXPECT_EQ(range.Term().StartYM(), 202401);

  // A message of a bare double is another type and reaches none of them.
  TMessageManager::DefaultManager().SendMessage<double>(nullptr, D(2024, 7, 1));
  EXPECT_EQ(sender.Received.size(), 1);
}

TEST_F(TotalsBaseTest, TaxDisplayIsSharedOrKeptPerScreen) {
  // The stored numbers are 1 for amounts without tax and 2 for amounts with tax.
  FLocalSetting->WriteInteger("Total", "DisplayTaxType", 2);
  TTestTotalsForm& shared = Open();
  EXPECT_EQ(shared.TaxType(), ttInclude);
  EXPECT_EQ(shared.ComboTaxType()->currentText(), "税込");
  EXPECT_EQ(shared.LabelInformation()->text(), "※金額は税込");
  EXPECT_EQ(shared.TaxFieldName("totalSales"), "totalSalesWithTax");

  // Per screen: the screen's own key, the shared value as its default; saving writes both.
  FLocalSetting->WriteBool("Total", "ShareTaxType", false);
  // Differs from the shared 2, so reading ttExclude below proves that the screen's own key is
  // used. The key is the form's object name, as given to Open.
  FLocalSetting->WriteInteger("DisplayTaxType", "PerScreen", 1);
  TTestTotalsForm& own = Open(tmMonth, 1, "PerScreen");
  EXPECT_EQ(own.TaxType(), ttExclude);
  own.ToggleOption();
  own.ComboTaxType()->setCurrentIndex(1);
  const int loads = own.Loads;
  // Closing the panel applies the combo's choice: the type, the information line and both settings
  // change with a single load.
  own.ToggleOption();
  EXPECT_EQ(own.TaxType(), ttInclude);
  EXPECT_EQ(own.Loads, loads + 1);
  EXPECT_EQ(own.LabelInformation()->text(), "※金額は税込");
  EXPECT_EQ(FLocalSetting->ReadInteger("DisplayTaxType", "PerScreen", 0), 2);
  EXPECT_EQ(FLocalSetting->ReadInteger("Total", "DisplayTaxType", 0), 2);

  own.SetTaxSelectType(tstNone);
  EXPECT_TRUE(own.ComboTaxType()->isHidden());
  // A selector that is not offered also leaves the option group, so it takes up no room there.
  EXPECT_NE(own.ComboTaxType()->parentWidget(), own.GroupOption());
}

TEST_F(TotalsBaseTest, TheCaptionAndInformationTellTheFilters) {
  // Return rates look back this many months: March 2024 less 4 is November 2023, the month the
  // information line must name.
  FApplicationSetting->WriteInteger("Score", "ReturnMonth", 4);
  TTestTotalsForm& form = Open();
  form.SetSexualitySelectType(tstAlways);
  EXPECT_EQ(form.ButtonSexuality()->parentWidget(), form.PanelTermSelector());
  form.SetAddCaption(" 技術売上");
  const int loads = form.Loads;
  Trigger(form.PopupSexuality(), "女性客のみ");
  EXPECT_EQ(form.Sexuality(), 1);
  EXPECT_EQ(form.Loads, loads + 1);
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (本店)[女性客のみ] 技術売上");
  Trigger(form.PopupSexuality(), "すべての性別");
  // 255 stands for no restriction, and the caption then leaves out the bracketed filter.
  EXPECT_EQ(form.Sexuality(), 255);
  EXPECT_EQ(form.windowTitle(), "期間集計 2024年03月 (本店) 技術売上");

  form.SetInformationTypes({titTax, titReturnRate});
  // The refresh brings the label in line with the information types just set.
  form.ButtonRefreshClick();
  EXPECT_EQ(form.LabelInformation()->text(), "※金額は税別\n※再来率は2023年11月の90日再来で計算");
}

TEST_F(TotalsBaseTest, LookupsAndHolidays) {
  // Entered before the screen opens, so that the holiday is there for its first load.
  AddHoliday("2024-03-20", "春分の日");
  TTestTotalsForm& form = Open();
  EXPECT_EQ(form.FindShopName("12_2"), "駅前");
  EXPECT_EQ(form.FindShopName("12_3"), "本店");
  // Unknown keys give an empty name, and an unknown staff gives a null shop, without raising an
  // error.
  EXPECT_EQ(form.FindShopName("12_9"), "");
  EXPECT_EQ(form.FindStaffName("STAFF_12_1"), "佐藤 花子");
  EXPECT_EQ(form.GetStaffShop("STAFF_12_2"), form.GetShop("12_2"));
  EXPECT_EQ(form.GetStaffShop("STAFF_12_9"), nullptr);
  EXPECT_TRUE(form.IsCurrentShop("12_3"));
  // A holiday from the table gives 2 even on a Wednesday, a plain Saturday gives 1 and a plain
  // Thursday gives 0.
  EXPECT_EQ(form.GetIsHoliday(D(2024, 3, 20)), 2);
  EXPECT_EQ(form.GetIsHoliday(D(2024, 3, 23)), 1);
  EXPECT_EQ(form.GetIsHoliday(D(2024, 3, 21)), 0);
  EXPECT_TRUE(form.IsInTerm(D(2024, 3, 31)));
  EXPECT_FALSE(form.IsInTerm(D(2024, 4, 1)));
  // The zero date counts as no date and lies in no term.
  EXPECT_FALSE(form.IsInTerm(0));
}

TEST_F(TotalsBaseTest, TheCaptionNamesTheShopsSubsidiary) {
  auto subsidiary = CreateMasterItem("SUBSIDIARY");
  subsidiary->SetName("東日本");
  FDb->SaveMaster(subsidiary.get());
  // The item is saved before its key goes into the shop row, so the shop refers to a stored
  // subsidiary.
  FDatabase->ExecSQL("UPDATE shop SET subsidiaryKey='" + subsidiary->Key() +
                     "', updateTime=NOW() WHERE shopKey='12_3'");
  TTestTotalsForm& form = Open();
  EXPECT_EQ(form.GetShopSubsidiaryName("12_3"), "東日本");
  EXPECT_EQ(form.windowTitle().toStdString(), "期間集計 2024年03月 (本店 - 東日本)");
}

TEST_F(TotalsBaseTest, WithoutShopSelectionTheShopButtonAndOtherShopsStaffStayAway) {
  FApplicationSetting->WriteBool("AccessControl", "AllowShopSelect", false);
  TTestTotalsForm& form = Open();
  EXPECT_TRUE(form.ButtonShop()->isHidden());
  // The workstation's shop is 12_3, whose own staff stay in the menu while those of 12_2 are left
  // out.
  EXPECT_NE(Item(form.PopupStaff(), "佐藤 花子"), nullptr);
  EXPECT_EQ(Item(form.PopupStaff(), "鈴木 一郎"), nullptr);
}

// The staff menu's search entry opens the common dialog's staff search; the member found
// becomes the screen's staff. Without other shops the search lists only the shop's staff.
TEST_F(TotalsBaseTest, TheStaffMenusSearchEntryChoosesTheStaffFound) {
  struct TCase {
    bool AllowShopSelect;
    QStringList Listed;
  };
  for (const TCase& c : {TCase{true, {"佐藤 花子", "鈴木 一郎"}}, TCase{false, {"佐藤 花子"}}}) {
    SCOPED_TRACE(c.AllowShopSelect);
    FApplicationSetting->WriteBool("AccessControl", "AllowShopSelect", c.AllowShopSelect);
    TTestTotalsForm& form = Open();
    QAction* search = Item(form.PopupStaff(), "スタッフ検索...");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(form.PopupStaff()->actions().indexOf(search), 2);  // below the whole shop
    QStringList listed;
    // The handler is registered before the menu entry is triggered, because a modal dialog holds
    // up the caller until it ends. It clicks the dialog's real button and returns mrNone, so the
    // click decides the result.
    FModals.Expect([&](QDialog& ADialog) {
      TExGrid* grid = static_cast<TCommonDlg&>(ADialog).Grid();
      int pick = -1;
      for (int row = 1; row < grid->RowCount(); ++row) {
        listed << grid->Cells(1, row);
        if (grid->Cells(1, row) == c.Listed.back()) pick = row;
      }
      // Row 0 is the header and -1 means not found, so in both cases nothing is clicked. The key
      // check below then fails instead of a wrong row being chosen.
      if (pick > 0)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, pick).center());
      static_cast<TCommonDlg&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    const int loads = form.Loads;
    const int runs = FModals.Runs();
    search->trigger();
    EXPECT_EQ(FModals.Runs(), runs + 1);
    // Only the set of names is tested, not the grid's order. The expected lists are written in
    // sorted order, 佐 coming before 鈴 by character code.
    listed.sort();
    EXPECT_EQ(listed, c.Listed);
    const QString key = c.AllowShopSelect ? "STAFF_12_2" : "STAFF_12_1";
    EXPECT_EQ(form.StaffKey(), key);
    EXPECT_EQ(form.StaffName(), c.Listed.back());
    EXPECT_EQ(form.Loads, loads + 1);

    // Cancel keeps the staff chosen.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TCommonDlg&>(ADialog).ButtonCancel()->click();
      return int(mrNone);
    });
    // The same action is used a second time, so the menu entry has to survive the choice of a
    // staff.
    search->trigger();
    EXPECT_EQ(form.StaffKey(), key);
    FForms.clear();
  }
}

TEST_F(TotalsBaseTest, ShowingTheScreenAgainKeepsItsTermAndBar) {
  // Up to the 10th a month screen opens on last month; a later showing keeps the month the
  // user chose.
  TTestTotalsForm& month = Open();
  // Moves from March to April. A term set up afresh at the second showing would fall back to
  // March, as the clock stands at the 1st.
  QTest::mouseClick(month.ButtonNextMove(), Qt::LeftButton);
  month.hide();
  // The program's tool button height, which the default look gives every tool button.
  TUIUtils::SetStandardControlHeight(30);
  month.show();
  // The height is a static setting shared by all forms, so it goes back to 0 before the next
  // screen is opened.
  TUIUtils::SetStandardControlHeight(0);
  EXPECT_EQ(month.Term().YM(), 202404);
  EXPECT_EQ(month.MonthSelectors()[0]->Button()->text(), "2024年04月");
  // A standard height of 30 appears as 36 on the bar's buttons, the selector's and the shop's
  // alike.
  EXPECT_EQ(month.MonthSelectors()[0]->Button()->height(), 36);
  EXPECT_EQ(month.ButtonShop()->height(), 36);

  TTestTotalsForm& day = Open(tmDay, 1, "DayForm");
  const int height = day.ButtonRefresh()->height();
  // Confirms that the earlier height no longer has effect; only then does comparing before and
  // after show that a second showing adds nothing to the buttons.
  ASSERT_LT(height, 36);
  day.hide();
  day.show();
  EXPECT_EQ(day.ButtonRefresh()->height(), height);
  EXPECT_EQ(day.DateBox()->text(), "  2024年04月01日(月)");
}

TEST(DateEditFormat, WritesThePatternsDatesInQtsLetters) {
  struct TCase {
    QString Pattern;
    QString Qt;
  };
  // Months become capital M, because small m means minutes in Qt. Double quotes turn into single
  // ones, five and six d's expand to the short and long date, and hours and minutes drop out,
  // which leaves " :" from " hh:nn".
  for (const TCase& c :
       {TCase{"  yyyy年MM月dd日(ddd)", "  yyyy年MM月dd日(ddd)"}, TCase{"yyyy/m/d", "yyyy/M/d"},
        TCase{"yy\"年\"mmmm", "yy'年'MMMM"}, TCase{"ddddd hh:nn", "yyyy/MM/dd :"},
        TCase{"dddddd", "yyyy'年'M'月'd'日'"}, TCase{"yyyy-mm-dd 'w'", "yyyy-MM-dd 'w'"}}) {
    EXPECT_EQ(DateEditFormat(c.Pattern).toStdString(), c.Qt.toStdString())
        << c.Pattern.toStdString();
    // What the edit shows is what the pattern writes, for the date part.
    if (!c.Pattern.contains('h')) {
      QDateEdit edit;
      // Month and weekday names must come from the Japanese locale whatever the machine's own is.
      // A one-digit month and day also reveal lost or added zeros.
      edit.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
      edit.setDisplayFormat(DateEditFormat(c.Pattern));
      edit.setDate(QDate(2024, 3, 5));
      EXPECT_EQ(edit.text().toStdString(),
                FormatDateTime(c.Pattern, EncodeDate(2024, 3, 5)).toStdString());
    }
  }
}

// --- export ---------------------------------------------------------------------------------

class TotalsExportTest : public TotalsBaseTest {
 protected:
  // One header and one data row, so the text "g1" is expected as the two CSV lines "項目,値" and
  // "g1,1".
  static void Fill(TExGrid& AGrid, const QString& AText) {
    AGrid.SetColCount(2);
    AGrid.SetRowCount(2);
    AGrid.SetFixedRows(1);
    AGrid.SetCells(0, 0, "項目");
    AGrid.SetCells(1, 0, "値");
    AGrid.SetCells(0, 1, AText);
    AGrid.SetCells(1, 1, "1");
  }
  static QByteArray Read(const QString& AFileName) {
    QFile file(AFileName);
    // The marker tells a file that cannot be opened from one that exists but is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  }
};

TEST_F(TotalsExportTest, EveryGridOfTheScreenGetsItsOwnFile) {
  TTestTotalsForm& form = Open(tmMonth, 3);
  for (int i = 0; i < 3; ++i) Fill(*form.Grids[size_t(i)], QString("g%1").arg(i + 1));
  const QString name = FDir.filePath("a.csv");
  // The save dialog proposes the caption without the characters Windows refuses.
  form.SetAddCaption(" a/b:c*d?e\"f<g>h|i\\j");
  QString proposed;
  FModals.Expect([&](QDialog& ADialog) {
    // The cast to a reference throws if another kind of dialog opens, so the rest of the handler
    // can rely on a file dialog.
    auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
    EXPECT_EQ(dialog.windowTitle(), "エクスポート");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    EXPECT_NE(edit, nullptr);
    // ASSERT macros need a function that returns nothing, and this handler returns the dialog's
    // result, so it leaves by hand before using a null edit.
    if (!edit) return int(mrCancel);
    proposed = edit->text();
    edit->setText(name);
    return int(mrOk);
  });
  form.ActionExport()->trigger();
  EXPECT_EQ(proposed.toStdString(), "期間集計 2024年03月 (本店) abcdefghij.csv");
  // The first grid keeps the chosen name, and later grids add their number before the extension.
  // The bytes are compared in code page 932 with CR LF at the line ends.
  EXPECT_EQ(Read(name), EncodeCp932("項目,値\r\ng1,1\r\n"));
  EXPECT_EQ(Read(FDir.filePath("a_2.csv")), EncodeCp932("項目,値\r\ng2,1\r\n"));
  EXPECT_EQ(Read(FDir.filePath("a_3.csv")), EncodeCp932("項目,値\r\ng3,1\r\n"));

  // While a page grid exists (during a print) it is not among the screen's grids.
  QDir(FDir.path()).removeRecursively();
  QDir().mkpath(FDir.path());
  test::TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(FDir.filePath("job.pdf"));
  form.WhilePrinting = [&] {
    ASSERT_NE(form.PageGrid(), nullptr);
    // Exports from inside PrintPage, while the page grid exists. If it were counted as a grid of
    // the screen, a fourth file b_4.csv would appear.
    EXPECT_TRUE(form.ExportToFile(FDir.filePath("b.csv")));
  };
  FModals.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form.PrintContents();
  EXPECT_TRUE(QFile::exists(FDir.filePath("b_3.csv")));
  EXPECT_FALSE(QFile::exists(FDir.filePath("b_4.csv")));
}

TEST_F(TotalsExportTest, TheSaveDialogStartsInTheDocumentsFolderThenWhereTheLastExportWent) {
  // A home of the test's own, with its documents folder.
  struct TEnvironmentValue {
    TEnvironmentValue(const char* AName, const QString& AValue)
        : Name(AName), Old(qgetenv(AName)), WasSet(qEnvironmentVariableIsSet(AName)) {
      qputenv(AName, AValue.toUtf8());
    }
    ~TEnvironmentValue() {
      if (WasSet)
        qputenv(Name, Old);
      else
        qunsetenv(Name);
    }
    const char* Name;
    QByteArray Old;
    bool WasSet;
  };
  const TEnvironmentValue home("HOME", FDir.filePath("home"));
  // Qt looks in the configuration folder for a user's own documents path. With an empty one the
  // documents folder is plain Documents below HOME.
  const TEnvironmentValue config("XDG_CONFIG_HOME", FDir.filePath("home/.config"));
  ASSERT_TRUE(QDir().mkpath(FDir.filePath("home/Documents")));
  ASSERT_TRUE(QDir().mkpath(FDir.filePath("out")));
  TTestTotalsForm& form = Open(tmMonth, 1);
  Fill(*form.Grids[0], "x");
  QStringList folders;
  auto answer = [&](const QString& AFileName) {
    // AFileName is copied into the handler, because the handler runs only after this function has
    // returned and the argument may be gone.
    FModals.Expect([&folders, AFileName](QDialog& ADialog) {
      auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
      folders << dialog.directory().absolutePath();
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(AFileName);
      return int(mrOk);
    });
  };
  answer(FDir.filePath("out/a.csv"));
  form.ActionExport()->trigger();
  // A name without a folder lands where the dialog stands, so b.csv in "out" shows that the dialog
  // really started there.
  answer("b.csv");
  form.ActionExport()->trigger();
  // Never the folder the program runs in.
  EXPECT_EQ(folders, QStringList({FDir.filePath("home/Documents"), FDir.filePath("out")}));
  EXPECT_TRUE(QFile::exists(FDir.filePath("out/b.csv")));
}

TEST_F(TotalsExportTest, AFileNotWrittenStopsTheExportWithOneMessage) {
  TTestTotalsForm& form = Open(tmMonth, 3);
  for (int i = 0; i < 3; ++i) Fill(*form.Grids[size_t(i)], "x");
  // The second file cannot be written: a folder of that name stands in its way.
  ASSERT_TRUE(QDir(FDir.path()).mkdir("a_2.csv"));
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(form.ExportToFile(FDir.filePath("a.csv")));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "ファイルの保存に失敗しました\r\n" + FDir.filePath("a_2.csv"));
  // The files are written in grid order and the export stops at the first failure: a.csv stays,
  // and the third grid is no longer tried.
  EXPECT_TRUE(QFile::exists(FDir.filePath("a.csv")));
  EXPECT_FALSE(QFile::exists(FDir.filePath("a_3.csv")));

  // A missing folder: the first file already fails.
  FBoxes.Expect(mrOk);
  const QString missing = FDir.filePath("none/a.csv");
  EXPECT_FALSE(form.ExportToFile(missing));
  // The list of boxes keeps growing over the test, so the second failure adds one entry at index
  // 1. The missing folder is reported, not created.
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "ファイルの保存に失敗しました\r\n" + missing);
}

// --- printing -------------------------------------------------------------------------------

class TotalsPrintTest : public TotalsBaseTest {
 protected:
  void SetUp() override {
    TotalsBaseTest::SetUp();
    if (HasFatalFailure()) return;
    // Jobs go to a PDF file, so the page count can be read from the finished file as well as from
    // the form.
    FPrinters.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinters.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinters.PdfPrinter->setOutputFileName(FDir.filePath("job.pdf"));
  }
  // Call it before PrintContents, which waits in the dialog until this handler has clicked OK.
  void AcceptPrintDialog() {
    FModals.Expect([](QDialog& ADialog) {
      QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
  }
  // The height pages are drawn on for this printer.
  int PageHeight(TTestTotalsForm& AForm) {
    // Uses the printer's printable area and the ratio of screen to printer resolution, so tests
    // can choose row heights in the units in which the grid is drawn.
    QPrinter& printer = *FPrinters.PdfPrinter;
    const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
    return PrintPictureSize(page, AForm.logicalDpiX(), printer.resolution(), 1.0).height();
  }
  // A header and ARows data rows "r1".."rN", each ARowHeight high.
  static void Fill(TExGrid& AGrid, int ARows, int ARowHeight) {
    AGrid.SetColCount(2);
    // One more than ARows because the header takes row 0. The row height leaves out the grid line,
    // which tests have to add themselves.
    AGrid.SetRowCount(ARows + 1);
    AGrid.SetFixedRows(1);
    AGrid.SetDefaultRowHeight(ARowHeight);
    AGrid.SetCells(0, 0, "行");
    AGrid.SetCells(1, 0, "名前");
    for (int row = 1; row <= ARows; ++row) {
      AGrid.SetCells(0, row, QString("r%1").arg(row));
      AGrid.SetCells(1, row, "佐藤");
    }
  }
  static QStringList AllRows(int ARows) {
    QStringList rows;
    for (int row = 1; row <= ARows; ++row) rows << QString("r%1").arg(row);
    return rows;
  }
  int PdfPages() const { return test::PdfPageCount(FDir.filePath("job.pdf")); }

  test::TFakePrinters FPrinters;
};

TEST_F(TotalsPrintTest, AHundredRowsWhere32ReachThePagePrintFourPagesOf29) {
  TTestTotalsForm& form = Open();
  const int title = QFontMetrics(form.font()).height();
  const int pageHeight = PageHeight(form);
  // 31 rows (lines included) stay below the page height under title and page number, the
  // 32nd reaches it.
  const int step = (pageHeight - 2 * title - 1 + 31) / 32;
  // With the header these are 100 rows. A step is the row height plus one pixel of line, hence
  // step - 1.
  Fill(*form.Grids[0], 99, step - 1);
  ASSERT_LT(2 * title + 1 + 31 * step, pageHeight);
  AcceptPrintDialog();
  form.PrintContents();
  // The 30 rows include the repeated header, so a page holds 29 data rows: 29 + 29 + 29 + 12 = 99
  // makes four pages.
  EXPECT_EQ(form.PrintRowsPerPage(), 30);
  EXPECT_EQ(form.PrintPageCount(), 4);
  EXPECT_EQ(PdfPages(), 4);
  EXPECT_EQ(form.PrintedRows, AllRows(99));
  // The staff status suffix is off while pages are drawn and on again afterwards.
  EXPECT_FALSE(form.SuffixWhilePrinting);
  EXPECT_TRUE(StaffStatusSuffixEnabled);
  EXPECT_EQ(form.PageGrid(), nullptr);
  EXPECT_TRUE(
      FLocalLog.Entries.contains("6|期間集計 2024年03月 (本店) 印刷 ページ数:4  1ページの行数:30"));
}

TEST_F(TotalsPrintTest, AGridTallerThanThePageOnlyByItsLinesPrintsEveryRow) {
  TTestTotalsForm& form = Open();
  const int pageHeight = PageHeight(form);
  // The rows alone fit the page; with their lines the grid is taller.
  const int rows = 60;
  // Rounded down, so the 61 rows with their header stay within the page and only the grid lines
  // push it over. The two assertions confirm this for the printer's real page height.
  const int height = pageHeight / (rows + 1);
  Fill(*form.Grids[0], rows, height);
  ASSERT_LT((rows + 1) * height, pageHeight);
  ASSERT_GT(form.Grids[0]->TotalGridHeight(), pageHeight);
  AcceptPrintDialog();
  form.PrintContents();
  // Measuring by row heights alone would give one page and lose the last rows; the page count and
  // the full row list both guard against that.
  EXPECT_GE(form.PrintPageCount(), 2);
  EXPECT_EQ(PdfPages(), form.PrintPageCount());
  EXPECT_EQ(form.PrintedRows, AllRows(rows));
}

TEST_F(TotalsPrintTest, EveryPageHoldsADataRowWhenRowsAreTallerThanThePage) {
  TTestTotalsForm& form = Open();
  Fill(*form.Grids[0], 3, PageHeight(form));
  AcceptPrintDialog();
  form.PrintContents();
  // The lower bound is a header and one data row. Without it a page could hold no data and the job
  // would never move forward, so three tall rows give three pages.
  EXPECT_EQ(form.PrintRowsPerPage(), 2);
  EXPECT_EQ(PdfPages(), 3);
  EXPECT_EQ(form.PrintedRows, AllRows(3));
}

TEST_F(TotalsPrintTest, AGridWiderThanThePageWidensThePageInProportion) {
  TTestTotalsForm& form = Open();
  Fill(*form.Grids[0], 3, 20);
  TExGrid& grid = *form.Grids[0];
  grid.SetDefaultColWidth(600);
  AcceptPrintDialog();
  form.PrintContents();
  const QSize page = FPrinters.PdfPrinter->pageRect(QPrinter::DevicePixel).size().toSize();
  // The drawing width is the whole grid plus 600, and the height grows by the same ratio so that
  // the page keeps its shape on paper.
  const int width = grid.TotalGridWidth() + 600;
  EXPECT_EQ(form.PrintRect().width(), width);
  EXPECT_NEAR(double(form.PrintRect().height()) / width, double(page.height()) / page.width(),
              0.002);
  EXPECT_EQ(form.PrintedRows, AllRows(3));
}

TEST_F(TotalsPrintTest, APageThatFailsPutsTheStaffSuffixBackAndFreesThePageGrid) {
  TTestTotalsForm& form = Open();
  form.SetStaffKey("STAFF_12_2");
  FDatabase->ExecSQL("UPDATE staff SET suspended=1, updateTime=NOW() WHERE staffKey='STAFF_12_2'");
  Fill(*form.Grids[0], 5, 20);
  form.FailOnPage = 0;
  AcceptPrintDialog();
  // The error must reach the caller, and the clean-up still has to happen on the way out.
  EXPECT_THROW(form.PrintContents(), EInOutError);
  EXPECT_FALSE(form.SuffixWhilePrinting);
  EXPECT_TRUE(StaffStatusSuffixEnabled);
  EXPECT_EQ(form.PageGrid(), nullptr);

  // The next job prints as usual.
  form.FailOnPage = -1;
  // The failed page had already noted its rows before it threw, so they would show up twice in the
  // next comparison.
  form.PrintedRows.clear();
  AcceptPrintDialog();
  form.PrintContents();
  EXPECT_EQ(form.PrintedRows, AllRows(5));
  EXPECT_TRUE(StaffStatusSuffixEnabled);
}

TEST_F(TotalsPrintTest, AScreenWithoutPrintGridPrintsNothing) {
  TTestTotalsForm& form = Open(tmMonth, 0);
  AcceptPrintDialog();
  form.PrintContents();
  // The printer still produces one page, but no grid rows are drawn on it.
  EXPECT_EQ(PdfPages(), 1);
  // True is also the starting value, so this shows only that no page was drawn with the suffix
  // off.
  EXPECT_TRUE(form.SuffixWhilePrinting);
  EXPECT_TRUE(form.PrintedRows.isEmpty());
}

// --- the look -------------------------------------------------------------------------------

TEST_F(TotalsBaseTest, ScreenshotsOfTheMonthAndTheDayBar) {
  // Kind 0 brings the shop selector into the term panel, so the pictures show it in the bar, with
  // the other selector among the options.
  FDatabase->ExecSQL("UPDATE shop SET kind=0, updateTime=NOW() WHERE shopKey='12_3'");
  for (TTermMode mode : {tmMonth, tmDay}) {
    TTestTotalsForm& form = Open(mode, 1, mode == tmMonth ? "MonthForm" : "DayForm");
    form.SetSexualitySelectType(tstOption);
    TExGrid& grid = *form.Grids[0];
    grid.SetColCount(4);
    grid.SetRowCount(6);
    grid.SetFixedRows(1);
    const QStringList header{"店舗", "客数", "技術売上", "店販売上"};
    for (int col = 0; col < 4; ++col) grid.SetCells(col, 0, header[col]);
    for (int row = 1; row < 6; ++row) {
      grid.SetCells(0, row, row % 2 ? "本店" : "駅前店");
      grid.SetCells(1, row, QString::number(row * 7));
      grid.SetCells(2, row, QString("%1").arg(row * 12345));
      grid.SetCells(3, row, QString("%1").arg(row * 2100));
    }
    // Opens the option panel so that its group appears in the picture.
    form.ToggleOption();
    form.resize(1000, 520);
    EXPECT_FALSE(form.PanelTermSelector()->isHidden());
    EXPECT_EQ(form.ButtonShop()->parentWidget(), form.PanelTermSelector());
    EXPECT_EQ(form.ButtonSexuality()->parentWidget(), form.GroupOption());
    test::SaveScreenshot(form, mode == tmMonth ? "totals-base-month.png" : "totals-base-day.png");
  }
}

}  // namespace
}  // namespace pelok
