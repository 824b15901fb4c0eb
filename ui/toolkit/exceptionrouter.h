#pragma once
// The one place where exceptions that no caller handled end: those thrown out of an
// event (a click, a timer, a queued call, inside a modal loop) and those a worker thread
// hands over. A database error goes to the local log, any other error to the database
// log, a validation error to no log; then the message is shown in a plain box, by a
// queued call once the failing code has unwound, and the program goes on.
//
// A save whose COMMIT answer was lost (dekCommitUnknown) may be stored or not, and only the
// database can tell. Its message says so, and then the screen shows what the database holds:
// the dialog whose action saved is closed through TBaseDialog::StoredStateUnknown (its copy
// is never sent again: a new record saved twice would be two records), and the active screens
// are refreshed. No screen handles the error itself; it reaches the router like any other.

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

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

  // The database server became unreachable (ADown) or reachable again, as the
  // connection's outage event tells it. An outage is logged once to the local log with
  // ADetail and shown in one box; while it lasts, the failures of statements it refuses
  // are neither logged nor shown (timers keep trying); its end is logged once.
  void ReportOutage(bool ADown, const QString& AMessage, const QString& ADetail) noexcept;
  bool InOutage() const { return FInOutage; }

  // Whether a box is shown or waiting to be shown. While one is, further failures are
  // logged only: a timer that keeps failing must not stack boxes in each other's loops.
  bool BoxPending() const { return FBoxPending; }
  // Forgets a pending box and an outage (tests that end while one lasts).
  void Reset();

 private:
  // ASource: the window whose event raised the error (nullptr from a worker thread).
  void Handle(std::exception_ptr AError, QWidget* ASource) noexcept;
  // AStoredUnknown: after the box, the screen shows what the database holds (ASource is
  // closed, the active screens refreshed).
  void ShowBox(const QString& AMsg, bool AStoredUnknown = false,
               QWidget* ASource = nullptr) noexcept;
  void ShowStoredState(QWidget* ASource) noexcept;
  void ShowStoredStateOf(QWidget* ASource);
  // Writes one line; false when the log is missing or the write failed.
  static bool TryLog(TLog* ALog, const QString& AMsg, const QString& ASource,
                     int ALevel = 4) noexcept;

  TLog* FLocalLog = nullptr;
  TLog* FDatabaseLog = nullptr;
  bool FBoxPending = false;
  bool FInOutage = false;
};

// The program's router (created with the first call, on the main thread).
TExceptionRouter& ExceptionRouter();

// Runs a handler and hands what it throws to ExceptionRouter(), so that the failure ends
// here and the caller goes on. Qt's signal delivery is not exception safe: a handler that
// throws through it skips the other receivers of the same signal and the signals the
// sender would still emit (a check box's clicked after its toggled).
template <typename F, typename... A>
void RunGuarded(F&& AHandler, A&&... AArgs) noexcept {
  try {
    std::invoke(std::forward<F>(AHandler), std::forward<A>(AArgs)...);
  } catch (...) {
    ExceptionRouter().HandleException(std::current_exception());
  }
}

// A slot for connect() that runs AHandler through RunGuarded. It takes the signal's
// arguments the handler can take (none, or the first ones), as a plain lambda would:
//   connect(button, &QPushButton::clicked, this, Guarded([this] { Save(); }));
template <typename F>
class TGuardedSlot {
 public:
  explicit TGuardedSlot(F AHandler) : FHandler(std::move(AHandler)) {}
  template <typename... A>
  requires std::invocable<const F&, A...>
  void operator()(A&&... AArgs) const { RunGuarded(FHandler, std::forward<A>(AArgs)...); }

 private:
  F FHandler;
};

template <typename F>
TGuardedSlot<std::decay_t<F>> Guarded(F&& AHandler) {
  return TGuardedSlot<std::decay_t<F>>(std::forward<F>(AHandler));
}

}  // namespace pelok
