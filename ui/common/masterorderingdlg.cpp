/*
 * Shows a list of master items as grid rows and lets the user change their order before anything
 * is written to the items. SetMasters stores the list pointer and RefreshGrid copies key, name and
 * image index into cells, with the item pointer attached to column 0. From then on the grid is the
 * working copy: ButtonUpClick and row dragging move rows there and leave the list alone.
 * ApplyDialog reads the pointers back from top to bottom, so an item's final row becomes its
 * place.
 */
#include "ui/common/masterorderingdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "lib/baselist.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: the rows move up and down in place as the user reorders them.
namespace pelok {

namespace {

using TMasters = TBaseList<TMasterItem>;

// Gives -1 when there is no resource module, so the grid can still be filled without images.
int Image18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

}  // namespace

QString MenuKindImage(TMenuKind AKind) {
  switch (AKind) {
    case mkTech:
      return QStringLiteral("scissors");
    case mkItem:
      return QStringLiteral("soup-can-outline");
    case mkCourse:
      return QStringLiteral("merge");
    default:
      return QStringLiteral("cube");
  }
}

// A null item fails both casts and gets AImageName, as does an item that is neither kind of
// category.
QString ItemImageName(const TMasterItem* AItem, const QString& AImageName) {
  if (auto* category = dynamic_cast<const TMenuCategory*>(AItem))
    return MenuKindImage(category->MenuKind());
  if (auto* aggregate = dynamic_cast<const TAggregateCategory*>(AItem))
    return MenuKindImage(aggregate->MenuKind());
  return AImageName;
}

TMasterOrderingDlg::TMasterOrderingDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setWindowTitle(QStringLiteral("表示順序の変更"));
}

// Builds the grid, the button panel and the hint once; rows come later from RefreshGrid, which
// returns early while FGrid is still null.
void TMasterOrderingDlg::CreateControls() {
  auto* layout = new QHBoxLayout(ClientArea());
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("MasterOrderingDlg_Main"));
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetReadOnly(true);
  FGrid->SetOptions(FGrid->Options() | goRowMoving);
  FGrid->SetImages(ResourceModule() ? ResourceModule()->ImageLists(18) : nullptr);
  FGrid->SetColCount(3);
  // One heading row and one data row are the least the grid has, even for an empty list;
  // RefreshGrid keeps the same minimum.
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(2);
  FGrid->SetCells(1, 0, QStringLiteral("名称"));
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 220);
  FGrid->SetColWidths(2, -1);
  // Column 0 stores the item's key but is drawn as an icon: the image index is taken from the text
  // in column 2 of the same row, and the key is cleared from the drawing parameters. An empty key
  // marks the blank row, which gets no icon. Column 1 paints the current row's highlight itself.
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ARow < 1) return;
    if (ACol == 0 && !AParam.Text.isEmpty()) {
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = FGrid->Cells(2, ARow).toInt();
      AParam.Text.clear();
    } else if (ACol == 1) {
      AParam.BackColor = ARow == FGrid->Row() ? palette().color(QPalette::Highlight)
                                              : palette().color(QPalette::Base);
      if (ARow == FGrid->Row()) AParam.TextColor = palette().color(QPalette::HighlightedText);
    }
  };
  layout->addWidget(FGrid, 1);

  auto* panel = new QWidget(ClientArea());
  panel->setObjectName(QStringLiteral("PanelTool"));
  FButtonUp = new QPushButton(panel);
  FButtonUp->setObjectName(QStringLiteral("ButtonUp"));
  FButtonDown = new QPushButton(panel);
  FButtonDown->setObjectName(QStringLiteral("ButtonDown"));
  const QIcon up = NamedIcon(QStringLiteral("arrow-up-b"));
  const QIcon down = NamedIcon(QStringLiteral("arrow-down-b"));
  FButtonUp->setIcon(up);
  FButtonDown->setIcon(down);
  // The buttons are squares as high as the button's own size hint, starting one heading height
  // down. With a side of 24 the panel is 24 + 2 * 4 = 32 wide, which leaves 4 pixels on either
  // side.
  const int side = FButtonUp->sizeHint().height();
  FButtonUp->setGeometry(4, FGrid->RowHeights(0), side, side);
  FButtonDown->setGeometry(4, FButtonUp->y() + side + 8, side, side);
  panel->setFixedWidth(side + 2 * 4);
  connect(FButtonUp, &QPushButton::clicked, this, Guarded([this] { ButtonUpClick(-1); }));
  connect(FButtonDown, &QPushButton::clicked, this, Guarded([this] { ButtonUpClick(1); }));
  layout->addWidget(panel);

  FLabelHint = new QLabel(QStringLiteral("項目を選択し、右のボタンで順序を入れ替えます。\r\n"
                                         "名称部分をドラッグして入れ替えることも可能です。"),
                          PanelBottom());
  FLabelHint->setObjectName(QStringLiteral("LabelHint"));
  FLabelHint->setAlignment(Qt::AlignCenter);
  resize(panel->width() + 8 + 29 + 221 + 48, 480);
}

void TMasterOrderingDlg::SetMasters(TMasterList* AValue) {
  FMasters = AValue;
  RefreshGrid();
}

// Item i goes to row i + 1, below the heading. Three items give 4 rows; an empty list gives max(1,
// 2) = 2.
void TMasterOrderingDlg::RefreshGrid() {
  if (!FMasters || !FGrid) return;
  FGrid->SetRowCount(std::max(FMasters->Count() + 1, 2));
  // Row 1 is emptied first because it remains when the list has no items; a pointer left there
  // from an earlier list would be picked up by ApplyDialog.
  for (int col = 0; col < 3; ++col) {
    FGrid->SetCells(col, 1, QString());
    FGrid->SetObjects(col, 1, nullptr);
  }
  for (int i = 0; i < FMasters->Count(); ++i) {
    TMasterItem* item = (*FMasters)[i];
    FGrid->SetCells(0, i + 1, item->Key());
    FGrid->SetObjects(0, i + 1, item);
    FGrid->SetCells(1, i + 1, item->Name());
    FGrid->SetCells(2, i + 1, QString::number(Image18(ItemImageName(item, ImageName()))));
  }
}

// Row 0 is the heading, so moving up needs a row above 1 and moving down stops at the last row:
// with 4 rows, row 3 fails 3 < 3. The current row follows the moved item, so repeated clicks carry
// the same item on.
void TMasterOrderingDlg::ButtonUpClick(int AStep) {
  const int row = FGrid->Row();
  if ((AStep == -1 && row > 1) || (AStep == 1 && row >= 1 && row < FGrid->RowCount() - 1)) {
    FGrid->MoveRow(row, row + AStep);
    FGrid->SetRow(row + AStep);
  }
}

// Sort indexes start at 1 because they are the grid rows. The blank row of an empty list holds no
// object, fails the cast and is skipped. The indexes must be written before the sort.
void TMasterOrderingDlg::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  if (!FMasters) return;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (auto* item = dynamic_cast<TMasterItem*>(FGrid->Objects(0, row))) item->SetSortIndex(row);
  TMasters::DefaultSort(*FMasters);
}

TMasterOrderingDlg& GetMasterOrderingDlg() {
  return DialogHolder().Get<TMasterOrderingDlg>();
}

}  // namespace pelok
