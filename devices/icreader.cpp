/*
 * Lists the PC/SC readers, connects to the card on one of them, checks that it is a FeliCa card
 * and passes its ID as hex text to the event handlers. BeginWait repeats the same Read from a
 * worker thread through FGate for as long as the state is rsWaitForCard, so changing the state is
 * enough to end the polling. SetState, SetIDm and SetMsg compare with the old value first, so a
 * poll that finds nothing new raises no change event.
 */
#include "devices/icreader.h"

#include <winscard.h>

#include <QLoggingCategory>

namespace pelok {

Q_LOGGING_CATEGORY(lcICReader, "pelok.devices.icreader")

namespace {

// The card-name bytes of a contactless card's ATR under PC/SC: 00 3B for FeliCa.
constexpr int FeliCaAtrLength = 15;

}  // namespace

// Established tells the destructor whether Handle holds a context that must be released.
struct TICReader::TContext {
  SCARDCONTEXT Handle = 0;
  bool Established = false;
};

QString GetICReaderStateText(TICReaderState AState) {
  switch (AState) {
    case rsNotActive:
      return QStringLiteral("停止中");
    case rsActive:
      return QStringLiteral("使用可");
    case rsWaitForCard:
      return QStringLiteral("動作中");
    case rsCancelWait:
      return QStringLiteral("一時停止");
    case rsCardRead:
      return QStringLiteral("読取完了");
    case rsProcessing:
      return QStringLiteral("処理中");
  }
  // No case matched: a value outside the enumeration gives an empty text.
  return QString();
}

TICReader::TICReader() : FContext(std::make_unique<TContext>()) {
  FState = rsNotActive;
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &FContext->Handle) ==
      SCARD_S_SUCCESS) {
    FContext->Established = true;
    SetState(rsActive);
  }
  FInterval = 60;
}

TICReader::~TICReader() {
  // The polling thread uses this object and its context, so it has to end before the handle is
  // released.
  StopPolling();
  if (FContext->Established) SCardReleaseContext(FContext->Handle);
}

void TICReader::StopPolling() {
  FThreads.StopAll(&FGate);
}

void TICReader::SetState(TICReaderState AState) {
  if (FState.exchange(AState) == AState) return;
  // The call goes to a copy, so the function object survives a handler that replaces OnStateChange
  // or destroys the reader.
  if (TICReaderNotifyEvent handler = OnStateChange) handler(this);
}

void TICReader::SetIDm(const QString& AIDm) {
  // A card left on the reader yields the same IDm on each poll and no second OnCardChange. Taking
  // it away empties FIDm through the failed connection, so the same card counts as a change when
  // it comes back.
  if (AIDm == FIDm) return;
  FIDm = AIDm;
  if (TICReaderReadEvent handler = OnCardChange; handler && !FIDm.isEmpty()) handler(this, FIDm);
}

void TICReader::SetMsg(const QString& AMsg) {
  if (AMsg == FMsg) return;
  FMsg = AMsg;
  if (TICReaderNotifyEvent handler = OnError) handler(this);
}

void TICReader::UpdateReaderNames() {
  if (!ListReaders()) SetMsg(QStringLiteral("リーダ/ライタ一覧の取得に失敗しました"));
}

bool TICReader::ListReaders() {
  FReaderNames.Clear();
  char buffer[256] = {};
  DWORD size = sizeof buffer;
  if (SCardListReaders(FContext->Handle, "SCard$AllReaders", buffer, &size) != SCARD_S_SUCCESS)
    return false;
  // Names ended by a NUL, the list by a second one; read within the buffer only.
  const qsizetype limit = qMin<qsizetype>(size, sizeof buffer - 1);
  // For the bytes "A\0BC\0\0" i goes from 0 to 2 to 5, adding "A" and "BC", and the NUL at 5 ends
  // the loop.
  qsizetype i = 0;
  while (i < limit && buffer[i] != '\0') {
    const qsizetype length = static_cast<qsizetype>(qstrnlen(buffer + i, limit - i));
    FReaderNames.Add(QString::fromUtf8(buffer + i, length));
    i += length + 1;
  }
  return true;
}

void TICReader::Read() {
  // Without a reader the connection below fails with its own message; a second message
  // for the list would alternate with it on every poll.
  if (FReaderName.isEmpty()) {
    ListReaders();
    if (FReaderNames.Count() > 0) FReaderName = FReaderNames.Strings(0);
  }
  SCARDHANDLE card = 0;
  DWORD protocol = 0;
  const QByteArray name = FReaderName.toUtf8();
  if (SCardConnect(FContext->Handle, name.constData(), SCARD_SHARE_SHARED,
                   SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol) != SCARD_S_SUCCESS) {
    SetIDm(QString());
    SetMsg(QStringLiteral("カードに接続できませんでした"));
    return;
  }
  // Disconnects on every way out below, also when a handler throws.
  struct TRelease {
    SCARDHANDLE Card;
    ~TRelease() { SCardDisconnect(Card, SCARD_LEAVE_CARD); }
  } release{card};

  DWORD nameLength = 0;
  DWORD state = 0;
  DWORD activeProtocol = 0;
  BYTE atr[64] = {};
  DWORD atrLength = sizeof atr;
  if (SCardStatus(card, nullptr, &nameLength, &state, &activeProtocol, nullptr, &atrLength) !=
      SCARD_S_SUCCESS)
    return;
  QByteArray readerName(static_cast<qsizetype>(nameLength) + 1, '\0');
  nameLength = static_cast<DWORD>(readerName.size());
  // The first call only asked for the lengths and overwrote atrLength, so the capacity is set
  // again.
  atrLength = sizeof atr;
  if (SCardStatus(card, readerName.data(), &nameLength, &state, &activeProtocol, atr, &atrLength) !=
      SCARD_S_SUCCESS)
    return;
  // A shorter ATR has no card-name bytes at all.
  if (atrLength < FeliCaAtrLength || atr[13] != 0x00 || atr[14] != 0x3B) {
    SetIDm(QString());
    SetMsg(QStringLiteral("FeliCaカードではありません"));
    return;
  }
  static const BYTE getData[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
  BYTE answer[256] = {};
  DWORD answerLength = sizeof answer;
  const SCARD_IO_REQUEST* pci = protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
  // Only an answer that ends with the status word 90 00 carries the IDm.
  if (SCardTransmit(card, pci, getData, sizeof getData, nullptr, answer, &answerLength) !=
          SCARD_S_SUCCESS ||
      answerLength < 2 || answerLength > sizeof answer || answer[answerLength - 2] != 0x90 ||
      answer[answerLength - 1] != 0x00) {
    SetIDm(QString());
    SetMsg(QStringLiteral("IDmの読み込みに失敗しました"));
    return;
  }
  // The two status bytes are cut off: an answer of 10 bytes leaves 8, which become 16 hex digits.
  const QString idm = QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(answer), static_cast<qsizetype>(answerLength - 2))
          .toHex()
          .toUpper());
  // Runs before SetIDm, so a handler that asks IDm() here still gets the value of the previous
  // attempt.
  if (TICReaderReadEvent handler = OnRead) handler(this, idm);
  SetIDm(idm);
  // During polling the state must stay as it is, because any other value ends the loop in
  // BeginWait.
  if (State() != rsWaitForCard) SetState(rsCardRead);
}

void TICReader::BeginWait() {
  // One polling thread at a time: a loop left from an earlier wait ends first.
  StopPolling();
  FGate.Open();
  // Set before the thread starts, since its loop ends at once in any other state.
  SetState(rsWaitForCard);
  FThreads.Start(QStringLiteral("ICReader.Waiting"), [this](TDeviceThread::TControl& c) {
    while (!c.Stopped() && State() == rsWaitForCard) {
      try {
        FGate.Run([this] { Read(); });
      } catch (const std::exception& e) {
        qCWarning(lcICReader).noquote() << "card read:" << QString::fromUtf8(e.what());
      }
      // A handler may have destroyed the reader meanwhile.
      if (c.Stopped()) return;
      c.Sleep(Interval());
    }
  });
}

void TICReader::CancelWait() {
  // Does not join the thread, which leaves its loop at the next state check, at the latest after
  // its sleep. A handler running inside a polled Read can therefore cancel without waiting for the
  // thread that waits for it.
  SetState(rsCancelWait);
}

}  // namespace pelok
