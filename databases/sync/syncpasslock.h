#pragma once
// One pass of the synchronisation tool at a time per update key and database: every PC of a
// shop stamps with the same update key by default, and two tools that read and raise the
// same marks in turns would each take the other for a restored site. A pass holds a named
// server lock on the site's database and on the central one; a second tool finds it taken
// and leaves its pass out. The lock is held by a session of its own beside the copies, which
// a copy that loses its link (a row above the server's packet size drops it) never takes
// along; the server frees the lock of a tool that vanished with that session.

#include <QString>
#include <memory>

#include "databases/connectionparams.h"

namespace pelok {

class TDatabase;

class TSyncPassLock {
 public:
  // The lock of AUpdateKey in the database AParams name.
  TSyncPassLock(const TConnectionParams& AParams, const QString& AUpdateKey);
  ~TSyncPassLock();
  TSyncPassLock(const TSyncPassLock&) = delete;
  TSyncPassLock& operator=(const TSyncPassLock&) = delete;

  // Takes the lock without waiting: true when taken (or held already). False when another
  // session holds it; Holder() then names the address that session came from (empty when
  // the server does not say). Raises when the server cannot be asked.
  bool Take();
  // Gives the lock back; nothing when it is not held. Never raises: a session that was lost
  // took the lock with it.
  void Release();
  bool Held() const { return FHeld; }
  const QString& Holder() const { return FHolder; }
  // The lock's own connection: its ConnectError says why a Take could not ask.
  const TDatabase& Database() const { return *FDatabase; }

 private:
  std::unique_ptr<TDatabase> FDatabase;
  QString FName;
  QString FHolder;
  bool FHeld = false;
};

}  // namespace pelok
