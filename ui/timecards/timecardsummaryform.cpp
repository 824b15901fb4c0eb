#include "ui/timecards/timecardsummaryform.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QSet>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/staffcountstorage.h"
#include "databases/totalsettings.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: shop rows each followed by their staff members' rows.
namespace pelok {

namespace {

const QString SummarySection = QStringLiteral("TimecardSummary");
const QColor SummaryDoneColor(78, 108, 254);
const QColor SummaryNoneColor(173, 173, 173);

}  // namespace

TTimecardSummaryForm::TTimecardSummaryForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimecardSummaryForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("TimecardSummaryForm_Grid"));
  layout->addWidget(FGrid);
  FGrid->SetReadOnly(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FShopImageIndex = resources->ImageIndex(QStringLiteral("home"), 18);
  }
  FGrid->SetColCount(8);
  FGrid->SetRowCount(2);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  const char* const headers[] = {"",     "店舗名",   "入力状況", "スタッフ数",
                                 "休み", "入力済み", "未入力",   "未入力スタッフ"};
  const int widths[] = {28, 160, 80, 80, 80, 80, 80, 300};
  for (int col = 0; col < 8; ++col) {
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
    FGrid->SetColWidths(col, widths[col]);
  }
  SetPrintGrid(FGrid);
  FCBoxShowPartStaff = new QCheckBox(QStringLiteral("パート従業員を含める"), GroupOption());
  FCBoxShowPartStaff->setObjectName(QStringLiteral("CBoxShowPartStaff"));
  SetAbilities(Abilities() | faAutoRefresh);
}

TTimecardSummaryForm::~TTimecardSummaryForm() {
  FGrid->OnGetCellParam = nullptr;
}

void TTimecardSummaryForm::AddActions() {
  FActionShopSelect = AddAction(QStringLiteral("ActionShopSelect"), QStringLiteral("店舗選択"),
                                [this] { ActionShopSelectExecute(); });
  FActionShopSelect->setToolTip(QStringLiteral("表示する店舗を選択します"));
  if (TResourceModule* resources = ResourceModule()) {
    QIcon icon;
    resources->AttachIcon(QStringLiteral("checkmark"), 18, icon);
    FActionShopSelect->setIcon(icon);
  }
  TCustomTotalizationForm::AddActions();
}

void TTimecardSummaryForm::InitControls() {
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("勤怠入力状況一覧"));
  SetImageName(QStringLiteral("checkmark"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  // Counts of staff members only: no amounts whose tax a note would tell.
  SetInformationTypes({});
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  FSelectedShops = LocalSetting()
                       .ReadString(SummarySection, QStringLiteral("Shops"), QString())
                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void TTimecardSummaryForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxShowPartStaff->setChecked(
      LocalSetting().ReadBool(SummarySection, QStringLiteral("ShowPartStaff"), true));
}

void TTimecardSummaryForm::SaveOptions() {
  LocalSetting().WriteBool(SummarySection, QStringLiteral("ShowPartStaff"),
                           FCBoxShowPartStaff->isChecked());
  TCustomTotalizationForm::SaveOptions();
}

void TTimecardSummaryForm::ActionShopSelectExecute() {
  TShopMultiSelectParam param;
  param.SelectedShops = FSelectedShops.join(QLatin1Char(','));
  if (!TCommonDlg::ExecuteShopMultiSelect(param)) return;
  FSelectedShops = param.SelectedShops.split(QLatin1Char(','), Qt::SkipEmptyParts);
  LocalSetting().WriteString(SummarySection, QStringLiteral("Shops"), param.SelectedShops);
  RefreshData();
}

void TTimecardSummaryForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FGrid->Clear(true);
  BuildShopRows();
  FillCounts();
}

void TTimecardSummaryForm::BuildShopRows() {
  std::vector<TShop*> shown;
  for (TShop* shop : Shops())
    if (FSelectedShops.isEmpty() || FSelectedShops.contains(shop->Key())) shown.push_back(shop);
  int row = 1;
  auto ensureRow = [this, &row] {
    if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
  };
  auto addShop = [&](TShop* AShop) {
    ensureRow();
    FGrid->SetCells(0, row, AShop->Key());
    FGrid->SetObjects(0, row, AShop);
    FGrid->SetCells(1, row, AShop->Name());
    ++row;
  };
  auto addGroup = [&](const QString& AName) {
    ensureRow();
    FGrid->SetCells(1, row, AName);
    ++row;
  };
  FGrid->SetRowCount(2);
  if (!ReadTotalSettings(LocalSetting()).EnabledSubsidiary) {
    for (TShop* shop : shown) addShop(shop);
  } else {
    std::vector<TShop*> unassigned = shown;
    for (const TMasterItem* subsidiary : Subsidiaries()) {
      if (subsidiary->Deleted()) continue;
      std::vector<TShop*> members;
      for (TShop* shop : shown)
        if (shop->SubsidiaryKey() == subsidiary->Key()) members.push_back(shop);
      if (members.empty()) continue;
      addGroup(subsidiary->Name());
      for (TShop* shop : members) {
        addShop(shop);
        std::erase(unassigned, shop);
      }
    }
    if (!unassigned.empty()) {
      if (row > 1) addGroup(QStringLiteral("未所属"));
      for (TShop* shop : unassigned) addShop(shop);
    }
  }
  FGrid->SetRowCount(std::max(2, row));
}

void TTimecardSummaryForm::FillCounts() {
  const TDate day = Term().StartDate();
  const bool withPart =
      LocalSetting().ReadBool(SummarySection, QStringLiteral("ShowPartStaff"), true);
  const QString format = QStringLiteral(",0");
  int widest = FGrid->ColWidths(7);
  const QFontMetrics metrics(FGrid->font());
  // Per shop row: its staff expected on the day and those who entered a card.
  struct TShopCounts {
    int Row = 0;
    int Expected = 0;
    int Entered = 0;
    std::vector<const TStaff*> Missing;
  };
  std::vector<TShopCounts> counts;
  QStringList missingKeys;
  for (int row = 1; row < FGrid->RowCount(); ++row) {
    auto* shop = dynamic_cast<TShop*>(FGrid->Objects(0, row));
    if (!shop) continue;
    TShopCounts shopCounts{row, 0, 0, {}};
    for (const TStaff* staff : Staffs()) {
      if (staff->Deleted() || !staff->CheckEnrolled(day) || staff->ShopKey() != shop->Key())
        continue;
      const TEmploymentKind kind = staff->EmploymentKind();
      if (kind == ekRegular || (withPart && kind == ekPart)) shopCounts.Missing.push_back(staff);
    }
    shopCounts.Expected = int(shopCounts.Missing.size());
    const QStringList entered =
        LoadTimeCardEnteredStaffKeys(Database(), shop->Key(), day, withPart);
    shopCounts.Entered = int(entered.size());
    std::erase_if(shopCounts.Missing,
                  [&entered](const TStaff* AStaff) { return entered.contains(AStaff->Key()); });
    for (const TStaff* staff : shopCounts.Missing) missingKeys << staff->Key();
    counts.push_back(std::move(shopCounts));
  }
  // Those off by their plan are not missing: every plan of the day in one read.
  TObjectList<TLegacySchedule> plans;
  Database().LoadSchedules(missingKeys, day, day, plans);
  QSet<QString> offKeys;
  for (const TLegacySchedule* plan : plans)
    if (plan->Shift() != tcsNormal) offKeys.insert(plan->SourceKey());
  for (TShopCounts& shopCounts : counts) {
    const int row = shopCounts.Row;
    const int expectedCount = shopCounts.Expected;
    const int off = int(std::erase_if(shopCounts.Missing, [&offKeys](const TStaff* AStaff) {
      return offKeys.contains(AStaff->Key());
    }));
    const std::vector<const TStaff*>& expected = shopCounts.Missing;
    const int working = expectedCount - off;
    const int enteredCount = shopCounts.Entered;
    FGrid->SetCells(3, row, FormatFloat(format, expectedCount));
    FGrid->SetCells(4, row, FormatFloat(format, off));
    FGrid->SetCells(5, row, FormatFloat(format, enteredCount));
    FGrid->SetCells(6, row, FormatFloat(format, working - enteredCount));
    if (working > 0 && working == enteredCount)
      FGrid->SetCells(2, row, QStringLiteral("完了"));
    else if (working < 1)
      FGrid->SetCells(2, row, QStringLiteral("-"));
    else
      FGrid->SetCells(2, row, FormatFloat(QStringLiteral("0%"), 100.0 * enteredCount / working));
    QStringList names;
    for (const TStaff* staff : expected) names << staff->DisplayName();
    const QString text = names.join(QLatin1Char('/'));
    FGrid->SetCells(7, row, text);
    widest = std::max(widest, metrics.horizontalAdvance(text) + 16);
  }
  FGrid->SetColWidths(7, widest);
}

void TTimecardSummaryForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const bool group = FGrid->Cells(0, ARow).isEmpty() && !FGrid->Cells(1, ARow).isEmpty();
  if (group) {
    AParam.BackColor = FGrid->FixedColColor();
    if (ACol >= 1) AParam.ExpandRect({edLeft});
    return;
  }
  if (ACol == 0 && !AParam.Text.isEmpty()) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = QString::number(FShopImageIndex);
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
  } else if (ACol == 2) {
    AParam.Alignment = taCenter;
    const QString text = FGrid->Cells(2, ARow);
    if (text == QLatin1String("完了")) AParam.TextColor = SummaryDoneColor;
    if (text == QLatin1String("-")) AParam.TextColor = SummaryNoneColor;
  } else if (ACol >= 3 && ACol <= 5) {
    AParam.Alignment = taRightJustify;
  }
}

}  // namespace pelok
