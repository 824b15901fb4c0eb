/*
 * Checks a day chart with time columns across, tracks as rows and bars lying on the tracks. Bars
 * are added by track key, and the table picks or opens a track so that they do not hide each
 * other. UpdateAll lays the chart out, and SetLeftCol or ShowTime scrolls it; cell rectangles, bar
 * geometry and the now line are then compared in pixels. Row 0 holds the times and column 0 the
 * captions, so body cells count from 1. The working day runs from 04:00 to 02:00, and times after
 * midnight sort behind 23:59.
 */
#include "ui/controls/timetable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "lib/errors.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Times are written as hour x 100 + minute: 1014 is 10:14 and 30 is 00:30. An end smaller than the
// start lies after midnight.
TTimeRange Span(int AFrom, int ATo) {
  return TTimeRange(THMTime(AFrom), THMTime(ATo));
}

class TimeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no frame and no scroll bars the viewport is as large as the widget, so the size below
    // fixes the number of visible columns exactly.
    FTable.setFrameShape(QFrame::NoFrame);
    FTable.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTable.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The caption column and twenty whole time columns of 32 pixels and a line each.
    FTable.resize(160 + 1 + 20 * 33, 48 + 1 + 6 * 49);
    FTable.show();
  }

  // The keys of the tracks in order, a track without caption marked "+".
  QStringList TrackKeys() const {
    QStringList keys;
    for (const auto& track : FTable.Tracks())
      keys << track->Key() + (track->Caption().isEmpty() ? "+" : "");
    return keys;
  }

  // Useful for cells in view only: a cell scrolled out has an empty rectangle, and its centre
  // would be no place to click.
  QPoint CellCentre(int ACol, int ARow) const { return FTable.CellRect(ACol, ARow).center(); }

  // Built before the table; the test of the now line needs its 10:37.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 28, 10, 37, 0, 0)};
  TTimeTable FTable;
};

TEST_F(TimeTableTest, OverlappingBarsOpenTracksRightAfterTheirKey) {
  FTable.AddTrack("A", "Aさん");
  FTable.AddTrack("B", "Bさん");
  TTimeLine* first = FTable.AddTimeLine("A", Span(1000, 1100));
  // A bar may start at the minute another ends, so 11:00-12:00 joins the first track. The reverse
  // is refused: a bar that ends at the minute another starts needs a track of its own.
  EXPECT_EQ(FTable.AddTimeLine("A", Span(1100, 1200))->Track(), first->Track());
  EXPECT_EQ(TrackKeys(), QStringList({"A", "B"}));
  // Its end lies in the first bar.
  FTable.AddTimeLine("A", Span(900, 1000));
  EXPECT_EQ(TrackKeys(), QStringList({"A", "A+", "B"}));
  // 9:00-13:00 covers 10:00-11:00 whole: it must not join the first track and hide it.
  TTimeLine* wide = FTable.AddTimeLine("A", Span(900, 1300));
  EXPECT_EQ(TrackKeys(), QStringList({"A", "A+", "A+", "B"}));
  // The header is row 0, so the third track of A stands in row 3.
  EXPECT_EQ(FTable.GetTrackCell(wide->Track()), 3);
  // A bar that fits goes onto the first track it fits.
  EXPECT_EQ(FTable.AddTimeLine("A", Span(1300, 1400))->Track(), first->Track());
  // A key without a track gets one at the end.
  FTable.AddTimeLine("C", Span(1000, 1100));
  EXPECT_EQ(TrackKeys(), QStringList({"A", "A+", "A+", "B", "C+"}));
  std::vector<TTimeTrack*> tracks;
  EXPECT_EQ(FTable.GetTracks("A", tracks), 3);

  // The track's own check refuses the same way; bars after midnight compare after 23:59.
  TTimeTrack* late = FTable.AddTrack("D", "D");
  // The bar runs from 23:00 to 01:00. The next one ends inside it at 00:30, the one after starts
  // inside it at 00:30, and both get nullptr. The last starts right at its end and is taken.
  ASSERT_NE(late->AddTimeLine(THMTime(2300), THMTime(100)), nullptr);
  EXPECT_EQ(late->AddTimeLine(THMTime(2200), THMTime(30)), nullptr);
  EXPECT_EQ(late->AddTimeLine(THMTime(30), THMTime(130)), nullptr);
  EXPECT_NE(late->AddTimeLine(THMTime(100), THMTime(130)), nullptr);
}

TEST_F(TimeTableTest, TheAxisRunsFromFourToTwoForEveryInterval) {
  struct TCase {
    int Interval;
    int Count;
    QString First;
    QString Last;
  } cases[] = {{15, 88, "04:00", "01:45"}, {30, 44, "04:00", "01:30"},
               {45, 30, "04:00", "01:45"}, {120, 11, "04:00", "00:00"},
               {360, 4, "04:00", "22:00"}, {1440, 1, "04:00", "04:00"}};
  for (const TCase& c : cases) {
    FTable.SetInterval(c.Interval);
    // Each time ends with a line break, so the split leaves an empty part at the end that has to
    // be skipped.
    const QStringList times = FTable.GetTimesStr().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(times.size(), c.Count) << c.Interval;
    EXPECT_EQ(times.first(), c.First) << c.Interval;
    EXPECT_EQ(times.last(), c.Last) << c.Interval;
    // One more than the times, for the caption column.
    EXPECT_EQ(FTable.ColCount(), c.Count + 1);
  }
  FTable.SetInterval(360);
  EXPECT_EQ(FTable.GetTimesStr(), "04:00\r\n10:00\r\n16:00\r\n22:00\r\n");
  // An interval below 1 would never end the axis: it is not taken.
  FTable.SetInterval(0);
  FTable.SetInterval(-15);
  EXPECT_EQ(FTable.Interval(), 360);
  EXPECT_EQ(FTable.Times().size(), 4u);
}

TEST_F(TimeTableTest, CellsAndTimesOnTheWorkingDay) {
  EXPECT_EQ(FTable.GetTimeCell(THMTime(400)), 1);
  // 10:14 lies in the cell from 10:00: six hours of four cells after 04:00, plus 1 for the caption
  // column.
  EXPECT_EQ(FTable.GetTimeCell(THMTime(1014)), 1 + 6 * 4);
  // The cell from 23:45 holds 23:50, the night's cells follow it.
  EXPECT_EQ(FTable.GetTimeCell(THMTime(2350)), 1 + 19 * 4 + 3);
  EXPECT_EQ(FTable.GetTimeCell(THMTime(10)), 1 + 20 * 4);
  EXPECT_EQ(FTable.GetTimeCell(THMTime(159)), 88);
  // The end of the day belongs to no cell, so 02:00 gives -1, as do the hours up to 04:00.
  EXPECT_EQ(FTable.GetTimeCell(THMTime(200)), -1);
  EXPECT_EQ(FTable.GetTimeCell(THMTime(359)), -1);
  EXPECT_EQ(FTable.GetCellTime(0), THMTime(0));
  EXPECT_EQ(FTable.GetCellTime(88), THMTime(145));
  EXPECT_THROW(FTable.GetCellTime(89), EListError);
  // The header row has no track and gives nullptr. Row 1 of a table without tracks is drawn but
  // has no track behind it, so asking for one raises.
  EXPECT_EQ(FTable.GetCellTrack(0), nullptr);
  EXPECT_THROW(FTable.GetCellTrack(1), EListError);
  // A table without tracks still has its one empty row.
  EXPECT_EQ(FTable.RowCount(), 2);

  // Minutes to pixels, an exact half to the even neighbour.
  FTable.SetInterval(2);
  // A column and its line take 33 pixels for 2 minutes, or 16.5 a minute: 16.5 becomes 16, 49.5
  // becomes 50, and 4 minutes are exactly 66.
  EXPECT_EQ(FTable.GetMinutesWidth(1), 16);
  EXPECT_EQ(FTable.GetMinutesWidth(3), 50);
  EXPECT_EQ(FTable.GetMinutesWidth(4), 66);
}

TEST_F(TimeTableTest, ShowTimeCentresTheTimesCell) {
  FTable.AddTrack("A", "A");
  FTable.UpdateAll();
  ASSERT_EQ(FTable.VisibleColCount(), 20);
  const int first = FTable.ShowTime(THMTime(1200));
  // The 12:00 cell is column 33; half of the 20 visible columns before it gives 23, which starts
  // at 09:30.
  EXPECT_EQ(first, 23);
  EXPECT_EQ(FTable.LeftCol(), 23);
  EXPECT_EQ(FTable.GetCellTime(FTable.LeftCol()), THMTime(930));
  // 03:00 is not on the axis: the result is 0 and the view stays where it was.
  EXPECT_EQ(FTable.ShowTime(THMTime(300)), 0);
  EXPECT_EQ(FTable.LeftCol(), 23);
  // The 04:30 cell is column 3, and ten columns before it would be below 1, so the view stops at
  // the first time column.
  EXPECT_EQ(FTable.ShowTime(THMTime(430)), 1);
  // Scrolled columns and the fixed column are no visible cells.
  FTable.SetLeftCol(10);
  EXPECT_FALSE(FTable.IsVisibleCell(9, 1));
  EXPECT_TRUE(FTable.CellRect(9, 1).isEmpty());
  EXPECT_TRUE(FTable.IsVisibleCell(10, 1));
  EXPECT_FALSE(FTable.IsVisibleCell(0, 1));
  EXPECT_TRUE(FTable.CellRect(31, 1).isEmpty());
}

TEST_F(TimeTableTest, BarsFollowTheScrollAndHideOutOfView) {
  FTable.AddTrack("A", "A");
  TTimeLine* bar = FTable.AddTimeLine("A", Span(1010, 1100));
  TTimeLine* early = FTable.AddTimeLine("A", Span(500, 600));
  TTimeLine* night = FTable.AddTimeLine("A", Span(100, 130));
  FTable.UpdateAll();
  // The view now runs from 09:00 to 14:00, with 05:00 to its left and 01:00 to its right.
  FTable.SetLeftCol(FTable.GetTimeCell(THMTime(900)));
  const QRect start = FTable.CellRect(FTable.GetTimeCell(THMTime(1000)), 1);
  EXPECT_TRUE(bar->isVisible());
  // 10 minutes into the 10:00 cell; 50 minutes of 33 pixels per 15.
  EXPECT_EQ(bar->geometry(), QRect(start.left() + 21, start.top(), 110, 48));
  // Ended left of the view; starts right of it.
  EXPECT_FALSE(early->isVisible());
  EXPECT_FALSE(night->isVisible());

  // Begun before the first visible column: cut at its edge, shortened by the hidden time.
  FTable.SetLeftCol(FTable.GetTimeCell(THMTime(1030)));
  const QRect edge = FTable.CellRect(FTable.LeftCol(), 1);
  // 20 of the 50 minutes are hidden, and the other 30 give 30 x 33 / 15 = 66 pixels.
  EXPECT_EQ(bar->geometry(), QRect(edge.left(), edge.top(), 66, 48));
  // The bar ends exactly where the view begins, so nothing of it is left to show.
  FTable.SetLeftCol(FTable.GetTimeCell(THMTime(1100)));
  EXPECT_FALSE(bar->isVisible());
  FTable.ShowTime(THMTime(100));
  EXPECT_TRUE(night->isVisible());
}

TEST_F(TimeTableTest, DraggingSelectsFreeTimeToTheLastColumn) {
  FTable.AddTrack("A", "A");
  FTable.AddTrack("B", "B");
  FTable.UpdateAll();
  FTable.SetLeftCol(FTable.ColCount() - 19);
  // Column 86 of 89, the cell from 01:15. Two columns further is the last one, 01:45.
  const int col = FTable.ColCount() - 3;
  QTest::mousePress(FTable.viewport(), Qt::LeftButton, {}, CellCentre(col, 2));
  EXPECT_TRUE(FTable.InSelection());
  // The pointer has moved into row 1, but the selection stays in the row where the press began.
  QTest::mouseMove(FTable.viewport(), CellCentre(col + 2, 1));
  // Moving left never shrinks it.
  QTest::mouseMove(FTable.viewport(), CellCentre(col - 1, 2));
  QTest::mouseRelease(FTable.viewport(), Qt::LeftButton, {}, CellCentre(col - 1, 2));
  EXPECT_FALSE(FTable.InSelection());
  EXPECT_EQ(FTable.Selected(), (TGridRect{col, 2, col + 2, 2}));
  const TTimeRange range = FTable.SelectedTimeRange();
  EXPECT_EQ(range.StartTime(), THMTime(115));
  // The range ends where the last selected cell ends, so the final column gives 02:00 although no
  // column starts there.
  EXPECT_EQ(range.EndTime(), THMTime(200));

  // The owner may refuse a cell; a press outside the body clears the selection.
  FTable.SetOnSelectCell(
      [](TTimeTable*, int, int ARow, bool& ACanSelect) { ACanSelect = ARow != 1; });
  QTest::mousePress(FTable.viewport(), Qt::LeftButton, {}, CellCentre(col, 1));
  // A refused cell leaves the earlier selection as it was.
  EXPECT_EQ(FTable.Selected(), (TGridRect{col, 2, col + 2, 2}));
  QTest::mousePress(FTable.viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
  EXPECT_EQ(FTable.Selected(), TGridRect());
}

TEST_F(TimeTableTest, ABarPressSelectsTheBarAndItsCell) {
  FTable.AddTrack("A", "A");
  TTimeLine* bar = FTable.AddTimeLine("A", Span(1000, 1100));
  TTimeLine* other = FTable.AddTimeLine("A", Span(1200, 1300));
  FTable.UpdateAll();
  // The bars have to be in view, or the clicks below would go to hidden widgets.
  FTable.ShowTime(THMTime(1100));
  std::vector<TTimeLine*> clicked;
  std::vector<TTimeLine*> doubled;
  FTable.SetOnTimeLineClick([&](TTimeTable*, TTimeLine* ALine) { clicked.push_back(ALine); });
  FTable.SetOnTimeLineDblClick([&](TTimeTable*, TTimeLine* ALine) { doubled.push_back(ALine); });
  // At 33 pixels a column, x = 40 falls into the second cell of the bar, hence the 10:15 column
  // expected below.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, 10));
  QApplication::processEvents();
  EXPECT_EQ(clicked, std::vector<TTimeLine*>{bar});
  EXPECT_EQ(FTable.SelectedTimeLine(), bar);
  EXPECT_TRUE(bar->Selected());
  EXPECT_FALSE(FTable.InSelection());
  EXPECT_EQ(FTable.Col(), FTable.GetTimeCell(THMTime(1015)));
  QTest::mouseDClick(other, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(doubled, std::vector<TTimeLine*>{other});
  EXPECT_FALSE(bar->Selected());
  EXPECT_TRUE(other->Selected());
}

TEST_F(TimeTableTest, TheOwnerMayRebuildTheChartOnAClick) {
  FTable.AddTrack("A", "A");
  TTimeLine* bar = FTable.AddTimeLine("A", Span(1000, 1100));
  FTable.UpdateAll();
  FTable.ShowTime(THMTime(1100));
  // The handler clears the chart while the bar's own double click is still being handled. The bar
  // pointer must not be used after that, and the table must not go on pointing to the old bar as
  // selected.
  FTable.SetOnTimeLineDblClick([](TTimeTable* ATable, TTimeLine*) {
    ATable->Clear();
    ATable->AddTrack("B", "B");
    ATable->AddTimeLine("B", Span(1200, 1300));
    ATable->UpdateAll();
  });
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  ASSERT_EQ(FTable.Tracks().size(), 1u);
  EXPECT_EQ(FTable.Tracks()[0]->Key(), "B");
  EXPECT_EQ(FTable.SelectedTimeLine(), nullptr);
}

TEST_F(TimeTableTest, AvailabilityFollowsTheRangeAndTheSpots) {
  TTimeTrack* a = FTable.AddTrack("A", "A");
  TTimeTrack* b = FTable.AddTrack("B", "B");
  // The range crosses midnight: 00:30 lies within it, while its end at 01:00 no longer does.
  FTable.SetRange(Span(1000, 100));
  FTable.AddDisabledSpot(a, THMTime(1200), THMTime(1300));
  EXPECT_FALSE(FTable.IsAvailable(a, THMTime(959)));
  EXPECT_TRUE(FTable.IsAvailable(a, THMTime(1000)));
  EXPECT_FALSE(FTable.IsAvailable(a, THMTime(1230)));
  EXPECT_TRUE(FTable.IsAvailable(b, THMTime(1230)));
  EXPECT_TRUE(FTable.IsAvailable(a, THMTime(30)));
  EXPECT_FALSE(FTable.IsAvailable(a, THMTime(100)));
  EXPECT_FALSE(FTable.IsAvailable(nullptr, THMTime(1100)));
  EXPECT_EQ(FTable.FindDisabledSpot(a, THMTime(1100), THMTime(1215)),
            FTable.DisabledSpots()[0].get());
  // A span that ends at the minute the spot starts already meets it, but one that starts at the
  // spot's end does not. Bars on a track follow the same one-sided rule.
  EXPECT_EQ(FTable.FindDisabledSpot(a, THMTime(1100), THMTime(1200)),
            FTable.DisabledSpots()[0].get());
  EXPECT_EQ(FTable.FindDisabledSpot(a, THMTime(1300), THMTime(1400)), nullptr);
  EXPECT_EQ(FTable.FindDisabledSpot(b, THMTime(1200), THMTime(1230)), nullptr);
  EXPECT_EQ(FTable.GetDisabledSpotInfo(), "A(0) 1200-1300\r\n");
}

TEST_F(TimeTableTest, TheNowLineStandsAtTheClocksMinute) {
  FTable.AddTrack("A", "A");
  FTable.UpdateAll();
  FTable.SetLeftCol(1);
  // From column 1 the view covers 04:00 to 09:00, so 10:37 is out of sight and there is no line to
  // place.
  EXPECT_FALSE(FTable.UpdateNow());
  FTable.ShowTime(THMTime(1037));
  ASSERT_TRUE(FTable.UpdateNow());
  const QRect cell = FTable.CellRect(FTable.GetTimeCell(THMTime(1037)), 0);
  // 7 minutes into the 10:30 cell: 7 x 32 / 15 = 14.9.
  EXPECT_EQ(FTable.NowLine()->geometry(),
            QRect(cell.left() + 15, 48, 2, FTable.viewport()->height() - 48));
  FTable.SetShowNow(false);
  EXPECT_TRUE(FTable.NowLineInfo().startsWith("ShowNow=False\r\nVisible=False\r\n"));
}

// At a large font an hour's caption ("11時") is wider than its first cell: the rest of it
// shows in the next cell, whichever of them is painted last.
TEST_F(TimeTableTest, AnHoursCaptionWiderThanItsCellShowsWhole) {
  QFont font = FTable.font();
  font.setPixelSize(28);
  FTable.setFont(font);
  FTable.SetInterval(15);
  FTable.AddTrack("A", "Aさん");
  FTable.ShowTime(THMTime(1100));
  const int hour = FTable.GetTimeCell(THMTime(1100));
  ASSERT_GT(hour, 0);
  // Makes sure the caption really is wider than the cell; if it fitted, the check of the next cell
  // would mean nothing.
  ASSERT_GT(QFontMetrics(font).horizontalAdvance("11時"), FTable.CellRect(hour, 0).width());
  const QRect next = FTable.CellRect(hour + 1, 0);
  ASSERT_FALSE(next.isEmpty());
  const QImage picture = FTable.viewport()->grab().toImage();
  // Taken near the top right corner of the next cell, above the band searched below, where the
  // caption leaves no ink.
  const QColor background = picture.pixelColor(next.right() - 1, next.top() + 2);
  int inked = 0;
  // Counts the pixels in the caption's band that differ from the background. More than ten are
  // asked for, so a few stray pixels do not pass for text.
  for (int x = next.left(); x < next.right(); ++x)
    for (int y = next.top() + 4; y < next.top() + 4 + QFontMetrics(font).height(); ++y)
      if (picture.pixelColor(x, y) != background) ++inked;
  EXPECT_GT(inked, 10) << "the caption ends at its first cell";
}

TEST_F(TimeTableTest, Picture) {
  FTable.resize(900, 400);
  TTimeTrack* a = FTable.AddTrack("A", "山田 花子");
  FTable.AddTrack("B", "佐藤 一郎");
  FTable.AddTimeLine("A", Span(1000, 1130))->SetCaption("カット 鈴木様");
  FTable.AddTimeLine("A", Span(1100, 1200))->SetCaption("カラー 田中様");
  FTable.AddTimeLine("B", Span(930, 1045))->SetCaption("パーマ");
  FTable.AddDisabledSpot(a, THMTime(1300), THMTime(1400));
  FTable.UpdateAll();
  FTable.ShowTime(THMTime(1100));
  // Comes after the scroll, as the now line can only be placed when its cell is in view.
  FTable.UpdateNow();
  // The overlapping colour opens a second track of A; the bars at 11:00 are in view.
  EXPECT_EQ(TrackKeys(), QStringList({"A", "A+", "B"}));
  for (const auto& track : FTable.Tracks())
    for (const auto& line : track->Lines()) {
      if (line->Caption() != "パーマ") {
        EXPECT_TRUE(line->isVisible()) << line->Caption().toStdString();
      }
    }
  EXPECT_EQ(FTable.DisabledSpots().size(), 1u);
  test::SaveScreenshot(FTable, "timetable.png");
}

}  // namespace
}  // namespace pelok
