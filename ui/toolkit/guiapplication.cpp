#include "ui/toolkit/guiapplication.h"

#include <exception>

#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

TGuiApplication::TGuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The dialogs and widgets kept for the whole run go after the event loop and before
  // the application object, while they can still be destroyed cleanly.
  connect(this, &QCoreApplication::aboutToQuit, this, Guarded([] {
            DialogHolder().Clear();
            ReleaseWidgetManager();
          }));
}

TGuiApplication::~TGuiApplication() {
  DialogHolder().Clear();
  ReleaseWidgetManager();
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
