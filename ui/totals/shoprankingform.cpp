#include "ui/totals/shoprankingform.h"

#include <QAction>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/shoprankingstorage.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/rankinglayout.h"
#include "ui/totals/totalscreens.h"

namespace pelok {

namespace {

// Caption and column of the fixed columns; the table holds the sales of the screen's tax
// mode without a suffix.
const char* const ShopRankingColumns[][2] = {
    {"ID", "shopKey"},
    {"店舗名", "shopName"},
    {"総客数", "customerCount"},
    {"技術客数", "techCount"},
    {"店販客数", "itemCount"},
    {"指名客数", "namedCount"},
    {"新規客数", "newCount"},
    {"再来客数", "returnCount"},
    {"固定客数", "fixedCount"},
    {"フリー客数", "freeCount"},
    {"紹介客数", "introducedCount"},
    {"男性客数", "maleCount"},
    {"女性客数", "femaleCount"},
    {"クレーム数", "claimCount"},
    {"総売上", "totalSales"},
    {"技術売上", "techSales"},
    {"店販売上", "itemSales"},
    {"指名売上", "namedSales"},
    {"新規売上", "newSales"},
    {"再来売上", "returnSales"},
    {"固定売上", "fixedSales"},
    {"フリー売上", "freeSales"},
    {"紹介売上", "introducedSales"},
    {"男性売上", "maleSales"},
    {"女性売上", "femaleSales"},
    {"総単価", "totalAvg"},
    {"技術単価", "techAvg"},
    {"次回予約率", "RATE_nextReserved"},
    {"新規再来率", "RATE_newReturn"},
    {"再来固定率", "RATE_returnReturn"},
    {"固定再来率", "RATE_fixedReturn"},
    {"総再来率", "RATE_allReturn"},
    {"技術AP件数", "techApCount"},
    {"技術AP売上", "techApSales"},
    {"商品AP個数", "itemApCount"},
    {"商品AP売上", "itemApSales"},
};

}  // namespace

TShopRankingForm::TShopRankingForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("ShopRankingForm"));
  TTotalInformationTypes information = InformationTypes();
  information.Include(titReturnRate);
  SetInformationTypes(information);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("ShopRankingForm_Grid"),
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TShopRankingForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TShopRankingForm::GridSaveToCSV, this),
                         .FixedClick = std::bind_front(&TShopRankingForm::GridFixedClick, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
}

TShopRankingForm::~TShopRankingForm() = default;

void TShopRankingForm::AddActions() {
  AddActionTable({
      {&FActionSelectFields, QStringLiteral("ActionSelectFields"), QStringLiteral("項目の選択"),
       [this] { ActionSelectFieldsExecute(); }, QStringLiteral("表示する集計項目を選択できます")},
  });
  TCustomTotalizationForm::AddActions();
}

void TShopRankingForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("店舗ランキング"));
  SetImageName(QStringLiteral("home"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FActionSelectFields->setIcon(NamedIcon(QStringLiteral("checkmark"), 18));
}

void TShopRankingForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  BuildRankingFields();
  const QString lastSort = ReadShopRankingSettings(LocalSetting()).LastSort;
  FSortCol = 0;
  for (int col = 0; col < FRankingFields.size(); ++col)
    if (FRankingFields[col].first == lastSort) FSortCol = col;
  FSortDesc = true;
  QList<TAggregateCategory*> categories;
  for (int i = 0; i < FAggregates.Count(); ++i)
    if (auto* category = dynamic_cast<TAggregateCategory*>(FAggregates.Items(i)))
      categories << category;
  FRankingTableName = Database().CreateShopScoreTable(Term().StartDate(), Term().EndDate(),
                                                      TaxType(), categories, QString());
  LoadRanking();
}

void TShopRankingForm::BuildRankingFields() {
  FRankingFields.clear();
  for (const auto& column : ShopRankingColumns)
    FRankingFields.append({QString::fromUtf8(column[0]), QString::fromLatin1(column[1])});
  for (int i = 0; i < FAggregates.Count(); ++i)
    FRankingFields.append({FAggregates.Items(i)->Name() + QStringLiteral("比率"),
                           QStringLiteral("RATE_") + FAggregates.Items(i)->Key()});
  FDisplayFields =
      ReadRankingDisplay(ReadShopRankingSettings(LocalSetting()).DisplayCols, FRankingFields);
  // The icon column, the name and the customer count are the stored texts; the further
  // figures are rates or grouped numbers.
  FColumns = SetupRankingGrid(*FGrid, FRankingFields, 3, &FRanking, &FFieldIndexes);
}

void TShopRankingForm::LoadRanking() {
  FRanking =
      LoadShopRanking(Database(), FRankingTableName, FRankingFields[FSortCol].second, FSortDesc);
  FFieldIndexes.clear();
  for (const auto& field : FRankingFields) FFieldIndexes << FRanking.FieldIndex(field.second);
  FColumns.FillIndexes(*FGrid, FRanking.RecordCount());
  ApplyRankingDisplay(*FGrid, FDisplayFields);
  TShopRankingSettings settings;
  settings.LastSort = FRankingFields[FSortCol].first;
  WriteShopRankingLastSort(LocalSetting(), settings);
}

void TShopRankingForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    RankingSortHeader(ACol, FSortCol, FSortDesc, palette(), AParam);
    return;
  }
  if (FGrid->Cells(0, ARow).isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    if (ResourceModule())
      AParam.ImageIndex = ResourceModule()->ImageIndex(QStringLiteral("home"), 18);
  } else {
    FColumns.GetCellParam(ACol, ARow, AParam);
  }
}

void TShopRankingForm::GridFixedClick(int ACol, int ARow) {
  if (RankingHeaderClick(ACol, ARow, FRankingFields.size(), FSortCol, FSortDesc)) LoadRanking();
}

void TShopRankingForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  if (AText.isEmpty()) return;
  AText = FormatFloat(ShopIDFormat(), GetShopIDFromKey(AText));
}

void TShopRankingForm::ActionSelectFieldsExecute() {
  TShopRankingSettings settings;
  if (!SelectRankingFields(FRankingFields, QStringLiteral("ID,店舗名"), FDisplayFields,
                           settings.DisplayCols))
    return;
  WriteShopRankingDisplayCols(LocalSetting(), settings);
  ApplyRankingDisplay(*FGrid, FDisplayFields);
}

}  // namespace pelok
