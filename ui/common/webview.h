#pragma once
// A web view for the screens that show a page: the engine behind it lives in a module of
// its own (ui/common/webviewmodule.h) that the first view opens, so a program that shows
// no page never loads it. When the module cannot be opened the view shows why, in words,
// where the page would be, and every call does nothing.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "ui/common/webviewmodule.h"

class QLabel;
class QPageLayout;
class QPrinter;
class QVariant;

namespace pelok {

class TWebView : public QWidget {
  Q_OBJECT

 public:
  explicit TWebView(QWidget* AParent = nullptr);
  ~TWebView() override;

  // False when the engine's module could not be opened (Message() says why).
  bool IsAvailable() const { return FEngine != nullptr; }
  const QString& Message() const { return FMessage; }

  void Load(const QUrl& AUrl);
  void SetHtml(const QString& AHtml);
  QUrl Url() const;
  QString Title() const;
  bool IsLoading() const;
  void SetAttribute(TWebViewAttribute AAttribute, bool AOn);
  // The page may load local files of AFolder only; empty lets nothing through.
  void RestrictToFolder(const QString& AFolder);
  // Runs AScript in the page; AResult (when given) gets its value later, an invalid one
  // when the page went before it answered. Without an engine AResult is never called.
  void RunScript(const QString& AScript, std::function<void(const QVariant&)> AResult = {});
  // Print on APrinter, or write a PDF file; both wait for the engine. False when it failed
  // or there is no engine.
  bool Print(QPrinter& APrinter);
  bool PrintToPdf(const QString& AFileName, const QPageLayout& ALayout);
  // What the page's scripts reported as errors since the last load started.
  const QStringList& ScriptErrors() const { return FScriptErrors; }
  // The widget that takes the page's mouse and keys (the view itself without an engine).
  QWidget* Surface() const;

  // The module's path: beside the program unless set (tests).
  static QString ModuleFileName();
  static void SetModuleFileName(const QString& AFileName);

 Q_SIGNALS:
  void LoadStarted();
  void LoadFinished(bool AOk);
  void UrlChanged(const QUrl& AUrl);
  // The page's process ended: the view is blank until a page is loaded again.
  void RenderProcessGone();

 private:
  IWebEngineView* FEngine = nullptr;
  QLabel* FLabelMessage = nullptr;
  QString FMessage;
  QStringList FScriptErrors;
};

}  // namespace pelok
