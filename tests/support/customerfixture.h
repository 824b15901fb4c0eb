#pragma once
// The fixture of the customer topic tests: new customers of shop 3 of company 12 (with a
// code at a shop when given) and slips of a customer written straight into the table.

#include <QString>
#include <memory>

#include "lib/customers.h"
#include "tests/support/storagefixture.h"

namespace pelok::test {

class TCustomerStorageTest : public TStorageTest {
 protected:
  std::unique_ptr<TCustomer> NewCustomer(const QString& AFamily, const QString& ACode = {},
                                         const QString& ACodeShopKey = QStringLiteral("12_3")) {
    auto customer = std::make_unique<TCustomer>();
    customer->SetShopID(3);
    customer->SetFamilyName(AFamily);
    customer->SetFirstName("花子");
    if (!ACode.isEmpty()) AddCode(*customer, ACode, ACodeShopKey);
    return customer;
  }
  static void AddCode(TCustomer& ACustomer, const QString& ACode, const QString& AShopKey) {
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey(AShopKey);
    entry->SetCode(ACode);
    ACustomer.Shops().Add(entry.release());
  }
  void AddSlip(const QString& AKey, const QString& ACustomerKey, const QString& ADate,
               const QString& AGeneration = {}) {
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,date,age,sexuality,generationKey,"
        "updateKey,deleted) VALUES ('" +
        AKey + "','" + ACustomerKey + "','" + ADate + "',0,-1," +
        (AGeneration.isEmpty() ? QString("NULL") : "'" + AGeneration + "'") + ",'OLD',0)");
  }
};

}  // namespace pelok::test
