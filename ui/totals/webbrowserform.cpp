/*
 * Provides two screens around an embedded web view: one shows the program's local version history
 * page and can print it, the other shows whatever address its opener passes in. Both create their
 * view once and keep it in a field, whose being set also tells later calls that setup is done. The
 * history page is loaded on each refresh, the other only through Execute.
 */
#include "ui/totals/webbrowserform.h"

#include <QUrl>
#include <QVBoxLayout>

#include "lib/fileutils.h"
#include "ui/common/webview.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/totals/webprinting.h"

namespace pelok {

namespace {

// AView filling AForm's client area.
TWebView* AddWebBrowserView(TBaseChildForm* AForm, const QString& AName) {
  auto* view = new TWebView(AForm->ClientArea());
  view->setObjectName(AName);
  // An existing box layout is reused; the cast also gives nullptr when the area has no layout yet.
  auto* layout = qobject_cast<QVBoxLayout*>(AForm->ClientArea()->layout());
  if (!layout) {
    layout = new QVBoxLayout(AForm->ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(view);
  return view;
}

}  // namespace

TVersionHistoryForm::TVersionHistoryForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("VersionHistoryForm"));
}

void TVersionHistoryForm::InitControls() {
  TBaseChildForm::InitControls();
  // Takes away the option ability and adds the two print ones, leaving the other flags as they
  // were.
  SetAbilities((Abilities() & ~faOption) | faPrintPreview | faPrintSetting);
  SetTitle(QStringLiteral("バージョン更新履歴"));
  SetImageName(QStringLiteral("android-calendar"));
  FFileName = QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("contents/docs/version.html"))
                  .toString();
  // A repeated call must stop here, or a second view would be added.
  if (FWBHistory) return;
  FWBHistory = AddWebBrowserView(this, QStringLiteral("WBHistory"));
  // Our own page: it needs nothing from the network.
  FWBHistory->SetAttribute(wvaRemoteAccess, false);
  connect(FWBHistory, &TWebView::LoadFinished, this, Guarded([this](bool) { ++FLoadCount; }));
}

void TVersionHistoryForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  if (FWBHistory) FWBHistory->Load(QUrl(FFileName));
}

void TVersionHistoryForm::PrintContents() {
  // Without a view, or when SelectPrinter returns false, nothing is printed.
  if (!FWBHistory || !SelectPrinter()) return;
  PrintWebView(FWBHistory, Title());
}

void TVersionHistoryForm::PrintPreview() {
  PreviewWebView(FWBHistory, this);
}

void TVersionHistoryForm::PrintSetting() {
  WebPageSetting(this);
}

TWebBrowserForm::TWebBrowserForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("WebBrowserForm"));
}

void TWebBrowserForm::CreateView() {
  // InitControls and Execute both come here, and whichever runs first creates the view.
  if (FWBMain) return;
  FWBMain = AddWebBrowserView(this, QStringLiteral("WBMain"));
  // Outside pages run their own scripts.
  FWBMain->SetAttribute(wvaJavascript, true);
}

void TWebBrowserForm::InitControls() {
  TBaseChildForm::InitControls();
  SetImageName(QStringLiteral("stats-bars"));
  // The opener's Execute may run before the first showing: its title stays.
  if (!FWBMain) SetTitle(QString());
  // Has to follow the title test above, which takes an existing view as the sign that Execute has
  // already run.
  CreateView();
}

void TWebBrowserForm::Execute(const QString& AURL) {
  TWebBrowseParam param;
  param.Url = AURL;
  Execute(param);
}

void TWebBrowserForm::Execute(const TWebBrowseParam& AParam) {
  CreateView();
  SetTitle(AParam.Title);
  // fromUserInput also accepts an address written without a scheme and completes it.
  FWBMain->Load(QUrl::fromUserInput(AParam.Url));
}

}  // namespace pelok
