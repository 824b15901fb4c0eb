/*
 * Drives a magnetic-card reader-writer with an erasable print surface through the function table
 * FLib. An operation starts with a library call that returns a start code and sets
 * FFunctionHandle; WaitResult then polls until the operation has ended, and FReturnValue holds the
 * device's own result. The device handle, function handle and return value are shared by the
 * operations, so FCallMutex keeps a start and its wait together. Initialize has to open the device
 * before the other operations are used. Waiting for a card and checking an eject run on worker
 * threads, which pass their state changes through FGate.
 */
#include "devices/natec.h"

#include <QLoggingCategory>
#include <algorithm>
#include <thread>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

Q_LOGGING_CATEGORY(lcNatec, "pelok.devices.natec")

namespace {

const char ESC = 27;

// Windows' DCB values the device expects on a serial port.
constexpr uint32_t EvenParity = 2;
// In a DCB the value 0 stands for one stop bit, not for none.
constexpr uint32_t OneStopBit = 0;

// The ports whose serial settings the driver sets: Windows' COM names and the serial
// devices of Linux.
bool IsSerialPort(const QString& APort) {
  // The comparison is case-sensitive. A port with another name is opened without any serial setup.
  return APort.left(3) == QLatin1String("COM") || APort.startsWith(QLatin1String("/dev/tty")) ||
         APort.startsWith(QLatin1String("tty"));
}

// A text the library left in a buffer of ASize bytes: up to the first NUL, never past the
// buffer.
QString BufferText(const char* ABuffer, size_t ASize) {
  return DecodeCp932(QByteArray(ABuffer, static_cast<qsizetype>(qstrnlen(ABuffer, ASize))));
}

// The first ALength bytes of a CP932 text, without splitting a double-byte character.
QByteArray CutCp932(const QByteArray& AText, int ALength) {
  if (AText.size() <= ALength) return AText;
  int i = 0;
  // Walks from the start because a trail byte can have the same value as a lead byte, so the cut
  // position alone does not tell where a character begins. With ALength 3 and two double-byte
  // characters, i reaches 2, the second character would end at 4, and 2 bytes are kept.
  while (i < ALength) {
    const auto c = static_cast<unsigned char>(AText[i]);
    const int width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (i + width > ALength) break;
    i += width;
  }
  return AText.left(i);
}

}  // namespace

TNatecCardReader::TNatecCardReader() : TNatecCardReader(NatecLibrary()) {}

TNatecCardReader::TNatecCardReader(const TNatecBinding& ALibrary) : FLib(ALibrary) {
  SetCardReaderMakerName(QStringLiteral("ナテック"));
  InitErrors();
  FCardReaderCaps = CardReaderCap(crcLotation) | CardReaderCap(crcFontType) |
                    CardReaderCap(crcFontSize) | CardReaderCap(crcGaiji);
  // The version function is called only when the library is loaded.
  FLibraryVersion = FLib.Loaded ? QString::number(FLib.DLLVersion()) : QStringLiteral("UNLOAD");
  FState = crsNotActive;
}

TNatecCardReader::~TNatecCardReader() {
  // A destructor that raises ends the program: a failing close (an eject after the card
  // was pulled out) is only logged.
  try {
    Close();
  } catch (const std::exception& e) {
    qCWarning(lcNatec).noquote() << "closing the card reader failed:"
                                 << QString::fromUtf8(e.what());
  }
  // Close returns before its own StopThreads when the device handle is 0. The workers use this
  // object, so they have to be joined in that case too.
  StopThreads();
}

void TNatecCardReader::InitErrors() {
  struct TEntry {
    uint32_t Code;
    TNatecErrorCategory Category;
    const char* Msg;
    const char* Description;
  };
  // Entries with an empty text are still known codes: they keep their category, and GetError does
  // not replace them with the unknown-error entry.
  static const TEntry entries[] = {
      {0, necOK, "正常", ""},
      {1, necOK, "正常(ノーオペレーション)", ""},
      {2, necOK, "正常(指定外トラックエラー)", ""},
      {3, necOK, "正常(サーマル低温警告)", ""},
      {4, necOK, "", ""},
      {5, necOK, "", ""},
      {11, necCommand, "コマンドシーケンスエラー",
       "現在の状況では実行できないコマンドが発行された"},
      {12, necCommand, "コマンドパラメータエラー",
       "ホストから無効なコマンドパラメータが発行された(コマンド長不一致も含む)"},
      {13, necCommand, "コマンド実行中エラー", ""},
      {14, necCommand, "", ""},
      {15, necCommand, "コマンドBCCエラー", "(NAKで対応)"},
      {16, necCommand, "イニシャルリット待ちエラー", ""},
      {20, necCommunication, "通信フレーミングエラー", ""},
      {21, necCommunication, "通信オーバーランエラー", ""},
      {22, necCommunication, "通信パリティエラー", ""},
      {23, necCommunication, "バッファオーバーフローエラー", ""},
      {24, necCommunication, "", ""},
      {30, necCard, "カード無エラー", ""},
      {31, necCard, "カード有エラー", ""},
      {32, necCard, "カードサイズエラー", ""},
      {33, necCard, "カード抜き取り待ちエラー", ""},
      {34, necCard, "カード挿入エラー", ""},
      {35, necCard, "不正カードエラー", ""},
      {36, necCard, "2枚カード挿入エラー", ""},
      {40, necMS, "SSエラー", "リード時あるいは、ライトベリファイ時にSSコードが見つからなかった"},
      {41, necMS, "ESエラー", "リード時あるいは、ライトベリファイ時にESコードが見つからなかった"},
      {42, necMS, "VRCエラー", "リード時あるいは、ライトベリファイ時にパリティエラー"},
      {43, necMS, "LRCエラー", "リード時あるいは、ライトベリファイ時にLRCエラー"},
      {44, necMS, "エンコードエラー", "リード時あるいは、ライトベリファイ時にエンコードエラー"},
      {45, necMS, "リードデータなしエラー", "リードデータなし"},
      {46, necMS, "ライトデータなしエラー", "ライトデータなし"},
      {47, necMS, "データ不一致エラー", "ベリファイ時読み取りデータとメモリ上のデータが異なった"},
      {48, necMS, "MSデータコードエラー", "使用できないキャラクタを使っていた"},
      {49, necMS, "トラック設定異常", "指定外のトラックを指定した"},
      {50, necDisplay, "印字データなしエラー", ""},
      {51, necDisplay, "印字エリアオーバーエラー", ""},
      {52, necDisplay, "印字データコードエラー", ""},
      {53, necDisplay, "サーマルヘッド高温エラー", ""},
      {54, necDisplay, "", ""},
      {61, necDevice, "搬送路オープンエラー", ""},
      {62, necDevice, "サーマル上下駆動エラー", ""},
      {63, necDevice, "搬送エンコードパルスエラー", ""},
      {64, necDevice, "A/Dコンバータエラー", ""},
      {65, necDevice, "E2PROMエラー", ""},
      {66, necDevice, "DMA・搬送シーケンスエラー", ""},
      {67, necDevice, "センサーエラー", ""},
  };
  FErrors.clear();
  for (const TEntry& e : entries)
    FErrors[e.Code] = {e.Category, e.Code, QString::fromUtf8(e.Msg),
                       QString::fromUtf8(e.Description)};
  // 10 and 60 are successes too: they carry the entry of code 0.
  FErrors[10] = FErrors[0];
  FErrors[60] = FErrors[0];
}

TNatecError TNatecCardReader::GetError(uint32_t ACode) const {
  const auto it = FErrors.find(ACode);
  if (it != FErrors.end()) return it->second;
  return {necUnknown, 99, QStringLiteral("不明なエラー"), QString()};
}

// For a call that did not start. The code is printed as it is but looked up unsigned: -1 becomes
// 4294967295, which is not in the table and gives the text for an unknown error.
void TNatecCardReader::Fail(const QString& APrefix, int32_t ACode) const {
  throw Exception(APrefix + QStringLiteral("(エラーコード=") + QString::number(ACode) +
                  QStringLiteral(")") + CRLF + GetError(static_cast<uint32_t>(ACode)).Msg);
}

// For an operation that started and then ended with an error. It reads FReturnValue, so it has to
// run before the next Ret() clears that field. A value of 30 gives "カード無エラー" as the second line.
void TNatecCardReader::FailResult(const QString& APrefix) const {
  throw Exception(APrefix + QString::number(FReturnValue) + QStringLiteral(")") + CRLF +
                  GetError(FReturnValue).Msg);
}

// There is no time limit: without AControl only the library ends the loop. After a false result
// the operation has not been seen to end, so FReturnValue must not be evaluated. Callers hold
// FCallMutex throughout the wait.
bool TNatecCardReader::WaitResult(const TDeviceThread::TControl* AControl) {
  // A pause between polls, so that no core spins for as long as the device works.
  while (FLib.ResultFunction(FDeviceHandle, FFunctionHandle, &FWinValue) != 0) {
    if (AControl && AControl->Stopped()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TNatecCardReader::Open(const QString& APort) {
  if (!APort.isEmpty())
    FPort = APort;
  else
    FPort = FSettings.Values(QStringLiteral("Port"));
  Initialize();
}

void TNatecCardReader::Initialize() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  // A non-zero handle marks an open device, which is left as it is. A port name given to Open in
  // the meantime takes effect only after Close.
  if (FDeviceHandle != 0) return;
  FState = crsNotActive;
  FDeviceHandle = FLib.OpenDevice(EncodeCp932(FPort).constData());
  if (IsSerialPort(FPort)) {
    TNatecCommState comm{};
    // The two DCB functions report failure with 0, whereas the start codes of the other calls use
    // 0 for success. The current settings are read first so that fields not assigned below keep
    // their values.
    if (FLib.GetCommDCBState(FDeviceHandle, &comm) == 0)
      throw Exception(QStringLiteral("デバイスの状態を取得できません"));
    comm.BaudRate = 9600;
    comm.ByteSize = 8;
    comm.Parity = EvenParity;
    comm.StopBits = OneStopBit;
    if (FLib.SetCommDCBState(FDeviceHandle, &comm) == 0)
      throw Exception(QStringLiteral("デバイスに情報を設定できません"));
  }
  FFunctionHandle = 0;
  // Two checks follow: code tells whether the operation could be started, FReturnValue after the
  // wait tells how it ended.
  const int32_t code = FLib.Initial(FDeviceHandle, Ret(), &FFunctionHandle, 1);
  if (code != 0) Fail(QStringLiteral("初期化に失敗しました"), code);
  WaitResult();
  if (FReturnValue != 0)
    throw Exception(QStringLiteral("CRWエラーコード=") + QString::number(FReturnValue) + CRLF +
                    GetError(FReturnValue).Msg);
  ReadVersion();
  // Opened on each Initialize, since every Close of an open device passes this gate to StopAll.
  FGate.Open();
  SetState(crsActive);
}

void TNatecCardReader::ReadVersion() {
  char name[15] = {};
  char version[15] = {};
  const int32_t code = FLib.ReadVersion(FDeviceHandle, Ret(), &FFunctionHandle, name, version);
  // A start without a function handle counts as failed too, because WaitResult would have nothing
  // to poll.
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("ＭＳデータ読取りできませんでした"), code);
  WaitResult();
  if (FReturnValue != 0) FailResult(QStringLiteral("ＣＲＷエラーコード="));
  FDeviceName = BufferText(name, sizeof name);
  FDeviceVersion = BufferText(version, sizeof version);
}

void TNatecCardReader::StopThreads() {
  FThreads.StopAll(&FGate);
}

void TNatecCardReader::Close() {
  if (FDeviceHandle == 0) return;
  // The workers end first: a wait that is cancelled below or a hand-over still on its way
  // must not reach a closed device.
  StopThreads();
  // Taken only after the threads are joined: a worker waiting for this mutex could not end while
  // Close held it, and the join would block forever.
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  std::exception_ptr error;
  if (FFunctionHandle != 0) {
    try {
      // CancelWait closes the function handle itself, but Eject leaves it open, so only the second
      // branch calls CloseFunction.
      if (FState == crsWaitForCard) {
        CancelWait();
      } else if (FState == crsCardInserted) {
        Eject();
        FLib.CloseFunction(FDeviceHandle, FFunctionHandle);
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  FLib.CloseDevice(FDeviceHandle);
  WaitResult();
  // Cleared only now, because the wait above still polls with this handle.
  FDeviceHandle = 0;
  SetState(crsNotActive);
  if (error) std::rethrow_exception(error);
}

void TNatecCardReader::Read() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  // Emptied first, so that a failed read does not leave the data of an earlier card.
  FData.clear();
  char buffer[128] = {};
  uint32_t track = 8;
  uint32_t length = sizeof buffer;
  // The library expects the address of a pointer to the length, so that pointer needs a variable
  // of its own.
  uint32_t* lengthAddress = &length;
  const int32_t code =
      FLib.GetMSData(FDeviceHandle, Ret(), &FFunctionHandle, &track, &lengthAddress, buffer);
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("ＭＳデータ読取りできませんでした"), code);
  WaitResult();
  if (FReturnValue != 0) FailResult(QStringLiteral("ＣＲＷエラーコード="));
  // The text ends at the first NUL in the zero-filled buffer; the returned length is not used.
  FData = BufferText(buffer, sizeof buffer);
}

void TNatecCardReader::Write() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  const QByteArray text = EncodeCp932(FData);
  // Writing takes two operations, each with its own start and wait: this one hands the text to the
  // library, WriteMSData puts it on the card. The length includes the closing NUL, so "ABC" is
  // passed as 4.
  int32_t code = FLib.SetMSData(FDeviceHandle, Ret(), &FFunctionHandle, 8,
                                static_cast<uint32_t>(text.size() + 1), text.constData());
  if (code != 0) Fail(QStringLiteral("ＭＳデータ設定できませんでした"), code);
  WaitResult();
  uint32_t result = 0;
  code = FLib.WriteMSData(FDeviceHandle, Ret(), &FFunctionHandle, &result);
  if (code != 0) Fail(QStringLiteral("ＭＳデータ書込みできませんでした"), code);
  WaitResult();
  if (FReturnValue != 0)
    throw Exception(QStringLiteral("ＣＲＷエラーコード=") + QString::number(FReturnValue) +
                    QStringLiteral(")結果値=") + QString::number(result) + CRLF +
                    GetError(result).Msg);
  FLib.CloseFunction(FDeviceHandle, FFunctionHandle);
}

void TNatecCardReader::Clear() {
  // The stripe gets a single space rather than an empty text, and FData holds that space
  // afterwards.
  FData = QStringLiteral(" ");
  Write();
}

void TNatecCardReader::BeginWait() {
  {
    // The lock covers only the start, since a card may take any time to arrive. The thread locks
    // again for one poll at a time and sleeps unlocked, which lets CancelWait in between;
    // WaitResult would keep the lock for the whole wait.
    std::lock_guard<std::recursive_mutex> lock(FCallMutex);
    const int32_t code = FLib.WaitForCard(FDeviceHandle, Ret(), &FFunctionHandle);
    if (code != 0) Fail(QStringLiteral("カード待機状態にできませんでした"), code);
  }
  SetState(crsWaitForCard);
  FThreads.Start(QStringLiteral("NatecCardReader.Waiting"), [this](TDeviceThread::TControl& c) {
    // The current function handle on every poll: a cancel started on the main thread is
    // awaited here too.
    for (;;) {
      if (c.Stopped()) return;
      {
        std::lock_guard<std::recursive_mutex> lock(FCallMutex);
        uint32_t winValue = 0;
        if (FLib.ResultFunction(FDeviceHandle, FFunctionHandle, &winValue) == 0) break;
      }
      c.Sleep(1);
    }
    try {
      FGate.Run([this] {
        // The poll also ends after a cancel. By then CancelWait has changed the state, and no card
        // is reported.
        if (FState == crsWaitForCard) SetState(crsCardInserted);
      });
    } catch (const std::exception& e) {
      qCWarning(lcNatec).noquote() << "card arrival:" << QString::fromUtf8(e.what());
    }
    // A handler may have closed or destroyed the reader meanwhile.
    if (c.Stopped()) return;
    std::lock_guard<std::recursive_mutex> lock(FCallMutex);
    FLib.CloseFunction(FDeviceHandle, FFunctionHandle);
  });
}

void TNatecCardReader::CancelWait() {
  // Changed before the cancel call, so that the waiting thread does not take the end of the
  // operation for a card. If the cancel cannot be started, the exception leaves the state at
  // crsCancelWait.
  SetState(crsCancelWait);
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  const int32_t code = FLib.CardCancel(FDeviceHandle, Ret(), &FFunctionHandle);
  if (code != 0) Fail(QStringLiteral("カード待ち状態の解除に失敗しました"), code);
  WaitResult();
  FLib.CloseFunction(FDeviceHandle, FFunctionHandle);
  FState = crsActive;
}

// Shared by Eject and the eject check. Both a failed start and an error result raise an exception,
// and the eject check relies on that to notice that the card is gone.
void TNatecCardReader::EjectCall(const TDeviceThread::TControl* AControl) {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  const int32_t code = FLib.CardOut(FDeviceHandle, Ret(), &FFunctionHandle, 0);
  if (code != 0) Fail(QStringLiteral("カードを排出できませんでした"), code);
  // A stopped thread gets a normal return here, without a checked result.
  if (!WaitResult(AControl)) return;
  if (FReturnValue != 0) throw Exception(QStringLiteral("CRWエラーコード=%1").arg(FReturnValue));
}

void TNatecCardReader::Eject() {
  EjectCall(nullptr);
  SetState(crsCardOnSlot);
}

void TNatecCardReader::EjectOnce() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  FLib.CardOut(FDeviceHandle, Ret(), &FFunctionHandle, 0);
  WaitResult();
}

void TNatecCardReader::StartEjectCheck() {
  FThreads.Start(QStringLiteral("CardReader.EjectCheck"), [this](TDeviceThread::TControl& c) {
    // Each eject succeeds while the card sits in the slot mouth; the first error means
    // the card was taken.
    bool onSlot = false;
    for (;;) {
      if (c.Stopped()) return;
      try {
        EjectCall(&c);
      } catch (const std::exception&) {
        break;
      }
      // A stopped EjectCall returns just like a successful one, so this test has to come before
      // the eject is counted.
      if (c.Stopped()) return;
      if (!onSlot) {
        // The state is handed over on the first successful eject only; later rounds just repeat
        // the call.
        onSlot = true;
        FGate.Run([this] { SetState(crsCardOnSlot); });
        if (c.Stopped()) return;
      }
      c.Sleep(1);
    }
    if (c.Stopped()) return;
    try {
      // BeginWait starts a worker of its own and changes the state, so it is handed over instead
      // of being called on this thread.
      FGate.Run([this] { BeginWait(); });
    } catch (const std::exception& e) {
      qCWarning(lcNatec).noquote() << "waiting for the next card:" << QString::fromUtf8(e.what());
    }
  });
}

TNatecPrintMode TNatecCardReader::GetPrintMode() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  TNatecPrintMode& m = FPrintMode;
  // The library writes straight into FPrintMode. All twelve arguments are uint32_t addresses, so
  // only their order ties them to the fields, and a swapped pair would still compile. PrintStyle,
  // LineSize and LineInterval are not touched.
  const int32_t code = FLib.GetPrintMode(
      FDeviceHandle, Ret(), &FFunctionHandle, &m.Kanji, &m.FontType, &m.SSpace, &m.WSpace, &m.Space,
      &m.PrintPower, &m.ErasePower, &m.PrintComp, &m.PosComp, &m.PosS, &m.PosE, &m.HeadWidth);
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("印刷情報の取得ができませんでした。"), code);
  WaitResult();
  if (FReturnValue != 0)
    FailResult(QStringLiteral("印刷情報の取得ができませんでした。。ＣＲＷエラーコード="));
  return FPrintMode;
}

void TNatecCardReader::SetPrintMode(const TNatecPrintMode& AMode) {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  // The library takes non-const addresses, hence the copy. HeadWidth is read by GetPrintMode but
  // not sent here. FPrintMode keeps its old values until the next GetPrintMode.
  TNatecPrintMode m = AMode;
  const int32_t code = FLib.SetPrintMode(FDeviceHandle, Ret(), &FFunctionHandle, &m.Kanji,
                                         &m.FontType, &m.SSpace, &m.WSpace, &m.Space, &m.PrintPower,
                                         &m.ErasePower, &m.PrintComp, &m.PosComp, &m.PosS, &m.PosE);
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("印刷情報の設定ができませんでした。"), code);
  WaitResult();
  if (FReturnValue != 0)
    FailResult(QStringLiteral("印刷情報の設定ができませんでした。ＣＲＷエラーコード="));
}

void TNatecCardReader::Erase() {
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  const int32_t code = FLib.ErasePrint(FDeviceHandle, Ret(), &FFunctionHandle);
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("印刷データの消去ができませんでした。"), code);
  WaitResult();
  if (FReturnValue != 0)
    FailResult(QStringLiteral("印刷データの消去ができませんでした。ＣＲＷエラーコード="));
}

int TNatecCardReader::GetLineChars(int ASize) const {
  const qint64 width = (FPrintMode.PrintStyle == 2 || FPrintMode.PrintStyle == 3) ? 459 : 303;
  // The division comes first and drops the remainder, then each cell counts as two half-width
  // characters, so the result is even. With no spacing, size 24 gives 303 / 24 = 12 cells and 24
  // characters, size 16 gives 36, and the wider 459 dots give 38 at size 24. A cell of 0 would
  // divide by zero and yields 0 instead.
  const qint64 cell = ASize + static_cast<qint64>(std::max(FPrintMode.SSpace, FPrintMode.WSpace));
  return cell > 0 ? static_cast<int>(width / cell * 2) : 0;
}

// With no spacing and print style 1, ":wc;ABCD" is handled like this: W halves the 24 characters
// to 12 and sets the height to 48, C computes (12 - 4) / 2 = 4, and the result is ESC "H04", ESC
// "e22" and then "ABCD". Option letters may be in either case, and unknown ones are ignored.
QByteArray TNatecCardReader::FormatPrintLine(const QByteArray& ALine, int& AHeight) const {
  int chars = GetLineChars(24);
  AHeight = 24;
  // An empty line still reports a height of 24, so Print moves on by a normal line.
  if (ALine.isEmpty()) return ALine;
  const int end = ALine.indexOf(';');
  // Only a line that begins with ":" and has a ";" carries options.
  if (ALine[0] != ':' || end < 0) return QByteArray() + ESC + "F0" + ALine;
  const QByteArray letters = ALine.mid(1, end - 1).toUpper();
  QByteArray body = ALine.mid(end + 1);
  // Each sequence goes in front of those collected before it.
  QByteArray sequences;
  if (letters.contains('S')) {
    sequences.prepend(QByteArray() + ESC + "F4");
    chars = GetLineChars(16);
    AHeight = 16;
  }
  // Has to follow S, because it halves the count and replaces the height that S has set: ":SW;"
  // gives 36 / 2 = 18 characters and a height of 48.
  if (letters.contains('W')) {
    sequences.prepend(QByteArray() + ESC + "e22");
    AHeight = 48;
    chars /= 2;
  }
  if (letters.contains('B')) sequences.prepend(QByteArray() + ESC + "F3");
  if (letters.contains('C')) {
    // Needs the final character count, so it comes after S and W. Bytes serve as half-width
    // columns, a double-byte character filling two. A text that leaves fewer than two columns free
    // gets no padding.
    const qsizetype pad = (chars - body.size()) / 2;
    if (pad > 0)
      sequences.prepend(QByteArray() + ESC + "H" + QByteArray::number(pad).rightJustified(2, '0'));
  }
  // Only the text is cut to the line length; the control sequences do not count towards it.
  return sequences + CutCp932(body, chars);
}

void TNatecCardReader::Print() {
  SetState(crsProcessing);
  std::lock_guard<std::recursive_mutex> lock(FCallMutex);
  // Read first, because GetLineChars needs the current spacings. GetPrintMode and Erase lock
  // FCallMutex again while Print holds it, which works only because the mutex is recursive.
  GetPrintMode();
  Erase();
  if (FDeviceHandle == 0) return;
  // The PrintData calls below collect the lines in this buffer and FLib.Print then prints them
  // together, so it has to start empty.
  int32_t code = FLib.PrintBufferClear(FDeviceHandle, Ret(), &FFunctionHandle);
  if (code != 0 || FFunctionHandle == 0)
    Fail(QStringLiteral("プリントバッファをクリアできませんでした。"), code);
  WaitResult();
  int x = StrToIntDef(FSettings.Values(QStringLiteral("PrintPosX")), 0);
  int y = StrToIntDef(FSettings.Values(QStringLiteral("PrintPosY")), 0);
  int style = StrToIntDef(FSettings.Values(QStringLiteral("PrintStyle")), 1);
  // Style 0 is treated as 1 and style 2 as 3. A missing or non-numeric setting also gives 1.
  if (style == 0) style = 1;
  if (style == 2) style = 3;
  // Must be stored before GetLineChars and FormatPrintLine run, as they choose between 459 and 303
  // dots by it.
  FPrintMode.PrintStyle = style;
  FPrintMode.LineSize = GetLineChars(24);
  FPrintMode.LineInterval = StrToIntDef(FSettings.Values(QStringLiteral("LineInterval")), 6);
  for (int i = 0; i < FPrintLines.Count(); ++i) {
    int height = 0;
    // The height returned here sets the distance to the next line: with an interval of 6, a plain
    // line advances by 24 + 6 = 30 dots and a line with option W by 54.
    const QByteArray line = FormatPrintLine(EncodeCp932(FPrintLines.Strings(i)), height);
    code = FLib.PrintData(FDeviceHandle, Ret(), &FFunctionHandle, x, y, style, line.constData());
    if (code != 0 || FFunctionHandle == 0)
      Fail(QStringLiteral("プリントバッファに書き込みできませんでした。"), code);
    WaitResult();
    // Rotated styles advance across the card, the others down it.
    if (style >= 2)
      x -= height + FPrintMode.LineInterval;
    else
      y += height + FPrintMode.LineInterval;
  }
  uint32_t result = 0;
  // Nothing reaches the card's print surface before this call; an error in the loop above leaves
  // the card erased but not printed.
  code = FLib.Print(FDeviceHandle, Ret(), &FFunctionHandle, &result);
  if (code != 0)
    throw Exception(QStringLiteral("カードに印字できませんでした。(エラーコード=%1)").arg(code));
  WaitResult();
  if (FReturnValue != 0)
    throw Exception(
        QStringLiteral("カードに印字できませんでした。ＣＲＷエラーコード=%1)").arg(FReturnValue));
}

void RegisterNatecCardReader() {
  // Passes the address of a factory function rather than a finished reader object.
  RegisterCardReader(QStringLiteral("NATEC"), &NewCardReader<TNatecCardReader>);
}

}  // namespace pelok
