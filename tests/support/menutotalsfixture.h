#pragma once
// Technique and retail lines for the menu totals: two totals categories (bits 1 and 2), a
// menu category and two menus, and slip item rows written directly.

#include <QString>

namespace pelok::test {

template <class TBase>
class TMenuTotalsFixture : public TBase {
 protected:
  void AddMenuMasters() {
    this->AddMaster("AGGREGATE_12_1", "AGGREGATE", "カット", "1", 1);
    this->AddMaster("AGGREGATE_12_2", "AGGREGATE", "カラー", "2", 2);
    this->AddMaster("CATEGORY_12_1", "CATEGORY", "ヘア", QString(), 1);
    this->Exec(
        "INSERT INTO "
        "menu(companyID,menuID,menuKey,name,categoryKey,sortIndex,kind,taxRate,deleted) "
        "VALUES (12,1,'MENU_12_1','カット','CATEGORY_12_1',1,0,NULL,0),"
        "(12,2,'MENU_12_2','カラー','CATEGORY_12_1',2,0,0.08,0)");
  }
  // A paid line of slip AKey on ADate by AStaffKey, of menu AMenuKey.
  void AddLine(const QString& AKey, const QString& ADate, const QString& AStaffKey,
               const QString& AMenuKey, int AKind, int AAggregates, int ASales, int ACount = 1,
               const QString& AShopKey = QStringLiteral("12_1")) {
    this->Exec(
        QStringLiteral("INSERT INTO slip_item(companyID,shopKey,slipKey,itemKey,menuKey,kind,"
                       "categoryKey,aggregates,count,date,ym,salesWithoutTax,salesWithTax,"
                       "staffKey,deleted,isPaid) VALUES (12,'%1','%2','%2_%3','%3',%4,"
                       "'CATEGORY_12_1',%5,%6,'%7',%8,%9,%10,'%11',0,1)")
            .arg(AShopKey, AKey, AMenuKey)
            .arg(AKind)
            .arg(AAggregates)
            .arg(ACount)
            .arg(ADate)
            .arg(ADate.left(4) + ADate.mid(5, 2))
            .arg(ASales)
            .arg(ASales * 11 / 10)
            .arg(AStaffKey));
  }
  // The share of menu AMenuKey of slip AKey served by AStaffKey.
  void AddMenuStaff(const QString& AKey, const QString& ADate, const QString& AStaffKey,
                    const QString& AMenuKey, int AKind, int AAggregates, int ASales) {
    this->Exec(
        QStringLiteral("INSERT INTO slip_itemstaff(companyID,shopKey,slipKey,staffKey,count,"
                       "salesWithoutTax,salesWithTax,menuKey,menuKind,aggregates,categoryKey,"
                       "isPaid,date,deleted) VALUES (12,'12_1','%1','%2',NULL,%3,%4,'%5',%6,"
                       "%7,'CATEGORY_12_1',1,'%8',0)")
            .arg(AKey, AStaffKey)
            .arg(ASales)
            .arg(ASales * 11 / 10)
            .arg(AMenuKey)
            .arg(AKind)
            .arg(AAggregates)
            .arg(ADate));
  }
};

}  // namespace pelok::test
