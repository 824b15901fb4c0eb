/*
 * Opens small pop-up viewers as real windows and checks where they land, when they close and how
 * the text handed to them is split up. The expected positions are computed from the primary
 * screen's size, so the tests hold on differing displays. The activation test depends on a window
 * system that really passes focus between two windows.
 */
#include "ui/controls/dataviewers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class DataViewerTest : public test::TScreenTest {};

TEST_F(DataViewerTest, ShowingKeepsTheViewerOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  TStringViewer viewer;
  viewer.resize(280, 120);
  ASSERT_EQ(viewer.width(), 280);
  viewer.Show(screen.width() - 100, 50, "題名");
  // Only 100 pixels are left for a 280 wide window, so x is pulled back to width - 280; y already
  // fits.
  EXPECT_EQ(viewer.pos(), QPoint(screen.width() - 280, 50));
  EXPECT_EQ(viewer.Title(), "題名");
  viewer.Show(-30, screen.height() - 10);
  EXPECT_EQ(viewer.pos(), QPoint(0, screen.height() - 120));
  // An empty title keeps the one there was.
  EXPECT_EQ(viewer.windowTitle(), "題名");
  viewer.SetAdjustPosition(false);
  viewer.Show(screen.width() - 100, 50, 200, 100);
  EXPECT_EQ(viewer.geometry(), QRect(screen.width() - 100, 50, 200, 100));
  viewer.SetAdjustPosition(true);
  // Switching the adjustment on moves a viewer that is already placed, here by its present width
  // of 200.
  EXPECT_EQ(viewer.pos(), QPoint(screen.width() - 200, 50));
}

TEST_F(DataViewerTest, LosingActivationClosesUnlessItStays) {
  QWidget other;
  other.show();
  for (const bool stay : {false, true}) {
    TTextViewer viewer;
    viewer.SetStay(stay);
    viewer.Show(10, 10);
    // Activation arrives asynchronously, and a viewer that never became active could not lose it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(viewer.isVisible(), stay);
  }
}

TEST_F(DataViewerTest, HintsReadTitleBodyPictureAndIcons) {
  THintViewer viewer;
  viewer.SetHint("予約|カット 10:00-11:00|2|1,x,3");
  EXPECT_EQ(viewer.TitleText(), "予約");
  EXPECT_EQ(viewer.BodyText(), "カット 10:00-11:00");
  EXPECT_EQ(viewer.ImageIndex(), 2);
  // The x is dropped, not read as 0.
  EXPECT_EQ(viewer.DrawnIcons(), (QList<int>{1, 3}));
  EXPECT_FALSE(viewer.IconStrip()->isHidden());
  // Two parts keep the picture; no icons hide the strip.
  viewer.SetHint("A|B");
  EXPECT_EQ(viewer.TitleText(), "A");
  EXPECT_EQ(viewer.BodyText(), "B");
  EXPECT_EQ(viewer.ImageIndex(), 2);
  EXPECT_TRUE(viewer.IconStrip()->isHidden());
  // Without "|" the whole text is the body.
  viewer.SetHint("ただのテキスト");
  EXPECT_EQ(viewer.TitleText(), "");
  EXPECT_EQ(viewer.BodyText(), "ただのテキスト");
  EXPECT_EQ(viewer.ImageIndex(), -1);
}

TEST_F(DataViewerTest, ATextShowsAScrollBarOnlyWhenItFillsTheMemo) {
  TTextViewer viewer;
  viewer.resize(280, 120);
  viewer.show();
  viewer.SetText("一行");
  EXPECT_EQ(viewer.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  viewer.SetText(QStringList(30, "行").join("\n"));
  // Thirty lines cannot fit into a window 120 high.
  EXPECT_EQ(viewer.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(viewer.Text(), QStringList(30, "行").join("\n"));

  TStringListViewer list;
  list.SetItems({"a", "b"});
  EXPECT_EQ(list.Items(), (QStringList{"a", "b"}));
}

}  // namespace
}  // namespace pelok
