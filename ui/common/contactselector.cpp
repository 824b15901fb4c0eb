/*
 * Shows the contacts of one kind under four group headings and fills the list from a worker
 * thread. Execute sets the kind and owner types, and RefreshDialog calls Refresh, which retires
 * the running load and starts a new TContactLoad. Its Run reads pages and posts them through the
 * load's gate to AddPage, which moves the contacts into FContacts and hangs a line for each under
 * its group. The lines hold plain pointers into FContacts, so wherever both are emptied the lines
 * go first.
 */
#include "ui/common/contactselector.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "databases/commondatabase.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// Execute adds this type to any non-empty choice. It has no row in TypeLooks, so its contacts fall
// to cgContact and OtherTypeIcon.
const QString ContactWord = QStringLiteral("CONTACT");

// The order of the table below is the order on screen and differs from the enum's: cgCustomer is 1
// but comes last. FGroups is indexed by the enum, not by the row.
struct TGroupLook {
  TContactSelector::TContactGroup Group;
  const char* Caption;
};

// In display order.
const TGroupLook GroupLooks[] = {
    {TContactSelector::cgContact, "連絡先"},
    {TContactSelector::cgDealer, "取引先"},
    {TContactSelector::cgStaffShop, "スタッフ/店"},
    {TContactSelector::cgCustomer, "顧客"},
};

struct TTypeLook {
  const char* SourceType;
  TContactSelector::TContactGroup Group;
  const char* Icon;
};

// Each icon name used here, and OtherTypeIcon, must also be in the list in InitControls; otherwise
// the lines of that type show no icon.
const TTypeLook TypeLooks[] = {
    {"CUSTOMER", TContactSelector::cgCustomer, "person"},
    {"DEALER", TContactSelector::cgDealer, "fa-building"},
    {"SUPPLIER", TContactSelector::cgDealer, "fa-building"},
    {"MAKER", TContactSelector::cgDealer, "android-cart"},
    {"SHOP", TContactSelector::cgStaffShop, "home"},
    {"STAFF", TContactSelector::cgStaffShop, "ios-person"},
};
const char* const OtherTypeIcon = "chatbox";

// The match is exact and case-sensitive. An unknown type gives nullptr, for which the callers
// choose the defaults.
const TTypeLook* TypeLookOf(const QString& ASourceType) {
  for (const TTypeLook& look : TypeLooks)
    if (ASourceType == QLatin1String(look.SourceType)) return &look;
  return nullptr;
}

const int IconSize = 18;
const int ContactPictureSize = 64;

}  // namespace

// --- the load ---

struct TContactLoad::TPage {
  // Types[i] is the owner type of Contacts[i]; the two travel together to AddPage.
  TContactList Contacts;
  QStringList Types;
};

TContactLoad::TContactLoad(const TAccount& AAccount, TContactKind AKind,
                           const QStringList& ASourceTypes, TPageHandler AOnPage, TSeam ASeam)
    : FKind(AKind),
      FSourceTypes(ASourceTypes),
      FOnPage(std::move(AOnPage)),
      FSeam(std::move(ASeam)) {
  // A copy: the worker reads it while the main thread may change the program's account.
  FAccount.Assign(&AAccount);
}

// Run works on this object's account, gate and flag, so the worker is stopped before the members
// are destroyed.
TContactLoad::~TContactLoad() {
  Stop();
}

void TContactLoad::Start() {
  FThread = std::make_unique<TDeviceThread>(QStringLiteral("ContactSelector.Refresh"),
                                            [this](TDeviceThread::TControl&) { Run(); });
}

bool TContactLoad::Finished() const {
  return !FThread || FThread->Finished();
}

// The flag is set before the gate closes, so a worker turned away by the closed gate already finds
// StopRequested true and does not report an error.
void TContactLoad::RequestStop() {
  FStop = true;
  FGate.Close();
}

void TContactLoad::Stop() {
  RequestStop();
  if (FThread) FThread->Stop(&FGate);
}

void TContactLoad::Run() {
  try {
    // Never the shared link: the main thread goes on using it meanwhile.
    TCommonDatabase database(&FAccount, FAccount.ConnectionParams(), false);
    FDatabase = &database;
    // Declared after the database, so it runs first on every way out: FDatabase is null before the
    // object it points to is destroyed.
    const auto forget = qScopeGuard([this] { FDatabase = nullptr; });
    if (FSeam) FSeam(*this);
    // A stop asked for during the setup or in the seam ends the load before anything is read.
    if (StopRequested()) return;
    // One page in flight: while the main thread adds a page, the next one is read.
    TMainThreadGate::THandOver pending;
    database.LoadContactsOfKind(
        FKind, FSourceTypes, PageRows, [&](TContactList& AContacts, const QStringList& ATypes) {
          // The flag is checked again after the wait because a stop can arrive meanwhile. With
          // 5000 contacts the pages hold 2000, 2000 and 1000; the second is posted only after the
          // first was delivered, so pages never pile up on the main thread.
          if (StopRequested() || !pending.Wait() || StopRequested()) return false;
          // Shared because a closure kept in a std::function must be copyable. If the gate drops
          // the page, the last copy frees it with its contacts.
          auto page = std::make_shared<TPage>();
          page->Contacts.TakeAll(AContacts);
          page->Types = ATypes;
          pending = FGate.Post([this, page] { FOnPage(page->Contacts, page->Types); });
          return true;
        });
    // Keeps the worker alive until the last page is delivered; otherwise Loading could turn false
    // with that page still on its way.
    pending.Wait();
  } catch (...) {
    // A stopped load's failure is nobody's concern any more.
    const std::exception_ptr error = std::current_exception();
    // The exception_ptr keeps the error alive beyond this catch block, so the router can handle it
    // on the main thread.
    if (!StopRequested()) FGate.Run([error] { ExceptionRouter().HandleException(error); });
  }
}

// --- the dialog ---

TContactSelector::TContactSelector(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("ContactSelector"));
  SetEnabledCancel(true);
}

TContactSelector::~TContactSelector() {
  // The loads' handlers call AddPage on this dialog, so they are stopped before its list is taken
  // apart.
  StopLoads();
  // The lines point into the contacts: they go first.
  if (FListViewContact) FListViewContact->clear();
}

void TContactSelector::CreateControls() {
  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(0);

  auto* panel1 = new QWidget(ClientArea());
  panel1->setObjectName(QStringLiteral("Panel1"));
  panel1->setFixedWidth(ContactPictureSize + 24);
  auto* left = new QVBoxLayout(panel1);
  left->setContentsMargins(12, 12, 12, 12);
  FImageIcon = new QLabel(panel1);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(ContactPictureSize, ContactPictureSize);
  left->addWidget(FImageIcon);
  left->addStretch(1);
  row->addWidget(panel1);

  auto* panelMain = new QWidget(ClientArea());
  panelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* main = new QVBoxLayout(panelMain);
  main->setContentsMargins(0, 8, 0, 0);
  main->setSpacing(4);
  auto* panelTool = new QWidget(panelMain);
  panelTool->setObjectName(QStringLiteral("PanelTool"));
  auto* tool = new QHBoxLayout(panelTool);
  tool->setContentsMargins(0, 0, 0, 0);
  FLabelTitle = new QLabel(panelTool);
  FLabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  FButtonRefresh = new QToolButton(panelTool);
  FButtonRefresh->setObjectName(QStringLiteral("ButtonRefresh"));
  FButtonRefresh->setToolTip(QStringLiteral("更新"));
  tool->addWidget(FLabelTitle, 1);
  tool->addWidget(FButtonRefresh);
  main->addWidget(panelTool);

  FListViewContact = new QTreeWidget(panelMain);
  FListViewContact->setObjectName(QStringLiteral("ListViewContact"));
  FListViewContact->setColumnCount(2);
  FListViewContact->setHeaderLabels({QStringLiteral("名前"), QString()});
  FListViewContact->setRootIsDecorated(false);
  // The user cannot fold a group; ClearList opens the headings from code, which still works.
  FListViewContact->setItemsExpandable(false);
  // Spares the view measuring every row, which counts with thousands of lines.
  FListViewContact->setUniformRowHeights(true);
  FListViewContact->setSelectionMode(QAbstractItemView::SingleSelection);
  FListViewContact->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListViewContact->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListViewContact->header()->setStretchLastSection(true);
  FListViewContact->setColumnWidth(0, 200);
  FListViewContact->setIconSize(QSize(IconSize, IconSize));
  FListViewContact->setMinimumSize(480, 360);
  main->addWidget(FListViewContact, 1);
  row->addWidget(panelMain, 1);

  connect(FButtonRefresh, &QToolButton::clicked, this, Guarded([this] { Refresh(); }));
  // Creates the headings, so FGroups is valid before the first page arrives.
  ClearList();
}

void TContactSelector::InitControls() {
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("連絡先一覧"));
  // Without a resource module FIcons stays empty, and the lines appear without icons.
  if (TResourceModule* resources = ResourceModule()) {
    for (const char* name :
         {"person", "chatbox", "fa-building", "android-cart", "home", "ios-person"}) {
      FIcons.insert(QString::fromLatin1(name), NamedIcon(QString::fromLatin1(name), IconSize));
    }
    resources->AttachButton(QStringLiteral("refresh"), 24, FButtonRefresh);
  }
  FButtonRefresh->setIconSize(QSize(24, 24));
  FButtonRefresh->setFixedWidth(FButtonRefresh->height());
  QFont title = FLabelTitle->font();
  SetPointSizeAt96Dpi(title, TUIUtils::DefaultFontSize() + 2);
  FLabelTitle->setFont(title);
}

void TContactSelector::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  Refresh();
}

// Initialize comes first because the label and picture must exist. The contacts listed are not
// changed here; the new kind takes effect with the next Refresh.
void TContactSelector::SetKind(TContactKind AValue) {
  Initialize();
  FKind = AValue;
  FLabelTitle->setText(ContactKindToStr(AValue) + QStringLiteral("一覧"));
  FImageIcon->setPixmap(DialogPicture(KindIcon(AValue), ContactPictureSize));
}

bool TContactSelector::Execute(TContactKind AKind, const QString& ASourceTypes) {
  SetKind(AKind);
  // "CUSTOMER;;SHOP" gives CUSTOMER and SHOP, to which CONTACT is added below; an empty string
  // gives an empty list.
  FSourceTypes = ASourceTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // No owner types: every stored address (an empty list reads every source); else the
  // stand-alone contacts beside the types asked for.
  if (!FSourceTypes.isEmpty()) FSourceTypes << ContactWord;
  return Execute();
}

TContactSelector::TContactGroup TContactSelector::GroupOf(const QString& ASourceType) {
  const TTypeLook* look = TypeLookOf(ASourceType);
  return look ? look->Group : cgContact;
}

QString TContactSelector::IconOf(const QString& ASourceType) {
  const TTypeLook* look = TypeLookOf(ASourceType);
  return QString::fromLatin1(look ? look->Icon : OtherTypeIcon);
}

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a picture. A value outside the enum gives an empty name.
QString TContactSelector::KindIcon(TContactKind AKind) {
  switch (AKind) {
    case ckAddress:
      return QStringLiteral("chatbubble");
    case ckTel:
      return QStringLiteral("ios-telephone");
    case ckEmail:
      return QStringLiteral("android-mail");
    case ckWebsite:
      return QStringLiteral("android-globe");
    case ckSNS:
      return QStringLiteral("chatbox");
  }
  return QString();
}

QTreeWidgetItem* TContactSelector::GroupItem(TContactGroup AGroup) const {
  return FGroups[AGroup];
}

TContact* TContactSelector::Selected() const {
  if (!FListViewContact) return nullptr;
  const QList<QTreeWidgetItem*> items = FListViewContact->selectedItems();
  if (items.isEmpty()) return nullptr;
  // The role holds a void* exactly as AddPage stored it; reading another type would give null. A
  // heading has no such data and so yields nullptr too.
  return static_cast<TContact*>(items.first()->data(0, Qt::UserRole).value<void*>());
}

// clear() also deletes the headings, so they are made anew and FGroups is set again each time. The
// contacts go last, when no line points to them.
void TContactSelector::ClearList() {
  FListViewContact->clear();
  for (const TGroupLook& look : GroupLooks) {
    auto* item = new QTreeWidgetItem(FListViewContact, {QString::fromUtf8(look.Caption)});
    // Enabled but not selectable, so a click on a heading picks nothing.
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    // A group shows once it has a contact.
    item->setHidden(true);
    FGroups[look.Group] = item;
  }
  FContacts.Clear();
}

void TContactSelector::Refresh() {
  Initialize();
  if (FLoad) {
    // The old load is only asked to stop, so the main thread does not wait for its query. It is
    // kept in FRetired because destroying it would wait; a later Refresh drops it once its worker
    // has ended.
    FLoad->RequestStop();
    FRetired.push_back(std::move(FLoad));
  }
  std::erase_if(FRetired,
                [](const std::unique_ptr<TContactLoad>& ALoad) { return ALoad->Finished(); });
  FLoad = std::make_unique<TContactLoad>(
      Account(), FKind, FSourceTypes,
      [this](TContactList& AContacts, const QStringList& ATypes) { AddPage(AContacts, ATypes); },
      FLoadSeam);
  FLoad->Start();
  // While the worker connects: no page reaches the list before this returns.
  ClearList();
}

bool TContactSelector::Loading() const {
  return FLoad && !FLoad->Finished();
}

// ATypes must have an entry for each contact. For a page of STAFF, SHOP and CUSTOMER, lines[3]
// gets two lines and lines[1] one; each group then takes its lines in one insertion, behind those
// of earlier pages.
void TContactSelector::AddPage(TContactList& AContacts, const QStringList& ATypes) {
  QList<QTreeWidgetItem*> lines[4];
  for (int i = 0; i < AContacts.Count(); ++i) {
    TContact* contact = AContacts[i];
    const QString& type = ATypes[i];
    auto* line = new QTreeWidgetItem({contact->Name(), contact->Value()});
    line->setIcon(0, FIcons.value(IconOf(type)));
    line->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(contact)));
    lines[GroupOf(type)] << line;
  }
  // The list takes the contacts over; the lines point to them.
  FContacts.TakeAll(AContacts);
  for (int group = 0; group < 4; ++group) {
    if (lines[group].isEmpty()) continue;
    FGroups[group]->addChildren(lines[group]);
    FGroups[group]->setHidden(false);
  }
}

void TContactSelector::StopLoads() {
  // All loads are asked to stop before the first wait, so the workers wind down side by side and
  // not one after another. FLoad stays as a stopped load until the next Refresh retires it.
  if (FLoad) FLoad->RequestStop();
  for (const auto& load : FRetired) load->RequestStop();
  if (FLoad) FLoad->Stop();
  for (const auto& load : FRetired) load->Stop();
  FRetired.clear();
}

// Hiding ends the loads but keeps the lines and contacts, so Selected still answers after Execute
// has returned.
void TContactSelector::setVisible(bool AVisible) {
  TBaseDialog::setVisible(AVisible);
  // Closed (OK, Cancel, the window's close): the load ends with the run.
  if (!AVisible) StopLoads();
}

TContactSelector& GetContactSelector() {
  return DialogHolder().Get<TContactSelector>();
}

}  // namespace pelok
