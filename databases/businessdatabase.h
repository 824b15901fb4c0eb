#pragma once
// The database class of the shop's business records: backups, purchase orders, stock,
// workshops and staff schedules.

#include "databases/customerdatabase.h"

namespace pelok {

class TBusinessDatabase : public TCustomerDatabase {
 public:
  using TCustomerDatabase::TCustomerDatabase;
};

}  // namespace pelok
