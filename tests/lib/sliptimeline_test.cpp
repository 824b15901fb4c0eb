/*
 * Checks the records built around a slip for the timeline and the next reservation.
 * TSlipTimeLineData copies its figures from a TSlip through ApplySlip or its constructor,
 * TNextReserve keeps visit time, leave time and length together, and both are sent through JSON
 * and compared with Equals. The next reservation also has a form of Name=value lines, whose rules
 * for times and missing values differ from those of the JSON. The last tests look up a list row's
 * services and build a message from a slip. Many expected values come from the pinned clock and
 * from the shared default length.
 */
#include "lib/sliptimeline.h"

#include <gtest/gtest.h>

#include "lib/defaults.h"
#include "lib/linememos.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipTimeLineTest : public ::testing::Test {
 protected:
  // Supplies the date of new entries, the visit time of a new TNextReserve and the register and
  // update times in the expected JSON. Tests that need another time move it with Set.
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

// The order of calls matters: the service added first is the one the timeline shows.
void AddService(TSlip& ASlip, const QString& AKey) {
  auto service = std::make_unique<TSlipService>();
  service->SetKey(AKey);
  ASlip.Services().Add(std::move(service));
}

// A returning customer's visited slip with two visit kinds and two warnings.
void FillSlip(TSlip& ASlip) {
  ASlip.SetID(5);
  ASlip.SetKey(QStringLiteral("1_2_5"));
  ASlip.SetShopID(2);
  ASlip.SetShopKey(QStringLiteral("1_2"));
  ASlip.SetStatus(ssVisited);
  ASlip.SetDate(EncodeDate(2024, 3, 15));
  ASlip.SetVisitTime(THMTime(10, 0));
  ASlip.SetLeaveTime(THMTime(11, 30));
  ASlip.SetStaffKey(QStringLiteral("STAFF_1_3"));
  // Differs from the staff key above, so mixing up the two fields would show.
  ASlip.SetNamedStaffKey(QStringLiteral("STAFF_1_4"));
  ASlip.SetReserveKey(QStringLiteral("1_2_4"));
  ASlip.SetMemo(QStringLiteral("メモ"));
  ASlip.Customer().SetKey(QStringLiteral("CUSTOMER_1_2_9"));
  ASlip.Customer().SetName(QStringLiteral("山田 花子"));
  ASlip.Customer().SetCustomerType(ctReturn);
  ASlip.SetSlipTypes({stValid, stTech, stCut, stPerm, stReturn});
  AddService(ASlip, QStringLiteral("SERVICE_1_2"));
  AddService(ASlip, QStringLiteral("SERVICE_1_3"));
  // The timeline shows the first visit kind, not the slip's primary one.
  ASlip.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_3"));
  auto item = std::make_unique<TSlipItem>(&ASlip);
  // Set on the line, not on the slip; the timeline's Aggregates of 6 is reached through it.
  item->SetAggregates(6);
  ASlip.Items().Add(std::move(item));
  ASlip.Warnings().AddMemo(QStringLiteral("A"));
  ASlip.Warnings().AddMemo(QStringLiteral("B"));
}

TEST_F(SlipTimeLineTest, ApplySlipTakesTheSlipsFigures) {
  TSlip slip;
  FillSlip(slip);
  TSlipTimeLineData data;
  // Set before ApplySlip and still there at the end: the slip's figures do not include this text,
  // so whoever fills the entry sets it separately.
  data.SetItemsInfo(QStringLiteral("カット"));
  data.ApplySlip(slip);
  EXPECT_EQ(data.ShopID(), 2);
  EXPECT_EQ(data.ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(data.ID(), 5);
  EXPECT_EQ(data.Key(), QStringLiteral("1_2_5"));
  EXPECT_EQ(data.CustomerKey(), QStringLiteral("CUSTOMER_1_2_9"));
  EXPECT_EQ(data.CustomerInfo(), QStringLiteral("山田 花子"));
  EXPECT_EQ(data.Status(), ssVisited);
  EXPECT_EQ(data.Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(data.Range().AsString(), QStringLiteral("1000-1130"));
  EXPECT_EQ(data.StaffKey(), QStringLiteral("STAFF_1_3"));
  EXPECT_EQ(data.NamedStaffKey(), QStringLiteral("STAFF_1_4"));
  EXPECT_EQ(data.PrimaryServiceKey(), QStringLiteral("SERVICE_1_2"));
  EXPECT_EQ(data.ReserveKey(), QStringLiteral("1_2_4"));
  EXPECT_EQ(data.Aggregates(), 6);
  EXPECT_EQ(data.Memo(), QStringLiteral("メモ"));
  // Of the five slip types only the techniques are kept; stValid, stTech and stReturn are left
  // out.
  EXPECT_EQ(data.TechTypes(), TTechTypes({stCut, stPerm}));
  // One bit for each type: 4096 + 16384 = 20480. This number is also what the JSON stores.
  EXPECT_EQ(SlipTypesToInt(data.TechTypes()), 20480);
  // Each message ends in CR LF, the last one too.
  EXPECT_EQ(data.Warning(), QStringLiteral("A\r\nB\r\n"));
  // No birthday and no next reservation are set on the slip, so the type's word stands alone.
  EXPECT_EQ(data.CustomerParams(), QStringLiteral("RETURN"));
  EXPECT_EQ(data.ItemsInfo(), QStringLiteral("カット"));

  // Applying another slip replaces everything, the warnings and technique types too.
  TSlip other;
  // An empty slip must clear the old values; warnings added to the earlier text would still show A
  // and B.
  data.ApplySlip(other);
  EXPECT_EQ(data.Warning(), QString());
  EXPECT_TRUE(data.TechTypes().Empty());
}

// A reservation without any visit kind still gets its timeline entry.
TEST_F(SlipTimeLineTest, SlipWithoutVisitKinds) {
  TSlip slip;
  FillSlip(slip);
  slip.Services().Clear();
  TSlipTimeLineData data(slip);
  // Empty although the slip still has SERVICE_1_3 as its primary service: there is no falling back
  // to that key.
  EXPECT_EQ(data.PrimaryServiceKey(), QString());
  EXPECT_EQ(data.ReserveKey(), QStringLiteral("1_2_4"));
  EXPECT_EQ(data.Warning(), QStringLiteral("A\r\nB\r\n"));
  EXPECT_EQ(data.CustomerParams(), QStringLiteral("RETURN"));
}

TEST_F(SlipTimeLineTest, NewEntryDefaults) {
  TSlipTimeLineData data;
  EXPECT_EQ(data.Status(), ssVisited);
  // The day alone, without the 10:30 of the clock.
  EXPECT_EQ(data.Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(data.Range().AsString(), QStringLiteral("0000-0000"));
  EXPECT_TRUE(data.TechTypes().Empty());
}

TEST_F(SlipTimeLineTest, JsonIsTheStoredForm) {
  TSlip slip;
  FillSlip(slip);
  TSlipTimeLineData data(slip);
  data.SetItemsInfo(QStringLiteral("カット\r\nカラー"));
  // Compared as exact text, so the order of the keys counts: the general ones first, then the
  // entry's own, with Range nested last. Times are written as hours times 100 plus minutes, 11:30
  // as 1130. In these raw literals \r\n is the JSON escape, four characters, while the text set
  // above has real breaks.
  const QString expected = QString::fromUtf8(
      R"({"Class":"TSlipTimeLineData","ID":5,"Key":"1_2_5","InputKey":"","Name":"",)"
      R"("ShortName":"","Deleted":false,"RegisterTime":"2024/03/15 10:30:00",)"
      R"("UpdateTime":"2024/03/15 10:30:00","UpdateKey":"","Value":"","SortIndex":-1,)"
      R"("Memo":"メモ","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
      R"("ShopID":2,"ShopKey":"1_2","Date":"2024/03/15 00:00:00",)"
      R"("CustomerKey":"CUSTOMER_1_2_9","Status":2,"StaffKey":"STAFF_1_3",)"
      R"("NamedStaffKey":"STAFF_1_4","ReserveKey":"1_2_4","PrimaryServiceKey":"SERVICE_1_2",)"
      R"("TechTypes":20480,"Aggregates":6,"CustomerInfo":"山田 花子",)"
      R"("ItemsInfo":"カット\r\nカラー","Warning":"A\r\nB\r\n","CustomerParams":"RETURN",)"
      R"("Range":{"StartTime":1000,"EndTime":1130}})");
  EXPECT_EQ(data.ToJsonString(), expected);

  TSlipTimeLineData read;
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&data));
  // Only the technique bits are read.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral(R"({"TechTypes":20483})")));
  EXPECT_EQ(read.TechTypes(), TTechTypes({stCut, stPerm}));
  EXPECT_EQ(read.Range().AsString(), QStringLiteral("1000-1130"));
}

TEST_F(SlipTimeLineTest, AssignAndEquals) {
  TSlip slip;
  FillSlip(slip);
  TSlipTimeLineData data(slip);
  data.SetItemsInfo(QStringLiteral("カット"));
  auto copy = TSlipTimeLineData::CreateFrom(&data);
  EXPECT_TRUE(copy->Equals(&data));
  EXPECT_EQ(copy->Warning(), data.Warning());
  EXPECT_EQ(copy->Memo(), data.Memo());

  // One field is changed at a time and Assign restores the copy in between, so each failed
  // comparison can be traced to that field alone.
  copy->Range().SetEndTime(THMTime(12, 0));
  EXPECT_FALSE(copy->Equals(&data));
  copy->Assign(&data);
  copy->SetWarning(QString());
  EXPECT_FALSE(copy->Equals(&data));
  copy->Assign(&data);
  copy->SetItemsInfo(QStringLiteral("カラー"));
  EXPECT_FALSE(copy->Equals(&data));

  // An object of another class must compare as unequal, not be read as timeline data.
  TNextReserve other;
  EXPECT_FALSE(data.Equals(&other));
}

// --- TNextReserve ------------------------------------------------------------------

TEST_F(SlipTimeLineTest, NextReserveStartsWithTheDefaultLength) {
  struct TCase {
    int Hour, Minute, DefaultMinutes;
    const char* Leave;
  };
  // The seconds of the clock are dropped: 14:37:20 gives a visit at 14:37 and, with 60 minutes, a
  // leave time of 15:37. From 23:30 the hour runs past midnight to 00:30.
  const TCase cases[] = {
      {14, 37, 60, "1537"},
      {23, 30, 60, "0030"},  // across midnight
      {9, 0, 90, "1030"},
  };
  for (const TCase& c : cases) {
    FClock.Set(EncodeDateTime(2024, 3, 15, c.Hour, c.Minute, 20, 0));
    // Read when a TNextReserve is constructed, so it has to be set before the object below.
    DefaultNextReserveMinutes = c.DefaultMinutes;
    TNextReserve next;
    EXPECT_EQ(next.VisitTime(), THMTime(c.Hour, c.Minute)) << c.Leave;
    EXPECT_EQ(next.Minutes(), c.DefaultMinutes) << c.Leave;
    EXPECT_EQ(next.LeaveTime().ToString(QStringLiteral("hhnn")), QString::fromUtf8(c.Leave));
    EXPECT_EQ(next.Date(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(next.MenuType(), nmtSame);
  }
  // The default is shared by the whole program and would stay at 90 for tests that follow. The
  // loop uses EXPECT, which carries on after a mismatch, so this line is still reached.
  ResetProgramDefaults();
  EXPECT_EQ(DefaultNextReserveMinutes, 60);
}

TEST_F(SlipTimeLineTest, NextReserveTimesAndMinutes) {
  TNextReserve next;
  next.SetVisitTime(THMTime(10, 0));
  next.SetLeaveTime(THMTime(11, 30));
  EXPECT_EQ(next.Minutes(), 90);
  // Moving the visit keeps the leave time.
  next.SetVisitTime(THMTime(11, 0));
  EXPECT_EQ(next.LeaveTime(), THMTime(11, 30));
  EXPECT_EQ(next.Minutes(), 30);
  // A leave time before (or at) the visit is no negative or wrapped length.
  next.SetLeaveTime(THMTime(9, 0));
  EXPECT_EQ(next.Minutes(), 60);
  next.SetLeaveTime(THMTime(11, 0));
  EXPECT_EQ(next.Minutes(), 60);
  // The same length again changes nothing, not even the leave time.
  next.SetMinutes(60);
  EXPECT_EQ(next.LeaveTime(), THMTime(11, 0));
  next.SetMinutes(45);
  EXPECT_EQ(next.LeaveTime(), THMTime(11, 45));
  // 23:30 plus 90 minutes passes midnight and comes out as 01:00; only the time of day is kept,
  // not the change of day.
  next.SetVisitTime(THMTime(23, 30));
  next.SetMinutes(90);
  EXPECT_EQ(next.LeaveTime(), THMTime(1, 0));
}

TEST_F(SlipTimeLineTest, NextReserveInformation) {
  TNextReserve next;
  next.SetDate(EncodeDate(2024, 3, 5));
  next.SetVisitTime(THMTime(10, 0));
  // Month and day have no leading zero, and the text gives the start only, without the leave time.
  EXPECT_EQ(next.GetInformation(), QStringLiteral("2024年3月5日(火) 10:00～"));
}

void FillNextReserve(TNextReserve& ANext) {
  ANext.SetDate(EncodeDate(2024, 3, 5));
  ANext.SetVisitTime(THMTime(10, 0));
  // Set after the visit time, from which the length of 90 minutes is worked out.
  ANext.SetLeaveTime(THMTime(11, 30));
  ANext.SetShopKey(QStringLiteral("1_2"));
  ANext.SetStaffKey(QStringLiteral("STAFF_1_3"));
  ANext.SetIsNamed(true);
  ANext.SetMenuType(nmtManual);
  ANext.MenuKeys().Add(QStringLiteral("MENU_1_1"));
  // The space is there for the line form, where this entry has to be put in quotes to survive the
  // comma list.
  ANext.MenuKeys().Add(QStringLiteral("MENU 2"));
}

TEST_F(SlipTimeLineTest, NextReserveStrings) {
  TNextReserve next;
  FillNextReserve(next);
  TStringList lines;
  lines.Add(QStringLiteral("old"));
  // Replaces what the list held; "old" is gone. Here times are minutes since midnight: 10:00 is
  // 600 and 11:30 is 690.
  next.SaveToStrings(lines);
  EXPECT_EQ(lines.Text(), QStringLiteral("Date=2024/03/05\r\nVisitTime=600\r\nLeaveTime=690\r\n"
                                         "Minutes=90\r\nStaffKey=STAFF_1_3\r\nIsNamed=1\r\n"
                                         "MenuType=1\r\nMenuKeys=MENU_1_1,\"MENU 2\"\r\n"));
  // An object made now starts at 14:00, so the times it ends up with must have come from the
  // lines.
  FClock.Set(EncodeDateTime(2024, 3, 15, 14, 0, 0, 0));
  TNextReserve read;
  // The shop key is not among the saved lines, yet Equals compares it, so the reader's owner has
  // to supply it.
  read.SetShopKey(QStringLiteral("1_2"));
  read.LoadFromStrings(lines);
  EXPECT_TRUE(read.Equals(&next));
  EXPECT_EQ(read.VisitTime(), THMTime(10, 0));
  EXPECT_EQ(read.LeaveTime(), THMTime(11, 30));
}

TEST_F(SlipTimeLineTest, NextReserveReadsBadValuesWithoutFailing) {
  TNextReserve next;
  FillNextReserve(next);
  TStringList lines;
  lines.SetText(
      QStringLiteral("Date=no date\r\nVisitTime=x\r\nLeaveTime=1500\r\nMinutes=?\r\n"
                     "IsNamed=2\r\nMenuType=7\r\n"));
  // Bad values are treated by kind: an unreadable date or unknown menu type keeps the old value,
  // while an unreadable number becomes 0.
  next.LoadFromStrings(lines);
  EXPECT_EQ(next.Date(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(next.VisitTime(), THMTime(0, 0));
  // 1500 - 1440 = 60 minutes, which is 01:00.
  EXPECT_EQ(next.LeaveTime(), THMTime(1, 0));  // minutes wrap into one day
  // Taken from its own line and not worked out from the two times, which would give 60.
  EXPECT_EQ(next.Minutes(), 0);
  EXPECT_TRUE(next.IsNamed());
  EXPECT_EQ(next.MenuType(), nmtManual);  // no menu type of that ordinal
  // A line that is missing empties its field, here and for the menus; the JSON form keeps the old
  // value instead.
  EXPECT_EQ(next.StaffKey(), QString());
  EXPECT_EQ(next.MenuKeys().Count(), 0);
}

TEST_F(SlipTimeLineTest, NextReserveJson) {
  TNextReserve next;
  FillNextReserve(next);
  // Equals compares the shop ID but the JSON does not carry it, so it is set by hand on both
  // objects.
  next.SetShopID(2);
  // Times are hours and minutes here, 1000 for 10:00, unlike the 600 of the line form.
  const QString expected = QString::fromUtf8(
      R"({"Class":"TNextReserve","ID":0,"Key":"","InputKey":"","Name":"","ShortName":"",)"
      R"("Deleted":false,"RegisterTime":"2024/03/15 10:30:00",)"
      R"("UpdateTime":"2024/03/15 10:30:00","UpdateKey":"","Value":"","SortIndex":-1,)"
      R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
      R"("ShopKey":"1_2","Date":"2024/03/05 00:00:00","VisitTime":1000,"LeaveTime":1130,)"
      R"("Minutes":90,"StaffKey":"STAFF_1_3","IsNamed":true,"MenuType":1,)"
      R"("MenuKeys":["MENU_1_1","MENU 2"]})");
  EXPECT_EQ(next.ToJsonString(), expected);

  TNextReserve read;
  read.SetShopID(2);
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&next));
  // Missing keys keep what is there, the menus too.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral(R"({"Minutes":30})")));
  EXPECT_EQ(read.Minutes(), 30);
  EXPECT_EQ(read.MenuKeys().Count(), 2);
  // Reading a length does not move the leave time to 10:30, as SetMinutes(30) would.
  EXPECT_EQ(read.LeaveTime(), THMTime(11, 30));
}

TEST_F(SlipTimeLineTest, NextReserveAssignAndEquals) {
  TNextReserve next;
  FillNextReserve(next);
  auto copy = TNextReserve::CreateFrom(&next);
  EXPECT_TRUE(copy->Equals(&next));
  // The same calendar day at another time is still the same day.
  copy->SetDate(EncodeDateTime(2024, 3, 5, 18, 0, 0, 0));
  EXPECT_TRUE(copy->Equals(&next));
  // The same two menus in another order make the reservations unequal.
  copy->MenuKeys().Exchange(0, 1);
  EXPECT_FALSE(copy->Equals(&next));
  copy->Assign(&next);
  copy->SetShopID(9);
  EXPECT_FALSE(copy->Equals(&next));
}

// --- list rows and messages ----------------------------------------------------------

TEST_F(SlipTimeLineTest, ListDataFindsServicesByExactKey) {
  TSlipListData row;
  // An empty row gives nullptr, so callers have to test the result.
  EXPECT_EQ(row.FindService(QStringLiteral("SERVICE_1_2")), nullptr);
  for (const char* key : {"SERVICE_1_2", "SERVICE_1_3", "SERVICE_1_2"}) {
    auto service = std::make_unique<TSlipListServiceData>();
    service->ServiceKey = QString::fromUtf8(key);
    row.Services.Add(std::move(service));
  }
  // Of two services with the same key the first is returned. The pointer is to the row's own
  // object, which the row keeps owning.
  EXPECT_EQ(row.FindService(QStringLiteral("SERVICE_1_2")), row.Services[0]);
  EXPECT_EQ(row.FindService(QStringLiteral("SERVICE_1_3")), row.Services[1]);
  EXPECT_EQ(row.FindService(QStringLiteral("service_1_2")), nullptr);
}

TEST_F(SlipTimeLineTest, BuildMessageData) {
  TSlip slip;
  FillSlip(slip);
  // Makes the short name differ from the full one. The check below asks GetDisplayName itself, so
  // it ties the message to that choice without fixing which name it is.
  slip.Customer().SetShortName(QStringLiteral("花子さん"));
  const TSlipMessageData message = BuildMessageData(slip, smkDeleted);
  EXPECT_EQ(message.MessageKind, smkDeleted);
  EXPECT_EQ(message.ShopKey, QStringLiteral("1_2"));
  EXPECT_EQ(message.SlipKey, QStringLiteral("1_2_5"));
  EXPECT_EQ(message.Date, EncodeDate(2024, 3, 15));
  EXPECT_EQ(message.CustomerKey, QStringLiteral("CUSTOMER_1_2_9"));
  EXPECT_EQ(message.CustomerName, slip.Customer().GetDisplayName());
}

}  // namespace
}  // namespace pelok
