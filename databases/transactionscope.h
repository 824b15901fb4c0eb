#pragma once
// One transaction scope: opened on a database object, it commits when it ends normally
// and rolls back when it ends by an exception. A scope opened inside another (on the same
// connection) joins it: only the outermost commits, so a save can call writers that open
// scopes of their own. Named locks taken inside are held until the outermost ends and are
// released there in every case. Reruns after a deadlock belong to the outermost level:
// see TDatabase::RunInTransaction.

#include <QString>

namespace pelok {

class TConnection;
class TDatabase;

class TTransactionScope {
 public:
  explicit TTransactionScope(TDatabase& ADatabase);
  // Commits (outermost) when no exception is on its way; a failing commit raises.
  ~TTransactionScope() noexcept(false);
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;

  bool Outermost() const;
  // Runs the scope's last batch. In the outermost scope the commit and the release of
  // its locks go in the same round trip; nothing may be sent in this scope afterwards.
  long long ExecCommitting(const QString& ABatch);

 private:
  TDatabase& FDatabase;
  TConnection& FConnection;
  int FUncaught;
};

}  // namespace pelok
