#include "ui/toolkit/webenginesetup.h"

#include <unistd.h>

#include <QCoreApplication>

namespace pelok {

bool PrepareWebEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() != 0) return false;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return true;
}

}  // namespace pelok
