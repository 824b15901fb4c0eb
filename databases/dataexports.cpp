/*
 * Turns an export type and a filter into one SELECT and hands it to the database object, which
 * writes the rows to the file. Control runs through ExportBusinessData: it checks the statement as
 * the caller passed it, puts the filter's conditions in place of the marker, and only then lets
 * the database run the result. The conditions name their table by the alias of the type, so a
 * statement that replaces a built-in one must use the same alias. Nothing is kept between calls;
 * the functions work from their arguments alone.
 */
#include "databases/dataexports.h"

#include "databases/commondatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/errors.h"
#include "lib/money.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Each cash row's own tax type, in the words the program shows for it.
QString CashTaxTypeWords() {
  // The words come from TaxTypeToStr by way of the stored number, so the file and the screens
  // agree. A number outside the three types gives an empty text; without the ELSE it would give
  // NULL.
  QString cases = QStringLiteral("CASE cash.taxType");
  for (TTaxType type : {ttNone, ttExclude, ttInclude})
    cases +=
        QStringLiteral(" WHEN %1 THEN %2").arg(int(type)).arg(QuoteSqlText(TaxTypeToStr(type)));
  return cases + QStringLiteral(" ELSE '' END");
}

// The text after the blanks and comments that open AStatement.
QStringView AfterLeadingComments(QStringView AStatement) {
  for (;;) {
    AStatement = AStatement.trimmed();
    if (AStatement.startsWith(QLatin1String("/*"))) {
      const qsizetype end = AStatement.indexOf(QLatin1String("*/"), 2);
      if (end < 0) return {};
      AStatement = AStatement.mid(end + 2);
    } else if (AStatement.startsWith(QLatin1Char('#')) ||
               (AStatement.startsWith(QLatin1String("--")) &&
                (AStatement.size() == 2 || AStatement[2].unicode() <= 0x20))) {
      // Two dashes count as a comment only at the end of the text or before a blank or control
      // character, as MySQL reads them; "--1" is returned as it stands.
      const qsizetype end = AStatement.indexOf(QLatin1Char('\n'));
      if (end < 0) return {};
      AStatement = AStatement.mid(end + 1);
    } else {
      return AStatement;
    }
  }
}

}  // namespace

bool IsSingleSelect(const QString& AStatement) {
  // A comment the server runs ("/*! ... */") is code in disguise.
  if (AStatement.contains(QLatin1String("/*!")) ||
      AStatement.contains(QLatin1String("/*M!"), Qt::CaseInsensitive))
    return false;
  const QStringList statements = SplitSqlStatements(AStatement);
  if (statements.size() != 1) return false;
  // head is a view into the text held by statements, so the list has to outlive it.
  const QStringView head = AfterLeadingComments(statements.first());
  // The seventh character must not continue a word: "SELECT*" and "select 1" pass, "SELECTED" and
  // "SELECT_1" do not. A statement that opens with a bracket or WITH is refused as well.
  return head.left(6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
         (head.size() == 6 || !(head[6].isLetterOrNumber() || head[6] == QLatin1Char('_')));
}

QString ExportDataAlias(TExportDataType AType) {
  switch (AType) {
    case edtCustomer:
      return QStringLiteral("c");
    case edtSlip:
      return QStringLiteral("slip");
    case edtCash:
      return QStringLiteral("cash");
  }
  return QString();
}

QString ExportDefaultFileName(TExportDataType AType) {
  switch (AType) {
    case edtCustomer:
      return QStringLiteral("顧客データ.csv");
    case edtSlip:
      return QStringLiteral("伝票データ.csv");
    case edtCash:
      return QStringLiteral("現金データ.csv");
  }
  return QString();
}

QString BuiltInExportStatement(TExportDataType AType) {
  switch (AType) {
    case edtCustomer:
      // The contact subqueries make one row per customer and kind, joining several values with a
      // blank; joined directly, a customer with two phone numbers would appear twice. The outer
      // joins keep customers who have no contact, job or reason.
      return QStringLiteral(
          "SELECT s.code AS 顧客ID,CONCAT(c.familyName,' ',c.firstName) AS "
          "名前,CONCAT(c.kanaFamilyName,' ',c.kanaFirstName) AS "
          "かな,IF(c.sexuality>0,'女性','男性') "
          "AS 性別,c.birthday AS 誕生日,IF(c.postNo1<>'',CONCAT(c.postNo1,'-',postNo2),c.postNo2) "
          "AS "
          "郵便番号,c.address1 AS 住所1,c.address2 AS 住所2,t.value AS 電話番号,e.value AS "
          "メール,m1.name AS 職業,m2.name AS 来店動機, c.memo AS 備考,IF(c.deleted>0,'削除済','') "
          "AS 削除フラグ,c.updateTime AS 最終更新\r\nFROM customer c LEFT OUTER JOIN master m1 ON "
          "(m1.masterKey=c.jobKey) LEFT OUTER JOIN master m2 ON (m2.masterKey=c.reasonKey) LEFT "
          "OUTER JOIN customer_shop s ON (s.shopKey=c.shopKey AND s.customerKey=c.customerKey) "
          "LEFT OUTER JOIN (SELECT sourceKey,kind,GROUP_CONCAT(value SEPARATOR ' ') AS value FROM "
          "contact WHERE deleted=0 GROUP BY sourceKey,kind) t ON (c.customerKey=t.sourceKey AND "
          "t.kind=1) LEFT OUTER JOIN (SELECT sourceKey,kind,GROUP_CONCAT(value SEPARATOR ' ') AS "
          "value FROM contact WHERE deleted=0 GROUP BY sourceKey,kind) e ON "
          "(c.customerKey=e.sourceKey AND e.kind=2) \r\nWHERE c.customerID>0 <WHERE>\r\nORDER BY "
          "code");
    case edtSlip:
      // The join on shop is an inner one, so a slip whose shopKey matches no shop is left out.
      return QStringLiteral(
          "SELECT shop.name AS 店舗名,slip.slipID AS 伝票番号,slip.date AS "
          "日付,slip.techSalesWithoutTax AS 技術売上,slip.itemSalesWithoutTax AS "
          "店販売上,slip.totalSalesWithoutTax AS 総売上,slip.totalSalesTax AS "
          "税額,slip.totalSalesWithTax AS 税込総売上,slip.cashPayment AS "
          "現金売上,slip.creditPayment AS カード売上,slip.giftPayment AS 商品券売上,'税別' AS "
          "税種別, slip.taxRate AS 税率\r\nFROM slip,shop\r\nWHERE slip.deleted=0 AND "
          "slip.isPaid=1 AND slip.shopKey=shop.shopKey <WHERE>\r\nORDER BY "
          "shop.name,slip.date,slip.slipID");
    // Only rows with a direction below 0 are taken. A row without a matching master row stays,
    // with 分類 NULL, while one without a matching shop drops out.
    case edtCash:
      // Each row books its own tax type and rate: a fixed "税込" at 8 % sent rows of other
      // rates and types to the accountant wrong.
      return QStringLiteral(
                 "SELECT shop.name AS 部門名,cash.cashID AS 連番,cash.date AS 日付,cash.time AS "
                 "時刻, cash.price AS 金額,master.name AS 分類,%1 AS 税種別, cash.taxRate AS "
                 "税率,cash.memo AS 摘要\r\nFROM cash LEFT OUTER JOIN master ON "
                 "(cash.categoryKey=master.masterKey),shop\r\nWHERE cash.deleted=0 AND "
                 "cash.direction<0 AND cash.shopKey=shop.shopKey <WHERE>\r\nORDER BY cash.date, "
                 "cash.time")
          .arg(CashTaxTypeWords());
  }
  return QString();
}

QString ExportConditions(TExportDataType AType, const TExportFilter& AFilter) {
  const QString alias = ExportDataAlias(AType);
  QString conditions;
  // BETWEEN takes in both end days. The time of day is dropped, and month and day carry no leading
  // zero: 5 March 2024 becomes '2024-3-5'.
  if (AFilter.EnabledDate)
    conditions += QStringLiteral(" AND %1.date BETWEEN %2 AND %3")
                      .arg(alias, QuoteSqlText(ToQDate(AFilter.StartDate).toString(u"yyyy-M-d")),
                           QuoteSqlText(ToQDate(AFilter.EndDate).toString(u"yyyy-M-d")));
  if (!AFilter.ShopKey.isEmpty())
    conditions += QStringLiteral(" AND %1.shopKey=%2").arg(alias, QuoteSqlText(AFilter.ShopKey));
  return conditions;
}

QString ExportStatementWithConditions(const QString& AStatement, TExportDataType AType,
                                      const TExportFilter& AFilter) {
  QString statement = AStatement;
  const qsizetype at = statement.indexOf(QLatin1String("<WHERE>"));
  // 7 is the length of the marker. The inserted text begins with " AND", so the marker must follow
  // a condition inside the WHERE clause, as it does in the built-in statements.
  if (at >= 0) statement.replace(at, 7, ExportConditions(AType, AFilter));
  return statement;
}

int ExportBusinessData(TCommonDatabase& ADatabase, const QString& AFileName,
                       const QString& AStatement, TExportDataType AType,
                       const TExportFilter& AFilter, bool AIncludeFieldName) {
  // The statement may come from the company's settings, which the synchronisation carries
  // to every site: it may read, never change anything.
  if (!IsSingleSelect(AStatement))
    throw EApplicationError(
        QStringLiteral("設定「[SQL] Export_%1」の文は SELECT 文ひとつではないため実行できません")
            .arg(ExportDataAlias(AType)));
  // The conditions go in after the check; they consist of fixed text and values passed through
  // QuoteSqlText.
  return ADatabase.ExportData(AFileName, ExportStatementWithConditions(AStatement, AType, AFilter),
                              AIncludeFieldName);
}

}  // namespace pelok
