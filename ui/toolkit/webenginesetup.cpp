#include "ui/toolkit/webenginesetup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's own setting of the context every context shares with (exported by Qt GUI for its
// modules; what Qt::AA_ShareOpenGLContexts makes with the application object).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* AContext);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace pelok {

namespace {

QOpenGLContext* SharedContext = nullptr;

constexpr char XcbOpenGLVariable[] = "QT_XCB_GL_INTEGRATION";

// Before the platform goes with the application object.
void DeleteSharedContext() {
  if (qt_gl_global_share_context() == SharedContext) qt_gl_set_global_share_context(nullptr);
  delete SharedContext;
  SharedContext = nullptr;
}

}  // namespace

bool PrepareWebEngine() {
  if (geteuid() != 0) return false;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return true;
}

void ShareOpenGLContext(bool ACreate) {
  if (SharedContext || qt_gl_global_share_context() || !QCoreApplication::instance()) return;
  SharedContext = new QOpenGLContext;
  // A platform without OpenGL (offscreen) makes no context: the engine then draws without
  // it, as it did when the application object's context failed.
  if (ACreate) SharedContext->create();
  qt_gl_set_global_share_context(SharedContext);
  qAddPostRoutine(DeleteSharedContext);
}

TWebEngineStart::TWebEngineStart(bool ASoftware) {
  ShareOpenGLContext(!ASoftware);
  // The X11 platform reads the variable once, when its OpenGL is first asked for.
  if (ASoftware && qEnvironmentVariableIsEmpty(XcbOpenGLVariable)) {
    qputenv(XcbOpenGLVariable, "none");
    FPlatformOpenGLHeld = true;
  }
}

TWebEngineStart::~TWebEngineStart() {
  if (FPlatformOpenGLHeld) qunsetenv(XcbOpenGLVariable);
}

}  // namespace pelok
