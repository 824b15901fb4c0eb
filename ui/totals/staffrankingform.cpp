#include "ui/totals/staffrankingform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/staffrankingstorage.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/menumasters.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/rankinglayout.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

// Caption and column of the fixed columns; a column ending in "##TAX##" takes the tax
// suffix of the screen's mode.
const char* const RankingColumns[][2] = {
    {"ID", "staffKey"},
    {"名前", "staffName"},
    {"店舗", "shopName"},
    {"ランク", "rankName"},
    {"総客数", "customerCount"},
    {"技術客数", "techCount"},
    {"店販客数", "itemCount"},
    {"指名客数", "namedCount"},
    {"非指名客数", "unNamedCount"},
    {"新規客数", "newCount"},
    {"再来客数", "returnCount"},
    {"固定客数", "fixedCount"},
    {"フリー客数", "freeCount"},
    {"紹介客数", "introCount"},
    {"男性客数", "maleCount"},
    {"女性客数", "femaleCount"},
    {"クレーム数", "claimCount"},
    {"総売上", "totalSales##TAX##"},
    {"技術売上", "techSales##TAX##"},
    {"店販売上", "itemSales##TAX##"},
    {"指名売上", "namedSales##TAX##"},
    {"非指名売上", "unNamedSales##TAX##"},
    {"新規売上", "newSales##TAX##"},
    {"再来売上", "returnSales##TAX##"},
    {"固定売上", "fixedSales##TAX##"},
    {"フリー売上", "freeSales##TAX##"},
    {"紹介売上", "introSales##TAX##"},
    {"男性売上", "maleSales##TAX##"},
    {"女性売上", "femaleSales##TAX##"},
    {"総単価", "totalAvg##TAX##"},
    {"技術単価", "techAvg##TAX##"},
    {"次回予約率", "RATE_nextReserved"},
    {"担当技術売上", "staffTechSales##TAX##"},
    {"担当店販売上", "staffItemSales##TAX##"},
    {"担当指名売上", "staffNamedSales##TAX##"},
    {"新規再来率", "RATE_newReturn"},
    {"再来固定率", "RATE_returnReturn"},
    {"固定再来率", "RATE_fixedReturn"},
    {"総再来率", "RATE_allReturn"},
    {"技術AP数", "techApCount"},
    {"技術AP売上", "techApSales##TAX##"},
    {"店販AP数", "itemApCount"},
    {"店販AP売上", "itemApSales##TAX##"},
    {"作業ポイント", "workPoint"},
    {"作業売上", "workPrice##TAX##"},
    {"作業比率売上", "perWorkTechSales##TAX##"},
};

void LocalLine(TLog* ALog, bool ADebug, const QString& AText) {
  if (!ALog) return;
  if (ADebug)
    ALog->AddDebug(AText);
  else
    ALog->AddNotice(AText);
}

}  // namespace

TStaffRankingForm::TStaffRankingForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("StaffRankingForm"));
  TTotalInformationTypes information = InformationTypes();
  information.Include(titReturnRate);
  SetInformationTypes(information);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("StaffTotalForm_Grid"),
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TStaffRankingForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TStaffRankingForm::GridSaveToCSV, this),
                         .FixedClick = std::bind_front(&TStaffRankingForm::GridFixedClick, this)});
  FGrid->SetOptions(FGrid->Options() | goThumbTracking);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
  FCBoxDefaultIsOwnStaff = new QCheckBox(QStringLiteral("初回表示は自店舗のみ表示"), GroupOption());
  FCBoxDefaultIsOwnStaff->setObjectName(QStringLiteral("CBoxDefaultIsOwnStaff"));
  FCBoxDefaultIsOwnStaff->adjustSize();
}

TStaffRankingForm::~TStaffRankingForm() = default;

void TStaffRankingForm::AddActions() {
  AddActionTable({
      {&FActionSelectFields, QStringLiteral("ActionSelectFields"), QStringLiteral("項目の選択"),
       [this] { ActionSelectFieldsExecute(); }, QStringLiteral("表示する集計項目を選択できます")},
      {&FActionDisplay, QStringLiteral("ActionDisplay"), QStringLiteral("表示設定"),
       [this] { ActionDisplayExecute(); }},
  });
  TCustomTotalizationForm::AddActions();
}

void TStaffRankingForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("スタッフランキング"));
  SetImageName(QStringLiteral("ios-people"));
  const TStaffRankingSettings settings = ReadStaffRankingSettings(LocalSetting());
  const QString& ranks = settings.DisplayRanks;
  FDisplayRanks = ranks.isEmpty() ? QStringList() : ranks.split(QLatin1Char(','));
  FShowDeleted = settings.ShowDeleted;
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  SetShopKey(settings.DefaultIsOwnStaff ? Account().ShopKey() : QString());
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FActionSelectFields->setIcon(NamedIcon(QStringLiteral("checkmark"), 18));
  FActionDisplay->setIcon(NamedIcon(QStringLiteral("ios-person"), 18));
}

void TStaffRankingForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxDefaultIsOwnStaff->setChecked(ReadStaffRankingSettings(LocalSetting()).DefaultIsOwnStaff);
}

void TStaffRankingForm::SaveOptions() {
  TCustomTotalizationForm::SaveOptions();
  TStaffRankingSettings settings;
  settings.DefaultIsOwnStaff = FCBoxDefaultIsOwnStaff->isChecked();
  WriteStaffRankingOptions(LocalSetting(), settings);
}

void TStaffRankingForm::RefreshData() {
  TLog* log = Context().LocalLog();
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 1"));
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 2"));
  BuildRankingFields();
  const QString lastSort = ReadStaffRankingSettings(LocalSetting()).LastSort;
  FSortCol = 0;
  for (int col = 0; col < FRankingFields.size(); ++col)
    if (FRankingFields[col].first == lastSort) FSortCol = col;
  FSortDesc = true;
  LocalLine(log, false,
            QStringLiteral("スタッフランキングテーブルの作成開始 : ") + Term().AsString());
  QList<TAggregateCategory*> categories;
  for (int i = 0; i < FAggregates.Count(); ++i)
    if (auto* category = dynamic_cast<TAggregateCategory*>(FAggregates.Items(i)))
      categories << category;
  {
    // The build's own messages go to the local log while it runs, and only then.
    TPelokDatabase& database = Database();
    database.SetOnLog([log](TDatabase*, const QString& AMsg, int) { LocalLine(log, true, AMsg); });
    struct TResetLog {
      TPelokDatabase& Database;
      ~TResetLog() { Database.SetOnLog(nullptr); }
    } reset{database};
    FRankingTableName = database.CreateStaffScoreTable(ShopKey(), Term().StartDate(),
                                                       Term().EndDate(), categories, QString());
  }
  LocalLine(log, false,
            QStringLiteral("スタッフランキングテーブルの作成終了 : ") + Term().AsString());
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 3"));
  LoadRanking();
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 4"));
  UpdateInformation();
}

void TStaffRankingForm::BuildRankingFields() {
  const QString tax =
      TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  FRankingFields.clear();
  for (const auto& column : RankingColumns)
    FRankingFields.append({QString::fromUtf8(column[0]),
                           QString::fromLatin1(column[1]).replace(QStringLiteral("##TAX##"), tax)});
  for (int i = 0; i < FAggregates.Count(); ++i)
    FRankingFields.append({FAggregates.Items(i)->Name() + QStringLiteral("比率"),
                           QStringLiteral("RATE_") + FAggregates.Items(i)->Key()});
  FDisplayFields =
      ReadRankingDisplay(ReadStaffRankingSettings(LocalSetting()).DisplayCols, FRankingFields);
  // The icon column, the name, the shop and the rank are texts; the figures are rates or
  // grouped numbers.
  FColumns = SetupRankingGrid(*FGrid, FRankingFields, 4, &FRanking, &FFieldIndexes);
}

void TStaffRankingForm::LoadRanking() {
  TStaffRankingQuery query;
  query.TableName = FRankingTableName;
  query.ShowDeleted = FShowDeleted;
  query.RankKeys = FDisplayRanks;
  query.SortColumn = FSortCol > 0 ? FRankingFields[FSortCol].second : QString();
  query.SortDesc = FSortDesc;
  FRanking = LoadStaffRanking(Database(), query);
  FFieldIndexes.clear();
  for (const auto& field : FRankingFields) FFieldIndexes << FRanking.FieldIndex(field.second);
  FRowDeleted.clear();
  const int deletedIndex = FRanking.FieldIndex(QStringLiteral("staffDeleted"));
  for (int row = 0; row < FRanking.RecordCount(); ++row)
    FRowDeleted << FRanking.Int(row, deletedIndex);
  FColumns.FillIndexes(*FGrid, FRanking.RecordCount());
  ApplyRankingDisplay(*FGrid, FDisplayFields);
  TStaffRankingSettings settings;
  settings.LastSort = FRankingFields[FSortCol].first;
  WriteStaffRankingLastSort(LocalSetting(), settings);
}

void TStaffRankingForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    RankingSortHeader(ACol, FSortCol, FSortDesc, palette(), AParam);
    return;
  }
  if (FGrid->Cells(0, ARow).isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    const bool deleted = ARow - 1 < FRowDeleted.size() && FRowDeleted[ARow - 1] >= 1;
    if (ResourceModule())
      AParam.ImageIndex = ResourceModule()->ImageIndex(
          deleted ? QStringLiteral("ios-person-outline") : QStringLiteral("ios-person"), 18);
  } else {
    FColumns.GetCellParam(ACol, ARow, AParam);
  }
}

void TStaffRankingForm::GridFixedClick(int ACol, int ARow) {
  if (RankingHeaderClick(ACol, ARow, FRankingFields.size(), FSortCol, FSortDesc)) LoadRanking();
}

void TStaffRankingForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  if (AText.isEmpty()) return;
  AText = FormatFloat(StaffIDFormat(), GetIDFromKey(AText, QStringLiteral("STAFF")));
}

void TStaffRankingForm::ActionSelectFieldsExecute() {
  TStaffRankingSettings settings;
  if (!SelectRankingFields(FRankingFields, QStringLiteral("ID,名前"), FDisplayFields,
                           settings.DisplayCols))
    return;
  WriteStaffRankingDisplayCols(LocalSetting(), settings);
  ApplyRankingDisplay(*FGrid, FDisplayFields);
}

void TStaffRankingForm::ActionDisplayExecute() {
  TStaffRankingOptionParam param;
  param.RankKeys = FDisplayRanks.join(QLatin1Char(','));
  param.ShowDeleted = FShowDeleted;
  if (!TCommonDlg::ExecuteStaffRankingOption(param)) return;
  const QStringList ranks = param.RankKeys.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (ranks == FDisplayRanks && param.ShowDeleted == FShowDeleted) return;
  FDisplayRanks = ranks;
  FShowDeleted = param.ShowDeleted;
  TStaffRankingSettings settings;
  settings.ShowDeleted = FShowDeleted;
  settings.DisplayRanks = param.RankKeys;
  WriteStaffRankingDisplay(LocalSetting(), settings);
  LoadRanking();
}

}  // namespace pelok
