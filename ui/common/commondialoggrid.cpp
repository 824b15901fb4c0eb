// The kinds of the common dialog over the one shared grid: staff multi-selection and staff
// search, shop multi-selection, dealer selection and the customer's visit history. The
// batch print of the time cards uses the staff grid too (commondialogtimecard.cpp).

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "databases/localsettings.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogparts.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/enteraction.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

// The hidden columns of the shop multi-selection: a heading row's subsidiary key and a
// shop row's check flag.
const int ShopSubsidiaryCol = 2;
const int ShopCheckCol = 3;

int SmallImage(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

bool IsStaffGridKind(TDialogType AType) {
  return AType == dtStaffMultiSelect || AType == dtMultiPrint || AType == dtStaffSearch;
}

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

}  // namespace

void TCommonDlg::CreateGridPages() {
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetFixedCols(0);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  if (TUIUtils::StandardControlHeight() > 0)
    FGrid->SetDefaultRowHeight(TUIUtils::StandardControlHeight());
  FGrid->OnGetCellParam = [this](TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam) {
    const bool data = ARow >= AGrid->FixedRows();
    if (ACol == 0 && data) AParam.Text.clear();
    if (FDialogType == dtDealerSelect) {
      if (ACol == 0 && data) AParam.ImageIndex = AGrid->CellToInt(0, ARow, -1);
    } else if (FDialogType == dtCustomerHistorySelect) {
      if (ACol == 0 && data && !AGrid->Cells(0, ARow).isEmpty())
        AParam.ImageIndex = SmallImage(QStringLiteral("document"));
    } else if (IsStaffGridKind(FDialogType)) {
      if (!data) {
        if (ACol == FSortCol) {
          AParam.BackColor = AGrid->palette().color(QPalette::Mid);
          AParam.ImageIndex =
              SmallImage(FSortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"));
        }
      } else if (FSelectedList.IndexOf(AGrid->Cells(0, ARow)) >= 0 &&
                 !AGrid->Cells(0, ARow).isEmpty()) {
        AParam.BackColor = AGrid->SelectedColor();
        AParam.TextColor = AGrid->SelectedTextColor();
        if (ACol == 0) AParam.ImageIndex = SmallImage(QStringLiteral("checkmark"));
      }
    } else if (FDialogType == dtShopMultiSelect && data) {
      if (!AGrid->Cells(ShopSubsidiaryCol, ARow).isEmpty()) {
        // A subsidiary's heading reads as one band over its shops.
        AParam.BackColor = AGrid->FixedRowColor();
        if (ACol > 0) AParam.ExpandRect({edLeft});
      } else if (IsCheckedText(AGrid->Cells(ShopCheckCol, ARow))) {
        AParam.BackColor = AGrid->SelectedColor();
        AParam.TextColor = AGrid->SelectedTextColor();
        if (ACol == 0) AParam.ImageIndex = SmallImage(QStringLiteral("checkmark"));
      }
    }
  };
  FGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { GridCellClick(ACol, ARow); });
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { GridFixedClick(ACol, ARow); });
  };

  // Staff multi-selection and staff search: a tool bar over the grid.
  QWidget* page = NewPage(dtStaffMultiSelect, "SheetStaffMultiSelect");
  FStaffGridLayout = new QVBoxLayout(page);
  FStaffGridLayout->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QHBoxLayout();
  tools->addWidget(NewLabel(page, QStringLiteral("絞り込み")));
  FButtonStaffMenu = new QToolButton(page);
  FButtonStaffMenu->setObjectName(QStringLiteral("ButtonStaffMenu"));
  FButtonStaffMenu->setText(QStringLiteral("選択"));
  FButtonStaffMenu->setPopupMode(QToolButton::InstantPopup);
  FStaffMenu = std::make_unique<QMenu>();
  FButtonStaffMenu->setMenu(FStaffMenu.get());
  FEBoxKeyword = new QLineEdit(page);
  FEBoxKeyword->setObjectName(QStringLiteral("EBoxKeyword"));
  FEBoxKeyword->setPlaceholderText(QStringLiteral("一覧を名前で絞り込み"));
  FButtonKeywordSearch = new QToolButton(page);
  FButtonKeywordSearch->setObjectName(QStringLiteral("ButtonKeywordSearch"));
  FButtonKeywordSearch->setToolTip(QStringLiteral("検索"));
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("search"), 18, FButtonKeywordSearch);
  connect(FButtonKeywordSearch, &QToolButton::clicked, this, Guarded([this] { FillStaffGrid(); }));
  // Enter refills the list; it does not close the dialog.
  SetEnterAction(FEBoxKeyword, [this] { FillStaffGrid(); });
  tools->addWidget(FButtonStaffMenu);
  tools->addWidget(FEBoxKeyword, 1);
  tools->addWidget(FButtonKeywordSearch);
  FStaffGridLayout->addLayout(tools);

  // Shop multi-selection.
  page = NewPage(dtShopMultiSelect, "SheetShopMultiSelect");
  FShopGridLayout = new QVBoxLayout(page);
  FShopGridLayout->setContentsMargins(0, 0, 0, 0);
  auto* shopTools = new QHBoxLayout();
  auto* all = new QPushButton(QStringLiteral("全選択"), page);
  all->setObjectName(QStringLiteral("ButtonShopAll"));
  auto* none = new QPushButton(QStringLiteral("全解除"), page);
  none->setObjectName(QStringLiteral("ButtonShopNone"));
  connect(all, &QPushButton::clicked, this, Guarded([this] { SetShopChecks(true); }));
  connect(none, &QPushButton::clicked, this, Guarded([this] { SetShopChecks(false); }));
  shopTools->addWidget(all);
  shopTools->addWidget(none);
  shopTools->addStretch(1);
  FShopGridLayout->addLayout(shopTools);

  // Dealer selection.
  page = NewPage(dtDealerSelect, "SheetDealerSelect");
  FDealerGridLayout = new QVBoxLayout(page);
  FDealerGridLayout->setContentsMargins(0, 0, 0, 0);
  FLabelDealerPrompt = NewLabel(page, QString(), "LabelDealerPrompt");
  FDealerGridLayout->addWidget(FLabelDealerPrompt);

  // Visit history: the prompt, then the shop combo when it comes over, then the grid.
  page = NewPage(dtCustomerHistorySelect, "SheetCustomerHistorySelect");
  FHistoryLayout = new QVBoxLayout(page);
  FHistoryLayout->setContentsMargins(0, 0, 0, 0);
  FLabelHistoryPrompt = NewLabel(page, QString(), "LabelHistoryPrompt");
  FHistoryLayout->addWidget(FLabelHistoryPrompt);
}

void TCommonDlg::PlaceGrid(QWidget* APage, QVBoxLayout* ALayout, const QList<int>& AWidths,
                           const QStringList& AHeadings) {
  if (FGrid->parentWidget() != APage) {
    if (QWidget* parent = FGrid->parentWidget())
      if (parent->layout()) parent->layout()->removeWidget(FGrid);
    FGrid->setParent(APage);
    ALayout->addWidget(FGrid, 1);
  }
  FGrid->show();
  FGrid->Clear(false);
  FGrid->SetColCount(int(AWidths.count()));
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  for (int i = 0; i < AWidths.count(); ++i) FGrid->SetColWidths(i, AWidths[i]);
  for (int i = 0; i < AHeadings.count(); ++i) FGrid->SetCells(i + 1, 0, AHeadings[i]);
  FGrid->SetRow(1);
}

// ---------------------------------------------------------------------------------------
// Staff grids

void TCommonDlg::LoadStaffGrid(const QString& ASelected, const QString& ADisplay) {
  FSelectedList.SetCommaText(ASelected);
  FTempList.SetCommaText(ADisplay);
  FEBoxKeyword->clear();
  Database().LoadShops(*FShops, false);
  Database().LoadStaffs(QString(), *FStaffs, false);
  FMasterItems->Clear();
  Database().LoadMasters(QStringLiteral("STAFFRANK"), *FMasterItems, nullptr);
  QWidget* page = FDialogType == dtMultiPrint ? Page(dtMultiPrint) : Page(dtStaffMultiSelect);
  QVBoxLayout* layout = FDialogType == dtMultiPrint ? FMultiPrintGridLayout : FStaffGridLayout;
  PlaceGrid(page, layout, {28, 132, 120, 120},
            {QStringLiteral("名前"), QStringLiteral("店舗"), QStringLiteral("ランク")});
  FSortCol = 0;
  FSortDesc = false;
  SortStaffs();
  FWorkShops->Clear();
}

void TCommonDlg::FillStaffGrid() {
  const QString keyword = FEBoxKeyword->text().trimmed();
  FGrid->Clear(true);
  int row = 0;
  for (TStaff* staff : *FStaffs) {
    if (staff->Deleted()) continue;
    if (!FTempList.IsEmpty() && FTempList.IndexOf(staff->Key()) < 0) continue;
    const QString shopName = TBaseList<TShop>::FindName(*FShops, staff->ShopKey(), true);
    if (!keyword.isEmpty() &&
        !(staff->Name() + QLatin1Char('/') + staff->Kana() + QLatin1Char('/') + shopName)
             .contains(keyword, Qt::CaseSensitive))
      continue;
    ++row;
    if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
    FGrid->SetObjects(0, row, staff);
    FGrid->SetCells(0, row, staff->Key());
    FGrid->SetCells(1, row, staff->Name());
    FGrid->SetCells(2, row, shopName);
    FGrid->SetCells(3, row,
                    TBaseList<TMasterItem>::FindName(*FMasterItems, staff->RankKey(), true));
  }
  FGrid->SetRowCount(std::max(row, 1) + 1);
  FGrid->viewport()->update();
}

void TCommonDlg::SortStaffs() {
  const int col = FSortCol;
  const bool desc = FSortDesc;
  FStaffs->Sort([col, desc](const TStaff* A, const TStaff* B) {
    int result = 0;
    switch (col) {
      case 1:
        result = QString::compare(A->Name(), B->Name(), Qt::CaseSensitive);
        break;
      case 2:
        result = QString::compare(A->ShopKey(), B->ShopKey(), Qt::CaseSensitive);
        break;
      case 3:
        result = QString::compare(A->RankKey(), B->RankKey(), Qt::CaseSensitive);
        break;
      default:
        break;
    }
    if (result == 0) result = A->SortIndex() - B->SortIndex();
    if (result == 0) result = A->ID() - B->ID();
    return desc ? -result : result;
  });
}

void TCommonDlg::GridFixedClick(int ACol, int ARow) {
  if (ARow != 0 || !IsStaffGridKind(FDialogType)) return;
  // A new column sorts descending first; the same column again turns the direction.
  FSortDesc = ACol == FSortCol ? !FSortDesc : true;
  FSortCol = ACol;
  SortStaffs();
  FillStaffGrid();
}

void TCommonDlg::GridCellClick(int ACol, int ARow) {
  Q_UNUSED(ACol);
  if (ARow < FGrid->FixedRows()) return;
  if (IsStaffGridKind(FDialogType)) {
    const QString key = FGrid->Cells(0, ARow);
    if (key.isEmpty()) return;
    if (FDialogType == dtStaffSearch) {
      FSelectedList.Clear();
      FSelectedList.Add(key);
    } else if (const int index = FSelectedList.IndexOf(key); index >= 0) {
      FSelectedList.Delete(index);
    } else {
      FSelectedList.Add(key);
    }
    FGrid->viewport()->update();
    StaffSelectionChanged();
  } else if (FDialogType == dtShopMultiSelect) {
    if (FGrid->Cells(0, ARow).isEmpty() || !FGrid->Cells(ShopSubsidiaryCol, ARow).isEmpty()) return;
    const bool checked = IsCheckedText(FGrid->Cells(ShopCheckCol, ARow));
    FGrid->SetCells(ShopCheckCol, ARow, checked ? QStringLiteral("0") : QStringLiteral("1"));
    FGrid->viewport()->update();
  }
}

void TCommonDlg::StaffSelectionChanged() {
  if (FDialogType != dtMultiPrint || !FLabelStaffCount) return;
  const int count = FSelectedList.Count();
  FLabelStaffCount->setText(QStringLiteral("スタッフ") +
                            (count > 0 ? QStringLiteral(" ( %1 人選択中)").arg(count) : QString()));
}

void TCommonDlg::AddShownStaff(const std::function<bool(const TStaff&)>& AAccept) {
  for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row) {
    const auto* staff = dynamic_cast<const TStaff*>(FGrid->Objects(0, row));
    if (!staff || !AAccept(*staff)) continue;
    if (FSelectedList.IndexOf(staff->Key()) < 0) FSelectedList.Add(staff->Key());
  }
  FGrid->viewport()->update();
  StaffSelectionChanged();
}

void TCommonDlg::BuildStaffMenu(const TStaffMultiSelectParam& AParam) {
  QMenu* menu = FStaffMenu.get();
  TUIUtils::ClearMenu(menu);
  QAction* all = menu->addAction(QStringLiteral("すべて選択"));
  connect(all, &QAction::triggered, this, Guarded([this] {
            FSelectedList.Clear();
            AddShownStaff([](const TStaff&) { return true; });
          }));
  QAction* none = menu->addAction(QStringLiteral("すべて選択解除"));
  connect(none, &QAction::triggered, this, Guarded([this] {
            FSelectedList.Clear();
            FGrid->viewport()->update();
            StaffSelectionChanged();
          }));
  menu->addSeparator();
  if (AParam.EnabledShopSelect) {
    QMenu* shops = menu->addMenu(QStringLiteral("選択した店舗のスタッフをすべて選択"));
    for (const TShop* shop : *FShops) {
      if (shop->Deleted()) continue;
      const QString key = shop->Key();
      connect(shops->addAction(shop->Name()), &QAction::triggered, this, Guarded([this, key] {
                AddShownStaff([&key](const TStaff& AStaff) { return AStaff.ShopKey() == key; });
              }));
    }
  }
  if (AParam.EnabledRankSelect) {
    QMenu* ranks = menu->addMenu(QStringLiteral("選択したランクのスタッフをすべて選択"));
    for (const TMasterItem* rank : *FMasterItems) {
      const QString key = rank->Key();
      connect(ranks->addAction(rank->Name()), &QAction::triggered, this, Guarded([this, key] {
                AddShownStaff([&key](const TStaff& AStaff) { return AStaff.RankKey() == key; });
              }));
    }
  }
  if (AParam.EnabledWorkShopSelect) {
    QMenu* courses = menu->addMenu(QStringLiteral("選択した講習の受講者/講師をすべて選択"));
    const int year = YearOf(Date());
    bool any = false;
    for (int y : {year, year - 1}) {
      TObjectList<TWorkShop> loaded(true);
      Database().LoadWorkShops(y, loaded);
      if (loaded.Count() == 0) continue;
      any = true;
      QMenu* sub = courses->addMenu(QString::number(y) + QStringLiteral("年度"));
      for (const TWorkShop* course : loaded) {
        auto copy = std::make_unique<TWorkShop>();
        copy->Assign(course);
        const TWorkShop* kept = copy.get();
        FWorkShops->Add(std::move(copy));
        connect(sub->addAction(kept->Name()), &QAction::triggered, this, Guarded([this, kept] {
                  AddShownStaff([kept](const TStaff& AStaff) {
                    return kept->IsStudent(AStaff.Key()) || kept->IsTutor(AStaff.Key());
                  });
                }));
      }
    }
    courses->menuAction()->setVisible(any);
  }
}

void TCommonDlg::SetParam(const TStaffMultiSelectParam& AParam) {
  LoadStaffGrid(AParam.SelectedStaffs, AParam.DisplayStaffs);
  FButtonStaffMenu->setVisible(true);
  BuildStaffMenu(AParam);
  FillStaffGrid();
  SetActiveControl(FGrid);
}

void TCommonDlg::GetParam(TStaffMultiSelectParam& AParam) const {
  const QString selected = FSelectedList.CommaText();
  AParam.SelectedStaffs = selected == AParam.DisplayStaffs ? QString() : selected;
}

bool TCommonDlg::ExecuteStaffMultiSelect(TStaffMultiSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtStaffMultiSelect);
  TLargeWindow large(dialog, 0.8);
  return dialog.RunKind(dtStaffMultiSelect, AParam);
}

void TCommonDlg::SetParam(const TStaffSearchParam& AParam) {
  LoadStaffGrid(AParam.SelectedStaff, AParam.DisplayStaffs);
  FButtonStaffMenu->setVisible(false);
  FillStaffGrid();
  SetActiveControl(FGrid);
}

void TCommonDlg::GetParam(TStaffSearchParam& AParam) const {
  AParam.SelectedStaff = FSelectedList.IsEmpty() ? QString() : FSelectedList.Strings(0);
}

bool TCommonDlg::ExecuteStaffSearch(TStaffSearchParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtStaffSearch);
  TLargeWindow large(dialog, 0.8);
  if (dialog.RunKind(dtStaffSearch, AParam)) return true;
  AParam.SelectedStaff.clear();
  return false;
}

// ---------------------------------------------------------------------------------------
// Shop multi-selection

void TCommonDlg::SetParam(const TShopMultiSelectParam& AParam) {
  FSelectedList.SetCommaText(AParam.SelectedShops);
  Database().LoadShops(*FShops, false);
  PlaceGrid(Page(dtShopMultiSelect), FShopGridLayout, {28, 200, -1, -1}, {QStringLiteral("名前")});
  int row = 0;
  auto addRow = [&](const QString& AKey, const QString& AName, const QString& ASubsidiary,
                    const QString& ACheck) {
    ++row;
    if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
    FGrid->SetCells(0, row, AKey);
    FGrid->SetCells(1, row, AName);
    FGrid->SetCells(ShopSubsidiaryCol, row, ASubsidiary);
    FGrid->SetCells(ShopCheckCol, row, ACheck);
  };
  auto addShop = [&](const TShop* AShop) {
    const bool checked = FSelectedList.IsEmpty() || FSelectedList.IndexOf(AShop->Key()) >= 0;
    addRow(AShop->Key(), AShop->Name(), QString(),
           checked ? QStringLiteral("1") : QStringLiteral("0"));
  };
  if (LocalSetting().ReadBool(QStringLiteral("Total"), QStringLiteral("EnabledSubsidiary"),
                              false)) {
    FMasterItems->Clear();
    Database().LoadMasters(QStringLiteral("SUBSIDIARY"), *FMasterItems, nullptr);
    QStringList placed;
    for (const TMasterItem* subsidiary : *FMasterItems) {
      bool heading = false;
      for (const TShop* shop : *FShops) {
        if (shop->SubsidiaryKey() != subsidiary->Key()) continue;
        if (!heading) addRow(QString(), subsidiary->Name(), subsidiary->Key(), QString());
        heading = true;
        addShop(shop);
        placed << shop->Key();
      }
    }
    for (const TShop* shop : *FShops)
      if (!placed.contains(shop->Key())) addShop(shop);
  } else {
    for (const TShop* shop : *FShops) addShop(shop);
  }
  FGrid->SetRowCount(std::max(row, 1) + 1);
  SetActiveControl(FGrid);
}

void TCommonDlg::SetShopChecks(bool AChecked) {
  for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row)
    if (!FGrid->Cells(0, row).isEmpty())
      FGrid->SetCells(ShopCheckCol, row, AChecked ? QStringLiteral("1") : QStringLiteral("0"));
  FGrid->viewport()->update();
}

QStringList TCommonDlg::CheckedShopKeys() const {
  QStringList keys;
  for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row)
    if (!FGrid->Cells(0, row).isEmpty() && IsCheckedText(FGrid->Cells(ShopCheckCol, row)))
      keys << FGrid->Cells(0, row);
  return keys;
}

void TCommonDlg::GetParam(TShopMultiSelectParam& AParam) const {
  QStringList keys = CheckedShopKeys();
  if (keys.count() == FShops->Count()) keys.clear();
  AParam.SelectedShops = ToCommaText(keys);
}

bool TCommonDlg::ExecuteShopMultiSelect(TShopMultiSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtShopMultiSelect);
  TLargeWindow large(dialog, 0.8);
  return dialog.RunKind(dtShopMultiSelect, AParam);
}

// ---------------------------------------------------------------------------------------
// Dealer selection

void TCommonDlg::SetParam(const TDealerSelectParam& AParam) {
  FGrid->Clear(false);
  FDealers->Clear();
  Database().LoadDealers(AParam.DealerKinds, *FDealers, 0);
  setWindowTitle(QStringLiteral("取引先の選択"));
  QString prompt = QStringLiteral("取引先を選択してください");
  QString picture;
  if (AParam.DealerKinds == TDealerKinds{dkSupplier}) {
    prompt = QStringLiteral("仕入先を選択してください");
    setWindowTitle(QStringLiteral("仕入先の選択"));
    picture = QStringLiteral("android-cart");
  } else if (AParam.DealerKinds == TDealerKinds{dkMaker}) {
    prompt = QStringLiteral("メーカーを選択してください");
    setWindowTitle(QStringLiteral("メーカーの選択"));
    picture = QStringLiteral("fa-building");
  }
  if (!picture.isEmpty()) ImagePicture()->setPixmap(DialogPicture(picture));
  FLabelDealerPrompt->setText(AParam.Prompt.isEmpty() ? prompt : AParam.Prompt);
  PlaceGrid(Page(dtDealerSelect), FDealerGridLayout, {28, 200, 100},
            {QStringLiteral("名称"), QStringLiteral("担当者")});
  int row = 0;
  for (TDealer* dealer : *FDealers) {
    ++row;
    if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
    FGrid->SetObjects(0, row, dealer);
    FGrid->SetCells(0, row, QString::number(SmallImage(DealerImageName(dealer->DealerKind()))));
    FGrid->SetCells(1, row, dealer->FullName());
    FGrid->SetCells(2, row, dealer->ContactCaption());
  }
  FGrid->SetRowCount(std::max(row, 1) + 1);
  SetActiveControl(FGrid);
}

bool TCommonDlg::ExecuteDealerSelect(TDealerSelectParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtDealerSelect);
  dialog.SetParam(AParam);
  if (!dialog.Execute()) return false;
  const auto* dealer = dynamic_cast<const TDealer*>(dialog.FGrid->Objects(0, dialog.FGrid->Row()));
  if (!dealer) return false;
  AParam.DealerKey = dealer->Key();
  AParam.Name = dealer->FullName();
  return true;
}

// ---------------------------------------------------------------------------------------
// Customer visit history

void TCommonDlg::SetParam(const TCustomerHistorySelectParam& AParam) {
  FLabelHistoryPrompt->setText(
      (AParam.CustomerName.isEmpty() ? QString() : AParam.CustomerName + QStringLiteral("の")) +
      QStringLiteral("来店履歴一覧"));
  FHistoryCustomerKey = AParam.CustomerKey;
  FHistoryReserved = AParam.IsReserved;
  FHistoryBaseDate = AParam.BaseDate;
  PlaceComboShop(FHistoryLayout, 1);
  FillComboShopAll(AParam.ShopKey, false);
  connect(FComboShop, &QComboBox::currentIndexChanged, this, Guarded([this] { FillHistory(); }));
  Database().LoadStaffs(QString(), *FStaffs, false);
  PlaceGrid(Page(dtCustomerHistorySelect), FHistoryLayout, {28, 132, 100, 108},
            {QStringLiteral("日付"), QStringLiteral("店舗"), QStringLiteral("担当者")});
  FillHistory();
  SetActiveControl(FGrid);
}

void TCommonDlg::FillHistory() {
  const QString shopKey = GetComboKey(FComboShop);
  const auto rows = Database().LoadCustomerHistory(FHistoryCustomerKey, shopKey, FHistoryReserved,
                                                   FHistoryBaseDate);
  FGrid->Clear(true);
  FGrid->SetRowCount(std::max(int(rows.count()), 1) + 1);
  for (int i = 0; i < rows.count(); ++i) {
    const int row = i + 1;
    FGrid->SetCells(0, row, rows[i].SlipKey);
    FGrid->SetCells(1, row, FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), rows[i].Date));
    FGrid->SetCells(2, row, TBaseList<TShop>::FindName(*FShops, rows[i].ShopKey, true));
    FGrid->SetCells(3, row, TBaseList<TStaff>::FindName(*FStaffs, rows[i].StaffKey, true));
  }
  // One shop: its name in every row says nothing.
  FGrid->SetColWidths(2, shopKey.isEmpty() ? 100 : -1);
  FGrid->SetRow(1);
  FGrid->viewport()->update();
}

void TCommonDlg::GetParam(TCustomerHistorySelectParam& AParam) const {
  AParam.SlipKey = FGrid->Cells(0, FGrid->Row());
}

bool TCommonDlg::ExecuteHistorySelect(TCustomerHistorySelectParam& AParam) {
  return GetCommonDlg().RunKind(dtCustomerHistorySelect, AParam);
}

}  // namespace pelok
