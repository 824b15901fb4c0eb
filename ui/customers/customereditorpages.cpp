// The customer editor's pages that write at once: prepayments and open balances, and
// family and friends. Each action is stored when it ends, whatever closes the editor;
// the relations also follow in the draft, so the customer handed back on OK matches the
// database. Both pages need the customer's key: the tool bars stay disabled until the
// caller has saved a new customer.

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/persons.h"
#include "ui/common/customerselector.h"
#include "ui/common/namededitors.h"
#include "ui/common/paymenttypescreen.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customereditor.h"
#include "ui/customers/relationshipeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Builds two tab pages of the customer editor, each a tool bar over a read-only grid, and runs the
// actions behind their buttons. Every data row keeps a pointer to its payment or relation in
// column 0, and the button states and most actions start from the pointer in the current row. The
// refresh methods rebuild the rows and pointers from the list of open payments or from the draft's
// relations. An action asks or opens a dialog first, then stores through the database, and
// refreshes its grid last, so a cancelled dialog leaves the grid as it was.
QToolButton* NewBarButton(QWidget* AParent, const char* AName, const QString& ACaption,
                          const QString& AHint, const QString& AIcon) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(ACaption);
  button->setToolTip(AHint);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Without a resource module the button simply stays without an icon; its caption still shows.
  if (TResourceModule* resources = ResourceModule()) resources->AttachButton(AIcon, 18, button);
  return button;
}

// The page's layout with a tool bar row at its top.
QWidget* NewPageBar(QWidget* APage, const char* AName, QVBoxLayout*& ALayout, QHBoxLayout*& ABar) {
  // Both reference parameters are overwritten here, so callers may pass null pointers. The row
  // becomes the first item of the page's layout, and what the caller adds later lands below it.
  ALayout = new QVBoxLayout(APage);
  ALayout->setContentsMargins(4, 4, 4, 4);
  auto* row = new QWidget(APage);
  row->setObjectName(QString::fromLatin1(AName));
  ABar = new QHBoxLayout(row);
  ABar->setContentsMargins(0, 0, 0, 0);
  ALayout->addWidget(row);
  return row;
}

// Turns the stored introduction number into the text of the relation grid's last column: 1 and 2
// have a wording, every other value leaves the cell empty.
QString IntroducedText(int AType) {
  switch (AType) {
    case 1:
      return QStringLiteral("紹介した");
    case 2:
      return QStringLiteral("紹介された");
    default:
      return QString();
  }
}

}  // namespace

void TCustomerEditor::CreatePaymentPage() {
  QWidget* page = FPages[pgPayment];
  QVBoxLayout* layout = nullptr;
  QHBoxLayout* bar = nullptr;
  FPaymentBar = NewPageBar(page, "PaymentBar", layout, bar);
  FButtonAddReserve = NewBarButton(FPaymentBar, "ButtonAddReserve",
                                   PaymentTypeToStr(ptBefore, false) + QStringLiteral("の追加"),
                                   QString(), QStringLiteral("plus"));
  FButtonPayBalance = NewBarButton(FPaymentBar, "ButtonPayBalance", QStringLiteral("残金の支払い"),
                                   QString(), QStringLiteral("document"));
  // It starts disabled because no payment is selected yet. From then on OnCurrentCellChanged and
  // RefreshPayments decide, and both ask for a ptAfter payment in the current row.
  FButtonPayBalance->setEnabled(false);
  bar->addWidget(FButtonAddReserve);
  bar->addWidget(FButtonPayBalance);
  bar->addStretch(1);

  FPayGrid = new TExGrid(page);
  FPayGrid->setObjectName(QStringLiteral("CustomerEditor_PayGrid"));
  FPayGrid->SetColCount(4);
  // One heading row and one blank row. RefreshPayments keeps this minimum, so the grid has a row
  // below its heading even without payments.
  FPayGrid->SetRowCount(2);
  FPayGrid->SetFixedRows(1);
  FPayGrid->SetFixedCols(0);
  FPayGrid->SetDefaultColWidth(120);
  FPayGrid->SetColWidths(0, 28);
  FPayGrid->SetRowSelect(true);
  FPayGrid->SetReadOnly(true);
  FPayGrid->SetRows(
      0, {QString(), QStringLiteral("種別"), QStringLiteral("日付"), QStringLiteral("金額")});
  FPayGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    PayGridCellParam(ACol, ARow, AParam);
  };
  FPayGrid->OnCurrentCellChanged = [this](TExGrid*) {
    // The blank filler row holds no object, so the cast gives null there and the button goes off.
    // The bar's own state counts too, so selecting a row cannot enable the button while the bar is
    // disabled.
    auto* payment = dynamic_cast<TPayment*>(FPayGrid->Objects(0, FPayGrid->Row()));
    FButtonPayBalance->setEnabled(payment && payment->PaymentType() == ptAfter &&
                                  FPaymentBar->isEnabled());
  };
  layout->addWidget(FPayGrid, 1);
  // The action can throw, for instance AddReserve's EApplicationError, so the click is connected
  // through Guarded and not directly.
  connect(FButtonAddReserve, &QToolButton::clicked, this, Guarded([this] { AddReserve(); }));
  connect(FButtonPayBalance, &QToolButton::clicked, this, Guarded([this] { PayBalance(); }));
}

void TCustomerEditor::CreateRelationPage() {
  QWidget* page = FPages[pgRelation];
  QVBoxLayout* layout = nullptr;
  QHBoxLayout* bar = nullptr;
  FRelationBar = NewPageBar(page, "RelationBar", layout, bar);
  FButtonAddRelation =
      NewBarButton(FRelationBar, "ButtonAddRelation", QStringLiteral("追加"),
                   QStringLiteral("家族や友人を追加します"), QStringLiteral("plus"));
  FButtonEditRelation =
      NewBarButton(FRelationBar, "ButtonEditRelation", QStringLiteral("編集"),
                   QStringLiteral("家族や友人の情報を変更します"), QStringLiteral("checkmark"));
  FButtonDelRelation =
      NewBarButton(FRelationBar, "ButtonDelRelation", QStringLiteral("削除"),
                   QStringLiteral("家族や友人の登録を削除します"), QStringLiteral("close"));
  bar->addWidget(FButtonAddRelation);
  bar->addWidget(FButtonEditRelation);
  bar->addWidget(FButtonDelRelation);
  bar->addStretch(1);
  auto* inner = new QTabWidget(page);
  inner->setObjectName(QStringLiteral("PageRelation"));
  auto* all = new QWidget;
  all->setObjectName(QStringLiteral("SheetRelationAll"));
  auto* allLayout = new QVBoxLayout(all);
  allLayout->setContentsMargins(4, 4, 4, 4);
  FRelationGrid = new TExGrid(all);
  FRelationGrid->setObjectName(QStringLiteral("CustomerEditor_RelationGrid"));
  FRelationGrid->SetColCount(5);
  FRelationGrid->SetRowCount(2);
  FRelationGrid->SetFixedRows(1);
  FRelationGrid->SetFixedCols(0);
  const int widths[] = {28, 160, 80, 100, 100};
  for (int i = 0; i < 5; ++i) FRelationGrid->SetColWidths(i, widths[i]);
  FRelationGrid->SetRowSelect(true);
  FRelationGrid->SetReadOnly(true);
  FRelationGrid->SetRows(0, {QString(), QStringLiteral("名前"), QStringLiteral("関係"),
                             QStringLiteral("備考"), QString()});
  FRelationGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    RelationGridCellParam(ACol, ARow, AParam);
  };
  // Edit and delete depend only on whether the current row holds a relation, so each move of the
  // selection decides them again.
  FRelationGrid->OnCurrentCellChanged = [this](TExGrid*) { UpdateRelationButtons(); };
  allLayout->addWidget(FRelationGrid);
  inner->addTab(all, QStringLiteral("すべて"));
  layout->addWidget(inner, 1);
  connect(FButtonAddRelation, &QToolButton::clicked, this, Guarded([this] { AddRelation(); }));
  connect(FButtonEditRelation, &QToolButton::clicked, this, Guarded([this] { EditRelation(); }));
  connect(FButtonDelRelation, &QToolButton::clicked, this, Guarded([this] { DeleteRelation(); }));
}

// Changes only how a cell is drawn. Column 0 holds the payment's key as text, which is blanked
// here in favour of an icon for the payment type. Amounts are right-aligned, blue for ptBefore and
// red for ptAfter. The heading and the filler row keep the grid's defaults.
void TCustomerEditor::PayGridCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  auto* payment = dynamic_cast<TPayment*>(FPayGrid->Objects(0, ARow));
  if (!payment) return;
  switch (ACol) {
    case 0:
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(PaymentTypeImage(payment->PaymentType()), 18);
      AParam.Text.clear();
      break;
    case 1:
      AParam.Alignment = taCenter;
      break;
    case 3:
      AParam.Alignment = taRightJustify;
      if (payment->PaymentType() == ptBefore) AParam.TextColor = Qt::blue;
      if (payment->PaymentType() == ptAfter) AParam.TextColor = Qt::red;
      break;
    default:
      break;
  }
}

// Reloads the open payments and binds row n to payment n - 1. FPayments owns what the rows point
// to and is emptied first, so every row gets its pointer set again, the filler row a null one.
void TCustomerEditor::RefreshPayments() {
  FPayments.Clear();
  // Nothing is stored under an empty key.
  if (!FDraft->Key().isEmpty()) Database().LoadOpenPayments(FDraft->Key(), FPayments);
  // One row per payment plus the heading, but at least two: three payments give 4 rows, and none
  // gives 2, with the second one left blank.
  FPayGrid->SetRowCount(std::max(FPayments.Count() + 1, 2));
  const int thisYear = YearOf(Date());
  for (int row = 1; row < FPayGrid->RowCount(); ++row) {
    TPayment* payment = row - 1 < FPayments.Count() ? FPayments[row - 1] : nullptr;
    FPayGrid->SetObjects(0, row, payment);
    if (!payment) {
      FPayGrid->SetRows(row, {QString(), QString(), QString(), QString()});
      continue;
    }
    QString date;
    // A date value of 1 or less counts as not set and leaves the cell empty. Dates of the current
    // year are shown without the year.
    if (payment->Date() > 1)
      date =
          FormatDateTime(YearOf(payment->Date()) == thisYear ? QStringLiteral("m月d日(ddd)")
                                                             : QStringLiteral("yyyy年m月d日(ddd)"),
                         payment->Date());
    FPayGrid->SetRows(row, {payment->Key(), PaymentTypeToStr(payment->PaymentType(), false), date,
                            FormatFloat(QStringLiteral(",0"), payment->Price())});
  }
  // The refill can put another payment, or none, under a selection that has not moved, so the
  // button is decided again here and does not wait for OnCurrentCellChanged.
  auto* current = dynamic_cast<TPayment*>(FPayGrid->Objects(0, FPayGrid->Row()));
  FButtonPayBalance->setEnabled(current && current->PaymentType() == ptAfter &&
                                !FDraft->Key().isEmpty());
}

// Takes an advance from the customer. Without a stored customer or a cash item editor it does
// nothing. The payment is created only inside the callback that stores it, so cancelling the
// editor leaves nothing to undo.
void TCustomerEditor::AddReserve() {
  if (FDraft->Key().isEmpty() || !CashItemEditorAvailable()) return;
  // A dialog registered under the name that edits no cash item is a fault worth a message.
  if (!FindNamedDialog<TCashItemEditorDialog>(CashItemEditorClassName()))
    throw EApplicationError(QStringLiteral("前払いを入力する画面を開けませんでした"));
  TCashItem item(ckReserve);
  item.ApplyShopParam(Account().ShopID(), OwnShopKey());
  item.SetRelativeKey(QStringLiteral("PAYMENT"));
  item.SetMemo(CashKindToStr(ckReserve) + QStringLiteral("として(") + FDraft->Name() +
               QStringLiteral(")"));
  // The entry, its payment and the entry's link to the payment in one transaction: the
  // drawer never shows a deposit that no customer holds.
  if (!RunCashItemEditor(item, [&](const TEditorRun&) {
         TPayment payment(ptBefore);
         Database().SaveDeposit(FDraft->Key(), item, payment);
       }).Ok)
    return;
  RefreshPayments();
}

// Settles the selected balance in three steps: read the payment again from the database, ask the
// user, then book a sales item against its key. The row only supplies the key, because the list
// may be older than the stored state.
void TCustomerEditor::PayBalance() {
  auto* shown = dynamic_cast<TPayment*>(FPayGrid->Objects(0, FPayGrid->Row()));
  if (!shown) return;
  // The key is copied out because the later steps need only this text, while the payment object
  // belongs to the list that RefreshPayments clears.
  const QString key = shown->Key();
  // Only a balance still owed is settled; an advance is no debt.
  const std::unique_ptr<TPayment> stored = Database().LoadCustomerPayment(key);
  if (!stored || stored->PaymentType() != ptAfter) return;
  if (MessageDlg(QStringLiteral("未払い金の支払い処理を行います。\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  TCashItem sales(ckSales);
  sales.ApplyShopParam(Account().ShopID(), OwnShopKey());
  // No editor opens for this item, so its date and memo are filled in here.
  sales.SetDate(Date());
  sales.SetMemo(QStringLiteral("未払い金として(") + FDraft->Name() + QStringLiteral(")"));
  // Settled only while still open: a balance settled meanwhile elsewhere is not booked
  // again, the list only shows that it is gone.
  Database().SettleCustomerPayment(key, sales);
  RefreshPayments();
}

// Draws the person icon only on rows that hold a relation, which leaves the filler row blank, and
// centres the column with the relation's name.
void TCustomerEditor::RelationGridCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol == 0 && FRelationGrid->Objects(0, ARow)) {
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = resources->ImageIndex(QStringLiteral("person"), 18);
    AParam.Text.clear();
  }
  if (ACol == 2) AParam.Alignment = taCenter;
}

// Relations marked as deleted stay in the draft's list but get no row. A row number is therefore
// no index into that list, and handlers must take the relation from the row's object.
void TCustomerEditor::RefreshRelations() {
  QList<THumanRelationShip*> shown;
  for (THumanRelationShip* relation : FDraft->RelationShips())
    if (!relation->Deleted()) shown << relation;
  FRelationGrid->SetRowCount(std::max<int>(shown.size() + 1, 2));
  for (int row = 1; row < FRelationGrid->RowCount(); ++row) {
    THumanRelationShip* relation = row - 1 < shown.size() ? shown[row - 1] : nullptr;
    FRelationGrid->SetObjects(0, row, relation);
    if (!relation) {
      FRelationGrid->SetRows(row, {QString(), QString(), QString(), QString(), QString()});
      continue;
    }
    FRelationGrid->SetRows(row, {QString(), relation->Destination().Name(), relation->Name(),
                                 relation->Memo(), IntroducedText(relation->IntroducedType())});
  }
  // The current row can hold a different relation after the refill, or none, without the selection
  // having moved.
  UpdateRelationButtons();
}

void TCustomerEditor::UpdateRelationButtons() {
  const bool hasRelation = FRelationGrid->Objects(0, FRelationGrid->Row()) != nullptr;
  FButtonEditRelation->setEnabled(hasRelation);
  FButtonDelRelation->setEnabled(hasRelation);
}

// Picks the other customer, lets the user describe the relation, stores it, and only then changes
// the draft. Each early return comes before the draft is touched, so cancelling or failing to load
// the chosen customer leaves it unchanged.
void TCustomerEditor::AddRelation() {
  if (FDraft->Key().isEmpty()) return;
  TCustomerSelector& selector = GetCustomerSelector();
  selector.SetShopKey(SearchShopKey());
  if (!selector.Execute(QString())) return;
  std::unique_ptr<TCustomer> chosen = Database().LoadCustomer(selector.SelectedKey());
  if (!chosen) return;
  auto relation = std::make_unique<THumanRelationShip>(*FDraft, *chosen);
  TRelationShipEditor& editor = GetRelationShipEditor();
  editor.SetRelationShip(relation.get());
  // The relation and its reverse together; a reverse deleted earlier comes back.
  if (!editor.ExecuteSaving([&] { Database().SaveRelationShipPair(*relation, false); })) return;
  // The row of the pair was replaced: the draft's copy of it (deleted earlier, or live)
  // gives way to the new one.
  for (THumanRelationShip* old : FDraft->RelationShips())
    if (old->Destination().Key() == chosen->Key()) {
      FDraft->RelationShips().Remove(old);
      // The loop walks the very list that Remove has just changed, so it must end here.
      break;
    }
  // Ownership passes to the draft, and the local pointer is empty from here on.
  FDraft->RelationShips().Add(std::move(relation));
  RefreshRelations();
}

// The editor works on the draft's own relation object, not on a copy, so after saving the draft
// already holds the new values and only the grid needs refilling.
void TCustomerEditor::EditRelation() {
  auto* relation =
      dynamic_cast<THumanRelationShip*>(FRelationGrid->Objects(0, FRelationGrid->Row()));
  if (!relation) return;
  // Kept before the editor opens. The callback compares it with the value at saving time, so the
  // database call learns whether the kind of relation changed or only other details such as the
  // memo.
  const THumanRelation before = relation->Relation();
  TRelationShipEditor& editor = GetRelationShipEditor();
  editor.SetRelationShip(relation);
  if (!editor.ExecuteSaving(
          [&] { Database().SaveRelationShipPair(*relation, relation->Relation() != before); }))
    return;
  RefreshRelations();
}

// Asks first, then deletes in the database, then in the draft. If the database call throws, the
// draft and the grid still list the relation.
void TCustomerEditor::DeleteRelation() {
  auto* relation =
      dynamic_cast<THumanRelationShip*>(FRelationGrid->Objects(0, FRelationGrid->Row()));
  if (!relation) return;
  if (MessageDlg(relation->Destination().Name() + QStringLiteral(" ( ") + relation->Name() +
                     QStringLiteral(" ) との関係を削除します\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // Both directions in one transaction.
  Database().DeleteRelationShip(*relation);
  FDraft->RelationShips().Remove(relation);
  RefreshRelations();
}

}  // namespace pelok
