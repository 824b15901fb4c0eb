/*
 * Builds three button menus and turns each click into the opening of a screen. A command word
 * links the parts: BuildMenu stores it on a button, a lookup function turns it into a form class
 * name, and MenuButtonClickProc passes the sender to OpenCommand, with a setup callback where one
 * form class serves several words. A word in a button table must therefore be spelled exactly as
 * in its target table. The three lookups differ in what an unlisted word gives: the master list
 * form, the shared lookup, or nothing. Settings are read while a menu is built, so a later change
 * of them does not reach an existing menu; the Hotpepper button alone is checked again on refresh.
 */
#include "ui/masters/datamenus.h"

#include <vector>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/companies.h"
#include "lib/textcompare.h"
#include "ui/common/dealerkindscreen.h"
#include "ui/common/paymenttypescreen.h"
#include "ui/controls/expanels.h"
#include "ui/masters/masterlistform.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// SUPPLIER, MAKER and DEALER share one form class, so the class name alone does not say which list
// is meant; the click handler goes back to the command word for that.
const TDataMenuTarget MasterMenuTargets[] = {
    {"SHOP", "TShopListForm"},     {"STAFF", "TStaffListForm"},     {"MENUSHEET", "TMenuSheetForm"},
    {"MENU", "TMenuListForm"},     {"SUPPLIER", "TDealerListForm"}, {"MAKER", "TDealerListForm"},
    {"DEALER", "TDealerListForm"},
};

// The words of this menu alone; the shared ones come after them.
const TDataMenuTarget ShopDataMenuTargets[] = {
    {"DAILYDATA", "TShopDailyListForm"},
    {"ATTENDANCE", "TAttendanceForm"},
    {"CASHLIST", "TCashListForm"},
    {"CASHDAILYLIST", "TCashDailyListForm"},
    {"COSTTOTAL", "TCostTotalForm"},
    {"TERMCOSTDETAIL", "TTermCostDetailForm"},
    {"DAYCOSTDETAIL", "TDayCostDetailForm"},
    {"CONTACT", "TContactListForm"},
    {"CALLLOG", "TCallLogViewerForm"},
    {"BALANCELIST", "TBalanceListForm"},
    {"TIMECARDSUMMARY", "TTimecardSummaryForm"},
    {"TARGETLIST", "TTargetListForm"},
    {"CREDITLIST", "TPaymentTotalForm"},
    {"GIFTLIST", "TPaymentTotalForm"},
    {"MAILLIST", "TMailListForm"},
    {"HOTPEPPERLIST", "TSpecialMailListForm"},
    {"VESK", "TVeskSettingForm"},
    {"BACKUPTIMECARD", "TBackupListForm"},
};

// No fallback follows this table, so a new stock button needs its row here before it can open
// anything.
const TDataMenuTarget StockMenuTargets[] = {
    {"STOCKLIST", "TStockListForm"},       {"STOCKLISTBYSUPPLIER", "TStockListBySupplierForm"},
    {"STOCKHISTORY", "TStockHistoryForm"}, {"STOCKHISTORYDETAIL", "TStockHistoryDetailForm"},
    {"STOCKTOTAL", "TStockTotalForm"},     {"ORDERLIST", "TOrderListForm"},
};

}  // namespace

// The result is never empty: "MENU" is listed and gives TMenuListForm, while "JOB" is not and
// gives TMasterListForm. A misspelled word is not noticed here either; it reaches the master list
// as a master type.
QString MasterMenuScreen(const QString& ACommand) {
  // Every word the menu does not send elsewhere is a master type of the master list.
  const QString screen = DataMenuTargetOf(MasterMenuTargets, ACommand);
  return screen.isEmpty() ? QStringLiteral("TMasterListForm") : screen;
}

// The menu's own table is asked first, so a word known to both lookups opens the screen named
// here. "CASHLIST" is found at once, while "COPYDATALIST" is not in the table and goes on to
// SharedDataMenuScreen.
QString ShopDataMenuScreen(const QString& ACommand) {
  const QString screen = DataMenuTargetOf(ShopDataMenuTargets, ACommand);
  return screen.isEmpty() ? SharedDataMenuScreen(ACommand) : screen;
}

// An empty result is passed on as it is, unlike in the other two lookups.
QString StockMenuScreen(const QString& ACommand) {
  return DataMenuTargetOf(StockMenuTargets, ACommand);
}

// --- TMasterMenuForm

TMasterMenuForm::TMasterMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("MasterMenuForm"));
}

void TMasterMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("マスター管理メニュー"));
  SetImageName(QStringLiteral("filing"));
  // Read once, when the menu is built.
  const bool menuChange = ReadAccessControlSettings(ApplicationSetting()).AllowMenuChange;
  // Each button row holds caption, image name and command word, with an optional condition as
  // fourth value. SERVICE, AGGREGATE, CATEGORY and MENU depend on the menu change permission; the
  // other menu-related rows, such as MENUSHEET and COURSEMENU, do not.
  AddDataMenuGroups(*MenuPanel(), {
                                      {"店舗関連",
                                       "home",
                                       {{"店舗", "home", "SHOP"},
                                        {"所属", "ios-folder-outline", "SUBSIDIARY"},
                                        {"スタッフ", "ios-person", "STAFF"},
                                        {"スタッフランク", "trophy", "STAFFRANK"},
                                        {"立地条件", "location", "LOCATION"},
                                        {"勤務詳細", "chatbox-working", "SHIFT"},
                                        {"勤務詳細グループ", "chatboxes", "SHIFTGROUP"},
                                        {"出勤状況詳細", "chatbubble-working", "ATTENDANCE"},
                                        {"時間帯", "android-time", "TIMEPERIOD"},
                                        {"経費科目", "money10", "CASHCATEGORY"},
                                        {"クレジット種別", "card", "CREDIT"},
                                        {"商品券種別", "android-map", "GIFT"},
                                        {"値引き登録", "minus", "DISCOUNT"},
                                        {"クレーム", "alert-circled", "CLAIM"},
                                        {"メール設定", "android-mail", "MAILACCOUNT"},
                                        {"メールフィルタ", "funnel", "MAILFILTER"},
                                        {"テンプレート", "text59", "TEMPLATE"}}},
                                      {"顧客関連",
                                       "person",
                                       {{"職業", "briefcase", "JOB"},
                                        {"来店動機", "android-bulb", "REASON"},
                                        {"趣味・興味", "music-note", "HOBBY"},
                                        {"年代", "social-buffer", "GENERATION"},
                                        {"会員種別", "ribbon-a", "MEMBERTYPE"},
                                        {"顧客ランク", "ribbon-b", "CUSTRANK"},
                                        {"来店方法", "android-walk", "ACCESS"},
                                        {"エリア", "location", "AREA"},
                                        {"来店サイクル", "refresh", "CYCLE"},
                                        {"DMカテゴリ", "person-mail", "DMCATEGORY"},
                                        {"タグ", "pricetag", "TAG"}}},
                                      {"メニュー関連",
                                       "scissors",
                                       {{"来店種別", "android-apps", "SERVICE", menuChange},
                                        {"集計カテゴリ", "pie-graph", "AGGREGATE", menuChange},
                                        {"メニューカテゴリ", "folder66", "CATEGORY", menuChange},
                                        {"メニュー", "scissors", "MENU", menuChange},
                                        {"メニュー表", "clipboard", "MENUSHEET"},
                                        {"コースメニュー", "merge", "COURSEMENU"},
                                        {"作業項目", "android-hand", "WORK"},
                                        {"仕入先", "android-cart", "SUPPLIER"},
                                        {"取引先", "person", "DEALER"},
                                        {"商品メーカー", "fa-building", "MAKER"},
                                        {"メニューランク", "bookmark", "MENURANK"}}},
                                  });
}

// Picks the setup from the screen name rather than from the word, so a new master type needs just
// a button row: its word falls through to TMasterListForm and takes the second branch.
void TMasterMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  auto* button = dynamic_cast<TMenuButton*>(ASender);
  if (!button) return;
  const QString command = button->CommandHint();
  const QString image = ButtonImageName(*button);
  const QString screen = MasterMenuScreen(command);
  if (screen == QLatin1String("TDealerListForm")) {
    // "SUPPLIER" gives dkSupplier and "MAKER" gives dkMaker; the one word left for this form,
    // "DEALER", ends in dkGeneral. A further word mapped to the dealer list would also be treated
    // as general until it gets its own case.
    const TDealerKind kind = command == QLatin1String("SUPPLIER") ? dkSupplier
                             : command == QLatin1String("MAKER")  ? dkMaker
                                                                  : dkGeneral;
    // The captures are copies, so the callback does not depend on this method's locals or on the
    // button. The form arrives as its base class, and the cast to IDealerKindScreen spares this
    // menu from knowing the concrete list form.
    OpenCommand(ASender, [kind, image](TBaseChildForm* AForm) {
      if (auto* dealers = dynamic_cast<IDealerKindScreen*>(AForm)) dealers->SetDealerKind(kind);
      AForm->SetImageName(image);
    });
  } else if (screen == QLatin1String("TMasterListForm")) {
    // One form class serves many master types, so the button supplies its identity: for "JOB" the
    // title becomes the button's caption "職業" and the master type becomes "JOB".
    const QString caption = button->text();
    OpenCommand(ASender, [caption, command, image](TBaseChildForm* AForm) {
      AForm->SetTitle(caption);
      if (auto* list = dynamic_cast<TMasterListForm*>(AForm)) list->SetMasterType(command);
      AForm->SetImageName(image);
    });
  } else {
    // The remaining screens have a class of their own and need nothing beyond the command word.
    OpenCommand(ASender);
  }
}

// --- TShopDataMenuForm

TShopDataMenuForm::TShopDataMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("ShopDataMenuForm"));
}

void TShopDataMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("店舗データ管理メニュー"));
  SetImageName(QStringLiteral("home"));
  // The conditions are read once, when the menu is built.
  TApplicationSetting& shared = ApplicationSetting();
  // Two sources are mixed below: the shared application settings and the local settings. The
  // source database, the time card backup and the system administrator flag come from the local
  // ones.
  TCustomIniFile& local = LocalSetting();
  const TTimeCardSettings timeCard = ReadTimeCardSettings(shared);
  const bool vesk = ReadVeskSettings(shared).Enabled;
  // The import button depends on a source database being configured; an empty entry turns the
  // condition off.
  const bool copyData = !ReadSourceDatabaseSettings(local).SourceDatabase.isEmpty();
  const bool backup = ReadLocalTimeCardSettings(local).EnabledBackup;
  // Both parts must hold: a lock type other than zero and a time card administrator. The database
  // is not asked when locking is off.
  const bool lockList = timeCard.LockType && Database().IsTimecardAdmin();
  const bool icCard = ReadICReaderSettings(shared).Enabled;
  const bool staffCount = ReadSystemAdminSettings(local).IsSystemAdmin;
  // The groups are collected in a vector because one of them is conditional and has to stand
  // between the attendance and the cash groups.
  std::vector<TDataMenuGroup> groups = {
      {"店舗データ管理",
       "home",
       {{"店舗稼動状況", "home", "DAILYDATA"},
        {"目標入力", "flag", "TARGETLIST"},
        {"WEB予約管理", "android-globe", "VESK", vesk}}},
      {"勤怠管理",
       "clock",
       {{"データ取り込み", "archive", "COPYDATALIST", copyData},
        {"バックアップ一覧", "archive", "BACKUPTIMECARD", backup},
        {"スケジュール表", "calendar51", "SCHEDULELIST", timeCard.ShowSchedule},
        {"勤怠表", "list29", "ATTENDANCE", timeCard.ShowAttendance},
        {"勤怠一覧表", "table21", "ATTENDANCELIST", timeCard.ShowAttendanceList},
        {"勤怠入力状況", "checkmark", "TIMECARDSUMMARY"},
        {"データ保護状況", "android-lock", "TIMECARDLOCKLIST", lockList},
        {"勤怠調整履歴", "android-time", "TIMECARDADJUSTLOG", timeCard.EnabledAdjustment},
        {"ICカード一覧", "card", "ICCARDLIST", icCard},
        {"所属別スタッフ数", "ios-people", "STAFFCOUNT", staffCount}}},
  };
  // The position of this line sets the place of the workshop group; moved below the next push_back
  // it would follow the cash group.
  if (ReadWorkShopSettings(shared).IsAdmin) groups.push_back(WorkShopDataMenuGroup());
  groups.push_back({"収支管理",
                    "money10",
                    {{"入出金一覧", "money10", "CASHLIST"},
                     {"現金日集計一覧", "android-calendar", "CASHDAILYLIST"},
                     {"経費集計表", "cash", "COSTTOTAL"},
                     {"経費科目別期間集計", "money10", "TERMCOSTDETAIL"},
                     {"経費科目別日集計", "money10", "DAYCOSTDETAIL"},
                     {"未払い金一覧", "money10", "BALANCELIST"},
                     {"クレジット売上", "card", "CREDITLIST"},
                     {"商品券売上", "android-map", "GIFTLIST"}}});
  groups.push_back({"その他のデータ",
                    "cube",
                    {{"連絡先一覧", "person-stalker", "CONTACT"},
                     {"電話着信履歴", "ios-telephone", "CALLLOG"},
                     {"メール", "android-mail", "MAILLIST"},
                     {"ホットペッパー通知", "alpha-Ｈ", "HOTPEPPERLIST"}}});
  AddDataMenuGroups(*MenuPanel(), groups);
  // The lookup has to come after AddDataMenuGroups, which creates the buttons. The pointer is kept
  // so that later refreshes need no new search.
  FHotpepperButton = FindButton(QStringLiteral("HOTPEPPERLIST"));
  UpdateHotpepperButton();
}

// The Hotpepper setting belongs to the account's current shop, so the visibility found while
// building may no longer fit and is worked out again on each refresh.
void TShopDataMenuForm::RefreshForm() {
  TDataMenuForm::RefreshForm();
  UpdateHotpepperButton();
}

void TShopDataMenuForm::UpdateHotpepperButton() {
  // The pointer is null until BuildMenu has run, and stays null if no button carries the word; a
  // refresh then has nothing to do.
  if (!FHotpepperButton) return;
  FHotpepperButton->setVisible(Database().EnabledHotpepper(Account().ShopKey()));
}

void TShopDataMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  const QString command = TMenuButton::CommandHintOf(ASender);
  // The same lookup that ScreenOf uses is tried before anything is opened, so a word without a
  // screen ends in a message instead of an opening attempt.
  if (ShopDataMenuScreen(command).isEmpty()) {
    ShowMessage(QStringLiteral("コマンドが割り当てられていません"));
    return;
  }
  // Credit sales and gift certificate sales both open TPaymentTotalForm. The payment type set in
  // the callback tells them apart: "CREDITLIST" gives ptCredit, "GIFTLIST" gives ptGift.
  if (command == QLatin1String("CREDITLIST") || command == QLatin1String("GIFTLIST")) {
    const TPaymentType type = command == QLatin1String("CREDITLIST") ? ptCredit : ptGift;
    OpenCommand(ASender, [type](TBaseChildForm* AForm) {
      if (auto* payments = dynamic_cast<IPaymentTypeScreen*>(AForm)) payments->SetPaymentType(type);
    });
    return;
  }
  OpenCommand(ASender);
}

// --- TStockMenuForm

TStockMenuForm::TStockMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("StockMenuForm"));
}

void TStockMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("在庫管理メニュー"));
  SetImageName(QStringLiteral("filing"));
  // All six words used here have a row in StockMenuTargets; keep the two lists in step when adding
  // a button.
  AddDataMenuGroups(*MenuPanel(),
                    {{"在庫管理",
                      "filing",
                      {{"在庫一覧", "filing", "STOCKLIST"},
                       {"仕入先別在庫一覧", "filing", "STOCKLISTBYSUPPLIER"},
                       {"在庫調整履歴", "android-calendar", "STOCKHISTORY"},
                       {"在庫調整履歴(詳細)", "android-calendar", "STOCKHISTORYDETAIL"}}},
                     {"在庫集計", "table21", {{"入出庫集計表", "table21", "STOCKTOTAL"}}},
                     {"受注管理", "android-cart", {{"注文書一覧", "document", "ORDERLIST"}}}});
}

// Each stock screen has its own class, so no setup callback is needed.
void TStockMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  // An unknown word opens nothing.
  OpenCommand(ASender);
}

}  // namespace pelok
