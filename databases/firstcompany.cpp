#include "databases/firstcompany.h"

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/databaseerrors.h"
#include "databases/pelokdatabase.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/shops.h"

namespace pelok {

namespace {

const int FirstShopID = 1;

int CountRows(TPelokDatabase& ADb, const QString& ASql) {
  const TQueryResult rows =
      ADb.Select(ASql, {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()}});
  return rows.RecordCount() > 0 ? rows.Value(0, 0).toInt() : 0;
}

void AddFirstShop(TPelokDatabase& ADb, const QString& AName) {
  TShop shop;
  shop.SetID(FirstShopID);
  shop.SetKey(ADb.Account()->ShopKey());
  shop.SetName(AName);
  shop.SetShortName(AName);
  if (std::unique_ptr<TService> service = ADb.GetService(QString(), true)) {
    shop.ServiceKeys().Add(service->Key());
    shop.SetPrimaryServiceKey(service->Key());
  }
  ADb.SaveShop(&shop);
}

}  // namespace

void SeedDefaultMasters(TPelokDatabase& ADb) {
  // Cleared first, so a company whose earlier seeding was cut short (rows without the
  // service) gets every type once, numbered from 1.
  ADb.InsertDefaultReason(true);
  ADb.InsertDefaultJob(true);
  ADb.InsertDefaultAccess(true);
  ADb.InsertDefaultCycle(true);
  ADb.InsertDefaultGeneration(true);
  ADb.InsertDefaultService(true);
  ADb.InsertDefaultAggregate(true);
  ADb.InsertDefaultCategory(true, QString());
  ADb.InsertDefaultMenu(true, QString());
}

QString DefaultFirstShopName() {
  return QStringLiteral("本店");
}

TFirstCompanyResult PrepareFirstCompany(const TConnectionParams& AParams, int ACompanyID,
                                        const QString& AShopName) {
  CreateDatabases(AParams, AParams.Database);

  TAccount account;
  account.SetCompanyID(ACompanyID);
  account.SetShopID(FirstShopID);
  account.SetUpdateKey(account.ShopKey());
  TPelokDatabase db(&account, AParams, false);
  if (!db.Connected())
    throw ClientError(QStringLiteral("データベースに接続できません: ") + AParams.Database);
  db.Initialize();
  db.CheckUpgrade();

  TFirstCompanyResult result;
  db.RunInTransaction([&] {
    result = TFirstCompanyResult();
    // Two workstations preparing the company together count and seed one after the other.
    if (!db.GetLock(CreationLockName(AParams.Database), CreationLockSeconds))
      throw ClientError(QStringLiteral("他の端末が会社の初期データを作成しているため、"
                                       "待ちきれませんでした: ") +
                        AParams.Database);
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM master WHERE companyID=:COMPANYID "
                                     "AND masterType='SERVICE'")) == 0) {
      SeedDefaultMasters(db);
      result.MastersSeeded = true;
    }
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM shop WHERE companyID=:COMPANYID")) ==
        0) {
      AddFirstShop(db, AShopName);
      result.ShopAdded = true;
    }
  });
  return result;
}

}  // namespace pelok
