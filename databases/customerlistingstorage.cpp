// The customer list's pages and the merge of two customers (the slips of one moved to
// another, then the first deleted, all in one transaction).

#include <QStringList>
#include <algorithm>

#include "databases/customerdatabase.h"
#include "databases/customerlisting.h"
#include "databases/customerlistingstatements.h"
#include "databases/queryresult.h"
#include "databases/slipdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/sqltext.h"
#include "lib/tags.h"

namespace pelok {

namespace {

// The kana of the rows か to ほ and their voiced forms, position by position.
const QString PlainKana = QStringLiteral("かきくけこさしすせそたちつてとはひふへほ");
const QString VoicedKana = QStringLiteral("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
const QString HalfVoicedKana = QStringLiteral("ぱぴぷぺぽ");

// A page is read in two steps: the keys of its customers first, from narrow keys that hold
// every column the choice and the order need, then the whole rows of those keys alone.
// Reading whole rows for every customer of the listing (as a total over the page's own
// statement would) reads the shop's whole table.
//
// The keys carry the listing's total (a window over every customer chosen, counted in the
// same pass as the order), so that a listing that chooses most of the shop joins its
// customers once, not once for the total and again for the page.
constexpr char PageColumns[] =
    "SELECT c.*, p.code,s.lastDate,s.lastStaffKey,k.listingTotal FROM (%1) k JOIN customer c ON "
    "(c.customerKey=k.customerKey) JOIN customer_shop p ON (p.customerKey=c.customerKey AND "
    "p.shopKey=:SHOP) LEFT OUTER JOIN customer_summary s ON (c.customerKey=s.customerKey) "
    "ORDER BY %2";

// The age in whole years today of a birthday column.
QString AgeToday(const char* ABirthday) {
  return QStringLiteral("((YEAR(CURDATE())-YEAR(%1)) - (RIGHT(CURDATE(),5)<RIGHT(%1,5)))")
      .arg(QLatin1String(ABirthday));
}

// Sets the value of a marker, whether Params hold one already or not.
void SetParam(TSqlParams& AParams, const QString& AName, const QVariant& AValue) {
  for (auto& param : AParams)
    if (param.first == AName) {
      param.second = AValue;
      return;
    }
  AParams << qMakePair(AName, AValue);
}

// The first character of the kana family name compared by the rules of the Unicode
// collation (utf8_unicode_ci names it on a utf8 connection; the connection is utf8mb4).
constexpr char FirstKana[] = "SUBSTR(c.kanaFamilyName,1,1) COLLATE utf8mb4_unicode_ci";

bool IsLatinLetter(QChar AChar) {
  const QChar upper = AChar.toUpper();
  return upper >= QLatin1Char('A') && upper <= QLatin1Char('Z');
}

// The first character as the Unicode collation's primary level sees it for the letter
// rules: full-width forms fold to their plain letters.
QChar FirstFolded(const QString& AKana) {
  if (AKana.isEmpty()) return QChar();
  return AKana.left(1).normalized(QString::NormalizationForm_KC).at(0);
}

}  // namespace

namespace {

// The order of a column, over the customer's own columns (c, s and the entry p's code) or
// over the copies the shop entry p carries of them.
QString ListingOrder(TCustomerListingMethod AMethod, int AColumn, bool ADesc, bool ACopies) {
  const QString desc = ADesc ? QStringLiteral(" DESC") : QString();
  const QString row = ACopies ? QStringLiteral("p.") : QStringLiteral("c.");
  const QString code =
      (ACopies ? QStringLiteral("p.codeNumber") : QStringLiteral("CAST(p.code AS SIGNED)")) + desc;
  const QString kanaOrder = row + QStringLiteral("kanaFamilyName") + desc + QLatin1Char(',') + row +
                            QStringLiteral("kanaFirstName") + desc;
  const QString methodOrder = AMethod == clmKana ? kanaOrder : code;
  switch (AColumn) {
    case clcCode:
      return code;
    case clcName:
      return row + QStringLiteral("FamilyName") + desc + QLatin1Char(',') + row +
             QStringLiteral("FirstName") + desc;
    case clcKana:
      return kanaOrder;
    case clcSexuality:
    case clcAge:
    case clcType:
    case clcLastDate:
    case clcLastStaff: {
      static const char* const columns[] = {"sexuality", "", "customerType", "lastDate",
                                            "lastStaffKey"};
      const QString summary = ACopies ? QStringLiteral("p.") : QStringLiteral("s.");
      const QString expression = AColumn == clcAge
                                     ? AgeToday(ACopies ? "p.birthday" : "c.birthday")
                                     : (AColumn >= clcLastDate ? summary : row) +
                                           QLatin1String(columns[AColumn - clcSexuality]);
      return expression + (ADesc ? QStringLiteral(" DESC,") : QStringLiteral(",")) + methodOrder;
    }
    default:
      return methodOrder;
  }
}

// The key of the shop's entries that walks a listing by code or type in the order of the
// column (the code's key for the code, the type's for a type's codes).
const char* EntriesIndex(TCustomerListingMethod AMethod, int AColumn) {
  switch (AColumn) {
    case clcName:
      return "idx_listing_name";
    case clcKana:
      return "idx_listing_kana";
    case clcSexuality:
      return "idx_listing_sex";
    case clcType:
      return "idx_listing_type";
    case clcLastDate:
      return "idx_listing_visit";
    case clcLastStaff:
      return "idx_listing_staff";
    default:
      return AMethod == clmType ? "idx_listing_type" : "idx_listing_code";
  }
}

}  // namespace

QString CustomerListingOrder(TCustomerListingMethod AMethod, int AColumn, bool ADesc) {
  return ListingOrder(AMethod, AColumn, ADesc, false);
}

// The kana family names a letter cell can hold, as ranges of the kana index: every name
// outside them begins with a hiragana ぁ to を or a katakana ァ to ヲ, and for 他 also with
// a letter A to Y (in the order of the stored names' collation, which folds case and
// accents), and none of those is one of the cell's by its first-letter rule, which still
// decides for the names inside. The bounds name their collation, so that another column
// collation reads the same names, only without the index.
QString CustomerListingLetterRanges(const QString& ACell) {
  const auto bound = [](const char* AText) {
    return QStringLiteral("_utf8mb4'%1' COLLATE utf8mb4_general_ci").arg(QString::fromUtf8(AText));
  };
  const QString below =
      ACell == QStringLiteral("他")
          ? QStringLiteral("c.kanaFamilyName < %1 OR (c.kanaFamilyName >= %2 AND ")
                .arg(bound("A"), bound("Z"))
          : QStringLiteral("(");
  return QStringLiteral("(") + below +
         QStringLiteral(
             "c.kanaFamilyName < %1) OR (c.kanaFamilyName >= %2 AND c.kanaFamilyName < %3) OR "
             "c.kanaFamilyName >= %4)")
             .arg(bound("ぁ"), bound("ん"), bound("ァ"), bound("ン"));
}

QString CustomerListingLetterRule(const QString& ACell) {
  if (ACell == QStringLiteral("英")) {
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      letters << QStringLiteral("'%1'").arg(QLatin1Char(letter));
    letters << QStringLiteral("'#'");
    return QStringLiteral("(%1 IN (%2))")
        .arg(QLatin1String(FirstKana), letters.join(QLatin1Char(',')));
  }
  // "#" is listed under 英 already.
  return QStringLiteral(
             "(NOT %1 BETWEEN 'A' AND 'Z') AND (NOT %1 BETWEEN 'あ' AND 'ん') AND (%1 <> '#')")
      .arg(QLatin1String(FirstKana));
}

QString CustomerListingKanaForms(const QString& AKana) {
  QString forms = AKana;
  if (AKana.size() != 1) return forms;
  const int index = PlainKana.indexOf(AKana);
  if (index < 0) return forms;
  forms += VoicedKana.at(index);
  const int half = index - PlainKana.indexOf(QStringLiteral("は"));
  if (half >= 0) forms += HalfVoicedKana.at(half);
  return forms;
}

bool CustomerBelongsToListing(const TCustomerListingQuery& AQuery, const TCustomer& ACustomer,
                              int ACode) {
  switch (AQuery.Method) {
    case clmKana: {
      const QString& kana = ACustomer.KanaFamilyName();
      if (kana.isEmpty()) return false;
      const QChar folded = FirstFolded(kana);
      if (AQuery.Value == QStringLiteral("英"))
        return IsLatinLetter(folded) || folded == QLatin1Char('#');
      if (AQuery.Value == QStringLiteral("他"))
        return !IsLatinLetter(folded) && folded != QLatin1Char('#') &&
               !(kana.at(0) >= QChar(0x3042) && kana.at(0) <= QChar(0x3093));  // あ to ん
      return CustomerListingKanaForms(AQuery.Value).contains(kana.at(0));
    }
    case clmID: {
      bool ok1 = false;
      bool ok2 = false;
      const int first = AQuery.Value.toInt(&ok1);
      const int last = AQuery.Value2.toInt(&ok2);
      return ACode >= 0 && ok1 && ok2 && ACode >= first && ACode <= last;
    }
    case clmTag:
      return ACustomer.Tags().HasTag(AQuery.Value);
    case clmType: {
      bool ok = false;
      const int type = AQuery.Value.toInt(&ok);
      return ok && ACustomer.CustomerType() == type;
    }
  }
  return false;
}

TCustomerListingStatements CustomerListingStatements(const TCustomerListingQuery& AQuery) {
  TCustomerListingStatements statements;
  QString condition;
  TSqlParams& params = statements.Params;
  params << qMakePair(QStringLiteral("SHOP"), QVariant(AQuery.ShopKey));
  // Every listing reads the shop's entries alone, from the copies of their customers'
  // columns they carry; a customer's whole row only for the page's own customers.
  switch (AQuery.Method) {
    case clmKana:
      if (AQuery.Value == QStringLiteral("英") || AQuery.Value == QStringLiteral("他")) {
        // The entries' copy of the kana, under the same collation as the customer's.
        QString letters = QStringLiteral(" AND ") + CustomerListingLetterRanges(AQuery.Value) +
                          QStringLiteral(" AND ") + CustomerListingLetterRule(AQuery.Value);
        condition +=
            letters.replace(QStringLiteral("c.kanaFamilyName"), QStringLiteral("p.kanaFamilyName"));
      } else {
        // A prefix match, which the kana index serves, for each form of the kana.
        QStringList conditions;
        const QString forms = CustomerListingKanaForms(AQuery.Value);
        for (int i = 0; i < forms.size(); ++i) {
          const QString name = QStringLiteral("KANA%1").arg(i);
          conditions << QStringLiteral("p.kanaFamilyName LIKE :") + name;
          params << qMakePair(
              name, QVariant(EscapeLikeWildcards(QString(forms.at(i))) + QLatin1Char('%')));
        }
        condition +=
            QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      }
      break;
    case clmID:
      // By age the code's text compared with the numbers (the age's key holds the text);
      // the other orders compare the number the entry carries, the code as the orders
      // read it.
      condition += AQuery.SortColumn == clcAge
                       ? QStringLiteral(" AND p.code BETWEEN :FIRST AND :LAST")
                       : QStringLiteral(" AND p.codeNumber BETWEEN :FIRST AND :LAST");
      params << qMakePair(QStringLiteral("FIRST"), QVariant(AQuery.Value.toInt()))
             << qMakePair(QStringLiteral("LAST"), QVariant(AQuery.Value2.toInt()));
      break;
    case clmTag: {
      // The tag as the stored text writes it (quoted when it holds a blank), as the tag rows
      // of the entries hold it.
      TTags tags;
      tags.Add(AQuery.Value);
      QString stored = tags.AsString();
      stored.chop(tags.EndMark().size() + 1);
      params << qMakePair(QStringLiteral("TAG"), QVariant(stored));
      break;
    }
    case clmType: {
      bool ok = false;
      const int type = AQuery.Value.toInt(&ok);
      condition += QStringLiteral(" AND p.customerType=:TYPE");
      params << qMakePair(QStringLiteral("TYPE"), QVariant(ok ? type : -1));
      break;
    }
  }
  const QString desc = AQuery.SortDesc ? QStringLiteral(" DESC") : QString();
  if (AQuery.Method == clmKana) {
    // A kana cell reads its part of the entries' kana key (英 and 他 the ranges their names
    // can lie in, the letter rule deciding within). The page's rows carry the total,
    // counted in the same pass over the chosen entries.
    const QString entries = QStringLiteral(
                                "customer_shop p FORCE INDEX (idx_listing_kana) WHERE "
                                "p.shopKey=:SHOP AND p.customerDeleted=0") +
                            condition;
    statements.Count = QStringLiteral("SELECT COUNT(*) FROM ") + entries;
    const QString keys =
        QStringLiteral("SELECT p.customerKey,COUNT(*) OVER () AS listingTotal FROM ") + entries +
        QStringLiteral(" ORDER BY ") +
        ListingOrder(AQuery.Method, AQuery.SortColumn, AQuery.SortDesc, true) +
        QStringLiteral(",p.customerKey") + desc + QStringLiteral(" LIMIT :OFFSET,:COUNT");
    statements.Page =
        QLatin1String(PageColumns)
            .arg(keys, CustomerListingOrder(AQuery.Method, AQuery.SortColumn, AQuery.SortDesc) +
                           QStringLiteral(",c.customerKey") + desc);
    params << qMakePair(QStringLiteral("OFFSET"), QVariant(std::max(0, AQuery.Offset)))
           << qMakePair(QStringLiteral("COUNT"), QVariant(std::max(1, AQuery.PageSize)));
    return statements;
  }
  if (AQuery.Method == clmID || AQuery.Method == clmType || AQuery.Method == clmTag) {
    if (AQuery.Method != clmID || AQuery.SortColumn != clcAge) {
      // The shop's entries alone, walked in the order's key (the copies they carry hold
      // every column of the choice and the order) as far as the page; the total is
      // counted apart from the key of the codes or the type, as a total over the page's
      // own statement would read every entry chosen. A tag's entries are the shop's tag
      // rows of the tag, which carry the same copies: the page is chosen from them alone.
      const bool tag = AQuery.Method == clmTag;
      const QString entries =
          tag ? QStringLiteral(
                    "customer_shop_tag p WHERE p.shopKey=:SHOP AND p.tag=:TAG AND "
                    "p.customerDeleted=0")
              : QStringLiteral(
                    "customer_shop p FORCE INDEX (%1) WHERE p.shopKey=:SHOP AND "
                    "p.customerDeleted=0")
                        .arg(QLatin1String(EntriesIndex(AQuery.Method, AQuery.SortColumn))) +
                    condition;
      statements.Count =
          tag ? QStringLiteral("SELECT COUNT(*) FROM ") + entries
              : QStringLiteral(
                    "SELECT COUNT(*) FROM customer_shop p FORCE INDEX (%1) WHERE "
                    "p.shopKey=:SHOP AND p.customerDeleted=0")
                        .arg(QLatin1String(AQuery.Method == clmType ? "idx_listing_type"
                                                                    : "idx_listing_code")) +
                    condition;
      statements.CountFirst = true;
      // The page from the listing's start, and the same page from its end (the order
      // reversed, the key's direction with it), for a page nearer the end: the key is
      // walked as far as the nearer end of the page only.
      const auto keys = [&](bool ADesc, const char* AOffset) {
        return QStringLiteral("SELECT p.customerKey,:TOTAL AS listingTotal FROM ") + entries +
               QStringLiteral(" ORDER BY ") +
               ListingOrder(AQuery.Method, AQuery.SortColumn, ADesc, true) +
               QStringLiteral(",p.customerKey") + (ADesc ? QStringLiteral(" DESC") : QString()) +
               QStringLiteral(" LIMIT :") + QLatin1String(AOffset) + QStringLiteral(",:COUNT");
      };
      const QString order =
          CustomerListingOrder(AQuery.Method, AQuery.SortColumn, AQuery.SortDesc) +
          QStringLiteral(",c.customerKey") + desc;
      statements.Page = QLatin1String(PageColumns).arg(keys(AQuery.SortDesc, "OFFSET"), order);
      statements.PageFromEnd =
          QLatin1String(PageColumns).arg(keys(!AQuery.SortDesc, "ENDOFFSET"), order);
      params << qMakePair(QStringLiteral("TOTAL"), QVariant(0))
             << qMakePair(QStringLiteral("ENDOFFSET"), QVariant(0))
             << qMakePair(QStringLiteral("OFFSET"), QVariant(std::max(0, AQuery.Offset)))
             << qMakePair(QStringLiteral("COUNT"), QVariant(std::max(1, AQuery.PageSize)));
      return statements;
    }
    // The shop's entries by birthday: counted per age, then the page from the birthdays of
    // the ages it spans (a day wider at either end, the age itself deciding within).
    const QString entries =
        QStringLiteral(
            "customer_shop p FORCE INDEX (idx_listing_age) WHERE p.shopKey=:SHOP AND "
            "p.customerDeleted=0") +
        condition;
    const QString age = AgeToday("p.birthday");
    statements.Count = QStringLiteral("SELECT COUNT(*) FROM ") + entries;
    statements.Ages = QStringLiteral("SELECT ") + AgeToday("b.birthday") +
                      QStringLiteral(
                          " AS age,SUM(b.customers) AS customers FROM (SELECT p.birthday,"
                          "COUNT(*) AS customers FROM ") +
                      entries +
                      QStringLiteral(" GROUP BY p.birthday) b GROUP BY age ORDER BY age") + desc;
    const QString keys =
        QStringLiteral("SELECT p.customerKey,:TOTAL AS listingTotal FROM ") + entries +
        QStringLiteral(
            " AND ((p.birthday>=IFNULL(DATE_SUB(CURDATE(),INTERVAL :AGEBELOW YEAR)-INTERVAL 1 "
            "DAY,'0000-01-01') AND p.birthday<=IFNULL(DATE_SUB(CURDATE(),INTERVAL :AGEFIRST "
            "YEAR)+INTERVAL 1 DAY,'9999-12-31') AND ") +
        age +
        QStringLiteral(
            " BETWEEN :AGEFIRST AND :AGELAST) OR (:NULLAGE=1 AND p.birthday IS NULL)) ORDER BY ") +
        age + desc + QStringLiteral(",CAST(p.code AS SIGNED)") + desc +
        QStringLiteral(",p.customerKey") + desc + QStringLiteral(" LIMIT :OFFSET,:COUNT");
    statements.Page =
        QLatin1String(PageColumns)
            .arg(keys, CustomerListingOrder(AQuery.Method, AQuery.SortColumn, AQuery.SortDesc) +
                           QStringLiteral(",c.customerKey") + desc);
    params << qMakePair(QStringLiteral("TOTAL"), QVariant(0))
           << qMakePair(QStringLiteral("AGEFIRST"), QVariant(-1000))
           << qMakePair(QStringLiteral("AGELAST"), QVariant(10000))
           << qMakePair(QStringLiteral("AGEBELOW"), QVariant(10001))
           << qMakePair(QStringLiteral("NULLAGE"), QVariant(1))
           << qMakePair(QStringLiteral("OFFSET"), QVariant(std::max(0, AQuery.Offset)))
           << qMakePair(QStringLiteral("COUNT"), QVariant(std::max(1, AQuery.PageSize)));
    return statements;
  }
  return statements;
}

int CustomerListingAgeSpan(const TCustomerListingQuery& AQuery, const TQueryResult& AAges,
                           TCustomerListingStatements& AStatements) {
  const qint64 offset = std::max(0, AQuery.Offset);
  const qint64 end = offset + std::max(1, AQuery.PageSize);
  qint64 total = 0;
  qint64 before = -1;  // the customers of the ages before the page's first
  int first = 1;       // no age while first > last
  int last = 0;
  bool unknown = false;
  for (int row = 0; row < AAges.RecordCount(); ++row) {
    const qint64 customers = AAges.Int64(row, 1);
    if (total + customers > offset && total < end) {
      if (before < 0) before = total;
      if (AAges.IsNull(row, 0)) {
        unknown = true;
      } else {
        // The ages come in the listing's order: the span is their least and greatest.
        const int age = AAges.Int(row, 0);
        const bool none = first > last;
        first = none ? age : std::min(first, age);
        last = none ? age : std::max(last, age);
      }
    }
    total += customers;
  }
  TSqlParams& params = AStatements.Params;
  SetParam(params, QStringLiteral("TOTAL"), QVariant(total));
  SetParam(params, QStringLiteral("AGEFIRST"), QVariant(first));
  SetParam(params, QStringLiteral("AGELAST"), QVariant(last));
  SetParam(params, QStringLiteral("AGEBELOW"), QVariant(last + 1));
  SetParam(params, QStringLiteral("NULLAGE"), QVariant(unknown ? 1 : 0));
  SetParam(params, QStringLiteral("OFFSET"), QVariant(before < 0 ? 0 : offset - before));
  return static_cast<int>(total);
}

namespace {

// The copies an entry carries: its column, and the value it copies. The code's number
// converts as the orders' CAST does, a code that is no number giving what CAST gives it
// (a warning, not the strict mode's error).
const char* const ShopCopies[][2] = {
    {"birthday", "c.birthday"},
    {"customerDeleted", "c.deleted"},
    {"codeNumber", "CAST(p.code AS SIGNED)"},
    {"familyName", "c.familyName"},
    {"firstName", "c.firstName"},
    {"kanaFamilyName", "c.kanaFamilyName"},
    {"kanaFirstName", "c.kanaFirstName"},
    {"sexuality", "c.sexuality"},
    {"customerType", "c.customerType"},
    {"lastDate", "s.lastDate"},
    {"lastStaffKey", "s.lastStaffKey"},
    {"tags", "c.tags"},
};

}  // namespace

QString CustomerShopCopiesSQL(const QString& ACondition, const QString& AStamp) {
  QString sets;
  QStringList same;
  for (const auto& copy : ShopCopies) {
    const QString column = QStringLiteral("p.") + QLatin1String(copy[0]);
    sets += column + QLatin1Char('=') + QLatin1String(copy[1]) + QLatin1Char(',');
    same << column + QStringLiteral("<=>") + QLatin1String(copy[1]);
  }
  sets.chop(1);
  return QStringLiteral(
             "SET STATEMENT sql_mode='NO_ENGINE_SUBSTITUTION' FOR UPDATE customer_shop p JOIN "
             "customer c ON (c.customerKey=p.customerKey) LEFT OUTER JOIN customer_summary s ON "
             "(s.customerKey=p.customerKey) SET ") +
         sets + AStamp + QStringLiteral(" WHERE ") + ACondition + QStringLiteral(" AND NOT (") +
         same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

namespace {

// The copies of its entry a tag row carries: the columns a tag's page chooses and orders by.
const char* const TagCopies[] = {"customerDeleted", "birthday",       "codeNumber",    "familyName",
                                 "firstName",       "kanaFamilyName", "kanaFirstName", "sexuality",
                                 "customerType",    "lastDate",       "lastStaffKey"};

// "(<quoted keys>)" of the customers, or nothing for every customer.
QString CustomerKeyList(const QStringList& ACustomerKeys) {
  if (ACustomerKeys.isEmpty()) return QString();
  QStringList keys;
  keys.reserve(ACustomerKeys.size());
  for (const QString& key : ACustomerKeys) keys << QuoteSqlText(key);
  return QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

QString CustomerShopTagCopiesSQL(const QStringList& ACustomerKeys) {
  const QString list = CustomerKeyList(ACustomerKeys);
  QString sets;
  QStringList same;
  for (const char* copy : TagCopies) {
    const QString column = QLatin1String(copy);
    sets += QStringLiteral("t.") + column + QStringLiteral("=p.") + column + QLatin1Char(',');
    same << QStringLiteral("t.") + column + QStringLiteral("<=>p.") + column;
  }
  sets.chop(1);
  return QStringLiteral(
             "UPDATE customer_shop_tag t JOIN customer_shop p ON (p.customerKey=t.customerKey "
             "AND p.shopKey=t.shopKey) SET ") +
         sets + QStringLiteral(" WHERE NOT (") + same.join(QStringLiteral(" AND ")) +
         QLatin1Char(')') +
         (list.isEmpty() ? QString() : QStringLiteral(" AND t.customerKey IN ") + list);
}

QStringList CustomerShopTagsSQL(const QStringList& ACustomerKeys) {
  const QString list = CustomerKeyList(ACustomerKeys);
  const QString entries =
      list.isEmpty() ? QString() : QStringLiteral(" WHERE p.customerKey IN ") + list;
  const QString rows = list.isEmpty() ? QString() : QStringLiteral(" AND t.customerKey IN ") + list;
  QString copies;
  for (const char* copy : TagCopies) copies += QLatin1Char(',') + QLatin1String(copy);
  // The stored text is the tags joined by ";" (none holds one) and the end mark: a row per
  // item but the empty ones and the mark. Rows already there are left as they are but for
  // the copies that changed, so a save that changed no tag and no copy writes none.
  return {QStringLiteral(
              "DELETE t FROM customer_shop_tag t LEFT OUTER JOIN customer_shop p ON "
              "(p.customerKey=t.customerKey AND p.shopKey=t.shopKey) WHERE (p.customerKey "
              "IS NULL OR LOCATE(CONCAT(';',t.tag,';'),CONCAT(';',IFNULL(p.tags,''),';'))=0)") +
              rows,
          CustomerShopTagCopiesSQL(ACustomerKeys),
          QStringLiteral("INSERT INTO customer_shop_tag(shopKey,tag,customerKey") + copies +
              QStringLiteral(") SELECT i.shopKey,i.tag,i.customerKey") + copies +
              QStringLiteral(
                  " FROM (SELECT DISTINCT shopKey,LEFT(item,255) AS tag,customerKey FROM (WITH "
                  "RECURSIVE items(shopKey,customerKey,item,rest) AS (SELECT p.shopKey,"
                  "p.customerKey,SUBSTRING_INDEX(p.tags,';',1),IF(LOCATE(';',p.tags)>0,SUBSTRING("
                  "p.tags,LOCATE(';',p.tags)+1),NULL) FROM customer_shop p") +
              entries +
              QStringLiteral(
                  " UNION ALL SELECT shopKey,customerKey,SUBSTRING_INDEX(rest,';',1),IF(LOCATE(';',"
                  "rest)>0,SUBSTRING(rest,LOCATE(';',rest)+1),NULL) FROM items WHERE rest IS NOT "
                  "NULL) SELECT shopKey,customerKey,item FROM items) r WHERE item<>'' AND "
                  "item<>'[END]') i JOIN customer_shop p ON (p.customerKey=i.customerKey AND "
                  "p.shopKey=i.shopKey) WHERE NOT EXISTS (SELECT 1 FROM customer_shop_tag t WHERE "
                  "t.shopKey=i.shopKey AND t.tag=i.tag AND t.customerKey=i.customerKey)")};
}

QString CopyCustomerToShopsSQL(const QString& ACustomerKey, const QString& AUpdateKey, bool ATags) {
  QString sql = CustomerShopCopiesSQL(QStringLiteral("p.customerKey=") + QuoteSqlText(ACustomerKey),
                                      QStringLiteral(",p.updateKey=") + QuoteSqlText(AUpdateKey) +
                                          QStringLiteral(",p.updateTime=NOW()")) +
                QStringLiteral(";\r\n");
  // A batch that can change no tag still changes copies the tag rows carry.
  sql += ATags ? CustomerShopTagsSQL({ACustomerKey}).join(QStringLiteral(";\r\n"))
               : CustomerShopTagCopiesSQL({ACustomerKey});
  return sql + QStringLiteral(";\r\n");
}

int TCustomerDatabase::ListCustomers(const TCustomerListingQuery& AQuery, TQueryResult& ARows) {
  TCustomerListingStatements statements = CustomerListingStatements(AQuery);
  if (statements.CountFirst) {
    // The count walks every entry chosen (800,000 at a large shop). Run as a prepared
    // statement after the page's prepared statement on the same connection, it costs the
    // server about a third more than the same count sent as text: it goes as text, its
    // values written by the one escaping routine.
    const int total = Select(ComposeSql(statements.Count, statements.Params)).Int(0, 0);
    SetParam(statements.Params, QStringLiteral("TOTAL"), QVariant(total));
    const qint64 offset = std::max(0, AQuery.Offset);
    if (offset <= total / 2) {
      ARows = Select(statements.Page, statements.Params);
      return total;
    }
    // The customers of the page counted from the end: none for a page past it.
    const qint64 count = std::clamp<qint64>(total - offset, 0, std::max(1, AQuery.PageSize));
    SetParam(statements.Params, QStringLiteral("ENDOFFSET"),
             QVariant(std::max<qint64>(0, total - offset - count)));
    SetParam(statements.Params, QStringLiteral("COUNT"), QVariant(count));
    ARows = Select(statements.PageFromEnd, statements.Params);
    return total;
  }
  if (!statements.Ages.isEmpty()) {
    const int total =
        CustomerListingAgeSpan(AQuery, Select(statements.Ages, statements.Params), statements);
    ARows = Select(statements.Page, statements.Params);
    return total;
  }
  ARows = Select(statements.Page, statements.Params);
  // A page past the end (the listing shrank since) carries no total: counted apart.
  if (ARows.RecordCount() > 0)
    return ARows.Int(0, ARows.FieldIndex(QStringLiteral("listingTotal")));
  if (AQuery.Offset <= 0) return 0;
  return Select(statements.Count, statements.Params).Int(0, 0);
}

int TSlipDatabase::MergeCustomer(const QString& ASourceKey, const QString& ADestKey,
                                 const QString& ADestName, bool AMoveSlips) {
  if (ASourceKey.isEmpty()) return 0;
  if (AMoveSlips && ADestKey.compare(ASourceKey, Qt::CaseInsensitive) == 0)
    throw EApplicationError(QStringLiteral("削除する顧客自身には伝票を移せません"));
  int moved = 0;
  RunInTransaction([&] {
    if (AMoveSlips) {
      moved = ChangeSlipCustomer(ASourceKey, ADestKey, ADestName);
      if (!ADestName.isEmpty() && !IsFreeCustomer(ADestKey)) {
        UpdateSlipChain(ADestKey, 0);
        UpdateCustomerSummary(ADestKey);
      }
    }
    DeleteCustomer(ASourceKey);
  });
  return moved;
}

}  // namespace pelok
