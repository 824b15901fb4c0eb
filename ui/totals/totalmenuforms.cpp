/*
 * Builds two button menus and turns a clicked button's command word into a screen or a web page.
 * Tables map the command words to screen class names, and the click handlers use them to reject
 * unknown words before calling OpenCommand. The totals menu also has two ranking commands outside
 * its table, which open a page in the program's browser screen or through the desktop. The
 * customer menu gives several buttons one command and tells them apart by their tag.
 */
#include "ui/totals/totalmenuforms.h"

#include <QVariant>

#include "app/processlauncher.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/rankingsettings.h"
#include "lib/customertotalkinds.h"
#include "ui/controls/expanels.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/customerkindform.h"
#include "ui/totals/webbrowsescreen.h"

#ifndef PELOK_RANKING_URL
// A build may define its own address; it must be a string literal, because DefaultRankingUrl wraps
// it in QStringLiteral.
#define PELOK_RANKING_URL "https://pelok.example/ranking/"
#endif

namespace pelok {

namespace {

// Pairs the command word of a button with the class name of the screen it opens.
struct TTotalMenuTarget {
  const char* Command;
  const char* Screen;
};

// Each word must match the one given to its button in TTotalMenuForm::BuildMenu; a button whose
// word is absent here only brings up the unknown command message. The two ranking pages are
// handled apart from this table.
const TTotalMenuTarget TotalMenuTargets[] = {
    {"DAILYTOTAL", "TShopDayTotalForm"},
    {"TERMTOTAL", "TShopTermTotalForm"},
    {"DAILYTOTALLIST", "TDailyTotalForm"},
    {"COMPARELASTYEAR", "TCompareLastYearForm"},
    {"TRANSITION", "TTransitionForm"},
    {"APPROACH", "TApproachTotalForm"},
    {"WORK", "TWorkTotalForm"},
    {"TARGETTOTAL", "TTargetTotalForm"},
    {"TARGETTRANSITION", "TTargetTransitionForm"},
    {"TARGETCHART", "TTargetChartForm"},
    {"SHOPRANKING", "TShopRankingForm"},
    {"STAFFTOTAL", "TStaffRankingForm"},
    {"TECHTOTAL", "TTechTotalForm"},
    {"ITEMTOTAL", "TItemTotalForm"},
    {"WEEK", "TDayOfWeekTotalForm"},
};

// The same pairing for the customer menu. CUSTOMERKIND stands here once although several buttons
// use it, since they all open the same screen.
const TTotalMenuTarget CustomerTotalMenuTargets[] = {
    {"RETURNRATE", "TReturnRateForm"},
    {"CYCLEANDAVG", "TCycleAndAvgTotalForm"},
    {"RANKING", "TCustomerRankingForm"},
    {"CUSTOMERKIND", "TCustomerKindTotalForm"},
};

// Command words compare exactly, case included.
template <size_t N>
QString TotalMenuTargetOf(const TTotalMenuTarget (&ATable)[N], const QString& ACommand) {
  // The array's size is deduced, so a new table row needs no count to be updated. No match gives
  // an empty string, which the click handlers take as an unknown command.
  for (const TTotalMenuTarget& target : ATable)
    if (ACommand == QLatin1String(target.Command)) return QString::fromLatin1(target.Screen);
  return QString();
}

// Shared by the menu, CanOpenCommand and the click handler, so that the three agree on the words.
const char* const QuorinCommand = "QUORINRANKING";
const char* const WebRankingCommand = "WEBRANKING";

}  // namespace

QString TotalMenuScreen(const QString& ACommand) {
  return TotalMenuTargetOf(TotalMenuTargets, ACommand);
}

QString CustomerTotalMenuScreen(const QString& ACommand) {
  return TotalMenuTargetOf(CustomerTotalMenuTargets, ACommand);
}

QString DefaultRankingUrl() {
  return QStringLiteral(PELOK_RANKING_URL);
}

// --- TTotalMenuForm

TTotalMenuForm::TTotalMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("TotalMenuForm"));
}

void TTotalMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("期間集計メニュー"));
  SetImageName(QStringLiteral("stats-bars"));
  // The two outside pages follow the settings of the moment the menu is built.
  const bool quorin = ReadQuorinSettings(ApplicationSetting()).Enabled;
  // The ranking's caption comes from the settings too, so a new name shows only when the menu is
  // built again.
  const TWebRankingSettings web = ReadWebRankingSettings(ApplicationSetting(), DefaultRankingUrl());
  const bool webRanking = web.Enabled;
  const QString webRankingName = web.Name;
  AddDataMenuGroups(
      *MenuPanel(),
      {{"実績集計",
        "stats-bars",
        {{"日集計", "calendar51", "DAILYTOTAL"},
         {"期間集計", "calendar52", "TERMTOTAL"},
         {"日集計一覧", "android-calendar", "DAILYTOTALLIST"},
         {"昨年対比", "arrow-graph-up-right", "COMPARELASTYEAR"},
         {"売上推移", "connection-bars", "TRANSITION"}}},
       {"スタッフ集計表",
        "ios-person",
        {{"アプローチ集計表", "fa-font", "APPROACH"}, {"作業集計表", "android-hand", "WORK"}}},
       {"目標と実績",
        "flag",
        {{"目標と実績 一覧", "flag", "TARGETTOTAL"},
         {"目標と実績 推移", "connection-bars", "TARGETTRANSITION"},
         {"チャート図", "asterisk", "TARGETCHART"}}},
       {"ランキング",
        "trophy",
        {{"店舗ランキング", "home", "SHOPRANKING"},
         {"スタッフランキング", "ios-people", "STAFFTOTAL"},
         {"QUORINランキング", "alpha-Ｑ", QuorinCommand, quorin},
         {webRankingName, "android-globe", WebRankingCommand, webRanking}}},
       {"項目別集計表",
        "list29",
        {{"技術客集計表", "scissors", "TECHTOTAL"},
         {"店販客集計表", "soup-can-outline", "ITEMTOTAL"},
         {"曜日別集計表", "calendar51", "WEEK"}}}});
}

bool TTotalMenuForm::CanOpenCommand(const QString& ACommand) const {
  // These two open a page, not a screen from the table, so they are accepted here; other commands
  // are left to the base class.
  if (ACommand == QLatin1String(QuorinCommand) || ACommand == QLatin1String(WebRankingCommand))
    return true;
  return TDataMenuForm::CanOpenCommand(ACommand);
}

void TTotalMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  // The ranking commands are tested before the table, because TotalMenuScreen does not know them
  // and would send them to the error message.
  const QString command = TMenuButton::CommandHintOf(ASender);
  if (command == QLatin1String(QuorinCommand)) {
    OpenRankingPage(QStringLiteral("QUORIN ランキング"), DefaultRankingUrl(),
                    ReadQuorinSettings(ApplicationSetting()).UseDefaultBrowser);
  } else if (command == QLatin1String(WebRankingCommand)) {
    // Read again at the click, so a changed address or browser choice counts without rebuilding
    // the menu.
    const TWebRankingSettings web =
        ReadWebRankingSettings(ApplicationSetting(), DefaultRankingUrl());
    OpenRankingPage(QStringLiteral("外部 ランキング"), web.URL, web.UseDefaultBrowser);
  } else if (!TotalMenuScreen(command).isEmpty()) {
    OpenCommand(ASender);
  } else {
    ShowMessage(QStringLiteral("不明なコマンドです:") + command);
  }
}

void TTotalMenuForm::OpenRankingPage(const QString& ATitle, const QString& AUrl,
                                     bool AUseDefaultBrowser) {
  const QString browser = QStringLiteral("TWebBrowserForm");
  // The program's own browser screen is used only if the setting allows it and the screen can be
  // shown; otherwise the address goes to the desktop, even when the default browser was not asked
  // for.
  if (!AUseDefaultBrowser && CanShowChildForm(this, browser)) {
    // Title and address are captured by value, so the callback does not depend on the caller's
    // references.
    ShowChildFormOf(this, browser, [ATitle, AUrl](TBaseChildForm* AForm) {
      // Only the browsing interface is needed from the form; one that does not implement it is
      // left without a page.
      if (auto* screen = dynamic_cast<IWebBrowseScreen*>(AForm))
        screen->ExecuteBrowse(ATitle, AUrl);
    });
    return;
  }
  // A failing open is not reported: the desktop shows its own message, if any.
  ProcessLauncher().OpenDocument(AUrl);
}

// --- TCustomerTotalMenuForm

TCustomerTotalMenuForm::TCustomerTotalMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("CustomerTotalMenuForm"));
}

void TCustomerTotalMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("顧客分析メニュー"));
  SetImageName(QStringLiteral("person-pie-graph"));
  TDataMenuGroup kinds{"顧客カテゴリ分析", "pie-graph", {}};
  // The kinds the menu offers; sex and blood type have no button.
  for (int kind = ctkReason; kind <= ctkArea; ++kind) {
    const TCustomerTotalKindInfo& info = CustomerTotalKindInfo(TCustomerTotalKind(kind));
    // The buttons share one command word, so the kind travels as the last value, the tag that
    // MenuButtonClickProc reads back.
    kinds.Buttons.push_back(
        {QString::fromUtf16(info.Caption), info.Image, "CUSTOMERKIND", true, kind});
  }
  AddDataMenuGroups(*MenuPanel(), {{"再来分析",
                                    "person-return",
                                    {{"再来率集計", "person-return", "RETURNRATE"},
                                     {"サイクルと単価", "refresh", "CYCLEANDAVG"},
                                     {"顧客ランキング", "person-stalker", "RANKING"}}},
                                   kinds});
}

void TCustomerTotalMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  const QString command = TMenuButton::CommandHintOf(ASender);
  // Unknown words stop here, so the code below deals only with commands that have a screen.
  if (CustomerTotalMenuScreen(command).isEmpty()) {
    ShowMessage(QStringLiteral("コマンドが割り当てられていません"));
    return;
  }
  if (command == QLatin1String("CUSTOMERKIND")) {
    // Turns the button's tag back into the kind stored by BuildMenu. It is read now and captured
    // by value, so the callback needs no access to the button.
    const auto kind = TCustomerTotalKind(DataMenuTagOf(ASender));
    OpenCommand(ASender, [kind](TBaseChildForm* AForm) {
      // One form class serves all the kinds, so it must be told which one to show; a form of
      // another class is left as it is.
      if (auto* form = dynamic_cast<TCustomerKindTotalForm*>(AForm)) form->SetKind(kind);
    });
    return;
  }
  OpenCommand(ASender);
}

}  // namespace pelok
