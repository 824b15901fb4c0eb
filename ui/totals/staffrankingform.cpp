/*
 * Ranks staff members over the term by the figures of a score table, for one shop or for all of
 * them. RefreshData builds the field list, has the table created and loads the ranking, writing
 * its progress to the local log. The tax mode is applied through the column names in OwnFields,
 * while the rank and deleted-staff filters go into the query. A change of those filters therefore
 * reads the existing table again, without building a new one. After a read, RankingRead keeps the
 * deleted flags from which RowIcon picks each row's image.
 */
#include "ui/totals/staffrankingform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>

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

// Does nothing without a log, so callers can pass the context's log on unchecked. ADebug separates
// the step traces from the notices that frame the table build.
void LocalLine(TLog* ALog, bool ADebug, const QString& AText) {
  if (!ALog) return;
  if (ADebug)
    ALog->AddDebug(AText);
  else
    ALog->AddNotice(AText);
}

}  // namespace

TStaffRankingForm::TStaffRankingForm(QWidget* AParent)
    : TRankingForm(AParent,
                   {.GridName = QStringLiteral("StaffTotalForm_Grid"),
                    // The icon, the name, the shop and the rank as stored.
                    .TextColumns = 4,
                    .FixedCaptions = QStringLiteral("ID,名前"),
                    .CsvID =
                        [this](const QString& AKey) {
                          return FormatFloat(StaffIDFormat(),
                                             GetIDFromKey(AKey, QStringLiteral("STAFF")));
                        },
                    .Store = RankingStoreOf(&ReadStaffRankingSettings, &WriteStaffRankingLastSort,
                                            &WriteStaffRankingDisplayCols)}) {
  setObjectName(QStringLiteral("StaffRankingForm"));
  // Adds to the options the base class has set instead of replacing them.
  Grid()->SetOptions(Grid()->Options() | goThumbTracking);
  FCBoxDefaultIsOwnStaff = new QCheckBox(QStringLiteral("初回表示は自店舗のみ表示"), GroupOption());
  FCBoxDefaultIsOwnStaff->setObjectName(QStringLiteral("CBoxDefaultIsOwnStaff"));
  FCBoxDefaultIsOwnStaff->adjustSize();
}

TStaffRankingForm::~TStaffRankingForm() = default;

void TStaffRankingForm::AddActions() {
  AddActionTable({
      SelectFieldsRow(),
      {&FActionDisplay, QStringLiteral("ActionDisplay"), QStringLiteral("表示設定"),
       [this] { ActionDisplayExecute(); }},
  });
  TCustomTotalizationForm::AddActions();
}

void TStaffRankingForm::InitControls() {
  TRankingForm::InitControls();
  SetTitle(QStringLiteral("スタッフランキング"));
  SetImageName(QStringLiteral("ios-people"));
  const TStaffRankingSettings settings = ReadStaffRankingSettings(LocalSetting());
  const QString& ranks = settings.DisplayRanks;
  // Splitting an empty string would give a list with one empty entry, which is not the same as no
  // rank filter; an empty setting therefore becomes an empty list.
  FDisplayRanks = ranks.isEmpty() ? QStringList() : ranks.split(QLatin1Char(','));
  FShowDeleted = settings.ShowDeleted;
  SetShopSelectType(tstAlways);
  SetStaffSelectType(tstNone);
  // This sets the shop for the first display: the account's own shop if the option is on,
  // otherwise an empty key, which stands for all shops. The user can still change it on the
  // screen.
  SetShopKey(settings.DefaultIsOwnStaff ? Account().ShopKey() : QString());
  // The action is created by AddActions, which must have run before this point.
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
  LoadAggregates();
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 2"));
  BuildRankingFields();
  LocalLine(log, false,
            QStringLiteral("スタッフランキングテーブルの作成開始 : ") + Term().AsString());
  {
    // The build's own messages go to the local log while it runs, and only then.
    TPelokDatabase& database = Database();
    // The handler captures the log pointer, which may be null; LocalLine copes with that.
    database.SetOnLog([log](TDatabase*, const QString& AMsg, int) { LocalLine(log, true, AMsg); });
    // The destructor removes the handler when the block is left, also when the table build throws.
    // Without it the database would go on sending later, unrelated messages to this log.
    struct TResetLog {
      TPelokDatabase& Database;
      ~TResetLog() { Database.SetOnLog(nullptr); }
    } reset{database};
    // Unlike the shop table, this one is built without the tax mode. Its amounts are picked by
    // column suffix instead, so the suffix from OwnFields has to match a column of the table.
    SetRankingTableName(database.CreateStaffScoreTable(
        ShopKey(), Term().StartDate(), Term().EndDate(), AggregateCategories(), QString()));
  }
  LocalLine(log, false,
            QStringLiteral("スタッフランキングテーブルの作成終了 : ") + Term().AsString());
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 3"));
  LoadRanking();
  LocalLine(log, true, QStringLiteral("TStaffRankingForm.RefreshData Step 4"));
  UpdateInformation();
}

QList<QPair<QString, QString>> TStaffRankingForm::OwnFields() const {
  // Every mode other than ttInclude takes the columns without tax. For example,
  // "totalSales##TAX##" becomes "totalSalesWithTax" under ttInclude and "totalSalesWithoutTax"
  // otherwise; names without the marker stay unchanged.
  const QString tax =
      TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  QList<QPair<QString, QString>> fields;
  for (const auto& column : RankingColumns)
    fields.append({QString::fromUtf8(column[0]),
                   QString::fromLatin1(column[1]).replace(QStringLiteral("##TAX##"), tax)});
  return fields;
}

TQueryResult TStaffRankingForm::QueryRanking(int ASortCol, bool ASortDesc) {
  TStaffRankingQuery query;
  query.TableName = RankingTableName();
  query.ShowDeleted = FShowDeleted;
  query.RankKeys = FDisplayRanks;
  // Column 0 shows the icon in place of the key, so it is passed on as an empty sort column and
  // not as "staffKey".
  query.SortColumn = ASortCol > 0 ? RankingFields()[ASortCol].second : QString();
  query.SortDesc = ASortDesc;
  return LoadStaffRanking(Database(), query);
}

// Keeps one flag per data row, in the order of the ranking just read. The list is emptied first,
// so that no flags of a longer earlier ranking remain behind the new rows.
void TStaffRankingForm::RankingRead() {
  FRowDeleted.clear();
  const int deletedIndex = Ranking().FieldIndex(QStringLiteral("staffDeleted"));
  for (int row = 0; row < Ranking().RecordCount(); ++row)
    FRowDeleted << Ranking().Int(row, deletedIndex);
}

QString TStaffRankingForm::RowIcon(int ADataRow) const {
  // The size check covers a row for which no flag has been read yet; it gets the icon of an active
  // staff member.
  const bool deleted = ADataRow < FRowDeleted.size() && FRowDeleted[ADataRow] >= 1;
  return deleted ? QStringLiteral("ios-person-outline") : QStringLiteral("ios-person");
}

void TStaffRankingForm::ActionDisplayExecute() {
  TStaffRankingOptionParam param;
  param.RankKeys = FDisplayRanks.join(QLatin1Char(','));
  param.ShowDeleted = FShowDeleted;
  if (!TCommonDlg::ExecuteStaffRankingOption(param)) return;
  // Empty parts are skipped, so that clearing all ranks gives an empty list, just as InitControls
  // does with an empty setting. This also lets the comparison below recognise an unchanged choice.
  const QStringList ranks = param.RankKeys.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (ranks == FDisplayRanks && param.ShowDeleted == FShowDeleted) return;
  FDisplayRanks = ranks;
  FShowDeleted = param.ShowDeleted;
  TStaffRankingSettings settings;
  settings.ShowDeleted = FShowDeleted;
  settings.DisplayRanks = param.RankKeys;
  WriteStaffRankingDisplay(LocalSetting(), settings);
  // Ranks and deleted staff are filters of the query, so the score table of the last refresh is
  // read again and the costlier build is left out.
  LoadRanking();
}

}  // namespace pelok
