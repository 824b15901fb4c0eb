#pragma once
// Slips for the totals tests, written as rows (the totals read only the stored columns):
// company 12, shops 12_1 and 12_2, their staff, and slips whose figures are set directly.

#include <QString>
#include <QStringList>

#include "tests/support/storagefixture.h"

namespace pelok::test {

// One slip row with one service row of the same figures. Flags are the letters of the
// visit's kinds: T technical, I retail, N named, n new, r return, f fixed, F free,
// C claim, R next reserved, i introduced, c cut; a slip without V is not valid.
struct TTotalsSlip {
  TTotalsSlip(const QString& AKey, const QString& AShopKey, const QString& ADate,
              const QString& AStaffKey = QString(), const QString& AFlags = QString(),
              int ATechSales = 0, int AItemSales = 0, int ASexuality = 1)
      : Key(AKey),
        ShopKey(AShopKey),
        Date(ADate),
        StaffKey(AStaffKey),
        Flags(AFlags),
        TechSales(ATechSales),
        ItemSales(AItemSales),
        Sexuality(ASexuality) {}
  QString Key;
  QString ShopKey;
  QString Date;
  QString StaffKey;
  QString Flags;
  int TechSales = 0;  // without tax; with tax is 1.1 times
  int ItemSales = 0;
  int Sexuality = 1;
  QString CustomerKey;
  int NextDays = 0;
  int Aggregates = 0;
  QString IntroducedStaffKey;
  int Paid = 1;
  int Deleted = 0;
};

// Over the storage fixture, or over a screen fixture (TTotalsTestOf<TShellTest>) for the
// screens that read the same rows.
template <class TBase = TStorageTest>
class TTotalsTestOf : public TBase {
 protected:
  void AddShop(const QString& AKey, const QString& AName, const QString& AShortName,
               int ASortIndex) {
    Exec(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,shortName,sortIndex,kind,"
                        "deleted) VALUES (12,%1,'%2','%3','%4',%5,0,0)")
             .arg(AKey.section('_', 1).toInt())
             .arg(AKey, AName, AShortName)
             .arg(ASortIndex));
  }
  void AddStaff(const QString& AKey, int AID, const QString& AShopKey, int ASortIndex, int ADeleted,
                const QString& ARankKey = QString()) {
    Exec(
        QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,"
                       "shortName,sortIndex,rankKey,deleted) VALUES (12,%1,'%2','%3','姓%1','名%1',"
                       "'S%1',%4,'%5',%6)")
            .arg(AID)
            .arg(AKey, AShopKey)
            .arg(ASortIndex)
            .arg(ARankKey)
            .arg(ADeleted));
  }
  void AddMaster(const QString& AKey, const QString& AType, const QString& AName,
                 const QString& AParam1 = QString(), int AID = 1) {
    Exec(QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,name,param1,"
                        "deleted) VALUES (12,'%1',%2,'%3','%4','%5',0)")
             .arg(AType)
             .arg(AID)
             .arg(AKey, AName, AParam1));
  }
  static QString Flag(const TTotalsSlip& ASlip, QChar ALetter) {
    return ASlip.Flags.contains(ALetter) ? QStringLiteral("1") : QStringLiteral("0");
  }
  // The slip row, and a service row with the same figures when AService.
  void AddSlip(const TTotalsSlip& ASlip, bool AService = true) {
    const QString date = ASlip.Date;
    const QString ym = date.left(4) + date.mid(5, 2);
    const int tech = ASlip.TechSales;
    const int item = ASlip.ItemSales;
    const QString sales = QStringLiteral("%1,%2,%3,%4,%5,%6")
                              .arg(tech)
                              .arg(tech * 11 / 10)
                              .arg(item)
                              .arg(item * 11 / 10)
                              .arg(tech + item)
                              .arg((tech + item) * 11 / 10);
    const QString flags =
        QStringList{Flag(ASlip, 'V'), Flag(ASlip, 'C'), Flag(ASlip, 'T'), Flag(ASlip, 'I'),
                    Flag(ASlip, 'N'), Flag(ASlip, 'R'), Flag(ASlip, 'F'), Flag(ASlip, 'n'),
                    Flag(ASlip, 'r'), Flag(ASlip, 'f'), Flag(ASlip, 'c')}
            .join(',');
    const QString common = QStringLiteral("12,%1,'%2','%3','%4',%5,%6,%7,'%8',%9,%10,'%11',%12,")
                               .arg(ASlip.ShopKey.section('_', 1).toInt())
                               .arg(ASlip.ShopKey, ASlip.Key, date, date.left(4))
                               .arg(date.mid(5, 2).toInt())
                               .arg(ym)
                               .arg(ASlip.StaffKey)
                               .arg(ASlip.Sexuality)
                               .arg(ASlip.NextDays)
                               .arg(ASlip.CustomerKey)
                               .arg(ASlip.Paid);
    const QString columns = QStringLiteral(
        "companyID,shopID,shopKey,slipKey,date,y,m,ym,staffKey,sexuality,nextDays,customerKey,"
        "isPaid,techSalesWithoutTax,techSalesWithTax,itemSalesWithoutTax,itemSalesWithTax,"
        "totalSalesWithoutTax,totalSalesWithTax,isValid,isClaim,isTech,isItem,isNamed,"
        "isNextReserved,isFree,isNew,isReturn,isFixed,isCut,deleted");
    Exec(QStringLiteral("INSERT INTO slip(") + columns +
         QStringLiteral(",isIntroduced,introducedStaffKey,aggregates,isColor,isPerm,isTreatment,"
                        "isStraight,itemCount) VALUES (") +
         common + sales + ',' + flags + ',' + QString::number(ASlip.Deleted) + ',' +
         Flag(ASlip, 'i') + ",'" + ASlip.IntroducedStaffKey + "'," +
         QString::number(ASlip.Aggregates) + ",0,0,0,0,1)");
    if (AService)
      Exec(QStringLiteral("INSERT INTO slip_service(slipServiceKey,serviceKey,") + columns +
           QStringLiteral(") VALUES ('") + ASlip.Key + "_0','SERVICE_12_1'," + common + sales +
           ',' + flags + ',' + QString::number(ASlip.Deleted) + ')');
  }
  // A slip_item row of the slip (kind 0 technical, 1 retail).
  void AddItem(const TTotalsSlip& ASlip, int AIndex, int AKind, int AAggregates) {
    Exec(QStringLiteral("INSERT INTO slip_item(companyID,shopKey,slipKey,itemKey,kind,aggregates,"
                        "date,ym,salesWithoutTax,salesWithTax,deleted,isPaid) VALUES "
                        "(12,'%1','%2','%2_%3',%4,%5,'%6',%7,100,110,%8,%9)")
             .arg(ASlip.ShopKey, ASlip.Key)
             .arg(AIndex)
             .arg(AKind)
             .arg(AAggregates)
             .arg(ASlip.Date)
             .arg(ASlip.Date.left(4) + ASlip.Date.mid(5, 2))
             .arg(ASlip.Deleted)
             .arg(ASlip.Paid));
  }
  void AddStaffCount(const QString& AShopKey, const QString& ADate, const QString& AValue) {
    Exec(QStringLiteral("INSERT INTO shop_daily(companyID,shopID,date,dataType,value,shopKey,"
                        "deleted) VALUES (12,%1,'%2','STAFFCOUNT','%3','%4',0)")
             .arg(AShopKey.section('_', 1).toInt())
             .arg(ADate, AValue, AShopKey));
  }
  void Exec(const QString& ASQL) { this->FDatabase->ExecSQL(ASQL); }
  // The rows of a query on the slip database's connection (which sees its temporary
  // tables): columns joined by "/", rows by " | ", NULL as "-".
  QString Rows(const QString& ASQL) {
    const TQueryResult result = this->FDb->Select(ASQL);
    QStringList rows;
    for (int row = 0; row < result.RecordCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < result.FieldCount(); ++column)
        cells << (result.IsNull(row, column) ? QStringLiteral("-") : result.Text(row, column));
      rows << cells.join('/');
    }
    return rows.join(QStringLiteral(" | "));
  }
};

using TTotalsTest = TTotalsTestOf<>;

}  // namespace pelok::test
