#include "tests/support/testenv.h"

#include <QFile>
#include <memory>
#include <random>

namespace pelok::test {

std::function<int(int)> SeededRandomSource(quint64 ASeed) {
  auto engine = std::make_shared<std::mt19937_64>(ASeed);
  return [engine](int ARange) { return ARange <= 0 ? 0 : int((*engine)() % quint64(ARange)); };
}

QByteArray TestDataBytes(const QString& AName) {
  return ReadFileBytes(TestDataDir() + QLatin1Char('/') + AName);
}

QByteArray ReadFileBytes(const QString& AFileName) {
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pelok::test
