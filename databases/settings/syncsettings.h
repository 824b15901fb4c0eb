#pragma once
// The settings of the synchronisation tool, each key and its default written once: its own
// keys of the section SyncDatabase (what it copies, in which directions, how often) and the
// two databases it joins. The local database and the update key are read as the main program
// reads them (ReadAccountSettings), so both programs open the same database and stamp alike.

#include <QString>
#include <QStringList>

#include "databases/connectionparams.h"

namespace pelok {

class TCustomIniFile;

// Bits of the actions value.
inline constexpr int SyncActionDownload = 1;
inline constexpr int SyncActionUpload = 2;

// The minutes between passes (SyncInterval) and between two comparisons of both sides whole
// (CompareInterval): their defaults and the ranges a stored value must keep. A site may copy
// every few days: any interval an int holds is taken.
inline constexpr int SyncIntervalMinutes = 3;
inline constexpr int SyncIntervalMaxMinutes = 2147483647;
inline constexpr int SyncCompareMinutes = 1440;
inline constexpr int SyncCompareMaxMinutes = 10080;
// The minutes a site restored together with the central waits for the other sites to give its
// rows back (RestoreWait), and their range.
inline constexpr int SyncRestoreWaitDefaultMinutes = 10;
inline constexpr int SyncRestoreWaitMaxMinutes = 1440;

// The tables copied when the settings name none, in this order.
QStringList DefaultSyncTables();

// SyncDatabase/Actions, SyncInterval, CompareInterval, RestoreWait, SyncTables.
struct TSyncSettings {
  int Actions = SyncActionDownload | SyncActionUpload;
  qint64 IntervalMS = qint64(SyncIntervalMinutes) * 60000;
  qint64 CompareIntervalMS = qint64(SyncCompareMinutes) * 60000;
  qint64 RestoreWaitMS = qint64(SyncRestoreWaitDefaultMinutes) * 60000;
  // Comma text.
  QString SyncTables = DefaultSyncTables().join(QLatin1Char(','));
  // A Japanese line for each interval that is no whole number of minutes within its range:
  // its default is used instead.
  QStringList Problems;

  QStringList Tables() const;
  int IntervalMinutes() const { return static_cast<int>(IntervalMS / 60000); }
};
TSyncSettings ReadSyncSettings(const TCustomIniFile& AIni);
// RestoreWait alone, with its problem: what the main program reads of these keys (the other
// fields keep their defaults).
TSyncSettings ReadSyncRestoreSettings(const TCustomIniFile& AIni);
// What the settings dialog chooses: Actions and SyncInterval.
void WriteSyncChoiceSettings(TCustomIniFile& AIni, const TSyncSettings& AValue);

// The databases the tool joins.
struct TSyncDatabaseSettings {
  // SyncDatabase's lines as connection parameters (missing ones take the connection's
  // defaults).
  TConnectionParams Central;
  // Whether SyncDatabase names a server and a database itself: without both there is no
  // central database.
  bool CentralNamed = false;
  // The company database the main program of this workstation opens.
  TConnectionParams Local;
  // The key the main program stamps this workstation's rows with.
  QString UpdateKey;
  // A Japanese line for each of Account/CompanyID and ShopID that the update key or the
  // database is made from and that is no positive whole number (a shop missing where no
  // update key is stored too): the key would be no shop's, and nothing of the site's copied.
  QStringList AccountProblems;

  // The central database is named and is not the local one (server, port or name differ).
  bool CentralApart() const;
};
TSyncDatabaseSettings ReadSyncDatabaseSettings(const TCustomIniFile& AIni);

}  // namespace pelok
