// The member card's stripe text: decoding statuses, both versions, the keys and the
// round trip of every kind.

#include "devices/carddata.h"

#include <gtest/gtest.h>

#include <climits>

#include "lib/datetime.h"
#include "lib/defaults.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

struct TDecodeCase {
  const char* Text;
  bool Result;
  int Status;
  int Company;
};

TEST(CardDataTest, DecodeStatuses) {
  const TDecodeCase cases[] = {
      {"", true, csBlank, 0},
      {"MOVATRIX", true, csBlank, 0},
      // The header is compared exactly: another case is another system's card.
      {"movatrix020012;3;45;3;123", false, csForeign, 0},
      {"MOVATRIx020012;3;45;3;123", false, csForeign, 0},
      {"OTHERCRD020012;3;45;3;123", false, csForeign, 0},
      {"MOVATRIX000012;3;45;3;123", false, csBadVersion, 0},
      {"MOVATRIXAB0012;3;45;3;123", false, csBadVersion, 0},
      {"MOVATRIX-10012;3;45;3;123", false, csBadVersion, 0},
      // A later version is read as far as its numbers go: none, so invalid.
      {"MOVATRIX030012;3;45;3;123", false, csInvalid, 0},
      {"MOVATRIX02000;3;45;3;123", false, csInvalid, 0},
      {"MOVATRIX020012;0;45;3;123", false, csInvalid, 12},
      // A customer card needs its four numbers before the check value.
      {"MOVATRIX020012;3;45", false, csInvalid, 0},
      {"MOVATRIX020012;3;45;3;123", true, csValid, 12},
      {"MOVATRIX020512;3;45;3", true, csValid, 12},  // another kind needs only the company
  };
  for (const TDecodeCase& c : cases) {
    TCardData data;
    data.CustomerID = 99;  // decoding starts from a cleared record
    EXPECT_EQ(DecodeCardData(QString::fromLatin1(c.Text), data), c.Result) << c.Text;
    EXPECT_EQ(data.Status, c.Status) << c.Text;
    EXPECT_EQ(data.CompanyID, c.Company) << c.Text;
    if (c.Status == csInvalid) {
      EXPECT_TRUE(data.CustomerKey.isEmpty()) << c.Text;
    }
  }
}

TEST(CardDataTest, VersionOneAddsTheCompanyDifferenceAndReadsItsFixedDate) {
  TCardData data;
  ASSERT_TRUE(DecodeCardData(QStringLiteral("MOVATRIX012019/03/0500012000030000000045@"), data));
  EXPECT_EQ(data.Status, csValid);
  EXPECT_EQ(data.Version, 1);
  EXPECT_EQ(data.Kind, ckCustomerCard);
  EXPECT_EQ(data.CompanyID, 1012);
  EXPECT_EQ(data.ShopID, 3);
  EXPECT_EQ(data.CustomerID, 45);
  EXPECT_EQ(data.Date, EncodeDate(2019, 3, 5));
  EXPECT_EQ(data.CustomerKey, "CUSTOMER_1012_3_45");
  EXPECT_EQ(data.ShopKey, "1012_3");
  // Writing does not subtract the difference.
  EXPECT_EQ(EncodeCardData(data), "MOVATRIX012019/03/0501012000030000000045@");

  SetCompanyIDDifferenceForVer1(0);
  ASSERT_TRUE(DecodeCardData(QStringLiteral("MOVATRIX01xxxx/xx/xx00012000030000000045@"), data));
  EXPECT_EQ(data.CompanyID, 12);
  EXPECT_EQ(data.Date, 0);
}

TEST(CardDataTest, EveryKindRoundTrips) {
  TCardData customer;
  customer.Header = CardHeader;
  customer.Version = 2;
  customer.Kind = ckCustomerCard;
  customer.CompanyID = 12;
  customer.ShopID = 3;
  customer.CustomerID = 45;
  customer.IssuedShopID = 3;
  const QString text = EncodeCardData(customer);
  EXPECT_EQ(text, QStringLiteral("MOVATRIX020012;3;45;3;%1")
                      .arg(GetCardCheckNumber(customer), 3, 10, QLatin1Char('0')));
  TCardData read;
  ASSERT_TRUE(DecodeCardData(text, read));
  EXPECT_EQ(read.Status, csValid);
  EXPECT_EQ(read.CustomerKey, "CUSTOMER_12_3_45");
  EXPECT_EQ(read.ShopKey, "12_3");
  customer.Status = csValid;
  BuildCardDataKeys(customer);
  EXPECT_EQ(read, customer);

  for (int kind : {ckStaffCard, ckPrepaidCard}) {
    TCardData card;
    card.Header = CardHeader;
    card.Version = 2;
    card.Kind = kind;
    card.CompanyID = 1001;
    (kind == ckStaffCard ? card.StaffID : card.PrepaidID) = 77;
    TCardData back;
    ASSERT_TRUE(DecodeCardData(EncodeCardData(card), back)) << EncodeCardData(card).toStdString();
    EXPECT_EQ(back.Status, csValid);
    EXPECT_EQ(kind == ckStaffCard ? back.StaffKey : back.PrepaidKey,
              kind == ckStaffCard ? "STAFF_1001_77" : "PREPAID_1001_77");
    card.Status = csValid;
    BuildCardDataKeys(card);
    EXPECT_EQ(back, card);
  }
}

TEST(CardDataTest, CheckValueHasThreeDigitsAndFollowsTheNumbers) {
  TCardData a;
  a.CompanyID = 12;
  a.ShopID = 3;
  a.CustomerID = 45;
  TCardData b = a;
  b.CustomerID = 46;
  TCardData staff = a;
  staff.Kind = ckStaffCard;
  staff.StaffID = 45;
  EXPECT_NE(GetCardCheckNumber(a), GetCardCheckNumber(b));
  EXPECT_NE(GetCardCheckNumber(a), GetCardCheckNumber(staff));
  TCardData other = a;
  other.Kind = 7;
  EXPECT_EQ(GetCardCheckNumber(other), 0);
  TCardData extreme = a;
  extreme.CompanyID = INT_MIN;
  extreme.CustomerID = INT_MAX;
  for (const TCardData& d : {a, b, staff, extreme}) {
    EXPECT_GE(GetCardCheckNumber(d), 0);
    EXPECT_LE(GetCardCheckNumber(d), 999);
  }
}

TEST(CardDataTest, ReplaceCardTagsWritesEachValueOnce) {
  EXPECT_EQ(ReplaceCardTags(QStringLiteral("[NAME]"), nullptr), "[NAME]");
  TStringList values;
  // A customer name that holds another placeholder prints as typed.
  values.Add(QStringLiteral("[NAME]=[SEI] 様"));
  values.Add(QStringLiteral("[SEI]=山田"));
  values.Add(QStringLiteral("[no]=x"));
  values.Add(QStringLiteral("=empty names are skipped"));
  // Two names that start at the same place: the earlier entry wins.
  values.Add(QStringLiteral("[S]=short"));
  values.Add(QStringLiteral("[S]X=long"));
  EXPECT_EQ(ReplaceCardTags(QStringLiteral("[NAME] / [SEI][SEI] [NO] [S]X="), &values),
            "[SEI] 様 / 山田山田 [NO] shortX=");
}

TEST(CardDataTest, ReplaceCardTagsStaysLinearWhenValuesHoldNames) {
  // Found by fuzzing: each value holds the next name twice, so replacing entry by entry
  // doubled the text 25 times. First line the template, then the name=value entries.
  const QString input =
      QString::fromUtf8(test::TestDataBytes(QStringLiteral("fuzz/placeholders_in_values.txt")));
  const qsizetype end = input.indexOf(QLatin1Char('\n'));
  TStringList values;
  values.SetText(input.mid(end + 1));
  ASSERT_EQ(values.Count(), 25);
  EXPECT_EQ(ReplaceCardTags(input.left(end), &values), "[B][B]");
}

}  // namespace
}  // namespace pelok
