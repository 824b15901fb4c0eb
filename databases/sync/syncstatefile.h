#pragma once
// The state file of a PC: what the programs of this PC last saw of their site's own count and
// the highest numbers its tool sent, kept beside the settings file, where no restore of the
// database takes them back. How a restore is told from it is syncrestorewatch.h.

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace pelok {

class TLocalSetting;

// What the programs of this PC last saw of the site's own count, in a file beside the
// settings file ("pelok_syncstate.ini"), which no restore of the database takes back. Kept
// for one database and update key; another pair reads as never seen.
class TSyncSeenCount {
 public:
  TSyncSeenCount(const QString& ASettingFile, const QString& ADatabase, const QString& AUpdateKey);
  ~TSyncSeenCount();
  TSyncSeenCount(const TSyncSeenCount&) = delete;
  TSyncSeenCount& operator=(const TSyncSeenCount&) = delete;
  // None: no program of this PC has seen the count yet (a new PC, a file lost); -1: seen, and
  // the site had no count.
  std::optional<qint64> Read() const;
  // Raises the count to AWrites (never lowers it); a count never seen is seen now.
  void Raise(qint64 AWrites);
  // Sets it: after a take-back the site counts what it took back.
  void Set(qint64 AWrites);
  // The highest number of each series that the tool sent to the central (syncnumbers.h),
  // and their raise after a pass.
  QHash<QString, qint64> Numbers() const;
  void RaiseNumbers(const QHash<QString, qint64>& ANumbers);
  QString FileName() const;

 private:
  std::unique_ptr<TLocalSetting> FFile;
  QString FOf;
};

}  // namespace pelok
