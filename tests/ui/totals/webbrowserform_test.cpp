/*
 * Checks the two screens that show web pages: the version history that comes with the program, and
 * a page given by address and title. Pages load and scripts answer asynchronously, so the tests
 * wait for a condition before they read or print anything. The second test writes its own small
 * page to disk, so it needs no network.
 */
#include "ui/totals/webbrowserform.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTest>

#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/webview.h"
#include "ui/totals/webprinting.h"

namespace pelok {
namespace {

class WebBrowserFormTest : public test::TTotalsScreenTest {};

TEST_F(WebBrowserFormTest, TheVersionHistoryShowsAndPrintsTheShippedPage) {
  auto* form = OpenTotals<TVersionHistoryForm>("TVersionHistoryForm");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Title(), "バージョン更新履歴");
  EXPECT_FALSE(form->Abilities() & faOption);
  EXPECT_TRUE(form->Abilities() & faPrint);
  EXPECT_TRUE(form->Abilities() & faPrintPreview);
  EXPECT_TRUE(form->Abilities() & faPrintSetting);
  EXPECT_TRUE(form->FileName().startsWith("file://"));
  EXPECT_TRUE(form->FileName().endsWith("/contents/docs/version.html"));
  // Not loading is also true before the first load begins, so the load count is checked as well.
  PELOK_TRY_ASSERT(form->LoadCount() > 0 && !form->WBHistory()->IsLoading(), 30000);
  EXPECT_EQ(form->WBHistory()->Title(), "バージョン更新履歴");
  test::SaveScreenshot(MainForm(), "version-history.png");

  const QString pdf = FFolder.filePath("version.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // Printing needs the finished page, which the wait above ensures.
  EXPECT_TRUE(PrintWebViewOn(form->WBHistory(), printer));
  EXPECT_GT(QFileInfo(pdf).size(), 1000);

  // Every showing loads the page again.
  const int loads = form->LoadCount();
  form->RefreshDisplay();
  PELOK_TRY_EXPECT(form->LoadCount() > loads, 30000);
}

TEST_F(WebBrowserFormTest, TheWebPageScreenShowsTheAddressUnderItsTitle) {
  // Opened by name with its Execute before the showing, as the totals menu does.
  RegisterTotals();
  const QString page = FFolder.filePath("page.html");
  {
    // The inner block closes the file, so its content is on disk before the browser opens it.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<html><head><title>t</title></head><body><p id='x'></p>"
        "<script>document.getElementById('x').textContent = 'run';</script></body></html>");
  }
  MainForm().resize(1000, 700);
  MainForm().show();
  // The callback gets the form before it is shown, so the first display already has the title and
  // address.
  auto* form = dynamic_cast<TWebBrowserForm*>(
      MainForm().ShowChildForm("TWebBrowserForm", [&](TBaseChildForm* AForm) {
        TWebBrowseParam param;
        param.Title = "ランキング";
        param.Url = QUrl::fromLocalFile(page).toString();
        static_cast<TWebBrowserForm*>(AForm)->Execute(param);
      }));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Title(), "ランキング");
  EXPECT_EQ(form->ImageName(), "stats-bars");
  PELOK_TRY_ASSERT(
      form->WBMain()->Url() == QUrl::fromLocalFile(page) && !form->WBMain()->IsLoading(), 30000);
  // Outside pages run their scripts.
  QVariant text;
  // The answer arrives later through the callback. The paragraph is empty in the HTML, so "run"
  // can only come from the page's own script.
  form->WBMain()->RunScript("document.getElementById('x').textContent",
                            [&](const QVariant& AValue) { text = AValue; });
  PELOK_TRY_EXPECT(text.isValid(), 10000);
  EXPECT_EQ(text.toString(), "run");

  // An address alone clears the title.
  form->Execute(QUrl::fromLocalFile(page).toString());
  EXPECT_EQ(form->Title(), "");
}

}  // namespace
}  // namespace pelok
