/*
 * Hosts a web page inside a widget by forwarding calls to an engine object that a factory from a
 * separately opened module creates. The constructor settles the outcome: it either puts the
 * engine's widget into the layout or leaves FEngine null and shows a label with the reason. Calls
 * that load, query, script or print test FEngine first, so they can be made in both states.
 * Reports travel the other way, through callbacks handed to the factory, and become signals or
 * entries of FScriptErrors.
 */
#include "ui/common/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/modulefunction.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/uiutils.h"
#include "ui/toolkit/webenginesetup.h"

namespace pelok {

namespace {

// Shared by all views and read while one is constructed, so a path set later does not reach views
// that exist. An empty value brings back the path beside the program.
QString WebViewModuleOverride;

}  // namespace

QString TWebView::ModuleFileName() {
  if (!WebViewModuleOverride.isEmpty()) return WebViewModuleOverride;
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QString::fromLatin1(WebViewModuleFileName));
}

void TWebView::SetModuleFileName(const QString& AFileName) {
  WebViewModuleOverride = AFileName;
}

TWebView::TWebView(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString fileName = ModuleFileName();
  // Before the engine's library loads: the engine takes the shared context it finds then.
  const TWebEngineStart engineStart(WebViewsDrawInSoftware());
  QString error;
  if (auto factory = reinterpret_cast<TCreateWebEngineView>(
          ModuleFunction(fileName, WebViewModuleFactory, error))) {
    TWebViewEvents events;
    events.LoadStarted = Guarded([this] {
      // Emptied before the signal goes out, so a slot that reads ScriptErrors() finds nothing of
      // the previous page.
      FScriptErrors.clear();
      Q_EMIT LoadStarted();
    });
    events.LoadFinished = Guarded([this](bool AOk) { Q_EMIT LoadFinished(AOk); });
    events.UrlChanged = Guarded([this](const QUrl& AUrl) { Q_EMIT UrlChanged(AUrl); });
    events.ScriptError = Guarded([this](const QString& AError) { FScriptErrors << AError; });
    events.RenderProcessGone = Guarded([this] { Q_EMIT RenderProcessGone(); });
    // The cast above checks nothing about the function's real signature; the version number lets
    // the module refuse a caller built with another header, by returning null.
    FEngine = factory(WebViewModuleVersion, this, events);
    if (!FEngine) error = QStringLiteral("版が合いません");
  }
  // The division by 100.0 keeps the fraction: a font scale that turns 100 into 125 gives a zoom of
  // 1.25.
  if (FEngine) {
    // A page's text grows with the workstation's font as the controls around it do.
    FEngine->SetZoomFactor(TUIUtils::FontScaled(100) / 100.0);
    layout->addWidget(FEngine->Widget());
    // Focus given to this view passes on to the page, so callers can use setFocus() here without
    // knowing the engine.
    setFocusProxy(FEngine->Widget());
    return;
  }
  FMessage = QStringLiteral("ウェブページを表示する部品を読み込めませんでした。\n") + fileName +
             QStringLiteral("\n(") + error + QLatin1Char(')');
  FLabelMessage = new QLabel(FMessage, this);
  FLabelMessage->setObjectName(QStringLiteral("LabelMessage"));
  FLabelMessage->setAlignment(Qt::AlignCenter);
  FLabelMessage->setWordWrap(true);
  FLabelMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(FLabelMessage);
}

TWebView::~TWebView() {
  // The engine's widget goes with this widget's children, after this object's own part:
  // nothing it still reports may reach it.
  if (FEngine) FEngine->Detach();
}

void TWebView::Load(const QUrl& AUrl) {
  if (FEngine) FEngine->Load(AUrl);
}

void TWebView::SetHtml(const QString& AHtml) {
  if (FEngine) FEngine->SetHtml(AHtml);
}

QUrl TWebView::Url() const {
  return FEngine ? FEngine->Url() : QUrl();
}

QString TWebView::Title() const {
  return FEngine ? FEngine->Title() : QString();
}

bool TWebView::IsLoading() const {
  return FEngine && FEngine->IsLoading();
}

void TWebView::SetAttribute(TWebViewAttribute AAttribute, bool AOn) {
  if (FEngine) FEngine->SetAttribute(AAttribute, AOn);
}

void TWebView::RestrictToFolder(const QString& AFolder) {
  if (FEngine) FEngine->RestrictToFolder(AFolder);
}

void TWebView::RunScript(const QString& AScript, std::function<void(const QVariant&)> AResult) {
  if (FEngine) FEngine->RunScript(AScript, std::move(AResult));
}

bool TWebView::Print(QPrinter& APrinter) {
  return FEngine && FEngine->Print(APrinter);
}

bool TWebView::PrintToPdf(const QString& AFileName, const QPageLayout& ALayout) {
  return FEngine && FEngine->PrintToPdf(AFileName, ALayout);
}

QWidget* TWebView::Surface() const {
  if (!FEngine) return const_cast<TWebView*>(this);
  // The engine's widget may hand its focus to an inner widget; the loop follows the proxies to the
  // last one.
  QWidget* widget = FEngine->Widget();
  while (widget->focusProxy()) widget = widget->focusProxy();
  return widget;
}

}  // namespace pelok
