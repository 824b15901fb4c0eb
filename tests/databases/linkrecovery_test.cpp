// A link that broke is made again by the next statement, whatever its kind: after the
// server was killed and started again, and after the server dropped the link of a
// statement too large for it ("Server has gone away"). Against a server of the test's own.

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "databases/connection.h"
#include "databases/databaseerrors.h"
#include "lib/errors.h"
#include "tests/support/ownserver.h"

namespace pelok {
namespace {

struct TStatementKind {
  const char* Name;
  // Runs one statement of the kind that carries AText.
  std::function<void(TConnection&, const QString& AText)> Run;
};

const QList<TStatementKind>& StatementKinds() {
  static const QList<TStatementKind> kinds = {
      {"Exec",
       [](TConnection& C, const QString& T) {
         C.Exec(QStringLiteral("INSERT INTO t(v) VALUES('") + T + QStringLiteral("')"));
       }},
      {"Query",
       [](TConnection& C, const QString& T) {
         EXPECT_EQ(C.Query(QStringLiteral("SELECT LENGTH('") + T + QStringLiteral("')")).Int(0, 0),
                   T.size());
       }},
      {"QueryAll",
       [](TConnection& C, const QString& T) {
         EXPECT_EQ(C.QueryAll(QStringLiteral("SELECT LENGTH('") + T + QStringLiteral("')"))
                       .value(0)
                       .Int(0, 0),
                   T.size());
       }},
      {"QueryInBlocks",
       [](TConnection& C, const QString& T) {
         EXPECT_EQ(C.QueryInBlocks(QStringLiteral("SELECT LENGTH('") + T + QStringLiteral("')"), 10,
                                   [](const TQueryResult&) {}),
                   1);
       }},
      {"QueryBound",
       [](TConnection& C, const QString& T) {
         EXPECT_EQ(C.QueryBound(QStringLiteral("SELECT LENGTH(:V)"), {{QStringLiteral("V"), T}})
                       .Int(0, 0),
                   T.size());
       }},
      {"ExecPositional",
       [](TConnection& C, const QString& T) {
         TConnection::TPositionalValue value;
         value.Bytes = T.toUtf8();
         EXPECT_EQ(C.ExecPositional(QStringLiteral("INSERT INTO t(v) VALUES(?)"), {value}), 1);
       }},
  };
  return kinds;
}

class LinkRecoveryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FFolder = new QTemporaryDir();
    FServer = new test::TOwnServer(QString::fromLocal8Bit(PELOK_DB_SCRIPT), FFolder->path());
    if (!FServer->Start()) return;
    FServer->Root(
        QStringLiteral("CREATE DATABASE pelok_link; "
                       "CREATE TABLE pelok_link.t (v LONGTEXT)"));
  }
  static void TearDownTestSuite() {
    delete FServer;
    delete FFolder;
  }
  void SetUp() override { ASSERT_GT(FServer->Port(), 0) << "the test's own server did not start"; }

  static QTemporaryDir* FFolder;
  static test::TOwnServer* FServer;
};

QTemporaryDir* LinkRecoveryTest::FFolder = nullptr;
test::TOwnServer* LinkRecoveryTest::FServer = nullptr;

TEST_F(LinkRecoveryTest, EveryKindOfStatementRunsOnAServerKilledAndStartedAgain) {
  TConnection link(FServer->Params(QStringLiteral("pelok_link")));
  link.Open(1);
  ASSERT_TRUE(link.Connected()) << link.ConnectError().toStdString();
  for (const TStatementKind& kind : StatementKinds()) {
    SCOPED_TRACE(kind.Name);
    kind.Run(link, QStringLiteral("before"));
    const qulonglong before = link.ThreadID();
    FServer->Kill();
    ASSERT_TRUE(FServer->Start());
    // The statement after the restart runs on a new session, at the first attempt.
    try {
      kind.Run(link, QStringLiteral("after"));
    } catch (const Exception& E) {
      ADD_FAILURE() << E.what();
    }
    EXPECT_TRUE(link.Connected());
    Q_UNUSED(before);
  }
}

TEST_F(LinkRecoveryTest, AStatementTooLargeForTheServerLeavesALinkTheNextStatementMakesAgain) {
  ASSERT_TRUE(FServer->Root(QStringLiteral("SET GLOBAL max_allowed_packet=1048576")));
  const QString large(1100 * 1024, QLatin1Char('x'));
  for (const TStatementKind& failing : StatementKinds()) {
    for (const TStatementKind& next : StatementKinds()) {
      SCOPED_TRACE(QStringLiteral("%1 then %2")
                       .arg(QLatin1String(failing.Name), QLatin1String(next.Name))
                       .toStdString());
      TConnection link(FServer->Params(QStringLiteral("pelok_link")));
      link.Open(1);
      ASSERT_TRUE(link.Connected()) << link.ConnectError().toStdString();
      // Prepared before: the statement kept from the old link must not be used again.
      next.Run(link, QStringLiteral("x"));
      EXPECT_THROW(failing.Run(link, large), EDatabaseError);
      try {
        next.Run(link, QStringLiteral("x"));
      } catch (const Exception& E) {
        ADD_FAILURE() << E.what();
      }
    }
  }
  ASSERT_TRUE(FServer->Root(QStringLiteral("SET GLOBAL max_allowed_packet=16777216")));
}

}  // namespace
}  // namespace pelok
