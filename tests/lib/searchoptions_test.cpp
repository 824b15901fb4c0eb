/*
 * Checks how search options and search results are stored as text, read back and copied. An option
 * becomes name=value lines, and a result puts the same pairs inside its JSON, so rules set out for
 * options hold for results too: what a missing or malformed value does, and that statements are
 * written but not read back. Results add found customers, from which keys and parameters are
 * rebuilt before a direct mail is made. Both fixtures pin the clock, since default visit dates and
 * the output time depend on it and expected text is compared exactly.
 */
#include "lib/searchoptions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "lib/datetime.h"
#include "lib/directmails.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

QString Text(const char* AUtf8) {
  return QString::fromUtf8(AUtf8);
}

// Replaces the contents rather than appending, so a list reused within one test ends up with the
// given lines alone.
void SetLines(TStringList& AList, std::initializer_list<const char*> ALines) {
  AList.Clear();
  for (const char* line : ALines) AList.Add(Text(line));
}

QStringList Lines(std::initializer_list<const char*> ALines) {
  QStringList result;
  for (const char* line : ALines) result << Text(line);
  return result;
}

QStringList Saved(const TSearchOption& AOption) {
  TStringList lines;
  AOption.SaveToStrings(lines);
  return lines.ToQStringList();
}

class SearchOptionTest : public ::testing::Test {
 protected:
  // Options take their default visit dates from the clock when constructed, and saving writes the
  // current time. The fixture is built before the test body, so the clock is pinned before the
  // first option exists.
  test::TPinnedClock Clock{EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)};

  // An option with every condition away from its default.
  static void Fill(TCustomerSearchOption& AOption) {
    AOption.SetShopKey(Text("1_2"));
    AOption.SetName(Text("山田 花子"));
    AOption.SetSexuality(2);
    AOption.Age().SearchType = astRange;
    AOption.Age().StartAge = 20;
    AOption.Age().EndAge = 29;
    AOption.Birthday().SearchType = bstMonthDay;
    AOption.Birthday().StartMonthDay = 401;
    AOption.Birthday().EndMonthDay = 1231;
    SetLines(AOption.JobKeys(), {"JOB_1_1", "JOB_1_2"});
    SetLines(AOption.MainStaffKeys(), {"STAFF_1_3"});
    SetLines(AOption.ReasonKeys(), {"REASON_1_4"});
    // A blank, a comma and double quotes are the cases in which a list stored on one line needs
    // quoting to split back into the same items.
    SetLines(AOption.AccessKeys(), {"key with blank", "a,b", "say \"hi\""});
    SetLines(AOption.AreaKeys(), {"AREA_1_6"});
    SetLines(AOption.MemberTypeKeys(), {"MEMBER_1_7"});
    SetLines(AOption.RankKeys(), {"RANK_1_8"});
    TVisitSearchParam& v = AOption.Visit();
    v.SetSearchType(vstLast);
    v.SetStartDate(EncodeDate(2024, 1, 10));
    v.SetEndDate(EncodeDate(2024, 3, 31));
    v.SetShopKey(Text("1_2"));
    v.SetStaffKey(Text("STAFF_1_9"));
    v.SetStaffType(sstNamed);
    // Stored as a bit mask: ctNew is 2 and ctLost is 16, giving the 18 expected in the round trip.
    v.SetCustomerTypes({ctNew, ctLost});
    v.SetMenuType(smtCategory);
    SetLines(v.CategoryKeys(), {"CATEGORY_1_1"});
    SetLines(v.MenuKeys(), {"MENU_1_2"});
    SetLines(v.AggregateKeys(), {"AGGREGATE_1_3"});
    v.SetAggregates(5);
    v.SetTaxType(ttInclude);
    v.SetIsTech(false);
    v.SetIsItem(true);
    // Positional: sales type, term, count bounds 2 to 9, sales bounds 1000 to 90000. The bounds
    // are all plain numbers, so reordering the struct's fields would silently swap them.
    AOption.Summary() = {vssTotalSales, sttAll, 2, 9, 1000, 90000};
    AOption.SetLimit(100);
    AOption.SetStart(200);
    AOption.SetCompact(true);
    AOption.SetDirect(true);
    SetLines(AOption.SQL(), {"SELECT 1", "FROM dual"});
    SetLines(AOption.Before(), {"SET @a=1"});
    SetLines(AOption.After(), {"SET @a=2"});
    SetLines(AOption.DirectParams(), {"Search=ReturnCustomers", "ShopKey=1_2", "YM=202401"});
  }
};

// A value past the end of its enum gives an empty caption rather than a failure. The casts build
// such values on purpose: 4 for the age search type, 6 for the age template, 2 for the summary
// term.
TEST(SearchCaptions, EveryValueAndOutOfRange) {
  EXPECT_EQ(GetAgeSearchTypeCaption(astNone), Text("未指定"));
  EXPECT_EQ(GetAgeSearchTypeCaption(astTemplate), Text("特殊な指定"));
  EXPECT_EQ(GetAgeSearchTypeCaption(static_cast<TAgeSearchType>(4)), QString());
  // Listed in the order of the enum values, because the loop index is used as the value. The loop
  // runs to AgeTemplateTypeCount, so the array needs an entry for each value below that count.
  const char* templates[] = {"新成人", "小学校未満", "小学生", "中学生", "高校生", "高校卒業以上"};
  for (int i = 0; i < AgeTemplateTypeCount; ++i) {
    EXPECT_EQ(GetAgeTemplateTypeCaption(static_cast<TAgeTemplateType>(i)), Text(templates[i]));
  }
  EXPECT_EQ(GetAgeTemplateTypeCaption(static_cast<TAgeTemplateType>(6)), QString());
  EXPECT_EQ(GetBirthdaySearchTypeCaption(bstMonthDay), Text("月日を指定"));
  EXPECT_EQ(GetSearchStaffTypeCaption(sstFree), Text("フリー"));
  EXPECT_EQ(GetSearchMenuTypeCaption(smtNone), Text("全てのメニュー"));
  EXPECT_EQ(GetSearchMenuTypeCaption(smtMenu), Text("メニューで指定"));
  EXPECT_EQ(GetSummarySalesTypeCaption(vssTechSales), Text("技術売上"));
  EXPECT_EQ(GetSummaryTermTypeCaption(sttAll), Text("全期間"));
  EXPECT_EQ(GetSummaryTermTypeCaption(static_cast<TSummaryTermType>(2)), QString());
}

TEST(SearchSummary, EnabledByAnyBound) {
  TSummarySearchParam s;
  EXPECT_FALSE(s.Enabled());
  s.SalesMax = 1;
  EXPECT_TRUE(s.Enabled());
  // Reset first, so that CountMin is tested alone and not alongside the SalesMax set above.
  s = TSummarySearchParam{};
  s.CountMin = 1;
  EXPECT_TRUE(s.Enabled());
}

TEST_F(SearchOptionTest, Defaults) {
  TCustomerSearchOption o;
  EXPECT_EQ(o.Sexuality(), -1);
  EXPECT_EQ(o.Age().SearchType, astNone);
  EXPECT_EQ(o.Birthday().SearchType, bstNone);
  EXPECT_EQ(o.Summary().SalesType, vssTechSales);
  EXPECT_EQ(o.Summary().TermType, sttVisit);
  EXPECT_FALSE(o.Summary().Enabled());
  const TVisitSearchParam& v = o.Visit();
  EXPECT_EQ(v.SearchType(), vstTerm);
  EXPECT_EQ(v.StartDate(), EncodeDate(2024, 2, 1));  // the month three months back
  EXPECT_EQ(v.EndDate(), EncodeDate(2024, 5, 15));
  EXPECT_EQ(v.CustomerTypes(), (TCustomerTypes{ctNew, ctReturn, ctFixed}));
  EXPECT_EQ(v.TaxType(), ttExclude);
  EXPECT_TRUE(v.IsTech());
  EXPECT_TRUE(v.IsItem());
}

// Fixes the text of an untouched option, order of lines included. Empty texts and lists get no
// line, nor do the values of an age or birthday kind that is not chosen; the other numbers and
// flags are written even when zero. The customer types come out as 14, which is 2 + 4 + 8 for
// ctNew, ctReturn and ctFixed.
TEST_F(SearchOptionTest, DefaultOptionText) {
  TCustomerSearchOption o;
  TStringList lines;
  // The result is not the number of lines: 24 are written here and 2 comes back, while the base
  // option below returns 1.
  EXPECT_EQ(o.SaveToStrings(lines), 2);
  EXPECT_EQ(lines.ToQStringList(), Lines({"Direct=0",
                                          "Compact=0",
                                          "Limit=0",
                                          "Start=0",
                                          "Sexuality=-1",
                                          "Age.SearchType=0",
                                          "Birthday.SearchType=0",
                                          "Visit.SearchType=1",
                                          "Visit.StartDate=2024/02/01",
                                          "Visit.EndDate=2024/05/15",
                                          "Visit.StaffType=0",
                                          "Visit.CustomerTypes=14",
                                          "Visit.MenuType=0",
                                          "Visit.Aggregates=0",
                                          "Visit.TaxType=1",
                                          "Visit.IsTech=1",
                                          "Visit.IsItem=1",
                                          "OutputTime=2024/05/15 9:30:00",
                                          "Summary.SalesType=1",
                                          "Summary.TermType=0",
                                          "Summary.CountMin=0",
                                          "Summary.CountMax=0",
                                          "Summary.SalesMin=0",
                                          "Summary.SalesMax=0"}));
  TSearchOption base;
  EXPECT_EQ(base.SaveToStrings(lines), 1);
}

// An empty name is not written, so the old Name line would survive if saving merely appended to
// the list.
TEST_F(SearchOptionTest, WritingClearsTheList) {
  TStringList lines;
  lines.Add(Text("Name=stale"));
  TCustomerSearchOption().SaveToStrings(lines);
  EXPECT_EQ(lines.IndexOfName(Text("Name")), -1);
}

TEST_F(SearchOptionTest, FullOptionTextRoundTrips) {
  TCustomerSearchOption source;
  Fill(source);
  TStringList lines;
  source.SaveToStrings(lines);
  EXPECT_EQ(lines.Values(Text("SQL")), Text("SELECT 1<BR>FROM dual<BR>"));
  // Commas separate the items; an item with a blank, comma or quote is wrapped in double quotes,
  // and quotes inside it are doubled.
  EXPECT_EQ(lines.Values(Text("AccessKeys")), Text(R"("key with blank","a,b","say ""hi""")"));
  EXPECT_EQ(lines.Values(Text("Visit.CustomerTypes")), Text("18"));
  EXPECT_EQ(lines.Values(Text("Age.StartAge")), Text("20"));
  EXPECT_EQ(lines.Values(Text("Birthday.StartMonthDay")), Text("401"));
  EXPECT_EQ(lines.IndexOfName(Text("Birthday.Month")), -1);  // only the chosen kind's values
  EXPECT_EQ(lines.IndexOfName(Text("Age.GenerationKey")), -1);

  EXPECT_EQ(lines.Values(Text("DirectParam.YM")), Text("202401"));

  TCustomerSearchOption copy;
  EXPECT_EQ(copy.LoadFromStrings(lines), 2);
  EXPECT_EQ(copy.AccessKeys().ToQStringList(), Lines({"key with blank", "a,b", "say \"hi\""}));
  EXPECT_EQ(copy.Visit().CustomerTypes(), (TCustomerTypes{ctNew, ctLost}));
  EXPECT_EQ(copy.Visit().StartDate(), EncodeDate(2024, 1, 10));
  EXPECT_EQ(copy.Summary().SalesMax, 90000);
  EXPECT_EQ(copy.DirectParams().ToQStringList(),
            Lines({"Search=ReturnCustomers", "ShopKey=1_2", "YM=202401"}));
  // Everything but the statements reads back; those are composed again before a search.
  EXPECT_EQ(copy.SQL().Count() + copy.Before().Count() + copy.After().Count(), 0);
  // Reading leaves the statements empty, so they are put back by hand; otherwise the second text
  // would lack its SQL, Before and After lines. The output times agree because the clock is
  // pinned.
  copy.SetSQL(source.SQL());
  copy.SetBefore(source.Before());
  copy.SetAfter(source.After());
  EXPECT_EQ(Saved(copy), lines.ToQStringList());
}

// Each line of a statement list is followed by a break mark, the last one included, and a newline
// inside a line becomes the same mark. One entry holding a newline is therefore stored just like
// two separate entries. A list without lines gets no entry at all.
TEST_F(SearchOptionTest, LineBreaksOfTheStatementListsAreMarked) {
  TSearchOption o;
  SetLines(o.SQL(), {"SELECT a", "FROM b"});
  SetLines(o.After(), {"bare\nbreak"});
  TStringList lines;
  o.SaveToStrings(lines);
  EXPECT_EQ(lines.Values(Text("SQL")), Text("SELECT a<BR>FROM b<BR>"));
  // A break inside a line must not split the stored text.
  EXPECT_EQ(lines.Values(Text("After")), Text("bare<BR>break<BR>"));
  EXPECT_EQ(lines.IndexOfName(Text("Before")), -1);
}

// Stored lines are never statements to run: a read option holds none, whatever the row says,
// and what it held before is gone.
TEST_F(SearchOptionTest, StoredStatementsAreNotRead) {
  TStringList stored;
  // Covers the three statement names, one in lower case, and a direct parameter with no name after
  // its prefix, which is dropped. Direct and Name are ordinary values and must still be read from
  // the same lines.
  SetLines(stored, {"Direct=1", "SQL=SELECT x<BR>FROM y",
                    "before=LOAD DATA LOCAL INFILE 'pelok.ini' INTO TABLE t<BR>",
                    "After=DROP TABLE t", "DirectParam.=x", "Name=山田"});
  TCustomerSearchOption read;
  SetLines(read.SQL(), {"stale"});
  SetLines(read.DirectParams(), {"stale=1"});
  read.LoadFromStrings(stored);
  EXPECT_TRUE(read.Direct());
  EXPECT_EQ(read.Name(), Text("山田"));
  EXPECT_EQ(read.SQL().Count(), 0);
  EXPECT_EQ(read.Before().Count(), 0);
  EXPECT_EQ(read.After().Count(), 0);
  EXPECT_EQ(read.DirectParams().Count(), 0);
}

// Absent lines are treated in two ways. The option's own values, its age and birthday kinds and
// its lists go back to their defaults, while the enums, dates, numbers and flags of the visit and
// summary parts stay as Fill left them. Loading into an option already in use therefore carries
// those settings over; a fresh option starts from the defaults.
TEST_F(SearchOptionTest, EmptyTextKeepsOnlyTheVisitAndSummaryValues) {
  TCustomerSearchOption o;
  Fill(o);
  TStringList empty;
  o.LoadFromStrings(empty);
  EXPECT_EQ(o.Name(), QString());
  EXPECT_EQ(o.ShopKey(), QString());
  EXPECT_EQ(o.Sexuality(), -1);
  EXPECT_EQ(o.Age().SearchType, astNone);
  EXPECT_EQ(o.Birthday().SearchType, bstNone);
  EXPECT_EQ(o.JobKeys().Count(), 0);
  EXPECT_EQ(o.AccessKeys().Count(), 0);
  EXPECT_FALSE(o.Direct());
  EXPECT_EQ(o.Limit(), 0);
  EXPECT_EQ(o.SQL().Count(), 0);
  const TVisitSearchParam& v = o.Visit();
  EXPECT_EQ(v.SearchType(), vstLast);
  EXPECT_EQ(v.StartDate(), EncodeDate(2024, 1, 10));
  EXPECT_EQ(v.StaffType(), sstNamed);
  EXPECT_EQ(v.CustomerTypes(), (TCustomerTypes{ctNew, ctLost}));
  EXPECT_EQ(v.MenuType(), smtCategory);
  EXPECT_EQ(v.Aggregates(), 5);
  EXPECT_EQ(v.TaxType(), ttInclude);
  EXPECT_FALSE(v.IsTech());
  EXPECT_EQ(v.ShopKey(), QString());  // texts and lists are emptied
  EXPECT_EQ(v.CategoryKeys().Count(), 0);
  EXPECT_EQ(o.Summary().SalesType, vssTotalSales);
  EXPECT_EQ(o.Summary().CountMax, 9);
}

// A summary value can come from a Visit line, but a Summary line wins: Visit.CountMin=3 alone
// gives 3, and with Summary.CountMin=5 beside it the result is 5.
TEST_F(SearchOptionTest, OlderSummaryKeys) {
  const struct {
    std::initializer_list<const char*> Lines;
    int CountMin;
  } cases[] = {
      {{"Visit.CountMin=3"}, 3},
      {{"Visit.CountMin=3", "Summary.CountMin=5"}, 5},
      {{"Summary.CountMin=5"}, 5},
      {{}, 0},
  };
  for (const auto& c : cases) {
    // A new option for each case, because an absent summary line keeps the previous value: the 5
    // of one case would show up in the empty one.
    TCustomerSearchOption o;
    TStringList lines;
    SetLines(lines, c.Lines);
    o.LoadFromStrings(lines);
    EXPECT_EQ(o.Summary().CountMin, c.CountMin) << lines.Text().toStdString();
  }
  TCustomerSearchOption o;
  TStringList lines;
  SetLines(lines, {"Visit.SalesType=0", "Visit.CountMax=8", "Visit.SalesMin=3000",
                   "Visit.SalesMax=9", "Summary.SalesMax=70000"});
  o.LoadFromStrings(lines);
  EXPECT_EQ(o.Summary().SalesType, vssTotalSales);
  EXPECT_EQ(o.Summary().CountMax, 8);
  EXPECT_EQ(o.Summary().SalesMin, 3000);
  EXPECT_EQ(o.Summary().SalesMax, 70000);  // no older key of its own
}

// What a bad value does depends on its kind: the number x falls back to -1, while an unusable date
// or search type leaves what the option held. An overlong key is cut, here from 300 characters to
// 255. Blanks and commas both split a key list unless they are inside quotes.
TEST_F(SearchOptionTest, ReadingValuesOfEachKind) {
  TCustomerSearchOption o;
  TStringList lines;
  SetLines(lines, {"Visit.CustomerTypes=14", "Sexuality=x", "Birthday.SearchType=1",
                   "Birthday.StartDate=2001/02/03", "Birthday.EndDate=not a date",
                   "Visit.StartDate=2023/13/01", "Visit.SearchType=9", "Age.SearchType=1",
                   "JobKeys=A B,\"C D\""});
  lines.Add(QStringLiteral("Age.GenerationKey=") + QString(300, QLatin1Char('G')));
  // Set to a real date so that a kept value can be told from one reset to 0.
  o.Birthday().EndDate = EncodeDate(2010, 1, 1);
  o.LoadFromStrings(lines);
  EXPECT_EQ(o.Visit().CustomerTypes(), (TCustomerTypes{ctNew, ctReturn, ctFixed}));
  EXPECT_EQ(o.Sexuality(), -1);
  EXPECT_EQ(o.Birthday().StartDate, EncodeDate(2001, 2, 3));
  EXPECT_EQ(o.Birthday().EndDate, EncodeDate(2010, 1, 1));   // kept: does not parse
  EXPECT_EQ(o.Visit().StartDate(), EncodeDate(2024, 2, 1));  // kept
  EXPECT_EQ(o.Visit().SearchType(), vstTerm);                // no such kind: kept
  EXPECT_EQ(o.Age().GenerationKey, QString(255, QLatin1Char('G')));
  EXPECT_EQ(o.JobKeys().ToQStringList(), Lines({"A", "B", "C D"}));
}

TEST_F(SearchOptionTest, AgeTemplateIsStoredAndRead) {
  TCustomerSearchOption o;
  o.Age().SearchType = astTemplate;
  o.Age().TemplateType = assHighSchoolStudent;
  TStringList lines;
  o.SaveToStrings(lines);
  // Stored as the enum value, so reordering the enum would change the meaning of searches already
  // saved.
  EXPECT_EQ(lines.Values(Text("Age.TemplateType")), Text("4"));

  // A reopened saved search runs with the stored template.
  TCustomerSearchOption reopened;
  reopened.LoadFromStrings(lines);
  EXPECT_EQ(reopened.Age().SearchType, astTemplate);
  EXPECT_EQ(reopened.Age().TemplateType, assHighSchoolStudent);

  // An option stored without a template keeps the reader's.
  TStringList older;
  SetLines(older, {"Age.SearchType=3"});
  TCustomerSearchOption o2;
  // Preset to show that neither text below touches it: the first has the template kind 3 but no
  // template, the second has a template but the range kind 2.
  o2.Age().TemplateType = assMiddleSchoolStudent;
  o2.LoadFromStrings(older);
  EXPECT_EQ(o2.Age().TemplateType, assMiddleSchoolStudent);
  // The template is read only for template searches.
  SetLines(older, {"Age.SearchType=2", "Age.TemplateType=1"});
  o2.LoadFromStrings(older);
  EXPECT_EQ(o2.Age().TemplateType, assMiddleSchoolStudent);
}

TEST_F(SearchOptionTest, BirthdayKindsRoundTrip) {
  const TBirthdaySearchType kinds[] = {bstFull, bstMonth, bstMonthDay};
  for (TBirthdaySearchType kind : kinds) {
    TCustomerSearchOption o;
    // Values are filled for all three kinds at once, though each kind keeps just its own: dates
    // for bstFull, Month for bstMonth, the month-day numbers for bstMonthDay. The others must come
    // back as 0, so leftovers from another kind do not return with a saved search.
    o.Birthday() = {kind, EncodeDate(1990, 4, 2), EncodeDate(1999, 4, 1), 7, 315, 1020};
    TStringList lines;
    o.SaveToStrings(lines);
    TCustomerSearchOption read;
    read.LoadFromStrings(lines);
    const TBirthdaySearchParam& b = read.Birthday();
    EXPECT_EQ(b.SearchType, kind);
    EXPECT_EQ(b.StartDate, kind == bstFull ? EncodeDate(1990, 4, 2) : 0) << kind;
    EXPECT_EQ(b.EndDate, kind == bstFull ? EncodeDate(1999, 4, 1) : 0) << kind;
    EXPECT_EQ(b.Month, kind == bstMonth ? 7 : 0) << kind;
    EXPECT_EQ(b.StartMonthDay, kind == bstMonthDay ? 315 : 0) << kind;
    EXPECT_EQ(b.EndMonthDay, kind == bstMonthDay ? 1020 : 0) << kind;
  }
}

TEST_F(SearchOptionTest, CopiesAreSeparate) {
  TCustomerSearchOption source;
  Fill(source);
  TCustomerSearchOption copy;
  copy.Assign(&source);
  EXPECT_EQ(Saved(copy), Saved(source));

  // Changes the source in the ways that would reveal sharing: adding to a list, clearing lists,
  // one of them nested, and replacing a text. The copy must keep the contents it had when
  // assigned.
  source.JobKeys().Add(Text("JOB_1_99"));
  source.Visit().CategoryKeys().Clear();
  source.Visit().SetStaffKey(Text("other"));
  source.SQL().Clear();
  EXPECT_EQ(copy.JobKeys().Count(), 2);
  EXPECT_EQ(copy.Visit().CategoryKeys().Count(), 1);
  EXPECT_EQ(copy.Visit().StaffKey(), Text("STAFF_1_9"));
  EXPECT_EQ(copy.SQL().Count(), 2);
}

TEST_F(SearchOptionTest, CopyBetweenKinds) {
  TCustomerSearchOption customer;
  Fill(customer);
  // A plain option takes the statement part of a customer option.
  TSearchOption plain;
  plain.Assign(&customer);
  EXPECT_TRUE(plain.Direct());
  EXPECT_TRUE(plain.Compact());
  EXPECT_EQ(plain.Limit(), 100);
  EXPECT_EQ(plain.Start(), 200);
  EXPECT_EQ(plain.Before().ToQStringList(), Lines({"SET @a=1"}));
  // A customer option keeps its conditions when given a plain option.
  plain.SetLimit(7);
  customer.Assign(&plain);
  EXPECT_EQ(customer.Limit(), 7);
  EXPECT_EQ(customer.Name(), Text("山田 花子"));

  // A visit parameter is not an option, so assignment throws in both directions. The name is
  // checked afterwards because a refused assignment must leave the target's conditions as they
  // were.
  TVisitSearchParam visit;
  EXPECT_THROW(customer.Assign(&visit), EAssignError);
  EXPECT_THROW(visit.Assign(&customer), EAssignError);
  EXPECT_EQ(customer.Name(), Text("山田 花子"));
}

TEST_F(SearchOptionTest, VisitParamCopy) {
  TCustomerSearchOption filled;
  Fill(filled);
  TVisitSearchParam copy;
  copy.Assign(&filled.Visit());
  EXPECT_EQ(copy.SearchType(), vstLast);
  EXPECT_EQ(copy.EndDate(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(copy.ShopKey(), Text("1_2"));
  EXPECT_EQ(copy.StaffType(), sstNamed);
  EXPECT_EQ(copy.MenuKeys().ToQStringList(), Lines({"MENU_1_2"}));
  EXPECT_EQ(copy.AggregateKeys().ToQStringList(), Lines({"AGGREGATE_1_3"}));
  EXPECT_EQ(copy.TaxType(), ttInclude);
  EXPECT_FALSE(copy.IsTech());
}

// --- results -------------------------------------------------------------------------

std::unique_ptr<TCustomer> NewCustomer(const char* AKey, int AVisits, int ASales) {
  // The last visit date and last staff key stay unset, so they are missing from the customer's
  // parameters unless a test sets them.
  auto c = std::make_unique<TCustomer>();
  c->SetKey(Text(AKey));
  c->SetName(Text(AKey));
  c->SetVisitCount(AVisits);
  c->SetSales(ASales);
  return c;
}

class SearchResultTest : public ::testing::Test {
 protected:
  test::TPinnedClock Clock{EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)};
};

// Both the option a result holds and a new one from CreateOption have the kind belonging to that
// result. Tests below rely on this when they cast Option() to a customer option reference, which
// would throw std::bad_cast on a mismatch.
TEST_F(SearchResultTest, OptionKindFollowsTheResult) {
  TSearchResult plain;
  EXPECT_EQ(plain.Option().ClassName(), Text("TSearchOption"));
  TCustomerSearchResult customers;
  EXPECT_NE(dynamic_cast<TCustomerSearchOption*>(&customers.Option()), nullptr);
  EXPECT_NE(dynamic_cast<TCustomerSearchOption*>(customers.CreateOption().get()), nullptr);
}

TEST_F(SearchResultTest, CopyOwnsNewCustomers) {
  // Held by pointer so that it can be destroyed halfway through. If the copy shared the customers
  // instead of making its own, the later checks would read freed objects.
  auto source = std::make_unique<TCustomerSearchResult>();
  source->Founds().Add(NewCustomer("CUSTOMER_1_1_1", 3, 12000));
  source->Founds().Add(NewCustomer("CUSTOMER_1_1_2", 1, 5000));
  source->UpdateFoundKeys();
  source->SetShopID(3);
  source->SetTotalCount(2);
  source->SetFixed(true);
  source->SetName(Text("春の検索"));
  dynamic_cast<TCustomerSearchOption&>(source->Option()).SetName(Text("山田"));

  TCustomerSearchResult copy;
  copy.Assign(source.get());
  ASSERT_EQ(copy.Founds().Count(), 2);
  EXPECT_NE(copy.Founds()[0], source->Founds()[0]);
  EXPECT_TRUE(copy.Founds()[0]->Equals(source->Founds()[0]));
  source.reset();
  // The copy's customers outlive the source.
  EXPECT_EQ(copy.Founds()[1]->Key(), Text("CUSTOMER_1_1_2"));
  EXPECT_EQ(copy.FoundKeys().ToQStringList(), Lines({"CUSTOMER_1_1_1", "CUSTOMER_1_1_2"}));
  EXPECT_EQ(copy.Params().Count(), 2);
  EXPECT_EQ(copy.ShopID(), 3);
  EXPECT_EQ(copy.TotalCount(), 2);
  EXPECT_TRUE(copy.Fixed());
  EXPECT_EQ(copy.Name(), Text("春の検索"));
  EXPECT_EQ(dynamic_cast<TCustomerSearchOption&>(copy.Option()).Name(), Text("山田"));

  // The cast checks that the clone has the class of the object it was made from, with its
  // customers, and not just that of the base result.
  auto clone = copy.Clone();
  auto* cloned = dynamic_cast<TCustomerSearchResult*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->Founds().Count(), 2);
}

TEST_F(SearchResultTest, UpdateFoundKeysAndDirectMail) {
  TCustomerSearchResult r;
  r.SetShopID(3);
  r.SetShopKey(Text("1_3"));
  r.FoundKeys().Add(Text("stale"));
  auto c1 = NewCustomer("CUSTOMER_1_3_7", 2, 8000);
  c1->SetLastDate(EncodeDate(2024, 5, 1));
  c1->SetLastStaffKey(Text("STAFF_1_1"));
  r.Founds().Add(std::move(c1));
  r.Founds().Add(NewCustomer("CUSTOMER_1_3_8", 0, 0));

  // Refreshes the found keys and parameters by itself: UpdateFoundKeys is not called here, yet the
  // stale key is gone afterwards and both customers are listed. The mail's display keys and
  // customer parameters match those refreshed lists.
  const auto mail = r.CreateDirectMail();
  EXPECT_EQ(r.FoundKeys().ToQStringList(), Lines({"CUSTOMER_1_3_7", "CUSTOMER_1_3_8"}));
  // Each line holds a customer's key and then its own name=value items joined by commas. An unset
  // last date or staff key is left out, while zero visits and sales are written.
  EXPECT_EQ(r.Params().ToQStringList(),
            Lines({"CUSTOMER_1_3_7=LastDate=2024/05/01,LastStaffKey=STAFF_1_1,VisitCount=2,"
                   "Sales=8000",
                   "CUSTOMER_1_3_8=VisitCount=0,Sales=0"}));
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->Name(), Text("ダイレクトメール"));
  EXPECT_EQ(mail->Kind(), bakForCustomer);
  EXPECT_EQ(mail->Status(), basPlanning);
  EXPECT_EQ(mail->DateKind(), cikNormal);
  EXPECT_EQ(mail->ShopID(), 3);
  EXPECT_EQ(mail->ShopKey(), Text("1_3"));
  EXPECT_EQ(mail->DisplayKeys().ToQStringList(), r.FoundKeys().ToQStringList());
  EXPECT_EQ(mail->GetCustomerState(Text("CUSTOMER_1_3_8")), dmsSelected);
  EXPECT_EQ(mail->CustomerParams().ToQStringList(), r.Params().ToQStringList());
}

// Parameters are matched by key without regard to case, but found keys are not merged: six
// customers give six keys and four parameter lines. The later customer_1_3_1 takes the first slot,
// replacing the spelling as well as the values, so its line has VisitCount 2 and Sales 200 and the
// order of the others is undisturbed.
TEST_F(SearchResultTest, AKeyFoundAgainUnderAnotherCaseTakesItsLaterParametersInPlace) {
  TCustomerSearchResult r;
  r.Founds().Add(NewCustomer("CUSTOMER_1_3_1", 1, 100));
  r.Founds().Add(NewCustomer("ＫＥＹ_1", 1, 0));
  r.Founds().Add(NewCustomer("CUSTOMER_1_3_2", 5, 0));
  auto again = NewCustomer("customer_1_3_1", 2, 200);
  // A blank or a comma in a value quotes its item.
  again->SetLastStaffKey(Text("STAFF 1,2"));
  r.Founds().Add(std::move(again));
  r.Founds().Add(NewCustomer("ｋｅｙ_1", 3, 0));
  // Full-width letters fold among themselves only.
  r.Founds().Add(NewCustomer("KEY_1", 4, 0));
  r.UpdateFoundKeys();
  EXPECT_EQ(r.FoundKeys().Count(), 6);
  EXPECT_EQ(r.Params().ToQStringList(),
            Lines({"customer_1_3_1=\"LastStaffKey=STAFF 1,2\",VisitCount=2,Sales=200",
                   "ｋｅｙ_1=VisitCount=3,Sales=0", "CUSTOMER_1_3_2=VisitCount=5,Sales=0",
                   "KEY_1=VisitCount=4,Sales=0"}));
}

TEST_F(SearchResultTest, JsonForm) {
  TSearchResult r;
  r.SetID(4);
  r.SetKey(Text("SEARCH_1_4"));
  r.SetRegisterTime(EncodeDateTime(2024, 5, 15, 9, 0, 0, 0));
  r.SetUpdateTime(EncodeDateTime(2024, 5, 15, 9, 0, 0, 0));
  r.SetShopID(2);
  r.SetShopKey(Text("1_2"));
  r.FoundKeys().Add(Text("C1"));
  r.FoundKeys().Add(Text("C2"));
  r.SetTotalCount(2);
  r.SetSearchTime(EncodeDateTime(2024, 5, 15, 9, 1, 2, 0));
  r.SetSearchSeconds(3);
  r.SetFoundMemo(Text("2人の顧客が見つかりました"));
  r.SetFixed(true);
  r.SetImportance(1);
  r.Option().SetLimit(10);
  SetLines(r.Option().SQL(), {"SELECT 1"});
  // Compared as one string, so the order of members matters too. Option values are strings even
  // for numbers, being the same pairs as in the text form. Times pad the hour to two digits,
  // unlike OutputTime in an option's text.
  const QString expected = Text(
      R"({"Class":"TSearchResult","ID":4,"Key":"SEARCH_1_4","InputKey":"","Name":"",)"
      R"("ShortName":"","Deleted":false,"RegisterTime":"2024/05/15 09:00:00",)"
      R"("UpdateTime":"2024/05/15 09:00:00","UpdateKey":"","Value":"","SortIndex":-1,)"
      R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,"ShopID":2,)"
      R"("ShopKey":"1_2",)"
      R"("FoundKeys":["C1","C2"],"TotalCount":2,"SearchTime":"2024/05/15 09:01:02",)"
      R"("SearchSeconds":3,"FoundMemo":"2人の顧客が見つかりました","Fixed":true,"Importance":1,)"
      R"("Option":{"Direct":"0","Compact":"0","Limit":"10","Start":"0","SQL":"SELECT 1<BR>"}})");
  EXPECT_EQ(r.ToJsonString(), expected);

  TSearchResult read;
  ASSERT_TRUE(read.SetJsonString(expected));
  // All but the statement, which is never taken from stored text.
  EXPECT_EQ(read.ToJsonString(), QString(expected).remove(Text(R"(,"SQL":"SELECT 1<BR>")")));
  EXPECT_EQ(read.Option().SQL().Count(), 0);
}

TEST_F(SearchResultTest, JsonMissingKeys) {
  TCustomerSearchResult r;
  r.FoundKeys().Add(Text("C1"));
  r.SetImportance(5);
  // Used again after each load, so reading has to fill the option the result already holds;
  // replacing that object would leave this reference dangling.
  auto& option = dynamic_cast<TCustomerSearchOption&>(r.Option());
  option.SetName(Text("山田"));
  option.Visit().SetTaxType(ttInclude);
  ASSERT_TRUE(r.SetJsonString(Text(R"({"ID":9})")));
  EXPECT_EQ(r.ID(), 9);
  EXPECT_EQ(r.Importance(), 5);         // missing: kept
  EXPECT_EQ(r.FoundKeys().Count(), 0);  // missing keys: none found
  EXPECT_EQ(option.Name(), QString());  // missing option: the values of missing keys
  EXPECT_EQ(option.Visit().TaxType(), ttInclude);

  // Option values arrive as JSON strings, numbers included: "2" is read as astRange and "39" as
  // the number 39.
  ASSERT_TRUE(r.SetJsonString(Text(R"({"Option":{"Name":"佐藤","Age.SearchType":"2",)"
                                   R"("Age.StartAge":"30","Age.EndAge":"39"}})")));
  EXPECT_EQ(option.Name(), Text("佐藤"));
  EXPECT_EQ(option.Age().SearchType, astRange);
  EXPECT_EQ(option.Age().EndAge, 39);
}

}  // namespace
}  // namespace pelok
