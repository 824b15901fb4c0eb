/*
 * Keeps a small record in an ini file next to the settings file: one count and a list of named
 * numbers, both belonging to a single pair of database and update key. The pair is stored with
 * them, and each read checks it first, so values left by another pair count as absent. Set()
 * claims the file for its own pair, and RaiseNumbers() stores nothing until that has happened.
 */
#include "databases/sync/syncstatefile.h"

#include <QFileInfo>
#include <QStringList>

#include "databases/settings/localsettings.h"

namespace pelok {

namespace {

// The section of the state file that holds the site's count as this PC last saw it.
const QString SyncStateSection = QStringLiteral("SyncState");

}  // namespace

TSyncSeenCount::TSyncSeenCount(const QString& ASettingFile, const QString& ADatabase,
                               const QString& AUpdateKey)
    : FFile(std::make_unique<TLocalSetting>(QFileInfo(ASettingFile).absolutePath() +
                                            QStringLiteral("/pelok_syncstate.ini"))),
      FOf(ADatabase + QLatin1Char(' ') + AUpdateKey) {}

// Defaulted here because the header only forward-declares TLocalSetting, and unique_ptr needs the
// complete type to delete it.
TSyncSeenCount::~TSyncSeenCount() = default;

std::optional<qint64> TSyncSeenCount::Read() const {
  if (FFile->ReadString(SyncStateSection, QStringLiteral("Of"), QString()) != FOf)
    return std::nullopt;
  // A missing entry gives -1, but text that is no number gives 0.
  return FFile->ReadString(SyncStateSection, QStringLiteral("Writes"), QStringLiteral("-1"))
      .toLongLong();
}

void TSyncSeenCount::Raise(qint64 AWrites) {
  const std::optional<qint64> seen = Read();
  if (!seen || AWrites > *seen) Set(AWrites);
}

void TSyncSeenCount::Set(qint64 AWrites) {
  // Another database's or key's numbers go with its count.
  if (FFile->ReadString(SyncStateSection, QStringLiteral("Of"), QString()) != FOf)
    FFile->DeleteKey(SyncStateSection, QStringLiteral("Numbers"));
  // Must follow the removal above: once the pair matches, Numbers() takes whatever list is there
  // as this pair's.
  FFile->WriteString(SyncStateSection, QStringLiteral("Of"), FOf);
  FFile->WriteString(SyncStateSection, QStringLiteral("Writes"), QString::number(AWrites));
}

QHash<QString, qint64> TSyncSeenCount::Numbers() const {
  QHash<QString, qint64> result;
  if (FFile->ReadString(SyncStateSection, QStringLiteral("Of"), QString()) != FOf) return result;
  // "name=number;name=number": the names are the program's own (table:scope).
  const QString text = FFile->ReadString(SyncStateSection, QStringLiteral("Numbers"), QString());
  for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Split at the last '=', so "a=b=5" gives "a=b" and 5; an item without a name or '=' is
    // dropped.
    const qsizetype at = item.lastIndexOf(QLatin1Char('='));
    if (at > 0) result.insert(item.left(at), item.mid(at + 1).toLongLong());
  }
  return result;
}

void TSyncSeenCount::RaiseNumbers(const QHash<QString, qint64>& ANumbers) {
  if (!Read()) return;
  QHash<QString, qint64> numbers = Numbers();
  bool raised = false;
  // With 5 stored, 3 changes nothing and 7 replaces it; a new name needs a number above 0.
  for (auto number = ANumbers.constBegin(); number != ANumbers.constEnd(); ++number)
    if (number.value() > numbers.value(number.key(), 0)) {
      numbers.insert(number.key(), number.value());
      raised = true;
    }
  if (!raised) return;
  QStringList items;
  for (auto number = numbers.constBegin(); number != numbers.constEnd(); ++number)
    items << number.key() + QLatin1Char('=') + QString::number(number.value());
  // QHash has no fixed order; sorting gives equal numbers equal text.
  items.sort();
  FFile->WriteString(SyncStateSection, QStringLiteral("Numbers"), items.join(QLatin1Char(';')));
}

QString TSyncSeenCount::FileName() const {
  return FFile->FileName();
}

}  // namespace pelok
