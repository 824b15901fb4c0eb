/*
 * Runs a string grid in a scroll area, with cell texts and object pointers held row by row in flat
 * vectors. How a cell looks and behaves is worked out afresh each time it is needed: FillCellParam
 * starts from the grid's settings, lets OnGetCellParam change them, and painting, clicking,
 * editing and export read the result. UpdateScrollBars has to follow a change of sizes, counts or
 * fixed cells, because it sets the visible range that CellRect and painting depend on. One line
 * edit is laid over the current cell and writes the text through SetEditText as it is typed, so
 * hiding it loses nothing. MoveCurrent asks whether a cell may be selected, hides the editor and
 * then reports the move.
 */
#include "ui/controls/exgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <algorithm>
#include <numeric>

#include "databases/settings/localsettings.h"
#include "lib/csvtext.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/hotkeys.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// One switch for the whole process: while it is false, SaveDisplaySettings and LoadDisplaySettings
// return before they touch a file.
bool GDisplayStore = false;

// Init places these in CheckValues[0] and CheckValues[1], and drawing picks one with the checked
// flag as the index, so the order off, on matters.
const QString kCheckOff = QStringLiteral("×");
const QString kCheckOn = QStringLiteral("○");

// Pixels a border may be missed by when the user grabs it to resize a column.
constexpr int kSizingGrip = 3;

// Translates a cell's alignment and wrapping into the flag bits of QPainter::drawText. The
// in-place editor takes the horizontal part from here too, so a right-aligned figure is also typed
// at the right.
int TextFlags(const TCellParam& AParam) {
  int flags = 0;
  switch (AParam.Alignment) {
    case taRightJustify:
      flags |= Qt::AlignRight;
      break;
    case taCenter:
      flags |= Qt::AlignHCenter;
      break;
    default:
      flags |= Qt::AlignLeft;
      break;
  }
  switch (AParam.VerticalAlignment) {
    case taAlignBottom:
      flags |= Qt::AlignBottom;
      break;
    case taVerticalCenter:
      flags |= Qt::AlignVCenter;
      break;
    default:
      flags |= Qt::AlignTop;
      break;
  }
  // Qt::TextSingleLine makes Qt treat a line break as a space, so it must be left off as soon as
  // the text has breaks or may wrap.
  if (!AParam.MultiLine && !AParam.WordWrap) flags |= Qt::TextSingleLine;
  if (AParam.WordWrap) flags |= Qt::TextWordWrap;
  return flags;
}

// Starts from a copy of the base font, so properties not set here carry over from the grid's font.
QFont StyledFont(const QFont& ABase, const QString& AName, int ASize, TFontStyles AStyle) {
  QFont font(ABase);
  font.setFamily(AName);
  SetPointSizeAt96Dpi(font, ASize);
  font.setBold(AStyle & fsBold);
  font.setItalic(AStyle & fsItalic);
  font.setUnderline(AStyle & fsUnderline);
  font.setStrikeOut(AStyle & fsStrikeOut);
  return font;
}

// Line breaks of any platform (CR LF, CR, LF) as the LF that Qt's text layout breaks at.
QString LineFeedText(const QString& AText) {
  QString text = AText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The value of name AName in a name=value table, or AName itself when that is empty.
QString NameValueText(const TStringList* APickList, const QString& AName) {
  if (!APickList) return AName;
  const QString value = APickList->Values(AName);
  // An empty lookup result falls back to the name: with a table holding 1=Open, the text "1" is
  // shown as "Open", while a "9" for which the lookup gives nothing is shown as "9".
  return value.isEmpty() ? AName : value;
}

// Restores the highlight switches that Draw turns off, also when drawing fails.
class THighlightOff {
 public:
  // The old values are copied in the initialiser list, before the body sets the three switches to
  // false; the destructor puts them back in the same order. The guard holds references, so the
  // switches must outlive it.
  THighlightOff(bool& AShow, bool& ARow, bool& ACol)
      : FShow(AShow), FRow(ARow), FCol(ACol), FOld{AShow, ARow, ACol} {
    FShow = FRow = FCol = false;
  }
  ~THighlightOff() {
    FShow = FOld[0];
    FRow = FOld[1];
    FCol = FOld[2];
  }
  // A copy would write the saved values back a second time, at a moment the first guard does not
  // control.
  THighlightOff(const THighlightOff&) = delete;
  THighlightOff& operator=(const THighlightOff&) = delete;

 private:
  bool& FShow;
  bool& FRow;
  bool& FCol;
  bool FOld[3];
};

}  // namespace

bool GridDisplayStore() {
  return GDisplayStore;
}

// Takes effect at the next save or load; grids that already exist are not read again.
void SetGridDisplayStore(bool AValue) {
  GDisplayStore = AValue;
}

// Empty text and "0" are unchecked. Another integer counts as checked, and so does text that is
// not a number: "1", "-1" and "yes" all give true.
bool IsCheckedText(const QString& AText) {
  if (AText.isEmpty()) return false;
  int value = 0;
  return !TryStrToInt(AText, value) || value != 0;
}

// Gives a darker shade of the same hue, saturation and alpha, used as the lower end of a gradient
// when the cell names no valid gradient colour.
QColor ShadowColor(const QColor& AColor) {
  // Windows counts lightness in 240 steps; Qt in 256.
  QColor hsl = AColor.toHsl();
  // Works in 240 steps, takes off 50 and stops at 0. White has lightness 255, which becomes 240,
  // then 190, then 190 * 255 / 240 = 201 after integer division.
  const int lightness = std::max(0, hsl.lightness() * 240 / 255 - 50);
  hsl.setHsl(hsl.hslHue(), hsl.hslSaturation(), lightness * 255 / 240, hsl.alpha());
  return hsl.toRgb();
}

// --- TCellParam ---

void TCellParam::Init(const TExGrid* AGrid) {
  *this = TCellParam();
  // The whole record has just been reset, so a param used for one cell carries nothing over to the
  // next. Without a grid the colours come from the default palette and the font and Enter fields
  // keep their defaults.
  const QPalette palette = AGrid ? AGrid->palette() : QPalette();
  BackColor = palette.color(QPalette::Base);
  TextColor = palette.color(QPalette::Text);
  CheckValues[0] = kCheckOff;
  CheckValues[1] = kCheckOn;
  if (AGrid) {
    TextSize = AGrid->FFontSize;
    FontName = AGrid->FFontName;
    TextStyle = AGrid->FFontStyle;
    GridLineWidth = AGrid->GridLineWidth();
    EnterDirection = AGrid->EnterDirection();
    EnterWrapDirection = AGrid->EnterWrapDirection();
  }
}

// Positive amounts move the edges outwards and negative ones inwards. The record itself is
// returned so that calls can be chained.
TCellParam& TCellParam::ExpandRect(int ALeft, int ATop, int ARight, int ABottom) {
  Rect.adjust(-ALeft, -ATop, ARight, ABottom);
  return *this;
}

// Grows the cell by one grid line width on the named sides. With a line of 1, edRight and edBottom
// turn a 50 by 20 rectangle into 51 by 21. GridLineWidth must be filled in first, which Init and
// FillCellParam both do.
TCellParam& TCellParam::ExpandRect(TExExpandDirections ADirections) {
  for (TExExpandDirection direction : ADirections) {
    switch (direction) {
      case edLeft:
        ExpandRect(GridLineWidth, 0, 0, 0);
        break;
      case edTop:
        ExpandRect(0, GridLineWidth, 0, 0);
        break;
      case edRight:
        ExpandRect(0, 0, GridLineWidth, 0);
        break;
      case edBottom:
        ExpandRect(0, 0, 0, GridLineWidth);
        break;
    }
  }
  return *this;
}

// --- TExGrid ---

TExGrid::TExGrid(QWidget* AParent) : QAbstractScrollArea(AParent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held, and the split cursor over
  // a column border would not appear on plain hovering.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport before a paint event, so PaintCells has to fill the clip area
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
  const QPalette& colors = palette();
  FFixedColColor = FFixedRowColor = colors.color(QPalette::Button);
  FFixedColGradientColor = FFixedRowGradientColor = colors.color(QPalette::Button);
  FSelectedColor = colors.color(QPalette::Highlight);
  FSelectedTextColor = colors.color(QPalette::HighlightedText);
  FontChanged();
  FInplaceEditor = new TExInplaceEdit(this);
  // The menu has no parent and belongs to this pointer, whereas the editor above is a child of the
  // viewport and is deleted by Qt. BuildPopupMenus uses the pointer, so the menu has to exist
  // before the last line of the constructor.
  FPopupMenu = std::make_unique<QMenu>();
  QMenu* popup = FPopupMenu.get();
  QObject::connect(popup, &QMenu::aboutToShow, popup, Guarded([popup] { InsertHotKeys(popup); }));
  Resize(6, 4);
  BuildPopupMenus();
}

TExGrid::~TExGrid() {
  // The widths are written while the column data still exists. An exception leaving a destructor
  // would end the program, hence the guarded call.
  RunGuarded([this] { SaveDisplaySettings(); });
  FPrintPages.clear();
}

// Keeps family, size and style as plain fields, which new cell params copy and DrawCellByParam
// compares. A font set in pixels reports no positive point size, so its size is converted at 96
// dpi: 16 pixels become 12 points.
void TExGrid::FontChanged() {
  const QFont& current = font();
  FFontName = current.family();
  FFontSize =
      current.pointSize() > 0 ? current.pointSize() : qRound(current.pixelSize() * 72.0 / 96.0);
  FFontStyle = (current.bold() ? fsBold : 0) | (current.italic() ? fsItalic : 0) |
               (current.underline() ? fsUnderline : 0) | (current.strikeOut() ? fsStrikeOut : 0);
}

// The cached font fields must be renewed with the font. Otherwise cells that keep the cached
// values would be taken for cells in the grid's present font, although name or size no longer
// agree.
void TExGrid::changeEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::FontChange) {
    FontChanged();
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(AEvent);
}

// Guards the writing methods with an EListError. The reading methods Cells and Objects do not call
// it; they answer an empty text or a null pointer for a cell outside the grid.
void TExGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    throw EListError(QStringLiteral("グリッドのセル (%1, %2) は範囲外です").arg(ACol).arg(ARow));
}

// Changes both counts, keeping the texts, objects, widths and heights that still fit. Negative
// counts become 0. Calling it with the present counts is allowed and just clamps the fixed cells,
// the current cell and the view, which RemoveRow makes use of.
void TExGrid::Resize(int AColCount, int ARowCount) {
  AColCount = std::max(0, AColCount);
  ARowCount = std::max(0, ARowCount);
  // The column count is the stride of the flat vectors, so changing it moves cells and needs new
  // vectors. Going from 3 to 4 columns, the cell in column 1 of row 2 moves from index 7 to index
  // 9. A change of rows merely lengthens or cuts the end.
  if (AColCount != FColCount) {
    std::vector<QString> cells(size_t(AColCount) * ARowCount);
    std::vector<TObject*> objects(FObjects.empty() ? 0 : cells.size(), nullptr);
    const int cols = std::min(AColCount, FColCount);
    const int rows = std::min(ARowCount, FRowCount);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // FColCount still has the old value here, so CellIndex addresses the old layout while the
        // left side uses the new stride.
        cells[size_t(r) * AColCount + c] = std::move(FCells[CellIndex(c, r)]);
        if (!objects.empty()) objects[size_t(r) * AColCount + c] = FObjects[CellIndex(c, r)];
      }
    FCells.swap(cells);
    FObjects.swap(objects);
  } else {
    FCells.resize(size_t(AColCount) * ARowCount);
    if (!FObjects.empty()) FObjects.resize(FCells.size(), nullptr);
  }
  // Existing entries are kept and new ones get the defaults. The default width is scaled to the
  // font and the default height is used as it is.
  FColWidths.resize(AColCount, TUIUtils::FontScaled(FDefaultColWidth));
  FRowHeights.resize(ARowCount, FDefaultRowHeight);
  FColCount = AColCount;
  FRowCount = ARowCount;
  // Fixed rows and columns leave at least one row (column) that is not fixed.
  if (FFixedCols >= FColCount) FFixedCols = std::max(0, FColCount - 1);
  if (FFixedRows >= FRowCount) FFixedRows = std::max(0, FRowCount - 1);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. In a grid without columns FCol therefore becomes 0 although no such cell exists, so
  // code using the current cell still has to check the counts.
  FCol = std::clamp(FCol, FFixedCols, std::max(FFixedCols, FColCount - 1));
  FRow = std::clamp(FRow, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, FColCount - 1));
  UpdateScrollBars();
  viewport()->update();
}

void TExGrid::SetColCount(int AValue) {
  if (AValue == FColCount) return;
  // The editor writes to the cell named by FCol and FRow, so it is closed before the resize can
  // change what those numbers mean.
  HideEditor();
  Resize(AValue, FRowCount);
}

void TExGrid::SetRowCount(int AValue) {
  if (AValue == FRowCount) return;
  HideEditor();
  Resize(FColCount, AValue);
}

void TExGrid::SetFixedCols(int AValue) {
  // At least one column stays scrollable. With 4 columns, a request for 9 fixed ones gives 3.
  AValue = std::clamp(AValue, 0, std::max(0, FColCount - 1));
  if (AValue == FFixedCols) return;
  HideEditor();
  FFixedCols = AValue;
  // The view goes back to the first column that scrolls, since the old left column could now lie
  // inside the fixed part.
  FLeftCol = FFixedCols;
  FCol = std::max(FCol, FFixedCols);
  UpdateScrollBars();
  viewport()->update();
}

void TExGrid::SetFixedRows(int AValue) {
  AValue = std::clamp(AValue, 0, std::max(0, FRowCount - 1));
  if (AValue == FFixedRows) return;
  HideEditor();
  FFixedRows = AValue;
  FTopRow = FFixedRows;
  // The current row moves to the first row that is not fixed, whatever it was before. It is set
  // directly, so neither SelectCell nor OnCurrentCellChanged is called.
  FRow = FFixedRows;
  UpdateScrollBars();
  viewport()->update();
}

void TExGrid::SetDefaultColWidth(int AValue) {
  FDefaultColWidth = AValue;
  // Overwrites the width of every column, which also brings hidden ones back. Individual widths
  // therefore have to be set after this call, not before.
  std::fill(FColWidths.begin(), FColWidths.end(), TUIUtils::FontScaled(AValue));
  UpdateScrollBars();
  viewport()->update();
}

void TExGrid::SetDefaultRowHeight(int AValue) {
  FDefaultRowHeight = AValue;
  // Sets every row, hidden ones included, to the same height, without font scaling.
  std::fill(FRowHeights.begin(), FRowHeights.end(), AValue);
  UpdateScrollBars();
  viewport()->update();
}

// FColWidths holds drawn pixels, and this answers in the standard font's units, so a saved width
// still fits under another font size. A value of 0 or less marks a hidden column and passes
// through unscaled.
int TExGrid::ColWidths(int ACol) const {
  const int width = ColPixels(ACol);
  return width > 0 ? TUIUtils::FontUnscaled(width) : width;
}

int TExGrid::ColPixels(int ACol) const {
  return ACol >= 0 && ACol < FColCount ? FColWidths[ACol] : 0;
}

// The counterpart of ColWidths: positive values are scaled, while 0 or a negative value hides the
// column and is stored as given.
void TExGrid::SetColWidths(int ACol, int AValue) {
  SetColPixels(ACol, AValue > 0 ? TUIUtils::FontScaled(AValue) : AValue);
}

void TExGrid::SetColPixels(int ACol, int AValue) {
  if (ACol < 0 || ACol >= FColCount)
    throw EListError(QStringLiteral("グリッドの列 %1 は範囲外です").arg(ACol));
  // An unchanged width returns before the scroll bars are worked out again, which keeps repeated
  // calls cheap.
  if (FColWidths[ACol] == AValue) return;
  FColWidths[ACol] = AValue;
  UpdateScrollBars();
  viewport()->update();
}

int TExGrid::RowHeights(int ARow) const {
  return ARow >= 0 && ARow < FRowCount ? FRowHeights[ARow] : 0;
}

void TExGrid::SetRowHeights(int ARow, int AValue) {
  if (ARow < 0 || ARow >= FRowCount)
    throw EListError(QStringLiteral("グリッドの行 %1 は範囲外です").arg(ARow));
  if (FRowHeights[ARow] == AValue) return;
  FRowHeights[ARow] = AValue;
  UpdateScrollBars();
  viewport()->update();
}

void TExGrid::SetGridLineWidth(int AValue) {
  AValue = std::max(0, AValue);
  if (AValue == FGridLineWidth) return;
  FGridLineWidth = AValue;
  UpdateScrollBars();
  viewport()->update();
}

// FReadOnly, FRowSelect and FColSizing are derived from the option bits here. The single setters
// such as SetReadOnly go through SetOption to reach this method, so bits and fields cannot drift
// apart.
void TExGrid::SetOptions(TGridOptions AValue) {
  if (AValue == FOptions) return;
  FOptions = AValue;
  FReadOnly = !(FOptions & goEditing);
  FRowSelect = FOptions & goRowSelect;
  FColSizing = FOptions & goColSizing;
  if (FReadOnly) HideEditor();
  viewport()->update();
}

// Returns whether the bit really changed; setting an option that is already on does nothing and
// gives false.
bool TExGrid::SetOption(int AOption, bool AOn) {
  const TGridOptions options = AOn ? (FOptions | AOption) : (FOptions & ~AOption);
  if (options == FOptions) return false;
  SetOptions(options);
  return true;
}

QString TExGrid::Cells(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return QString();
  return FCells[CellIndex(ACol, ARow)];
}

void TExGrid::SetCells(int ACol, int ARow, const QString& AValue) {
  CheckCell(ACol, ARow);
  // A copy moved in: Qt's copy assignment is an outside call, the copy and the move are
  // inline, which counts when a list of 50,000 rows is filled.
  FCells[CellIndex(ACol, ARow)] = QString(AValue);
  InvalidateCell(ACol, ARow);
}

TObject* TExGrid::Objects(int ACol, int ARow) const {
  if (FObjects.empty() || ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    return nullptr;
  return FObjects[CellIndex(ACol, ARow)];
}

void TExGrid::SetObjects(int ACol, int ARow, TObject* AValue) {
  CheckCell(ACol, ARow);
  // The object vector stays empty until the first pointer that is not null is stored, so a grid of
  // plain texts does not pay for it. Other methods must test for the empty vector before they
  // index it. The pointers are just kept here, not deleted.
  if (FObjects.empty()) {
    if (!AValue) return;
    FObjects.assign(FCells.size(), nullptr);
  }
  FObjects[CellIndex(ACol, ARow)] = AValue;
}

QStringList TExGrid::Rows(int ARow) const {
  QStringList result;
  if (ARow < 0 || ARow >= FRowCount) return result;
  result.reserve(FColCount);
  for (int c = 0; c < FColCount; ++c) result.append(FCells[CellIndex(c, ARow)]);
  return result;
}

// A list shorter than the row clears the remaining cells, and surplus values are ignored. A grid
// without columns fails the check and throws, even for a row that exists.
void TExGrid::SetRows(int ARow, const QStringList& AValues) {
  CheckCell(0, ARow);
  for (int c = 0; c < FColCount; ++c)
    FCells[CellIndex(c, ARow)] = c < AValues.size() ? AValues[c] : QString();
  InvalidateGrid();
}

QStringList TExGrid::Cols(int ACol) const {
  QStringList result;
  if (ACol < 0 || ACol >= FColCount) return result;
  result.reserve(FRowCount);
  for (int r = 0; r < FRowCount; ++r) result.append(FCells[CellIndex(ACol, r)]);
  return result;
}

// --- layout ---

int TExGrid::FixedWidth() const {
  // A hidden column takes no room at all, not even its grid line. Two fixed columns of 50 and 30
  // with a line of 1 give 82; with the second one hidden it is 51.
  int width = 0;
  for (int c = 0; c < FFixedCols; ++c)
    if (FColWidths[c] > 0) width += FColWidths[c] + FGridLineWidth;
  return width;
}

int TExGrid::FixedHeight() const {
  int height = 0;
  for (int r = 0; r < FFixedRows; ++r)
    if (FRowHeights[r] > 0) height += FRowHeights[r] + FGridLineWidth;
  return height;
}

// Gives the left edge in viewport pixels, or -1 for a column that is not on screen. Fixed columns
// are counted from 0, the others from the end of the fixed part starting at FLeftCol.
int TExGrid::ColLeft(int ACol) const {
  if (ACol < 0 || ACol >= FColCount) return -1;
  int x = 0;
  if (ACol < FFixedCols) {
    for (int c = 0; c < ACol; ++c)
      if (FColWidths[c] > 0) x += FColWidths[c] + FGridLineWidth;
    return x;
  }
  // FRightCol comes from UpdateScrollBars, so after a change of width this answer is right only
  // once that method has run.
  if (ACol < FLeftCol || ACol > FRightCol) return -1;
  x = FixedWidth();
  for (int c = FLeftCol; c < ACol; ++c)
    if (FColWidths[c] > 0) x += FColWidths[c] + FGridLineWidth;
  return x;
}

// Does for rows what ColLeft does for columns, with FTopRow and FBottomRow as the visible range.
int TExGrid::RowTop(int ARow) const {
  if (ARow < 0 || ARow >= FRowCount) return -1;
  int y = 0;
  if (ARow < FFixedRows) {
    for (int r = 0; r < ARow; ++r)
      if (FRowHeights[r] > 0) y += FRowHeights[r] + FGridLineWidth;
    return y;
  }
  if (ARow < FTopRow || ARow > FBottomRow) return -1;
  y = FixedHeight();
  for (int r = FTopRow; r < ARow; ++r)
    if (FRowHeights[r] > 0) y += FRowHeights[r] + FGridLineWidth;
  return y;
}

QRect TExGrid::CellRect(int ACol, int ARow) const {
  const int x = ColLeft(ACol);
  const int y = RowTop(ARow);
  // The tests on x and y come first because they also exclude numbers outside the vectors, which
  // are then not indexed. An empty rectangle thus stands for a cell that does not exist, is hidden
  // or is scrolled away.
  if (x < 0 || y < 0 || FColWidths[ACol] <= 0 || FRowHeights[ARow] <= 0) return QRect();
  return QRect(x, y, FColWidths[ACol], FRowHeights[ARow]);
}

// Finds column and row independently and leaves -1 in the one that was missed. A grid line belongs
// to the cell before it: with a first column of 50 and a line of 1, x from 0 to 50 is column 0 and
// 51 starts the next.
void TExGrid::MouseToCell(int AX, int AY, int& ACol, int& ARow) const {
  ACol = ARow = -1;
  int x = 0;
  for (int c = 0; c < FColCount && x <= AX; ++c) {
    // After the last fixed column the walk jumps to the first one scrolled into view, the same
    // jump painting makes. With no fixed columns this happens at once, at column 0.
    if (c == FFixedCols) c = std::max(c, FLeftCol);
    if (c >= FColCount) break;
    if (FColWidths[c] <= 0) continue;
    if (AX < x + FColWidths[c] + FGridLineWidth) {
      ACol = c;
      break;
    }
    x += FColWidths[c] + FGridLineWidth;
  }
  int y = 0;
  for (int r = 0; r < FRowCount && y <= AY; ++r) {
    if (r == FFixedRows) r = std::max(r, FTopRow);
    if (r >= FRowCount) break;
    if (FRowHeights[r] <= 0) continue;
    if (AY < y + FRowHeights[r] + FGridLineWidth) {
      ARow = r;
      break;
    }
    y += FRowHeights[r] + FGridLineWidth;
  }
}

// Finds the lowest row number that may be on top with the end of the grid still filling the view.
// With 10 rows of 20 pixels, a line of 1 and 100 pixels of room, rows 9 to 6 use 84 and row 5
// would make 105, so the answer is 6.
int TExGrid::MaxTopRow() const {
  const int room = viewport()->height() - FixedHeight();
  int top = FRowCount - 1;
  int used = 0;
  for (int r = FRowCount - 1; r >= FFixedRows; --r) {
    if (FRowHeights[r] > 0) {
      used += FRowHeights[r] + FGridLineWidth;
      if (used > room) break;
    }
    top = r;
  }
  // The last row stays reachable even when it is taller than the room, and the result is not below
  // FFixedRows, which the clamp in UpdateScrollBars relies on.
  return std::max(FFixedRows, std::min(top, FRowCount - 1));
}

// The same walk as MaxTopRow, made over the columns from the right.
int TExGrid::MaxLeftCol() const {
  const int room = viewport()->width() - FixedWidth();
  int left = FColCount - 1;
  int used = 0;
  for (int c = FColCount - 1; c >= FFixedCols; --c) {
    if (FColWidths[c] > 0) {
      used += FColWidths[c] + FGridLineWidth;
      if (used > room) break;
    }
    left = c;
  }
  return std::max(FFixedCols, std::min(left, FColCount - 1));
}

// Counts rows below the fixed ones that fit whole, each with the line under it. The result can be
// 0 in a low window, so the paging code raises it to at least 1.
int TExGrid::VisibleRowCount() const {
  int y = FixedHeight();
  int count = 0;
  for (int r = FTopRow; r < FRowCount; ++r) {
    if (FRowHeights[r] <= 0) continue;
    y += FRowHeights[r] + FGridLineWidth;
    if (y > viewport()->height()) break;
    ++count;
  }
  return count;
}

int TExGrid::VisibleColCount() const {
  int x = FixedWidth();
  int count = 0;
  for (int c = FLeftCol; c < FColCount; ++c) {
    if (FColWidths[c] <= 0) continue;
    x += FColWidths[c] + FGridLineWidth;
    if (x > viewport()->width()) break;
    ++count;
  }
  return count;
}

// Brings the view back into range, sets both bars and works out the last visible row and column. A
// bar's value is a row or column number, not a pixel position, and its range begins after the
// fixed part.
void TExGrid::UpdateScrollBars() {
  const int maxTop = MaxTopRow();
  const int maxLeft = MaxLeftCol();
  FTopRow = std::clamp(FTopRow, FFixedRows, maxTop);
  FLeftCol = std::clamp(FLeftCol, FFixedCols, maxLeft);
  {
    // A changed value would otherwise be signalled to the scroll area and come back through
    // scrollContentsBy, which calls this method again.
    const QSignalBlocker blockV(verticalScrollBar());
    const QSignalBlocker blockH(horizontalScrollBar());
    verticalScrollBar()->setRange(FFixedRows, maxTop);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setValue(FTopRow);
    horizontalScrollBar()->setRange(FFixedCols, maxLeft);
    horizontalScrollBar()->setPageStep(std::max(1, VisibleColCount()));
    horizontalScrollBar()->setValue(FLeftCol);
  }
  // The last row (column) at least partly on screen.
  int y = FixedHeight();
  // Starting at FTopRow keeps the visible range from being reversed when the fixed rows fill the
  // whole viewport. The last row counts even if just a part of it shows.
  FBottomRow = FTopRow;
  for (int r = FTopRow; r < FRowCount && y < viewport()->height(); ++r) {
    FBottomRow = r;
    if (FRowHeights[r] > 0) y += FRowHeights[r] + FGridLineWidth;
  }
  int x = FixedWidth();
  FRightCol = FLeftCol;
  for (int c = FLeftCol; c < FColCount && x < viewport()->width(); ++c) {
    FRightCol = c;
    if (FColWidths[c] > 0) x += FColWidths[c] + FGridLineWidth;
  }
  // The editor follows its cell, and goes when the cell leaves the screen.
  if (FEditing) {
    const QRect rect = CellRect(FCol, FRow);
    if (rect.isEmpty())
      HideEditor();
    else
      FInplaceEditor->setGeometry(rect);
  }
}

// Qt calls this when a bar's value changes. The pixel distances it passes are ignored, because the
// new top row and left column are read from the bars themselves.
void TExGrid::scrollContentsBy(int, int) {
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  if (top == FTopRow && left == FLeftCol) return;
  // The editor closes on scrolling before the view changes; its text is already in the cell.
  HideEditor();
  FTopRow = top;
  FLeftCol = left;
  UpdateScrollBars();
  viewport()->update();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TExGrid::SetTopRow(int AValue) {
  AValue = std::clamp(AValue, FFixedRows, MaxTopRow());
  if (AValue == FTopRow) return;
  // FTopRow is not set here. Moving the bar leads to scrollContentsBy, which stores the row,
  // repaints and calls OnTopLeftChanged, so scrolling by code and by hand take one path.
  verticalScrollBar()->setValue(AValue);
}

void TExGrid::SetLeftCol(int AValue) {
  AValue = std::clamp(AValue, FFixedCols, MaxLeftCol());
  if (AValue == FLeftCol) return;
  horizontalScrollBar()->setValue(AValue);
}

void TExGrid::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  UpdateScrollBars();
}

// Skips the repaint for a cell scrolled out of view; fixed cells pass the tests, since they stay
// on screen. For the rest the whole viewport is marked, and Qt merges repeated requests into one
// paint event.
void TExGrid::InvalidateCell(int ACol, int ARow) {
  if (ARow >= FFixedRows && (ARow < FTopRow || ARow > FBottomRow)) return;
  if (ACol >= FFixedCols && (ACol < FLeftCol || ACol > FRightCol)) return;
  viewport()->update();
}

void TExGrid::InvalidateGrid() {
  viewport()->update();
}

// --- current cell ---

void TExGrid::SetCol(int AValue) {
  MoveCurrent(AValue, FRow, true);
}

void TExGrid::SetRow(int AValue) {
  MoveCurrent(FCol, AValue, true);
}

void TExGrid::FocusCell(int ACol, int ARow) {
  MoveCurrent(ACol, ARow, true);
}

// The rectangle is in cell numbers, not pixels, with both corners included. Row selection covers
// the columns after the fixed ones.
QRect TExGrid::Selection() const {
  if (FRowSelect) return QRect(QPoint(FFixedCols, FRow), QPoint(FColCount - 1, FRow));
  return QRect(QPoint(FCol, FRow), QPoint(FCol, FRow));
}

// The cell's own CanSelect is asked first and OnSelectCell has the last word, so that handler can
// forbid a cell or allow one that was refused.
bool TExGrid::SelectCell(int ACol, int ARow) {
  TCellParam param;
  try {
    param.Init(this);
    GetCellParam(ACol, ARow, param);
  } catch (...) {
    // A record that cannot be built does not keep the user from the cell.
  }
  bool canSelect = param.CanSelect;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
  return canSelect;
}

// The order here counts. The range is checked, a move to the same cell ends without an event, and
// a refusal by SelectCell leaves everything as it was. The editor is then hidden while FCol and
// FRow still name its cell, and OnCurrentCellChanged runs last, when the new position is in place.
void TExGrid::MoveCurrent(int ACol, int ARow, bool AScrollIntoView) {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    throw EListError(QStringLiteral("グリッドのセル (%1, %2) は範囲外です").arg(ACol).arg(ARow));
  if (ACol == FCol && ARow == FRow) {
    if (AScrollIntoView) ScrollIntoView(ACol, ARow);
    return;
  }
  if (!SelectCell(ACol, ARow)) return;
  HideEditor();
  FCol = ACol;
  FRow = ARow;
  if (AScrollIntoView) ScrollIntoView(ACol, ARow);
  viewport()->update();
  if (OnCurrentCellChanged) OnCurrentCellChanged(this);
}

// Scrolls as little as it can. A row above the view becomes the top row, one below moves the view
// down just far enough, and fixed rows need no scrolling.
void TExGrid::ScrollIntoView(int ACol, int ARow) {
  if (ARow >= FFixedRows) {
    if (ARow < FTopRow) {
      SetTopRow(ARow);
    } else if (ARow > FTopRow) {
      // The lowest top row that still shows ARow whole.
      const int room = viewport()->height() - FixedHeight();
      int used = 0;
      int top = ARow;
      for (int r = ARow; r >= FFixedRows; --r) {
        if (FRowHeights[r] > 0) {
          used += FRowHeights[r] + FGridLineWidth;
          // The row itself is accepted even when it is taller than the room; it then ends up on
          // top. With 100 pixels of room and rows taking 21 each, row 9 shows whole from top row 6
          // on.
          if (used > room && r != ARow) break;
        }
        top = r;
      }
      // A top row not beyond the present one means that the row is in view already, so nothing
      // moves.
      if (top > FTopRow) SetTopRow(top);
    }
  }
  if (ACol >= FFixedCols) {
    if (ACol < FLeftCol) {
      SetLeftCol(ACol);
    } else if (ACol > FLeftCol) {
      const int room = viewport()->width() - FixedWidth();
      int used = 0;
      int left = ACol;
      for (int c = ACol; c >= FFixedCols; --c) {
        if (FColWidths[c] > 0) {
          used += FColWidths[c] + FGridLineWidth;
          if (used > room && c != ACol) break;
        }
        left = c;
      }
      if (left > FLeftCol) SetLeftCol(left);
    }
  }
}

// --- properties of the grid itself ---

#define PELOK_GRID_SETTER(Name, Type, Field) \
  void TExGrid::Set##Name(Type AValue) {     \
    if (Field == AValue) return;             \
    Field = AValue;                          \
    viewport()->update();                    \
  }

// These setters just store and repaint, without UpdateScrollBars, since none of the properties
// changes the layout. Turning Sortable on does not sort anything yet; a later change of the sort
// column does.
PELOK_GRID_SETTER(FixedColColor, const QColor&, FFixedColColor)
PELOK_GRID_SETTER(FixedRowColor, const QColor&, FFixedRowColor)
PELOK_GRID_SETTER(FixedColGradientColor, const QColor&, FFixedColGradientColor)
PELOK_GRID_SETTER(FixedRowGradientColor, const QColor&, FFixedRowGradientColor)
PELOK_GRID_SETTER(FixedColStyle, TExBackgroundStyle, FFixedColStyle)
PELOK_GRID_SETTER(FixedRowStyle, TExBackgroundStyle, FFixedRowStyle)
PELOK_GRID_SETTER(SelectedColor, const QColor&, FSelectedColor)
PELOK_GRID_SETTER(SelectedTextColor, const QColor&, FSelectedTextColor)
PELOK_GRID_SETTER(ShowSelected, bool, FShowSelected)
PELOK_GRID_SETTER(ShowSelectedRow, bool, FShowSelectedRow)
PELOK_GRID_SETTER(ShowSelectedCol, bool, FShowSelectedCol)
PELOK_GRID_SETTER(MultiSelect, bool, FMultiSelect)
PELOK_GRID_SETTER(HideSelection, bool, FHideSelection)
PELOK_GRID_SETTER(Images, TImageList*, FImages)
PELOK_GRID_SETTER(Sortable, bool, FSortable)

#undef PELOK_GRID_SETTER

void TExGrid::SetReadOnly(bool AValue) {
  SetOption(goEditing, !AValue);
}

void TExGrid::SetRowSelect(bool AValue) {
  SetOption(goRowSelect, AValue);
}

void TExGrid::SetColSizing(bool AValue) {
  SetOption(goColSizing, AValue);
}

void TExGrid::SetSortCol(int AValue) {
  // Setting the same column again does not sort again. A column number outside the grid is
  // accepted and makes Sort return without doing anything.
  if (FSortCol == AValue) return;
  FSortCol = AValue;
  if (FSortable) Sort();
}

// --- cell description and drawing ---

void TExGrid::GetCellParam(int ACol, int ARow, TCellParam& AParam, int ABaseLeft, int ABaseTop) {
  // AParam must have been through Init first, because many fields are left as they come. For a
  // cell off screen the rectangle is empty, so a caller drawing elsewhere, as Draw does, sets its
  // own.
  FillCellParam(ACol, ARow, AParam, CellRect(ACol, ARow).translated(ABaseLeft, ABaseTop));
}

// The editor takes the focus away from the grid, so while it is open the grid must still count as
// focused or the selection would lose its colour.
bool TExGrid::HasFocusOrEditor() const {
  return hasFocus() || (FEditing && FInplaceEditor->hasFocus());
}

// Later steps win over earlier ones: grid defaults, fixed column, fixed row, selection, then the
// OnGetCellParam handler. What follows the handler is derived from its choices and is not open to
// it.
void TExGrid::FillCellParam(int ACol, int ARow, TCellParam& AParam, const QRect& ARect) {
  const bool inside = ACol >= 0 && ACol < FColCount && ARow >= 0 && ARow < FRowCount;
  // The range test stands first, so a cell number outside the grid does not index the vectors.
  // Hidden cells are not enabled, and DrawCellByParam skips them.
  AParam.Enabled = inside && FRowHeights[ARow] > 0 && FColWidths[ACol] > 0;
  AParam.Rect = ARect;
  if (inside) AParam.Text = FCells[CellIndex(ACol, ARow)];
  AParam.IsFixedCol = ACol < FFixedCols;
  AParam.IsFixedRow = ARow < FFixedRows;
  AParam.IsSelectedCol = ACol == FCol;
  AParam.IsSelectedRow = ARow == FRow;
  AParam.GridLineWidth = FGridLineWidth;
  if (AParam.FontName != FFontName) AParam.FontName = FFontName;
  AParam.TextSize = FFontSize;
  AParam.TextStyle = FFontStyle;
  AParam.Data = Objects(ACol, ARow);
  AParam.IsSelected =
      FRowSelect ? AParam.IsSelectedRow : (AParam.IsSelectedCol && AParam.IsSelectedRow);
  AParam.MultiLine =
      AParam.Text.contains(QLatin1Char('\r')) || AParam.Text.contains(QLatin1Char('\n'));
  if (AParam.IsFixedCol) {
    AParam.BackColor = FFixedColColor;
    AParam.BackStyle = FFixedColStyle;
    AParam.GradientColor = FFixedColStyle == bsGradient ? FFixedColGradientColor : QColor();
  }
  // This block follows the one for columns, so the corner cell that is both takes the row's colour
  // and style.
  if (AParam.IsFixedRow) {
    AParam.BackColor = FFixedRowColor;
    AParam.BackStyle = FFixedRowStyle;
    AParam.GradientColor = FFixedRowStyle == bsGradient ? FFixedRowGradientColor : QColor();
    AParam.Alignment = taCenter;
  }
  // Highlights are left out on print pages, and without focus when HideSelection is set. A
  // highlighted row or column changes just the background, the selected cell its text colour as
  // well.
  if (!FIsPrinting && (!FHideSelection || HasFocusOrEditor())) {
    if (FShowSelectedCol && AParam.IsSelectedCol) AParam.BackColor = FSelectedColor;
    if (FShowSelectedRow && AParam.IsSelectedRow) AParam.BackColor = FSelectedColor;
    if (FShowSelected && AParam.IsSelected) {
      AParam.BackColor = FSelectedColor;
      AParam.BackStyle = FFixedRowStyle;
      AParam.TextColor = FSelectedTextColor;
    }
  }
  // Set before the handler so that the handler can refuse single cells. ShowEditor still tests
  // FReadOnly itself, so allowing a cell here does not open an editor in a read-only grid.
  AParam.AllowEdit = AParam.Enabled && !FReadOnly;
  if (OnGetCellParam) OnGetCellParam(this, ACol, ARow, AParam);
  // Taken after the handler, which may have enlarged or moved Rect.
  AParam.TextRect = AParam.Rect;
  if (AParam.ImeMode == imDontCare &&
      (AParam.AllowKeyType == aktInteger || AParam.AllowKeyType == aktNumber))
    AParam.ImeMode = imClose;
  // Applied after the handler and therefore final: a cell drawn as a row of images gets no text
  // editor.
  if (AParam.DrawStyle == cdsImage) AParam.AllowEdit = false;
  if (FImages && AParam.ImageIndex >= 0)
    AParam.TextRect.setLeft(AParam.TextRect.left() + FImages->Width());
}

// Paints background, image and content from the record, and writes measurements back into it for
// multi-line text. False means that nothing was painted, and PaintCells then leaves out OnDrawCell
// too.
bool TExGrid::DrawCellByParam(QPainter& ACanvas, TCellParam& AParam) {
  if (!AParam.Enabled) return false;
  int flags = TextFlags(AParam);
  const QRect& rect = AParam.Rect;

  if (AParam.BackStyle == bsGradient) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, AParam.BackColor);
    gradient.setColorAt(
        1, AParam.GradientColor.isValid() ? AParam.GradientColor : ShadowColor(AParam.BackColor));
    ACanvas.fillRect(rect, gradient);
  } else {
    ACanvas.fillRect(rect, AParam.BackColor);
  }

  // The grid's own font serves every cell that keeps it.
  if (AParam.FontName == FFontName && AParam.TextSize == FFontSize &&
      AParam.TextStyle == FFontStyle) {
    // Most grids keep one font, and comparing it is cheaper than building and setting a font for
    // each cell.
    if (ACanvas.font() != font()) ACanvas.setFont(font());
  } else {
    ACanvas.setFont(StyledFont(font(), AParam.FontName, AParam.TextSize, AParam.TextStyle));
  }
  ACanvas.setPen(AParam.TextColor);

  QRect textRect;
  // Such a block is measured first and placed by hand. In a cell 60 pixels high, a block of 32
  // starts 14 pixels down when centred and 28 when at the bottom.
  if (AParam.MultiLine && AParam.VerticalAlignment != taAlignTop) {
    // The height of 100000 merely gives the measurement enough room. The alignment bits are taken
    // out so that the result describes the block's size and not a position in that tall area.
    const QRect block = ACanvas.boundingRect(
        QRect(rect.topLeft(), QSize(rect.width(), 100000)),
        flags & ~(Qt::AlignVertical_Mask | Qt::AlignHorizontal_Mask), LineFeedText(AParam.Text));
    AParam.DrawWidth = block.width();
    AParam.DrawHeight = block.height();
    int dx = AParam.HMargin;
    if (AParam.Alignment == taRightJustify)
      dx = rect.width() - block.width() - AParam.HMargin;
    else if (AParam.Alignment == taCenter)
      dx = (rect.width() - block.width()) / 2;
    int dy = AParam.VerticalAlignment == taAlignBottom ? rect.height() - block.height()
                                                       : (rect.height() - block.height()) / 2;
    textRect = QRect(rect.left() + dx, rect.top() + dy, block.width(), block.height());
    // The rectangle now contains the vertical position, so the text has to start at its top or it
    // would be shifted twice.
    flags &= ~Qt::AlignVertical_Mask;
    flags |= Qt::AlignTop;
  } else {
    textRect = rect.adjusted(AParam.HMargin, AParam.VMargin, -AParam.HMargin, -AParam.VMargin);
  }

  TImageList* images = FImages;
  if (images && AParam.ImageIndex >= 0) {
    const QPixmap pixmap = images->Pixmap(AParam.ImageIndex);
    const int y = textRect.top() + (textRect.height() - images->Height()) / 2;
    // The text gives up the image's width, its margin and 2 pixels more on the image's side: a
    // 16-pixel image with a margin of 2 takes 20.
    const int shift = images->Width() + AParam.ImageMargin + 2;
    if (AParam.ImageAlign == ciaLeft) {
      ACanvas.drawPixmap(textRect.left() + AParam.ImageMargin, y, pixmap);
      textRect.setLeft(textRect.left() + shift);
    } else {
      // QRect::right() is the last pixel inside the rectangle, hence the 1 added before the
      // image's width is taken off.
      ACanvas.drawPixmap(textRect.right() + 1 - images->Width() - AParam.ImageMargin, y, pixmap);
      textRect.setRight(textRect.right() - shift);
    }
  }

  const auto drawText = [&](const QString& AText) {
    // elidedText works on a single line, so wrapped or multi-line text is drawn without the
    // shortening.
    if (AParam.Ellipsis && !AParam.MultiLine && !AParam.WordWrap) {
      ACanvas.drawText(textRect, flags,
                       ACanvas.fontMetrics().elidedText(AText, Qt::ElideRight, textRect.width()));
    } else if (AParam.MultiLine) {
      ACanvas.drawText(textRect, flags, LineFeedText(AText));
    } else {
      ACanvas.drawText(textRect, flags, AText);
    }
  };

  switch (AParam.DrawStyle) {
    case cdsNormal:
      drawText(AParam.Text);
      break;
    case cdsCheck: {
      const bool checked = IsCheckedText(AParam.Text);
      QRect box = textRect;
      // In a row taller than the default the mark is kept to a band of default height in the
      // middle. With a default of 20 and 60 pixels of text area, the band begins 20 pixels down
      // and its top is lowered by 4 line widths.
      if (FDefaultRowHeight < textRect.height()) {
        const int top = textRect.top() + (textRect.height() - FDefaultRowHeight) / 2;
        box = QRect(QPoint(textRect.left(), top + 4 * AParam.GridLineWidth),
                    QPoint(textRect.right(), top + FDefaultRowHeight));
      }
      if (AParam.CheckStyle == ccsText) {
        ACanvas.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, AParam.CheckValues[checked]);
      } else if (AParam.CheckStyle == ccsImage) {
        if (images) {
          int index = -1;
          // In the image style the two check values are image numbers written as text. One that is
          // not a number becomes -1 and draws nothing.
          if (!TryStrToInt(AParam.CheckValues[checked], index)) index = -1;
          AParam.ImageIndex = index;
          if (index >= 0)
            ACanvas.drawPixmap(textRect.left() + AParam.ImageMargin,
                               textRect.top() + (textRect.height() - images->Height()) / 2,
                               images->Pixmap(index));
        }
      } else {
        // A flat box, as large as the row allows, in the middle of the band.
        const int side = std::max(0, std::min({13, box.height() - 2, box.width() - 2}));
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = QRect(box.left() + (box.width() - side) / 2,
                            box.top() + (box.height() - side) / 2, side, side);
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        option.features = QStyleOptionButton::Flat;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &ACanvas, this);
      }
      break;
    }
    case cdsImage:
      if (images) {
        // The text is a comma-separated list of image numbers, and the position counts the entries
        // and not the images drawn. In "3,x,5" the second entry is skipped but leaves a gap one
        // image wide.
        const QStringList entries = AParam.Text.split(QLatin1Char(','));
        const int y = textRect.top() + (textRect.height() - images->Height()) / 2;
        for (int n = 0; n < entries.size(); ++n) {
          int index = -1;
          if (TryStrToInt(entries[n].trimmed(), index) && index >= 0 && index < images->Count())
            ACanvas.drawPixmap(textRect.left() + AParam.ImageMargin + n * images->Width(), y,
                               images->Pixmap(index));
        }
      }
      break;
    case cdsNameValue:
      // The cell keeps the short name and just the drawing shows the value from the table, so
      // copying the cell or sorting works on the name.
      drawText(NameValueText(AParam.PickList, AParam.Text));
      break;
  }
  return true;
}

void TExGrid::paintEvent(QPaintEvent* AEvent) {
  QPainter painter(viewport());
  PaintCells(painter, AEvent->rect());
}

// Works out which rows and columns are on screen, paints the cells that touch the clip area and
// lays the grid lines over them at the end.
void TExGrid::PaintCells(QPainter& APainter, const QRect& AClip) {
  const QRect area = viewport()->rect();
  APainter.fillRect(AClip, palette().color(QPalette::Base));
  const int line = FGridLineWidth;

  // The rows and columns on screen with their positions: the fixed ones, then from
  // TopRow (LeftCol) until the viewport ends.
  std::vector<std::pair<int, int>> rows;
  std::vector<std::pair<int, int>> cols;
  int y = 0;
  for (int r = 0; r < FRowCount && y < area.height(); ++r) {
    // This jump relies on FTopRow being at least FFixedRows; a smaller value would list a row
    // twice.
    if (r == FFixedRows) r = FTopRow;
    if (r >= FRowCount) break;
    if (FRowHeights[r] <= 0) continue;
    rows.emplace_back(r, y);
    y += FRowHeights[r] + line;
  }
  int x = 0;
  for (int c = 0; c < FColCount && x < area.width(); ++c) {
    if (c == FFixedCols) c = FLeftCol;
    if (c >= FColCount) break;
    if (FColWidths[c] <= 0) continue;
    cols.emplace_back(c, x);
    x += FColWidths[c] + line;
  }
  // The ends of the last row and column shown. Grid lines stop there instead of running on into
  // the empty part of the viewport.
  const int right = x;
  const int bottom = y;

  TCellParam base;
  base.Init(this);
  TCellParam param;
  for (const auto& [r, top] : rows) {
    if (top > AClip.bottom() || top + FRowHeights[r] < AClip.top()) continue;
    for (const auto& [c, left] : cols) {
      const QRect rect(left, top, FColWidths[c], FRowHeights[r]);
      if (!rect.intersects(AClip)) continue;
      // Each cell starts from a fresh copy of the prepared record. A handler may change many
      // fields for one cell, and without the copy they would spill over into the next. Running
      // Init once for the whole paint saves the palette lookups.
      param = base;
      FillCellParam(c, r, param, rect);
      if (DrawCellByParam(APainter, param) && OnDrawCell)
        OnDrawCell(this, c, r, param.Rect, APainter);
    }
  }

  if (line <= 0) return;
  const QColor lineColor = palette().color(QPalette::Mid);
  const int fixedRight = cols.empty() ? 0 : FixedWidth();
  const int fixedBottom = rows.empty() ? 0 : FixedHeight();
  for (const auto& [c, left] : cols) {
    const bool fixed = c < FFixedCols;
    // Fixed and normal columns have separate options for their lines, so one kind can be drawn
    // without the other.
    if (!(FOptions & (fixed ? goFixedVertLine : goVertLine))) continue;
    const int lineX = left + FColWidths[c];
    // A fixed column's line crosses every row, a normal one only the rows below the fixed
    // ones unless they draw vertical lines too.
    const int from = (fixed || (FOptions & goFixedVertLine)) ? 0 : fixedBottom;
    APainter.fillRect(QRect(lineX, from, line, bottom - from), lineColor);
  }
  for (const auto& [r, top] : rows) {
    const bool fixed = r < FFixedRows;
    if (!(FOptions & (fixed ? goFixedHorzLine : goHorzLine))) continue;
    const int lineY = top + FRowHeights[r];
    const int from = (fixed || (FOptions & goFixedHorzLine)) ? 0 : fixedRight;
    APainter.fillRect(QRect(from, lineY, right - from, line), lineColor);
  }
}

// Paints the whole grid, scrolled-away cells included, with its top left at the given point and
// returns the area covered. It is meant for a painter other than the screen's, so the ground is
// white and the lines black.
QRect TExGrid::Draw(QPainter& ACanvas, int AX, int AY) {
  const int line = FGridLineWidth;
  int width = 0;
  for (int c = 0; c < FColCount; ++c)
    if (FColWidths[c] > 0) width += FColWidths[c] + line;
  int height = 0;
  for (int r = 0; r < FRowCount; ++r)
    if (FRowHeights[r] > 0) height += FRowHeights[r] + line;
  // Each shown row and column brings the line after it; the extra line width is for the outer line
  // at the top and left.
  const QRect result(AX, AY, width + line, height + line);
  ACanvas.fillRect(result, Qt::white);

  if (line > 0) {
    int x = AX;
    // One round more than there are columns draws the closing line. A hidden column does not
    // advance x, so its line falls on the one before.
    for (int c = 0; c <= FColCount; ++c) {
      ACanvas.fillRect(QRect(x, AY, line, height + line), Qt::black);
      if (c < FColCount && FColWidths[c] > 0) x += FColWidths[c] + line;
    }
    int y = AY;
    for (int r = 0; r <= FRowCount; ++r) {
      ACanvas.fillRect(QRect(AX, y, width + line, line), Qt::black);
      if (r < FRowCount && FRowHeights[r] > 0) y += FRowHeights[r] + line;
    }
  }

  // GetCellParam reads these three switches, so they stay off until the method ends and the
  // selection is not painted into the picture.
  const THighlightOff highlightOff(FShowSelected, FShowSelectedRow, FShowSelectedCol);
  TCellParam base;
  base.Init(this);
  TCellParam param;
  int x = AX;
  for (int c = 0; c < FColCount; ++c) {
    int y = AY;
    for (int r = 0; r < FRowCount; ++r) {
      param = base;
      GetCellParam(c, r, param);
      if (param.Enabled) {
        // GetCellParam placed the cell for the screen, where it may not be visible at all; the
        // rectangle is therefore replaced by its place in this picture.
        param.Rect = QRect(x + line, y + line, FColWidths[c], FRowHeights[r]);
        DrawCellByParam(ACanvas, param);
      }
      if (FRowHeights[r] > 0) y += FRowHeights[r] + line;
    }
    if (FColWidths[c] > 0) x += FColWidths[c] + line;
  }
  return result;
}

// A hidden column adds no width here but still counts its line: widths of 50, -1 and 30 with a
// line of 1 give 1 + 51 + 1 + 31 = 84.
int TExGrid::TotalGridWidth() const {
  int width = FGridLineWidth;
  for (int c = 0; c < FColCount; ++c) width += std::max(0, FColWidths[c]) + FGridLineWidth;
  return width;
}

int TExGrid::TotalGridHeight() const {
  int height = FGridLineWidth;
  for (int r = 0; r < FRowCount; ++r) height += std::max(0, FRowHeights[r]) + FGridLineWidth;
  return height;
}

// --- cells and rows ---

void TExGrid::Clear(bool AOmitFixedRow) {
  HideEditor();
  // AOmitFixedRow spares row 0 and no more, whatever FixedRows says.
  const int from = AOmitFixedRow ? 1 : 0;
  for (size_t i = size_t(std::min(from, FRowCount)) * FColCount; i < FCells.size(); ++i)
    FCells[i] = QString();
  if (!FObjects.empty())
    std::fill(FObjects.begin() + std::min<size_t>(size_t(from) * FColCount, FObjects.size()),
              FObjects.end(), nullptr);
  // The view starts again at the first row that is not fixed.
  FTopRow = FFixedRows;
  // Set directly, so a reset of the current row by clearing does not raise OnCurrentCellChanged.
  FRow = FFixedRows;
  UpdateScrollBars();
  viewport()->update();
}

int TExGrid::InsertRow(int ARow) {
  return InsertRows(ARow, 1);
}

int TExGrid::InsertRows(int ARow, int ACount) {
  if (ARow < FFixedRows) throw EApplicationError(QStringLiteral("固定行より上には追加できません"));
  if (ACount <= 0) throw EApplicationError(QStringLiteral("挿入する行数の指定が不正です"));
  HideEditor();
  const int oldCount = FRowCount;
  if (ARow >= oldCount) {
    Resize(FColCount, oldCount + ACount);
    return oldCount - 1;
  }
  // The new rows go in before ARow, blank, without objects and at the default height. Texts,
  // objects and heights must grow at the same place, or the rows below would be matched with the
  // wrong data. FRow keeps its number, so it may now name another record.
  const size_t at = size_t(ARow) * FColCount;
  const size_t count = size_t(ACount) * FColCount;
  FCells.insert(FCells.begin() + at, count, QString());
  if (!FObjects.empty()) FObjects.insert(FObjects.begin() + at, count, nullptr);
  FRowHeights.insert(FRowHeights.begin() + ARow, ACount, FDefaultRowHeight);
  FRowCount += ACount;
  UpdateScrollBars();
  viewport()->update();
  return ARow;
}

int TExGrid::RemoveRow(int ARow) {
  if (ARow < 0 || ARow >= FRowCount)
    throw EListError(QStringLiteral("グリッドの行 %1 は範囲外です").arg(ARow));
  HideEditor();
  // The row's cells, its objects and its height are cut together. FRowCount follows by hand, so
  // the Resize below finds vectors that already have the right size.
  const size_t at = size_t(ARow) * FColCount;
  FCells.erase(FCells.begin() + at, FCells.begin() + at + FColCount);
  if (!FObjects.empty()) FObjects.erase(FObjects.begin() + at, FObjects.begin() + at + FColCount);
  FRowHeights.erase(FRowHeights.begin() + ARow);
  --FRowCount;
  // Resizing to the same size clamps the fixed rows and the current cell.
  Resize(FColCount, FRowCount);
  return ARow;
}

void TExGrid::MoveRow(int AFrom, int ATo) {
  if (AFrom < 0 || AFrom >= FRowCount || ATo < 0 || ATo >= FRowCount)
    throw EListError(QStringLiteral("グリッドの行 %1 は範囲外です").arg(AFrom < 0 ? AFrom : ATo));
  if (AFrom == ATo) return;
  HideEditor();
  // Rotating the stretch between the two rows moves one row and shifts the others by one. With
  // rows A B C D, moving 0 to 2 gives B C A D, and moving 2 to 0 gives C A B D. AWidth is the
  // number of entries per row: the column count for cells, 1 for heights.
  const auto rotate = [&](auto& AVector, int AWidth) {
    auto first = AVector.begin() + size_t(std::min(AFrom, ATo)) * AWidth;
    auto last = AVector.begin() + size_t(std::max(AFrom, ATo) + 1) * AWidth;
    if (AFrom < ATo)
      std::rotate(first, first + AWidth, last);
    else
      std::rotate(first, last - AWidth, last);
  };
  rotate(FCells, FColCount);
  if (!FObjects.empty()) rotate(FObjects, FColCount);
  rotate(FRowHeights, 1);
  UpdateScrollBars();
  // The current row number is left alone; the mouse code moves it onto the moved row afterwards.
  viewport()->update();
}

// Copies texts and objects of the rows from AStartRow to AEndRow and returns how many were copied.
// The target is emptied first but does not grow, so copying stops when its rows are used up.
int TExGrid::CopyRows(TExGrid* ADest, int AStartRow, int AEndRow, bool AIncludeHeader) {
  if (!ADest) return 0;
  ADest->Clear(!AIncludeHeader);
  // Without the header the target's own row 0 is kept and filling starts at row 1; with it, the
  // first copied row lands in row 0.
  int destRow = AIncludeHeader ? 0 : 1;
  const int cols = std::min(FColCount, ADest->FColCount);
  const int last = std::min(AEndRow, FRowCount - 1);
  int copied = 0;
  for (int r = std::max(0, AStartRow); r <= last && destRow < ADest->FRowCount; ++r, ++destRow) {
    for (int c = 0; c < cols; ++c) {
      ADest->FCells[ADest->CellIndex(c, destRow)] = FCells[CellIndex(c, r)];
      ADest->SetObjects(c, destRow, Objects(c, r));
    }
    ++copied;
  }
  ADest->viewport()->update();
  return copied;
}

void TExGrid::AssignGridSetting(TExGrid* ADest, bool ACopyHeader) {
  if (!ADest) return;
  // Counts and defaults come before the single widths, because setting a default overwrites every
  // column. The fixed counts come later, since they are clamped to the counts in force at that
  // moment.
  ADest->SetColCount(FColCount);
  ADest->SetDefaultColWidth(FDefaultColWidth);
  ADest->SetRowCount(FRowCount);
  ADest->SetDefaultRowHeight(FDefaultRowHeight);
  ADest->setFont(font());
  for (int c = 0; c < FColCount; ++c) {
    ADest->SetColPixels(c, FColWidths[c]);
    if (ACopyHeader && FRowCount > 0) {
      ADest->SetCells(c, 0, FCells[CellIndex(c, 0)]);
      ADest->SetObjects(c, 0, Objects(c, 0));
    }
  }
  for (int r = 0; r < FRowCount; ++r) ADest->SetRowHeights(r, FRowHeights[r]);
  ADest->SetFixedCols(FFixedCols);
  ADest->SetFixedRows(FFixedRows);
  CopyLookTo(*ADest);
  ADest->UpdateScrollBars();
  ADest->viewport()->update();
}

// Copies fields directly, without the setters and their repaints, so the caller has to refresh the
// target. The copied OnGetCellParam handler is then called with the target grid and the target's
// own row numbers, not those of this grid.
void TExGrid::CopyLookTo(TExGrid& ADest) const {
  ADest.setFont(font());
  ADest.setPalette(palette());
  ADest.FGridLineWidth = FGridLineWidth;
  ADest.FFixedColColor = FFixedColColor;
  ADest.FFixedRowColor = FFixedRowColor;
  ADest.FFixedColGradientColor = FFixedColGradientColor;
  ADest.FFixedRowGradientColor = FFixedRowGradientColor;
  ADest.FFixedColStyle = FFixedColStyle;
  ADest.FFixedRowStyle = FFixedRowStyle;
  ADest.FImages = FImages;
  ADest.OnGetCellParam = OnGetCellParam;
}

// Takes out thousands commas, the two yen signs and the backslash, which Japanese encodings use
// for the yen sign: "¥1,234" gives 1234. Text that still does not convert gives ADef.
int TExGrid::CellToInt(int ACol, int ARow, int ADef) const {
  QString text = Cells(ACol, ARow);
  text.remove(QLatin1Char(',')).remove(QLatin1Char('\\')).remove(QChar(0xA5)).remove(QChar(0xFFE5));
  int value = 0;
  return TryStrToInt(text, value) ? value : ADef;
}

// The percent sign is dropped without dividing, so "12.5%" gives 12.5.
double TExGrid::CellToFloat(int ACol, int ARow, double ADef) const {
  QString text = Cells(ACol, ARow);
  text.remove(QLatin1Char(','))
      .remove(QLatin1Char('\\'))
      .remove(QChar(0xA5))
      .remove(QChar(0xFFE5))
      .remove(QLatin1Char('%'));
  double value = 0;
  return TryStrToFloat(text, value) ? value : ADef;
}

// Orders the rows below the fixed ones by the text in FSortCol. Fewer than two such rows or a
// column outside the grid leave everything as it is.
void TExGrid::Sort() {
  if (FSortCol < 0 || FSortCol >= FColCount || FRowCount - FFixedRows < 2) return;
  HideEditor();
  // Row numbers are sorted first and the data moved once afterwards, so the comparisons can read
  // unmoved cells.
  std::vector<int> order(FRowCount - FFixedRows);
  std::iota(order.begin(), order.end(), FFixedRows);
  const int col = FSortCol;
  std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
    const int compare =
        QString::compare(FCells[CellIndex(col, A)], FCells[CellIndex(col, B)], Qt::CaseSensitive);
    // Both directions use a strict comparison, as std::stable_sort demands, and equal rows keep
    // their order in either. Cells compare as text, so "10" comes before "9".
    return FSortDesc ? compare > 0 : compare < 0;
  });
  std::vector<QString> cells(FCells.size());
  std::vector<TObject*> objects(FObjects.size());
  std::vector<int> heights(FRowHeights);
  // The fixed rows are carried over unchanged, because the new vectors replace the old ones
  // completely.
  for (int r = 0; r < FFixedRows; ++r)
    for (int c = 0; c < FColCount; ++c) {
      cells[CellIndex(c, r)] = std::move(FCells[CellIndex(c, r)]);
      if (!objects.empty()) objects[CellIndex(c, r)] = FObjects[CellIndex(c, r)];
    }
  for (size_t i = 0; i < order.size(); ++i) {
    const int to = FFixedRows + int(i);
    const int from = order[i];
    // The height travels with its row, which also keeps a hidden row hidden at its new place.
    heights[to] = FRowHeights[from];
    for (int c = 0; c < FColCount; ++c) {
      cells[CellIndex(c, to)] = std::move(FCells[CellIndex(c, from)]);
      if (!objects.empty()) objects[CellIndex(c, to)] = FObjects[CellIndex(c, from)];
    }
  }
  FCells.swap(cells);
  FObjects.swap(objects);
  FRowHeights.swap(heights);
  UpdateScrollBars();
  viewport()->update();
}

// --- columns ---

void TExGrid::AutoColumnWidth(bool AIncludeFixed, int ACol, int AMinWidth, int AMaxWidth,
                              bool AForceChange) {
  // Fits one column to its widest text. A negative AMinWidth takes the present width as the lower
  // limit, so the column can only grow, unless AMaxWidth cuts it.
  if (ACol < 0 || ACol >= FColCount) return;
  if (FColWidths[ACol] <= 0 && !AForceChange) return;
  // The limits are in the standard font's pixels, the measured texts in drawn ones.
  int width = AMinWidth < 0 ? FColWidths[ACol] : TUIUtils::FontScaled(AMinWidth);
  const QFontMetrics metrics(font());
  // One letter's width is added to each measured text as spare room beside it.
  const QString w = QStringLiteral("W");
  for (int r = AIncludeFixed ? 0 : FFixedRows; r < FRowCount; ++r) {
    const QString& text = FCells[CellIndex(ACol, r)];
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
      width = std::max(width, metrics.horizontalAdvance(text + w));
      continue;
    }
    // For text with breaks the widest line counts. Splitting at the line feed leaves the carriage
    // return of a CR LF pair behind, so it is removed before measuring.
    for (const QString& part : text.split(QLatin1Char('\n'))) {
      QString line = part;
      line.remove(QLatin1Char('\r'));
      width = std::max(width, metrics.horizontalAdvance(line + w));
    }
  }
  // Applied last, so the upper limit beats the lower one; 0 or less means no upper limit.
  if (AMaxWidth > 0) width = std::min(width, TUIUtils::FontScaled(AMaxWidth));
  SetColPixels(ACol, width);
}

// AWidths lists the wanted widths in the standard font's units, and a column with 0 or less there
// is left as it is. Columns get the wanted width if all of them fit; otherwise they give up space
// their texts do not need.
void TExGrid::FitColumnsIntoView(const std::vector<int>& AWidths) {
  const QFontMetrics metrics(font());
  std::vector<int> given(size_t(FColCount), 0);
  std::vector<int> tight(size_t(FColCount), 0);
  // From the grid's own width: the viewport follows it only after a resize is handled.
  int room = width() - 2 * frameWidth() -
             (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
  int needed = 0;
  int tightNeeded = 0;
  for (int c = 0; c < FColCount && c < int(AWidths.size()); ++c) {
    if (AWidths[c] <= 0) continue;
    given[c] = TUIUtils::FontScaled(AWidths[c]);
    int text = 0;
    for (int r = 0; r < FRowCount; ++r)
      text = std::max(text, metrics.horizontalAdvance(FCells[CellIndex(c, r)] + QLatin1Char('W')));
    // The least width a column is pressed to: its widest text, but not more than was asked for.
    tight[c] = std::min(given[c], text);
    room -= FGridLineWidth;
    needed += given[c];
    tightNeeded += tight[c];
  }
  // slack is what the columns could give up in total, spare what is left in the view once all have
  // their tight width. Even with too little room for the tight widths, spare stays at 0 and
  // columns are not cut further.
  const int slack = needed - tightNeeded;
  const int spare = std::max(0, room - tightNeeded);
  for (int c = 0; c < FColCount && c < int(AWidths.size()); ++c) {
    if (AWidths[c] <= 0) continue;
    // Wanted 100 and 200, texts 60 and 80, room 240: slack is 160 and spare 100, so the widths
    // become 60 + 40 * 100 / 160 = 85 and 80 + 120 * 100 / 160 = 155. The division runs only if
    // slack exceeds spare, so slack cannot be 0 there.
    SetColPixels(c, slack <= spare ? given[c] : tight[c] + (given[c] - tight[c]) * spare / slack);
  }
}

void TExGrid::AutoAllColumnWidth(bool AIncludeFixed, int AMinWidth, int AMaxWidth,
                                 const TColumnSet& AOmitCols) {
  for (int c = 0; c < FColCount; ++c) {
    // The size test comes first because std::bitset::test throws beyond its size; such columns
    // cannot be left out.
    if (c < int(AOmitCols.size()) && AOmitCols.test(c)) continue;
    AutoColumnWidth(AIncludeFixed, c, AMinWidth, AMaxWidth, false);
  }
}

void TExGrid::SetColVisible(int ACol, bool AVisible) {
  if (ACol < 0 || ACol >= FColCount) return;
  const bool visible = FColWidths[ACol] > 0;
  if (visible == AVisible) return;
  // Hiding stores -1 and so forgets the old width; a column shown again gets the default one.
  SetColWidths(ACol, AVisible ? FDefaultColWidth : -1);
  if (OnColVisibleChange) OnColVisibleChange(this, ACol);
}

void TExGrid::ShowColumnSelector() {
  // Made at first use and kept for later calls. The grid is its parent, so Qt deletes it with the
  // grid.
  if (!FColumnSelector) FColumnSelector = new TExGridColumnSelector(this);
  FColumnSelector->Show();
}

void TExGrid::ShowColumnSelector(int AX, int AY) {
  if (!FColumnSelector) FColumnSelector = new TExGridColumnSelector(this);
  FColumnSelector->ShowAt(AX, AY);
}

// --- menus and export ---

void TExGrid::BuildPopupMenus() {
  QMenu* popup = FPopupMenu.get();
  popup->clear();
  // The constructor builds the menu before a handler can be set, so these two events take part
  // only when the menus are built again. One puts entries before the copy entry, the other after
  // it.
  if (OnBeforeBuildPopupMenus) OnBeforeBuildPopupMenus(this, popup);
  QAction* copy = popup->addAction(QStringLiteral("コピー"));
  SetObjectTag(copy, 10);
  QObject::connect(copy, &QAction::triggered, this, Guarded([this] { CopyClipboardText(); }));
  if (OnAfterBuildPopupMenus) OnAfterBuildPopupMenus(this, popup);
}

void TExGrid::CopyClipboardText() {
  // Takes the stored text, not what a handler or a name=value table makes the cell show. Without a
  // current cell the clipboard gets empty text.
  QApplication::clipboard()->setText(Cells(FCol, FRow));
}

void TExGrid::contextMenuEvent(QContextMenuEvent* AEvent) {
  FPopupMenu->popup(AEvent->globalPos());
  AEvent->accept();
}

// Hands one finished line per shown row to ALine; hidden rows and columns are left out. The text
// is the one OnGetCellParam supplies, and OnSaveToCSV may still change it.
void TExGrid::CsvLines(bool AIncludeFixedRow, const std::function<void(const QString&)>& ALine) {
  TCellParam base;
  base.Init(this);
  TCellParam param;
  for (int r = AIncludeFixedRow ? 0 : FFixedRows; r < FRowCount; ++r) {
    if (FRowHeights[r] <= 0) continue;
    QStringList items;
    for (int c = 0; c < FColCount; ++c) {
      if (FColWidths[c] <= 0) continue;
      // The fresh copy of the base record is needed on each round, also because the text is moved
      // out of param further down.
      param = base;
      GetCellParam(c, r, param);
      if (OnSaveToCSV) OnSaveToCSV(this, c, r, param.Text);
      items.append(std::move(param.Text));
    }
    // Each cell as it opens in a spreadsheet: a text that reads as a formula stays text.
    ALine(CsvLine(std::move(items)));
  }
}

bool TExGrid::SaveToCSV(TStringList* ASL, bool AIncludeFixedRow) {
  // Null is the one case that gives false; an empty grid empties the list and gives true.
  if (!ASL) return false;
  ASL->Clear();
  CsvLines(AIncludeFixedRow, [ASL](const QString& ALine) { ASL->Add(ALine); });
  return true;
}

bool TExGrid::SaveToCSVFile(const QString& AFileName, bool AIncludeFixedRow) {
  try {
    QString text;
    const QString lineBreak = QStringLiteral("\r\n");
    CsvLines(AIncludeFixedRow, [&](const QString& ALine) {
      text += ALine;
      text += lineBreak;
    });
    // The complete text is built and encoded before the file is opened. If a handler or the
    // encoding throws, an existing file has not been cut short yet.
    const QByteArray bytes = EncodeCp932(text);
    text.clear();
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    // Buffered data may fail only when it is really written, for example on a full disk, so the
    // flush belongs to the result.
    return file.flush() && file.error() == QFileDevice::NoError;
  } catch (const std::exception&) {
    return false;
  }
}

// --- printing ---

void TExGrid::ClearPrintPages() {
  FPrintPages.clear();
  FPrintPageCount = 0;
  FPrintRowsPerPage = 0;
}

int TExGrid::BuildPrintPages(QPainter& ACanvas, int AY) {
  const QRect page =
      ACanvas.hasClipping() ? ACanvas.clipBoundingRect().toAlignedRect() : ACanvas.window();
  return BuildPrintPages(page, AY);
}

// Splits the rows over pages and keeps one small grid per page for printing. Earlier pages are
// dropped first, so pointers from GetPrintPages are no longer valid after this call.
int TExGrid::BuildPrintPages(const QRect& APageRect, int AY) {
  ClearPrintPages();
  const int line = FGridLineWidth;
  const int bottom = APageRect.top() + APageRect.height();
  // Rows are counted as Draw lays them out: the top line, then each shown row with the
  // line below it.
  const int headerBottom = AY + line + FixedHeight();

  // Each page takes the shown data rows that fit below its fixed rows, and at least one.
  std::vector<std::vector<int>> pages;
  int y = headerBottom;
  for (int r = FFixedRows; r < FRowCount; ++r) {
    if (FRowHeights[r] <= 0) continue;
    const int need = FRowHeights[r] + line;
    // With a page of 100, a line of 1 and one fixed row of 20, data starts at 22. Rows of 20 take
    // 21 each, so three reach 85 and the fourth would reach 106 and starts a new page. A row too
    // tall for a page still gets placed, on a page of its own.
    if (pages.empty() || (!pages.back().empty() && y + need > bottom)) {
      pages.emplace_back();
      y = headerBottom;
    }
    pages.back().push_back(r);
    y += need;
  }

  for (const std::vector<int>& rows : pages) {
    // Each page is a full grid without a parent, owned by FPrintPages. It has no object name, so
    // its destructor writes no column widths to the display store.
    auto grid = std::make_unique<TExGrid>();
    TExGrid& pageGrid = *grid;
    CopyLookTo(pageGrid);
    // Set before Resize, which gives new rows and columns these defaults.
    pageGrid.FDefaultColWidth = FDefaultColWidth;
    pageGrid.FDefaultRowHeight = FDefaultRowHeight;
    pageGrid.Resize(FColCount, FFixedRows + int(rows.size()));
    // The fixed counts follow Resize, which would clamp them against the counts it sets. Each page
    // has at least one data row, so the rule that one row is not fixed holds.
    pageGrid.FFixedRows = FFixedRows;
    pageGrid.FFixedCols = FFixedCols;
    pageGrid.FColWidths = FColWidths;
    // Turns off the selection colours in FillCellParam, whatever the page grid's current cell is.
    pageGrid.FIsPrinting = true;
    // The heights are copied with the texts, because the layout above was reckoned with them.
    const auto copyRow = [&](int AFrom, int ATo) {
      pageGrid.FRowHeights[ATo] = FRowHeights[AFrom];
      for (int c = 0; c < FColCount; ++c) {
        pageGrid.FCells[pageGrid.CellIndex(c, ATo)] = FCells[CellIndex(c, AFrom)];
        pageGrid.SetObjects(c, ATo, Objects(c, AFrom));
      }
    };
    // Repeats the fixed rows at the head of each page; the data rows then follow from row
    // FFixedRows on.
    for (int r = 0; r < FFixedRows; ++r) copyRow(r, r);
    for (size_t i = 0; i < rows.size(); ++i) copyRow(rows[i], FFixedRows + int(i));
    FPrintPages.push_back(std::move(grid));
  }
  FPrintPageCount = int(FPrintPages.size());
  // Counts the fixed rows too and describes the first page. Later pages may hold a different
  // number when row heights differ. Without data rows there are no pages and it is 0.
  FPrintRowsPerPage = pages.empty() ? 0 : FFixedRows + int(pages.front().size());
  return FPrintPageCount;
}

// An index past the end gives null, not an error, so a caller can go on until it gets null; a
// negative one throws. The grid stays owned by the page list.
TExGrid* TExGrid::GetPrintPages(int AIndex) const {
  if (AIndex < 0) throw EListError(QStringLiteral("印刷ページ %1 は範囲外です").arg(AIndex));
  return AIndex < int(FPrintPages.size()) ? FPrintPages[AIndex].get() : nullptr;
}

// --- display store ---

namespace {

// A relative name is resolved against the current directory. The result is stored back in
// FStoreFileName, so a later change of directory does not lead to another file.
QString DisplayStoreFile(const QString& AName) {
  return QFileInfo(AName.isEmpty() ? QStringLiteral("display.ini") : AName).absoluteFilePath();
}

}  // namespace

void TExGrid::SaveDisplaySettings() {
  // Saving needs the global switch, the grid's own setting, resizable columns and an object name.
  // The name is the section in the file, so two grids with one name and one file would overwrite
  // each other.
  if (!GDisplayStore || !FStoreColWidths || !FColSizing || objectName().isEmpty()) return;
  FStoreFileName = DisplayStoreFile(FStoreFileName);
  TLocalSetting store(FStoreFileName);
  for (int c = 0; c < FColCount; ++c)
    store.WriteInteger(objectName(), QString::number(c), ColWidths(c));
}

void TExGrid::LoadDisplaySettings() {
  if (!GDisplayStore || objectName().isEmpty()) return;
  FStoreFileName = DisplayStoreFile(FStoreFileName);
  const TLocalSetting store(FStoreFileName);
  for (int c = 0; c < FColCount; ++c) {
    // -99 stands for a missing entry, and the test below takes values from -89 up. A stored -1
    // therefore hides the column again, while a missing entry leaves its width alone.
    const int width = store.ReadInteger(objectName(), QString::number(c), -99);
    if (width >= -89) SetColWidths(c, width);
  }
}

// --- mouse ---

int TExGrid::ColumnBorderAt(int AX, int AY) const {
  if (!FColSizing || AY >= FixedHeight()) return -1;
  int x = 0;
  for (int c = 0; c < FColCount && x < viewport()->width(); ++c) {
    if (c == FFixedCols) c = FLeftCol;
    if (c >= FColCount) break;
    if (FColWidths[c] <= 0) continue;
    x += FColWidths[c] + FGridLineWidth;
    // x is the far edge of the column's line. For a first column of 50 with a line of 1 that is
    // 51, so 48 to 54 takes hold of it. With very narrow columns the leftmost match wins.
    if (std::abs(AX - x) <= kSizingGrip) return c;
  }
  return -1;
}

void TExGrid::mousePressEvent(QMouseEvent* AEvent) {
  const QPoint pos = AEvent->position().toPoint();
  if (AEvent->button() == Qt::LeftButton) {
    const int border = ColumnBorderAt(pos.x(), pos.y());
    // A grip on a border comes before everything else: the focus, the current cell and the click
    // events stay untouched. FSizingCol then tells the move and release handlers that a drag is
    // on.
    if (border >= 0) {
      HideEditor();
      FSizingCol = border;
      FSizingStart = pos.x();
      FSizingWidth = FColWidths[border];
      return;
    }
  }
  setFocus(Qt::MouseFocusReason);
  int col = -1;
  int row = -1;
  MouseToCell(pos.x(), pos.y(), col, row);
  if (AEvent->button() != Qt::LeftButton) {
    // Other buttons only move the current cell, as the platform grid does.
    if (col >= FFixedCols && row >= FFixedRows) MoveCurrent(FRowSelect ? FCol : col, row, false);
    return;
  }
  // Clicks outside the data rows end here. A header click moves the current column only when the
  // selected column is highlighted, and then raises OnFixedClick; a click past the last cell
  // raises OnClientClick.
  if (col < 0 || row < 0 || row < FFixedRows) {
    if (row >= 0 && row < FFixedRows && col >= 0) {
      if (col >= FFixedCols && FShowSelectedCol) MoveCurrent(col, FRow, false);
      viewport()->update();
      if (OnFixedClick) OnFixedClick(this, col, row);
    } else if (OnClientClick) {
      OnClientClick(this);
    }
    return;
  }
  // The row is moved first, with the present column, and the column follows below when it applies.
  // One click can therefore ask SelectCell twice and raise two change events.
  MoveCurrent(FCol, row, false);
  // A row is picked up by its fixed cell, or anywhere in it if there are no fixed columns and
  // whole rows are selected.
  if ((FOptions & goRowMoving) && (col < FFixedCols || (FFixedCols == 0 && FRowSelect))) {
    HideEditor();
    FMovingRow = row;
  }
  if (col < FFixedCols) {
    viewport()->update();
    if (OnFixedClick) OnFixedClick(this, col, row);
  } else if (FReadOnly) {
    HideEditor();
    viewport()->update();
    if (!FRowSelect) MoveCurrent(col, row, false);
  } else {
    if (!FRowSelect) MoveCurrent(col, row, false);
    // The clicked cell decides, also when the whole row is selected; a cell that refused
    // the selection is left alone.
    if (FRow == row && (FRowSelect || FCol == col)) {
      // Described again after the moves above, whose handlers may have changed the cell or its
      // rights.
      TCellParam param;
      param.Init(this);
      GetCellParam(col, row, param);
      if (!param.Enabled || !param.AllowEdit) {
        HideEditor();
        viewport()->update();
      } else if (param.DrawStyle == cdsCheck) {
        // A check cell is switched by the click itself, so no editor opens on it.
        HideEditor();
        ToggleCheck(col, row, param);
      } else if (!FRowSelect) {
        ShowEditor();
      }
    }
  }
  // Comes last, so the handler sees the cell already selected and a check already switched. Clicks
  // on fixed columns arrive here too, after OnFixedClick.
  if (OnCellClick) OnCellClick(this, col, row);
}

void TExGrid::ToggleCheck(int ACol, int ARow, const TCellParam& AParam) {
  // Decides by the stored text and writes "1" or "0", so a cell holding "yes" becomes "0". Going
  // through SetEditText raises OnSetEditText before OnCheck.
  const bool checked = !IsCheckedText(FCells[CellIndex(ACol, ARow)]);
  SetEditText(ACol, ARow, checked ? QStringLiteral("1") : QStringLiteral("0"));
  if (OnCheck) OnCheck(this, ACol, ARow, checked);
  if (AParam.FullRepaint) viewport()->update();
}

void TExGrid::mouseMoveEvent(QMouseEvent* AEvent) {
  const QPoint pos = AEvent->position().toPoint();
  if (FSizingCol >= 0) {
    // The width is reckoned from the start of the drag, not from the last move, so rounding cannot
    // add up. Starting at 80 wide, a pull of 30 to the right gives 110. The minimum of 1 keeps a
    // drag from hiding the column.
    SetColPixels(FSizingCol, std::max(1, FSizingWidth + pos.x() - FSizingStart));
    return;
  }
  if (FMovingRow >= 0) {
    int col = -1;
    int row = -1;
    MouseToCell(pos.x(), pos.y(), col, row);
    // During a row drag just the cursor changes; the row itself moves when the button is released.
    viewport()->setCursor(row >= FFixedRows && row != FMovingRow ? Qt::DragMoveCursor
                                                                 : Qt::ArrowCursor);
    return;
  }
  viewport()->setCursor(ColumnBorderAt(pos.x(), pos.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
  QAbstractScrollArea::mouseMoveEvent(AEvent);
}

void TExGrid::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (FSizingCol >= 0) {
    const int col = FSizingCol;
    // Cleared before the handler runs, so mouse moves that arrive while it works no longer resize
    // the column.
    FSizingCol = -1;
    if (OnColumnResized) OnColumnResized(this, col);
  }
  if (FMovingRow >= 0) {
    const int from = FMovingRow;
    FMovingRow = -1;
    viewport()->setCursor(Qt::ArrowCursor);
    const QPoint pos = AEvent->position().toPoint();
    int col = -1;
    int to = -1;
    MouseToCell(pos.x(), pos.y(), col, to);
    // Both rows are checked against the present count, because rows may have gone during the drag.
    if (to >= FFixedRows && to < FRowCount && to != from && from < FRowCount) {
      MoveRow(from, to);
      // The current row follows the data: the row just dropped becomes the current one.
      MoveCurrent(FCol, to, false);
      if (OnRowMoved) OnRowMoved(this, from, to);
    }
  }
  AEvent->accept();
}

void TExGrid::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  if (OnDblClick) OnDblClick(this);
  AEvent->accept();
}

// --- keys and focus ---

bool TExGrid::EnterPressed() {
  TCellParam param;
  param.Init(this);
  GetCellParam(FCol, FRow, param);
  const TExDirectionOfEnterPressed direction = param.EnterDirection;
  const TExDirectionOfEnterPressed wrap = param.EnterWrapDirection;
  if (direction == doeNone) return false;
  int col = FCol;
  int row = FRow;
  const int firstRow = FFixedRows;
  const int lastRow = FRowCount - 1;
  const int firstCol = FFixedCols;
  const int lastCol = FColCount - 1;
  // Steps one of the two by ADirection within its bounds; true when it moved.
  const auto step = [&](TExDirectionOfEnterPressed ADirection) {
    switch (ADirection) {
      case doeUp:
        if (row > firstRow) return --row, true;
        return false;
      case doeDown:
        if (row < lastRow) return ++row, true;
        return false;
      case doeLeft:
        if (col > firstCol) return --col, true;
        return false;
      case doeRight:
        if (col < lastCol) return ++col, true;
        return false;
      default:
        return false;
    }
  };
  // The second direction is tried only at the end of the first. With right and down, Enter in the
  // last column of row 2 goes to the first column of row 3. If the second is blocked too, the cell
  // stays as it is.
  if (!step(direction) && step(wrap)) {
    switch (direction) {
      case doeUp:
        row = lastRow;
        break;
      case doeDown:
        row = firstRow;
        break;
      case doeLeft:
        col = lastCol;
        break;
      case doeRight:
        col = firstCol;
        break;
      default:
        break;
    }
  }
  MoveCurrent(col, row, true);
  return true;
}

void TExGrid::keyPressEvent(QKeyEvent* AEvent) {
  int key = AEvent->key();
  if (OnKeyDown) {
    // The key is passed so that the handler can replace it, and 0 swallows the event. The
    // replacement steers the switch below; the copy shortcut and typed text are still read from
    // the event itself.
    OnKeyDown(this, key, AEvent->modifiers());
    if (key == 0) return;
  }
  const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
  const int firstRow = FFixedRows;
  const int firstCol = FFixedCols;
  // The next shown row (column) from AFrom by AStep that the user may select.
  const auto nextRow = [&](int AFrom, int AStep) {
    for (int r = AFrom + AStep; r >= firstRow && r < FRowCount; r += AStep)
      if (FRowHeights[r] > 0) return r;
    // With no shown row further on, the start comes back, and MoveCurrent then does no more than
    // scroll it into view.
    return AFrom;
  };
  const auto nextCol = [&](int AFrom, int AStep) {
    for (int c = AFrom + AStep; c >= firstCol && c < FColCount; c += AStep)
      if (FColWidths[c] > 0) return c;
    return AFrom;
  };
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!EnterPressed() && !FReadOnly) ShowEditor();
      return;
    case Qt::Key_Up:
      MoveCurrent(FCol, nextRow(FRow, -1), true);
      return;
    case Qt::Key_Down:
      MoveCurrent(FCol, nextRow(FRow, 1), true);
      return;
    case Qt::Key_Left:
      // With whole rows selected there is no current column to move, so the arrow keys scroll
      // sideways by one column.
      if (FRowSelect)
        SetLeftCol(FLeftCol - 1);
      else
        MoveCurrent(nextCol(FCol, -1), FRow, true);
      return;
    case Qt::Key_Right:
      if (FRowSelect)
        SetLeftCol(FLeftCol + 1);
      else
        MoveCurrent(nextCol(FCol, 1), FRow, true);
      return;
    case Qt::Key_PageUp:
      // Pages by the number of rows that fit whole, at least one, and stops at the first row that
      // is not fixed.
      MoveCurrent(FCol, std::max(firstRow, FRow - std::max(1, VisibleRowCount())), true);
      return;
    case Qt::Key_PageDown:
      MoveCurrent(FCol, std::min(FRowCount - 1, FRow + std::max(1, VisibleRowCount())), true);
      return;
    case Qt::Key_Home:
      if (ctrl)
        MoveCurrent(FCol, firstRow, true);
      else if (!FRowSelect)
        MoveCurrent(firstCol, FRow, true);
      return;
    case Qt::Key_End:
      if (ctrl)
        MoveCurrent(FCol, FRowCount - 1, true);
      else if (!FRowSelect)
        MoveCurrent(FColCount - 1, FRow, true);
      return;
    case Qt::Key_F2:
      if (!FReadOnly) ShowEditor();
      return;
    default:
      break;
  }
  if (AEvent->matches(QKeySequence::Copy)) {
    CopyClipboardText();
    return;
  }
  const QString text = AEvent->text();
  if (!FReadOnly && !text.isEmpty() && text.at(0).isPrint() && !ctrl) {
    // Remembered before ShowEditor, which sets FEditing, because only a newly opened editor is to
    // be emptied.
    const bool starting = !FEditing;
    ShowEditor();
    if (FEditing) {
      // The first key typed replaces the cell's text.
      if (starting) FInplaceEditor->clear();
      // The key is passed on as a new event, so it goes through the editor's own key filter. If
      // ShowEditor refused the cell, the key is dropped.
      QKeyEvent copy(AEvent->type(), AEvent->key(), AEvent->modifiers(), text);
      QApplication::sendEvent(FInplaceEditor, &copy);
    }
    return;
  }
  QAbstractScrollArea::keyPressEvent(AEvent);
}

void TExGrid::focusInEvent(QFocusEvent* AEvent) {
  QAbstractScrollArea::focusInEvent(AEvent);
  // With HideSelection the highlight depends on the focus, so gaining or losing it needs a
  // repaint.
  if (FHideSelection) viewport()->update();
}

void TExGrid::focusOutEvent(QFocusEvent* AEvent) {
  QAbstractScrollArea::focusOutEvent(AEvent);
  if (FHideSelection) viewport()->update();
}

// --- the editor ---

bool TExGrid::EditorMode() const {
  return FEditing;
}

void TExGrid::SetEditorMode(bool AValue) {
  if (AValue)
    ShowEditor();
  else
    HideEditor();
}

// Gives the text to start editing with. In a name=value cell holding "1" with 1=Open, the editor
// shows "Open"; OnGetEditText can still replace it.
QString TExGrid::GetEditText(int ACol, int ARow) {
  TCellParam param;
  param.Init(this);
  GetCellParam(ACol, ARow, param);
  QString text = Cells(ACol, ARow);
  if (param.DrawStyle == cdsNameValue && param.PickList) text = param.PickList->Values(text);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

// The way back from the editor to the cell. It runs for each change typed, not once at the end, so
// OnSetEditText handlers see half-finished text too.
void TExGrid::SetEditText(int ACol, int ARow, const QString& AValue) {
  TCellParam param;
  param.Init(this);
  GetCellParam(ACol, ARow, param);
  QString value = AValue;
  // Text that already is a name is stored as it is. Otherwise the values are searched without
  // regard to case, so "open" is stored as "1" when the table holds 1=Open. Without a match the
  // typed text itself is stored.
  if (param.DrawStyle == cdsNameValue && param.PickList && param.PickList->IndexOfName(value) < 0) {
    const TStringList& table = *param.PickList;
    for (int i = 0; i < table.Count(); ++i)
      if (QString::compare(table.ValueFromIndex(i), value, Qt::CaseInsensitive) == 0) {
        value = table.Names(i);
        break;
      }
  }
  SetCells(ACol, ARow, value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, value);
}

// Opens the editor on the current cell, or quietly does nothing when the grid, the cell or its
// drawing style does not allow it. Callers that need to know look at FEditing afterwards.
void TExGrid::ShowEditor() {
  if (FEditing || FReadOnly || FCol < FFixedCols || FRow < FFixedRows || FCol >= FColCount ||
      FRow >= FRowCount)
    return;
  TCellParam param;
  param.Init(this);
  GetCellParam(FCol, FRow, param);
  if (!param.Enabled || !param.AllowEdit || param.DrawStyle == cdsCheck) return;
  // Scrolling comes before the rectangle is asked for, since a cell out of view has none.
  ScrollIntoView(FCol, FRow);
  const QRect rect = CellRect(FCol, FRow);
  if (rect.isEmpty()) return;
  // Escape restores this stored text. It is kept in its raw form, not as the editor shows it.
  FEditOriginal = Cells(FCol, FRow);
  FInplaceEditor->UpdateContents();
  {
    // Loading the text must not reach listeners of the editor as if the user had changed it.
    const QSignalBlocker block(FInplaceEditor);
    FInplaceEditor->setText(GetEditText(FCol, FRow));
  }
  FInplaceEditor->setGeometry(rect);
  FEditing = true;
  FInplaceEditor->show();
  FInplaceEditor->setFocus(Qt::OtherFocusReason);
  FInplaceEditor->selectAll();
}

void TExGrid::HideEditor() {
  if (!FEditing) return;
  // Cleared first, because hiding moves the focus and can lead back into this method. It also
  // stops CloseUp from handing the focus back to the editor.
  FEditing = false;
  FInplaceEditor->CloseUp(false);
  // Also in a window not active now: a hidden editor must not stay the widget its window
  // hands the keys to.
  const bool hadFocus = FInplaceEditor->hasFocus() || window()->focusWidget() == FInplaceEditor;
  FInplaceEditor->hide();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

// Ends editing. Since the cell was updated during typing, accepting just closes, while cancelling
// writes the original text back through SetEditText, so OnSetEditText hears of that as well.
void TExGrid::EditorDone(bool AAccept) {
  if (!FEditing) return;
  if (!AAccept && Cells(FCol, FRow) != FEditOriginal) SetEditText(FCol, FRow, FEditOriginal);
  HideEditor();
}

// An empty list of allowed keys lets everything through. Otherwise a character must be in the
// list, which rules out full-width digits, for instance.
bool TExGrid::CanEditAcceptKey(QChar AKey) const {
  const QString& allowed = FInplaceEditor->AllowedKeys();
  if (allowed.isEmpty()) return true;
  return AKey.unicode() <= 255 && allowed.contains(AKey);
}

// --- the column chooser ---

TExGridColumnSelector::TExGridColumnSelector(TExGrid* AGrid) : QListWidget(AGrid), FGrid(AGrid) {
  // A tool window that opens without taking the activation, so the grid's window stays the active
  // one while columns are chosen.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("表示する列"));
  hide();
  connect(this, &QListWidget::itemChanged, this,
          Guarded([this](QListWidgetItem* AItem) { ItemChanged(AItem); }));
}

// Builds one entry per column in column order; ItemChanged depends on this, as it takes the
// entry's row for the column number.
void TExGridColumnSelector::Fill() {
  // Setting the check states raises itemChanged, and without this flag filling the list would
  // change the columns it describes.
  FFilling = true;
  clear();
  const QFontMetrics metrics(font());
  const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  int width = FGrid->DefaultColWidth();
  for (int c = 0; c < FGrid->ColCount(); ++c) {
    QString caption = FGrid->FixedRows() > 0 ? FGrid->Cells(c, 0) : QString::number(c);
    bool enabled = c >= FGrid->FixedCols();
    // The handler may replace the caption and decide whether the column can be switched. Before it
    // runs, fixed columns are shown but disabled.
    if (FGrid->OnGetColInfo) FGrid->OnGetColInfo(FGrid, c, caption, enabled);
    auto* item = new QListWidgetItem(caption, this);
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (enabled) flags |= Qt::ItemIsEnabled;
    item->setFlags(flags);
    item->setCheckState(FGrid->ColWidths(c) > 0 ? Qt::Checked : Qt::Unchecked);
    width = std::max(width, metrics.horizontalAdvance(caption) + checkWidth);
  }
  const int itemHeight = count() > 0 ? std::max(sizeHintForRow(0), metrics.height()) : 20;
  // Room for one entry more than there are, but not higher than the grid; a longer list scrolls.
  const int height = std::min(FGrid->height(), itemHeight * (count() + 1));
  resize(8 + width + 2 * frameWidth(), height);
  FFilling = false;
}

void TExGridColumnSelector::Show() {
  // Filled first because Fill sets the width that the position needs. In a grid 600 wide a chooser
  // of 150 starts at 450, flush with the right edge.
  Fill();
  const QPoint point = FGrid->mapToGlobal(QPoint(FGrid->width() - width(), 0));
  ShowAt(point.x(), point.y());
}

void TExGridColumnSelector::ShowAt(int AX, int AY) {
  // A chooser that is already open is merely moved, and its entries stay as they are.
  if (!FFilling && !isVisible()) Fill();
  move(AX, AY);
  show();
}

void TExGridColumnSelector::ItemChanged(QListWidgetItem* AItem) {
  if (FFilling) return;
  FGrid->SetColVisible(row(AItem), AItem->checkState() == Qt::Checked);
}

// --- the in-place editor ---

TExInplaceEdit::TExInplaceEdit(TExGrid* AGrid) : QLineEdit(AGrid->viewport()), FGrid(AGrid) {
  // The edit is a child of the viewport, so a cell's rectangle from CellRect serves as its
  // geometry without conversion.
  setFrame(false);
  // Dropped text would pass by the key filter.
  setAcceptDrops(false);
  hide();
  FButton = new QToolButton(this);
  FButton->setCursor(Qt::ArrowCursor);
  // A click on the button must leave the focus in the edit, or the grid could take it as the end
  // of editing.
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->hide();
  connect(FButton, &QToolButton::clicked, this, Guarded([this] { ButtonClick(); }));
  FList = new QListWidget(this);
  // As a pop-up window the list can reach beyond the viewport's edge. It has the focus while open,
  // so its Enter and Escape keys are caught through the event filter.
  FList->setWindowFlags(Qt::Popup);
  FList->hide();
  FList->installEventFilter(this);
  connect(FList, &QListWidget::itemClicked, this, Guarded([this] { CloseUp(true); }));
  // textEdited is emitted for changes by the user and not for setText, so loading a cell does not
  // write it back.
  connect(this, &QLineEdit::textEdited, this, Guarded([this](const QString& AText) {
            if (FGrid->FEditing) FGrid->SetEditText(FGrid->Col(), FGrid->Row(), AText);
          }));
}

TExInplaceEdit::~TExInplaceEdit() = default;

// Sets the button's look and makes room for it at the right. It is run again on each resize,
// because the button's place depends on the edit's size.
void TExInplaceEdit::SetEditStyle(TExCellEditStyle AValue) {
  FEditStyle = AValue;
  switch (AValue) {
    case cesEllipsis:
      FButton->setArrowType(Qt::NoArrow);
      FButton->setText(QStringLiteral("…"));
      FButton->show();
      break;
    case cesDropDown:
    case cesDropDownList:
      FButton->setText(QString());
      FButton->setArrowType(Qt::DownArrow);
      FButton->show();
      break;
    default:
      FButton->hide();
      break;
  }
  // isVisibleTo asks whether the button would show if the edit did. UpdateContents runs while the
  // edit is still hidden, when isVisible would give false and no room would be reserved. The
  // button is as wide as the edit is high.
  const int button = FButton->isVisibleTo(this) ? height() : 0;
  setTextMargins(0, 0, button, 0);
  FButton->setGeometry(width() - button, 0, button, height());
}

// Prepares the edit for the current cell: whether it can be typed in, its button, alignment, pick
// list and allowed characters. ShowEditor calls it before it loads the text.
void TExInplaceEdit::UpdateContents() {
  TCellParam param;
  param.Init(FGrid);
  FGrid->GetCellParam(FGrid->Col(), FGrid->Row(), param);
  if (!param.AllowEdit) {
    // A drop-down list without free typing also ends up read-only for the keyboard; its text is
    // changed by picking an entry.
    setReadOnly(true);
  } else if (param.EditStyle != cesDropDownList && param.AllowKeyType != aktNone) {
    setReadOnly(false);
    // Linux lets a program switch the input method off, not choose its mode.
    setAttribute(Qt::WA_InputMethodEnabled, param.ImeMode != imClose && param.ImeMode != imDisable);
  } else {
    setReadOnly(true);
  }
  SetEditStyle(param.EditStyle);
  // A figure is typed where the cell shows it.
  setAlignment(Qt::Alignment(TextFlags(param) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
  // In a name=value cell the list offers the values, and SetEditText turns the chosen one back
  // into its name.
  FPickItems.clear();
  if (param.PickList && (param.EditStyle == cesDropDown || param.EditStyle == cesDropDownList)) {
    const TStringList& list = *param.PickList;
    for (int i = 0; i < list.Count(); ++i)
      FPickItems.append(param.DrawStyle == cdsNameValue ? list.ValueFromIndex(i) : list.Strings(i));
  }
  static const QString digits = QStringLiteral("0123456789");
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The lists hold single characters and are not a check of the whole text. aktNone keeps the
  // former list, which does no harm as the edit is read-only then.
  switch (param.AllowKeyType) {
    case aktAll:
      FAllowedKeys.clear();
      break;
    case aktInteger:
      FAllowedKeys = QStringLiteral("-") + digits;
      break;
    case aktNumber:
      FAllowedKeys = QStringLiteral("-.") + digits;
      break;
    case aktAlpha:
      FAllowedKeys = letters;
      break;
    case aktAlphaNum:
      FAllowedKeys = QStringLiteral("-.") + digits + letters;
      break;
    case aktNone:
      break;
  }
}

// Empty text is accepted, since there is no character in it to refuse.
bool TExInplaceEdit::Accepts(const QString& AText) const {
  return std::all_of(AText.begin(), AText.end(),
                     [this](QChar AChar) { return FGrid->CanEditAcceptKey(AChar); });
}

void TExInplaceEdit::keyPressEvent(QKeyEvent* AEvent) {
  switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (DroppedDown()) {
        CloseUp(true);
        return;
      }
      // The editor closes before the move. If the cell has no Enter direction, EnterPressed
      // returns false and the grid simply keeps the focus.
      FGrid->HideEditor();
      FGrid->EnterPressed();
      return;
    case Qt::Key_Escape:
      if (DroppedDown()) {
        CloseUp(false);
        return;
      }
      FGrid->EditorDone(false);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (AEvent->modifiers() & Qt::AltModifier) {
        DroppedDown() ? CloseUp(true) : DropDown();
        return;
      }
      [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // Movement keys leave the editor and move in the grid.
      TExGrid* grid = FGrid;
      // The grid must have its focus and state back before it handles the key, so hiding comes
      // first and a copy of the event is sent on.
      grid->HideEditor();
      QKeyEvent copy(AEvent->type(), AEvent->key(), AEvent->modifiers(), AEvent->text());
      QApplication::sendEvent(grid, &copy);
      return;
    }
    default:
      break;
  }
  // The paste of QLineEdit would insert the clipboard unfiltered, so the shortcut is caught before
  // it gets there.
  if (AEvent->matches(QKeySequence::Paste)) {
    PasteFiltered();
    return;
  }
  const QString text = AEvent->text();
  // Keys without a printable character, such as Backspace, go on to QLineEdit. A refused character
  // is marked as accepted, or it would travel up to the grid and be handled there as typing.
  if (!text.isEmpty() && text.at(0).isPrint() && !Accepts(text)) {
    AEvent->accept();
    return;
  }
  QLineEdit::keyPressEvent(AEvent);
}

QString TExInplaceEdit::Filtered(const QString& AText) const {
  QString kept;
  for (QChar c : AText)
    if (FGrid->CanEditAcceptKey(c)) kept += c;
  return kept;
}

void TExInplaceEdit::PasteFiltered() {
  if (!isReadOnly()) insert(Filtered(QApplication::clipboard()->text()));
}

QMenu* TExInplaceEdit::CreateContextMenu() {
  // The standard menu is kept with its other entries. The caller owns the returned menu and has to
  // delete it.
  QMenu* menu = createStandardContextMenu();
  // Qt names none of its actions; the paste entry is the one showing the paste shortcut.
  const QString paste = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions())
    if (!paste.isEmpty() && action->text().endsWith(QLatin1Char('\t') + paste)) {
      // Cuts the entry's own link to this edit before the filtered paste is connected; with both
      // in place the text would go in twice.
      action->disconnect(this);
      action->setObjectName(QStringLiteral("edit-paste"));
      connect(action, &QAction::triggered, this, Guarded([this] { PasteFiltered(); }));
    }
  return menu;
}

void TExInplaceEdit::contextMenuEvent(QContextMenuEvent* AEvent) {
  const std::unique_ptr<QMenu> menu(CreateContextMenu());
  menu->exec(AEvent->globalPos());
}

void TExInplaceEdit::inputMethodEvent(QInputMethodEvent* AEvent) {
  // Text from an input method does not come as key presses, so it is filtered here. The composing
  // text and the range to be replaced are handed on unchanged, and just the committed characters
  // are thinned out.
  if (!AEvent->commitString().isEmpty() && !Accepts(AEvent->commitString())) {
    const QString kept = Filtered(AEvent->commitString());
    QInputMethodEvent filtered(AEvent->preeditString(), AEvent->attributes());
    filtered.setCommitString(kept, AEvent->replacementStart(), AEvent->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    return;
  }
  QLineEdit::inputMethodEvent(AEvent);
}

void TExInplaceEdit::resizeEvent(QResizeEvent* AEvent) {
  QLineEdit::resizeEvent(AEvent);
  SetEditStyle(FEditStyle);
}

void TExInplaceEdit::mousePressEvent(QMouseEvent* AEvent) {
  // Nothing can be typed in this style, so the whole field acts as the button and a click opens or
  // closes the list.
  if (FEditStyle == cesDropDownList && AEvent->button() == Qt::LeftButton) {
    DroppedDown() ? CloseUp(false) : DropDown();
    return;
  }
  QLineEdit::mousePressEvent(AEvent);
}

void TExInplaceEdit::ButtonClick() {
  if (FEditStyle == cesEllipsis) {
    if (FGrid->OnEditButtonClick) FGrid->OnEditButtonClick(FGrid, FGrid->Col(), FGrid->Row());
    return;
  }
  DroppedDown() ? CloseUp(false) : DropDown();
}

bool TExInplaceEdit::DroppedDown() const {
  return FList->isVisible();
}

void TExInplaceEdit::DropDown() {
  // Without entries no list opens, so the edit keeps the focus.
  if (FPickItems.isEmpty() || DroppedDown()) return;
  FList->clear();
  FList->addItems(FPickItems);
  const int current = FPickItems.indexOf(text());
  // Text that is not in the list gives -1, and the first entry is then marked.
  FList->setCurrentRow(std::max(0, current));
  // A DropDownRows of 0 or less means 8. Twenty entries then show 8 rows and scroll; three entries
  // show 3.
  const int rows =
      std::min(int(FPickItems.size()), FGrid->DropDownRows() > 0 ? FGrid->DropDownRows() : 8);
  const int rowHeight = std::max(FList->sizeHintForRow(0), fontMetrics().height());
  FList->resize(width(), rows * rowHeight + 2 * FList->frameWidth());
  FList->move(mapToGlobal(QPoint(0, height())));
  FList->show();
  FList->setFocus(Qt::PopupFocusReason);
}

void TExInplaceEdit::CloseUp(bool AAccept) {
  if (!DroppedDown()) return;
  // The entry is fetched before the list is hidden, and AAccept decides whether it is used.
  QListWidgetItem* item = FList->currentItem();
  FList->hide();
  if (AAccept && item && FGrid->FEditing) {
    // setText does not emit textEdited, so the cell has to be written explicitly in the next step.
    setText(item->text());
    FGrid->SetEditText(FGrid->Col(), FGrid->Row(), item->text());
  }
  // Skipped when HideEditor is the caller, which has already cleared FEditing; the focus then goes
  // to the grid and not back to an edit about to vanish.
  if (FGrid->FEditing) setFocus(Qt::PopupFocusReason);
}

void TExInplaceEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  // Its own drop-down list, a menu or another window taking the keys for a while leave it
  // open; the text typed so far has reached the cell already.
  const Qt::FocusReason reason = AEvent->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason || DroppedDown() ||
      !isVisible())
    return;
  const QWidget* next = QApplication::focusWidget();
  // Editing ends only when another widget of the same window gets the focus. If the whole program
  // loses it there is no focus widget, and the edit stays open.
  if (next && next != this && next->window() == window()) FGrid->HideEditor();
}

bool TExInplaceEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
  // Returning true keeps the list from acting on these two keys as well. Its arrow keys pass
  // through and move the marked entry.
  if (AObject == FList && AEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      CloseUp(true);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      CloseUp(false);
      return true;
    }
  }
  return QLineEdit::eventFilter(AObject, AEvent);
}

// --- column-width stores ---

int SaveGridColWidths(TExGrid* AGrid, TCustomIniFile& AIni, const QString& ASection,
                      const QString& AIdent) {
  if (!AGrid || AGrid->ColCount() == 0) return 0;
  QStringList widths;
  // Widths are joined as one text such as "80,100,-1", in the standard font's units, with hidden
  // columns as 0 or a negative number. Fixed columns are included, so the position in the text is
  // the column number.
  for (int c = 0; c < AGrid->ColCount(); ++c) widths.append(QString::number(AGrid->ColWidths(c)));
  AIni.WriteString(ASection, AIdent, widths.join(QLatin1Char(',')));
  return AGrid->ColCount();
}

int LoadGridColWidths(TExGrid* AGrid, const TCustomIniFile& AIni, const QString& ASection,
                      const QString& AIdent) {
  if (!AGrid) return 0;
  const QString text = AIni.ReadString(ASection, AIdent, QString());
  if (text.isEmpty()) return 0;
  const QStringList widths = text.split(QLatin1Char(','));
  int set = 0;
  // Fixed columns keep their present width although their entries are stored. The loop ends at the
  // shorter of grid and list, so columns added since the save are left alone.
  for (int c = AGrid->FixedCols(); c < AGrid->ColCount() && c < widths.size(); ++c) {
    int width = -1;
    // An entry that is not a number hides its column, just as a stored -1 does, and still counts
    // in the result.
    if (!TryStrToInt(widths[c].trimmed(), width)) width = -1;
    AGrid->SetColWidths(c, width);
    ++set;
  }
  return set;
}

int SaveGridColWidths(TExGrid* AGrid, const QString& AFileName, const QString& ASection,
                      const QString& AIdent) {
  // Tested before the settings are opened, so a missing or empty grid does not touch the file.
  if (!AGrid || AGrid->ColCount() == 0) return 0;
  TLocalSetting settings(AFileName);
  return SaveGridColWidths(AGrid, settings, ASection, AIdent);
}

int LoadGridColWidths(TExGrid* AGrid, const QString& AFileName, const QString& ASection,
                      const QString& AIdent) {
  const TLocalSetting settings(AFileName);
  return LoadGridColWidths(AGrid, settings, ASection, AIdent);
}

}  // namespace pelok
