#pragma once
// The contactless IC card reader: reads the IDm (the 8-byte manufacturer ID) of a FeliCa
// card over PC/SC (pcsc-lite) and reports it by events, once on request or by polling on
// a worker thread. Reads, events and state changes run on the main thread; the polling
// thread only checks the state, hands each read to the main thread and sleeps. The reader
// never raises: a failure empties IDm and reports its message once (OnError runs only
// when the message changes).

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "lib/handover.h"
#include "lib/object.h"
#include "lib/stringlist.h"

namespace pelok {

enum TICReaderState : int {
  rsNotActive,    // no smart-card context
  rsActive,       // context established, idle
  rsWaitForCard,  // polling for a card
  rsCancelWait,   // polling stopped
  rsCardRead,     // a card was read outside polling
  rsProcessing    // part of the labels; never entered
};

// "停止中", "使用可", "動作中", "一時停止", "読取完了", "処理中".
QString GetICReaderStateText(TICReaderState AState);

class TICReader;
using TICReaderReadEvent = std::function<void(TICReader* Sender, const QString& AIDm)>;
using TICReaderNotifyEvent = std::function<void(TICReader* Sender)>;

class TICReader : public TObject {
 public:
  // Establishes the smart-card context (state rsActive); without one the reader stays
  // rsNotActive and every read fails at the connection.
  TICReader();
  // Stops and joins the polling thread; a read it handed over and that has not run is
  // dropped.
  ~TICReader() override;

  QString ClassName() const override { return QStringLiteral("TICReader"); }

  // Called with every IDm read, also an unchanged one.
  TICReaderReadEvent OnRead;
  // Called when IDm changes to a non-empty value.
  TICReaderReadEvent OnCardChange;
  TICReaderNotifyEvent OnStateChange;
  // Called when Msg changes.
  TICReaderNotifyEvent OnError;

  const TStringList& ReaderNames() const { return FReaderNames; }
  // The reader to use; empty means the first listed.
  const QString& ReaderName() const { return FReaderName; }
  void SetReaderName(const QString& AName) { FReaderName = AName; }
  TICReaderState State() const { return static_cast<TICReaderState>(FState.load()); }
  void SetState(TICReaderState AState);
  // Upper-case hexadecimal; empty when the last attempt failed.
  const QString& IDm() const { return FIDm; }
  void SetIDm(const QString& AIDm);
  // Milliseconds between two polls; 60 after creation.
  int Interval() const { return FInterval.load(); }
  void SetInterval(int AInterval) { FInterval = AInterval; }
  // The last error message; never cleared.
  const QString& Msg() const { return FMsg; }

  void UpdateReaderNames();
  // One read attempt.
  void Read();
  void BeginWait();
  void CancelWait();

 private:
  void SetMsg(const QString& AMsg);
  bool ListReaders();
  void StopPolling();

  struct TContext;
  std::unique_ptr<TContext> FContext;
  TStringList FReaderNames;
  QString FReaderName;
  // Read by the polling thread.
  std::atomic<int> FState{rsNotActive};
  std::atomic<int> FInterval{60};
  QString FIDm;
  QString FMsg;
  TMainThreadGate FGate;
  TDeviceThreads FThreads;
};

}  // namespace pelok
