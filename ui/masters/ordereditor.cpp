/*
 * Edits one order to a dealer and can print it, mail it or book its goods into stock. SetOrder
 * copies the caller's order into FDraft; RefreshEditor then fills the controls and builds
 * FOrderItems, one line for each listed product of the dealer, ordered or not. Grid edits go to
 * FOrderItems, and the other inputs except the date wait in their controls until ApplyControls
 * moves everything into the draft. OK, printing, mailing and booking in all pass through
 * ApplyControls first. CommitTarget copies the draft back to the caller's order, while booking in
 * saves at once.
 */
#include "ui/masters/ordereditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/ordermailsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/contacts.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/textutils.h"
#include "ui/common/mailcomposer.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/imagelabel.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/ordersheet.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/pageprinting.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: an editing grid of the order's lines the user types into.
namespace pelok {

namespace {

// Column numbers of the item grid. The ocKey cell also carries the row's object: an order item, a
// category for a heading row, or nullptr for an empty row. ocColumns is the number of columns and
// sizes the tables below.
enum TOrderColumn : int {
  ocKey,
  ocName,
  ocStock,
  ocCost,
  ocTax,
  ocCount,
  ocTotal,
  ocMemo,
  ocColumns
};

// Both tables are indexed by TOrderColumn, and WriteItemRow lists its texts in the same order, so
// a new column needs an entry at the same place in all three. A missing entry at the end still
// compiles and leaves a null header or a width of 0.
const char* const OrderHeaders[ocColumns] = {"",   "商品名", "現在庫", "仕入単価",
                                             "税", "数量",   "金額",   "備考"};
const int OrderWidths[ocColumns] = {28, 220, 48, 64, 28, 48, 64, 140};

// A state without a case of its own gets the close picture.
QString StateImage(TOrderState AState) {
  switch (AState) {
    case osEditing:
      return QStringLiteral("compose");
    case osOrdered:
      return QStringLiteral("document-text");
    case osStocked:
      return QStringLiteral("checkmark");
    case osSomeStocked:
      return QStringLiteral("android-checkbox");
    default:
      return QStringLiteral("close");
  }
}

// Goes through double, which holds whole amounts exactly up to 2 to the power of 53.
QString Amount(const QString& AFormat, qint64 AValue) {
  return FormatFloat(AFormat, double(AValue));
}

QPushButton* NewButton(QWidget* AParent, const char* AName, const QString& ACaption,
                       const QString& AImage) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setIcon(NamedIcon(AImage, 18));
  return button;
}

}  // namespace

// The draft lives as long as the dialog. SetOrder assigns into it and does not replace it, so the
// order pointer given to the items stays valid.
TOrderEditor::TOrderEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TOrder>()) {
  setObjectName(QStringLiteral("OrderEditor"));
}

TOrderEditor::~TOrderEditor() = default;

void TOrderEditor::CreateControls() {
  auto* layout = new QHBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  auto* left = new QWidget(ClientArea());
  left->setObjectName(QStringLiteral("PanelLeft"));
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* picture = new QLabel(left);
  picture->setPixmap(NamedIcon(QStringLiteral("document"), 48).pixmap(64, 64));
  FStateLabel = new TImageLabel(left);
  FStateLabel->setObjectName(QStringLiteral("StateLabel"));
  FStateLabel->setContentsMargins(8, 8, 3, 4);
  FCBoxPaid = new QCheckBox(QStringLiteral("支払い済"), left);
  FCBoxPaid->setObjectName(QStringLiteral("CBoxPaid"));
  leftLayout->addWidget(picture, 0, Qt::AlignHCenter);
  leftLayout->addWidget(FStateLabel);
  leftLayout->addStretch(1);
  leftLayout->addWidget(FCBoxPaid);
  layout->addWidget(left);

  auto* main = new QWidget(ClientArea());
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  auto* dealer = new QWidget(main);
  dealer->setObjectName(QStringLiteral("PanelDealer"));
  auto* dealerLayout = new QVBoxLayout(dealer);
  dealerLayout->setContentsMargins(0, 0, 0, 0);
  FLabelDealerName = new QLabel(dealer);
  FLabelDealerName->setObjectName(QStringLiteral("LabelDealerName"));
  QFont font = FLabelDealerName->font();
  font.setPointSize(12);
  FLabelDealerName->setFont(font);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QStringLiteral("発行日："), dealer));
  FDBoxDate = new QDateEdit(dealer);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setProperty("longDate", true);
  line->addWidget(FDBoxDate);
  // Runs for changes made by the user; RefreshEditor blocks the signal when it sets the date
  // itself.
  QObject::connect(FDBoxDate, &QDateEdit::dateChanged, this, Guarded([this] { DateChanged(); }));
  line->addSpacing(16);
  line->addWidget(new QLabel(QStringLiteral("担当スタッフ："), dealer));
  FComboStaff = new QComboBox(dealer);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  FComboStaff->setMinimumWidth(140);
  line->addWidget(FComboStaff);
  line->addStretch(1);
  FTotalGrid = new TExGrid(dealer);
  FTotalGrid->setObjectName(QStringLiteral("OrderEditor_Total"));
  FTotalGrid->SetRowCount(1);
  FTotalGrid->SetFixedRows(0);
  FTotalGrid->SetFixedCols(0);
  FTotalGrid->SetDefaultRowHeight(22);
  FTotalGrid->SetReadOnly(true);
  FTotalGrid->SetShowSelected(false);
  FTotalGrid->setFixedHeight(28);
  FTotalGrid->setFrameShape(QFrame::NoFrame);
  FTotalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTotalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // RefreshTotals writes the totals as pairs of label and value, so labels stand in the even
  // columns. The handler reads FGrid, which is created further down, so the totals must not be
  // drawn before CreateControls has finished.
  FTotalGrid->OnGetCellParam = [this](TExGrid*, int ACol, int, TCellParam& AParam) {
    AParam.Alignment = taRightJustify;
    // The label cells stand on the fixed colour.
    if (ACol % 2 == 0 || (FTotalGrid->ColCount() == 4 && ACol == 2))
      AParam.BackColor = FGrid->FixedColColor();
  };
  dealerLayout->addWidget(FLabelDealerName);
  dealerLayout->addLayout(line);
  auto* totals = new QHBoxLayout;
  totals->setContentsMargins(20, 0, 0, 0);
  totals->addWidget(FTotalGrid);
  dealerLayout->addLayout(totals);
  mainLayout->addWidget(dealer);

  FPages = new QTabWidget(main);
  FPages->setObjectName(QStringLiteral("PageMain"));
  auto* items = new QWidget;
  items->setObjectName(QStringLiteral("SheetItem"));
  auto* itemsLayout = new QVBoxLayout(items);
  FLabelItemInfo = new QLabel(items);
  FLabelItemInfo->setObjectName(QStringLiteral("LabelItemInfo"));
  FGrid = new TExGrid(items);
  FGrid->setObjectName(QStringLiteral("OrderEditor_Grid"));
  itemsLayout->addWidget(FLabelItemInfo);
  itemsLayout->addWidget(FGrid, 1);
  FPages->addTab(items, QStringLiteral("  商品一覧  "));
  auto* detail = new QWidget;
  detail->setObjectName(QStringLiteral("SheetDetail"));
  auto* detailLayout = new QVBoxLayout(detail);
  auto* options = new QGroupBox(QStringLiteral("オプション"), detail);
  auto* form = new QFormLayout(options);
  FEBoxSubject = new QLineEdit(options);
  FEBoxSubject->setObjectName(QStringLiteral("EBoxSubject"));
  FEBoxLimit = new QLineEdit(options);
  FEBoxLimit->setObjectName(QStringLiteral("EBoxLimit"));
  FEBoxPlace = new QLineEdit(options);
  FEBoxPlace->setObjectName(QStringLiteral("EBoxPlace"));
  FEBoxPaymethod = new QLineEdit(options);
  FEBoxPaymethod->setObjectName(QStringLiteral("EBoxPaymethod"));
  form->addRow(QStringLiteral("件名"), FEBoxSubject);
  form->addRow(QStringLiteral("納品期限"), FEBoxLimit);
  form->addRow(QStringLiteral("納品場所"), FEBoxPlace);
  form->addRow(QStringLiteral("支払方法"), FEBoxPaymethod);
  detailLayout->addWidget(options);
  detailLayout->addWidget(new QLabel(QStringLiteral("備考"), detail));
  FMBoxMemo = new QPlainTextEdit(detail);
  FMBoxMemo->setObjectName(QStringLiteral("MBoxMemo"));
  detailLayout->addWidget(FMBoxMemo, 1);
  detailLayout->addWidget(
      new QLabel(QStringLiteral("仕入先担当者名を指定する場合は以下に入力"), detail));
  FEBoxContactName = new QLineEdit(detail);
  FEBoxContactName->setObjectName(QStringLiteral("EBoxContactName"));
  detailLayout->addWidget(FEBoxContactName);
  FPages->addTab(detail, QStringLiteral("  詳細  "));
  mainLayout->addWidget(FPages, 1);
  layout->addWidget(main, 1);

  // The three extra buttons go in front of those the base class put there. The cast is unchecked
  // and counts on TBaseDialog using a QHBoxLayout for its bottom panel.
  auto* bottom = static_cast<QHBoxLayout*>(PanelBottom()->layout());
  FButtonPrint =
      NewButton(PanelBottom(), "ButtonPrint", QStringLiteral("印刷"), QStringLiteral("printer"));
  FButtonSendMail = NewButton(PanelBottom(), "ButtonSendMail", QStringLiteral("メール送信"),
                              QStringLiteral("android-mail"));
  FButtonApplyStock = NewButton(PanelBottom(), "ButtonApplyStock", QStringLiteral("入庫する"),
                                QStringLiteral("archive"));
  FButtonApplyStock->setToolTip(QStringLiteral("注文した商品の入庫処理を行います"));
  bottom->insertWidget(0, FButtonPrint);
  bottom->insertWidget(1, FButtonSendMail);
  bottom->insertWidget(2, FButtonApplyStock);
  QObject::connect(FButtonPrint, &QPushButton::clicked, this,
                   Guarded([this] { ButtonPrintClick(); }));
  QObject::connect(FButtonSendMail, &QPushButton::clicked, this,
                   Guarded([this] { ButtonSendMailClick(); }));
  QObject::connect(FButtonApplyStock, &QPushButton::clicked, this,
                   Guarded([this] { ButtonApplyStockClick(); }));

  SetupGridColumns(*FGrid, 1, OrderHeaders, OrderWidths);
  // The cell texts are written by BuildGrid and WriteItemRow. These handlers only decide how a
  // cell looks, whether it can be edited, and where a typed value goes.
  SetupEditGrid(
      *FGrid,
      [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
        GridGetCellParam(ACol, ARow, AParam);
      },
      [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
        GridSetEditText(ACol, ARow, AValue);
      });
}

void TOrderEditor::InitControls() {
  SetImageName(QStringLiteral("document"));
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  ButtonOK()->setText(QStringLiteral("保存"));
  // The default constraint lets the user resize the dialog. Under a fixed size constraint the size
  // grip and the resize call would have no effect.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  resize(900, 640);
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FStateLabel->SetImages(resources->ImageLists(18));
  }
}

// Must be called before the dialog runs. AOrder is kept as a pointer for CommitTarget and for
// booking in, so it has to outlive the dialog's use. A null order is refused before anything
// changes.
void TOrderEditor::SetOrder(TOrder* AOrder) {
  if (!AOrder) throw EApplicationError(QStringLiteral("注文書が指定されていません"));
  Initialize();
  FOrder = AOrder;
  FDraft->Assign(AOrder);
  // Brings the draft's amounts up to date before RefreshEditor compares Payment with Paid.
  FDraft->Calc();
  RefreshEditor();
  // Comes last, so that nothing set while filling the controls counts as a change by the user.
  SetModified(false);
}

// Only copies the draft into the caller's order; nothing is saved here.
void TOrderEditor::CommitTarget() {
  if (FOrder) FOrder->Assign(FDraft.get());
}

void TOrderEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  RefreshState();
  // The mail entry waits for a composer in this program.
  FButtonSendMail->setEnabled(MailComposerAvailable());
}

// Fills the controls from the draft. The three calls near the end depend on their order: LoadItems
// fetches the menus and categories, BuildGrid turns them into FOrderItems, and RefreshTotals sums
// those.
void TOrderEditor::RefreshEditor() {
  // Only a stored order has a number to show: ID 12 gives "注文書 No.12", ID 0 just "注文書".
  setWindowTitle(
      QStringLiteral("注文書") +
      (FDraft->ID() > 0 ? QStringLiteral(" No.") + QString::number(FDraft->ID()) : QString()));
  const TDealer& dealer = FDraft->Dealer();
  FLabelDealerName->setText(dealer.GetFullName());
  FEBoxContactName->setText(dealer.ContactName());
  {
    // Without the blocker setDate would run DateChanged, which could give an unsaved draft another
    // tax rate and would work on the grid rows of the previous order.
    const QSignalBlocker blocker(FDBoxDate);
    FDBoxDate->setDate(ToQDate(FDraft->Date()));
  }
  FEBoxSubject->setText(FDraft->Name());
  FEBoxLimit->setText(FDraft->Limit());
  FEBoxPlace->setText(FDraft->Place());
  FEBoxPaymethod->setText(FDraft->PaymentMemo());
  FMBoxMemo->setPlainText(FDraft->Memo());
  // Checked only when there is something to pay and all of it is paid: 5000 of 5000 is checked,
  // 3000 of 5000 and 0 of 0 are not.
  FCBoxPaid->setChecked(FDraft->Payment() > 0 && FDraft->Payment() == FDraft->Paid());
  RefreshState();

  Database().LoadStaffs(QString(), FStaffs, false);
  const QString shopKey = FDraft->ShopKey();
  const QString staffKey = FDraft->StaffKey();
  // Offers the active staff of the order's shop, and also the person the order already names, even
  // if deleted or moved to another shop since. Without that exception an old order would open
  // without its name.
  TBaseList<TStaff>::Attach(
      FStaffs, FStaffList, QStringLiteral(" "), [&](const TBaseObject* AItem) {
        const auto* staff = dynamic_cast<const TStaff*>(AItem);
        return staff &&
               ((!staff->Deleted() && staff->ShopKey() == shopKey) || staff->Key() == staffKey);
      });
  AssignPickList(FComboStaff, FStaffList);
  FComboStaff->setItemText(0, QString());
  const int staffIndex = IndexOfKey(*FComboStaff->model(), staffKey);
  FComboStaff->setCurrentIndex(staffKey.isEmpty() || staffIndex <= 0 ? -1 : staffIndex);

  LoadItems();
  BuildGrid();
  RefreshTotals();
  FPages->setCurrentIndex(0);
}

// Picks the menu sheet from the slip setting and the sheets of the order's shop, then adds that
// shop's stock counts to its menus. FMenuSheet is null when no sheet could be loaded, and
// BuildGrid then makes no rows.
void TOrderEditor::LoadItems() {
  Database().LoadMenuSheets(FDraft->ShopKey(), FMenuSheets);
  const QString key = StockMenuSheetKey(ReadSlipSettings(ApplicationSetting()).MenuSheet,
                                        FMenuSheets, FDraft->ShopKey());
  FMenuSheet = Database().LoadMenuSheet(key, true);
  if (FMenuSheet) Database().LoadMenuStocks(FDraft->ShopKey(), FMenuSheet->Menus());
  Database().LoadCategories(mkItem, FCategories);
}

// Writes the rows category by category, each heading followed by its goods, and keeps one item per
// product in FOrderItems. Goods that are not ordered yet get an item too, so that the user can
// type a count for them.
void TOrderEditor::BuildGrid() {
  FGrid->Clear(true);
  // The rows point at items owned by FOrderItems, so the pointers are dropped before the list is
  // cleared. Otherwise RowItem could reach a deleted item.
  for (int row = 1; row < FGrid->RowCount(); ++row) FGrid->SetObjects(ocKey, row, nullptr);
  FOrderItems.Clear();
  int row = 1;
  const QString dealerKey = FDraft->Dealer().Key();
  for (TMasterItem* category : FCategories) {
    bool any = false;
    if (!FMenuSheet) break;
    for (const TSaleMenu* menu : FMenuSheet->Menus()) {
      // A product is shown when it is not deleted, comes from this order's dealer, belongs to the
      // current category and is accepted by IsStockGoods.
      if (menu->Deleted() || menu->SupplierKey() != dealerKey ||
          menu->CategoryKey() != category->Key() || !IsStockGoods(*menu))
        continue;
      if (!any) {
        // The category's heading row, only for a category with goods.
        if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 32);
        FGrid->SetRows(row, {QString(), category->DisplayName()});
        FGrid->SetObjects(ocKey, row, category);
        ++row;
        any = true;
      }
      auto item = std::make_unique<TOrderItem>(FDraft.get());
      const TOrderItem* own = nullptr;
      // Finds the order's own line for this product by key. The loop does not stop at a match, so
      // the last of several lines with one key wins.
      for (const TOrderItem* line : FDraft->Items())
        if (line->Key() == menu->Key()) own = line;
      // A product already on the order starts from its order line, but its stock count comes from
      // the menu and is therefore the current one. Other goods start from the menu alone.
      if (own) {
        item->Assign(own);
        item->SetStockCount(menu->StockCount());
      } else {
        item->Assign(menu);
      }
      // Set after Assign, so the item belongs to the draft whatever Assign copied, and Calc works
      // with the draft as its order.
      item->SetOrder(FDraft.get());
      item->Calc();
      // Grows by 32 rows at a time instead of one by one; the surplus is cut off after the loop.
      if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 32);
      // The grid gets the plain pointer first, then FOrderItems takes ownership. The item itself
      // does not move, so the pointer in the row stays good until the next BuildGrid.
      WriteItemRow(row, item.get());
      FOrderItems.Add(std::move(item));
      ++row;
    }
  }
  // Row is the next free row and so also the number of rows used. A heading with three products
  // ends at 5, the header and four rows. Without goods it is still 1, and the grid keeps the
  // header and one empty row.
  FGrid->SetRowCount(std::max(2, row));
  // An empty grid is hidden, and the label then says that the dealer has no goods on this menu
  // sheet.
  FGrid->setVisible(FOrderItems.Count() > 0);
  const QString sheet =
      QStringLiteral(" (") + (FMenuSheet ? FMenuSheet->Name() : QString()) + QLatin1Char(')');
  FLabelItemInfo->setText(
      FOrderItems.Count() == 0
          ? QStringLiteral("この仕入先が取り扱っている商品が見つかりませんでした") + sheet
          : QStringLiteral("この仕入先は") + Amount(QStringLiteral(",0"), FOrderItems.Count()) +
                QStringLiteral("個の商品を取り扱っています") + sheet);
}

// Cost and total are shown in the item's own tax type, so both agree with the mark in the tax
// column. The key is written as the text of the first column, where GridGetCellParam blanks it for
// display.
void TOrderEditor::WriteItemRow(int ARow, TOrderItem* AItem) {
  const TTaxType type = AItem->TaxType();
  FGrid->SetRows(
      ARow, {AItem->Key(), AItem->DisplayName(), Amount(QStringLiteral(",0"), AItem->StockCount()),
             Amount(QStringLiteral(",0"), AItem->Cost().GetValue(type)), OrderTaxMark(type),
             Amount(QStringLiteral("#"), AItem->Count()),
             Amount(QStringLiteral(",#"), AItem->TotalCost().GetValue(type)), AItem->Memo()});
  FGrid->SetObjects(ocKey, ARow, AItem);
}

// The cast tells goods from headings: a heading row holds a category and gives nullptr, just like
// the header and empty rows. Callers use this to skip every row that is not a product.
TOrderItem* TOrderEditor::RowItem(int ARow) const {
  if (ARow < 1 || ARow >= FGrid->RowCount()) return nullptr;
  return dynamic_cast<TOrderItem*>(FGrid->Objects(ocKey, ARow));
}

// Cells start as not editable, and only cost, count and memo are opened. The cases that return
// keep their own alignment, while those that break go on to the right alignment at the end, meant
// for numbers.
void TOrderEditor::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  TOrderItem* item = RowItem(ARow);
  AParam.AllowEdit = false;
  if (!item) {
    // A row that has an object but no item is a heading. A row with neither is empty and keeps the
    // plain look.
    if (FGrid->Objects(ocKey, ARow)) {
      // A category heading.
      AParam.BackColor = FGrid->FixedColColor();
      if (ACol == ocKey) {
        AParam.DrawStyle = cdsImage;
        AParam.ImageIndex = StockImage18(QStringLiteral("folder66"));
        AParam.Text.clear();
      }
    }
    return;
  }
  switch (ACol) {
    case ocKey:
      AParam.Text.clear();
      return;
    case ocName:
      AParam.ImageIndex = StockImage18(QStringLiteral("soup-can-outline"));
      return;
    case ocMemo:
      AParam.AllowEdit = true;
      return;
    case ocTax:
      AParam.Alignment = taCenter;
      return;
    case ocStock:
      // Red at or below the warning level: with a level of 5, a stock of 5 is red and 6 is not. A
      // level of 0 means no warning, even when the stock is 0.
      if (item->WarningCount() >= 1 && item->StockCount() <= item->WarningCount())
        AParam.TextColor = QColor(255, 0, 0);
      break;
    case ocCost:
    // Cost and count take whole numbers only, and Enter goes down the column, so counts can be
    // typed product after product.
    case ocCount:
      AParam.AllowEdit = true;
      AParam.AllowKeyType = aktInteger;
      AParam.EnterDirection = doeDown;
      break;
    default:
      break;
  }
  AParam.Alignment = taRightJustify;
}

// Changes only the item in FOrderItems; the draft's own lines follow in ApplyControls. A memo
// touches no amount and returns before the recalculation, while cost and count go on to Calc and
// the totals.
void TOrderEditor::GridSetEditText(int ACol, int ARow, const QString& AValue) {
  TOrderItem* item = RowItem(ARow);
  if (!item) return;
  if (ACol == ocCost) {
    // A cost typed anew follows today's rule.
    item->ReleaseRate();
    // The price is copied, changed and set back. The typed amount is stored under the item's tax
    // type, the same one WriteItemRow uses to show it.
    TPrice cost = item->Cost();
    cost.SetValue(MoneyStrToInt(AValue), item->TaxType(), -1);
    item->SetCost(cost);
  } else if (ACol == ocCount) {
    item->SetCount(MoneyStrToInt(AValue));
  } else if (ACol == ocMemo) {
    item->SetMemo(AValue);
    return;
  } else {
    return;
  }
  item->Calc();
  FGrid->SetCells(ocTotal, ARow,
                  Amount(QStringLiteral(",#"), item->TotalCost().GetValue(item->TaxType())));
  RefreshTotals();
}

// Sums FOrderItems and not the draft, so a count shows in the totals as soon as it is typed. The
// layout depends on the tax types found. Goods priced with tax show the total and the tax inside
// it, such as 1,100 and 100. Goods priced without tax show subtotal, tax and total: 1,000, 100 and
// 1,100.
void TOrderEditor::RefreshTotals() {
  const TOrderSums sums = SumOrderItems(FOrderItems);
  QStringList cells;
  if (!sums.HasExclude()) {
    cells = {QStringLiteral("合計"), Amount(QStringLiteral(",#"), sums.Total.WithTax),
             QStringLiteral("(内税)"), Amount(QStringLiteral(",#"), sums.Total.Tax)};
  } else if (!sums.HasInclude()) {
    cells = {QStringLiteral("小計"), Amount(QStringLiteral(",#"), sums.Total.WithoutTax),
             QStringLiteral("税"),   Amount(QStringLiteral(",#"), sums.Total.Tax),
             QStringLiteral("合計"), Amount(QStringLiteral(",#"), sums.Total.WithTax)};
  } else {
    // With both kinds of price on one order, only the tax that comes on top is listed, since the
    // other tax is already inside its prices.
    cells = {QStringLiteral("小計"), Amount(QStringLiteral(",#"), sums.MixedSubtotal()),
             QStringLiteral("外税"), Amount(QStringLiteral(",#"), sums.ByTax[ttExclude].Tax),
             QStringLiteral("合計"), Amount(QStringLiteral(",#"), sums.Total.WithTax)};
  }
  FTotalGrid->SetColCount(int(cells.size()));
  // Four cells of 80 pixels take 320 in all; six cells take three pairs of 40 and 76, which is
  // 348.
  for (int col = 0; col < cells.size(); ++col)
    FTotalGrid->SetColWidths(col, cells.size() == 4 ? 80 : (col % 2 == 0 ? 40 : 76));
  FTotalGrid->SetRows(0, cells);
}

// Called at each date change and again from ApplyControls, so the draft has the date on the screen
// before it is printed, mailed or stored.
void TOrderEditor::ApplyDate() {
  const TDate date = FromQDate(FDBoxDate->date());
  // An order not yet stored is taxed at the standard rate of its date; a stored one keeps
  // the rate it was saved with.
  if (FDraft->ID() > 0)
    FDraft->SetDate(date);
  else
    FDraft->SetDateAndRate(date);
}

void TOrderEditor::DateChanged() {
  const double rate = FDraft->TaxRate();
  ApplyDate();
  // Only a new rate changes amounts. Moving the date within one rate ends here, and so does any
  // date change on a stored order, whose rate ApplyDate leaves alone.
  if (FDraft->TaxRate() == rate) return;
  // Each row is written again from its item, so counts, costs and memos typed before the date
  // change are kept.
  for (int row = 1; row < FGrid->RowCount(); ++row) {
    if (TOrderItem* item = RowItem(row)) {
      item->Calc();
      WriteItemRow(row, item);
    }
  }
  RefreshTotals();
}

// Goods can be booked in only from the ordered state. A draft still being edited gets there by
// printing or mailing, and an order already stocked cannot be booked in again.
void TOrderEditor::RefreshState() {
  const TOrderState state = FDraft->Status();
  FStateLabel->SetImageIndex(StockImage18(StateImage(state)));
  FStateLabel->setText(GetOrderStateCaption(state));
  FButtonApplyStock->setEnabled(state == osOrdered);
}

// Needs a count on at least one product: counts of 0, 3 and 0 pass, all zeros do not. A failure is
// thrown and false is not returned, so ButtonApplyStockClick can ignore the result.
bool TOrderEditor::CheckInput() {
  qint64 count = 0;
  for (const TOrderItem* item : FOrderItems) count += item->Count();
  if (count <= 0) throw EValidationError(QStringLiteral("注文する個数を入力してください"));
  return true;
}

// Moves the screen into the draft. It also serves printing, mailing and booking in, so a cancelled
// dialog may already have changed the draft, though not the caller's order.
void TOrderEditor::ApplyControls() {
  TDealer& dealer = FDraft->Dealer();
  // An empty box leaves the contact name the dealer already has. The caption is renewed right
  // after, because it is built from the dealer's data and printing uses it as the job's title.
  if (!FEBoxContactName->text().trimmed().isEmpty())
    dealer.SetContactName(FEBoxContactName->text());
  FDraft->UpdateContactCaption();
  ApplyDate();
  FDraft->SetName(FEBoxSubject->text());
  FDraft->SetLimit(FEBoxLimit->text());
  FDraft->SetPlace(FEBoxPlace->text());
  FDraft->SetPaymentMemo(FEBoxPaymethod->text());
  FDraft->SetMemo(FMBoxMemo->toPlainText());
  FDraft->SetStaffKey(GetComboKey(FComboStaff));
  // The draft's lines are built anew from the grid, leaving out goods without a count: counts of
  // 0, 3, 0 and 1 give two lines. They are copies, so FOrderItems stays whole and the user can go
  // on editing after printing or mailing.
  FDraft->Items().Clear();
  for (const TOrderItem* row : FOrderItems) {
    if (row->Count() <= 0) continue;
    auto item = std::make_unique<TOrderItem>(FDraft.get());
    item->Assign(row);
    FDraft->Items().Add(std::move(item));
  }
  // Calc must come before SetPaid, which takes the paid amount from the Payment of the new lines.
  // The box stores either that whole amount or 0.
  FDraft->Calc();
  FDraft->SetPaid(FCBoxPaid->isChecked() ? FDraft->Payment() : 0);
}

void TOrderEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  ApplyControls();
  // Compares the finished draft with the target, so it has to follow ApplyControls. A change the
  // user has taken back does not count, and without a target the dialog counts as modified.
  SetModified(!FOrder || !FDraft->Equals(FOrder));
}

// Only an order still being edited moves on. Printing or mailing again does not set a stocked
// order back to ordered. The new state is in the draft alone until it is copied to the caller's
// order.
void TOrderEditor::MarkOrdered() {
  if (FDraft->Status() != osEditing) return;
  FDraft->SetStatus(osOrdered);
  RefreshState();
}

void TOrderEditor::ButtonPrintClick() {
  TPelokPrintDialog& dialog = GetPelokPrintDialog();
  // Cancelling the print dialog leaves both the draft and its state untouched.
  if (!dialog.Execute()) return;
  ApplyControls();
  const int pages = OrderSheetPageCount(*FDraft);
  // An order without lines has no page: no job is started.
  if (pages > 0) {
    TOrderIssuer issuer;
    issuer.Shop = Database().LoadShop(FDraft->ShopKey());
    if (!FDraft->StaffKey().isEmpty())
      issuer.StaffName = Database().GetStaffName(FDraft->StaffKey(), false);
    QPrinter& printer = Printers().Printer();
    printer.setDocName(QStringLiteral("注文書:") + FDraft->ContactCaption());
    const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
    // The picture size is worked out from the page in device pixels and the two resolutions.
    // PrintPages and DrawOrderSheetPage must get the same size, or layout and scaling would not
    // agree.
    const QSize size = PrintPictureSize(page, logicalDpiX(), printer.resolution(), 1.0);
    // The result turns true on the last page: of three pages, that is index 2.
    PrintPages(printer, size, dialog.PrintMargins(), [&](QPainter& APainter, int AIndex) {
      APainter.setFont(font());
      DrawOrderSheetPage(APainter, size, *FDraft, issuer, AIndex, pages);
      return AIndex >= pages - 1;
    });
    Printers().JobDone();
  }
  MarkOrdered();
}

// The order is marked as ordered only after the composer was confirmed and the mail saved. If the
// composer is cancelled the state stays, but the inputs are already in the draft.
void TOrderEditor::ButtonSendMailClick() {
  if (!MailComposerAvailable()) return;
  ApplyControls();
  const TOrderMailSettings settings = ReadOrderMailSettings(LocalSetting());
  TOrderIssuer issuer;
  issuer.Shop = Database().LoadShop(FDraft->ShopKey());
  if (!FDraft->StaffKey().isEmpty())
    issuer.StaffName = Database().GetStaffName(FDraft->StaffKey(), false);
  issuer.Greeting = settings.GreetingMessage;
  TMail mail;
  mail.SetSubject(QStringLiteral("注文書"));
  mail.SetAccountKey(settings.MailAccountKey);
  // The first e-mail contact with a value becomes the recipient. If the dealer has none, the
  // composer opens with an empty recipient list.
  for (const TContact* contact : FDraft->Dealer().Contacts()) {
    if (contact->Kind() != ckEmail || contact->Value().isEmpty()) continue;
    mail.ToList().Add(contact->Value());
    break;
  }
  mail.SetDestinationType(mdtDealer);
  mail.SetDestinationKey(FDraft->Dealer().Key());
  mail.SetShopKey(FDraft->ShopKey());
  mail.SetBody(OrderMailBody(*FDraft, issuer));
  if (!RunMailComposer(mail)) return;
  Database().SaveMail(mail);
  // Keeps the account the mail was left with in the composer, so the next order mail starts from
  // it.
  WriteOrderMailAccount(LocalSetting(), mail.AccountKey());
  MarkOrdered();
}

void TOrderEditor::ButtonApplyStockClick() {
  if (MessageDlg(QStringLiteral("注文した商品の入庫処理を行います。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // What is booked in is what the screen shows, and only goods with a count.
  ApplyControls();
  // Throws when no product has a count, which stops the booking before any state is set or
  // anything is saved.
  CheckInput();
  // State and time are set before saving, so the order is stored as stocked. From the save on,
  // cancelling the dialog no longer undoes the booking.
  FDraft->SetStatus(osStocked);
  FDraft->SetApplied(Now());
  FOrder->Assign(FDraft.get());
  Database().SaveOrder(*FOrder);
  // The draft takes the stored number and key, so the movement names its order and a
  // later OK does not store the order again as a new one.
  FDraft->Assign(FOrder);
  std::unique_ptr<TStockAdjustment> stock = FDraft->CreateStock();
  Database().SaveStockAdjustment(*stock);
  ShowMessage(QStringLiteral("入庫処理を行いました"));
  // An order that was new has just been given its number, so the title is written again.
  setWindowTitle(QStringLiteral("注文書 No.") + QString::number(FDraft->ID()));
  // The state is now stocked, which disables the button and keeps the same goods from being booked
  // in twice.
  RefreshState();
}

// The dialog belongs to the holder, so callers must not delete it. They call SetOrder before each
// run, since the editor otherwise has no order or still shows an earlier one.
TOrderEditor& GetOrderEditor() {
  return DialogHolder().Get<TOrderEditor>();
}

}  // namespace pelok
