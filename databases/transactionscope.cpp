#include "databases/transactionscope.h"

#include <exception>

#include "databases/connection.h"
#include "databases/database.h"

namespace pelok {

TTransactionScope::TTransactionScope(TDatabase& ADatabase)
    : FDatabase(ADatabase), FConnection(ADatabase.Link()), FUncaught(std::uncaught_exceptions()) {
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
