#pragma once
// Shows one stored slip read-only from its row and summary: number, date and times, the
// customer, who served each visit kind, and the sold items in a grid. One instance serves
// the program (GetSlipViewerWidget); setting SlipKey loads and shows that slip. A slip
// that does not exist shows empty texts and zero values.

#include "lib/masteritems.h"
#include "ui/toolkit/widgets.h"

class QGroupBox;
class QLabel;
class QTabWidget;

namespace pelok {

class TExGrid;

class TSlipViewerWidget : public TCustomWidget {
 public:
  explicit TSlipViewerWidget(QWidget* AParent = nullptr);
  ~TSlipViewerWidget() override;

  const QString& SlipKey() const { return FSlipKey; }
  // Loads and shows the slip when the key differs from the current one.
  void SetSlipKey(const QString& AValue);

  QLabel* ImageIcon() const { return FImageIcon; }
  QLabel* LabelDate() const { return FLabelDate; }
  QLabel* LabelCustomer() const { return FLabelCustomer; }
  QGroupBox* GroupStaff() const { return FGroupStaff; }
  QLabel* LabelService() const { return FLabelService; }
  QTabWidget* PageMain() const { return FPageMain; }
  TExGrid* ItemGrid() const { return FItemGrid; }

 protected:
  void FormCreate() override;

 private:
  void LoadSlip();
  void ItemCellParam(int ACol, int ARow, struct TCellParam& AParam) const;

  QString FSlipKey;
  TMasterList FServices{true};

  QLabel* FImageIcon;
  QLabel* FLabelDate;
  QLabel* FLabelCustomer;
  QGroupBox* FGroupStaff;
  QLabel* FLabelService;
  QTabWidget* FPageMain;
  TExGrid* FItemGrid;
};

TSlipViewerWidget& GetSlipViewerWidget();

}  // namespace pelok
