/*
 * Tests two small widgets: a live log view attached to a log object, and a panel that fits the
 * shop name to its space. Log entries may be added on another thread and reach the list through
 * the event loop, so a test must let events run before it counts rows. The tests also pin the
 * attachment's lifetime: a widget hangs on one log at a time and lets go when it is destroyed.
 */
#include "ui/shell/logviewerwidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <thread>

#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class LogViewerWidgetTest : public test::TScreenTest {
 protected:
  QStringList Rows(const TLogViewerWidget& AWidget) {
    QStringList rows;
    for (int i = 0; i < AWidget.ListViewLog()->topLevelItemCount(); ++i)
      rows << AWidget.ListViewLog()->topLevelItem(i)->text(0);
    return rows;
  }
  // A fixture member outlives the widgets, which are locals of the test bodies, so a widget can
  // still detach from it when destroyed.
  TLog FLog{QStringLiteral("test")};
};

TEST_F(LogViewerWidgetTest, EntriesFromAWorkerThreadArriveAndTheLevelFilters) {
  TLogViewerWidget widget;
  Prepare(widget);
  // At level 6 the notice and the error pass and the debug entry is dropped, which leaves two of
  // the three.
  FLog.SetLevel(6);
  widget.SetAttach(&FLog);
  widget.SetAttach(&FLog);  // once only
  EXPECT_EQ(FLog.GetAttachedCount(), 1);
  std::thread worker([this] {
    FLog.AddNotice(QStringLiteral("一行目"));
    FLog.AddDebug(QStringLiteral("詳細"));  // above the level
    FLog.AddError(QStringLiteral("二行目"), 1);
  });
  worker.join();
  // Joining the worker only proves that the entries were added; the rows appear once this thread
  // has handled its events, hence the wait.
  PELOK_TRY_EXPECT(widget.ListViewLog()->topLevelItemCount() == 2, 5000);
  EXPECT_EQ(Rows(widget), QStringList({"一行目", "二行目"}));
  EXPECT_EQ(widget.ListViewLog()->headerItem()->text(0), "メッセージ");
}

TEST_F(LogViewerWidgetTest, ChangingOrDestroyingDetachesFromTheLog) {
  TLog other(QStringLiteral("other"));
  {
    TLogViewerWidget widget;
    Prepare(widget);
    widget.SetAttach(&FLog);
    widget.SetAttach(&other);
    // The log left behind no longer calls the widget.
    EXPECT_EQ(FLog.GetAttachedCount(), 0);
    EXPECT_EQ(other.GetAttachedCount(), 1);
    other.AddError(QStringLiteral("待ち"), 1);  // queued, never delivered
  }
  EXPECT_EQ(other.GetAttachedCount(), 0);
  // An entry after the widget is gone reaches nobody, on this thread or another.
  other.AddError(QStringLiteral("後"), 1);
  std::thread worker([&other] { other.AddError(QStringLiteral("後から"), 1); });
  worker.join();
  // Runs whatever is still queued. A delivery aimed at the destroyed widget would show up here.
  QApplication::processEvents();
}

TEST_F(LogViewerWidgetTest, KeepsTheNewestRows) {
  TLogViewerWidget widget;
  Prepare(widget);
  widget.SetAttach(&FLog);
  // Adds two entries more than the list holds, numbered from 0 to MaxLogRows + 1, so 0 and 1 fall
  // out and "2" becomes the first row.
  for (int i = 0; i < TLogViewerWidget::MaxLogRows + 2; ++i) FLog.AddError(QString::number(i), 0);
  QApplication::processEvents();
  const QStringList rows = Rows(widget);
  ASSERT_EQ(rows.size(), TLogViewerWidget::MaxLogRows);
  EXPECT_EQ(rows.first(), "2");
  EXPECT_EQ(rows.last(), QString::number(TLogViewerWidget::MaxLogRows + 1));
}

TEST_F(LogViewerWidgetTest, ShopNameTakesTheLargestFontThatFits) {
  TShopViewerWidget widget;
  Prepare(widget);
  widget.resize(280, 100);
  widget.show();
  QApplication::processEvents();
  EXPECT_FALSE(widget.ShowTitle());
  EXPECT_EQ(widget.Mode(), wmEllipsis);
  // The widget keeps its own height of 60 although the resize above asked for 100.
  EXPECT_EQ(widget.height(), 52 + 8);
  // QFont reports -1 as the point size when the size was set in pixels, so the pixel size is taken
  // then.
  auto sizeOf = [](const QFont& AFont) {
    return AFont.pointSize() > 0 ? AFont.pointSize() : AFont.pixelSize();
  };
  // Measured before a name is set, as the starting size that both cases are compared with.
  const int start = sizeOf(widget.font());
  widget.SetShopName(QStringLiteral("本店"));
  const QFont shortName = widget.PBoxShopName()->font();
  EXPECT_GT(sizeOf(shortName), start);
  EXPECT_LT(QFontMetrics(shortName).horizontalAdvance("本店"), widget.PBoxShopName()->width());
  // A name too long even for the starting size keeps it.
  widget.SetShopName(QString(80, QChar(0x5E97)));
  EXPECT_EQ(sizeOf(widget.PBoxShopName()->font()), start);
  test::SaveScreenshot(widget, "shop-viewer.png");
}

}  // namespace
}  // namespace pelok
