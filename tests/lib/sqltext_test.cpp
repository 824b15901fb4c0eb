#include "lib/sqltext.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TEST(SqlText, EscapesEveryCharacterThatCanEndOrBendALiteral) {
  const QString raw = QStringLiteral("a\\b'c\"d!e") + QChar(0) + QStringLiteral("f\ng\rh") +
                      QChar(26) + QStringLiteral("予約");
  EXPECT_EQ(EscapeSqlText(raw), QStringLiteral("a\\\\b\\'c\\\"d\\!e\\0f\\ng\\rh\\Z予約"));
  EXPECT_EQ(QuoteSqlText(QStringLiteral("O'Neil")), QStringLiteral("'O\\'Neil'"));
}

TEST(SqlText, LikeValuesMatchLiterally) {
  // LIKE's own escapes come first, then the literal escaping doubles every backslash.
  EXPECT_EQ(EscapeSqlLikeText(QStringLiteral("50%_a\\")), QStringLiteral("50\\\\%\\\\_a\\\\\\\\"));
  EXPECT_EQ(EscapeSqlLikeText(QStringLiteral("it's")), QStringLiteral("it\\'s"));
}

}  // namespace
}  // namespace pelok
