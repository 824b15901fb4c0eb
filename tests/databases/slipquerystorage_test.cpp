/*
 * Checks the reading side of the slip storage, together with the changes of state and customer, on
 * slips written by a real save. Most tests call Saved, which stores the slip built by Visit and
 * returns its key, then bend single columns with raw SQL and look at what a query returns or a
 * change has written. The history test inserts bare rows instead, because it needs many slips with
 * chosen dates and flags. Several tests also pass keys with quotes, which must be matched as plain
 * values, and keys that do not exist, to fix what the caller gets back then.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "lib/errors.h"
#include "lib/sliptimeline.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "tests/support/sliploadfixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipQueryTest : public test::TSlipLoadTest {
 protected:
  void Exec(const QString& ASQL) { FDatabase->ExecSQL(ASQL); }
  // The key is read after the save. Each call stores a further slip of the same visit, so tests
  // that need several call it repeatedly.
  QString Saved() {
    auto slip = Visit();
    FDb->SaveSlip(*slip, true);
    return slip->Key();
  }
};

TEST_F(SlipQueryTest, TimelineOfADay) {
  const QString own = Saved();
  const QString other = Saved();
  // Gives this slip a customer of shop 5, which differs from the slip's own shop 3, and a staff
  // key in lower case for the comparison that ignores case further down.
  Exec("UPDATE slip SET customerShopID=5, staffKey='staff_12_2' WHERE slipKey='" + other + "'");
  const QString nobody = Saved();
  Exec("UPDATE slip SET staffKey='' WHERE slipKey='" + nobody + "'");

  TObjectList<TSlipTimeLineData> list;
  // An entry put in beforehand: the count of 3 after loading shows that this form of the call
  // replaces the contents of the list.
  list.Add(std::make_unique<TSlipTimeLineData>());
  EXPECT_EQ(FDb->LoadSlipTimeLines("12_3", EncodeDate(2024, 5, 10), list), 3);
  ASSERT_EQ(list.Count(), 3);
  const TSlipTimeLineData* entry = nullptr;
  // The entry is looked up by key, so the test does not depend on the order of the three slips,
  // which share the same times.
  for (const TSlipTimeLineData* data : list)
    if (data->Key() == own) entry = data;
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->CustomerInfo(), "[101] 山田 花子");
  EXPECT_EQ(entry->ItemsInfo(), "カット\r\nシャンプー\r\n");
  // Times compare as plain numbers of hour times 100 plus minute: 1000 is 10:00 and 1115 is 11:15.
  EXPECT_EQ(int(entry->Range().StartTime()), 1000);
  EXPECT_EQ(int(entry->Range().EndTime()), 1115);
  EXPECT_EQ(entry->Status(), ssPaid);
  EXPECT_TRUE(entry->TechTypes().Empty());
  for (const TSlipTimeLineData* data : list) {
    if (data->Key() == other) {
      // A customer registered at another shop gets the 他店 mark behind the code; the slip of the
      // own shop shows the bare [101].
      EXPECT_EQ(data->CustomerInfo(), "[101:他店] 山田 花子");
    }
  }

  // Under the staff: the keys compared ignoring case, the entry of nobody dropped.
  TObjectList<TStaff> staffs;
  for (const char* key : {"STAFF_12_1", "STAFF_12_2", "STAFF_12_3"}) {
    auto staff = std::make_unique<TStaff>();
    staff->SetKey(key);
    staffs.Add(std::move(staff));
  }
  // Two of the three slips find their staff. The one with an empty staff key is not counted
  // either.
  EXPECT_EQ(FDb->LoadSlipTimeLines("12_3", EncodeDate(2024, 5, 10), staffs), 2);
  // The entries hang on the staff as its Relative object. A staff without slips may have none
  // there, which the cast turns into a count of 0.
  auto entries = [&](int AIndex) {
    auto* lines = dynamic_cast<TObjectList<TSlipTimeLineData>*>(staffs[AIndex]->Relative());
    return lines ? lines->Count() : 0;
  };
  EXPECT_EQ(entries(0), 1);
  EXPECT_EQ(entries(1), 1);
  EXPECT_EQ(entries(2), 0);
  EXPECT_TRUE(staffs[0]->OwnsRelative());
  // A second read appends.
  FDb->LoadSlipTimeLines("12_3", EncodeDate(2024, 5, 10), staffs);
  // Unlike the plain list, the list under a staff is not emptied first, so callers who want a
  // fresh view have to start with fresh staff objects.
  EXPECT_EQ(entries(0), 2);
}

// The summary is read as ReadSummaryValue reads it: names in either case, the first line of
// a name, escaped values; menus up to MenuCount and no further than the lines go.
TEST_F(SlipQueryTest, TimelineReadsTheSummaryLines) {
  const QString key = Saved();
  struct TCase {
    const char* Summary;
    const char* Items;
    const char* Params;
  };
  // Backslashes pass three stages: the C++ literal, the SQL literal and the summary's own escapes.
  // Thus \\r reaches the column as a real line break, \\\\r as a backslash and an r that the
  // reader turns into a carriage return. In the second case [01] is not taken for index 1, so that
  // menu stays blank. In the third, MenuCount is 9 but the summary has two lines, so two menus
  // come out.
  const TCase cases[] = {
      {"menucount=2\\r\\nITEMS[1].name=B\\nItems[0].Name=A\\\\r\\rItems[0].Name=X\\r\\n"
       "customer.params=NEXT\\r\\nCustomer.Params=LOST",
       "A\r\r\nB\r\n", "NEXT"},
      {"MenuCount=3\\r\\nItems[01].Name=A\\r\\nItems[2].Name=C", "\r\n\r\nC\r\n", ""},
      {"MenuCount=9\\r\\nItems[0].Name=A", "A\r\n\r\n", ""},
      // Other characters around the ASCII names and escapes: a full-width letter makes
      // another name.
      {"MenuCount=1\\r\\nＩtems[0].Name=X\\r\\nItems[0].Name=カ\\\\\\\\ラ\\r\\n"
       "Customer.Params=次\\\\n",
       "カ\\ラ\r\n", "次\n"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    Exec(QStringLiteral("UPDATE slip SET summary='%1' WHERE slipKey='%2'")
             .arg(QString::fromUtf8(c.Summary), key));
    TObjectList<TSlipTimeLineData> list;
    ASSERT_EQ(FDb->LoadSlipTimeLines("12_3", EncodeDate(2024, 5, 10), list), 1);
    EXPECT_EQ(list[0]->ItemsInfo(), QString::fromUtf8(c.Items)) << c.Summary;
    EXPECT_EQ(list[0]->CustomerParams(), QString::fromUtf8(c.Params)) << c.Summary;
  }
}

// Moving to ssReserve leaves both times alone, ssWorking sets the start time to the clock and
// ssLeaved the leave time. The columns hold the hour without a leading zero, so 9:05 reads 905.
TEST_F(SlipQueryTest, StateChangesStampTheirTimes) {
  const QString key = Saved();
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 10, 9, 5, 0, 0));
  const QString times = "SELECT CONCAT_WS('/',status,startTime,leaveTime) FROM slip";
  EXPECT_TRUE(FDb->UpdateSlipState(key, ssReserve));
  EXPECT_EQ(Str(times), "0/1005/1115");
  EXPECT_TRUE(FDb->UpdateSlipState(key, ssWorking));
  EXPECT_EQ(Str(times), "3/905/1115");
  clock.Set(EncodeDateTime(2024, 5, 10, 13, 40, 0, 0));
  EXPECT_TRUE(FDb->UpdateSlipState(key, ssLeaved));
  EXPECT_EQ(Str(times), "5/905/1340");
  EXPECT_EQ(Str("SELECT updateKey FROM slip"), "12_3");
  // A key without a slip gives false, so callers can tell that nothing was changed.
  EXPECT_FALSE(FDb->UpdateSlipState("12_3_99", ssPaid));
}

TEST_F(SlipQueryTest, CustomerLookups) {
  const QString key = Saved();
  // Both variables start with values the lookup must overwrite. When the slip is not found they
  // are reset to an empty key and ctFree, so nothing from the earlier call survives.
  QString customerKey = "x";
  TCustomerType type = ctNew;
  EXPECT_TRUE(FDb->GetCustomerKey(key, customerKey, type));
  EXPECT_EQ(customerKey, FCustomer);
  EXPECT_EQ(type, ctFixed);
  EXPECT_FALSE(FDb->GetCustomerKey("12_3_99", customerKey, type));
  EXPECT_EQ(customerKey, "");
  EXPECT_EQ(type, ctFree);

  TStringList list;
  EXPECT_EQ(FDb->GetCustomerSlipKeyList(FCustomer, list, false), 1);
  // With false each line is key=date,staff,status; with true it is the key alone. The second call
  // reuses the list, and its first line is then the bare key, so old lines do not stay in front.
  EXPECT_EQ(list.Text(), key + "=2024/05/10,STAFF_12_1,4\r\n");
  EXPECT_EQ(FDb->GetCustomerSlipKeyList(FCustomer, list, true), 1);
  EXPECT_EQ(list.Strings(0), key);

  EXPECT_EQ(FDb->FindCustomerSlip(FCustomer, EncodeDate(2024, 5, 10)), key);
  EXPECT_EQ(FDb->FindCustomerSlip(FCustomer, EncodeDate(2024, 5, 11)), "");
  // A key is a value, never a piece of the statement.
  EXPECT_EQ(FDb->FindCustomerSlip("' OR ''='", EncodeDate(2024, 5, 10)), "");

  const QString memo = "前髪短め\r\n次回はカラー";
  EXPECT_TRUE(FDb->ExistSlipWithMemo("12_3", EncodeDate(2024, 5, 10), memo));
  EXPECT_FALSE(FDb->ExistSlipWithMemo("12_3", EncodeDate(2024, 5, 11), memo));
  EXPECT_FALSE(FDb->ExistSlipWithMemo("12_4", EncodeDate(2024, 5, 10), memo));
  // The memo has to match as a whole: its first line alone is not enough. Shop and date must match
  // too, and a deleted slip no longer counts.
  EXPECT_FALSE(FDb->ExistSlipWithMemo("12_3", EncodeDate(2024, 5, 10), "前髪短め"));
  EXPECT_FALSE(FDb->ExistSlipWithMemo("12_3", EncodeDate(2024, 5, 10), "' OR ''='"));
  Exec("UPDATE slip SET deleted=1 WHERE slipKey='" + key + "'");
  EXPECT_FALSE(FDb->ExistSlipWithMemo("12_3", EncodeDate(2024, 5, 10), memo));
}

TEST_F(SlipQueryTest, SlipRowOfAKeyBindsTheKey) {
  const QString key = Saved();
  TQueryResult row = FDb->SelectSlipRow(key);
  ASSERT_EQ(row.RecordCount(), 1);
  EXPECT_EQ(row.Value(0, "slipKey").toString(), key);
  EXPECT_EQ(row.Value(0, "customerName").toString(), "山田 花子");
  EXPECT_GE(row.FieldIndex("summary"), 0);

  // A key holding a quote is a value: it finds its own slip and nothing else.
  const QString quoted = "12_3_9'9";
  // The C++ literal sends \' to the server, which stores a single quote. Since the only slip now
  // has the new key, the old key finds nothing at the end.
  Exec("UPDATE slip SET slipKey='12_3_9\\'9' WHERE slipKey='" + key + "'");
  row = FDb->SelectSlipRow(quoted);
  ASSERT_EQ(row.RecordCount(), 1);
  EXPECT_EQ(row.Value(0, "slipKey").toString(), quoted);
  EXPECT_EQ(FDb->SelectSlipRow("' OR ''='").RecordCount(), 0);
  EXPECT_EQ(FDb->SelectSlipRow(key).RecordCount(), 0);
}

// The new ID 7 and shop 4 agree with the parts of CUSTOMER_12_4_7, while the code depends on the
// shop of each slip: 701 where customer_shop has a row for it, NULL for the slip moved to shop
// 12_8. An empty name leaves the stored name in place.
TEST_F(SlipQueryTest, ChangeSlipCustomerMovesEverySlipAndItsRows) {
  const QString first = Saved();
  const QString second = Saved();
  // A slip of a shop that has no shop row of its own.
  Exec("UPDATE slip SET shopKey='12_8', shopID=8 WHERE slipKey='" + second + "'");
  Exec(
      "INSERT INTO customer_shop(customerKey,shopKey,code,deleted) VALUES "
      "('CUSTOMER_12_4_7','12_3','701',0)");
  const QString rows =
      "SELECT GROUP_CONCAT(CONCAT_WS('/',slipKey,customerKey,customerID,customerShopID,"
      "IFNULL(customerCode,'NULL'),customerName,customerType,updateKey) ORDER BY slipKey) FROM "
      "slip";
  // The key set on the account here must turn up as updateKey in the moved slips.
  FAccount.SetUpdateKey("12_3_move");
  const int changed = FDb->ChangeSlipCustomer(FCustomer, "CUSTOMER_12_4_7", "");
  EXPECT_EQ(Str(rows), first + "/CUSTOMER_12_4_7/7/4/701/山田 花子/0/12_3_move," + second +
                           "/CUSTOMER_12_4_7/7/4/NULL/山田 花子/0/12_3_move");
  for (const char* table :
       {"slip_ap", "slip_claim", "slip_item", "slip_itemstaff", "slip_service", "slip_work"})
    EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE customerKey<>'CUSTOMER_12_4_7'")
                      .arg(table)),
              0)
        << table;
  // The summary repeats the customer key as text, so it has to be rewritten along with the
  // columns. The underscores in the key act as LIKE wildcards, which only makes this check for
  // leftovers wider.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE summary LIKE '%" + FCustomer + "%'"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE summary LIKE '%Customer.Key=CUSTOMER_12_4_7%'"),
            2);
  const qint64 detailRows = Int(
      "SELECT (SELECT COUNT(*) FROM slip_ap)+(SELECT COUNT(*) FROM slip_item)+(SELECT COUNT(*) "
      "FROM slip_itemstaff)+(SELECT COUNT(*) FROM slip_service)+(SELECT COUNT(*) FROM slip_work)");
  // The result counts rows across tables: the two slips plus each detail row that moved with them.
  EXPECT_EQ(changed, 2 + detailRows);

  // With a name: the name is written and the type kept.
  Exec("UPDATE slip SET customerType=3");
  FDb->ChangeSlipCustomer("CUSTOMER_12_4_7", "CUSTOMER_12_3_9", "佐藤 一郎");
  // DISTINCT folds equal slips into one, so a single group shows that both slips ended with the
  // same key, name and type.
  EXPECT_EQ(
      Str("SELECT GROUP_CONCAT(DISTINCT CONCAT_WS('/',customerKey,customerName,customerType)) "
          "FROM slip"),
      "CUSTOMER_12_3_9/佐藤 一郎/3");
}

TEST_F(SlipQueryTest, ChangeSlipCustomerIsOneTransaction) {
  Saved();
  // The trigger makes the update fail at slip_work, one of several tables the change has to write.
  // Whatever was written before that point must be taken back.
  Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON slip_work FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'");
  EXPECT_THROW(FDb->ChangeSlipCustomer(FCustomer, "CUSTOMER_12_4_7", "x"), EDatabaseError);
  // Comparing the rows of the old customer with all rows of the table shows that none has moved,
  // without relying on how many rows the fixture saves.
  for (const char* table : {"slip", "slip_ap", "slip_item", "slip_service", "slip_work"})
    EXPECT_EQ(
        Int(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE customerKey='%2'").arg(table, FCustomer)),
        Int(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)))
        << table;
}

TEST_F(SlipQueryTest, CardPlaceholders) {
  const QString key = Saved();
  // The empty shortName makes #店舗表示名# fall back to the full name 本店, while the staff row below has
  // a short name and shows it.
  Exec("INSERT INTO shop(companyID,shopID,shopKey,name,shortName) VALUES (12,3,'12_3','本店','')");
  Exec(
      "INSERT INTO staff(companyID,staffID,staffKey,familyName,firstName,shortName) VALUES "
      "(12,1,'STAFF_12_1','鈴木','次郎','ジロー')");
  Exec("UPDATE customer_point SET beforePoint=10,usePoint=3,getPoint=5,afterPoint=12");
  // The first entry is replaced in its place at index 0 and the second, which the call does not
  // know, is kept: the map is added to, not rebuilt.
  TStringList map;
  map.Add("#顧客名#=前の値");
  map.Add("#その他#=残る");
  EXPECT_EQ(FDb->GetSlipParams(key, map), 1);
  // The day placeholders count on from the slip's date and wrap into later months: May 10 plus 120
  // days is September 7. They end at 120, so +121 gives an empty value.
  const QList<QPair<QString, QString>> expected = {
      {"#顧客名#", "山田 花子"}, {"#顧客姓#", "山田"},
      {"#顧客ID#", "101"},       {"#日付#", "2024/05/10"},
      {"#日付+1#", "05/11"},     {"#日付+120#", "09/07"},
      {"#時刻#", "11:10"},       {"#日付時刻#", "2024/05/10 11:10"},
      {"#店舗名#", "本店"},      {"#店舗表示名#", "本店"},
      {"#担当者#", "鈴木 次郎"}, {"#担当責任者#", "鈴木 次郎"},
      {"#担当者姓#", "鈴木"},    {"#担当者表示名#", "ジロー"},
      {"#ポイント#", "12"},      {"#前回ポイント#", "10"},
      {"#使用ポイント#", "3"},   {"#取得ポイント#", "5"},
      {"#合計ポイント#", "12"},  {"#その他#", "残る"}};
  for (const auto& [name, value] : expected)
    EXPECT_EQ(map.Values(name), value) << name.toStdString();
  EXPECT_EQ(map.Values("#日付+121#"), "");
  EXPECT_EQ(map.IndexOfName("#顧客名#"), 0);

  // For an unknown slip the placeholders are still filled, from a zero date: 1899/12/30, and two
  // days later 01/01.
  TStringList empty;
  FDb->GetSlipParams("12_3_99", empty);
  EXPECT_EQ(empty.Values("#日付#"), "1899/12/30");
  EXPECT_EQ(empty.Values("#日付+2#"), "01/01");
  EXPECT_EQ(empty.Values("#ポイント#"), "0");
}

TEST_F(SlipQueryTest, SourceSlipInfoInFixedJapaneseFormats) {
  const QString key = Saved();
  Exec(
      "INSERT INTO shop(companyID,shopID,shopKey,name,shortName) VALUES (12,3,'12_3','本店','本')");
  // Without a list to fill the answer is false, even though the slip exists.
  EXPECT_FALSE(FDb->GetSourceSlipInfo(key, nullptr));
  const QLocale before;
  // Under a German default locale the date and weekday must still come out in the Japanese form.
  // The old default is put back before the first assertion that can leave the test, so a failure
  // does not carry the German locale into later tests.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TStringList info;
  info.Add("Old=1");
  const bool found = FDb->GetSourceSlipInfo(key, &info);
  QLocale::setDefault(before);
  ASSERT_TRUE(found);
  EXPECT_EQ(info.Names(0), "ShopID");
  EXPECT_EQ(info.Values("Old"), "");
  EXPECT_EQ(info.Values("SlipKey"), key);
  EXPECT_EQ(info.Values("ShopName"), "本");
  EXPECT_EQ(info.Values("CustomerCode"), "101");
  EXPECT_EQ(info.Values("CustomerShopID"), "3");
  EXPECT_EQ(info.Values("Date"), "2024/05/10");
  EXPECT_EQ(info.Values("DateInfo"), "2024年5月10日(金)");
  EXPECT_EQ(info.Values("PaidTime"), "11:10");
  EXPECT_EQ(info.Values("VisitTime"), "10:00");
  EXPECT_EQ(info.Values("IsPaid"), "1");
  EXPECT_EQ(info.Values("IsTech"), "1");
  EXPECT_EQ(info.Values("IsItem"), "1");
  // A failed lookup also empties the list, so no values of the previous slip remain in it.
  EXPECT_FALSE(FDb->GetSourceSlipInfo("12_3_99", &info));
  EXPECT_EQ(info.Count(), 0);
}

// One raw slip row: the history reads nothing but these columns.
void AddHistorySlip(TDatabase& ADatabase, const QString& AKey, const QString& ACustomer,
                    const QString& AShop, const QString& ADate, int AStatus, bool APaid,
                    bool AValid = true, bool ADeleted = false) {
  // The values are bound by name, with the flags turned into 0 or 1. Staff and summary are the
  // same for each row, which lets the test check them on any result.
  ADatabase.ExecSQL(
      "INSERT INTO slip(slipKey,customerKey,shopKey,date,staffKey,status,isPaid,isValid,deleted,"
      "summary) VALUES (:KEY,:CUSTOMER,:SHOP,:DATE,'STAFF_12_1',:STATUS,:PAID,:VALID,:DELETED,"
      "'カット')",
      {{"KEY", AKey},
       {"CUSTOMER", ACustomer},
       {"SHOP", AShop},
       {"DATE", ADate},
       {"STATUS", AStatus},
       {"PAID", int(APaid)},
       {"VALID", int(AValid)},
       {"DELETED", int(ADeleted)}});
}

TEST_F(SlipQueryTest, CustomerHistoryListsTheTenNewestOfItsKind) {
  const QString customer = "CUSTOMER_12_7";
  // Twelve paid visits in May, one per day, and the slips the history must leave out.
  for (int day = 1; day <= 12; ++day)
    AddHistorySlip(*FDatabase, QString("V%1").arg(day, 2, 10, QChar('0')), customer,
                   day % 2 ? "12_3" : "12_4", QString("2024-05-%1").arg(day, 2, 10, QChar('0')),
                   ssPaid, true);
  // These slips are dated after the twelve visits, so if one slipped past the filters it would
  // stand at the top of the result. The reservation R0 lies before the base date used below, R1
  // and R2 after it.
  AddHistorySlip(*FDatabase, "UNPAID", customer, "12_3", "2024-05-20", ssVisited, false);
  AddHistorySlip(*FDatabase, "INVALID", customer, "12_3", "2024-05-21", ssPaid, true, false);
  AddHistorySlip(*FDatabase, "GONE", customer, "12_3", "2024-05-22", ssPaid, true, true, true);
  AddHistorySlip(*FDatabase, "OTHER", "CUSTOMER_12_8", "12_3", "2024-05-23", ssPaid, true);
  AddHistorySlip(*FDatabase, "R1", customer, "12_3", "2024-06-01", ssReserve, false);
  AddHistorySlip(*FDatabase, "R2", customer, "12_4", "2024-06-02", ssReserve, false);
  AddHistorySlip(*FDatabase, "R0", customer, "12_3", "2024-05-05", ssReserve, false);

  auto keys = [](const QList<TSlipDatabase::TCustomerHistoryRow>& ARows) {
    QStringList result;
    for (const auto& row : ARows) result << row.SlipKey;
    return result.join(',');
  };
  const TDate base = EncodeDate(2024, 5, 10);
  // A base date of 0 means no date limit. Of the twelve visits the ten newest remain, newest
  // first, so V02 and V01 fall off.
  const auto all = FDb->LoadCustomerHistory(customer, "", false, 0);
  EXPECT_EQ(keys(all), "V12,V11,V10,V09,V08,V07,V06,V05,V04,V03");
  ASSERT_FALSE(all.isEmpty());
  EXPECT_EQ(all[0].ShopKey, "12_4");
  EXPECT_EQ(all[0].StaffKey, "STAFF_12_1");
  EXPECT_EQ(all[0].Summary, "カット");
  EXPECT_TRUE(SameDate(all[0].Date, EncodeDate(2024, 5, 12)));
  // Visits before the base date, of one shop.
  EXPECT_EQ(keys(FDb->LoadCustomerHistory(customer, "12_3", false, base)), "V09,V07,V05,V03,V01");
  // Reservations after the base date only.
  EXPECT_EQ(keys(FDb->LoadCustomerHistory(customer, "", true, base)), "R2,R1");
  EXPECT_EQ(keys(FDb->LoadCustomerHistory(customer, "", true, 0)), "R2,R1,R0");
  // Keys holding quotes are values, not statement text.
  EXPECT_TRUE(FDb->LoadCustomerHistory("x' OR '1'='1", "", false, 0).isEmpty());
  EXPECT_TRUE(FDb->LoadCustomerHistory(customer, "x' OR '1'='1", false, 0).isEmpty());
}

}  // namespace
}  // namespace pelok
