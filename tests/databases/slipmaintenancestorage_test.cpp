/*
 * Puts a database into a known wrong state, runs one maintenance pass of the slip storage over it
 * and compares what the rows, the progress reports and the log then hold. Rows come from raw
 * inserts where the test needs values that do not fit together, or from SaveSlip where the pass
 * has to agree with a normal save. Recorder turns progress calls into strings in FReports, and
 * table contents are flattened with GROUP_CONCAT into one ordered string, so a single comparison
 * also shows the rows that had to stay untouched.
 */
#include <gtest/gtest.h>

#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipMaintenanceStorageTest : public test::TStorageTest {
 protected:
  // The progress reports and the database log lines of one run.
  TDataProgressProc Recorder() {
    // The lambda keeps the fixture's this pointer, so it must not outlive the test. It leaves the
    // bool reference as the caller set it.
    return [this](TObject*, int AMax, bool&, const QString& AMsg, int APosition) {
      // One report becomes maximum/message/position, so the first of two steps reads
      // "2/message/1".
      FReports << QStringLiteral("%1/%2/%3").arg(AMax).arg(AMsg).arg(APosition);
    };
  }
  // Nothing here empties the log table, so the lines of several runs in one test add up in id
  // order.
  QString LogLines() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(level,':',message) ORDER BY id SEPARATOR '|') "
        "FROM log");
  }
  void Item(const QString& AKey, const QString& ASlip, int ACompany, int AKind, int ACount,
            const QString& AService, int AAggregates, const QString& ACategory,
            const QString& ACustomer, int ADeleted = 0, int APaid = 1, int ACut = 0,
            int AStraight = 0) {
    // The two-string calls of arg fill two markers in one pass, so the first text is not searched
    // for markers again. Marker %9 stands without quotes because its argument brings them along: a
    // null ACustomer becomes SQL NULL, while an empty but non-null one becomes ''.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip_item(companyID,slipKey,itemKey,kind,count,serviceKey,"
                       "aggregates,categoryKey,customerKey,deleted,isPaid,isCut,isColor,isPerm,"
                       "isTreatment,isStraight) VALUES (%1,'%2','%3',%4,%5,'%6',%7,'%8',%9,%10,"
                       "%11,%12,0,0,0,%13)")
            .arg(ACompany)
            .arg(ASlip, AKey)
            .arg(AKind)
            .arg(ACount)
            .arg(AService)
            .arg(AAggregates)
            .arg(ACategory, ACustomer.isNull() ? QStringLiteral("NULL") : "'" + ACustomer + "'")
            .arg(ADeleted)
            .arg(APaid)
            .arg(ACut)
            .arg(AStraight));
  }
  // AAggregates is text so that a test can pass NULL as well as a number. The fixed updateTime of
  // 2020 is the mark by which a test sees whether a pass has written the row again.
  void Slip(const QString& AKey, int ACompany, const QString& ACustomer,
            const QString& AAggregates) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,slipKey,customerKey,aggregates,"
                                      "deleted,updateTime) VALUES (%1,'%2','%3',%4,0,"
                                      "'2020-01-01 00:00:00')")
                           .arg(ACompany)
                           .arg(AKey, ACustomer, AAggregates));
  }
  QStringList FReports;
};

// The item step has to come before the slip step. Item a goes from 0 to 6, the param3 of its
// category, and only then does slip 12_3_1 become 6|1=7; the 16 of the deleted item c stays out.
TEST_F(SlipMaintenanceStorageTest, AggregatesFillMissingItemBitsThenOrThemOntoSlips) {
  FDatabase->ExecSQL("INSERT INTO master(masterKey,param3,deleted) VALUES ('CATEGORY_12_1','6',0)");
  Slip("12_3_1", 12, "C1", "0");
  Slip("12_3_2", 12, "C1", "9");  // already the OR of its items
  Slip("12_3_3", 12, "C1", "NULL");
  Slip("99_3_1", 99, "C1", "0");  // another company
  Item("a", "12_3_1", 12, 0, 1, "H", 0, "CATEGORY_12_1", "C1");
  Item("b", "12_3_1", 12, 0, 1, "H", 1, "CATEGORY_12_1", "C1");  // keeps its own bits
  Item("c", "12_3_1", 12, 0, 1, "H", 16, "", "C1", 1);           // deleted: not ORed
  Item("d", "12_3_2", 12, 0, 1, "H", 9, "", "C1");
  // An aggregate of -1 counts as missing just as 0 does, so this item takes the 6 and passes it on
  // to a slip whose own value is NULL.
  Item("e", "12_3_3", 12, 0, 1, "H", -1, "CATEGORY_12_1", "C1");
  Item("f", "99_3_1", 99, 0, 1, "H", 0, "CATEGORY_12_1", "C1");
  FDb->ResetAggregates(Recorder());
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(itemKey,aggregates) ORDER BY itemKey) FROM slip_item"),
            "a6,b1,c16,d9,e6,f0");
  // The digit after the colon is 1 where updateTime has moved on from 2020. Slip 12_3_2 already
  // holds 9 and keeps its old time, so only slips whose value changes are stamped.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(slipKey,'=',aggregates,':',updateTime>'2021-01-01') "
                "ORDER BY slipKey) FROM slip"),
            "12_3_1=7:1,12_3_2=9:0,12_3_3=6:1,99_3_1=0:0");
  EXPECT_EQ(FReports.join('|'),
            "0/集計カテゴリデータ保守を開始します/0|0/集計カテゴリデータ保守が完了しました/1");
  EXPECT_EQ(LogLines(),
            "6:集計カテゴリデータ保守開始|6:伝票明細データの集計カテゴリ情報を更新しました|"
            "6:伝票データの集計カテゴリ情報を更新しました");
}

TEST_F(SlipMaintenanceStorageTest, ItemsTakeTheCustomerOfTheirSlipOnlyWhereItDiffers) {
  Slip("12_3_1", 12, "C1", "0");
  Slip("12_3_2", 12, "C2", "0");
  Item("a", "12_3_1", 12, 0, 1, "H", 0, "", "OLD");
  Item("b", "12_3_1", 12, 0, 1, "H", 0, "", "C1");
  // A null QString stores NULL. In SQL a plain <> against NULL is not true, so the comparison in
  // the pass has to treat NULL as different for this row to receive C2.
  Item("c", "12_3_2", 12, 0, 1, "H", 0, "", QString());
  Item("d", "12_3_9", 12, 0, 1, "H", 0, "", "KEEP");  // no slip row
  // Two rows change: a from OLD and c from NULL. Row b already agrees with its slip, and row d has
  // no slip to take a customer from.
  EXPECT_EQ(FDb->ResetCustomerKeyOfSlipItem(Recorder()), 2);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(itemKey,'=',customerKey) ORDER BY itemKey) FROM "
                "slip_item"),
            "a=C1,b=C1,c=C2,d=KEEP");
  // A second run finds nothing left to change. It also shows that an empty callback is accepted,
  // which is why FReports below holds the reports of the first run alone, while the log holds the
  // start line of both.
  EXPECT_EQ(FDb->ResetCustomerKeyOfSlipItem(nullptr), 0);
  EXPECT_EQ(FReports.join('|'),
            "0/伝票明細データの顧客情報保守を開始します/0|0/"
            "伝票明細データの顧客情報保守が完了しました/1");
  EXPECT_EQ(LogLines(), "6:伝票明細データの顧客情報保守開始|6:伝票明細データの顧客情報保守開始");
}

TEST_F(SlipMaintenanceStorageTest, MenuCountsAreTheCountsOfTechnicalAndRetailLines) {
  // Each service starts with counts of 7 and all flags at 1, values that none of the item rows
  // below would produce together, so a row the pass skipped is easy to recognise.
  auto service = [&](const QString& AKey, const QString& ASlip, const QString& AService,
                     int ACompany = 12, int ADeleted = 0) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip_service(companyID,slipKey,slipServiceKey,"
                       "serviceKey,techCount,itemCount,isTech,isItem,isCut,"
                       "isStraight,deleted) VALUES (%1,'%2','%3','%4',7,7,1,1,1,1,%5)")
            .arg(ACompany)
            .arg(ASlip, AKey, AService)
            .arg(ADeleted));
  };
  service("s1", "12_3_1", "H");  // one technical line, two retail lines
  // The last three arguments are deleted, paid and cut. The cut flag on this one line is enough to
  // give s1 its isCut.
  Item("a", "12_3_1", 12, 0, 1, "H", 0, "", "C", 0, 1, 1);
  Item("b", "12_3_1", 12, 1, 1, "H", 0, "", "C");
  Item("c", "12_3_1", 12, 1, 1, "H", 0, "", "C");
  service("s2", "12_3_1", "N");  // one course line: no technical, no retail count
  // Kind 2 adds to neither count, yet its straight flag still reaches the service: s2 ends with
  // zero counts and isStraight 1.
  Item("d", "12_3_1", 12, 2, 1, "N", 0, "", "C", 0, 1, 0, 1);
  service("s3", "12_3_2", "H");  // three of one technical line, a deleted retail line
  Item("e", "12_3_2", 12, 0, 3, "H", 0, "", "C");
  Item("f", "12_3_2", 12, 1, 1, "H", 0, "", "C", 1);
  service("s4", "12_3_3", "H");  // no item rows: keeps its values
  service("s5", "99_3_1", "H", 99);
  Item("g", "99_3_1", 99, 0, 1, "H", 0, "", "C");
  // The result covers s1, s2 and s3. Service s4 has no item rows and s5 belongs to company 99, so
  // both keep their 7/7.
  EXPECT_EQ(FDb->ResetMenuCountToService(Recorder()), 3);
  EXPECT_EQ(
      Str("SELECT GROUP_CONCAT(CONCAT_WS('/',slipServiceKey,techCount,itemCount,isTech,"
          "isItem,isCut,isStraight) ORDER BY slipServiceKey SEPARATOR ' ') FROM slip_service"),
      "s1/1/2/1/1/1/0 s2/0/0/0/0/0/1 s3/3/0/1/0/0/0 s4/7/7/1/1/1/1 s5/7/7/1/1/1/1");
  EXPECT_EQ(FReports.join('|'),
            "0/来店種別メニュー数データ保守を開始します/0|0/"
            "来店種別メニュー数データ保守が完了しました/1");
  EXPECT_EQ(LogLines(), "6:来店種別メニュー数データ保守開始");
}

TEST_F(SlipMaintenanceStorageTest, SummariesOfTheFixedMonthsAreRegenerated) {
  // Without slips of those months: a maximum of 0, completion at position 0, both lines.
  EXPECT_EQ(FDb->ResetSlipSummaries(Recorder()), 0);
  EXPECT_EQ(FReports.join('|'),
            "0/伝票サマリの再生成を開始しています/0|0/伝票サマリの再生成が完了しました/0");
  EXPECT_EQ(LogLines(),
            "6:伝票サマリの再生成開始:201608 >> 201609|6:伝票サマリの再生成完了:201608 >> 201609");

  test::TPinnedClock clock(EncodeDate(2016, 10, 20));
  // The first two dates lie inside the months 201608 to 201609, and October 1 is the first day
  // after them. The saves number the slips in this order, 12_3_1 to 12_3_3.
  for (TDate date : {EncodeDate(2016, 8, 10), EncodeDate(2016, 9, 30), EncodeDate(2016, 10, 1)}) {
    TSlip slip;
    slip.SetShopID(3);
    slip.SetDate(date);
    slip.SetStatus(ssPaid);
    auto* service = new TSlipService();
    service->SetKey("SERVICE_12_1");
    slip.Services().Add(service);
    auto* item = new TSlipItem(&slip);
    item->SetKey("MENU_12_1");
    item->SetServiceKey("SERVICE_12_1");
    item->SetCount(1);
    item->SetPrice(TPrice(1000, 100, 1100));
    slip.Items().Add(item);
    slip.Calc();
    FDb->SaveSlip(slip, false);
  }
  const QString saved = Str("SELECT summary FROM slip WHERE slipKey='12_3_1'");
  ASSERT_FALSE(saved.isEmpty());
  // The order of the two updates matters. All slips first get the key 'kept', then all but 12_3_2
  // get a stale summary and the key 'old', which leaves 12_3_2 as the one slip with a correct
  // summary.
  FDatabase->ExecSQL("UPDATE slip SET updateKey='kept'");
  FDatabase->ExecSQL("UPDATE slip SET summary='stale',updateKey='old' WHERE slipKey<>'12_3_2'");
  FReports.clear();
  // The result counts the slips of the two months that were gone through, not the rows written:
  // 12_3_2 is included although its summary needs no change.
  EXPECT_EQ(FDb->ResetSlipSummaries(Recorder()), 2);
  EXPECT_EQ(FReports.join('|'),
            "2/伝票サマリの再生成を開始しています/0|2/伝票サマリの再生成中.../1|"
            "2/伝票サマリの再生成中.../2|2/伝票サマリの再生成が完了しました/2");
  // The changed summary is written back and stamped, an unchanged one is not; one outside
  // the months is not touched.
  // (The save's own text leaves the update key empty; the run writes the row's key.)
  EXPECT_EQ(Str("SELECT summary FROM slip WHERE slipKey='12_3_1'")
                .replace("\r\nUpdateKey=12_3\r\n", "\r\nUpdateKey=\r\n")
                .toStdString(),
            saved.toStdString());
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(slipKey,':',updateKey) ORDER BY slipKey) FROM slip")
                .toStdString(),
            "12_3_1:12_3,12_3_2:kept,12_3_3:old");
}

TEST_F(SlipMaintenanceStorageTest, MenuCountsAgreeWithWhatTheSlipSaveWrote) {
  test::TPinnedClock clock(EncodeDate(2024, 6, 1));
  // Ties stCut to the aggregate bit 1 before the slip is calculated and saved, so that the line
  // with aggregates 1 below marks its service as a cut.
  TechTypeAggregates.SetValue(stCut, 1);
  TSlip slip;
  slip.SetShopID(3);
  slip.SetDate(EncodeDate(2024, 5, 10));
  slip.SetStatus(ssPaid);
  for (const char* key : {"SERVICE_12_1", "SERVICE_12_2"}) {
    auto* service = new TSlipService();
    service->SetKey(key);
    service->SetStaffKey("STAFF_12_1");
    slip.Services().Add(service);
  }
  // The menu key is numbered from the lines already present, so the four calls give MENU_12_1 to
  // MENU_12_4. The service key decides which service a line is counted for.
  auto line = [&](const char* AService, TMenuKind AKind, int ACount, int AAggregates) {
    auto* item = new TSlipItem(&slip);
    item->SetKey(QStringLiteral("MENU_12_%1").arg(slip.Items().Count() + 1));
    item->SetServiceKey(AService);
    item->SetKind(AKind);
    item->SetCount(ACount);
    item->SetAggregates(AAggregates);
    slip.Items().Add(item);
  };
  line("SERVICE_12_1", mkTech, 2, 1);
  line("SERVICE_12_1", mkItem, 3, 0);
  line("SERVICE_12_1", mkCourse, 1, 0);
  line("SERVICE_12_2", mkCourse, 1, 0);
  slip.Calc();
  FDb->SaveSlip(slip, false);
  const QString saved =
      Str("SELECT GROUP_CONCAT(CONCAT_WS('/',serviceKey,techCount,itemCount,isTech,isItem,isCut) "
          "ORDER BY slipServiceKey SEPARATOR ' ') FROM slip_service");
  // Pinning the saved values keeps the final comparison from passing when the save and the pass
  // are wrong in the same way. Course lines add nothing, so the second service is all zeros.
  EXPECT_EQ(saved, "SERVICE_12_1/2/3/1/1/1 SERVICE_12_2/0/0/0/0/0");
  // Each column now differs from the saved value in at least one row: isCut is wrong for the first
  // service, isTech and isItem for the second, the counts for both.
  FDatabase->ExecSQL("UPDATE slip_service SET techCount=9,itemCount=9,isTech=1,isItem=1,isCut=0");
  FDb->ResetMenuCountToService(nullptr);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('/',serviceKey,techCount,itemCount,isTech,isItem,"
                "isCut) ORDER BY slipServiceKey SEPARATOR ' ') FROM slip_service"),
            saved);
}

}  // namespace
}  // namespace pelok
