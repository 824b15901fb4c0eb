/*
 * Registers a new customer through a form for names, readings, sex and customer number.
 * RefreshDialog starts each input with a blank TCustomer made by ResetCustomer, proposes unused
 * numbers and fills the edits from that object. CheckInput rejects bad input by throwing, and
 * ApplyDialog copies the edits back into the same object. FShopKey and FShopID are shared by these
 * steps and have to be set before the customer is reset.
 */
#include "ui/front/customerregistdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "ui/common/customerselector.h"
#include "ui/controls/kanaedit.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

TCustomerRegistDlg::TCustomerRegistDlg(QWidget* AParent)
    : TBaseDialog(AParent), FCustomer(std::make_unique<TCustomer>()) {
  setObjectName(QStringLiteral("CustomerRegistDlg"));
  setWindowTitle(QStringLiteral("顧客の新規登録"));
  SetImageName(QStringLiteral("person-add"));
}

TCustomerRegistDlg::~TCustomerRegistDlg() = default;

// The index is the button's id in the group: 0 for 男性, 1 for 女性. Other values give nullptr.
QRadioButton* TCustomerRegistDlg::RadioSexuality(int AIndex) const {
  return static_cast<QRadioButton*>(FRadioSexuality->button(AIndex));
}

// The one place that derives the ID from the key, so the two stay in step. Change the shop through
// here and not by assigning FShopKey.
void TCustomerRegistDlg::SetShopKey(const QString& AValue) {
  FShopKey = AValue;
  FShopID = GetShopIDFromKey(AValue);
}

void TCustomerRegistDlg::CreateControls() {
  SetEnabledCancel(true);
  auto* main = new QVBoxLayout(ClientArea());

  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(QStringLiteral("店舗"), ClientArea()));
  FComboShop = new QComboBox(ClientArea());
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  top->addWidget(FComboShop, 1);
  main->addLayout(top);

  auto* group = new QGroupBox(QStringLiteral("名前"), ClientArea());
  group->setObjectName(QStringLiteral("GroupName"));
  auto* names = new QGridLayout(group);
  FEBoxKanaFamilyName = new QLineEdit(group);
  FEBoxKanaFamilyName->setObjectName(QStringLiteral("EBoxKanaFamilyName"));
  FEBoxKanaFirstName = new QLineEdit(group);
  FEBoxKanaFirstName->setObjectName(QStringLiteral("EBoxKanaFirstName"));
  FEBoxFamilyName = new TKanaEdit(group);
  FEBoxFamilyName->setObjectName(QStringLiteral("EBoxFamilyName"));
  FEBoxFirstName = new TKanaEdit(group);
  FEBoxFirstName->setObjectName(QStringLiteral("EBoxFirstName"));
  FEBoxFamilyName->SetKanaEdit(FEBoxKanaFamilyName);
  FEBoxFirstName->SetKanaEdit(FEBoxKanaFirstName);
  // The list's type is spelled out because the edits are of two classes, TKanaEdit and QLineEdit.
  // All four send their key presses to eventFilter.
  for (QLineEdit* edit : std::initializer_list<QLineEdit*>{
           FEBoxFamilyName, FEBoxFirstName, FEBoxKanaFamilyName, FEBoxKanaFirstName}) {
    edit->setMinimumWidth(120);
    edit->installEventFilter(this);
  }
  names->addWidget(new QLabel(QStringLiteral("かな"), group), 0, 0);
  names->addWidget(FEBoxKanaFamilyName, 0, 1);
  names->addWidget(FEBoxKanaFirstName, 0, 2);
  names->addWidget(new QLabel(QStringLiteral("名前"), group), 1, 0);
  names->addWidget(FEBoxFamilyName, 1, 1);
  names->addWidget(FEBoxFirstName, 1, 2);
  FButtonCheckName = new QPushButton(QStringLiteral("名前の確認"), group);
  FButtonCheckName->setObjectName(QStringLiteral("ButtonCheckName"));
  FButtonCheckName->setToolTip(QStringLiteral("同じ名前の顧客が登録されているかどうか確認します"));
  names->addWidget(FButtonCheckName, 1, 3);
  main->addWidget(group);
  // A name edit emptied empties its reading too.
  for (TKanaEdit* edit : {FEBoxFamilyName, FEBoxFirstName})
    connect(edit, &QLineEdit::textChanged, this, Guarded([edit](const QString& AText) {
              if (AText.isEmpty() && edit->KanaEdit()) edit->KanaEdit()->clear();
            }));
  connect(FButtonCheckName, &QPushButton::clicked, this,
          Guarded([this] { ButtonCheckNameClick(); }));

  FGroupSexuality = new QGroupBox(QStringLiteral("性別"), ClientArea());
  FGroupSexuality->setObjectName(QStringLiteral("RadioSexuality"));
  auto* sex = new QHBoxLayout(FGroupSexuality);
  FRadioSexuality = new QButtonGroup(this);
  const char* captions[] = {"男性", "女性"};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(captions[i]), FGroupSexuality);
    // The id doubles as the value stored in the customer's sexuality field, so the order of the
    // captions must not change. RefreshDialog looks the button up by that value and ApplyDialog
    // stores the checked id.
    FRadioSexuality->addButton(radio, i);
    sex->addWidget(radio);
  }
  sex->addStretch(1);
  main->addWidget(FGroupSexuality);

  auto* code = new QHBoxLayout();
  code->addWidget(new QLabel(QStringLiteral("顧客ID"), ClientArea()));
  FComboCode = new QComboBox(ClientArea());
  FComboCode->setObjectName(QStringLiteral("ComboCode"));
  // The list only holds proposals; the user may type another number, which is why CheckInput
  // parses and tests the text.
  FComboCode->setEditable(true);
  code->addWidget(FComboCode, 1);
  main->addLayout(code);
  main->addStretch(1);

  // The names come before their readings in the tab order, although the readings stand above them
  // in the grid. eventFilter repeats this order for Enter, so change both together.
  setTabOrder(FEBoxFamilyName, FEBoxFirstName);
  setTabOrder(FEBoxFirstName, FEBoxKanaFamilyName);
  setTabOrder(FEBoxKanaFamilyName, FEBoxKanaFirstName);
  setTabOrder(FEBoxKanaFirstName, RadioSexuality(0));
}

void TCustomerRegistDlg::InitControls() {
  FButtonCheckName->setIcon(NamedIcon(QStringLiteral("checkmark")));
  // HasContext is asked first because the dialog may be initialized before there is a context to
  // read an account from. A shop key already set by the caller is kept.
  if (FShopKey.isEmpty() && HasContext() && Context().Account()) SetShopKey(Account().ShopKey());
  TBaseDialog::InitControls();
}

bool TCustomerRegistDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter walks the four edits in their tab order, then on to the sex choice.
      QWidget* next = AWatched == FEBoxFamilyName       ? static_cast<QWidget*>(FEBoxFirstName)
                      : AWatched == FEBoxFirstName      ? FEBoxKanaFamilyName
                      : AWatched == FEBoxKanaFamilyName ? FEBoxKanaFirstName
                      : AWatched == FEBoxKanaFirstName
                          ? static_cast<QWidget*>(FRadioSexuality->checkedButton()
                                                      ? FRadioSexuality->checkedButton()
                                                      : RadioSexuality(0))
                          : nullptr;
      if (next) {
        next->setFocus();
        // Swallows the key, so that Enter moves the focus and doesn't go on to the edit or the
        // dialog's default button.
        return true;
      }
    }
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

// The name is only stored here; ResetCustomer puts it into the new customer. An empty name starts
// the form with blank names.
bool TCustomerRegistDlg::Execute(const QString& AName) {
  FInitName = AName;
  return TBaseDialog::Execute();
}

// Replaces the customer with a fresh object, so nothing from an earlier input carries over.
// References taken from the old object are invalid afterwards.
void TCustomerRegistDlg::ResetCustomer() {
  FCustomer = std::make_unique<TCustomer>();
  TCustomer& customer = *FCustomer;
  if (!FInitName.isEmpty()) {
    customer.SetName(FInitName);
  } else {
    customer.SetFamilyName(QString());
    customer.SetFirstName(QString());
  }
  customer.SetKanaFamilyName(QString());
  customer.SetKanaFirstName(QString());
  customer.SetSexuality(qint8(ReadCustomerSettings(ApplicationSetting()).DefaultSexuality));
  customer.SetCustomerType(ctNew);
  customer.SetShopID(FShopID);
  customer.SetID(0);
  customer.SetShopKey(FShopKey);
  customer.SetManagedShopKey(FShopKey);
  customer.Shops().Clear();
}

void TCustomerRegistDlg::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  // Tries the account's shop again in case InitControls found no account. It has to precede
  // ResetCustomer and GetBlankCode, which both use the shop key.
  if (FShopKey.isEmpty() && Context().Account()) SetShopKey(Account().ShopKey());
  ResetCustomer();
  const TCustomerSettings settings = ReadCustomerSettings(ApplicationSetting());
  FFromBlankCode = settings.MinCode;
  TStringList codes;
  Database().GetBlankCode(FShopKey, FFromBlankCode, settings.BlankCodePickCount, codes);
  FComboCode->clear();
  for (int i = 0; i < codes.Count(); ++i) FComboCode->addItem(codes.Strings(i));
  if (codes.Count() > 0) {
    FComboCode->setCurrentIndex(0);
    int last = 0;
    // Moves the start from MinCode to the last number proposed. If the list is empty or its last
    // entry is no number, MinCode stays.
    if (TryStrToInt(codes.Strings(codes.Count() - 1), last)) FFromBlankCode = last;
  } else {
    FComboCode->setEditText(QString());
  }
  // The names are set before the readings, because emptying a name edit clears its reading through
  // the textChanged handler.
  FEBoxFamilyName->setText(FCustomer->FamilyName());
  FEBoxFirstName->setText(FCustomer->FirstName());
  FEBoxKanaFamilyName->setText(FCustomer->KanaFamilyName());
  FEBoxKanaFirstName->setText(FCustomer->KanaFirstName());
  const int sex = FCustomer->Sexuality();
  // A default that matches neither button leaves the choice as it was.
  if (QAbstractButton* radio = FRadioSexuality->button(sex)) radio->setChecked(true);
  FShopList.Clear();
  Database().LoadShops(FShopList, false);
  FComboShop->clear();
  for (const TShop* shop : FShopList) {
    FComboShop->addItem(shop->GetDisplayName(), shop->Key());
    // The entry just added is the last one, hence count minus one: if the second shop matches,
    // count is 2 and index 1 is selected. With no match the combo stays on its first entry.
    if (shop->Key() == FShopKey) FComboShop->setCurrentIndex(FComboShop->count() - 1);
  }
  FEBoxFamilyName->setFocus();
  SetActiveControl(FEBoxFamilyName);
}

// Failures leave by EValidationError with a message for the user, so the function never returns
// false. The number is checked before the family name, so with both wrong only the number is
// reported.
bool TCustomerRegistDlg::CheckInput() {
  const QString text = FComboCode->currentText().trimmed();
  int code = 0;
  try {
    code = StrToInt(text);
  } catch (const EConvertError& AError) {
    // A code that is no number is a typing error, not a fault of the program.
    throw EValidationError(AError.Message());
  }
  if (Database().ExistCode(FShopKey, code, QString()))
    throw EValidationError(QStringLiteral("顧客ID：「") + text +
                           QStringLiteral("」は既に使われているため、使用できません"));
  if (FEBoxFamilyName->text().isEmpty())
    throw EValidationError(QStringLiteral("姓を入力してください"));
  return true;
}

void TCustomerRegistDlg::ApplyDialog() {
  TCustomer& customer = *FCustomer;
  customer.SetFamilyName(FEBoxFamilyName->text());
  customer.SetFirstName(FEBoxFirstName->text());
  customer.SetKanaFamilyName(FEBoxKanaFamilyName->text());
  customer.SetKanaFirstName(FEBoxKanaFirstName->text());
  // checkedId is -1 when no button is checked; max turns that into 0, the id of 男性.
  customer.SetSexuality(qint8(std::max(0, FRadioSexuality->checkedId())));
  // Trimmed as in CheckInput, so the stored text is the one that was checked.
  customer.GetManagedShopParam()->SetCode(FComboCode->currentText().trimmed());
}

void TCustomerRegistDlg::ButtonCheckNameClick() {
  // One of the two names is enough for a search; only when both are empty is it refused.
  if (FEBoxFamilyName->text().isEmpty() && FEBoxFirstName->text().isEmpty())
    throw EApplicationError(QStringLiteral("名前を入力してください"));
  TCustomerSelector& selector = GetCustomerSelector();
  selector.SetShopKey(QString());
  TCustomerSelectResults results;
  // Cancel is the only result offered, so the selector serves for looking only and its return
  // value is ignored. With just 山田 as family name, the text searched for is 山田 followed by a
  // space.
  results.Include(csrCanceled);
  selector.Execute(FEBoxFamilyName->text() + QStringLiteral(" ") + FEBoxFirstName->text(), results);
}

TCustomerRegistDlg& GetCustomerRegistDlg() {
  return DialogHolder().Get<TCustomerRegistDlg>();
}

}  // namespace pelok
