#pragma once
// The database class of slips and everything derived from them: detail rows, slip log,
// customer points and summaries, visit chains, rankings and scores.

#include "databases/businessdatabase.h"

namespace pelok {

class TSlipDatabase : public TBusinessDatabase {
 public:
  using TBusinessDatabase::TBusinessDatabase;
};

}  // namespace pelok
