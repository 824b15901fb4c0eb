/*
 * Turns a password into salted hash text and checks a typed one against it. For a stored value
 * with the prefix, both directions go through PasswordDigest, so writing and checking hash the
 * same bytes: the salt's hex text as characters, not the random bytes behind it, followed by the
 * password.
 */
#include "lib/passwordhash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace pelok {

namespace {

const QString PasswordHashPrefix = QStringLiteral("sha256$");

QString PasswordDigest(const QString& ASalt, const QString& APassword) {
  return QString::fromLatin1(
      QCryptographicHash::hash(ASalt.toUtf8() + APassword.toUtf8(), QCryptographicHash::Sha256)
          .toHex());
}

}  // namespace

QString HashPassword(const QString& APassword) {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  const QString salt =
      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
  // Four 32-bit words are 16 random bytes, so the salt is 32 hex digits. Hex holds no '$', which
  // is why PasswordMatches can split at it and expect exactly two parts.
  return PasswordHashPrefix + salt + QLatin1Char('$') + PasswordDigest(salt, APassword);
}

bool PasswordMatches(const QString& AStored, const QString& ATyped) {
  if (!AStored.startsWith(PasswordHashPrefix)) return AStored == ATyped;
  const QStringList parts = AStored.mid(PasswordHashPrefix.size()).split(QLatin1Char('$'));
  if (parts.size() != 2) return false;
  const QByteArray expected = parts[1].toLatin1();
  const QByteArray actual = PasswordDigest(parts[0], ATyped).toLatin1();
  // Every byte compared, so the time taken tells nothing of where they differ.
  if (expected.size() != actual.size()) return false;
  int difference = 0;
  for (qsizetype i = 0; i < actual.size(); ++i) difference |= expected[i] ^ actual[i];
  return difference == 0;
}

}  // namespace pelok
