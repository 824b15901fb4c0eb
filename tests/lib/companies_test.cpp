/*
 * Exercises the company classes and the dealer kinds: captions, the composed company name, the
 * factory for dealers, copying, comparison and JSON. FillDealer supplies one fully populated
 * dealer, which the copy test and both JSON tests use as their starting point. Copying and
 * comparing work across classes, so several checks pair a supplier, a plain dealer and a plain
 * company. The fixture pins the clock for the lifetime of a test.
 */
#include "lib/companies.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/json.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime kNow = EncodeDateTime(2024, 5, 1, 9, 5, 3, 0);

QString U(const char* AText) {
  return QString::fromUtf8(AText);
}

class Companies : public ::testing::Test {
 protected:
  // Entities take their register and update times from the clock when created, so a fixed time
  // keeps objects built one after the other comparable.
  test::TPinnedClock FClock{kNow};
};

TEST_F(Companies, DealerKindCaptions) {
  QStringList captions;
  for (int i = 0; i < DealerKindCount; ++i) captions << GetDealerKindCaption(TDealerKind(i));
  EXPECT_EQ(captions, QStringList({U("仕入先"), U("メーカー"), U("ベンダー"), U("取引先")}));
  // Ordinals just past either end of the enumeration, 4 and -1, give an empty caption instead of
  // reading outside the captions.
  EXPECT_EQ(GetDealerKindCaption(TDealerKind(DealerKindCount)), QString());
  EXPECT_EQ(GetDealerKindCaption(TDealerKind(-1)), QString());
}

TEST_F(Companies, DealerKindsToString) {
  // The set is written with the vendor first, but the text follows the ordinals: supplier 0 comes
  // before vendor 2, giving "0,2".
  const TDealerKinds kinds{dkVendor, dkSupplier};
  EXPECT_EQ(DealerKindsToString(kinds, false), QStringLiteral("0,2"));
  EXPECT_EQ(DealerKindsToString(kinds, true), U("仕入先,ベンダー"));
  EXPECT_EQ(DealerKindsToString(TDealerKinds{}, false), QString());
  EXPECT_EQ(DealerKindsToString(TDealerKinds{}, true), QString());
  EXPECT_EQ(DealerKindsToString(TDealerKinds{dkGeneral}, false), QStringLiteral("3"));
  EXPECT_EQ(DealerKindsToString(TDealerKinds{dkSupplier, dkMaker, dkVendor, dkGeneral}, false),
            QStringLiteral("0,1,2,3"));
}

TEST_F(Companies, FullNamePlacesTheLegalFormWithoutBlank) {
  TCompany company;
  company.SetName(U("山田商事"));
  company.SetKind(U("株式会社"));
  const struct {
    TCompanyKindPos Pos;
    const char* Expected;
  } cases[] = {
      {ckpNone, "山田商事"}, {ckpBefore, "株式会社山田商事"}, {ckpAfter, "山田商事株式会社"}};
  for (const auto& c : cases) {
    company.SetKindPos(c.Pos);
    EXPECT_EQ(company.FullName(), U(c.Expected)) << c.Pos;
  }
}

TEST_F(Companies, CreateDealerGivesTheClassOfTheKind) {
  const auto supplier = CreateDealer(dkSupplier);
  ASSERT_NE(dynamic_cast<TSupplier*>(supplier.get()), nullptr);
  EXPECT_EQ(supplier->DealerKind(), dkSupplier);
  EXPECT_EQ(supplier->MasterType(), QStringLiteral("SUPPLIER"));

  const auto maker = CreateDealer(dkMaker);
  ASSERT_NE(dynamic_cast<TMaker*>(maker.get()), nullptr);
  EXPECT_EQ(maker->DealerKind(), dkMaker);
  EXPECT_EQ(maker->MasterType(), QStringLiteral("MAKER"));

  // Vendor and general have no class of their own. Both give a plain TDealer that reports
  // dkGeneral, so a caller who asks for dkVendor and needs that kind kept must set it afterwards.
  for (TDealerKind kind : {dkVendor, dkGeneral}) {
    const auto dealer = CreateDealer(kind);
    EXPECT_EQ(dealer->ClassName(), QStringLiteral("TDealer"));
    EXPECT_EQ(dealer->DealerKind(), dkGeneral);
    EXPECT_EQ(dealer->MasterType(), QStringLiteral("DEALER"));
  }
  EXPECT_EQ(TCompany().MasterType(), QStringLiteral("COMPANY"));
}

TEST_F(Companies, ContactCaption) {
  TDealer dealer;
  dealer.SetContactName(U("佐藤"));
  // With no post set the caption is the bare name, without a leading blank; the blank appears only
  // between two texts.
  EXPECT_EQ(dealer.ContactCaption(), U("佐藤"));
  dealer.SetContactPost(U("営業部"));
  EXPECT_EQ(dealer.ContactCaption(), U("営業部 佐藤"));
}

TEST_F(Companies, NewDealerDefaults) {
  TDealer dealer;
  EXPECT_EQ(dealer.DealerKind(), dkGeneral);
  EXPECT_EQ(dealer.FractionType(), ftTrunc);
  EXPECT_EQ(dealer.TaxCalcMethod(), tcmTotal);
  EXPECT_EQ(dealer.RoundType(), rtNotRound);
  EXPECT_EQ(dealer.KindPos(), ckpNone);
}

// The enumeration values here all differ from those of a new dealer, for example ftCeil against
// ftTrunc. A field that a copy or the JSON reader loses therefore shows up as a difference. A
// field added to the dealer should be given such a value here too.
void FillDealer(TDealer& ADealer) {
  ADealer.SetID(7);
  ADealer.SetKey(QStringLiteral("SUPPLIER_1_7"));
  ADealer.SetName(U("山田商事"));
  ADealer.SetOwnerName(U("山田 一郎"));
  ADealer.SetOwnerStaffKey(QStringLiteral("STAFF_1_2"));
  ADealer.SetKind(U("株式会社"));
  ADealer.SetKindPos(ckpAfter);
  ADealer.SetInvoiceNo(QStringLiteral("T1234567890123"));
  ADealer.SetContactName(U("佐藤"));
  ADealer.SetDealerKind(dkVendor);
  ADealer.SetContactPost(U("営業部"));
  ADealer.SetPaymentMemo(U("月末締め翌月末払い"));
  ADealer.SetFractionType(ftCeil);
  ADealer.SetTaxCalcMethod(tcmSeparate);
  ADealer.SetRoundType(rtRound10);
  ADealer.AddContact(ckTel, QStringLiteral("03-1234-5678"));
}

TEST_F(Companies, DealerCopyAndCompare) {
  TSupplier source;
  FillDealer(source);
  TDealer copy;
  copy.Assign(&source);
  // The source is a TSupplier and the copy a TDealer, so equality rests on the fields and not on
  // both having the same class.
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.FullName(), U("山田商事株式会社"));
  EXPECT_EQ(copy.Contacts().Count(), 1);

  // One entry per compared field. The staff key and the invoice number change in letter case only,
  // which shows that texts are compared case-sensitively.
  const std::vector<std::function<void(TDealer&)>> changes = {
      [](TDealer& d) { d.SetOwnerName(U("山田 二郎")); },
      [](TDealer& d) { d.SetOwnerStaffKey(QStringLiteral("staff_1_2")); },
      [](TDealer& d) { d.SetKind(U("有限会社")); },
      [](TDealer& d) { d.SetKindPos(ckpBefore); },
      [](TDealer& d) { d.SetInvoiceNo(QStringLiteral("t1234567890123")); },
      [](TDealer& d) { d.SetContactName(U("鈴木")); },
      [](TDealer& d) { d.SetDealerKind(dkMaker); },
      [](TDealer& d) { d.SetContactPost(U("総務部")); },
      [](TDealer& d) { d.SetPaymentMemo(QString()); },
      [](TDealer& d) { d.SetFractionType(ftRound); },
      [](TDealer& d) { d.SetTaxCalcMethod(tcmTotal); },
      [](TDealer& d) { d.SetRoundType(rtNotRound); },
      [](TDealer& d) { d.Address().SetAddress1(U("東京都")); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    TDealer changed;
    // A fresh copy for each entry keeps earlier changes from hiding a field that Equals ignores.
    changed.Assign(&source);
    changes[i](changed);
    EXPECT_FALSE(changed.Equals(&source)) << "change " << i;
  }

  // A company copied from a dealer takes the company part only; compared with a plain
  // company the dealer is not equal.
  TCompany company;
  company.Assign(&source);
  EXPECT_EQ(company.InvoiceNo(), QStringLiteral("T1234567890123"));
  EXPECT_FALSE(source.Equals(&company));
  TPlace place;
  EXPECT_FALSE(company.Equals(&place));
}

TEST_F(Companies, DealerJsonKeysAfterThePlace) {
  TDealer dealer;
  FillDealer(dealer);
  // The contacts are emptied so that the expected tail can start at a fixed "Contacts":[] instead
  // of spelling out a contact entry.
  dealer.Contacts().Clear();
  const QString json = dealer.ToJsonString();
  // Only the end of the text is compared; the keys before "Contacts" belong to the place.
  // Enumerations are written as ordinals, so tcmSeparate appears as 0 although a new dealer starts
  // with tcmTotal.
  EXPECT_TRUE(json.endsWith(
      U(R"("Contacts":[],"OwnerName":"山田 一郎","OwnerStaffKey":"STAFF_1_2","Kind":"株式会社",)"
        R"("KindPos":2,"InvoiceNo":"T1234567890123","ContactName":"佐藤","DealerKind":2,)"
        R"("ContactPost":"営業部","PaymentMemo":"月末締め翌月末払い","FractionType":2,)"
        R"("TaxCalcMethod":0,"RoundType":2})")))
      << json.toStdString();

  TDealer back;
  ASSERT_TRUE(back.SetJsonString(json));
  EXPECT_TRUE(back.Equals(&dealer));
}

TEST_F(Companies, DealerJsonReaderKeepsMissingAndUnknownValues) {
  TDealer dealer;
  FillDealer(dealer);
  // 7 and -1 lie outside their enumerations, so those two fields keep the values from FillDealer.
  // The valid 1 in between is still taken, and the call succeeds as a whole.
  ASSERT_TRUE(
      dealer.SetJsonString(QStringLiteral(R"({"KindPos":7,"DealerKind":1,"RoundType":-1})")));
  EXPECT_EQ(dealer.KindPos(), ckpAfter);
  EXPECT_EQ(dealer.DealerKind(), dkMaker);
  EXPECT_EQ(dealer.RoundType(), rtRound10);
  EXPECT_EQ(dealer.ContactName(), U("佐藤"));
  EXPECT_EQ(dealer.InvoiceNo(), QStringLiteral("T1234567890123"));
}

}  // namespace
}  // namespace pelok
