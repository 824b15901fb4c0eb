#pragma once
// The SQL files of the schema (databases/schema), compiled into the program. Files
// named all_*.sql make the tables every database has, company_*.sql those of a company
// database, system_*.sql those of the system database and system_seed*.sql its seed
// rows; each file is one batch of statements. upgrade_<table>.sql holds a table as it was
// introduced, which only the in-place upgrade creates (databases/upgradetables.h); the
// creation of databases never runs those.

#include <vector>

namespace pelok {

struct TSchemaFile {
  const char* Name;
  const char* Text;
};

// Every file, in name order.
const std::vector<TSchemaFile>& SchemaFiles();

}  // namespace pelok
