/*
 * Shows the stock movements a query returns for the chosen shop and term, and lets the user add,
 * edit or cancel them. A refresh writes each movement's key and enabled value into two hidden
 * columns behind the visible ones; painting and the edit and cancel actions read them back from
 * there. A saved change ends in RefreshData, so the grid is filled again instead of being patched.
 * The detail form reuses the actions and the painting with its own columns and query, which is why
 * the hidden columns are found through members and not by fixed numbers.
 */
#include "ui/masters/stockhistoryform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/stockhistorystorage.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/orders.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/ordereditor.h"
#include "ui/masters/stockeditor.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: only the header, whose columns follow the kind of history shown.
namespace pelok {

namespace {

// The visible columns 0 to 6. Their order has to match the headers and widths in the constructor
// and the cell list in RefreshData.
enum TStockHistoryColumn : int {
  shcKind,
  shcDate,
  shcDirection,
  shcCaption,
  shcCount,
  shcMenu,
  shcMemo,
};

// The visible columns 0 to 7 of the detail list. The numbers mean different things in the two
// lists: 4 is the count in the plain one and the direction here, so the painting has to know which
// layout is in use.
enum TStockHistoryDetailColumn : int {
  shdKind,
  shdDate,
  shdCategory,
  shdMenu,
  shdDirection,
  shdCount,
  shdReason,
  shdMemo,
};

// Month and day without the year. The detail list also compares dates in this form to blank the
// repeated ones.
const QString StockHistoryDateFormat = QStringLiteral("M月d日");
// Added to the questions about a movement that is not enabled: it tells the user that cancelling
// it leaves the present stock as it is.
const QString StockHistoryNoStockNote =
    QStringLiteral("\r\n※この履歴を取り消しても現在庫は変わりません\r\n");

// Groups the thousands, so 12345 is shown as 12,345. The value passes through a double, which
// holds whole numbers exactly up to 2^53.
QString StockHistoryCount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The note of a detail row: the caption (none for use in the shop, purchases and
// returns), then the memo alone or in parentheses after it.
QString StockDetailMemo(int AReason, const QString& ACaption, const QString& AMemo) {
  // With the caption A and the memo B the note is "A (B)"; for srPurchase the caption drops out
  // and it is just "B". Without a memo the caption stands alone.
  QString text =
      AReason == srUse || AReason == srPurchase || AReason == srReturn ? QString() : ACaption;
  if (!AMemo.isEmpty())
    text = text.isEmpty() ? AMemo : text + QStringLiteral(" (") + AMemo + QLatin1Char(')');
  return text;
}

}  // namespace

TStockHistoryForm::TStockHistoryForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("StockHistoryForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  // Named with its columns (SetupStockGrid).
  FStockGrid = NewReportGrid(
      ClientArea(), {.RowSelect = true,
                     .ColSizing = true,
                     .StoreColWidths = true,
                     .CellParam = std::bind_front(&TStockHistoryForm::GridGetCellParam, this)});
  layout->addWidget(FStockGrid);
  // The first header is empty because column 0 shows the kind as an icon. The detail form's
  // constructor runs after this one and replaces the whole layout by a second call.
  SetupStockGrid(QStringLiteral("StockHistoryForm_Stock"),
                 {QString(), QStringLiteral("日付"), QStringLiteral("区分"), QStringLiteral("詳細"),
                  QStringLiteral("件数"), QStringLiteral("摘要"), QStringLiteral("備考")},
                 {28, 80, 80, 200, 64, 200, 200});

  FCBoxShowEnabledOnly = new QCheckBox(QStringLiteral("現在有効な履歴のみ表示する"), GroupOption());
  FCBoxShowEnabledOnly->setObjectName(QStringLiteral("CBoxShowEnabledOnly"));
  FCBoxShowEnabledOnly->adjustSize();
}

TStockHistoryForm::~TStockHistoryForm() = default;

// Puts the two hidden columns right behind the visible ones: seven headers give the key column 7,
// the state column 8 and nine columns in all. AWidths is read by the header's index, so it needs
// at least as many entries as AHeaders.
void TStockHistoryForm::SetupStockGrid(const QString& AName, const QStringList& AHeaders,
                                       const QVector<int>& AWidths) {
  FStockGrid->setObjectName(AName);
  const int visible = int(AHeaders.size());
  FStockKeyCol = visible;
  FStockStateCol = visible + 1;
  FStockGrid->SetColCount(visible + 2);
  FStockGrid->SetFixedCols(1);
  FStockGrid->SetFixedRows(1);
  // The header and one empty row. The empty row has no key, and by that the painting and
  // CurrentKey know that there is no movement in it.
  FStockGrid->SetRowCount(2);
  for (int col = 0; col < visible; ++col) {
    FStockGrid->SetColWidths(col, AWidths[col]);
    FStockGrid->SetCells(col, 0, AHeaders[col]);
  }
  FStockGrid->SetColWidths(FStockKeyCol, -1);
  FStockGrid->SetColWidths(FStockStateCol, -1);
}

// Fills the action members, which are nullptr until then. InitControls sets icons on them and so
// has to run after this.
void TStockHistoryForm::AddActions() {
  AddActionTable(
      StockMovementRows(&FActionIn, &FActionOut, &FActionInventory,
                        [this](TStockKind AKind) { AddStock(AKind); }),
      {
          {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
           [this] { ActionEditExecute(); }},
          {&FActionDelete, QStringLiteral("ActionDelete"), QStringLiteral("取り消し"),
           [this] { ActionDeleteExecute(); }, QStringLiteral("選択した在庫調整履歴を取り消します")},
      });
  TCustomTotalizationForm::AddActions();
}

void TStockHistoryForm::InitControls() {
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("在庫調整履歴"));
  SetImageName(QStringLiteral("filing"));
  SetUnSelectedShopText(QString());
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  FActionIn->setIcon(NamedIcon(QStringLiteral("plus"), 24));
  FActionOut->setIcon(NamedIcon(QStringLiteral("minus"), 24));
  FActionInventory->setIcon(NamedIcon(QStringLiteral("android-checkbox-outline"), 24));
  FActionDelete->setIcon(NamedIcon(QStringLiteral("close"), 24));
  // StockImage18 gives indexes into the 18-pixel list, so the grid has to use the list of that
  // same size.
  if (TResourceModule* resources = ResourceModule())
    FStockGrid->SetImages(resources->ImageLists(18));
}

void TStockHistoryForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FSettings = ReadStockHistorySettings(LocalSetting());
  FCBoxShowEnabledOnly->setChecked(FSettings.ShowEnabledOnly);
}

// The way a tick in the box reaches the query: RefreshData reads the stored settings again and
// does not look at the box.
void TStockHistoryForm::SaveOptions() {
  FSettings.ShowEnabledOnly = FCBoxShowEnabledOnly->isChecked();
  WriteStockHistorySettings(LocalSetting(), FSettings);
  TCustomTotalizationForm::SaveOptions();
}

void TStockHistoryForm::RefreshForm() {
  TCustomTotalizationForm::RefreshForm();
  // GetMenuSheetKey may fall back to the first of these sheets, so they have to belong to the shop
  // now chosen.
  Database().LoadMenuSheets(ShopKey(), FMenuSheets);
}

// Goes by the sign alone. The images are those of the three movement actions, so a row carries the
// same picture as the action that enters its kind.
int TStockHistoryForm::KindImage(int AKind) const {
  if (AKind < 0) return StockImage18(QStringLiteral("minus"));
  if (AKind == 0) return StockImage18(QStringLiteral("android-checkbox-outline"));
  return StockImage18(QStringLiteral("plus"));
}

void TStockHistoryForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FSettings = ReadStockHistorySettings(LocalSetting());
  const TQueryResult rows = SelectStockMovements(Database(), ShopKey(), Term().StartDate(),
                                                 Term().EndDate(), EnabledOnly());
  FStockGrid->Clear(true);
  const int count = rows.RecordCount();
  // One row for the header and at least one below it: no movements give 2 rows, five give 6.
  FStockGrid->SetRowCount(std::max(2, count + 1));
  const int dateCol = rows.FieldIndex(QStringLiteral("date"));
  for (int i = 0; i < count; ++i) {
    const int kind = rows.Int(i, rows.FieldIndex(QStringLiteral("kind")));
    const qint64 items = rows.Int64(i, rows.FieldIndex(QStringLiteral("menuCount")));
    QString menu = rows.Value(i, QStringLiteral("menuName")).toString();
    // The query gives one name per movement; from two items on, など ("and others") shows that it
    // does not stand alone.
    if (items >= 2) menu += QStringLiteral("など");
    // The cells follow TStockHistoryColumn, then come the hidden key and enabled value. The kind
    // is written as a number, which GridGetCellParam reads back to choose the icon.
    FStockGrid->SetRows(
        i + 1,
        {QString::number(kind), FormatDateTime(StockHistoryDateFormat, rows.DateTime(i, dateCol)),
         StockDirectionToStr(TStockKind(kind)), rows.Value(i, QStringLiteral("caption")).toString(),
         StockHistoryCount(items), menu, rows.Value(i, QStringLiteral("memo")).toString(),
         rows.Value(i, QStringLiteral("stockKey")).toString(),
         rows.Value(i, QStringLiteral("enabled")).toString()});
  }
}

// toInt gives 0 for an empty cell, so a row without a value counts as not in force.
bool TStockHistoryForm::RowEnabled(int ARow) const {
  return FStockGrid->Cells(FStockStateCol, ARow).toInt() > 0;
}

// Serves both lists. The header and the empty row of a list without movements keep the grid's
// default look.
void TStockHistoryForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0 || FStockGrid->Cells(FStockKeyCol, ARow).isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = KindImage(FStockGrid->Cells(0, ARow).toInt());
    // The cell holds the kind's number, which would otherwise be drawn along with the icon.
    AParam.Text.clear();
    return;
  }
  // The place of the key tells the layouts apart: it is 7 in the plain list, equal to shcMemo + 1,
  // and 8 in the detail list. A column added to either list upsets this test unless it is adapted.
  const bool detail = FStockKeyCol > shcMemo + 1;
  if (detail) {
    if (ACol == shdDate && AParam.Text.isEmpty()) AParam.ExpandRect(0, 1, 0, 0);
    if (ACol == shdDirection) AParam.Alignment = taCenter;
    if (ACol == shdCount) AParam.Alignment = taRightJustify;
  } else {
    if (ACol == shcDirection) AParam.Alignment = taCenter;
    if (ACol == shcCount) AParam.Alignment = taRightJustify;
  }
  if (!RowEnabled(ARow)) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

// Empty on the header, without a valid row and on the empty row of a list without movements; the
// callers then do nothing.
QString TStockHistoryForm::CurrentKey() const {
  const int row = FStockGrid->Row();
  return row > 0 && row < FStockGrid->RowCount() ? FStockGrid->Cells(FStockKeyCol, row) : QString();
}

// The slip settings are read at each call, so a newly chosen sheet applies to the next movement.
// The fallback list is as old as the last RefreshForm.
QString TStockHistoryForm::GetMenuSheetKey() const {
  return StockMenuSheetKey(ReadSlipSettings(ApplicationSetting()).MenuSheet, FMenuSheets,
                           ShopKey());
}

void TStockHistoryForm::AddStock(TStockKind AKind) {
  const QString sheetKey = GetMenuSheetKey();
  if (sheetKey.isEmpty()) throw EApplicationError(QStringLiteral("メニュー表がありません"));
  TStockAdjustment stock(AKind);
  stock.ApplyShopKey(ShopKey());
  stock.SetName(ShopName());
  TStockEditor& editor = GetStockEditor();
  editor.SetMenuSheetKey(sheetKey);
  // The editor is given the address of a local object, so it may use it only until this method
  // returns.
  editor.SetStock(&stock);
  // A move to another shop is stored with the receiving shop's side, or not at all.
  if (!editor.ExecuteSaving([&] {
        const THourGlass hourGlass;
        SaveStockMovement(Database(), stock);
      }))
    return;
  RefreshData();
}

// AChange is the start of the sentence, "to change" or "to cancel", so editing and cancelling
// share this question. The slip or order is what gets edited and saved here; the movement itself
// is not written.
void TStockHistoryForm::EditRelative(const TStockAdjustment& AStock, const QString& AChange) {
  // Anything that is not a slip is handled as an order, so callers have to make sure first that it
  // is one of the two.
  const bool slip = AStock.RelativeKind() == srSlip;
  QString text = QStringLiteral("この履歴は「") + AStock.Caption() +
                 QStringLiteral("」です。\r\n") + AChange +
                 (slip ? QStringLiteral("伝票編集を行ってください。")
                       : QStringLiteral("注文書の編集を行ってください。")) +
                 QStringLiteral("\r\n");
  if (!AStock.Enabled()) text += StockHistoryNoStockNote;
  text += slip ? QStringLiteral("\r\nこの伝票を編集しますか？")
               : QStringLiteral("\r\nこの注文書を編集しますか？");
  if (MessageBoxes().MessageDlg(text, mtInformation, mbYes | mbCancel) != mrYes) return;
  if (slip) {
    std::unique_ptr<TSlip> edited = Database().LoadSlip(AStock.RelativeKey());
    // A slip that can't be loaded ends the action without a message, and so does an order below.
    if (!edited) return;
    if (!RunSlipEditor(*edited, SlipSaveOfRun(Database(), *edited, true)).Modified) return;
  } else {
    std::unique_ptr<TOrder> order = Database().LoadOrder(AStock.RelativeKey());
    if (!order) return;
    TOrderEditor& editor = GetOrderEditor();
    editor.SetOrder(order.get());
    if (!editor.ExecuteSaving([&] { Database().SaveOrder(*order); })) return;
  }
  RefreshData();
}

// Editing and cancelling both ask this before they look at where the movement came from, so a true
// answer ends them with nothing changed.
bool TStockHistoryForm::RefuseReceivingSide(const TStockAdjustment& AStock) {
  // The sending shop decides what it sent: changed here, one side would make goods from
  // nothing or lose them.
  const QString sender = StockMoveSender(Database(), AStock);
  if (sender.isEmpty()) return false;
  MessageBoxes().MessageDlg(StockMoveSenderText(sender), mtInformation, mbOK);
  return true;
}

void TStockHistoryForm::ActionEditExecute() {
  const QString key = CurrentKey();
  if (key.isEmpty()) return;
  // The movement is loaded by its key, because the grid holds only display texts such as a date
  // without its year.
  std::unique_ptr<TStockAdjustment> stock = Database().LoadStockAdjustment(key);
  if (!stock || RefuseReceivingSide(*stock)) return;
  if (stock->RelativeKind() == srSlip || stock->RelativeKind() == srOrder) {
    EditRelative(*stock, QStringLiteral("変更するには"));
    return;
  }
  TStockEditor& editor = GetStockEditor();
  editor.SetMenuSheetKey(GetMenuSheetKey());
  editor.SetStock(stock.get());
  // A move updates its receiving shop's side with it.
  if (!editor.ExecuteSaving([&] {
        // The editor can be confirmed without a change. Then nothing is stored, and the second
        // test below also spares the reload.
        if (editor.Modified()) SaveStockMovement(Database(), *stock);
      }) ||
      !editor.Modified())
    return;
  RefreshData();
}

void TStockHistoryForm::ActionDeleteExecute() {
  const QString key = CurrentKey();
  if (key.isEmpty()) return;
  std::unique_ptr<TStockAdjustment> stock = Database().LoadStockAdjustment(key);
  if (!stock || RefuseReceivingSide(*stock)) return;
  QString text;
  // A stocktake has kind 0 and skips the check for a slip or an order; its questions differ by
  // whether it is in force.
  if (stock->Kind() != 0) {
    if (stock->RelativeKind() == srSlip || stock->RelativeKind() == srOrder) {
      EditRelative(*stock, QStringLiteral("取り消しをするには"));
      return;
    }
    text = QStringLiteral("この在庫調整履歴を取り消します。\r\n");
    if (!stock->Enabled()) text += StockHistoryNoStockNote;
    text += QStringLiteral("\r\nよろしいですか？");
  } else if (stock->Enabled()) {
    text = QStringLiteral(
        "この棚卸履歴を取り消します。\r\n\r\n代わりに直前の棚卸履歴を有効化します。\r\n\r\nよろし"
        "いですか？");
  } else {
    text = QStringLiteral(
        "この棚卸履歴を取り消します。\r\n\r\n取り消しても現在庫には影響ありません\r\n\r\nよろしい"
        "ですか？");
  }
  if (MessageBoxes().MessageDlg(text, mtInformation, mbYes | mbCancel) != mrYes) return;
  // Cancelling is a deleted mark on the loaded movement, stored by the same call an edit uses.
  // Making the previous stocktake valid, as the question announces, is not done here but left to
  // that call.
  stock->SetDeleted(true);
  {
    const THourGlass hourGlass;
    SaveStockMovement(Database(), *stock);
  }
  RefreshData();
}

TStockHistoryDetailForm::TStockHistoryDetailForm(QWidget* AParent) : TStockHistoryForm(AParent) {
  setObjectName(QStringLiteral("StockHistoryDetailForm"));
  // Eight headers move the hidden key to 8 and the enabled value to 9. The category column has
  // width -1 and stays hidden too, as it holds the category's key and not its name.
  SetupStockGrid(QStringLiteral("StockHistoryDetailForm_Stock"),
                 {QString(), QStringLiteral("日付"), QStringLiteral("カテゴリ"),
                  QStringLiteral("商品名"), QStringLiteral("区分"), QStringLiteral("数量"),
                  QStringLiteral("種別"), QStringLiteral("備考")},
                 {28, 80, -1, 200, 64, 64, 100, 244});
}

void TStockHistoryDetailForm::InitControls() {
  TStockHistoryForm::InitControls();
  SetTitle(QStringLiteral("在庫調整履歴(詳細)"));
}

void TStockHistoryDetailForm::RefreshData() {
  const THourGlass hourGlass;
  // Passes over the direct base class on purpose: TStockHistoryForm::RefreshData would run its own
  // query and fill the grid in the other layout.
  TCustomTotalizationForm::RefreshData();
  FSettings = ReadStockHistorySettings(LocalSetting());
  const TQueryResult rows = SelectStockMovementRows(Database(), ShopKey(), Term().StartDate(),
                                                    Term().EndDate(), EnabledOnly());
  FStockGrid->Clear(true);
  const int count = rows.RecordCount();
  FStockGrid->SetRowCount(std::max(2, count + 1));
  const int dateCol = rows.FieldIndex(QStringLiteral("date"));
  // The date is shown on the first row of a day only: rows of 5月1日, 5月1日 and 5月2日 show the first,
  // a blank and the third. This works as far as rows of one day come together.
  QString lastDate;
  for (int i = 0; i < count; ++i) {
    const int kind = rows.Int(i, rows.FieldIndex(QStringLiteral("kind")));
    const int reason = rows.Int(i, rows.FieldIndex(QStringLiteral("reason")));
    const QString date = FormatDateTime(StockHistoryDateFormat, rows.DateTime(i, dateCol));
    FStockGrid->SetRows(
        i + 1, {QString::number(kind), date == lastDate ? QString() : date,
                rows.Value(i, QStringLiteral("categoryKey")).toString(),
                rows.Value(i, QStringLiteral("menuName")).toString(),
                StockDirectionToStr(TStockKind(kind)),
                StockHistoryCount(rows.Int64(i, rows.FieldIndex(QStringLiteral("count")))),
                StockReasonToStr(TStockReason(reason)),
                StockDetailMemo(reason, rows.Value(i, QStringLiteral("caption")).toString(),
                                rows.Value(i, QStringLiteral("memo")).toString()),
                rows.Value(i, QStringLiteral("stockKey")).toString(),
                rows.Value(i, QStringLiteral("enabled")).toString()});
    lastDate = date;
  }
}

}  // namespace pelok
