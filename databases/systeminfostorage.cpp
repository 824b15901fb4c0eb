/*
 * Reads figures about the server, its schemas and one company's devices, each function sending one
 * statement through the TDatabase it is given. No state is kept between calls, so they can be made
 * in any order. The schema name and the company number travel as bound parameters.
 * TableExportStatement differs from the rest: it runs nothing and returns text into which the
 * checked table name has been joined, leaving the execution to its caller.
 */
#include "databases/systeminfostorage.h"

#include "databases/database.h"
#include "databases/sqlmarkers.h"
#include "lib/sqltext.h"

namespace pelok {

QString GetServerVersion(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SELECT version()")).Text(0, 0);
}

QString GetConnectionUser(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SELECT USER()")).Text(0, 0);
}

// Each table is rounded down to whole KiB before the sum: two tables of 1600 bytes count 1 + 1 =
// 2, although 3200 bytes together hold 3 KiB. Without GROUP BY there is one row even for a schema
// without tables, with tableCount 0 and dataSize NULL. Index space is not part of dataSize.
TQueryResult SelectDatabaseSize(TDatabase& ADatabase, const QString& ADbName) {
  CheckSqlIdentifier(ADbName, QStringLiteral("データベース名"));
  return ADatabase.Select(
      QStringLiteral("SELECT COUNT(table_name) AS tableCount,SUM(floor(data_length/1024)) AS "
                     "dataSize FROM information_schema.tables WHERE table_schema=:SCHEMA"),
      {{QStringLiteral("SCHEMA"), ADbName}});
}

// Rounds dataSize per table just as SelectDatabaseSize does, so the column adds up to that
// function's total. For InnoDB tables table_rows is an estimate of the server, not an exact count.
TQueryResult SelectTableSizes(TDatabase& ADatabase, const QString& ADbName) {
  CheckSqlIdentifier(ADbName, QStringLiteral("データベース名"));
  return ADatabase.Select(
      QStringLiteral("SELECT table_name AS tableName,table_rows AS records,"
                     "floor(data_length/1024) AS dataSize,floor(index_length/1024) AS indexSize "
                     "FROM information_schema.tables WHERE table_schema=:SCHEMA "
                     "ORDER BY table_name"),
      {{QStringLiteral("SCHEMA"), ADbName}});
}

TQueryResult SelectCompanyDevices(TDatabase& ADatabase, int ACompanyID) {
  return ADatabase.Select(QStringLiteral("SELECT device.* FROM device WHERE "
                                         "device.companyID=:COMPANY AND device.deleted=0 "
                                         "ORDER BY globalIP"),
                          {{QStringLiteral("COMPANY"), ACompanyID}});
}

QString TableExportStatement(const QString& ATableName) {
  // A table name cannot be bound as a parameter, so the check has to come before the name is
  // joined into the text.
  CheckSqlIdentifier(ATableName, QStringLiteral("テーブル名"));
  if (ATableName != QLatin1String("slip")) return QStringLiteral("SELECT * FROM ") + ATableName;
  // The fixed list does not follow the table: a column added to slip is exported only once it is
  // named here too. NULL AS etc keeps that column in the result without its contents.
  return QStringLiteral(
      "SELECT companyID,shopID,slipID,shopKey,slipKey,parentKey,status,date,y,m,ym,dayOfWeek,"
      "registCustomer,customerShopID,customerID,customerKey,customerType,customerName,"
      "customerCode,sexuality,age,visitTime,startTime,finishTime,paidTime,leaveTime,stayMinutes,"
      "workMinutes,staffKey,namedStaffKey,mainStaffKey,continuousCount,primaryServiceKey,"
      "techPriceWithoutTax,techPriceTax,techPriceWithTax,itemPriceWithoutTax,itemPriceTax,"
      "itemPriceWithTax,totalPriceWithoutTax,totalPriceTax,totalPriceWithTax,"
      "techSalesWithoutTax,techSalesTax,techSalesWithTax,itemSalesWithoutTax,itemSalesTax,"
      "itemSalesWithTax,totalSalesWithoutTax,totalSalesTax,totalSalesWithTax,techOffWithoutTax,"
      "techOffWithTax,itemOffWithoutTax,itemOffWithTax,totalOffWithoutTax,totalOffWithTax,"
      "techCostWithoutTax,techCostWithTax,itemCostWithoutTax,itemCostWithTax,"
      "totalCostWithoutTax,totalCostWithTax,techProfitWithoutTax,techProfitWithTax,"
      "itemProfitWithoutTax,itemProfitWithTax,totalProfitWithoutTax,totalProfitWithTax,pointOff,"
      "specialOff,adjustment,slipOffWithoutTax,slipOffWithTax,payment,paymentStatus,"
      "paymentTypes,cashPayment,creditPayment,giftPayment,elsePayment,beforePayment,"
      "afterPayment,received,balance,creditKey,giftKey,elseKey,beforeKey,afterKey,paidDate,"
      "pointOffType,specialOffType,taxRate,roundType,fractionType,taxCalcMethod,slipStaffKey,"
      "lockStatus,sourceKey,reserveKey,nextReserveKey,nextReserveInfo,lastKey,lastDate,"
      "lastStaffKey,lastNamedStaffKey,lastDays,nextKey,nextDate,nextStaffKey,nextNamedStaffKey,"
      "nextDays,serviceCount,techCount,itemCount,isPaid,isValid,isClaim,isTech,isItem,isNamed,"
      "isIntroduced,isReserved,isNextReserved,isFree,isNew,isReturn,isFixed,isCut,isColor,"
      "isPerm,isTreatment,isStraight,aggregates,introducedKind,introducedCustomerKey,"
      "introducedStaffKey,introducedShopKey,memberTypeKey,rankKey,jobKey,reasonKey,"
      "generationKey,memo,tags,workKeys,NULL AS etc,deleted,updateKey,registerTime,updateTime FROM "
      "slip");
}

}  // namespace pelok
