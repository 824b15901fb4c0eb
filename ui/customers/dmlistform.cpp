/*
 * Shows one shop's direct-mail campaigns for a term in a grid and lets the user add or edit them.
 * RefreshData loads the categories and then the campaigns into FRows; the columns built in the
 * constructor hold no data and read FRows by field name when a cell is asked for. The refresh and
 * the add action both take their shop from ChosenShop, so a new campaign belongs to the shop whose
 * list is shown. Editing starts from the key in column 0 and works on a campaign loaded afresh
 * from the database.
 */
#include "ui/customers/dmlistform.h"

#include <QAction>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "lib/clock.h"
#include "lib/directmails.h"
#include "lib/formats.h"
#include "lib/searchoptions.h"
#include "lib/shops.h"
#include "lib/yearmonths.h"
#include "ui/common/directmailediting.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customersearchdlg.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

TDMListForm::TDMListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("DMListForm"));
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("DMListForm_Grid"),
                         .RowSelect = true,
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TDMListForm::GridGetCellParam, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
  // The returned function keeps only the field name and looks its index up in FRows at each call,
  // so the columns defined here stay valid when RefreshData replaces the result. AField is kept as
  // a bare pointer: pass string literals, which outlive the form.
  const auto text = [this](const char* AField) {
    return [this, AField](const int& ARow) {
      return FRows.Text(ARow, FRows.FieldIndex(QString::fromLatin1(AField)));
    };
  };
  // The campaign's key stands behind its icon.
  FColumns.AddText(QString(), 28, text("dmKey"));
  // Only the day and weekday appear, so rows of different months look alike if the term spans more
  // than one.
  FColumns.AddText(
      QStringLiteral("日付"), 64,
      [this](const int& ARow) {
        return FormatDateTime(QStringLiteral("dd日(ddd)"),
                              FRows.DateTime(ARow, FRows.FieldIndex(QStringLiteral("date"))));
      },
      taRightJustify);
  FColumns.AddText(QStringLiteral("名称"), 160, text("name"));
  FColumns.AddText(
      QStringLiteral("状態"), 80,
      [this](const int& ARow) {
        return GetBusinessActivityStateCaption(
            TBusinessActivityState(FRows.Int(ARow, FRows.FieldIndex(QStringLiteral("status")))));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("種別"), 100, [this](const int& ARow) {
    return ContactKindToStr(
        TContactKind(FRows.Int(ARow, FRows.FieldIndex(QStringLiteral("contactKind")))));
  });
  FColumns.AddText(QStringLiteral("カテゴリ"), 100, [this](const int& ARow) {
    return CategoryName(FRows.Text(ARow, FRows.FieldIndex(QStringLiteral("categoryKey"))));
  });
  FColumns.AddNumber(QStringLiteral("顧客数"), 64, QStringLiteral(",0"), [this](const int& ARow) {
    return double(FRows.Int(ARow, FRows.FieldIndex(QStringLiteral("selectedCount"))));
  });
  // SetupGrid comes after the last column is added. The column order matters elsewhere:
  // GridGetCellParam and ActionEditExecute both count on the key being column 0.
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  FGrid->SetRowCount(2);
  FGrid->OnDblClick = [this](TExGrid*) { ActionEditExecute(); };
}

TDMListForm::~TDMListForm() = default;

void TDMListForm::AddActions() {
  AddActionTable({
      {&FActionAdd, QStringLiteral("ActionAdd"), QStringLiteral("新規DM作成"),
       [this] { ActionAddExecute(); }, QStringLiteral("新しくDMを作成します")},
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
       [this] { ActionEditExecute(); }},
  });
  TCustomTotalizationForm::AddActions();
}

void TDMListForm::InitControls() {
  // The steps after the base call run once, although InitControls may be called again. The month
  // mode is set before the base class sets up its controls, and a later call leaves the user's
  // term and shop as they are.
  const bool first = !FInitialized;
  if (first) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  if (!first) return;
  FInitialized = true;
  SetTitle(QStringLiteral("DM一覧"));
  SetImageName(QStringLiteral("person-mail"));
  // A campaign list starts on the running month, whatever day it is.
  Term().InitYM(DateToYM(Date(), 0));
  UpdateMonthSelectors();
  // An office account always gets the shop selector; for another kind, or when the account has no
  // shop, it is left to the option setting.
  const TShop* own = AccountShop();
  SetShopSelectType(own && own->Kind() == skOffice ? tstAlways : tstOption);
  // No all-shops line: the list is always one shop's.
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

// Falls back to the account's shop both when nothing is selected and when GetShop finds no shop
// for the selected key, so key and number come from the same source.
void TDMListForm::ChosenShop(QString& AKey, int& AID) const {
  const TShop* shop = ShopKey().isEmpty() ? nullptr : GetShop(ShopKey());
  if (shop) {
    AKey = shop->Key();
    AID = shop->ID();
  } else {
    AKey = Account().ShopKey();
    AID = Account().ShopID();
  }
}

void TDMListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FGrid->Clear(true);
  // Two rows are the heading and one blank row, the same state as after construction. FillIndexes
  // then fits the grid to the records.
  FGrid->SetRowCount(2);
  // Deleted categories are filtered out here, so a campaign that still refers to one gets an empty
  // category cell from CategoryName.
  Database().LoadMasters(QStringLiteral("DMCATEGORY"), FCategories,
                         [](TMasterItem* AItem) { return !AItem->Deleted(); });
  QString shopKey;
  int shopID = 0;
  ChosenShop(shopKey, shopID);
  FRows = Database().GetDirectMailList(shopKey, Term().StartDate(), Term().EndDate());
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
  FGrid->viewport()->update();
}

// The loop runs to the end, so with duplicate keys the last match would win.
QString TDMListForm::CategoryName(const QString& AKey) const {
  QString name;
  for (int c = 0; c < FCategories.Count(); ++c)
    if (FCategories[c]->Key() == AKey)
      name = FCategories[c]->ShortName().isEmpty() ? FCategories[c]->Name()
                                                   : FCategories[c]->ShortName();
  return name;
}

// Skips the heading and blank cells, such as the spare row of an empty list; otherwise column 0
// would draw its icon on a row without a campaign.
void TDMListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || FGrid->Cells(ACol, ARow).isEmpty()) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  switch (ACol) {
    case 0:
      // Only the painted text is cleared. ActionEditExecute reads the key through Cells, not from
      // this parameter.
      AParam.Text.clear();
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(QStringLiteral("person-mail"), 18);
      break;
    default:
      break;
  }
}

void TDMListForm::ActionAddExecute() {
  if (!DirectMailEditorAvailable()) return;
  QString shopKey;
  int shopID = 0;
  ChosenShop(shopKey, shopID);
  TCustomerSearchResult result;
  result.SetName(QStringLiteral("検索結果"));
  result.SetShopID(shopID);
  result.SetShopKey(shopKey);
  auto* option = dynamic_cast<TCustomerSearchOption*>(&result.Option());
  if (!option) return;
  // The shop goes into the result, the option and its visit part alike, so that the search and the
  // campaign made from it refer to the same shop.
  option->SetShopKey(shopKey);
  option->Visit().SetShopKey(shopKey);
  option->Visit().SetTaxType(TaxType());
  option->SetCompact(true);
  TCustomerSearchDlg& dialog = GetCustomerSearchDlg();
  dialog.SetSearchOption(*option);
  if (!dialog.Execute()) return;
  // The dialog's choices are copied back into the option owned by result, because SearchCustomers
  // is given only result. Cancelling the dialog leaves before this, with nothing searched or
  // stored.
  option->Assign(&dialog.SearchOption());
  option->Refresh();
  const int found = Database().SearchCustomers(result);
  result.UpdateFoundKeys();
  if (found == 0) {
    ShowMessage(QStringLiteral("指定された条件の顧客は見つかりませんでした"));
    return;
  }
  if (MessageDlg(FormatFloat(QStringLiteral(",0"), found) +
                     QStringLiteral("人の顧客が見つかりました。\r\n") +
                     QStringLiteral("この顧客に対するDMを作成します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The campaign is built from the found customers and then given the shop chosen at the start of
  // the action. It exists only in memory until the editor is confirmed.
  std::unique_ptr<TDirectMail> mail = result.CreateDirectMail();
  mail->SetShopID(shopID);
  mail->SetShopKey(shopKey);
  // A new campaign is stored on every OK, changed or not.
  if (EditDirectMail(*mail)) Database().SaveDirectMail(*mail);
}

// Does nothing on the heading, on the blank row of an empty list, or when the key no longer loads
// a campaign.
void TDMListForm::ActionEditExecute() {
  const int row = FGrid->Row();
  if (row < 1) return;
  const QString key = FGrid->Cells(0, row);
  if (key.isEmpty()) return;
  std::unique_ptr<TDirectMail> mail = Database().LoadDirectMail(key);
  if (!mail) return;
  bool modified = false;
  if (EditDirectMail(*mail, &modified) && modified) Database().SaveDirectMail(*mail);
}

}  // namespace pelok
