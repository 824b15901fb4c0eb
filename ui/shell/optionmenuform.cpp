/*
 * Builds the option menu from static tables and carries out its commands. The command string of a
 * table row becomes the hint of its button, and a click brings that string to RunCommand. There
 * the settings table is tried first, then the class table, then a chain of single handlers. The
 * maintenance handlers share one course: ask, open a progress window, work on the database,
 * report. Row conditions decide while building whether a button exists, and CommandAvailable
 * whether it can be used.
 */
#include "ui/shell/optionmenuform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

#include "app/processlauncher.h"
#include "databases/accounts.h"
#include "databases/connectionparams.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customerscreensettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/smallsettings.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/passwordhash.h"
#include "lib/shops.h"
#include "ui/common/commondialog.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/expanels.h"
#include "ui/controls/progressdialog.h"
#include "ui/shell/databasebackup.h"
#include "ui/shell/exportdialog.h"
#include "ui/shell/mainform.h"
#include "ui/shell/shutdownscripts.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// When a row is shown.
enum TOptionRowCondition : int { orcAlways, orcICReader, orcOffice, orcSystemAdmin };

// A row with a null Category joins the category opened last, so the first row of the table must
// name one. Category and Caption are read as UTF-8, the icon names and the command as Latin-1.
struct TOptionMenuRow {
  const char* Category;  // a new category starts with its caption
  const char* CategoryIcon;
  const char* Caption;
  const char* Icon;
  const char* Command;
  TOptionRowCondition Condition;
};

// The order here is the order in which the buttons are added. Each Command also needs an entry in
// one of the two tables below or a branch in RunCommand, otherwise its button only reports that no
// command is assigned.
const TOptionMenuRow OptionMenuRows[] = {
    {"環境設定", "gear-a", "全般設定", "checkmark", "GENERALINPUT", orcAlways},
    {nullptr, nullptr, "機能設定", "settings", "DEVICE", orcAlways},
    {nullptr, nullptr, "伝票入力設定", "document", "SLIPEDITOR", orcAlways},
    {nullptr, nullptr, "ポイント設定", "android-happy", "POINTSYSTEM", orcAlways},
    {nullptr, nullptr, "レシート設定", "document-text", "RECEIPT", orcAlways},
    {nullptr, nullptr, "ラベル印刷設定", "table21", "PRINTLABEL", orcAlways},
    {nullptr, nullptr, "売上メール設定", "android-mail", "SUMMARYMAIL", orcAlways},
    {nullptr, nullptr, "目標入力設定", "flag", "TARGETINPUT", orcAlways},
    {nullptr, nullptr, "成績/集計設定", "table21", "SCORE", orcAlways},
    {nullptr, nullptr, "勤怠管理設定", "android-time", "TIMECARD", orcAlways},
    {nullptr, nullptr, "顧客検索設定", "search", "CUSTOMERSEARCH", orcAlways},
    {nullptr, nullptr, "エクスポート設定", "share", "EXPORT", orcAlways},
    {nullptr, nullptr, "IC読み取り設定", "card", "ICREADER", orcICReader},
    {nullptr, nullptr, "DMパスワード設定", "android-lock", "DMPASSWORDSETTING", orcOffice},
    {nullptr, nullptr, "オンラインサポート", "android-desktop", "REACHDESK", orcAlways},
    {"システム管理", "android-desktop", "動作ログ", "document-text", "LOGVIEW", orcAlways},
    {nullptr, nullptr, "システム情報", "android-desktop", "SYSTEMINFO", orcAlways},
    {nullptr, nullptr, "アップデート確認", "android-download", "VERSIONUPCHECK", orcAlways},
    {nullptr, nullptr, "バージョン更新履歴", "android-calendar", "VERSIONHISTORY", orcAlways},
    {"データエクスポート", "share", "顧客データ", "document", "EXPORTCUSTOMER", orcAlways},
    {nullptr, nullptr, "伝票データ", "document", "EXPORTSLIP", orcAlways},
    {nullptr, nullptr, "小口現金データ", "money10", "EXPORTCASH", orcAlways},
    {nullptr, nullptr, "バックアップ", "share", "BACKUPDATA", orcAlways},
    {"特殊な処理", "wrench", "来店種別メニュー数", "document", "RESETSERVICEMENUCOUNT", orcAlways},
    {nullptr, nullptr, "集計カテゴリの整合性", "scissors", "RESETAGGREGATE", orcAlways},
    {nullptr, nullptr, "伝票連続性の再生成", "link", "BUILDSLIPCHAIN", orcAlways},
    {nullptr, nullptr, "顧客サマリの再生成", "person", "BUILDCUSTOMERSUMMARY", orcAlways},
    {nullptr, nullptr, "伝票連続性と顧客サマリ", "link", "BUILDSLIPCHAINANDSUMMARY", orcAlways},
    {nullptr, nullptr, "連絡先情報の保守", "ios-telephone", "UPDATECONTACT", orcAlways},
    {nullptr, nullptr, "ICドライバインストール", "android-download", "NFCDRIVER", orcICReader},
    {nullptr, nullptr, "郵便番号データ更新", "cube", "UPDATEPOSTNO", orcSystemAdmin},
};

// The settings pages each settings row opens.
struct TOptionSettingRow {
  const char* Command;
  // An initializer_list does not own its elements. It can be kept here because the rows belong to
  // a table that lives as long as the program.
  std::initializer_list<TSettingSection> Sections;
};

// A page may be listed under several commands: SLIPEDITOR opens six pages, among them
// ssPointSystem and ssReceipt, which also have rows of their own.
const TOptionSettingRow OptionSettingRows[] = {
    {"GENERALINPUT", {ssGeneral}},
    {"DEVICE", {ssDevice}},
    {"SLIPEDITOR",
     {ssSlipEditor, ssMenuSelector, ssCardReader, ssPointSystem, ssReceipt, ssDiscount}},
    {"POINTSYSTEM", {ssPointSystem}},
    {"RECEIPT", {ssReceipt}},
    {"PRINTLABEL", {ssLabelPrint}},
    {"SUMMARYMAIL", {ssSummaryMail}},
    {"TARGETINPUT", {ssTargetInput}},
    {"SCORE", {ssScore}},
    {"TIMECARD", {ssTimeCard, ssAttendanceDisplay}},
    {"CUSTOMERSEARCH", {ssSearchCustomer}},
    {"EXPORT", {ssExport}},
    {"ICREADER", {ssICReader}},
};

// The rows that open a screen or a dialog another part of the program builds: usable only
// once that class is registered.
struct TOptionClassRow {
  const char* Command;
  const char* ClassName;
  // True for rows that RunCommand opens through ExecuteDataExport, where ClassName is not looked
  // up. False for screens that the main window shows by their class name.
  bool Dialog;
};

const TOptionClassRow OptionClassRows[] = {
    {"REACHDESK", "TReachDeskForm", false},   {"LOGVIEW", "TLogViewerForm", false},
    {"SYSTEMINFO", "TSystemInfoForm", false}, {"VERSIONHISTORY", "TVersionHistoryForm", false},
    {"EXPORTCUSTOMER", "TExportDlg", true},   {"EXPORTSLIP", "TExportDlg", true},
    {"EXPORTCASH", "TExportDlg", true},
};

// Returns a pointer into the static table, which the caller must not free; null means the command
// opens no class. The comparison is case-sensitive.
const TOptionClassRow* OptionClassRowOf(const QString& ACommand) {
  for (const TOptionClassRow& row : OptionClassRows)
    if (ACommand == QLatin1String(row.Command)) return &row;
  return nullptr;
}

// The progress window of one run: shown before the work starts, closed when the run ends,
// also by an exception.
class TOptionProgressRun {
 public:
  TOptionProgressRun(QWidget* AOwner, const QString& ACaption, const QString& AStatus,
                     bool AMarquee)
      : FDialog(AOwner) {
    FDialog.setWindowTitle(ACaption);
    FDialog.SetStatusMessage(AStatus);
    FDialog.SetMarquee(AMarquee);
    FDialog.Execute();
  }
  // Callers that report afterwards hold the object in an inner block, so the window is gone before
  // their message appears.
  ~TOptionProgressRun() { FDialog.close(); }
  TOptionProgressRun(const TOptionProgressRun&) = delete;
  TOptionProgressRun& operator=(const TOptionProgressRun&) = delete;
  TProgressDlg& Dialog() { return FDialog; }

 private:
  TProgressDlg FDialog;
};

// Anything but Yes counts as a refusal, and callers then return before they touch the database.
bool OptionAsk(const QString& AQuestion) {
  return MessageDlg(AQuestion, mtInformation, mbYes | mbCancel) == mrYes;
}

const QString OptionChainQuestion = QStringLiteral(
    "伝票連続性データの保守を行います。\r\nこの処理には時間が掛かかります。\r\nよろしいですか？");

// Times count in days, so the difference times 24 * 60 gives minutes, and the cast drops the
// fraction: 90 seconds show as 1, a run under a minute as 0.
QString OptionElapsedMinutes(TDateTime AStart) {
  return QString::number(static_cast<qint64>((Now() - AStart) * 24 * 60));
}

QString OptionChainDone(int ACount, TDateTime AStart) {
  return QStringLiteral("処理は完了しました\r\n") + FormatFloat(QStringLiteral(",0"), ACount) +
         QStringLiteral("件の顧客\r\n") + OptionElapsedMinutes(AStart) + QStringLiteral("[分]");
}

}  // namespace

// The program file starts as the running executable; BackupDatabase passes it on to the backup
// plan.
TOptionMenuForm::TOptionMenuForm(QWidget* AParent)
    : TCustomMenuForm(AParent), FProgramFile(QCoreApplication::applicationFilePath()) {
  SetTitle(QStringLiteral("オプションメニュー"));
}

void TOptionMenuForm::InitControls() {
  // The screen's set-up clears the image: it is named here, after it.
  SetImageName(QStringLiteral("gear-a"));
  // Built once: a change of the conditions shows on a new menu screen.
  if (MenuPanel()->Categories().isEmpty()) BuildMenu();
  TCustomMenuForm::InitControls();
}

// The answer depends on window(), the top-level widget the form sits in at the time of the call.
// The form must therefore already be inside the main window when BuildMenu asks, or the buttons
// for the update and the class screens are created disabled.
bool TOptionMenuForm::CommandAvailable(const QString& ACommand) const {
  if (ACommand == QLatin1String("NFCDRIVER")) return true;
  // The update ends by closing the main window with a restart.
  if (ACommand == QLatin1String("VERSIONUPCHECK"))
    return dynamic_cast<const TMainForm*>(window()) != nullptr;
  const TOptionClassRow* row = OptionClassRowOf(ACommand);
  if (!row) return true;
  const QString name = QString::fromLatin1(row->ClassName);
  // The export dialog is the shell's own.
  if (row->Dialog) return true;
  const auto* mainForm = dynamic_cast<const TMainForm*>(window());
  // Outside a main window the cast gives null and the screen counts as unavailable. Inside one,
  // the class must have been registered before the menu is built for its button to be enabled.
  return mainForm && mainForm->Registry().IsRegistered(name);
}

void TOptionMenuForm::BuildMenu() {
  // The three conditions come from different places: the reader from the application settings, the
  // administrator flag from the local settings, the office from the kind of the account's shop.
  // They are read once, before the loop.
  const bool icReader = ReadICReaderSettings(ApplicationSetting()).Enabled;
  const bool systemAdmin = ReadSystemAdminSettings(LocalSetting()).IsSystemAdmin;
  const bool office = Database().GetShopKind(Account().ShopKey()) == skOffice;
  TResourceModule* resources = ResourceModule();
  // Without a resource module each image index is -1, and the buttons are still built.
  auto image = [resources](const char* AName) {
    return resources ? resources->ImageIndex(QString::fromLatin1(AName), 24) : -1;
  };

  MenuPanel()->SetButtonWidth(180);
  TMenuButtonCategory* category = nullptr;
  for (const TOptionMenuRow& row : OptionMenuRows) {
    // The category is opened before the condition of the row is tested. If its first row is
    // hidden, the rows after it still land under the right caption.
    if (row.Category)
      category = MenuPanel()->AddCategory(QString::fromUtf8(row.Category), image(row.CategoryIcon));
    if ((row.Condition == orcICReader && !icReader) || (row.Condition == orcOffice && !office) ||
        (row.Condition == orcSystemAdmin && !systemAdmin))
      continue;
    const QString command = QString::fromLatin1(row.Command);
    TMenuButton* button =
        category->AddButton(QString::fromUtf8(row.Caption), image(row.Icon), command);
    // The name is made from the command, for example ButtonLOGVIEW, so it stays the same when a
    // caption changes.
    button->setObjectName(QStringLiteral("Button") + command);
    // A row whose condition fails was left out above; one that merely cannot be used here is shown
    // greyed.
    button->setEnabled(CommandAvailable(command));
  }
  // Buttons are placed by the panel's arrangement, which adding them does not run.
  MenuPanel()->Arrange();
}

// Returns null for an unknown command and for a row left out by its condition, such as ICREADER
// while the reader is off, so callers have to test the result.
TMenuButton* TOptionMenuForm::CommandButton(const QString& ACommand) const {
  for (TMenuButtonCategory* category : MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      if (button->CommandHint() == ACommand) return button;
  return nullptr;
}

// The base class handles the click first, then the command is taken from the sender's hint.
void TOptionMenuForm::MenuButtonClickProc(QObject* ASender) {
  TCustomMenuForm::MenuButtonClickProc(ASender);
  RunCommand(TMenuButton::CommandHintOf(ASender));
}

// The first match wins and ends the method, so a command found in the settings table never reaches
// the class table or the branches.
void TOptionMenuForm::RunCommand(const QString& ACommand) {
  for (const TOptionSettingRow& row : OptionSettingRows) {
    if (ACommand != QLatin1String(row.Command)) continue;
    TSettingSections sections;
    // The sections of the row are gathered into one set, so a single dialog shows them all.
    for (TSettingSection section : row.Sections) sections.Include(section);
    GetSettingDialog().Execute(sections, QString());
    return;
  }
  if (const TOptionClassRow* row = OptionClassRowOf(ACommand)) {
    // The command can arrive by a way other than an enabled button, so availability is tested
    // again. For a row that is not a dialog this also proves that window() is a TMainForm, which
    // the cast below relies on when it uses its result without a test.
    if (!CommandAvailable(ACommand)) return;
    if (!row->Dialog) {
      dynamic_cast<TMainForm*>(window())->ShowChildForm(QString::fromLatin1(row->ClassName));
    } else if (ACommand == QLatin1String("EXPORTCUSTOMER")) {
      ExecuteDataExport(edtCustomer, Context());
    } else if (ACommand == QLatin1String("EXPORTSLIP")) {
      ExecuteDataExport(edtSlip, Context());
    } else {
      // Takes each remaining dialog row, today only EXPORTCASH. A new dialog row needs a branch of
      // its own above, or it would export cash data.
      ExecuteDataExport(edtCash, Context());
    }
    return;
  }
  if (ACommand == QLatin1String("DMPASSWORDSETTING")) {
    SetDMPassword();
  } else if (ACommand == QLatin1String("BACKUPDATA")) {
    BackupDatabase();
  } else if (ACommand == QLatin1String("RESETSERVICEMENUCOUNT")) {
    ResetServiceMenuCountProc();
  } else if (ACommand == QLatin1String("RESETAGGREGATE")) {
    ResetAggregatesProc();
  } else if (ACommand == QLatin1String("BUILDSLIPCHAIN")) {
    BuildSlipChain();
  } else if (ACommand == QLatin1String("BUILDCUSTOMERSUMMARY")) {
    BuildCustomerSummary();
  } else if (ACommand == QLatin1String("BUILDSLIPCHAINANDSUMMARY")) {
    BuildSlipChainAndSummary(true);
  } else if (ACommand == QLatin1String("UPDATECONTACT")) {
    UpdateContacts();
  } else if (ACommand == QLatin1String("UPDATEPOSTNO")) {
    UpdatePostNo();
  } else if (ACommand == QLatin1String("VERSIONUPCHECK")) {
    if (CommandAvailable(ACommand)) VersionUpCheck();
  } else if (ACommand == QLatin1String("NFCDRIVER")) {
    // The reader needs the system's pcscd and its driver (libccid); nothing to run here.
  } else {
    // Reached by a command with neither a table entry nor a branch, for example a menu row added
    // without its handler.
    ShowMessage(QStringLiteral("コマンドが割り当てられていません"));
  }
}

void TOptionMenuForm::SetDMPassword() {
  // The lock is the company's, so that the head office binds every salon.
  TCompanySettingsView company(ApplicationSetting());
  // The dialog hands back the typed name in the same param, so the stored name is kept apart for
  // the comparison below.
  const QString storedUser = ReadDirectMailLock(company).UserName;
  TPasswordSettingParam param;
  param.Target = QStringLiteral("DirectMail");
  param.Prompt = QStringLiteral(
      "DM作成に必要なユーザー名とパスワードを設定してください\r\nユーザー名を空白にするとパスワー"
      "ドは使用されません");
  param.UserName = storedUser;
  // The stored password is never shown; an empty box keeps it for the same user.
  if (!TCommonDlg::ExecutePasswordSetting(param)) return;
  // With "shop" stored, "shop" and an empty box keep the password. A different name, or the same
  // name with a new password, goes on to the password write.
  const bool keepPassword =
      !param.UserName.isEmpty() && param.UserName == storedUser && param.Password.isEmpty();
  TDirectMailLock lock;
  lock.UserName = param.UserName;
  // The user name has a write of its own, so the early return below leaves the stored password
  // untouched.
  WriteDirectMailLockUser(company, lock);
  if (keepPassword) return;
  // A blank user name clears the password too, in line with the prompt's statement that no
  // password is then used. Otherwise only the hash is stored, not the typed text.
  lock.Password = param.UserName.isEmpty() ? QString() : HashPassword(param.Password);
  WriteDirectMailLockPassword(company, lock);
}

// With no skipped lines the text ends after the count. With 12 skipped lines it lists the first 10
// with their reasons and closes with a line for the other 2.
QString PostNoImportMessage(int ACount, const QList<TPostNoSkippedLine>& ASkipped) {
  QString text = QStringLiteral("完了しました\r\n") + FormatFloat(QStringLiteral(",0"), ACount) +
                 QStringLiteral("件のデータをインポートしました");
  if (ASkipped.isEmpty()) return text;
  // The first lines with their reasons; all of them go to the local log.
  const qsizetype shown = qMin<qsizetype>(ASkipped.size(), 10);
  text += QStringLiteral("\r\n\r\n読み込めなかった%1行は取り込んでいません:")
              .arg(FormatFloat(QStringLiteral(",0"), ASkipped.size()));
  for (qsizetype i = 0; i < shown; ++i)
    text += QStringLiteral("\r\n%1行目: ").arg(ASkipped[i].Line) + ASkipped[i].Reason;
  if (ASkipped.size() > shown)
    text += QStringLiteral("\r\nほか%1行（すべての行は動作ログにあります）")
                .arg(FormatFloat(QStringLiteral(",0"), ASkipped.size() - shown));
  return text;
}

void TOptionMenuForm::UpdatePostNo() {
  if (MessageDlg(QStringLiteral("すべての郵便番号データが書き換わります。"), mtWarning,
                 mbYes | mbCancel) != mrYes)
    return;
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialogPostNo"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(QStringLiteral("CSVファイル (*.csv)"));
  dialog.selectFile(QStringLiteral("KEN_ALL.csv"));
  // A cancelled dialog or an empty selection ends here, before the import has changed anything.
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  QList<TPostNoSkippedLine> skipped;
  const int count = Database().ImportPostNo(dialog.selectedFiles().constFirst(), &skipped);
  ShowMessage(PostNoImportMessage(count, skipped));
  // The skipped lines are joined into one warning, not one entry each. Without a local log they
  // appear only in the message, up to its limit.
  if (!skipped.isEmpty()) {
    QStringList lines;
    for (const TPostNoSkippedLine& line : skipped)
      lines << QStringLiteral("%1行目: ").arg(line.Line) + line.Reason;
    if (TLog* log = Context().LocalLog())
      log->AddWarning(QStringLiteral("郵便番号データの読み込めなかった行:\n") + lines.join('\n'),
                      0);
  }
}

void TOptionMenuForm::BackupDatabase() {
  // Relative folders of the settings start in the user's data folder, as the logs do.
  const QString folder =
      ExpandSettingPath(ReadBackupSettings(LocalSetting()).Folder, Context().DataFolder());
  // mkpath also creates missing parent folders and succeeds if the folder exists, so only a real
  // failure raises, before any plan is made.
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("バックアップフォルダを作成できません:") + folder);
  const TBackupPlan plan = MakeBackupPlan(
      FProgramFile, GeneratedScriptFolder(Context().DataFolder()), folder,
      GetTemporaryFileName(QStringLiteral(".cnf")), Account().ConnectionParams(), Now(), FDumpTool);
  // The shell started next reads the script file, so the plan must be on disk first.
  WriteBackupPlan(plan);
  ProcessLauncher().StartProgram(QStringLiteral("/bin/sh"), {plan.ScriptFile});
  // Appears as soon as the script has been started, hence the wording that the backup is being
  // made. The path comes from the same plan as the script, so both name the same file.
  ShowMessage(QStringLiteral("バックアップファイルを作成しています...\r\nバックアップは以下の場所に"
                             "作成されます\r\n") +
              plan.DumpFile);
}

// Supplies only the texts and the database method; the question, the window and the call are in
// RunMarqueeMaintenance.
void TOptionMenuForm::ResetServiceMenuCountProc() {
  RunMarqueeMaintenance(QStringLiteral("来店種別メニュー数の保守を行います。\r\nこの処理には時間が"
                                       "掛かかります。\r\nよろしいですか？"),
                        QStringLiteral("来店種別メニュー数を確認しています"),
                        &TSlipDatabase::ResetMenuCountToService);
}

void TOptionMenuForm::ResetAggregatesProc() {
  RunMarqueeMaintenance(QStringLiteral("集計カテゴリ情報を再設定します。\r\nこの処理には時間が掛か"
                                       "かります。\r\nよろしいですか？"),
                        QStringLiteral("集計カテゴリ情報の再設定"),
                        &TSlipDatabase::ResetAggregates);
}

// Shared course of the runs that cannot say how many steps they have, hence the marquee bar. ARun
// is a pointer to a member of the database class, called with a callback that receives its
// progress reports.
void TOptionMenuForm::RunMarqueeMaintenance(const QString& AQuestion, const QString& ACaption,
                                            TMaintenanceRun ARun) {
  if (!OptionAsk(AQuestion)) return;
  TOptionProgressRun run(this, ACaption, QStringLiteral("データ処理中です..."), true);
  // The run reports its completion text as its only call past position 0.
  (Database().*ARun)([](TObject*, int, bool&, const QString& AMsg, int APos) {
    // This runs inside the database call, so the completion text appears while the progress window
    // is still open.
    if (APos > 0) ShowMessage(AMsg);
  });
}

// Passes 0 as the limit both to the query for the customers and to each update, where
// BuildSlipChainAndSummary passes a date. The two calls should keep the same value, or customers
// are picked by one period and rebuilt by another.
void TOptionMenuForm::BuildSlipChain() {
  if (!OptionAsk(OptionChainQuestion)) return;
  // Taken after the answer, so the time the question stood open is not counted.
  const TDateTime start = Now();
  // Declared outside the block because the closing message needs it after the progress window has
  // gone.
  int count = 0;
  {
    TOptionProgressRun run(this, QStringLiteral("伝票の連続性を確認しています"),
                           QStringLiteral("連続性データを作成しています..."), false);
    TPelokDatabase& db = Database();
    const QStringList keys = db.GetSlipChainCustomerKeys(0);
    count = int(keys.size());
    // One step follows each finished customer, so the bar is full exactly when the last one is
    // done. An exception leaves the loop, closes the window and skips the completion message.
    run.Dialog().SetMax(count);
    for (const QString& key : keys) {
      db.UpdateSlipChain(key, 0);
      run.Dialog().Step(1);
    }
  }
  ShowMessage(OptionChainDone(count, start));
}

void TOptionMenuForm::BuildCustomerSummary() {
  if (!OptionAsk(QStringLiteral("顧客サマリの保守を行います。\r\nこの処理には時間が掛かかります。"
                                "\r\nよろしいですか？")))
    return;
  TPelokDatabase& db = Database();
  // Serves only as the end of the bar; the count reported at the end comes from the loop. With
  // 1000 live and 950 registered customers the bar stops at 950 and the message says 950.
  const int max = db.GetLiveCustomerCount();
  int count = 0;
  const TDateTime start = Now();
  {
    TOptionProgressRun run(this, QStringLiteral("顧客サマリデータを確認しています"),
                           QStringLiteral("顧客サマリデータを作成しています..."), false);
    run.Dialog().SetMax(max);
    // The bar counts every live customer, the run only the registered ones, so it can
    // stop short of its end.
    for (const QString& key : db.GetRegisteredCustomerKeys()) {
      // The position moves before the update, so the bar includes the customer being worked on.
      run.Dialog().SetPosition(++count);
      db.UpdateCustomerSummary(key);
    }
  }
  // OptionElapsedMinutes returns text, which is turned back into a number so that the minutes get
  // the same format as the count.
  ShowMessage(QStringLiteral("処理は完了しました\r\n処理件数：") +
              FormatFloat(QStringLiteral(",0"), count) + QStringLiteral(" 件\r\n処理時間：") +
              FormatFloat(QStringLiteral(",0"), double(OptionElapsedMinutes(start).toLongLong())) +
              QStringLiteral(" 分"));
}

// Does for each customer what the two separate runs do, but picks customers and rebuilds chains
// only with a limit four years back. The menu passes true, which adds the update of the customer
// type.
void TOptionMenuForm::BuildSlipChainAndSummary(bool AUpdateCustomerType) {
  if (!OptionAsk(OptionChainQuestion)) return;
  // Date() carries no time of day, so the limit is a midnight and does not shift while the run
  // goes on.
  const TDateTime limit = IncMonth(Date(), -48);
  const QString logDir =
      ExpandSettingPath(ReadLogFolderSettings(LocalSetting()).LogDir, Context().DataFolder());
  // A log file of its own in the configured log folder; the context's local log is not used here.
  TLocalLog log(QStringLiteral("maintanance"),
                QDir(logDir).filePath(QStringLiteral("maintenance_customer_summary_chain.log")));
  log.SetLevel(8);
  const TDateTime start = Now();
  int count = 0;
  {
    TOptionProgressRun run(this, QStringLiteral("伝票の連続性を確認しています"),
                           QStringLiteral("連続性データを作成しています..."), false);
    TPelokDatabase& db = Database();
    const QStringList keys = db.GetSlipChainCustomerKeys(limit);
    count = int(keys.size());
    log.AddNotice(QStringLiteral("%1 Customers Found").arg(count));
    run.Dialog().SetMax(count);
    for (const QString& key : keys) {
      // Only the chain step gets the limit; the type and the summary are updated from the key
      // alone.
      if (AUpdateCustomerType) db.UpdateCustomerType(key);
      db.UpdateSlipChain(key, limit);
      db.UpdateCustomerSummary(key);
      // Written after all steps for the customer, so if a run breaks off, the last key in the log
      // is the last customer completed.
      log.AddNotice(key);
      run.Dialog().Step(1);
    }
  }
  ShowMessage(OptionChainDone(count, start));
}

// Cannot go through RunMarqueeMaintenance, because UpdateContactIndex is called without a callback
// and so delivers no completion text.
void TOptionMenuForm::UpdateContacts() {
  if (!OptionAsk(QStringLiteral("連絡先情報の保守を行います\r\nよろしいですか？"))) return;
  {
    TOptionProgressRun run(this, QStringLiteral("連絡先情報の保守をしています"),
                           QStringLiteral("データのチェック中です..."), true);
    Database().UpdateContactIndex();
  }
  // The run is quick and shows nothing else: without this the user cannot tell it ran.
  ShowMessage(QStringLiteral("連絡先情報の保守が完了しました"));
}

}  // namespace pelok
