#pragma once
// "顧客の新規登録": the short form in which the counter registers a new customer: family and
// first name with their readings (filled while the name is typed through the input
// method), sex, and a customer code chosen from the shop's free codes. It can first list
// customers of the same name. On OK it hands back a filled customer; the caller stores it.
// Other folders open it by the class name "TCustomerRegistDlg".

#include <memory>

#include "lib/customers.h"
#include "lib/objectlist.h"
#include "lib/shops.h"
#include "ui/common/customerregistering.h"
#include "ui/toolkit/basedialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pelok {

class TKanaEdit;

class TCustomerRegistDlg : public TBaseDialog, public TCustomerRegistering {
  Q_OBJECT

 public:
  explicit TCustomerRegistDlg(QWidget* AParent = nullptr);
  ~TCustomerRegistDlg() override;

  // AName is split into family and first name at the first blank (either width).
  bool Execute(const QString& AName);
  bool Execute() override { return Execute(QString()); }

  // The registering shop (the workstation's until set); the customer is always registered
  // for it.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) override;
  // The result, rebuilt by every run; owned by the dialog.
  const TCustomer& Customer() const override { return *FCustomer; }

  TKanaEdit* EBoxFamilyName() const { return FEBoxFamilyName; }
  TKanaEdit* EBoxFirstName() const { return FEBoxFirstName; }
  QLineEdit* EBoxKanaFamilyName() const { return FEBoxKanaFamilyName; }
  QLineEdit* EBoxKanaFirstName() const { return FEBoxKanaFirstName; }
  QRadioButton* RadioSexuality(int AIndex) const;
  QComboBox* ComboShop() const { return FComboShop; }
  QComboBox* ComboCode() const { return FComboCode; }
  QPushButton* ButtonCheckName() const { return FButtonCheckName; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void ResetCustomer();
  void ButtonCheckNameClick();

  std::unique_ptr<TCustomer> FCustomer;
  QString FShopKey;
  int FShopID = 0;
  QString FInitName;
  int FFromBlankCode = 0;
  TObjectList<TShop> FShopList{true};

  TKanaEdit* FEBoxFamilyName = nullptr;
  TKanaEdit* FEBoxFirstName = nullptr;
  QLineEdit* FEBoxKanaFamilyName = nullptr;
  QLineEdit* FEBoxKanaFirstName = nullptr;
  QButtonGroup* FRadioSexuality = nullptr;
  QGroupBox* FGroupSexuality = nullptr;
  QComboBox* FComboShop = nullptr;
  QComboBox* FComboCode = nullptr;
  QPushButton* FButtonCheckName = nullptr;
};

TCustomerRegistDlg& GetCustomerRegistDlg();

}  // namespace pelok
