/*
 * Builds the HTML totals pages, saves them into a copy of the public folder and loads them in a
 * web view, checking both the lines built and the page shown. HtmlReportTest prepares the shop and
 * the folder, and the shop and daily fixtures derive from it. OpenOn sets the period and the shop
 * and then presses refresh, which builds the page and starts its load. A load finishes later than
 * the call that starts it, so tests wait with Loaded before they run scripts with Evaluate, and
 * pass the number of earlier loads when they wait for another one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/webview.h"
#include "ui/totals/customtotalizationhtmlform.h"
#include "ui/totals/htmldailytotalform.h"
#include "ui/totals/htmlshopbasictotalform.h"

namespace pelok {
namespace {

// A page built in code, and the base's template helpers opened to the test.
class TTestHtmlForm : public TCustomTotalizationHtmlForm {
 public:
  using TCustomTotalizationHtmlForm::ApplyStyles;
  using TCustomTotalizationHtmlForm::ApplyTemplate;
  using TCustomTotalizationHtmlForm::LoadFromTemplate;
  using TCustomTotalizationHtmlForm::SetTemplateName;
  using TCustomTotalizationHtmlForm::TCustomTotalizationHtmlForm;
  QStringList Received;

 protected:
  // The base sets up first, then the title and file name are given. The title ends up in the head,
  // the heading and {title}; the file name decides where under dist the page is saved.
  void InitControls() override {
    TCustomTotalizationHtmlForm::InitControls();
    SetTitle(QStringLiteral("テスト集計"));
    SetFileName(QStringLiteral("test_page.html"));
  }
  void ParamsReceived(const QStringList& AParams) override { Received = AParams; }
};

// The paid-slip list as the front desk will register it: records the date messages.
class TSlipListDouble : public TCustomTotalizationForm {
 public:
  // Shared by all instances, so the dates can be read without a pointer to the form that received
  // them. The list outlives the forms and has to be cleared before a check.
  static inline QList<TDateTime> Dates;

 protected:
  void ReceiveDateMessage(const void* ASender, const TDateMessage& AMessage) override {
    TCustomTotalizationForm::ReceiveDateMessage(ASender, AMessage);
    Dates << AMessage.Date;
  }
};

class HtmlReportTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_3", "青山店", "青山", 1);
    Exec("UPDATE shop SET kind=1 WHERE shopKey='12_3'");  // a salon, not the head office
    AddStaff("S1", 1, "12_3", 1, 0);
    // Each test writes into its own copy of the public folder.
    FPublic = FFolder.filePath(QStringLiteral("public"));
    // The copy is complete before the setting points to it and before a form is opened, since
    // templates and style sheets are looked up here and pages are written to its dist folder.
    CopyFolderTree(ProgramFolder() + QStringLiteral("public"), FPublic);
    FLocalSetting->WriteString("Html", "FolderName", FPublic);
  }
  // Copies a folder with its subfolders by calling itself for each directory. NoDotAndDotDot is
  // essential: with the entries . and .. the recursion would not end. QFile::copy does not replace
  // an existing file, so the target should start empty.
  static void CopyFolderTree(const QString& AFrom, const QString& ATo) {
    QDir().mkpath(ATo);
    const QDir from(AFrom);
    for (const QFileInfo& info :
         from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (info.isDir())
        CopyFolderTree(info.filePath(), ATo + QLatin1Char('/') + info.fileName());
      else
        QFile::copy(info.filePath(), ATo + QLatin1Char('/') + info.fileName());
    }
  }
  // Creates the file or replaces its content; the folder named in AName has to exist already. The
  // file is closed when the function returns, so the bytes are written before a form reads them.
  void WriteFile(const QString& AName, const QByteArray& AText) {
    QFile file(FPublic + QLatin1Char('/') + AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }
  // Turns the asynchronous RunScript into a plain call: the callback stores the result and sets
  // done while qWaitFor keeps the event loop running for up to 10 seconds. A timeout marks the
  // test as failed and returns an invalid QVariant. The check is an EXPECT because a fatal
  // assertion cannot stand in a function that returns a value.
  static QVariant Evaluate(TWebView* AView, const QString& AScript) {
    QVariant result;
    bool done = false;
    AView->RunScript(AScript, [&](const QVariant& AResult) {
      result = AResult;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << AScript.toStdString();
    return result;
  }
  // The lines of the page between the first line starting with AFrom and the next one
  // starting with ATo, both included.
  static QStringList Lines(const QStringList& AHtml, const QString& AFrom, const QString& ATo) {
    // Without a line for AFrom the list stays empty, and without one for ATo it runs to the end of
    // the page.
    QStringList lines;
    bool in = false;
    for (const QString& line : AHtml) {
      in = in || line.startsWith(AFrom);
      if (!in) continue;
      lines << line;
      // The size check keeps the opening line from ending the range when it starts with ATo as
      // well.
      if (line.startsWith(ATo) && lines.size() > 1) break;
    }
    return lines;
  }
  // Whether AForm's view finished more than AAfter loads and loads nothing now.
  static bool Loaded(const TCustomTotalizationHtmlForm* AForm, int AAfter = 0) {
    // Both parts are needed: the count alone would accept a page while a further load is running,
    // and IsLoading alone would accept a view whose load has not begun. With AAfter 1 the first
    // load is not enough and a second one has to finish.
    return AForm->LoadCount() > AAfter && !AForm->WBMain()->IsLoading();
  }
  template <class T>
  T* OpenOn(const QString& AClassName, const QString& AShopKey, TDateTime AStart, TDateTime AEnd) {
    auto* form = OpenTotals<T>(AClassName);
    if (!form) return nullptr;
    // A day form gets its date by message and AEnd is not used; other forms keep their own mode
    // and get both ends of the term.
    if (form->Term().Mode() == tmDay) {
      form->SendDateMessage(AStart);  // as the date box sets it
    } else {
      TTermData term;
      term.SetMode(form->Term().Mode());
      term.SetDateTerm(AStart, AEnd);
      form->SetTerm(term);
    }
    form->SetShopKey(AShopKey);
    form->ButtonRefreshClick();
    return form;
  }
  QString FPublic;
};

TEST_F(HtmlReportTest, APageBuiltInCodeLinksItsSheetsAndScriptsAndIsSavedWithABom) {
  // Only the minified second sheet exists; the script exists in no form.
  WriteFile("styles/ionicons.min.css", "/* */");
  QFile::remove(FPublic + "/styles/ionicons.css");
  FLocalSetting->WriteString("Html", "Scripts", "pelok-total, nothing");
  FScreens.Register<TTestHtmlForm>("TTestHtmlForm");
  auto* form = OpenTotals<TTestHtmlForm>("TTestHtmlForm");
  ASSERT_TRUE(form);
  form->SetShopKey("12_3");
  form->RefreshDisplay();
  const QStringList head = Lines(form->Html(), "<!DOCTYPE", "</head>");
  EXPECT_EQ(
      head,
      (QStringList{
          "<!DOCTYPE html>", "<html lang=\"ja\">", "<head>",
          "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />",
          "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />",
          "<meta name=\"author\" content=\"Pelok\" />",
          "<meta name=\"description\" content=\"\" />", "<meta name=\"keywords\" content=\"\" />",
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/pelok-default.css\" />",
          "<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/ionicons.min.css\" />",
          "<script type=\"text/javascript\" src=\"../scripts/pelok-total.js\"></script>",
          "<script type=\"text/javascript\" src=\"../scripts/nothing.js\"></script>",
          "<title>テスト集計</title>", "</head>"}));
  // Starts where the head list ended, so the two comparisons together cover the page down to its
  // last line.
  EXPECT_EQ(form->Html().mid(head.size()),
            (QStringList{"<body>", "<div id=\"header\">",
                         "<h1>テスト集計&nbsp;" + form->Term().AsString() + " (" +
                             form->ButtonShop()->text() + ")</h1>",
                         "</div>", "</body>", "</html>"}));
  EXPECT_EQ(form->DistFileName(), FPublic + "/dist/test_page.html");
  QFile saved(form->DistFileName());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // EF BB BF is the UTF-8 byte order mark. It belongs to the saved file only: the first line of
  // Html() was compared without it above.
  EXPECT_TRUE(saved.readAll().startsWith("\xEF\xBB\xBF<!DOCTYPE html>\n"));
  // The refresh's own load hands an empty list.
  PELOK_TRY_ASSERT(Loaded(form, 0), 30000);
  EXPECT_EQ(form->WBMain()->Url(), QUrl::fromLocalFile(form->DistFileName()));
  EXPECT_TRUE(form->Received.isEmpty());

  // A navigation of the page hands its query, fully decoded.
  form->WBMain()->Load(QUrl(QUrl::fromLocalFile(form->DistFileName()).toString() +
                            "?cmd=sliplist&date=2024%2F04%2F05&name=%E9%9D%92+%26"));
  PELOK_TRY_ASSERT(Loaded(form, 1), 30000);
  // The query is split at & before it is decoded, so %26 becomes an & inside the name instead of
  // starting another entry. %2F turns into a slash and %E9%9D%92 into 青, while + stays a plus
  // sign.
  EXPECT_EQ(form->Received, (QStringList{"cmd=sliplist", "date=2024/04/05", "name=青+&"}));
}

TEST_F(HtmlReportTest, APageThatCannotBeSavedIsNamedAndTheOldOneIsNotShown) {
  FScreens.Register<TTestHtmlForm>("TTestHtmlForm");
  auto* form = OpenTotals<TTestHtmlForm>("TTestHtmlForm");
  ASSERT_TRUE(form);
  // The first page has to be saved and loaded by now: its file is removed next, and the later wait
  // for a second load builds on this one.
  PELOK_TRY_ASSERT(Loaded(form, 0), 30000);
  // The page's place is taken by a folder: no file can be written there, not even by root.
  const QString page = FPublic + "/dist/test_page.html";
  ASSERT_TRUE(QFile::remove(page));
  ASSERT_TRUE(QDir().mkpath(page));
  FBoxes.AcceptAll();
  form->RefreshDisplay();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith("ページを保存できませんでした: " + page))
      << FBoxes.Boxes()[0].Text.toStdString();
  // A failed save still ends in a finished load, but of another address and with no text in its
  // body.
  PELOK_TRY_ASSERT(Loaded(form, 1), 30000);
  EXPECT_NE(form->WBMain()->Url(), QUrl::fromLocalFile(page));
  EXPECT_EQ(Evaluate(form->WBMain(), "document.body ? document.body.innerText : ''").toString(),
            "");
}

TEST_F(HtmlReportTest, TemplatesFillPlaceholdersStylesAndElements) {
  // {title} stands in both head and body, while {unset} and {a} have no value at loading. The
  // upper-case BODY tags matter for the partial load further down.
  WriteFile("templates/t.html",
            "<html><head><title>{title}</title>\n<style>\nold\n</style></head>\n"
            "<BODY>\n<h1>{title}</h1><p>{unset}</p>\n<rows><tr>{a}</tr></rows>\n</BODY>\n"
            "</html>\n");
  WriteFile("templates/lower.html", "<body>\n<p>{x}</p>\n</body>\n");
  FScreens.Register<TTestHtmlForm>("TTestHtmlForm");
  auto* form = OpenTotals<TTestHtmlForm>("TTestHtmlForm");
  ASSERT_TRUE(form);
  form->SetTemplateName("t.html");
  form->LoadFromTemplate(true);
  QString page = form->Html().join('\n');
  EXPECT_EQ(page.count("<title>テスト集計</title>"), 1);
  EXPECT_TRUE(page.contains("<h1>テスト集計</h1>"));
  EXPECT_TRUE(page.contains("<style>\n.staff-only{display:none;}\n</style>"));
  QStringList names;
  for (const auto& variable : form->Variables()) names << variable.first;
  // Placeholders left without a value are listed in page order, braces included; {title} has been
  // filled and is not among them.
  EXPECT_EQ(names, (QStringList{"{unset}", "{a}"}));
  EXPECT_EQ(form->ApplyVariables("<p>{unset}</p>"), "<p></p>");
  form->SetVariable("{a}", "  x  ");
  // The value is trimmed and goes in at each occurrence, so two {a} give xx.
  EXPECT_EQ(form->ApplyVariables("{a}{a}"), "xx");
  EXPECT_EQ(form->GetTemplateElement("rows"), "<tr>{a}</tr>");
  TCustomTotalizationHtmlForm::ReplaceElement(page, "rows", "R\\1$1");
  // The rows tags go along with their content, and \1 and $1 stay as typed instead of being read
  // as references to a captured group.
  EXPECT_TRUE(page.contains("\nR\\1$1\n")) << page.toStdString();

  // A staff member hides the shop's parts instead.
  form->SetStaffKey("S1");
  form->LoadFromTemplate(true);
  EXPECT_TRUE(form->Html().join('\n').contains("<style>\n.shop-only{display:none;}\n</style>"));

  // A partial load takes the lines between the upper-case body tags only.
  QString part;
  form->ApplyTemplate(part, false);
  // Placeholders stay unfilled here, and the line breaks next to the body tags are left out.
  EXPECT_EQ(part, "<h1>{title}</h1><p>{unset}</p>\n<rows><tr>{a}</tr></rows>");
  form->SetTemplateName("lower.html");
  form->LoadFromTemplate(true);
  form->ApplyTemplate(part, false);
  // part still held the previous text, so the empty result shows that the call overwrites it even
  // when no upper-case tags are found.
  EXPECT_EQ(part, "");

  // A missing template raises the file error before anything is written.
  form->SetTemplateName("none.html");
  EXPECT_THROW(form->LoadFromTemplate(true), EInOutError);
}

class HtmlShopTotalTest : public HtmlReportTest {
 protected:
  // Shop 12_3 on 2024-04-05: a woman's cash slip (S1, technique and retail, named, next
  // reservation, new) in the category "<b>&", a man's card slip (S2, return); the slip of
  // a year earlier; two visit kinds.
  void Day() {
    AddStaff("S2", 2, "12_3", 2, 0);
    Exec("UPDATE shop SET serviceKeys='SERVICE_12_1,SERVICE_12_2' WHERE shopKey='12_3'");
    AddMaster("SERVICE_12_1", "SERVICE", "一般", "", 1);
    AddMaster("SERVICE_12_2", "SERVICE", "<i>学生</i>", "", 2);
    AddMaster("AGG_1", "AGGREGATE", "<b>&", "1", 1);
    test::TTotalsSlip woman{"12_3_1", "12_3", "2024-04-05", "S1", "VTINnR", 1000, 200, 1};
    AddSlip(woman);
    AddItem(woman, 0, 0, 1);
    AddSlip({"12_3_2", "12_3", "2024-04-05", "S2", "VTr", 3000, 0, 0});
    AddSlip({"12_3_3", "12_3", "2023-04-05", "S1", "VT", 900, 0, 1});
    // Payments include 10% tax while the slip prices do not: (1,000 + 200) x 1.1 = 1,320 and 3,000
    // x 1.1 = 3,300. The page shows the payments with tax and the sales without.
    Exec("UPDATE slip SET payment=1320,cashPayment=1320 WHERE slipKey='12_3_1'");
    Exec("UPDATE slip SET payment=3300,creditPayment=3300 WHERE slipKey='12_3_2'");
  }
  // The summary table's rows, one line each.
  static QStringList Table(const TCustomTotalizationHtmlForm& AForm) {
    return Lines(AForm.Html(), "<table class=\"total\">", "</table>");
  }
};

TEST_F(HtmlShopTotalTest, TheDayPageOfAShop) {
  Day();
  auto* form = OpenOn<THtmlShopDayTotalForm>("THtmlShopDayTotalForm", "12_3",
                                             EncodeDate(2024, 4, 5), EncodeDate(2024, 4, 5));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->FileName(), "basic_total_day.html");
  EXPECT_EQ(form->DistFileName(), FPublic + "/dist/basic_total_day.html");
  EXPECT_EQ(form->ShopKey(), "12_3");
  const QString h = "<tr class=\"header\"><th class=\"left-text\">";
  const QString r = "<tr><th class=\"right-text\">";
  // The whole table is compared, order included. One of the two customers bought retail goods,
  // which gives 50.0%. Technique is 1,000 + 3,000 = 4,000, and with 200 of retail the total is
  // 4,200; with tax that is the 4,620 of the payment block. The 900 comes from the slip of 5 April
  // 2023.
  EXPECT_EQ(
      Table(*form),
      (QStringList{
          "<table class=\"total\">", "<caption>店舗日集計</caption>",
          h + "支払方法別</th><th>客数</th><th>比率</th><th>売上(税込)</th><th></th></tr>",
          r + "現金</th><td>1</td><td>50.0%</td><td>1,320</td><td></td></tr>",
          r + "クレジット</th><td>1</td><td>50.0%</td><td>3,300</td><td></td></tr>",
          r + "商品券</th><td>0</td><td>0.0%</td><td>0</td><td></td></tr>",
          r + "合計</th><td>2</td><td></td><td>4,620</td><td></td></tr>",
          h + "売上詳細</th><th>客数</th><th>比率</th><th>売上</th><th>前年同日</th></tr>",
          r + "技術</th><td>2</td><td>100.0%</td><td>4,000</td><td>900</td></tr>",
          r + "店販</th><td>1</td><td>50.0%</td><td>200</td><td>0</td></tr>",
          r + "伝票値引</th><td></td><td></td><td>0</td><td></td></tr>",
          r + "合計</th><td>2</td><td></td><td>4,200</td><td>900</td></tr>",
          h + "顧客種別</th><th>技術客数</th><th>比率</th><th>技術売上</th><th>店販売上</th></tr>",
          r + "新規</th><td>1</td><td>50%</td><td>1,000</td><td>200</td></tr>",
          r + "再来</th><td>1</td><td>50%</td><td>3,000</td><td>0</td></tr>",
          r + "固定</th><td>0</td><td>0%</td><td>0</td><td>0</td></tr>",
          r + "フリー</th><td>0</td><td>0%</td><td>0</td><td>0</td></tr>",
          r + "指名</th><td>1</td><td>50%</td><td>1,000</td><td>200</td></tr>",
          r + "紹介</th><td>0</td><td>0%</td><td>0</td><td>0</td></tr>",
          r + "次回予約</th><td>1</td><td>50%</td><td>50%</td><td></td></tr>",
          // Names from the masters are text, never markup.
          r + "&lt;b&gt;&amp;</th><td>1</td><td>50%</td><td>100</td><td></td></tr>",
          h + "来店種別</th><th>客数</th><th>比率</th><th>技術売上</th><th>店販売上</th></tr>",
          r + "一般</th><td>2</td><td>100.0%</td><td>4,000</td><td>200</td></tr>",
          r + "&lt;i&gt;学生&lt;/i&gt;</th><td></td><td></td><td></td><td></td></tr>",
          "<tfoot><tr><td colspan=\"5\">※金額は税別です</td></tr></tfoot>", "</table>"}));
  PELOK_TRY_EXPECT(Loaded(form), 30000);
  test::SaveScreenshot(MainForm(), "html-shop-day.png");
  // No deferred payment, no cash table unless asked for.
  EXPECT_FALSE(form->Html().join('\n').contains("後払い"));
  EXPECT_FALSE(form->Html().join('\n').contains("レジ金集計"));

  // The cash and coin tables of the day, with the register's coins counted.
  form->CBoxShowCash()->click();
  EXPECT_TRUE(form->CBoxShowCoinCounts()->isEnabled());
  form->CBoxShowCoinCounts()->setChecked(true);
  // This brings in the deferred payment row that the first page lacked. Like the check boxes, it
  // is set before the refresh that rebuilds the page.
  FApplicationSetting->WriteBool("Slip", "AllowAfter", true);
  // One incoming cash entry of 500 on the same day. No counted amount is entered, so the cash
  // table sets 500 against nothing and shows -500 in red.
  Exec(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,cashKind,date,price,deleted) "
      "VALUES (12,3,1,'12_3',1,1,'2024-04-05',500,0)");
  form->ButtonRefreshClick();
  const QStringList cash = Lines(form->Html(), "<caption>レジ金集計", "</table>");
  ASSERT_EQ(cash.size(), 4);
  EXPECT_EQ(cash[1],
            "<tr class=\"header\"><th></th><th>朝釣銭</th><th>入金合計</th><th>出金合計"
            "</th><th>レジ金</th><th>実際のレジ金</th><th>差額</th></tr>");
  EXPECT_EQ(cash[2],
            "<tr><th>入出金</th><td></td><td>500</td><td></td><td>500</td><td></td>"
            "<td class=\"red\">-500</td></tr>");
  const QStringList coins = Lines(form->Html(), "<caption>金種一覧", "</table>");
  ASSERT_EQ(coins.size(), 4);
  EXPECT_TRUE(coins[1].startsWith("<tr class=\"header\"><th>10000円</th><th>5000円</th>"));
  EXPECT_EQ(coins[2], "<tr>" + QString("<td></td>").repeated(10) + "</tr>");
  EXPECT_TRUE(form->Html().join('\n').contains(
      r + "後払い</th><td>0</td><td>0.0%</td><td>0</td><td></td></tr>"));
}

TEST_F(HtmlShopTotalTest, TheStaffViewCountsTheSlipsOfItsMainStaffMember) {
  Day();
  auto* form = OpenOn<THtmlShopTermTotalForm>("THtmlShopTermTotalForm", "12_3",
                                              EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
  ASSERT_TRUE(form);
  form->SetStaffKey("S2");
  form->ButtonRefreshClick();
  const QStringList table = Table(*form);
  // mid(2, 7) skips the table tag and the caption and reads up to index 8, so nine lines are the
  // least it needs.
  ASSERT_GE(table.size(), 9);
  const QString r = "<tr><th class=\"right-text\">";
  // Without ShowPaymentOfStaff the table starts with the sales; the main staff member's
  // slips only, and the staff's own lines (none here).
  EXPECT_EQ(
      table.mid(2, 7),
      (QStringList{"<tr class=\"header\"><th class=\"left-text\">売上詳細</th><th>客数"
                   "</th><th>比率</th><th>売上</th><th>前年同月(～1日)</th></tr>",
                   r + "主担当技術</th><td>1</td><td>100.0%</td><td>3,000</td><td>0</td></tr>",
                   r + "主担当店販</th><td>0</td><td>0.0%</td><td>0</td><td>0</td></tr>",
                   r + "伝票値引</th><td></td><td></td><td>0</td><td></td></tr>",
                   r + "合計</th><td>1</td><td></td><td>3,000</td><td>0</td></tr>",
                   r + "担当技術</th><td></td><td></td><td></td><td></td></tr>",
                   r + "担当店販</th><td></td><td></td><td></td><td></td></tr>"}));
  EXPECT_TRUE(table.contains(r + "再来</th><td>1</td><td>100%</td><td>3,000</td><td>0</td></tr>"));

  // With it, the payments of those slips.
  FLocalSetting->WriteBool("ShopTotal", "ShowPaymentOfStaff", true);
  form->ButtonRefreshClick();
  // S2 has a single slip, paid by card, so one of one is 100.0% where the page of the whole shop
  // gave 50.0%.
  EXPECT_TRUE(Table(*form).contains(
      r + "クレジット</th><td>1</td><td>100.0%</td><td>3,300</td><td></td></tr>"));
}

class HtmlDailyTotalTest : public HtmlReportTest {
 protected:
  THtmlDailyTotalForm* Open() {
    return OpenOn<THtmlDailyTotalForm>("THtmlDailyTotalForm", "12_3", EncodeDate(2024, 4, 1),
                                       EncodeDate(2024, 4, 30));
  }
  // The row of the day whose "{date}" is ADate (the totals row for "0"), as its cells' texts.
  static QString Row(TWebView* AView, const QString& ADate) {
    // Finds the heading cell by its data-date and joins the texts of the cells in its row.
    // textContent also returns the text of cells hidden by a style, so hidden columns keep their
    // place in the string. A missing row gives ?, which cannot be mistaken for a row of empty
    // cells.
    return Evaluate(AView, QStringLiteral("(function () { var th = document.querySelector("
                                          "'th[data-date=\"%1\"]'); if (!th) return '?'; "
                                          "return Array.from(th.parentNode.children).map("
                                          "function (c) { return c.textContent; }).join('|'); })()")
                               .arg(ADate))
        .toString();
  }
};

TEST_F(HtmlDailyTotalTest, DaysAndTotalsInTheRealPage) {
  // A valid slip of unknown sex beside two women's on the 10th; three days of 1,500.
  AddSlip({"12_3_1", "12_3", "2024-04-10", "S1", "VT", 500, 0, 1});
  AddSlip({"12_3_2", "12_3", "2024-04-10", "S1", "VT", 500, 0, 1});
  AddSlip({"12_3_3", "12_3", "2024-04-10", "S1", "VT", 500, 0, -1});
  AddSlip({"12_3_4", "12_3", "2024-04-11", "S1", "VT", 1500, 0, 1});
  AddSlip({"12_3_5", "12_3", "2024-04-12", "S1", "VTI", 1000, 500, 0});
  THtmlDailyTotalForm* form = Open();
  ASSERT_TRUE(form);
  PELOK_TRY_ASSERT(Loaded(form, 0), 30000);
  TWebView* view = form->WBMain();
  // A finished load alone does not prove that jQuery is there, so the test waits for it before it
  // reads errors and rows.
  PELOK_TRY_ASSERT(Evaluate(view, "typeof jQuery").toString() == "function", 10000);
  EXPECT_EQ(form->ConsoleErrors(), QStringList());
  // Unknown sex counts as neither; the staff columns are hidden without a staff member,
  // the deferred payment without AllowAfter.
  EXPECT_EQ(Row(view, "2024/04/10"), "10|水|3|3|0|2|1,500|0|0|1,500|500|500|||0|0|0|0");
  // A day without slips keeps its row: the day, the weekday and sixteen empty cells, 18 in all as
  // in the other rows.
  EXPECT_EQ(Row(view, "2024/04/09"), "09|火" + QString("|").repeated(16));
  // Five customers: one man, three women and one of unknown sex. Technique is 1,500 + 1,500 +
  // 1,000 = 4,000 and retail 500, so the averages are 4,000 / 5 = 800 and 4,500 / 5 = 900.
  EXPECT_EQ(Row(view, "0"), "|計|5|5|1|3|4,000|500|0|4,500|800|900|0|0|0|0|0|0");
  EXPECT_TRUE(form->Html().join('\n').contains(
      "<style>\n.staff-only{display:none;}\n.pay-after{display:none;}\n</style>"));
  // The 30 days of April and the totals row.
  EXPECT_EQ(Evaluate(view, "document.querySelectorAll('th[data-date]').length").toInt(), 31);
  test::SaveScreenshot(MainForm(), "html-daily-total.png");
}

TEST_F(HtmlDailyTotalTest, AClickedDayOpensTheSlipListOnThatDay) {
  AddSlip({"12_3_1", "12_3", "2024-04-10", "S1", "VT", 500, 0, 1});
  THtmlDailyTotalForm* form = Open();
  ASSERT_TRUE(form);
  // The slip list is not registered yet: the action waits.
  EXPECT_FALSE(form->ActionList()->isEnabled());
  // The list is registered while the form is already open, and the action is expected to be
  // enabled after the refresh that follows.
  FScreens.Register<TSlipListDouble>("TPaidSlipListForm");
  form->RefreshDisplay();
  EXPECT_TRUE(form->ActionList()->isEnabled());
  PELOK_TRY_ASSERT(Loaded(form, 0), 30000);
  TWebView* view = form->WBMain();
  // Taken right before the click, so that earlier loads cannot satisfy the wait that follows it.
  const int loads = form->LoadCount();
  const QString built = form->Html().join('\n');
  Evaluate(view, "document.querySelector('th[data-date=\"2024/04/10\"]').parentNode.click(); 1");
  PELOK_TRY_ASSERT(Loaded(form, loads), 30000);
  EXPECT_EQ(form->SelectedDate(), EncodeDate(2024, 4, 10));
  EXPECT_EQ(form->Html().join('\n'), built);  // no rebuild
  PELOK_TRY_EXPECT_EQ(
      Evaluate(view, "document.getElementById('selectedDate').innerText").toString(),
      QString("2024/04/10"), 10000);

  // Entries from before this point would make the later check on the 10th meaningless.
  TSlipListDouble::Dates.clear();
  FBoxes.AcceptAll();
  form->ActionList()->trigger();
  // The answer can arrive after trigger has returned, so it is waited for before the box and the
  // active form are checked.
  PELOK_TRY_ASSERT(form->ListAnswers() == 1, 10000);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "2024/04/10");
  EXPECT_TRUE(dynamic_cast<TSlipListDouble*>(MainForm().ActiveChildForm()));
  EXPECT_TRUE(TSlipListDouble::Dates.contains(EncodeDate(2024, 4, 10)));

  // Another command, or a date that is none, leaves the day as it is.
  view->Load(
      QUrl(QUrl::fromLocalFile(form->DistFileName()).toString() + "?cmd=other&date=2024/04/11"));
  // The load caused by the click already raised the count above loads, so this wait asks for one
  // more.
  PELOK_TRY_ASSERT(Loaded(form, loads + 1), 30000);
  // The command is other, so its date of 11 April is not taken over.
  EXPECT_EQ(form->SelectedDate(), EncodeDate(2024, 4, 10));
}

}  // namespace
}  // namespace pelok
