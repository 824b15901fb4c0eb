/*
 * Tests the option menu from its rows down to what they start: settings pages, exports, the direct
 * mail password, the postal code import, the rebuild runs and the backup. Boxes and modal dialogs
 * are answered by scripts queued beforehand, because a click or RunCommand() returns only after
 * they have closed. The database state that decides which rows exist is prepared before the menu
 * opens. The backup plan and the import message are also tested as plain functions without a menu.
 * The backup tests go on to run the generated shell script and look at the files it leaves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "databases/commondatabase.h"
#include "databases/connectionparams.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "lib/errors.h"
#include "lib/passwordhash.h"
#include "tests/support/shellfixture.h"
#include "ui/common/commondialog.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/expanels.h"
#include "ui/controls/progressdialog.h"
#include "ui/shell/databasebackup.h"
#include "ui/shell/exportdialog.h"
#include "ui/shell/optionmenuform.h"
#include "ui/shell/shellregistration.h"

namespace pelok {
namespace {

// An empty screen of its own type, so that a test can tell that a row opened the class registered
// under a name and nothing else.
class TOtherScreen : public TBaseChildForm {};

class OptionMenuTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A failed ASSERT in the base SetUp() only leaves that function, so the failure has to be
    // asked for before its members are used.
    if (HasFatalFailure()) return;
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  // Returns null if the screen did not open, which callers check before going on. Set up what the
  // rows depend on before calling this.
  TOptionMenuForm* OpenMenu() {
    // The menu is built when it first shows.
    MainForm().resize(1000, 700);
    MainForm().show();
    auto* menu = OpenScreen<TOptionMenuForm>(QStringLiteral("TOptionMenuForm"));
    // The blank in the folder name makes the paths derived from it go through the code that has to
    // cope with one.
    if (menu) menu->SetProgramFile(FFolder.filePath(QStringLiteral("prog dir/pelok")));
    return menu;
  }
  // Flattens the menu into one list, each group as "[name]" followed by its rows. Tests can then
  // pick the groups by the bracket and check neighbours by index.
  QStringList Captions(const TOptionMenuForm& AMenu) {
    QStringList captions;
    for (TMenuButtonCategory* category : AMenu.MenuPanel()->Categories()) {
      captions << "[" + category->text().trimmed() + "]";
      for (TMenuButton* button : category->Buttons()) captions << button->text();
    }
    return captions;
  }
  // Inserts the row of shop 3, the one signed in. Kind 0 makes it the head office, and kind 1 is
  // used for a salon. Call it once per test and change the kind by UPDATE afterwards.
  void SetShopKind(int AKind) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,kind) VALUES "
                                      "(12,3,'12_3',%1)")
                           .arg(AKind));
  }
  // Writes a slip that counts as a visit: paid, not free, valid and not deleted. The values are
  // spliced into the SQL text, so they must not contain quotes.
  void PaidSlip(const QString& AKey, const QString& ACustomer, const QString& ADate) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip(companyID,shopID,slipKey,customerKey,date,isPaid,isFree,"
                       "isValid,isTech,deleted) VALUES (12,3,'%1','%2','%3',1,0,1,1,0)")
            .arg(AKey, ACustomer, ADate));
  }
  // The text of the box shown last, or an empty string if none was, so a missing box fails the
  // comparison instead of reading past the list.
  QString LastBox() const {
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }
};

TEST_F(OptionMenuTest, ConditionalRowsFollowTheIcReaderTheHeadOfficeAndTheAdministrator) {
  const QStringList conditional = {"IC読み取り設定", "DMパスワード設定", "ICドライバインストール",
                                   "郵便番号データ更新"};
  QStringList plain;
  {
    SetShopKind(1);
    TOptionMenuForm* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Title(), "オプションメニュー");
    EXPECT_EQ(menu->MenuPanel()->ButtonWidth(), 180);
    plain = Captions(*menu);
    menu->close();
    // Deletes the closed menu now. The rows are decided when a menu is built, so the second
    // OpenMenu() has to build a new one to see the changed settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A salon's workstation without a reader or an administrator: the four groups, none of the
  // rows that depend on them.
  EXPECT_EQ(plain.filter(QRegularExpression("^\\[")),
            QStringList({"[環境設定]", "[システム管理]", "[データエクスポート]", "[特殊な処理]"}));
  for (const QString& row : conditional) EXPECT_FALSE(plain.contains(row)) << row.toStdString();
  // From here on the same shop is the head office, with a reader and an administrator.
  FDatabase->ExecSQL("UPDATE shop SET kind=0");
  FApplicationSetting->WriteBool("ICReader", "Enabled", true);
  FLocalSetting->WriteString("Account", "IsSystemAdmin", "1");
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The head office with a reader and an administrator: the same rows, and the reader's
  // settings and the DM password beside the other settings, the administrator's rows last.
  const QStringList all = Captions(*menu);
  // Taking each conditional row out once must leave exactly the plain menu, in its order. A row
  // shown twice would leave its second copy behind and fail.
  QStringList others = all;
  for (const QString& row : conditional) others.removeOne(row);
  EXPECT_EQ(others, plain);
  const qsizetype reader = all.indexOf("IC読み取り設定");
  ASSERT_GT(reader, 0);
  // Three entries starting one before the reader's row, so both its neighbours are checked.
  EXPECT_EQ(all.mid(reader - 1, 3),
            QStringList({"エクスポート設定", "IC読み取り設定", "DMパスワード設定"}));
  EXPECT_EQ(all.mid(all.size() - 2), QStringList({"ICドライバインストール", "郵便番号データ更新"}));
  // Every row shows its picture.
  for (TMenuButtonCategory* category : menu->MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      EXPECT_GE(button->ImageIndex(), 0) << button->text().toStdString();
  test::SaveScreenshot(*menu, "option-menu.png");
}

// A workstation whose shop has no row is the head office's: the DM password row shows.
TEST_F(OptionMenuTest, AShopWithoutItsRowIsTheHeadOffice) {
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(Captions(*menu).contains("DMパスワード設定"));
}

// What a click on each row of the settings group shows: the settings dialog on the page the
// row is named after, or the note of a page that waits for a switch; the password and the
// online support open their own dialog and screen.
TEST_F(OptionMenuTest, EachSettingsRowOpensTheSettingsDialogOnItsOwnPage) {
  // Set before the menu opens so that the reader's settings row is among those clicked.
  FApplicationSetting->WriteBool("ICReader", "Enabled", true);
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The menu's title icon survives the screen's set-up.
  EXPECT_EQ(menu->ImageName(), "gear-a");
  TMenuButtonCategory* settings = menu->MenuPanel()->Categories().value(0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->text().trimmed(), "環境設定");
  QStringList others, notes;
  QList<QStringList> shownTabs;
  QStringList slipTabs;
  bool settingsDialog = false;
  bool noted = false;
  QStringList tabs;  // the tabs shown, the one opened on first
  // The number of dialog scripts queued so far. While it equals FModals.Runs() all of them have
  // been used and the next row needs a new one. If it is larger, a row opened no dialog and its
  // script still waits.
  int scripted = 0;
  for (TMenuButton* button : settings->Buttons()) {
    const QString row = button->text();
    SCOPED_TRACE(row.toStdString());
    settingsDialog = false;
    noted = false;
    tabs.clear();
    // A row that opens a screen leaves its script for the next row's dialog.
    if (scripted == FModals.Runs()) {
      ++scripted;
      // The script writes only to variables declared outside the loop. One left over from an
      // earlier row therefore still reports to the row being clicked now.
      FModals.Expect([&](QDialog& ADialog) {
        auto* dialog = dynamic_cast<TSettingDialog*>(&ADialog);
        settingsDialog = dialog != nullptr;
        if (!dialog) return int(mrCancel);
        // The settings dialog's title bar carries its gear.
        EXPECT_FALSE(ADialog.windowIcon().pixmap(24).toImage() ==
                     QApplication::windowIcon().pixmap(24).toImage());
        // Hidden tabs are skipped and the current one is put in front, so tabs.first() is the page
        // the dialog opened on. An empty list means that the row's page is not available.
        const QTabWidget* pages = dialog->PageMain();
        for (int i = 0; i < pages->count(); ++i) {
          if (!pages->isTabVisible(i)) continue;
          if (i == pages->currentIndex())
            tabs.prepend(pages->tabText(i));
          else
            tabs << pages->tabText(i);
        }
        // Has to be read in here: once the dialog has closed, isVisible() is false for its label
        // too.
        noted = dialog->LabelHidden()->isVisible();
        return int(mrCancel);
      });
    }
    button->click();
    // Reached by a row whose dialog is of another class, such as the password, and by one that
    // opens a screen.
    if (!settingsDialog) {
      others << row;
      continue;
    }
    if (tabs.isEmpty()) {
      EXPECT_TRUE(noted);
      notes << row;
      continue;
    }
    // Opened on the row's own page ("IC読み取り設定": "ICカード").
    EXPECT_EQ(tabs.first().left(2), row.left(2)) << tabs.join(",").toStdString();
    shownTabs << tabs;
    if (row == "伝票入力設定") slipTabs = tabs;
  }
  // Every row but the password and the online support opens the settings dialog, each on
  // pages of its own; the receipt's page waits for its switch. The slip input's row brings
  // the pages a slip is entered with.
  EXPECT_EQ(others, QStringList({"DMパスワード設定", "オンラインサポート"}));
  EXPECT_EQ(notes, QStringList({"レシート設定"}));
  // Twelve rows with pages and one with the note make thirteen that open the settings dialog. The
  // loops below compare the twelve lists pair by pair.
  EXPECT_EQ(shownTabs.size(), 12);
  for (qsizetype i = 0; i < shownTabs.size(); ++i)
    for (qsizetype j = i + 1; j < shownTabs.size(); ++j)
      EXPECT_NE(shownTabs[i], shownTabs[j]) << shownTabs[i].join(",").toStdString();
  EXPECT_GE(slipTabs.size(), 4) << slipTabs.join(",").toStdString();
}

TEST_F(OptionMenuTest, ScreenRowsWaitForTheirClassAndUnknownCommandsSaySo) {
  // Gives the log row a class to open. A row whose screen has no registered class, like the
  // version history below, stays disabled.
  FScreens.Register<TOtherScreen>(QStringLiteral("TLogViewerForm"));
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The shell registers the online support, the system information and the export dialog
  // itself.
  EXPECT_FALSE(menu->CommandButton(QStringLiteral("VERSIONHISTORY"))->isEnabled());
  for (const char* command :
       {"REACHDESK", "SYSTEMINFO", "EXPORTCUSTOMER", "EXPORTSLIP", "EXPORTCASH"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(menu->CommandButton(QString::fromLatin1(command))->isEnabled());
  }
  // Each export row opens the export dialog on its own kind of data.
  const std::pair<const char*, TExportDataType> exports[] = {
      {"EXPORTCUSTOMER", edtCustomer}, {"EXPORTSLIP", edtSlip}, {"EXPORTCASH", edtCash}};
  for (const auto& [command, type] : exports) {
    SCOPED_TRACE(command);
    // Stays at -1 if no dialog runs. A dialog of another class makes the reference cast throw
    // std::bad_cast.
    int shown = -1;
    FModals.Expect([&](QDialog& ADialog) {
      shown = dynamic_cast<TExportDlg&>(ADialog).DataType();
      return int(mrCancel);
    });
    menu->CommandButton(QString::fromLatin1(command))->click();
    EXPECT_EQ(shown, type);
  }
  TMenuButton* log = menu->CommandButton("LOGVIEW");
  ASSERT_TRUE(log->isEnabled());
  log->click();
  // The row finds its screen by the registered name alone: TOtherScreen is what opens under
  // "TLogViewerForm".
  EXPECT_NE(dynamic_cast<TOtherScreen*>(MainForm().ActiveChildForm()), nullptr);

  FBoxes.Expect(mrOk);
  // RunCommand() is called directly here because no button carries these ids.
  menu->RunCommand("XYZ");
  FBoxes.Expect(mrOk);
  menu->RunCommand("backupdata");  // ids compare exactly
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "コマンドが割り当てられていません");
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "コマンドが割り当てられていません");
}

TEST_F(OptionMenuTest, DirectMailLockIsTheCompanysAndStoredHashed) {
  SetShopKind(0);
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The script is queued before the click, since click() returns only after the dialog has closed.
  // AUser and APassword are therefore still alive when the script reads them.
  auto setPassword = [&](const QString& AUser, const QString& APassword) {
    FModals.Expect([&](QDialog& ADialog) {
      auto* user = ADialog.findChild<QLineEdit*>("EditPasswordUser");
      auto* password = ADialog.findChild<QLineEdit*>("EditPassword");
      // The stored password is never shown.
      EXPECT_TRUE(password->text().isEmpty());
      user->setText(AUser);
      password->setText(APassword);
      return int(mrOk);
    });
    menu->CommandButton("DMPASSWORDSETTING")->click();
  };
  // Reads the value kept for the whole company. The default is empty, so an entry never written
  // and a cleared one look the same.
  auto master = [&](const char* AKey) {
    return FApplicationSetting->ReadMasterValue("DirectMail", AKey, QString());
  };

  setPassword("dm", "secret");
  EXPECT_EQ(master("UserName"), "dm");
  const QString stored = master("Password");
  // The stored text holds a prefix and a hash, so the password can be compared with
  // PasswordMatches() but not read back.
  EXPECT_TRUE(stored.startsWith("sha256$"));
  EXPECT_TRUE(PasswordMatches(stored, "secret"));
  // Not on the signed-in shop's row, which no other salon reads.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM setting WHERE shopID=3 AND deleted=0"), 0);

  setPassword("dm", "");  // the same user, an empty box: the password stays
  EXPECT_EQ(master("Password"), stored);
  // A box that is filled in replaces the password, along with the new user name.
  setPassword("dm2", "other");
  EXPECT_TRUE(PasswordMatches(master("Password"), "other"));
  // An empty user name clears both values. With a user name given, an empty password box would
  // have kept the old password.
  setPassword("", "");
  EXPECT_EQ(master("UserName"), "");
  EXPECT_EQ(master("Password"), "");
}

TEST_F(OptionMenuTest, PostalImportAsksFirstAndReportsTheCount) {
  CreateSchemaTables("system_tables.sql");
  ASSERT_FALSE(HasFatalFailure());
  // One code already in the table, so that a run which wrongly empties it shows in the count.
  FDatabase->ExecSQL("INSERT INTO postno(postNo) VALUES ('1000001')");
  FLocalSetting->WriteString("Account", "IsSystemAdmin", "1");
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // Declining the question ends the command before a file dialog opens, hence zero modal runs.
  FBoxes.Expect(mrCancel);
  menu->CommandButton("UPDATEPOSTNO")->click();
  EXPECT_EQ(FModals.Runs(), 0);

  const QString file = FFolder.filePath("KEN_ALL.csv");
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  // One line with a proper line end but without the 15 items. It is reported as having five, one
  // for each word, so blanks part items here too.
  csv.write("nothing of the expected shape\r\n");
  csv.close();
  // The order of a full run: the question, the file dialog, then the box with the result.
  FBoxes.Expect(mrYes);
  FModals.Expect([&](QDialog& ADialog) {
    auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
    EXPECT_EQ(dialog.nameFilters(), QStringList({"CSVファイル (*.csv)"}));
    dialog.selectFile(file);
    EXPECT_EQ(dialog.selectedFiles(), QStringList({file}));
    return int(mrOk);
  });
  FBoxes.Expect(mrOk);
  menu->RunCommand("UPDATEPOSTNO");
  EXPECT_EQ(FModals.Runs(), 1);
  EXPECT_EQ(LastBox().toStdString(),
            "完了しました\r\n0件のデータをインポートしました\r\n\r\n読み込めなかった1行は取り込"
            "んでいません:\r\n1行目: 項目数が5です（15項目の行だけを読み込みます）");
  // The reason for the skipped line goes to the local log as well as into the box.
  EXPECT_TRUE(FLocalLog.Entries.join("\n").contains("1行目: 項目数が5です"));
  // A file without a valid line keeps the codes there were.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM postno"), 1);

  // A file cut short is refused with its reason, and the codes stay.
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  // Five items again, but this time the file ends without a line break. The earlier line was
  // skipped and reported, while this file stops the run with an exception.
  csv.write("13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\"");
  csv.close();
  FBoxes.Expect(mrYes);
  FModals.Expect([&](QDialog& ADialog) {
    dynamic_cast<QFileDialog&>(ADialog).selectFile(file);
    return int(mrOk);
  });
  // No box is queued for the end of this run, because the exception leaves the command before the
  // result would be shown.
  EXPECT_THROW(menu->RunCommand("UPDATEPOSTNO"), EInOutError);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM postno"), 1);
}

TEST(PostNoImportMessageTest, NamesTheFirstTenSkippedLinesAndCountsTheRest) {
  // Without skipped lines the message ends after the count, which is grouped by thousands.
  EXPECT_EQ(PostNoImportMessage(12345, {}).toStdString(),
            "完了しました\r\n12,345件のデータをインポートしました");
  QList<TPostNoSkippedLine> skipped;
  for (int i = 1; i <= 1012; ++i) skipped.append({i * 2, QStringLiteral("理由%1").arg(i)});
  const QString text = PostNoImportMessage(3, skipped);
  EXPECT_TRUE(
      text.startsWith("完了しました\r\n3件のデータをインポートしました\r\n\r\n読み込めな"
                      "かった1,012行は取り込んでいません:\r\n2行目: 理由1\r\n4行目: 理由2"
                      "\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n20行目: 理由10\r\nほか1,002行（すべての行は動作ログにあります）"))
      << text.toStdString();
}

// --- rebuild runs ------------------------------------------------------------------------

TEST_F(OptionMenuTest, CancelledRunsSendNoStatement) {
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  int statements = 0;
  // Installed after the menu has opened, so the statements that build the menu are not counted.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  for (const char* command :
       {"RESETSERVICEMENUCOUNT", "RESETAGGREGATE", "BUILDSLIPCHAIN", "BUILDCUSTOMERSUMMARY",
        "BUILDSLIPCHAINANDSUMMARY", "UPDATECONTACT"}) {
    SCOPED_TRACE(command);
    FBoxes.Expect(mrCancel);
    menu->RunCommand(QString::fromLatin1(command));
  }
  // The hook refers to a local variable and the connection outlives this test body, so it has to
  // be removed before returning.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 0);
  // Six commands and six boxes: each asked its question once and reported nothing afterwards.
  EXPECT_EQ(FBoxes.Boxes().size(), 6u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OptionMenuTest, VisitChainRunGoesOverEveryCustomerWithPaidSlips) {
  // Three customers with two slips each. Customer 2, visit 1 gives slip 12_3_21 of 2023-02-01, so
  // neither keys nor dates repeat.
  for (int customer = 1; customer <= 3; ++customer)
    for (int visit = 1; visit <= 2; ++visit)
      PaidSlip(QStringLiteral("12_3_%1%2").arg(customer).arg(visit),
               QStringLiteral("CUSTOMER_12_3_%1").arg(customer),
               QStringLiteral("2023-0%1-0%2").arg(customer).arg(visit));
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  TProgressDlg* seen = nullptr;
  // The run blocks RunCommand() until it ends, so the test looks at the progress dialog from the
  // hook, which is called before a statement while that dialog is the active modal one.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    auto* progress = dynamic_cast<TProgressDlg*>(QApplication::activeModalWidget());
    // Only the first statement at position 1 is examined, by when the range is known. Later ones
    // find seen already set.
    if (progress && progress->Position() == 1 && !seen) {
      seen = progress;
      EXPECT_EQ(progress->windowTitle(), "伝票の連続性を確認しています");
      EXPECT_EQ(progress->Max(), 3);
      EXPECT_FALSE(progress->ButtonCancel()->isEnabled());  // no cancelling part-way
      test::SaveScreenshot(*progress, "rebuild-progress.png");
    }
  });
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  menu->RunCommand("BUILDSLIPCHAIN");
  FDb->Connection()->SetStatementHook(nullptr);
  // The dialog may be gone by now, so the pointer is only compared with null and not followed.
  EXPECT_NE(seen, nullptr);
  // Counts the three customers, not their six slips.
  EXPECT_EQ(LastBox(), "処理は完了しました\r\n3件の顧客\r\n0[分]");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OptionMenuTest, RunsReportTheirCompletion) {
  // Three customer types, of which the summary run below counts two.
  FDatabase->ExecSQL(
      "INSERT INTO customer(companyID,customerKey,customerType,deleted) VALUES "
      "(12,'CUSTOMER_12_3_1',1,0),(12,'CUSTOMER_12_3_2',0,0),(12,'CUSTOMER_12_3_3',2,0)");
  PaidSlip("12_3_1", "CUSTOMER_12_3_1", "2024-03-01");
  // Keeps CUSTOMER_12_3_3 out of the combined run, which therefore reports one customer although
  // two have paid slips.
  PaidSlip("12_3_2", "CUSTOMER_12_3_3", "2019-03-01");  // before the 48 months
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  const struct {
    const char* Command;
    const char* Message;
  } cases[] = {
      {"RESETAGGREGATE", "集計カテゴリデータ保守が完了しました"},
      {"RESETSERVICEMENUCOUNT", "来店種別メニュー数データ保守が完了しました"},
      // Only the registered customers are counted.
      {"BUILDCUSTOMERSUMMARY", "処理は完了しました\r\n処理件数：2 件\r\n処理時間：0 分"},
      {"BUILDSLIPCHAINANDSUMMARY", "処理は完了しました\r\n1件の顧客\r\n0[分]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    FBoxes.Expect(mrYes);
    FBoxes.Expect(mrOk);
    menu->RunCommand(QString::fromLatin1(c.Command));
    EXPECT_EQ(LastBox().toStdString(), c.Message);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Written by the combined run, the last case. It lists the customers handled, which shows that
  // the one with the old slip was left out and not merely uncounted.
  QFile log(FFolder.filePath("logs/maintenance_customer_summary_chain.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("1 Customers Found"));
  EXPECT_TRUE(text.contains("CUSTOMER_12_3_1"));
  EXPECT_FALSE(text.contains("CUSTOMER_12_3_3"));
}

TEST_F(OptionMenuTest, ContactRunNamesOwnersAndSaysItIsDone) {
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffKey,shopKey,familyName,firstName) VALUES "
      "(12,'STAFF_12_7','12_3','山田','花子')");
  // STAFF_12_7 has a staff row and STAFF_12_8 has none, so one contact can be given a name and the
  // other cannot.
  FDatabase->ExecSQL(
      "INSERT INTO contact(sourceKey,contactID,kind,companyID,value) VALUES "
      "('STAFF_12_7',1,1,12,'090-1234-5678'),('STAFF_12_8',1,1,12,'090-1')");
  TOptionMenuForm* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  menu->RunCommand("UPDATECONTACT");
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(LastBox(), "連絡先情報の保守が完了しました");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The name is family name, blank, first name. The code is the value without its hyphens:
  // 090-1234-5678 becomes 09012345678.
  EXPECT_EQ(Str("SELECT CONCAT(name,'|',contactCode) FROM contact WHERE sourceKey='STAFF_12_7'"),
            "山田 花子|09012345678");
  // A contact without an owner is left with a NULL name, and the run still completes.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM contact WHERE sourceKey='STAFF_12_8' AND name IS NULL"), 1);
}

// --- backup --------------------------------------------------------------------------------

TEST(DatabaseBackupPlanTest, ScriptAndOptionFileAsGoldenText) {
  // The values are picked for their awkward characters: a quote and a backslash in the password,
  // blanks in folders, and a line break in the program's name.
  TConnectionParams params;
  params.Server = "db.example";
  params.Port = 3307;
  params.UserName = "salon";
  params.Password = "p\"a\\ss word";
  params.Database = "pelok_12";
  const TBackupPlan plan =
      MakeBackupPlan("/opt/my salon's/pe\nlok", "/home/u/data", "/var/back up",
                     "/tmp/pelok/tmpX.cnf", params, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  // The script goes to the data folder. The dump goes to the backup folder, named after the
  // database and the time: pelok_12 at 14:07:09 on 5 March 2024 gives
  // pelok_12_20240305_140709.sql.
  EXPECT_EQ(plan.ScriptFile, "/home/u/data/backup.sh");
  EXPECT_EQ(plan.DumpFile, "/var/back up/pelok_12_20240305_140709.sql");
  EXPECT_EQ(plan.PluginFolder, "/tmp/pelok/tmpX.cnf.plugins");
  // The line break in the program's name becomes "?", as it would otherwise end the comment and
  // turn the rest into a command. The dump is written as .part and renamed only on exit code 0, so
  // the final name never stands for a failed dump. On failure the .err text stays. In both cases
  // the script then removes the option file, the plugin folder and itself.
  EXPECT_EQ(plan.Script,
            "# Generated By pe?lok 2024/03/05 14:07:09\n"
            "'mariadb-dump' --defaults-extra-file='/tmp/pelok/tmpX.cnf' --single-transaction "
            "--result-file='/var/back up/pelok_12_20240305_140709.sql.part' 'pelok_12' "
            "2>'/var/back up/pelok_12_20240305_140709.sql.err'\n"
            "if [ $? -eq 0 ]; then\n"
            "  mv -f '/var/back up/pelok_12_20240305_140709.sql.part' "
            "'/var/back up/pelok_12_20240305_140709.sql'\n"
            "  rm -f '/var/back up/pelok_12_20240305_140709.sql.err'\n"
            "else\n"
            "  rm -f '/var/back up/pelok_12_20240305_140709.sql.part'\n"
            "fi\n"
            "rm -f '/tmp/pelok/tmpX.cnf'\n"
            "rmdir '/tmp/pelok/tmpX.cnf.plugins'\n"
            "rm -f \"$0\"\n");
  // Inside the quoted value a quote and a backslash each get a backslash in front: p"a\ss word is
  // written as p\"a\\ss word. The password appears here and not in the script.
  const std::string options =
      "[client]\nhost=\"db.example\"\nport=3307\nuser=\"salon\"\n"
      "password=\"p\\\"a\\\\ss word\"\nplugin-dir=\"/tmp/pelok/tmpX.cnf.plugins\"\n";
  EXPECT_EQ(plan.Options.toStdString(), options);
  // The account's TLS settings go with it.
  params.TLSCAFile = "/etc/salon ca.pem";
  // The time is 0 because it only enters the script and the dump's name, which are not compared
  // here.
  EXPECT_EQ(MakeBackupPlan("/p/pelok", "/d", "/b", "/t.cnf", params, 0).Options.toStdString(),
            "[client]\nhost=\"db.example\"\nport=3307\nuser=\"salon\"\n"
            "password=\"p\\\"a\\\\ss word\"\nplugin-dir=\"/t.cnf.plugins\"\n"
            "ssl-ca=\"/etc/salon ca.pem\"\nssl\nssl-verify-server-cert\n");
  params.TLSCAFile.clear();
  // Requiring TLS without a CA file still asks for encryption and for a check of the server's
  // certificate. Only the ssl-ca line is missing.
  params.RequireTLS = true;
  EXPECT_TRUE(
      MakeBackupPlan("/p/pelok", "/d", "/b", "/t.cnf", params, 0)
          .Options.endsWith("plugin-dir=\"/t.cnf.plugins\"\nssl\nssl-verify-server-cert\n"));
}

// Adds the full round of a backup to the menu fixture: run the command, read the script it wrote,
// execute it and check what it cleaned up.
class DatabaseBackupTest : public OptionMenuTest {
 protected:
  // Runs the backup command and then the script it started, as the launcher would.
  QString RunBackup() {
    // Has to exist before the command runs, so that the start of the script is recorded here and
    // the test can read the file before executing it. The script deletes itself at its end.
    test::TRecordingLauncher launcher;
    FLocalSetting->WriteString("Backup", "Folder", FFolder.filePath("dumps"));
    TOptionMenuForm* menu = OpenMenu();
    if (!menu) return QString();
    QDir().mkpath(FFolder.filePath("prog dir"));
    FBoxes.Expect(mrOk);
    menu->RunCommand("BACKUPDATA");
    const QString script = FFolder.filePath("backup.sh");
    EXPECT_EQ(launcher.Calls, QStringList({"start /bin/sh " + script}));
    // Reading inside a lambda closes the file before the shell runs it. If it cannot be opened the
    // text is empty.
    const QString text = [&] {
      QFile file(script);
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    const QString password = FAccount.ConnectionParams().Password;
    EXPECT_FALSE(text.contains(password));
    // Takes the path between the quotes after the option's name. From
    // --defaults-extra-file='/tmp/pelok/tmpX.cnf' it gets /tmp/pelok/tmpX.cnf.
    const QString options = text.section("--defaults-extra-file='", 1).section('\'', 0, 0);
    // Read and write for the owner and nothing for group or others, since this file holds the
    // password. Qt reports the owner's rights a second time as those of the current user.
    EXPECT_EQ(QFile::permissions(options), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);
    QProcess shell;
    // The script's path is passed as an argument of its own, so blanks in it would not split it.
    shell.start("/bin/sh", {script});
    EXPECT_TRUE(shell.waitForFinished(60000));
    // The script removes itself, the option file and the plugin folder. This is checked for both
    // tests below, so also after a failed dump.
    EXPECT_FALSE(QFile::exists(script));
    EXPECT_FALSE(QFile::exists(options));
    EXPECT_FALSE(QFile::exists(options + ".plugins"));
    // This box was shown before the dump ran, so its text announces the file and does not confirm
    // it.
    return LastBox();
  }
};

TEST_F(DatabaseBackupTest, DumpOfTheAccountsServerLandsUnderTheDatedName) {
  const QString box = RunBackup();
  // The fixed time in the name, 2024-04-01 10:00:00, is the one the plan was made with.
  const QString dump =
      FFolder.filePath("dumps/") + FAccount.ConnectionParams().Database + "_20240401_100000.sql";
  EXPECT_EQ(box,
            "バックアップファイルを作成しています...\r\nバックアップは以下の場所に作成されま"
            "す\r\n" +
                dump);
  QFile file(dump);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("CREATE TABLE `slip`"));
  // Exactly one file is left, so neither the .part file nor an .err file remains after success.
  EXPECT_EQ(QDir(FFolder.filePath("dumps")).entryList(QDir::Files),
            QStringList({QFileInfo(dump).fileName()}));
}

TEST_F(DatabaseBackupTest, FailedDumpLeavesOnlyTheErrorText) {
  // Set before the command runs, so the wrong password ends up in the option file and the server
  // refuses the dump.
  FAccount.DBParams().SetValues("Password", "wrong-password");
  // The returned text is not needed: it is settled before the script runs and cannot tell of the
  // failure.
  RunBackup();
  const QString base =
      FFolder.filePath("dumps/") + FAccount.ConnectionParams().Database + "_20240401_100000.sql";
  EXPECT_FALSE(QFile::exists(base));
  EXPECT_FALSE(QFile::exists(base + ".part"));
  // The script sends the dump program's error output here and keeps the file when the exit code is
  // not 0.
  QFile error(base + ".err");
  ASSERT_TRUE(error.open(QIODevice::ReadOnly));
  EXPECT_TRUE(error.readAll().contains("Access denied"));
}

}  // namespace
}  // namespace pelok
