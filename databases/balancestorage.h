#pragma once
// The customers' open deferred payments (後払い) of a term and their settling: the money of
// a settled payment is cash sales of the payment's own shop, booked in the same
// transaction as the payments it settles.

#include <QString>

#include "databases/queryresult.h"
#include "lib/datetime.h"

namespace pelok {

class TPelokDatabase;
class TDatabase;

// Per customer with open deferred payments in the term (of one shop, or all for an empty
// key): customerKey, customerName, minDate, maxDate, cnt, price; by the first date.
TQueryResult LoadOpenAfterPaymentSummary(TDatabase& ADatabase, const QString& AShopKey,
                                         TDate AStartDate, TDate AEndDate);
// The open deferred payments themselves (every column) with customerName, by customer and
// date.
TQueryResult LoadOpenAfterPayments(TDatabase& ADatabase, const QString& AShopKey, TDate AStartDate,
                                   TDate AEndDate);

// Settles exactly the customer's open deferred payments of the term (of AShopKey's shop, or
// of every shop for an empty key), paid today, and books their money as one cash sales
// entry per shop (related to the customer, with AMemo), all in one transaction: a failure
// leaves every payment open and nothing booked. Nothing is booked when nothing was open.
// The amount settled.
qint64 SettleOpenAfterPayments(TPelokDatabase& ADatabase, const QString& ACustomerKey,
                               const QString& AShopKey, TDate AStartDate, TDate AEndDate,
                               const QString& AMemo);

}  // namespace pelok
