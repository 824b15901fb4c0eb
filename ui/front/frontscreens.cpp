#include "ui/front/frontscreens.h"

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/logs.h"
#include "lib/slips.h"
#include "lib/textcompare.h"
#include "ui/common/namededitors.h"
#include "ui/shell/screenopening.h"

namespace pelok {

bool CanOpenFrontScreen(const QWidget* AForm, const QString& AClassName) {
  return CanShowChildForm(AForm, AClassName);
}

TBaseChildForm* OpenFrontScreen(const QWidget* AForm, const QString& AClassName,
                                const TBaseChildForm::TFormEvent& ABefore) {
  return ShowChildFormOf(AForm, AClassName, ABefore);
}

bool EditSlipCustomer(TPelokDatabase& ADb, const QString& AKey, const QString& ASlipKey,
                      TLog* ALog) {
  std::unique_ptr<TCustomer> customer = ADb.LoadCustomer(AKey);
  if (!customer)
    throw EApplicationError(QStringLiteral("指定された顧客が見つかりませんでした[") + AKey +
                            QLatin1Char(']'));
  if (!CustomerEditorAvailable())
    throw EApplicationError(QStringLiteral("顧客編集ダイアログを開けません"));
  // The selected slip of that customer takes the edited record in the same transaction as
  // the record: a drop between two saves would leave the slip with the old one.
  const auto save = [&](const TEditorRun& ARun) {
    if (!ARun.Modified) return;
    if (std::unique_ptr<TSlip> slip = ADb.LoadSlip(ASlipKey);
        slip && SameText(slip->Customer().Key(), customer->Key())) {
      slip->SetCustomer(*customer);
      slip->ResetCustomerParams();
      SaveSlipOfRun(ADb, *slip, true);
    } else {
      ADb.SaveCustomer(*customer);
    }
  };
  if (!RunCustomerEditor(*customer, save).Modified) return false;
  if (ALog)
    ALog->AddInformation(
        QStringLiteral("顧客データが変更されました:[%1]%2").arg(customer->Key(), customer->Name()));
  return true;
}

}  // namespace pelok
