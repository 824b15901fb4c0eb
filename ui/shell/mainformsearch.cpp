// The main window's customer search in its tool bar: straight to a visit slip, the
// customer editor or the customer card.

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/customersearchsettings.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/slips.h"
#include "lib/sliptimeline.h"
#include "ui/common/customercard.h"
#include "ui/common/customerselector.h"
#include "ui/common/namededitors.h"
#include "ui/shell/mainform.h"

namespace pelok {

// Hands the text of the search box to the customer selector and passes the chosen key to one of
// the three methods below, depending on the result. The enabled state of the box doubles as the
// busy flag, so a call during a search returns at once.
void TMainForm::SearchCustomer() {
  if (!FEBoxSearch->isEnabled()) return;
  // Disabled while the search runs, so that Enter cannot start it again inside itself;
  // enabled again however it ends.
  FEBoxSearch->setEnabled(false);
  FActionSearch->setEnabled(false);
  // The destructor does the enabling, so an exception from the selector or an editor gives the box
  // back too. It runs at the end of the method, so the box also stays disabled while a slip or
  // customer editor is open.
  struct TEnableAgain {
    TMainForm& Form;
    ~TEnableAgain() {
      Form.FEBoxSearch->setEnabled(true);
      Form.FActionSearch->setEnabled(true);
    }
  } enableAgain{*this};

  TCustomerSelector& selector = GetCustomerSelector();
  const QString ownShop = Account().ShopKey();
  const TCustomIniFile* local = Context().LocalSetting();
  const TCustomerSearchSettings search =
      local ? ReadCustomerSearchSettings(*local) : TCustomerSearchSettings();
  // Each branch sets a shop key, so the search does not depend on what the selector held before.
  // When the last shop is wanted but none is stored, value_or falls back to the own shop.
  switch (search.ShopType) {
    case cssAllShops:
      selector.SetShopKey(QString());
      break;
    case cssLastShop:
      selector.SetShopKey(search.LastShopKey.value_or(ownShop));
      break;
    default:
      selector.SetShopKey(ownShop);
  }
  const TCustomerSelectResult result =
      selector.Execute(FEBoxSearch->text(), TCustomerSelectResults{csrVisit, csrEdit});
  const QString key = selector.SelectedKey();
  if (result == csrVisit)
    VisitFromSearch(key);
  else if (result == csrEdit)
    EditFromSearch(key);
  else if (result == csrInformation)
    InformationFromSearch(key);
}

void TMainForm::VisitFromSearch(const QString& ACustomerKey) {
  TPelokDatabase& db = Database();
  std::unique_ptr<TCustomer> customer = db.LoadCustomer(ACustomerKey);
  if (!customer) return;
  // Changes the loaded object only, and has to come before the customer is handed to the slip.
  customer->SetCustomerType(GetNextCustomerType(customer->CustomerType()));
  TSlip slip;
  slip.SetShopID(Account().ShopID());
  slip.SetShopKey(Account().ShopKey());
  slip.SetCustomer(*customer);
  slip.ResetCustomerParams();
  slip.SetRegistCustomer(false);
  // A run that does not end with Ok leaves neither a log entry nor a message.
  if (!RunSlipEditor(slip, SlipSaveOfRun(db, slip, false)).Ok) return;
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(QStringLiteral("伝票データが更新されました:[%1]%2(%3)")
                            .arg(slip.Key(), slip.Customer().Name(),
                                 FormatDateTime(QStringLiteral("yyyy/mm/dd"), slip.Date())));
  TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this),
                                                BuildMessageData(slip, smkAdd));
}

void TMainForm::EditFromSearch(const QString& ACustomerKey) {
  TPelokDatabase& db = Database();
  std::unique_ptr<TCustomer> customer = db.LoadCustomer(ACustomerKey);
  if (!customer) return;
  // The callback does the saving and works on the local customer by reference, so it must not be
  // called after this method returns.
  const TEditorRun run = RunCustomerEditor(*customer, [&](const TEditorRun& ARun) {
    if (ARun.Modified) db.SaveCustomer(*customer);
  });
  if (!run.Ok || !run.Modified) return;
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(
        QStringLiteral("顧客データが変更されました:[%1]%2").arg(customer->Key(), customer->Name()));
}

void TMainForm::InformationFromSearch(const QString& ACustomerKey) {
  TCustomerCardWidget* card = SharedCustomerCard();
  if (!card) return;
  card->SetShopKey(Account().ShopKey());
  card->SetCustomerKey(ACustomerKey);
  // A card that is already open is not brought to the front by show, hence raise.
  card->show();
  card->raise();
}

}  // namespace pelok
