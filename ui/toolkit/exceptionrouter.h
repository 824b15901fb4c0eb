#pragma once
// The one place where exceptions that no caller handled end: those thrown out of an
// event (a click, a timer, a queued call, inside a modal loop) and those a worker thread
// hands over. A database error goes to the local log, any other error to the database
// log, a validation error to no log; then the message is shown in a plain box, by a
// queued call once the failing code has unwound, and the program goes on.

#include <QObject>
#include <QString>
#include <exception>

namespace pelok {

class TLog;

class TExceptionRouter : public QObject {
  Q_OBJECT

 public:
  explicit TExceptionRouter(QObject* AParent = nullptr);

  // The logs are borrowed; either may be nullptr (nothing is written there). A write to
  // the database log that fails lands in the local log instead.
  TLog* LocalLog() const { return FLocalLog; }
  void SetLocalLog(TLog* AValue) { FLocalLog = AValue; }
  TLog* DatabaseLog() const { return FDatabaseLog; }
  void SetDatabaseLog(TLog* AValue) { FDatabaseLog = AValue; }

  // Logs and shows the exception. Never throws. From another thread the whole handling
  // moves to the router's thread (the logs and the box belong to the main thread).
  void HandleException(std::exception_ptr AError) noexcept;

  // Whether a box is shown or waiting to be shown. While one is, further failures are
  // logged only: a timer that keeps failing must not stack boxes in each other's loops.
  bool BoxPending() const { return FBoxPending; }
  // Forgets a pending box (tests that end while one waits).
  void Reset();

 private:
  void Handle(std::exception_ptr AError) noexcept;
  void ShowBox(const QString& AMsg) noexcept;
  // Writes one line; false when the log is missing or the write failed.
  static bool TryLog(TLog* ALog, const QString& AMsg, const QString& ASource) noexcept;

  TLog* FLocalLog = nullptr;
  TLog* FDatabaseLog = nullptr;
  bool FBoxPending = false;
};

// The program's router (created with the first call, on the main thread).
TExceptionRouter& ExceptionRouter();

}  // namespace pelok
