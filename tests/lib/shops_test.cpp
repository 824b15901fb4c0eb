/*
 * Checks the shop record: captions, closing days, the default days it owns per kind of day,
 * copying, comparing and JSON. Default days are stored as a text with one line per kind, which
 * wraps the one-line form of each day, and they are not part of the JSON, so the two forms are
 * tested apart. Two helpers build the input: one makes a day from two times, the other fills a
 * shop so that a copy or comparison has something to miss. All tests share a fixture that pins the
 * clock.
 */
#include "lib/shops.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/errors.h"
#include "lib/json.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 0);

QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

class Shops : public ::testing::Test {
 protected:
  // Built anew before each test body, so the shops and days made there see kNow and not the real
  // time.
  test::TPinnedClock FClock{kNow};
};

// Takes times as hour times 100 plus minute, 930 for 9:30, and leaves the other fields at their
// defaults. The caller gets ownership and normally moves it on into a shop.
std::unique_ptr<TShopDailyData> Day(int AOpen, int AClose) {
  auto data = std::make_unique<TShopDailyData>();
  data->SetOpenTime(THMTime(AOpen));
  data->SetCloseTime(THMTime(AClose));
  return data;
}

// A shop with every field set, two closing-day rules and two default days.
void FillShop(TShop& AShop) {
  AShop.SetID(3);
  AShop.SetKey(QStringLiteral("1_3"));
  AShop.SetName(U("本店"));
  AShop.SetShortName(U("本"));
  AShop.SetKind(skBarber);
  AShop.SetClosed(EncodeDate(2030, 3, 31));
  AShop.SetOpened(EncodeDate(2010, 4, 1));
  AShop.SetStatus(ssBeforeOpen);
  AShop.SetManagerKey(QStringLiteral("STAFF_1_5"));
  // Added out of sorted order on purpose, so that a copy or a JSON trip that sorted the keys would
  // be noticed.
  AShop.ServiceKeys().Add(QStringLiteral("SERVICE_1_2"));
  AShop.ServiceKeys().Add(QStringLiteral("SERVICE_1_1"));
  AShop.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_2"));
  // The meaning of the number depends on the rule kind; for rkDayOfWeek it is the weekday counted
  // from Sunday as 1, so 2 is Monday.
  AShop.HolidayDefs().append({rkDayOfWeek, 2});
  AShop.HolidayDefs().append({rkDayOfWeekEx, 303});
  // The shop takes the day over; later access goes through GetDailyDefs, which lends a pointer.
  AShop.SetDailyDefs(sdtGeneral, Day(1000, 2000));
  AShop.SetDailyDefs(sdtSunday, Day(900, 1800));
  AShop.SetSubsidiaryKey(QStringLiteral("COMPANY_1_2"));
  AShop.SetDefaultCapacity(4);
  AShop.SetInvoiceNo(QStringLiteral("T1234567890123"));
  AShop.SetLatitude(35.681236);
  AShop.SetLongitude(139.767125);
  AShop.SetNationalHolidayAsWeek(true);
}

// --- captions and pick lists -------------------------------------------------------

TEST_F(Shops, Captions) {
  QStringList kinds;
  for (int i = 0; i < ShopKindCount; ++i) kinds << GetShopKindCaption(TShopKind(i));
  EXPECT_EQ(kinds, QStringList({U("事務所"), U("美容"), U("理容"), U("複合店舗"), U("その他")}));
  QStringList statuses;
  for (int i = 0; i < ShopStatusCount; ++i) statuses << GetShopStatusCaption(TShopStatus(i));
  EXPECT_EQ(statuses, QStringList({U("オープン前"), U("営業中"), U("閉店")}));
  // One value past the end here and one before the start below: both give an empty caption and no
  // error.
  EXPECT_EQ(GetShopKindCaption(TShopKind(ShopKindCount)), QString());
  EXPECT_EQ(GetShopStatusCaption(TShopStatus(-1)), QString());
}

TEST_F(Shops, AttachShopStatuses) {
  // Without a list the result is -1, which keeps it apart from 0, the result for an empty set of
  // statuses.
  EXPECT_EQ(AttachShopStatuses(nullptr, TShopStatuses{ssOpened}), -1);
  TStringList list;
  list.Add(QStringLiteral("old"));
  // The items come out in the order of the enumeration, not in the order given, and the old entry
  // is dropped. Each item carries its status number, here 0 and 2, so a choice can be turned back
  // into a status.
  EXPECT_EQ(AttachShopStatuses(&list, TShopStatuses{ssClosed, ssBeforeOpen}), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), U("オープン前"));
  EXPECT_EQ(list.Integers(0), 0);
  EXPECT_EQ(list.Strings(1), U("閉店"));
  EXPECT_EQ(list.Integers(1), 2);
  // An empty set still clears the two items left by the call before.
  EXPECT_EQ(AttachShopStatuses(&list, TShopStatuses{}), 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(Shops, NewShopDefaults) {
  TShop shop;
  EXPECT_EQ(shop.MasterType(), QStringLiteral("SHOP"));
  EXPECT_EQ(shop.Kind(), skBeauty);
  EXPECT_EQ(shop.Status(), ssOpened);
  EXPECT_EQ(shop.Closed(), 0);
  EXPECT_FALSE(shop.NationalHolidayAsWeek());
  // Null even with the fallback on means that the general day is missing too. It appears once it
  // is set, read from a text or asked for through DefaultDailyData.
  for (int i = 0; i < ShopDailyTypeCount; ++i) {
    EXPECT_EQ(shop.GetDailyDefs(TShopDailyType(i), true), nullptr);
  }
}

TEST_F(Shops, Information) {
  TShop shop;
  shop.SetName(U("本店"));
  shop.SetShortName(U("本"));
  shop.SetKind(skMultiple);
  shop.SetStatus(ssClosed);
  shop.SetUpdateTime(EncodeDateTime(2024, 2, 3, 14, 5, 6, 0));
  shop.SetUpdateKey(QStringLiteral("PC01"));
  // The lines are parted by CR LF with none at the end: the names, then the captions of kind and
  // status, then the last update with its key in brackets.
  EXPECT_EQ(shop.Information(),
            U("本店(本)\r\n複合店舗 閉店\r\nLastUpdate:2024/02/03 14:05:06(PC01)"));
}

TEST_F(Shops, IsHoliday) {
  TShop shop;
  // Without any rules no day is a closing day.
  EXPECT_FALSE(shop.IsHoliday(EncodeDate(2024, 5, 6)));
  // One matching rule is enough. The 15th is a Wednesday and matches only this rule, the 6th
  // matches only the Monday rule, and the 7th matches neither.
  shop.HolidayDefs().append({rkDayOfMonth, 15});
  shop.HolidayDefs().append({rkDayOfWeek, 2});           // Mondays
  EXPECT_TRUE(shop.IsHoliday(EncodeDate(2024, 5, 6)));   // a Monday
  EXPECT_TRUE(shop.IsHoliday(EncodeDate(2024, 5, 15)));  // a Wednesday, the 15th
  EXPECT_FALSE(shop.IsHoliday(EncodeDate(2024, 5, 7)));
}

// --- default days ------------------------------------------------------------------

TEST_F(Shops, GetDailyDefsFallsBackToTheGeneralDayOnRequest) {
  TShop shop;
  shop.SetDailyDefs(sdtGeneral, Day(1000, 2000));
  // A borrowed pointer: it shows below that the fallback returns the general day itself and not a
  // copy.
  TShopDailyData* general = shop.GetDailyDefs(sdtGeneral, false);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(shop.GetDailyDefs(sdtFriday, true), general);
  EXPECT_EQ(shop.GetDailyDefs(sdtFriday, false), nullptr);

  // Null takes the day out of the shop that owned it, so the pointer general must not be used from
  // here on.
  shop.SetDailyDefs(sdtGeneral, nullptr);
  EXPECT_EQ(shop.GetDailyDefs(sdtGeneral, false), nullptr);
  shop.SetDailyDefs(sdtHoliday, Day(1000, 1500));
  shop.ClearDailyDefs();
  // The text has one line per defined kind, so an empty one shows at once that no kind is left.
  EXPECT_EQ(shop.DailyDefsToString(), QString());
}

TEST_F(Shops, DefaultDailyDataIsCreatedOnce) {
  TShop shop;
  // The first call creates the general day and stores it in the shop. Later calls must return the
  // same object, or changes made through the pointer would be lost.
  TShopDailyData* first = shop.DefaultDailyData();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shop.GetDailyDefs(sdtGeneral, false), first);
  EXPECT_EQ(shop.DefaultDailyData(), first);
  EXPECT_DOUBLE_EQ(first->SalesRate(), 1.0);

  // An existing general day is returned as it is.
  TShop other;
  other.SetDailyDefs(sdtGeneral, Day(930, 1930));
  // 9:30 is the time set above, so the existing day was not replaced by a fresh one.
  EXPECT_EQ(int(other.DefaultDailyData()->OpenTime()), 930);
}

TEST_F(Shops, DailyDefsToStringWritesOneLinePerDefinedKind) {
  TShop shop;
  EXPECT_EQ(shop.DailyDefsToString(), QString());

  shop.SetDailyDefs(sdtMonday, Day(1000, 2000));
  const QString monday = shop.GetDailyDefs(sdtMonday, false)->AsString();
  // A line is the kind's number, an equals sign and the day's own text; Monday is kind 2. Even the
  // last line ends with CR LF.
  EXPECT_EQ(shop.DailyDefsToString(), QStringLiteral("2=") + monday + QStringLiteral("\r\n"));

  // The holiday is set before the general day, yet the lines come out by kind number: 0, 2, 8.
  shop.SetDailyDefs(sdtHoliday, Day(1100, 1700));
  shop.SetDailyDefs(sdtGeneral, Day(900, 1900));
  const QString text = shop.DailyDefsToString();
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // The CR LF after the last line makes the split yield an empty fourth element.
  ASSERT_EQ(lines.size(), 4);  // three lines, each ended by CR LF
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0=")));
  EXPECT_EQ(lines[1], QStringLiteral("2=") + monday);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("8=")));
  EXPECT_EQ(lines[3], QString());
}

TEST_F(Shops, StringToDailyDefsRoundTrip) {
  TShop source;
  source.SetID(3);
  source.SetKey(QStringLiteral("1_3"));
  for (TShopDailyType type : {sdtGeneral, sdtTuesday, sdtHoliday}) {
    // The opening time depends on the kind, 900, 1200 and 1700 for kinds 0, 3 and 8, so days
    // stored under the wrong kind would be noticed.
    auto day = Day(900 + 100 * type, 1800);
    day->ApplyShopParam(3, QStringLiteral("1_3"));
    day->SetSalesRate(1.5);
    day->StaffCounts().insert(QStringLiteral("SERVICE_1_1"), 2.5);
    // The blank makes the day's writer quote this pair, which shows that the quoting survives
    // inside the outer line format.
    day->SetMenuSheetKey(QStringLiteral("SHEET 1"));
    source.SetDailyDefs(type, std::move(day));
  }
  const QString text = source.DailyDefsToString();

  TShop back;
  // Reading stamps the shop's own ID and key on each day. They must equal those of the source, or
  // the text written back would differ.
  back.SetID(3);
  back.SetKey(QStringLiteral("1_3"));
  back.SetDailyDefs(sdtFriday, Day(1000, 2000));  // replaced by the text's definitions
  back.StringToDailyDefs(text);
  EXPECT_EQ(back.DailyDefsToString(), text);
  EXPECT_EQ(back.GetDailyDefs(sdtFriday, false), nullptr);
  const TShopDailyData* tuesday = back.GetDailyDefs(sdtTuesday, false);
  ASSERT_NE(tuesday, nullptr);
  EXPECT_EQ(int(tuesday->OpenTime()), 1200);
  EXPECT_EQ(tuesday->MenuSheetKey(), QStringLiteral("SHEET 1"));
  EXPECT_DOUBLE_EQ(tuesday->StaffCounts().value(QStringLiteral("SERVICE_1_1")), 2.5);
}

TEST_F(Shops, StringToDailyDefsSkipsBadNamesAndBindsToTheShop) {
  TShop shop;
  shop.SetID(9);
  shop.SetKey(QStringLiteral("1_9"));
  // The first line is the sole usable one: x is no number, -1 and 9 lie outside 0 to 8, and the
  // last has no equals sign. Such lines are skipped and the reading goes on.
  shop.StringToDailyDefs(
      QStringLiteral("0=ShopID=4;ShopKey=1_4;OpenTime=1000;CloseTime=1900\r\n"
                     "x=OpenTime=800\r\n"
                     "-1=OpenTime=700\r\n"
                     "9=OpenTime=600\r\n"
                     "no separator\r\n"));
  const TShopDailyData* general = shop.GetDailyDefs(sdtGeneral, false);
  ASSERT_NE(general, nullptr);
  // A line is split at its first equals sign, so the later ones stay in the day's text and are
  // read there.
  EXPECT_EQ(int(general->OpenTime()), 1000);
  EXPECT_EQ(int(general->CloseTime()), 1900);
  // The text names shop 4, but the day gets the ID and key of the shop that reads it, so
  // definitions written by one shop can be read into another.
  EXPECT_EQ(general->ShopID(), 9);
  EXPECT_EQ(general->ShopKey(), QStringLiteral("1_9"));
  for (int i = 1; i < ShopDailyTypeCount; ++i) {
    EXPECT_EQ(shop.GetDailyDefs(TShopDailyType(i), false), nullptr) << i;
  }
}

TEST_F(Shops, StringToDailyDefsRepeatedKindTakesTheFirstLine) {
  TShop shop;
  // A lone LF and a lone CR end a line just as CR LF does. Kind 3 is Tuesday, where 1000 wins over
  // 1100, and kind 7 is Saturday.
  shop.StringToDailyDefs(QStringLiteral("3=OpenTime=1000\n3=OpenTime=1100\r7=OpenTime=1200"));
  ASSERT_NE(shop.GetDailyDefs(sdtTuesday, false), nullptr);
  EXPECT_EQ(int(shop.GetDailyDefs(sdtTuesday, false)->OpenTime()), 1000);
  ASSERT_NE(shop.GetDailyDefs(sdtSaturday, false), nullptr);
  EXPECT_EQ(int(shop.GetDailyDefs(sdtSaturday, false)->OpenTime()), 1200);
  // A shop made only to read the text gives days of no shop.
  EXPECT_EQ(shop.GetDailyDefs(sdtTuesday, false)->ShopID(), 0);
  EXPECT_EQ(shop.GetDailyDefs(sdtTuesday, false)->ShopKey(), QString());

  // The same kind written another way is the same kind: the first line still counts.
  shop.StringToDailyDefs(
      QStringLiteral("0=OpenTime=1000\n$0=OpenTime=1100\n 0=OpenTime=1150\n"
                     "$3=OpenTime=900\n3=OpenTime=800\n0x3=OpenTime=700"));
  // Names are compared as numbers and not as strings: $0 and a 0 after a blank are both 0, and $3
  // and 0x3 are both 3. So the winners are the first line with 1000 and the fourth with 900.
  ASSERT_NE(shop.GetDailyDefs(sdtGeneral, false), nullptr);
  EXPECT_EQ(int(shop.GetDailyDefs(sdtGeneral, false)->OpenTime()), 1000);
  ASSERT_NE(shop.GetDailyDefs(sdtTuesday, false), nullptr);
  EXPECT_EQ(int(shop.GetDailyDefs(sdtTuesday, false)->OpenTime()), 900);

  // An empty text is valid input and removes the days left by the previous call.
  shop.StringToDailyDefs(QString());
  EXPECT_EQ(shop.DailyDefsToString(), QString());
}

// --- copy and comparison -----------------------------------------------------------

TEST_F(Shops, CopyOwnsItsOwnDays) {
  TShop source;
  FillShop(source);
  TShop copy;
  copy.SetDailyDefs(sdtHoliday, Day(1000, 1200));  // not in the source: emptied
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.GetDailyDefs(sdtHoliday, false), nullptr);
  EXPECT_EQ(copy.DailyDefsToString(), source.DailyDefsToString());

  TShopDailyData* sourceGeneral = source.GetDailyDefs(sdtGeneral, false);
  TShopDailyData* copyGeneral = copy.GetDailyDefs(sdtGeneral, false);
  ASSERT_NE(copyGeneral, nullptr);
  // Equal content at different addresses: Assign makes new days and does not share the source's
  // pointers.
  EXPECT_NE(copyGeneral, sourceGeneral);
  // Changes one day of the copy and removes another. The source must keep its 10:00 opening and
  // its Sunday, and the shops must no longer be equal.
  copyGeneral->SetOpenTime(THMTime(1130));
  copy.SetDailyDefs(sdtSunday, nullptr);
  EXPECT_EQ(int(sourceGeneral->OpenTime()), 1000);
  ASSERT_NE(source.GetDailyDefs(sdtSunday, false), nullptr);
  EXPECT_EQ(int(source.GetDailyDefs(sdtSunday, false)->OpenTime()), 900);
  EXPECT_FALSE(copy.Equals(&source));

  // The other owned parts are the copy's own as well.
  TShop second;
  second.Assign(&source);
  // Altering the lists of a second copy must leave both entries of each list in the source.
  second.ServiceKeys().Add(QStringLiteral("SERVICE_1_3"));
  second.HolidayDefs().clear();
  EXPECT_EQ(source.ServiceKeys().Count(), 2);
  EXPECT_EQ(source.HolidayDefs().size(), 2);

  // The source freed after the copy leaves the copy whole.
  auto temporary = std::make_unique<TShop>();
  FillShop(*temporary);
  TShop survivor;
  survivor.Assign(temporary.get());
  temporary.reset();
  // Had Assign shared the days, this would read freed memory; instead it finds the 9:00 opening
  // from FillShop.
  EXPECT_EQ(int(survivor.GetDailyDefs(sdtSunday, false)->OpenTime()), 900);
}

TEST_F(Shops, EqualsLooksAtEveryField) {
  TShop source;
  FillShop(source);
  // Each entry makes one small change that Equals must notice. Keys and the invoice number differ
  // by case alone, the service keys only by their order, and the coordinates by one millionth of a
  // degree.
  const std::vector<std::function<void(TShop&)>> changes = {
      [](TShop& s) { s.SetKind(skElse); },
      [](TShop& s) { s.SetClosed(EncodeDate(2030, 4, 1)); },
      [](TShop& s) { s.SetOpened(EncodeDate(2010, 4, 2)); },
      [](TShop& s) { s.SetStatus(ssOpened); },
      [](TShop& s) { s.SetManagerKey(QStringLiteral("staff_1_5")); },
      [](TShop& s) { s.ServiceKeys().Exchange(0, 1); },
      [](TShop& s) { s.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_1")); },
      [](TShop& s) { s.SetSubsidiaryKey(QString()); },
      [](TShop& s) { s.SetInvoiceNo(QStringLiteral("t1234567890123")); },
      [](TShop& s) { s.SetDefaultCapacity(5); },
      [](TShop& s) { s.SetLatitude(35.681237); },
      [](TShop& s) { s.SetLongitude(139.767126); },
      [](TShop& s) { s.SetNationalHolidayAsWeek(false); },
      [](TShop& s) { s.HolidayDefs().removeLast(); },
      [](TShop& s) { s.HolidayDefs()[1].Data = 304; },
      [](TShop& s) { s.GetDailyDefs(sdtSunday, false)->SetCloseTime(THMTime(1830)); },
      [](TShop& s) { s.SetDailyDefs(sdtMonday, Day(900, 1800)); },
      [](TShop& s) { s.SetName(U("支店")); },
  };
  // The changes have no labels, so a failure prints the position in the list, counted from 0.
  for (size_t i = 0; i < changes.size(); ++i) {
    TShop changed;
    changed.Assign(&source);
    // Stops here if the fresh copy already differs, since the inequality below would then say
    // nothing about the change.
    ASSERT_TRUE(changed.Equals(&source));
    changes[i](changed);
    EXPECT_FALSE(changed.Equals(&source)) << "change " << i;
  }

  // Dates compare by day.
  TShop later;
  later.Assign(&source);
  later.SetOpened(EncodeDateTime(2010, 4, 1, 18, 30, 0, 0));
  later.SetClosed(EncodeDateTime(2030, 3, 31, 23, 59, 59, 0));
  EXPECT_TRUE(later.Equals(&source));

  TPlace place;
  place.Assign(&source);
  // The place took over what it could from the shop, but it is not a shop, so Equals has to refuse
  // it.
  EXPECT_FALSE(source.Equals(&place));
}

// --- JSON --------------------------------------------------------------------------

TEST_F(Shops, JsonKeysAfterThePlace) {
  TShop shop;
  FillShop(shop);
  const QString json = shop.ToJsonString();
  // Only the end of the text is compared, from the last key of the place part onwards, so the test
  // does not depend on the keys before it. Kind and status are numbers, and a closing rule is a
  // string of its kind and its data: "1,2" is rkDayOfWeek with 2.
  EXPECT_TRUE(json.endsWith(
      QStringLiteral(R"("Contacts":[],"Kind":2,"Closed":"2030/03/31 00:00:00",)"
                     R"("Opened":"2010/04/01 00:00:00","Status":0,"ManagerKey":"STAFF_1_5",)"
                     R"("ServiceKeys":["SERVICE_1_2","SERVICE_1_1"],)"
                     R"("PrimaryServiceKey":"SERVICE_1_2","SubsidiaryKey":"COMPANY_1_2",)"
                     R"("NationalHolidayAsWeek":true,"HolidayDefs":["1,2","2,303"]})")))
      << json.toStdString();

  TShop back;
  ASSERT_TRUE(back.SetJsonString(json));
  EXPECT_TRUE(back.NationalHolidayAsWeek());
  EXPECT_EQ(back.Kind(), skBarber);
  EXPECT_EQ(back.Status(), ssBeforeOpen);
  EXPECT_TRUE(SameDate(back.Opened(), EncodeDate(2010, 4, 1)));
  // Compared as ordered lists, so the unsorted order from FillShop has to survive the trip.
  EXPECT_EQ(back.ServiceKeys().ToQStringList(), shop.ServiceKeys().ToQStringList());
  EXPECT_EQ(back.HolidayDefs(), shop.HolidayDefs());
  // Neither the day definitions nor capacity, invoice number and position travel.
  EXPECT_EQ(back.DailyDefsToString(), QString());
  // The source had a capacity of 4; the 0 is simply what the new shop started with.
  EXPECT_EQ(back.DefaultCapacity(), 0);
  EXPECT_EQ(back.InvoiceNo(), QString());
  EXPECT_EQ(back.Latitude(), 0);
}

TEST_F(Shops, JsonReaderReplacesListsAndKeepsMissingScalars) {
  TShop shop;
  FillShop(shop);
  ASSERT_TRUE(shop.SetJsonString(QStringLiteral(R"({"Kind":9,"HolidayDefs":["3,15","x","5"]})")));
  // The five kinds run from 0 to 4, so 9 is ignored and the barber kind stays, while the read
  // still succeeds.
  EXPECT_EQ(shop.Kind(), skBarber);
  EXPECT_EQ(shop.ManagerKey(), QStringLiteral("STAFF_1_5"));
  EXPECT_TRUE(shop.NationalHolidayAsWeek());
  // The input has no ServiceKeys: a missing list empties, while a missing single value such as
  // ManagerKey stays.
  EXPECT_EQ(shop.ServiceKeys().Count(), 0);
  // Elements that are no rule text are left out.
  EXPECT_EQ(shop.HolidayDefs(), THolidayDefs({{rkDayOfMonth, 15}}));
  // The default days are not part of the JSON, so reading leaves them alone instead of emptying
  // them like the lists.
  EXPECT_NE(shop.GetDailyDefs(sdtGeneral, false), nullptr);

  // An empty object is valid input too, and the rule read just before goes, as its list is
  // missing.
  ASSERT_TRUE(shop.SetJsonString(QStringLiteral("{}")));
  EXPECT_TRUE(shop.HolidayDefs().isEmpty());
}

}  // namespace
}  // namespace pelok
