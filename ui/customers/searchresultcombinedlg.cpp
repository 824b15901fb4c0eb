/*
 * Lets the user pick two customer lists and merges them with a set operation into one result.
 * RefreshDialog gathers the selectable results into FChoices, and the lines of combos A and B
 * carry an index into it. Choosing a line there loads and shows its customers; choosing an
 * operation in C checks both sides and hands them to BuildCombined. That method rewrites the
 * FCombined made in InitControls, so InitControls has to run before a combination or a call of
 * Combined(). OK opens up once a combination has produced at least one customer.
 */
#include "ui/customers/searchresultcombinedlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/searchoptions.h"
#include "lib/textutils.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The format groups thousands: 1234 becomes "1,234人".
QString PersonCount(int ACount) {
  return FormatFloat(QStringLiteral(",0"), ACount) + QStringLiteral("人");
}

QTreeWidget* ListView(QWidget* AParent, const char* AName, const QString& ACaption, int AWidth) {
  auto* view = new QTreeWidget(AParent);
  view->setObjectName(QLatin1String(AName));
  view->setColumnCount(1);
  view->setHeaderLabels({ACaption});
  view->setRootIsDecorated(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setMinimumWidth(AWidth);
  view->header()->resizeSection(0, AWidth);
  return view;
}

void FillCustomers(QTreeWidget* AView, const TCustomerSearchResult& AResult) {
  AView->clear();
  const QIcon person = NamedIcon(QStringLiteral("person"));
  // The items are created without a parent and handed over in one call, which spares the view an
  // insertion per customer; it owns them from then on.
  QList<QTreeWidgetItem*> items;
  items.reserve(AResult.Founds().Count());
  for (const TCustomer* customer : AResult.Founds())
    items << new QTreeWidgetItem(QStringList{customer->Name()});
  for (QTreeWidgetItem* item : items) item->setIcon(0, person);
  AView->addTopLevelItems(items);
}

// The keys a result stands for: those of the customers loaded, else the stored ones.
void ResultKeys(const TCustomerSearchResult& AResult, TStringList& AKeys) {
  // The customers' branch only appends, so earlier keys have to go first.
  AKeys.Clear();
  if (AResult.Founds().Count() > 0) {
    for (const TCustomer* customer : AResult.Founds()) AKeys.Add(customer->Key());
  } else {
    AKeys.Assign(&AResult.FoundKeys());
  }
}

}  // namespace

TSearchResultCombineDialog::TSearchResultCombineDialog(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("SearchResultCombineDialog"));
}

TSearchResultCombineDialog::~TSearchResultCombineDialog() = default;

TSearchResultCombineDialog& GetSearchResultCombineDialog() {
  return DialogHolder().Get<TSearchResultCombineDialog>();
}

void TSearchResultCombineDialog::CreateControls() {
  setWindowTitle(QStringLiteral("検索結果の合成"));
  QWidget* area = ClientArea();
  auto* layout = new QGridLayout(area);
  layout->setContentsMargins(8, 8, 8, 8);
  auto combo = [area](const char* AName) {
    auto* box = new QComboBox(area);
    box->setObjectName(QLatin1String(AName));
    box->setIconSize(QSize(18, 18));
    return box;
  };
  auto label = [area](const char* AName) {
    auto* info = new QLabel(area);
    info->setObjectName(QLatin1String(AName));
    return info;
  };
  FComboA = combo("ComboA");
  FComboB = combo("ComboB");
  FComboC = combo("ComboC");
  FListViewA = ListView(area, "ListViewA", QStringLiteral("リストA"), 200);
  FListViewB = ListView(area, "ListViewB", QStringLiteral("リストB"), 200);
  FListViewC = ListView(area, "ListViewC", QStringLiteral("結果"), 190);
  FLabelInfoA = label("LabelInfoA");
  FLabelInfoB = label("LabelInfoB");
  FLabelInfoC = label("LabelInfoC");
  layout->addWidget(FComboA, 0, 0);
  layout->addWidget(FComboB, 0, 1);
  layout->addWidget(FComboC, 0, 2);
  layout->addWidget(FListViewA, 1, 0);
  layout->addWidget(FListViewB, 1, 1);
  layout->addWidget(FListViewC, 1, 2);
  layout->addWidget(FLabelInfoA, 2, 0);
  layout->addWidget(FLabelInfoB, 2, 1);
  layout->addWidget(FLabelInfoC, 2, 2);
  // activated fires only for a choice by the user. RefreshDialog can therefore clear, fill and
  // reset the combos without starting a load or a combination.
  connect(FComboA, &QComboBox::activated, this, Guarded([this] { ComboAChange(FComboA); }));
  connect(FComboB, &QComboBox::activated, this, Guarded([this] { ComboAChange(FComboB); }));
  connect(FComboC, &QComboBox::activated, this, Guarded([this] { ComboCChange(); }));
}

void TSearchResultCombineDialog::InitControls() {
  TBaseDialog::InitControls();
  SetImageName(QStringLiteral("person-list"));
  // RefreshDialog lists the saved searches by this key, so it is set before a refresh.
  FShopKey = Account().ShopKey();
  // Each initialization makes a new result and frees the former one; a reference obtained from
  // Combined() before that is no longer valid.
  FCombined = std::make_unique<TCustomerSearchResult>();
  FCombined->SetShopID(Account().ShopID());
  FCombined->SetShopKey(FShopKey);
  // The operation's value is the index here, so the order of the icons must follow the values from
  // loBoth to loOnlyB.
  const char* const icons[] = {"android-contract", "android-expand", "arrow-left-a",
                               "arrow-right-a"};
  FComboC->clear();
  for (int mode = loBoth; mode <= loOnlyB; ++mode)
    FComboC->addItem(NamedIcon(QLatin1String(icons[mode])), ListOperationToStr(mode), mode);
}

void TSearchResultCombineDialog::RefreshDialog() {
  // The list owns the saved results, so this frees those of the last refresh. FChoices still
  // points at them until it is rebuilt below and must not be read in between.
  FStoredResults.Clear();
  TPelokDatabase& db = Database();
  for (const QString& key : db.LoadSavedSearchKeys(FShopKey))
    FStoredResults.Add(db.LoadSearchResult(key).release());
  // With two saved and three open results, indexes 0 and 1 are the saved ones and 2 to 4 the open
  // ones.
  FChoices.clear();
  for (TCustomerSearchResult* result : FStoredResults) FChoices.push_back(result);
  if (FSearchResults)
    for (TCustomerSearchResult* result : *FSearchResults) FChoices.push_back(result);
  const QIcon search = NamedIcon(QStringLiteral("search"));
  const QIcon archive = NamedIcon(QStringLiteral("archive"));
  for (QComboBox* combo : {FComboA, FComboB}) {
    combo->clear();
    for (std::size_t i = 0; i < FChoices.size(); ++i)
      combo->addItem(FChoices[i]->ID() < 1 ? search : archive, FChoices[i]->Name(),
                     static_cast<int>(i));
    // A combo selects its first line by itself when it is filled; this returns it to no choice.
    combo->setCurrentIndex(-1);
  }
  FComboC->setCurrentIndex(-1);
  FComboC->setEnabled(false);
  for (QTreeWidget* view : {FListViewA, FListViewB, FListViewC}) view->clear();
  for (QLabel* info : {FLabelInfoA, FLabelInfoB, FLabelInfoC}) info->clear();
  TBaseDialog::RefreshDialog();
  // Set again after the base's refresh, so that the dialog starts with combining and OK locked
  // whatever the base did to its controls.
  FComboC->setEnabled(false);
  ButtonOK()->setEnabled(false);
}

TCustomerSearchResult* TSearchResultCombineDialog::ChosenResult(const QComboBox* ACombo) const {
  // Without a selection the item data is invalid and toInt() would give 0, the first result; hence
  // the separate -1.
  const int index = ACombo->currentIndex() < 0 ? -1 : ACombo->currentData().toInt();
  return index >= 0 && index < static_cast<int>(FChoices.size()) ? FChoices[index] : nullptr;
}

void TSearchResultCombineDialog::ComboAChange(QComboBox* ACombo) {
  const bool sideA = ACombo == FComboA;
  QTreeWidget* view = sideA ? FListViewA : FListViewB;
  QLabel* info = sideA ? FLabelInfoA : FLabelInfoB;
  if (TCustomerSearchResult* result = ChosenResult(ACombo)) {
    // A result that has only stored keys gets its customers on its first choice. They stay in the
    // result itself, also when it belongs to the caller, so a second choice needs no query.
    if (result->Founds().Count() == 0 && result->FoundKeys().Count() > 0)
      Database().GetCustomerList(result->GetFoundSQL(), result->Founds());
    FillCustomers(view, *result);
    info->setText(PersonCount(result->Founds().Count()));
  }
  // An operation can be chosen only when both sides have a selection, whichever was chosen last.
  FComboC->setEnabled(FComboA->currentIndex() >= 0 && FComboB->currentIndex() >= 0);
}

void TSearchResultCombineDialog::ComboCChange() {
  if (FComboC->currentIndex() < 0) return;
  const TCustomerSearchResult* a = ChosenResult(FComboA);
  const TCustomerSearchResult* b = ChosenResult(FComboB);
  // The list's rows are tested as well, so a chosen result without customers is refused too.
  if (!a || FListViewA->topLevelItemCount() == 0)
    throw EValidationError(QStringLiteral("リストAが指定されていないか、検索結果がありません"));
  if (!b || FListViewB->topLevelItemCount() == 0)
    throw EValidationError(QStringLiteral("リストBが指定されていないか、検索結果がありません"));
  // This compares the objects, not their contents: two different results with the same customers
  // can be combined.
  if (a == b) throw EValidationError(QStringLiteral("同じリストを選択しています"));
  BuildCombined(*a, *b, FComboC->currentData().toInt());
}

void TSearchResultCombineDialog::BuildCombined(const TCustomerSearchResult& A,
                                               const TCustomerSearchResult& B, int AMode) {
  // A reference into FCombined: the combination writes its keys straight into the result, where
  // GetFoundSQL finds them below.
  TStringList& keys = FCombined->FoundKeys();
  TStringList keysA;
  TStringList keysB;
  ResultKeys(A, keysA);
  ResultKeys(B, keysB);
  CombineStringLists(AMode, keysA, keysB, keys);
  // An empty combination does not end here: the code below still empties list C, shows a count of
  // 0 and disables OK.
  if (keys.Count() == 0) ShowMessage(QStringLiteral("合成した結果は得られませんでした"));
  FCombined->SetFixed(true);
  // Also the starting point for the duration measured below.
  FCombined->SetSearchTime(Now());
  FCombined->Founds().Clear();
  if (keys.Count() > 0) {
    const QString sql = FCombined->GetFoundSQL();
    Database().GetCustomerList(sql, FCombined->Founds());
    // The difference of two times is in days; 0.0005 days make 43.2 and so 43 seconds.
    FCombined->SetSearchSeconds(static_cast<int>((Now() - FCombined->SearchTime()) * 24 * 60 * 60));
    FCombined->Option().SetDirect(true);
  }
  // Counts the customers the database returned, not the combined keys.
  FCombined->SetTotalCount(FCombined->Founds().Count());
  FillCustomers(FListViewC, *FCombined);
  FLabelInfoC->setText(PersonCount(FCombined->Founds().Count()));
  // Only-B reads as only-A with the names exchanged: lists X and Y give "「Y」で「X」には含まれない".
  const bool bOnly = AMode == loOnlyB;
  const char* const names[] = {"「%1」かつ「%2」", "「%1」または「%2」",
                               "「%1」で「%2」には含まれない", "「%1」で「%2」には含まれない"};
  // The clamp keeps the index inside the four patterns. Both names go in with one arg call, so a
  // "%2" inside the first name is not taken for a placeholder.
  FCombined->SetName(QString::fromUtf8(names[std::clamp(AMode, 0, 3)])
                         .arg(bOnly ? B.Name() : A.Name(), bOnly ? A.Name() : B.Name()));
  FCombined->SetFoundMemo(PersonCount(FCombined->TotalCount()) +
                          QStringLiteral("の顧客が見つかりました"));
  ButtonOK()->setEnabled(FCombined->Founds().Count() > 0);
}

}  // namespace pelok
