#pragma once
// The database class of the master data: master items, menus and menu sheets, shops,
// staff, dealers, tax rates, calendars, system masters and postal codes.

#include "databases/commondatabase.h"

namespace pelok {

class TMasterDatabase : public TCommonDatabase {
 public:
  using TCommonDatabase::TCommonDatabase;
};

}  // namespace pelok
