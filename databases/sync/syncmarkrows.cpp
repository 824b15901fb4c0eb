/*
 * Keeps small values as text in rows of the table setting, found by section and name under
 * companyID 0 and shopID 0. Marks, seen counts, notices and answers go through SyncReadSection and
 * SyncWriteSection, which handle many names in one statement. The wait and the local state use
 * statements of their own, because they need the server's clock, a condition or a lock's holder
 * together with the value. Notices and answers are matched by equal numbers, so a new notice
 * outdates earlier answers without touching their rows.
 */
#include "databases/sync/syncmarkrows.h"

#include <QCryptographicHash>
#include <QStringList>
#include <utility>

#include "databases/database.h"

namespace pelok {

namespace {

// The sections of the setting rows: the marks, and what a site last saw of the central's.
const QString SyncMarkSection = QStringLiteral("SyncMark");
const QString SyncSeenSection = QStringLiteral("SyncSeen");
// The section of the site's setting rows that holds when a restore's wait began.
const QString SyncWaitSection = QStringLiteral("SyncWait");
// The sections of the central's rows of a joint restore: the notices and the answers.
const QString SyncRestoreSection = QStringLiteral("SyncRestore");
const QString SyncHeardSection = QStringLiteral("SyncHeard");

// A missing or unreadable field becomes 0, so "7" gives Writes 7 and Late 0. Even an empty text
// gives Writes 0 and not the -1 of no mark, so a missing row must be told apart before this is
// called.
TSyncMark SyncParseMark(const QString& AValue) {
  const QStringList parts = AValue.split(QLatin1Char(';'));
  TSyncMark mark;
  mark.Writes = parts.value(0).toLongLong();
  mark.Late = parts.value(1).toLongLong();
  mark.LateFrom = FromTimelineMSecs(parts.value(2).toLongLong());
  return mark;
}

// The order of the fields must stay that of SyncParseMark, which reads them by position.
QString SyncMarkText(const TSyncMark& AMark) {
  return QStringLiteral("%1;%2;%3")
      .arg(AMark.Writes)
      .arg(AMark.Late)
      .arg(ToTimelineMSecs(AMark.LateFrom));
}

// The values of ADatabase's setting rows of ASection held for no company, by name.
QHash<QString, QString> SyncReadSection(TDatabase& ADatabase, const QString& ASection) {
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT name,value FROM setting WHERE companyID=0 AND shopID=0 AND "
                     "section=:SECTION"),
      {{QStringLiteral("SECTION"), ASection}});
  QHash<QString, QString> result;
  for (int row = 0; row < rows.RecordCount(); ++row)
    result.insert(rows.Text(row, 0), rows.Text(row, 1));
  return result;
}

// Adds or replaces the given names in one statement; names of the section that are not in AValues
// keep their rows. Replacing relies on a unique key of setting that the inserted row collides
// with.
void SyncWriteSection(TDatabase& ADatabase, const QString& ASection,
                      const QHash<QString, QString>& AValues) {
  // Without a row the statement would end after VALUES, which is a syntax error.
  if (AValues.isEmpty()) return;
  QStringList rows;
  TSqlParams params{{QStringLiteral("SECTION"), ASection}};
  int i = 0;
  for (auto value = AValues.constBegin(); value != AValues.constEnd(); ++value, ++i) {
    // Both %1 take the same number, so the second value becomes (0,0,:SECTION,:K1,:V1); :SECTION
    // is bound once for all rows.
    rows << QStringLiteral("(0,0,:SECTION,:K%1,:V%1)").arg(i);
    params.append({QStringLiteral("K%1").arg(i), value.key()});
    params.append({QStringLiteral("V%1").arg(i), value.value()});
  }
  ADatabase.ExecSQL(QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value) "
                                   "VALUES") +
                        rows.join(QLatin1Char(',')) +
                        QStringLiteral(" ON DUPLICATE KEY UPDATE value=VALUES(value)"),
                    params);
}

// The hash keeps the length fixed whatever the names are: 11 characters of prefix and 32 of hex
// make 43. Programs exclude one another only while they build the same text, so a change here
// parts old programs from new ones.
QString SyncLockName(const QString& ADatabase, const QString& AOf) {
  return QStringLiteral("pelok_sync:") +
         QString::fromLatin1(QCryptographicHash::hash((ADatabase + QLatin1Char('/') + AOf).toUtf8(),
                                                      QCryptographicHash::Md5)
                                 .toHex());
}

}  // namespace

QString SyncMarksTable() {
  return QStringLiteral("setting");
}

// A site without a row is absent from the result, so value() on it gives a default mark with
// Writes -1.
QHash<QString, TSyncMark> SyncReadMarks(TDatabase& ADatabase) {
  const QHash<QString, QString> values = SyncReadSection(ADatabase, SyncMarkSection);
  QHash<QString, TSyncMark> result;
  for (auto value = values.constBegin(); value != values.constEnd(); ++value)
    result.insert(value.key(), SyncParseMark(value.value()));
  return result;
}

void SyncWriteMark(TDatabase& ADatabase, const QString& AUpdateKey, const TSyncMark& AMark) {
  SyncWriteSection(ADatabase, SyncMarkSection, {{AUpdateKey, SyncMarkText(AMark)}});
}

// SHOW TABLES answers a missing table with no rows instead of an error.
bool SyncMarksTableMissing(TDatabase& ADatabase) {
  return ADatabase.Select(QStringLiteral("SHOW TABLES LIKE 'setting'")).IsEmpty();
}

QHash<QString, qint64> SyncReadSeenMarks(TDatabase& ALocal) {
  const QHash<QString, QString> values = SyncReadSection(ALocal, SyncSeenSection);
  QHash<QString, qint64> result;
  for (auto value = values.constBegin(); value != values.constEnd(); ++value)
    result.insert(value.key(), value.value().toLongLong());
  return result;
}

void SyncWriteSeenMarks(TDatabase& ALocal, const QHash<QString, qint64>& ASeen) {
  QHash<QString, QString> values;
  for (auto seen = ASeen.constBegin(); seen != ASeen.constEnd(); ++seen)
    values.insert(seen.key(), QString::number(seen.value()));
  SyncWriteSection(ALocal, SyncSeenSection, values);
}

// The outer SELECT has no table, so it gives the clock even where the wait's row is missing, and
// the value is NULL then.
TSyncWaitReads SyncReadWait(TDatabase& ALocal, const QString& AUpdateKey, qint64 ASite) {
  const TQueryResult rows = ALocal.Select(
      QStringLiteral("SELECT (SELECT value FROM setting WHERE companyID=0 AND shopID=0 AND "
                     "section=:SECTION AND name=:KEY),ROUND(UNIX_TIMESTAMP(NOW(3))*1000)"),
      {{QStringLiteral("SECTION"), SyncWaitSection}, {QStringLiteral("KEY"), AUpdateKey}});
  TSyncWaitReads result;
  if (rows.IsEmpty()) return result;
  result.NowMS = rows.Value(0, 1).toLongLong();
  if (rows.IsNull(0, 0)) return result;
  result.Kept = true;
  const QStringList parts = rows.Text(0, 0).split(QLatin1Char(';'));
  // With the row "41;1000", ASite 41 gives Since 1000, while ASite 42 leaves Since unset and Kept
  // true.
  if (parts.size() == 2 && parts[0].toLongLong() == ASite) result.Since = parts[1].toLongLong();
  return result;
}

// For ASite 41 a row "41;1000" stays as it is, while "40;900" is replaced. The semicolon in the
// pattern keeps count 4 from matching a row of 41.
void SyncKeepWait(TDatabase& ALocal, const QString& AUpdateKey, qint64 ASite, qint64 ASinceMS) {
  // Two programs that see the wait begin at once: the row written first stays.
  ALocal.ExecSQL(
      QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value) VALUES(0,0,"
                     ":SECTION,:KEY,:VALUE) ON DUPLICATE KEY UPDATE value=IF(value LIKE :SITE,"
                     "value,VALUES(value))"),
      {{QStringLiteral("SECTION"), SyncWaitSection},
       {QStringLiteral("KEY"), AUpdateKey},
       {QStringLiteral("VALUE"), QStringLiteral("%1;%2").arg(ASite).arg(ASinceMS)},
       {QStringLiteral("SITE"), QStringLiteral("%1;%").arg(ASite)}});
}

void SyncEndWait(TDatabase& ALocal, const QString& AUpdateKey, bool ALost, qint64 AOverSite) {
  const TSqlParams params{{QStringLiteral("SECTION"), SyncWaitSection},
                          {QStringLiteral("KEY"), AUpdateKey},
                          {QStringLiteral("SITE"), QString::number(AOverSite)}};
  const QString where =
      QStringLiteral(" WHERE companyID=0 AND shopID=0 AND section=:SECTION AND name=:KEY");
  // Changes the count and keeps the start: "41;1000" with AOverSite 50 becomes "50;1000".
  // SyncReadWait for 50 then finds the old start, whose time is already used up. Where no row
  // exists, nothing is written.
  if (ALost)
    ALocal.ExecSQL(QStringLiteral("UPDATE setting SET value=CONCAT(:SITE,';',"
                                  "SUBSTRING_INDEX(value,';',-1))") +
                       where,
                   params);
  else
    ALocal.ExecSQL(QStringLiteral("DELETE FROM setting") + where, params);
}

QStringList TSyncRestoreNotices::Unheard(const QString& ARestored,
                                         const QHash<QString, TSyncMark>& AMarks) const {
  QStringList result;
  if (!Notices.contains(ARestored)) return result;
  const qint64 notice = Notices.value(ARestored);
  // An answer counts only if it equals the present notice: with notice 900, a site that answered
  // 700 is still listed.
  for (auto mark = AMarks.constBegin(); mark != AMarks.constEnd(); ++mark)
    if (mark.key() != ARestored &&
        Heard.value(ARestored + QLatin1Char(' ') + mark.key(), -1) != notice)
      result << mark.key();
  // The hash has no fixed order, and TSyncMarkState compares this list with an earlier one to see
  // whether it changed.
  result.sort();
  return result;
}

// Unheard seen from the answering site, with the same key of restored site first. The numbers
// returned are those SyncWriteHeard has to store to settle them.
QHash<QString, qint64> TSyncRestoreNotices::Owed(const QString& ASite) const {
  QHash<QString, qint64> result;
  for (auto notice = Notices.constBegin(); notice != Notices.constEnd(); ++notice)
    if (notice.key() != ASite &&
        Heard.value(notice.key() + QLatin1Char(' ') + ASite, -1) != notice.value())
      result.insert(notice.key(), notice.value());
  return result;
}

TSyncRestoreNotices SyncReadRestoreNotices(TDatabase& ACentral) {
  TSyncRestoreNotices result;
  for (const auto& [section, into] : {std::pair{SyncRestoreSection, &result.Notices},
                                      std::pair{SyncHeardSection, &result.Heard}}) {
    const QHash<QString, QString> values = SyncReadSection(ACentral, section);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
      // A notice of 0 has ended.
      if (value.value().toLongLong() != 0) into->insert(value.key(), value.value().toLongLong());
  }
  return result;
}

// ANotice must differ from the notice before it, or old answers would still match, and must not be
// 0, which reads as ended.
void SyncWriteRestoreNotice(TDatabase& ACentral, const QString& AUpdateKey, qint64 ANotice) {
  SyncWriteSection(ACentral, SyncRestoreSection, {{AUpdateKey, QString::number(ANotice)}});
}

void SyncEndRestoreNotice(TDatabase& ACentral, const QString& AUpdateKey) {
  // Ended, not deleted: the tool's user at the central deletes no setting row.
  SyncWriteSection(ACentral, SyncRestoreSection, {{AUpdateKey, QStringLiteral("0")}});
}

void SyncWriteHeard(TDatabase& ACentral, const QString& ARestored, const QString& ASite,
                    qint64 ANotice) {
  SyncWriteSection(ACentral, SyncHeardSection,
                   {{ARestored + QLatin1Char(' ') + ASite, QString::number(ANotice)}});
}

QString SyncPassLockName(const QString& ADatabase, const QString& AUpdateKey) {
  return SyncLockName(ADatabase, AUpdateKey);
}

QString SyncRestoreLockName(const TDatabase& ALocal) {
  return SyncLockName(ALocal.Params().Database, QStringLiteral(":restore"));
}

// IS_USED_LOCK gives the holder's connection, or NULL for a free lock, which IFNULL turns into 0.
// TakingBack is therefore false for a free lock and for one this connection holds itself.
TSyncLocalState SyncReadLocalState(TDatabase& ALocal, const QString& AUpdateKey,
                                   const QString& ALockName) {
  const TQueryResult rows = ALocal.Select(
      QStringLiteral(
          "SELECT (SELECT value FROM setting WHERE companyID=0 AND shopID=0 AND "
          "section=:SECTION AND name=:KEY),IFNULL(IS_USED_LOCK(:NAME)<>CONNECTION_ID(),0)"),
      {{QStringLiteral("SECTION"), SyncMarkSection},
       {QStringLiteral("KEY"), AUpdateKey},
       {QStringLiteral("NAME"), ALockName}});
  TSyncLocalState result;
  if (rows.IsEmpty()) return result;
  // Without a mark's row Writes stays -1, which differs from a count of 0.
  if (!rows.IsNull(0, 0)) result.Writes = SyncParseMark(rows.Text(0, 0)).Writes;
  result.TakingBack = rows.Value(0, 1).toLongLong() != 0;
  return result;
}

}  // namespace pelok
