#include "ui/controls/timetable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/rounding.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/imagelist.h"

namespace pelok {

namespace {

// The working day starts at 4:00 and its axis ends at the first slot at or past 2:00 of the
// next morning.
constexpr int DayStart = WorkingDayStart;
constexpr int AxisEnd = 26 * 60;

// The colour of a hovered button of the desktop style: bars and selected cells.
const QColor HotCellColor(0xCC, 0xE4, 0xF7);

// The span's ends on the working day's scale; a span that seems to end before it starts
// runs into the next day.
void SpanMinutes(const THMTime& AStart, const THMTime& AEnd, int& AFrom, int& ATo) {
  AFrom = WorkingDayMinutes(AStart);
  ATo = WorkingDayMinutes(AEnd);
  if (ATo < AFrom) ATo += 24 * 60;
}

bool Contains(int AFrom, int ATo, int AMinutes) {
  return AFrom <= AMinutes && AMinutes < ATo;
}

bool RangeContains(const TTimeRange& ARange, const THMTime& ATime) {
  int from = 0;
  int to = 0;
  SpanMinutes(ARange.StartTime(), ARange.EndTime(), from, to);
  return Contains(from, to, WorkingDayMinutes(ATime));
}

int RoundDiv(int ANumerator, int ADenominator) {
  return static_cast<int>(DivRoundHalfEven(ANumerator, ADenominator));
}

// The red line at the current time.
class TNowLine : public QWidget {
 public:
  explicit TNowLine(QWidget* AParent) : QWidget(AParent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

}  // namespace

// --- TTimeLine ---

TTimeLine::TTimeLine(TTimeTable* ATable, TTimeTrack* ATrack)
    : QWidget(ATable->viewport()), FTimeTable(ATable), FTrack(ATrack), FColor(HotCellColor) {
  resize(100, 28);
  setMouseTracking(true);
}

void TTimeLine::SetRange(const TTimeRange& AValue) {
  FRange.SetStartTime(AValue.StartTime());
  FRange.SetEndTime(AValue.EndTime());
}

void TTimeLine::SetCaption(const QString& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  update();
}

void TTimeLine::SetColor(const QColor& AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  update();
}

void TTimeLine::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  update();
}

void TTimeLine::SetSubImages(const QStringList& AValue) {
  FSubImages = AValue;
  update();
}

void TTimeLine::SetSelected(bool AValue) {
  if (FSelected == AValue) return;
  FSelected = AValue;
  update();
}

void TTimeLine::SetSelectedColor(const QColor& AValue) {
  if (FSelectedColor == AValue) return;
  FSelectedColor = AValue;
  update();
}

void TTimeLine::UpdateDisplay() {
  TTimeTable* table = FTimeTable;
  const int row = table->GetTrackCell(FTrack);
  if (row < 0) return;
  const int startCol = table->GetTimeCell(FRange.StartTime());
  int from = 0;
  int to = 0;
  SpanMinutes(FRange.StartTime(), FRange.EndTime(), from, to);
  const QRect rowRect = table->CellRect(table->LeftCol(), row);
  if (rowRect.isEmpty() || startCol < 0) {
    // The track is scrolled out, or the bar starts where the axis has no cell.
    hide();
    return;
  }
  const QRect startRect = table->CellRect(startCol, row);
  int left = 0;
  int width = 0;
  if (!startRect.isEmpty()) {
    const int offset = from - WorkingDayMinutes(table->GetCellTime(startCol));
    left = startRect.left() + RoundDiv(offset * table->TimeWidth(), table->Interval());
    width = table->GetMinutesWidth(to - from);
  } else if (startCol < table->LeftCol()) {
    // Begun before the visible columns: cut at their edge.
    const int hidden = WorkingDayMinutes(table->GetCellTime(table->LeftCol())) - from;
    left = rowRect.left();
    width = table->GetMinutesWidth(to - from - hidden);
  }
  if (width <= 0) {
    // Ends left of the view, or starts right of it.
    hide();
    return;
  }
  setGeometry(left, rowRect.top(), width, table->TrackWidth());
  show();
}

void TTimeLine::UpdateTimeLine() {
  UpdateDisplay();
  repaint();
}

void TTimeLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(FTimeTable->font());
  if (FSelected) {
    painter.fillRect(rect(), FSelectedColor);
    painter.fillRect(rect().adjusted(3, 3, -3, -3), FColor);
  } else {
    painter.fillRect(rect(), FColor);
    painter.setPen(FColor.darker(130));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  int textLeft = 4;
  const TImageList* images = FTimeTable->Images();
  if (images && FImageIndex >= 0) {
    painter.drawPixmap(4, 4, images->Pixmap(FImageIndex));
    textLeft += images->Width() + 8;
  }
  const QFontMetrics metrics(painter.font());
  const QRect textRect(textLeft, 4, std::max(0, width() - textLeft - 4), metrics.height());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
  if (images) {
    int x = textLeft;
    for (const QString& item : FSubImages) {
      bool ok = false;
      const int index = item.toInt(&ok);
      if (!ok || index < 0) continue;
      painter.drawPixmap(x, textRect.bottom() + 1, images->Pixmap(index));
      x += images->Width();
    }
  }
  FTimeTable->DrawTimeLine(this, painter);
}

void TTimeLine::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) {
    FPressed = true;
    FTimeTable->CellMouseDown(mapTo(FTimeTable->viewport(), AEvent->position().toPoint()),
                              AEvent->button(), true);
  }
}

void TTimeLine::mouseReleaseEvent(QMouseEvent* AEvent) {
  unsetCursor();
  if (AEvent->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  if (rect().contains(AEvent->position().toPoint())) FTimeTable->TimeLineClicked(this, false);
}

void TTimeLine::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton) FTimeTable->TimeLineClicked(this, true);
}

void TTimeLine::mouseMoveEvent(QMouseEvent* AEvent) {
  // The right edge looks like a handle; bars are not resized with the mouse.
  if (AEvent->position().x() >= width() - 4)
    setCursor(Qt::SizeHorCursor);
  else
    unsetCursor();
}

// --- TTimeTrack ---

TTimeTrack::TTimeTrack(TTimeTable* ATable, const QString& AKey, const QString& ACaption)
    : FTimeTable(ATable), FCaption(ACaption), FKey(AKey) {}

TTimeTrack::~TTimeTrack() = default;

bool TTimeTrack::Overlaps(const THMTime& AStart, const THMTime& AEnd) const {
  int from = 0;
  int to = 0;
  SpanMinutes(AStart, AEnd, from, to);
  for (const auto& line : FLines) {
    int lineFrom = 0;
    int lineTo = 0;
    SpanMinutes(line->Range().StartTime(), line->Range().EndTime(), lineFrom, lineTo);
    if (Contains(lineFrom, lineTo, from) || Contains(lineFrom, lineTo, to) ||
        Contains(from, to, lineFrom))
      return true;
  }
  return false;
}

TTimeLine* TTimeTrack::AddTimeLine(const THMTime& AStart, const THMTime& AEnd) {
  if (Overlaps(AStart, AEnd)) return nullptr;
  return Append(AStart, AEnd);
}

TTimeLine* TTimeTrack::AddTimeLine() {
  return AddTimeLine(THMTime(), THMTime());
}

TTimeLine* TTimeTrack::Append(const THMTime& AStart, const THMTime& AEnd) {
  auto line = std::make_unique<TTimeLine>(FTimeTable, this);
  line->SetRange(TTimeRange(AStart, AEnd));
  TTimeLine* result = line.get();
  FLines.push_back(std::move(line));
  FTimeTable->RelayoutTrack(this);
  return result;
}

// --- TTimeTable ---

TTimeTable::TTimeTable(QWidget* AParent) : QAbstractScrollArea(AParent) {
  FNowLine = new TNowLine(viewport());
  viewport()->setMouseTracking(false);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  UpdateFrames();
}

TTimeTable::~TTimeTable() {
  // The bars are widgets of the viewport: they go with their tracks first.
  FTracks.clear();
}

TTimeTrack* TTimeTable::AddTrack(const QString& AKey, const QString& ACaption) {
  FTracks.push_back(std::make_unique<TTimeTrack>(this, AKey, ACaption));
  FTracks.back()->Font() = font();
  return FTracks.back().get();
}

TTimeLine* TTimeTable::AddTimeLine(const QString& ATrackKey, const TTimeRange& ARange) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(FTracks.size()); ++i) {
    if (FTracks[i]->Key() != ATrackKey) continue;
    last = i;
    if (TTimeLine* line = FTracks[i]->AddTimeLine(ARange.StartTime(), ARange.EndTime()))
      return line;
  }
  auto track = std::make_unique<TTimeTrack>(this, ATrackKey, QString());
  track->Font() = font();
  TTimeTrack* result = track.get();
  if (last >= 0)
    FTracks.insert(FTracks.begin() + last + 1, std::move(track));
  else
    FTracks.push_back(std::move(track));
  return result->Append(ARange.StartTime(), ARange.EndTime());
}

void TTimeTable::AddDisabledSpot(TTimeTrack* ATrack, const THMTime& AStartTime,
                                 const THMTime& AEndTime) {
  auto spot = std::make_unique<TTimeSpot>();
  spot->Range.SetStartTime(AStartTime);
  spot->Range.SetEndTime(AEndTime);
  spot->Track = ATrack;
  FDisabledSpots.push_back(std::move(spot));
  viewport()->update();
}

TTimeSpot* TTimeTable::FindDisabledSpot(TTimeTrack* ATrack, const THMTime& AStartTime,
                                        const THMTime& AEndTime) const {
  for (const auto& spot : FDisabledSpots)
    if (spot->Track == ATrack &&
        (RangeContains(spot->Range, AStartTime) || RangeContains(spot->Range, AEndTime)))
      return spot.get();
  return nullptr;
}

void TTimeTable::Clear() {
  ClearSelection();
  FSelectedTimeLine = nullptr;
  FDisabledSpots.clear();
  FTracks.clear();
}

void TTimeTable::ClearSelection() {
  FSelected = {};
  FInSelection = false;
  viewport()->update();
}

void TTimeTable::SetRange(const TTimeRange& AValue) {
  FRange.SetStartTime(AValue.StartTime());
  FRange.SetEndTime(AValue.EndTime());
  viewport()->update();
}

void TTimeTable::SetTimeDirection(TTimeLineDirection) {}

void TTimeTable::SetInterval(int AValue) {
  // Below 1 the axis would never reach its end.
  if (AValue < 1 || AValue == FInterval) return;
  FInterval = AValue;
  UpdateTimes();
}

void TTimeTable::SetTimeWidth(int AValue) {
  if (AValue == FTimeWidth) return;
  FTimeWidth = AValue;
  ApplyCellSizes();
}

void TTimeTable::SetTrackWidth(int AValue) {
  if (AValue == FTrackWidth) return;
  FTrackWidth = AValue;
  ApplyCellSizes();
}

void TTimeTable::SetCaptionWidth(int AValue) {
  if (AValue == FCaptionWidth) return;
  FCaptionWidth = AValue;
  ApplyCellSizes();
}

void TTimeTable::SetCaptionHeight(int AValue) {
  if (AValue == FCaptionHeight) return;
  FCaptionHeight = AValue;
  ApplyCellSizes();
}

void TTimeTable::SetImages(TImageList* AValue) {
  FImages = AValue;
  viewport()->update();
}

void TTimeTable::SetTrackImageIndex(int AValue) {
  if (AValue == FTrackImageIndex) return;
  FTrackImageIndex = AValue;
  viewport()->update();
}

void TTimeTable::SetShowNow(bool AValue) {
  if (AValue == FShowNow) return;
  FShowNow = AValue;
  UpdateNow();
}

void TTimeTable::SetNowLineWidth(int AValue) {
  if (AValue == FNowLineWidth) return;
  FNowLineWidth = AValue;
  UpdateNow();
}

void TTimeTable::SetShowMinutes(bool AValue) {
  if (AValue == FShowMinutes) return;
  FShowMinutes = AValue;
  viewport()->update();
}

void TTimeTable::SetShowSelectedCaret(bool AValue) {
  if (AValue == FShowSelectedCaret) return;
  FShowSelectedCaret = AValue;
  viewport()->update();
}

TTimeRange TTimeTable::SelectedTimeRange() const {
  THMTime end = GetCellTime(FSelected.Right);
  end.AddMinutes(FInterval);
  return TTimeRange(GetCellTime(FSelected.Left), end);
}

void TTimeTable::SetSelectedTimeLine(TTimeLine* AValue) {
  if (FSelectedTimeLine == AValue) return;
  for (const auto& track : FTracks)
    for (const auto& line : track->Lines()) line->SetSelected(false);
  FSelectedTimeLine = AValue;
  if (AValue) AValue->SetSelected(true);
}

int TTimeTable::GetTracks(const QString& AKey, std::vector<TTimeTrack*>& ATracks) const {
  ATracks.clear();
  for (const auto& track : FTracks)
    if (track->Key() == AKey) ATracks.push_back(track.get());
  return static_cast<int>(ATracks.size());
}

THMTime TTimeTable::GetCellTime(int ACell) const {
  if (ACell < 1) return THMTime();
  if (ACell - 1 >= static_cast<int>(FTimes.size()))
    throw EListError(QStringLiteral("時間セルの番号が範囲外です (%1)").arg(ACell));
  return FTimes[ACell - 1];
}

TTimeTrack* TTimeTable::GetCellTrack(int ACell) const {
  if (ACell < 1) return nullptr;
  if (ACell - 1 >= static_cast<int>(FTracks.size()))
    throw EListError(QStringLiteral("トラックの番号が範囲外です (%1)").arg(ACell));
  return FTracks[ACell - 1].get();
}

int TTimeTable::GetTimeCell(const THMTime& ATime) const {
  const int offset = WorkingDayMinutes(ATime) - DayStart;
  if (offset < 0) return -1;
  const int index = offset / FInterval;
  return index < static_cast<int>(FTimes.size()) ? index + 1 : -1;
}

int TTimeTable::GetTrackCell(const TTimeTrack* ATrack) const {
  for (int i = 0; i < static_cast<int>(FTracks.size()); ++i)
    if (FTracks[i].get() == ATrack) return i + 1;
  return -1;
}

int TTimeTable::GetMinutesWidth(int AMinutes) const {
  return RoundDiv(AMinutes * (FTimeWidth + 1), FInterval);
}

int TTimeTable::LeftCol() const {
  return horizontalScrollBar()->value() + 1;
}
int TTimeTable::TopRow() const {
  return verticalScrollBar()->value() + 1;
}
void TTimeTable::SetLeftCol(int AValue) {
  horizontalScrollBar()->setValue(AValue - 1);
}
void TTimeTable::SetTopRow(int AValue) {
  verticalScrollBar()->setValue(AValue - 1);
}

int TTimeTable::VisibleColCount() const {
  return std::max(0, (viewport()->width() - FCaptionWidth - 1) / (FTimeWidth + 1));
}

int TTimeTable::VisibleRowCount() const {
  return std::max(0, (viewport()->height() - FCaptionHeight - 1) / (FTrackWidth + 1));
}

QRect TTimeTable::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return {};
  int x = 0;
  int width = FCaptionWidth;
  if (ACol > 0) {
    if (ACol < LeftCol()) return {};
    x = FCaptionWidth + 1 + (ACol - LeftCol()) * (FTimeWidth + 1);
    width = FTimeWidth;
  }
  int y = 0;
  int height = FCaptionHeight;
  if (ARow > 0) {
    if (ARow < TopRow()) return {};
    y = FCaptionHeight + 1 + (ARow - TopRow()) * (FTrackWidth + 1);
    height = FTrackWidth;
  }
  if (x >= viewport()->width() || y >= viewport()->height()) return {};
  return QRect(x, y, width, height);
}

bool TTimeTable::IsVisibleCell(int ACol, int ARow) const {
  const QRect rect = CellRect(ACol, ARow);
  return !rect.isEmpty() && rect.left() > 0 && rect.top() > 0;
}

bool TTimeTable::MouseToCell(const QPoint& APos, int& ACol, int& ARow) const {
  ACol = -1;
  ARow = -1;
  if (APos.x() < 0 || APos.y() < 0) return false;
  if (APos.x() < FCaptionWidth)
    ACol = 0;
  else if (APos.x() > FCaptionWidth)
    ACol = LeftCol() + (APos.x() - FCaptionWidth - 1) / (FTimeWidth + 1);
  if (APos.y() < FCaptionHeight)
    ARow = 0;
  else if (APos.y() > FCaptionHeight)
    ARow = TopRow() + (APos.y() - FCaptionHeight - 1) / (FTrackWidth + 1);
  return ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
}

int TTimeTable::ShowTime(const THMTime& ATime) {
  const int cell = GetTimeCell(ATime);
  if (cell < 0) return 0;
  const int first = std::max(1, cell - VisibleColCount() / 2);
  SetLeftCol(first);
  return first;
}

QString TTimeTable::GetTimesStr() const {
  QString text;
  for (const THMTime& time : FTimes) text += time.ToString(QStringLiteral("hh:nn")) + "\r\n";
  return text;
}

QString TTimeTable::GetDisabledSpotInfo() const {
  QString text;
  for (const auto& spot : FDisabledSpots)
    text += QStringLiteral("%1(%2) %3-%4\r\n")
                .arg(spot->Track ? spot->Track->Key() : QString())
                .arg(spot->Enabled ? -1 : 0)
                .arg(int(spot->Range.StartTime()), 4, 10, QLatin1Char('0'))
                .arg(int(spot->Range.EndTime()), 4, 10, QLatin1Char('0'));
  return text;
}

QString TTimeTable::NowLineInfo() const {
  const QRect bounds = FNowLine->geometry();
  return QStringLiteral("ShowNow=%1\r\nVisible=%2\r\nLeft=%3 Top=%4 Width=%5 Height=%6")
      .arg(FShowNow ? "True" : "False")
      .arg(FNowLine->isVisibleTo(viewport()) ? "True" : "False")
      .arg(bounds.left())
      .arg(bounds.top())
      .arg(bounds.width())
      .arg(bounds.height());
}

void TTimeTable::UpdateTimes() {
  FTimes.clear();
  for (int minutes = DayStart; minutes < AxisEnd; minutes += FInterval) {
    THMTime time;
    time.SetAsMinutes(minutes);
    FTimes.push_back(time);
  }
  ApplyCellSizes();
}

void TTimeTable::UpdateTracks() {
  ApplyCellSizes();
}

void TTimeTable::UpdateFrames() {
  UpdateTimes();
  UpdateTracks();
}

void TTimeTable::UpdateTimeLines() {
  for (const auto& track : FTracks)
    for (const auto& line : track->Lines()) line->UpdateTimeLine();
  viewport()->update();
}

void TTimeTable::UpdatePositions() {
  for (const auto& track : FTracks)
    for (const auto& line : track->Lines()) line->UpdateDisplay();
  UpdateNow();
  viewport()->update();
}

void TTimeTable::UpdateAll() {
  UpdateFrames();
  UpdateTimeLines();
  UpdatePositions();
}

bool TTimeTable::UpdateNow() {
  if (!FShowNow) {
    FNowLine->hide();
    return false;
  }
  const TDateTime now = Now();
  const THMTime time(now);
  const int cell = GetTimeCell(time);
  const QRect header = CellRect(cell, 0);
  if (cell < 0 || header.isEmpty()) {
    FNowLine->hide();
    return false;
  }
  const int minutesIn = WorkingDayMinutes(time) - WorkingDayMinutes(GetCellTime(cell));
  const int left = header.left() + RoundDiv(minutesIn * FTimeWidth, FInterval);
  FNowLine->setGeometry(left, header.top() + header.height(), FNowLineWidth,
                        std::max(0, viewport()->height() - FCaptionHeight));
  FNowLine->show();
  FNowLine->raise();
  return true;
}

bool TTimeTable::IsAvailable(const TTimeTrack* ATrack, const THMTime& ATime) const {
  if (!ATrack || !RangeContains(FRange, ATime)) return false;
  for (const auto& spot : FDisabledSpots)
    if (spot->Track == ATrack && RangeContains(spot->Range, ATime)) return false;
  return true;
}

void TTimeTable::ApplyCellSizes() {
  UpdateScrollBars();
  viewport()->update();
}

void TTimeTable::UpdateScrollBars() {
  const int times = static_cast<int>(FTimes.size());
  const int tracks = RowCount() - 1;
  const int cols = std::max(1, VisibleColCount());
  const int rows = std::max(1, VisibleRowCount());
  horizontalScrollBar()->setRange(0, std::max(0, times - cols));
  horizontalScrollBar()->setPageStep(cols);
  verticalScrollBar()->setRange(0, std::max(0, tracks - rows));
  verticalScrollBar()->setPageStep(rows);
}

void TTimeTable::RelayoutTrack(TTimeTrack* ATrack) {
  for (const auto& line : ATrack->Lines()) line->UpdateDisplay();
}

void TTimeTable::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  UpdateScrollBars();
  UpdatePositions();
}

void TTimeTable::scrollContentsBy(int, int) {
  // The cells are painted anew for the whole-cell offset; the bars follow.
  UpdatePositions();
}

void TTimeTable::CellMouseDown(const QPoint& AViewportPos, Qt::MouseButton AButton, bool AFromBar) {
  if (AButton != Qt::LeftButton) return;
  int col = 0;
  int row = 0;
  if (MouseToCell(AViewportPos, col, row) && col >= 1 && row >= 1) {
    bool canSelect = true;
    if (FOnSelectCell) FOnSelectCell(this, col, row, canSelect);
    if (canSelect) {
      FCol = col;
      FRow = row;
      FSelected = {col, row, col, row};
      FInSelection = !AFromBar;
    }
  } else {
    ClearSelection();
  }
  viewport()->update();
}

void TTimeTable::TimeLineClicked(TTimeLine* ATimeLine, bool ADouble) {
  SetSelectedTimeLine(ATimeLine);
  // The owner often rebuilds the chart on a click, which frees the bar: the event runs after
  // the bar's own mouse handling is over.
  QPointer<TTimeLine> line(ATimeLine);
  QMetaObject::invokeMethod(this, Guarded([this, line, ADouble] {
                              const TTimeLineEvent& handler =
                                  ADouble ? FOnTimeLineDblClick : FOnTimeLineClick;
                              if (line && handler) handler(this, line.data());
                            }),
                            Qt::QueuedConnection);
}

void TTimeTable::DrawTimeLine(TTimeLine* ATimeLine, QPainter& ACanvas) {
  if (FOnDrawTimeLine) FOnDrawTimeLine(this, ATimeLine, ACanvas);
}

void TTimeTable::mousePressEvent(QMouseEvent* AEvent) {
  CellMouseDown(AEvent->position().toPoint(), AEvent->button(), false);
}

void TTimeTable::mouseMoveEvent(QMouseEvent* AEvent) {
  if (!FInSelection) return;
  int col = 0;
  int row = 0;
  if (MouseToCell(AEvent->position().toPoint(), col, row) && col >= 1 && row >= 1 &&
      col > FSelected.Right) {
    FSelected.Right = col;
    viewport()->update();
  }
}

void TTimeTable::mouseReleaseEvent(QMouseEvent*) {
  FInSelection = false;
  viewport()->update();
}

void TTimeTable::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  // The grid lines show through the one-pixel gaps between the cells.
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
  const int width = viewport()->width();
  const int height = viewport()->height();
  std::vector<int> rows = {0};
  for (int row = TopRow(); row < RowCount() && !CellRect(0, row).isEmpty(); ++row)
    rows.push_back(row);
  std::vector<int> cols = {0};
  for (int col = LeftCol(); col < ColCount() && !CellRect(col, 0).isEmpty(); ++col)
    cols.push_back(col);
  for (const int row : rows)
    for (const int col : cols) PaintCell(painter, col, row, CellRect(col, row));
  // Below the last row and right of the last column the chart ends.
  const QRect last = CellRect(cols.back(), rows.back());
  const QColor window = palette().color(QPalette::Window);
  painter.fillRect(QRect(last.right() + 2, 0, width, height), window);
  painter.fillRect(QRect(0, last.bottom() + 2, width, height), window);
}

void TTimeTable::PaintCell(QPainter& APainter, int ACol, int ARow, const QRect& ARect) {
  const QColor fixedColor = palette().color(QPalette::Button);
  const QColor oddColor = palette().color(QPalette::Base);
  const QColor evenColor = palette().color(QPalette::AlternateBase);
  const QColor textColor = palette().color(QPalette::WindowText);
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
  APainter.setPen(textColor);
  if (ACol == 0 && ARow == 0) {
    APainter.fillRect(ARect, fixedColor);
    const int boxWidth = APainter.fontMetrics().horizontalAdvance(QStringLiteral("WW"));
    const QRect box(ARect.right() - boxWidth, ARect.top() + 4, boxWidth, ARect.height() - 8);
    APainter.drawText(box, flags, QStringLiteral("時"));
    if (FShowMinutes)
      APainter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                        QStringLiteral("分"));
    return;
  }
  if (ARow == 0) {
    const THMTime time = GetCellTime(ACol);
    const QColor color = time.Hour % 2 == 1 ? fixedColor : oddColor;
    // The cells of one hour run together.
    const QRect fill = time.Minutes != 0 ? ARect.adjusted(-2, 0, 0, 0) : ARect;
    APainter.fillRect(fill, color);
    // The hour's caption runs over the hour's cells (at a large font "11時" is wider than
    // one): each cell draws its part of it, so that the cells painted after the hour's
    // first one do not cut it off.
    const int index = time.Minutes / std::max(1, FInterval);
    if (ACol - index >= 1 && GetCellTime(ACol - index).Minutes == 0) {
      const int cells = (60 + FInterval - 1) / std::max(1, FInterval);
      APainter.save();
      APainter.setClipRect(fill);
      APainter.drawText(QRect(ARect.left() - index * (FTimeWidth + 1), ARect.top() + 4,
                              cells * (FTimeWidth + 1) - 1, ARect.height() - 4),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        QString::number(GetCellTime(ACol - index).Hour) + QStringLiteral("時"));
      APainter.restore();
    }
    if (FShowMinutes)
      APainter.drawText(ARect.adjusted(0, ARect.height() / 2, 0, -4),
                        Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                        QString::number(time.Minutes));
    if (FShowSelectedCaret && ACol == FCol)
      APainter.fillRect(QRect(ARect.left() + 2, ARect.bottom() - 5, ARect.width() - 4, 4),
                        Qt::gray);
    return;
  }
  if (FTracks.empty()) {
    APainter.fillRect(ARect, fixedColor);
    return;
  }
  TTimeTrack* track =
      ARow - 1 < static_cast<int>(FTracks.size()) ? FTracks[ARow - 1].get() : nullptr;
  if (ACol == 0) {
    const bool joined = !track || track->Caption().isEmpty();
    APainter.fillRect(joined ? ARect.adjusted(0, -2, 0, 0) : ARect, fixedColor);
    if (!track) return;
    int left = ARect.left() + 8;
    if (FImages && FTrackImageIndex >= 0 && !track->Caption().isEmpty()) {
      APainter.drawPixmap(ARect.left() + 4, ARect.top() + (ARect.height() - FImages->Height()) / 2,
                          FImages->Pixmap(FTrackImageIndex));
      left += FImages->Width() + 4;
    }
    APainter.setFont(track->Font());
    if (track->FontColor().isValid()) APainter.setPen(track->FontColor());
    APainter.drawText(QRect(left, ARect.top(), ARect.right() - left, ARect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, track->Caption());
    APainter.setFont(font());
    APainter.setPen(textColor);
    if (FShowSelectedCaret && ARow == FRow)
      APainter.fillRect(QRect(ARect.right() - 5, ARect.top() + 2, 4, ARect.height() - 4), Qt::gray);
    return;
  }
  const THMTime time = GetCellTime(ACol);
  const bool selected = FSelected.Left > 0 && ACol >= FSelected.Left && ACol <= FSelected.Right &&
                        ARow >= FSelected.Top && ARow <= FSelected.Bottom;
  APainter.fillRect(ARect, selected ? HotCellColor : time.Hour % 2 == 1 ? oddColor : evenColor);
  if (!IsAvailable(track, time)) {
    APainter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    APainter.drawLine(ARect.topRight(), ARect.bottomLeft());
  }
}

}  // namespace pelok
