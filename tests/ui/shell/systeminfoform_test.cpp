/*
 * Runs the system information screen against a real test database and a made-up workstation, and
 * checks its lists, its exports and its popup entries. The fixture fills the global program record
 * with known values, opens the screen through the shell's registration, and queues answers for the
 * modal dialogs before the action that shows them. Tests that need other data change the record or
 * the database before they call Open. Starts of other programs are recorded by a launcher double
 * and compared as text.
 */
#include "ui/shell/systeminfoform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/sysinfo.h"
#include "databases/pelokdatabase.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/shellfixture.h"
#include "tests/support/uidoubles.h"
#include "tests/support/workstationplatform.h"
#include "ui/shell/shellregistration.h"

namespace pelok {
namespace {

// The workstation as the screen reads it at the moment of filling.
using TSystemInfoPlatform = test::TWorkstationPlatform;

class SystemInfoFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so the failure has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // This copy must come before the edits below, because info is a reference to the one global
    // record.
    FSaved = ProgramInfo();
    TProgramInfo& info = ProgramInfo();
    info.Title = "PELOK";
    info.Version = "2.1.0";
    info.BuildNo = "77";
    info.Vendor = "サロンシステム";
    info.SupportTel = "03-0000-0000";
    info.SupportUrl = "https://support.example.jp/";
    info.SettingFileName = "/opt/pelok/pelok.ini";
    info.ProgramPath = "/opt/pelok/pelok";
    FDevice.SetDeviceName("FRONT");
    FDevice.SetUserName("staff");
    FDevice.SetOSName("Debian");
    FDevice.SetIs64bit(true);
    // Widened to 64 bits before the shift: 8 << 30 is 8,589,934,592, more than a 32-bit int holds.
    // The memory line is expected to show it as 8.0 GB.
    FDevice.SetMemory(qint64(8) << 30);
    FDevice.SetDeviceID("abc");
    FDevice.SetScreenWidth(1920);
    FDevice.SetScreenHeight(1080);
    FDevice.SetScreenDPI(96);
    // The global record now points into this fixture, so TearDown must put the saved record back
    // before the fixture is destroyed.
    info.Device = &FDevice;
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void TearDown() override {
    ProgramInfo() = FSaved;
    TShellTest::TearDown();
  }
  TSystemInfoForm* Open() {
    MainForm().resize(1000, 700);
    MainForm().show();
    return OpenScreen<TSystemInfoForm>("TSystemInfoForm");
  }
  // Joins caption and value of the direct children as "caption|value"; deeper levels are not
  // visited.
  static QStringList Lines(const QTreeWidgetItem* AGroup) {
    QStringList lines;
    for (int i = 0; i < AGroup->childCount(); ++i)
      lines << AGroup->child(i)->text(0) + "|" + AGroup->child(i)->text(1);
    return lines;
  }
  // Searches all levels for the exact caption and returns the first match, or null when there is
  // none.
  static QTreeWidgetItem* Line(QTreeWidget* AList, const QString& ACaption) {
    const QList<QTreeWidgetItem*> found =
        AList->findItems(ACaption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
  }
  // The next save dialog answers with AFileName.
  void ExpectSave(const QString& AFileName) {
    // The answer runs later, when the dialog opens, so the name is captured by value.
    // "fileNameEdit" is the object name inside Qt's own file dialog; without that field the answer
    // is a cancel.
    FModals.Expect([AFileName](QDialog& ADialog) {
      auto* edit = dynamic_cast<QFileDialog&>(ADialog).findChild<QLineEdit*>("fileNameEdit");
      if (!edit) return int(mrCancel);
      edit->setText(AFileName);
      return int(mrOk);
    });
  }

  TProgramInfo FSaved;
  TDeviceInfo FDevice;
  TSystemInfoPlatform FPlatform;
  // Declared after FPlatform because it takes its address: members are destroyed in reverse order,
  // so the override ends while the platform still exists.
  TSystemPlatformOverride FOverride{&FPlatform};
  QTemporaryDir FOut;
};

TEST_F(SystemInfoFormTest, TheProgramDatabaseAndWorkstationLines) {
  TSystemInfoForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "システム情報");
  QTreeWidget* info = form->ListVInfo();
  ASSERT_EQ(info->topLevelItemCount(), 3);
  EXPECT_EQ(info->topLevelItem(0)->text(0), "アプリケーション情報");
  EXPECT_EQ(Lines(info->topLevelItem(0)),
            QStringList({"アプリケーション名|PELOK", "バージョン|2.1.0", "ビルド番号|77",
                         "コマンドライン|/opt/pelok/pelok",
                         "ローカル設定ファイル|/opt/pelok/pelok.ini", "ベンダー|サロンシステム",
                         "電話番号|03-0000-0000", "サポートサイト|https://support.example.jp/"}));
  // Without a source database its line is left out.
  const QStringList db = Lines(info->topLevelItem(1));
  ASSERT_EQ(db.size(), 3);
  EXPECT_TRUE(db[1].startsWith("データベース|pelok_t_"));
  const QStringList sys = Lines(info->topLevelItem(2));
  EXPECT_EQ(sys.mid(0, 3), QStringList({"コンピュータ名|FRONT", "ユーザー名|staff",
                                        "システム|Debian (64ビット)"}));
  EXPECT_EQ(sys[3], "メモリ|8.0 GB (1.5 GB 使用可能)");
  // The expected text comes from the same formatter, so this checks which serial is shown, not how
  // it is written.
  EXPECT_EQ(sys[4], "HDDシリアル|" + VolumeSerialText(0x1A2B3C4D));
  EXPECT_EQ(sys[9], "画面解像度|1920 x 1080 ( 96 DPI )");

  // The table lines count and name the database's tables.
  QTreeWidget* tables = form->ListVDB();
  ASSERT_EQ(tables->topLevelItemCount(), 2);
  const QTreeWidgetItem* tableGroup = tables->topLevelItem(1);
  // Counted from the live schema, so adding a table does not break the test.
  const qint64 count =
      Int("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE()");
  EXPECT_EQ(tableGroup->childCount(), count);
  EXPECT_TRUE(tables->topLevelItem(0)->child(2)->text(1).startsWith(QString::number(count) +
                                                                    "個のテーブル ( "));
  ASSERT_NE(Line(tables, "slip"), nullptr);
  EXPECT_TRUE(Line(tables, "slip")->text(1).endsWith(" 件 ( 0 MB )"));
  test::SaveScreenshot(MainForm(), "systeminfo.png");
}

// CSV lines quote both fields with inner quotes doubled; a text file has TAB lines.
TEST_F(SystemInfoFormTest, TheInformationExports) {
  ProgramInfo().Vendor = "a\"b";
  // Inserted before the screen opens, so the device list has its one row; the name is looked for
  // again in the exported text.
  FDatabase->ExecSQL(
      "INSERT INTO device(companyID,deviceID,name,deleted) VALUES (12,'D1','受付PC',0)");
  TSystemInfoForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->ListVDevice()->topLevelItemCount(), 1);
  // The upper-case extension must still select the CSV form.
  const QString csv = FOut.filePath("info.CSV");
  ExpectSave(csv);
  form->ActionExportExecute();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = DecodeCp932(file.readAll());
  const QStringList lines = text.split("\r\n");
  EXPECT_EQ(lines[0], "\"アプリケーション名\",\"PELOK\"");
  // The vendor a"b becomes "a""b" in the file; reading the line back below must give a"b again.
  EXPECT_EQ(lines[5], "\"ベンダー\",\"a\"\"b\"");
  TStringList fields;
  fields.SetCommaText(lines[5]);
  EXPECT_EQ(fields.ToQStringList(), QStringList({"ベンダー", "a\"b"}));
  EXPECT_FALSE(text.contains("受付PC"));

  // The text ends with a line break, so the split yields one empty piece too many: two lines would
  // give three pieces. The returned count leaves that piece out.
  EXPECT_EQ(form->ExportInfo(FOut.filePath("info.txt")), lines.size() - 1);
  QFile plain(FOut.filePath("info.txt"));
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  EXPECT_TRUE(DecodeCp932(plain.readAll()).startsWith("アプリケーション名\tPELOK\r\n"));
}

// A table line exports its rows with the header; a line that names no table runs nothing.
TEST_F(SystemInfoFormTest, TheTableExport) {
  TSystemInfoForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->PageMain()->setCurrentIndex(1);
  QTreeWidget* list = form->ListVDB();
  list->setCurrentItem(Line(list, "slip"));
  form->PopupInfoPopup();
  EXPECT_TRUE(form->PopExportTable()->isVisible());
  EXPECT_FALSE(form->PopOpen()->isVisible());
  const QString out = FOut.filePath("slips.csv");
  ExpectSave(out);
  // Two answers are queued for one click: the file name for the save dialog, then OK for the
  // message with the row count.
  FBoxes.Expect(mrOk);
  form->PopExportTable()->trigger();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "0件のデータをエクスポートしました");
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The header is written even though the table has no rows.
  EXPECT_TRUE(file.readLine().startsWith("companyID,shopID,slipID,shopKey,slipKey,parentKey,"));

  list->setCurrentItem(list->topLevelItem(0)->child(1));
  ASSERT_EQ(list->currentItem()->text(0), "接続ユーザ");
  // Called directly instead of through the action, since Qt does not support exceptions passing
  // through a signal's delivery.
  EXPECT_THROW(form->popExportTableClick(), EApplicationError);
}

// The program line opens the file manager on the program, the site line the browser.
TEST_F(SystemInfoFormTest, TheOpenLines) {
  test::TRecordingLauncher launcher;
  TSystemInfoForm* form = Open();
  ASSERT_NE(form, nullptr);
  QTreeWidget* list = form->ListVInfo();
  list->setCurrentItem(Line(list, "コマンドライン"));
  form->PopupInfoPopup();
  EXPECT_EQ(form->PopOpen()->text(), "ファイルの場所を開く...");
  form->popOpenClick();
  list->setCurrentItem(Line(list, "サポートサイト"));
  // The popup handler must run again after each change of the current line, as it sets the entry's
  // text and visibility.
  form->PopupInfoPopup();
  EXPECT_EQ(form->PopOpen()->text(), "ウェブサイトを開く...");
  form->popOpenClick();
  list->setCurrentItem(Line(list, "ベンダー"));
  form->PopupInfoPopup();
  EXPECT_FALSE(form->PopOpen()->isVisible());
  // Exactly two starts: choosing the vendor line and preparing its popup launched nothing.
  ASSERT_EQ(launcher.Calls.size(), 2);
  EXPECT_TRUE(launcher.Calls[0].startsWith("start dbus-send "));
  EXPECT_TRUE(launcher.Calls[0].contains(
      "org.freedesktop.FileManager1.ShowItems array:string:file:///opt/pelok/pelok"));
  EXPECT_EQ(launcher.Calls[1], "open https://support.example.jp/");
}

}  // namespace
}  // namespace pelok
