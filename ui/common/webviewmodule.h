#pragma once
// What the program asks of the web engine, as the module that holds the engine offers it
// (libpelok_webview.so, opened on the first web view: a program that shows no web page never
// loads the engine). The module links Qt and the engine only, so this header is all it
// shares with the program: every function here is pure or inline.

#include <QByteArray>
#include <QtGlobal>
#include <functional>

class QPageLayout;
class QPrinter;
class QString;
class QUrl;
class QVariant;
class QWidget;

namespace pelok {

// Raised with every change of this header that the module must follow.
inline constexpr int WebViewModuleVersion = 3;
// The module's one exported function, extern "C".
inline constexpr char WebViewModuleFactory[] = "PelokCreateWebEngineView";
// The module's file name, looked for beside the program.
inline constexpr char WebViewModuleFileName[] = "libpelok_webview.so";

// Whether the views draw on the processor, as the engine's module makes them: unless the
// environment names another scene-graph backend (QT_QUICK_BACKEND, QSG_RHI_BACKEND), they do. A
// page (a dashboard, a report) needs no graphics card, and the OpenGL path costs the first view the
// driver's loading (Mesa's software driver maps LLVM, about a second at a loaded start), a context
// on the main thread and the engine's GPU thread, and the window is made anew for its surface.
inline bool WebViewsDrawInSoftware() {
  const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
  if (!backend.isEmpty()) return backend == "software";
  return qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

enum TWebViewAttribute {
  wvaJavascript,
  // Local pages may read other local files, or remote addresses.
  wvaLocalFileAccess,
  wvaRemoteAccess,
};

// What the view reports, on the main thread.
struct TWebViewEvents {
  std::function<void()> LoadStarted;
  std::function<void(bool)> LoadFinished;
  std::function<void(const QUrl&)> UrlChanged;
  // "source:line message" of an error a page's script reported.
  std::function<void(const QString&)> ScriptError;
  // The page's process ended (crashed, or killed by the system): the view shows nothing
  // and answers no script until a page is loaded again, which starts a new process.
  std::function<void()> RenderProcessGone;
};

class IWebEngineView {
 public:
  virtual ~IWebEngineView() = default;
  // The view's widget: a child of the parent it was made for, which deletes it.
  virtual QWidget* Widget() = 0;
  // After this no event reaches the program any more (its receiver is going).
  virtual void Detach() = 0;
  virtual void Load(const QUrl& AUrl) = 0;
  virtual void SetHtml(const QString& AHtml) = 0;
  virtual QUrl Url() const = 0;
  virtual QString Title() const = 0;
  virtual bool IsLoading() const = 0;
  virtual void SetAttribute(TWebViewAttribute AAttribute, bool AOn) = 0;
  // From now on the page may load local files of AFolder only (empty: nothing at all).
  virtual void RestrictToFolder(const QString& AFolder) = 0;
  // Runs AScript in the page; its result reaches AResult later, unless the page went first.
  virtual void RunScript(const QString& AScript, std::function<void(const QVariant&)> AResult) = 0;
  // These wait for the engine and tell whether it succeeded.
  virtual bool Print(QPrinter& APrinter) = 0;
  virtual bool PrintToPdf(const QString& AFileName, const QPageLayout& ALayout) = 0;
  // The page drawn AFactor times its designed size on the screen (1.0 as designed), kept
  // over later loads; printing is not scaled.
  virtual void SetZoomFactor(double AFactor) = 0;
};

// The factory's type: nullptr when AVersion is not the module's.
using TCreateWebEngineView = IWebEngineView* (*)(int AVersion, QWidget* AParent,
                                                 const TWebViewEvents& AEvents);

}  // namespace pelok
