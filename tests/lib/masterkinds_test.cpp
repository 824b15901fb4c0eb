/*
 * Exercises the small master data kinds, from reasons and age bands to text templates and time
 * periods, together with the enumerations and sets they are built on. Captions, bit masks,
 * defaults and display texts are checked kind by kind with literal expectations. Copying,
 * comparison and JSON run through one shared table: KindCases supplies a filled item, its expected
 * JSON tail and a list of changes, and a single loop sends each item through writing, reading,
 * cloning and comparing. Tests that depend on the current time use a fixture that pins the clock,
 * because new items take their time stamps from it.
 */
#include "lib/masterkinds.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Tests that build items under a known time derive from this fixture. Besides the time stamps, the
// default range of a TTimeShift follows the pinned date.
class MasterKindFixture : public ::testing::Test {
 protected:
  // GoogleTest creates a new fixture object for each test, so a test that moves the clock with Set
  // does not change the moment at which the next one starts.
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

// The property lines after those of the master item.
QStringList OwnProperties(TMasterItem& AItem) {
  // An empty TMasterItem serves as the ruler: the number of lines it builds is cut from the front
  // of AItem's sheet. This works as long as a kind appends its lines after the inherited ones and
  // leaves their number unchanged.
  TMasterItem plain;
  plain.BuildProperties();
  AItem.BuildProperties();
  QStringList lines = AItem.Properties().ToQStringList();
  return lines.mid(plain.Properties().Count());
}

// --- enumerations and sets ---------------------------------------------------------

TEST(MasterKindTypes, Captions) {
  EXPECT_EQ(GetReasonKindCaption(rkAction), QStringLiteral("営業活動"));
  EXPECT_EQ(GetReasonTimingCaption(rtReturn), QStringLiteral("復帰動機"));
  EXPECT_EQ(GetStaffKindCaption(skClerical), QStringLiteral("事務職"));
  EXPECT_EQ(GetDiscountKindCaption(dkDirect), QStringLiteral("金額"));
  QStringList templates;
  for (int i = 0; i < TemplateKindCount; ++i) templates << GetTemplateKindCaption(TTemplateKind(i));
  EXPECT_EQ(templates, QStringList({"未設定", "レシート", "カード", "メール", "サマリ"}));
  EXPECT_EQ(GetTagCategoryCaption(tcSlip), QStringLiteral("伝票"));
  EXPECT_EQ(GetTimePeriodUsageCaption(tpuCurriculum), QStringLiteral("講習"));
  // Ordinals just outside an enumeration, 3 above the last reason kind and -1 below the first
  // usage, give an empty caption instead of failing.
  EXPECT_EQ(GetReasonKindCaption(TReasonKind(3)), QString());
  EXPECT_EQ(GetTimePeriodUsageCaption(TTimePeriodUsage(-1)), QString());
}

TEST(MasterKindTypes, SetsAsTextAndBitMasks) {
  // The members are named in reverse here, yet the text follows the ordinals: rtNew is 0 and
  // rtReturn is 2, hence "0,2".
  EXPECT_EQ(ReasonTimingsToString(TReasonTimings{rtReturn, rtNew}, false), QStringLiteral("0,2"));
  EXPECT_EQ(ReasonTimingsToString(TReasonTimings{rtReturn, rtNew}, true),
            QStringLiteral("新規動機,復帰動機"));
  EXPECT_EQ(ReasonTimingsToString(TReasonTimings(), true), QString());

  TReasonTimings timings{rtNew};
  // 6 is 2 + 4, the bits of rtContinue and rtReturn. The result is the number of members found,
  // and the rtNew already in the set is dropped rather than merged.
  EXPECT_EQ(IntToReasonTimings(6, timings), 2);
  EXPECT_EQ(timings, (TReasonTimings{rtContinue, rtReturn}));
  EXPECT_EQ(ReasonTimingsToInt(timings), 6);
  // Bit 3 belongs to no timing, so nothing is found, but the set is still emptied.
  EXPECT_EQ(IntToReasonTimings(8, timings), 0);
  EXPECT_EQ(timings, TReasonTimings());

  TTagCategories categories;
  // -1 has all bits set. Two of them match a tag category, so the count is 2 and the mask written
  // back is 1 + 2 = 3.
  EXPECT_EQ(IntToTagCategories(-1, categories), 2);
  EXPECT_EQ(TagCategoriesToInt(categories), 3);
  TTimePeriodUsages usages;
  // Bit 1 stands for the second usage, tpuCurriculum; the value is a mask and not an ordinal.
  EXPECT_EQ(IntToTimePeriodUsages(2, usages), 1);
  EXPECT_EQ(usages, TTimePeriodUsages{tpuCurriculum});
  EXPECT_EQ(TimePeriodUsagesToInt(TTimePeriodUsages{tpuShift}), 1);
}

TEST(MasterKindTypes, AttachStaffKinds) {
  TStringList list;
  // A line left from earlier use shows that attaching replaces the content of the list.
  list.Add(QStringLiteral("old"));
  // Clerical is named first but listed second, because the lines follow the ordinals of the kinds.
  // The result is the number of lines added.
  EXPECT_EQ(AttachStaffKinds(&list, QStringLiteral("- "), TStaffKinds{skClerical, skManagement}),
            2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"- 管理職", "- 事務職"}));
  // Each line carries the ordinal of its kind as its integer, so a selection can be mapped back to
  // a kind without parsing the caption or its prefix.
  EXPECT_EQ(list.Integers(1), 2);
  EXPECT_EQ(AttachStaffKinds(&list, QString(), TStaffKinds()), 0);
  // A missing list is reported as -1, which callers can tell from the 0 of an empty set.
  EXPECT_EQ(AttachStaffKinds(nullptr, QString(), TStaffKinds{skTechnical}), -1);
}

// --- defaults ----------------------------------------------------------------------

TEST_F(MasterKindFixture, Defaults) {
  TReason reason;
  EXPECT_EQ(reason.MasterType(), QStringLiteral("REASON"));
  EXPECT_EQ(reason.Kind(), rkNormal);
  // A new reason covers two of the three timings; rtReturn has to be set explicitly.
  EXPECT_EQ(reason.Timings(), (TReasonTimings{rtNew, rtContinue}));
  EXPECT_EQ(TGeneration().MasterType(), QStringLiteral("GENERATION"));
  EXPECT_EQ(TCycle().MasterType(), QStringLiteral("CYCLE"));
  EXPECT_EQ(TJob().MasterType(), QStringLiteral("JOB"));
  EXPECT_FALSE(TJob().UnFixed());
  EXPECT_EQ(TStaffRank().StaffKind(), skTechnical);
  EXPECT_EQ(TStaffRank().MasterType(), QStringLiteral("STAFFRANK"));
  EXPECT_EQ(TCreditCard().MasterType(), QStringLiteral("CREDIT"));
  // The doubles are compared exactly, so the default must be the very value of the literal.
  EXPECT_EQ(TCreditCard().Rate(), 0.03);
  EXPECT_EQ(TPrefectures().MasterType(), QStringLiteral("STATE"));
  EXPECT_EQ(TClaim().MasterType(), QStringLiteral("CLAIM"));
  EXPECT_EQ(TTagItem().MasterType(), QStringLiteral("TAG"));
  EXPECT_EQ(TTagItem().Categories(), TTagCategories{tcCustomer});

  TDiscountItem discount;
  EXPECT_EQ(discount.MasterType(), QStringLiteral("DISCOUNT"));
  // The value is kept as text. Together with dkPercent and dvtFixed below, a new discount
  // therefore means a fixed 30 percent.
  EXPECT_EQ(discount.Value(), QStringLiteral("30"));
  EXPECT_EQ(discount.DiscountKind(), dkPercent);
  EXPECT_EQ(discount.ValueType(), dvtFixed);
  EXPECT_EQ(discount.Kinds(), TMenuKinds{mkTech});
  EXPECT_EQ(discount.Categories().Count(), 0);

  TTemplateText text;
  EXPECT_EQ(text.MasterType(), QStringLiteral("TEMPLATE"));
  EXPECT_EQ(text.Kind(), tkMail);
  EXPECT_EQ(text.Title(), QStringLiteral("テンプレート"));
  // Body and shop key have no storage of their own: they land in the inherited Value and
  // ParentKey, as the two checks below show. That is why the JSON tail of a template in KindCases
  // holds just Kind and Category.
  text.SetBody(QStringLiteral("{name} 様"));
  text.SetShopKey(QStringLiteral("1_2"));
  EXPECT_EQ(text.Value(), QStringLiteral("{name} 様"));
  EXPECT_EQ(text.ParentKey(), QStringLiteral("1_2"));

  TTimePeriod period;
  EXPECT_EQ(period.MasterType(), QStringLiteral("TIMEPERIOD"));
  // Converted to int, a time reads as hour * 100 + minute, so 0 is midnight.
  EXPECT_EQ(int(period.StartTime()), 0);
  EXPECT_EQ(int(period.EndTime()), 0);
  EXPECT_EQ(period.Usages(), (TTimePeriodUsages{tpuShift, tpuCurriculum}));
}

TEST_F(MasterKindFixture, TimeShiftWordAndRange) {
  TTimeShift shift;
  // Constructed directly, a shift has no master type word of its own. The word has to be passed
  // in, as CreateWithMasterType does below.
  EXPECT_EQ(shift.MasterType(), QStringLiteral("UNKNOWN"));
  // The default range runs from 9:00 to 18:00 on the pinned day; the 07:08:09 of the clock plays
  // no part in it.
  EXPECT_EQ(shift.Range().StartTime(), EncodeDateTime(2024, 5, 6, 9, 0, 0, 0));
  EXPECT_EQ(shift.Range().EndTime(), EncodeDateTime(2024, 5, 6, 18, 0, 0, 0));
  EXPECT_EQ(
      TMasterItem::CreateWithMasterType<TTimeShift>(QStringLiteral("TIMESHIFT"))->MasterType(),
      QStringLiteral("TIMESHIFT"));

  // The range is part of the comparison but not of the JSON.
  clock.Set(EncodeDateTime(2024, 5, 6, 23, 59, 59, 999));
  // Built in the last millisecond of 6 May, so its range lies on that day, while the shift built
  // one millisecond later gets the range of 7 May.
  TTimeShift before;
  clock.Set(EncodeDateTime(2024, 5, 7, 0, 0, 0, 0));
  TTimeShift after;
  // Both stamps came from the moving clock too. Copying them leaves the range as the one
  // difference, without which the two checks below would prove nothing about it.
  after.SetRegisterTime(before.RegisterTime());
  after.SetUpdateTime(before.UpdateTime());
  EXPECT_FALSE(after.Equals(&before));
  EXPECT_EQ(after.ToJsonString(), before.ToJsonString());
  EXPECT_EQ(before.ToJsonString().indexOf(QStringLiteral("Range")), -1);
  // Unlike the JSON, Assign does carry the range over, so the later shift moves back to 6 May.
  after.Assign(&before);
  EXPECT_TRUE(after.Equals(&before));
  EXPECT_EQ(after.Range().StartTime(), EncodeDateTime(2024, 5, 6, 9, 0, 0, 0));
}

// --- operations and texts ----------------------------------------------------------

TEST(MasterKindOps, BandsIncludeTheirBounds) {
  TGeneration generation;
  // With both bounds at their default of 0, the band holds exactly the age 0.
  EXPECT_TRUE(generation.InGeneration(0));
  EXPECT_FALSE(generation.InGeneration(1));
  generation.SetMinAge(20);
  generation.SetMaxAge(29);
  // Each bound is tested from both sides: 19 and 30 fall outside the band 20 to 29, while 20 and
  // 29 are inside.
  EXPECT_FALSE(generation.InGeneration(19));
  EXPECT_TRUE(generation.InGeneration(20));
  EXPECT_TRUE(generation.InGeneration(29));
  EXPECT_FALSE(generation.InGeneration(30));

  TCycle cycle;
  EXPECT_TRUE(cycle.InCycle(0));
  EXPECT_FALSE(cycle.InCycle(-1));
  cycle.SetMinDays(30);
  cycle.SetMaxDays(59);
  EXPECT_TRUE(cycle.InCycle(30));
  EXPECT_TRUE(cycle.InCycle(59));
  EXPECT_FALSE(cycle.InCycle(60));
}

TEST(MasterKindOps, DiscountValueAsString) {
  // Each row gives a stored text with its kind and value type, then the expected result for
  // display and as a plain number. Amounts get digit grouping and a unit, percentages just the
  // sign. A text that is not a plain number counts as 0, and so does "1,500", because the grouping
  // comma is not accepted on input. With dvtInput the stored value is ignored: the display shows a
  // fixed word and the plain form is 0.
  const struct {
    const char* Value;
    TDiscountKind Kind;
    TDiscountValueType ValueType;
    // Expected from ValueAsString(true), the form for the user.
    const char* Display;
    // Expected from ValueAsString(false), which has neither grouping nor unit.
    const char* Plain;
  } cases[] = {
      {"1500", dkDirect, dvtFixed, "1,500 円", "1500"},
      {"1234567", dkDirect, dvtFixed, "1,234,567 円", "1234567"},
      {"-2000", dkDirect, dvtFixed, "-2,000 円", "-2000"},
      {"30", dkPercent, dvtFixed, "30％", "30"},
      {"abc", dkPercent, dvtFixed, "0％", "0"},
      {"1,500", dkDirect, dvtFixed, "0 円", "0"},
      {"1500", dkDirect, dvtInput, "入力", "0"},
      {"abc", dkPercent, dvtInput, "入力", "0"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(c.Value);
    TDiscountItem discount;
    discount.SetValue(QString::fromUtf8(c.Value));
    discount.SetDiscountKind(c.Kind);
    discount.SetValueType(c.ValueType);
    EXPECT_EQ(discount.ValueAsString(true), QString::fromUtf8(c.Display));
    EXPECT_EQ(discount.ValueAsString(false), QString::fromUtf8(c.Plain));
  }
}

TEST(MasterKindOps, InformationTexts) {
  TReason reason;
  reason.SetName(QStringLiteral("紹介"));
  // Inside the brackets the kind appears as its caption but the timings as ordinals; 0,1 is the
  // default pair rtNew and rtContinue.
  EXPECT_EQ(reason.Information(), QStringLiteral("紹介(通常 0,1)"));
  reason.SetKind(rkAction);
  reason.SetTimings(TReasonTimings{rtReturn});
  EXPECT_EQ(reason.Information(), QStringLiteral("紹介(営業活動 2)"));

  TGeneration generation;
  generation.SetName(QStringLiteral("20代"));
  generation.SetMinAge(20);
  generation.SetMaxAge(29);
  EXPECT_EQ(generation.Information(), QStringLiteral("20代(20 歳 ～ 29 歳)"));

  TCycle cycle;
  cycle.SetName(QStringLiteral("1か月"));
  // The bounds have four digits because smaller numbers would read the same with and without
  // grouping.
  cycle.SetMinDays(1000);
  cycle.SetMaxDays(1200);
  // No grouping in these texts.
  EXPECT_EQ(cycle.Information(), QStringLiteral("1か月(1000 日 ～ 1200 日)"));

  TJob job;
  job.SetName(QStringLiteral("会社員"));
  EXPECT_EQ(job.Information(), QStringLiteral("会社員"));
  // An ordinary job shows just its name; the bracketed remark appears once the flag is set.
  job.SetUnFixed(true);
  EXPECT_EQ(job.Information(), QStringLiteral("会社員(要確認)"));

  TTimePeriod period;
  period.SetName(QStringLiteral("午前"));
  // 905 means 09:05, and the text pads the hour to two digits.
  period.SetStartTime(THMTime(905));
  period.SetEndTime(THMTime(1230));
  EXPECT_EQ(period.Information(), QStringLiteral("午前\r\nStartTime=09:05\r\nEndTime=12:30\r\n"));

  TCreditCard card;
  card.SetName(QStringLiteral("VISA"));
  EXPECT_EQ(card.Information(), QStringLiteral("VISA"));

  TPrefectures state;
  state.SetName(QStringLiteral("東京都"));
  // A short name is set on purpose: the display name of a prefecture stays the full name all the
  // same.
  state.SetShortName(QStringLiteral("東京"));
  EXPECT_EQ(state.DisplayName(), QStringLiteral("東京都"));
}

TEST(MasterKindOps, PropertySheets) {
  TReason reason;
  EXPECT_EQ(OwnProperties(reason), QStringList({"種別=通常", "使用区分=0,1"}));
  TGeneration generation;
  generation.SetMinAge(20);
  generation.SetMaxAge(29);
  EXPECT_EQ(OwnProperties(generation), QStringList({"範囲=20 ～ 29"}));
  TCycle cycle;
  // The lower bound is left alone, so the sheet shows the default 0 in front of 45.
  cycle.SetMaxDays(45);
  EXPECT_EQ(OwnProperties(cycle), QStringList({"範囲=0 ～ 45"}));
  TJob job;
  // The sheet states the opposite of the flag: UnFixed being false is shown as a circle, true as a
  // cross.
  EXPECT_EQ(OwnProperties(job), QStringList({"固定項目=○"}));
  job.SetUnFixed(true);
  // The second sheet of the same object again has one own line, so building replaces the earlier
  // lines instead of appending to them.
  EXPECT_EQ(OwnProperties(job), QStringList({"固定項目=×"}));
  TCreditCard card;
  EXPECT_EQ(OwnProperties(card), QStringList({"料率=3.00%"}));
  // The rate is stored as a fraction and shown as a percentage with two decimals: 0.0325 becomes
  // 3.25%.
  card.SetRate(0.0325);
  EXPECT_EQ(OwnProperties(card), QStringList({"料率=3.25%"}));
  TPrefectures state;
  state.SetRegionKey(QStringLiteral("REGION_1_3"));
  EXPECT_EQ(OwnProperties(state), QStringList({"地方=REGION_1_3"}));
  TClaim claim;
  claim.SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
  claim.SetServiceKey(QStringLiteral("SERVICE_1_2"));
  // WorkKeys returns the claim's own list by reference, so adding here changes the claim itself.
  claim.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  claim.WorkKeys().Add(QStringLiteral("WORK_1_2"));
  EXPECT_EQ(OwnProperties(claim), QStringList({"カテゴリ=CATEGORY_1_1", "来店種別=SERVICE_1_2",
                                               "作業=WORK_1_1,WORK_1_2"}));
  TDiscountItem discount;
  // Discounts and time periods add no lines of their own to the inherited sheet.
  EXPECT_EQ(OwnProperties(discount), QStringList());
  TTimePeriod period;
  EXPECT_EQ(OwnProperties(period), QStringList());
}

// --- copy, compare and JSON --------------------------------------------------------

// One kind filled with non-default data, its JSON keys after the master item's, and
// changes that each make it unequal to the original.
struct TKindCase {
  // Used for the failure trace and also as the expected result of ClassName, so it must match the
  // class exactly.
  const char* Name;
  // Gives a new item on each call. The lambdas return a pointer to the concrete class, which
  // std::function converts to the base pointer.
  std::function<std::unique_ptr<TMasterItem>()> Make;
  // Everything that follows the Barcode key, up to and including the closing brace.
  const char* Tail;
  // Each change is applied to a clone of its own, so it need not undo the one before.
  std::vector<std::function<void(TMasterItem&)>> Changes;
};

// The cast is made on a reference, so a change written for another kind throws std::bad_cast and
// fails the test rather than quietly changing nothing.
template <class T>
T& As(TMasterItem& AItem) {
  return dynamic_cast<T&>(AItem);
}

// Several items are filled in another order than their keys appear in the tail, which shows that
// the order in the JSON does not come from the calls. A new kind needs one change for each of its
// own fields; a field without one could drop out of Equals unnoticed.
std::vector<TKindCase> KindCases() {
  return {
      {"TReason",
       [] {
         auto item = std::make_unique<TReason>();
         item->SetKind(rkIntroduce);
         // rtReturn has ordinal 2 and is therefore written as the mask 4, while Kind is written as
         // a plain ordinal.
         item->SetTimings(TReasonTimings{rtReturn});
         return item;
       },
       "\"Kind\":1,\"Timings\":4}",
       {[](TMasterItem& i) { As<TReason>(i).SetKind(rkNormal); },
        [](TMasterItem& i) { As<TReason>(i).SetTimings(TReasonTimings{rtNew}); }}},
      {"TGeneration",
       [] {
         auto item = std::make_unique<TGeneration>();
         item->SetMaxAge(29);
         item->SetMinAge(20);
         return item;
       },
       "\"MinAge\":20,\"MaxAge\":29}",
       {[](TMasterItem& i) { As<TGeneration>(i).SetMinAge(21); },
        [](TMasterItem& i) { As<TGeneration>(i).SetMaxAge(30); }}},
      {"TCycle",
       [] {
         auto item = std::make_unique<TCycle>();
         item->SetMaxDays(59);
         item->SetMinDays(30);
         return item;
       },
       "\"MinDays\":30,\"MaxDays\":59}",
       {[](TMasterItem& i) { As<TCycle>(i).SetMinDays(31); },
        [](TMasterItem& i) { As<TCycle>(i).SetMaxDays(60); }}},
      {"TJob",
       [] {
         auto item = std::make_unique<TJob>();
         item->SetUnFixed(true);
         return item;
       },
       "\"UnFixed\":true}",
       {[](TMasterItem& i) { As<TJob>(i).SetUnFixed(false); }}},
      {"TStaffRank",
       [] {
         auto item = std::make_unique<TStaffRank>();
         item->SetStaffKind(skClerical);
         return item;
       },
       "\"StaffKind\":2}",
       {[](TMasterItem& i) { As<TStaffRank>(i).SetStaffKind(skTechnical); }}},
      {"TCreditCard",
       [] {
         auto item = std::make_unique<TCreditCard>();
         // The matching change differs from this rate by 0.00000000001, so a comparison with a
         // coarser tolerance would fail the case.
         item->SetRate(0.0325);
         return item;
       },
       "\"Rate\":0.0325}",
       {[](TMasterItem& i) { As<TCreditCard>(i).SetRate(0.03250000001); }}},
      {"TDiscountItem",
       [] {
         auto item = std::make_unique<TDiscountItem>();
         // mkTech is bit 0 and mkItem bit 1, which gives 1 + 2 = 3 in the tail.
         item->SetKinds(TMenuKinds{mkTech, mkItem});
         item->SetDiscountKind(dkDirect);
         item->SetValueType(dvtInput);
         item->Categories().Add(QStringLiteral("CATEGORY_1_1"));
         // Two entries are needed so that the changes can swap them: the order of the list counts,
         // as does the case of each entry.
         item->Categories().Add(QStringLiteral("CATEGORY_1_2"));
         return item;
       },
       "\"Kinds\":3,\"DiscountKind\":1,\"ValueType\":1,"
       "\"Categories\":[\"CATEGORY_1_1\",\"CATEGORY_1_2\"]}",
       {[](TMasterItem& i) { As<TDiscountItem>(i).SetKinds(TMenuKinds{mkTech}); },
        [](TMasterItem& i) { As<TDiscountItem>(i).SetDiscountKind(dkPercent); },
        [](TMasterItem& i) { As<TDiscountItem>(i).SetValueType(dvtFixed); },
        [](TMasterItem& i) { As<TDiscountItem>(i).Categories().Exchange(0, 1); },
        [](TMasterItem& i) {
          As<TDiscountItem>(i).Categories().SetStrings(1, QStringLiteral("category_1_2"));
        }}},
      {"TPrefectures",
       [] {
         auto item = std::make_unique<TPrefectures>();
         // The region is stored in the inherited ParentKey, which is why setting the parent key is
         // enough to make two prefectures differ.
         item->SetRegionKey(QStringLiteral("REGION_1_3"));
         return item;
       },
       "\"RegionKey\":\"REGION_1_3\"}",
       {[](TMasterItem& i) { i.SetParentKey(QStringLiteral("REGION_1_4")); }}},
      {"TClaim",
       [] {
         auto item = std::make_unique<TClaim>();
         item->SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
         // Filled before the service key, although the tail expects the work keys last.
         item->WorkKeys().Add(QStringLiteral("WORK_1_1"));
         item->SetServiceKey(QStringLiteral("SERVICE_1_2"));
         return item;
       },
       "\"CategoryKey\":\"CATEGORY_1_1\",\"ServiceKey\":\"SERVICE_1_2\","
       "\"WorkKeys\":[\"WORK_1_1\"]}",
       {[](TMasterItem& i) { As<TClaim>(i).SetCategoryKey(QStringLiteral("category_1_1")); },
        [](TMasterItem& i) { As<TClaim>(i).SetServiceKey(QString()); },
        [](TMasterItem& i) { As<TClaim>(i).WorkKeys().Add(QStringLiteral("WORK_1_2")); }}},
      {"TTagItem",
       [] {
         auto item = std::make_unique<TTagItem>();
         item->SetCategories(TTagCategories{tcSlip});
         return item;
       },
       "\"Categories\":2}",
       {[](TMasterItem& i) {
         As<TTagItem>(i).SetCategories(TTagCategories{tcCustomer, tcSlip});
       }}},
      {"TTemplateText",
       [] {
         auto item = std::make_unique<TTemplateText>();
         item->SetKind(tkReceipt);
         // The matching change adds a letter rather than altering the case, because the category
         // of a template is compared without regard to case.
         item->SetCategory(QStringLiteral("Greeting"));
         return item;
       },
       "\"Kind\":1,\"Category\":\"Greeting\"}",
       {[](TMasterItem& i) { As<TTemplateText>(i).SetKind(tkMail); },
        [](TMasterItem& i) { As<TTemplateText>(i).SetCategory(QStringLiteral("Greetings")); },
        [](TMasterItem& i) { As<TTemplateText>(i).SetTitle(QStringLiteral("テンプレートA")); }}},
      {"TTimePeriod",
       [] {
         auto item = std::make_unique<TTimePeriod>();
         // Written to JSON as the number 905, not as a clock text.
         item->SetStartTime(THMTime(905));
         item->SetEndTime(THMTime(1800));
         item->SetUsages(TTimePeriodUsages{tpuCurriculum});
         return item;
       },
       "\"StartTime\":905,\"EndTime\":1800,\"Usages\":2}",
       {[](TMasterItem& i) { As<TTimePeriod>(i).SetStartTime(THMTime(906)); },
        [](TMasterItem& i) { As<TTimePeriod>(i).SetEndTime(THMTime(1759)); },
        [](TMasterItem& i) { As<TTimePeriod>(i).SetUsages(TTimePeriodUsages()); }}},
  };
}

TEST_F(MasterKindFixture, CopyCompareAndJsonOfEachKind) {
  for (const TKindCase& c : KindCases()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TMasterItem> item = c.Make();
    // ID and name belong to the inherited part, so the copies below are checked on that part with
    // data other than the defaults.
    item->SetID(4);
    item->SetName(QStringLiteral("名前"));
    EXPECT_EQ(item->ClassName(), QString::fromUtf8(c.Name));

    // The kind's own keys follow the master item's in the documented order.
    const QString json = item->ToJsonString();
    // Barcode is the last inherited key. It is empty in all the cases, so this text marks where
    // the kind's own keys begin.
    const QString barcode = QStringLiteral("\"Barcode\":\"\",");
    const qsizetype at = json.indexOf(barcode);
    // Without the mark the position would be -1 and the tail would be cut at a meaningless place.
    // A failed ASSERT leaves the whole test, so the remaining kinds are not checked either.
    ASSERT_GE(at, 0);
    EXPECT_EQ(json.mid(at + barcode.size()), QString::fromUtf8(c.Tail));

    // NewInstance gives an object of the same class with default values, so whatever equals the
    // item afterwards was either read from the text or is a default.
    std::unique_ptr<TBaseObject> read = item->NewInstance();
    ASSERT_TRUE(read->SetJsonString(json));
    EXPECT_TRUE(read->Equals(item.get()));

    std::unique_ptr<TBaseObject> copy = item->Clone();
    EXPECT_TRUE(copy->Equals(item.get()));
    for (const auto& change : c.Changes) {
      std::unique_ptr<TBaseObject> other = item->Clone();
      change(dynamic_cast<TMasterItem&>(*other));
      EXPECT_FALSE(other->Equals(item.get()));
      // Equality is checked from both sides, since each object runs the comparison with itself as
      // the left operand.
      EXPECT_FALSE(item->Equals(other.get()));
    }

    // Another class with the same master data is never equal.
    TMasterItem plain;
    plain.Assign(item.get());
    EXPECT_FALSE(item->Equals(&plain));
  }
}

TEST_F(MasterKindFixture, JsonReadingDetails) {
  // "RegionKey" is read after "ParentKey" and wins.
  TPrefectures state;
  ASSERT_TRUE(state.SetJsonString(
      QStringLiteral("{\"ParentKey\":\"REGION_1_1\",\"RegionKey\":\"REGION_1_2\"}")));
  EXPECT_EQ(state.RegionKey(), QStringLiteral("REGION_1_2"));
  // With no RegionKey in the text, the parent key just read is what the region returns; the
  // REGION_1_2 from before is overwritten.
  ASSERT_TRUE(state.SetJsonString(QStringLiteral("{\"ParentKey\":\"REGION_1_5\"}")));
  EXPECT_EQ(state.RegionKey(), QStringLiteral("REGION_1_5"));

  // String lists are replaced, not appended to.
  TDiscountItem discount;
  discount.Categories().Add(QStringLiteral("CATEGORY_1_9"));
  ASSERT_TRUE(discount.SetJsonString(QStringLiteral("{\"Categories\":[\"CATEGORY_1_1\"]}")));
  EXPECT_EQ(discount.Categories().ToQStringList(), QStringList({"CATEGORY_1_1"}));
  TClaim claim;
  claim.WorkKeys().Add(QStringLiteral("WORK_1_9"));
  ASSERT_TRUE(claim.SetJsonString(QStringLiteral("{\"WorkKeys\":[\"WORK_1_1\",\"WORK_1_2\"]}")));
  EXPECT_EQ(claim.WorkKeys().ToQStringList(), QStringList({"WORK_1_1", "WORK_1_2"}));

  // Times are read back as hour * 100 + minute.
  TTimePeriod period;
  // 930 is 9 * 100 + 30. An hour of 24 wraps round, so 2400 is read as midnight.
  ASSERT_TRUE(period.SetJsonString(QStringLiteral("{\"StartTime\":930,\"EndTime\":2400}")));
  EXPECT_EQ(period.StartTime(), THMTime(9, 30));
  EXPECT_EQ(period.EndTime(), THMTime(0, 0));
  EXPECT_EQ(period.Usages(), (TTimePeriodUsages{tpuShift, tpuCurriculum}));

  // Missing keys, and ordinals the enumeration does not have, keep the values.
  TReason reason;
  reason.SetKind(rkAction);
  // Kind has no ordinal 7, so rkAction stays. The read still succeeds and takes the valid mask 4
  // from the same text.
  ASSERT_TRUE(reason.SetJsonString(QStringLiteral("{\"Kind\":7,\"Timings\":4}")));
  EXPECT_EQ(reason.Kind(), rkAction);
  EXPECT_EQ(reason.Timings(), TReasonTimings{rtReturn});
}

TEST(MasterKindOps, TemplateCategoryIgnoresCase) {
  TTemplateText a;
  a.SetCategory(QStringLiteral("Greeting"));
  a.SetBody(QStringLiteral("Dear {name}"));
  TTemplateText b;
  // Starting from a full copy lets each step below change a single field.
  b.Assign(&a);
  b.SetCategory(QStringLiteral("GREETING"));
  EXPECT_TRUE(b.Equals(&a));
  b.SetBody(QStringLiteral("dear {name}"));
  EXPECT_FALSE(b.Equals(&a));
  // The body is restored first, so that the title is the sole remaining difference. Hiragana and
  // katakana spellings of the same word count as different titles.
  b.SetBody(a.Body());
  b.SetTitle(QStringLiteral("てんぷれーと"));
  EXPECT_FALSE(b.Equals(&a));
}

}  // namespace
}  // namespace pelok
