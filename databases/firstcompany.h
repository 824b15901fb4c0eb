#pragma once
// The first start of a company on a fresh server: its databases with every table, one
// shop and the default masters, so that the program opens on something a salon can work
// with. Safe to run again: each part is made only when missing.

#include <QList>
#include <QString>

#include "databases/connectionparams.h"
#include "lib/shops.h"

namespace pelok {

struct TFirstCompanyResult {
  bool ShopAdded = false;      // the company had no shop; shop 1 was added
  bool MastersSeeded = false;  // the company had no SERVICE master; the defaults were written
  QList<int> AddedShopIDs;     // the shops added, in the order they were named
};

// A shop the company is to have: its name and kind.
struct TShopSpec {
  QString Name;
  TShopKind Kind = skBeauty;
};

// "NAME" (a salon, skBeauty) or "NAME:KIND" with KIND a kind's caption ("事務所", "美容",
// "理容", "複合店舗", "その他"). EApplicationError, in Japanese, for an empty name or an
// unknown kind.
TShopSpec ParseShopSpec(const QString& AText);

class TPelokDatabase;

// Writes the nine kinds of default masters of the account's company anew, each kind
// cleared first (so numbered from 1), in the order the later kinds need the earlier ones.
void SeedDefaultMasters(TPelokDatabase& ADb);

// The shop's name when the caller gives none.
QString DefaultFirstShopName();

// Creates the company database AParams.Database and the system database when missing
// (CreateDatabases) and brings an older company database to the current layout. Then, in
// one transaction: when the company has no SERVICE master (deleted ones count), the nine
// default-master seeders in their order; when it has no shop (deleted ones count), the
// shops of AShops numbered from 1 (without any, shop 1 "本店", a salon); when it has
// shops, each shop of AShops that no shop of the company (deleted ones aside) is named
// like, numbered after the highest shop ID. The rows already there are left as they are.
// A new shop offers the company's first service. Rows are stamped with the update key of
// shop 1. Errors raise EDatabaseError; a failed run leaves nothing half made.
TFirstCompanyResult PrepareFirstCompany(const TConnectionParams& AParams, int ACompanyID,
                                        const QList<TShopSpec>& AShops = {});

}  // namespace pelok
