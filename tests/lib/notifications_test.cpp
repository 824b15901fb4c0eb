/*
 * Pins the starting values of a new TNotification, the ordinals of its enumerations and the
 * silence of the debugging hooks. The clock and the current directory are replaced during a test,
 * since the first supplies a notification's times and the second is where stray files could
 * appear.
 */
#include "lib/notifications.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "lib/datetime.h"
#include "lib/debugs.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

TEST(NotificationTest, NewNotificationHasItsDefaults) {
  const TDateTime now = EncodeDateTime(2024, 6, 1, 10, 30, 0, 0);
  // Must be pinned before n is built, because the constructor takes both times from the clock.
  test::TPinnedClock clock(now);
  TNotification n;
  EXPECT_EQ(n.Status(), nsNotified);
  EXPECT_EQ(n.Kind(), nkUnknown);
  EXPECT_EQ(n.ID(), 0);
  EXPECT_EQ(n.Code(), 0);
  EXPECT_EQ(n.Importance(), 0);
  EXPECT_EQ(n.When(), 0);
  EXPECT_EQ(n.RegisterTime(), now);
  EXPECT_EQ(n.UpdateTime(), now);
  EXPECT_TRUE(n.Message().isEmpty());
  EXPECT_TRUE(n.Command().isEmpty());
}

TEST(NotificationTest, StoredOrdinalsFollowTheDeclaredOrder) {
  EXPECT_EQ(nsDone, 3);
  EXPECT_EQ(nkAlerm, 7);
  EXPECT_EQ(nkMail, 12);
  EXPECT_EQ(nkCalled, 14);
}

// The debugging hooks stay in the code for a developer's build; a salon's program writes no
// file for them, wherever it runs.
TEST(DebugTest, HooksWriteNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = QDir::currentPath();
  // An empty directory makes any file written under a relative name visible.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  TDebug::ShowMessage(QStringLiteral("x"), true);
  TDebug::ShowMessage(5);
  TDebug::SaveText(QStringLiteral("customer_search_sql"), QStringLiteral("SELECT 1"), true);
  TDebug::SaveText(QStringLiteral("customer_search_sql"), QStringLiteral("SELECT 2"));
  const QStringList written = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // Restored before dir removes its folder, and before later tests could inherit it.
  QDir::setCurrent(before);
  EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace pelok
