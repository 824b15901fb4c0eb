/*
 * Shows one shop's cash movements for one day under a strip of totals, and lets the user add, edit
 * and delete entries and enter the counted cash. RefreshData loads the day's shop record and then
 * calls RefreshCashList, which reads the opening amount, the categories and the stored rows, fills
 * the grid and ends in RefreshTotals. The key cells of the grid are the link back to storage:
 * SelectedItem and the CSV export read them to tell which entry, if any, stands behind a row.
 * After a dialog saves, the list or just the totals are rebuilt. Amounts are tax-included.
 */
#include "ui/front/cashlistform.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/cashbookstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/cashbooksettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/storagerows.h"
#include "lib/baselist.h"
#include "lib/coincounts.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/messages.h"
#include "lib/staffs.h"
#include "lib/tax.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/front/cashitemeditor.h"
#include "ui/front/coincounteditor.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the carried amount and the sales sum are rows of no stored entry.
namespace pelok {

namespace {

// The order must match the AddText calls in CashColumns, because these values index the grid's
// cells: a column moved in one place only would make clcKey read another column's text.
enum TCashListColumn : int {
  clcKey,
  clcCategory,
  clcPrice,
  clcRate,
  clcMemo,
  clcDealer,
  clcTime,
  clcStaff
};

// Column positions in the totals grid, where row 0 holds captions and row 1 amounts. The caption
// array in the constructor follows the same order, and CashTotalColumnCount has to grow with the
// enum.
enum TCashTotalColumn : int { ctcInitial, ctcIn, ctcOut, ctcDrawer, ctcCounted, ctcDifference };
constexpr int CashTotalColumnCount = 6;
constexpr int CashTotalColumnWidth = 96;

// Marks the sales sum in the key column. SelectedItem and CashGridSaveToCSV compare against it so
// that the sum is not looked up as a stored entry.
const QString& CashListSalesKey() {
  static const QString key = QStringLiteral("SALES");
  return key;
}

// Groups thousands and adds no currency sign: 12500 becomes "12,500" and 0 becomes "0".
QString CashListAmount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The kinds whose caption names a row; the others are named by their category.
bool CashKindNamesRow(TCashKind AKind) {
  // The carried amount is not tested here because RefreshCashList captions that line itself.
  return AKind == ckInitial || AKind == ckSales || AKind == ckReserve;
}

// One line of the day's cash list: a stored entry, the carried amount or the sales sum
// (neither of which is a stored entry), its texts as shown.
struct TCashLine {
  QString Key;  // the entry's key, "SALES" for the sales sum, empty for the carried amount
  QString Category;
  qint64 Price = 0;
  QString Rate;
  QString Memo;
  QString Dealer;
  QString Time;
  QString Staff;
  // A negative value picks the minus icon and anything else the plus icon. The carried line keeps
  // 0, and its empty key means no icon is drawn at all.
  int Direction = 0;
};

// One column description serves the grid setup, the filling and the cell drawing, so the three
// can't drift apart. The lambda runs on the first call only; later calls return the same table.
const TColumnTable<TCashLine>& CashColumns() {
  static const TColumnTable<TCashLine> table = [] {
    using TLine = TCashLine;
    TColumnTable<TLine> columns;
    // The key: the direction's icon on screen, the entry's ID in the CSV file.
    columns.AddText(QString(), 28, [](const TLine& A) { return A.Key; });
    columns.AddText(QStringLiteral("分類"), 160, [](const TLine& A) { return A.Category; });
    columns.AddText(
        QStringLiteral("金額"), 100, [](const TLine& A) { return CashListAmount(A.Price); },
        taRightJustify);
    // The column has no caption, and its cells stay blank for entries at the usual tax rate of
    // their date.
    columns.AddText(
        QString(), 52, [](const TLine& A) { return A.Rate; }, taCenter);
    columns.AddText(QStringLiteral("内容"), 260, [](const TLine& A) { return A.Memo; });
    columns.AddText(QStringLiteral("取引先"), 260, [](const TLine& A) { return A.Dealer; });
    columns.AddText(
        QStringLiteral("時刻"), 64, [](const TLine& A) { return A.Time; }, taCenter);
    columns.AddText(QStringLiteral("担当者"), 120, [](const TLine& A) { return A.Staff; });
    return columns;
  }();
  return table;
}

}  // namespace

QString SalesViewTypeToStr(TCashListSalesViewType AValue) {
  switch (AValue) {
    case svtDetail:
      return QStringLiteral("売上を個別に表示");
    case svtTogether:
      return QStringLiteral("売上をまとめて表示");
    case svtNone:
      return QStringLiteral("売上を表示しない");
  }
  // Reached only for a number cast to the enum that matches none of its values.
  return QString();
}

// Builds the controls and connects their handlers. Stored settings and the menu of the add button
// wait for InitControls, since the button is looked up through an action that AddActions creates.
TCashListForm::TCashListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CashListForm"));
  // One day, also for a refresh before the screen was first shown.
  Term().SetMode(tmDay);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);

  FGroupTotal = new QGroupBox(QStringLiteral("合計"), ClientArea());
  FGroupTotal->setObjectName(QStringLiteral("GroupTotal"));
  auto* totalLayout = new QHBoxLayout(FGroupTotal);
  totalLayout->setContentsMargins(6, 2, 6, 4);
  FTotalGrid = new TExGrid(FGroupTotal);
  FTotalGrid->setObjectName(QStringLiteral("CashListForm_Total"));
  FTotalGrid->SetColCount(CashTotalColumnCount);
  FTotalGrid->SetRowCount(2);
  FTotalGrid->SetFixedRows(1);
  FTotalGrid->SetFixedCols(0);
  FTotalGrid->SetDefaultColWidth(CashTotalColumnWidth);
  // Keeping the editor open leaves the button of the counted cell visible without a click. The
  // price is that RefreshTotals must close and reopen the editor around its changes.
  FTotalGrid->SetOptions(FTotalGrid->Options() | goEditing | goAlwaysShowEditor);
  FTotalGrid->setFrameShape(QFrame::NoFrame);
  FTotalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTotalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off, all columns have to fit: (96 + 2) * 6 gives 588 pixels.
  FTotalGrid->setFixedWidth((CashTotalColumnWidth + 2) * CashTotalColumnCount);
  FTotalGrid->setFixedHeight(FTotalGrid->DefaultRowHeight() * 3);
  // The first caption is provisional: InitControls sets it from the settings and RefreshTotals
  // from the kind of opening amount found.
  const char16_t* totalHeaders[CashTotalColumnCount] = {u"朝釣銭", u"入金合計",     u"出金合計",
                                                        u"レジ金", u"実際のレジ金", u"差額"};
  for (int c = 0; c < CashTotalColumnCount; ++c)
    FTotalGrid->SetCells(c, 0, QString::fromUtf16(totalHeaders[c]));
  FTotalGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    TotalGridGetCellParam(ACol, ARow, AParam);
  };
  FTotalGrid->OnEditButtonClick = [this](TExGrid*, int ACol, int ARow) {
    // The counted amount is the only cell that opens a dialog.
    if (ACol == ctcCounted && ARow == 1) RunGuarded([this] { TotalGridEditButtonClick(); });
  };
  totalLayout->addWidget(FTotalGrid);
  totalLayout->addStretch(1);
  layout->addWidget(FGroupTotal);

  FCashGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("CashListForm_Cash"),
                     .RowSelect = true,
                     .StoreColWidths = true,
                     .CellParam = std::bind_front(&TCashListForm::CashGridGetCellParam, this),
                     .SaveToCSV = std::bind_front(&TCashListForm::CashGridSaveToCSV, this)});
  // The columns have to exist before LoadDisplaySettings applies stored display settings to them.
  CashColumns().SetupGrid(*FCashGrid);
  FCashGrid->SetFixedCols(0);
  FCashGrid->LoadDisplaySettings();
  FCashGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(); }); };
  layout->addWidget(FCashGrid, 1);

  FComboSalesViewType = new QComboBox(GroupOption());
  FComboSalesViewType->setObjectName(QStringLiteral("ComboSalesViewType"));
  // Items are added in enum order, so the combo index is the view type itself; LoadOptions and
  // SaveOptions cast between the two without a lookup.
  for (int i = 0; i < CashListSalesViewTypeCount; ++i)
    FComboSalesViewType->addItem(SalesViewTypeToStr(TCashListSalesViewType(i)));
  FComboSalesViewType->setGeometry(16, 24, 200, 24);

  FPopupCashIn = new QMenu(this);
  FPopupCashIn->setObjectName(QStringLiteral("PopupCashIn"));
  for (const auto& [caption, tag, image] :
       {std::tuple{QStringLiteral("朝釣銭"), 0, QStringLiteral("money10")},
        std::tuple{QStringLiteral("入金"), 1, QStringLiteral("plus")}}) {
    QAction* item = FPopupCashIn->addAction(caption);
    item->setObjectName(tag == 0 ? QStringLiteral("popAddMorning") : QStringLiteral("popAddIn"));
    SetObjectTag(item, tag);
    item->setIcon(NamedIcon(image));
    connect(item, &QAction::triggered, this, Guarded([this, tag] { PopAddInClick(tag); }));
  }

  // Any cash written anywhere reloads the list; the subscription ends with the screen.
  TMessageManager::DefaultManager().SubscribeToMessage<TCashMessageData>(
      this, [this](const void*, const TCashMessageData&) { RefreshData(); });
}

// The grids are child widgets, destroyed by the base class after this class's members are gone.
// Dropping the handlers first keeps a late paint or click from calling into a form that is already
// partly destroyed.
TCashListForm::~TCashListForm() {
  FCashGrid->OnGetCellParam = nullptr;
  FCashGrid->OnSaveToCSV = nullptr;
  FCashGrid->OnDblClick = nullptr;
  FTotalGrid->OnGetCellParam = nullptr;
  FTotalGrid->OnEditButtonClick = nullptr;
}

// The table stores each created action in its member pointer, which InitControls later needs to
// find the button of the add action. The screen's own actions are added before those of the base
// class.
void TCashListForm::AddActions() {
  AddActionTable({
      {&FActionAddIn, QStringLiteral("ActionAddIn"), QStringLiteral("入金"),
       [this] { ActionAddInExecute(); }, QString(), QStringLiteral("plus")},
      {&FActionAddOut, QStringLiteral("ActionAddOut"), QStringLiteral("出金"),
       [this] { ActionAddOutExecute(); }, QString(), QStringLiteral("minus")},
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }, QString(), QStringLiteral("edit")},
      {&FActionDel, QStringLiteral("ActionDel"), QStringLiteral("削除"),
       [this] { ActionDelExecute(); }, QStringLiteral("データの削除を行います"),
       QStringLiteral("trash-a")},
      {&FActionCashTotal, QStringLiteral("ActionCashTotal"), QStringLiteral("集計表"),
       [this] { ActionCashTotalExecute(); }, QString(), QStringLiteral("table21")},
  });
  TCustomTotalizationForm::AddActions();
}

// Can run more than once: the part above the FControlsMade test is repeated on each call, the part
// below it is done a single time.
void TCashListForm::InitControls() {
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("入出金一覧"));
  SetImageName(QStringLiteral("cash"));
  SetUnSelectedShopText(QString());
  SetTaxSelectType(tstNone);
  SetStaffSelectType(tstNone);
  SetTaxType(ttInclude);
  // The account's own shop is only a default; a shop already chosen is kept.
  if (ShopKey().isEmpty())
    if (const TShop* own = AccountShop()) SetShopKey(own->Key());
  if (FControlsMade) return;
  FControlsMade = true;
  // The stored number may lie outside the enum, so it is checked before the cast: 2 gives svtNone,
  // while -1 or 3 falls back to svtDetail.
  const int viewType = ReadCashListSalesViewType(LocalSetting());
  FSalesViewType = viewType >= 0 && viewType < CashListSalesViewTypeCount
                       ? TCashListSalesViewType(viewType)
                       : svtDetail;
  FTotalGrid->SetCells(
      ctcInitial, 0,
      CashKindToStr(ReadCashSettings(ApplicationSetting()).ManagedByDay ? ckInitial : ckCarried));
  if (QToolButton* button = FindToolButton(FActionAddIn)) {
    // In this mode the arrow part of the button opens the menu, while the main part triggers the
    // action, whose ActionAddInExecute pops up the same menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(FPopupCashIn);
  }
}

void TCashListForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FComboSalesViewType->setCurrentIndex(int(FSalesViewType));
}

void TCashListForm::SaveOptions() {
  // A combo without a selection reports -1, which is raised to 0, that is svtDetail.
  FSalesViewType = TCashListSalesViewType(std::max(0, FComboSalesViewType->currentIndex()));
  WriteCashListSalesViewType(LocalSetting(), int(FSalesViewType));
  TCustomTotalizationForm::SaveOptions();
}

void TCashListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // The shop record must be loaded before the list is rebuilt, because RefreshCashList ends in
  // RefreshTotals, which takes the counted cash from FShopData.
  FShopData = Database().LoadShopDailyData(ShopKey(), DateOf(Term().Date()));
  RefreshCashList();
}

// Looks only in FCategories, which RefreshCashList loads, so names are as fresh as the last
// refresh. An empty key gives an empty name without a search.
QString TCashListForm::CategoryName(const QString& AKey) const {
  return AKey.isEmpty() ? QString() : TBaseList<TMasterItem>::FindName(FCategories, AKey, false);
}

// The carried amount and the sales sum are lines of no stored entry.
void TCashListForm::RefreshCashList() {
  TPelokDatabase& db = Database();
  const TDate day = DateOf(Term().Date());
  // Both totals are members that the loop below adds to, so they start from zero on each rebuild.
  FTotalIn = 0;
  FTotalOut = 0;
  qint64 sales = 0;
  {
    const std::unique_ptr<TCashItem> initial =
        db.GetInitialCash(ShopKey(), day, ReadCashSettings(ApplicationSetting()).ManagedByDay);
    FInitial = initial->Price().GetValue(ttInclude);
    FInitialKind = initial->Kind();
  }
  // Must come before the row loop, where CategoryName searches this list.
  db.LoadMasters(QStringLiteral("CASHCATEGORY"), FCategories, 0);
  const TQueryResult rows = LoadCashRowsOfDay(db, ShopKey(), day);
  std::vector<TCashLine> lines;
  // A carried amount has no stored row and needs a line made here, with its key left empty. A
  // morning change is a stored entry and arrives with the rows below.
  if (FInitialKind == ckCarried) {
    TCashLine carried;
    carried.Category = CashKindToStr(ckCarried);
    carried.Price = FInitial;
    lines.push_back(carried);
  }
  // Dealer names already fetched in this refresh, by key, so that several entries of one dealer
  // cost a single database lookup.
  QHash<QString, QString> dealers;
  TRowReader reader(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    reader.SetRow(i);
    const auto kind = TCashKind(reader.Int(QStringLiteral("cashKind")));
    const int direction = reader.Int(QStringLiteral("direction"));
    const qint64 withTax = reader.Int64(QStringLiteral("priceWithTax"));
    if (kind == ckSales && FSalesViewType != svtDetail) {
      sales += withTax;
      continue;
    }
    // The morning change is listed but not added, because FInitial already holds the opening
    // amount and the drawer would count it twice. Outgoing amounts are added up as they are and
    // subtracted later in RefreshTotals; direction 0 counts as incoming.
    if (kind != ckInitial) (direction < 0 ? FTotalOut : FTotalIn) += withTax;
    TCashLine line;
    line.Key = reader.Str(QStringLiteral("cashKey"));
    line.Category = CashKindNamesRow(kind)
                        ? CashKindToStr(kind)
                        : CategoryName(reader.Str(QStringLiteral("categoryKey")));
    line.Price = withTax;
    const TDateTime date = reader.Time(QStringLiteral("date"));
    const double rate = reader.Float(QStringLiteral("taxRate"));
    // The rate is shown only where it differs from the general rate on the entry's own date.
    // Comparing rounded thousandths hides floating point noise: 0.08 against 0.10 compares 80 with
    // 100 and shows "8%", while 0.10 against 0.10 leaves the cell blank.
    if (qRound(rate * 1000) != qRound(TTax::GetRate(date) * 1000))
      line.Rate = FormatFloat(QStringLiteral("0%"), rate * 100);
    line.Memo = reader.Str(QStringLiteral("memo"));
    const QString dealerKey = reader.Str(QStringLiteral("dealerKey"));
    if (!dealerKey.isEmpty()) {
      auto found = dealers.find(dealerKey);
      if (found == dealers.end())
        found = dealers.insert(dealerKey, db.GetDealerName(dealerKey, true));
      line.Dealer = *found;
    }
    const int time = reader.Int(QStringLiteral("time"));
    line.Time = THMTime(time).ToString(QStringLiteral("hh:nn"));
    line.Staff =
        TBaseList<TStaff>::FindName(Staffs(), reader.Str(QStringLiteral("staffKey")), true);
    line.Direction = direction;
    lines.push_back(line);
  }
  // Sales rows skipped in the loop reach the list and the incoming total here, as one line: two
  // sales of 1,000 and 500 become a line of 1,500.
  if (FSalesViewType == svtTogether && sales > 0) {
    TCashLine sum;
    sum.Key = CashListSalesKey();
    sum.Category = CashKindToStr(ckSales);
    sum.Price = sales;
    sum.Rate = QStringLiteral("税込");
    sum.Memo = QStringLiteral("現金売上の合計");
    sum.Direction = 1;
    lines.push_back(sum);
    FTotalIn += sales;
  }
  CashColumns().Fill(*FCashGrid, lines);
  // Indexed by grid row with the header at 0, so line i belongs to slot i + 1. It is sized after
  // Fill, when the grid's row count fits the new lines.
  FRowDirections.assign(std::size_t(FCashGrid->RowCount()), 0);
  for (std::size_t i = 0; i < lines.size(); ++i) FRowDirections[i + 1] = lines[i].Direction;
  RefreshTotals();
}

// Needs FInitial, FInitialKind, both totals and FShopData to be current; it reads nothing from the
// database, so it can be called alone after a new cash count.
void TCashListForm::RefreshTotals() {
  // The always shown editor of 実際のレジ金 shows the text it was opened with: it is opened
  // again over the new amounts.
  const bool editing = FTotalGrid->EditorMode();
  FTotalGrid->SetEditorMode(false);
  FTotalGrid->SetCells(ctcInitial, 0, CashKindToStr(FInitialKind));
  // What should be in the drawer: an opening 30,000 with 12,500 in and 2,000 out gives 40,500.
  const qint64 drawer = FInitial + FTotalIn - FTotalOut;
  FTotalGrid->SetCells(ctcInitial, 1, CashListAmount(FInitial));
  FTotalGrid->SetCells(ctcIn, 1, CashListAmount(FTotalIn));
  FTotalGrid->SetCells(ctcOut, 1, CashListAmount(FTotalOut));
  FTotalGrid->SetCells(ctcDrawer, 1, CashListAmount(drawer));
  // A missing shop record and a count of zero are treated alike, as not counted yet, and leave the
  // counted and difference cells blank.
  const qint64 counted = FShopData ? CoinCountsTotal(FShopData->CoinCounts()) : 0;
  if (counted > 0) {
    FTotalGrid->SetCells(ctcCounted, 1, CashListAmount(counted));
    // The three sections format a surplus, a shortage and zero. A count of 40,000 against 40,500
    // shows "－500"; an exact match goes to "#", which prints no digit for zero, so the cell stays
    // empty.
    FTotalGrid->SetCells(ctcDifference, 1,
                         FormatFloat(QStringLiteral("＋,0;－,0;#"), double(counted - drawer)));
  } else {
    FTotalGrid->SetCells(ctcCounted, 1, QString());
    FTotalGrid->SetCells(ctcDifference, 1, QString());
  }
  // Focus goes to the counted cell before the editor reopens, so that the editor appears over that
  // cell.
  FTotalGrid->FocusCell(ctcCounted, 1);
  if (editing) FTotalGrid->SetEditorMode(true);
}

void TCashListForm::CashGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  // The table's general settings come first, so that the icon settings for the key column below
  // can override them.
  CashColumns().GetCellParam(ACol, ARow, AParam);
  if (ACol == clcKey) {
    // The carried line has no key and so gets no icon.
    if (FCashGrid->Cells(clcKey, ARow).isEmpty()) return;
    // Only the drawing changes: the cell still holds the key text, which SelectedItem reads.
    AParam.DrawStyle = cdsImage;
    // The bound check covers a repaint that arrives while the grid already has more rows than
    // FRowDirections.
    const int direction = size_t(ARow) < FRowDirections.size() ? FRowDirections[ARow] : 0;
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = resources->ImageIndex(
          direction < 0 ? QStringLiteral("minus") : QStringLiteral("plus"), 18);
  }
}

void TCashListForm::TotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    if (TResourceModule* resources = ResourceModule()) {
      if (ACol == ctcIn) AParam.ImageIndex = resources->ImageIndex(QStringLiteral("plus"), 18);
      if (ACol == ctcOut) AParam.ImageIndex = resources->ImageIndex(QStringLiteral("minus"), 18);
    }
    return;
  }
  AParam.Alignment = taRightJustify;
  AParam.AllowEdit = ACol == ctcCounted;
  if (ACol == ctcCounted) {
    // Typing is blocked and an ellipsis button offered instead, because the counted amount is
    // derived from coin counts and is changed only through their editor.
    AParam.EditStyle = cesEllipsis;
    AParam.AllowKeyType = aktNone;
  }
  if (ACol == ctcDifference && !FTotalGrid->Cells(ctcDifference, 1).isEmpty())
    AParam.TextColor = Qt::red;
}

// Replaces just the key column, whose text is the full storage key. The header becomes "ID" and a
// stored entry gives the numeric ID within its key; the carried line, the sales sum and a key that
// can't be parsed give 0.
void TCashListForm::CashGridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != clcKey) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  QString type;
  int company = 0, shop = 0, id = 0;
  const QString key = FCashGrid->Cells(clcKey, ARow);
  AText = key.isEmpty() || key == CashListSalesKey() || !ParseKey(key, type, company, shop, id)
              ? QStringLiteral("0")
              : QString::number(id);
}

void TCashListForm::ActionAddInExecute() {
  if (QToolButton* button = FindToolButton(FActionAddIn))
    FPopupCashIn->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Shop and date have to be set before SetCashItem, which copies the entry into the editor's draft;
// set later, they would be missing from what the user edits. The editor keeps a pointer to AItem,
// so AItem must live until ExecuteSaving returns.
void TCashListForm::AddItem(TCashItem& AItem) {
  const TShop* shop = GetShop(ShopKey());
  // Without a known shop the ID falls back to 0, while the key is passed on as selected.
  AItem.ApplyShopParam(shop ? shop->ID() : 0, ShopKey());
  AItem.SetDate(DateOf(Term().Date()));
  TCashItemEditor& editor = GetCashItemEditor();
  editor.SetCashItem(&AItem);
  editor.SetReadOnly(false);
  // The save runs inside the callback, and a false result leaves the list as it was.
  if (!editor.ExecuteSaving([&] { Database().SaveCashItem(AItem); })) return;
  RefreshCashList();
}

void TCashListForm::PopAddInClick(int ATag) {
  TCashItem item;
  item.SetKind(ATag == 0 ? ckInitial : ckElseIn);
  item.SetDirection(1);
  // Only a morning change proposes an amount; this screen never writes it back.
  if (ATag == 0) item.SetPriceValue(ReadCashMorning(LocalSetting()));
  AddItem(item);
}

void TCashListForm::ActionAddOutExecute() {
  TCashItem item(ckCost);
  AddItem(item);
}

// Loads the entry afresh by the key in its row instead of using the displayed texts. Header,
// carried line and sales sum give nullptr, so callers must test the result.
std::unique_ptr<TCashItem> TCashListForm::SelectedItem() {
  const int row = FCashGrid->Row();
  if (row < 1 || row >= FCashGrid->RowCount()) return nullptr;
  const QString key = FCashGrid->Cells(clcKey, row);
  if (key.isEmpty() || key == CashListSalesKey()) return nullptr;
  std::unique_ptr<TCashItem> item = Database().LoadCashItem(key);
  // An empty key marks an entry that did not load, for example one deleted after the list was
  // filled.
  if (item->Key().isEmpty()) return nullptr;
  return item;
}

void TCashListForm::ActionEditExecute() {
  std::unique_ptr<TCashItem> item = SelectedItem();
  if (!item) return;
  TCashItemEditor& editor = GetCashItemEditor();
  editor.SetCashItem(item.get());
  // A sales entry belongs to its paid slip.
  editor.SetReadOnly(item->Kind() == ckSales);
  // An OK without changes writes nothing, and the list is rebuilt only when the dialog was
  // accepted and something was modified.
  if (!editor.ExecuteSaving([&] {
        if (editor.Modified()) Database().SaveCashItem(*item);
      }) ||
      !editor.Modified())
    return;
  RefreshCashList();
}

// Names the entry in the delete question the way its row does: category 消耗品, 1200 and memo 氷 give
// "消耗品 1,200 ( 氷 )".
QString TCashListForm::CashItemDescription(const TCashItem& AItem) const {
  const QString name = CashKindNamesRow(AItem.Kind()) ? CashKindToStr(AItem.Kind())
                                                      : CategoryName(AItem.CategoryKey());
  return name + QStringLiteral(" ") + CashListAmount(AItem.Price().GetValue(ttInclude)) +
         QStringLiteral(" ( ") + AItem.Memo() + QStringLiteral(" )");
}

void TCashListForm::ActionDelExecute() {
  std::unique_ptr<TCashItem> item = SelectedItem();
  if (!item) return;
  // Tested before the question is asked, so a sales entry, which belongs to a slip, never reaches
  // DeleteCashItem from here.
  if (item->Kind() == ckSales) {
    ShowMessage(
        QStringLiteral("この入出金は伝票に基づいています\r\n"
                       "削除する場合は伝票編集から行ってください"));
    return;
  }
  if (MessageDlg(QStringLiteral("「") + CashItemDescription(*item) +
                     QStringLiteral("」を削除します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteCashItem(item->Key());
  RefreshCashList();
}

void TCashListForm::ActionCashTotalExecute() {
  OpenFrontScreen(this, QStringLiteral("TCashDailyListForm"));
}

// Does nothing until RefreshData has loaded a shop record. The accepted counts go into FShopData
// as well as storage, so RefreshTotals shows them without a reload; the list is untouched, as
// counts affect no line of it.
void TCashListForm::TotalGridEditButtonClick() {
  if (!FShopData) return;
  TCoinCountEditor& editor = GetCoinCountEditor();
  editor.SetCoinCounts(FShopData->CoinCounts());
  editor.SetReadOnly(false);
  if (!editor.Execute()) return;
  FShopData->SetCoinCounts(editor.CoinCounts());
  Database().SaveShopDailyData(*FShopData);
  RefreshTotals();
}

}  // namespace pelok
