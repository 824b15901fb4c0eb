/*
 * Checks the settings of the totals, chart, transition, ranking and HTML screens against an ini
 * store. The first test runs a table of keys through the shared key check, with each row naming
 * its own section and a reader for one field. The second keeps one ini file open and calls the
 * writers one after another, comparing the stored keys of a section after the calls. Its steps
 * build on each other, because keys stored earlier stay in the file and count in the later
 * comparisons.
 */
#include "databases/settings/totalscreensettings.h"

#include <gtest/gtest.h>

#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TotalScreenSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // Each row holds a key, its default, the text to store, the text expected back and a reader. The
  // stored text has to read differently from the default, or a reader that ignores the store would
  // pass: ShowSummary defaults to true and therefore stores 0. A stored list replaces the default
  // one and is not merged with it, so ShopUsage goes from eight names to the single one stored.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"ApproachTotal",
       {"ShowAllCategory", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadApproachTotalSettings(A).ShowAllCategory;
        })}},
      {"WeekTotal", {"ShowSummary", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
                       return ReadWeekTotalSettings(A).ShowSummary;
                     })}},
      {"WorkTotal", {"TotalType", "0", "2", "2", test::Number([](const TCustomIniFile& A) {
                       return ReadWorkTotalSettings(A).TotalType;
                     })}},
      {"MenuTotal", {"StaffType", "0", "1", "1", test::Number([](const TCustomIniFile& A) {
                       return ReadMenuTotalSettings(A).StaffType;
                     })}},
      {"MenuTotal", {"ShowMenuTax", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
                       return ReadMenuTotalSettings(A).ShowMenuTax;
                     })}},
      {"TargetChart",
       {"ShopUsage",
        "技術客数,技術売上,店販売上,新規客数,カラー客数,パーマ客数,指名客数,次回予約客数",
        "技術売上", "技術売上",
        [](const TCustomIniFile& A) { return ReadTargetChartItems(A).ShopUsage; }}},
      {"TargetChart",
       {"StaffUsage",
        "技術客数,技術売上,店販売上,新規客数,カラー客数,パーマ客数,指名客数,次回予約客数",
        "指名客数", "指名客数",
        [](const TCustomIniFile& A) { return ReadTargetChartItems(A).StaffUsage; }}},
      {"TargetChart", {"FitMax", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
                         return ReadTargetChartSettings(A).FitMax;
                       })}},
      {"TargetTransition",
       {"Vertical", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadTargetTransitionSettings(A).Vertical;
        })}},
      {"TargetTransition",
       {"ScoreKey", "totalSales", "techSales", "techSales",
        [](const TCustomIniFile& A) { return ReadTargetTransitionSettings(A).ScoreKey; }}},
      {"SalesTransition",
       {"IsVertical", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadSalesTransitionSettings(A).IsVertical;
        })}},
      {"SalesTransition",
       {"GraphName", "", "総売上", "総売上",
        [](const TCustomIniFile& A) { return ReadSalesTransitionSettings(A).GraphName; }}},
      {"SalesTransition",
       {"DisplayNames", "", "総売上,総客数", "総売上,総客数",
        [](const TCustomIniFile& A) { return ReadSalesTransitionSettings(A).DisplayNames; }}},
      {"ShopRanking",
       {"LastSort", "総売上", "総客数", "総客数",
        [](const TCustomIniFile& A) { return ReadShopRankingSettings(A).LastSort; }}},
      {"ShopRanking",
       {"DisplayCols", "", "ID,店舗名", "ID,店舗名",
        [](const TCustomIniFile& A) { return ReadShopRankingSettings(A).DisplayCols; }}},
      {"StaffRanking",
       {"LastSort", "総売上", "指名客数", "指名客数",
        [](const TCustomIniFile& A) { return ReadStaffRankingSettings(A).LastSort; }}},
      {"StaffRanking",
       {"DisplayCols", "", "ID,名前", "ID,名前",
        [](const TCustomIniFile& A) { return ReadStaffRankingSettings(A).DisplayCols; }}},
      {"StaffRanking",
       {"DisplayRanks", "", "RANK0001,RANK0002", "RANK0001,RANK0002",
        [](const TCustomIniFile& A) { return ReadStaffRankingSettings(A).DisplayRanks; }}},
      {"StaffRanking",
       {"ShowDeleted", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadStaffRankingSettings(A).ShowDeleted;
        })}},
      {"StaffRanking",
       {"DefaultIsOwnStaff", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadStaffRankingSettings(A).DefaultIsOwnStaff;
        })}},
      {"Html",
       {"FolderName", "public", "C:/web", "C:/web",
        [](const TCustomIniFile& A) { return ReadHtmlTotalSettings(A).FolderName; }}},
      {"Html",
       {"StyleSheet", "pelok-default.css, ionicons", "a.css", "a.css",
        [](const TCustomIniFile& A) { return ReadHtmlTotalSettings(A).StyleSheet; }}},
      {"Html",
       {"Scripts", "", "chart.js", "chart.js",
        [](const TCustomIniFile& A) { return ReadHtmlTotalSettings(A).Scripts; }}},
  };
  // Rows differ in section, so each goes to the check alone, as a list of one case. The loop
  // variable does not hide the namespace test, because a name in front of :: is looked up among
  // namespaces and types, not variables.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// A screen writes its sort, its columns, its display choice and its options at different
// moments: each writer stores its own keys only, so a key the user never set stays unset.
TEST(TotalScreenSettingsTest, EachWriterOfARankingStoresOnlyItsOwnKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TStaffRankingSettings staff;
  staff.LastSort = QStringLiteral("総客数");
  WriteStaffRankingLastSort(ini, staff);
  // Only the sort is stored so far, although the struct passed in carries the other fields too.
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("StaffRanking")), QStringList{"LastSort"});
  staff.ShowDeleted = true;
  staff.DisplayRanks = QStringLiteral("RANK0001");
  WriteStaffRankingDisplay(ini, staff);
  WriteStaffRankingOptions(ini, staff);
  WriteStaffRankingDisplayCols(ini, staff);
  // Three more writers have added four keys. QStringList compares element by element, so this also
  // pins the order in which StoredKeys returns them, with LastSort from the first call still in
  // front.
  EXPECT_EQ(
      test::StoredKeys(ini, QStringLiteral("StaffRanking")),
      (QStringList{"LastSort", "ShowDeleted", "DisplayRanks", "DefaultIsOwnStaff", "DisplayCols"}));
  EXPECT_EQ(ReadStaffRankingSettings(ini).DisplayRanks, "RANK0001");

  TShopRankingSettings shop;
  shop.DisplayCols = QStringLiteral("ID,店舗名");
  WriteShopRankingDisplayCols(ini, shop);
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("ShopRanking")), QStringList{"DisplayCols"});
  // The section exists by now but holds DisplayCols alone, so LastSort still reads as its default.
  EXPECT_EQ(ReadShopRankingSettings(ini).LastSort, "総売上");

  TSalesTransitionSettings transition;
  transition.DisplayNames = QStringLiteral("総売上");
  WriteSalesTransitionDisplayNames(ini, transition);
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("SalesTransition")), QStringList{"DisplayNames"});
  WriteSalesTransitionSettings(ini, transition);
  // The settings writer adds IsVertical and GraphName, and DisplayNames from the call before is
  // still there and still first.
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("SalesTransition")),
            (QStringList{"DisplayNames", "IsVertical", "GraphName"}));

  // The rank selections the user named, in the order saved; a deleted one is gone.
  WriteRankSelection(ini, QStringLiteral("スタイリスト"), QStringLiteral("R1,R2"));
  WriteRankSelection(ini, QStringLiteral("アシスタント"), QStringLiteral("R3"));
  EXPECT_TRUE(RankSelectionExists(ini, QStringLiteral("スタイリスト")));
  // Two selections are stored at this point, and the delete has to remove the named one without
  // touching the other.
  DeleteRankSelection(ini, QStringLiteral("スタイリスト"));
  EXPECT_FALSE(RankSelectionExists(ini, QStringLiteral("スタイリスト")));
  TStringList selections;
  ReadRankSelections(ini, selections);
  // Each selection comes back as a name=ranks line ended by CR LF. Of R1,R2 and R3 only the second
  // entry is left, so the text is exactly one line.
  EXPECT_EQ(selections.Text(), "アシスタント=R3\r\n");

  // The chart's items for a shop and for a staff member are picked apart.
  TTargetChartItems items;
  items.StaffUsage = QStringLiteral("指名客数");
  WriteTargetChartStaffItems(ini, items);
  // ShopUsage must not appear: storing it here would freeze the shop's list although only the
  // staff list was chosen.
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("TargetChart")), QStringList{"StaffUsage"});
}

}  // namespace
}  // namespace pelok
