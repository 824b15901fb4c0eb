#pragma once
// The cash book screens on the front desk fixture: shops 12_3 (the workstation's) and
// 12_2, two expense categories and one income category, a dealer; the clock stands at
// 2024-06-14 10:00. Entries and coin counts are written as rows.

#include "lib/cashitems.h"
#include "lib/coincounts.h"
#include "lib/companies.h"
#include "tests/ui/front/frontscreenfixture.h"

namespace pelok::test {

class TCashScreenTest : public TFrontScreenTest {
 protected:
  void SetUp() override {
    TFrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 6, 14, 10, 0, 0, 0));
    for (const auto& [name, direction] :
         {std::pair{"消耗品費", -1}, std::pair{"交通費", -1}, std::pair{"雑収入", 1}}) {
      TCashCategory category;
      category.SetName(QString::fromUtf8(name));
      category.SetDirection(TCashDirection(direction));
      FDb->SaveMaster(&category);
      FCategories << category.Key();
    }
    TDealer dealer;
    dealer.SetName("文具店");
    FDb->SaveDealer(&dealer);
    FDealer = dealer.Key();
  }

  // An entry; AWithTax is its amount with tax (the amount as typed when not given).
  void AddCash(const QString& AShop, const QString& ADate, TCashKind AKind, int ADirection,
               int APrice, int AWithTax = -1, const QString& ACategory = QString(), int ATime = 900,
               double ARate = 0.1) {
    ++FCashID;
    const int withTax = AWithTax < 0 ? APrice : AWithTax;
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,direction,cashKind,date,"
            "time,price,priceWithoutTax,priceTax,priceWithTax,taxType,taxRate,categoryKey,"
            "dealerKey,memo,y,m,ym,deleted) VALUES (12,%1,%2,'%3','CASH_%3_%2',%4,%5,'%6',%7,"
            "%8,%9,%10,%11,%12,%13,'%14','','',2024,6,202406,0)")
            .arg(AShop.section('_', 1).toInt())
            .arg(FCashID)
            .arg(AShop)
            .arg(ADirection)
            .arg(int(AKind))
            .arg(ADate)
            .arg(ATime)
            .arg(APrice)
            .arg(qRound(withTax / (1 + ARate)))
            .arg(withTax - qRound(withTax / (1 + ARate)))
            .arg(withTax)
            .arg(AWithTax < 0 ? int(ttInclude) : int(ttExclude))
            .arg(ARate)
            .arg(ACategory));
  }
  // Coin counts of a shop's day worth AYen in 10000 yen notes and 100 yen coins.
  void AddCoins(const QString& AShop, const QString& ADate, int AYen) {
    TCoinCounts counts = ClearCoinCounts();
    counts[mk10000] = AYen / 10000;
    counts[mk100] = (AYen % 10000) / 100;
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO shop_daily(companyID,shopID,date,dataType,dataSubType,"
                       "shopKey,value,deleted) VALUES (12,%1,'%2','COINCOUNT','','%3','%4',0)")
            .arg(AShop.section('_', 1).toInt())
            .arg(ADate)
            .arg(AShop)
            .arg(CoinCountsToStr(counts)));
  }
  void SetManagedByDay(bool AValue) {
    FApplicationSetting->WriteBool("Cash", "ManagedByDay", AValue);
  }

  QStringList FCategories;
  QString FDealer;
  int FCashID = 0;
};

}  // namespace pelok::test
