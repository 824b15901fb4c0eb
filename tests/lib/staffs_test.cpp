/*
 * Exercises a staff member's record from captions and employment state to copying, comparison and
 * JSON. The status is read from the suspended flag and the leave date, and writing it changes
 * those two, so the name suffix and the copy tests build on the same pair. The home state key is
 * held apart from the base class's field of the same name, which the copy and JSON tests confirm
 * through qualified calls. The fixture pins the clock, so default dates and years of experience
 * come out the same on each run.
 */
#include "lib/staffs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/defaults.h"
#include "lib/json.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 0);
// The day of kNow. Change both together, since dates taken from the pinned clock are expected to
// equal this one.
const TDate kToday = EncodeDate(2024, 5, 1);

// Decodes UTF-8, so Japanese text and raw string literals can be passed as plain char strings.
QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

// GoogleTest builds a new fixture for each test, so the clock is pinned before the body runs and
// the pin lasts until the fixture is destroyed.
class Staffs : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{kNow};
};

// Fills the record mostly with values that differ from the defaults, so a field lost by a copy or
// by JSON shows up as a difference. The service keys go in as 1_2 before 1_1, which lets the tests
// see that their order is kept. Suspended stays false.
void FillStaff(TStaff& AStaff) {
  AStaff.SetID(5);
  AStaff.SetKey(QStringLiteral("STAFF_1_5"));
  AStaff.SetFamilyName(U("山田"));
  AStaff.SetFirstName(U("花子"));
  AStaff.SetHomeStateKey(QStringLiteral("STATE_1_13"));
  AStaff.SetRankKey(QStringLiteral("RANK_1_2"));
  AStaff.SetStaffKind(skManagement);
  AStaff.ServiceKeys().Add(QStringLiteral("SERVICE_1_2"));
  AStaff.ServiceKeys().Add(QStringLiteral("SERVICE_1_1"));
  AStaff.SetLeaveDate(EncodeDate(2025, 3, 31));
  AStaff.SetEntranceDate(EncodeDate(2015, 4, 1));
  AStaff.SetEmploymentKind(ekPart);
  AStaff.DisplayShopKeys().Add(QStringLiteral("1_2"));
  AStaff.SetEnterYear(2012);
  AStaff.SetShopKey(QStringLiteral("1_1"));
  AStaff.SetIsFree(true);
  AStaff.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_2"));
  AStaff.SetIsStylist(false);
  AStaff.SetPost(U("店長"));
  AStaff.SetSubsidiaryKey(QStringLiteral("COMPANY_1_2"));
  AStaff.SetAttendanceCheckMode(acmManual);
  AStaff.SetDefaultCapacity(2);
  AStaff.SetComment(U("カットが得意です"));
  AStaff.SetEmploymentInsuranceCode(QStringLiteral("1234-567890-1"));
  AStaff.SetEmploymentInsuranceRate(0.006);
  AStaff.SetLicenseDate(EncodeDate(2012, 3, 20));
  AStaff.SetManagementDate(EncodeDate(2016, 1, 10));
}

// --- captions and pick lists -------------------------------------------------------

TEST_F(Staffs, Captions) {
  QStringList kinds;
  // Walks the enumeration by number, so the expected list pins the order of the values as well as
  // their captions.
  for (int i = 0; i < EmploymentKindCount; ++i)
    kinds << GetEmploymentKindCaption(TEmploymentKind(i));
  EXPECT_EQ(kinds, QStringList({U("雇用主"), U("正社員"), U("パート/アルバイト"), U("外注/派遣")}));
  QStringList statuses;
  for (int i = 0; i < EmploymentStatusCount; ++i) {
    statuses << GetEmploymentStatusCaption(TEmploymentStatus(i));
  }
  EXPECT_EQ(statuses, QStringList({U("在籍中"), U("休職中"), U("退職")}));
  // One past the last kind and, below, -1 as a status lie outside their enumerations; both give an
  // empty caption rather than an error.
  EXPECT_EQ(GetEmploymentKindCaption(TEmploymentKind(EmploymentKindCount)), QString());
  EXPECT_EQ(GetEmploymentStatusCaption(TEmploymentStatus(-1)), QString());
}

TEST_F(Staffs, AttachEmploymentKinds) {
  // Without a list the result is -1; with one it is the number of entries, and the old contents
  // are dropped.
  EXPECT_EQ(AttachEmploymentKinds(nullptr, TEmploymentKinds{ekPart}), -1);
  TStringList list;
  list.Add(QStringLiteral("old"));
  // Outsourcing is named first, yet the entries come out in enumeration order, each carrying its
  // enum value as the integer: 1 for regular, 3 for outsourcing.
  EXPECT_EQ(AttachEmploymentKinds(&list, TEmploymentKinds{ekOutSourcing, ekRegular}), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), U("正社員"));
  EXPECT_EQ(list.Integers(0), 1);
  EXPECT_EQ(list.Strings(1), U("外注/派遣"));
  EXPECT_EQ(list.Integers(1), 3);
}

TEST_F(Staffs, NewStaffDefaults) {
  TStaff staff;
  EXPECT_EQ(staff.MasterType(), QStringLiteral("STAFF"));
  EXPECT_EQ(staff.StaffKind(), skTechnical);
  EXPECT_EQ(staff.EmploymentKind(), ekRegular);
  // The entrance date defaults to the current day, so this check depends on the pinned clock.
  EXPECT_EQ(staff.EntranceDate(), kToday);
  EXPECT_TRUE(staff.Enrolled());
  EXPECT_EQ(staff.Status(), esExists);
  EXPECT_TRUE(staff.IsStylist());
  EXPECT_EQ(staff.AttendanceCheckMode(), acmAuto);
  EXPECT_DOUBLE_EQ(staff.EmploymentInsuranceRate(), 0.003);
}

// --- employment state --------------------------------------------------------------

TEST_F(Staffs, StatusReadsSuspendedBeforeTheLeaveDate) {
  // The suspended flag wins over the leave date: with both set the member reads as suspended, not
  // as left. Without the flag, neither 0 nor -1 counts as a leave date.
  const struct {
    bool Suspended;
    TDate LeaveDate;
    TEmploymentStatus Expected;
  } cases[] = {
      {false, 0, esExists},
      {false, -1, esExists},
      {false, EncodeDate(2020, 3, 31), esLeaved},
      {true, 0, esSuspended},
      {true, EncodeDate(2020, 3, 31), esSuspended},
  };
  for (const auto& c : cases) {
    TStaff staff;
    staff.SetSuspended(c.Suspended);
    staff.SetLeaveDate(c.LeaveDate);
    EXPECT_EQ(staff.Status(), c.Expected) << c.Suspended << " " << c.LeaveDate;
  }
}

// Writing a status rewrites the two fields it is read from. Leaving clears the flag and fills in
// today only if no leave date is set. Existing and suspended both put the leave date back to 0 and
// differ only in the flag.
TEST_F(Staffs, StatusWriteRules) {
  TStaff staff;
  staff.SetStatus(esLeaved);
  EXPECT_EQ(staff.LeaveDate(), kToday);
  EXPECT_FALSE(staff.Suspended());
  EXPECT_EQ(staff.Status(), esLeaved);

  // An existing leave date stays.
  staff.SetLeaveDate(EncodeDate(2020, 3, 31));
  // The flag has to be cleared by the next call; if it stayed, the status would go on reading as
  // suspended.
  staff.SetSuspended(true);
  staff.SetStatus(esLeaved);
  EXPECT_EQ(staff.LeaveDate(), EncodeDate(2020, 3, 31));
  EXPECT_FALSE(staff.Suspended());

  staff.SetStatus(esExists);
  EXPECT_EQ(staff.LeaveDate(), 0);
  EXPECT_FALSE(staff.Suspended());
  EXPECT_TRUE(staff.Enrolled());

  staff.SetLeaveDate(EncodeDate(2020, 3, 31));
  // Suspending drops the past leave date. If it stayed, clearing the flag alone would later turn
  // the member into one who has left.
  staff.SetStatus(esSuspended);
  EXPECT_EQ(staff.LeaveDate(), 0);
  EXPECT_TRUE(staff.Suspended());
  EXPECT_EQ(staff.Status(), esSuspended);

  // No value of the enumeration: nothing changes.
  staff.SetStatus(TEmploymentStatus(7));
  EXPECT_TRUE(staff.Suspended());
  EXPECT_EQ(staff.LeaveDate(), 0);
}

// The leave day is the last day of enrolment, up to its last millisecond; midnight of the next day
// is already out. The comparison goes by day, so a time on either side must not matter.
TEST_F(Staffs, CheckEnrolledOnTheLeaveDay) {
  TStaff staff;
  EXPECT_TRUE(staff.CheckEnrolled(EncodeDate(2099, 1, 1)));
  staff.SetLeaveDate(EncodeDate(2020, 3, 31));
  // Enrolled() takes no day and is already false here, while CheckEnrolled still says true for
  // days up to the leave day. Use the latter for questions about the past.
  EXPECT_FALSE(staff.Enrolled());
  EXPECT_TRUE(staff.CheckEnrolled(EncodeDate(2020, 3, 31)));
  EXPECT_TRUE(staff.CheckEnrolled(EncodeDateTime(2020, 3, 31, 23, 59, 59, 999)));
  EXPECT_TRUE(staff.CheckEnrolled(EncodeDate(2019, 12, 1)));
  EXPECT_FALSE(staff.CheckEnrolled(EncodeDate(2020, 4, 1)));
  // A leave date with a time of day still counts as the whole day.
  staff.SetLeaveDate(EncodeDateTime(2020, 3, 31, 9, 0, 0, 0));
  EXPECT_TRUE(staff.CheckEnrolled(EncodeDateTime(2020, 3, 31, 18, 0, 0, 0)));
}

// Experience is the current year less the entry year, here 2024 - 2019 = 5. An unset or negative
// entry year gives 0, not a huge figure such as 2024 or 2027.
TEST_F(Staffs, Experience) {
  TStaff staff;
  EXPECT_EQ(staff.Experience(), 0);
  staff.SetEnterYear(-3);
  EXPECT_EQ(staff.Experience(), 0);
  staff.SetEnterYear(2024 - 5);
  EXPECT_EQ(staff.Experience(), 5);
}

// The suffix is worked out when the name is read and is not stored with the name parts, so a
// change of status shows at once.
TEST_F(Staffs, NameSuffixFollowsTheStatusAndTheFlag) {
  TStaff staff;
  staff.SetFamilyName(U("山田"));
  staff.SetFirstName(U("花子"));
  EXPECT_EQ(staff.Name(), U("山田 花子"));
  staff.SetStatus(esSuspended);
  EXPECT_EQ(staff.Name(), U("山田 花子 [休職]"));
  staff.SetStatus(esLeaved);
  EXPECT_EQ(staff.Name(), U("山田 花子 [退職]"));
  EXPECT_EQ(staff.DisplayName(), U("山田 花子 [退職]"));

  // This switch is program-wide and consulted on reading: the same object loses its suffix here
  // and regains it after the reset, without being touched itself.
  StaffStatusSuffixEnabled = false;
  EXPECT_EQ(staff.Name(), U("山田 花子"));
  ResetProgramDefaults();
  EXPECT_TRUE(StaffStatusSuffixEnabled);
  EXPECT_EQ(staff.Name(), U("山田 花子 [退職]"));
}

// --- copy and comparison -----------------------------------------------------------

TEST_F(Staffs, CopyOfASuspendedMemberKeepsTheNameParts) {
  TStaff source;
  source.SetFamilyName(U("山田"));
  // The first name holds a space of its own, so a copy that joined the name and split it again at
  // spaces could get the parts wrong.
  source.SetFirstName(U("花 子"));
  // Both state fields are set directly, because SetStatus(esSuspended) would clear the leave date
  // and the pair could not be tested.
  source.SetSuspended(true);
  source.SetLeaveDate(EncodeDate(2020, 3, 31));
  // With the suffix off, a copy that went through Name() and dragged the suffix into the name
  // parts would go unnoticed.
  ASSERT_TRUE(StaffStatusSuffixEnabled);

  TStaff copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.FamilyName(), U("山田"));
  EXPECT_EQ(copy.FirstName(), U("花 子"));
  // The state as it stands: suspended, with the leave date.
  EXPECT_TRUE(copy.Suspended());
  EXPECT_EQ(copy.LeaveDate(), EncodeDate(2020, 3, 31));
  EXPECT_EQ(copy.Name(), U("山田 花 子 [休職]"));
  // Taking the suffix away leaves the bare name, which shows that none was copied into the parts.
  StaffStatusSuffixEnabled = false;
  EXPECT_EQ(copy.Name(), U("山田 花 子"));
}

TEST_F(Staffs, CopyAndCompare) {
  TStaff source;
  FillStaff(source);
  TStaff copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.HomeStateKey(), QStringLiteral("STATE_1_13"));
  // The base class keeps its own field of this name, and it stays empty. The value has to be read
  // through TStaff.
  EXPECT_EQ(copy.TPerson::HomeStateKey(), QString());
  EXPECT_EQ(copy.LeaveDate(), EncodeDate(2025, 3, 31));
  EXPECT_EQ(copy.DisplayShopKeys().ToQStringList(), QStringList({"1_2"}));

  // Each entry alters one property of a copy, so the index in the failure message points to the
  // one Equals overlooks. Some differences are small: a rank key that differs only in case, a rate
  // of 0.0061 against 0.006, the same service keys in another order. A property added to the class
  // needs an entry here, or Equals could miss it unnoticed.
  const std::vector<std::function<void(TStaff&)>> changes = {
      [](TStaff& s) { s.SetStaffKind(skClerical); },
      [](TStaff& s) { s.SetEmploymentKind(ekEmployer); },
      [](TStaff& s) { s.SetLeaveDate(EncodeDate(2025, 4, 1)); },
      [](TStaff& s) { s.SetEntranceDate(EncodeDate(2015, 4, 2)); },
      [](TStaff& s) { s.SetEnterYear(2013); },
      [](TStaff& s) { s.SetIsFree(false); },
      [](TStaff& s) { s.SetIsStylist(true); },
      [](TStaff& s) { s.SetRankKey(QStringLiteral("rank_1_2")); },
      [](TStaff& s) { s.SetHomeStateKey(QStringLiteral("STATE_1_14")); },
      [](TStaff& s) { s.SetShopKey(QStringLiteral("1_2")); },
      [](TStaff& s) { s.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_1")); },
      [](TStaff& s) { s.SetSubsidiaryKey(QString()); },
      [](TStaff& s) { s.ServiceKeys().Exchange(0, 1); },
      [](TStaff& s) { s.DisplayShopKeys().Clear(); },
      [](TStaff& s) { s.SetSuspended(true); },
      [](TStaff& s) { s.SetAttendanceCheckMode(acmAuto); },
      [](TStaff& s) { s.SetDefaultCapacity(3); },
      [](TStaff& s) { s.SetComment(U("パーマが得意です")); },
      [](TStaff& s) { s.SetPost(U("副店長")); },
      [](TStaff& s) { s.SetEmploymentInsuranceCode(QString()); },
      [](TStaff& s) { s.SetEmploymentInsuranceRate(0.0061); },
      [](TStaff& s) { s.SetLicenseDate(EncodeDate(2012, 3, 21)); },
      [](TStaff& s) { s.SetManagementDate(0); },
      [](TStaff& s) { s.SetFirstName(U("花")); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    TStaff changed;
    // A new copy for each round keeps the changes from piling up and hiding one that Equals
    // ignores.
    changed.Assign(&source);
    changes[i](changed);
    EXPECT_FALSE(changed.Equals(&source)) << "change " << i;
  }

  // Licence and leave dates compare by day: 15:00 and 12:00 on the same days change nothing,
  // whereas one day later counted as a difference above.
  TStaff sameDay;
  sameDay.Assign(&source);
  sameDay.SetLicenseDate(EncodeDateTime(2012, 3, 20, 15, 0, 0, 0));
  sameDay.SetLeaveDate(EncodeDateTime(2025, 3, 31, 12, 0, 0, 0));
  EXPECT_TRUE(sameDay.Equals(&source));

  // A plain person is not equal to a staff member even when filled from that same member.
  TPerson person;
  person.Assign(&source);
  EXPECT_FALSE(source.Equals(&person));
}

TEST_F(Staffs, CloneOfAMemberReadFromJsonEqualsIt) {
  TStaff source;
  // The text sets the flag together with a past leave date, so the clone has to copy both fields
  // as they stand and not derive them from the status.
  ASSERT_TRUE(
      source.SetJsonString(U(R"({"Class":"TStaff","ID":5,"FamilyName":"山田","Suspended":true,)"
                             R"("LeaveDate":"2020/03/31 00:00:00"})")));
  const std::unique_ptr<TBaseObject> clone = source.Clone();
  EXPECT_TRUE(clone->Equals(&source));
  EXPECT_TRUE(source.Equals(clone.get()));
  // Comparing the text as well would reveal a written field that Equals does not look at.
  EXPECT_EQ(clone->ToJsonString(), source.ToJsonString());
}

// --- JSON --------------------------------------------------------------------------

TEST_F(Staffs, JsonHasOneHomeStateKeyAtThePersonsPlace) {
  TStaff staff;
  FillStaff(staff);
  const QString json = staff.ToJsonString();
  const QStringList names = test::JsonMemberNames(json);
  // Base and derived class each have a home state key, but the text must carry just one.
  EXPECT_EQ(names.count(QStringLiteral("HomeStateKey")), 1);
  // indexOf gives -1 for a missing name, which makes this 0; the assertion then stops the test
  // before a wrong tail is compared.
  const int from = int(names.indexOf(QStringLiteral("RelationShips"))) + 1;
  ASSERT_GT(from, 0);
  // The sequence is checked along with the names, so a new or moved staff field changes this list
  // and the text below.
  EXPECT_EQ(names.mid(from), QStringList({"RankKey",
                                          "StaffKind",
                                          "ServiceKeys",
                                          "LeaveDate",
                                          "EntranceDate",
                                          "EmploymentKind",
                                          "DisplayShopKeys",
                                          "EnterYear",
                                          "ShopKey",
                                          "IsFree",
                                          "PrimaryServiceKey",
                                          "IsStylist",
                                          "Post",
                                          "SubsidiaryKey",
                                          "Suspended",
                                          "AttendanceCheckMode",
                                          "DefaultCapacity",
                                          "Comment",
                                          "EmploymentInsuranceCode",
                                          "EmploymentInsuranceRate",
                                          "LicenseDate",
                                          "ManagementDate"}));
  // The single key stands among the person's fields, between MarriageState and HobbyKeys, yet
  // holds the staff member's value.
  EXPECT_TRUE(json.contains(
      QStringLiteral(R"("MarriageState":0,"HomeStateKey":"STATE_1_13","HobbyKeys":[],)")))
      << json.toStdString();
  // Enumerations are written as numbers, such as 2 for ekPart and 1 for acmManual, and dates with
  // a time of midnight. The service keys keep the order in which they were added.
  EXPECT_TRUE(json.endsWith(
      U(R"("RelationShips":[],"RankKey":"RANK_1_2","StaffKind":0,)"
        R"("ServiceKeys":["SERVICE_1_2","SERVICE_1_1"],"LeaveDate":"2025/03/31 00:00:00",)"
        R"("EntranceDate":"2015/04/01 00:00:00","EmploymentKind":2,"DisplayShopKeys":["1_2"],)"
        R"("EnterYear":2012,"ShopKey":"1_1","IsFree":true,"PrimaryServiceKey":"SERVICE_1_2",)"
        R"("IsStylist":false,"Post":"店長","SubsidiaryKey":"COMPANY_1_2","Suspended":false,)"
        R"("AttendanceCheckMode":1,"DefaultCapacity":2,"Comment":"カットが得意です",)"
        R"("EmploymentInsuranceCode":"1234-567890-1","EmploymentInsuranceRate":0.006,)"
        R"("LicenseDate":"2012/03/20 00:00:00","ManagementDate":"2016/01/10 00:00:00"})")))
      << json.toStdString();
  // Writing leaves the person's own field as it was.
  EXPECT_EQ(staff.TPerson::HomeStateKey(), QString());

  TStaff back;
  ASSERT_TRUE(back.SetJsonString(json));
  EXPECT_EQ(back.HomeStateKey(), QStringLiteral("STATE_1_13"));
  // Reading puts the key into the staff field and leaves the base field empty, the same split as
  // before writing.
  EXPECT_EQ(back.TPerson::HomeStateKey(), QString());
  EXPECT_EQ(back.AttendanceCheckMode(), acmManual);
  EXPECT_EQ(back.FamilyName(), U("山田"));
  EXPECT_TRUE(back.Equals(&staff));
}

TEST_F(Staffs, JsonWithTwoHomeStateKeysTakesTheLast) {
  TStaff staff;
  ASSERT_TRUE(staff.SetJsonString(
      QStringLiteral(R"({"HomeStateKey":"","FamilyName":"x","HomeStateKey":"STATE_1_27"})")));
  // If the first of the two keys won, the home state would end up empty.
  EXPECT_EQ(staff.HomeStateKey(), QStringLiteral("STATE_1_27"));
  EXPECT_EQ(staff.TPerson::HomeStateKey(), QString());

  // Missing: the value stays.
  ASSERT_TRUE(staff.SetJsonString(QStringLiteral(R"({"RankKey":"RANK_1_1"})")));
  EXPECT_EQ(staff.HomeStateKey(), QStringLiteral("STATE_1_27"));
}

TEST_F(Staffs, JsonReaderKeepsMissingScalarsAndEmptiesMissingLists) {
  TStaff staff;
  FillStaff(staff);
  ASSERT_TRUE(staff.SetJsonString(
      QStringLiteral(R"({"StaffKind":5,"AttendanceCheckMode":0,"EnterYear":2001})")));
  // The 5 in the text is not taken over: the kind stays skManagement, which is stored as 0.
  EXPECT_EQ(staff.StaffKind(), skManagement);
  EXPECT_EQ(staff.AttendanceCheckMode(), acmAuto);
  EXPECT_EQ(staff.EnterYear(), 2001);
  EXPECT_EQ(staff.Post(), U("店長"));
  EXPECT_EQ(staff.LeaveDate(), EncodeDate(2025, 3, 31));
  // Lists are replaced as a whole, so a text without their keys empties them. Reading partial JSON
  // into a filled member therefore costs it its service and shop keys, while Post and the leave
  // date survive.
  EXPECT_EQ(staff.ServiceKeys().Count(), 0);
  EXPECT_EQ(staff.DisplayShopKeys().Count(), 0);
}

}  // namespace
}  // namespace pelok
