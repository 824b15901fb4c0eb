#pragma once
// The home screen: one local page with the shop's figures and charts of today, the month
// and the year, shown in a web view. Every refresh writes the figures into a copy of the
// page ("_" before its name) in the user's data folder, with the page's scripts beside it;
// the view loads that copy once and later takes the new figures in place, the page drawing
// them again. The first load starts before the figures are built, so that the engine
// starts the page while the statements run; the figures are handed in once it loaded.
// The program's folder is only read. The copy may read nothing but
// its own folder and open no connection; its "#name" links open other screens by class
// name.

#include <QString>
#include <QStringList>

#include "ui/toolkit/basechildform.h"

namespace pelok {

class TWebView;

class TDashBoardForm : public TBaseChildForm {
 public:
  explicit TDashBoardForm(QWidget* AParent = nullptr);
  ~TDashBoardForm() override;

  TWebView* WBMain() const { return FWBMain; }
  // The page: contents/docs/dashboard.html in the program's folder.
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& AValue) { FFileName = AValue; }
  // The shown copy, rewritten on every refresh: contents/docs/_dashboard.html in the data
  // folder of the context (the user's application data folder when it names none).
  QString ShownFileName() const;

  // The JSON text of the figures; "{}" when the build gave nothing.
  QByteArray BuildDashboardData();
  // Builds the figures and writes the shown copy with them; when the view shows the copy
  // already, the figures are handed to the shown page. Otherwise the page (with its
  // scripts beside it) is loaded without figures while they are built, and takes them once
  // it loaded. A missing page or a folder that cannot be written raises EInOutError and the
  // view keeps what it showed.
  void ShowDashboard();
  // The text after the first "#" of AURL; empty without one.
  static QString GetLinkName(const QString& AURL);
  // Opens the screen a link names; an unknown name does nothing, a screen this build has
  // not registered logs one debug line.
  void OpenLink(const QString& AName);
  // The class each link name opens (compared exactly).
  static QString LinkClassName(const QString& AName);

  // What the page's scripts reported as errors since the last load, how many loads
  // finished (successfully or not), and how many times the page drew figures (a load
  // finished well or new figures drawn in place).
  const QStringList& ConsoleErrors() const;
  int LoadCount() const { return FLoadCount; }
  int DrawCount() const { return FDrawCount; }
  bool LastLoadOk() const { return FLastLoadOk; }

  void PrintContents() override;
  void PrintPreview() override;
  void PrintSetting() override;

 protected:
  void InitControls() override;
  void TimerRefresh() override;
  void RefreshForm() override;

 private:
  void UrlChanged(const QString& AURL);
  // Hands AData to the shown page, which draws it (AJustLoaded: a page whose load just
  // finished, which may have drawn the figures of its copy already); the page is loaded
  // anew when it cannot.
  void DrawFigures(const QByteArray& AData, bool AJustLoaded);
  // The page drew figures (or loaded well without).
  void Drawn();

  QString FFileName;
  TWebView* FWBMain = nullptr;
  int FLoadCount = 0;
  int FDrawCount = 0;
  bool FLastLoadOk = false;
  // The last load finished well and none began since: figures can be handed in, when the
  // loaded copy was made from the page now set (FLoadedFrom).
  bool FPageReady = false;
  QString FLoadedFrom;
  // The page loads before its figures are built (FFiguresToCome); figures built before it
  // loaded wait in FPendingFigures.
  bool FFiguresToCome = false;
  QByteArray FPendingFigures;
};

}  // namespace pelok
