/*
 * Pins the behaviour of customer records and the parts they hold: shop parameters, introducer,
 * visit summary and JSON form. Tests run under a clock fixed at one instant, because new objects
 * take their register and update times from it and the JSON texts are compared character by
 * character. The copy, comparison and JSON tests share one richly filled customer, alter a copy or
 * feed it back through the reader, and check what survived. The default sexuality for new
 * customers is program-wide state, so the test that changes it must put it back before it ends.
 */
#include "lib/customers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/json.h"
#include "lib/stringlist.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The golden JSON texts contain this instant as "2024/05/01 09:05:03"; the 456 milliseconds do not
// appear there, since times are written in whole seconds.
const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 456);

QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

// A member's value as JSON text.
QString Member(const QString& AJson, const char* AName) {
  // Text values come back with their JSON quotes, so a number 3 and a text "3" stay
  // distinguishable, and the unquoted <missing> cannot be mistaken for a member's text.
  TJsonDocument document;
  EXPECT_TRUE(ParseJson(AJson, document));
  const auto m = document.FindMember(AName);
  return m == document.MemberEnd() ? QStringLiteral("<missing>") : JsonToText(m->value);
}

// The clock is a fixture member, so it is pinned before each test body creates an object and
// released after the body ends. A test that compares register or update times has to use this
// fixture.
class Customers : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{kNow};
};

// Fills the customer's own fields with values that differ from those of a fresh customer, so a
// field forgotten in copying, comparing or JSON shows up. Tests depend on the exact values: a
// change listed as making two customers differ must not set what is already here, for example shop
// id 2.
std::unique_ptr<TCustomer> FullCustomer() {
  auto c = std::make_unique<TCustomer>();
  c->SetKey(QStringLiteral("CUSTOMER_1_2_3"));
  c->SetName(U("山田 花子"));
  c->SetCustomerType(ctFixed);
  c->SetShopID(2);
  c->SetShopKey(QStringLiteral("1_2"));
  c->SetManagedShopKey(QStringLiteral("1_2"));
  c->SetMainStaffKey(QStringLiteral("STAFF_1_5"));
  c->SetRankKey(QStringLiteral("RANK_1_1"));
  c->SetJobKey(QStringLiteral("JOB_1_1"));
  c->SetReasonKey(QStringLiteral("REASON_1_1"));
  c->SetGenerationKey(QStringLiteral("GENERATION_1_1"));
  c->SetAccessKey(QStringLiteral("ACCESS_1_1"));
  c->SetAreaKey(QStringLiteral("AREA_1_1"));
  c->SetMemberTypeKey(QStringLiteral("MEMBERTYPE_1_1"));
  c->SetDefaultMemoID(77);
  // The 800 milliseconds are deliberate input for the JSON tests: the text must read 15:30:12, cut
  // off and not rounded up to 13, while a plain copy keeps the full value.
  c->SetLastDate(EncodeDateTime(2024, 4, 20, 15, 30, 12, 800));
  c->SetSales(123456);
  c->SetLastStaffKey(QStringLiteral("STAFF_1_6"));
  c->SetVisitCount(12);
  // Deliberately not in key order, to see the list order kept.
  c->Shops().Add(
      std::make_unique<TCustomerShopParam>(QStringLiteral("1_9"), QStringLiteral("900")));
  c->Shops().Add(
      std::make_unique<TCustomerShopParam>(QStringLiteral("1_2"), QStringLiteral("0012")));
  c->Shops()[1]->SetPrefix(QStringLiteral("A"));
  c->Shops()[1]->SetMainStaffKey(QStringLiteral("STAFF_1_5"));
  c->Shops()[1]->SetCustomerType(ctFixed);
  c->Introduced().SetKind(ikByCustomer);
  c->Introduced().SetCustomerKey(QStringLiteral("CUSTOMER_1_2_1"));
  c->Introduced().SetRelation(hrFriend);
  return c;
}

// --- enumerations, sets and program-wide values ------------------------------------

TEST_F(Customers, CaptionsAndPickLists) {
  QStringList types;
  for (int i = 0; i < CustomerTypeCount; ++i) types << GetCustomerTypeCaption(TCustomerType(i));
  // The loop casts 0 to 4 in turn, so this list also fixes the numeric order of the types. Those
  // numbers are used in the bit masks and the JSON, so reordering the enumeration would change the
  // meaning of stored values.
  EXPECT_EQ(types, QStringList({U("フリー"), U("新規"), U("再来"), U("固定"), U("失客")}));
  QStringList kinds;
  for (int i = 0; i < IntroducedKindCount; ++i) {
    kinds << GetIntroducedKindCaption(TIntroducedKind(i));
  }
  EXPECT_EQ(kinds, QStringList({U("紹介なし"), U("スタッフ紹介"), U("顧客紹介"), U("店舗紹介")}));
  // Five is one past the last type, and gives an empty caption instead of an error.
  EXPECT_EQ(GetCustomerTypeCaption(TCustomerType(5)), QString());

  TStringList list;
  list.Add(QStringLiteral("old"));
  // Attaching replaces the list's content, so "old" disappears, and returns the number of entries.
  // Entries follow the enumeration's order, not the order in the braces: ctNew comes before
  // ctLost.
  EXPECT_EQ(AttachCustomerTypes(&list, TCustomerTypes{ctLost, ctNew}), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({U("新規"), U("失客")}));
  // Each entry carries its type's number beside the caption. A row's position is not the type: row
  // 1 here holds 4, ctLost.
  EXPECT_EQ(list.Integers(0), 1);
  EXPECT_EQ(list.Integers(1), 4);
  // An empty set still clears the list and returns 0, which callers can tell from the -1 for a
  // null list.
  EXPECT_EQ(AttachCustomerTypes(&list, TCustomerTypes()), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(AttachCustomerTypes(nullptr, TCustomerTypes{ctNew}), -1);

  EXPECT_EQ(AttachIntroducedKinds(&list, TIntroducedKinds::FromBits(0xF)), 4);
  EXPECT_EQ(list.Strings(3), U("店舗紹介"));
  EXPECT_EQ(list.Integers(3), 3);
  EXPECT_EQ(AttachIntroducedKinds(nullptr, TIntroducedKinds{ikNone}), -1);
}

TEST_F(Customers, CustomerTypeBitMasks) {
  // Starts non-empty so the next call shows that the set is replaced, not added to: ctFree must be
  // gone afterwards.
  TCustomerTypes set{ctFree};
  // Bit n stands for the type numbered n, and the result is the count of types found. 2 + 8 sets
  // bits 1 and 3, so the set holds ctNew and ctFixed and the call returns 2.
  EXPECT_EQ(IntToCustomerTypes(2 + 8, set), 2);
  EXPECT_EQ(set, (TCustomerTypes{ctNew, ctFixed}));
  EXPECT_EQ(IntToCustomerTypes(0x20 | 0x40 | 1, set), 1);  // bits above 4 are ignored
  EXPECT_EQ(set, TCustomerTypes{ctFree});
  EXPECT_EQ(IntToCustomerTypes(0, set), 0);
  EXPECT_EQ(set, TCustomerTypes());
  EXPECT_EQ(CustomerTypesToInt(TCustomerTypes::FromBits(0x1F)), 31);
  // ctLost is 1 << 4 = 16 and ctNew is 1 << 1 = 2, together 18.
  EXPECT_EQ(CustomerTypesToInt(TCustomerTypes{ctLost, ctNew}), 18);
  // Five types give 32 possible masks, so this loop covers every one in both directions.
  for (int mask = 0; mask < 32; ++mask) {
    IntToCustomerTypes(mask, set);
    EXPECT_EQ(CustomerTypesToInt(set), mask);
  }
}

// Only new and returning customers move up. A fixed customer is already at the end, and free and
// lost ones stay outside the progression.
TEST_F(Customers, NextCustomerType) {
  EXPECT_EQ(GetNextCustomerType(ctNew), ctReturn);
  EXPECT_EQ(GetNextCustomerType(ctReturn), ctFixed);
  EXPECT_EQ(GetNextCustomerType(ctFixed), ctFixed);
  EXPECT_EQ(GetNextCustomerType(ctFree), ctFree);
  EXPECT_EQ(GetNextCustomerType(ctLost), ctLost);
}

TEST_F(Customers, NewCustomerDefaultsFollowTheProgramWideSexuality) {
  // The value before start-up reads the settings.
  EXPECT_EQ(DefaultCustomerSexuality, 0);
  // The constructor reads the program-wide value, so this customer gets 0, while the one built
  // after the assignment below gets 1.
  TCustomer before;
  EXPECT_EQ(before.Sexuality(), 0);

  DefaultCustomerSexuality = 1;  // the settings' default
  TCustomer c;
  EXPECT_EQ(c.Sexuality(), 1);
  EXPECT_EQ(c.MasterType(), QStringLiteral("CUSTOMER"));
  EXPECT_EQ(c.CustomerType(), ctNew);
  EXPECT_EQ(c.Shops().Count(), 0);
  EXPECT_EQ(c.Introduced().Kind(), ikNone);
  EXPECT_EQ(c.Introduced().Relation(), hrNone);
  EXPECT_EQ(c.ShopID(), 0);
  EXPECT_EQ(c.LastDate(), 0);
  EXPECT_EQ(c.Birthday().BirthdayType(), btBlank);
  // A plain person keeps its own default.
  TPerson p;
  EXPECT_EQ(p.Sexuality(), -1);

  // The variable outlives this test. Without the reset, customers built by later tests in the same
  // process would start with 1, and the check for 0 at the top would fail on a repeated run.
  ResetProgramDefaults();
  EXPECT_EQ(DefaultCustomerSexuality, 0);
}

// --- shop parameters ---------------------------------------------------------------

TEST_F(Customers, ShopParamLookupFoldsAsciiCase) {
  TCustomer c;
  c.Shops().Add(
      std::make_unique<TCustomerShopParam>(QStringLiteral("shop_a"), QStringLiteral("7")));
  // The lookup returns the item held in the list itself, found although the key differs in letter
  // case.
  EXPECT_EQ(c.GetShopParam(QStringLiteral("SHOP_A")), c.Shops()[0]);
  EXPECT_EQ(c.GetCodeOfShop(QStringLiteral("Shop_A")), QStringLiteral("7"));
  // An unknown shop is no error: the item lookup gives null and the code lookup an empty text.
  EXPECT_EQ(c.GetShopParam(QStringLiteral("SHOP_B")), nullptr);
  EXPECT_EQ(c.GetCodeOfShop(QStringLiteral("SHOP_B")), QString());

  const TCustomerShopParam param(QStringLiteral("1_2"), QStringLiteral("0012"));
  EXPECT_EQ(param.Key(), QStringLiteral("1_2"));
  EXPECT_EQ(param.Code(), QStringLiteral("0012"));
  EXPECT_EQ(param.CustomerType(), ctNew);
}

TEST_F(Customers, ManagedShopParamAddsExactlyOneItem) {
  TCustomer c;
  try {
    // Without a managed shop key there is nothing to name a new item after, so the call throws.
    // The count checked afterwards shows that no half-made item stays behind.
    c.ManagedShopParam();
    FAIL() << "no error without a managing shop";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), U("管理店舗が指定されていません"));
  }
  EXPECT_EQ(c.Shops().Count(), 0);

  // An unrelated shop comes first, so the managed shop's item has to be appended at index 1
  // instead of simply taking the first item.
  c.Shops().Add(std::make_unique<TCustomerShopParam>(QStringLiteral("1_9"), QStringLiteral("9")));
  c.SetManagedShopKey(QStringLiteral("1_2"));
  TCustomerShopParam* first = c.ManagedShopParam();
  ASSERT_NE(first, nullptr);
  // Writes through the returned pointer, and the code is later read back by shop key. The pointer
  // therefore refers to the list's own item, which the list owns.
  first->SetCode(QStringLiteral("0042"));
  // The second accessor finds the item made by the first call, so the count stays at 2.
  TCustomerShopParam* second = c.GetManagedShopParam();
  EXPECT_EQ(second, first);
  ASSERT_EQ(c.Shops().Count(), 2);
  EXPECT_EQ(c.Shops()[1], first);
  EXPECT_EQ(first->Key(), QStringLiteral("1_2"));
  EXPECT_EQ(first->CustomerType(), ctNew);
  EXPECT_EQ(c.GetCodeOfShop(QStringLiteral("1_2")), QStringLiteral("0042"));

  // An existing item in other letter case is the managed shop's item.
  c.SetManagedShopKey(QStringLiteral("shop_x"));
  c.Shops().Add(std::make_unique<TCustomerShopParam>(QStringLiteral("SHOP_X"), QString()));
  EXPECT_EQ(c.ManagedShopParam(), c.Shops()[2]);
  EXPECT_EQ(c.Shops().Count(), 3);
}

TEST_F(Customers, ShopParamCopyCompareAndGoldenJson) {
  TCustomerShopParam p(QStringLiteral("1_2"), QStringLiteral("0012"));
  p.SetPrefix(QStringLiteral("A"));
  p.SetMainStaffKey(QStringLiteral("STAFF_1_5"));
  p.SetCustomerType(ctFixed);
  // Compares the whole text, which fixes member order as well as values: the base members come
  // first, then the four of the shop parameter. The customer type is written as a bare number, 3
  // for ctFixed.
  EXPECT_EQ(p.ToJsonString(),
            QString::fromUtf8(
                R"({"Class":"TCustomerShopParam","ID":0,"Key":"1_2","InputKey":"","Name":"",)"
                R"("ShortName":"","Deleted":false,"RegisterTime":"2024/05/01 09:05:03",)"
                R"("UpdateTime":"2024/05/01 09:05:03","UpdateKey":"","Value":"","SortIndex":-1,)"
                R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
                R"("Prefix":"A","Code":"0012","MainStaffKey":"STAFF_1_5","CustomerType":3})"));

  TCustomerShopParam copy;
  copy.Assign(&p);
  EXPECT_TRUE(copy.Equals(&p));
  // Comparison is exact where the shop lookup is not: "a" differs from "A", and codes are texts,
  // so "12" is not "0012".
  const std::vector<std::pair<const char*, std::function<void(TCustomerShopParam&)>>> changes = {
      {"prefix case", [](TCustomerShopParam& x) { x.SetPrefix(QStringLiteral("a")); }},
      {"code", [](TCustomerShopParam& x) { x.SetCode(QStringLiteral("12")); }},
      {"type", [](TCustomerShopParam& x) { x.SetCustomerType(ctLost); }},
      {"staff", [](TCustomerShopParam& x) { x.SetMainStaffKey(QStringLiteral("staff_1_5")); }},
      {"base", [](TCustomerShopParam& x) { x.SetKey(QStringLiteral("1_3")); }},
  };
  // Every change is applied to a fresh copy, already shown above to be equal, so an inequality can
  // only come from that one change.
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    TCustomerShopParam other;
    other.Assign(&p);
    change(other);
    EXPECT_FALSE(other.Equals(&p));
  }
}

// --- introducer --------------------------------------------------------------------

TEST_F(Customers, IntroducedCopyAndCompare) {
  TIntroduced a;
  a.SetKind(ikByShop);
  a.SetShopKey(QStringLiteral("1_2"));
  a.SetRelation(hrBusiness);
  TIntroduced b;
  b.Assign(&a);
  EXPECT_TRUE(b.Equals(&a));
  // The trailing space alone makes the keys differ; keys are not trimmed before comparing.
  b.SetShopKey(QStringLiteral("1_2 "));
  EXPECT_FALSE(b.Equals(&a));
  b.Clear();
  EXPECT_EQ(b.Kind(), ikNone);
  EXPECT_EQ(b.ShopKey(), QString());
  EXPECT_EQ(b.Relation(), hrNone);

  TCustomerShopParam other;
  // Copying from an unrelated class throws and leaves the target as it was, whereas comparing with
  // one simply answers false.
  EXPECT_THROW(a.Assign(&other), EAssignError);
  EXPECT_EQ(a.Kind(), ikByShop);
  EXPECT_FALSE(a.Equals(&other));
  EXPECT_TRUE(a.Equals(&a));
}

// --- visit summary -----------------------------------------------------------------

TEST_F(Customers, InformationParams) {
  TCustomer c;
  TStringList params;
  params.Add(QStringLiteral("old=1"));
  // The list is emptied before it is filled, so "old=1" goes. Date and staff key are left out when
  // unset, but count and sales are written even when they are 0.
  c.GetInformationParams(params);
  EXPECT_EQ(params.ToQStringList(), QStringList({"VisitCount=0", "Sales=0"}));

  // The time of day is lost on this path: 18:00 goes out as "2024/03/05" and comes back as
  // midnight.
  c.SetLastDate(EncodeDateTime(2024, 3, 5, 18, 0, 0, 0));
  c.SetLastStaffKey(QStringLiteral("STAFF_1_6"));
  c.SetVisitCount(3);
  c.SetSales(-500);
  c.GetInformationParams(params);
  EXPECT_EQ(params.ToQStringList(), QStringList({"LastDate=2024/03/05", "LastStaffKey=STAFF_1_6",
                                                 "VisitCount=3", "Sales=-500"}));

  TCustomer back;
  back.SetInformationParams(params);
  EXPECT_EQ(back.LastDate(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(back.LastStaffKey(), QStringLiteral("STAFF_1_6"));
  EXPECT_EQ(back.VisitCount(), 3);
  EXPECT_EQ(back.Sales(), -500);

  // Dates up to day 10 are "no date" both ways.
  c.SetLastDate(10);
  c.GetInformationParams(params);
  // The entry written by the earlier call must be gone too, so a reused list cannot pass on a
  // stale date.
  EXPECT_EQ(params.IndexOfName(QStringLiteral("LastDate")), -1);
}

TEST_F(Customers, SetInformationParamsNeverFails) {
  struct TCase {
    const char* Text;
    TDateTime LastDate;
    qint32 VisitCount;
  };
  // Every row must be accepted without an exception, with unreadable or empty values read as 0.
  // The last row shows that names match in any ASCII letter case. For the early date, 1899/12/31
  // counts as day 1, which makes 1900/01/05 day 6.
  const TCase cases[] = {
      {"VisitCount=x", 0, 0},
      {"LastDate=\nVisitCount=", 0, 0},
      {"LastDate=not a date\nVisitCount=4", 0, 4},
      {"LastDate=1900/01/05", 0, 0},  // day 6: not above 10
      {"lastdate=2023/12/31\nvisitcount=2", EncodeDate(2023, 12, 31), 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TCustomer customer;
    // Prefilled so that a value left untouched would be noticed: whatever the text lacks must be
    // reset, not kept. No row names the staff key or the sales, so both must end up empty and 0.
    customer.SetLastDate(EncodeDate(2020, 1, 1));
    customer.SetLastStaffKey(QStringLiteral("STAFF_1_1"));
    customer.SetVisitCount(9);
    customer.SetSales(9);
    TStringList params;
    params.SetText(U(c.Text));
    customer.SetInformationParams(params);
    EXPECT_EQ(customer.LastDate(), c.LastDate);
    EXPECT_EQ(customer.VisitCount(), c.VisitCount);
    EXPECT_EQ(customer.LastStaffKey(), QString());
    EXPECT_EQ(customer.Sales(), 0);
  }
}

// --- copy and compare --------------------------------------------------------------

TEST_F(Customers, CopyIsDeepAndEndsWithTheSourcesNameParts) {
  const auto source = FullCustomer();
  // A first name with a space inside could not be recovered by splitting a full name at its space,
  // so the copy must carry the part itself.
  source->SetFirstName(U("花 子"));
  TCustomer copy;
  copy.Assign(source.get());
  EXPECT_TRUE(copy.Equals(source.get()));
  EXPECT_EQ(copy.FirstName(), U("花 子"));
  // Equals does not look at the visit summary, so these four fields need checks of their own. The
  // date keeps its milliseconds here, unlike in JSON.
  EXPECT_EQ(copy.LastDate(), source->LastDate());
  EXPECT_EQ(copy.Sales(), 123456);
  EXPECT_EQ(copy.LastStaffKey(), QStringLiteral("STAFF_1_6"));
  EXPECT_EQ(copy.VisitCount(), 12);
  ASSERT_EQ(copy.Shops().Count(), 2);
  // The copy owns its own items: the pointers differ, and the code changed next must not reach the
  // source.
  EXPECT_NE(copy.Shops()[0], source->Shops()[0]);
  copy.Shops()[0]->SetCode(QStringLiteral("901"));
  EXPECT_EQ(source->Shops()[0]->Code(), QStringLiteral("900"));

  // From a plain person only the person's part is taken.
  TPerson person;
  person.SetName(U("佐藤 一郎"));
  // Copying from the base class overwrites the name but leaves the customer's own fields, such as
  // the rank, in place. Comparing with that person is still false right after the copy.
  copy.Assign(&person);
  EXPECT_EQ(copy.Name(), U("佐藤 一郎"));
  EXPECT_EQ(copy.RankKey(), QStringLiteral("RANK_1_1"));
  EXPECT_FALSE(copy.Equals(&person));
}

TEST_F(Customers, EqualityIgnoresTheVisitSummaryOnly) {
  const auto source = FullCustomer();
  // Two customers that differ only in these fields count as equal, so code that needs to notice a
  // new visit has to compare them itself.
  const std::vector<std::pair<const char*, std::function<void(TCustomer&)>>> same = {
      {"visit count", [](TCustomer& c) { c.SetVisitCount(1); }},
      {"sales", [](TCustomer& c) { c.SetSales(1); }},
      {"last date", [](TCustomer& c) { c.SetLastDate(1000); }},
      {"last staff", [](TCustomer& c) { c.SetLastStaffKey(QString()); }},
  };
  // Nested parts count too: swapping the two shop items is a difference although their contents
  // are the same. The person entry works because the customer was created with 0, not -1.
  const std::vector<std::pair<const char*, std::function<void(TCustomer&)>>> different = {
      {"type", [](TCustomer& c) { c.SetCustomerType(ctNew); }},
      {"shop id", [](TCustomer& c) { c.SetShopID(3); }},
      {"shop key", [](TCustomer& c) { c.SetShopKey(QStringLiteral("1_3")); }},
      {"managed", [](TCustomer& c) { c.SetManagedShopKey(QString()); }},
      {"main staff", [](TCustomer& c) { c.SetMainStaffKey(QString()); }},
      {"rank case", [](TCustomer& c) { c.SetRankKey(QStringLiteral("rank_1_1")); }},
      {"job", [](TCustomer& c) { c.SetJobKey(QString()); }},
      {"reason", [](TCustomer& c) { c.SetReasonKey(QString()); }},
      {"generation", [](TCustomer& c) { c.SetGenerationKey(QString()); }},
      {"access", [](TCustomer& c) { c.SetAccessKey(QString()); }},
      {"area", [](TCustomer& c) { c.SetAreaKey(QString()); }},
      {"member type", [](TCustomer& c) { c.SetMemberTypeKey(QString()); }},
      {"introducer", [](TCustomer& c) { c.Introduced().SetRelation(hrNone); }},
      {"shop order", [](TCustomer& c) { c.Shops().Exchange(0, 1); }},
      {"shop code", [](TCustomer& c) { c.Shops()[0]->SetCode(QString()); }},
      {"memo id", [](TCustomer& c) { c.SetDefaultMemoID(0); }},
      {"person", [](TCustomer& c) { c.SetSexuality(-1); }},
  };
  for (const auto& [what, change] : same) {
    SCOPED_TRACE(what);
    TCustomer copy;
    copy.Assign(source.get());
    change(copy);
    EXPECT_TRUE(copy.Equals(source.get()));
  }
  for (const auto& [what, change] : different) {
    SCOPED_TRACE(what);
    TCustomer copy;
    copy.Assign(source.get());
    change(copy);
    EXPECT_FALSE(copy.Equals(source.get()));
  }
}

// --- JSON --------------------------------------------------------------------------

TEST_F(Customers, JsonKeysAfterThePersonsInOrder) {
  const auto c = FullCustomer();
  c->Introduced().SetKind(ikByStaff);
  c->Introduced().SetCustomerKey(QString());
  c->Introduced().SetStaffKey(QStringLiteral("STAFF_1_7"));
  c->Introduced().SetRelation(hrNone);
  const QString json = c->ToJsonString();
  const QStringList names = test::JsonMemberNames(json);
  // A missing name gives index -1 and so 0 here, which the assertion below stops before the rest
  // of the list is compared.
  const int from = int(names.indexOf(QStringLiteral("RelationShips"))) + 1;
  ASSERT_GT(from, 0);
  // Takes everything after the person's last member, so a member added at the end fails here as
  // well as a moved one.
  EXPECT_EQ(names.mid(from),
            QStringList({"CustomerType", "ShopID", "ShopKey", "ManagedShopKey", "MainStaffKey",
                         "RankKey", "JobKey", "ReasonKey", "GenerationKey", "AccessKey", "AreaKey",
                         "MemberTypeKey", "DefaultMemoID", "LastDate", "Sales", "LastStaffKey",
                         "VisitCount", "Shops", "Introduced"}));
  EXPECT_EQ(Member(json, "Class"), QStringLiteral(R"("TCustomer")"));
  EXPECT_EQ(Member(json, "MasterType"), QStringLiteral(R"("CUSTOMER")"));
  EXPECT_EQ(Member(json, "CustomerType"), QStringLiteral("3"));
  EXPECT_EQ(Member(json, "LastDate"), QStringLiteral(R"("2024/04/20 15:30:12")"));
  EXPECT_EQ(Member(json, "Sales"), QStringLiteral("123456"));
  // Empty introducer texts are left out; kind and relation are always there, as text.
  EXPECT_EQ(Member(json, "Introduced"),
            QStringLiteral(R"({"Kind":"1","StaffKey":"STAFF_1_7","Relation":"0"})"));
  // Both shop items share these base members, because both were created at the pinned time.
  const QString shopBase =
      QStringLiteral(R"("InputKey":"","Name":"","ShortName":"","Deleted":false,)"
                     R"("RegisterTime":"2024/05/01 09:05:03","UpdateTime":"2024/05/01 09:05:03",)"
                     R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]",)"
                     R"("OwnsRelative":false,"Color":16777215,)");
  // Items keep the list order, "1_9" before "1_2". The customer type is a number here, while the
  // introducer's kind is written as text; a reader has to handle both forms.
  EXPECT_EQ(Member(json, "Shops"),
            QStringLiteral(R"([{"Class":"TCustomerShopParam","ID":0,"Key":"1_9",)") + shopBase +
                QStringLiteral(R"("Prefix":"","Code":"900","MainStaffKey":"","CustomerType":1},)") +
                QStringLiteral(R"({"Class":"TCustomerShopParam","ID":0,"Key":"1_2",)") + shopBase +
                QStringLiteral(R"("Prefix":"A","Code":"0012","MainStaffKey":"STAFF_1_5",)"
                               R"("CustomerType":3}])"));
}

TEST_F(Customers, JsonRoundTripKeepsShopOrderAndIntroducer) {
  const auto c = FullCustomer();
  const QString json = c->ToJsonString();
  TCustomer back;
  // Leftovers to be removed: the reader must replace the shop list instead of appending to it, and
  // clear an introducer key that the JSON leaves out.
  back.Shops().Add(std::make_unique<TCustomerShopParam>(QStringLiteral("OLD"), QString()));
  back.Introduced().SetShopKey(QStringLiteral("OLD"));
  ASSERT_TRUE(back.SetJsonString(json));
  // Holds even though the last date lost its 800 milliseconds on the way, because equality skips
  // the visit summary.
  EXPECT_TRUE(back.Equals(c.get()));
  ASSERT_EQ(back.Shops().Count(), 2);
  EXPECT_EQ(back.Shops()[0]->Key(), QStringLiteral("1_9"));
  EXPECT_EQ(back.Shops()[1]->Key(), QStringLiteral("1_2"));
  EXPECT_EQ(back.Shops()[1]->Prefix(), QStringLiteral("A"));
  EXPECT_EQ(back.Shops()[1]->CustomerType(), ctFixed);
  EXPECT_EQ(back.Introduced().Kind(), ikByCustomer);
  EXPECT_EQ(back.Introduced().CustomerKey(), QStringLiteral("CUSTOMER_1_2_1"));
  EXPECT_EQ(back.Introduced().Relation(), hrFriend);
  EXPECT_EQ(back.Introduced().StaffKey(), QString());
  EXPECT_EQ(back.Introduced().ShopKey(), QString());  // empty keys come back empty
  EXPECT_EQ(back.LastDate(), EncodeDateTime(2024, 4, 20, 15, 30, 12, 0));
  EXPECT_EQ(back.Sales(), 123456);
  EXPECT_EQ(back.LastStaffKey(), QStringLiteral("STAFF_1_6"));
  EXPECT_EQ(back.VisitCount(), 12);
  EXPECT_EQ(back.Name(), U("山田 花子"));
  // Writing again gives the same text, since the lost milliseconds were never part of it.
  EXPECT_EQ(back.ToJsonString(), json);
}

TEST_F(Customers, JsonReaderRebuildsIntroducerAndShops) {
  const auto c = FullCustomer();
  // Missing customer keys keep their values, but shops and introducer are rebuilt.
  ASSERT_TRUE(c->SetJsonString(QStringLiteral(R"({"RankKey":"RANK_1_2"})")));
  EXPECT_EQ(c->RankKey(), QStringLiteral("RANK_1_2"));
  EXPECT_EQ(c->JobKey(), QStringLiteral("JOB_1_1"));
  EXPECT_EQ(c->VisitCount(), 12);
  // JSON without these two members therefore empties them. A caller that wants to update a single
  // field this way loses the shops and the introducer.
  EXPECT_EQ(c->Shops().Count(), 0);
  EXPECT_EQ(c->Introduced().Kind(), ikNone);
  EXPECT_EQ(c->Introduced().CustomerKey(), QString());
  EXPECT_EQ(c->Introduced().Relation(), hrNone);

  // Introducer members are texts; numbers are taken as well, anything else reads 0.
  struct TCase {
    const char* Json;
    TIntroducedKind Kind;
    THumanRelation Relation;
  };
  // The limits are covered by neighbouring values: relation 16 is accepted and 17 reads as none,
  // and kind 4 is one past ikByShop, which is 3.
  const TCase cases[] = {
      {R"({"Introduced":{"Kind":"2","Relation":"16"}})", ikByCustomer, hrSiblingInLaw},
      {R"({"Introduced":{"Kind":3,"Relation":9}})", ikByShop, hrFriend},
      {R"({"Introduced":{"Kind":"x","Relation":""}})", ikNone, hrNone},
      {R"({"Introduced":{"Kind":"4","Relation":"17"}})", ikNone, hrNone},
      {R"({"Introduced":{}})", ikNone, hrNone},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Json);
    TCustomer customer;
    // Starts from values other than none, so a row expecting none proves a reset, including the
    // row whose object is empty.
    customer.Introduced().SetKind(ikByStaff);
    customer.Introduced().SetRelation(hrCouple);
    ASSERT_TRUE(customer.SetJsonString(QString::fromUtf8(t.Json)));
    EXPECT_EQ(customer.Introduced().Kind(), t.Kind);
    EXPECT_EQ(customer.Introduced().Relation(), t.Relation);
  }
  TCustomer customer;
  // Bad values inside the introducer are tolerated, but the member itself must be an object: a
  // text in its place throws.
  EXPECT_THROW(customer.SetJsonString(QStringLiteral(R"({"Introduced":"1"})")), EInvalidCast);
}

}  // namespace
}  // namespace pelok
