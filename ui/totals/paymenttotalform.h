#pragma once
// The payment totals: for a month, the paid slips settled with one payment type, per kind
// of that payment (card company, kind of gift certificate), and the list of the slips that
// used it with customer, date, amount and kind. Selecting a slip of the list announces its
// customer to the other screens.

#include <QStringList>

#include "lib/masteritems.h"
#include "ui/common/customtotalizationform.h"
#include "ui/common/paymenttypescreen.h"

class QComboBox;
class QTabWidget;

namespace pelok {

struct TCellParam;

class TPaymentTotalForm : public TCustomTotalizationForm, public IPaymentTypeScreen {
 public:
  explicit TPaymentTotalForm(QWidget* AParent = nullptr);
  ~TPaymentTotalForm() override;

  TPaymentType PaymentType() const override { return FPaymentType; }
  void SetPaymentType(TPaymentType AValue) override;

  TExGrid* Grid() const { return FGrid; }
  TExGrid* CustomerGrid() const { return FCustomerGrid; }
  QTabWidget* PageMain() const { return FPageMain; }
  QWidget* SheetTotal() const { return FSheetTotal; }
  QWidget* SheetCustomerList() const { return FSheetCustomerList; }
  QComboBox* ComboDisplayType() const { return FComboDisplayType; }

  // Writes the grid of the active tab, with its header row.
  bool ExportToFile(const QString& AFileName) override;

 protected:
  void InitControls() override;
  void LoadOptions() override;
  void SaveOptions() override;
  bool CanPrint() override;
  void RefreshData() override;

 private:
  void RefreshTotal();
  void RefreshCustomerList();
  // The display name of the kind master AKey; empty when there is none.
  QString KindName(const QString& AKey) const;
  void TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CustomerGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CustomerGridSelectCell(int ARow);

  TPaymentType FPaymentType = ptCash;
  bool FPaymentTypeSet = false;
  TMasterList FItems{true};
  int FCustomerListType = 0;
  // The customer code of each row of the usage list, by row.
  QStringList FCustomerCodes;

  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetTotal = nullptr;
  QWidget* FSheetCustomerList = nullptr;
  QComboBox* FComboDisplayType = nullptr;
  TExGrid* FGrid = nullptr;
  TExGrid* FCustomerGrid = nullptr;
};

}  // namespace pelok
