// The customer list's pages and the merge of two customers (the slips of one moved to
// another, then the first deleted, all in one transaction).

#include <QStringList>

#include "databases/customerdatabase.h"
#include "databases/customerlisting.h"
#include "databases/queryresult.h"
#include "databases/slipdatabase.h"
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

constexpr char ListingColumns[] =
    "SELECT SQL_CALC_FOUND_ROWS c.*, p.code,s.lastDate,s.lastStaffKey  FROM customer c "
    "LEFT OUTER JOIN customer_summary s ON (c.customerKey=s.customerKey), customer_shop p "
    "WHERE c.customerKey=p.customerKey AND p.shopKey=:SHOP AND c.deleted=0";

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

QString CustomerListingOrder(TCustomerListingMethod AMethod, int AColumn, bool ADesc) {
  const QString desc = ADesc ? QStringLiteral(" DESC") : QString();
  const QString kanaOrder =
      QStringLiteral("c.kanaFamilyName") + desc + QStringLiteral(",c.kanaFirstName") + desc;
  const QString methodOrder =
      AMethod == clmKana ? kanaOrder : QStringLiteral("CAST(p.code AS SIGNED)") + desc;
  switch (AColumn) {
    case clcCode:
      return QStringLiteral("CAST(p.code AS SIGNED)") + desc;
    case clcName:
      return QStringLiteral("c.FamilyName") + desc + QStringLiteral(",c.FirstName") + desc;
    case clcKana:
      return kanaOrder;
    case clcSexuality:
    case clcAge:
    case clcType:
    case clcLastDate:
    case clcLastStaff: {
      static const char* const expressions[] = {
          "c.sexuality",
          "((YEAR(CURDATE())-YEAR(c.birthday)) - (RIGHT(CURDATE(),5)<RIGHT(c.birthday,5)))",
          "c.customerType", "s.lastDate", "s.lastStaffKey"};
      return QLatin1String(expressions[AColumn - clcSexuality]) +
             (ADesc ? QStringLiteral(" DESC,") : QStringLiteral(",")) + methodOrder;
    }
    default:
      return methodOrder;
  }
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

int TCustomerDatabase::ListCustomers(const TCustomerListingQuery& AQuery, TQueryResult& ARows) {
  QString sql = QLatin1String(ListingColumns);
  TSqlParams params{{QStringLiteral("SHOP"), AQuery.ShopKey}};
  switch (AQuery.Method) {
    case clmKana:
      if (AQuery.Value == QStringLiteral("英")) {
        QStringList letters;
        for (char letter = 'A'; letter <= 'Z'; ++letter)
          letters << QStringLiteral("'%1'").arg(QLatin1Char(letter));
        letters << QStringLiteral("'#'");
        sql += QStringLiteral(" AND (%1 IN (%2))")
                   .arg(QLatin1String(FirstKana), letters.join(QLatin1Char(',')));
      } else if (AQuery.Value == QStringLiteral("他")) {
        // "#" is listed under 英 already.
        sql += QStringLiteral(
                   " AND (NOT %1 BETWEEN 'A' AND 'Z') AND (NOT %1 BETWEEN 'あ' AND 'ん') AND "
                   "(%1 <> '#')")
                   .arg(QLatin1String(FirstKana));
      } else {
        // A prefix match, which the kana index serves, for each form of the kana.
        QStringList conditions;
        const QString forms = CustomerListingKanaForms(AQuery.Value);
        for (int i = 0; i < forms.size(); ++i) {
          const QString name = QStringLiteral("KANA%1").arg(i);
          conditions << QStringLiteral("c.kanaFamilyName LIKE :") + name;
          params << qMakePair(
              name, QVariant(EscapeLikeWildcards(QString(forms.at(i))) + QLatin1Char('%')));
        }
        sql +=
            QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
      }
      break;
    case clmID:
      sql += QStringLiteral(" AND p.code BETWEEN :FIRST AND :LAST");
      params << qMakePair(QStringLiteral("FIRST"), QVariant(AQuery.Value.toInt()))
             << qMakePair(QStringLiteral("LAST"), QVariant(AQuery.Value2.toInt()));
      break;
    case clmTag: {
      // The tag as the stored text writes it (quoted when it holds a blank), from the start
      // of the text or after the ";" that ends the tag before it.
      TTags tags;
      tags.Add(AQuery.Value);
      QString stored = tags.AsString();
      stored.chop(tags.EndMark().size());
      const QString literal = EscapeLikeWildcards(stored);
      sql += QStringLiteral(" AND (c.tags LIKE :TAGFIRST OR c.tags LIKE :TAGLATER)");
      params << qMakePair(QStringLiteral("TAGFIRST"), QVariant(literal + QLatin1Char('%')))
             << qMakePair(QStringLiteral("TAGLATER"),
                          QVariant(QStringLiteral("%;") + literal + QLatin1Char('%')));
      break;
    }
    case clmType: {
      bool ok = false;
      const int type = AQuery.Value.toInt(&ok);
      sql += QStringLiteral(" AND c.customerType=:TYPE");
      params << qMakePair(QStringLiteral("TYPE"), QVariant(ok ? type : -1));
      break;
    }
  }
  sql += QStringLiteral(" ORDER BY ") +
         CustomerListingOrder(AQuery.Method, AQuery.SortColumn, AQuery.SortDesc) +
         QStringLiteral(" LIMIT :OFFSET,:COUNT");
  params << qMakePair(QStringLiteral("OFFSET"), QVariant(std::max(0, AQuery.Offset)))
         << qMakePair(QStringLiteral("COUNT"), QVariant(std::max(1, AQuery.PageSize)));
  // The total of the last statement of this connection, read right after the page.
  ARows = Select(sql, params);
  return Select(QStringLiteral("SELECT FOUND_ROWS()")).Int(0, 0);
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
