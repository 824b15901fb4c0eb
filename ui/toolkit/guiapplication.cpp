#include "ui/toolkit/guiapplication.h"

#include <exception>

#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

TGuiApplication::TGuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The dialogs kept for the whole run go after the event loop and before the
  // application object, while their widgets can still be destroyed cleanly.
  connect(this, &QCoreApplication::aboutToQuit, this, [] { DialogHolder().Clear(); });
}

TGuiApplication::~TGuiApplication() {
  DialogHolder().Clear();
}

bool TGuiApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (...) {
    ExceptionRouter().HandleException(std::current_exception());
    return false;
  }
}

}  // namespace pelok
