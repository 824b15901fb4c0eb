/*
 * Checks that hashing one password twice gives two different strings that both still match it, and
 * that a stored value without the sha256$ prefix is compared as plain text.
 */
#include "lib/passwordhash.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TEST(PasswordHashTest, StoredHashIsSaltedAndMatchesOnlyItsPassword) {
  const QString first = HashPassword(QStringLiteral("秘密pw"));
  const QString second = HashPassword(QStringLiteral("秘密pw"));
  EXPECT_TRUE(first.startsWith(QStringLiteral("sha256$")));
  EXPECT_FALSE(first.contains(QStringLiteral("秘密pw")));
  EXPECT_NE(first, second);  // a salt of its own each time
  EXPECT_TRUE(PasswordMatches(first, QStringLiteral("秘密pw")));
  EXPECT_TRUE(PasswordMatches(second, QStringLiteral("秘密pw")));
  EXPECT_FALSE(PasswordMatches(first, QStringLiteral("秘密PW")));
  EXPECT_FALSE(PasswordMatches(first, QString()));
}

TEST(PasswordHashTest, OlderPlainValuesCompareAsTextAndBrokenHashesNeverMatch) {
  // The three rows with the prefix all try an empty password: a hash cut short or broken must not
  // accept an empty entry, although an empty stored value does.
  const struct {
    const char* Stored;
    const char* Typed;
    bool Matches;
  } cases[] = {
      {"plain", "plain", true}, {"plain", "Plain", false},  {"", "", true},
      {"sha256$", "", false},   {"sha256$salt", "", false}, {"sha256$salt$00", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    EXPECT_EQ(PasswordMatches(QString::fromUtf8(c.Stored), QString::fromUtf8(c.Typed)), c.Matches);
  }
}

}  // namespace
}  // namespace pelok
