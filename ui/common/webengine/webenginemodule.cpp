// The web engine behind the program's web views (ui/common/webviewmodule.h), in a module of
// its own that the program opens on its first web view. It links Qt and the engine only.

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "ui/common/webviewmodule.h"

namespace pelok {
namespace {

// The page: hands what its scripts report as errors to the program.
class TModulePage : public QWebEnginePage {
 public:
  TModulePage(QObject* AParent, const std::function<void(const QString&)>* AError)
      : QWebEnginePage(AParent), FError(AError) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel ALevel, const QString& AMessage,
                                int ALine, const QString& ASource) override {
    if (ALevel == ErrorMessageLevel && *FError)
      (*FError)(QStringLiteral("%1:%2 %3").arg(ASource).arg(ALine).arg(AMessage));
  }

 private:
  const std::function<void(const QString&)>* FError;
};

// Lets through the local files of one folder and nothing else.
class TModuleFolderRequests : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  QString Folder;

  void interceptRequest(QWebEngineUrlRequestInfo& AInfo) override {
    const QUrl url = AInfo.requestUrl();
    AInfo.block(Folder.isEmpty() || !url.isLocalFile() ||
                QDir::cleanPath(QFileInfo(url.toLocalFile()).absolutePath()) != Folder);
  }
};

// Waits in a loop of its own until ADone is set by the engine's answer.
void WaitForEngine(QEventLoop& ALoop, const bool& ADone) {
  if (!ADone) ALoop.exec(QEventLoop::ExcludeUserInputEvents);
}

class TModuleView : public QWidget, public IWebEngineView {
 public:
  TModuleView(QWidget* AParent, const TWebViewEvents& AEvents)
      : QWidget(AParent), FEvents(AEvents) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QWebEngineView(this);
    FView->setObjectName(QStringLiteral("WebEngineView"));
    FPage = new TModulePage(FView, &FEvents.ScriptError);
    FView->setPage(FPage);
    layout->addWidget(FView);
    setFocusProxy(FView);
    // bare slot: the module holds no program code; the program guards the events it hands in.
    connect(FView, &QWebEngineView::loadStarted, this, [this] {
      if (FEvents.LoadStarted) FEvents.LoadStarted();
    });
    // bare slot: the module holds no program code; the program guards the events it hands in.
    connect(FView, &QWebEngineView::loadFinished, this, [this](bool AOk) {
      if (FEvents.LoadFinished) FEvents.LoadFinished(AOk);
    });
    // bare slot: the module holds no program code; the program guards the events it hands in.
    connect(FView, &QWebEngineView::urlChanged, this, [this](const QUrl& AUrl) {
      if (FEvents.UrlChanged) FEvents.UrlChanged(AUrl);
    });
    // bare slot: the module holds no program code; the program guards the events it hands in.
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this, [this] {
      if (FEvents.RenderProcessGone) FEvents.RenderProcessGone();
    });
  }

  QWidget* Widget() override { return this; }
  void Detach() override { FEvents = TWebViewEvents(); }
  void Load(const QUrl& AUrl) override { FView->load(AUrl); }
  void SetHtml(const QString& AHtml) override { FView->setHtml(AHtml); }
  QUrl Url() const override { return FView->url(); }
  QString Title() const override { return FView->title(); }
  bool IsLoading() const override { return FPage->isLoading(); }

  void SetAttribute(TWebViewAttribute AAttribute, bool AOn) override {
    static const QWebEngineSettings::WebAttribute attributes[] = {
        QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::LocalContentCanAccessFileUrls,
        QWebEngineSettings::LocalContentCanAccessRemoteUrls};
    FPage->settings()->setAttribute(attributes[AAttribute], AOn);
  }

  void RestrictToFolder(const QString& AFolder) override {
    if (!FRequests) {
      FRequests = new TModuleFolderRequests(FPage);
      FPage->setUrlRequestInterceptor(FRequests);
    }
    FRequests->Folder = AFolder.isEmpty() ? QString() : QDir::cleanPath(AFolder);
  }

  void RunScript(const QString& AScript, std::function<void(const QVariant&)> AResult) override {
    if (AResult)
      FPage->runJavaScript(AScript, [AResult](const QVariant& AValue) { AResult(AValue); });
    else
      FPage->runJavaScript(AScript);
  }

  bool Print(QPrinter& APrinter) override {
    bool done = false;
    bool success = false;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        // bare slot: it only records the outcome and ends the wait.
        connect(FView, &QWebEngineView::printFinished, &loop, [&](bool AOk) {
          done = true;
          success = AOk;
          loop.quit();
        });
    FView->print(&APrinter);
    WaitForEngine(loop, done);
    disconnect(connection);
    return success;
  }

  bool PrintToPdf(const QString& AFileName, const QPageLayout& ALayout) override {
    bool done = false;
    bool success = false;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        // bare slot: it only records the outcome and ends the wait.
        connect(FPage, &QWebEnginePage::pdfPrintingFinished, &loop, [&](const QString&, bool AOk) {
          done = true;
          success = AOk;
          loop.quit();
        });
    FPage->printToPdf(AFileName, ALayout);
    WaitForEngine(loop, done);
    disconnect(connection);
    return success;
  }

  void SetZoomFactor(double AFactor) override { FPage->setZoomFactor(AFactor); }

 private:
  TWebViewEvents FEvents;
  QWebEngineView* FView = nullptr;
  TModulePage* FPage = nullptr;
  TModuleFolderRequests* FRequests = nullptr;
};

}  // namespace
}  // namespace pelok

extern "C" __attribute__((visibility("default"))) pelok::IWebEngineView* PelokCreateWebEngineView(
    int AVersion, QWidget* AParent, const pelok::TWebViewEvents& AEvents) {
  if (AVersion != pelok::WebViewModuleVersion) return nullptr;
  // Before the engine starts with the first view: it reads the scene graph's backend then, and
  // with the software one it composes the pages on the processor (no GPU thread).
  static const bool backendChosen = [] {
    if (pelok::WebViewsDrawInSoftware())
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
  }();
  Q_UNUSED(backendChosen);
  return new pelok::TModuleView(AParent, AEvents);
}
