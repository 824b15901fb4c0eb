// The kinds of the common dialog over the one shared grid: staff multi-selection and staff
// search, shop multi-selection, dealer selection and the customer's visit history. The
// batch print of the time cards shows the staff list too (commondialogtimecard.cpp).

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/commondialogstaffgrid.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/enteraction.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: one shared grid whose columns each kind of the dialog lays out itself.
namespace pelok {

using namespace commondlg;

namespace {

// The hidden columns of the shop multi-selection: a heading row's subsidiary key and a
// shop row's check flag.
const int ShopSubsidiaryCol = 2;
// Holds "1" or "0" on a shop row and an empty text on a heading row. Both column numbers must stay
// in step with the two -1 widths that TShopMultiSelectPage::Load passes to PlaceGrid.
const int ShopCheckCol = 3;

// Gives -1 when there is no resource module, the same number TDealerSelectPage falls back to for a
// cell that holds no image index.
int SmallImage(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

// A kind without a case of its own gets the person image. The supplier and maker names are also
// used by TDealerSelectPage::Load for the dialog's picture, so change them in both places.
QString DealerImageName(TDealerKind AKind) {
  switch (AKind) {
    case dkSupplier:
      return QStringLiteral("android-cart");
    case dkMaker:
      return QStringLiteral("fa-building");
    case dkVendor:
      return QStringLiteral("folder66");
    default:
      return QStringLiteral("person");
  }
}

// ---------------------------------------------------------------------------------------
// Staff multi-selection and staff search: a tool bar over the grid.

class TStaffMultiSelectPage : public TStaffGridPage {
 public:
  // Serves two kinds of the dialog, which differ in the parameter type that picks the Load and
  // Store overload and in SingleSelection. Only the tool bar is built here; the grid comes with
  // LoadStaffGrid, which is handed FLayout on each load.
  TStaffMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TStaffGridPage(ADialog, ASheet, "SheetStaffMultiSelect") {
    QWidget* page = Sheet();
    FLayout = new QVBoxLayout(page);
    FLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout();
    tools->addWidget(NewLabel(page, QStringLiteral("絞り込み")));
    FButtonStaffMenu = new QToolButton(page);
    FButtonStaffMenu->setObjectName(QStringLiteral("ButtonStaffMenu"));
    FButtonStaffMenu->setText(QStringLiteral("選択"));
    FButtonStaffMenu->setPopupMode(QToolButton::InstantPopup);
    // The menu object is attached once. Its entries depend on the parameter, so the
    // multi-selection's Load has them built each time.
    FButtonStaffMenu->setMenu(StaffMenu());
    FEBoxKeyword = new QLineEdit(page);
    FEBoxKeyword->setObjectName(QStringLiteral("EBoxKeyword"));
    FEBoxKeyword->setPlaceholderText(QStringLiteral("一覧を名前で絞り込み"));
    SetKeywordEdit(FEBoxKeyword);
    FButtonKeywordSearch = new QToolButton(page);
    FButtonKeywordSearch->setObjectName(QStringLiteral("ButtonKeywordSearch"));
    FButtonKeywordSearch->setToolTip(QStringLiteral("検索"));
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QStringLiteral("search"), 18, FButtonKeywordSearch);
    QObject::connect(FButtonKeywordSearch, &QToolButton::clicked, Context(),
                     Guarded([this] { FillStaffGrid(); }));
    // Enter refills the list; it does not close the dialog.
    SetEnterAction(FEBoxKeyword, [this] { FillStaffGrid(); });
    tools->addWidget(FButtonStaffMenu);
    tools->addWidget(FEBoxKeyword, 1);
    tools->addWidget(FButtonKeywordSearch);
    FLayout->addLayout(tools);
  }

  void InitControls() override {
    // The search button is a square beside its box.
    const int square = std::max(24, FEBoxKeyword->sizeHint().height());
    FButtonKeywordSearch->setFixedSize(square, square);
  }

  // The order matters: the grid takes the selected and displayed staffs first, the menu is built
  // from the enabled filters, and only then is the list filled.
  void Load(const TStaffMultiSelectParam& AParam) {
    LoadStaffGrid(FLayout, AParam.SelectedStaffs, AParam.DisplayStaffs);
    FButtonStaffMenu->setVisible(true);
    BuildStaffMenu(AParam.EnabledShopSelect, AParam.EnabledRankSelect,
                   AParam.EnabledWorkShopSelect);
    FillStaffGrid();
    Dialog().SetActiveControl(Grid());
  }
  void Store(TStaffMultiSelectParam& AParam) const {
    const QString selected = SelectedList().CommaText();
    // An empty text stands for the whole displayed list. With DisplayStaffs "A,B,C" a selection of
    // "A,B,C" is stored as empty, while "A,C" is stored as it is. Texts are compared, so the order
    // of the keys counts too.
    AParam.SelectedStaffs = selected == AParam.DisplayStaffs ? QString() : selected;
  }

  // The search passes its one key where the multi-selection passes a list, and hides the menu
  // because that offers filters only the multi-selection has parameters for.
  void Load(const TStaffSearchParam& AParam) {
    LoadStaffGrid(FLayout, AParam.SelectedStaff, AParam.DisplayStaffs);
    FButtonStaffMenu->setVisible(false);
    FillStaffGrid();
    Dialog().SetActiveControl(Grid());
  }
  void Store(TStaffSearchParam& AParam) const {
    // A single key is wanted, so the first entry is taken; with nothing selected the result is
    // empty.
    AParam.SelectedStaff = SelectedList().IsEmpty() ? QString() : SelectedList().Strings(0);
  }

 protected:
  // Answers from the dialog's current type, so SetDialogType must have run before the grid is
  // loaded. ExecuteStaffMultiSelect and ExecuteStaffSearch do that ahead of RunKind.
  bool SingleSelection() const override { return Dialog().DialogType() == dtStaffSearch; }

 private:
  QVBoxLayout* FLayout = nullptr;
  QToolButton* FButtonStaffMenu = nullptr;
  QLineEdit* FEBoxKeyword = nullptr;
  QToolButton* FButtonKeywordSearch = nullptr;
};

// ---------------------------------------------------------------------------------------
// Shop multi-selection

class TShopMultiSelectPage : public TCommonDlgPage {
 public:
  TShopMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetShopMultiSelect"),
        FSubsidiaries(std::make_unique<TObjectList<TMasterItem>>(true)) {
    QWidget* page = Sheet();
    FLayout = new QVBoxLayout(page);
    FLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout();
    auto* all = new QPushButton(QStringLiteral("全選択"), page);
    all->setObjectName(QStringLiteral("ButtonShopAll"));
    auto* none = new QPushButton(QStringLiteral("全解除"), page);
    none->setObjectName(QStringLiteral("ButtonShopNone"));
    QObject::connect(all, &QPushButton::clicked, Context(), Guarded([this] { SetChecks(true); }));
    QObject::connect(none, &QPushButton::clicked, Context(), Guarded([this] { SetChecks(false); }));
    tools->addWidget(all);
    tools->addWidget(none);
    tools->addStretch(1);
    FLayout->addLayout(tools);
  }

  // In this list the selection colours mean a checked shop and are set in GridCellParam from the
  // check column, so they must not mark the current row as well.
  bool GridShowsSelected() const override { return false; }

  // Derives the look from the two hidden columns alone. A subsidiary key is tested first: such a
  // row is a heading and never shows a check mark.
  void GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) override {
    if (ARow < AGrid->FixedRows()) return;
    if (!AGrid->Cells(ShopSubsidiaryCol, ARow).isEmpty()) {
      // A subsidiary's heading reads as one band over its shops.
      AParam.BackColor = AGrid->FixedRowColor();
      // The first column has no neighbour on its left to join up with, so only the later ones are
      // expanded.
      if (ACol > 0) AParam.ExpandRect({edLeft});
    } else if (IsCheckedText(AGrid->Cells(ShopCheckCol, ARow))) {
      AParam.BackColor = AGrid->SelectedColor();
      AParam.TextColor = AGrid->SelectedTextColor();
      if (ACol == 0) AParam.ImageIndex = SmallImage(QStringLiteral("checkmark"));
    }
  }

  // Column 0 holds the shop key. A row without one, a heading or the blank row of an empty list,
  // cannot be toggled.
  void GridCellClick(int, int ARow) override {
    TExGrid* grid = Grid();
    if (grid->Cells(0, ARow).isEmpty() || !grid->Cells(ShopSubsidiaryCol, ARow).isEmpty()) return;
    const bool checked = IsCheckedText(grid->Cells(ShopCheckCol, ARow));
    grid->SetCells(ShopCheckCol, ARow, checked ? QStringLiteral("0") : QStringLiteral("1"));
    // The changed cell is in a hidden column, yet the colours of the whole row depend on it, so
    // the viewport is repainted.
    grid->viewport()->update();
  }

  // An empty selection must not get through: Store writes an empty text when every shop is
  // checked, and Load reads an empty text as every shop, so "none" would come back as "all".
  bool Check() override {
    if (CheckedKeys().isEmpty())
      throw EValidationError(QStringLiteral("少なくとも1つ選択してください"));
    return true;
  }

  // Fills the rows either flat or grouped under subsidiary headings. Each shop ends up with its
  // key in column 0, which is how the other methods tell shops from headings.
  void Load(const TShopMultiSelectParam& AParam) {
    TStringList selected;
    selected.SetCommaText(AParam.SelectedShops);
    Database().LoadShops(Shops(), false);
    PlaceGrid(FLayout, {28, 200, -1, -1}, {QStringLiteral("名前")});
    TExGrid* grid = Grid();
    int row = 0;
    // Counts up before writing, so row 0 is left to the captions and the first entry lands in row
    // 1. The grid only grows here; rows left from a longer list are cut off after the loops.
    auto addRow = [&](const QString& AKey, const QString& AName, const QString& ASubsidiary,
                      const QString& ACheck) {
      ++row;
      if (grid->RowCount() <= row) grid->SetRowCount(row + 1);
      grid->SetCells(0, row, AKey);
      grid->SetCells(1, row, AName);
      grid->SetCells(ShopSubsidiaryCol, row, ASubsidiary);
      grid->SetCells(ShopCheckCol, row, ACheck);
    };
    auto addShop = [&](const TShop* AShop) {
      // No stored selection means every shop is checked. With "S1,S3" stored, S1 and S3 get "1"
      // and S2 gets "0".
      const bool checked = selected.IsEmpty() || selected.IndexOf(AShop->Key()) >= 0;
      addRow(AShop->Key(), AShop->Name(), QString(),
             checked ? QStringLiteral("1") : QStringLiteral("0"));
    };
    if (ReadTotalSettings(LocalSetting()).EnabledSubsidiary) {
      FSubsidiaries->Clear();
      Database().LoadMasters(QStringLiteral("SUBSIDIARY"), *FSubsidiaries, nullptr);
      // Remembers the shops already listed under a heading, so that the loop after the groups can
      // add the remaining ones.
      QStringList placed;
      for (const TMasterItem* subsidiary : *FSubsidiaries) {
        bool heading = false;
        for (const TShop* shop : Shops()) {
          if (shop->SubsidiaryKey() != subsidiary->Key()) continue;
          // The heading is written at the first matching shop, so a subsidiary without shops gets
          // none. Its key goes into the hidden column and column 0 stays empty.
          if (!heading) addRow(QString(), subsidiary->Name(), subsidiary->Key(), QString());
          heading = true;
          addShop(shop);
          placed << shop->Key();
        }
      }
      // Shops whose subsidiary is empty or not in the master list follow at the end without a
      // heading; otherwise they could not be selected at all.
      for (const TShop* shop : Shops())
        if (!placed.contains(shop->Key())) addShop(shop);
    } else {
      for (const TShop* shop : Shops()) addShop(shop);
    }
    // Five entries need 6 rows with the captions. An empty list still keeps 2 rows, the captions
    // and one blank row.
    grid->SetRowCount(std::max(row, 1) + 1);
    Dialog().SetActiveControl(grid);
  }

  void Store(TShopMultiSelectParam& AParam) const {
    QStringList keys = CheckedKeys();
    // As many keys as loaded shops means all are checked, which is stored as an empty text: 3 of 3
    // gives "", 2 of 3 gives the two keys.
    if (keys.count() == Shops().Count()) keys.clear();
    AParam.SelectedShops = ToCommaText(keys);
  }

 private:
  // Headings have no key in column 0 and are passed over, so their check cell stays empty.
  void SetChecks(bool AChecked) {
    TExGrid* grid = Grid();
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
      if (!grid->Cells(0, row).isEmpty())
        grid->SetCells(ShopCheckCol, row, AChecked ? QStringLiteral("1") : QStringLiteral("0"));
    grid->viewport()->update();
  }

  // Gives the keys in row order, which with subsidiaries is the grouped order and not that of
  // Shops(). Both Check and Store rely on it.
  QStringList CheckedKeys() const {
    TExGrid* grid = Grid();
    QStringList keys;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
      if (!grid->Cells(0, row).isEmpty() && IsCheckedText(grid->Cells(ShopCheckCol, row)))
        keys << grid->Cells(0, row);
    return keys;
  }

  // Needed only while Load builds the rows, which take over names and keys as text.
  std::unique_ptr<TObjectList<TMasterItem>> FSubsidiaries;
  QVBoxLayout* FLayout = nullptr;
};

// ---------------------------------------------------------------------------------------
// Dealer selection

class TDealerSelectPage : public TCommonDlgPage {
 public:
  TDealerSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetDealerSelect"),
        FDealers(std::make_unique<TObjectList<TDealer>>(true)) {
    FLayout = new QVBoxLayout(Sheet());
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLabelPrompt = NewLabel(Sheet(), QString(), "LabelDealerPrompt");
    FLayout->addWidget(FLabelPrompt);
  }

  // Column 0 carries the image index as a text written by Load; a cell that holds no number gives
  // -1.
  void GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) override {
    if (ACol == 0 && ARow >= AGrid->FixedRows()) AParam.ImageIndex = AGrid->CellToInt(0, ARow, -1);
  }

  void Load(const TDealerSelectParam& AParam) {
    TExGrid* grid = Grid();
    // The rows hold pointers to the dealers of the previous load, so the grid is cleared before
    // the list behind them.
    grid->Clear(false);
    FDealers->Clear();
    Database().LoadDealers(AParam.DealerKinds, *FDealers, 0);
    Dialog().setWindowTitle(QStringLiteral("取引先の選択"));
    QString prompt = QStringLiteral("取引先を選択してください");
    QString picture;
    // Compares the whole set, so only a request for suppliers alone gets this wording. Suppliers
    // together with makers keep the general title and prompt.
    if (AParam.DealerKinds == TDealerKinds{dkSupplier}) {
      prompt = QStringLiteral("仕入先を選択してください");
      Dialog().setWindowTitle(QStringLiteral("仕入先の選択"));
      picture = QStringLiteral("android-cart");
    } else if (AParam.DealerKinds == TDealerKinds{dkMaker}) {
      prompt = QStringLiteral("メーカーを選択してください");
      Dialog().setWindowTitle(QStringLiteral("メーカーの選択"));
      picture = QStringLiteral("fa-building");
    }
    // For a mixed request the picture is empty and the dialog's image is not touched here.
    if (!picture.isEmpty()) Dialog().ImagePicture()->setPixmap(DialogPicture(picture));
    // A prompt given by the caller wins over the one chosen by kind.
    FLabelPrompt->setText(AParam.Prompt.isEmpty() ? prompt : AParam.Prompt);
    PlaceGrid(FLayout, {28, 200, 100}, {QStringLiteral("名称"), QStringLiteral("担当者")});
    int row = 0;
    for (TDealer* dealer : *FDealers) {
      ++row;
      if (grid->RowCount() <= row) grid->SetRowCount(row + 1);
      // Ties the row to its dealer; Chosen reads this object back instead of looking the name up.
      grid->SetObjects(0, row, dealer);
      grid->SetCells(0, row, QString::number(SmallImage(DealerImageName(dealer->DealerKind()))));
      grid->SetCells(1, row, dealer->FullName());
      grid->SetCells(2, row, dealer->ContactCaption());
    }
    grid->SetRowCount(std::max(row, 1) + 1);
    Dialog().SetActiveControl(grid);
  }

  // The dealer of the current row; nullptr on an empty row.
  const TDealer* Chosen() const {
    // Casting a null pointer gives nullptr again, so a row without an object needs no test of its
    // own.
    return dynamic_cast<const TDealer*>(Grid()->Objects(0, Grid()->Row()));
  }

 private:
  // Chosen points into this list, so it must stay filled until ExecuteDealerSelect has copied the
  // key and name.
  std::unique_ptr<TObjectList<TDealer>> FDealers;
  QVBoxLayout* FLayout = nullptr;
  QLabel* FLabelPrompt = nullptr;
};

// ---------------------------------------------------------------------------------------
// Customer visit history: the prompt, then the shop combo when it comes over, then the grid.

class THistorySelectPage : public TCommonDlgPage {
 public:
  THistorySelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetCustomerHistorySelect"),
        FStaffs(std::make_unique<TObjectList<TStaff>>(true)) {
    FLayout = new QVBoxLayout(Sheet());
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLabelPrompt = NewLabel(Sheet(), QString(), "LabelHistoryPrompt");
    FLayout->addWidget(FLabelPrompt);
  }

  void GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) override {
    if (ACol == 0 && ARow >= AGrid->FixedRows() && !AGrid->Cells(0, ARow).isEmpty())
      AParam.ImageIndex = SmallImage(QStringLiteral("document"));
  }

  // Row 0 is the captions and an empty history leaves a blank row 1. Refusing both ensures that
  // Store finds a slip key.
  bool Check() override {
    if (Grid()->Row() < 1 || Grid()->Cells(0, Grid()->Row()).isEmpty())
      throw EValidationError(QStringLiteral("履歴を選択してください"));
    return true;
  }

  // The customer, the reserved flag and the base date are kept in fields because FillHistory needs
  // them again whenever the shop combo changes. Staffs must be loaded before the first fill, which
  // looks their names up.
  void Load(const TCustomerHistorySelectParam& AParam) {
    FLabelPrompt->setText(
        (AParam.CustomerName.isEmpty() ? QString() : AParam.CustomerName + QStringLiteral("の")) +
        QStringLiteral("来店履歴一覧"));
    FCustomerKey = AParam.CustomerKey;
    FReserved = AParam.IsReserved;
    FBaseDate = AParam.BaseDate;
    PlaceComboShop(FLayout, 1, [this] { FillHistory(); });
    FillComboShopAll(AParam.ShopKey, false);
    Database().LoadStaffs(QString(), *FStaffs, false);
    PlaceGrid(FLayout, {28, 132, 100, 108},
              {QStringLiteral("日付"), QStringLiteral("店舗"), QStringLiteral("担当者")});
    FillHistory();
    Dialog().SetActiveControl(Grid());
  }

  void Store(TCustomerHistorySelectParam& AParam) const {
    // Column 0 holds the slip key of the row, put there by FillHistory.
    AParam.SlipKey = Grid()->Cells(0, Grid()->Row());
  }

 private:
  // Queries again with the shop now chosen in the combo and rebuilds all rows. Called by Load and
  // by the combo.
  void FillHistory() {
    TExGrid* grid = Grid();
    const QString shopKey = GetComboKey(ComboShop());
    const auto rows = Database().LoadCustomerHistory(FCustomerKey, shopKey, FReserved, FBaseDate);
    grid->Clear(true);
    // Sized in one step: 4 visits give 5 rows, no visit gives the captions and one blank row.
    // Record i goes to row i + 1.
    grid->SetRowCount(std::max(int(rows.count()), 1) + 1);
    for (int i = 0; i < rows.count(); ++i) {
      const int row = i + 1;
      grid->SetCells(0, row, rows[i].SlipKey);
      grid->SetCells(1, row, FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), rows[i].Date));
      grid->SetCells(2, row, TBaseList<TShop>::FindName(Shops(), rows[i].ShopKey, true));
      grid->SetCells(3, row, TBaseList<TStaff>::FindName(*FStaffs, rows[i].StaffKey, true));
    }
    // One shop: its name in every row says nothing.
    grid->SetColWidths(2, shopKey.isEmpty() ? 100 : -1);
    // The former row may lie beyond the end of the new list, so the cursor returns to the first
    // entry.
    grid->SetRow(1);
    grid->viewport()->update();
  }

  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  QVBoxLayout* FLayout = nullptr;
  QLabel* FLabelPrompt = nullptr;
  QString FCustomerKey;
  bool FReserved = false;
  TDate FBaseDate = 0;
};

}  // namespace

// The page classes are in the unnamed namespace, so other units can create them only through these
// functions.
std::unique_ptr<TCommonDlgPage> NewStaffMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TStaffMultiSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewShopMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TShopMultiSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewDealerSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TDealerSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewHistorySelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<THistorySelectPage>(ADialog, ASheet);
}

bool TCommonDlg::ExecuteStaffMultiSelect(TStaffMultiSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtStaffMultiSelect);
  TLargeWindow large(dialog, 0.8);
  return dialog.RunKind<TStaffMultiSelectPage>(dtStaffMultiSelect, AParam);
}

// After a cancel the parameter's staff is emptied, so the caller does not keep the key it passed
// in. The multi-selection leaves its parameter alone here.
bool TCommonDlg::ExecuteStaffSearch(TStaffSearchParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtStaffSearch);
  TLargeWindow large(dialog, 0.8);
  if (dialog.RunKind<TStaffMultiSelectPage>(dtStaffSearch, AParam)) return true;
  AParam.SelectedStaff.clear();
  return false;
}

bool TCommonDlg::ExecuteShopMultiSelect(TShopMultiSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtShopMultiSelect);
  TLargeWindow large(dialog, 0.8);
  return dialog.RunKind<TShopMultiSelectPage>(dtShopMultiSelect, AParam);
}

// The page has no Store; the result is read from the current row after the dialog closes.
// Confirming on a blank row counts as no choice, and AParam changes only on success.
bool TCommonDlg::ExecuteDealerSelect(TDealerSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtDealerSelect);
  auto& page = dialog.KindPage<TDealerSelectPage>(dtDealerSelect);
  page.Load(AParam);
  if (!dialog.Execute()) return false;
  const TDealer* dealer = page.Chosen();
  if (!dealer) return false;
  AParam.DealerKey = dealer->Key();
  AParam.Name = dealer->FullName();
  return true;
}

bool TCommonDlg::ExecuteHistorySelect(TCustomerHistorySelectParam& AParam) {
  return GetCommonDlg().RunKind<THistorySelectPage>(dtCustomerHistorySelect, AParam);
}

}  // namespace pelok
