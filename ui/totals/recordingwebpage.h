#pragma once
// The page of a web view that keeps what its scripts report as errors, for the screens that
// show a local page of their own and for their tests.

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

namespace pelok {

class TRecordingWebPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  // "source:line message" of each error since the list was last cleared.
  QStringList Errors;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel ALevel, const QString& AMessage,
                                int ALine, const QString& ASource) override {
    if (ALevel == ErrorMessageLevel)
      Errors << QStringLiteral("%1:%2 %3").arg(ASource).arg(ALine).arg(AMessage);
  }
};

}  // namespace pelok
