#include "ui/toolkit/exceptionrouter.h"

#include <cxxabi.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "databases/databaseerrors.h"
#include "lib/errors.h"
#include "lib/logs.h"
#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

constexpr TLogLevel kErrorLevel = 4;
constexpr TLogLevel kNoticeLevel = 6;

struct TErrorInfo {
  // rOutage: a statement the known outage refused, already reported.
  enum TRoute { rLocal, rDatabase, rNone, rOutage } Route = rDatabase;
  QString Message;
  QString Source;              // the exception's class, for the log's source column
  bool StoredUnknown = false;  // a save whose COMMIT answer was lost
};

// The exception's class as written in the code ("pelok::EDatabaseError"), for the log's
// source column.
QString ClassOf(const std::exception& AError) {
  const char* mangled = typeid(AError).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

TErrorInfo Describe(std::exception_ptr AError, bool AInOutage) {
  TErrorInfo info;
  try {
    std::rethrow_exception(AError);
  } catch (const EValidationError& e) {
    info = {TErrorInfo::rNone, e.Message(), ClassOf(e)};
  } catch (const EDatabaseError& e) {
    const bool known = AInOutage && IsUnreachableError(e);
    info = {known ? TErrorInfo::rOutage : TErrorInfo::rLocal, e.Message(), ClassOf(e),
            e.Kind() == dekCommitUnknown};
  } catch (const Exception& e) {
    info = {TErrorInfo::rDatabase, e.Message(), ClassOf(e)};
  } catch (const std::exception& e) {
    info = {TErrorInfo::rDatabase, QString::fromLocal8Bit(e.what()), ClassOf(e)};
  } catch (...) {
    info = {TErrorInfo::rDatabase, QStringLiteral("不明なエラーが発生しました"),
            QStringLiteral("unknown")};
  }
  return info;
}

}  // namespace

TExceptionRouter::TExceptionRouter(QObject* AParent) : QObject(AParent) {}

void TExceptionRouter::HandleException(std::exception_ptr AError) noexcept {
  if (!AError) return;
  if (QThread::currentThread() == thread()) {
    // The event that failed ran in the innermost modal window, or else in the active one:
    // that window made the save.
    QWidget* source = QApplication::activeModalWidget();
    Handle(AError, source ? source : QApplication::activeWindow());
    return;
  }
  try {
    // bare slot: the router's own hand-over, to a handler that never throws.
    QMetaObject::invokeMethod(
        this, [this, AError] { Handle(AError, nullptr); }, Qt::QueuedConnection);
  } catch (...) {
    // Nothing is left to report with when even the hand-over fails.
  }
}

void TExceptionRouter::Reset() {
  FBoxPending = false;
  FInOutage = false;
}

void TExceptionRouter::ReportOutage(bool ADown, const QString& AMessage,
                                    const QString& ADetail) noexcept {
  if (QThread::currentThread() != thread()) {
    try {
      // bare slot: the router's own hand-over, to a handler that never throws.
      QMetaObject::invokeMethod(
          this, [this, ADown, AMessage, ADetail] { ReportOutage(ADown, AMessage, ADetail); },
          Qt::QueuedConnection);
    } catch (...) {
    }
    return;
  }
  if (ADown == FInOutage) return;
  FInOutage = ADown;
  if (!ADown) {
    TryLog(FLocalLog, AMessage, QStringLiteral("TConnection"), kNoticeLevel);
    return;
  }
  try {
    const QString line =
        ADetail.isEmpty() ? AMessage : AMessage + QStringLiteral(" (") + ADetail + QLatin1Char(')');
    TryLog(FLocalLog, line, QStringLiteral("TConnection"));
  } catch (...) {
  }
  if (!FBoxPending) ShowBox(AMessage);
}

bool TExceptionRouter::TryLog(TLog* ALog, const QString& AMsg, const QString& ASource,
                              int ALevel) noexcept {
  if (!ALog) return false;
  try {
    ALog->AddLog(ALevel, AMsg, 0, ASource);
    return true;
  } catch (...) {
    return false;
  }
}

void TExceptionRouter::Handle(std::exception_ptr AError, QWidget* ASource) noexcept {
  TErrorInfo info;
  try {
    info = Describe(AError, FInOutage);
  } catch (...) {
    return;
  }
  const bool boxOpen = FBoxPending;
  switch (info.Route) {
    case TErrorInfo::rLocal:
      TryLog(FLocalLog, info.Message, info.Source);
      break;
    case TErrorInfo::rDatabase:
      if (!TryLog(FDatabaseLog, info.Message, info.Source))
        TryLog(FLocalLog, info.Message, info.Source);
      break;
    case TErrorInfo::rOutage:
      // Reported once when the outage began.
      return;
    case TErrorInfo::rNone:
      // Input the user corrects is not an error of the program; it is logged only when
      // it cannot be shown because another box is open.
      if (boxOpen) TryLog(FLocalLog, info.Message, info.Source);
      break;
  }
  // A save that may be stored is shown as the database holds it even when another box is
  // open: its message is then in the local log, and the refresh must not wait for the user.
  if (!boxOpen || info.StoredUnknown) ShowBox(info.Message, info.StoredUnknown, ASource);
}

void TExceptionRouter::ShowBox(const QString& AMsg, bool AStoredUnknown,
                               QWidget* ASource) noexcept {
  const bool boxOpen = FBoxPending;
  FBoxPending = true;
  try {
    const QPointer<QWidget> source(ASource);
    // bare slot: the box is how the router ends a failure; the lambda catches all itself.
    QMetaObject::invokeMethod(
        this,
        [this, AMsg, AStoredUnknown, boxOpen, source] {
          if (!FBoxPending && !AStoredUnknown) return;
          if (!boxOpen) {
            try {
              ShowMessage(AMsg);
            } catch (...) {
              TryLog(FLocalLog, AMsg, QStringLiteral("ShowMessage"));
            }
            FBoxPending = false;
          }
          if (AStoredUnknown) ShowStoredState(source);
        },
        Qt::QueuedConnection);
  } catch (...) {
    FBoxPending = boxOpen;
  }
}

void TExceptionRouter::ShowStoredState(QWidget* ASource) noexcept {
  try {
    ShowStoredStateOf(ASource);
  } catch (...) {
    // Nothing more can be refreshed; the message was shown.
  }
}

void TExceptionRouter::ShowStoredStateOf(QWidget* ASource) {
  // The dialog that saved closes without applying anything more, so its caller goes on as
  // after a cancel and the user cannot send its copy again.
  if (auto* dialog = qobject_cast<QDialog*>(ASource); dialog && dialog->isVisible()) {
    if (auto* own = qobject_cast<TBaseDialog*>(dialog))
      RunGuarded([own] { own->StoredStateUnknown(); });
    else
      RunGuarded([dialog] { dialog->reject(); });
  }
  // Every screen the user sees reads again what the database holds. A refresh may close or
  // make widgets: the list is taken first and each one looked at only while it lives.
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    widgets.emplace_back(top);
    for (QWidget* child : top->findChildren<QWidget*>()) widgets.emplace_back(child);
  }
  for (const QPointer<QWidget>& widget : widgets) {
    auto* form = widget ? dynamic_cast<TBaseChildForm*>(widget.data()) : nullptr;
    if (form && form->IsActive() && form->isVisible() && form->ControlsReady())
      RunGuarded([&widget, form] {
        if (widget) form->RefreshDisplay();
      });
  }
}

TExceptionRouter& ExceptionRouter() {
  // Made again should an application object come after the first one has gone.
  static QPointer<TExceptionRouter> router;
  if (!router) router = new TExceptionRouter(QCoreApplication::instance());
  return *router;
}

}  // namespace pelok
