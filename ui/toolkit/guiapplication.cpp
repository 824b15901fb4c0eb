#include "ui/toolkit/guiapplication.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

#include <QDBusConnection>
#include <QEvent>
#include <QLabel>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>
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

namespace {

// A label that is polished (before it is first shown or measured) becomes plain text
// unless it chose a format of its own: one that holds markup on purpose (a link, an HTML
// caption) sets Qt::RichText itself. Tool tips, windows of their own, keep theirs.
void PolishLabelTextFormat(QObject* AObject) {
  auto* label = qobject_cast<QLabel*>(AObject);
  if (label && !label->isWindow() && label->textFormat() == Qt::AutoText)
    label->setTextFormat(Qt::PlainText);
}

}  // namespace

bool TGuiApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    if (AEvent->type() == QEvent::Polish) PolishLabelTextFormat(AReceiver);
    return QApplication::notify(AReceiver, AEvent);
  } catch (...) {
    ExceptionRouter().HandleException(std::current_exception());
    return false;
  }
}

std::future<void> BeginPlatformLibraries() {
#ifdef __linux__
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool x11 = platform.isEmpty() ? !qEnvironmentVariableIsEmpty("DISPLAY") &&
                                            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                      : platform.startsWith("xcb");
  if (x11)
    return std::async(std::launch::async, [] {
      // What the platform's plugin needs: the same file the plugin's loading finds.
      dlopen("libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "XcbQpa.so." QT_STRINGIFY(QT_VERSION_MAJOR),
             RTLD_NOW | RTLD_LOCAL);
    });
#endif
  return {};
}

std::future<void> BeginSessionBus() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

void ApplyLightStyle() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
  }
  // The style keeps what it drew (a button's face, a frame) as pixmaps under keys that
  // name the widget's palette. Every screen's widgets have palettes of their own (the
  // screen's background colour is resolved anew for each screen made), so a screen closed
  // leaves its pixmaps behind under keys no later screen asks for again. Held up to Qt's
  // limit of 10 MB, they made a working day of opening and closing screens grow by about
  // 80 kB a screen; 2 MB holds what one window shows.
  QPixmapCache::setCacheLimit(StylePixmapCacheKB);
}

}  // namespace pelok
