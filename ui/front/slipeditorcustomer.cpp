// The slip editor's customer: the customer box (search, walk-ins, new customers), the
// 顧客情報 tab with its sheet of attributes and their ticks, the last visit and the
// customer's advance and unpaid money. A slip copies from and writes back to the customer
// record only while it is the customer's latest slip, and never keeps another customer's
// last visit or money.

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customersearchsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/masterkinds.h"
#include "lib/slipcalc.h"
#include "ui/common/commondialog.h"
#include "ui/common/customercard.h"
#include "ui/common/customerselector.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/serviceeditors.h"
#include "ui/controls/tagpanel.h"
#include "ui/front/customerregistdlg.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/enteraction.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/widgets.h"

// Filled cell by cell: a sheet of the customer's attributes with their ticks, edited in place.
namespace pelok {

namespace {

// The customer sheet's rows.
enum TCustomerRow : int {
  // Rows start at 1 because row 0 holds the headings. The captions, the values and the pick lists
  // further down are plain arrays indexed by these numbers, so a new or moved row must be changed
  // in all of them together.
  crSexuality = 1,
  crGeneration,
  crCustomerType,
  crMainStaff,
  crMemberType,
  crRank,
  crJob,
  crReason
};
// Counts the heading row too: crReason is 8, so the sheet has 9 rows and the loops run over rows 1
// to 8.
constexpr int CustomerRowCount = crReason + 1;

// Looks at the customer type alone. A customer can pass this test without being stored yet;
// RefreshCustomer tests ID() for that.
bool IsRegistered(const TCustomer& ACustomer) {
  return ACustomer.CustomerType() != ctFree;
}

// The pick list of a master list: "=(未選択)", then key=name.
void FillPickList(TStringList& AList, const TMasterList& AMasters) {
  // The list is emptied and refilled in place, because the grid is handed a pointer to it as a
  // pick list. The first entry has an empty key, so an attribute that is not set shows as (未選択).
  AList.Clear();
  AList.Add(QStringLiteral("=(未選択)"));
  for (const TMasterItem* item : AMasters) AList.Add(item->Key() + QLatin1Char('=') + item->Name());
}

// Runs its action when the watched widget is clicked.
class TClickAction : public QObject {
 public:
  // The watched widget is the parent, so the filter is deleted together with it and nobody has to
  // keep the pointer.
  TClickAction(QWidget* AWidget, std::function<void()> AAction)
      : QObject(AWidget), FAction(std::move(AAction)) {
    AWidget->installEventFilter(this);
  }
  // Acts when the button is released. Returning false passes the event on, so the widget's own
  // handling of the mouse still takes place.
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::MouseButtonRelease) RunGuarded(FAction);
    return false;
  }

 private:
  std::function<void()> FAction;
};

}  // namespace

// Needs the form's named widgets to exist already, since they are looked up by object name and
// used without a test. It appends to the sexuality and customer type lists without clearing them,
// so it is meant to run once per editor.
void TSlipEditor::CreateCustomerControls() {
  const auto button = [this](const char* AName) {
    return findChild<QAbstractButton*>(QString::fromLatin1(AName));
  };
  connect(button("ButtonSearchCustomer"), &QAbstractButton::clicked, this,
          Guarded([this] { SearchCustomer(); }));
  // Enter searches and nothing more: the editor's OK must not take it too.
  SetEnterAction(FEBoxSearch, [this] {
    // SearchCustomer disables the box while a search is running, so a second Enter during that
    // time does nothing.
    if (FEBoxSearch->isEnabled()) SearchCustomer();
  });
  // Takes the walk-in by its position in the menu that RebuildFreeCustomers fills. Action 0 is the
  // heading, so a menu of size 1 has no walk-in and the click does nothing; with size 3, action 1
  // is chosen. The customer's key travels in the action's tooltip.
  connect(button("ButtonFree"), &QAbstractButton::clicked, this, Guarded([this, button] {
            // The first walk-in of the shop, under the menu's heading.
            const QList<QAction*> actions =
                static_cast<QToolButton*>(button("ButtonFree"))->menu()->actions();
            if (actions.size() > 1) SelectFreeCustomer(actions[1]->toolTip());
          }));
  connect(button("ButtonRegistCustomer"), &QAbstractButton::clicked, this,
          Guarded([this] { ButtonRegistCustomerClick(); }));
  connect(button("ButtonEditCustomer"), &QAbstractButton::clicked, this,
          Guarded([this] { ButtonEditCustomerClick(); }));
  connect(button("ButtonCustomerInfo"), &QAbstractButton::clicked, this,
          Guarded([this] { ButtonCustomerInfoClick(); }));
  // The name and the tags lead to the 顧客情報 tab.
  FCustomerInfoPanel->SetOnTagClick(
      [this](TTagPanel*, const QString&) { FPageMain->setCurrentWidget(Sheet("SheetCustomer")); });
  // A label has no clicked signal, so an event filter supplies one.
  new TClickAction(FLabelCustomerName,
                   [this] { FPageMain->setCurrentWidget(Sheet("SheetCustomer")); });

  auto* last = findChild<QGroupBox*>(QStringLiteral("GroupLast"));
  auto* lastLayout = new QVBoxLayout(last);
  FLabelLastDate = new QLabel(last);
  FLabelLastDate->setObjectName(QStringLiteral("LabelLastDate"));
  FLabelLastStaff = new QLabel(last);
  FLabelLastStaff->setObjectName(QStringLiteral("LabelLastStaff"));
  auto* viewLast = new QPushButton(QStringLiteral("詳細..."), last);
  viewLast->setObjectName(QStringLiteral("ButtonViewLastSlip"));
  // Created hidden; the code that follows the last visit fills the two labels and leaves this
  // button alone.
  viewLast->hide();
  lastLayout->addWidget(FLabelLastDate);
  lastLayout->addWidget(FLabelLastStaff);
  lastLayout->addWidget(viewLast);
  lastLayout->addStretch(1);
  auto* payment = findChild<QGroupBox*>(QStringLiteral("GroupPayment"));
  auto* paymentLayout = new QVBoxLayout(payment);
  FLabelStockPayment = new QLabel(payment);
  FLabelStockPayment->setObjectName(QStringLiteral("LabelStockPayment"));
  FLabelStockPayment->setStyleSheet(QStringLiteral("color: blue"));
  FLabelUnPaid = new QLabel(payment);
  FLabelUnPaid->setObjectName(QStringLiteral("LabelUnPaid"));
  FLabelUnPaid->setStyleSheet(QStringLiteral("color: red"));
  paymentLayout->addWidget(FLabelStockPayment);
  paymentLayout->addWidget(FLabelUnPaid);
  paymentLayout->addStretch(1);

  // Adds editing to the options the grid already has. Which cells can really be edited is decided
  // cell by cell in CustomerGridGetCellParam.
  FCustomerGrid->SetOptions(FCustomerGrid->Options() | goEditing);
  FCustomerGrid->SetColCount(3);
  FCustomerGrid->SetRowCount(CustomerRowCount);
  const int widths[] = {28, 68, 190};
  for (int col = 0; col < 3; ++col) FCustomerGrid->SetColWidths(col, widths[col]);
  FCustomerGrid->SetCells(1, 0, QStringLiteral("項目"));
  FCustomerGrid->SetCells(2, 0, QStringLiteral("内容"));
  const char* captions[] = {"",         "性別",   "年代", "顧客種別", "主担当",
                            "会員種別", "ランク", "職業", "来店動機"};
  // Starts at 1, so the empty caption at index 0 only keeps the array in step with the row
  // numbers.
  for (int row = 1; row < CustomerRowCount; ++row)
    FCustomerGrid->SetCells(1, row, QString::fromUtf8(captions[row]));
  FCustomerGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CustomerGridGetCellParam(ACol, ARow, AParam);
  };
  FCustomerGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { CustomerGridSetEditText(ACol, ARow, AValue); });
  };
  // Column 0 is an ordinary column on the customer's latest slip and a fixed one otherwise (see
  // CheckLatest), and the grid reports the two kinds of click separately. Both lead to the same
  // handler, which decides for itself whether a tick may change.
  FCustomerGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    CustomerGridClick(ACol, ARow);
  };
  FCustomerGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    CustomerGridClick(ACol, ARow);
  };

  CreateIntroducerControls();
  // Entries have the form number=caption, such as 0=caption and 1=caption. The number must be the
  // same text that FillCustomerSheet writes into the cell, or the grid finds no caption for it.
  for (int sex = 0; sex < 2; ++sex)
    FSexualityList.Add(QString::number(sex) + QLatin1Char('=') + GetSexualityCaption(qint8(sex)));
  // ctFree is not offered: a customer cannot be turned into a walk-in through the sheet.
  for (TCustomerType type : {ctNew, ctReturn, ctFixed})
    FCustomerTypeList.Add(QString::number(int(type)) + QLatin1Char('=') +
                          GetCustomerTypeCaption(type));
}

// --- the customer box ----------------------------------------------------------------

void TSlipEditor::RebuildShopMenu() {
  // Must run again whenever FShops changes, since the actions are built from the shops present
  // now. Each action captures its own copy of the shop key, so it does not depend on the list
  // afterwards.
  auto* button = findChild<QToolButton*>(QStringLiteral("ButtonSearchCustomer"));
  QMenu* menu = button->menu();
  menu->clear();
  const QIcon home = NamedIcon(QStringLiteral("home"));
  const auto add = [&](const QString& ACaption, const QString& AShopKey) {
    QAction* action = menu->addAction(home, ACaption);
    action->setToolTip(AShopKey);
    connect(action, &QAction::triggered, this,
            Guarded([this, AShopKey] { SearchCustomer(&AShopKey); }));
  };
  // An empty key stands for all shops. It is still passed to SearchCustomer as a pointer to an
  // empty string, which differs from a null pointer: null means that the search settings choose
  // the shop.
  add(QStringLiteral("全店舗"), QString());
  menu->addSeparator();
  for (const TShop* shop : FShops) add(shop->GetDisplayName(), shop->Key());
}

void TSlipEditor::RebuildFreeCustomers() {
  auto* button = findChild<QToolButton*>(QStringLiteral("ButtonFree"));
  QMenu* menu = button->menu();
  menu->clear();
  // The heading is added before any early return, so it is present even without a shop or a
  // database. The ButtonFree handler counts on it being action 0.
  QAction* header = menu->addAction(QStringLiteral("フリー客"));
  header->setEnabled(false);
  if (FDraft->ShopKey().isEmpty() || !Context().Database()) return;
  TStringList list;
  Database().GetFreeCustomerList(FDraft->ShopKey(), list);
  const QIcon icon = NamedIcon(QStringLiteral("ios-person-outline"));
  for (int i = 0; i < list.Count(); ++i) {
    // The list holds key=name lines: the name becomes the caption, the key goes into the tooltip
    // and into the action's own capture.
    const QString key = list.Names(i);
    QAction* action = menu->addAction(icon, list.ValueFromIndex(i));
    action->setToolTip(key);
    connect(action, &QAction::triggered, this, Guarded([this, key] { SelectFreeCustomer(key); }));
  }
}

// A null AShopKey takes the shop from the local search settings; a given one, even if empty, is
// used as it is. The slip is not touched until a customer has been chosen and loaded, so a
// cancelled search leaves everything but the search box and button states as it was, and those are
// restored.
void TSlipEditor::SearchCustomer(const QString* AShopKey) {
  QString shopKey;
  if (AShopKey) {
    shopKey = *AShopKey;
  } else {
    const TCustomerSearchSettings search = ReadCustomerSearchSettings(LocalSetting());
    switch (search.ShopType) {
      case cssOwnShop:
        shopKey = FDraft->ShopKey();
        break;
      // shopKey stays empty, which searches all shops.
      case cssAllShops:
        break;
      case cssLastShop:
        // If no last shop has been remembered, the slip's own shop is used instead.
        shopKey = search.LastShopKey.value_or(FDraft->ShopKey());
        break;
      default:
        shopKey = Account().ShopKey();
    }
  }
  auto* button = findChild<QToolButton*>(QStringLiteral("ButtonSearchCustomer"));
  FEBoxSearch->setEnabled(false);
  button->setEnabled(false);
  // The destructor enables both controls again on each way out: a cancelled search, a customer
  // that cannot be loaded, or an exception. Without it an error would leave the search locked.
  struct TEnable {
    QWidget* A;
    QWidget* B;
    ~TEnable() {
      A->setEnabled(true);
      B->setEnabled(true);
    }
  } enable{FEBoxSearch, button};
  TCustomerSelector& selector = GetCustomerSelector();
  selector.SetShopKey(shopKey);
  if (!selector.Find(FEBoxSearch->text())) return;
  const std::unique_ptr<TCustomer> loaded = Database().LoadCustomer(selector.SelectedKey());
  if (!loaded) return;
  // Has to come before TakeCustomer, which overwrites the customer held by the draft.
  FDraft->BackupCustomerKey();
  TStringList params;
  Database().GetLastParams(loaded->Key(), params, FDraft->Date());
  // A date here means the customer has visited before, judged from the slip's date. The type then
  // moves on to the next one and the slip does not count as the customer's registration. Without a
  // date the type stays and the slip is marked as the registering one. The new type is set on the
  // loaded copy only, and nothing is saved here.
  if (!params.Values(QStringLiteral("date")).trimmed().isEmpty()) {
    loaded->SetCustomerType(GetNextCustomerType(loaded->CustomerType()));
    FDraft->SetRegistCustomer(false);
  } else {
    FDraft->SetRegistCustomer(true);
  }
  TakeCustomer(*loaded);
}

void TSlipEditor::SelectFreeCustomer(const QString& AKey) {
  const std::unique_ptr<TCustomer> loaded = Database().LoadCustomer(AKey);
  if (!loaded) return;
  // As in SearchCustomer, the previous key is backed up while the draft still holds the previous
  // customer.
  FDraft->BackupCustomerKey();
  TakeCustomer(*loaded);
}

void TSlipEditor::TakeCustomer(const TCustomer& ACustomer) {
  // The order matters. UpdateCustomer and RefreshCustomer both read the customer from the draft,
  // so it is assigned first. UpdateCustomer then settles the last visit and FIsLatest, which
  // RefreshCustomer needs for the panels and the ticks.
  FDraft->Customer().Assign(&ACustomer);
  FDraft->ResetCustomerParams();
  UpdateCustomer();
  RefreshCustomer();
}

void TSlipEditor::ButtonRegistCustomerClick() {
  TCustomerRegistDlg& dialog = GetCustomerRegistDlg();
  dialog.SetShopKey(FDraft->ShopKey());
  // A walk-in's name ("フリー") is no name for a new customer.
  const TCustomer& current = FDraft->Customer();
  // Cancelling the dialog returns before anything on the slip has changed.
  if (!dialog.Execute(IsRegistered(current) ? current.Name() : QString())) return;
  // The slip takes the new customer only once it is stored: a failed save leaves the slip
  // with the customer it had.
  TCustomer saved;
  // Saving works on a copy, and the draft is then assigned from that copy, so it receives what
  // SaveCustomer may have filled in, such as the key used below.
  saved.Assign(&dialog.Customer());
  Database().SaveCustomer(saved);
  TCustomer& customer = FDraft->Customer();
  customer.Assign(&saved);
  FDraft->ResetCustomerParams();
  FDraft->SetRegistCustomer(true);
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(
        QStringLiteral("顧客が追加されました:[%1]%2").arg(customer.Key(), customer.Name()));
  LoadLastVisit();
  ApplyServiceDefaults();
  RefreshLastVisit();
  // Set directly instead of through CheckLatest: a customer stored a moment ago has no later slip
  // to look for. It must be set before RefreshCustomer, whose ticks depend on it.
  FIsLatest = true;
  FollowCustomerPoints();
  RefreshCustomer();
}

void TSlipEditor::ButtonEditCustomerClick() {
  if (!CustomerEditorAvailable()) return;
  // Edits start from the stored record, not from the draft's copy. The ticked cells of the sheet
  // are laid over it first, so the dialog opens with what was entered on the slip; rows without a
  // tick keep the stored value.
  const std::unique_ptr<TCustomer> loaded = Database().LoadCustomer(FDraft->Customer().Key());
  if (!loaded) throw EApplicationError(QStringLiteral("指定された顧客が見つかりませんでした"));
  TCustomer& customer = *loaded;
  const auto cell = [this](int ARow) { return FCustomerGrid->Cells(2, ARow); };
  int number = 0;
  // Text that is not a number leaves the record's value unchanged. The customer type below follows
  // the same rule.
  if (CustomerTick(crSexuality) && TryStrToInt(cell(crSexuality), number))
    customer.SetSexuality(qint8(number));
  if (CustomerTick(crGeneration)) customer.SetGenerationKey(cell(crGeneration));
  if (CustomerTick(crCustomerType) && TryStrToInt(cell(crCustomerType), number))
    customer.SetCustomerType(TCustomerType(number));
  if (CustomerTick(crMainStaff)) customer.SetMainStaffKey(cell(crMainStaff));
  if (CustomerTick(crMemberType)) customer.SetMemberTypeKey(cell(crMemberType));
  if (CustomerTick(crRank)) customer.SetRankKey(cell(crRank));
  if (CustomerTick(crJob)) customer.SetJobKey(cell(crJob));
  if (CustomerTick(crReason)) customer.SetReasonKey(cell(crReason));
  // The record is saved inside the callback, and only if it was modified. If the editor ends
  // without a change, the method returns here and the ticked values laid over the record are
  // dropped with the loaded copy.
  if (!RunCustomerEditor(customer, [&](const TEditorRun& ARun) {
         if (ARun.Modified) Database().SaveCustomer(customer);
       }).Modified)
    return;
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(
        QStringLiteral("顧客データが変更されました:[%1]%2").arg(customer.Key(), customer.Name()));
  // The draft takes over the edited record only after the save, so an exception from SaveCustomer
  // leaves the slip's customer as it was.
  FDraft->Customer().Assign(&customer);
  FDraft->ResetCustomerParams();
  RefreshCustomer();
}

void TSlipEditor::ButtonCustomerInfoClick() {
  // The program's one card, so the customer shown here is the one the time line shows.
  TCustomerCardWidget* card = SharedCustomerCard();
  if (!card) return;
  card->SetShopKey(FDraft->ShopKey());
  card->show();
  card->raise();
  card->SetCustomerKey(FDraft->Customer().Key());
}

// --- following the customer ----------------------------------------------------------

void TSlipEditor::UpdateCustomer() {
  // LoadLastVisit comes first because the later steps read FLastSlip: the claim's source key here
  // and the labels in RefreshLastVisit. A walk-in goes the other way and has the last visit, the
  // points and the source key emptied.
  if (IsRegistered(FDraft->Customer())) {
    LoadLastVisit();
    ApplyServiceDefaults();
    // A claim refers to the slip of the last visit. If no visit was found, ResetLastSlip has left
    // that key empty and the source key is cleared with it. In the other modes the menus of the
    // last visit are applied instead.
    if (FEditorMode == semClaim)
      FDraft->SetSourceKey(FLastSlip->Key());
    else
      ApplyLastMenus();
    RefreshLastVisit();
    CheckLatest();
  } else {
    ResetFreeCustomer();
    RefreshServiceEditors();
    FDraft->SetSourceKey(QString());
    RefreshLastVisit();
  }
  FollowCustomerPoints();
}

void TSlipEditor::ResetFreeCustomer() {
  // Each service line carries a customer type of its own, so changing only the customer would
  // leave the lines with the previous type.
  for (TSlipService* service : FDraft->Services()) service->SetCustomerType(ctFree);
  FDraft->SetRegistCustomer(false);
  // A walk-in's slip counts as the latest without asking the database. The ticks still stay off,
  // because UpdateCustomerPanels also requires a registered customer.
  FIsLatest = true;
  FDraft->Point().Clear();
  // A walk-in has no last visit: nothing of the previous customer's may stay.
  ResetLastSlip();
}

void TSlipEditor::ResetLastSlip() {
  // Replacing the object frees the previous last slip, so pointers into it must not be kept across
  // this call.
  FLastSlip = std::make_unique<TSlip>();
  FLastSlip->SetKey(QString());
  FLastSlip->SetDate(0);
  FLastSlip->SetStaffKey(QString());
  FLastSlip->SetNamedStaffKey(QString());
  FLastSlip->Items().Clear();
  FLastSlip->Services().Clear();
  // One empty service line is made for each known service, carrying only the key. LoadLastVisit
  // looks these lines up by key and fills in the ones the customer has used; the rest stay empty
  // but present.
  for (const TService* service : FServices) {
    auto* own = new TSlipService();
    own->SetKey(service->Key());
    FLastSlip->Services().Add(own);
  }
}

void TSlipEditor::LoadLastVisit() {
  // Reset before the early returns, so a walk-in, a customer without a key or a customer without
  // an earlier visit ends with an empty last slip and not with the previous customer's.
  ResetLastSlip();
  const TCustomer& customer = FDraft->Customer();
  if (!IsRegistered(customer) || customer.Key().isEmpty()) return;
  TLastVisit visit;
  if (!Database().LoadLastVisit(customer.Key(), FDraft->Date(), visit)) return;
  FLastSlip->SetKey(visit.SlipKey);
  FLastSlip->SetDate(visit.Date);
  FLastSlip->SetStaffKey(visit.StaffKey);
  FLastSlip->SetNamedStaffKey(visit.NamedStaffKey);
  // A claim slip is tied to the visit it complains about as soon as that visit is known.
  if (FDraft->GetIsClaim()) FDraft->SetSourceKey(visit.SlipKey);
  for (TSlipService* service : FLastSlip->Services()) {
    // Rows are matched by service key. A row whose service is not among FServices has no line to
    // go to and is ignored; if a key occurs twice, the break lets the first row win.
    for (const TLastVisitService& row : visit.Services) {
      if (row.ServiceKey != service->Key()) continue;
      // A type of 0 or less in the row counts as not recorded, and the customer's present type is
      // used in its place.
      service->SetCustomerType(row.CustomerType > 0 ? TCustomerType(row.CustomerType)
                                                    : customer.CustomerType());
      service->SetStaffKey(row.StaffKey);
      service->SetNamedStaffKey(row.NamedStaffKey);
      service->SetLastSlipKey(row.SlipKey);
      service->SetLastKey(row.SlipServiceKey);
      service->SetLastDate(row.Date);
      // The visit's staff, read as this kind's last staff at OK.
      service->SetLastStaffKey(row.StaffKey);
      service->SetLastNamedStaffKey(row.NamedStaffKey);
      break;
    }
  }
}

void TSlipEditor::RefreshLastVisit() {
  auto* group = findChild<QGroupBox*>(QStringLiteral("GroupLast"));
  const bool known = !FLastSlip->Key().isEmpty();
  // Shown only from ctReturn upwards, which relies on the order of the enumeration, and only if a
  // last slip was found. A new customer therefore has no box here.
  group->setVisible(FDraft->Customer().CustomerType() >= ctReturn && known);
  if (!known) {
    FLabelLastDate->clear();
    FLabelLastStaff->clear();
    return;
  }
  // Both values are cut to whole days before subtracting, so the result counts calendar days and
  // not spans of 24 hours. With today at 45000.4 and the visit at 44990.8 this gives 45000 - 44990
  // = 10, while the plain difference of 9.6 would be cut to 9.
  const int days = int(std::floor(Date()) - std::floor(FLastSlip->Date()));
  FLabelLastDate->setText(FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)"), FLastSlip->Date()) +
                          QStringLiteral(" [%1日前]").arg(days));
  // Searches all staff and not just those offered on this slip, so someone who has since left the
  // selection still shows by name. If the key is not found, the name stays blank.
  const TStaff* staff = TBaseList<TStaff>::Find(FAllStaffs, FLastSlip->StaffKey());
  FLabelLastStaff->setText(
      QStringLiteral("担当者：") + (staff ? staff->GetDisplayName() : QString()) +
      (FLastSlip->NamedStaffKey().isEmpty() ? QString() : QStringLiteral("(指名)")));
}

void TSlipEditor::CheckLatest() {
  const TCustomer& customer = FDraft->Customer();
  if (!IsRegistered(customer))
    FIsLatest = false;
  else
    FIsLatest =
        customer.Key().isEmpty() || !Database().ExistSlipAfter(customer.Key(), FDraft->Date());
  for (bool& tick : FCustomerTicks) tick = false;
  if (FIsLatest) {
    // With no fixed column the tick column belongs to the editable part; on an older slip it
    // becomes fixed, and CustomerGridClick refuses changes as well.
    FCustomerGrid->SetFixedCols(0);
    for (int row = crSexuality; row < crReason; ++row) FCustomerTicks[row] = true;
    // The reason for the first visit is written back by default only for a new customer, so a
    // later slip does not replace it unless someone ticks the row.
    FCustomerTicks[crReason] = customer.CustomerType() == ctNew;
  } else {
    FCustomerGrid->SetFixedCols(1);
  }
  FCustomerGrid->update();
}

// --- the header and the tab ----------------------------------------------------------

void TSlipEditor::RefreshCustomer() {
  FEBoxSearch->clear();
  const TCustomer& customer = FDraft->Customer();
  TTags tags;
  // An ID above 0 marks a customer that exists in the database. Others take the short path below,
  // which makes no queries for money, payments or the introducer.
  const bool stored = customer.ID() > 0;
  // The money is cleared before the branch, because the path for an unstored customer returns
  // without loading any.
  FStockPayment = 0;
  FUnPaid = 0;
  FBeforePaymentList.Clear();
  FLabelStockPayment->clear();
  FLabelUnPaid->clear();
  const auto setVisible = [this](const char* AName, bool AVisible) {
    if (auto* widget = findChild<QWidget*>(QString::fromLatin1(AName)))
      widget->setVisible(AVisible);
  };
  if (!stored) {
    // Nothing of the previous customer's money may be offered to this one.
    const QString name = customer.Name();
    FLabelCustomerName->setText(name);
    if (!name.isEmpty())
      FCustomerUnSelectedMessage = customer.CustomerType() != ctFree
                                       ? QStringLiteral("顧客が未登録です")
                                       : QStringLiteral("フリー客です");
    else
      FCustomerUnSelectedMessage = QStringLiteral("顧客を指定してください");
    FLabelCustomerInfo->setText(QStringLiteral("(") + FCustomerUnSelectedMessage +
                                QStringLiteral(")"));
    FCustomerInfoPanel->SetTags(tags);
    FillCustomerSheet();
    // FillCustomerSheet has just written the slip's type into this cell; here it is replaced by
    // the customer's own type.
    FCustomerGrid->SetCells(2, crCustomerType, QString::number(int(customer.CustomerType())));
    for (const char* name :
         {"GroupIntroduce", "GroupLast", "ButtonCustomerInfo", "ButtonEditCustomer"})
      setVisible(name, false);
    UpdateCustomerPanels();
    return;
  }

  FLabelCustomerName->setText(customer.GetDisplayName());
  // The customer code belongs to a shop, so a stored customer may have none for the shop of this
  // slip and is then shown as (店舗未登録).
  const QString code = customer.GetCodeOfShop(FDraft->ShopKey());
  QString info = code.isEmpty() ? QStringLiteral("(店舗未登録)")
                                : QStringLiteral("[ID: ") + code + QStringLiteral("]");
  // The reading goes in front of the code. With the reading ヤマダ and the code 12 the label becomes
  // " (ヤマダ)  [ID: 12]".
  if (!customer.Kana().isEmpty())
    info = QStringLiteral(" (") + customer.Kana() + QStringLiteral(")  ") + info;
  FLabelCustomerInfo->setText(info);
  TPelokDatabase& db = Database();
  FStockPayment = db.GetStockPayment(customer.Key(), FDraft->Date());
  FUnPaid = db.GetUnPaid(customer.Key());
  db.LoadCustomerPayments(customer.Key(), ptBefore, FDraft->Date(), FBeforePaymentList);
  QString person;
  // The age is the one on the slip's date, so an old slip shows how old the customer was then.
  const int age = customer.Birthday().Age(FDraft->Date());
  // Ages outside 1 to 109 are left out, so 0 or 110 shows nothing. Age and sexuality share one
  // tag: 35 gives 35才 with the sexuality caption directly behind it.
  if (age >= 1 && age <= 109) person = QString::number(age) + QStringLiteral("才");
  // -1 marks a sexuality that is not set and adds no caption.
  if (FDraft->Sexuality() != -1) person += GetSexualityCaption(FDraft->Sexuality());
  if (!person.isEmpty()) tags.Add(person);
  if (FStockPayment > 0) tags.Add(QStringLiteral("予約金"));
  if (FUnPaid > 0) tags.Add(QStringLiteral("未払い金"));
  tags.Add(GetCustomerTypeCaption(FDraft->CustomerType()));
  if (customer.BloodType() != btUnknown) tags.Add(GetBloodTypeCaption(customer.BloodType()));
  if (customer.MarriageState() != msUnknown)
    tags.Add(GetMarriageStateCaption(customer.MarriageState()));
  FCustomerInfoPanel->SetTags(tags);
  if (customer.CustomerType() == ctFree)
    FCustomerUnSelectedMessage = QStringLiteral("フリー客です");
  // Amounts below 1 give an empty label instead of a zero. An amount of 12000 is shown with a
  // separator, as 12,000.
  FLabelStockPayment->setText(FStockPayment < 1
                                  ? QString()
                                  : QStringLiteral("予 約 金 : ") +
                                        FormatFloat(QStringLiteral(",0"), FStockPayment));
  FLabelUnPaid->setText(FUnPaid < 1 ? QString()
                                    : QStringLiteral("未払い金 : ") +
                                          FormatFloat(QStringLiteral(",0"), FUnPaid));
  // The sheet and the introducer are filled before the panels are updated, and the two buttons are
  // enabled last, after UpdateCustomerPanels has decided whether they are visible.
  FillCustomerSheet();
  RefreshIntroducer();
  UpdateCustomerPanels();
  const bool registered = IsRegistered(customer);
  auto* edit = findChild<QWidget*>(QStringLiteral("ButtonEditCustomer"));
  auto* card = findChild<QWidget*>(QStringLiteral("ButtonCustomerInfo"));
  // Each comes from another folder: without it registered, the button stays disabled.
  edit->setEnabled(registered && CustomerEditorAvailable());
  card->setEnabled(registered && GetWidgetManager().Catalogs().contains(CustomerCardCaption()));
  FPageMain->setTabVisible(FPageMain->indexOf(Sheet("SheetCustomer")), true);
}

void TSlipEditor::FillCustomerSheet() {
  const TSlip& slip = *FDraft;
  // The values come from the slip and not from the customer, so an older slip shows the attributes
  // recorded on it. The order is that of TCustomerRow, with an unused entry for row 0.
  const QString values[] = {QString(),
                            QString::number(slip.Sexuality()),
                            slip.GenerationKey(),
                            QString::number(int(slip.CustomerType())),
                            slip.MainStaffKey(),
                            slip.MemberTypeKey(),
                            slip.RankKey(),
                            slip.JobKey(),
                            slip.ReasonKey()};
  for (int row = crSexuality; row < CustomerRowCount; ++row)
    FCustomerGrid->SetCells(2, row, values[row]);
  FillPickList(FGenerationList, FGenerations);
  FillPickList(FReasonList, FReasons);
  FillPickList(FJobList, FJobs);
  FillPickList(FCustomerRankList, FCustomerRanks);
  FillPickList(FMemberTypeList, FMemberTypes);
}

void TSlipEditor::UpdateCustomerPanels() {
  const TCustomer& customer = FDraft->Customer();
  const bool registered = IsRegistered(customer);
  // The cast gives null both for a key that is not found and for an item that is not a TReason, so
  // the single test of reason below covers both.
  const auto* reason =
      dynamic_cast<const TReason*>(TBaseList<TMasterItem>::Find(FReasons, FDraft->ReasonKey()));
  // The box is shown only for a new customer whose reason is an introduction. CheckIntroducer and
  // ApplyIntroducer take its visibility as their condition, so this line also decides whether
  // introducer data is demanded and stored.
  findChild<QWidget*>(QStringLiteral("GroupIntroduce"))
      ->setVisible(reason && reason->Kind() == rkIntroduce && FDraft->CustomerType() == ctNew);
  RefreshLastVisit();
  findChild<QWidget*>(QStringLiteral("ButtonCustomerInfo"))->setVisible(registered);
  findChild<QWidget*>(QStringLiteral("ButtonEditCustomer"))->setVisible(registered);
  const TSlipSettings slip = ReadSlipSettings(ApplicationSetting());
  // One of the two kinds of payment, advance or unpaid, is enough to show the box for a registered
  // customer.
  findChild<QWidget*>(QStringLiteral("GroupPayment"))
      ->setVisible(registered && (slip.AllowBefore || slip.AllowAfter));
  // Follows the rule of CheckLatest but reads the slip's customer type instead of the customer's.
  // Changing the type cell to ctNew therefore ticks the reason row, and changing it to another
  // type clears that tick.
  for (bool& tick : FCustomerTicks) tick = false;
  if (FIsLatest && registered) {
    for (int row = crSexuality; row < crReason; ++row) FCustomerTicks[row] = true;
    FCustomerTicks[crReason] = FDraft->CustomerType() == ctNew;
  }
  FCustomerGrid->update();
  FPointBoxVisible = PointSystem.Enabled() && registered;
  if (auto* points = findChild<QWidget*>(QStringLiteral("PanelPoint")))
    points->setVisible(FPointBoxVisible);
}

void TSlipEditor::CustomerGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  const bool registered = IsRegistered(FDraft->Customer());
  // The heading row gets only the person icon in column 0 and returns early. That also keeps row 0
  // away from the arrays below.
  if (ARow == 0) {
    if (ACol == 0 && ResourceModule()) {
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = ResourceModule()->ImageIndex(QStringLiteral("person"), 18);
    }
    return;
  }
  switch (ACol) {
    case 0:
      AParam.AllowEdit = false;
      AParam.DrawStyle = cdsImage;
      AParam.Text.clear();
      // The mark appears only where a tick has an effect: on the latest slip of a registered
      // customer. The sexuality row is left out, since ApplyCustomerSheet does not write it back
      // for such a customer.
      if (ARow >= crGeneration && FCustomerTicks[ARow] && FIsLatest && registered &&
          ResourceModule())
        AParam.ImageIndex = ResourceModule()->ImageIndex(QStringLiteral("checkmark"), 18);
      break;
    case 1:
      AParam.AllowEdit = false;
      AParam.Alignment = taCenter;
      break;
    case 2: {
      // Indexed by row in the order of TCustomerRow. The grid gets the address of a member list,
      // so the list must live as long as the grid uses it.
      TStringList* lists[] = {nullptr,     &FSexualityList,  &FGenerationList,   &FCustomerTypeList,
                              &FStaffList, &FMemberTypeList, &FCustomerRankList, &FJobList,
                              &FReasonList};
      // The cell holds the key and the grid draws the name that belongs to it in the pick list.
      // That is why other methods can read keys straight from Cells.
      AParam.DrawStyle = cdsNameValue;
      AParam.EditStyle = cesDropDownList;
      AParam.PickList = lists[ARow];
      // A registered customer's sexuality cannot be edited on the slip; it is changed in the
      // customer editor.
      AParam.AllowEdit = !(ARow == crSexuality && registered);
      break;
    }
    default:
      break;
  }
}

void TSlipEditor::CustomerGridSetEditText(int ACol, int ARow, const QString& AValue) {
  if (ACol != 2) return;
  // Only the type and the reason go into the draft at once, because the introducer box and the
  // reason tick depend on them. The other rows stay in the grid until ApplyCustomerSheet reads
  // them.
  if (ARow == crCustomerType) {
    int number = 0;
    // Text that is not a number sets the type to 1.
    FDraft->SetCustomerType(TCustomerType(TryStrToInt(AValue, number) ? number : 1));
    UpdateCustomerPanels();
  } else if (ARow == crReason) {
    FDraft->SetReasonKey(AValue);
    UpdateCustomerPanels();
  }
}

void TSlipEditor::CustomerGridClick(int ACol, int ARow) {
  // Ticks change only through column 0, only on the rows of the sheet and only while this is the
  // customer's latest slip. On an older slip they stay cleared, so nothing can be marked for
  // writing back.
  if (ACol != 0 || ARow < crSexuality || ARow >= CustomerRowCount || !FIsLatest) return;
  FCustomerTicks[ARow] = !FCustomerTicks[ARow];
  FCustomerGrid->update();
}

void TSlipEditor::ApplyCustomerSheet() {
  TSlip& slip = *FDraft;
  TCustomer& customer = slip.Customer();
  const bool registered = IsRegistered(customer);
  const auto cell = [this](int ARow) { return FCustomerGrid->Cells(2, ARow); };
  int number = 0;
  // For a registered customer the record decides and the cell is ignored. For a walk-in the cell
  // is read, with 1 if it holds no number.
  slip.SetSexuality(registered ? customer.Sexuality()
                               : qint8(TryStrToInt(cell(crSexuality), number) ? number : 1));
  // The customer type is missing from this group because CustomerGridSetEditText has already put
  // it into the draft.
  slip.SetGenerationKey(cell(crGeneration));
  slip.SetMainStaffKey(cell(crMainStaff));
  slip.SetMemberTypeKey(cell(crMemberType));
  slip.SetRankKey(cell(crRank));
  slip.SetJobKey(cell(crJob));
  slip.SetReasonKey(cell(crReason));
  if (registered) {
    // Only the latest slip writes into the record (the ticks are cleared otherwise).
    if (!FIsLatest) return;
    // The slip has taken all the values above whether ticked or not; the ticks decide only which
    // of them also go into the customer held by the draft. This changes the object in memory and
    // saves nothing by itself.
    if (CustomerTick(crGeneration)) customer.SetGenerationKey(slip.GenerationKey());
    if (CustomerTick(crCustomerType)) customer.SetCustomerType(slip.CustomerType());
    if (CustomerTick(crMainStaff)) customer.SetMainStaffKey(slip.MainStaffKey());
    if (CustomerTick(crMemberType)) customer.SetMemberTypeKey(slip.MemberTypeKey());
    if (CustomerTick(crRank)) customer.SetRankKey(slip.RankKey());
    if (CustomerTick(crJob)) customer.SetJobKey(slip.JobKey());
    if (CustomerTick(crReason)) customer.SetReasonKey(slip.ReasonKey());
    ApplyIntroducer();
  } else if (CustomerTick(crSexuality)) {
    customer.SetSexuality(slip.Sexuality());
  }
}

// --- the introducer ------------------------------------------------------------------

void TSlipEditor::CreateIntroducerControls() {
  auto* group = findChild<QGroupBox*>(QStringLiteral("GroupIntroduce"));
  auto* layout = new QGridLayout(group);
  const auto combo = [group](const char* AName, const QString& AHint) {
    auto* box = new QComboBox(group);
    box->setObjectName(QString::fromLatin1(AName));
    box->setToolTip(AHint);
    return box;
  };
  FComboIntroducedKind = combo("ComboIntroducedKind", QStringLiteral("紹介種別"));
  // The captions are added in enumeration order because the index of the line is cast back to
  // TIntroducedKind elsewhere. The order here and the values of the enumeration must stay in step;
  // the same holds for the relations below.
  for (TIntroducedKind kind : {ikNone, ikByStaff, ikByCustomer, ikByShop})
    FComboIntroducedKind->addItem(GetIntroducedKindCaption(kind));
  FComboIntroducedRelation = combo("ComboIntroducedRelation", QStringLiteral("関連"));
  for (int relation = 0; relation < HumanRelationCount; ++relation)
    FComboIntroducedRelation->addItem(GetHumanRelationCaption(THumanRelation(relation)));
  FComboIntroducedStaff = combo("ComboIntroducedStaff", QString());
  FComboIntroducedShop = combo("ComboIntroducedShop", QString());
  FButtonIntroducedCustomer = new QPushButton(group);
  FButtonIntroducedCustomer->setObjectName(QStringLiteral("ButtonIntroducedCustomer"));
  // Kind and staff (or shop) side by side; the customer and the relation under them.
  layout->addWidget(FComboIntroducedKind, 0, 0);
  layout->addWidget(FComboIntroducedStaff, 0, 1);
  layout->addWidget(FComboIntroducedShop, 0, 2);
  layout->addWidget(FButtonIntroducedCustomer, 1, 0);
  layout->addWidget(FComboIntroducedRelation, 1, 1);
  layout->setColumnStretch(3, 1);
  // The activated signal comes only from a choice by the user, so RefreshIntroducer can set the
  // current line without this handler writing back into the customer.
  connect(FComboIntroducedKind, &QComboBox::activated, this, Guarded([this](int AIndex) {
            FDraft->Customer().Introduced().SetKind(TIntroducedKind(std::max(0, AIndex)));
            LayoutIntroducer();
          }));
  connect(FComboIntroducedStaff, &QComboBox::activated, this,
          Guarded([this](int) { ComboIntroducedStaffSelect(); }));
  connect(FButtonIntroducedCustomer, &QPushButton::clicked, this,
          Guarded([this] { ButtonIntroducedCustomerClick(); }));
  LayoutIntroducer();
}

void TSlipEditor::RefreshIntroducer() {
  const TIntroduced& introduced = FDraft->Customer().Introduced();
  // Works on the draft's customer, which must be assigned before this is called. The staff and
  // shop lists are rebuilt each time, so the current lines are set again after filling them.
  FComboIntroducedKind->setCurrentIndex(int(introduced.Kind()));
  FComboIntroducedRelation->setCurrentIndex(int(introduced.Relation()));
  FComboIntroducedStaff->clear();
  FComboIntroducedStaff->addItem(QStringLiteral("(未選択)"), QString());
  for (const TStaff* staff : FStaffs)
    FComboIntroducedStaff->addItem(staff->GetDisplayName(), staff->Key());
  // The key is searched among the lines just added; -1 means that the introducer is not offered on
  // this slip.
  if (!introduced.StaffKey().isEmpty() &&
      FComboIntroducedStaff->findData(introduced.StaffKey()) < 0) {
    // An introducer who is not offered on this slip is added from all staff.
    if (const TStaff* staff = TBaseList<TStaff>::Find(FAllStaffs, introduced.StaffKey()))
      FComboIntroducedStaff->addItem(staff->GetDisplayName(), staff->Key());
  }
  // The command to browse is added last and has to stay last: ComboIntroducedStaffSelect inserts
  // new staff directly before it.
  FComboIntroducedStaff->addItem(QStringLiteral("他のスタッフ..."), QStringLiteral("BROWSESTAFF"));
  // findData gives -1 for a key that is not in the list, and max turns that into 0, the (未選択)
  // line.
  FComboIntroducedStaff->setCurrentIndex(
      std::max(0, FComboIntroducedStaff->findData(introduced.StaffKey())));
  // Remembers the line to return to if the user picks the browse command and then cancels.
  FIntroducedStaffIndex = FComboIntroducedStaff->currentIndex();
  FComboIntroducedShop->clear();
  FComboIntroducedShop->addItem(QStringLiteral("(未選択)"), QString());
  for (const TShop* shop : FShops)
    FComboIntroducedShop->addItem(shop->GetDisplayName(), shop->Key());
  FComboIntroducedShop->setCurrentIndex(
      std::max(0, FComboIntroducedShop->findData(introduced.ShopKey())));
  FButtonIntroducedCustomer->setText(
      introduced.Kind() == ikByCustomer && !introduced.CustomerKey().isEmpty()
          ? Database().GetCustomerName(introduced.CustomerKey(), false)
          : QString());
  LayoutIntroducer();
}

void TSlipEditor::LayoutIntroducer() {
  // Decides from the line shown in the combo, not from the customer, so it can run before a
  // customer is there. An index of -1, meaning no selection, is treated as 0.
  const auto kind = TIntroducedKind(std::max(0, FComboIntroducedKind->currentIndex()));
  // The staff list serves two kinds: the introducing staff itself, and the staff belonging to an
  // introducing customer.
  FComboIntroducedStaff->setVisible(kind == ikByStaff || kind == ikByCustomer);
  FButtonIntroducedCustomer->setVisible(kind == ikByCustomer);
  FComboIntroducedRelation->setVisible(kind == ikByCustomer);
  FComboIntroducedShop->setVisible(kind == ikByShop);
}

void TSlipEditor::ComboIntroducedStaffSelect() {
  // An ordinary line needs no more than being remembered; its key is read from the combo later by
  // ApplyIntroducer.
  if (FComboIntroducedStaff->currentData().toString() != QLatin1String("BROWSESTAFF")) {
    FIntroducedStaffIndex = FComboIntroducedStaff->currentIndex();
    return;
  }
  TStaffSelectParam param;
  param.EnabledShop = true;
  param.ShopKey = FDraft->ShopKey();
  param.EnabledOption = true;
  param.ShowSuspended = false;
  param.ShowDeleted = false;
  if (!TCommonDlg::ExecuteStaffSelect(param) || param.StaffKey.isEmpty()) {
    // The command line names no staff: the line chosen before comes back.
    FComboIntroducedStaff->setCurrentIndex(FIntroducedStaffIndex);
    return;
  }
  // Staff already in the list is selected there, so browsing does not add the same person twice.
  int index = FComboIntroducedStaff->findData(param.StaffKey);
  if (index < 0) {
    // The new line takes the place of the browse command, which moves down. With 5 lines the
    // command is at index 4; the new staff goes in at 4 and the command ends up at 5.
    index = FComboIntroducedStaff->count() - 1;
    FComboIntroducedStaff->insertItem(index, param.Name, param.StaffKey);
  }
  FComboIntroducedStaff->setCurrentIndex(index);
  FIntroducedStaffIndex = index;
}

void TSlipEditor::ButtonIntroducedCustomerClick() {
  TCustomerSelector& selector = GetCustomerSelector();
  const TCustomerSearchSettings search = ReadCustomerSearchSettings(LocalSetting());
  switch (search.ShopType) {
    case cssOwnShop:
      selector.SetShopKey(FDraft->ShopKey());
      break;
    case cssAllShops:
      selector.SetShopKey(QString());
      break;
    case cssLastShop:
      selector.SetShopKey(search.LastShopKey.value_or(FDraft->ShopKey()));
      break;
    default:
      selector.SetShopKey(Account().ShopKey());
  }
  // The shop is chosen by the same settings as in SearchCustomer. A cancelled search returns
  // before the introducer is changed.
  if (!selector.Find(QString())) return;
  const QString key = selector.SelectedKey();
  TIntroduced& introduced = FDraft->Customer().Introduced();
  introduced.SetCustomerKey(key);
  TStringList params;
  Database().GetLastParams(key, params, 0);
  // The staff is taken from the introducing customer's last parameters: the named staff first,
  // then the staff of the visit, then the main staff. If all three are empty, no staff is
  // selected.
  QString staff = params.Values(QStringLiteral("namedStaffKey"));
  if (staff.isEmpty()) staff = params.Values(QStringLiteral("staffKey"));
  if (staff.isEmpty()) staff = params.Values(QStringLiteral("mainStaffKey"));
  introduced.SetStaffKey(staff);
  introduced.SetShopKey(params.Values(QStringLiteral("shopKey")));
  // Brings the chosen customer's staff and shop into the combos. ApplyIntroducer reads those two
  // from the combos, so without this step it would store the previous selection.
  RefreshIntroducer();
}

void TSlipEditor::CheckIntroducer() {
  // A box that is not shown asks for nothing, so slips without an introduction pass without a
  // check.
  if (!findChild<QWidget*>(QStringLiteral("GroupIntroduce"))->isVisibleTo(this)) return;
  const auto kind = TIntroducedKind(std::max(0, FComboIntroducedKind->currentIndex()));
  // The browse command is not a member of staff, so its line counts as no selection.
  const bool staff =
      !FComboIntroducedStaff->currentData().toString().isEmpty() &&
      FComboIntroducedStaff->currentData().toString() != QLatin1String("BROWSESTAFF");
  const bool shop = !FComboIntroducedShop->currentData().toString().isEmpty();
  // Each kind needs its own detail: a staff, a customer or a shop. For an introducing customer the
  // customer's key is enough, and a missing staff is accepted. The exception stops the caller
  // before anything is applied.
  if (kind == ikNone || (kind == ikByStaff && !staff) ||
      (kind == ikByCustomer && FDraft->Customer().Introduced().CustomerKey().isEmpty()) ||
      (kind == ikByShop && !shop))
    throw EValidationError(QStringLiteral("紹介情報を入力してください"));
}

void TSlipEditor::ApplyIntroducer() {
  // With the box hidden the introducer data already on the customer stays untouched instead of
  // being cleared.
  if (!findChild<QWidget*>(QStringLiteral("GroupIntroduce"))->isVisibleTo(this)) return;
  TIntroduced& introduced = FDraft->Customer().Introduced();
  // Keeps the text of the browse command from being stored as a staff key.
  const QString staff =
      FComboIntroducedStaff->currentData().toString() == QLatin1String("BROWSESTAFF")
          ? QString()
          : FComboIntroducedStaff->currentData().toString();
  const QString shop = FComboIntroducedShop->currentData().toString();
  const auto kind = TIntroducedKind(std::max(0, FComboIntroducedKind->currentIndex()));
  introduced.SetKind(kind);
  // Each kind clears the fields that do not belong to it, so switching from a customer to a shop,
  // for example, leaves no old customer key or relation behind.
  switch (kind) {
    case ikNone:
      introduced.SetCustomerKey(QString());
      introduced.SetStaffKey(QString());
      introduced.SetShopKey(QString());
      introduced.SetRelation(hrNone);
      break;
    case ikByStaff:
      introduced.SetCustomerKey(QString());
      introduced.SetStaffKey(staff);
      introduced.SetShopKey(QString());
      introduced.SetRelation(hrNone);
      break;
    case ikByCustomer:
      // The customer key is not set here because ButtonIntroducedCustomerClick has already stored
      // it. The shop list is hidden for this kind, yet it holds the shop that RefreshIntroducer
      // selected for the introducing customer.
      introduced.SetStaffKey(staff);
      introduced.SetShopKey(shop);
      introduced.SetRelation(THumanRelation(std::max(0, FComboIntroducedRelation->currentIndex())));
      break;
    case ikByShop:
      introduced.SetCustomerKey(QString());
      introduced.SetStaffKey(QString());
      introduced.SetShopKey(shop);
      introduced.SetRelation(hrNone);
      break;
  }
}

}  // namespace pelok
