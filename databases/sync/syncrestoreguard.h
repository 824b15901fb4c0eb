#pragma once
// The main program's side of a restored database (see syncrestorewatch.h, whose decision it shares
// with the tool): before it numbers a save it makes sure that its database did not go back
// to a backup while the central database holds this site's later rows. When it did, the rows
// are taken back from the central first (seconds), so a new record never draws a number that
// a record of the central holds and no save re-stamps an older copy; the user is told in
// Japanese. When the central cannot be reached, saving is refused with a message until it
// can; so it is on a PC that never saw the central's count of the site.
//
// It is the save gate (databases/savegate.h) of its database object: every write of a
// synchronised table passes it, a statement alone or a transaction. Only a workstation whose
// settings file names a central database (section SyncDatabase, as the synchronisation tool
// reads it) checks; the check before a save is one read of the site's own count in the local
// database.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "databases/savegate.h"
#include "databases/settings/syncsettings.h"
#include "databases/sync/syncrestorewatch.h"
#include "databases/sync/syncstatefile.h"

namespace pelok {

class TCustomIniFile;
class TDatabase;

class TSyncRestoreGuard : public TSaveGate {
 public:
  // What a notice tells: the rows are being taken back, they are back, or a save was
  // refused (the refusal is raised as well).
  enum TNoticeKind { nkTakingBack, nkTakenBack, nkRefused };
  // AMsg for the user and the log.
  using TNotice = std::function<void(const QString& AMsg, TNoticeKind AKind)>;

  // ASetting: the settings file both programs read, ASettingFile its path (the site's count
  // as this PC last saw it is kept beside it). ALocal: the program's connection to the
  // site's database.
  TSyncRestoreGuard(TCustomIniFile& ASetting, const QString& ASettingFile, TDatabase& ALocal,
                    TNotice AOnNotice);
  ~TSyncRestoreGuard() override;
  TSyncRestoreGuard(const TSyncRestoreGuard&) = delete;
  TSyncRestoreGuard& operator=(const TSyncRestoreGuard&) = delete;

  // Whether the settings name a central database apart from the local one.
  bool Active() const { return FActive; }
  // At the start: asks the central when it answers, and takes back at once what a restore
  // left there. Raises nothing: a refusal is told and the next save tries again.
  void Start();
  // The synchronised tables (and a statement that may write any).
  bool Guards(const QString& ATable) const override;
  // Before each write: EDatabaseError (a client error with the Japanese reason) while the
  // site's database is known to have gone back and its rows cannot be brought back yet, or
  // while this PC never saw the central's count of the site and the central does not answer.
  // A save of records that exist (not ANew) whose call brought rows back is refused too: they
  // were read from the older copy.
  void BeforeSave(bool ANew) override;
  // Rows taken back so far.
  qint64 TakenBack() const { return FTakenBack; }
  bool Restoring() const { return FWatch.Restoring(); }

 private:
  // Asks the central and acts on the decision; the rows taken back.
  qint64 Settle(qint64 ASite);
  // The rows taken back.
  qint64 TakeBack(TDatabase& ACentral, const TSyncRestoreDecision& ADecision);
  const QString& LockName();
  // Tells the user and raises the refusal of the save: AMsg whole, or AReason after the
  // text of a restored database.
  [[noreturn]] void RefuseWith(const QString& AMsg);
  [[noreturn]] void Refuse(const QString& AReason);
  // What the state file counted beyond what anything holds, set right.
  QString LostText(qint64 ALost) const;

  TCustomIniFile& FSetting;
  TDatabase& FLocal;
  TNotice FOnNotice;
  bool FActive = false;
  TSyncDatabaseSettings FDatabases;
  QStringList FTables;
  // The site's count as this PC last saw it.
  std::unique_ptr<TSyncSeenCount> FSeenCount;
  TSyncRestoreWatch FWatch;
  // The restore lock of the database the connection uses, read at its first use.
  QString FLockName;
  qint64 FTakenBack = 0;
  // The sites not heard from since a joint restore that ended with writes found nowhere.
  QStringList FUnheard;
};

}  // namespace pelok
