#include "ui/common/webview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

// Whether a library whose name contains AName is mapped into this process.
bool WebViewTestMapped(const QByteArray& AName) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(AName);
}

class WebViewTest : public ::testing::Test {
 protected:
  void TearDown() override { TWebView::SetModuleFileName(QString()); }
};

// The engine is no part of a program that shows no page: this one, like the main program,
// links every layer below the screens, and maps the engine with its first view only.
TEST_F(WebViewTest, TheEngineIsLoadedWithTheFirstView) {
  EXPECT_FALSE(WebViewTestMapped("libQt6WebEngineCore"));
  TWebView view;
  ASSERT_TRUE(view.IsAvailable()) << view.Message().toStdString();
  EXPECT_TRUE(WebViewTestMapped("libQt6WebEngineCore"));
  view.resize(400, 300);
  view.show();
  int loads = 0;
  bool ok = false;
  QObject::connect(&view, &TWebView::LoadFinished, [&](bool AOk) {
    ++loads;
    ok = AOk;
  });
  view.SetHtml(
      QStringLiteral("<html><head><title>題</title></head><body>"
                     "<script>undefinedFunction();</script></body></html>"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return loads > 0 && !view.IsLoading(); }, 30000));
  EXPECT_TRUE(ok);
  EXPECT_EQ(view.Title(), "題");
  ASSERT_EQ(view.ScriptErrors().size(), 1);
  EXPECT_TRUE(view.ScriptErrors()[0].contains("undefinedFunction"))
      << view.ScriptErrors()[0].toStdString();
  QVariant result;
  view.RunScript(QStringLiteral("6 * 7"), [&](const QVariant& AValue) { result = AValue; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.isValid(); }, 10000));
  EXPECT_EQ(result.toInt(), 42);
  // A new load starts a new list of errors.
  view.SetHtml(QStringLiteral("<html><body>ok</body></html>"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return loads > 1 && !view.IsLoading(); }, 30000));
  EXPECT_TRUE(view.ScriptErrors().isEmpty());
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
  EXPECT_TRUE(view.PrintToPdf(
      pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
  EXPECT_GT(QFile(pdf).size(), 500);
}

// A page grows with the workstation's font as the controls do (at 14, 1.4 times: the page
// sees a window narrower by that much), also over a later load; the standard font shows it
// as designed.
TEST_F(WebViewTest, APageGrowsWithTheWorkstationsFont) {
  for (const auto& [fontSize, zoom] : {std::pair{10, 1.0}, std::pair{14, 1.4}}) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    TWebView view;
    ASSERT_TRUE(view.IsAvailable()) << view.Message().toStdString();
    view.resize(700, 300);
    view.show();
    int loads = 0;
    QObject::connect(&view, &TWebView::LoadFinished, [&](bool) { ++loads; });
    for (int load = 1; load <= 2; ++load) {
      view.SetHtml(QStringLiteral("<html><body>ページ</body></html>"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return loads >= load && !view.IsLoading(); }, 30000));
      QVariant width;
      view.RunScript(QStringLiteral("window.innerWidth"),
                     [&](const QVariant& AValue) { width = AValue; });
      ASSERT_TRUE(QTest::qWaitFor([&] { return width.isValid(); }, 10000));
      EXPECT_NEAR(width.toDouble(), 700 / zoom, 2) << "load " << load;
    }
  }
}

// A module that cannot be opened leaves a view that says so, in place of the page, and
// takes every call without effect.
TEST_F(WebViewTest, WithoutItsModuleTheViewSaysWhyAndDoesNothing) {
  QTemporaryDir folder;
  const QString missing = folder.filePath(QStringLiteral("libpelok_webview.so"));
  const QString broken = folder.filePath(QStringLiteral("broken.so"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
  }
  for (const QString& fileName : {missing, broken}) {
    SCOPED_TRACE(fileName.toStdString());
    TWebView::SetModuleFileName(fileName);
    TWebView view;
    EXPECT_FALSE(view.IsAvailable());
    auto* label = view.findChild<QLabel*>(QStringLiteral("LabelMessage"));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().startsWith(
        QStringLiteral("ウェブページを表示する部品を読み込めませんでした。\n") + fileName))
        << label->text().toStdString();
    bool called = false;
    view.Load(QUrl(QStringLiteral("about:blank")));
    view.RunScript(QStringLiteral("1"), [&](const QVariant&) { called = true; });
    QPrinter printer;
    EXPECT_FALSE(view.Print(printer));
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ(view.Url(), QUrl());
    EXPECT_EQ(view.Surface(), &view);
    QTest::qWait(10);
    EXPECT_FALSE(called);
  }
}

}  // namespace
}  // namespace pelok
