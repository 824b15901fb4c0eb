#pragma once
// The database log: every accepted entry becomes a row of the company's table "log", so
// that the events of all workstations can be read in one place. It keeps no lines.

#include <memory>

#include "lib/logs.h"

namespace pelok {

class TAccount;
class TCommonDatabase;

class TApplicationLog : public TLog {
 public:
  // A database object of its own on the shared connection, freed with the log.
  explicit TApplicationLog(TAccount* AAccount);
  // Uses ADatabase and its account without owning them.
  explicit TApplicationLog(TCommonDatabase* ADatabase);
  ~TApplicationLog() override;

  TAccount* Account() const { return FAccount; }

  // Entries above Level, or any entry while disabled, write nothing. A lost connection is
  // opened again first; an error of the insert reaches the caller.
  int AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) override;

 private:
  TCommonDatabase* FDb = nullptr;
  std::unique_ptr<TCommonDatabase> FOwnDatabase;
  TAccount* FAccount = nullptr;
};

}  // namespace pelok
