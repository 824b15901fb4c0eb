/*
 * Ranks the company's shops over the screen's term by the figures of a score table that the
 * database builds for that term. RefreshData loads the totals categories, builds the field list,
 * has the table created in the current tax mode and then loads the ranking from it. QueryRanking
 * looks up the sort column in that same field list, so the list and the table name must both be
 * set before a ranking is read.
 */
#include "ui/totals/shoprankingform.h"

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/shoprankingstorage.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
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

TShopRankingForm::TShopRankingForm(QWidget* AParent)
    : TRankingForm(AParent,
                   {.GridName = QStringLiteral("ShopRankingForm_Grid"),
                    // The icon, the name and the customer count as stored.
                    .TextColumns = 3,
                    .FixedCaptions = QStringLiteral("ID,店舗名"),
                    .CsvID =
                        [this](const QString& AKey) {
                          return FormatFloat(ShopIDFormat(), GetShopIDFromKey(AKey));
                        },
                    .Store = RankingStoreOf(&ReadShopRankingSettings, &WriteShopRankingLastSort,
                                            &WriteShopRankingDisplayCols)}) {
  setObjectName(QStringLiteral("ShopRankingForm"));
}

TShopRankingForm::~TShopRankingForm() = default;

void TShopRankingForm::InitControls() {
  TRankingForm::InitControls();
  SetTitle(QStringLiteral("店舗ランキング"));
  SetImageName(QStringLiteral("home"));
  // The ranking compares the shops with one another, so the screen offers neither a shop nor a
  // staff member to choose.
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
}

void TShopRankingForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  LoadAggregates();
  BuildRankingFields();
  // The tax mode goes into the table when it is created, which is why its sales columns need no
  // tax suffix. Another tax mode therefore needs a new table, not just another query.
  SetRankingTableName(Database().CreateShopScoreTable(Term().StartDate(), Term().EndDate(),
                                                      TaxType(), AggregateCategories(), QString()));
  LoadRanking();
}

QList<QPair<QString, QString>> TShopRankingForm::OwnFields() const {
  QList<QPair<QString, QString>> fields;
  for (const auto& column : ShopRankingColumns)
    fields.append({QString::fromUtf8(column[0]), QString::fromLatin1(column[1])});
  return fields;
}

// ASortCol indexes RankingFields directly and must lie within the list last built by
// BuildRankingFields. Column 0 gets no special treatment here: it is looked up like the others.
TQueryResult TShopRankingForm::QueryRanking(int ASortCol, bool ASortDesc) {
  return LoadShopRanking(Database(), RankingTableName(), RankingFields()[ASortCol].second,
                         ASortDesc);
}

QString TShopRankingForm::RowIcon(int) const {
  return QStringLiteral("home");
}

}  // namespace pelok
