// The built pelok_sync as a user starts it, against the two test servers.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "tests/support/eventwait.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

// Runs the built sync program as a child process and judges it by the rows in two databases and by
// its process state. StartProgram gives each start the fixture's settings file and the same
// runtime folder, so two starts within a test meet at one instance lock. A test therefore stores
// its rows and writes the settings before the first start, then waits for the rows to arrive.
class SyncProgramTest : public test::TSyncTest {
 protected:
  void StartProgram(QProcess& AProcess) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The instance lock lives in the runtime folder: one of this test's own.
    const QString runtime = FFolder.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    AProcess.setProcessEnvironment(environment);
    AProcess.start(QStringLiteral(PELOK_SYNC_PROGRAM), {FSettingFile});
    // A failure here returns from this method only; the calling test goes on.
    ASSERT_TRUE(AProcess.waitForStarted(10000));
  }
};

TEST_F(SyncProgramTest, CopiesBothWaysAndASecondInstanceEndsSilently) {
  // Each row begins on one side only, so its arrival on the other proves one direction.
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  AddCustomer(*FCentral, QStringLiteral("B1"), QStringLiteral("1_2"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer,slip_item,slip_log"));
  QProcess first;
  StartProgram(first);
  PELOK_TRY_EXPECT(
      Count(*FCentral, "SELECT COUNT(*) FROM customer WHERE customerKey='A1'") == 1 &&
          Count(*FDatabase, "SELECT COUNT(*) FROM customer WHERE customerKey='B1'") == 1,
      30000);

  QProcess second;
  StartProgram(second);
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  first.waitForFinished(10000);
}

TEST_F(SyncProgramTest, KilledAtAnyMomentOfItsCopiesTheToolLeavesNoRowBehind) {
  // Site A's rows written while the tool was off, stamped out of key order; site B's at the
  // central database.
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO customer(customerKey,familyName,updateKey,updateTime) "
      "SELECT CONCAT('A',seq),'山田','1_1','2024-05-01 10:00:00' + INTERVAL (seq*7919)%30000 "
      "SECOND FROM seq_1_to_30000"));
  // 7919 shares no factor with 10000, so each row gets its own second: B1 is stamped 12:11:59, B2
  // (15838 % 10000 = 5838) already 11:37:18.
  FCentral->ExecSQL(QStringLiteral(
      "INSERT INTO customer(customerKey,familyName,updateKey,updateTime) "
      "SELECT CONCAT('B',seq),'佐藤','1_2','2024-05-01 10:00:00' + INTERVAL (seq*7919)%10000 "
      "SECOND FROM seq_1_to_10000"));
  WriteSettings(QStringLiteral("customer"), 1);
  // BIT_XOR makes the checksum independent of row order; the count beside it shows up pairs of
  // equal checksums, which cancel out.
  const auto rows = [](TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT CONCAT(COUNT(*),'/',BIT_XOR(CRC32(CONCAT_WS('|',"
                                 "customerKey,familyName,updateKey,updateTime)))) FROM customer"))
        .toString();
  };
  // Killed (SIGKILL) at moments spread over its start and its first copies.
  bool cut = false;
  // Nothing is reset between rounds: each start goes on from what the last kill left.
  for (const int delay : {300, 450, 600, 450, 800, 600}) {
    QProcess tool;
    StartProgram(tool);
    QThread::msleep(static_cast<unsigned long>(delay));
    tool.kill();
    tool.waitForFinished(10000);
    // A complete central holds 30000 + 10000 rows.
    cut = cut || Count(*FCentral, "SELECT COUNT(*) FROM customer") < 40000;
  }
  EXPECT_TRUE(cut) << "no kill fell into a copy";
  QProcess tool;
  StartProgram(tool);
  PELOK_TRY_EXPECT(rows(*FCentral) == rows(*FDatabase), 60000);
  tool.kill();
  tool.waitForFinished(10000);
}

}  // namespace
}  // namespace pelok
