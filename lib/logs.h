#pragma once
// The two logs of the program. TLog keeps the most recent accepted entries as text
// lines and hands every accepted entry to its event handler and to any number of
// attached handlers; TLocalLog writes each accepted entry as one CSV line to a file on
// the workstation instead (the log screen reads that file back).

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "lib/datetime.h"
#include "lib/object.h"
#include "lib/stringlist.h"

namespace pelok {

// 1 (most serious) to 8 (debug). Callers pass the number; there are no names.
using TLogLevel = quint8;

// The caption of a level in the in-memory entry text; empty outside 1 to 8.
QString LogLevelCaption(TLogLevel ALevel);

// The beginning of a text from outside (a server's answer) for a log entry: at most
// AMaxLength characters, followed by the whole length when it was cut.
QString LogExcerpt(const QString& AText, qsizetype AMaxLength = 200);

class TLog;

// A handler bound to an object: a member function plus the object it runs on. Two
// handlers are equal when both the function and the object are the same, which is what
// lets a widget detach exactly the handler it attached.
class TLogEvent {
 public:
  TLogEvent() = default;

  template <class C, class M>
  static TLogEvent Bind(C* AObject,
                        void (M::*AMethod)(TLog*, TLogLevel, const QString&, int, const QString&)) {
    return Make<M, decltype(AMethod)>(static_cast<M*>(AObject), AMethod);
  }
  template <class C, class M>
  static TLogEvent Bind(const C* AObject, void (M::*AMethod)(TLog*, TLogLevel, const QString&, int,
                                                             const QString&) const) {
    return Make<const M, decltype(AMethod)>(static_cast<const M*>(AObject), AMethod);
  }

  bool Assigned() const { return FInvoke != nullptr; }
  explicit operator bool() const { return Assigned(); }
  const void* Object() const { return FObject; }

  void operator()(TLog* Sender, TLogLevel ALevel, const QString& AMsg, int AStatus,
                  const QString& ASource) const {
    if (FInvoke) FInvoke(FObject, FMethod.data(), Sender, ALevel, AMsg, AStatus, ASource);
  }

  bool operator==(const TLogEvent& AOther) const {
    return FObject == AOther.FObject && FInvoke == AOther.FInvoke && FMethod == AOther.FMethod;
  }

 private:
  // Member-function pointers are at most two machine words on the compilers we build
  // with; the bytes are kept zero-padded so that they compare reliably.
  using TMethodBytes = std::array<unsigned char, 4 * sizeof(void*)>;
  using TInvoker = void (*)(const void* AObject, const unsigned char* AMethod, TLog* Sender,
                            TLogLevel ALevel, const QString& AMsg, int AStatus,
                            const QString& ASource);

  template <class M, class P>
  static TLogEvent Make(M* AObject, P AMethod) {
    static_assert(sizeof(P) <= sizeof(TMethodBytes), "member function pointer too large");
    TLogEvent e;
    e.FObject = AObject;
    e.FMethod.fill(0);
    std::memcpy(e.FMethod.data(), &AMethod, sizeof(P));
    e.FInvoke = &Invoke<M, P>;
    return e;
  }

  template <class M, class P>
  static void Invoke(const void* AObject, const unsigned char* AMethod, TLog* Sender,
                     TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) {
    P method;
    std::memcpy(&method, AMethod, sizeof(P));
    M* object = static_cast<M*>(const_cast<void*>(AObject));
    (object->*method)(Sender, ALevel, AMsg, AStatus, ASource);
  }

  const void* FObject = nullptr;
  TMethodBytes FMethod{};
  TInvoker FInvoke = nullptr;
};

// The in-memory log. An entry is accepted when the log is enabled and its level is not
// above the threshold (Level, 5 when new).
class TLog : public TObject {
 public:
  explicit TLog(const QString& ALogType);
  ~TLog() override;

  // Adds one entry; every shorthand goes through here so that derived logs (the local
  // file, the database) receive them. Returns 0.
  virtual int AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource);
  int AddError(const QString& AMsg, int AErrorCode);  // level 4
  int AddWarning(const QString& AMsg, int AStatus);   // level 5
  int AddNotice(const QString& AMsg);                 // level 6
  int AddInformation(const QString& AMsg);            // level 7
  int AddDebug(const QString& AMsg);                  // level 8

  // Delivers an accepted entry: OnLog first, then the attached handlers in attach order
  // (when EnabledAttachedEvent).
  virtual void DoLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource);
  // Empties Lines.
  virtual void Clear();

  // A handler attached twice is called twice; RemoveEvent removes the first equal one.
  // Entries may come from any thread: once RemoveEvent has returned, the handler is no
  // longer running and is never called again, so its object may go.
  void AddEvent(const TLogEvent& AEvent);
  void RemoveEvent(const TLogEvent& AEvent);
  int GetAttachedCount() const;

  const QString& LogType() const { return FLogType; }
  void SetLogType(const QString& AValue) { FLogType = AValue; }
  // The program's file name without folder.
  const QString& Source() const { return FSource; }
  const TLogEvent& OnLog() const { return FOnLog; }
  void SetOnLog(const TLogEvent& AValue) { FOnLog = AValue; }
  // The accepted entries, oldest first.
  const TStringList& Lines() const { return FLines; }
  int MaxLine() const { return FMaxLine; }
  // Trims Lines at once when the value changes.
  void SetMaxLine(int AValue);
  bool EnabledAttachedEvent() const { return FEnabledAttachedEvent; }
  void SetEnabledAttachedEvent(bool AValue) { FEnabledAttachedEvent = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TLogLevel Level() const { return FLevel; }
  void SetLevel(TLogLevel AValue) { FLevel = AValue; }
  const QString& LogTimeFormat() const { return FLogTimeFormat; }
  void SetLogTimeFormat(const QString& AValue) { FLogTimeFormat = AValue; }

 protected:
  // Whether an entry of this level is taken at all.
  bool Accepts(TLogLevel ALevel) const { return FEnabled && ALevel <= FLevel; }
  // The time stamp of an entry accepted now.
  QString TimeStamp() const;

 private:
  void TrimLines();

  QString FLogType;
  QString FSource;
  TLogEvent FOnLog;
  TStringList FLines;
  int FMaxLine = 30;
  bool FEnabledAttachedEvent = true;
  bool FEnabled = true;
  TLogLevel FLevel = 5;
  QString FLogTimeFormat;
  std::vector<TLogEvent> FAttachedEvents;
  // Guards FAttachedEvents and the calls of its handlers; recursive, since a handler may
  // log again.
  mutable std::recursive_mutex FEventsLock;
};

// A log that appends one CSV line per accepted entry to a file (CP932, CR LF), opening
// and closing the file for every line so that it is complete after each one. Lines
// stays empty.
class TLocalLog : public TLog {
 public:
  // An empty AFileName means the program's path without extension, "_" and ALogType
  // (when not empty) and ".log". A missing folder is created; failure to create it shows
  // at the first entry.
  TLocalLog(const QString& ALogType, const QString& AFileName);
  ~TLocalLog() override;

  // Raises EInOutError when the file cannot be opened or written; the entry then reaches
  // no handler.
  int AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus, const QString& ASource) override;
  // Truncates the file when it exists; a missing file stays missing.
  void Clear() override;

  const QString& FileName() const { return FFileName; }

 private:
  QString FFileName;
};

// One line of a local log as TLocalLog writes it: time ("yyyy-mm-dd hh:nn:ss"), level,
// message (quoted, inner quotes doubled), status, source (quoted).
struct TLocalLogLine {
  TDateTime Time = 0;
  int Level = 0;  // 0 when the field is no number
  QString Message;
  int Status = 0;  // 0 when the field is no number
  QString Source;
};
// Splits ALine at the commas outside quotes (a quoted field loses its quotes and reads
// "" as one quote). False, leaving AEntry as it was, for a line of fewer than four fields
// or whose first field is no date-time.
bool ReadLocalLogLine(const QString& ALine, TLocalLogLine& AEntry);

}  // namespace pelok
