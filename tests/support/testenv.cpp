/*
 * Supplies repeatable random numbers and compares exported files with stored ones. Reads turn a
 * failed open into empty bytes. The golden comparison relies on that and rejects an empty export,
 * so an unreadable file cannot pass.
 */
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <random>

namespace pelok::test {

std::function<int(int)> SeededRandomSource(quint64 ASeed) {
  auto engine = std::make_shared<std::mt19937_64>(ASeed);
  // Copies of the function share one engine and continue one sequence; a range of 0 or less draws
  // nothing.
  return [engine](int ARange) { return ARange <= 0 ? 0 : int((*engine)() % quint64(ARange)); };
}

QByteArray TestDataBytes(const QString& AName) {
  return ReadFileBytes(TestDataDir() + QLatin1Char('/') + AName);
}

QByteArray ReadFileBytes(const QString& AFileName) {
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExpectFilesMatchGolden(const QString& AFolder, const QString& AStem) {
  // The stem sales takes sales.csv and sales_2.csv, but not sales2.csv.
  const QStringList filters{AStem + QStringLiteral(".*"), AStem + QStringLiteral("_*")};
  const QStringList actual = QDir(AFolder).entryList(filters, QDir::Files, QDir::Name);
  const QDir data(TestDataDir());
  if (qEnvironmentVariableIsSet("PELOK_UPDATE_GOLDEN")) {
    // QFile::copy does not overwrite, so the old files go first, including ones no longer
    // exported.
    for (const QString& name : data.entryList(filters, QDir::Files))
      QFile::remove(data.filePath(name));
    for (const QString& name : actual)
      QFile::copy(QDir(AFolder).filePath(name), data.filePath(name));
    return;
  }
  ASSERT_EQ(actual, data.entryList(filters, QDir::Files, QDir::Name)) << AStem.toStdString();
  for (const QString& name : actual) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = ReadFileBytes(QDir(AFolder).filePath(name));
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, TestDataBytes(name));
  }
}

}  // namespace pelok::test
