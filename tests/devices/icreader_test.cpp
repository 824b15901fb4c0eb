// The IC card reader over pcsc-lite: pcscd with the virtual reader (vsmartcard's vpcd)
// and the card emulator of data/cardemulator.py, in a private network namespace, on a
// socket of the test's own.

#include "devices/icreader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <winscard.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "tests/devices/natectestlib.h"
#include "tests/support/cardrig.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::WaitUntil;

const char* const MifareAtr = "3B8F8001804F0CA000000306030001000000006A";

using test::FeliCaAtr;
using test::TCardRig;
using test::TCardRigEnvironment;

TCardRigEnvironment* const CardRigEnvironment =
    static_cast<TCardRigEnvironment*>(::testing::AddGlobalTestEnvironment(
        new TCardRigEnvironment(test::TestDataDir() + QStringLiteral("/cardemulator.py"))));

class ICReaderTest : public ::testing::Test {
 protected:
  ICReaderTest() : FRig(CardRigEnvironment->Rig(FRigFailure)) {}
  void SetUp() override {
    ASSERT_TRUE(FRigFailure.isEmpty()) << FRigFailure.toStdString();
    // Every test starts without a card.
    ASSERT_TRUE(FRig.Remove());
    FReader = std::make_unique<TICReader>();
    FReader->OnRead = [this](TICReader*, const QString& AIDm) { FEvents << "read " + AIDm; };
    FReader->OnCardChange = [this](TICReader*, const QString& AIDm) {
      FEvents << "change " + AIDm;
    };
    FReader->OnError = [this](TICReader* ASender) { FEvents << "error " + ASender->Msg(); };
  }
  void TearDown() override { FReader.reset(); }

  QString FRigFailure;
  TCardRig& FRig;
  std::unique_ptr<TICReader> FReader;
  QStringList FEvents;
};

TEST_F(ICReaderTest, ReadsTheIDmOfAFeliCaCardAndReportsOnlyChanges) {
  EXPECT_EQ(FReader->State(), rsActive);
  ASSERT_TRUE(FRig.Insert(FeliCaAtr, "0123456789ABCDEF9000"));
  FReader->Read();
  EXPECT_EQ(FReader->ReaderNames().Strings(0), "PELOK Test Reader 00 00");
  EXPECT_EQ(FReader->ReaderName(), "PELOK Test Reader 00 00");
  EXPECT_EQ(FReader->IDm(), "0123456789ABCDEF");
  EXPECT_EQ(FReader->State(), rsCardRead);
  // The same card again: read, but no change.
  FReader->Read();
  EXPECT_EQ(FEvents.join(" | "),
            "read 0123456789ABCDEF | change 0123456789ABCDEF | read 0123456789ABCDEF");
}

TEST_F(ICReaderTest, FailuresEmptyTheIDmWithTheirMessage) {
  struct TCase {
    const char* Atr;  // a new card; nullptr: the same card answers anew
    const char* Answer;
    const char* Message;
  };
  // An ATR without the FeliCa bytes, or too short to have them, is another card; the
  // answer must end with the status word 90 00.
  const TCase cases[] = {
      {MifareAtr, "01020304050607089000", "FeliCaカードではありません"},
      {"3B8F8001804F0CA0000003061100", "01020304050607089000", "FeliCaカードではありません"},
      {FeliCaAtr, "6A81", "IDmの読み込みに失敗しました"},
      {nullptr, "01020304050607086A81", "IDmの読み込みに失敗しました"},
  };
  for (const TCase& c : cases) {
    if (c.Atr) {
      ASSERT_TRUE(FRig.Remove());
      ASSERT_TRUE(FRig.Insert(c.Atr, c.Answer));
    } else {
      ASSERT_TRUE(FRig.Command(QByteArray("answer ") + c.Answer).isEmpty());
    }
    FReader->SetIDm(QStringLiteral("1111111111111111"));
    FEvents.clear();
    FReader->Read();
    EXPECT_TRUE(FReader->IDm().isEmpty()) << c.Answer;
    EXPECT_EQ(FReader->Msg(), QString::fromUtf8(c.Message)) << c.Answer;
    EXPECT_TRUE(FEvents.filter("read").isEmpty()) << c.Answer;
  }
}

TEST_F(ICReaderTest, PollingReportsAMissingCardOnceAndARemovalWithoutChange) {
  FReader->SetInterval(10);
  FReader->BeginWait();
  EXPECT_EQ(FReader->State(), rsWaitForCard);
  // Several polls without a card: one error event.
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(FEvents.join(" | "), "error カードに接続できませんでした");
  FEvents.clear();

  ASSERT_TRUE(FRig.Insert(FeliCaAtr,
                          "0011223344556677"
                          "9000"));
  ASSERT_TRUE(WaitUntil([&] { return FReader->IDm() == "0011223344556677"; }));
  // Polling reads leave the state alone.
  EXPECT_EQ(FReader->State(), rsWaitForCard);
  // The same card read again and again: one change.
  ASSERT_TRUE(WaitUntil([&] { return FEvents.filter("read").size() >= 3; }));
  EXPECT_EQ(FEvents.filter("change").size(), 1);

  FEvents.clear();
  ASSERT_TRUE(FRig.Remove());
  ASSERT_TRUE(WaitUntil([&] { return FReader->IDm().isEmpty(); }));
  // The message was already the last one: no event at all.
  EXPECT_TRUE(FEvents.filter("change").isEmpty());

  FReader->CancelWait();
  EXPECT_EQ(FReader->State(), rsCancelWait);
}

TEST_F(ICReaderTest, DestroyingThePollingReaderStopsItsThread) {
  ASSERT_TRUE(FRig.Insert(FeliCaAtr,
                          "0011223344556677"
                          "9000"));
  int reads = 0;
  FReader->OnRead = [&](TICReader*, const QString&) { ++reads; };
  FReader->SetInterval(1);
  FReader->BeginWait();
  ASSERT_TRUE(WaitUntil([&] { return reads > 0; }));
  FReader.reset();
  const int after = reads;
  WaitUntil([] { return false; }, 50);
  EXPECT_EQ(reads, after);
}

TEST(ICReaderStateTest, LabelsOfTheStates) {
  const char* labels[] = {"停止中", "使用可", "動作中", "一時停止", "読取完了", "処理中"};
  for (int s = rsNotActive; s <= rsProcessing; ++s)
    EXPECT_EQ(GetICReaderStateText(static_cast<TICReaderState>(s)), QString::fromUtf8(labels[s]));
}

}  // namespace
}  // namespace pelok
