#pragma once
// Two screens that show a page rather than business data: the release notes shipped with
// the program (TVersionHistoryForm, "バージョン更新履歴", contents/docs/version.html beside
// the program) and any web address inside the main window (TWebBrowserForm, for example
// the partner's ranking pages that the totals menu opens).

#include <QString>

#include "ui/toolkit/basechildform.h"
#include "ui/totals/webbrowsescreen.h"

namespace pelok {

class TWebView;

class TVersionHistoryForm : public TBaseChildForm {
 public:
  explicit TVersionHistoryForm(QWidget* AParent = nullptr);

  TWebView* WBHistory() const { return FWBHistory; }
  // The page's address: "file://" + the program folder + "contents/docs/version.html".
  const QString& FileName() const { return FFileName; }
  int LoadCount() const { return FLoadCount; }

  void PrintContents() override;
  void PrintPreview() override;
  void PrintSetting() override;

 protected:
  void InitControls() override;
  void RefreshForm() override;

 private:
  TWebView* FWBHistory = nullptr;
  QString FFileName;
  int FLoadCount = 0;
};

// What the web page screen shows: its title and address. The user name and password are
// carried but not used.
struct TWebBrowseParam {
  QString Title;
  QString Url;
  QString UserName;
  QString Password;
};

class TWebBrowserForm : public TBaseChildForm, public IWebBrowseScreen {
 public:
  explicit TWebBrowserForm(QWidget* AParent = nullptr);

  TWebView* WBMain() const { return FWBMain; }
  // Shows AURL without a title.
  void Execute(const QString& AURL);
  // Shows AParam.Url under AParam.Title.
  void Execute(const TWebBrowseParam& AParam);
  void ExecuteBrowse(const QString& ATitle, const QString& AUrl) override {
    Execute(TWebBrowseParam{ATitle, AUrl, {}, {}});
  }

 protected:
  void InitControls() override;

 private:
  void CreateView();

  TWebView* FWBMain = nullptr;
};

}  // namespace pelok
