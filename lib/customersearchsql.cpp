// The statements of a customer search: the temporary table of visit counts and sales,
// the main SELECT and the reload of a stored result. Every text value goes through the
// SQL escaping; name patterns also escape the LIKE wildcards, so a name matches by its
// beginning only.

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/searchoptions.h"
#include "lib/slips.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// The time of day is dropped, so the text fits between the quotes of a date literal, such as
// 2024-03-05.
QString SqlDate(TDate AValue) {
  return FormatDateTime(QStringLiteral("yyyy-MM-dd"), AValue);
}

// The callers put the result between the brackets of IN, so the list must hold at least one key.
// CheckConditions ensures this for categories and menus, the count test in BuildSQL for the
// customer keys.
QString QuotedKeys(const TStringList& AKeys) {
  QString result;
  QuotedCommaText(AKeys, QLatin1Char('\''), result);
  return result;
}

// " AND <alias>.isTech=1" or ".isItem=1" when only one of the two kinds counts.
QString TechItemFilter(const TVisitSearchParam& AVisit, const QString& AAlias) {
  // With both kinds chosen, or neither, the two flags are equal and nothing is filtered. The text
  // brings its own AND, so it must follow an existing condition; the alias lets one test serve
  // both slip and s2.
  if (AVisit.IsTech() == AVisit.IsItem()) return QString();
  return QStringLiteral(" AND ") + AAlias +
         (AVisit.IsTech() ? QStringLiteral(".isTech=1") : QStringLiteral(".isItem=1"));
}

// The birthdays of the age template in the year of today's date.
void TemplateRange(TAgeTemplateType AType, TDate& AFrom, TDate& ATo) {
  const TDate today = Date();
  const int y = YearOf(today);
  // School years are cut between 1 and 2 April, as in Japan, so the school ranges meet without a
  // gap or an overlap. In 2024 elementary pupils are those born from 2012-04-02 to 2018-04-01, and
  // middle school pupils those born from 2009-04-02 to 2012-04-01.
  switch (AType) {
    case assNewAdult:
      AFrom = EncodeDate(y - 21, 4, 2);
      ATo = EncodeDate(y - 20, 4, 1);
      return;
    case assBeforeStudent:
      AFrom = EncodeDate(y - 6, 4, 2);
      ATo = today;
      return;
    case assElementaryStudent:
      AFrom = EncodeDate(y - 12, 4, 2);
      ATo = EncodeDate(y - 6, 4, 1);
      return;
    case assMiddleSchoolStudent:
      AFrom = EncodeDate(y - 15, 4, 2);
      ATo = EncodeDate(y - 12, 4, 1);
      return;
    case assHighSchoolStudent:
      AFrom = EncodeDate(y - 18, 4, 2);
      ATo = EncodeDate(y - 15, 4, 1);
      return;
    case assAfterHighSchool:
      // Up to the start of high school, not its end: the range the screens have always
      // searched.
      AFrom = EncodeDate(1906, 1, 1);
      ATo = EncodeDate(y - 15, 4, 2);
      return;
  }
  // A value outside the enumeration gives day zero for both ends, so the caller's variables are
  // set on every path.
  AFrom = 0;
  ATo = 0;
}

}  // namespace

// Joins the kind of sales from the summary conditions and the tax from the visit conditions into a
// column name: totalSales and WithTax give totalSalesWithTax. The name is also the tail of the
// customer_summary columns, so a change here reaches both tables.
QString TCustomerSearchOption::SalesColumn() const {
  QString column = FSummary.SalesType == vssTotalSales ? QStringLiteral("totalSales")
                                                       : QStringLiteral("techSales");
  switch (FVisit->TaxType()) {
    case ttExclude:
      return column + QStringLiteral("WithoutTax");
    case ttInclude:
      return column + QStringLiteral("WithTax");
    case ttNone:
      break;
  }
  // The sales columns exist only with or without tax.
  throw EValidationError(QStringLiteral("売上の税区分 (税抜・税込) を指定してください"));
}

// BuildSQL calls this before it clears anything, so a refused search leaves the earlier statements
// in place.
void TCustomerSearchOption::CheckConditions() const {
  // Called for its exception alone; the column name is dropped.
  if (FSummary.Enabled()) SalesColumn();
  // Without a visit condition BuildSQL writes no menu filter, so the key lists don't matter.
  if (FVisit->SearchType() == vstNone) return;
  // An empty list would compose "IN ()", which no server accepts.
  if (FVisit->MenuType() == smtCategory && FVisit->CategoryKeys().Count() == 0) {
    throw EValidationError(QStringLiteral("検索するカテゴリを選択してください"));
  }
  if (FVisit->MenuType() == smtMenu && FVisit->MenuKeys().Count() == 0) {
    throw EValidationError(QStringLiteral("検索するメニューを選択してください"));
  }
}

void TCustomerSearchOption::BuildSQL() {
  // When Direct() holds, the statement lists stay as they are and nothing is checked.
  if (Direct()) return;
  CheckConditions();
  Before().Clear();
  After().Clear();
  SQL().Clear();

  const TVisitSearchParam& v = *FVisit;
  const QString d1 = SqlDate(v.StartDate());
  const QString d2 = SqlDate(v.EndDate());
  const QString visitShop = EscapeSqlText(v.ShopKey());
  const bool enabled = FSummary.Enabled();
  const QString sales = enabled ? SalesColumn() : QString();

  if (enabled) {
    // A temporary table lives as long as its connection, so one left by an earlier search would
    // make the CREATE fail.
    Before().Add(QStringLiteral("DROP TABLE IF EXISTS tmp_search_01"));
    // Gives one row per customer with paid, valid slips in the period. The WHERE keeps isValid=1,
    // so SUM(isValid) is the number of slips. Staff, customer type and menu conditions choose
    // customers further down but do not narrow these sums.
    QString line =
        QStringLiteral("CREATE TEMPORARY TABLE tmp_search_01 SELECT slip.customerKey,SUM(") +
        QStringLiteral("isValid") + QStringLiteral(") AS cnt, SUM(") + sales +
        QStringLiteral(") AS sales ") +
        QStringLiteral("FROM slip WHERE slip.deleted=0 AND slip.isPaid=1 AND slip.isValid=1 ") +
        QStringLiteral("AND slip.date BETWEEN '") + d1 + QStringLiteral("' AND '") + d2 +
        QStringLiteral("' ");
    if (!v.ShopKey().isEmpty())
      line += QStringLiteral("AND slip.shopKey='") + visitShop + QLatin1Char('\'');
    line += QLatin1Char(' ') + TechItemFilter(v, QStringLiteral("slip")) +
            QStringLiteral(" GROUP BY slip.customerKey");
    Before().Add(line);
  }

  // Writes the SELECT list and the joins into SQL(), which has to be empty at this point; the
  // WHERE must follow directly.
  BuildSQLHeader();
  TStringList& sql = SQL();
  // This first condition is unconditional, so each later one can simply begin with AND.
  sql.Add(QStringLiteral("WHERE customer.deleted=0"));
  sql.Add(QStringLiteral("AND (customer.customerType<>") + QString::number(int(ctFree)) +
          QLatin1Char(')'));
  // The shop table is joined with LEFT OUTER JOIN, but a test on its column in the WHERE also
  // drops the customers who have no row there.
  if (!FShopKey.isEmpty()) {
    sql.Add(QStringLiteral("AND (customer_shop.shopKey='") + EscapeSqlText(FShopKey) +
            QStringLiteral("')"));
  }

  if (!FName.isEmpty()) {
    // The family name is the first part; the rest, joined, is the first name.
    QString name = FName;
    // Japanese input often separates the names with the full-width space U+3000; turning it into a
    // plain space lets one split serve both.
    name.replace(QChar(0x3000), QLatin1Char(' '));
    const QStringList parts = name.split(QLatin1Char(' '));
    // Empty parts are kept by the split. "A B C" gives family name A and first name BC; a leading
    // space gives an empty family part, whose pattern is a bare %, so the search then goes by
    // first name alone.
    const QString f = EscapeSqlLikeText(parts.value(0));
    const QString r = EscapeSqlLikeText(parts.mid(1).join(QString()));
    if (!r.isEmpty()) {
      sql.Add(QStringLiteral(" AND (") + QStringLiteral("((customer.familyName LIKE '") + f +
              QStringLiteral("%') OR (customer.kanaFamilyName LIKE '") + f +
              QStringLiteral("%' ) ) ") + QStringLiteral(" AND ((customer.firstName LIKE '") + r +
              QStringLiteral("%') OR (customer.kanaFirstName LIKE '") + r + QStringLiteral("%'))") +
              QLatin1Char(')'));
    } else {
      // Without a first name, a match on either the written or the kana family name is enough.
      sql.Add(QStringLiteral(" AND (") + QStringLiteral("(customer.familyName LIKE '") + f +
              QStringLiteral("%')") + QStringLiteral(" OR (customer.kanaFamilyName LIKE '") + f +
              QStringLiteral("%')") + QLatin1Char(')'));
    }
  }

  // -1 stands for no condition on the sexuality.
  if (FSexuality != -1) {
    sql.Add(QStringLiteral("AND ( customer.sexuality = ") + QString::number(FSexuality) +
            QLatin1Char(')'));
  }

  // Pairs each key list with its customer column. Keys within a list are alternatives, while
  // different lists must all match; an empty list adds no condition. A new key filter needs just
  // another row here.
  const struct {
    const TStringList* Keys;
    const char* Column;
  } keyLists[] = {{&FJobKeys, "jobKey"},       {&FMemberTypeKeys, "memberTypeKey"},
                  {&FAreaKeys, "areaKey"},     {&FAccessKeys, "accessKey"},
                  {&FReasonKeys, "reasonKey"}, {&FMainStaffKeys, "mainStaffKey"},
                  {&FRankKeys, "rankKey"}};
  for (const auto& list : keyLists) {
    if (list.Keys->Count() == 0) continue;
    sql.Add(QStringLiteral("AND ( customer.") + QLatin1String(list.Column) +
            QStringLiteral(" IN (") + QuotedKeys(*list.Keys) + QStringLiteral(") )"));
  }

  switch (FAge.SearchType) {
    case astGeneration:
      sql.Add(QStringLiteral("AND ( customer.generationKey='") + EscapeSqlText(FAge.GenerationKey) +
              QStringLiteral("')"));
      break;
    case astRange:
      // The comparison of the MM-DD parts counts as 1 while this year's birthday is still to come.
      // Someone born 1990-08-15 is 34 - 1 = 33 on 2024-05-01. The server's date decides here,
      // whereas the template ranges use the program's Date().
      sql.Add(QStringLiteral("AND ( (YEAR(CURDATE())-YEAR(customer.birthday) - "
                             "(RIGHT(CURDATE(),5)<RIGHT(customer.birthday,5))) BETWEEN ") +
              QString::number(FAge.StartAge) + QStringLiteral(" AND ") +
              QString::number(FAge.EndAge) + QLatin1Char(')'));
      break;
    case astTemplate: {
      TDate from = 0;
      TDate to = 0;
      TemplateRange(FAge.TemplateType, from, to);
      sql.Add(QStringLiteral("AND ") + QStringLiteral("(customer.birthday BETWEEN '") +
              SqlDate(from) + QStringLiteral("' AND '") + SqlDate(to) + QStringLiteral("')"));
      break;
    }
    case astNone:
      break;
  }

  switch (FBirthday.SearchType) {
    case bstFull:
      sql.Add(QStringLiteral("AND (customer.birthday BETWEEN '") + SqlDate(FBirthday.StartDate) +
              QStringLiteral("' AND '") + SqlDate(FBirthday.EndDate) + QStringLiteral("')"));
      break;
    case bstMonth:
      sql.Add(QStringLiteral("AND (MONTH(customer.birthday)=") + QString::number(FBirthday.Month) +
              QLatin1Char(')'));
      break;
    case bstMonthDay:
      // Month and day become one number, so 5 March is 305 and 10 April is 410. StartMonthDay and
      // EndMonthDay must be coded the same way.
      sql.Add(
          QStringLiteral("AND ((MONTH(customer.birthday)*100+DAY(customer.birthday)) BETWEEN ") +
          QString::number(FBirthday.StartMonthDay) + QStringLiteral(" AND ") +
          QString::number(FBirthday.EndMonthDay) + QLatin1Char(')'));
      break;
    case bstNone:
      break;
  }
  if (FBirthday.SearchType != bstNone) {
    // The year 1800 marks a birthday without a year; a blank birthday (1899) never matches.
    sql.Add(QStringLiteral("AND (YEAR(customer.birthday)>1900 OR YEAR(customer.birthday)=1800)"));
  }

  if (v.SearchType() != vstNone) {
    const QString techItem = TechItemFilter(v, QStringLiteral("slip"));
    // The conditions up to the closing brackets sit in one subquery, so a single slip has to meet
    // them together: period, shop, state, staff, customer type and aggregates.
    sql.Add(QStringLiteral("AND ( customer.customerKey IN ( SELECT slip.customerKey FROM slip"));
    sql.Add(QStringLiteral("WHERE slip.deleted=0 AND slip.date BETWEEN '") + d1 +
            QStringLiteral("' AND '") + d2 + QLatin1Char('\''));
    if (!v.ShopKey().isEmpty())
      sql.Add(QStringLiteral("AND slip.shopKey='") + visitShop + QLatin1Char('\''));
    // A reservation is found by status 0; the other search types want paid and valid slips.
    if (v.SearchType() == vstReserve) {
      sql.Add(QStringLiteral("AND slip.status=0"));
    } else {
      sql.Add(QStringLiteral("AND slip.isPaid=1 AND slip.isValid=1"));
    }
    if (!techItem.isEmpty()) sql.Add(techItem);
    if (!v.StaffKey().isEmpty()) {
      const QString staff = EscapeSqlText(v.StaffKey());
      // sstNamed looks for the staff member the customer asked for, sstStaff for the one on the
      // slip, and sstFree for the one on the slip when nobody was named.
      switch (v.StaffType()) {
        case sstStaff:
          sql.Add(QStringLiteral("AND slip.staffKey='") + staff + QLatin1Char('\''));
          break;
        case sstNamed:
          sql.Add(QStringLiteral("AND slip.namedStaffKey='") + staff + QLatin1Char('\''));
          break;
        case sstFree:
          sql.Add(QStringLiteral("AND slip.staffKey='") + staff +
                  QStringLiteral("' AND slip.namedStaffKey=''"));
          break;
      }
    }
    const TCustomerTypes types = v.CustomerTypes();
    // An empty set, or exactly these four types, means no filter on the type.
    if (!types.Empty() && !(types == TCustomerTypes{ctFree, ctNew, ctReturn, ctFixed})) {
      sql.Add(QStringLiteral("AND slip.customerType IN "));
      QString list = QStringLiteral("(");
      // The digits are the ordinals of TCustomerType and must follow that enumeration. The closing
      // 99, which is no ordinal, takes up the trailing comma: new and fixed give (1,3,99).
      if (types.Contains(ctNew)) list += QStringLiteral("1,");
      if (types.Contains(ctReturn)) list += QStringLiteral("2,");
      if (types.Contains(ctFixed)) list += QStringLiteral("3,");
      if (types.Contains(ctFree)) list += QStringLiteral("0,");
      sql.Add(list + QStringLiteral("99)"));
    }
    if (v.MenuType() == smtAggregate) {
      // One shared bit is enough: a mask of 5 finds a slip whose aggregates are 4. A mask of 0
      // finds none.
      sql.Add(QStringLiteral("AND ( (slip.aggregates & ") + QString::number(v.Aggregates()) +
              QStringLiteral(") >0)"));
    }
    sql.Add(QStringLiteral(") )"));

    if (v.SearchType() == vstLast) {
      // To be the last visit, the one found above must have no later paid and valid slip after the
      // period. The shop and the tech or item filter are repeated so that both subqueries speak of
      // the same kind of visit; the staff and customer type filters are not.
      sql.Add(
          QStringLiteral("AND ( customer.customerKey NOT IN ( SELECT s2.customerKey FROM slip s2"));
      sql.Add(QStringLiteral("WHERE s2.deleted=0 AND s2.date>'") + d2 + QLatin1Char('\''));
      if (!v.ShopKey().isEmpty())
        sql.Add(QStringLiteral("AND s2.shopKey='") + visitShop + QLatin1Char('\''));
      sql.Add(QStringLiteral("AND s2.isPaid=1 AND s2.isValid=1"));
      const QString lastFilter = TechItemFilter(v, QStringLiteral("s2"));
      if (!lastFilter.isEmpty()) sql.Add(lastFilter);
      sql.Add(QStringLiteral(") )"));
    }

    if (v.MenuType() == smtCategory || v.MenuType() == smtMenu) {
      // This subquery stands apart from the one on slip: the line with the category or menu needs
      // the same customer, period and shop, but may belong to another slip than the one matched
      // above.
      sql.Add(QStringLiteral(
          "AND (customer.customerKey IN (SELECT slip_item.customerKey FROM slip_item"));
      sql.Add(QStringLiteral("WHERE slip_item.deleted=0 AND slip_item.date BETWEEN '") + d1 +
              QStringLiteral("' AND '") + d2 + QLatin1Char('\''));
      if (!v.ShopKey().isEmpty()) {
        sql.Add(QStringLiteral("AND slip_item.shopKey='") + visitShop + QLatin1Char('\''));
      }
      // Lines of reservations are not paid yet, so their status is left untested.
      if (v.SearchType() != vstReserve) {
        sql.Add(QStringLiteral("AND slip_item.status>=") + QString::number(int(ssPaid)));
      }
      if (v.MenuType() == smtCategory) {
        sql.Add(QStringLiteral("AND slip_item.categoryKey IN (") + QuotedKeys(v.CategoryKeys()) +
                QLatin1Char(')'));
      } else {
        sql.Add(QStringLiteral("AND slip_item.menuKey IN (") + QuotedKeys(v.MenuKeys()) +
                QLatin1Char(')'));
      }
      sql.Add(QStringLiteral(") )"));
    }

    if (enabled) {
      const TSummarySearchParam& s = FSummary;
      // sttAll tests the stored totals in customer_summary, other terms the sums of the period in
      // tmp. A customer without slips in the period has NULL in the tmp columns and so fails
      // either limit.
      const bool all = s.TermType == sttAll;
      QString c;
      // A maximum of 0 means no upper limit, and a minimum of 0 then means no condition. CountMin
      // 3 with CountMax 0 gives "tmp.Cnt >=3".
      if (s.CountMax > 0) {
        c = (all ? QStringLiteral("( customer_summary.allCount BETWEEN %1 AND %2)")
                 : QStringLiteral("( tmp.Cnt BETWEEN %1 AND %2 )"))
                .arg(s.CountMin)
                .arg(s.CountMax);
      } else if (s.CountMin > 0) {
        c = (all ? QStringLiteral("( customer_summary.allCount >=%1 )")
                 : QStringLiteral("( tmp.Cnt >=%1 )"))
                .arg(s.CountMin);
      }
      if (s.SalesMax > 0) {
        if (!c.isEmpty()) c += QStringLiteral(" AND ");
        c +=
            all ? QStringLiteral("( customer_summary.all%1 BETWEEN %2 AND %3 )")
                      .arg(sales)
                      .arg(s.SalesMin)
                      .arg(s.SalesMax)
                : QStringLiteral("( tmp.sales BETWEEN %1 AND %2 )").arg(s.SalesMin).arg(s.SalesMax);
      } else if (s.SalesMin > 0) {
        // The count condition may be missing, so AND is added just when there is something to
        // join.
        if (!c.isEmpty()) c += QStringLiteral(" AND ");
        c += all ? QStringLiteral("(customer_summary.all%1>=%2)").arg(sales).arg(s.SalesMin)
                 : QStringLiteral("(tmp.sales>=%1)").arg(s.SalesMin);
      }
      if (!c.isEmpty()) sql.Add(QStringLiteral("AND ") + c);
    }
  }

  if (Limit() > 0) {
    // A negative offset is no statement the server takes.
    sql.Add(QStringLiteral("LIMIT %1, %2").arg(qMax(0, Start())).arg(Limit()));
  }
}

// Appends to SQL() without clearing it and stops after the joins, so the caller clears first and
// adds the WHERE. The returned text is empty; the result is in SQL().
QString TCustomerSearchOption::BuildSQLHeader() {
  const bool enabled = FSummary.Enabled();
  // Checked before anything is added.
  const QString sales = enabled ? SalesColumn() : QString();
  TStringList& sql = SQL();
  if (Compact()) {
    sql.Add(QStringLiteral(
        "SELECT customer.customerKey,customer.familyName,customer.firstName,"
        "customer.kanaFamilyName,customer.kanaFirstName,customer.sexuality,customer.birthday,"
        "customer.customerType, customer_shop.code,customer_summary.lastDate,"
        "customer_summary.lastStaffKey,customer_summary.lastNamedStaffKey,"
        "customer_summary.lastShopKey,customer_summary.firstDate"));
  } else {
    sql.Add(
        QStringLiteral("SELECT customer.*,customer_shop.code,customer_summary.lastDate,"
                       "customer_summary.lastStaffKey,customer_summary.lastNamedStaffKey,"
                       "customer_summary.lastShopKey,customer_summary.firstDate"));
  }
  // Continues the select list with a leading comma, so it has to come before FROM. With
  // totalSalesWithTax the last column is customer_summary.alltotalSalesWithTax, read under the
  // fixed name allSales.
  if (enabled) {
    sql.Add(QStringLiteral(",tmp.cnt, tmp.sales, customer_summary.allCount, customer_summary.all") +
            sales + QStringLiteral(" AS allSales"));
  }
  sql.Add(
      QStringLiteral("FROM customer LEFT OUTER JOIN customer_shop ON "
                     "(customer.customerKey=customer_shop.customerKey)"));
  sql.Add(QStringLiteral(
      "LEFT OUTER JOIN customer_summary ON (customer.customerKey=customer_summary.customerKey)"));
  if (enabled) {
    // The alias tmp is used by the select list above and by the limits in BuildSQL. The statements
    // in Before() must have run on the same connection, or the table does not exist.
    sql.Add(QStringLiteral(
        "LEFT OUTER JOIN tmp_search_01 tmp ON (customer.customerKey=tmp.customerKey)"));
  }
  return QString();
}

// Reuses the option's own SQL() list, so the text of the last search is replaced and Compact stays
// false afterwards. With the summary enabled the statement still reads tmp_search_01.
QString TCustomerSearchResult::GetFoundSQL() {
  TSearchOption& option = Option();
  option.SQL().Clear();
  option.SetCompact(false);
  option.BuildSQLHeader();
  QString line = QStringLiteral("WHERE customer.customerKey IN (");
  const TStringList& keys = FoundKeys();
  for (int i = 0; i < keys.Count(); ++i) {
    // Each key brings its own trailing comma: keys A1 and B2 end as IN ('A1','B2','END').
    line += QLatin1Char('\'') + EscapeSqlText(keys.Strings(i)) + QStringLiteral("',");
  }
  // The closing item keeps the list valid without keys.
  line += QStringLiteral("'END')");
  option.SQL().Add(line);
  return option.SQL().Text();
}

}  // namespace pelok
