#include "databases/sync/syncmarks.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>

#include "databases/database.h"
#include "databases/databaseerrors.h"
#include "databases/settings/localsettings.h"

namespace pelok {

namespace {

// The section of the setting rows that hold what a site last saw of the central's counts;
// without stamps, so no copy reads them.
const QString SyncMarksSeenSection = QStringLiteral("SyncSeen");
// The section of the state file that holds the site's count as this PC last saw it.
const QString SyncMarksStateSection = QStringLiteral("SyncState");
// The section of the counts themselves (syncstorage.cpp writes them).
const QString SyncMarksCountSection = QStringLiteral("SyncMark");

QString SyncMarksLockName(TDatabase& ALocal) {
  // Locks are server-wide: the database's name keeps two companies apart. The server takes
  // names of up to 64 characters.
  const QString name = QStringLiteral("pelok.%1.syncrestore").arg(ALocal.DatabaseName());
  if (name.size() <= 64) return name;
  return QStringLiteral("pelok.") +
         QString::fromLatin1(
             QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Copies from ASource to ADestination the rows of ATable (AUpdateKey's with AOwn, else the
// other sites') that the comparison of both sides finds different under ARule. The rows
// written; a row refused lands in AFailures.
qint64 SyncMarksCopyDifferent(TDatabase& ASource, TDatabase& ADestination, const TSyncTable& ATable,
                              const QString& AUpdateKey, bool AOwn, TSyncRule ARule,
                              QList<TSyncFailure>& AFailures) {
  qint64 written = 0;
  SyncCompareRows(
      ASource, ADestination, ATable, AUpdateKey, AOwn,
      [&](const QList<QStringList>& AKeys) {
        written += SyncWriteRows(ADestination, ATable,
                                 SyncReadKeyedRows(ASource, ATable, AUpdateKey, AOwn, AKeys),
                                 AFailures, ARule)
                       .Written();
      },
      ARule);
  return written;
}

}  // namespace

TSyncSeenCount::TSyncSeenCount(const QString& ASettingFile, const QString& ADatabase,
                               const QString& AUpdateKey)
    : FFile(std::make_unique<TLocalSetting>(QFileInfo(ASettingFile).absolutePath() +
                                            QStringLiteral("/pelok_syncstate.ini"))),
      FOf(ADatabase + QLatin1Char(' ') + AUpdateKey) {}

TSyncSeenCount::~TSyncSeenCount() = default;

qint64 TSyncSeenCount::Read() const {
  if (FFile->ReadString(SyncMarksStateSection, QStringLiteral("Of"), QString()) != FOf) return -1;
  return FFile->ReadString(SyncMarksStateSection, QStringLiteral("Writes"), QStringLiteral("-1"))
      .toLongLong();
}

void TSyncSeenCount::Raise(qint64 AWrites) {
  if (AWrites > Read()) Set(AWrites);
}

void TSyncSeenCount::Set(qint64 AWrites) {
  FFile->WriteString(SyncMarksStateSection, QStringLiteral("Of"), FOf);
  FFile->WriteString(SyncMarksStateSection, QStringLiteral("Writes"), QString::number(AWrites));
}

bool TSyncMarks::SiteRestored(qint64 ALocal, qint64 ACentral, qint64 ARemembered) {
  return (ACentral >= 0 && ALocal < ACentral) || (ARemembered >= 0 && ALocal < ARemembered);
}

bool TSyncMarks::CentralHoldsAll(qint64 ACentral, qint64 ARemembered) {
  return ACentral >= ARemembered;
}

QStringList TSyncMarks::CentralBehind(const QHash<QString, qint64>& ASeen,
                                      const QHash<QString, TSyncMark>& ACentral) {
  QStringList result;
  for (auto seen = ASeen.constBegin(); seen != ASeen.constEnd(); ++seen)
    if (seen.value() > 0 && ACentral.value(seen.key()).Writes < seen.value()) result << seen.key();
  std::sort(result.begin(), result.end());
  return result;
}

QHash<QString, qint64> TSyncMarks::Raised(QHash<QString, qint64> ASeen,
                                          const QHash<QString, TSyncMark>& ACentral) {
  for (auto mark = ACentral.constBegin(); mark != ACentral.constEnd(); ++mark)
    if (mark->Writes > ASeen.value(mark.key(), -1)) ASeen.insert(mark.key(), mark->Writes);
  return ASeen;
}

QHash<QString, qint64> SyncReadSeenMarks(TDatabase& ALocal) {
  const QHash<QString, QString> values = SyncReadSection(ALocal, SyncMarksSeenSection);
  QHash<QString, qint64> result;
  for (auto value = values.constBegin(); value != values.constEnd(); ++value)
    result.insert(value.key(), value.value().toLongLong());
  return result;
}

void SyncWriteSeenMarks(TDatabase& ALocal, const QHash<QString, qint64>& ASeen) {
  if (ASeen.isEmpty()) return;
  QStringList rows;
  TSqlParams params{{QStringLiteral("SECTION"), SyncMarksSeenSection}};
  int i = 0;
  for (auto seen = ASeen.constBegin(); seen != ASeen.constEnd(); ++seen, ++i) {
    rows << QStringLiteral("(0,0,:SECTION,:K%1,:V%1)").arg(i);
    params.append({QStringLiteral("K%1").arg(i), seen.key()});
    params.append({QStringLiteral("V%1").arg(i), QString::number(seen.value())});
  }
  ALocal.ExecSQL(QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value) VALUES") +
                     rows.join(QLatin1Char(',')) +
                     QStringLiteral(" ON DUPLICATE KEY UPDATE value=VALUES(value)"),
                 params);
}

bool SyncTakeRestoreLock(TDatabase& ALocal, int ASeconds) {
  return ALocal
             .Select(QStringLiteral("SELECT GET_LOCK(:NAME,:SECONDS)"),
                     {{QStringLiteral("NAME"), SyncMarksLockName(ALocal)},
                      {QStringLiteral("SECONDS"), ASeconds}})
             .Value(0, 0)
             .toLongLong() == 1;
}

void SyncReleaseRestoreLock(TDatabase& ALocal) {
  ALocal.Select(QStringLiteral("SELECT RELEASE_LOCK(:NAME)"),
                {{QStringLiteral("NAME"), SyncMarksLockName(ALocal)}});
}

TSyncLocalState SyncReadLocalState(TDatabase& ALocal, const QString& AUpdateKey) {
  const TQueryResult rows = ALocal.Select(
      QStringLiteral(
          "SELECT (SELECT value FROM setting WHERE companyID=0 AND shopID=0 AND "
          "section=:SECTION AND name=:KEY),IFNULL(IS_USED_LOCK(:NAME)<>CONNECTION_ID(),0)"),
      {{QStringLiteral("SECTION"), SyncMarksCountSection},
       {QStringLiteral("KEY"), AUpdateKey},
       {QStringLiteral("NAME"), SyncMarksLockName(ALocal)}});
  TSyncLocalState result;
  if (rows.IsEmpty()) return result;
  if (!rows.IsNull(0, 0))
    result.Writes = rows.Text(0, 0).section(QLatin1Char(';'), 0, 0).toLongLong();
  result.TakingBack = rows.Value(0, 1).toLongLong() != 0;
  return result;
}

qint64 SyncTakeBack(TDatabase& ACentral, TDatabase& ALocal, const QStringList& ATables,
                    const QString& AUpdateKey, QSet<QString>& APending,
                    const TSyncTableError& AOnError) {
  qint64 taken = 0;
  for (const QString& table : ATables) {
    if (!APending.contains(table)) continue;
    try {
      QList<TSyncFailure> failures;
      // srSiteOwns from the central: its copy is the site's last write that the restore
      // took away; a newer stamp at the site is a save made on the older copy since.
      taken += SyncMarksCopyDifferent(ACentral, ALocal, SyncReadTable(ALocal, table), AUpdateKey,
                                      true, srSiteOwns, failures);
      for (const TSyncFailure& failure : failures) AOnError(table, failure.Text());
      if (failures.isEmpty()) APending.remove(table);
    } catch (const std::exception& E) {
      AOnError(table, ErrorText(E));
    }
  }
  return taken;
}

qint64 SyncGiveBack(TDatabase& ALocal, TDatabase& ACentral, const QString& ATable,
                    const QString& AUpdateKey, QList<TSyncFailure>& AFailures) {
  const TSyncTable target = SyncReadTable(ACentral, ATable);
  qint64 written = 0;
  // The site's own rows as its upload writes them; the others' only where the central lacks
  // them or holds an older write.
  for (const bool own : {true, false})
    written += SyncMarksCopyDifferent(ALocal, ACentral, target, AUpdateKey, own,
                                      own ? srSiteOwns : srNewestStamp, AFailures);
  return written;
}

}  // namespace pelok
