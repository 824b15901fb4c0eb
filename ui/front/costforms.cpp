#include "ui/front/costforms.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/cashbookstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/storagerows.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/companies.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: matrices of categories or dealers by day, with totals rows and columns.
namespace pelok {

namespace {

enum TCostTab : int { ctByCategory, ctByDealer, ctByDay };

QString CostAmount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The expense categories (direction -1) of the cash categories.
void LoadExpenseCategories(TPelokDatabase& ADatabase, TMasterList& AList) {
  ADatabase.LoadMasters(QStringLiteral("CASHCATEGORY"), AList, 0);
  for (int i = AList.Count() - 1; i >= 0; --i) {
    auto* category = dynamic_cast<TCashCategory*>(AList[i]);
    if (!category || category->Direction() != -1) AList.Delete(i);
  }
}

int CostImageIndex(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

void SetCostHeader(TExGrid& AGrid, const QStringList& ACaptions, const QList<int>& AWidths) {
  AGrid.SetColCount(int(ACaptions.size()));
  for (int c = 0; c < ACaptions.size(); ++c) {
    AGrid.SetCells(c, 0, ACaptions[c]);
    AGrid.SetColWidths(c, AWidths.value(c, 80));
  }
}

const char* const CostDealerImages[DealerKindCount] = {"android-cart", "fa-building", "folder66",
                                                       "person"};

}  // namespace

// --- the totals ----------------------------------------------------------------------

TCostTotalForm::TCostTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CostTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  for (const char* caption : {"経費科目別集計", "取引先別集計", "日集計一覧"})
    FTabsMain->addTab(QString::fromUtf8(caption));
  layout->addWidget(FTabsMain);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CostTotalForm_Grid"));
  FGrid->SetRowSelect(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  layout->addWidget(FGrid, 1);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CostTotalGridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnSaveToCSV = [this](TExGrid*, int ACol, int ARow, QString& AText) {
    CostTotalSaveToCSV(ACol, ARow, AText);
  };
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionDetailExecute(); }); };
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { TabsMainChange(); }));
  SetPrintGrid(FGrid);
}

TCostTotalForm::~TCostTotalForm() {
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSaveToCSV = nullptr;
  FGrid->OnDblClick = nullptr;
}

void TCostTotalForm::AddActions() {
  FActionDetail = AddAction(QStringLiteral("ActionDetail"), QStringLiteral("詳細"),
                            [this] { ActionDetailExecute(); });
  FActionDetail->setToolTip(QStringLiteral("選択した項目/日付の詳細を表示します"));
  QIcon icon;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachIcon(QStringLiteral("list29"), 18, icon);
  FActionDetail->setIcon(icon);
  TCustomTotalizationForm::AddActions();
}

void TCostTotalForm::InitControls() {
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("経費集計表"));
  SetImageName(QStringLiteral("cash"));
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  SetTaxType(ttInclude);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

void TCostTotalForm::TabsMainChange() {
  // A space parts the tab from the shop in the caption.
  SetAddCaption(QLatin1Char(' ') + FTabsMain->tabText(FTabsMain->currentIndex()));
  RefreshData();
}

void TCostTotalForm::RefreshData() {
  SetInformationTypes(FTabsMain->currentIndex() == ctByDay ? TTotalInformationTypes{titTax}
                                                           : TTotalInformationTypes{});
  TCustomTotalizationForm::RefreshData();
  LoadExpenseCategories(Database(), FCashCategories);
  FGrid->Clear(false);
  switch (FTabsMain->currentIndex()) {
    case ctByDealer:
      ShowByDealer();
      break;
    case ctByDay:
      ShowDayByCategory();
      break;
    default:
      ShowByCategory();
      break;
  }
}

// Rows in the categories' order with the sums the result has for each.
void TCostTotalForm::ShowByCategory() {
  SetCostHeader(*FGrid,
                {QString(), QStringLiteral("経費科目"), QStringLiteral("件数"),
                 QStringLiteral("税抜金額"), QStringLiteral("消費税"), QStringLiteral("税込金額")},
                {28, 160, 80, 80, 80, 80});
  FGrid->SetFixedCols(0);
  const TQueryResult rows =
      LoadCostByCategory(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  TRowReader reader(rows);
  auto sums = [&](int AGridRow, int AResultRow) {
    reader.SetRow(AResultRow);
    FGrid->SetCells(2, AGridRow, CostAmount(reader.Int64(QStringLiteral("cnt"))));
    FGrid->SetCells(3, AGridRow, CostAmount(reader.Int64(QStringLiteral("priceWithoutTax"))));
    FGrid->SetCells(4, AGridRow, CostAmount(reader.Int64(QStringLiteral("priceTax"))));
    FGrid->SetCells(5, AGridRow, CostAmount(reader.Int64(QStringLiteral("priceWithTax"))));
  };
  auto find = [&](const QString& AKey, bool ARollUp) {
    for (int i = 0; i < rows.RecordCount(); ++i) {
      reader.SetRow(i);
      if (reader.IsNull(QStringLiteral("categoryKey")) != ARollUp) continue;
      if (ARollUp || reader.Str(QStringLiteral("categoryKey")) == AKey) return i;
    }
    return -1;
  };
  FGrid->SetRowCount(FCashCategories.Count() + 3);
  int row = 1;
  for (TMasterItem* category : FCashCategories) {
    FGrid->SetCells(0, row, category->Key());
    FGrid->SetCells(1, row, category->Name());
    if (const int found = find(category->Key(), false); found >= 0) sums(row, found);
    ++row;
  }
  if (const int found = find(QString(), false); found >= 0) {
    FGrid->SetCells(1, row, QStringLiteral("(未入力)"));
    sums(row, found);
    ++row;
  }
  if (const int found = find(QString(), true); found >= 0) {
    FGrid->SetCells(0, row, QStringLiteral("TOTAL"));
    FGrid->SetCells(1, row, QStringLiteral("合計"));
    sums(row, found);
    ++row;
  }
  FGrid->SetRowCount(std::max(2, row));
}

void TCostTotalForm::ShowByDealer() {
  SetCostHeader(*FGrid,
                {QString(), QStringLiteral("取引先"), QStringLiteral("インボイス番号"),
                 QStringLiteral("件数"), QStringLiteral("税抜金額"), QStringLiteral("消費税"),
                 QStringLiteral("税込金額")},
                {28, 140, 120, 80, 80, 80, 80});
  FGrid->SetFixedCols(0);
  const TQueryResult rows =
      LoadCostByDealer(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  FGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  TRowReader reader(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    reader.SetRow(i);
    const int row = i + 1;
    if (reader.IsNull(QStringLiteral("dealerKey"))) {
      FGrid->SetCells(1, row, QStringLiteral("合計"));
    } else if (reader.Str(QStringLiteral("dealerName")).isEmpty()) {
      FGrid->SetCells(1, row, QStringLiteral("(未入力)"));
    } else {
      const int kind = reader.Int(QStringLiteral("dealerKind"));
      if (kind >= 0 && kind < DealerKindCount)
        FGrid->SetCells(0, row,
                        QString::number(CostImageIndex(QLatin1String(CostDealerImages[kind]))));
      FGrid->SetCells(1, row, reader.Str(QStringLiteral("dealerName")));
      FGrid->SetCells(2, row, reader.Str(QStringLiteral("invoiceNo")));
    }
    FGrid->SetCells(3, row, CostAmount(reader.Int64(QStringLiteral("cnt"))));
    FGrid->SetCells(4, row, CostAmount(reader.Int64(QStringLiteral("priceWithoutTax"))));
    FGrid->SetCells(5, row, CostAmount(reader.Int64(QStringLiteral("priceTax"))));
    FGrid->SetCells(6, row, CostAmount(reader.Int64(QStringLiteral("priceWithTax"))));
  }
}

// A cross table: a day per row, a category per column.
void TCostTotalForm::ShowDayByCategory() {
  QStringList captions{QStringLiteral("日"), QStringLiteral("曜"), QStringLiteral("出金計")};
  for (TMasterItem* category : FCashCategories) captions << category->Name();
  captions << QStringLiteral("(未入力)");
  SetCostHeader(*FGrid, captions, {28, 28});
  FGrid->SetFixedCols(2);
  const TDateTime start = DateOf(Term().StartDate());
  const int days = std::max(0, int(DateOf(Term().EndDate())) - int(start) + 1);
  FGrid->SetRowCount(days + 2);
  for (int d = 0; d < days; ++d) {
    FGrid->SetCells(0, d + 1, DateToStr(int(start) + d));
    FGrid->SetCells(1, d + 1, FormatDateTime(QStringLiteral("ddd"), int(start) + d));
  }
  FGrid->SetCells(1, days + 1, QStringLiteral("計"));
  const TQueryResult rows =
      LoadCostByDayAndCategory(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  const int lastCol = FGrid->ColCount() - 1;
  TRowReader reader(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    reader.SetRow(i);
    const int row = int(DateOf(reader.Time(QStringLiteral("date")))) - int(start) + 1;
    if (row < 1 || row > days) continue;
    const QString key = reader.Str(QStringLiteral("categoryKey"));
    int col = -1;
    if (key.isEmpty()) {
      col = lastCol;
    } else {
      for (int c = 0; c < FCashCategories.Count(); ++c)
        if (FCashCategories[c]->Key() == key) col = c + 3;
    }
    if (col < 0) continue;
    FGrid->SetCells(col, row, CostAmount(reader.Int64(QStringLiteral("price"))));
  }
  SumDayByCategory();
}

void TCostTotalForm::SumDayByCategory() {
  const int totalRow = FGrid->RowCount() - 1;
  auto value = [this](int ACol, int ARow) {
    return qint64(StrToFloatDef(FGrid->Cells(ACol, ARow).remove(QLatin1Char(',')), 0));
  };
  auto text = [](qint64 AValue) { return FormatFloat(QStringLiteral(",#"), double(AValue)); };
  std::vector<qint64> columns(size_t(FGrid->ColCount()), 0);
  for (int row = 1; row < totalRow; ++row) {
    qint64 day = 0;
    for (int c = 3; c < FGrid->ColCount(); ++c) {
      const qint64 cell = value(c, row);
      day += cell;
      columns[size_t(c)] += cell;
      FGrid->SetCells(c, row, text(cell));
    }
    FGrid->SetCells(2, row, text(day));
    columns[2] += day;
  }
  for (int c = 2; c < FGrid->ColCount(); ++c)
    FGrid->SetCells(c, totalRow, text(columns[size_t(c)]));
}

void TCostTotalForm::CostTotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  switch (FTabsMain->currentIndex()) {
    case ctByCategory:
      if (ACol == 0) {
        AParam.DrawStyle = cdsImage;
        AParam.ImageIndex = FGrid->Cells(0, ARow).isEmpty() || FGrid->Cells(0, ARow) == "TOTAL"
                                ? -1
                                : CostImageIndex(QStringLiteral("money10"));
      } else if (ACol >= 2) {
        AParam.Alignment = taRightJustify;
      }
      break;
    case ctByDealer:
      if (ACol == 0) {
        AParam.DrawStyle = cdsImage;
        AParam.ImageIndex =
            FGrid->Cells(0, ARow).isEmpty() ? -1 : StrToIntDef(FGrid->Cells(0, ARow), -1);
      } else if (ACol >= 3) {
        AParam.Alignment = taRightJustify;
      }
      break;
    default: {
      TDateTime date = 0;
      if (ACol == 0 && TryStrToDate(AParam.Text, date))
        AParam.Text = FormatDateTime(QStringLiteral("d"), date);
      AParam.Alignment = ACol <= 1 ? taCenter : taRightJustify;
      break;
    }
  }
}

void TCostTotalForm::CostTotalSaveToCSV(int ACol, int ARow, QString& AText) {
  if (FTabsMain->currentIndex() != ctByCategory || ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  const QString key = FGrid->Cells(0, ARow);
  AText = QString::number(key.isEmpty() || key == QLatin1String("TOTAL")
                              ? 0
                              : GetIDFromKey(key, QStringLiteral("CASHCATEGORY")));
}

void TCostTotalForm::ActionDetailExecute() {
  const int row = FGrid->Row();
  if (FTabsMain->currentIndex() == ctByCategory) {
    if (row < 1) return;
    QString key = FGrid->Cells(0, row);
    if (key == QLatin1String("TOTAL")) key.clear();
    if (!OpenFrontScreen(this, QStringLiteral("TTermCostDetailForm"), [key](TBaseChildForm* AForm) {
          if (auto* detail = dynamic_cast<TCostDetailForm*>(AForm)) detail->SetCategoryKey(key);
        }))
      return;
    SendDateMessage(Term().StartDate());
    return;
  }
  TDateTime date = 0;
  if (row < 1 || !TryStrToDate(FGrid->Cells(0, row), date)) {
    ShowMessage(QStringLiteral("日付を選択してください"));
    return;
  }
  if (!OpenFrontScreen(this, QStringLiteral("TDayCostDetailForm"), [](TBaseChildForm* AForm) {
        if (auto* detail = dynamic_cast<TCostDetailForm*>(AForm)) detail->SetCategoryKey(QString());
      }))
    return;
  SendDateMessage(date);
}

// --- the details -----------------------------------------------------------------------

namespace {

enum TCostDetailColumn : int {
  cdKey,
  cdDate,
  cdTime,
  cdStaff,
  cdWithoutTax,
  cdTax,
  cdWithTax,
  cdCategory,
  cdMemo,
  cdDealer,
  cdColumnCount
};

struct TCostCategorySums {
  qint64 Count = 0;
  qint64 WithoutTax = 0;
  qint64 Tax = 0;
  qint64 WithTax = 0;
  void Add(qint64 AWithoutTax, qint64 ATax, qint64 AWithTax) {
    ++Count;
    WithoutTax += AWithoutTax;
    Tax += ATax;
    WithTax += AWithTax;
  }
};

}  // namespace

TCostDetailForm::TCostDetailForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CostDetailForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("CostDetailForm_Grid"));
  FGrid->SetRowSelect(true);
  FGrid->SetStoreColWidths(true);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  SetCostHeader(
      *FGrid,
      {QString(), QStringLiteral("日付"), QStringLiteral("時間"), QStringLiteral("入力担当"),
       QStringLiteral("税別金額"), QStringLiteral("消費税"), QStringLiteral("税込金額"),
       QStringLiteral("分類"), QStringLiteral("内容"), QStringLiteral("取引先")},
      {28, 160, 64, 120, 80, 80, 80, 100, 240, 240});
  FGrid->SetRowCount(2);
  FGrid->LoadDisplaySettings();
  layout->addWidget(FGrid, 1);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    CostDetailGridGetCellParam(ACol, ARow, AParam);
  };
  SetPrintGrid(FGrid);
  FPopupCategory = new QMenu(this);
  FPopupCategory->setObjectName(QStringLiteral("PopupCategory"));
  FButtonCategory = new QToolButton(this);
  FButtonCategory->setObjectName(QStringLiteral("ButtonCategory"));
  FButtonCategory->setText(QStringLiteral("全て"));
  FButtonCategory->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonCategory->setMenu(FPopupCategory);
  FButtonCategory->setMinimumWidth(120);
  FButtonCategory->hide();
  connect(
      FButtonCategory, &QToolButton::clicked, this, Guarded([this] {
        FPopupCategory->popup(FButtonCategory->mapToGlobal(QPoint(0, FButtonCategory->height())));
      }));
  SetInformationTypes({});
}

TCostDetailForm::~TCostDetailForm() {
  FGrid->OnGetCellParam = nullptr;
}

void TCostDetailForm::InitControls() {
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("経費科目別詳細"));
  SetImageName(QStringLiteral("money10"));
  SetStaffSelectType(tstNone);
  SetTaxSelectType(tstNone);
  SetTaxType(ttInclude);
  SetInformationTypes({});
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  PlaceCategoryButton();
}

void TCostDetailForm::BuildTermSelector() {
  // The base deletes what its bar holds: the button waits outside meanwhile.
  FButtonCategory->setParent(this);
  FButtonCategory->hide();
  TCustomTotalizationForm::BuildTermSelector();
  PlaceCategoryButton();
}

void TCostDetailForm::PlaceCategoryButton() {
  QWidget* bar = PanelTermSelector();
  if (!bar) return;
  int right = 0;
  for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != FButtonCategory && !control->isHidden())
      right = std::max(right, control->x() + control->width());
  FButtonCategory->setParent(bar);
  FButtonCategory->setFixedHeight(ButtonRefresh()->height());
  FButtonCategory->move(right + 8, ButtonRefresh()->y());
  FButtonCategory->show();
  bar->setMinimumWidth(FButtonCategory->x() + FButtonCategory->width() + 4);
}

void TCostDetailForm::RefreshForm() {
  TCustomTotalizationForm::RefreshForm();
  BuildCategoryMenus();
}

void TCostDetailForm::BuildCategoryMenus() {
  LoadExpenseCategories(Database(), FCategories);
  FPopupCategory->clear();
  auto add = [this](const QString& ACaption, const QString& AKey) {
    QAction* item = FPopupCategory->addAction(ACaption);
    item->setToolTip(AKey);
    connect(item, &QAction::triggered, this, Guarded([this, AKey] { SetCategoryKey(AKey); }));
  };
  for (TMasterItem* category : FCategories) add(category->Name(), category->Key());
  add(QStringLiteral("全て"), QString());
}

void TCostDetailForm::SetCategoryKey(const QString& AValue) {
  if (FCategoryKeySet && AValue == FCategoryKey) return;
  FCategoryKeySet = true;
  FCategoryKey = AValue;
  if (HasContext() && FCategories.Count() == 0) LoadExpenseCategories(Database(), FCategories);
  const QString name = AValue.isEmpty()
                           ? QStringLiteral("全て")
                           : TBaseList<TMasterItem>::FindName(FCategories, AValue, true);
  FButtonCategory->setText(name);
  SetTitle(QStringLiteral("経費科目別詳細( ") + name + QStringLiteral(" )"));
  if (HasContext()) RefreshData();
}

// Entries, then the category sums and the total: rows of different kinds.
void TCostDetailForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  if (FCategories.Count() == 0) LoadExpenseCategories(Database(), FCategories);
  FGrid->Clear(true);
  TPelokDatabase& db = Database();
  const TQueryResult rows =
      LoadCostEntries(db, ShopKey(), FCategoryKey, Term().StartDate(), Term().EndDate());
  std::vector<TCostCategorySums> sums(size_t(FCategories.Count()));
  TCostCategorySums total;
  QHash<QString, QString> dealers;
  FGrid->SetRowCount(rows.RecordCount() + FCategories.Count() + 3);
  int row = 1;
  TDateTime lastDate = -1;
  TRowReader reader(rows);
  for (int i = 0; i < rows.RecordCount(); ++i, ++row) {
    reader.SetRow(i);
    const TDateTime date = DateOf(reader.Time(QStringLiteral("date")));
    const qint64 withoutTax = reader.Int64(QStringLiteral("priceWithoutTax"));
    const qint64 tax = reader.Int64(QStringLiteral("priceTax"));
    const qint64 withTax = reader.Int64(QStringLiteral("priceWithTax"));
    FGrid->SetCells(cdKey, row, reader.Str(QStringLiteral("cashKey")));
    if (date != lastDate)
      FGrid->SetCells(cdDate, row, FormatDateTime(QStringLiteral("m月d日(ddd)"), date));
    lastDate = date;
    FGrid->SetCells(cdTime, row,
                    THMTime(reader.Int(QStringLiteral("time"))).ToString(QStringLiteral("hh:nn")));
    FGrid->SetCells(
        cdStaff, row,
        TBaseList<TStaff>::FindName(Staffs(), reader.Str(QStringLiteral("staffKey")), true));
    FGrid->SetCells(cdWithoutTax, row, CostAmount(withoutTax));
    FGrid->SetCells(cdTax, row, CostAmount(tax));
    FGrid->SetCells(cdWithTax, row, CostAmount(withTax));
    const QString categoryKey = reader.Str(QStringLiteral("categoryKey"));
    for (int c = 0; c < FCategories.Count(); ++c) {
      if (FCategories[c]->Key() != categoryKey) continue;
      FGrid->SetCells(cdCategory, row, FCategories[c]->Name());
      sums[size_t(c)].Add(withoutTax, tax, withTax);
    }
    FGrid->SetCells(cdMemo, row, reader.Str(QStringLiteral("memo")));
    const QString dealerKey = reader.Str(QStringLiteral("dealerKey"));
    if (!dealerKey.isEmpty()) {
      auto found = dealers.find(dealerKey);
      if (found == dealers.end())
        found = dealers.insert(dealerKey, db.GetDealerName(dealerKey, true));
      FGrid->SetCells(cdDealer, row, *found);
    }
    // The total sums each amount as the entries hold it, so it agrees with the columns.
    total.Add(withoutTax, tax, withTax);
  }
  auto summary = [&](const QString& AName, const TCostCategorySums& ASums) {
    FGrid->SetCells(cdDate, row, AName);
    FGrid->SetCells(cdStaff, row, QString::number(ASums.Count) + QStringLiteral("件"));
    FGrid->SetCells(cdWithoutTax, row, CostAmount(ASums.WithoutTax));
    FGrid->SetCells(cdTax, row, CostAmount(ASums.Tax));
    FGrid->SetCells(cdWithTax, row, CostAmount(ASums.WithTax));
    ++row;
  };
  if (FCategoryKey.isEmpty())
    for (int c = 0; c < FCategories.Count(); ++c)
      if (sums[size_t(c)].Count > 0) summary(FCategories[c]->Name(), sums[size_t(c)]);
  summary(QStringLiteral("合計"), total);
  FGrid->SetRowCount(std::max(2, row));
}

void TCostDetailForm::CostDetailGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const bool entry = !FGrid->Cells(cdKey, ARow).isEmpty();
  if (!entry) {
    AParam.Alignment = taRightJustify;
    return;
  }
  if (ACol == cdKey) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = CostImageIndex(QStringLiteral("money10"));
  } else if (ACol == cdTime) {
    AParam.Alignment = taCenter;
  } else if (ACol >= cdWithoutTax && ACol <= cdWithTax) {
    AParam.Alignment = taRightJustify;
  }
}

TTermCostDetailForm::TTermCostDetailForm(QWidget* AParent) : TCostDetailForm(AParent) {
  setObjectName(QStringLiteral("TermCostDetailForm"));
  Term().SetMode(tmMonth);
}

TDayCostDetailForm::TDayCostDetailForm(QWidget* AParent) : TCostDetailForm(AParent) {
  setObjectName(QStringLiteral("DayCostDetailForm"));
  Term().SetMode(tmDay);
}

void TDayCostDetailForm::InitControls() {
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCostDetailForm::InitControls();
}

}  // namespace pelok
