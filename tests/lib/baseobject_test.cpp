/*
 * Exercises the common base of the business objects: defaults, JSON reading and writing,
 * comparison, copying and the attached object it may own. Most tests feed JSON text to
 * SetJsonString and look at the fields afterwards, including what remains after a refused text. A
 * probe class adds fields of its own to reach the readers that derived entities use, and some
 * tests call the JSON parser or the list quoting directly. The clock is pinned because a new
 * object takes its times from it.
 */
#include "lib/baseobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/json.h"
#include "lib/timeranges.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The 456 milliseconds are there on purpose: JSON texts hold whole seconds, so a time that has
// been through JSON can be told from the original.
const TDateTime kCreated = EncodeDateTime(2024, 5, 1, 9, 5, 3, 456);

// Written by hand from the key table: sixteen pairs in table order, compact.
const char* const kNewObjectJson =
    R"({"Class":"TBaseObject","ID":0,"Key":"","InputKey":"","Name":"","ShortName":"",)"
    R"("Deleted":false,"RegisterTime":"2024/05/01 09:05:03","UpdateTime":"2024/05/01 09:05:03",)"
    R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]",)"
    R"("OwnsRelative":false,"Color":16777215})";

class BaseObject : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{kCreated};
};

TEST_F(BaseObject, NewObjectDefaultsAndGoldenJson) {
  TBaseObject o;
  EXPECT_EQ(o.ID(), 0);
  EXPECT_EQ(o.SortIndex(), -1);
  EXPECT_EQ(o.Color(), 16777215);
  EXPECT_EQ(o.Tags().Count(), 0);
  EXPECT_DOUBLE_EQ(o.RegisterTime(), kCreated);
  EXPECT_EQ(o.ToJsonString(), QString::fromUtf8(kNewObjectJson));
}

TEST_F(BaseObject, JsonRoundTripEqualsAndKeepsTimesToTheSecond) {
  TBaseObject a;
  a.SetID(12);
  a.SetKey(QStringLiteral("MENU_1_12"));
  // Quotes, a line break and Japanese text have to survive escaping and parsing.
  a.SetName(QStringLiteral("カット \"特別\"\n二行目"));
  a.SetShortName(QStringLiteral("カット"));
  a.SetMemo(QStringLiteral("メモ"));
  a.SetSortIndex(3);
  a.SetColor(0x123456);
  a.SetDeleted(true);
  // One call adds two tags, because the comma separates them; the count after the round trip
  // relies on this.
  a.Tags().Add(QStringLiteral("HP, 予約"));
  TBaseObject b;
  ASSERT_TRUE(b.SetJsonString(a.ToJsonString()));
  EXPECT_TRUE(b.Equals(&a));
  // The milliseconds are lost on the way, yet the objects were equal just above, so Equals does
  // not depend on them.
  EXPECT_TRUE(SameDateTime(b.RegisterTime(), EncodeDateTime(2024, 5, 1, 9, 5, 3, 0)));
  EXPECT_EQ(b.Tags().Count(), 2);
  // The indented form is the same document.
  TBaseObject c;
  ASSERT_TRUE(c.SetJsonString(a.ToJsonString(true)));
  EXPECT_TRUE(c.Equals(&a));
}

TEST_F(BaseObject, ReadingBadTextChangesNothing) {
  TBaseObject o;
  o.SetID(7);
  // Two kinds of failure are kept apart: text that is not JSON gives false, while valid JSON that
  // is not an object throws.
  EXPECT_FALSE(o.SetJsonString(QStringLiteral("{not json")));
  EXPECT_THROW(o.SetJsonString(QStringLiteral("[1,2]")), EInvalidCast);
  EXPECT_THROW(o.SetJsonString(QStringLiteral("\"text\"")), EInvalidCast);
  EXPECT_EQ(o.ID(), 7);
  // Comparing the whole text shows that no other field was touched either.
  EXPECT_EQ(o.ToJsonString(), QString::fromUtf8(kNewObjectJson).replace("\"ID\":0", "\"ID\":7"));
}

TEST_F(BaseObject, ReaderKindsAndConversions) {
  TBaseObject o;
  // A number that is no 32-bit integer raises EConvertError. 1e2 is refused although it equals
  // 100, because the exponent makes it a floating-point number, and 4294967296 is 2 to the 32nd. A
  // value that is not a number at all raises EInvalidCast instead.
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"ID":1.5})")), EConvertError);
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"ID":1e2})")), EConvertError);
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"ID":4294967296})")), EConvertError);
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"SortIndex":"3"})")), EInvalidCast);
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"Deleted":1})")), EInvalidCast);
  // Fields read before the failing key keep their new values.
  EXPECT_THROW(o.SetJsonString(QStringLiteral(R"({"ID":5,"Key":"K","SortIndex":[]})")),
               EInvalidCast);
  EXPECT_EQ(o.ID(), 5);
  EXPECT_EQ(o.Key(), QStringLiteral("K"));
}

TEST_F(BaseObject, MissingDuplicateAndForeignKeys) {
  TBaseObject o;
  o.Tags().Add(QStringLiteral("FIXED"));
  o.SetName(QStringLiteral("元"));
  ASSERT_TRUE(o.SetJsonString(
      QStringLiteral(R"({"Class":"TSlip","ID":3,"ID":4,"RegisterTime":"not a date","Name":12})")));
  EXPECT_EQ(o.ID(), 3);                                   // the first of duplicates counts
  EXPECT_DOUBLE_EQ(o.RegisterTime(), kCreated);           // no date: the old value stays
  EXPECT_EQ(o.Name(), QStringLiteral("12"));              // a number's JSON text
  EXPECT_TRUE(o.Tags().HasTag(QStringLiteral("FIXED")));  // missing "Tags" keeps the tags
  // A "Tags" value that is present replaces the tags, and the end mark alone means none.
  ASSERT_TRUE(o.SetJsonString(QStringLiteral(R"({"Tags":"[END]"})")));
  EXPECT_EQ(o.Tags().Count(), 0);
}

TEST_F(BaseObject, EqualsFoldsAsciiCaseOfKeysOnly) {
  TBaseObject a, b;
  a.SetKey(QStringLiteral("menu_1_2"));
  b.SetKey(QStringLiteral("MENU_1_2"));
  a.SetInputKey(QStringLiteral("ab"));
  b.SetInputKey(QStringLiteral("AB"));
  // Update key, update time and properties may differ without making two objects unequal.
  b.SetUpdateKey(QStringLiteral("other"));
  b.SetUpdateTime(kCreated + 10);
  b.Properties().Add(QStringLiteral("x=y"));
  EXPECT_TRUE(a.Equals(&b));
  b.SetInputKey(QStringLiteral("ＡＢ"));
  a.SetInputKey(QStringLiteral("ａｂ"));  // full-width letters are not folded
  EXPECT_FALSE(a.Equals(&b));
  TBaseObject c, d;
  // Names are compared exactly, so upper and lower case differ here.
  c.SetName(QStringLiteral("abc"));
  d.SetName(QStringLiteral("ABC"));
  EXPECT_FALSE(c.Equals(&d));
}

class TAttachment : public TObject {
 public:
  // Counts its own destruction in a variable of the test, which must outlive the attachment.
  explicit TAttachment(int* ACounter) : FCounter(ACounter) {}
  ~TAttachment() override { ++*FCounter; }

 private:
  int* FCounter;
};

TEST_F(BaseObject, AssignCopiesAllButTheAttachment) {
  int freed = 0;
  {
    TBaseObject src;
    src.SetRelative(new TAttachment(&freed));
    // With this flag set the object deletes its attachment when it is destroyed itself.
    src.SetOwnsRelative(true);
    src.SetName(QStringLiteral("名前"));
    src.Properties().Add(QStringLiteral("a=b"));
    src.Tags().Add(QStringLiteral("FIXED"));
    src.Assign(&src);  // onto itself: nothing is lost
    EXPECT_TRUE(src.Tags().HasTag(QStringLiteral("FIXED")));
    EXPECT_EQ(src.Properties().Count(), 1);
    auto copy = TBaseObject::CreateFrom(&src);
    // Copying the pointer together with the ownership flag would leave two owners and a double
    // deletion, so the copy has no attachment.
    EXPECT_EQ(copy->Relative(), nullptr);
    EXPECT_EQ(copy->Name(), QStringLiteral("名前"));
    EXPECT_EQ(copy->Properties().Count(), 1);
    copy.reset();
    // The copy has been destroyed and the attachment is still alive; it goes only with the source,
    // at the end of this block.
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 1);
  TBaseObject o;
  // This derives from TObject but not from TBaseObject, so there are no fields to copy and Assign
  // refuses it.
  TAttachment notABusinessObject(&freed);
  EXPECT_THROW(o.Assign(&notABusinessObject), EAssignError);
}

TEST_F(BaseObject, DisplayNameAndProperties) {
  TBaseObject o;
  o.SetName(QStringLiteral("山田"));
  EXPECT_EQ(o.DisplayName(), QStringLiteral("山田"));
  o.SetShortName(QStringLiteral("山"));
  EXPECT_EQ(o.DisplayName(), QStringLiteral("山"));
  o.Tags().Add(QStringLiteral("a b"));
  o.Tags().Add(QStringLiteral("C"));
  o.BuildProperties();
  ASSERT_EQ(o.Properties().Count(), 14);
  // Properties are lines of label and value, and dates use hyphens here, unlike the slashes in
  // JSON.
  EXPECT_EQ(o.Properties().Strings(6), QStringLiteral("登録日時=2024-05-01 09:05:03"));
  // A tag that contains a space is put in quotes within the comma-separated text.
  EXPECT_EQ(o.Properties().Strings(12), QStringLiteral("タグ=\"a b\",C"));
}

TEST_F(BaseObject, DeeplyNestedTextIsReadWithoutRunningOutOfStack) {
  TBaseObject o;
  o.SetID(7);
  const int depth = 300000;  // well past what a recursive parse survives
  // The brackets are never closed, so this is no JSON and gives false. The closed form on the next
  // line parses, and is then refused because its top level is an array.
  EXPECT_FALSE(o.SetJsonString(QString(depth, QLatin1Char('['))));
  EXPECT_THROW(o.SetJsonString(QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'))),
               EInvalidCast);
  EXPECT_EQ(o.ID(), 7);
  ASSERT_TRUE(o.SetJsonString(QStringLiteral(R"({"Name":)") + QString(depth, QLatin1Char('[')) +
                              QString(depth, QLatin1Char(']')) + QLatin1Char('}')));
  EXPECT_EQ(o.Name(), QString());  // an array's text is empty
}

// Reads a date-time range and name=value lines, as an entity with such fields would.
class TReaderProbe : public TBaseObject {
 public:
  // The range starts with a known value, so a refused text can be recognized by the unchanged
  // start time.
  TDateTimeRange FRange{EncodeDateTime(2024, 5, 1, 9, 0, 0, 0),
                        EncodeDateTime(2024, 5, 1, 10, 0, 0, 0)};
  bool FRangeRead = false;
  TStringList FLines;

 protected:
  void LoadFromJson() override {
    TBaseObject::LoadFromJson();
    FRangeRead = ReadJsonDateTimeRange("Range", FRange);
    // With true as the last argument the lines are read from a JSON object, each member becoming a
    // name=value line.
    ReadJsonStrings("Lines", FLines, true);
  }
};

TEST_F(BaseObject, DateTimeRangeReaderTakesOnlyNumbersThatAreDateTimes) {
  const TDateTime start = EncodeDateTime(2024, 5, 1, 9, 0, 0, 0);
  // Date-times are day numbers whose fraction is the time of day: 45413 is 1 May 2024, so 45413.5
  // is noon. The range is taken as a whole or not at all: with a missing or unusable end, even a
  // good start is dropped.
  struct {
    const char* Json;
    bool Read;
    TDateTime Start;
  } cases[] = {
      {R"({"Range":{"StartTime":45413.5,"EndTime":45413.75}})", true, 45413.5},
      {R"({"Range":{"StartTime":"45413.5","EndTime":45413.75}})", false, start},
      {R"({"Range":{"StartTime":45413.5}})", false, start},
      // Beyond the years 1 to 9999 a number names no date-time.
      {R"({"Range":{"StartTime":1e300,"EndTime":45413.75}})", false, start},
      {R"({"Range":{"StartTime":45413.5,"EndTime":-1e18}})", false, start},
      {R"({"Range":{"StartTime":-693593,"EndTime":2958465.5}})", true, EncodeDate(1, 1, 1)},
  };
  for (const auto& c : cases) {
    TReaderProbe p;
    // A refused range does not fail the object: SetJsonString still succeeds and only the reader's
    // own result is false.
    ASSERT_TRUE(p.SetJsonString(QString::fromUtf8(c.Json))) << c.Json;
    EXPECT_EQ(p.FRangeRead, c.Read) << c.Json;
    EXPECT_DOUBLE_EQ(p.FRange.StartTime(), c.Start) << c.Json;
  }
  TReaderProbe p;
  // A "Range" that is not an object throws, whereas unusable members inside one merely leave the
  // old range.
  EXPECT_THROW(p.SetJsonString(QStringLiteral(R"({"Range":[1,2]})")), EInvalidCast);
}

TEST_F(BaseObject, NumbersReadAsTheirTextSays) {
  const struct {
    const char* Text;
    double Value;
  } doubles[] = {
      // Zeros however written.
      {"0e80", 0.0},
      {"0.00000000000000000000000", 0.0},
      {"-0e-80", -0.0},
      {"0E+308", 0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"8.000000000000000000000000008025931581525163271317e-370", 0.0},
      // Correctly rounded, also in the 17th digit.
      {"38438.149716601052", 38438.149716601052},
      {"0.99892030650086816", 0.99892030650086816},
      {"0.1", 0.1},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"18446744073709551616", 18446744073709551616.0},
      {"1e2", 100.0},
  };
  for (const auto& c : doubles) {
    TJsonDocument d;
    ASSERT_TRUE(ParseJson(QStringLiteral("[%1]").arg(QString::fromLatin1(c.Text)), d)) << c.Text;
    // 18446744073709551616 is 2 to the 64th, one more than the largest unsigned 64-bit integer,
    // and therefore becomes a double.
    ASSERT_TRUE(d[0].IsDouble()) << c.Text;
    EXPECT_EQ(d[0].GetDouble(), c.Value) << c.Text;
    // Since -0.0 == 0.0 holds, the comparison above cannot see a lost sign.
    EXPECT_EQ(std::signbit(d[0].GetDouble()), std::signbit(c.Value)) << c.Text;
  }
  // Integers keep their kinds; a number beyond the doubles is no JSON this reader takes.
  TJsonDocument d;
  // The values sit on both sides of each limit: -2147483648 is the smallest int and the next lower
  // number needs 64 bits; 4294967295 is the largest unsigned int and one more needs 64 bits again.
  ASSERT_TRUE(ParseJson(QStringLiteral("[-2147483648,-2147483649,4294967295,4294967296,-0]"), d));
  EXPECT_TRUE(d[0].IsInt());
  EXPECT_TRUE(d[1].IsInt64() && !d[1].IsInt());
  EXPECT_TRUE(d[2].IsUint() && !d[2].IsInt());
  EXPECT_TRUE(d[3].IsUint64() && !d[3].IsUint());
  EXPECT_EQ(d[3].GetUint64(), 4294967296u);
  EXPECT_TRUE(d[4].IsInt() && d[4].GetInt() == 0);
  for (const char* text : {"[9e308]", "[-1.8e308]", "[1e309]"})
    EXPECT_FALSE(ParseJson(QString::fromLatin1(text), d)) << text;

  // A stored range whose start was written as a zero reads as day 0.
  TReaderProbe p;
  ASSERT_TRUE(p.SetJsonString(
      QStringLiteral(R"({"Range":{"StartTime":0e80,"EndTime":0.00000000000000000000000}})")));
  EXPECT_TRUE(p.FRangeRead);
  EXPECT_EQ(p.FRange.StartTime(), 0.0);
  EXPECT_EQ(p.FRange.EndTime(), 0.0);
}

TEST_F(BaseObject, StringsReaderAsObjectSkipsEmptyValues) {
  TReaderProbe p;
  p.FLines.Add(QStringLiteral("old=1"));
  ASSERT_TRUE(p.SetJsonString(QStringLiteral(R"({"Lines":{"A":"x","B":""}})")));
  // The former line is gone, and B has no line because its value is empty.
  ASSERT_EQ(p.FLines.Count(), 1);
  EXPECT_EQ(p.FLines.Strings(0), QStringLiteral("A=x"));
}

TEST(BaseObjectUnits, QuotedCommaTextEscapesForSql) {
  TStringList l;
  l.Add(QStringLiteral("MENU_1_2"));
  l.Add(QStringLiteral("x' OR '1'='1"));
  QString r;
  // Each element is enclosed in the given quote character, and the same character inside an
  // element gets a backslash before it. Commas without spaces join the elements.
  QuotedCommaText(l, QLatin1Char('\''), r);
  EXPECT_EQ(r, QStringLiteral("'MENU_1_2','x\\' OR \\'1\\'=\\'1'"));
  l.Clear();
  // The result text is overwritten, not appended to: an empty list clears what the previous call
  // left in it.
  QuotedCommaText(l, QLatin1Char('\''), r);
  EXPECT_TRUE(r.isEmpty());
}

}  // namespace
}  // namespace pelok
