// The reader-writer driver against the fake device library: call order and arguments,
// messages, states, printing, both worker threads and their end with the reader.

#include "devices/natec.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/errors.h"
#include "tests/devices/natectestlib.h"

namespace pelok {
namespace {

using test::WaitUntil;

constexpr char ESC = 27;

// Driver and fake work on one library instance, so what a test scripts through FFake meets the
// driver's next call, and the driver's calls show up in FFake.Calls(). State notifications are
// collected in FStates in the order they come.
class NatecTest : public ::testing::Test {
 protected:
  NatecTest() : FLibrary(test::FakeCrwPath()) {}
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with a binding
    // that did not load.
    ASSERT_TRUE(FLibrary.Binding().Loaded) << FLibrary.LoadError().toStdString();
    FFake.SetVersion("CRW-570", 7, "1.02", 4);
    const uint32_t mode[12] = {1, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0};  // SSpace 2, WSpace 4
    FFake.SetPrintMode(mode);
    FReader = std::make_unique<TNatecCardReader>(FLibrary.Binding());
    FReader->OnStateChange = [this](TCardReader*, TCardReaderState s) { FStates.push_back(s); };
  }
  // FStates is declared after FReader and would be destroyed before it. Resetting the reader here
  // keeps the vector alive for a state reported while the reader closes its device.
  void TearDown() override { FReader.reset(); }

  // Drops the calls and states of the opening, so that a test compares just what follows.
  void OpenOnUsb() {
    FReader->Open(QStringLiteral("USB1"));
    FFake.Reset();
    FStates.clear();
  }
  // The arrival is noticed on the waiting thread and reported on the main thread, so WaitUntil has
  // to serve events here. Waiting for CRWCloseFunction too keeps that late call out of a record
  // the test resets afterwards. A failed ASSERT leaves this helper, not the calling test.
  void InsertCard() {
    FReader->BeginWait();
    FFake.SetCard(1);
    ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardInserted; }));
    // The waiting thread ends by closing its function.
    ASSERT_TRUE(WaitUntil([&] { return !FFake.Calls().filter("CRWCloseFunction").isEmpty(); }));
  }
  // An operation that raises nothing gives a text that matches no expected message, so the
  // comparison fails readably. Exceptions of other types pass through and fail the test.
  QString MessageOf(const std::function<void()>& AOperation) {
    try {
      AOperation();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("(no exception)");
  }

  test::TFakeCrw FFake;
  TNatecLibrary FLibrary;
  std::unique_ptr<TNatecCardReader> FReader;
  std::vector<TCardReaderState> FStates;
};

TEST_F(NatecTest, CreationSetsMakerCapsAndLibraryVersion) {
  EXPECT_EQ(CardReaderMakerName(), "ナテック");
  EXPECT_EQ(FReader->LibraryVersion(), "312");
  EXPECT_EQ(FReader->State(), crsNotActive);
  // Compares the whole set, so a capability too many fails as well as a missing one.
  EXPECT_EQ(FReader->CardReaderCaps(), CardReaderCap(crcLotation) | CardReaderCap(crcFontType) |
                                           CardReaderCap(crcFontSize) | CardReaderCap(crcGaiji));
  EXPECT_THROW(FReader->Cleaning(), EAbstractError);
}

TEST_F(NatecTest, SerialPortsGetTheirControlBlockOthersDoNot) {
  struct TCase {
    const char* Port;
    bool Serial;
  };
  // A COM name and a /dev/tty path both get the two control block calls between opening and
  // initialising; USB1 goes straight to CRWInitial.
  for (const TCase& c : {TCase{"COM4", true}, TCase{"/dev/ttyUSB0", true}, TCase{"USB1", false}}) {
    // Clears the record of the previous round, whose Close has added calls of its own.
    FFake.Reset();
    FReader->Open(QString::fromLatin1(c.Port));
    // The 7 after each entry name is the device handle. The last value of CRWSetCommDCBState is
    // decimal: 4660 is 0x1234.
    QStringList expected{QStringLiteral("CRWOpenDevice ") + c.Port};
    // The library's own flags (0x1234) stay as it reported them.
    if (c.Serial)
      expected << "CRWGetCommDCBState 7"
               << "CRWSetCommDCBState 7 9600 8 2 0 4660";
    expected << "CRWInitial 7 1"
             << "CRWReadVersion 7";
    EXPECT_EQ(FFake.Calls(), expected) << c.Port;
    EXPECT_EQ(FReader->State(), crsActive);
    EXPECT_EQ(FReader->DeviceName(), "CRW-570");
    EXPECT_EQ(FReader->DeviceInfo(), "CRW-570\r\n1.02");
    FReader->Close();
  }
}

TEST_F(NatecTest, OpenWithoutPortTakesItFromSettingsAndFailuresRaise) {
  FReader->Settings().SetValues(QStringLiteral("Port"), QStringLiteral("USB2"));
  FReader->Open(QString());
  EXPECT_EQ(FReader->Port(), "USB2");
  FReader->Close();

  // The first argument is the result of reading the port state, the second that of setting it, and
  // 0 means failure. With 0, 1 the reading fails; with 1, 0 further down the reading succeeds and
  // the setting fails.
  FFake.SetCommState(0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Open(QStringLiteral("COM1")); }),
            "デバイスの状態を取得できません");
  // The device stays open until Close.
  EXPECT_NE(FReader->DeviceHandle(), 0u);
  FReader->Close();
  FFake.SetCommState(1, 0);
  EXPECT_EQ(MessageOf([&] { FReader->Open(QStringLiteral("COM1")); }),
            "デバイスに情報を設定できません");
  FReader->Close();
  FFake.SetCommState(1, 1);

  // Accept 0 and result 16: the call itself is taken and the failure comes with its result. The
  // message then names a CRW error code, unlike that of a call refused at once.
  FFake.Script("CRWInitial", 0, 16, 0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Open(QStringLiteral("USB1")); }),
            "CRWエラーコード=16\r\nイニシャルリット待ちエラー");
  FReader->Close();
  EXPECT_EQ(FReader->State(), crsNotActive);
}

TEST_F(NatecTest, ResultCodesGiveTheirTexts) {
  struct TCase {
    int32_t Code;
    const char* Text;
  };
  // A nonzero accept code makes the opening fail even where its text says normal, as for 10 and
  // 60. 54 has an empty text, and 1000 lies outside the table and borrows the text of 99.
  for (const TCase& c : {TCase{11, "コマンドシーケンスエラー"}, TCase{45, "リードデータなしエラー"},
                         TCase{99, "不明なエラー"}, TCase{10, "正常"}, TCase{60, "正常"},
                         TCase{54, ""}, TCase{1000, "不明なエラー"}}) {
    FFake.Script("CRWInitial", c.Code, 0, 0, 1);
    // The message carries the code as the library gave it, 1000 included, though the entry looked
    // up for it has the code 99.
    EXPECT_EQ(MessageOf([&] { FReader->Open(QStringLiteral("USB1")); }),
              QStringLiteral("初期化に失敗しました(エラーコード=%1)\r\n").arg(c.Code) +
                  QString::fromUtf8(c.Text));
    FReader->Close();
  }
  EXPECT_EQ(FReader->GetError(12).Category, necCommand);
  EXPECT_EQ(FReader->GetError(12).Description,
            "ホストから無効なコマンドパラメータが発行された(コマンド長不一致も含む)");
  // 60 leads to the entry of code 0, which is why its text above is the normal one.
  EXPECT_EQ(FReader->GetError(60).Code, 0u);
  EXPECT_EQ(FReader->GetError(1000).Code, 99u);
  EXPECT_EQ(FReader->GetError(1000).Category, necUnknown);
}

TEST_F(NatecTest, TextsAreReadWithinTheirBuffers) {
  // Full buffers without a NUL: 15 bytes of version text, 128 of stripe.
  FFake.SetVersion("ABCDEFGHIJKLMNO", 15, "123456789012345", 15);
  FReader->Open(QStringLiteral("USB1"));
  EXPECT_EQ(FReader->DeviceName(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(FReader->DeviceVersion(), "123456789012345");
  const QByteArray full(128, 'Z');
  FFake.SetStripe(full.constData(), full.size());
  FReader->Read();
  // The length must come from the buffer size: a search for a terminator would run past the 128
  // bytes.
  EXPECT_EQ(FReader->Data(), QString(128, QLatin1Char('Z')));
}

TEST_F(NatecTest, ReadWriteAndClear) {
  OpenOnUsb();
  FFake.SetStripe("MOVATRIX020012;3;45;3;123", 25);
  FReader->Read();
  EXPECT_EQ(FReader->Data(), "MOVATRIX020012;3;45;3;123");
  EXPECT_EQ(FFake.Calls(), QStringList{"CRWGetMSData 7 8 128"});

  FFake.Reset();
  FReader->SetData(QStringLiteral("ABC"));
  FReader->Write();
  // The terminating NUL is sent and counted: "ABC" becomes 41 42 43 00 with length 4.
  EXPECT_EQ(FFake.Calls(), (QStringList{"CRWSetMSData 7 8 4 41424300", "CRWWriteMSData 7",
                                        "CRWCloseFunction 7 101"}));

  FFake.Reset();
  FReader->Clear();
  // Clearing writes a single space and its NUL, 20 00, rather than a stripe of length 0.
  EXPECT_EQ(FFake.Calls().value(0), "CRWSetMSData 7 8 2 2000");

  // Refused at once with 45, then below accepted with result 40: the two ways to fail have
  // different messages. The refused read also empties the data left from before.
  FFake.Script("CRWGetMSData", 45, 0, 0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Read(); }),
            "ＭＳデータ読取りできませんでした(エラーコード=45)\r\nリードデータなしエラー");
  EXPECT_TRUE(FReader->Data().isEmpty());
  FFake.Script("CRWGetMSData", 0, 40, 0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Read(); }), "ＣＲＷエラーコード=40)\r\nSSエラー");
  FFake.Script("CRWSetMSData", 12, 0, 0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Write(); }),
            "ＭＳデータ設定できませんでした(エラーコード=12)\r\nコマンドパラメータエラー");
  // The third number of the script, 44, comes back in the message as the result value beside the
  // error code 47.
  FFake.Script("CRWWriteMSData", 0, 47, 44, 1);
  EXPECT_EQ(MessageOf([&] { FReader->Write(); }),
            "ＣＲＷエラーコード=47)結果値=44\r\nエンコードエラー");
}

TEST_F(NatecTest, PrintingOperationsRaiseTheirMessages) {
  struct TCase {
    const char* Entry;
    int32_t Accept;
    uint32_t Result;
    const char* Message;
  };
  // The entries stand in the order Print calls them. Each case needs the steps before its own to
  // succeed, so a script must be used up by the Print it made fail.
  const TCase cases[] = {
      {"CRWGetPrintMode", 13, 0,
       "印刷情報の取得ができませんでした。(エラーコード=13)\r\nコマンド実行中エラー"},
      {"CRWGetPrintMode", 0, 53,
       "印刷情報の取得ができませんでした。。ＣＲＷエラーコード=53)\r\nサーマルヘッド高温エラー"},
      {"CRWErasePrint", 0, 61,
       "印刷データの消去ができませんでした。ＣＲＷエラーコード=61)\r\n搬送路オープンエラー"},
      {"CRWPrintBufferClear", 21, 0,
       "プリントバッファをクリアできませんでした。(エラーコード=21)\r\n通信オーバーランエラー"},
      {"CRWPrintData", 50, 0,
       "プリントバッファに書き込みできませんでした。(エラーコード=50)\r\n印字データなしエラー"},
      {"CRWPrint", 51, 0, "カードに印字できませんでした。(エラーコード=51)"},
      {"CRWPrint", 0, 52, "カードに印字できませんでした。ＣＲＷエラーコード=52)"},
  };
  OpenOnUsb();
  // Print sends CRWPrintData once per line, so one line is needed to reach that failure.
  FReader->PrintLines().Add(QStringLiteral("TEXT"));
  for (const TCase& c : cases) {
    FFake.Script(c.Entry, c.Accept, c.Result, 0, 1);
    EXPECT_EQ(MessageOf([&] { FReader->Print(); }), QString::fromUtf8(c.Message)) << c.Entry;
  }
  FFake.Script("CRWSetPrintMode", 0, 35, 0, 1);
  EXPECT_EQ(MessageOf([&] { FReader->SetPrintMode(FReader->PrintMode()); }),
            "印刷情報の設定ができませんでした。ＣＲＷエラーコード=35)\r\n不正カードエラー");
}

TEST_F(NatecTest, SetPrintModeSendsElevenValuesAndKeepsThePrintMode) {
  OpenOnUsb();
  FReader->GetPrintMode();
  TNatecPrintMode mode = FReader->PrintMode();
  mode.Kanji = 9;
  mode.PosE = 8;
  mode.HeadWidth = 7;
  FReader->SetPrintMode(mode);
  // After the handle 7 come eleven values, from Kanji 9 to PosE 8. HeadWidth 7 is not among them.
  EXPECT_EQ(FFake.Calls().last(), "CRWSetPrintMode 7 9 0 2 4 0 0 0 0 0 0 8");
  // The reader still holds the 1 it fetched with GetPrintMode, not the 9 just sent.
  EXPECT_EQ(FReader->PrintMode().Kanji, 1u);
}

TEST_F(NatecTest, StatesFollowTheTable) {
  // Opened directly rather than through OpenOnUsb, so that the first crsActive stays in FStates.
  FReader->Open(QStringLiteral("USB1"));
  FReader->BeginWait();
  FFake.SetCard(1);
  ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardInserted; }));
  FReader->Eject();
  EXPECT_EQ(FReader->PreState(), crsCardInserted);
  FReader->Print();
  FReader->BeginWait();
  FReader->CancelWait();
  // The cancel ends in crsActive without a notification.
  EXPECT_EQ(FReader->State(), crsActive);
  // Setting the state it already has notifies nobody: the list below has no crsActive between
  // crsCancelWait and crsNotActive.
  FReader->SetState(crsActive);
  FReader->Close();
  EXPECT_EQ(FStates, (std::vector<TCardReaderState>{crsActive, crsWaitForCard, crsCardInserted,
                                                    crsCardOnSlot, crsProcessing, crsWaitForCard,
                                                    crsCancelWait, crsNotActive}));
}

TEST_F(NatecTest, CloseCancelsAWaitFirst) {
  OpenOnUsb();
  FReader->BeginWait();
  FReader->Close();
  // The wait must be cancelled and its function closed while the device is still open, hence
  // CRWCloseDevice last.
  const QStringList calls = FFake.Calls();
  EXPECT_EQ(calls, (QStringList{"CRWWaitForCard 7", "CRWCardCancel 7", "CRWCloseFunction 7 101",
                                "CRWCloseDevice 7"}));
  EXPECT_EQ(FReader->State(), crsNotActive);
  EXPECT_EQ(FReader->DeviceHandle(), 0u);
}

TEST_F(NatecTest, CloseEjectsAnInsertedCardFirst) {
  OpenOnUsb();
  InsertCard();
  FFake.Reset();
  // Puts the card back in the fake after the reset, so that the close finds one to eject.
  FFake.SetCard(1);
  FReader->Close();
  // No CRWCardCancel here: the wait ended when the card arrived.
  EXPECT_EQ(FFake.Calls(),
            (QStringList{"CRWCardOut 7 0", "CRWCloseFunction 7 100", "CRWCloseDevice 7"}));
  EXPECT_EQ(FStates.back(), crsNotActive);
}

TEST_F(NatecTest, PrintSendsEachLineWithItsSequencesAndAdvances) {
  OpenOnUsb();
  FReader->Settings().SetValues(QStringLiteral("PrintPosX"), QStringLiteral("10"));
  FReader->Settings().SetValues(QStringLiteral("PrintPosY"), QStringLiteral("20"));
  FReader->Settings().SetValues(QStringLiteral("LineInterval"), QStringLiteral("x"));  // 6
  FReader->PrintLines().Add(QStringLiteral(":SC;ABC"));
  FReader->PrintLines().Add(QStringLiteral("TEXT"));
  // A prefix whose letter yields no sequence is still removed, and the text goes out bare, without
  // the F0 that a line with no prefix gets.
  FReader->PrintLines().Add(QStringLiteral(":X;TEXT"));
  // Option letters work in lower case too, and the sequences follow a fixed order, not that of the
  // letters: H, F3, e22, F4.
  FReader->PrintLines().Add(QStringLiteral(":swbc;AB"));
  // An empty line is sent with no bytes and takes its own position.
  FReader->PrintLines().Add(QString());
  FReader->Print();
  auto hex = [](const QByteArray& b) { return QString::fromLatin1(b.toHex().toUpper()); };
  const QByteArray esc(1, ESC);
  // Each y is the previous one plus the line's height and the interval 6: 20 + 16 + 6 = 42 after
  // the small line, 42 + 24 + 6 = 72, 72 + 24 + 6 = 102, and 102 + 48 + 6 = 156 after the
  // double-height one.
  EXPECT_EQ(
      FFake.Calls(),
      (QStringList{
          "CRWGetPrintMode 7", "CRWErasePrint 7", "CRWPrintBufferClear 7",
          // 30 small characters a line: (30 - 3) / 2 = 13 columns of centring.
          "CRWPrintData 7 10 20 1 " + hex(esc + "H13" + esc + "F4ABC"),
          "CRWPrintData 7 10 42 1 " + hex(esc + "F0TEXT"), "CRWPrintData 7 10 72 1 " + hex("TEXT"),
          // Small and wide: 15 a line, (15 - 2) / 2 = 6.
          "CRWPrintData 7 10 102 1 " + hex(esc + "H06" + esc + "F3" + esc + "e22" + esc + "F4AB"),
          "CRWPrintData 7 10 156 1 ", "CRWPrint 7"}));
  EXPECT_EQ(FReader->State(), crsProcessing);
  EXPECT_EQ(FReader->PrintMode().LineSize, 20);
  EXPECT_EQ(FReader->PrintMode().LineInterval, 6);
}

TEST_F(NatecTest, PrintStylesSetTheLineLengthAndTheDirection) {
  struct TCase {
    const char* Setting;
    int Sent;
    int LineSize;
    const char* Second;  // the second line's position
  };
  // Styles 0 and 1 send direction 1 and step down in y; 2 and 3 send direction 3 and step back in
  // x. The step is 30 both ways, height 24 plus interval 6.
  for (const TCase& c : {TCase{"0", 1, 20, "0 30 1"}, TCase{"1", 1, 20, "0 30 1"},
                         TCase{"2", 3, 32, "-30 0 3"}, TCase{"3", 3, 32, "-30 0 3"}}) {
    OpenOnUsb();
    FReader->Settings().SetValues(QStringLiteral("PrintStyle"), QString::fromLatin1(c.Setting));
    // The lines outlast Print and Close, so those of the previous round have to go.
    FReader->PrintLines().Clear();
    // ":;" is a prefix without options: it brings the cutting but adds no sequence to the bytes.
    FReader->PrintLines().Add(QStringLiteral(":;") + QString(40, QLatin1Char('A')));
    FReader->PrintLines().Add(QString(40, QLatin1Char('B')));
    FReader->Print();
    const QStringList prints = FFake.Calls().filter(QStringLiteral("CRWPrintData"));
    ASSERT_EQ(prints.size(), 2);
    // A line with an option prefix is cut to the line length, one without is not.
    EXPECT_EQ(prints[0], QStringLiteral("CRWPrintData 7 0 0 %1 ").arg(c.Sent) +
                             QString::fromLatin1(QByteArray(c.LineSize, 'A').toHex().toUpper()))
        << c.Setting;
    EXPECT_TRUE(prints[1].startsWith(QStringLiteral("CRWPrintData 7 ") + c.Second)) << c.Setting;
    EXPECT_EQ(FReader->PrintMode().LineSize, c.LineSize);
    EXPECT_EQ(FReader->GetLineChars(24), c.LineSize);
    FReader->Close();
  }
}

TEST_F(NatecTest, FormatPrintLineKeepsDoubleByteCharactersWhole) {
  OpenOnUsb();
  FReader->GetPrintMode();
  int height = 0;
  // 20 bytes a line: nine kanji and "A" make 19; the tenth kanji would split.
  const QByteArray line = QByteArray(":;") + "A" + QByteArray("\x93\xfa").repeated(12);
  // One byte for "A" and nine times two make 19; a tenth pair would end at 21, past the 20.
  const QByteArray sent = FReader->FormatPrintLine(line, height);
  EXPECT_EQ(sent, QByteArray("A") + QByteArray("\x93\xfa").repeated(9));
  EXPECT_EQ(height, 24);
  EXPECT_EQ(FReader->FormatPrintLine(QByteArray(":W;X"), height), QByteArray(1, ESC) + "e22X");
  // The height comes back through the reference: 24 for the plain line above, doubled by W.
  EXPECT_EQ(height, 48);
  // A ":" without ";" is no option prefix.
  EXPECT_EQ(FReader->FormatPrintLine(QByteArray(":W"), height), QByteArray(1, ESC) + "F0:W");
}

}  // namespace
}  // namespace pelok
