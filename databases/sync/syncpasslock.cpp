#include "databases/sync/syncpasslock.h"

#include "databases/database.h"
#include "databases/sync/syncmarkrows.h"

namespace pelok {

TSyncPassLock::TSyncPassLock(const TConnectionParams& AParams, const QString& AUpdateKey)
    : FDatabase(std::make_unique<TDatabase>(AParams, false)),
      // A site and a central database on one server must not share one.
      FName(SyncPassLockName(AParams.Database, AUpdateKey)) {}

TSyncPassLock::~TSyncPassLock() {
  Release();
}

bool TSyncPassLock::Take() {
  if (FHeld) return true;
  FHolder.clear();
  FHeld = FDatabase->GetLock(FName, 0);
  if (FHeld) return true;
  // The address as the server saw it, without the port of that session.
  const TQueryResult holder =
      FDatabase->Select(QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST "
                                       "WHERE ID=IS_USED_LOCK(:NAME)"),
                        {{QStringLiteral("NAME"), FName}});
  FHolder = holder.IsEmpty() ? QString() : holder.Text(0, 0);
  if (FHolder.contains(QLatin1Char(':'))) FHolder = FHolder.section(QLatin1Char(':'), 0, -2);
  return false;
}

void TSyncPassLock::Release() {
  if (!FHeld) return;
  FHeld = false;
  try {
    FDatabase->ReleaseLock(FName);
  } catch (...) {
    // The link broke as the lock went back: the session and its lock are gone. Said once
    // more, the connection counts the lock as given back and makes a new session.
    try {
      FDatabase->ReleaseLock(FName);
    } catch (...) {
    }
  }
}

}  // namespace pelok
