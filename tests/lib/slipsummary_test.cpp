/*
 * Checks the text form of a slip: GetSummary writes it as Name=value lines, and ReadSummaryValue
 * and ReadSummaryInteger look single values up again. The tests compare a filled slip line by
 * line, count the lines of an empty one, and send awkward texts through writing and reading to see
 * that a value stays on one line. Line positions and the fixed count of 64 are part of what is
 * checked, so a line added to the summary means changing the expected list, the counts and the
 * index used for the age.
 */
#include "lib/slipsummary.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// A new slip takes its update time from the clock, so the 10:30:00 expected for it holds only
// while the clock is pinned.
class SlipSummaryTest : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

// The lines of a summary; every line, the last one too, must end in CR LF.
QStringList CrLfLines(const QString& AText) {
  // EXPECT, not ASSERT: ASSERT leaves with a plain return, which does not compile in a function
  // that returns a value.
  EXPECT_TRUE(AText.endsWith(QLatin1String("\r\n")));
  // The closing CR LF leaves one empty entry at the end of the split, which is dropped below:
  // "a\r\nb\r\n" splits into a, b and an empty text.
  QStringList lines = AText.split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

// A returning customer's paid slip with one visit kind, one line, one complaint entry
// and one warning, its figures set as a calculation would leave them.
void FillSlip(TSlip& ASlip) {
  ASlip.SetID(5);
  ASlip.SetKey(QStringLiteral("1_2_5"));
  ASlip.SetShopKey(QStringLiteral("1_2"));
  ASlip.SetShopID(2);
  ASlip.SetStatus(ssPaid);
  TCustomer& customer = ASlip.Customer();
  customer.SetKey(QStringLiteral("CUSTOMER_1_2_9"));
  customer.SetName(QStringLiteral("山田 花子"));
  customer.SetSexuality(0);
  customer.SetGenerationKey(QStringLiteral("GENERATION_1_3"));
  // Five days after the slip's date, so the age is still 33 and not 34, while the month already
  // matches for BIRTHMONTH.
  customer.Birthday().SetDate(EncodeDate(1990, 3, 20));
  customer.SetCustomerType(ctReturn);
  // The customer's code is held per shop. This entry has the slip's own shop key, and its A-0042
  // is what the Customer.Code line shows.
  customer.Shops().Add(
      std::make_unique<TCustomerShopParam>(QStringLiteral("1_2"), QStringLiteral("A-0042")));
  ASlip.SetDate(EncodeDate(2024, 3, 15));
  ASlip.SetVisitTime(THMTime(10, 0));
  ASlip.SetLeaveTime(THMTime(11, 30));
  ASlip.SetStaffKey(QStringLiteral("STAFF_1_3"));
  ASlip.SetNamedStaffKey(QStringLiteral("STAFF_1_3"));
  ASlip.SetMainStaffKey(QStringLiteral("STAFF_1_4"));
  ASlip.SetPrimaryServiceKey(QStringLiteral("SERVICE_1_2"));
  ASlip.SetReserveKey(QStringLiteral("1_2_4"));
  ASlip.SetNextReserveKey(QStringLiteral("1_2_8"));
  ASlip.SetRankKey(QStringLiteral("RANK_1_1"));
  ASlip.SetJobKey(QStringLiteral("JOB_1_1"));
  ASlip.SetReasonKey(QStringLiteral("REASON_1_1"));
  ASlip.SetGenerationKey(QStringLiteral("GENERATION_1_3"));
  ASlip.SetMemberTypeKey(QStringLiteral("MEMBERTYPE_1_1"));
  // The Is... lines expected below follow this set. stClaim is left out although a complaint entry
  // is added further down, so IsClaim=0 stands beside ClaimCount=1.
  ASlip.SetSlipTypes(
      {stValid, stTech, stNamed, stReserved, stNextReserved, stReturn, stCut, stPerm});
  // Net, tax and gross, written in that order as 2000;200;2200. The figures are set by hand and
  // must agree with the one line below: 1000 net, twice, at 10 percent.
  const TPrice sales(2000, 200, 2200);
  ASlip.SetTechSales(sales);
  ASlip.SetSubTotalSales(sales);
  ASlip.SetTotalSales(sales);
  ASlip.SetPaymentTypes({ptCash, ptCredit});
  ASlip.SetTechCount(1);

  auto service = std::make_unique<TSlipService>();
  service->SetKey(QStringLiteral("SERVICE_1_2"));
  service->SetStaffKey(QStringLiteral("STAFF_1_3"));
  service->SetIsNamed(true);
  service->SetCustomerType(ctReturn);
  ASlip.Services().Add(std::move(service));

  auto item = std::make_unique<TSlipItem>(&ASlip);
  item->SetKey(QStringLiteral("MENU_1_7"));
  item->SetName(QStringLiteral("カット"));
  item->SetKind(mkTech);
  item->SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
  item->SetServiceKey(QStringLiteral("SERVICE_1_2"));
  // The slip itself is given no such figure, yet its own Aggregates line is expected to read 5: it
  // comes from the lines.
  item->SetAggregates(5);
  item->SetTaxType(ttExclude);
  item->SetTaxRate(0.1);
  TPrice price;
  price.SetValue(1000, ttExclude, 0.1);
  item->SetPrice(price);
  item->SetCount(2);
  // The value has an equals sign of its own, so its summary line has two; the name ends at the
  // first one.
  item->StaffKeys().Add(QStringLiteral("STAFF_1_3=1"));
  // Needs the price and the count set above: 1000 times 2 gives the 2000;200;2200 expected as
  // TotalPrice and Sales. It also has to run before the move, after which item is null.
  item->Calc();
  ASlip.Items().Add(std::move(item));

  auto claim = std::make_unique<TSlipClaim>();
  claim->SetKey(QStringLiteral("CLAIM_1_1"));
  claim->SetName(QStringLiteral("仕上がり"));
  claim->SetMenuKind(mkTech);
  claim->SetMenuKey(QStringLiteral("MENU_1_7"));
  claim->SetStaffKey(QStringLiteral("STAFF_1_3"));
  claim->SetServiceKey(QStringLiteral("SERVICE_1_2"));
  claim->SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
  // A real line break in the memo; the expected line shows it as the four characters \r\n written
  // out.
  claim->SetMemo(QStringLiteral("前髪が短い\r\n次回調整"));
  ASlip.Claims().Add(std::move(claim));

  ASlip.Warnings().AddMemo(QStringLiteral("予約が重複しています"));
  // The switch belongs to the shared PointSystem and not to the slip; PointEnabled=1 reflects it.
  // The four figures below are the slip's own: 100 - 10 + 20 = 110.
  PointSystem.SetEnabled(true);
  ASlip.Point().SetBeforePoint(100);
  ASlip.Point().SetUsePoint(10);
  ASlip.Point().SetGetPoint(20);
  ASlip.Point().SetAfterPoint(110);
  ASlip.SetUpdateKey(QStringLiteral("U1"));
  // Differs from the pinned 10:30, so the expected line shows the slip's own stamp and not the
  // current time.
  ASlip.SetUpdateTime(EncodeDateTime(2024, 3, 15, 11, 45, 0, 0));
}

TEST_F(SlipSummaryTest, WritesEveryLineInOrder) {
  TSlip slip;
  FillSlip(slip);
  const QStringList expected = {
      "SlipKey=1_2_5",
      "SlipID=5",
      "ShopKey=1_2",
      "ShopID=2",
      "Status=4",
      "Customer.Key=CUSTOMER_1_2_9",
      "Customer.Code=A-0042",
      "Customer.Name=山田 花子",
      "Customer.Sexuality=0",
      "Customer.GenerationKey=GENERATION_1_3",
      "Customer.Age=33",
      "Customer.CustomerType=2",
      "Customer.Params=RETURN,BIRTHMONTH,NEXT",
      "Date=2024/03/15",
      "VisitTime=10:00",
      "LeaveTime=11:30",
      "StaffKey=STAFF_1_3",
      "NamedStaffKey=STAFF_1_3",
      "MainStaffKey=STAFF_1_4",
      "PrimaryServiceKey=SERVICE_1_2",
      "ReserveKey=1_2_4",
      "NextReserveKey=1_2_8",
      "RankKey=RANK_1_1",
      "JobKey=JOB_1_1",
      "ReasonKey=REASON_1_1",
      "GenerationKey=GENERATION_1_3",
      "MemberTypeKey=MEMBERTYPE_1_1",
      "Aggregates=5",
      "IsCut=1",
      "IsColor=0",
      "IsPerm=1",
      "IsTreatment=0",
      "IsStraight=0",
      "IsValid=1",
      "IsClaim=0",
      "IsTech=1",
      "IsItem=0",
      "IsIntroduced=0",
      "IsNamed=1",
      "IsReserved=1",
      "IsNextReserved=1",
      "IsFree=0",
      "IsNew=0",
      "IsReturn=1",
      "IsFixed=0",
      "TechSales=2000;200;2200",
      "ItemSales=0;0;0",
      "SubTotalSales=2000;200;2200",
      "TotalSales=2000;200;2200",
      "PaymentTypesString=現/カ",
      "ServiceCount=1",
      "SERVICE_1_2.StaffKey=STAFF_1_3",
      "SERVICE_1_2.IsNamed=1",
      "SERVICE_1_2.CustomerType=2",
      "MenuCount=1",
      "Items[0].Key=MENU_1_7",
      "Items[0].Name=カット",
      "Items[0].Count=2",
      "Items[0].Kind=0",
      "Items[0].CategoryKey=CATEGORY_1_1",
      "Items[0].ServiceKey=SERVICE_1_2",
      "Items[0].TotalPrice=2000;200;2200",
      "Items[0].Off=0;0;0",
      "Items[0].Sales=2000;200;2200",
      "Items[0].TaxType=1",
      "Items[0].StaffKeys=STAFF_1_3=1",
      "TechCount=1",
      "ItemCount=0",
      "ClaimCount=1",
      "Claims[0].Key=CLAIM_1_1",
      "Claims[0].Name=仕上がり",
      "Claims[0].MenuKind=0",
      "Claims[0].MenuKey=MENU_1_7",
      "Claims[0].StaffKey=STAFF_1_3",
      "Claims[0].ServiceKey=SERVICE_1_2",
      "Claims[0].CategoryKey=CATEGORY_1_1",
      "Claims[0].Price=0;0;0",
      "Claims[0].Count=1",
      "Claims[0].Memo=前髪が短い\\r\\n次回調整",
      "WarningCount=1",
      "Warnings[0]=;予約が重複しています;1;0;-1;0;-1;0",
      "PointEnabled=1",
      "Point.BeforePoint=100",
      "Point.UsePoint=10",
      "Point.GetPoint=20",
      "Point.AfterPoint=110",
      "Deleted=0",
      "UpdateKey=U1",
      "UpdateTime=2024/03/15 11:45:00",
  };
  const QStringList lines = CrLfLines(GetSummary(slip));
  // 64 + 3 per visit kind + 11 per line + 10 per complaint entry + 1 per warning.
  ASSERT_EQ(lines.size(), 64 + 3 + 11 + 10 + 1);
  // The size check above stops the test on a mismatch, which keeps lines[i] in range here. The
  // index is printed to tell which line differs.
  for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

// Without visit kinds, lines, complaint entries and warnings only their four counts remain, each
// 0, and the total falls to the 64 fixed lines.
TEST_F(SlipSummaryTest, NewSlipHasTheFixedLinesOnly) {
  TSlip slip;
  const QStringList lines = CrLfLines(GetSummary(slip));
  ASSERT_EQ(lines.size(), 64);
  // contains compares whole lines, so "Customer.Age=" is found only if the age is empty.
  for (const char* line : {"ServiceCount=0", "MenuCount=0", "ClaimCount=0", "WarningCount=0",
                           "Customer.Params=NEW", "Customer.Age=", "PointEnabled=0"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
  }
  EXPECT_EQ(lines.first(), QStringLiteral("SlipKey="));
  EXPECT_EQ(lines.last(), QStringLiteral("UpdateTime=2024/03/15 10:30:00"));
}

TEST_F(SlipSummaryTest, AgeIsEmptyWithoutBirthYear) {
  TSlip slip;
  slip.Customer().Birthday().SetDate(EncodeDate(1990, 3, 20));
  slip.Customer().Birthday().SetBirthdayType(btYearUnknown);
  // Index 10 is the age: five slip lines come first, then the customer's key, code, name,
  // sexuality and generation. A year is stored here, but with btYearUnknown it must not be used.
  EXPECT_EQ(CrLfLines(GetSummary(slip)).at(10), QStringLiteral("Customer.Age="));
}

TEST_F(SlipSummaryTest, CustomerParams) {
  struct TCase {
    TCustomerType Type;
    TDate Birthday;
    const char* NextReserveKey;
    const char* Expected;
  };
  const TDate march = EncodeDate(1990, 3, 20);
  // The type's word comes first, then BIRTHMONTH, then NEXT. Only the month counts: the 20th
  // matches a slip of the 15th, 1 April does not, and a birthday of 0 adds nothing. For ctFree
  // both additions are dropped even though both conditions hold.
  const TCase cases[] = {
      {ctReturn, march, "1_2_8", "RETURN,BIRTHMONTH,NEXT"},
      {ctNew, EncodeDate(1990, 4, 1), "", "NEW"},
      {ctFixed, 0, "1_2_8", "FIXED,NEXT"},
      {ctLost, march, "", "LOST,BIRTHMONTH"},
      {ctFree, march, "1_2_8", "FREE"},
  };
  for (const TCase& c : cases) {
    TSlip slip;
    slip.SetDate(EncodeDate(2024, 3, 15));
    slip.Customer().SetCustomerType(c.Type);
    slip.Customer().Birthday().SetDate(c.Birthday);
    slip.SetNextReserveKey(QString::fromUtf8(c.NextReserveKey));
    EXPECT_EQ(slip.GetCustomerParams(), QString::fromUtf8(c.Expected)) << c.Expected;
  }
}

// A memo whose second line looks like a summary line must neither add a line nor be
// read in place of the real one.
TEST_F(SlipSummaryTest, ValuesStayOnTheirLine) {
  TSlip slip;
  // Holds CR LF, a lone LF and a lone CR, and a path whose \t and \n are a backslash and a letter,
  // with one more backslash at the very end.
  const QString memo = QStringLiteral("a\r\nDeleted=1\nIsClaim=1\rC:\\temp\\new\\");
  auto claim = std::make_unique<TSlipClaim>();
  claim->SetMemo(memo);
  claim->SetName(QStringLiteral("仕上がり\n二行目"));
  slip.Claims().Add(std::move(claim));
  slip.Warnings().AddMemo(QStringLiteral("重複\r\nDeleted=1"));

  const QString text = GetSummary(slip);
  EXPECT_EQ(CrLfLines(text).size(), 64 + 10 + 1);
  TStringList summary;
  summary.SetText(text);
  // TStringList splits the text by its own rules, so the count is checked a second time with the
  // class the reader works on.
  EXPECT_EQ(summary.Count(), 64 + 10 + 1);
  // The complaint lines stand before the real Deleted line and the reader takes the first match,
  // so a memo break written as it is would make this 1.
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("Deleted")), QStringLiteral("0"));
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("IsClaim")), QStringLiteral("0"));
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("Claims[0].Memo")), memo);
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("Claims[0].Name")),
            QStringLiteral("仕上がり\n二行目"));
  TLineMemo warning;
  // Two steps back: the reader undoes the escapes, then SetAsString takes the record apart at its
  // semicolons.
  warning.SetAsString(ReadSummaryValue(summary, QStringLiteral("Warnings[0]")));
  EXPECT_EQ(warning.Message(), QStringLiteral("重複\r\nDeleted=1"));
}

TEST_F(SlipSummaryTest, EscapeReadsBackUnchanged) {
  struct TCase {
    const char* Value;
    const char* Escaped;
  };
  // Backslashes are doubled, which keeps the two apart: C:\new becomes C:\\new, and reading takes
  // the pair as one backslash before it reaches the n. Undoing \n on its own first would put a
  // line feed there.
  const TCase cases[] = {
      {"", ""},           {"plain 値", "plain 値"}, {"a\r\nb", "a\\r\\nb"},
      {"\n\n", "\\n\\n"}, {"C:\\new", "C:\\\\new"},  // a backslash before n is no line feed
      {"\\r", "\\\\r"},   {"end\\", "end\\\\"},
  };
  for (const TCase& c : cases) {
    const QString value = QString::fromUtf8(c.Value);
    EXPECT_EQ(EscapeSummaryText(value), QString::fromUtf8(c.Escaped)) << c.Escaped;
    EXPECT_EQ(UnescapeSummaryText(EscapeSummaryText(value)), value) << c.Escaped;
  }
  // Texts written by hand: an unknown escape and a lone backslash at the end stay.
  EXPECT_EQ(UnescapeSummaryText(QStringLiteral("\\t\\")), QStringLiteral("\\t\\"));
}

TEST_F(SlipSummaryTest, ReaderMatchesTheFirstNameInAnyCase) {
  TStringList summary;
  summary.SetText(QStringLiteral("IsClaim=1\r\nMenuCount=x\r\nisclaim=0\r\nMemo=a\\nb\r\n"));
  // Both IsClaim and isclaim match without regard to case; the earlier line wins, hence 1 and not
  // 0.
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("isClaim")), QStringLiteral("1"));
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("Memo")), QStringLiteral("a\nb"));
  // A missing name gives an empty text. QString compares null and empty as equal, so this does not
  // tell the two apart.
  EXPECT_EQ(ReadSummaryValue(summary, QStringLiteral("ReasonKey")), QString());
  EXPECT_EQ(ReadSummaryInteger(summary, QStringLiteral("IsClaim")), 1);
  // Text that is no number reads as 0, and so does a missing name below; a caller cannot tell
  // either from a real 0.
  EXPECT_EQ(ReadSummaryInteger(summary, QStringLiteral("MenuCount")), 0);
  EXPECT_EQ(ReadSummaryInteger(summary, QStringLiteral("ClaimCount")), 0);
}

}  // namespace
}  // namespace pelok
