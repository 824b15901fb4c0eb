#pragma once
// Printing of a page shown in a web view, shared by the screens that show one: the print
// job on the selected printer (a PDF file written by the engine itself), the preview and
// the page set-up. The engine prints asynchronously; these wait for it to finish.

#include <QString>

class QPrinter;
class QWidget;

namespace pelok {

class TWebView;

// Prints AView's page on APrinter and waits for the engine; false when it failed.
bool PrintWebViewOn(TWebView* AView, QPrinter& APrinter);
// Prints AView's page on the program's selected printer under ADocName (the caller has
// selected the printer); a PDF printer gets the file straight from the engine.
void PrintWebView(TWebView* AView, const QString& ADocName);
// The preview of AView's page, run modally over AParent.
void PreviewWebView(TWebView* AView, QWidget* AParent);
// The page set-up of the program's printer, run modally over AParent.
void WebPageSetting(QWidget* AParent);

}  // namespace pelok
