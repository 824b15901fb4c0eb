#pragma once
// The staff members on the books per subsidiary for a month: the shops and staff members
// of each subsidiary and a fixed price per staff member, with a total line.

#include "ui/common/customtotalizationform.h"

class QLineEdit;

namespace pelok {

class TExGrid;
struct TCellParam;

class TStaffCountForm : public TCustomTotalizationForm {
 public:
  explicit TStaffCountForm(QWidget* AParent = nullptr);
  ~TStaffCountForm() override;

  TExGrid* Grid() const { return FGrid; }
  QLineEdit* EBoxPrice() const { return FEBoxPrice; }
  void RefreshData() override;

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TExGrid* FGrid = nullptr;
  QLineEdit* FEBoxPrice = nullptr;
  int FSubsidiaryImageIndex = -1;
};

}  // namespace pelok
