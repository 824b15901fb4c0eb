#pragma once
// The staff-by-time chart of the reservation screens: one row (a track) per staff member,
// one column per time slot of Interval minutes across a working day from 4:00 to 2:00 of
// the next morning, coloured bars (TTimeLine) for reservations and blocks, hatched cells
// where a staff member is not available (disabled spots), a range selection of free time
// with the mouse and a red line at the current time. The owning screen fills it (Clear,
// AddTrack, AddTimeLine, AddDisabledSpot, then UpdateAll) and decides what a click means;
// the table knows only keys, captions and time ranges.
//
// The table paints its own cells; the caption column and the time header stay in place and
// the rest scrolls by whole cells. Bars are child widgets of the viewport, moved at every
// scroll. Times compare on the working day's scale: 0:00 to 3:59 come after 23:59.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "lib/hmtime.h"
#include "lib/object.h"
#include "lib/timeranges.h"

class QPainter;

namespace pelok {

class TImageList;
class TTimeTable;
class TTimeTrack;

// Only the horizontal chart is drawn: a vertical one reads as horizontal.
enum TTimeLineDirection { tldHorizontal, tldVertical };

// A bar of the chart, a child widget of the table's viewport owned by its track.
class TTimeLine : public QWidget {
 public:
  TTimeLine(TTimeTable* ATable, TTimeTrack* ATrack);

  TTimeTable* TimeTable() const { return FTimeTable; }
  TTimeTrack* Track() const { return FTrack; }
  const TTimeRange& Range() const { return FRange; }
  // Copies the times.
  void SetRange(const TTimeRange& AValue);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& AValue);
  int Tag() const { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  // An image of the table's Images drawn at the bar's left; -1 none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  // Image indexes as texts, drawn as small icons under the caption; others are skipped.
  const QStringList& SubImages() const { return FSubImages; }
  void SetSubImages(const QStringList& AValue);
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue);
  QColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(const QColor& AValue);
  // The business object the bar shows (not owned) and a key of it.
  TObject* RelativeObject() const { return FRelativeObject; }
  void SetRelativeObject(TObject* AValue) { FRelativeObject = AValue; }
  const QString& Relative() const { return FRelative; }
  void SetRelative(const QString& AValue) { FRelative = AValue; }

  // Places the bar over its cells for the current scroll position, hidden when its track
  // or its time is out of view.
  void UpdateDisplay();
  // UpdateDisplay, then an immediate repaint.
  void UpdateTimeLine();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;

 private:
  TTimeTable* FTimeTable;
  TTimeTrack* FTrack;
  TTimeRange FRange;
  QString FCaption;
  QColor FColor;
  int FTag = 0;
  int FImageIndex = -1;
  QStringList FSubImages;
  bool FSelected = false;
  QColor FSelectedColor{0x44, 0x66, 0xE0};
  TObject* FRelativeObject = nullptr;
  QString FRelative;
  bool FPressed = false;
};

// One row of the chart. Several tracks may share a key when bars of one staff member
// overlap; only the first of them has a caption.
class TTimeTrack {
 public:
  TTimeTrack(TTimeTable* ATable, const QString& AKey, const QString& ACaption);
  ~TTimeTrack();
  TTimeTrack(const TTimeTrack&) = delete;
  TTimeTrack& operator=(const TTimeTrack&) = delete;

  TTimeTable* TimeTable() const { return FTimeTable; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue) { FCaption = AValue; }
  const QString& Key() const { return FKey; }
  void SetKey(const QString& AValue) { FKey = AValue; }
  QFont& Font() { return FFont; }
  // The caption's colour; an invalid colour draws it in the table's text colour.
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor& AValue) { FFontColor = AValue; }
  // The bars in insertion order.
  const std::vector<std::unique_ptr<TTimeLine>>& Lines() const { return FLines; }

  // Whether a bar for the span would collide with one of the track's bars: the new span's
  // start or end lies in a bar, or a bar starts inside the new span.
  bool Overlaps(const THMTime& AStart, const THMTime& AEnd) const;
  // A bar on this very track; nullptr when the span collides with one of its bars.
  TTimeLine* AddTimeLine(const THMTime& AStart, const THMTime& AEnd);
  // A 0:00-0:00 bar.
  TTimeLine* AddTimeLine();

 private:
  friend class TTimeTable;
  TTimeLine* Append(const THMTime& AStart, const THMTime& AEnd);

  TTimeTable* FTimeTable;
  QString FCaption;
  QString FKey;
  QFont FFont;
  QColor FFontColor;
  std::vector<std::unique_ptr<TTimeLine>> FLines;
};

// A span of a track in which the staff member cannot be booked.
struct TTimeSpot {
  QString Caption;
  TTimeRange Range;
  bool Enabled = false;
  TTimeTrack* Track = nullptr;
};

// A rectangle of grid cells (column and row numbers, both ends included).
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

class TTimeTable : public QAbstractScrollArea {
 public:
  using TTimeLineEvent = std::function<void(TTimeTable* ASender, TTimeLine* ATimeLine)>;
  using TDrawTimeLineEvent =
      std::function<void(TTimeTable* ASender, TTimeLine* ATimeLine, QPainter& ACanvas)>;
  // Asked before a press selects a body cell; clearing ACanSelect leaves the selection.
  using TSelectCellEvent =
      std::function<void(TTimeTable* ASender, int ACol, int ARow, bool& ACanSelect)>;

  explicit TTimeTable(QWidget* AParent = nullptr);
  ~TTimeTable() override;

  // --- building the chart ---
  const std::vector<std::unique_ptr<TTimeTrack>>& Tracks() const { return FTracks; }
  TTimeTrack* AddTrack(const QString& AKey, const QString& ACaption);
  // Places a bar on the first track of the key that has room for it, else on a new track
  // right after the key's last one (or at the end).
  TTimeLine* AddTimeLine(const QString& ATrackKey, const TTimeRange& ARange);
  void AddDisabledSpot(TTimeTrack* ATrack, const THMTime& AStartTime, const THMTime& AEndTime);
  // The first spot of the track that contains either time, nullptr when none does.
  TTimeSpot* FindDisabledSpot(TTimeTrack* ATrack, const THMTime& AStartTime,
                              const THMTime& AEndTime) const;
  const std::vector<std::unique_ptr<TTimeSpot>>& DisabledSpots() const { return FDisabledSpots; }
  // The selection, the spots and the tracks with their bars; the rows stay until
  // UpdateAll.
  void Clear();
  void ClearSelection();

  // --- properties ---
  const TTimeRange& Range() const { return FRange; }
  void SetRange(const TTimeRange& AValue);
  TTimeLineDirection TimeDirection() const { return tldHorizontal; }
  // Only the horizontal chart exists: any direction is read as horizontal.
  void SetTimeDirection(TTimeLineDirection AValue);
  int Interval() const { return FInterval; }
  // Minutes per time cell; a value below 1 is not taken.
  void SetInterval(int AValue);
  int TimeWidth() const { return FTimeWidth; }
  void SetTimeWidth(int AValue);
  int TrackWidth() const { return FTrackWidth; }
  void SetTrackWidth(int AValue);
  int CaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(int AValue);
  int CaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int AValue);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  int TrackImageIndex() const { return FTrackImageIndex; }
  void SetTrackImageIndex(int AValue);
  bool ShowNow() const { return FShowNow; }
  void SetShowNow(bool AValue);
  int NowLineWidth() const { return FNowLineWidth; }
  void SetNowLineWidth(int AValue);
  bool ShowMinutes() const { return FShowMinutes; }
  void SetShowMinutes(bool AValue);
  bool ShowSelectedCaret() const { return FShowSelectedCaret; }
  void SetShowSelectedCaret(bool AValue);
  bool InSelection() const { return FInSelection; }
  const TGridRect& Selected() const { return FSelected; }
  // The times of the selected cells: from the first cell's start to the last cell's end.
  TTimeRange SelectedTimeRange() const;
  TTimeLine* SelectedTimeLine() const { return FSelectedTimeLine; }
  void SetSelectedTimeLine(TTimeLine* AValue);
  // The current cell (the last one pressed).
  int Col() const { return FCol; }
  int Row() const { return FRow; }

  // Run after the bar's mouse event (queued), so that they may rebuild the chart.
  void SetOnTimeLineClick(TTimeLineEvent AValue) { FOnTimeLineClick = std::move(AValue); }
  void SetOnTimeLineDblClick(TTimeLineEvent AValue) { FOnTimeLineDblClick = std::move(AValue); }
  void SetOnDrawTimeLine(TDrawTimeLineEvent AValue) { FOnDrawTimeLine = std::move(AValue); }
  void SetOnSelectCell(TSelectCellEvent AValue) { FOnSelectCell = std::move(AValue); }

  // --- queries ---
  int GetTracks(const QString& AKey, std::vector<TTimeTrack*>& ATracks) const;
  // The start of time cell ACell (grid column); 0:00 below 1; EListError past the end.
  THMTime GetCellTime(int ACell) const;
  // The track of grid row ACell; nullptr below 1; EListError past the end.
  TTimeTrack* GetCellTrack(int ACell) const;
  // The grid column whose span contains the time, -1 when none does.
  int GetTimeCell(const THMTime& ATime) const;
  int GetTrackCell(const TTimeTrack* ATrack) const;
  // AMinutes x (TimeWidth + 1) / Interval, an exact half to the even neighbour.
  int GetMinutesWidth(int AMinutes) const;
  // The cell's rectangle in the viewport; empty when the cell is scrolled out of view,
  // lies under the fixed cells or beyond the viewport.
  QRect CellRect(int ACol, int ARow) const;
  bool IsVisibleCell(int ACol, int ARow) const;
  // The cell at a viewport point; false outside the cells.
  bool MouseToCell(const QPoint& APos, int& ACol, int& ARow) const;
  // Scrolls so that the time's cell is in the middle: the first visible time column
  // becomes max(1, cell - visible time columns div 2). That column, 0 when the time has no
  // cell.
  int ShowTime(const THMTime& ATime);
  int ColCount() const { return static_cast<int>(FTimes.size()) + 1; }
  int RowCount() const { return std::max(static_cast<int>(FTracks.size()) + 1, 2); }
  // The first scrolled column and row.
  int LeftCol() const;
  int TopRow() const;
  void SetLeftCol(int AValue);
  void SetTopRow(int AValue);
  // Fully visible time columns.
  int VisibleColCount() const;
  int VisibleRowCount() const;
  const std::vector<THMTime>& Times() const { return FTimes; }
  QWidget* NowLine() const { return FNowLine; }

  // Diagnostic texts.
  QString GetTimesStr() const;
  QString GetDisabledSpotInfo() const;
  QString NowLineInfo() const;

  // --- layout ---
  void UpdateTimes();
  void UpdateTracks();
  void UpdateFrames();
  void UpdateTimeLines();
  void UpdatePositions();
  void UpdateAll();
  // Places the now line; whether it is visible. The owner calls it from its own timer.
  bool UpdateNow();

  // Whether the track can be booked at the time (track exists, time in Range, no spot).
  bool IsAvailable(const TTimeTrack* ATrack, const THMTime& ATime) const;

  // A press on a body cell (from the mouse, or passed on by a bar); see the selection.
  void CellMouseDown(const QPoint& AViewportPos, Qt::MouseButton AButton, bool AFromBar);
  void TimeLineClicked(TTimeLine* ATimeLine, bool ADouble);
  void DrawTimeLine(TTimeLine* ATimeLine, QPainter& ACanvas);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  void ApplyCellSizes();
  void UpdateScrollBars();
  void PaintCell(QPainter& APainter, int ACol, int ARow, const QRect& ARect);
  void RelayoutTrack(TTimeTrack* ATrack);

  std::vector<std::unique_ptr<TTimeTrack>> FTracks;
  std::vector<std::unique_ptr<TTimeSpot>> FDisabledSpots;
  std::vector<THMTime> FTimes;
  TTimeRange FRange{THMTime(8, 0), THMTime(22, 0)};
  int FInterval = 15;
  int FTimeWidth = 32;
  int FTrackWidth = 48;
  int FCaptionWidth = 160;
  int FCaptionHeight = 48;
  TImageList* FImages = nullptr;
  int FTrackImageIndex = -1;
  bool FShowNow = true;
  int FNowLineWidth = 2;
  bool FShowMinutes = false;
  bool FShowSelectedCaret = true;
  bool FInSelection = false;
  TGridRect FSelected;
  int FCol = 1;
  int FRow = 1;
  QPointer<TTimeLine> FSelectedTimeLine;
  QWidget* FNowLine;
  TTimeLineEvent FOnTimeLineClick;
  TTimeLineEvent FOnTimeLineDblClick;
  TDrawTimeLineEvent FOnDrawTimeLine;
  TSelectCellEvent FOnSelectCell;

  friend class TTimeTrack;
};

}  // namespace pelok
