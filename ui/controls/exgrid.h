#pragma once
// The one list grid of the program: every list, totals table, master list and report
// screen shows its rows in a TExGrid. It is a string grid (texts plus a borrowed object per
// cell, column widths and row heights where 0 or less hides, fixed rows and columns at the
// top and left that stay put while the rest scrolls) that paints its own cells: before a
// cell is drawn, edited, selected or exported the grid describes it in a TCellParam, and
// a screen customises cells only through OnGetCellParam, which may change any field of it.
//
// On top of that: fixed-cell colours (plain or gradient), its own selection highlight,
// check-box, image and name=value cells, an in-place editor driven by the cell record
// (with a key filter), Enter-key movement, a floating column chooser, a "コピー" pop-up
// menu, CSV export, unparented page grids for printing, drawing onto any painter, and two
// stores of column widths.
//
// Scrolling goes by whole rows and columns, as in a string grid: the vertical scroll bar
// holds TopRow, the horizontal one LeftCol. Only the cells on screen are painted; the cells
// are kept row after row in one array, and the objects in a second one made only when the
// first object is set.
//
// Colours are QColor values; an invalid QColor is "none" (a gradient without end colour
// ends in the shadow colour of its start). The grid's look follows the palette: cells take
// the Base role, fixed cells Button, the selection Highlight and HighlightedText.

#include <QAbstractScrollArea>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <bitset>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class QToolButton;

namespace pelok {

class TCustomIniFile;
class TExGrid;
class TImageList;
class TObject;
class TStringList;

// Text alignment inside a cell.
enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : int { taAlignTop, taAlignBottom, taVerticalCenter };

// Font styles as a bit set.
enum TFontStyle : int { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
using TFontStyles = int;

// The input-method state an editor asks for. Linux lets a program only switch the input
// method off (imDisable, imClose); the other modes leave it as the user set it.
enum TImeMode : int {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};

enum TExBackgroundStyle : int { bsNormal, bsGradient };
enum TExCellDrawStyle : int { cdsNormal, cdsCheck, cdsImage, cdsNameValue };
enum TExCellEditStyle : int { cesSimple, cesEllipsis, cesDropDown, cesDropDownList };
enum TExAllowKeyType : int { aktNone, aktAll, aktInteger, aktNumber, aktAlpha, aktAlphaNum };
enum TExExpandDirection : int { edLeft, edTop, edRight, edBottom };
using TExExpandDirections = std::initializer_list<TExExpandDirection>;
enum TExDirectionOfEnterPressed : int { doeNone, doeUp, doeDown, doeLeft, doeRight };
enum TExCellCheckStyle : int { ccsDefault, ccsText, ccsImage };
enum TExCellImageAlign : int { ciaLeft, ciaRight };

// Column numbers 0..255.
using TColumnSet = std::bitset<256>;

// The options of the grid as a bit set, in the string grid's order.
enum TGridOption : int {
  goFixedVertLine = 0x1,
  goFixedHorzLine = 0x2,
  goVertLine = 0x4,
  goHorzLine = 0x8,
  goRangeSelect = 0x10,
  goDrawFocusSelected = 0x20,
  goRowSizing = 0x40,
  goColSizing = 0x80,
  goRowMoving = 0x100,
  goColMoving = 0x200,
  goEditing = 0x400,
  goTabs = 0x800,
  goRowSelect = 0x1000,
  goAlwaysShowEditor = 0x2000,
  goThumbTracking = 0x4000
};
using TGridOptions = int;

// The description of one cell that the grid builds before it draws, edits, selects or
// exports the cell. Init gives the defaults; GetCellParam fills in the cell; the screen's
// OnGetCellParam may change any field.
struct TCellParam {
  bool Enabled = true;  // visible (row height > 0 and column width > 0)
  TAlignment Alignment = taLeftJustify;
  TVerticalAlignment VerticalAlignment = taVerticalCenter;
  TExCellDrawStyle DrawStyle = cdsNormal;
  QString Text;
  QColor BackColor;
  TExBackgroundStyle BackStyle = bsNormal;
  QColor TextColor;
  TFontStyles TextStyle = 0;
  int TextSize = 9;  // points
  QString FontName;
  QRect Rect;  // the cell on the target painter
  int HMargin = 4;
  int VMargin = 2;
  bool WordWrap = false;
  bool MultiLine = false;  // the text holds line breaks
  bool Ellipsis = false;
  bool IsFixedCol = false;
  bool IsFixedRow = false;
  bool IsSelected = false;
  bool IsSelectedCol = false;
  bool IsSelectedRow = false;
  int DrawWidth = 0;  // the drawn multi-line block (output of drawing)
  int DrawHeight = 0;
  int ImageIndex = -1;  // into the grid's Images; -1 none
  int ImageMargin = 2;
  TExCellImageAlign ImageAlign = ciaLeft;
  QRect TextRect;
  bool AllowEdit = true;
  TExCellEditStyle EditStyle = cesSimple;
  TExAllowKeyType AllowKeyType = aktAll;
  TStringList* PickList = nullptr;  // not owned
  TImeMode ImeMode = imDontCare;
  bool FullRepaint = false;
  int GridLineWidth = 1;
  TExDirectionOfEnterPressed EnterDirection = doeNone;
  TExDirectionOfEnterPressed EnterWrapDirection = doeNone;
  QColor GradientColor;  // invalid = derived from BackColor
  TExCellCheckStyle CheckStyle = ccsDefault;
  QString CheckValues[2];  // unchecked, checked
  bool CanSelect = true;
  TObject* Data = nullptr;  // not owned

  // The defaults for a cell of AGrid (its font, colours and Enter directions).
  void Init(const TExGrid* AGrid);
  // Grows Rect outward by the given amounts.
  TCellParam& ExpandRect(int ALeft, int ATop, int ARight, int ABottom);
  // Grows Rect by GridLineWidth on each side named, so a cell can be drawn over its lines.
  TCellParam& ExpandRect(TExExpandDirections ADirections);
};

// A check cell's text reads as checked when it is not empty and not the integer 0 (a text
// that is no integer counts as checked).
bool IsCheckedText(const QString& AText);
// The colour AColor shaded as the platform's shadow colour: HSL lightness lowered by 50 of
// 240.
QColor ShadowColor(const QColor& AColor);

class TExGridColumnSelector;
class TExInplaceEdit;

class TExGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TExGrid* Sender)>;
  using TCellParamEvent =
      std::function<void(TExGrid* Sender, int ACol, int ARow, TCellParam& AParam)>;
  using TCellEvent = std::function<void(TExGrid* Sender, int ACol, int ARow)>;
  using TCheckCellEvent = std::function<void(TExGrid* Sender, int ACol, int ARow, bool AChecked)>;
  using TGetColInfoEvent =
      std::function<void(TExGrid* Sender, int ACol, QString& ACaption, bool& AEnabled)>;
  using TColumnEvent = std::function<void(TExGrid* Sender, int ACol)>;
  using TSaveToCSVEvent = std::function<void(TExGrid* Sender, int ACol, int ARow, QString& S)>;
  using TBuildPopupMenuEvent = std::function<void(TExGrid* Sender, QMenu* APopup)>;
  // The string grid's own events.
  using TSelectCellEvent =
      std::function<void(TExGrid* Sender, int ACol, int ARow, bool& ACanSelect)>;
  using TDrawCellEvent = std::function<void(TExGrid* Sender, int ACol, int ARow, const QRect& ARect,
                                            QPainter& ACanvas)>;
  using TGetEditEvent = std::function<void(TExGrid* Sender, int ACol, int ARow, QString& AValue)>;
  using TSetEditEvent =
      std::function<void(TExGrid* Sender, int ACol, int ARow, const QString& AValue)>;
  // AKey 0 after the handler swallows the key.
  using TKeyEvent = std::function<void(TExGrid* Sender, int& AKey, Qt::KeyboardModifiers AShift)>;

  explicit TExGrid(QWidget* AParent = nullptr);
  ~TExGrid() override;

  // --- the string grid ---
  int ColCount() const { return FColCount; }
  void SetColCount(int AValue);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int AValue);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int AValue);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int AValue);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Every column gets the width.
  void SetDefaultColWidth(int AValue);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  // Every row gets the height.
  void SetDefaultRowHeight(int AValue);
  // 0 or less hides the column (row). Column widths are given and read in the pixels of
  // the standard font size; at a larger font of the workstation's look the columns are
  // drawn wider in step (TUIUtils::FontScaled), so that their texts keep their room.
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int AValue);
  // The width the column is drawn with.
  int ColPixels(int ACol) const;
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int AValue);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int AValue);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions AValue);

  // Outside the grid Cells gives "" and Objects nullptr; writing there raises
  // EListError.
  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& AValue);
  TObject* Objects(int ACol, int ARow) const;  // borrowed, never deleted by the grid
  void SetObjects(int ACol, int ARow, TObject* AValue);
  // The texts of one row (one column), ColCount (RowCount) of them.
  QStringList Rows(int ARow) const;
  void SetRows(int ARow, const QStringList& AValues);
  QStringList Cols(int ACol) const;

  // The current cell.
  int Col() const { return FCol; }
  void SetCol(int AValue);
  int Row() const { return FRow; }
  void SetRow(int AValue);
  // Moves the current cell (through SelectCell) and scrolls it into view.
  void FocusCell(int ACol, int ARow);
  // The current cell as a range (the whole row with RowSelect): left, top, right, bottom.
  QRect Selection() const;
  // The first non-fixed row (column) on screen.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int AValue);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int AValue);
  // The non-fixed rows (columns) fully on screen.
  int VisibleRowCount() const;
  int VisibleColCount() const;
  // The cell's rectangle in the viewport; empty when it is not on screen.
  QRect CellRect(int ACol, int ARow) const;
  // The cell at a viewport point; -1 for a column (row) outside the cells.
  void MouseToCell(int AX, int AY, int& ACol, int& ARow) const;
  bool EditorMode() const;
  void SetEditorMode(bool AValue);

  // --- the grid's own properties ---
  const QColor& FixedColColor() const { return FFixedColColor; }
  void SetFixedColColor(const QColor& AValue);
  const QColor& FixedRowColor() const { return FFixedRowColor; }
  void SetFixedRowColor(const QColor& AValue);
  const QColor& FixedColGradientColor() const { return FFixedColGradientColor; }
  void SetFixedColGradientColor(const QColor& AValue);
  const QColor& FixedRowGradientColor() const { return FFixedRowGradientColor; }
  void SetFixedRowGradientColor(const QColor& AValue);
  TExBackgroundStyle FixedColStyle() const { return FFixedColStyle; }
  void SetFixedColStyle(TExBackgroundStyle AValue);
  TExBackgroundStyle FixedRowStyle() const { return FFixedRowStyle; }
  void SetFixedRowStyle(TExBackgroundStyle AValue);
  const QColor& SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(const QColor& AValue);
  const QColor& SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(const QColor& AValue);
  bool ShowSelected() const { return FShowSelected; }
  void SetShowSelected(bool AValue);
  bool ShowSelectedRow() const { return FShowSelectedRow; }
  void SetShowSelectedRow(bool AValue);
  bool ShowSelectedCol() const { return FShowSelectedCol; }
  void SetShowSelectedCol(bool AValue);
  // True (the default) keeps the editor off.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool AValue);
  // The user may drag column borders in the fixed rows.
  bool ColSizing() const { return FColSizing; }
  void SetColSizing(bool AValue);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool AValue);
  // Not owned; the owner clears it before the list goes.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  TExDirectionOfEnterPressed EnterDirection() const { return FEnterDirection; }
  void SetEnterDirection(TExDirectionOfEnterPressed AValue) { FEnterDirection = AValue; }
  TExDirectionOfEnterPressed EnterWrapDirection() const { return FEnterWrapDirection; }
  void SetEnterWrapDirection(TExDirectionOfEnterPressed AValue) { FEnterWrapDirection = AValue; }
  // The sort state the screens keep on the grid: they sort their data themselves and
  // refill it. With Sortable on, a change of SortCol sorts the rows here.
  bool Sortable() const { return FSortable; }
  void SetSortable(bool AValue);
  int SortCol() const { return FSortCol; }
  void SetSortCol(int AValue);
  bool SortDesc() const { return FSortDesc; }
  void SetSortDesc(bool AValue) { FSortDesc = AValue; }
  bool StoreColWidths() const { return FStoreColWidths; }
  void SetStoreColWidths(bool AValue) { FStoreColWidths = AValue; }
  const QString& StoreFileName() const { return FStoreFileName; }
  void SetStoreFileName(const QString& AValue) { FStoreFileName = AValue; }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int AValue) { FDropDownRows = AValue; }
  // Set by printing code: no selection highlight in GetCellParam.
  bool IsPrinting() const { return FIsPrinting; }
  void SetIsPrinting(bool AValue) { FIsPrinting = AValue; }
  TExInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
  QMenu* PopupMenu() const { return FPopupMenu.get(); }
  // The column chooser; nullptr until first shown.
  TExGridColumnSelector* ColumnSelector() const { return FColumnSelector; }

  // --- events (set and cleared by the grid's owner) ---
  TCellParamEvent OnGetCellParam;
  TCellEvent OnFixedClick;
  TCellEvent OnCellClick;
  TNotifyEvent OnClientClick;
  TCheckCellEvent OnCheck;
  TCellEvent OnEditButtonClick;
  TGetColInfoEvent OnGetColInfo;
  TColumnEvent OnColVisibleChange;
  TSaveToCSVEvent OnSaveToCSV;
  TBuildPopupMenuEvent OnBeforeBuildPopupMenus;
  TBuildPopupMenuEvent OnAfterBuildPopupMenus;
  TSelectCellEvent OnSelectCell;
  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TNotifyEvent OnTopLeftChanged;
  // The current cell changed (after SelectCell allowed it).
  TNotifyEvent OnCurrentCellChanged;
  // A column's width changed by the user's drag.
  TColumnEvent OnColumnResized;
  // With goRowMoving, a row dragged by its fixed cell (by any cell of a grid without fixed
  // columns that selects whole rows) and dropped on another data row moved there.
  std::function<void(TExGrid* Sender, int AFromIndex, int AToIndex)> OnRowMoved;

  // --- cell description and drawing ---
  // Fills AParam (Init first) for the cell, its Rect moved by (ABaseLeft, ABaseTop), then
  // runs OnGetCellParam.
  void GetCellParam(int ACol, int ARow, TCellParam& AParam, int ABaseLeft = 0, int ABaseTop = 0);
  // Draws one cell from its record; false for a disabled cell.
  bool DrawCellByParam(QPainter& ACanvas, TCellParam& AParam);
  // The whole grid at (AX, AY) with black lines and without selection highlight; the
  // covered rectangle, lines included.
  QRect Draw(QPainter& ACanvas, int AX, int AY);
  // GridLineWidth plus every visible width (height) plus one line per column (row).
  int TotalGridWidth() const;
  int TotalGridHeight() const;

  // --- cells and rows ---
  // Empties every row's cells and objects from row 1 (AOmitFixedRow) or 0; RowCount stays.
  void Clear(bool AOmitFixedRow);
  int InsertRow(int ARow);
  // Inserts ACount empty rows at ARow (appends at or past the end). The former last row
  // when appending, else ARow. Raises EApplicationError for a row inside the fixed rows or
  // a count of 0 or less.
  int InsertRows(int ARow, int ACount);
  int RemoveRow(int ARow);
  void MoveRow(int AFrom, int ATo);
  // Copies rows AStartRow..AEndRow (those that exist) into ADest, from its row 0
  // (AIncludeHeader; ADest emptied whole) or row 1 (ADest keeps row 0); only into rows
  // ADest has. The number of rows copied.
  int CopyRows(TExGrid* ADest, int AStartRow, int AEndRow, bool AIncludeHeader);
  // Column and row counts, sizes, fixed counts and the look (font, colours, line width,
  // images, OnGetCellParam) to ADest; with ACopyHeader also the texts and objects of row 0.
  void AssignGridSetting(TExGrid* ADest, bool ACopyHeader);
  // The text without "," and "\" as an integer; ADef when it is none.
  int CellToInt(int ACol, int ARow, int ADef) const;
  // Also without "%", as a number; ADef when it is none.
  double CellToFloat(int ACol, int ARow, double ADef) const;
  // Sorts the non-fixed rows by the text of SortCol (ordinal, stable), descending with
  // SortDesc; objects and heights move with their rows.
  virtual void Sort();

  // --- columns ---
  void AutoColumnWidth(bool AIncludeFixed, int ACol, int AMinWidth, int AMaxWidth,
                       bool AForceChange);
  void AutoAllColumnWidth(bool AIncludeFixed, int AMinWidth, int AMaxWidth,
                          const TColumnSet& AOmitCols = TColumnSet());
  // Where the shown columns with the widths AWidths (standard-size pixels, one per column)
  // are wider together than the viewport, each narrows toward its widest text in step, so
  // that the last ones stay in sight; where they fit they get AWidths. For a grid without a
  // horizontal scroll bar, at a larger font.
  void FitColumnsIntoView(const std::vector<int>& AWidths);
  bool ColVisible(int ACol) const { return ColWidths(ACol) > 0; }
  // Hiding gives width -1, showing DefaultColWidth; a real change fires OnColVisibleChange.
  void SetColVisible(int ACol, bool AVisible);
  void ShowColumnSelector();
  void ShowColumnSelector(int AX, int AY);

  // --- menus and export ---
  void BuildPopupMenus();
  // Every visible row (fixed rows only with AIncludeFixedRow) as one CSV line of its
  // visible cells (CsvLine: a text that a spreadsheet would run as a formula gets a leading
  // "'"); false when ASL is nullptr.
  bool SaveToCSV(TStringList* ASL, bool AIncludeFixedRow);
  // The same lines in CP932 with CR LF, no byte-order mark; false when the file could not
  // be written.
  bool SaveToCSVFile(const QString& AFileName, bool AIncludeFixedRow);

  // --- printing ---
  // Deals the shown data rows out to unparented page grids that are never shown: each page
  // repeats the fixed rows and takes the rows that fit between AY and the bottom of
  // APageRect as Draw lays them out (height + GridLineWidth each), and at least one. The
  // pages copy sizes, font, fixed colours, texts and objects and share OnGetCellParam,
  // which then sees the page grid (and its row numbers) as Sender. PrintRowsPerPage is the
  // first page's row count, fixed rows included. The page count.
  int BuildPrintPages(const QRect& APageRect, int AY);
  // The same with the painter's clip rectangle (its window when it does not clip).
  int BuildPrintPages(QPainter& ACanvas, int AY);
  // Page AIndex; nullptr at or past the end, EListError below 0.
  TExGrid* GetPrintPages(int AIndex) const;
  TExGrid* PrintPages(int AIndex) const { return GetPrintPages(AIndex); }
  int PrintPageCount() const { return FPrintPageCount; }
  int PrintRowsPerPage() const { return FPrintRowsPerPage; }
  void ClearPrintPages();

  // --- the grid's own display store (off unless SetGridDisplayStore(true)) ---
  void SaveDisplaySettings();
  void LoadDisplaySettings();

  // Whether the editor accepts the character under the current cell's key filter.
  bool CanEditAcceptKey(QChar AKey) const;

 protected:
  // The cell may become the current one: the record's CanSelect, then OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  // The editor's text for the cell and the text it gives back.
  virtual QString GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const QString& AValue);

  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  // Sets the drawn width itself (measured texts, the user's dragging, a copy).
  void SetColPixels(int ACol, int AValue);
  friend class TExInplaceEdit;
  friend class TExGridColumnSelector;
  friend struct TCellParam;

  int CellIndex(int ACol, int ARow) const { return ARow * FColCount + ACol; }
  void CheckCell(int ACol, int ARow) const;
  // GetCellParam with the cell's rectangle already known.
  void FillCellParam(int ACol, int ARow, TCellParam& AParam, const QRect& ARect);
  void FontChanged();
  void Resize(int AColCount, int ARowCount);
  // What a copy must share to draw as this grid does: font, palette, line width, the
  // fixed cells' colours and styles, the images and OnGetCellParam. No update.
  void CopyLookTo(TExGrid& ADest) const;
  void UpdateScrollBars();
  void InvalidateCell(int ACol, int ARow);
  void InvalidateGrid();
  // The viewport's left (top) of a non-fixed column (row) drawn after the fixed ones.
  int ColLeft(int ACol) const;
  int RowTop(int ARow) const;
  int FixedWidth() const;
  int FixedHeight() const;
  int MaxTopRow() const;
  int MaxLeftCol() const;
  void MoveCurrent(int ACol, int ARow, bool AScrollIntoView);
  void ScrollIntoView(int ACol, int ARow);
  void ShowEditor();
  void HideEditor();
  void EditorDone(bool AAccept);
  bool EnterPressed();
  void ToggleCheck(int ACol, int ARow, const TCellParam& AParam);
  int ColumnBorderAt(int AX, int AY) const;
  void PaintCells(QPainter& APainter, const QRect& AClip);
  bool SetOption(int AOption, bool AOn);
  void CopyClipboardText();
  // Each CSV line in turn (see SaveToCSV).
  void CsvLines(bool AIncludeFixedRow, const std::function<void(const QString&)>& ALine);
  bool HasFocusOrEditor() const;

  // Cells row after row; objects alike, made when the first object is set.
  std::vector<QString> FCells;
  std::vector<TObject*> FObjects;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FColCount = 0;
  int FRowCount = 0;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions =
      goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goThumbTracking;
  int FCol = 1;
  int FRow = 1;
  int FTopRow = 1;
  int FLeftCol = 1;

  QColor FFixedColColor;
  QColor FFixedRowColor;
  QColor FFixedColGradientColor;
  QColor FFixedRowGradientColor;
  TExBackgroundStyle FFixedColStyle = bsNormal;
  TExBackgroundStyle FFixedRowStyle = bsNormal;
  QColor FSelectedColor;
  QColor FSelectedTextColor;
  bool FShowSelected = true;
  bool FShowSelectedRow = false;
  bool FShowSelectedCol = false;
  bool FReadOnly = true;
  bool FRowSelect = false;
  bool FColSizing = false;
  bool FMultiSelect = false;
  bool FHideSelection = false;
  TImageList* FImages = nullptr;
  TExDirectionOfEnterPressed FEnterDirection = doeNone;
  TExDirectionOfEnterPressed FEnterWrapDirection = doeNone;
  bool FSortable = false;
  int FSortCol = 0;
  bool FSortDesc = false;
  bool FStoreColWidths = false;
  QString FStoreFileName;
  int FDropDownRows = 0;
  bool FIsPrinting = false;

  TExInplaceEdit* FInplaceEditor = nullptr;
  QString FEditOriginal;
  bool FEditing = false;
  std::unique_ptr<QMenu> FPopupMenu;
  TExGridColumnSelector* FColumnSelector = nullptr;
  std::vector<std::unique_ptr<TExGrid>> FPrintPages;
  int FPrintPageCount = 0;
  int FPrintRowsPerPage = 0;
  // The column whose right border is being dragged, -1 when none.
  int FSizingCol = -1;
  // The data row a row-moving drag started on; -1 without one.
  int FMovingRow = -1;
  int FSizingStart = 0;
  int FSizingWidth = 0;
  // The grid font as the cell records name it.
  QString FFontName;
  int FFontSize = 9;
  TFontStyles FFontStyle = 0;
  // The last row and column at least partly on screen (layout cache).
  int FBottomRow = 0;
  int FRightCol = 0;
};

// The floating column chooser: one check item per column, unticking hides the column.
// A tool window that stays on top and is shown without taking the focus; where it appears
// is up to the window system under Wayland.
class TExGridColumnSelector : public QListWidget {
  Q_OBJECT

 public:
  explicit TExGridColumnSelector(TExGrid* AGrid);

  TExGrid* Grid() const { return FGrid; }
  // Fills the list and shows it beside the grid's top right corner.
  void Show();
  // Fills the list and shows it at the screen point.
  void ShowAt(int AX, int AY);
  void Fill();

 private:
  void ItemChanged(QListWidgetItem* AItem);

  TExGrid* FGrid;
  bool FFilling = false;
};

// The in-place editor: a line edit with a button for the ellipsis and drop-down styles and
// a drop-down list of the cell's pick list. It filters typed characters by the current
// cell's AllowKeyType.
class TExInplaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TExInplaceEdit(TExGrid* AGrid);
  ~TExInplaceEdit() override;

  TExGrid* Grid() const { return FGrid; }
  TExCellEditStyle EditStyle() const { return FEditStyle; }
  // Builds the current cell's record and sets read-only state, input method, pick list
  // and key filter from it; called before the editor shows.
  void UpdateContents();
  // The characters typed text may hold; empty means no filter.
  const QString& AllowedKeys() const { return FAllowedKeys; }
  QToolButton* Button() const { return FButton; }
  QListWidget* DropDownList() const { return FList; }
  const QStringList& PickItems() const { return FPickItems; }
  bool DroppedDown() const;
  // The standard edit menu with its paste (named "edit-paste") through the key filter; the
  // caller owns it.
  QMenu* CreateContextMenu();
  void DropDown();
  void CloseUp(bool AAccept);

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  // Left for another control of the window (Tab, a click), the editor closes, so that its
  // cell shows the figure as the grid draws it.
  void focusOutEvent(QFocusEvent* AEvent) override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  friend class TExGrid;
  void SetEditStyle(TExCellEditStyle AValue);
  void ButtonClick();
  bool Accepts(const QString& AText) const;
  // The characters of AText the key filter lets through.
  QString Filtered(const QString& AText) const;
  // Pastes what the key filter lets through of the clipboard's text.
  void PasteFiltered();

  TExGrid* FGrid;
  TExCellEditStyle FEditStyle = cesSimple;
  QString FAllowedKeys;
  QToolButton* FButton = nullptr;
  QListWidget* FList = nullptr;
  QStringList FPickItems;
};

// Writes the widths of all AGrid's columns as one comma list into AIni (section, key); the
// number of columns (0 and nothing written for a grid without columns).
int SaveGridColWidths(TExGrid* AGrid, TCustomIniFile& AIni, const QString& ASection,
                      const QString& AIdent);
// Sets the non-fixed columns listed under the key (-1 for an entry that is no integer); the
// number of columns set, 0 for a missing or empty key.
int LoadGridColWidths(TExGrid* AGrid, const TCustomIniFile& AIni, const QString& ASection,
                      const QString& AIdent);
// The same on the settings file AFileName (read and written as TLocalSetting does).
int SaveGridColWidths(TExGrid* AGrid, const QString& AFileName, const QString& ASection,
                      const QString& AIdent);
int LoadGridColWidths(TExGrid* AGrid, const QString& AFileName, const QString& ASection,
                      const QString& AIdent);

// The program-wide switch of the grids' own display store; off, and nothing turns it on.
bool GridDisplayStore();
void SetGridDisplayStore(bool AValue);

}  // namespace pelok
