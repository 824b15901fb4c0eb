/*
 * Builds one dialog that serves many kinds from a table of captions, pictures and page factories.
 * The ordinal of a kind indexes the table, the sheets and the page objects alike. CreateControls
 * makes the frame, the shared shop combo and grid and a sheet for each kind that does not borrow
 * one; SetDialogType picks the kind shown. From then on refresh, the OK check and the grid's
 * events go to the page object of FDialogType, and a kind without one gets the defaults. The
 * functions at the end fetch the three instances from the dialog holder.
 */
#include "ui/common/commondialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include "lib/shops.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/customerselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

// One row of the table. The texts are UTF-8 literals, turned into QString only when a caption or
// picture name is asked for.
struct TKindDef {
  TDialogType Type;
  const char* Caption;  // empty: the application title or set by the kind
  const char* Image;
  bool ApplicationTitle;
  TCommonDlgPageFactory Page;  // nullptr: an empty page, or the page of a shared sheet
};

// Every kind in ordinal order: its look and its page.
constexpr TKindDef Kinds[] = {
    {dtMessage, "", "chatbubble-working", true, nullptr},
    {dtError, "エラー", "android-warning", false, nullptr},
    {dtConfirm, "", "help-circled", true, nullptr},
    {dtRankingSelect, "ランキング選択", "checkmark", false, NewRankingSelectPage},
    {dtSlipCalcSetting, "伝票の計算設定", "calculator", false, NewSlipCalcPage},
    {dtDeleteCustomer, "顧客の削除", "trash-a", false, NewDeleteCustomerPage},
    {dtStoreSearchResult, "検索結果の保存", "archive", false, NewStoreSearchResultPage},
    {dtShopSelect, "店舗の選択", "home", false, NewShopSelectPage},
    {dtStaffSelect, "スタッフの選択", "ios-person", false, NewStaffSelectPage},
    {dtLogin, "セキュリティの確認", "android-unlock", false, NewLoginPage},
    {dtConfirmCard, "", "ipad", false, NewConfirmCardPage},
    {dtMultiLineInput, "文字の入力", "document-text", false, NewMultiLineInputPage},
    {dtPasswordSetting, "パスワードの設定", "android-lock", false, NewPasswordSettingPage},
    {dtListSelect, "項目の選択", "list29", false, NewListSelectPage},
    {dtStockList, "", "checkmark", false, NewStockListPage},
    {dtDealerSelect, "", "person", false, NewDealerSelectPage},
    {dtTaxChange, "消費税率の変更", "calculator", false, NewTaxChangePage},
    {dtTimeInput, "時刻の入力", "clock", false, NewTimeInputPage},
    {dtListEdit, "", "list29", false, NewListEditPage},
    {dtCustomerHistorySelect, "顧客来店履歴の選択", "document", false, NewHistorySelectPage},
    {dtStaffRankingOption, "スタッフランキング表示設定", "ios-person", false,
     NewStaffRankingOptionPage},
    {dtTimeRange, "時間帯の入力", "clock", false, NewTimeRangePage},
    {dtStaffMultiSelect, "スタッフの選択", "ios-person", false, NewStaffMultiSelectPage},
    {dtDateSelect, "", "calendar51", false, nullptr},
    {dtTimeCardShiftSelect, "", "clock", false, NewTimeCardShiftPage},
    {dtProgress, "", "coffee", false, NewProgressPage},
    {dtBackupTimeCard, "", "archive", false, NewBackupTimeCardPage},
    {dtShopDailySetDefault, "", "calendar51", false, NewShopDailySetDefaultPage},
    {dtImportTimecard, "勤怠データ取り込み", "archive", false, NewImportTimecardPage},
    {dtMultiPrint, "まとめて印刷", "printer", false, NewMultiPrintPage},
    {dtLockTimeCard, "勤怠データ保護", "android-lock", false, NewLockTimeCardPage},
    {dtShopMultiSelect, "店舗の選択", "home", false, NewShopMultiSelectPage},
    {dtTimeRangeInput, "", "android-contract", false, NewTimeRangeInputPage},
    {dtStaffSearch, "スタッフの選択", "android-expand", false, nullptr},
};

// The kinds shown on another kind's sheet and served by its page. They come last, so that
// every other ordinal stays the index of its sheet.
struct TSharedSheet {
  // Type borrows the sheet and page of Owner, which must have a sheet by the time CreateControls
  // copies its entries.
  TDialogType Type;
  TDialogType Owner;
};
constexpr TSharedSheet SharedSheets[] = {{dtStaffSearch, dtStaffMultiSelect}};

// Runs at compile time. A row out of place fails at its position, and a missing last row fails the
// final count. Without this check Kinds[AType] could give a kind another one's caption and page.
constexpr bool KindsInOrdinalOrder() {
  int i = 0;
  for (const TKindDef& kind : Kinds)
    if (kind.Type != i++) return false;
  return i == DialogTypeCount;
}
static_assert(KindsInOrdinalOrder(), "one row per kind, in ordinal order");

// Gives -1 for a kind with a sheet of its own. Callers test for 0 or above, because 0 is itself a
// valid ordinal.
int SheetOwner(TDialogType AType) {
  for (const TSharedSheet& shared : SharedSheets)
    if (shared.Type == AType) return shared.Owner;
  return -1;
}

const int FormWidth = 504;
const int FormHeight = 312;

// The program's own picker: the customer selector, started with an empty word.
class TSelectorCustomerPicker : public TCustomerPicker {
 public:
  // ACustomerKey is written only after the user confirms, so a cancelled selection leaves the
  // caller's key as it was.
  bool PickCustomer(const QString& AShopKey, QString& ACustomerKey) override {
    TCustomerSelector& selector = GetCustomerSelector();
    selector.SetShopKey(AShopKey);
    if (!selector.Execute(QString())) return false;
    ACustomerKey = selector.SelectedKey();
    return true;
  }
};

// Shared by all instances of the dialog and not owned: whoever sets a picker has to set nullptr
// before destroying it, or CustomerPicker would hand out a dangling pointer.
TCustomerPicker* CurrentCustomerPicker = nullptr;

}  // namespace

TCommonDlg::TCommonDlg(QWidget* AParent)
    : TBaseDialog(AParent), FShops(std::make_unique<TObjectList<TShop>>(true)) {
  setObjectName(QStringLiteral("CommonDlg"));
  SetEnabledCancel(true);
}

TCommonDlg::~TCommonDlg() {
  // The pages' connections end with them, before the controls they watch go.
  FPages.clear();
}

QString TCommonDlg::DialogCaption(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  const TKindDef& kind = Kinds[AType];
  return kind.ApplicationTitle ? QGuiApplication::applicationDisplayName()
                               : QString::fromUtf8(kind.Caption);
}

QString TCommonDlg::DialogImageName(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  return QString::fromUtf8(Kinds[AType].Image);
}

// The built-in picker is made at the first call and lives until the program ends, so the pointer
// to it stays valid.
TCustomerPicker* TCommonDlg::CustomerPicker() {
  static TSelectorCustomerPicker selector;
  return CurrentCustomerPicker ? CurrentCustomerPicker : &selector;
}

void TCommonDlg::SetCustomerPicker(TCustomerPicker* AValue) {
  CurrentCustomerPicker = AValue;
}

// The entries are null until CreateControls has run, so an early caller gets nullptr just as for
// an ordinal out of range.
QWidget* TCommonDlg::Page(TDialogType AType) const {
  if (AType < 0 || AType >= DialogTypeCount) return nullptr;
  return FSheets[AType];
}

TCommonDlgPage* TCommonDlg::PageObject(TDialogType AType) const {
  if (AType < 0 || AType >= DialogTypeCount) return nullptr;
  return FKindPages[AType];
}

// Found by object name, so the shop selection page has to keep that name on its label. The result
// is null as long as the sheet does not exist.
QLabel* TCommonDlg::LabelShopPrompt() const {
  const QWidget* sheet = Page(dtShopSelect);
  return sheet ? sheet->findChild<QLabel*>(QStringLiteral("LabelShopPrompt")) : nullptr;
}

// The order matters: the shared combo and grid are made before the page factories run, because
// each factory receives this dialog and may use them.
void TCommonDlg::CreateControls() {
  // The picture panel on the left, the kind's page beside it: 504 by 312 with the buttons.
  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(12, 12, 12, 4);
  row->setSpacing(12);
  FImagePicture = new QLabel(ClientArea());
  FImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  FImagePicture->setFixedSize(PictureSize, PictureSize);
  row->addWidget(FImagePicture, 0, Qt::AlignTop);
  FPageMain = new QStackedWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setFixedSize(FormWidth - PageWidthOff, FormHeight - PageHeightOff);
  row->addWidget(FPageMain, 1);

  // The shop combo and the grid that several kinds share; each places them on its page.
  FComboShop = new QComboBox(FPageMain);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->hide();
  FGrid = new TExGrid(this);
  FGrid->setObjectName(QStringLiteral("CommonDlg_Grid"));
  FGrid->hide();
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetFixedCols(0);
  // Without a resource module the grid simply has no images.
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  if (TUIUtils::StandardControlHeight() > 0)
    FGrid->SetDefaultRowHeight(TUIUtils::StandardControlHeight());
  // The handlers look the page up when the event comes, so one set of them serves every kind.
  // Column 0 of the data rows loses its text before the page is asked, which lets a page put its
  // own text there.
  FGrid->OnGetCellParam = [this](TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
    if (ACol == 0 && ARow >= AGrid->FixedRows()) AParam.Text.clear();
    if (TCommonDlgPage* page = PageObject(FDialogType))
      page->GridCellParam(AGrid, ACol, ARow, AParam);
  };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] {
      // With one fixed row, a click on row 0 stops here and only data rows reach GridCellClick;
      // header clicks have their own handler below.
      if (ARow < FGrid->FixedRows()) return;
      if (TCommonDlgPage* page = PageObject(FDialogType)) page->GridCellClick(ACol, ARow);
    });
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] {
      if (TCommonDlgPage* page = PageObject(FDialogType)) page->GridFixedClick(ACol, ARow);
    });
  };

  // One sheet per kind in ordinal order, so that every ordinal is the index of its sheet;
  // the kinds no operation opens keep an empty one.
  for (const TKindDef& kind : Kinds) {
    // A borrowing kind gets no sheet; its entries are filled after this loop.
    if (SheetOwner(kind.Type) >= 0) continue;
    auto* sheet = new QWidget(FPageMain);
    FPageMain->addWidget(sheet);
    FSheets[kind.Type] = sheet;
    if (!kind.Page) continue;
    // FPages owns the page and FKindPages only points at it. The pointer stays good while the
    // vector grows, since the page itself does not move.
    FPages.push_back(kind.Page(*this, sheet));
    FKindPages[kind.Type] = FPages.back().get();
  }
  // Runs after the loop above because the owners' entries must be there to copy. The staff search
  // thus shows the sheet of the staff multi-selection, and the two kinds have one page object
  // between them.
  for (const TSharedSheet& shared : SharedSheets) {
    FSheets[shared.Type] = FSheets[shared.Owner];
    FKindPages[shared.Type] = FKindPages[shared.Owner];
  }
}

void TCommonDlg::InitControls() {
  TBaseDialog::InitControls();
  // Goes through FPages, where a shared page stands once; going by kind would initialise it twice.
  for (const auto& page : FPages) page->InitControls();
}

// Initialize comes first, since the page stack, the picture and the grid used below are null until
// the controls are made. Each switch sets the caption from the table again, so a kind with a title
// of its own has to set it after this call.
void TCommonDlg::SetDialogType(TDialogType AValue) {
  Initialize();
  FDialogType = AValue;
  FPageMain->setCurrentWidget(Page(AValue));
  setWindowTitle(DialogCaption(AValue));
  FImagePicture->setPixmap(DialogPicture(DialogImageName(AValue), PictureSize));
  TCommonDlgPage* page = PageObject(AValue);
  // Set at every switch because the grid is shared: otherwise one kind's choice would carry over
  // to the next. A kind without a page object shows the selection.
  FGrid->SetShowSelected(!page || page->GridShowsSelected());
}

void TCommonDlg::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  if (TCommonDlgPage* page = PageObject(FDialogType)) page->Refresh();
}

// A kind without a page object has nothing to check, so OK is accepted.
bool TCommonDlg::CheckInput() {
  TCommonDlgPage* page = PageObject(FDialogType);
  return !page || page->Check();
}

// ---------------------------------------------------------------------------------------
// Instances

TCommonDlg& GetCommonDlg() {
  return DialogHolder().Get<TCommonDlg>();
}

TCommonDlg& GetNestedCommonDlg() {
  return DialogHolder().Get<TNestedCommonDlg>();
}

TCommonDlg& GetCommonProgressDlg() {
  // A new instance starts as dtMessage, so the first call does switch it; later calls find
  // dtProgress and leave the window as it is.
  TCommonDlg& dialog = DialogHolder().Get<TCommonProgressDlg>();
  // Switched only when it shows something else: a caller's loop asks for the instance at
  // every step, and the switch would wipe the title its start set.
  if (dialog.DialogType() != dtProgress) dialog.SetDialogType(dtProgress);
  return dialog;
}

}  // namespace pelok
