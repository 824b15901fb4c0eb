/*
 * Tests contact entries, postal addresses, call logs and the places that hold them. A contact's
 * device type and search code are derived from its kind and value by ResetDeviceType and
 * BuildCode, which callers run themselves except where TPlace::AddContact does it for them. An
 * address is a contact whose value is composed from its own fields, and a place owns one address
 * plus a list of contacts. The mobile mail domains and MinAddressLength are program-wide settings,
 * so tests that change them put them back before they end. The JSON tests compare whole texts and
 * need the pinned clock for the two time stamps.
 */
#include "lib/contacts.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The base keys of an entity created at the pinned time; %1 is the class, %2 the Name,
// %3 the Value.
const char* const BaseJson =
    "{\"Class\":\"%1\",\"ID\":0,\"Key\":\"\",\"InputKey\":\"\",\"Name\":\"%2\","
    "\"ShortName\":\"\",\"Deleted\":false,\"RegisterTime\":\"2024/05/06 07:08:09\","
    "\"UpdateTime\":\"2024/05/06 07:08:09\",\"UpdateKey\":\"\",\"Value\":\"%3\","
    "\"SortIndex\":-1,\"Memo\":\"\",\"Tags\":\";[END]\",\"OwnsRelative\":false,"
    "\"Color\":16777215,";

// The result is an open JSON object ending in a comma; the caller appends the remaining keys and
// the closing brace. All three texts go into one arg call, so a percent sign and digit inside a
// value are not taken for another placeholder. Nothing is escaped, so the arguments must not
// contain quotes or backslashes.
QString Base(const QString& AClass, const QString& AName, const QString& AValue) {
  return QString::fromUtf8(BaseJson).arg(AClass, AName, AValue);
}

class ContactFixture : public ::testing::Test {
 protected:
  // This is the same moment as the RegisterTime and UpdateTime spelled out in BaseJson; change
  // both together.
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

// --- captions and pick lists -------------------------------------------------------

TEST(ContactTypes, Captions) {
  QStringList kinds;
  for (int i = 0; i < ContactKindCount; ++i) kinds << ContactKindToStr(TContactKind(i));
  EXPECT_EQ(kinds, QStringList({"住所", "電話", "メール", "WEBサイト", "SNS"}));
  EXPECT_EQ(ContactPermissionToStr(cpSuspend), QStringLiteral("保留"));
  EXPECT_EQ(ContactStatusToStr(csConfirm), QStringLiteral("要確認"));
  EXPECT_EQ(ContactStatusToStr(csDeny), QStringLiteral("拒否"));
  // An ordinal outside the enumeration, above or below, gives an empty caption.
  EXPECT_EQ(ContactKindToStr(TContactKind(5)), QString());
  EXPECT_EQ(ContactStatusToStr(TContactStatus(-1)), QString());

  // The device-type caption depends on the kind.
  EXPECT_EQ(ContactDeviceTypeToStr(ckTel, cdtElse), QStringLiteral("FAX"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckTel, cdtFixed), QStringLiteral("固定"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckEmail, cdtFixed), QStringLiteral("PC"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckEmail, cdtMobile), QStringLiteral("携帯"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckEmail, cdtElse), QStringLiteral("他"));
  // SNS and address have no wording of their own: they share the fixed caption with telephones and
  // the last one with mail.
  EXPECT_EQ(ContactDeviceTypeToStr(ckSNS, cdtFixed), QStringLiteral("固定"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckAddress, cdtElse), QStringLiteral("他"));
  EXPECT_EQ(ContactDeviceTypeToStr(ckTel, TContactDeviceType(3)), QString());
}

TEST(ContactTypes, PickListsCarryTheOrdinals) {
  TStringList list;
  list.Add(QStringLiteral("old"));
  // The earlier content is replaced, not appended to, and the rows follow the ordinals whatever
  // order the set was written in. The prefix goes in front of each caption.
  EXPECT_EQ(AttachContactPermissions(&list, QStringLiteral("連絡:"),
                                     TContactPermissions{cpSuspend, cpAllow}),
            2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"連絡:許可", "連絡:保留"}));
  EXPECT_EQ(list.Integers(0), 0);
  // Row 1 carries ordinal 2 because the permission between the two was left out. Code that reads a
  // selection must use the stored integer, not the row number.
  EXPECT_EQ(list.Integers(1), 2);

  EXPECT_EQ(AttachContactStatuses(&list, QString(), TContactStatuses{csDisabled, csDeny}), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"無効", "拒否"}));
  EXPECT_EQ(list.Integers(1), 3);

  EXPECT_EQ(AttachContactDeviceTypes(&list, ckTel, TContactDeviceTypes{cdtFixed, cdtElse}), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"固定", "FAX"}));
  EXPECT_EQ(list.Integers(1), 2);

  // An empty set still clears the list and returns 0, while a missing list is answered with -1, so
  // the two cases can be told apart.
  EXPECT_EQ(AttachContactStatuses(&list, QString(), TContactStatuses()), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(AttachContactPermissions(nullptr, QString(), TContactPermissions{cpAllow}), -1);
  EXPECT_EQ(AttachContactStatuses(nullptr, QString(), TContactStatuses{csNormal}), -1);
  EXPECT_EQ(AttachContactDeviceTypes(nullptr, ckTel, TContactDeviceTypes{cdtFixed}), -1);
}

// --- device type and search code ---------------------------------------------------

struct TPhoneCase {
  const char* Value;
  TContactDeviceType DeviceType;
  const char* Code;
};

TEST(ContactEntry, TelephoneNumbersAreClassifiedAndReducedToDigits) {
  // A value counts as a telephone number when it consists of digits and phone punctuation and is
  // long enough. One that fails is classed as fixed and gets an empty code. The prefixes 090 and
  // 080 make a number mobile; 070 does not, although its code is built as usual.
  const TPhoneCase cases[] = {
      {"090-1234-5678", cdtMobile, "09012345678"},
      {"080-1234-5678", cdtMobile, "08012345678"},
      {"(090)1234-5678", cdtMobile, "09012345678"},
      {"０９０-１２３４-５６７８", cdtMobile, "09012345678"},  // full-width digits
      {"03-1234-5678", cdtFixed, "0312345678"},
      {"070-1234-5678", cdtFixed, "07012345678"},
      {"090-1234", cdtFixed, ""},                    // shorter than 10 characters
      {"090 1234 5678", cdtFixed, ""},               // a blank is no phone character
      {"０９０－１２３４－５６７８", cdtFixed, ""},  // the full-width hyphen stays
      {"090-1234-567x", cdtFixed, ""},
      {"", cdtFixed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TContact contact(ckTel, QString::fromUtf8(c.Value));
    // Both fields start with values that no case expects, so a call that leaves its field alone
    // fails the test.
    contact.SetDeviceType(cdtElse);
    contact.SetCode(QStringLiteral("stale"));
    contact.ResetDeviceType();
    contact.BuildCode();
    EXPECT_EQ(contact.DeviceType(), c.DeviceType);
    EXPECT_EQ(contact.Code(), QString::fromUtf8(c.Code));
  }
}

TEST(ContactEntry, OtherValuesAreCodedByTheirUtf8Md5) {
  // The code is the MD5 of the value's UTF-8 bytes in lower-case hex. The value is not normalized
  // first, so "taro" and "Taro" get different codes. An empty value is hashed too and gives the
  // digest of no bytes, whereas an empty telephone number has an empty code.
  const struct {
    TContactKind Kind;
    const char* Value;
    const char* Code;
  } cases[] = {
      {ckEmail, "taro@example.com", "258fe44af56b618ac3b0f9618c70d048"},
      {ckEmail, "Taro@example.com", "3cb3c4fea873664305b5e7c63d2f287b"},
      {ckEmail, "山田@例え.jp", "8f21b531b6cc73f5468271ad15f07682"},
      {ckWebsite, "https://example.jp/", "ab86672e9cebc190b2f4ae244991c7b0"},
      {ckSNS, "", "d41d8cd98f00b204e9800998ecf8427e"},
      // A plain contact of the address kind is coded like any other value.
      {ckAddress, "taro@example.com", "258fe44af56b618ac3b0f9618c70d048"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TContact contact(c.Kind, QString::fromUtf8(c.Value));
    contact.BuildCode();
    EXPECT_EQ(contact.Code(), QString::fromUtf8(c.Code));
  }
}

TEST(ContactEntry, MobileMailDomainsMatchCaseSensitively) {
  const struct {
    const char* Value;
    TContactDeviceType DeviceType;
  } cases[] = {
      {"hanako@docomo.ne.jp", cdtMobile},
      {"hanako@ezweb.ne.jp", cdtMobile},
      {"hanako@i.softbank.jp", cdtMobile},
      {"hanako@DOCOMO.ne.jp", cdtFixed},
      {"hanako@example.com", cdtFixed},
      // Only the carrier's own domain counts, not one that ends in the same letters.
      {"hanako@beau.com", cdtFixed},
      // A mail address is never taken for a telephone number.
      {"09012345678@example.com", cdtFixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TContact contact(ckEmail, QString::fromUtf8(c.Value));
    // cdtElse is not an expected result, so the reset has to write the field in the fixed cases as
    // well.
    contact.SetDeviceType(cdtElse);
    contact.ResetDeviceType();
    EXPECT_EQ(contact.DeviceType(), c.DeviceType);
  }
}

TEST(ContactEntry, MobileMailDomainsComeBackWithTheProgramDefaults) {
  EXPECT_EQ(MobileMailDomains().Count(), 7);
  TContact contact(ckEmail, QStringLiteral("hanako@docomo.ne.jp"));
  // This empties the list for the whole program. ResetDeviceType looks at the list when it is
  // called, so the same address now counts as fixed. The contact already created needs another
  // ResetDeviceType after the defaults return.
  MobileMailDomains().Clear();
  contact.ResetDeviceType();
  EXPECT_EQ(contact.DeviceType(), cdtFixed);

  // Moved away from its default of 0 so that the reset can be seen to restore it along with the
  // domains.
  MinAddressLength = 9;
  ResetProgramDefaults();
  EXPECT_EQ(MinAddressLength, 0);
  EXPECT_EQ(MobileMailDomains().Count(), 7);
  contact.ResetDeviceType();
  EXPECT_EQ(contact.DeviceType(), cdtMobile);
}

// --- the contact entry -------------------------------------------------------------

TEST_F(ContactFixture, ConstructorsAndTexts) {
  TContact plain;
  EXPECT_EQ(plain.Kind(), ckTel);
  EXPECT_EQ(plain.DeviceType(), cdtFixed);
  EXPECT_EQ(plain.Status(), csNormal);
  EXPECT_EQ(plain.Permission(), cpAllow);
  // Construction does not build the search code; it stays empty until BuildCode runs.
  EXPECT_TRUE(plain.Code().isEmpty());
  EXPECT_TRUE(plain.Validate());

  // Two texts are taken as name and value with the kind left at telephone. The constructor below
  // takes a kind and a value and names the entry after the caption of the kind.
  TContact named(QStringLiteral("自宅"), QStringLiteral("03-1234-5678"));
  EXPECT_EQ(named.Kind(), ckTel);
  EXPECT_EQ(named.Information(), QStringLiteral("自宅:03-1234-5678"));

  TContact mail(ckEmail, QStringLiteral("taro@example.com"));
  EXPECT_EQ(mail.Kind(), ckEmail);
  EXPECT_EQ(mail.Name(), QStringLiteral("メール"));
  EXPECT_EQ(mail.GetMailAddress(), QStringLiteral("メール<taro@example.com>"));
  mail.SetName(QString());
  EXPECT_EQ(mail.GetMailAddress(), QStringLiteral("taro@example.com"));
  // Information keeps its colon when the name is empty, while GetMailAddress drops the angle
  // brackets along with the name.
  EXPECT_EQ(mail.Information(), QStringLiteral(":taro@example.com"));
}

TEST_F(ContactFixture, CopyAndCompareLeaveTheCodeOut) {
  TContact source(ckEmail, QStringLiteral("taro@docomo.ne.jp"));
  source.SetID(3);
  source.SetStatus(csConfirm);
  source.SetPermission(cpDeny);
  source.SetDeviceType(cdtMobile);
  source.BuildCode();

  TContact copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Kind(), ckEmail);
  EXPECT_EQ(copy.Status(), csConfirm);
  EXPECT_EQ(copy.Permission(), cpDeny);
  EXPECT_EQ(copy.DeviceType(), cdtMobile);
  EXPECT_EQ(copy.ID(), 3);
  // Assign does not carry the code over, so a copy that is to be searched needs its own BuildCode.
  // Equals ignores the code too, which is why the next line holds although the source has one.
  EXPECT_TRUE(copy.Code().isEmpty());
  EXPECT_TRUE(copy.Equals(&source));

  // Naming the function pointer type lets lambdas of different types stand in one list. Each
  // starts from a fresh copy and changes a single field, so a field missing from Equals cannot
  // hide behind another.
  for (auto change : std::initializer_list<void (*)(TContact&)>{
           [](TContact& c) { c.SetKind(ckSNS); },
           [](TContact& c) { c.SetStatus(csNormal); },
           [](TContact& c) { c.SetPermission(cpAllow); },
           [](TContact& c) { c.SetDeviceType(cdtFixed); },
           [](TContact& c) { c.SetValue(QStringLiteral("TARO@docomo.ne.jp")); },
       }) {
    TContact other;
    other.Assign(&source);
    change(other);
    EXPECT_FALSE(other.Equals(&source));
  }

  // A plain base object gives only the base fields; another class is never equal.
  TBaseObject base;
  base.SetValue(QStringLiteral("x"));
  TContact fromBase;
  fromBase.Assign(&base);
  EXPECT_EQ(fromBase.Value(), QStringLiteral("x"));
  EXPECT_EQ(fromBase.Kind(), ckTel);
  EXPECT_FALSE(fromBase.Equals(&base));
  // An object outside the entity classes is refused with an exception instead of being skipped
  // silently.
  TStringList unrelated;
  EXPECT_THROW(fromBase.Assign(&unrelated), EAssignError);
}

TEST_F(ContactFixture, Json) {
  TContact contact(ckEmail, QStringLiteral("taro@example.com"));
  contact.SetDeviceType(cdtElse);
  contact.SetStatus(csDisabled);
  contact.SetPermission(cpSuspend);
  contact.BuildCode();
  // The contact keys follow the base keys, with enumerations as ordinals: cdtElse, csDisabled,
  // cpSuspend and ckEmail are all 2 here.
  const QString json = Base(QStringLiteral("TContact"), QStringLiteral("メール"),
                            QStringLiteral("taro@example.com")) +
                       QStringLiteral(
                           "\"DeviceType\":2,\"Status\":2,\"Permission\":2,\"Kind\":2,"
                           "\"Code\":\"258fe44af56b618ac3b0f9618c70d048\"}");
  EXPECT_EQ(contact.ToJsonString(), json);

  TContact read;
  ASSERT_TRUE(read.SetJsonString(json));
  EXPECT_TRUE(read.Equals(&contact));
  // JSON does carry the code, unlike Assign. Equals would not notice a lost one, so it is checked
  // separately.
  EXPECT_EQ(read.Code(), contact.Code());

  // Missing keys keep the values; an ordinal the enumeration does not have as well.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"Status\":9,\"Kind\":4}")));
  EXPECT_EQ(read.Kind(), ckSNS);
  EXPECT_EQ(read.Status(), csDisabled);
  EXPECT_EQ(read.DeviceType(), cdtElse);
  // The kind has changed to SNS, but reading does not rebuild the code; it stays as it was until
  // BuildCode is called.
  EXPECT_EQ(read.Code(), contact.Code());
}

TEST_F(ContactFixture, ValuesByKindAndDeviceType) {
  TContactList contacts;
  // The device type is given by hand, so the filter is tested independently of the classification
  // by value.
  auto add = [&](TContactKind AKind, const char* AValue, TContactDeviceType ADeviceType) {
    auto contact = std::make_unique<TContact>(AKind, QString::fromUtf8(AValue));
    contact->SetDeviceType(ADeviceType);
    contacts.Add(std::move(contact));
  };
  add(ckEmail, "pc@example.com", cdtFixed);
  add(ckTel, "03-1234-5678", cdtFixed);
  add(ckEmail, "m@docomo.ne.jp", cdtMobile);
  add(ckEmail, "other@example.com", cdtElse);

  TStringList list;
  list.Add(QStringLiteral("old"));
  // The values come in the order of the contacts, not of the set, and the old row is gone. The
  // entry marked cdtElse is left out because its type is not in the set.
  EXPECT_EQ(GetMailAddresses(contacts, list, TContactDeviceTypes{cdtMobile, cdtFixed}), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"pc@example.com", "m@docomo.ne.jp"}));
  EXPECT_EQ(GetContactValues(contacts, ckTel, list, TContactDeviceTypes{cdtFixed}), 1);
  EXPECT_EQ(list.ToQStringList(), QStringList({"03-1234-5678"}));
  // An empty set of device types matches nothing; it does not mean "no restriction".
  EXPECT_EQ(GetContactValues(contacts, ckEmail, list, TContactDeviceTypes()), 0);
  EXPECT_EQ(list.Count(), 0);

  // An address is listed by the value it reads.
  auto address = std::make_unique<TAddress>();
  address->SetPostNo(QStringLiteral("1234567"));
  address->SetAddress(QStringLiteral("東京都 港区"));
  contacts.Add(std::move(address));
  EXPECT_EQ(GetContactValues(contacts, ckTel, list, TContactDeviceTypes{cdtFixed}), 2);
  EXPECT_EQ(list.Strings(1), QStringLiteral("〒123-4567 東京都 港区"));
}

// --- addresses ---------------------------------------------------------------------

TEST(ContactAddress, PostNoSplits) {
  // With a hyphen the text is cut at the first one and later hyphens are dropped: "12-34-56" gives
  // "12" and "3456". Without one the first three characters form the first part: "1234" gives
  // "123" and "4". Full-width characters are narrowed, but neither the length nor the presence of
  // digits is checked, so letters pass through.
  const struct {
    const char* Input;
    const char* PostNo1;
    const char* PostNo2;
  } cases[] = {
      {"1234567", "123", "4567"},
      {"１２３４５６７", "123", "4567"},  // full-width digits, both parts converted
      {"123-4567", "123", "4567"},
      {"１２３-４５６７", "123", "4567"},
      {"12-34-56", "12", "3456"},
      {"123-", "123", ""},
      {"1234", "123", "4"},
      {"123", "123", ""},
      {"１２", "12", ""},
      {"", "", ""},
      {"ａｂｃ１２３４", "abc", "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Input);
    TAddress address;
    // Preloaded so that a short or empty input must clear the parts it does not fill, not leave
    // the old ones standing.
    address.SetPostNo1(QStringLiteral("old"));
    address.SetPostNo2(QStringLiteral("old"));
    address.SetPostNo(QString::fromUtf8(c.Input));
    EXPECT_EQ(address.PostNo1(), QString::fromUtf8(c.PostNo1));
    EXPECT_EQ(address.PostNo2(), QString::fromUtf8(c.PostNo2));

    // The lookup parameter has its own SetPostNo and must split exactly like the address.
    TPostNoParam param;
    param.SetPostNo(QString::fromUtf8(c.Input));
    EXPECT_EQ(param.PostNo1, QString::fromUtf8(c.PostNo1));
    EXPECT_EQ(param.PostNo2, QString::fromUtf8(c.PostNo2));
  }
}

TEST(ContactAddress, ComposedTexts) {
  TAddress address;
  // An address starts as ckTel, not as ckAddress, so its class and not its kind tells it apart.
  EXPECT_EQ(address.Kind(), ckTel);
  EXPECT_EQ(address.PostNo(), QString());
  EXPECT_EQ(address.Address(), QString());
  // The postal mark and the blank after it are there even when all fields are empty, so an empty
  // address cannot be detected by an empty value.
  EXPECT_EQ(address.Value(), QStringLiteral("〒 "));

  address.SetAddress(QStringLiteral("東京都港区芝公園"));
  EXPECT_EQ(address.Value(), QStringLiteral("〒 東京都港区芝公園"));
  address.SetPostNo1(QStringLiteral("105"));
  // One filled part is enough to bring in the hyphen; with both parts empty the text is empty, as
  // checked above.
  EXPECT_EQ(address.PostNo(), QStringLiteral("105-"));
  address.SetPostNo(QStringLiteral("105-0011"));
  EXPECT_EQ(address.Value(), QStringLiteral("〒105-0011 東京都港区芝公園"));
  address.SetAddress1(QString());
  address.SetAddress2(QStringLiteral("芝ビル"));
  // The blank between the two lines appears only when both have text.
  EXPECT_EQ(address.Address(), QStringLiteral("芝ビル"));

  // Writing the value stores it but the address reads its fields.
  address.SetValue(QStringLiteral("〒999-9999 どこか"));
  EXPECT_EQ(address.Value(), QStringLiteral("〒105-0011 芝ビル"));
  EXPECT_EQ(address.PostNo1(), QStringLiteral("105"));
}

TEST(ContactAddress, AddressSplitsAtBlanks) {
  // The first blank ends the first line, and further half-width blanks in the rest are removed.
  // "東京都 港区 芝公園" therefore reads back as "東京都 港区芝公園" and not as it was entered.
  const struct {
    const char* Input;
    const char* Address1;
    const char* Address2;
  } cases[] = {
      {"東京都 港区", "東京都", "港区"},
      {"東京都 港区 芝公園", "東京都", "港区芝公園"},
      // Only the first full-width space separates; later ones are text.
      {"東京都　港区　芝公園", "東京都", "港区　芝公園"},
      {"東京都港区", "東京都港区", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Input);
    TAddress address;
    // Text without a blank must also empty the second line, or part of the previous address would
    // remain.
    address.SetAddress2(QStringLiteral("old"));
    address.SetAddress(QString::fromUtf8(c.Input));
    EXPECT_EQ(address.Address1(), QString::fromUtf8(c.Address1));
    EXPECT_EQ(address.Address2(), QString::fromUtf8(c.Address2));
  }
}

TEST(ContactAddress, EqualityComparesTheComposedTexts) {
  // Here the whole address sits in the first line, and below it is spread over two. Both compose
  // to "東京都 港区", and that text is what Equals looks at.
  TAddress oneLine;
  oneLine.SetAddress1(QStringLiteral("東京都 港区"));
  oneLine.SetPostNo(QStringLiteral("1050011"));
  TAddress twoLines;
  twoLines.SetAddress1(QStringLiteral("東京都"));
  twoLines.SetAddress2(QStringLiteral("港区"));
  twoLines.SetPostNo(QStringLiteral("105-0011"));
  EXPECT_TRUE(oneLine.Equals(&twoLines));
  EXPECT_TRUE(twoLines.Equals(&oneLine));

  twoLines.SetAddress2(QStringLiteral("港区X"));
  EXPECT_FALSE(oneLine.Equals(&twoLines));
  twoLines.SetAddress2(QStringLiteral("港区"));
  twoLines.SetStateKey(QStringLiteral("STATE_1_13"));
  EXPECT_FALSE(oneLine.Equals(&twoLines));
  twoLines.SetStateKey(QString());
  // The digits are the same, but the first part is now "1050", so the composed code is "1050-011"
  // and differs from "105-0011".
  twoLines.SetPostNo(QStringLiteral("1050-011"));
  EXPECT_FALSE(oneLine.Equals(&twoLines));
  twoLines.SetPostNo(QStringLiteral("105-0011"));
  // The fields inherited from the contact count as well, not just the address texts.
  twoLines.SetPermission(cpDeny);
  EXPECT_FALSE(oneLine.Equals(&twoLines));

  // A plain contact with the same value is not an address.
  TContact contact(QString(), oneLine.Value());
  EXPECT_FALSE(oneLine.Equals(&contact));
}

TEST(ContactAddress, ValidateChecksTheTrimmedFirstLine) {
  // Program-wide limit, set back to 0 at the end of this test. The length is counted in characters
  // after blanks, tabs and line ends are trimmed: "港区芝公園" has exactly 5 and passes, "港区芝公" has 4
  // and fails.
  MinAddressLength = 5;
  TAddress address;
  address.SetAddress1(QStringLiteral(" \t港区芝公園\r\n"));
  EXPECT_TRUE(address.Validate());
  address.SetAddress1(QStringLiteral("  港区芝公 "));
  EXPECT_FALSE(address.Validate());
  // A full-width space is text; the second line does not count.
  address.SetAddress1(QStringLiteral("港区芝　"));
  address.SetAddress2(QStringLiteral("芝公園一丁目"));
  EXPECT_FALSE(address.Validate());
  // The trailing full-width space is the fifth character, so the minimum is just met.
  address.SetAddress1(QStringLiteral("港区芝公　"));
  EXPECT_TRUE(address.Validate());

  // A plain contact ignores the limit: even with an empty value it is valid while the limit is 5.
  TContact contact;
  EXPECT_TRUE(contact.Validate());
  MinAddressLength = 0;
  EXPECT_TRUE(TAddress().Validate());
}

TEST(ContactAddress, HasNoSearchCodeAndIsAFixedLine) {
  TAddress address;
  // The kind and the text are chosen to tempt the contact rules, which would hash a mail value or
  // see a mobile number. An address clears its code and returns to cdtFixed regardless.
  address.SetKind(ckEmail);
  address.SetAddress(QStringLiteral("090-1234-5678"));
  address.SetCode(QStringLiteral("stale"));
  address.BuildCode();
  EXPECT_TRUE(address.Code().isEmpty());
  address.SetDeviceType(cdtMobile);
  address.ResetDeviceType();
  EXPECT_EQ(address.DeviceType(), cdtFixed);
}

TEST_F(ContactFixture, AddressCopyAndJson) {
  TAddress address;
  address.SetName(QStringLiteral("自宅"));
  address.SetPostNo(QStringLiteral("105-0011"));
  address.SetAddress(QStringLiteral("東京都港区 芝公園"));
  address.SetStateKey(QStringLiteral("STATE_1_13"));
  address.SetStatus(csConfirm);

  TAddress copy;
  copy.Assign(&address);
  EXPECT_EQ(copy.Address1(), QStringLiteral("東京都港区"));
  EXPECT_EQ(copy.Address2(), QStringLiteral("芝公園"));
  EXPECT_EQ(copy.PostNo2(), QStringLiteral("0011"));
  EXPECT_EQ(copy.StateKey(), QStringLiteral("STATE_1_13"));
  EXPECT_EQ(copy.Status(), csConfirm);
  EXPECT_TRUE(copy.Equals(&address));

  // The address keys come after the contact keys. "Value" holds the composed text, although
  // nothing was ever written to it.
  const QString json =
      Base(QStringLiteral("TAddress"), QStringLiteral("自宅"),
           QStringLiteral("〒105-0011 東京都港区 芝公園")) +
      QStringLiteral(
          "\"DeviceType\":0,\"Status\":1,\"Permission\":0,\"Kind\":1,\"Code\":\"\","
          "\"Address1\":\"東京都港区\",\"Address2\":\"芝公園\",\"PostNo1\":\"105\","
          "\"PostNo2\":\"0011\",\"StateKey\":\"STATE_1_13\"}");
  EXPECT_EQ(address.ToJsonString(), json);
  TAddress read;
  ASSERT_TRUE(read.SetJsonString(json));
  EXPECT_TRUE(read.Equals(&address));
  EXPECT_EQ(read.PostNo1(), QStringLiteral("105"));

  // A plain contact copies into an address as a contact only.
  TContact contact(ckSNS, QStringLiteral("@taro"));
  copy.Assign(&contact);
  // The kind has arrived from the contact, while the address lines keep what the copy held before.
  EXPECT_EQ(copy.Kind(), ckSNS);
  EXPECT_EQ(copy.Address1(), QStringLiteral("東京都港区"));
}

// --- postal-code lookup ------------------------------------------------------------

TEST(ContactPostNo, GetAddressComposesTheChosenParts) {
  TPostNoParam param;
  param.SetPostNo(QStringLiteral("1050011"));
  param.State = QStringLiteral("東京都");
  param.City = QStringLiteral("港区");
  param.Town = QStringLiteral("芝公園");
  param.Town2 = QStringLiteral("1丁目");
  EXPECT_EQ(param.PostNo(), QStringLiteral("105-0011"));

  // apPostNO gives the code with its hyphen, while apPostNo1 and apPostNo2 give the bare parts
  // joined directly, as in "1050011". When apPostNO and a part are both chosen, the hyphenated
  // form wins and the code is not repeated. One blank follows the code even if no place name comes
  // after it.
  const struct {
    TAddressParts Parts;
    const char* Expected;
  } cases[] = {
      {TAddressParts{apPostNO, apState, apCity}, "105-0011 東京都港区"},
      {TAddressParts{apPostNo1, apPostNo2, apTown}, "1050011 芝公園"},
      {TAddressParts{apPostNo2, apState}, "0011 東京都"},
      {TAddressParts{apPostNo1, apPostNO}, "105-0011 "},
      {TAddressParts{apState, apCity, apTown, apTown2}, "東京都港区芝公園1丁目"},
      {TAddressParts(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(param.GetAddress(c.Parts), QString::fromUtf8(c.Expected));
  }

  // The hyphen is always there, so an empty code still gives a blank after it.
  TPostNoParam empty;
  // This differs from TAddress, whose PostNo is empty when both parts are.
  EXPECT_EQ(empty.PostNo(), QStringLiteral("-"));
  EXPECT_EQ(empty.GetAddress(TAddressParts{apPostNO, apCity}), QStringLiteral("- "));
  // An empty part adds no text and therefore no blank, unlike the hyphenated form above.
  EXPECT_EQ(empty.GetAddress(TAddressParts{apPostNo1, apCity}), QString());
}

// --- call logs ---------------------------------------------------------------------

TEST_F(ContactFixture, CallLog) {
  TCallLog log;
  EXPECT_EQ(log.Response(), csUnknown);
  EXPECT_EQ(log.Direction(), cdIn);
  EXPECT_EQ(log.ShopID(), 0);
  // A new log takes its time from the clock, here the pinned moment.
  EXPECT_EQ(log.Time(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));

  log.SetResponse(csResponsed);
  log.SetShopID(3);
  log.SetShopKey(QStringLiteral("1_3"));
  log.SetSourceType(QStringLiteral("CUSTOMER"));
  log.SetSourceKey(QStringLiteral("CUSTOMER_1_3_45"));
  log.SetTime(EncodeDateTime(2024, 5, 7, 10, 11, 12, 0));
  log.SetDirection(cdOut);
  log.SetTelNo(QStringLiteral("090-1234-5678"));

  TCallLog copy;
  copy.Assign(&log);
  EXPECT_TRUE(copy.Equals(&log));
  EXPECT_EQ(copy.SourceKey(), QStringLiteral("CUSTOMER_1_3_45"));
  EXPECT_EQ(copy.Direction(), cdOut);
  // The number travels with the stored row only.
  EXPECT_TRUE(copy.TelNo().isEmpty());

  // A single millisecond is enough to make two logs differ.
  copy.SetTime(IncMilliSecond(log.Time()));
  EXPECT_FALSE(copy.Equals(&log));
  copy.SetTime(log.Time());
  copy.SetSourceType(QStringLiteral("customer"));
  EXPECT_FALSE(copy.Equals(&log));
  copy.SetSourceType(log.SourceType());
  copy.SetResponse(csNoResponse);
  EXPECT_FALSE(copy.Equals(&log));

  // The telephone number is not among the keys. The time is written to the second, so the equality
  // after reading depends on the log having no milliseconds.
  const QString json = Base(QStringLiteral("TCallLog"), QString(), QString()) +
                       QStringLiteral(
                           "\"Response\":2,\"ShopID\":3,\"SourceKey\":\"CUSTOMER_1_3_45\","
                           "\"Time\":\"2024/05/07 10:11:12\",\"ShopKey\":\"1_3\","
                           "\"SourceType\":\"CUSTOMER\",\"Direction\":1}");
  EXPECT_EQ(log.ToJsonString(), json);
  TCallLog read;
  ASSERT_TRUE(read.SetJsonString(json));
  EXPECT_TRUE(read.Equals(&log));
  // The copy still has csNoResponse from the last change above, so it must differ from what was
  // read.
  EXPECT_FALSE(read.Equals(&copy));
}

// --- places ------------------------------------------------------------------------

class ContactPlace : public ContactFixture {
 protected:
  // A shop with a denied phone, a suspended phone, an allowed phone and a mail address.
  static void Fill(TPlace& APlace) {
    APlace.SetName(QStringLiteral("本店"));
    APlace.Address().SetPostNo(QStringLiteral("1050011"));
    APlace.Address().SetAddress(QStringLiteral("東京都港区 芝公園"));
    // AddContact returns the entry it has just stored, so the permission can be set on it
    // directly. The tests address these contacts by position 0 to 3, so their order and
    // permissions must stay as they are.
    APlace.AddContact(ckTel, QStringLiteral("03-1111-1111"))->SetPermission(cpDeny);
    APlace.AddContact(ckTel, QStringLiteral("03-2222-2222"))->SetPermission(cpSuspend);
    APlace.AddContact(ckTel, QStringLiteral("090-3333-3333"));
    APlace.AddContact(ckEmail, QStringLiteral("shop@example.com"));
  }
};

TEST_F(ContactPlace, DefaultsAndAddContact) {
  TPlace place;
  EXPECT_EQ(place.MasterType(), QStringLiteral("PLACE"));
  EXPECT_EQ(place.Contacts().Count(), 0);
  // The list deletes its contacts, so a pointer from AddContact is good only while the entry stays
  // in the list and the place exists.
  EXPECT_TRUE(place.Contacts().OwnsObjects());
  EXPECT_EQ(place.Address().Value(), QStringLiteral("〒 "));

  TContact* contact = place.AddContact(ckTel, QStringLiteral("090-1234-5678"));
  ASSERT_EQ(place.Contacts().Count(), 1);
  // The returned pointer is the stored entry itself, not a copy.
  EXPECT_EQ(place.Contacts()[0], contact);
  EXPECT_EQ(contact->Kind(), ckTel);
  // AddContact classifies the entry and builds its code at once; a contact constructed directly
  // needs ResetDeviceType and BuildCode for that.
  EXPECT_EQ(contact->DeviceType(), cdtMobile);
  EXPECT_EQ(contact->Code(), QStringLiteral("09012345678"));
  contact = place.AddContact(ckEmail, QStringLiteral("taro@example.com"));
  EXPECT_EQ(contact->Code(), QStringLiteral("258fe44af56b618ac3b0f9618c70d048"));
}

TEST_F(ContactPlace, PrimaryContacts) {
  TPlace place;
  Fill(place);
  // With false the first contact of the kind is taken whatever its permission, here the denied
  // one. With true only cpAllow will do: the suspended number is passed over like the denied one,
  // and the third is found.
  EXPECT_EQ(place.GetPrimaryContactValue(ckTel, false), QStringLiteral("03-1111-1111"));
  EXPECT_EQ(place.GetPrimaryContactValue(ckTel, true), QStringLiteral("090-3333-3333"));
  EXPECT_EQ(place.GetPrimaryContact(ckTel, true), place.Contacts()[2]);
  EXPECT_EQ(place.GetPrimaryContactValue(ckEmail, true), QStringLiteral("shop@example.com"));
  EXPECT_EQ(place.GetPrimaryContact(ckSNS, false), nullptr);
  // With no match the pointer form gives null and the text form an empty string, so the latter
  // needs no check beforehand.
  EXPECT_EQ(place.GetPrimaryContactValue(ckSNS, false), QString());
  EXPECT_EQ(place.GetPrimaryContactValue(false), QStringLiteral("03-1111-1111"));
  EXPECT_EQ(place.GetPrimaryContactValue(true), QStringLiteral("090-3333-3333"));

  place.Contacts()[2]->SetPermission(cpDeny);
  EXPECT_EQ(place.GetPrimaryContact(ckTel, true), nullptr);
  // Without a kind the search goes on to the mail address once no telephone is allowed.
  EXPECT_EQ(place.GetPrimaryContactValue(true), QStringLiteral("shop@example.com"));
  place.Contacts()[3]->SetPermission(cpSuspend);
  EXPECT_EQ(place.GetPrimaryContactValue(true), QString());
}

TEST_F(ContactPlace, UpdateContactNameUsesTheDisplayName) {
  TPlace place;
  Fill(place);
  place.UpdateContactName();
  // With no short name the full name is used. Once a short name is set it takes precedence, and
  // the next call overwrites the names given by this one.
  EXPECT_EQ(place.Contacts()[3]->Name(), QStringLiteral("本店"));
  place.SetShortName(QStringLiteral("本"));
  place.UpdateContactName();
  for (const TContact* contact : place.Contacts()) EXPECT_EQ(contact->Name(), QStringLiteral("本"));
  // The address is not one of the contacts.
  EXPECT_TRUE(place.Address().Name().isEmpty());
}

TEST_F(ContactPlace, CopiesDeeplyAndComparesPairwise) {
  TPlace place;
  Fill(place);
  TPlace copy;
  // An entry already in the target must be gone after Assign; four contacts and not five show that
  // the list is replaced.
  copy.AddContact(ckSNS, QStringLiteral("@old"));
  copy.Assign(&place);
  ASSERT_EQ(copy.Contacts().Count(), 4);
  // Different pointers mean that each place owns its contacts. Shared ones would be deleted twice
  // and would carry a change in the copy over to the source.
  EXPECT_NE(copy.Contacts()[0], place.Contacts()[0]);
  EXPECT_EQ(copy.Address().Address2(), QStringLiteral("芝公園"));
  EXPECT_TRUE(copy.Equals(&place));

  copy.Contacts()[1]->SetPermission(cpAllow);
  EXPECT_EQ(place.Contacts()[1]->Permission(), cpSuspend);
  EXPECT_FALSE(copy.Equals(&place));
  // Restores equality first, so that the next change alone accounts for the difference.
  copy.Assign(&place);
  copy.Address().SetStateKey(QStringLiteral("STATE_1_13"));
  EXPECT_FALSE(copy.Equals(&place));
  copy.Assign(&place);
  copy.Contacts().Delete(3);
  EXPECT_FALSE(copy.Equals(&place));

  // The master item receives the fields it shares with the place, but having no address or
  // contacts it never equals one.
  TMasterItem item;
  item.Assign(&place);
  EXPECT_FALSE(place.Equals(&item));
}

TEST_F(ContactPlace, Json) {
  TPlace place;
  place.SetName(QStringLiteral("本店"));
  place.Address().SetPostNo(QStringLiteral("1050011"));
  place.Address().SetAddress(QStringLiteral("港区"));
  place.AddContact(ckTel, QStringLiteral("03-1234-5678"));

  // The address is nested as an object and the contacts as an array, each with its own full set of
  // base keys. The contact's name is empty: AddContact does not name an entry after its kind as
  // the constructor with kind and value does.
  const QString json =
      Base(QStringLiteral("TPlace"), QStringLiteral("本店"), QString()) +
      QStringLiteral(
          "\"MasterType\":\"PLACE\",\"ParentKey\":\"\",\"Visible\":true,"
          "\"Barcode\":\"\",\"Address\":") +
      Base(QStringLiteral("TAddress"), QString(), QStringLiteral("〒105-0011 港区")) +
      QStringLiteral(
          "\"DeviceType\":0,\"Status\":0,\"Permission\":0,\"Kind\":1,\"Code\":\"\","
          "\"Address1\":\"港区\",\"Address2\":\"\",\"PostNo1\":\"105\","
          "\"PostNo2\":\"0011\",\"StateKey\":\"\"},\"Contacts\":[") +
      Base(QStringLiteral("TContact"), QString(), QStringLiteral("03-1234-5678")) +
      QStringLiteral(
          "\"DeviceType\":0,\"Status\":0,\"Permission\":0,\"Kind\":1,"
          "\"Code\":\"0312345678\"}]}");
  EXPECT_EQ(place.ToJsonString(), json);

  TPlace read;
  ASSERT_TRUE(read.SetJsonString(json));
  EXPECT_TRUE(read.Equals(&place));
  // Equals leaves the codes out, so this shows that they came through the nested array.
  EXPECT_EQ(read.Contacts()[0]->Code(), QStringLiteral("0312345678"));

  // Without "Address" the address stays; without "Contacts" none are left.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"Name\":\"支店\"}")));
  EXPECT_EQ(read.Name(), QStringLiteral("支店"));
  EXPECT_EQ(read.Address().PostNo(), QStringLiteral("105-0011"));
  EXPECT_EQ(read.Contacts().Count(), 0);
  // A partial address object is merged: the given key is set, and the first line stays as it was.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"Address\":{\"StateKey\":\"STATE_1_13\"}}")));
  EXPECT_EQ(read.Address().StateKey(), QStringLiteral("STATE_1_13"));
  EXPECT_EQ(read.Address().Address1(), QStringLiteral("港区"));
  // A value of the wrong JSON type for the contacts raises an exception; the reader does not
  // merely return false.
  EXPECT_THROW(read.SetJsonString(QStringLiteral("{\"Contacts\":{}}")), EInvalidCast);
}

}  // namespace
}  // namespace pelok
