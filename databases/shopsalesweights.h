#pragma once
// The sales weights of a run of a shop's days, read in one statement: what
// TCommonDatabase::GetShopSalesWeight(shop, day) gives for each day.

#include <QList>

#include "lib/datetime.h"

namespace pelok {

class TCommonDatabase;
class TShop;

// ADays weights from AFrom on.
QList<double> GetShopSalesWeights(TCommonDatabase& ADatabase, const TShop& AShop, TDate AFrom,
                                  int ADays);

}  // namespace pelok
