/*
 * Checks TDirectMail, a mail campaign that keeps a send state per customer and, separately, a list
 * of keys giving the display order. Targets arrive through ApplyCustomerKeys(),
 * SetCustomerState(), stored text or JSON, and the tests follow how each route changes both
 * collections and how CustomersToString() joins them again. Copying, comparing and JSON cover
 * different sets of fields, which the tests built on Fill() set apart. Its base class
 * TBusinessActivity and the caption functions are checked as well.
 */
#include "lib/directmails.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The caller owns the list. Tests dereference the temporary pointer directly in a call, which is
// valid because it lives until the end of that full expression.
std::unique_ptr<TStringList> NewLines(std::initializer_list<const char*> ALines) {
  auto result = std::make_unique<TStringList>();
  for (const char* line : ALines) result->Add(QString::fromUtf8(line));
  return result;
}

QStringList Keys(const TDirectMail& AMail) {
  return AMail.DisplayKeys().ToQStringList();
}

QString Text(const char* AUtf8) {
  return QString::fromUtf8(AUtf8);
}

// The clock is pinned because a new campaign takes its dates from today and the JSON form contains
// the register and update times.
class DirectMailTest : public ::testing::Test {
 protected:
  test::TPinnedClock Clock{EncodeDateTime(2024, 5, 1, 8, 0, 0, 0)};
};

// Each table ends with a value one past the last state. It must give an empty caption instead of
// reading beyond the known ones.
TEST(DirectMailCaptions, EveryValueAndOutOfRange) {
  const struct {
    TBusinessActivityState State;
    const char* Caption;
  } activityCases[] = {{basPlanning, "計画中"},
                       {basPreparation, "準備中"},
                       {basRunning, "実行中"},
                       {basFinished, "完了"},
                       {static_cast<TBusinessActivityState>(4), ""}};
  for (const auto& c : activityCases) {
    EXPECT_EQ(GetBusinessActivityStateCaption(c.State), Text(c.Caption)) << int(c.State);
  }
  const struct {
    TDirectMailState State;
    const char* Caption;
  } mailCases[] = {{dmsDeny, "DM拒否"},
                   {dmsDisabled, "無効"},
                   {dmsNotSelected, "未選択"},
                   {dmsSelected, "未送信"},
                   {dmsSent, "送信済"},
                   {dmsError, "失敗"},
                   {static_cast<TDirectMailState>(6), ""}};
  for (const auto& c : mailCases) {
    EXPECT_EQ(GetDirectMailStateCaption(c.State), Text(c.Caption)) << int(c.State);
  }
}

TEST(DirectMailStates, BitMaskRoundTrip) {
  // The ordinal of a state is its bit: dmsDeny is 0 and gives 1, dmsSelected is 3 and gives 8,
  // dmsError is 5 and gives 32.
  EXPECT_EQ(DirectMailStatesToInt(TDirectMailStates{dmsDeny, dmsSelected, dmsError}), 1 + 8 + 32);
  // 64 is bit 6, which belongs to no state, so it is dropped.
  EXPECT_EQ(IntToDirectMailStates(8 + 32 + 64), (TDirectMailStates{dmsSelected, dmsError}));
}

TEST_F(DirectMailTest, NewCampaignDefaults) {
  TDirectMail mail;
  // The clock says 08:00, but the default is the day alone, without a time.
  EXPECT_EQ(mail.Date(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(mail.SelectedDate(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(mail.EndDate(), 0);
  EXPECT_EQ(mail.Expire(), 0);
  EXPECT_EQ(mail.SendTime(), 0);
  EXPECT_EQ(mail.Kind(), bakForCustomer);
  EXPECT_EQ(mail.Status(), basPlanning);
  EXPECT_EQ(mail.DateKind(), cikNormal);
  EXPECT_EQ(mail.TaxType(), ttExclude);
  EXPECT_EQ(mail.Cost(), TPrice());
  EXPECT_EQ(mail.ContactKind(), ckAddress);
  EXPECT_EQ(mail.LockStatus(), lsUnlocked);
  EXPECT_EQ(mail.Customers().Count(), 0);
  EXPECT_EQ(mail.CustomersToString(), QString());
}

TEST_F(DirectMailTest, CustomerStatesAndCounts) {
  TDirectMail mail;
  // A customer who is not in the campaign reads as dmsDeny, the same as one stored with that
  // state. Only the counts and the stored text tell the two apart.
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("C1")), dmsDeny);
  mail.SetCustomerState(QStringLiteral("C1"), dmsSelected);
  mail.SetCustomerState(QStringLiteral("C2"), dmsError);
  mail.SetCustomerState(QStringLiteral("C3"), dmsSent);
  mail.SetCustomerState(QStringLiteral("C4"), dmsSelected);
  mail.SetCustomerState(QStringLiteral("C1"), dmsNotSelected);  // replaces, stays first
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("C1")), dmsNotSelected);
  // Keys match exactly.
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("c2")), dmsDeny);
  // SetCustomerState() does not touch the display order; only the calls that load a whole set of
  // targets fill it.
  EXPECT_EQ(mail.DisplayKeys().Count(), 0);
  EXPECT_EQ(mail.GetCustomerCount({dmsSelected, dmsError}), 2);
  EXPECT_EQ(mail.GetCustomerCount({}), 0);
  // 0x3F has the bits of all six states, so this counts every customer. It also shows that asking
  // for the unknown "c2" added no entry.
  EXPECT_EQ(mail.GetCustomerCount(IntToDirectMailStates(0x3F)), 4);
  // Without a display order the lines follow the order the customers were added.
  EXPECT_EQ(mail.CustomersToString(), QStringLiteral("C1=2\r\nC2=5\r\nC3=4\r\nC4=3\r\n"));
  // Four customers have the indexes 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(mail.Customers().Keys(4), EListError);
}

// The new keys replace the earlier targets completely, and each starts as dmsSelected, written as
// 3. The display order is the order of the list given.
TEST_F(DirectMailTest, ApplyCustomerKeysReplacesTargetsInListOrder) {
  TDirectMail mail;
  mail.SetCustomerState(QStringLiteral("OLD"), dmsSent);
  EXPECT_EQ(mail.ApplyCustomerKeys(*NewLines({"B", "A", "C"})), 3);
  EXPECT_EQ(Keys(mail), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("OLD")), dmsDeny);
  EXPECT_EQ(mail.GetCustomerCount({dmsSelected}), 3);
  EXPECT_EQ(mail.CustomersToString(), QStringLiteral("B=3\r\nA=3\r\nC=3\r\n"));
}

// A customer added after the display order was made must survive the stored text.
TEST_F(DirectMailTest, CustomersToStringKeepsCustomersOutsideTheDisplayOrder) {
  TDirectMail mail;
  mail.ApplyCustomerKeys(*NewLines({"B", "A"}));
  mail.SetCustomerState(QStringLiteral("Z"), dmsSent);
  mail.SetCustomerState(QStringLiteral("A"), dmsError);
  EXPECT_EQ(Keys(mail), (QStringList{"B", "A"}));
  const QString text = mail.CustomersToString();
  // Customers in the display order come first, then the others. A, changed later, keeps its place.
  EXPECT_EQ(text, QStringLiteral("B=3\r\nA=5\r\nZ=4\r\n"));

  TDirectMail read;
  EXPECT_EQ(read.StringToCustomers(text), 3);
  EXPECT_EQ(read.GetCustomerState(QStringLiteral("Z")), dmsSent);
  // Reading puts every customer into the display order, so Z, which had no place there before, now
  // has one.
  EXPECT_EQ(Keys(read), (QStringList{"B", "A", "Z"}));
}

// The display order may hold keys without a state and repeated keys. Writing skips the first kind
// and writes the second only once, so the text always matches the stored customers.
TEST_F(DirectMailTest, CustomersToStringWritesEachCustomerOnceAndOnlyCustomers) {
  TDirectMail mail;
  mail.ApplyCustomerKeys(*NewLines({"B", "A"}));
  mail.DisplayKeys().Add(QStringLiteral("GHOST"));  // no state: no target
  mail.DisplayKeys().Add(QStringLiteral("B"));
  EXPECT_EQ(mail.CustomersToString(), QStringLiteral("B=3\r\nA=3\r\n"));
}

// Reads text with CR LF, LF or CR line ends. A value that is no valid state becomes
// dmsNotSelected, written as 2. The result counts the lines that name a customer, so "C1=3, C2=3,
// C1=4" on three lines gives 3 for only two customers.
TEST_F(DirectMailTest, StringToCustomers) {
  const struct {
    const char* Text;
    int Read;
    const char* Expected;  // CustomersToString of the result
  } cases[] = {
      {"C1=4\r\nC2=x", 2, "C1=4\r\nC2=2\r\n"},
      {"C1=4\nC2=0\rC3=5\r\n", 3, "C1=4\r\nC2=0\r\nC3=5\r\n"},
      // Ordinals outside the states are no state either.
      {"C1=6\r\nC2=-1\r\nC3=\r\n", 3, "C1=2\r\nC2=2\r\nC3=2\r\n"},
      // A line without "=" names no customer.
      {"C1=1\r\n\r\nnoise\r\nC2=3\r\n", 2, "C1=1\r\nC2=3\r\n"},
      // The value is everything after the first "=".
      {"C1==3\r\n", 1, "C1=2\r\n"},
      // A repeated customer keeps its first place and takes the later state.
      {"C1=3\r\nC2=3\r\nC1=4\r\n", 3, "C1=4\r\nC2=3\r\n"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    TDirectMail mail;
    // An earlier target shows that reading replaces the campaign's customers, even when the text
    // is empty.
    mail.ApplyCustomerKeys(*NewLines({"OLD"}));
    EXPECT_EQ(mail.StringToCustomers(Text(c.Text)), c.Read) << c.Text;
    EXPECT_EQ(mail.CustomersToString(), Text(c.Expected)) << c.Text;
    EXPECT_EQ(mail.GetCustomerState(QStringLiteral("OLD")), dmsDeny) << c.Text;
  }
  TDirectMail mail;
  mail.StringToCustomers(QStringLiteral("C1=4\r\nC2=x"));
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("C1")), dmsSent);
  EXPECT_EQ(mail.GetCustomerState(QStringLiteral("C2")), dmsNotSelected);
  // Checked directly, because CustomersToString() gives the same text whether or not the display
  // order was filled.
  EXPECT_EQ(Keys(mail), (QStringList{"C1", "C2"}));
}

// A campaign with every field away from its default.
void Fill(TDirectMail& AMail) {
  AMail.SetID(12);
  AMail.SetKey(QStringLiteral("DM_1_12"));
  AMail.SetName(QStringLiteral("春のDM"));
  AMail.SetShopID(1);
  AMail.SetShopKey(QStringLiteral("1_1"));
  AMail.SetStaffKey(QStringLiteral("STAFF_1_3"));
  AMail.SetDateKind(cikRange);
  AMail.SetDate(EncodeDate(2024, 5, 10));
  AMail.SetEndDate(EncodeDate(2024, 5, 20));
  AMail.SetScore(7);
  AMail.SetPurpose(QStringLiteral("再来店"));
  AMail.SetKind(bakForShop);
  AMail.SetStatus(basRunning);
  AMail.SetCost(TPrice(1000, 100, 1100));
  AMail.SetTaxType(ttInclude);
  AMail.SetCategoryKey(QStringLiteral("CATEGORY_1_4"));
  AMail.SetContactKind(ckEmail);
  // Must come before the two states set below, since it discards all earlier targets.
  AMail.ApplyCustomerKeys(*NewLines({"CUSTOMER_1_1_2", "CUSTOMER_1_1_1"}));
  AMail.SetCustomerState(QStringLiteral("CUSTOMER_1_1_1"), dmsSent);
  // Stays outside the display order and has the state that a missing customer also reads as, so it
  // is noticed if either the entry or its place is lost.
  AMail.SetCustomerState(QStringLiteral("CUSTOMER_1_1_9"), dmsDeny);
  AMail.SetCustomerParams(*NewLines({"Age=20", "Sex=1"}));
  AMail.SetSelectedDate(EncodeDate(2024, 5, 2));
  AMail.SetExpire(EncodeDate(2024, 6, 30));
  AMail.SetLockStatus(lsLocked);
  AMail.SetPassword(QStringLiteral("pw"));
  AMail.SetSubject(QStringLiteral("ご案内"));
  AMail.SetContents(QStringLiteral("本文\r\n2行目"));
  AMail.SetSendTime(EncodeDateTime(2024, 5, 3, 9, 15, 30, 0));
}

// Serves both as the expected output and as the input for reading. The category key is set by
// Fill() but does not appear here. In the raw string, \r\n stands for JSON escapes, not for line
// breaks.
const char* const FilledJson =
    R"({"Class":"TDirectMail","ID":12,"Key":"DM_1_12","InputKey":"","Name":"春のDM",)"
    R"("ShortName":"","Deleted":false,"RegisterTime":"2024/05/01 08:00:00",)"
    R"("UpdateTime":"2024/05/01 08:00:00","UpdateKey":"","Value":"","SortIndex":-1,)"
    R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
    R"("ShopID":1,"ShopKey":"1_1","StaffKey":"STAFF_1_3","DateKind":1,)"
    R"("Date":"2024/05/10 00:00:00","EndDate":"2024/05/20 00:00:00","Score":7,)"
    R"("Purpose":"再来店","Kind":2,"Status":2,)"
    R"("Cost":{"WithoutTax":1000,"Tax":100,"WithTax":1100},"TaxType":2,)"
    R"("ContactKind":2,"DisplayKeys":["CUSTOMER_1_1_2","CUSTOMER_1_1_1"],)"
    R"("CustomerParams":["Age=20","Sex=1"],)"
    R"("SelectedDate":"2024/05/02 00:00:00","Expire":"2024/06/30 00:00:00",)"
    R"("LockStatus":1,"Password":"pw","Subject":"ご案内","Contents":"本文\r\n2行目",)"
    R"("SendTime":"2024/05/03 09:15:30",)"
    R"("Customers":{"CUSTOMER_1_1_2":"3","CUSTOMER_1_1_1":"4","CUSTOMER_1_1_9":"0"}})";

TEST_F(DirectMailTest, JsonWritesTheKeysInStoredOrder) {
  TDirectMail mail;
  Fill(mail);
  EXPECT_EQ(mail.ToJsonString(), Text(FilledJson));
}

TEST_F(DirectMailTest, JsonReadsBackEverythingButTheCategory) {
  TDirectMail original;
  Fill(original);
  TDirectMail read;
  ASSERT_TRUE(read.SetJsonString(Text(FilledJson)));
  EXPECT_TRUE(read.CategoryKey().isEmpty());
  // Checked on its own, because Equals() does not look at the search parameters.
  EXPECT_EQ(read.CustomerParams().ToQStringList(), (QStringList{"Age=20", "Sex=1"}));
  EXPECT_EQ(read.CustomersToString(),
            QStringLiteral("CUSTOMER_1_1_2=3\r\nCUSTOMER_1_1_1=4\r\nCUSTOMER_1_1_9=0\r\n"));
  // Once the one field that JSON leaves out is restored by hand, nothing else may differ.
  read.SetCategoryKey(original.CategoryKey());
  EXPECT_TRUE(read.Equals(&original));
}

TEST_F(DirectMailTest, JsonReadingMissingAndOddKeys) {
  TDirectMail mail;
  Fill(mail);
  // The collections are replaced as a whole; a missing cost is no cost; other missing
  // keys keep their values.
  ASSERT_TRUE(mail.SetJsonString(QStringLiteral(R"({"Score":9})")));
  EXPECT_EQ(mail.DisplayKeys().Count(), 0);
  EXPECT_EQ(mail.CustomerParams().Count(), 0);
  EXPECT_EQ(mail.Customers().Count(), 0);
  EXPECT_EQ(mail.Cost(), TPrice());
  EXPECT_EQ(mail.Score(), 9);
  EXPECT_EQ(mail.Subject(), QStringLiteral("ご案内"));
  EXPECT_EQ(mail.ContactKind(), ckEmail);
  EXPECT_EQ(mail.SendTime(), EncodeDateTime(2024, 5, 3, 9, 15, 30, 0));
  EXPECT_EQ(mail.EndDate(), EncodeDate(2024, 5, 20));

  // States that are no number, or no state, read as dmsDeny; a plain number is taken.
  ASSERT_TRUE(mail.SetJsonString(
      QStringLiteral(R"({"Customers":{"A":"x","B":4,"C":"9","D":"5"},"LockStatus":7})")));
  // "x" is no number and "9" is no state, so both become 0. This differs from the stored text
  // form, where a bad value reads as dmsNotSelected, 2.
  EXPECT_EQ(mail.CustomersToString(), QStringLiteral("A=0\r\nB=4\r\nC=0\r\nD=5\r\n"));
  EXPECT_EQ(mail.LockStatus(), lsLocked);  // unknown ordinal keeps the value
  // A list where an object belongs raises instead of counting as empty.
  EXPECT_THROW(mail.SetJsonString(QStringLiteral(R"({"Customers":[]})")), EInvalidCast);
}

TEST_F(DirectMailTest, AssignCopiesAllButCustomerParams) {
  TDirectMail source;
  Fill(source);
  TDirectMail target;
  // The search parameters are the part Assign() leaves alone, so the target's own line must
  // survive.
  target.SetCustomerParams(*NewLines({"Keep=1"}));
  // The customer states are replaced rather than merged, so this customer must be gone after the
  // copy.
  target.SetCustomerState(QStringLiteral("GONE"), dmsSent);
  target.Assign(&source);
  EXPECT_TRUE(target.Equals(&source));
  EXPECT_EQ(target.CategoryKey(), QStringLiteral("CATEGORY_1_4"));
  EXPECT_EQ(target.CustomerParams().ToQStringList(), (QStringList{"Keep=1"}));
  EXPECT_EQ(target.CustomersToString(), source.CustomersToString());
  EXPECT_EQ(target.GetCustomerState(QStringLiteral("GONE")), dmsDeny);

  // A deep copy: changing the copy leaves the source.
  target.SetCustomerState(QStringLiteral("CUSTOMER_1_1_2"), dmsError);
  target.DisplayKeys().Clear();
  EXPECT_EQ(source.GetCustomerState(QStringLiteral("CUSTOMER_1_1_2")), dmsSelected);
  EXPECT_EQ(source.DisplayKeys().Count(), 2);

  auto clone = source.Clone();
  // The clone must have the class of the source, or the campaign fields would be lost.
  EXPECT_EQ(clone->ClassName(), QStringLiteral("TDirectMail"));
  EXPECT_TRUE(clone->Equals(&source));

  TStringList unrelated;
  EXPECT_THROW(target.Assign(&unrelated), EAssignError);
}

TEST_F(DirectMailTest, EqualsComparesEveryStoredField) {
  TDirectMail base;
  Fill(base);
  // Each entry changes one thing in a filled campaign. Keys and texts differ by case, SendTime
  // moves by one second (1 / 86400 of a day) and the display order is swapped. Adding NEW with
  // dmsDeny has to count too, although a missing customer reads as the same state.
  const std::function<void(TDirectMail&)> changes[] = {
      [](TDirectMail& m) { m.SetShopID(2); },
      [](TDirectMail& m) { m.SetShopKey(QStringLiteral("1_2")); },
      [](TDirectMail& m) { m.SetStaffKey(QStringLiteral("staff_1_3")); },
      [](TDirectMail& m) { m.SetDateKind(cikNormal); },
      [](TDirectMail& m) { m.SetDate(EncodeDate(2024, 5, 11)); },
      [](TDirectMail& m) { m.SetEndDate(EncodeDate(2024, 5, 21)); },
      [](TDirectMail& m) { m.SetScore(8); },
      [](TDirectMail& m) { m.SetPurpose(QStringLiteral("新規")); },
      [](TDirectMail& m) { m.SetKind(bakForStaff); },
      [](TDirectMail& m) { m.SetStatus(basFinished); },
      [](TDirectMail& m) { m.SetCost(TPrice(1000, 100, 1101)); },
      [](TDirectMail& m) { m.SetTaxType(ttExclude); },
      [](TDirectMail& m) { m.SetCategoryKey(QStringLiteral("category_1_4")); },
      [](TDirectMail& m) { m.SetContactKind(ckTel); },
      [](TDirectMail& m) { m.SetSelectedDate(EncodeDate(2024, 5, 3)); },
      [](TDirectMail& m) { m.SetExpire(0); },
      [](TDirectMail& m) { m.SetLockStatus(lsUnlocked); },
      [](TDirectMail& m) { m.SetPassword(QStringLiteral("PW")); },
      [](TDirectMail& m) { m.SetSubject(QStringLiteral("ご案内!")); },
      [](TDirectMail& m) { m.SetContents(QString()); },
      [](TDirectMail& m) { m.SetSendTime(m.SendTime() + 1.0 / 86400); },
      [](TDirectMail& m) { m.DisplayKeys().Exchange(0, 1); },
      [](TDirectMail& m) { m.SetCustomerState(QStringLiteral("CUSTOMER_1_1_9"), dmsSent); },
      [](TDirectMail& m) { m.SetCustomerState(QStringLiteral("NEW"), dmsDeny); },
      [](TDirectMail& m) { m.SetName(QStringLiteral("夏のDM")); },
  };
  int index = 0;
  for (const auto& change : changes) {
    TDirectMail other;
    Fill(other);
    change(other);
    // Both directions are checked, since each object runs its own comparison.
    EXPECT_FALSE(other.Equals(&base)) << "change " << index;
    EXPECT_FALSE(base.Equals(&other)) << "change " << index;
    // The changes have no names, so the index tells which one failed.
    ++index;
  }

  // Same calendar days, same states in another dictionary order, other search parameters:
  // still equal.
  TDirectMail other;
  Fill(other);
  // Reading replaces the customers in another order. The display keys and the cost have to be
  // repeated here, because keys missing from the JSON would empty the list and reset the cost.
  ASSERT_TRUE(other.SetJsonString(QStringLiteral(
      R"({"DisplayKeys":["CUSTOMER_1_1_2","CUSTOMER_1_1_1"],"CustomerParams":["Other=1"],)"
      R"("Cost":{"WithoutTax":1000,"Tax":100,"WithTax":1100},)"
      R"("Customers":{"CUSTOMER_1_1_9":"0","CUSTOMER_1_1_1":"4","CUSTOMER_1_1_2":"3"}})")));
  // Date is compared by calendar day, so 18:00 on the same day is equal, while SendTime above
  // differs by a single second.
  other.SetDate(EncodeDateTime(2024, 5, 10, 18, 0, 0, 0));
  // Makes sure the order really changed; otherwise the equality below would prove nothing.
  EXPECT_EQ(other.Customers().Keys(0), QStringLiteral("CUSTOMER_1_1_9"));
  EXPECT_TRUE(other.Equals(&base));

  // A plain activity is not a campaign.
  TBusinessActivity activity;
  // The activity takes over the shared fields from the campaign, so what makes them unequal is
  // that it is no TDirectMail.
  activity.Assign(&base);
  EXPECT_FALSE(base.Equals(&activity));
}

TEST_F(DirectMailTest, BusinessActivityCopyAndJson) {
  TBusinessActivity activity;
  activity.SetShopID(3);
  activity.SetPurpose(QStringLiteral("研修"));
  activity.SetKind(bakForStaff);
  activity.SetCost(TPrice(500, 50, 550));
  auto copy = TBusinessActivity::CreateFrom(&activity);
  EXPECT_TRUE(copy->Equals(&activity));

  TBusinessActivity read;
  ASSERT_TRUE(read.SetJsonString(activity.ToJsonString()));
  EXPECT_TRUE(read.Equals(&activity));
  // Only the end of the text is compared, which leaves out the base fields in front. TaxType was
  // never set, so its 1 is the default.
  EXPECT_TRUE(activity.ToJsonString().endsWith(
      QStringLiteral(R"("Purpose":"研修","Kind":1,"Status":0,)"
                     R"("Cost":{"WithoutTax":500,"Tax":50,"WithTax":550},"TaxType":1})")));
}

}  // namespace
}  // namespace pelok
