/*
 * Checks the dashboard from its figures to the page drawn in the web engine. BuildDashboardData
 * turns the database rows into JSON, InsertDashboardData puts that in place of a marker in the
 * page, and the form writes the result as a copy into the data folder and shows it in its web
 * view. Loading and drawing go on in the background, so the tests read LoadCount or DrawCount
 * before an action and wait for it to grow. A grown LoadCount means that a load ended, not that it
 * succeeded; LastLoadOk tells that.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "databases/connection.h"
#include "lib/formats.h"
#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/webview.h"
#include "ui/totals/dashboarddata.h"
#include "ui/totals/dashboardform.h"

namespace pelok {
namespace {

// A screen the links open, counting how often it was shown.
class TLinkTarget : public TBaseChildForm {};

// The fixture's clock stands at 10:00 on 1 April 2024, so "today" is the first day of a thirty-day
// month unless a test sets the clock itself.
class DashboardTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    AddShop("12_3", "青山店", "青山", 1);
  }
  rapidjson::Document Build() {
    TDashboardSource source;
    source.Database = FDb.get();
    source.ShopKey = "12_3";
    source.LocalSetting = FLocalSetting.get();
    source.Version = "2.1.0";
    // The JSON stays in FJson for the failure message. The document does not point into it, as
    // this form of Parse copies the strings.
    FJson = BuildDashboardData(source);
    rapidjson::Document document;
    document.Parse(FJson.constData(), FJson.size());
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_FALSE(document.HasParseError()) << FJson.toStdString();
    return document;
  }
  // Gives array elements as texts so that a whole array compares as one string. A number has to be
  // a whole one, as GetInt64 asserts on a fraction; percentages such as 150.0 arrive as strings.
  static QStringList Texts(const rapidjson::Value& AArray) {
    QStringList texts;
    for (const auto& value : AArray.GetArray())
      texts << (value.IsString() ? QString::fromUtf8(value.GetString())
                : value.IsNull() ? QStringLiteral("null")
                                 : QString::number(value.GetInt64()));
    return texts;
  }
  static QString Text(const rapidjson::Value& AValue) {
    return QString::fromUtf8(AValue.GetString());
  }
  // What AScript gives back in the page of AForm.
  static QVariant Evaluate(TDashBoardForm& AForm, const QString& AScript) {
    QVariant result;
    // The script's value comes back through the callback, so the wait below has to run the event
    // loop. It ends on a valid variant, so a script run for its effects should still end in a
    // value, as the probe script does with its closing "true".
    AForm.WBMain()->RunScript(AScript, [&](const QVariant& AResult) { result = AResult; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.isValid(); }, 10000)) << AScript.toStdString();
    return result;
  }
  // The dashboard opened and its first page loaded.
  TDashBoardForm* OpenLoaded() {
    auto* form = OpenTotals<TDashBoardForm>("TDashBoardForm");
    if (!form) return nullptr;
    // This says that a load ended, not that it succeeded or that the figures are drawn. Tests that
    // depend on those check LastLoadOk or wait for DrawCount themselves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->LoadCount() > 0; }, 30000));
    return form;
  }
  // The members come in the order they were written, so comparing the joined keys pins their order
  // as well as their names.
  static QStringList Keys(const rapidjson::Value& AObject) {
    QStringList keys;
    for (auto it = AObject.MemberBegin(); it != AObject.MemberEnd(); ++it)
      keys << QString::fromUtf8(it->name.GetString());
    return keys;
  }
  QByteArray FJson;
};

TEST_F(DashboardTest, WithoutATargetTheSettingsTaxModeAndNoTargets) {
  // With mode 2 the sums include tax: 10,000 + 2,000 becomes 13,200, and March's 5,000 becomes
  // 5,500. The next test leaves the setting out and gets mode 1, without tax.
  FLocalSetting->WriteInteger("Total", "DisplayTaxType", 2);
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 10000, 2000, 1});
  AddSlip({"12_3_2", "12_3", "2024-03-15", "S1", "VT", 5000, 0, 0});
  AddSlip({"12_3_3", "12_3", "2023-04-02", "S1", "VT", 3000, 0, -1});
  AddTarget("12_3", "", 202403, "totalSales", 90000);
  const rapidjson::Document data = Build();
  // There is no "targetChart" among these keys: April has no target, and the one for March shows
  // up only as last month's figure.
  EXPECT_EQ(Keys(data).join(','),
            "isVersionUp,version,shopName,taxType,today,month,last_month,thisYear,lastYear,"
            "compareTitle,composition,compositionGenerationTitle,compositionSexualityTitle,daily,"
            "dailyTitle,updateTime,elapsedTime");
  EXPECT_EQ(Text(data["shopName"]), "青山店");
  EXPECT_EQ(data["taxType"].GetInt(), 2);
  const auto& today = data["today"];
  EXPECT_EQ(Keys(today).join(','), "caption,customerCount,techSales,itemSales,totalSales");
  EXPECT_EQ(Text(today["caption"]), "4月1日(月)");
  EXPECT_EQ(Text(today["totalSales"]), "13,200");  // with tax
  EXPECT_EQ(Text(data["month"]["caption"]), "2024年4月");
  EXPECT_EQ(Text(data["month"]["targetSales"]), "0");
  EXPECT_EQ(Text(data["last_month"]["caption"]), "2024年3月");
  EXPECT_EQ(Text(data["last_month"]["targetSales"]), "90,000");
  EXPECT_EQ(Texts(data["thisYear"]["data"]).join(','),
            "null,null,5500,13200,null,null,null,null,null,null,null,null");
  EXPECT_EQ(Texts(data["lastYear"]["data"])[3], "3300");
  // The third visit has no known sex and belongs to neither part, so three visits give one and
  // one.
  EXPECT_EQ(Texts(data["composition"]["sexuality"]["datasets"][0]["data"]).join(','), "1,1");
  EXPECT_EQ(Text(data["compositionGenerationTitle"]), "年代構成比(2023年4月～)");
  EXPECT_EQ(Text(data["dailyTitle"]), "目標と実績(2024年4月)");
  const auto& daily = data["daily"]["datasets"];
  EXPECT_EQ(Text(daily[0]["showLine"]), "false");
  const QStringList targets = Texts(daily[1]["data"]);
  EXPECT_EQ(targets.size(), 30);
  // The pattern is anchored because filter looks for a match anywhere in the text: a bare 0 would
  // also accept 13200.
  EXPECT_EQ(targets.filter(QRegularExpression("^0$")).size(), 30);
  // The actual bars stop at today (the 1st): the days to come have none.
  const QStringList actuals = Texts(daily[2]["data"]);
  ASSERT_EQ(actuals.size(), 30);
  EXPECT_EQ(actuals.first(), "13200");
  EXPECT_EQ(actuals.filter(QRegularExpression("^null$")).size(), 29);
  // The labels start with day 1 at index 0, so these three are days 4 to 6, of which only the 5th
  // carries a text.
  EXPECT_EQ(Texts(data["daily"]["labels"]).mid(3, 3).join('/'), "/5/");
  EXPECT_EQ(Text(data["updateTime"]), "2024-04-01 10:00:00");
}

TEST_F(DashboardTest, SalesAboveTheTargetLeaveNoTargetForLaterDays) {
  AddTarget("12_3", "", 202404, "totalSales", 1000);
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 1500, 0, 1});
  const rapidjson::Document data = Build();
  EXPECT_EQ(data["taxType"].GetInt(), 1);
  EXPECT_EQ(Text(data["month"]["targetSales"]), "1,000");
  // The member exists only with a target for the month. Reading it without one would hit
  // RapidJSON's assertion instead of failing a check.
  const auto& chart = data["targetChart"];
  EXPECT_EQ(Keys(chart).join(','), "data,options,caption");
  // Sales of 1,500 against 1,000 are 150.0 percent, and the rest to reach is 100 - 150 = -50.0.
  EXPECT_EQ(Texts(chart["data"]["datasets"][0]["data"]).join(','), "150.0,-50.0");
  EXPECT_EQ(Text(chart["caption"]), "150.0%");
  EXPECT_FALSE(chart["options"]["legend"]["display"].GetBool());
  // 1,000 over thirty equal days: 33 on the first, then nothing is left to reach.
  QStringList targets = Texts(data["daily"]["datasets"][1]["data"]);
  // removeDuplicates returns how many entries it removed. The line is a running sum, so it stays
  // at 33 for all thirty days: 29 go and one remains.
  EXPECT_EQ(targets.removeDuplicates(), 29);
  EXPECT_EQ(targets.join(','), "33");
}

TEST_F(DashboardTest, DailyTargetsShareTheTargetByWeightRoundingHalvesToEven) {
  QList<double> weights(30, 0);
  // Four days share the whole target equally and the others weigh nothing, so each of the four
  // gets a quarter of it.
  weights[0] = weights[1] = weights[2] = weights[3] = 1.5;
  AddWeights("12_3", EncodeDate(2024, 4, 1), weights);
  // The values are running sums of daily shares that are rounded first. A quarter of 10 is 2.5 and
  // rounds to 2, where rounding halves up would give 3; a quarter of 14 is 3.5 and rounds to 4,
  // where cutting off would give 3. The sums therefore end at 8 and 16, not at the target.
  const struct {
    double Target;
    const char* Expected;
  } cases[] = {{10, "2,4,6,8,8"}, {14, "4,8,12,16,16"}};
  for (const auto& c : cases) {
    // Without this the first round's target would still be there in the second.
    Exec("DELETE FROM target_legacy");
    AddTarget("12_3", "", 202404, "totalSales", c.Target);
    const rapidjson::Document data = Build();
    EXPECT_EQ(Texts(data["daily"]["datasets"][1]["data"]).mid(0, 5).join(','), c.Expected)
        << c.Target;
  }
}

TEST_F(DashboardTest, TheMarkerIsReplacedAndTheCopyWritten) {
  QFile golden(test::TestDataDir() + "/dashboard_golden.html");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(golden.readAll());
  // The data appears in both places of this page, inside the script and in the paragraph, so
  // replacing just the first marker would fail here.
  EXPECT_EQ(InsertDashboardData(page, R"({"a":"表"})"),
            "<html><script>\nvar dashboard={\"a\":\"表\"}\n</script>\n"
            "<p>var dashboard={\"a\":\"表\"}</p></html>\n");
  EXPECT_EQ(InsertDashboardData("<p>no marker</p>", "{}"), "<p>no marker</p>");

  RegisterTotals();
  auto* form = OpenScreen<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(form);
  QFile shown(form->ShownFileName());
  ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
  // The search text depends on "isVersionUp" being the first key of the JSON.
  EXPECT_TRUE(shown.readAll().contains("var dashboard={\"isVersionUp\":false"));
  // In the user's data folder, with the chart library beside it.
  EXPECT_EQ(form->ShownFileName(), FFolder.filePath("contents/docs/_dashboard.html"));
  EXPECT_TRUE(QFile::exists(FFolder.filePath("contents/docs/chart.min.js")));
}

// Without the web engine's module the screen opens, says why in place of the page and
// refreshes its figures; printing it does nothing.
TEST_F(DashboardTest, WithoutTheWebModuleTheScreenSaysWhy) {
  const QString missing = FFolder.filePath("missing/libpelok_webview.so");
  // The module name belongs to the class, not to one view. It is cleared again before the first
  // ASSERT, which could end the test and leave the missing path to the tests after it.
  TWebView::SetModuleFileName(missing);
  auto* form = OpenTotals<TDashBoardForm>("TDashBoardForm");
  TWebView::SetModuleFileName(QString());
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->WBMain());
  EXPECT_FALSE(form->WBMain()->IsAvailable());
  auto* label = form->WBMain()->findChild<QLabel*>("LabelMessage");
  ASSERT_TRUE(label);
  PELOK_TRY_EXPECT(label->isVisible(), 5000);
  test::SaveScreenshot(MainForm(), "dashboard-without-module.png");
  // Only the start of the message is compared: the sentence and the path that was tried. What
  // follows them is left open.
  EXPECT_TRUE(
      label->text().startsWith("ウェブページを表示する部品を読み込めませんでした。\n" + missing));
  // The copy is written even when no engine can show it, so the figures are built independently of
  // the view.
  EXPECT_TRUE(QFile::exists(form->ShownFileName()));
  form->RefreshDisplay();
  EXPECT_EQ(PrintToPdf(*form, FFolder.filePath("dashboard.pdf")), 0);
  EXPECT_EQ(form->LoadCount(), 0);
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

// The version the page shows is the one the start-up put into the context.
TEST_F(DashboardTest, TheVersionComesFromTheContext) {
  // The fixture's own context, filled here as the start-up fills the program's.
  auto& context = const_cast<TUIContext&>(Context());
  // Both values have to be set before the screen opens, because the data is built and written to
  // the copy at that point.
  context.SetVersion(QStringLiteral("3.0.1"));
  context.SetIsVersionUp(true);
  RegisterTotals();
  auto* form = OpenScreen<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(form);
  QFile shown(form->ShownFileName());
  ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
  const QByteArray page = shown.readAll();
  EXPECT_TRUE(page.contains("var dashboard={\"isVersionUp\":true,\"version\":\"3.0.1\""))
      << page.left(200).toStdString();
}

// No text of the data can end its script element or change how the page reads it; the
// escaped JSON still reads as the same values.
TEST_F(DashboardTest, TheDataCannotEndItsScriptElement) {
  const struct {
    const char* Value;
    const char* Written;
  } cases[] = {
      {"</script><script>alert(1)</script>",
       R"(\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e)"},
      {"<!--<script>", R"(\u003c!--\u003cscript\u003e)"},
      {"A&B -->", R"(A\u0026B --\u003e)"},
      {"行\u2028段\u2029", R"(行\u2028段\u2029)"},
      {"青山店 \\\"1\"", R"(青山店 \\\"1\")"},
  };
  for (const auto& c : cases) {
    // RapidJSON's writer escapes quotes and backslashes but leaves angle brackets as they are, so
    // the other escapes have to come from InsertDashboardData. The last case is fully escaped by
    // the writer and must pass through without a second escaping.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("shopName");
    writer.String(c.Value);
    writer.EndObject();
    const QString page = InsertDashboardData(
        QStringLiteral("<script>\n%1\n</script>").arg(QString::fromLatin1(DashboardMarker)),
        QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())));
    const QString expected =
        QStringLiteral("<script>\nvar dashboard={\"shopName\":\"%1\"}\n</script>")
            .arg(QString::fromUtf8(c.Written));
    EXPECT_EQ(page, expected) << c.Value;
    // The script around the data holds no braces of its own, so the first and the last brace of
    // the page enclose the JSON.
    const qsizetype from = page.indexOf('{');
    const QByteArray json = page.mid(from, page.lastIndexOf('}') - from + 1).toUtf8();
    rapidjson::Document document;
    document.Parse(json.constData(), json.size());
    ASSERT_FALSE(document.HasParseError()) << json.toStdString();
    EXPECT_STREQ(document["shopName"].GetString(), c.Value);
  }
}

// A shop name written to break out of the data runs nothing and shows as the name; a
// script in the page can neither open a socket nor read a local file such as the settings.
TEST_F(DashboardTest, AShopNameStaysTextAndThePageReachesNothing) {
  const QString name = QStringLiteral("</script><script>window.injected=1</script><!--店");
  // The name goes straight into the SQL text, which works because it holds no apostrophe.
  Exec(QStringLiteral("UPDATE shop SET name='%1' WHERE shopKey='12_3'").arg(name));
  QFile secret(FFolder.filePath("pelok.ini"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("[Database]\r\nPassword=secret-4711\r\n");
  // Closing writes the buffered text to the disk, so a page that could read the file would report
  // its contents and fail the comparison.
  secret.close();
  QTcpServer server;
  // A server really listens, on a port the system picks, so a refused socket is the page's doing
  // and not the result of nobody answering.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->LastLoadOk());
  EXPECT_EQ(Evaluate(*form, "document.getElementById('shopname').textContent").toString(), name);
  EXPECT_EQ(Evaluate(*form, "typeof window.injected").toString(), "undefined");
  // The chart exists only if the data was read as a script without an error, so the odd name did
  // not stop the drawing either.
  EXPECT_TRUE(Evaluate(*form, "!!window.dashboardCharts.daily").toBool());

  // Each attempt reports how it ended; a socket that got through would wait for the
  // server's answer, so its arrival at the server ends the wait as well.
  Evaluate(*form, QStringLiteral(
                      "window.probes = [];"
                      "try { var ws = new WebSocket('ws://127.0.0.1:%1/');"
                      "  ws.onopen = function () { probes.push('socket open'); };"
                      "  ws.onerror = function () { probes.push('socket refused'); };"
                      "} catch (e) { probes.push('socket refused'); }"
                      "try { var x = new XMLHttpRequest(); x.open('GET', '%2');"
                      "  x.onload = function () { probes.push('file read: ' + x.responseText); };"
                      "  x.onerror = function () { probes.push('file refused'); };"
                      "  x.send();"
                      "} catch (e) { probes.push('file refused'); }"
                      "true")
                      .arg(server.serverPort())
                      .arg(QUrl::fromLocalFile(secret.fileName()).toString()));
  QStringList probes;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // An empty list joins to an empty text, which without SkipEmptyParts would count as one
        // report.
        probes = Evaluate(*form, "probes.join('|')").toString().split('|', Qt::SkipEmptyParts);
        return server.hasPendingConnections() || probes.size() == 2;
      },
      10000));
  EXPECT_FALSE(server.hasPendingConnections());
  // The two attempts end in no fixed order.
  probes.sort();
  EXPECT_EQ(probes.join(','), "file refused,socket refused");
}

// An installed program's folder is read-only: the page is only read from there, and the
// copy, drawn with the library beside it, lives in the data folder.
TEST_F(DashboardTest, AReadOnlyProgramFolderIsOnlyRead) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  const QDir docs(program.filePath("contents/docs"));
  ASSERT_TRUE(QDir().mkpath(docs.path()));
  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  // The form is opened with its usual page first, because its FileName leads to the folder the two
  // files are copied from.
  const QDir installed = QFileInfo(form->FileName()).absoluteDir();
  for (const QString& name : {QStringLiteral("dashboard.html"), QStringLiteral("chart.min.js")}) {
    ASSERT_TRUE(QFile::copy(installed.filePath(name), docs.filePath(name))) << name.toStdString();
    QFile::setPermissions(docs.filePath(name), QFile::ReadOwner | QFile::ReadGroup);
  }
  // The folders keep the execute bits: without them the files inside could not be opened at all.
  // What is missing is the write bit, so no file can be added.
  const QFileDevice::Permissions readOnly =
      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
  QFile::setPermissions(docs.path(), readOnly);
  QFile::setPermissions(program.path(), readOnly);
  // Taken before the form uses the folder and compared afterwards. It lists the top level only;
  // the docs folder is listed separately below.
  const QStringList before =
      QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  form->SetFileName(docs.filePath("dashboard.html"));
  const int loads = form->LoadCount();
  form->ShowDashboard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->LoadCount() > loads; }, 30000));
  EXPECT_TRUE(form->LastLoadOk());
  EXPECT_TRUE(Evaluate(*form, "!!window.dashboardCharts.daily").toBool());
  EXPECT_EQ(docs.entryList(QDir::Files), QStringList({"chart.min.js", "dashboard.html"}));
  EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_TRUE(form->ShownFileName().startsWith(FFolder.path() + '/'));

  // The folders become writable again so that QTemporaryDir can remove them at the end of the
  // test.
  const QFileDevice::Permissions writable = readOnly | QFile::WriteOwner;
  QFile::setPermissions(program.path(), writable);
  QFile::setPermissions(docs.path(), writable);
}

// A page that fails to load drew nothing: the home is not counted as drawn.
TEST_F(DashboardTest, APageThatFailedToLoadIsNoDrawnHome) {
  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  // The first drawing has to be over before the counts are taken, or it could arrive later and
  // look like one from the failed load.
  PELOK_TRY_ASSERT(form->DrawCount() > 0, 10000);
  const int loads = form->LoadCount();
  const int draws = form->DrawCount();
  form->WBMain()->Load(QUrl::fromLocalFile(FFolder.filePath("contents/docs/_missing.html")));
  PELOK_TRY_ASSERT(form->LoadCount() > loads, 30000);
  EXPECT_FALSE(form->LastLoadOk());
  // That nothing is drawn has no signal to wait for, so a late drawing gets this time to show up
  // in the count.
  QTest::qWait(200);
  EXPECT_EQ(form->DrawCount(), draws);
}

// A refresh of a shown page draws the new figures into it without loading it again: the
// old tables and charts give way to the new ones, the copy holds the new figures too, and
// a page from another file is loaded.
TEST_F(DashboardTest, ARefreshDrawsTheNewFiguresInPlace) {
  AddTarget("12_3", "", 202404, "totalSales", 100000);
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 30000, 2000, 1});
  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->LastLoadOk());
  // One line with the shop name, the number of tables, the month's total, the first actual bar and
  // whether the note about a missing target is shown. The total is the fourth value cell.
  const QString figures =
      "[document.getElementById('shopname').textContent,"
      "document.querySelectorAll('table.figures').length,"
      "document.querySelectorAll('#month td.value')[3].textContent,"
      "window.dashboardCharts.daily.data.datasets[2].data[0],"
      "getComputedStyle(document.getElementById('notarget')).display].join('|')";
  // 30,000 + 2,000 gives 32,000. After the second slip it is 37,000, and with the target gone the
  // note changes from "none" to "flex". The number of tables has to stay 3: drawing that only
  // added would leave 6.
  EXPECT_EQ(Evaluate(*form, figures).toString(), "青山店|3|32,000|32000|none");

  Exec("UPDATE shop SET name='表参道店' WHERE shopKey='12_3'");
  Exec("DELETE FROM target_legacy");
  AddSlip({"12_3_2", "12_3", "2024-04-01", "S1", "VT", 5000, 0, 1});
  const int loads = form->LoadCount();
  const int draws = form->DrawCount();
  form->ShowDashboard();
  PELOK_TRY_ASSERT(form->DrawCount() > draws, 10000);
  // The new figures came without a load, so the page was redrawn in place.
  EXPECT_EQ(form->LoadCount(), loads);
  EXPECT_EQ(Evaluate(*form, figures).toString(), "表参道店|3|37,000|37000|flex");
  EXPECT_TRUE(form->ConsoleErrors().isEmpty()) << form->ConsoleErrors().join('\n').toStdString();
  test::SaveScreenshot(MainForm(), "dashboard-refreshed.png");
  QFile shown(form->ShownFileName());
  ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(shown.readAll()).contains("表参道店"));

  QTemporaryDir other;
  const QString page = other.filePath("dashboard.html");
  // The same page under another path: the contents do not differ, so it is the changed file name
  // that has to cause the load.
  ASSERT_TRUE(QFile::copy(form->FileName(), page));
  form->SetFileName(page);
  form->ShowDashboard();
  PELOK_TRY_ASSERT(form->LoadCount() > loads, 30000);
  EXPECT_EQ(Evaluate(*form, figures).toString(), "表参道店|3|37,000|37000|flex");
}

// The first load does not wait for the figures: the page is loading when their statements
// run, and takes them once it loaded. A page that cannot draw them itself (no drawing
// function) is loaded again from its copy, which holds them.
TEST_F(DashboardTest, ThePageLoadsWhileItsFiguresAreBuiltAndTakesThemAfter) {
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 30000, 2000, 1});
  // Counts the statements that read slips. The conditions in the hook are tested from left to
  // right, so other statements do not raise it, and only the first slip statement goes on to look
  // at the view.
  int statements = 0;
  bool loading = false;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement || !AEvent.Statement.contains("FROM slip") ||
        statements++ > 0)
      return;
    // The form is still being opened at this point and the test has no pointer to it yet, so the
    // view is searched for from the main window.
    auto* view = MainForm().findChild<TWebView*>();
    loading = view && QTest::qWaitFor([&] { return view->IsLoading(); }, 5000);
  });
  auto* form = OpenLoaded();
  // The hook refers to local variables of this test and must not outlive them, nor count the
  // statements that come later.
  FDb->Connection()->SetStatementHook(nullptr);
  ASSERT_TRUE(form);
  // Shows that the hook was reached. Without it a false "loading" could also mean that no slip
  // statement ran.
  EXPECT_GT(statements, 0);
  EXPECT_TRUE(loading);
  PELOK_TRY_ASSERT(form->DrawCount() > 0, 10000);
  EXPECT_EQ(Evaluate(*form, "document.getElementById('shopname').textContent").toString(),
            "青山店");

  QTemporaryDir other;
  const QString page = other.filePath("dashboard.html");
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<html><script>\n<!--DASHBOARDDATA-->\n</script><body><p id='name'></p><script>"
      "if (typeof dashboard !== 'undefined') "
      "document.getElementById('name').textContent = dashboard.shopName;</script></body></html>");
  // The page has to be complete on the disk before the form reads it.
  file.close();
  form->SetFileName(page);
  const int draws = form->DrawCount();
  form->ShowDashboard();
  // Waits for the drawing and not for a load: this page is loaded twice, and after the first load
  // it may not hold the figures yet.
  PELOK_TRY_ASSERT(form->DrawCount() > draws, 30000);
  EXPECT_TRUE(form->LastLoadOk());
  EXPECT_EQ(Evaluate(*form, "document.getElementById('name').textContent").toString(), "青山店");
}

// The page processes this program's web engine runs: its processes forked by a zygote the
// engine started (they keep the zygote's command line, or name themselves renderers).
QList<qint64> RendererProcesses() {
  // Works in two passes over /proc, which exists on Linux: first every process's parent and
  // command line are collected, then the tree is searched, since a child can be listed before its
  // parent.
  QMap<qint64, qint64> parents;
  QMap<qint64, QByteArray> commands;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Entries that are not process numbers, such as "self", fail the conversion and are skipped.
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process can end between the listing and this line; its file is then gone and it is left
    // out.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (name) state ppid ...: the name may hold blanks, the rest follows its ')'.
    const QByteArray text = stat.readAll();
    // For "130 (a b) S 120 ..." the text after the bracket and its blank is "S 120 ...", so field
    // 0 is the state and field 1 the parent. The last bracket is taken, as the name may contain
    // one too.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2) continue;
    parents.insert(pid, fields[1].toLongLong());
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (command.open(QIODevice::ReadOnly)) commands.insert(pid, command.readAll());
  }
  const qint64 self = QCoreApplication::applicationPid();
  QList<qint64> result;
  for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
    const qint64 parent = it.value();
    // Keeps grandchildren of this program. With the program at 100, a zygote 120 under it and a
    // page process 130 under that, 130 passes, while 120 is dropped because its parent is the
    // program itself. A parent that was not listed counts as 0 and does not match.
    if (parent == self || parents.value(parent, 0) != self) continue;
    if (commands.value(parent).contains("--type=zygote") ||
        commands.value(it.key()).contains("--type=renderer"))
      result << it.key();
  }
  return result;
}

// The system ends the page's process (as it does for memory): the next showing makes the
// page again, with its figures.
TEST_F(DashboardTest, APageWhoseProcessEndedIsMadeAgainAtTheNextShowing) {
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 30000, 2000, 1});
  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  PELOK_TRY_ASSERT(form->DrawCount() > 0, 10000);
  const QList<qint64> renderers = RendererProcesses();
  // With an empty list nothing would be ended below, and the wait for the signal would run out
  // without saying why.
  ASSERT_FALSE(renderers.isEmpty());
  // The spy is set up before the processes end, so the signal cannot be missed.
  QSignalSpy gone(form->WBMain(), &TWebView::RenderProcessGone);
  for (const qint64 pid : renderers) ::kill(pid_t(pid), SIGKILL);
  PELOK_TRY_ASSERT(gone.count() > 0, 10000);

  // This slip changes the total from 32,000 to 37,000, so a page still showing the old figures
  // would not pass.
  AddSlip({"12_3_2", "12_3", "2024-04-01", "S1", "VT", 5000, 0, 1});
  const int draws = form->DrawCount();
  form->ShowDashboard();
  PELOK_TRY_ASSERT(form->DrawCount() > draws, 30000);
  EXPECT_TRUE(form->LastLoadOk());
  EXPECT_EQ(
      Evaluate(*form, "document.querySelectorAll('#month td.value')[3].textContent").toString(),
      "37,000");
  test::SaveScreenshot(MainForm(), "dashboard-after-its-process-ended.png");
}

TEST_F(DashboardTest, LinksOpenTheirScreensByExactName) {
  RegisterTotals();
  // RegisterTotals may already have registered the real screen under this name; the plain one
  // stands in only where it has not.
  if (!FScreens.IsRegistered("TTargetTransitionForm"))
    FScreens.Register<TLinkTarget>("TTargetTransitionForm");
  auto* form = OpenScreen<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(form);
  // The link name is the part after the number sign, and an address without one gives an empty
  // name.
  EXPECT_EQ(TDashBoardForm::GetLinkName("file:///a/_dashboard.html#targettotal"), "targettotal");
  EXPECT_EQ(TDashBoardForm::GetLinkName("file:///a/_dashboard.html"), "");

  // The wrong case opens nothing, so the dashboard stays in front.
  form->OpenLink("TargetTotal");
  EXPECT_EQ(MainForm().ActiveChildForm(), form);
  form->OpenLink("targettotal");
  // Without this check the next comparison would also hold if both sides were null.
  ASSERT_TRUE(MainForm().ActiveChildForm());
  EXPECT_EQ(MainForm().ActiveChildForm(), MainForm().ChildForm("TTargetTransitionForm"));

  form->OpenLink("versionhistory");
  EXPECT_EQ(MainForm().ActiveChildForm(), MainForm().ChildForm("TVersionHistoryForm"));

  // A screen this build has not registered: one debug line.
  FLocalLog.Entries.clear();
  form->OpenLink("front");
  EXPECT_EQ(FLocalLog.Entries.filter("TFrontForm").size(), 1);
}

// The page itself in the engine: its scripts run without an error, every chart is drawn
// and a link clicked twice opens its screen twice.
TEST_F(DashboardTest, ThePageDrawsItsChartsAndItsLinksOpenScreens) {
  AddTarget("12_3", "", 202404, "totalSales", 100000);
  AddSlip({"12_3_1", "12_3", "2024-04-01", "S1", "VT", 30000, 2000, 1});
  // A visit of the year before gives the comparison and composition charts something to show
  // besides this month.
  AddSlip({"12_3_2", "12_3", "2023-09-10", "S1", "VT", 8000, 0, 0});
  RegisterTotals();
  if (!FScreens.IsRegistered("TStaffRankingForm"))
    FScreens.Register<TLinkTarget>("TStaffRankingForm");
  auto* form = OpenTotals<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(form);
  PELOK_TRY_ASSERT(form->LoadCount() > 0, 30000);
  ASSERT_TRUE(form->LastLoadOk());

  QVariant charts;
  // Each chart is asked for before its options are read, so a missing one shows up in the text
  // instead of ending the script with an error. The last two values are the target chart's legend
  // and the line of the daily chart's first data set, both switched off.
  form->WBMain()->RunScript(
      "(function(){var c=window.dashboardCharts||{};return [!!c.target,!!c.daily,!!c.compare,"
      "!!c.generation,!!c.sexuality,c.target?c.target.options.plugins.legend.display:null,"
      "c.daily?c.daily.data.datasets[0].showLine:null].join(',');})()",
      [&](const QVariant& AResult) { charts = AResult; });
  PELOK_TRY_EXPECT(charts.isValid(), 10000);
  EXPECT_EQ(charts.toString(), "true,true,true,true,true,false,false");
  EXPECT_TRUE(form->ConsoleErrors().isEmpty()) << form->ConsoleErrors().join('\n').toStdString();
  test::SaveScreenshot(MainForm(), "dashboard.png");
  // The page prints as the engine lays it out.
  EXPECT_GT(PrintToPdf(*form, FFolder.filePath("dashboard.pdf")), 10000);

  // The second click goes to the same link while the first one's screen is in front. The show
  // count has to reach exactly 1 and then 2, so a click that is swallowed or handled twice fails.
  for (int click = 1; click <= 2; ++click) {
    form->WBMain()->RunScript("document.querySelector('a[href=\"#staffranking\"]').click();");
    PELOK_TRY_EXPECT(MainForm().ChildForm("TStaffRankingForm") &&
                         MainForm().ChildForm("TStaffRankingForm")->ShowCount() == click,
                     10000);
  }
}

// As a new user would: the home page, then each of its four totals links, pictured.
TEST_F(DashboardTest, FromTheHomeToEachTotalsScreen) {
  AddStaff("S1", 1, "12_3", 1, 0);
  AddStaff("S2", 2, "12_3", 2, 0);
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,param1,param2,"
      "sortIndex,deleted) VALUES (12,'CYCLE',1,'CYCLE_12_1','30日以内','1','30',1,0),"
      "(12,'CYCLE',2,'CYCLE_12_2','60日以内','1','60',2,0)");
  AddTarget("12_3", "", 202404, "totalSales", 600000);
  AddTarget("12_3", "", 202403, "totalSales", 550000);
  // On the 18th the month is partly over, so the daily chart has both past and coming days. The
  // loop below stops April at the same day.
  FClock.Set(EncodeDateTime(2024, 4, 18, 18, 0, 0, 0));
  int n = 0;
  // The step depends on the day and gives 1, 3, 4, 6, 7, 9 and so on. The earlier months end at
  // 28, a day that February has too.
  for (int month = 1; month <= 4; ++month)
    for (int day = 1; day <= (month == 4 ? 18 : 28); day += 1 + (day % 3)) {
      const QString date =
          QStringLiteral("2024-%1-%2").arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0'));
      ++n;
      // The running number varies the slips in a repeatable way. Number 12, for example, goes to
      // S2 with flags VTIn, 4,000 + 5 * 900 = 8,500 of technique and 1,800 of retail, and belongs
      // to a woman.
      test::TTotalsSlip slip{QStringLiteral("12_3_%1").arg(n),
                             "12_3",
                             date,
                             n % 3 ? "S1" : "S2",
                             n % 4 ? "VTr" : "VTIn",
                             4000 + (n % 7) * 900,
                             n % 4 ? 0 : 1800,
                             n % 5 ? 1 : 0};
      // Gives 10 to 79 days, so the visits fall on both sides of the 30 and 60 day cycles set up
      // above.
      slip.NextDays = 10 + (n * 13) % 70;
      AddSlip(slip);
    }
  auto* form = OpenTotals<TDashBoardForm>("TDashBoardForm");
  ASSERT_TRUE(form);
  PELOK_TRY_ASSERT(form->LoadCount() > 0, 30000);
  QTest::qWait(300);
  test::SaveScreenshot(MainForm(), "dashboard.png");
  const struct {
    const char* Link;
    const char* ClassName;
    const char* Picture;
  } links[] = {{"dailytotallist", "TDailyTotalForm", "daily-totals.png"},
               {"staffranking", "TStaffRankingForm", "staff-ranking.png"},
               {"returnrate", "TReturnRateForm", "return-rate.png"},
               {"targettotal", "TTargetTransitionForm", "target-transition.png"}};
  for (const auto& link : links) {
    // Showing the dashboard again draws it anew. The click waits for that drawing, so that it
    // meets the current links and the dashboard is in front when the link opens its screen.
    const int draws = form->DrawCount();
    MainForm().ShowChildForm("TDashBoardForm");
    PELOK_TRY_ASSERT(form->DrawCount() > draws, 30000);
    form->WBMain()->RunScript(
        QStringLiteral("document.querySelector('nav a[href=\"#%1\"]').click();").arg(link.Link));
    PELOK_TRY_EXPECT(MainForm().ActiveChildForm() == MainForm().ChildForm(link.ClassName), 10000);
    QTest::qWait(200);
    test::SaveScreenshot(MainForm(), link.Picture);
  }
}

// Without a target the target card's note stays inside its card: the links of the row
// below take clicks at the sizes of the salons' screens.
TEST_F(DashboardTest, TheTargetNoteLeavesTheLinksBelowReachable) {
  RegisterTotals();
  if (!FScreens.IsRegistered("TStaffRankingForm"))
    FScreens.Register<TLinkTarget>("TStaffRankingForm");
  auto* form = OpenLoaded();
  ASSERT_TRUE(form);
  const QSize sizes[] = {{1280, 800}, {1366, 768}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(size.width());
    // No target is written in this test, so the note is shown at both sizes.
    MainForm().resize(size);
    const int width = form->WBMain()->width();
    // The engine takes over the new size some time after the window, so the page's own width is
    // polled before anything is measured.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Evaluate(*form, "window.innerWidth").toInt() == width; }, 10000));
    // The note has to have a height and lie within the top and bottom of its card.
    // elementFromPoint gives the topmost element at the middle of the link, so a note hanging over
    // it would be returned in its place.
    EXPECT_EQ(
        Evaluate(*form,
                 "(function () {"
                 "  var note = document.getElementById('notarget');"
                 "  var card = note.closest('.card').getBoundingClientRect();"
                 "  var r = note.getBoundingClientRect();"
                 "  var inside = r.height > 0 && r.top >= card.top && r.bottom <= card.bottom;"
                 "  var a = document.querySelector('.card h2 a[href=\"#staffranking\"]');"
                 "  var l = a.getBoundingClientRect();"
                 "  var hit = document.elementFromPoint(l.left + l.width / 2,"
                 "                                      l.top + l.height / 2);"
                 "  return [inside, hit === a].join(',');"
                 "})()")
            .toString(),
        "true,true");
    test::SaveScreenshot(
        MainForm(), QStringLiteral("dashboard-%1x%2.png").arg(size.width()).arg(size.height()));
  }
  test::SaveScreenshot(MainForm(), "dashboard.png");
  // A click where the link shows opens its screen.
  const QStringList rect =
      Evaluate(*form,
               "(function () { var r = document.querySelector("
               "'.card h2 a[href=\"#staffranking\"]').getBoundingClientRect();"
               "  return [r.left + r.width / 2, r.top + r.height / 2].map(Math.round).join(','); "
               "})()")
          .toString()
          .split(',');
  // The script sends the rounded centre as "x,y"; any other answer must not be read as a point
  // below.
  ASSERT_EQ(rect.size(), 2);
  QWidget* surface = form->WBMain()->Surface();
  ASSERT_TRUE(surface);
  // A real mouse event at the link's place takes the same way as a user's click, whereas click()
  // called from a script would work on a covered link as well. The position is relative to the
  // visible part of the page, and so to the widget that shows it.
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(rect[0].toInt(), rect[1].toInt()));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return MainForm().ActiveChildForm() == MainForm().ChildForm("TStaffRankingForm"); },
      10000));
}

}  // namespace
}  // namespace pelok
