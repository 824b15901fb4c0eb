#include "ui/toolkit/unknowncommit.h"

#include "lib/errors.h"
#include "lib/logs.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

bool SaveOrReportUnknownCommit(const std::function<void()>& ASave) {
  try {
    ASave();
    return true;
  } catch (const EDatabaseError& E) {
    if (E.Kind() != dekCommitUnknown) throw;
    // Logged as the router logs a database error; a log that cannot be written must not
    // keep the user from the message.
    if (TLog* log = ExceptionRouter().LocalLog()) {
      try {
        log->AddLog(4, E.Message(), 0, QStringLiteral("pelok::EDatabaseError"));
      } catch (...) {
      }
    }
    ShowMessage(E.Message());
    return false;
  }
}

}  // namespace pelok
