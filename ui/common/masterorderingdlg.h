#pragma once
// The reorder dialog of any list of master items: a grid of icon and name whose rows move
// with the up and down buttons or by dragging; OK writes each item's SortIndex from its row
// and sorts the list. The master list screen and the web reservation settings use it.

#include <QString>

#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QPushButton;

namespace pelok {

class TExGrid;

// The 18-pixel image of a menu kind: scissors, soup can, merge or cube.
QString MenuKindImage(TMenuKind AKind);
// The row icon of an item: the menu kind's image for categories, else AImageName.
QString ItemImageName(const TMasterItem* AItem, const QString& AImageName);

class TMasterOrderingDlg : public TBaseDialog {
 public:
  explicit TMasterOrderingDlg(QWidget* AParent = nullptr);

  // The list to reorder (the caller keeps it); fills the grid.
  void SetMasters(TMasterList* AValue);
  TExGrid* Grid() const { return FGrid; }
  QPushButton* ButtonUp() const { return FButtonUp; }
  QPushButton* ButtonDown() const { return FButtonDown; }
  QLabel* LabelHint() const { return FLabelHint; }
  // Moves the current row by AStep (-1 up, 1 down) when it can.
  void ButtonUpClick(int AStep);

 protected:
  void CreateControls() override;
  void ApplyDialog() override;

 private:
  void RefreshGrid();

  TMasterList* FMasters = nullptr;
  TExGrid* FGrid = nullptr;
  QPushButton* FButtonUp = nullptr;
  QPushButton* FButtonDown = nullptr;
  QLabel* FLabelHint = nullptr;
};

TMasterOrderingDlg& GetMasterOrderingDlg();

}  // namespace pelok
