/*
 * Reports a shop's expenses over a term, first as totals by category, dealer or day, then as
 * single entries. The totals form reloads on each tab change: RefreshData queries the sums, builds
 * the column table for that tab and fills the one shared grid. Cell texts double as data, because
 * icons, CSV export and the jump to the details read the first column back. ActionDetailExecute
 * opens a detail form, hands it a category key and sends the date. The detail form lists the
 * entries and appends sum lines, which are recognised by their empty key. An empty category key
 * there stands for all categories.
 */
#include "ui/front/costforms.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "databases/cashbookstorage.h"
#include "databases/pelokdatabase.h"
#include "databases/storagerows.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/companies.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/staffs.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/front/frontscreens.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// These are the tab indexes of TabsMain and must follow the order in which the constructor adds
// the captions.
enum TCostTab : int { ctByCategory, ctByDealer, ctByDay };

QString CostAmount(qint64 AValue) {
  // The conversion to double is exact for whole amounts up to 2 to the 53rd power.
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The expense categories (direction -1) of the cash categories.
void LoadExpenseCategories(TPelokDatabase& ADatabase, TMasterList& AList) {
  ADatabase.LoadMasters(QStringLiteral("CASHCATEGORY"), AList, 0);
  // Runs from the end because Delete moves the later items down; going forward would skip the item
  // after each deleted one. Entries that are no cash category are dropped too.
  for (int i = AList.Count() - 1; i >= 0; --i) {
    auto* category = dynamic_cast<TCashCategory*>(AList[i]);
    if (!category || category->Direction() != -1) AList.Delete(i);
  }
}

int CostImageIndex(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  // Without a resource module the index is -1, the value the grid callbacks use for no image.
  return resources ? resources->ImageIndex(AName, 18) : -1;
}

// Indexed by the dealer kind stored in the result, so the order must match those kind numbers.
const char* const CostDealerImages[DealerKindCount] = {"android-cart", "fa-building", "folder66",
                                                       "person"};

// The count and amount columns of the result's sums, right-aligned; blank for a line
// without its row.
void AddCostSums(TColumnTable<int>& AColumns, const TQueryResult& ARows,
                 std::function<int(int)> AResultRow) {
  // Each pair is a heading and the name of the result column it shows; all four must be in the
  // result of both the category and the dealer query.
  for (const auto& [caption, field] :
       {std::pair{"件数", "cnt"}, std::pair{"税抜金額", "priceWithoutTax"},
        std::pair{"消費税", "priceTax"}, std::pair{"税込金額", "priceWithTax"}}) {
    const QString name = QLatin1String(field);
    // The column functions keep a reference to ARows and run after this function returns, so the
    // result must outlive the columns; the callers pass the member FRows. The row function and the
    // field name are copied.
    AColumns.AddText(
        QString::fromUtf8(caption), 80,
        [&ARows, AResultRow, name](const int& ALine) {
          const int row = AResultRow(ALine);
          return row < 0 ? QString() : CostAmount(TRowReader(ARows, row).Int64(name));
        },
        taRightJustify);
  }
}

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
  // The grid callbacks are bound to this form, and the destructor detaches them again.
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("CostTotalForm_Grid"),
                     .RowSelect = true,
                     .StoreColWidths = true,
                     .FixedRows = 1,
                     .FixedCols = 0,
                     .CellParam = std::bind_front(&TCostTotalForm::CostTotalGridGetCellParam, this),
                     .SaveToCSV = std::bind_front(&TCostTotalForm::CostTotalSaveToCSV, this)});
  layout->addWidget(FGrid, 1);
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionDetailExecute(); }); };
  // Connected after the tabs and the grid exist: adding the first tab to a QTabBar already emits
  // currentChanged, which would otherwise run RefreshData without a grid.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { TabsMainChange(); }));
}

TCostTotalForm::~TCostTotalForm() {
  // The grid is a child widget and is destroyed after this destructor has run, so its callbacks
  // must not reach back into the form.
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSaveToCSV = nullptr;
  FGrid->OnDblClick = nullptr;
}

void TCostTotalForm::AddActions() {
  // The form's own action is added before those of the base class.
  AddActionTable({
      {&FActionDetail, QStringLiteral("ActionDetail"), QStringLiteral("詳細"),
       [this] { ActionDetailExecute(); }, QStringLiteral("選択した項目/日付の詳細を表示します"),
       QStringLiteral("list29")},
  });
  TCustomTotalizationForm::AddActions();
}

void TCostTotalForm::InitControls() {
  // The term is put into month mode before the base sets up its controls, and left alone when it
  // already is.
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
  // Set before the base refresh. The day table has one price per cell and no tax columns, so it is
  // the tab that gets the tax information; the others show the amounts with and without tax side
  // by side.
  SetInformationTypes(FTabsMain->currentIndex() == ctByDay ? TTotalInformationTypes{titTax}
                                                           : TTotalInformationTypes{});
  TCustomTotalizationForm::RefreshData();
  // Reloaded on every refresh, and needed before the switch: ShowByCategory takes its lines and
  // ShowDayByCategory its columns from this list.
  LoadExpenseCategories(Database(), FCashCategories);
  FGrid->Clear(false);
  switch (FTabsMain->currentIndex()) {
    case ctByDealer:
      ShowByDealer();
      break;
    case ctByDay:
      ShowDayByCategory();
      break;
    // Covers the category tab and also an index of -1, when no tab is current.
    default:
      ShowByCategory();
      break;
  }
}

// Rows in the categories' order with the sums the result has for each.
void TCostTotalForm::ShowByCategory() {
  FRows = LoadCostByCategory(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  // Finds the result row of a key, or -1. The roll-up row has a NULL category key, while entries
  // without a category have an empty one, so NULL is tested apart from the text; otherwise the
  // total could be taken for the uncategorised entries.
  auto find = [this](const QString& AKey, bool ARollUp) {
    TRowReader reader(FRows);
    for (int i = 0; i < FRows.RecordCount(); ++i) {
      reader.SetRow(i);
      if (reader.IsNull(QStringLiteral("categoryKey")) != ARollUp) continue;
      if (ARollUp || reader.Str(QStringLiteral("categoryKey")) == AKey) return i;
    }
    return -1;
  };
  FCategoryLines.clear();
  // Every category gets a line, even one without expenses: its row is then -1 and AddCostSums
  // leaves the amounts blank.
  for (TMasterItem* category : FCashCategories)
    FCategoryLines.push_back({category->Key(), category->Name(), find(category->Key(), false)});
  // The line for entries without a category, and likewise the total below, appear just when the
  // result has them.
  if (const int found = find(QString(), false); found >= 0)
    FCategoryLines.push_back({QString(), QStringLiteral("(未入力)"), found});
  if (const int found = find(QString(), true); found >= 0)
    FCategoryLines.push_back({QStringLiteral("TOTAL"), QStringLiteral("合計"), found});

  // Each tab has its own set of columns, so the table starts empty and isn't added to.
  FColumns = TColumnTable<int>();
  // The key is stored as the cell text although an icon is drawn there; the CSV export and
  // ActionDetailExecute read it back.
  FColumns.AddText(QString(), 28,
                   [this](const int& ALine) { return FCategoryLines[size_t(ALine)].Key; });
  FColumns.AddText(QStringLiteral("経費科目"), 160,
                   [this](const int& ALine) { return FCategoryLines[size_t(ALine)].Name; });
  AddCostSums(FColumns, FRows,
              [this](int ALine) { return FCategoryLines[size_t(ALine)].ResultRow; });
  FColumns.SetupGrid(*FGrid);
  // Undoes the two fixed columns that the day table leaves behind on the shared grid.
  FGrid->SetFixedCols(0);
  FColumns.FillIndexes(*FGrid, int(FCategoryLines.size()));
}

void TCostTotalForm::ShowByDealer() {
  FRows = LoadCostByDealer(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  // The roll-up line has no dealer key; a dealer without a name shows as not entered.
  enum TDealerLine { dlDealer, dlUnnamed, dlTotal };
  // The NULL key is tested first, so the total line is settled before its name is looked at and
  // can't be taken for an unnamed dealer.
  auto line = [this](int ARow) {
    TRowReader reader(FRows, ARow);
    if (reader.IsNull(QStringLiteral("dealerKey"))) return dlTotal;
    if (reader.Str(QStringLiteral("dealerName")).isEmpty()) return dlUnnamed;
    return dlDealer;
  };
  FColumns = TColumnTable<int>();
  FColumns.AddText(QString(), 28, [this, line](const int& ARow) {
    if (line(ARow) != dlDealer) return QString();
    const int kind = TRowReader(FRows, ARow).Int(QStringLiteral("dealerKind"));
    // Guards the array access below against a kind outside the known range; such a dealer shows no
    // icon.
    if (kind < 0 || kind >= DealerKindCount) return QString();
    // The image index travels as cell text, and CostTotalGridGetCellParam turns it back into a
    // number.
    return QString::number(CostImageIndex(QLatin1String(CostDealerImages[kind])));
  });
  FColumns.AddText(QStringLiteral("取引先"), 140, [this, line](const int& ARow) {
    switch (line(ARow)) {
      case dlTotal:
        return QStringLiteral("合計");
      case dlUnnamed:
        return QStringLiteral("(未入力)");
      default:
        return TRowReader(FRows, ARow).Str(QStringLiteral("dealerName"));
    }
  });
  FColumns.AddText(QStringLiteral("インボイス番号"), 120, [this, line](const int& ARow) {
    return line(ARow) != dlDealer ? QString()
                                  : TRowReader(FRows, ARow).Str(QStringLiteral("invoiceNo"));
  });
  // Lines and result rows are the same here, so the row function returns its argument.
  AddCostSums(FColumns, FRows, [](int ARow) { return ARow; });
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
}

// A cross table: a day per row, a category per column (made from the categories), the
// day's total before them and the totals line after the days.
void TCostTotalForm::ShowDayByCategory() {
  FDayStart = DateOf(Term().StartDate());
  // Both ends count: a term from the 1st to the 31st gives 31 - 1 + 1 = 31 days. An end before the
  // start gives 0, which leaves just the totals line.
  const int days = std::max(0, int(DateOf(Term().EndDate())) - int(FDayStart) + 1);
  const int categories = FCashCategories.Count();
  // Per line: the day's total, each category, then the entries without one.
  FDayAmounts.assign(size_t(days + 1), std::vector<qint64>(size_t(categories + 2), 0));
  // The line after the last day, at index days, collects the totals. With 3 categories each line
  // has 5 amounts: 0 is the sum, 1 to 3 the categories and 4 the entries without one.
  FRows = LoadCostByDayAndCategory(Database(), ShopKey(), Term().StartDate(), Term().EndDate());
  TRowReader reader(FRows);
  for (int i = 0; i < FRows.RecordCount(); ++i) {
    reader.SetRow(i);
    const int day = int(DateOf(reader.Time(QStringLiteral("date")))) - int(FDayStart);
    // Keeps a row dated outside the term from being written past the day lines or into the totals.
    if (day < 0 || day >= days) continue;
    const QString key = reader.Str(QStringLiteral("categoryKey"));
    int col = -1;
    if (key.isEmpty()) {
      col = categories + 1;
    } else {
      for (int c = 0; c < categories; ++c)
        if (FCashCategories[c]->Key() == key) col = c + 1;
    }
    // Assigned and not added, so this counts on the result having one row per day and category.
    if (col >= 0) FDayAmounts[size_t(day)][size_t(col)] = reader.Int64(QStringLiteral("price"));
  }
  std::vector<qint64>& totals = FDayAmounts[size_t(days)];
  // Each day's amounts are added across into its column 0 and down into the totals line. A day
  // with 300 and 200 gets 500 in front, and that 500 also goes into the grand total; column 0
  // starts at zero, so nothing is counted twice.
  for (int day = 0; day < days; ++day) {
    std::vector<qint64>& line = FDayAmounts[size_t(day)];
    for (size_t c = 1; c < line.size(); ++c) {
      line[0] += line[c];
      totals[c] += line[c];
    }
    totals[0] += line[0];
  }

  auto isTotal = [days](int ALine) { return ALine >= days; };
  FColumns = TColumnTable<int>();
  // The cell holds the full date. It is shortened to the day number just for drawing, because
  // ActionDetailExecute needs the whole date to open that day.
  FColumns.AddText(
      QStringLiteral("日"), 28,
      [this, isTotal](const int& ALine) {
        return isTotal(ALine) ? QString() : DateToStr(int(FDayStart) + ALine);
      },
      taCenter);
  FColumns.AddText(
      QStringLiteral("曜"), 28,
      [this, isTotal](const int& ALine) {
        return isTotal(ALine) ? QStringLiteral("計")
                              : FormatDateTime(QStringLiteral("ddd"), int(FDayStart) + ALine);
      },
      taCenter);
  // The amounts are read from FDayAmounts by position at display time, so that table and these
  // columns have to be rebuilt together.
  auto amount = [this](const QString& ACaption, int AIndex) {
    // Nothing spent shows as blank.
    FColumns.AddText(
        ACaption, 80,
        [this, AIndex](const int& ALine) {
          return FormatFloat(QStringLiteral(",#"),
                             double(FDayAmounts[size_t(ALine)][size_t(AIndex)]));
        },
        taRightJustify);
  };
  amount(QStringLiteral("出金計"), 0);
  for (int c = 0; c < categories; ++c) amount(FCashCategories[c]->Name(), c + 1);
  amount(QStringLiteral("(未入力)"), categories + 1);
  FColumns.SetupGrid(*FGrid);
  // Date and weekday stay in place while the category columns scroll sideways.
  FGrid->SetFixedCols(2);
  // One line more than there are days, for the totals.
  FColumns.FillIndexes(*FGrid, days + 1);
}

void TCostTotalForm::CostTotalGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  // The column table sets text and alignment first; the cases below then change the first column.
  FColumns.GetCellParam(ACol, ARow, AParam);
  switch (FTabsMain->currentIndex()) {
    case ctByCategory:
      if (ACol == 0) {
        AParam.DrawStyle = cdsImage;
        // The lines for uncategorised entries and for the total have no icon.
        AParam.ImageIndex = FGrid->Cells(0, ARow).isEmpty() || FGrid->Cells(0, ARow) == "TOTAL"
                                ? -1
                                : CostImageIndex(QStringLiteral("money10"));
      }
      break;
    case ctByDealer:
      if (ACol == 0) {
        AParam.DrawStyle = cdsImage;
        AParam.ImageIndex =
            FGrid->Cells(0, ARow).isEmpty() ? -1 : StrToIntDef(FGrid->Cells(0, ARow), -1);
      }
      break;
    default: {
      // Draws the date as its day alone, so the 7th shows as 7. The totals line has an empty first
      // cell, which doesn't parse, and keeps its text.
      TDateTime date = 0;
      if (ACol == 0 && TryStrToDate(AParam.Text, date))
        AParam.Text = FormatDateTime(QStringLiteral("d"), date);
      break;
    }
  }
}

void TCostTotalForm::CostTotalSaveToCSV(int ACol, int ARow, QString& AText) {
  // Replaces just the first column of the category tab, which shows icons on screen; all other
  // cells keep the text handed in.
  if (FTabsMain->currentIndex() != ctByCategory || ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  const QString key = FGrid->Cells(0, ARow);
  // Writes the numeric ID taken from the category key. The uncategorised and the total line have
  // no category of their own and get 0.
  AText = QString::number(key.isEmpty() || key == QLatin1String("TOTAL")
                              ? 0
                              : GetIDFromKey(key, QStringLiteral("CASHCATEGORY")));
}

void TCostTotalForm::ActionDetailExecute() {
  const int row = FGrid->Row();
  if (FTabsMain->currentIndex() == ctByCategory) {
    if (row < 1) return;
    QString key = FGrid->Cells(0, row);
    // The total's marker is no real key. Cleared, it makes the detail form list all categories.
    if (key == QLatin1String("TOTAL")) key.clear();
    if (!OpenFrontScreen(this, QStringLiteral("TTermCostDetailForm"), [key](TBaseChildForm* AForm) {
          if (auto* detail = dynamic_cast<TCostDetailForm*>(AForm)) detail->SetCategoryKey(key);
        }))
      return;
    // Sent after the screen has been opened, and skipped when it could not be.
    SendDateMessage(Term().StartDate());
    return;
  }
  TDateTime date = 0;
  // The day tab's first column parses as a date except on the totals line. Header, totals and
  // lines whose first cell is no date end with the request to choose one.
  if (row < 1 || !TryStrToDate(FGrid->Cells(0, row), date)) {
    ShowMessage(QStringLiteral("日付を選択してください"));
    return;
  }
  // The empty key makes the form cover all categories of the day, whatever category it may have
  // been showing.
  if (!OpenFrontScreen(this, QStringLiteral("TDayCostDetailForm"), [](TBaseChildForm* AForm) {
        if (auto* detail = dynamic_cast<TCostDetailForm*>(AForm)) detail->SetCategoryKey(QString());
      }))
    return;
  SendDateMessage(date);
}

// --- the details -----------------------------------------------------------------------

namespace {

// Running sums of one category or of all entries; the detail form fills them while it reads the
// rows.
struct TCostCategorySums {
  qint64 Count = 0;
  qint64 WithoutTax = 0;
  qint64 Tax = 0;
  qint64 WithTax = 0;
  void Add(qint64 AWithoutTax, qint64 ATax, qint64 AWithTax) {
    // Counts the entry whatever its amounts are, so a category with nothing but zero amounts still
    // gets its sum line.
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
  FGrid = NewReportGrid(ClientArea(), {.Name = QStringLiteral("CostDetailForm_Grid"),
                                       .RowSelect = true,
                                       .StoreColWidths = true,
                                       .FixedRows = 1,
                                       .FixedCols = 0,
                                       .CellParam = std::bind_front(
                                           &TCostDetailForm::CostDetailGridGetCellParam, this)});
  // The member pointer picks which amount of a line a column shows, so one function serves all
  // three. Unlike in the totals form, the columns are defined once and later just filled.
  auto amount = [this](const QString& ACaption, qint64 TDetailLine::*AField) {
    FColumns.AddText(
        ACaption, 80, [AField](const TDetailLine& ALine) { return CostAmount(ALine.*AField); },
        taRightJustify);
  };
  // A sum's line shows its name in the date column and its count in the staff column.
  FColumns.AddText(QString(), 28, [](const TDetailLine& ALine) { return ALine.Key; });
  // An empty key marks a sum line. A negative date shows as blank; RefreshData sets the date on
  // the first entry of each day, so that it isn't repeated down the list.
  FColumns.AddText(QStringLiteral("日付"), 160, [](const TDetailLine& ALine) {
    if (ALine.Key.isEmpty()) return ALine.Name;
    return ALine.Date < 0 ? QString() : FormatDateTime(QStringLiteral("m月d日(ddd)"), ALine.Date);
  });
  FColumns.AddText(
      QStringLiteral("時間"), 64,
      [](const TDetailLine& ALine) {
        return ALine.Key.isEmpty() ? QString()
                                   : THMTime(ALine.Time).ToString(QStringLiteral("hh:nn"));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("入力担当"), 120, [this](const TDetailLine& ALine) {
    if (ALine.Key.isEmpty()) return QString::number(ALine.Count) + QStringLiteral("件");
    return TBaseList<TStaff>::FindName(Staffs(), ALine.StaffKey, true);
  });
  amount(QStringLiteral("税別金額"), &TDetailLine::WithoutTax);
  amount(QStringLiteral("消費税"), &TDetailLine::Tax);
  amount(QStringLiteral("税込金額"), &TDetailLine::WithTax);
  FColumns.AddText(QStringLiteral("分類"), 100, [](const TDetailLine& ALine) {
    return ALine.Key.isEmpty() ? QString() : ALine.Name;
  });
  FColumns.AddText(QStringLiteral("内容"), 240,
                   [](const TDetailLine& ALine) { return ALine.Memo; });
  FColumns.AddText(QStringLiteral("取引先"), 240,
                   [](const TDetailLine& ALine) { return ALine.Dealer; });
  FColumns.SetupGrid(*FGrid);
  FGrid->SetRowCount(2);
  // Loaded after SetupGrid, so that stored column widths are applied to existing columns and not
  // overwritten by the defaults.
  FGrid->LoadDisplaySettings();
  layout->addWidget(FGrid, 1);
  FPopupCategory = new QMenu(this);
  FPopupCategory->setObjectName(QStringLiteral("PopupCategory"));
  FButtonCategory = new QToolButton(this);
  FButtonCategory->setObjectName(QStringLiteral("ButtonCategory"));
  FButtonCategory->setText(QStringLiteral("全て"));
  FButtonCategory->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonCategory->setMenu(FPopupCategory);
  FButtonCategory->setMinimumWidth(120);
  // Hidden until PlaceCategoryButton moves it into the term bar.
  FButtonCategory->hide();
  // In this popup mode the arrow alone opens the menu, so a click on the button's main part opens
  // it by hand at the same place.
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
  // The base has built the bar's controls anew, so the position is worked out again from where
  // they are now.
  PlaceCategoryButton();
}

void TCostDetailForm::PlaceCategoryButton() {
  QWidget* bar = PanelTermSelector();
  // Without a bar the button stays with the form; a later call from BuildTermSelector or
  // InitControls places it.
  if (!bar) return;
  int right = 0;
  // Finds the right edge of the visible controls. The button itself is left out, otherwise each
  // further call would push it along. With the last control at x 300 and 90 wide, the button goes
  // to 390 + 8 = 398.
  for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != FButtonCategory && !control->isHidden())
      right = std::max(right, control->x() + control->width());
  FButtonCategory->setParent(bar);
  FButtonCategory->setFixedHeight(ButtonRefresh()->height());
  FButtonCategory->move(right + 8, ButtonRefresh()->y());
  // Needed after each move, because setParent hides a widget.
  FButtonCategory->show();
  // Widens the bar so that the button isn't cut off, with a margin of 4.
  bar->setMinimumWidth(FButtonCategory->x() + FButtonCategory->width() + 4);
}

void TCostDetailForm::RefreshForm() {
  TCustomTotalizationForm::RefreshForm();
  BuildCategoryMenus();
}

void TCostDetailForm::BuildCategoryMenus() {
  LoadExpenseCategories(Database(), FCategories);
  // clear deletes the actions the menu owns, and their connections go with them, so rebuilding
  // doesn't leave duplicates.
  FPopupCategory->clear();
  auto add = [this](const QString& ACaption, const QString& AKey) {
    QAction* item = FPopupCategory->addAction(ACaption);
    item->setToolTip(AKey);
    // The key is copied into the handler, so it doesn't depend on FCategories, which is reloaded
    // here on every rebuild.
    connect(item, &QAction::triggered, this, Guarded([this, AKey] { SetCategoryKey(AKey); }));
  };
  for (TMasterItem* category : FCategories) add(category->Name(), category->Key());
  // The empty key selects all categories.
  add(QStringLiteral("全て"), QString());
}

void TCostDetailForm::SetCategoryKey(const QString& AValue) {
  // The flag tells a key not yet set from one set to empty. Without it a first call with an empty
  // key would return here and leave the title without its category part.
  if (FCategoryKeySet && AValue == FCategoryKey) return;
  FCategoryKeySet = true;
  FCategoryKey = AValue;
  // The name lookup needs the list, and the key can be set before RefreshForm has loaded it.
  if (HasContext() && FCategories.Count() == 0) LoadExpenseCategories(Database(), FCategories);
  const QString name = AValue.isEmpty()
                           ? QStringLiteral("全て")
                           : TBaseList<TMasterItem>::FindName(FCategories, AValue, true);
  FButtonCategory->setText(name);
  SetTitle(QStringLiteral("経費科目別詳細( ") + name + QStringLiteral(" )"));
  // Without a context there is no database to read; the key is kept, and the next RefreshData uses
  // it.
  if (HasContext()) RefreshData();
}

// Entries, then the category sums and the total.
void TCostDetailForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  if (FCategories.Count() == 0) LoadExpenseCategories(Database(), FCategories);
  TPelokDatabase& db = Database();
  // The key goes to the query as it is, so with a category chosen the rows and the total below
  // cover that category.
  const TQueryResult rows =
      LoadCostEntries(db, ShopKey(), FCategoryKey, Term().StartDate(), Term().EndDate());
  // Runs parallel to FCategories by index, so the list must not be reloaded before the sums have
  // been written out.
  std::vector<TCostCategorySums> sums(size_t(FCategories.Count()));
  TCostCategorySums total;
  QHash<QString, QString> dealers;
  std::vector<TDetailLine> lines;
  // The most lines there can be: 40 entries and 6 categories reserve 40 + 6 + 1 = 47, the last for
  // the total.
  lines.reserve(size_t(rows.RecordCount() + FCategories.Count() + 1));
  // No entry has this date, so the first line shows its own.
  TDateTime lastDate = -1;
  TRowReader reader(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    reader.SetRow(i);
    TDetailLine& line = lines.emplace_back();
    const TDateTime date = DateOf(reader.Time(QStringLiteral("date")));
    line.Key = reader.Str(QStringLiteral("cashKey"));
    // Compares with the previous entry alone, so it relies on the rows arriving grouped by date.
    if (date != lastDate) line.Date = date;
    lastDate = date;
    line.Time = reader.Int(QStringLiteral("time"));
    line.StaffKey = reader.Str(QStringLiteral("staffKey"));
    line.WithoutTax = reader.Int64(QStringLiteral("priceWithoutTax"));
    line.Tax = reader.Int64(QStringLiteral("priceTax"));
    line.WithTax = reader.Int64(QStringLiteral("priceWithTax"));
    const QString categoryKey = reader.Str(QStringLiteral("categoryKey"));
    // An entry whose category isn't in the list keeps an empty name and joins no category sum, yet
    // it still counts in the total.
    for (int c = 0; c < FCategories.Count(); ++c) {
      if (FCategories[c]->Key() != categoryKey) continue;
      line.Name = FCategories[c]->Name();
      sums[size_t(c)].Add(line.WithoutTax, line.Tax, line.WithTax);
    }
    line.Memo = reader.Str(QStringLiteral("memo"));
    const QString dealerKey = reader.Str(QStringLiteral("dealerKey"));
    if (!dealerKey.isEmpty()) {
      // Remembers each dealer's name, so a dealer with many entries is looked up in the database
      // once per refresh.
      auto found = dealers.find(dealerKey);
      if (found == dealers.end())
        found = dealers.insert(dealerKey, db.GetDealerName(dealerKey, true));
      line.Dealer = *found;
    }
    // The total sums each amount as the entries hold it, so it agrees with the columns.
    total.Add(line.WithoutTax, line.Tax, line.WithTax);
  }
  // Leaves Key empty on purpose: the columns and the cell callback recognise a sum line by that
  // and show name and count in place of date and staff.
  auto summary = [&lines](const QString& AName, const TCostCategorySums& ASums) {
    TDetailLine& line = lines.emplace_back();
    line.Name = AName;
    line.Count = ASums.Count;
    line.WithoutTax = ASums.WithoutTax;
    line.Tax = ASums.Tax;
    line.WithTax = ASums.WithTax;
  };
  // With a single category chosen its sum would repeat the total, so category sums appear just for
  // all categories, and there for those with entries.
  if (FCategoryKey.isEmpty())
    for (int c = 0; c < FCategories.Count(); ++c)
      if (sums[size_t(c)].Count > 0) summary(FCategories[c]->Name(), sums[size_t(c)]);
  // Added even when there are no entries, so the grid has at least this line.
  summary(QStringLiteral("合計"), total);
  FColumns.Fill(*FGrid, lines);
}

void TCostDetailForm::CostDetailGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  // The column table comes first; the alignment set below for sum lines has to override what it
  // gives.
  FColumns.GetCellParam(ACol, ARow, AParam);
  // The sums' lines stand right-aligned in every column.
  if (FGrid->Cells(0, ARow).isEmpty()) {
    AParam.Alignment = taRightJustify;
    return;
  }
  if (ACol == 0) {
    // The first cell holds the entry's key, and the icon is drawn in its place.
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = CostImageIndex(QStringLiteral("money10"));
  }
}

TTermCostDetailForm::TTermCostDetailForm(QWidget* AParent) : TCostDetailForm(AParent) {
  setObjectName(QStringLiteral("TermCostDetailForm"));
  // The term starts as a month, matching the totals form that opens this one with the start of its
  // term.
  Term().SetMode(tmMonth);
}

TDayCostDetailForm::TDayCostDetailForm(QWidget* AParent) : TCostDetailForm(AParent) {
  setObjectName(QStringLiteral("DayCostDetailForm"));
  // The same list for one day, opened from a line of the day table.
  Term().SetMode(tmDay);
}

void TDayCostDetailForm::InitControls() {
  // Day mode is restored if it has changed since the constructor, before the base sets up its
  // controls.
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCostDetailForm::InitControls();
}

}  // namespace pelok
