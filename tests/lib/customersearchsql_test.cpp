/*
 * Pins, entry by entry, the SQL text that TCustomerSearchOption composes for a customer search.
 * Each test sets fields on a shared Option and calls Refresh(), mostly through Build(), because
 * Refresh() is what turns the fields into statements; only then is SQL() read. Refresh() also
 * fills Before(), whose statements create the temporary table joined by the main query, so the
 * summary tests check both lists. A pinned clock keeps the expected periods and age ranges
 * constant. The last test turns to TCustomerSearchResult, which composes its statement from found
 * keys instead of conditions.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/searchoptions.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Decodes explicitly as UTF-8, so the Japanese literals compare as the same characters the
// composer puts into its QString lines.
QString Text(const char* AUtf8) {
  return QString::fromUtf8(AUtf8);
}

QStringList Lines(std::initializer_list<const char*> ALines) {
  QStringList result;
  for (const char* line : ALines) result << Text(line);
  return result;
}

// Replaces the content in place, because the option hands out its own lists by reference. Clearing
// first lets a test fill the same list twice.
void SetLines(TStringList& AList, std::initializer_list<const char*> ALines) {
  AList.Clear();
  for (const char* line : ALines) AList.Add(Text(line));
}

// First line of a search that is not compact. FoundSql expects it as well, even after asking for
// compact columns.
const char* const FullColumns =
    "SELECT customer.*,customer_shop.code,customer_summary.lastDate,customer_summary.lastStaffKey,"
    "customer_summary.lastNamedStaffKey,customer_summary.lastShopKey,customer_summary.firstDate";
// The outer joins keep customers who have no row in the joined table; an inner join would silently
// drop them from the result.
const char* const ShopJoin =
    "FROM customer LEFT OUTER JOIN customer_shop ON "
    "(customer.customerKey=customer_shop.customerKey)";
const char* const SummaryJoin =
    "LEFT OUTER JOIN customer_summary ON (customer.customerKey=customer_summary.customerKey)";
// Expected only when a summary bound is set. The table exists only after the Before() statements
// have run in the same database session.
const char* const TmpJoin =
    "LEFT OUTER JOIN tmp_search_01 tmp ON (customer.customerKey=tmp.customerKey)";

// Googletest constructs a new fixture for each test, so settings made on Option never leak from
// one test into the next.
class CustomerSearchSqlTest : public ::testing::Test {
 protected:
  // The default visit period is 2024-02-01 to 2024-05-15.
  test::TPinnedClock Clock{EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)};
  // Declared after Clock: members are constructed in declaration order, so the pinned time is
  // already in force while the option is built.
  TCustomerSearchOption Option;

  // Can be called repeatedly in one test. Refresh() composes the list anew, so lines from an
  // earlier call do not pile up.
  QStringList Build() {
    Option.Refresh();
    return Option.SQL().ToQStringList();
  }
  // The lines after the header and the two fixed conditions, for an option without a
  // visit condition.
  QStringList Conditions() {
    // Removes the slip subquery, which would otherwise stand between the fixed lines and the
    // customer conditions under test.
    Option.Visit().SetSearchType(vstNone);
    const QStringList lines = Build();
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // returns a list. With too few lines, value(4) gives an empty string and mid(5) an empty list,
    // so the test fails without crashing.
    EXPECT_GE(lines.size(), 5);
    EXPECT_EQ(lines.value(4), Text("AND (customer.customerType<>0)"));
    return lines.mid(5);
  }
};

// The stale entries prove that Refresh() empties both side lists. No summary bound is set, so
// there is no table to prepare and both must end at zero.
TEST_F(CustomerSearchSqlTest, DefaultOption) {
  SetLines(Option.Before(), {"stale"});
  SetLines(Option.After(), {"stale"});
  // The comparison covers how the statement is split into entries as well as its words: the type
  // list and the closing brackets each stand on an entry of their own.
  EXPECT_EQ(Build(),
            Lines({FullColumns, ShopJoin, SummaryJoin, "WHERE customer.deleted=0",
                   "AND (customer.customerType<>0)",
                   "AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip",
                   "WHERE slip.deleted=0 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'",
                   "AND slip.isPaid=1 AND slip.isValid=1", "AND slip.customerType IN ",
                   "(1,2,3,99)", ") )"}));
  EXPECT_EQ(Option.Before().Count(), 0);
  EXPECT_EQ(Option.After().Count(), 0);
}

// Compact replaces customer.* by named customer columns, while the shop code and the summary
// columns stay. Only entry 0 is compared, since the columns are there.
TEST_F(CustomerSearchSqlTest, CompactColumns) {
  Option.SetCompact(true);
  EXPECT_EQ(Build().value(0),
            Text("SELECT customer.customerKey,customer.familyName,customer.firstName,"
                 "customer.kanaFamilyName,customer.kanaFirstName,customer.sexuality,"
                 "customer.birthday,customer.customerType, customer_shop.code,"
                 "customer_summary.lastDate,customer_summary.lastStaffKey,"
                 "customer_summary.lastNamedStaffKey,customer_summary.lastShopKey,"
                 "customer_summary.firstDate"));
}

// The first blank, ASCII or ideographic, splits the name into family and first name, and both
// parts must match. Later blanks are dropped: "やま だ はな" gives やま and だはな. Without a blank, the
// whole text is tried on the two family name columns only. The uneven spacing in the expected
// lines is part of the comparison.
TEST_F(CustomerSearchSqlTest, NameLines) {
  const char* const twoParts =
      " AND (((customer.familyName LIKE '山田%') OR (customer.kanaFamilyName LIKE '山田%' ) )  "
      "AND ((customer.firstName LIKE '花子%') OR (customer.kanaFirstName LIKE '花子%')))";
  const struct {
    const char* Name;
    const char* Line;
  } cases[] = {
      {"山田 花子", twoParts},
      {"山田　花子", twoParts},  // ideographic blank
      {"山田",
       " AND ((customer.familyName LIKE '山田%') OR (customer.kanaFamilyName LIKE '山田%'))"},
      {"やま だ はな",
       " AND (((customer.familyName LIKE 'やま%') OR (customer.kanaFamilyName LIKE 'やま%' ) )  "
       "AND ((customer.firstName LIKE 'だはな%') OR (customer.kanaFirstName LIKE 'だはな%')))"},
      // Quotes end no literal, and wildcards typed by the user match themselves.
      {R"(O'Brien_%)",
       R"( AND ((customer.familyName LIKE 'O\'Brien\\_\\%%') OR (customer.kanaFamilyName LIKE 'O\'Brien\\_\\%%')))"},
  };
  // Only the name changes between rounds, and the whole list is compared, so a name must add
  // exactly one line.
  for (const auto& c : cases) {
    Option.SetName(Text(c.Name));
    EXPECT_EQ(Conditions(), Lines({c.Line})) << c.Name;
  }
}

// The setters are called in another order than the expected lines: the rank keys are filled first
// among the lists, yet their line comes last among them. The order therefore belongs to the
// composer, not to the calls.
TEST_F(CustomerSearchSqlTest, CustomerConditionsInOrder) {
  // The quotes in this key must stay inside one literal. Each becomes \' and the text after it
  // remains part of the compared value.
  Option.SetShopKey(Text("1_2' OR '1'='1"));
  Option.SetSexuality(2);
  SetLines(Option.RankKeys(), {"R1"});
  // The second key ends in a backslash. Left single, it would escape the closing quote of the
  // literal, so it has to come out doubled.
  SetLines(Option.JobKeys(), {"J1", R"(J'2\)"});
  SetLines(Option.MainStaffKeys(), {"S1"});
  SetLines(Option.MemberTypeKeys(), {"M1"});
  SetLines(Option.AreaKeys(), {"A1", "A2"});
  SetLines(Option.AccessKeys(), {"X1"});
  SetLines(Option.ReasonKeys(), {"RE1"});
  Option.Age().SearchType = astGeneration;
  Option.Age().GenerationKey = Text("G'1");
  // A birthday condition brings a second line that restricts the birth year, so this month search
  // accounts for the last two expected lines. An age condition alone adds no such line.
  Option.Birthday().SearchType = bstMonth;
  Option.Birthday().Month = 4;
  EXPECT_EQ(
      Conditions(),
      Lines({R"(AND (customer_shop.shopKey='1_2\' OR \'1\'=\'1'))", "AND ( customer.sexuality = 2)",
             R"(AND ( customer.jobKey IN ('J1','J\'2\\') ))",
             "AND ( customer.memberTypeKey IN ('M1') )", "AND ( customer.areaKey IN ('A1','A2') )",
             "AND ( customer.accessKey IN ('X1') )", "AND ( customer.reasonKey IN ('RE1') )",
             "AND ( customer.mainStaffKey IN ('S1') )", "AND ( customer.rankKey IN ('R1') )",
             R"(AND ( customer.generationKey='G\'1'))", "AND (MONTH(customer.birthday)=4)",
             "AND (YEAR(customer.birthday)>1900 OR YEAR(customer.birthday)=1800)"}));
}

// The age is the difference of the years, less one while this year's birthday is still ahead:
// RIGHT(...,5) leaves month and day, and the comparison counts as 0 or 1. On 2024-05-15 someone
// born 2004-06-01 gets 20 - 1 = 19 and falls outside 20 to 29. The age is computed by the server's
// CURDATE(), not by the pinned clock.
TEST_F(CustomerSearchSqlTest, AgeAndBirthdayLines) {
  Option.Age().SearchType = astRange;
  Option.Age().StartAge = 20;
  Option.Age().EndAge = 29;
  Option.Birthday().SearchType = bstFull;
  Option.Birthday().StartDate = EncodeDate(1990, 1, 2);
  Option.Birthday().EndDate = EncodeDate(1999, 12, 31);
  EXPECT_EQ(Conditions(),
            Lines({"AND ( (YEAR(CURDATE())-YEAR(customer.birthday) - "
                   "(RIGHT(CURDATE(),5)<RIGHT(customer.birthday,5))) BETWEEN 20 AND 29)",
                   "AND (customer.birthday BETWEEN '1990-01-02' AND '1999-12-31')",
                   "AND (YEAR(customer.birthday)>1900 OR YEAR(customer.birthday)=1800)"}));
  // Switched off because the option is reused; otherwise the age line of the first half would
  // appear again.
  Option.Age().SearchType = astNone;
  Option.Birthday().SearchType = bstMonthDay;
  // Month and day are packed as month * 100 + day, the same value the SQL computes: 315 is March
  // 15 and 1231 is December 31.
  Option.Birthday().StartMonthDay = 315;
  Option.Birthday().EndMonthDay = 1231;
  EXPECT_EQ(
      Conditions(),
      Lines({"AND ((MONTH(customer.birthday)*100+DAY(customer.birthday)) BETWEEN 315 AND 1231)",
             "AND (YEAR(customer.birthday)>1900 OR YEAR(customer.birthday)=1800)"}));
}

// The ranges follow from the pinned day, 2024-05-15. School ranges start on April 2 and end on
// April 1, and neighbours meet without a gap: middle school ends on 2012-04-01 and elementary
// school starts on 2012-04-02. The youngest range ends on the pinned day itself.
TEST_F(CustomerSearchSqlTest, AgeTemplatesIn2024) {
  const struct {
    TAgeTemplateType Type;
    const char* From;
    const char* To;
  } cases[] = {
      {assNewAdult, "2003-04-02", "2004-04-01"},
      {assBeforeStudent, "2018-04-02", "2024-05-15"},
      {assElementaryStudent, "2012-04-02", "2018-04-01"},
      {assMiddleSchoolStudent, "2009-04-02", "2012-04-01"},
      {assHighSchoolStudent, "2006-04-02", "2009-04-01"},
      {assAfterHighSchool, "1906-01-01", "2009-04-02"},
  };
  for (const auto& c : cases) {
    Option.Age().SearchType = astTemplate;
    Option.Age().TemplateType = c.Type;
    // The whole list is compared, so a template must give one line and, unlike a birthday
    // condition, no birth year line after it.
    EXPECT_EQ(Conditions(),
              QStringList{QStringLiteral("AND (customer.birthday BETWEEN '%1' AND '%2')")
                              .arg(Text(c.From), Text(c.To))})
        << int(c.Type);
  }
}

// Both the search type and the chosen template have to survive the stored strings. The date range
// is then composed again by Refresh() on the loaded option.
TEST_F(CustomerSearchSqlTest, ReopenedTemplateSearchRunsTheSameTemplate) {
  Option.Age().SearchType = astTemplate;
  Option.Age().TemplateType = assHighSchoolStudent;
  TStringList stored;
  Option.SaveToStrings(stored);
  TCustomerSearchOption reopened;
  reopened.LoadFromStrings(stored);
  // Done after loading, so that entry 5, the first after the fixed lines, is the age condition
  // whatever visit type was loaded.
  reopened.Visit().SetSearchType(vstNone);
  reopened.Refresh();
  EXPECT_EQ(reopened.SQL().ToQStringList().value(5),
            Text("AND (customer.birthday BETWEEN '2006-04-02' AND '2009-04-01')"));
}

// A summary bound changes the statement in three places: an extra column line, the join of the
// temporary table and a condition after the slip subquery. It also puts two statements into
// Before().
TEST_F(CustomerSearchSqlTest, SummaryBoundsWithLimit) {
  TVisitSearchParam& v = Option.Visit();
  v.SetShopKey(Text("1_2"));
  v.SetIsTech(false);
  Option.Summary().CountMin = 2;
  Option.Summary().CountMax = 5;
  Option.Summary().SalesMin = 1000;
  Option.Summary().SalesMax = 50000;
  // The LIMIT line names the offset first and the row count second, so limit 50 from start 100
  // reads "LIMIT 100, 50".
  Option.SetLimit(50);
  Option.SetStart(100);
  EXPECT_EQ(Build(),
            Lines({FullColumns,
                   ",tmp.cnt, tmp.sales, customer_summary.allCount, "
                   "customer_summary.alltechSalesWithoutTax AS allSales",
                   ShopJoin, SummaryJoin, TmpJoin, "WHERE customer.deleted=0",
                   "AND (customer.customerType<>0)",
                   "AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip",
                   "WHERE slip.deleted=0 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'",
                   "AND slip.shopKey='1_2'", "AND slip.isPaid=1 AND slip.isValid=1",
                   " AND slip.isItem=1", "AND slip.customerType IN ", "(1,2,3,99)", ") )",
                   "AND ( tmp.Cnt BETWEEN 2 AND 5 ) AND ( tmp.sales BETWEEN 1000 AND 50000 )",
                   "LIMIT 100, 50"}));
  // The DROP comes first, since a table left by an earlier search in the same session would make
  // the CREATE fail. The CREATE repeats the period, shop and item filter of the slip subquery, so
  // counts and sales cover slips chosen by those same filters.
  EXPECT_EQ(Option.Before().ToQStringList(),
            Lines({"DROP TABLE IF EXISTS tmp_search_01",
                   "CREATE TEMPORARY TABLE tmp_search_01 SELECT slip.customerKey,SUM(isValid) AS "
                   "cnt, SUM(techSalesWithoutTax) AS sales FROM slip WHERE slip.deleted=0 AND "
                   "slip.isPaid=1 AND slip.isValid=1 AND slip.date BETWEEN '2024-02-01' AND "
                   "'2024-05-15' AND slip.shopKey='1_2'  AND slip.isItem=1 GROUP BY "
                   "slip.customerKey"}));
}

// The four numbers are the count bounds and then the sales bounds, each minimum first, and 0 means
// no bound. A minimum alone gives >=, while a maximum alone gives BETWEEN 0 AND the maximum. With
// sttVisit the values come from the temporary table, with sttAll from customer_summary.
TEST_F(CustomerSearchSqlTest, SummaryLine) {
  const struct {
    TSummarySearchParam Summary;
    const char* Line;
  } cases[] = {
      {{vssTechSales, sttVisit, 0, 0, 10000, 0}, "AND (tmp.sales>=10000)"},
      {{vssTechSales, sttVisit, 2, 5, 0, 0}, "AND ( tmp.Cnt BETWEEN 2 AND 5 )"},
      {{vssTechSales, sttVisit, 3, 0, 0, 0}, "AND ( tmp.Cnt >=3 )"},
      {{vssTechSales, sttAll, 0, 4, 0, 9000},
       "AND ( customer_summary.allCount BETWEEN 0 AND 4) AND "
       "( customer_summary.alltechSalesWithoutTax BETWEEN 0 AND 9000 )"},
      {{vssTotalSales, sttAll, 3, 0, 10000, 0},
       "AND ( customer_summary.allCount >=3 ) AND "
       "(customer_summary.alltotalSalesWithoutTax>=10000)"},
  };
  for (const auto& c : cases) {
    Option.SetSummary(c.Summary);
    // The summary line is the last entry here only because no limit is set; a LIMIT line would
    // follow it.
    EXPECT_EQ(Build().last(), Text(c.Line)) << c.Line;
  }
  // One sales bound is enough to have the table built. The summed column follows from sales type
  // and tax type together, here totalSalesWithTax.
  Option.SetSummary({vssTotalSales, sttVisit, 0, 0, 0, 1});
  Option.Visit().SetTaxType(ttInclude);
  Option.Visit().SetIsTech(false);
  Option.Visit().SetIsItem(false);  // neither: no filter, as with both
  // Called only for its effect on Before(); the main statement is not looked at.
  Build();
  EXPECT_EQ(
      Option.Before().ToQStringList().value(1),
      Text("CREATE TEMPORARY TABLE tmp_search_01 SELECT slip.customerKey,SUM(isValid) AS cnt, "
           "SUM(totalSalesWithTax) AS sales FROM slip WHERE slip.deleted=0 AND slip.isPaid=1 "
           "AND slip.isValid=1 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'   GROUP "
           "BY slip.customerKey"));
}

// Without a visit condition the count bound gives no line of its own, but the extra columns and
// the join remain. The table must therefore still be created, or the main statement would name a
// table that does not exist.
TEST_F(CustomerSearchSqlTest, SummaryWithoutVisitConditionOnlyBuildsTheTable) {
  Option.Summary().CountMin = 1;
  Option.Visit().SetSearchType(vstNone);
  EXPECT_EQ(Build(), Lines({FullColumns,
                            ",tmp.cnt, tmp.sales, customer_summary.allCount, "
                            "customer_summary.alltechSalesWithoutTax AS allSales",
                            ShopJoin, SummaryJoin, TmpJoin, "WHERE customer.deleted=0",
                            "AND (customer.customerType<>0)"}));
  EXPECT_EQ(Option.Before().Count(), 2);
}

// The last visit lies in the period when one subquery finds a slip inside it and a second, negated
// one finds none after its end. The second repeats the shop and tech filters but not the staff or
// the customer types. A visit to ST on May 10 followed by one to other staff of the same shop on
// May 20 therefore excludes the customer. The categories are matched in a third subquery on
// slip_item.
TEST_F(CustomerSearchSqlTest, LastVisitWithStaffTypesAndCategories) {
  TVisitSearchParam& v = Option.Visit();
  v.SetSearchType(vstLast);
  v.SetShopKey(Text("1_2"));
  v.SetStaffKey(Text("ST"));
  v.SetStaffType(sstFree);
  v.SetCustomerTypes({ctFree, ctNew, ctLost});
  v.SetMenuType(smtCategory);
  SetLines(v.CategoryKeys(), {"C1", "C2"});
  v.SetIsItem(false);
  EXPECT_EQ(
      Build().mid(5),
      Lines({"AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip",
             "WHERE slip.deleted=0 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'",
             "AND slip.shopKey='1_2'",
             "AND slip.isPaid=1 AND slip.isValid=1",
             " AND slip.isTech=1",
             "AND slip.staffKey='ST' AND slip.namedStaffKey=''",
             "AND slip.customerType IN ",
             "(1,0,99)",
             ") )",
             "AND ( customer.customerKey NOT IN ( SELECT s2.customerKey FROM slip s2",
             "WHERE s2.deleted=0 AND s2.date>'2024-05-15'",
             "AND s2.shopKey='1_2'",
             "AND s2.isPaid=1 AND s2.isValid=1",
             " AND s2.isTech=1",
             ") )",
             "AND (customer.customerKey IN (SELECT slip_item.customerKey FROM slip_item",
             "WHERE slip_item.deleted=0 AND slip_item.date BETWEEN '2024-02-01' AND '2024-05-15'",
             "AND slip_item.shopKey='1_2'",
             "AND slip_item.status>=4",
             "AND slip_item.categoryKey IN ('C1','C2')",
             ") )"}));
}

// For reservations, status=0 takes the place of the paid and valid checks, and the slip_item
// subquery has no status line. A named staff search compares namedStaffKey alone.
TEST_F(CustomerSearchSqlTest, ReservationsMenusAndAggregates) {
  TVisitSearchParam& v = Option.Visit();
  v.SetSearchType(vstReserve);
  v.SetStaffKey(Text("S'T"));
  v.SetStaffType(sstNamed);
  v.SetCustomerTypes({ctFree, ctNew, ctReturn, ctFixed});  // all that visit: no line
  v.SetMenuType(smtMenu);
  SetLines(v.MenuKeys(), {"M'1"});
  EXPECT_EQ(Build().mid(5),
            Lines({"AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip",
                   "WHERE slip.deleted=0 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'",
                   "AND slip.status=0", R"(AND slip.namedStaffKey='S\'T')", ") )",
                   "AND (customer.customerKey IN (SELECT slip_item.customerKey FROM slip_item",
                   "WHERE slip_item.deleted=0 AND slip_item.date BETWEEN '2024-02-01' AND "
                   "'2024-05-15'",
                   R"(AND slip_item.menuKey IN ('M\'1'))", ") )"}));

  // The same option is used again, so the staff key, customer types and menu type of the first
  // half have to be replaced. The menu key stays in its list, but the aggregate search ignores it.
  v.SetSearchType(vstTerm);
  v.SetStaffKey(QString());
  v.SetCustomerTypes({});  // no types: no line
  v.SetMenuType(smtAggregate);
  // A bit mask that matches when at least one bit is shared: 6 is 4 + 2, so a slip with 4 passes
  // (4 & 6 = 4) and one with 1 does not (1 & 6 = 0).
  v.SetAggregates(6);
  EXPECT_EQ(
      Build().mid(5),
      Lines({"AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip",
             "WHERE slip.deleted=0 AND slip.date BETWEEN '2024-02-01' AND '2024-05-15'",
             "AND slip.isPaid=1 AND slip.isValid=1", "AND ( (slip.aggregates & 6) >0)", ") )"}));
}

// In direct mode Refresh() must neither compose nor clear, otherwise statements entered by hand
// would be lost.
TEST_F(CustomerSearchSqlTest, DirectLeavesHandWrittenStatements) {
  Option.SetDirect(true);
  SetLines(Option.SQL(), {"SELECT * FROM customer"});
  SetLines(Option.Before(), {"SET @x=1"});
  Option.Refresh();
  EXPECT_EQ(Option.SQL().ToQStringList(), Lines({"SELECT * FROM customer"}));
  EXPECT_EQ(Option.Before().ToQStringList(), Lines({"SET @x=1"}));
}

// A limit of 0 turns the LIMIT line off, so the start of 10 has no effect and the last entry is
// the end of the slip subquery.
TEST_F(CustomerSearchSqlTest, NoLimitLine) {
  Option.SetLimit(0);
  Option.SetStart(10);
  EXPECT_EQ(Build().last(), Text(") )"));
  Option.SetLimit(20);
  Option.SetStart(-5);  // no negative offset reaches the server
  EXPECT_EQ(Build().last(), Text("LIMIT 0, 20"));
}

TEST_F(CustomerSearchSqlTest, BrokenConditionsAreRefusedBeforeComposing) {
  // A marker that shows whether a refused Refresh() has touched the list. The checks must come
  // before the old statement is cleared.
  SetLines(Option.SQL(), {"previous"});
  TVisitSearchParam& v = Option.Visit();
  v.SetMenuType(smtCategory);
  EXPECT_THROW(Option.Refresh(), EValidationError);  // would compose "IN ()"
  v.SetMenuType(smtMenu);
  EXPECT_THROW(Option.Refresh(), EValidationError);
  EXPECT_EQ(Option.SQL().ToQStringList(), Lines({"previous"}));
  v.SetSearchType(vstNone);  // no menu condition is composed
  EXPECT_NO_THROW(Option.Refresh());

  // The sales columns exist only with or without tax.
  v.SetTaxType(ttNone);
  EXPECT_NO_THROW(Option.Refresh());  // no summary: no sales column
  // A sales bound needs a sales column, and none can be chosen for ttNone, so the setting accepted
  // just before is now refused.
  Option.Summary().SalesMin = 1;
  // The marker has to be set again, because the successful Refresh() calls in between replaced it.
  SetLines(Option.SQL(), {"previous"});
  EXPECT_THROW(Option.Refresh(), EValidationError);
  EXPECT_EQ(Option.SQL().ToQStringList(), Lines({"previous"}));
  // The refusal also comes before the DROP and CREATE statements are added.
  EXPECT_EQ(Option.Before().Count(), 0);
}

// GetFoundSQL() writes into the result's own option: it switches compact off and replaces SQL(),
// but leaves Before() alone, which Refresh() would have cleared. The fixed key 'END' closes the
// list, so the IN clause is never empty even when nothing was found.
TEST_F(CustomerSearchSqlTest, FoundSql) {
  TCustomerSearchResult r;
  r.Option().SetCompact(true);
  SetLines(r.Option().Before(), {"kept"});
  // The statement is returned as one text in which every line, the last included, ends with CR LF.
  const QString head = Text(FullColumns) + QStringLiteral("\r\n") + Text(ShopJoin) +
                       QStringLiteral("\r\n") + Text(SummaryJoin) + QStringLiteral("\r\n");
  EXPECT_EQ(r.GetFoundSQL(), head + QStringLiteral("WHERE customer.customerKey IN ('END')\r\n"));
  EXPECT_FALSE(r.Option().Compact());
  EXPECT_EQ(r.Option().Before().ToQStringList(), Lines({"kept"}));

  r.FoundKeys().Add(Text("A"));
  r.FoundKeys().Add(Text("B'"));
  EXPECT_EQ(r.GetFoundSQL(), head + Text(R"(WHERE customer.customerKey IN ('A','B\'','END'))") +
                                 QStringLiteral("\r\n"));
  // Still four lines after the second call: the statement is replaced, not appended to.
  EXPECT_EQ(r.Option().SQL().Count(), 4);
}

}  // namespace
}  // namespace pelok
