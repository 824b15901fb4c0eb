#include "databases/transactionscope.h"

#include <exception>

#include "databases/connection.h"
#include "databases/database.h"

namespace pelok {

TTransactionScope::TTransactionScope(TDatabase& ADatabase)
    : FDatabase(ADatabase), FConnection(ADatabase.Link()), FUncaught(std::uncaught_exceptions()) {
  // Before the outermost scope only: what must come before a save (rows brought back to a
  // database restored from a backup) commits on its own, never inside the save's transaction.
  if (FConnection.ScopeDepth() == 0) FDatabase.Gate(nullptr);
  FConnection.EnterScope();
}

TTransactionScope::~TTransactionScope() noexcept(false) {
  FConnection.LeaveScope(std::uncaught_exceptions() <= FUncaught);
}

bool TTransactionScope::Outermost() const {
  return FConnection.ScopeDepth() == 1;
}

long long TTransactionScope::ExecCommitting(const QString& ABatch) {
  FDatabase.Trace(ABatch);
  return FConnection.ExecCommitting(ABatch);
}

}  // namespace pelok
