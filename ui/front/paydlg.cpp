/*
 * Takes the payment of a sales slip and keeps its amounts in step while figures are typed. The
 * chosen methods live in FPaymentTypes; a method button or SetPaymentTypes changes the set, and
 * UpdatePaymentPanels then shows the matching panels and moves figures between the edits. Changed
 * text in an amount edit, typed or set by code, runs UpdateAmounts, which reads the edits back
 * into the members and derives cash, change and the state of OK. CheckInput decides whether the
 * result may be accepted. The controls must exist before an amount is set, since the setters write
 * straight into the edits.
 */
#include "ui/front/paydlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/receiptsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"

namespace pelok {

namespace {

// The button width in InitControls is divided out of this, so both change together.
constexpr int kPanelWidth = 380;

// An amount edit's text, separators or not, as an integer; 0 when it is no number.
int EditValue(const QLineEdit* AEdit) {
  bool ok = false;
  // Text beyond the range of int fails as well: "3,000,000,000" counts as 0. A minus sign passes,
  // so "-500" gives -500.
  const int value = QString(AEdit->text()).remove(QLatin1Char(',')).trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString Yen(int AValue) {
  return FormatFloat(QStringLiteral(",0"), AValue);
}

// Amounts show as the labels beside them do; a figure typed takes its separators when the
// edit is left.
void ShowAsYen(QLineEdit* AEdit) {
  // An empty edit stays empty, "12345" becomes "12,345" and text that is no number becomes "0".
  // The new text runs the edit's textChanged slot again, with the same value.
  QObject::connect(AEdit, &QLineEdit::editingFinished, AEdit, Guarded([AEdit] {
                     if (!AEdit->text().trimmed().isEmpty()) AEdit->setText(Yen(EditValue(AEdit)));
                   }));
}

}  // namespace

TPayDlg::TPayDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("PayDlg"));
  setWindowTitle(QStringLiteral("精算"));
  SetImageName(QStringLiteral("calculator"));
}

TPayDlg::~TPayDlg() = default;

// Builds one row of caption, edit and, when ACombo is given, a list beside it. AEdit and *ACombo
// are filled for the caller, and the panel is filed under its method so that UpdatePaymentPanels
// can show or hide it.
QWidget* TPayDlg::AddInputPanel(TPaymentType AType, const QString& ACaption, QLineEdit*& AEdit,
                                QComboBox** ACombo) {
  auto* panel = new QWidget(ClientArea());
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(8, 4, 8, 4);
  auto* caption = new QLabel(ACaption, panel);
  caption->setMinimumWidth(96);
  layout->addWidget(caption);
  AEdit = new QLineEdit(panel);
  AEdit->setAlignment(Qt::AlignRight);
  AEdit->setFixedWidth(110);
  layout->addWidget(AEdit);
  if (ACombo) {
    *ACombo = new QComboBox(panel);
    layout->addWidget(*ACombo, 1);
  } else {
    layout->addStretch(1);
  }
  QLineEdit* edit = AEdit;
  // textChanged, unlike textEdited, also fires for setText and clear, so amounts written by code
  // are recomputed too. The edit passes itself as the sender, which decides in UpdateAmounts
  // whether cash is derived anew.
  connect(edit, &QLineEdit::textChanged, this, Guarded([this, edit] { UpdateAmounts(edit); }));
  ShowAsYen(edit);
  edit->installEventFilter(this);
  FInputPanels.insert(AType, panel);
  return panel;
}

void TPayDlg::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FPanelPayment = new QWidget(ClientArea());
  FPanelPayment->setObjectName(QStringLiteral("PanelPayment"));
  auto* paymentLayout = new QHBoxLayout(FPanelPayment);
  paymentLayout->setContentsMargins(8, 8, 8, 8);
  FLabelPaymentTitle = new QLabel(QStringLiteral("支払い総額"), FPanelPayment);
  FLabelPayment = new QLabel(FPanelPayment);
  FLabelPayment->setObjectName(QStringLiteral("LabelPayment"));
  FLabelPayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  paymentLayout->addWidget(FLabelPaymentTitle);
  paymentLayout->addWidget(FLabelPayment, 1);
  layout->addWidget(FPanelPayment);

  FPanelPayTool = new QWidget(ClientArea());
  FPanelPayTool->setObjectName(QStringLiteral("PanelPayTool"));
  FPanelPayTool->setFixedWidth(kPanelWidth);
  auto* toolLayout = new QHBoxLayout(FPanelPayTool);
  toolLayout->setContentsMargins(3, 4, 3, 4);
  toolLayout->setSpacing(6);
  layout->addWidget(FPanelPayTool);

  // In method order: the visible panels stack below the buttons in that order.
  layout->addWidget(AddInputPanel(ptCash, QStringLiteral("現金支払"), FEBoxCash, nullptr));
  // Credit, gift and prepayment bring a list for the kind or the payment. ptAfter gets no panel at
  // all: it has no amount to enter, and InputPanel gives nullptr for it.
  layout->addWidget(
      AddInputPanel(ptCredit, QStringLiteral("クレジット"), FEBoxCredit, &FComboCredit));
  layout->addWidget(AddInputPanel(ptGift, QStringLiteral("商品券"), FEBoxGift, &FComboGift));
  layout->addWidget(AddInputPanel(ptBefore, QStringLiteral("前払い"), FEBoxBefore, &FComboBefore));
  FEBoxCash->setObjectName(QStringLiteral("EBoxCash"));
  FEBoxCredit->setObjectName(QStringLiteral("EBoxCredit"));
  FEBoxGift->setObjectName(QStringLiteral("EBoxGift"));
  FEBoxBefore->setObjectName(QStringLiteral("EBoxBefore"));

  auto* received = new QWidget(ClientArea());
  received->setObjectName(QStringLiteral("PanelReceived"));
  auto* grid = new QGridLayout(received);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(4);
  grid->addWidget(new QLabel(QStringLiteral("お預かり金額"), received), 0, 0);
  FEBoxReceived = new QLineEdit(received);
  FEBoxReceived->setObjectName(QStringLiteral("EBoxReceived"));
  FEBoxReceived->setAlignment(Qt::AlignRight);
  ShowAsYen(FEBoxReceived);
  grid->addWidget(FEBoxReceived, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("お釣り"), received), 1, 0);
  FLabelBack = new QLabel(received);
  FLabelBack->setObjectName(QStringLiteral("LabelBack"));
  FLabelBack->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(FLabelBack, 1, 1);
  FLabelRemainingCaption = new QLabel(QStringLiteral("残金"), received);
  grid->addWidget(FLabelRemainingCaption, 2, 0);
  FLabelRemaining = new QLabel(received);
  FLabelRemaining->setObjectName(QStringLiteral("LabelRemaining"));
  FLabelRemaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(FLabelRemaining, 2, 1);
  layout->addWidget(received);
  connect(FEBoxReceived, &QLineEdit::textChanged, this,
          Guarded([this] { UpdateAmounts(FEBoxReceived); }));
  FEBoxReceived->installEventFilter(this);

  FCBoxPrintReceipt = new QCheckBox(QStringLiteral("レシートを印字する"), PanelBottom());
  FCBoxPrintReceipt->setObjectName(QStringLiteral("CBoxPrintReceipt"));
  // The cast is unchecked: the bottom panel's layout has to be a QHBoxLayout. Index 0 puts the box
  // ahead of what the layout already holds.
  static_cast<QHBoxLayout*>(PanelBottom()->layout())->insertWidget(0, FCBoxPrintReceipt);

  // activated fires for a choice by the user and not for setCurrentIndex, so refilling the lists
  // in RefreshDialog does not overwrite the stored keys.
  connect(FComboCredit, &QComboBox::activated, this,
          Guarded([this] { FCreditKey = GetComboKey(FComboCredit); }));
  connect(FComboGift, &QComboBox::activated, this,
          Guarded([this] { FGiftKey = GetComboKey(FComboGift); }));
  connect(FComboBefore, &QComboBox::activated, this, Guarded([this] { ComboBeforeChange(); }));
  SetActiveControl(FEBoxReceived);
  SetEnabledCancel(true);
}

void TPayDlg::InitControls() {
  TBaseDialog::InitControls();
  const TSlipSettings slip = ReadSlipSettings(ApplicationSetting());
  // The order of this list is the order of the buttons, because AddPayButton appends to the
  // layout; the hash FPayButtons keeps none. Prepayment and deferred payment appear only when the
  // slip settings allow them.
  for (TPaymentType type : {ptCash, ptCredit, ptGift, ptElse, ptBefore, ptAfter}) {
    if (type == ptElse) continue;
    if (type == ptBefore && !slip.AllowBefore) continue;
    if (type == ptAfter && !slip.AllowAfter) continue;
    AddPayButton(type);
  }
  // Five buttons get 380 / 5 - 6 = 70 each; with four gaps of 6 and two margins of 3 they fill the
  // 380 exactly. The max avoids a division by zero.
  const int width = kPanelWidth / std::max<qsizetype>(1, FPayButtons.size()) - 6;
  for (QToolButton* button : std::as_const(FPayButtons)) button->setFixedWidth(width);
  // With a balance of 0 the prepayment button stays disabled until the caller sets one.
  FStockPayment = 0;
}

void TPayDlg::AddPayButton(TPaymentType AType) {
  auto* button = new QToolButton(FPanelPayTool);
  button->setObjectName(QStringLiteral("ButtonPay%1").arg(int(AType)));
  button->setText(PaymentTypeToStr(AType, false));
  button->setCheckable(true);
  button->setFixedHeight(36);
  FPanelPayTool->layout()->addWidget(button);
  FPayButtons.insert(AType, button);
  // clicked, unlike toggled, is not emitted by setChecked, so UpdatePayButtons can set the buttons
  // without coming back here.
  connect(button, &QToolButton::clicked, this,
          Guarded([this, AType](bool ADown) { PayButtonClick(AType, ADown); }));
}

void TPayDlg::RefreshDialog() {
  QFont font = FLabelPayment->font();
  SetPointSizeAt96Dpi(font, ReadPayDlgSettings(LocalSetting()).PaymentFontSize);
  FLabelPayment->setFont(font);
  FLabelPaymentTitle->setFont(font);

  // The lists are emptied first so that repeated refreshes do not pile up entries.
  FCreditList.Clear();
  FGiftList.Clear();
  Database().LoadMasters(QStringLiteral("CREDIT"), FCreditList, 0);
  Database().LoadMasters(QStringLiteral("GIFT"), FGiftList, 0);
  TStringList lines;
  TBaseList<TMasterItem>::Attach(FCreditList, lines, QStringLiteral("(クレジット支払い)"));
  AssignPickList(FComboCredit, lines);
  lines.Clear();
  TBaseList<TMasterItem>::Attach(FGiftList, lines, QStringLiteral("(商品券支払い)"));
  AssignPickList(FComboGift, lines);
  // The stored keys are selected after the lists are refilled; a list left without a selection
  // falls back to its first line.
  SetComboKey(FComboCredit, FCreditKey);
  SetComboKey(FComboGift, FGiftKey);
  if (FComboCredit->currentIndex() < 0) FComboCredit->setCurrentIndex(0);
  if (FComboGift->currentIndex() < 0) FComboGift->setCurrentIndex(0);
  FCBoxPrintReceipt->setVisible(ReadReceiptSettings(LocalSetting()).Enabled);

  // Enables every control; the amount and OK rules apply again from the first change.
  TBaseDialog::RefreshDialog();
  // The prepayment method follows its rule from the opening on: no balance, no method.
  UpdatePayButtons();
}

// Recomputes nothing by itself. UpdatePaymentPanels and UpdateAmounts take the amount due from
// here, so it has to be set before the methods and the other amounts.
void TPayDlg::SetPayment(int AValue) {
  FPayment = AValue;
  FLabelPayment->setText(Yen(AValue));
}

// If the text changes, UpdateAmounts runs before this returns and reads the figure back from the
// edit, or takes 0 while cash is not among the methods.
void TPayDlg::SetCashPayment(int AValue) {
  FCashPayment = AValue;
  FEBoxCash->setText(Yen(AValue));
}

// A changed text here also derives cash anew, as it does for gift and prepayment: with cash and
// credit chosen and 5,000 due, a credit of 3,000 leaves 2,000 in cash.
void TPayDlg::SetCreditPayment(int AValue) {
  FCreditPayment = AValue;
  FEBoxCredit->setText(Yen(AValue));
}

void TPayDlg::SetGiftPayment(int AValue) {
  FGiftPayment = AValue;
  FEBoxGift->setText(Yen(AValue));
}

void TPayDlg::SetBeforePayment(int AValue) {
  FBeforePayment = AValue;
  FEBoxBefore->setText(Yen(AValue));
}

void TPayDlg::SetReceived(int AValue) {
  FReceived = AValue;
  FEBoxReceived->setText(Yen(AValue));
}

void TPayDlg::SetPaymentTypes(TPaymentTypes AValue) {
  FPaymentTypes = AValue;
  UpdatePaymentPanels();
}

bool TPayDlg::PrintReceipt() const {
  // isHidden tells whether the box itself was hidden. isVisible would be false for it once the
  // dialog has closed, when the caller reads the result.
  return !FCBoxPrintReceipt->isHidden() && FCBoxPrintReceipt->isChecked();
}

void TPayDlg::SetPrintReceipt(bool AValue) {
  FCBoxPrintReceipt->setChecked(AValue);
}

// The lines keep bare pointers, so the payments must live as long as the list may be used. nullptr
// leaves the old lines in place.
int TPayDlg::ApplyBeforePayments(const QList<TPayment*>* APayments) {
  if (!APayments) return 0;
  FComboBefore->clear();
  FComboBefore->addItem(QStringLiteral("(前払い金)"));
  for (TPayment* payment : *APayments) {
    FComboBefore->addItem(Yen(payment->Price()) +
                          FormatDateTime(QStringLiteral("(M月d日)"), payment->Date()));
    // Stored as void* and cast back to TPayment* in ComboBeforeChange; the two types have to stay
    // the same. The first line carries no pointer and stands for no payment.
    FComboBefore->setItemData(FComboBefore->count() - 1,
                              QVariant::fromValue(static_cast<void*>(payment)), kPickObjectRole);
  }
  return 0;
}

// Choosing a payment enters its whole price as the prepayment, which lowers cash through
// UpdateAmounts. The first line sets it to 0 and drops the key, and cash rises again.
void TPayDlg::ComboBeforeChange() {
  const int index = FComboBefore->currentIndex();
  if (index < 0) return;
  auto* payment =
      static_cast<TPayment*>(FComboBefore->itemData(index, kPickObjectRole).value<void*>());
  if (payment) {
    SetBeforePayment(payment->Price());
    FBeforeKey = payment->Key();
  } else {
    SetBeforePayment(0);
    FBeforeKey.clear();
  }
}

void TPayDlg::PayButtonClick(TPaymentType AType, bool ADown) {
  if (ADown) {
    FPaymentTypes.Include(AType);
    // Deferred payment excludes the rest: pressing it with cash and credit chosen leaves only
    // ptAfter in the set. Releasing it leaves the set empty, which CheckInput refuses.
    if (FPaymentTypes.Contains(ptAfter)) FPaymentTypes = TPaymentTypes{ptAfter};
  } else {
    FPaymentTypes.Exclude(AType);
  }
  UpdatePaymentPanels();
}

// The set is the truth and the buttons follow it, including the one just clicked. While ptAfter is
// chosen the other methods are disabled, so it has to be released before one of them can be
// pressed.
void TPayDlg::UpdatePayButtons() {
  const bool after = FPaymentTypes.Contains(ptAfter);
  for (auto it = FPayButtons.cbegin(); it != FPayButtons.cend(); ++it) {
    it.value()->setChecked(FPaymentTypes.Contains(it.key()));
    if (it.key() == ptBefore)
      it.value()->setEnabled(!after && FStockPayment > 0);
    else if (it.key() == ptAfter)
      it.value()->setEnabled(true);
    else
      it.value()->setEnabled(!after);
  }
}

// Lays the dialog out for the set and carries figures over. Whether cash was the sole method
// before is read from the cash edit being disabled, so that state must not be touched until the
// last lines.
void TPayDlg::UpdatePaymentPanels() {
  for (auto it = FInputPanels.cbegin(); it != FInputPanels.cend(); ++it)
    it.value()->setVisible(FPaymentTypes.Contains(it.key()));
  UpdatePayButtons();
  const std::pair<TPaymentType, QLineEdit*> edits[] = {
      {ptCash, FEBoxCash}, {ptCredit, FEBoxCredit}, {ptGift, FEBoxGift}, {ptBefore, FEBoxBefore}};
  // Clearing an edit that held a figure gives its share back to cash: with 5,000 due as 3,000
  // credit and 2,000 cash, releasing credit brings cash to 5,000.
  for (const auto& [type, edit] : edits)
    if (!FPaymentTypes.Contains(type)) edit->clear();

  // The amount follows the change of methods.
  if (!FEBoxCash->isEnabled()) {
    // Cash alone held the whole amount, so the method added takes it over: "5,000" moves to credit
    // and cash is emptied. Typing 3,000 as credit then brings 2,000 back to cash.
    if (FPaymentTypes.Contains(ptCredit)) {
      FEBoxCredit->setText(FEBoxCash->text());
      FEBoxCash->clear();
    } else if (FPaymentTypes.Contains(ptGift)) {
      FEBoxGift->setText(FEBoxCash->text());
      FEBoxCash->clear();
    } else {
      // Neither credit nor gift takes the sum over, so cash shows the full amount due.
      SetCashPayment(FPayment);
    }
  } else if (FPaymentTypes.Contains(ptCredit) && EditValue(FEBoxCredit) == 0) {
    // Credit joined other methods without a figure of its own and takes what stood in cash.
    FEBoxCredit->setText(FEBoxCash->text());
    FEBoxCash->clear();
  }
  // As the sole method cash must equal the amount due and is locked. The next call reads this
  // state as the previous set.
  FEBoxCash->setEnabled(FPaymentTypes != TPaymentTypes{ptCash});
  FEBoxReceived->setEnabled(!FPaymentTypes.Contains(ptAfter));
}

// Works from the texts and may re-enter itself: SetCashPayment and SetReceived write edits whose
// changes call it again. The nested run ends when an edit already holds the text written.
void TPayDlg::UpdateAmounts(QLineEdit* ASender) {
  FCashPayment = FPaymentTypes.Contains(ptCash) ? EditValue(FEBoxCash) : 0;
  FCreditPayment = FPaymentTypes.Contains(ptCredit) ? EditValue(FEBoxCredit) : 0;
  FGiftPayment = FPaymentTypes.Contains(ptGift) ? EditValue(FEBoxGift) : 0;
  FBeforePayment = FPaymentTypes.Contains(ptBefore) ? EditValue(FEBoxBefore) : 0;
  // The money handed over counts only against cash. Without cash it is forced to 0, so a pure
  // credit payment needs no entry there.
  if (FPaymentTypes.Contains(ptCash))
    FReceived = EditValue(FEBoxReceived);
  else
    SetReceived(0);
  // Cash takes the rest, but not when cash or the received money is the sender, or a figure typed
  // there would be overwritten. With 5,000 due, 6,000 credit gives cash 0 and not -1,000.
  if (ASender == FEBoxCredit || ASender == FEBoxGift || ASender == FEBoxBefore)
    SetCashPayment(std::max(0, FPayment - FCreditPayment - FGiftPayment - FBeforePayment));

  FTotalPayment = FCashPayment + FCreditPayment + FGiftPayment + FBeforePayment;
  FLabelBack->setText(Back() < 0 ? QStringLiteral("-") : Yen(Back()));
  const bool after = FPaymentTypes.Contains(ptAfter);
  if (after) {
    const int remaining = FTotalPayment - FReceived;
    FLabelRemaining->setText(remaining > 0 ? Yen(remaining) : QString());
  }
  FLabelRemaining->setVisible(after);
  FLabelRemainingCaption->setVisible(after);
  // OK depends on the change, not on the total; CheckInput compares that.
  ButtonOK()->setEnabled(Back() >= 0 || after);
}

// Returns true or throws; the exception carries the message for the user.
bool TPayDlg::CheckInput() {
  if (FPaymentTypes.Empty())
    throw EValidationError(QStringLiteral("支払い方法が選択されていません"));
  FTotalPayment = FCashPayment + FCreditPayment + FGiftPayment + FBeforePayment;
  if (FPaymentTypes.Contains(ptAfter)) return true;
  // Catches what OK's state lets through: 6,000 credit for 5,000 due leaves cash at 0 and the
  // change at 0 or more, yet the total does not match.
  if (FTotalPayment != FPayment)
    throw EValidationError(
        QStringLiteral("入力金額と必要な支払金額が一致していません\r\n入力金額を確認してください"));
  if (Back() < 0) throw EValidationError(QStringLiteral("お預かり金額が不足しています"));
  return true;
}

bool TPayDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  auto* edit = qobject_cast<QLineEdit*>(AWatched);
  if (edit) {
    switch (AEvent->type()) {
      case QEvent::FocusIn:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // Clicking, entering or double-clicking an amount selects all of it.
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (edit == FEBoxReceived && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
          // OK's handling, whatever OK's state: the check says what is missing.
          RunGuarded([this] { ButtonOKClick(ButtonOK()); });
          // The key stops here and does not reach the edit or the dialog's default button, so OK
          // is not handled twice.
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

TPayDlg& GetPayDlg() {
  return DialogHolder().Get<TPayDlg>();
}

}  // namespace pelok
