#pragma once
// Drags the mouse over cells of a staff member's first track in a time table, as a user
// picks a free time.

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "lib/hmtime.h"
#include "ui/controls/timetable.h"

namespace pelok::test {

// Presses on the cell of AFrom in the first track of AKey, moves to the cell ACells - 1
// further and releases there; the table scrolls to AFrom first.
inline void DragTimeCells(TTimeTable& ATable, const QString& AKey, const THMTime& AFrom,
                          int ACells) {
  std::vector<TTimeTrack*> tracks;
  ASSERT_GT(ATable.GetTracks(AKey, tracks), 0) << AKey.toStdString();
  const int row = ATable.GetTrackCell(tracks.front());
  const int col = ATable.GetTimeCell(AFrom);
  ATable.ShowTime(AFrom);
  QWidget* viewport = ATable.viewport();
  const QRect first = ATable.CellRect(col, row);
  const QRect last = ATable.CellRect(col + ACells - 1, row);
  ASSERT_FALSE(first.isEmpty() || last.isEmpty());
  QTest::mousePress(viewport, Qt::LeftButton, {}, first.center());
  QTest::mouseMove(viewport, last.center());
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, last.center());
}

}  // namespace pelok::test
