#pragma once
// The database class of customers: their memos, payments, shop figures, relationships,
// direct mails and saved searches.

#include "databases/masterdatabase.h"

namespace pelok {

class TCustomerDatabase : public TMasterDatabase {
 public:
  using TMasterDatabase::TMasterDatabase;
};

}  // namespace pelok
