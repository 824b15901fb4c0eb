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

namespace {

constexpr int kColCount = 7;

}  // namespace

TDMListForm::TDMListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("DMListForm"));
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("DMListForm_Grid"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetFixedCols(0);
  FGrid->SetColCount(kColCount);
  FGrid->SetRowCount(2);
  const int widths[kColCount] = {28, 64, 160, 80, 100, 100, 64};
  const char* const headers[kColCount] = {"", "日付", "名称", "状態", "種別", "カテゴリ", "顧客数"};
  for (int col = 0; col < kColCount; ++col) {
    FGrid->SetColWidths(col, widths[col]);
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
  }
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnDblClick = [this](TExGrid*) { ActionEditExecute(); };
  SetPrintGrid(FGrid);
}

TDMListForm::~TDMListForm() = default;

void TDMListForm::AddActions() {
  FActionAdd = AddAction(QStringLiteral("ActionAdd"), QStringLiteral("新規DM作成"),
                         [this] { ActionAddExecute(); });
  FActionAdd->setToolTip(QStringLiteral("新しくDMを作成します"));
  FActionEdit = AddAction(QStringLiteral("ActionEdit"), QStringLiteral("編集"),
                          [this] { ActionEditExecute(); });
  TCustomTotalizationForm::AddActions();
}

void TDMListForm::InitControls() {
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
  const TShop* own = AccountShop();
  SetShopSelectType(own && own->Kind() == skOffice ? tstAlways : tstOption);
  // No all-shops line: the list is always one shop's.
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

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
  FGrid->SetRowCount(2);
  Database().LoadMasters(QStringLiteral("DMCATEGORY"), FCategories,
                         [](TMasterItem* AItem) { return !AItem->Deleted(); });
  QString shopKey;
  int shopID = 0;
  ChosenShop(shopKey, shopID);
  const TQueryResult rows =
      Database().GetDirectMailList(shopKey, Term().StartDate(), Term().EndDate());
  FGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  const int key = rows.FieldIndex(QStringLiteral("dmKey"));
  const int date = rows.FieldIndex(QStringLiteral("date"));
  const int name = rows.FieldIndex(QStringLiteral("name"));
  const int status = rows.FieldIndex(QStringLiteral("status"));
  const int kind = rows.FieldIndex(QStringLiteral("contactKind"));
  const int category = rows.FieldIndex(QStringLiteral("categoryKey"));
  const int selected = rows.FieldIndex(QStringLiteral("selectedCount"));
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const int row = i + 1;
    FGrid->SetCells(0, row, rows.Text(i, key));
    FGrid->SetCells(1, row, FormatDateTime(QStringLiteral("dd日(ddd)"), rows.DateTime(i, date)));
    FGrid->SetCells(2, row, rows.Text(i, name));
    FGrid->SetCells(3, row,
                    GetBusinessActivityStateCaption(TBusinessActivityState(rows.Int(i, status))));
    FGrid->SetCells(4, row, ContactKindToStr(TContactKind(rows.Int(i, kind))));
    const QString categoryKey = rows.Text(i, category);
    QString categoryName;
    for (int c = 0; c < FCategories.Count(); ++c)
      if (FCategories[c]->Key() == categoryKey)
        categoryName = FCategories[c]->ShortName().isEmpty() ? FCategories[c]->Name()
                                                             : FCategories[c]->ShortName();
    FGrid->SetCells(5, row, categoryName);
    FGrid->SetCells(6, row, FormatFloat(QStringLiteral(",0"), rows.Int(i, selected)));
  }
  FGrid->viewport()->update();
}

void TDMListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || FGrid->Cells(ACol, ARow).isEmpty()) return;
  switch (ACol) {
    case 0:
      AParam.Text.clear();
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(QStringLiteral("person-mail"), 18);
      break;
    case 1:
    case 6:
      AParam.Alignment = taRightJustify;
      break;
    case 3:
      AParam.Alignment = taCenter;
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
  option->SetShopKey(shopKey);
  option->Visit().SetShopKey(shopKey);
  option->Visit().SetTaxType(TaxType());
  option->SetCompact(true);
  TCustomerSearchDlg& dialog = GetCustomerSearchDlg();
  dialog.SetSearchOption(*option);
  if (!dialog.Execute()) return;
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
  std::unique_ptr<TDirectMail> mail = result.CreateDirectMail();
  mail->SetShopID(shopID);
  mail->SetShopKey(shopKey);
  // A new campaign is stored on every OK, changed or not.
  if (EditDirectMail(*mail)) Database().SaveDirectMail(*mail);
}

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
