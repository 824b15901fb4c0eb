/*
 * Brings a database to the point where a company has its default masters and a shop row.
 * PrepareFirstCompany creates the databases, connects, initializes and upgrades, and then fills in
 * what is missing within one transaction and under a lock. Shops are matched by name, so a second
 * run with the same list adds none again.
 */
#include "databases/firstcompany.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/databaseerrors.h"
#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/shops.h"

namespace pelok {

namespace {

const int FirstShopID = 1;

// The query takes :COMPANYID as its parameter and must have the count in its first cell.
int CountRows(TPelokDatabase& ADb, const QString& ASql) {
  const TQueryResult rows =
      ADb.Select(ASql, {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()}});
  return rows.RecordCount() > 0 ? rows.Value(0, 0).toInt() : 0;
}

// The key joins company and shop ID: company 5 and shop 2 give "5_2". If GetService finds no
// service, the shop is saved without one.
void AddShop(TPelokDatabase& ADb, int AShopID, const TShopSpec& ASpec) {
  TShop shop;
  shop.SetID(AShopID);
  shop.SetKey(QStringLiteral("%1_%2").arg(ADb.Account()->CompanyID()).arg(AShopID));
  shop.SetName(ASpec.Name);
  shop.SetShortName(ASpec.Name);
  shop.SetKind(ASpec.Kind);
  if (std::unique_ptr<TService> service = ADb.GetService(QString(), true)) {
    shop.ServiceKeys().Add(service->Key());
    shop.SetPrimaryServiceKey(service->Key());
  }
  ADb.SaveShop(&shop);
}

// The shops of AShops the company lacks, numbered after its highest shop ID; the IDs.
QList<int> AddMissingShops(TPelokDatabase& ADb, const QList<TShopSpec>& AShops) {
  // Deleted shops are read too, because their IDs stay taken while their names become free. With
  // shop 1 live and shop 3 deleted, the next shop gets ID 4 and may bear the name of shop 3.
  const TQueryResult rows = ADb.Select(
      QStringLiteral("SELECT shopID, name, deleted FROM shop WHERE companyID=:COMPANYID"),
      {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()}});
  int lastID = 0;
  QSet<QString> names;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    lastID = std::max(lastID, rows.Int(i, 0));
    if (rows.Int(i, 2) == 0) names.insert(rows.Text(i, 1));
  }
  QList<int> added;
  for (const TShopSpec& spec : AShops) {
    if (names.contains(spec.Name)) continue;
    AddShop(ADb, ++lastID, spec);
    // Keeps a name listed twice in AShops from being added twice.
    names.insert(spec.Name);
    added << lastID;
  }
  return added;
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

// Splits at the last colon, so a name may itself contain colons: "A:B:kind" gives the name "A:B".
// Without a colon the whole text is the name and the kind keeps its default.
TShopSpec ParseShopSpec(const QString& AText) {
  TShopSpec spec;
  const qsizetype colon = AText.lastIndexOf(QLatin1Char(':'));
  spec.Name = (colon < 0 ? AText : AText.left(colon)).trimmed();
  if (spec.Name.isEmpty())
    throw EApplicationError(QStringLiteral("店舗名が空です: 「%1」").arg(AText));
  if (colon < 0) return spec;
  const QString kind = AText.mid(colon + 1).trimmed();
  // Filled while searching, so when no kind matches it holds each caption for the error text.
  QStringList captions;
  for (int i = 0; i < ShopKindCount; ++i) {
    captions << GetShopKindCaption(static_cast<TShopKind>(i));
    if (captions.last() == kind) {
      spec.Kind = static_cast<TShopKind>(i);
      return spec;
    }
  }
  throw EApplicationError(
      QStringLiteral("店舗「%1」の種類「%2」はありません（%3 のどれかを指定してください）")
          .arg(spec.Name, kind, captions.join(QStringLiteral("、"))));
}

TFirstCompanyResult PrepareFirstCompany(const TConnectionParams& AParams, int ACompanyID,
                                        const QList<TShopSpec>& AShops) {
  CreateDatabases(AParams, AParams.Database);

  TAccount account;
  account.SetCompanyID(ACompanyID);
  account.SetShopID(FirstShopID);
  // Comes after both IDs are set, because the shop key is read from the account here.
  account.SetUpdateKey(account.ShopKey());
  TPelokDatabase db(&account, AParams, false);
  if (!db.Connected())
    throw ClientError(QStringLiteral("データベースに接続できません: ") + AParams.Database);
  db.Initialize();
  db.CheckUpgrade();

  TFirstCompanyResult result;
  db.RunInTransaction([&] {
    // The body can run again after a deadlock, and the result must not report shops of an attempt
    // that was rolled back.
    result = TFirstCompanyResult();
    // Two workstations preparing the company together count and seed one after the other.
    if (!db.GetLock(CreationLockName(AParams.Database), CreationLockSeconds))
      throw ClientError(QStringLiteral("他の端末が会社の初期データを作成しているため、"
                                       "待ちきれませんでした: ") +
                        AParams.Database);
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM master WHERE companyID=:COMPANYID "
                                     "AND masterType='SERVICE'")) == 0) {
      // The masters come before the shops because AddShop links each new shop to a service it
      // reads from them.
      SeedDefaultMasters(db);
      result.MastersSeeded = true;
    }
    // Deleted shops count as well, so a company that has deleted all its shops is not given the
    // default one again.
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM shop WHERE companyID=:COMPANYID")) ==
        0) {
      result.AddedShopIDs = AddMissingShops(
          db, AShops.isEmpty() ? QList<TShopSpec>{{DefaultFirstShopName(), skBeauty}} : AShops);
      result.ShopAdded = true;
    } else {
      result.AddedShopIDs = AddMissingShops(db, AShops);
    }
  });
  return result;
}

}  // namespace pelok
