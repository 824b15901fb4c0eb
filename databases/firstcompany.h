#pragma once
// The first start of a company on a fresh server: its databases with every table, one
// shop and the default masters, so that the program opens on something a salon can work
// with. Safe to run again: each part is made only when missing.

#include <QString>

#include "databases/connectionparams.h"

namespace pelok {

struct TFirstCompanyResult {
  bool ShopAdded = false;      // the company had no shop; shop 1 was added
  bool MastersSeeded = false;  // the company had no SERVICE master; the defaults were written
};

class TPelokDatabase;

// Writes the nine kinds of default masters of the account's company anew, each kind
// cleared first (so numbered from 1), in the order the later kinds need the earlier ones.
void SeedDefaultMasters(TPelokDatabase& ADb);

// The shop's name when the caller gives none.
QString DefaultFirstShopName();

// Creates the company database AParams.Database and the system database when missing
// (CreateDatabases) and brings an older company database to the current layout. Then, in
// one transaction: when the company has no SERVICE master (deleted ones count), the nine
// default-master seeders in their order; when it has no shop (deleted ones count), shop 1
// named AShopName offering the company's first service. Rows are stamped with the update
// key of shop 1. Errors raise EDatabaseError; a failed run leaves nothing half made.
TFirstCompanyResult PrepareFirstCompany(const TConnectionParams& AParams, int ACompanyID,
                                        const QString& AShopName = DefaultFirstShopName());

}  // namespace pelok
