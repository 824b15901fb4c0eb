/*
 * Drives the setting dialog through its own controls and checks what then lies in the
 * workstation's settings file, in the shared setting rows and in the rules in force, such as
 * DefaultRoundType and PointSystem. A test fills the stores, opens the dialog for a set of
 * sections with Run, edits controls by object name in a callback while the dialog is open, and
 * reads the stores back; a false third argument to Run leaves the dialog without OK. FMessages
 * collects the change messages sent meanwhile, while FBoxes and FModals hold answers that must be
 * queued before the box or dialog opens. TwoWorkstationsTest adds snapshots of both stores, so
 * that a run is judged by the difference it made. Stores and rules carry over from one Run to the
 * next within a test, so the order of runs matters.
 */
#include "ui/common/settingdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/defaults.h"
#include "lib/menumasters.h"
#include "lib/messages.h"
#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "tests/ui/common/settingdialogfixture.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/printers.h"

namespace pelok {
namespace {

// The setting-change messages sent while it lives, with their senders.
class TSettingMessages : public QObject {
 public:
  TSettingMessages() {
    // One message appends one entry to each of the three lists, so an index names the same message
    // in all of them. Clearing Sections alone ends that pairing: after it, Senders[0] still
    // belongs to the first message of the test.
    TMessageManager::DefaultManager().SubscribeToMessage<TSettingChangeMessageData>(
        this, [this](const void* ASender, const TSettingChangeMessageData& AData) {
          Sections << AData.Section;
          Senders.push_back(ASender);
          Settings << AData.Setting;
        });
  }
  QStringList Sections;
  QStringList Settings;
  // Bare addresses, held only to be compared with the address of the dialog; nothing is read
  // through them.
  std::vector<const void*> Senders;
};

class SettingDialogTest : public test::TSettingDialogTest {
 protected:
  // The raw bytes, opened without text translation, so a comparison also catches a changed key
  // order or line end. A file that does not exist reads as empty, the same as a file with nothing
  // in it.
  QByteArray SettingsFile() {
    QFile file(FLocalSetting->FileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList VisibleTabs() {
    QStringList result;
    // A hidden tab keeps its place in the tab widget, so the walk covers every index and filters.
    // The names come in tab order, and an index into the result is not a tab index.
    for (int i = 0; i < Dialog().PageMain()->count(); ++i)
      if (Dialog().PageMain()->isTabVisible(i)) result << Dialog().PageMain()->tabText(i);
    return result;
  }
  // AID becomes the sort index only; the key is given when the service is saved. Tests that expect
  // SERVICE_12_1 to SERVICE_12_3 therefore add their services in the order 1, 2, 3.
  void AddService(int AID, const QString& AName) {
    TService service;
    service.SetName(AName);
    service.SetSortIndex(AID);
    FDb->SaveMaster(&service);
  }

  // Built after the base fixture and before the test body, so it records from the first Run on but
  // not what the base constructor may send.
  TSettingMessages FMessages;
};

TEST_F(SettingDialogTest, TheFirstRunShowsTheRequestedTabsAndTheSameSetKeepsThem) {
  // The receipt page shows only with this key on. The card reader's switch is left alone, so six
  // sections are requested and five tab names expected.
  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  EXPECT_FALSE(
      Run({ssSlipEditor, ssMenuSelector, ssCardReader, ssPointSystem, ssReceipt, ssDiscount},
          nullptr, false));
  // The card system page needs its device switched on (and has no page yet).
  EXPECT_EQ(VisibleTabs(), QStringList({"伝票入力", "メニュー選択", "ポイントシステム",
                                        "レシート印刷", "値引き"}));
  // The page's own sheet gives the index, since hidden tabs also take up positions and a fixed
  // number would depend on them.
  EXPECT_EQ(Dialog().PageMain()->currentIndex(),
            Dialog().PageMain()->indexOf(Dialog().Page(ssSlipEditor)->Sheet()));
  EXPECT_EQ(Dialog().windowTitle(), "環境設定");

  // The same set again does not look at the receipt switch a second time.
  FLocalSetting->WriteBool("Receipt", "Enabled", false);
  // The set must be equal to the one above: the dialog works out its tabs when the set changes,
  // not at each showing. So the receipt tab stays although its switch is off by now.
  Run({ssSlipEditor, ssMenuSelector, ssCardReader, ssPointSystem, ssReceipt, ssDiscount}, nullptr,
      false);
  EXPECT_TRUE(VisibleTabs().contains("レシート印刷"));
  // Another set does.
  Run({ssReceipt, ssPointSystem}, nullptr, false);
  EXPECT_EQ(VisibleTabs(), QStringList({"ポイントシステム"}));
  // The three runs above all ended without OK, and such a run sends no message.
  EXPECT_TRUE(FMessages.Sections.isEmpty());
}

// A page that waits for its 機能設定 switch says which one: the dialog is never empty.
TEST_F(SettingDialogTest, APageWaitingForItsSwitchNamesTheSwitch) {
  // Key is the section of the settings file whose Enabled value switches the page, Tab the caption
  // of the page, and Switch the name, with its brackets, that the note has to contain.
  struct TCase {
    TSettingSection Section;
    const char* Key;
    const char* Tab;
    const char* Switch;
  };
  for (const TCase& c :
       {TCase{ssReceipt, "Receipt", "レシート印刷", "「レシート印刷」"},
        TCase{ssCardReader, "CardReader", "カードシステム", "「カードシステム」"}}) {
    SCOPED_TRACE(c.Tab);
    FLocalSetting->WriteBool(c.Key, "Enabled", false);
    Run(
        {c.Section},
        [&] {
          EXPECT_TRUE(Dialog().LabelHidden()->isVisible());
          // The only requested page is waiting, so no tab is left and the whole tab widget goes;
          // the note stands alone.
          EXPECT_FALSE(Dialog().PageMain()->isVisible());
          EXPECT_TRUE(Dialog().LabelHidden()->text().contains("「機能設定」"));
          EXPECT_TRUE(Dialog().LabelHidden()->text().contains(c.Switch));
          if (c.Section == ssReceipt) test::SaveScreenshot(Dialog(), "settings-receipt-off.png");
        },
        false);
    // Beside a page that shows, the note stands above the tabs.
    Run(
        {c.Section, ssPointSystem},
        [&] {
          EXPECT_TRUE(Dialog().LabelHidden()->isVisible());
          EXPECT_TRUE(Dialog().PageMain()->isVisible());
        },
        false);
    // The next run asks for the same section as the first one of this case. It sees the new switch
    // because the run between them had another set; without that run the dialog would keep its old
    // tabs.
    FLocalSetting->WriteBool(c.Key, "Enabled", true);
    Run(
        {c.Section},
        [&] {
          EXPECT_FALSE(Dialog().LabelHidden()->isVisible());
          EXPECT_EQ(VisibleTabs(), QStringList({c.Tab}));
        },
        false);
  }
}

TEST_F(SettingDialogTest, DeviceSwitchesAskForARestartOnlyWhenOneChanged) {
  // Toggled and back before OK: no question; the device message only.
  ASSERT_TRUE(Run({ssDevice, ssReceipt}, [this] {
    // Two clicks bring the box back to where it was when the dialog opened. What counts for the
    // restart question is the state at OK against the stored one, not whether the box was touched.
    Find<QCheckBox>("CBoxDeviceCTI")->click();
    Find<QCheckBox>("CBoxDeviceCTI")->click();
  }));
  EXPECT_EQ(FMessages.Sections, QStringList({"Device"}));
  // The sender is the dialog itself and the message carries the path of the settings file.
  // ssReceipt was requested as well, yet the device message stands for both.
  EXPECT_EQ(FMessages.Senders[0], static_cast<const void*>(&Dialog()));
  EXPECT_EQ(FMessages.Settings[0], FLocalSetting->FileName());
  EXPECT_TRUE(FBoxes.Boxes().empty());

  // Changed and cancelled: nothing written, nothing asked, nothing sent.
  FMessages.Sections.clear();
  EXPECT_FALSE(Run(
      {ssDevice}, [this] { Find<QCheckBox>("CBoxDeviceCTI")->click(); }, false));
  // The CTI box is stored as NumberDisplay/Enabled in the workstation's file; the names of control
  // and key do not match.
  EXPECT_FALSE(FLocalSetting->ReadBool("NumberDisplay", "Enabled", false));
  EXPECT_TRUE(FMessages.Sections.isEmpty());

  // Changed with OK: the question; Cancel keeps the settings and sends no restart.
  FBoxes.Expect(mrCancel);
  // The answer was queued first because the question opens inside Run, while OK is being handled.
  // By then the settings are written, so Cancel there only declines the restart.
  EXPECT_TRUE(Run({ssDevice}, [this] { Find<QCheckBox>("CBoxDeviceCTI")->click(); }));
  EXPECT_TRUE(FLocalSetting->ReadBool("NumberDisplay", "Enabled", false));
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_TRUE(FBoxes.Boxes()[0].Question);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith("設定変更を反映するには"));
  EXPECT_EQ(FMessages.Sections, QStringList({"Device"}));

  // Yes sends the restart after the device message. The IC reader switch is shared.
  FMessages.Sections.clear();
  // The CTI switch is already stored as on, so the IC reader box is the one change that brings up
  // the question here.
  FBoxes.Expect(mrYes);
  EXPECT_TRUE(Run({ssDevice}, [this] { Find<QCheckBox>("CBoxDeviceICReader")->click(); }));
  EXPECT_TRUE(FApplicationSetting->ReadBool("ICReader", "Enabled", false));
  // The order is part of the check: a listener hears of the new device settings before it is asked
  // to restart.
  EXPECT_EQ(FMessages.Sections, QStringList({"Device", "REQUIRERESTART"}));
  // Only the receipt page asked: the receipt message.
  FMessages.Sections.clear();
  // No edit at all: pressing OK is enough for the section's message, whether or not a value
  // changed.
  Run({ssReceipt}, nullptr);
  EXPECT_EQ(FMessages.Sections, QStringList({"Receipt"}));
}

// The dialog keeps its place between showings; grown since (a page that was only a note
// before), it moves up into the screen with OK and キャンセル in reach.
TEST_F(SettingDialogTest, TheDialogStaysInsideTheScreen) {
  Dialog().Initialize();
  // The available geometry leaves out task bars and panels, so staying inside it is stricter than
  // staying on the screen.
  const QRect area = Dialog().screen()->availableGeometry();
  struct TCase {
    const char* Caption;
    TSettingSections Sections;
  } cases[] = {{"勤怠管理設定", {ssTimeCard, ssAttendanceDisplay}}, {"機能設定", {ssDevice}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    // A notice of a page waiting for its switch, placed low and at the right.
    FLocalSetting->WriteBool("Receipt", "Enabled", false);
    Run(
        {ssReceipt},
        [&] { Dialog().move(area.right() - Dialog().width() - 20, area.bottom() - 160); }, false);
    Run(
        c.Sections,
        [&] {
          // The frame includes the title bar and borders, which geometry() would leave out.
          const QRect frame = Dialog().frameGeometry();
          EXPECT_TRUE(area.contains(frame)) << frame.top() << "+" << frame.height();
          for (QWidget* button : {static_cast<QWidget*>(Dialog().ButtonOK()),
                                  static_cast<QWidget*>(Dialog().ButtonCancel())})
            EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint()), button->size())));
          // The whole screen, as a person sees it (PELOK_SCREENSHOTS, under Xvfb).
          const QString folder = qEnvironmentVariable("PELOK_SCREENSHOTS");
          if (!folder.isEmpty() && QGuiApplication::platformName() == "xcb") {
            // Pending paint events are handled before the grab, otherwise the picture could show
            // the dialog half drawn. The platform check above matters because window 0 stands for
            // the whole screen under X11.
            QApplication::processEvents();
            Dialog().screen()->grabWindow(0).save(folder + "/screen-" +
                                                  QString::fromUtf8(c.Caption) + ".png");
          }
        },
        false);
  }
}

TEST_F(SettingDialogTest, AnEmptiedLabelFieldStopsOkAndSavesNothing) {
  const QByteArray before = SettingsFile();
  FBoxes.Expect(mrOk);
  // The handler is queued by hand instead of using Run, because here OK must leave the dialog open
  // and Cancel has to follow it.
  FModals.Expect([this](QDialog&) {
    // Two good edits go beside the emptied field, so the byte comparison further down shows that
    // one bad field holds back the good ones as well.
    Find<QLineEdit>("EBoxLabelCols")->setText("4");
    Find<QLineEdit>("EBoxLabelMarginY")->clear();
    Find<QCheckBox>("CBoxLabelPrintRect")->setChecked(true);
    QTest::mouseClick(Dialog().ButtonOK(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Dialog().isVisible());
    Dialog().ButtonCancel()->click();
    // The click on Cancel has ended the dialog already, so the handler brings no result of its
    // own.
    return int(mrNone);
  });
  EXPECT_FALSE(Dialog().Execute({ssLabelPrint}));
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.contains("用紙の余白(縦)"))
      << FBoxes.Boxes()[0].Text.toStdString();
  // Compared as bytes with the state before the dialog opened, which covers every key and not just
  // the three edited ones.
  EXPECT_EQ(SettingsFile(), before);

  // A page not requested is neither checked nor written.
  Run({ssMenuSelector}, [this] { Find<QLineEdit>("EBoxLabelRows")->clear(); });
  // The cleared field exists even though its page was not in the set; the same kind of edit
  // stopped OK above, while here it neither blocks nor leaves a key.
  EXPECT_FALSE(FLocalSetting->ValueExists("LabelPrint", "Rows"));
  Run({ssLabelPrint}, [this] { Find<QLineEdit>("EBoxLabelRows")->setText("10"); });
  EXPECT_EQ(FLocalSetting->ReadString("LabelPrint", "Rows", ""), "10");
  // The values left at their defaults are not written.
  EXPECT_FALSE(FLocalSetting->ValueExists("LabelPrint", "Cols"));
  EXPECT_FALSE(FLocalSetting->ValueExists("LabelPrint", "NameFontSize"));
}

TEST_F(SettingDialogTest, DigitsOnlyEditsRefuseOtherCharacters) {
  Run(
      {ssLabelPrint, ssSlipEditor, ssPointSystem},
      [this] {
        for (const char* name : {"EBoxLabelCols", "EBoxMinStayMinutes", "EBoxPointRate"}) {
          QLineEdit* edit = Find<QLineEdit>(name);
          edit->clear();
          // Keys are typed one by one because setText goes round a line edit's validator. Of
          // "1a-2." only the 1 and the 2 are taken, which leaves "12".
          QTest::keyClicks(edit, "1a-2.");
          EXPECT_EQ(edit->text(), "12") << name;
        }
        // This looks at every combo box in the dialog, also those on pages outside the set, so no
        // free text can get into a list.
        for (QComboBox* combo : Dialog().findChildren<QComboBox*>())
          EXPECT_FALSE(combo->isEditable());
      },
      false);
}

TEST_F(SettingDialogTest, SharedWritesLandInTheShopRow) {
  // The company value is set to "0" first, so that the shop's value and the company's can be told
  // apart after OK: the plain read has to give true while the master value stays "0".
  FApplicationSetting->WriteMasterValue("Slip", "UseSpecialOff", "0");
  ASSERT_TRUE(
      Run({ssSlipEditor}, [this] { Find<QCheckBox>("CBoxUseSpecialOff")->setChecked(true); }));
  EXPECT_TRUE(FApplicationSetting->ReadBool("Slip", "UseSpecialOff", false));
  EXPECT_EQ(FApplicationSetting->ReadMasterValue("Slip", "UseSpecialOff", ""), "0");
  // Exactly one row for shop 3: the change is stored beside the company row and does not replace
  // it.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM setting WHERE section='Slip' AND name='UseSpecialOff' "
                "AND shopID=3"),
            1);
}

// Two workstations of one shop: each its own settings file, one database. For every page, OK
// without a change writes nothing (the file and every row as they were, also what the other
// workstation saved while the dialog was open), and one change writes that key alone.
class TwoWorkstationsTest : public SettingDialogTest {
 protected:
  // Every key of the settings file and every row, with the row's stamp.
  std::map<QString, QString> Stored() {
    // The prefix keeps the two stores apart in one map: "file Receipt/Enabled" has the plain
    // value, while "row 3 Point/Rate" has value, stamp and deleted flag joined by "|".
    std::map<QString, QString> result;
    TStringList sections;
    FLocalSetting->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
      TStringList lines;
      FLocalSetting->ReadSectionValues(sections.Strings(i), lines);
      for (int j = 0; j < lines.Count(); ++j)
        result["file " + sections.Strings(i) + "/" + lines.Names(j)] = lines.ValueFromIndex(j);
    }
    // The query sets no order for the rows; the map sorts them by key, so two snapshots compare
    // entry by entry. An empty table gives no entries, as empty parts are skipped.
    const QStringList rows =
        Str("SELECT GROUP_CONCAT(CONCAT_WS('|',shopID,section,name,value,updateTime,deleted) "
            "SEPARATOR '\n') FROM setting")
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& row : rows) {
      const QStringList f = row.split('|');
      // The first three fields make the key and the rest is joined again, so a value that itself
      // contains "|" is still compared whole. Section and name must not contain one.
      result["row " + f[0] + " " + f[1] + "/" + f[2]] = f.mid(3).join('|');
    }
    return result;
  }
  // The keys whose entry differs between two snapshots, with the later value.
  static QStringList Changed(const std::map<QString, QString>& ABefore,
                             const std::map<QString, QString>& AAfter) {
    QStringList result;
    for (const auto& [key, value] : AAfter) {
      const auto before = ABefore.find(key);
      // Whole entries are compared, stamp included, so a row written again with an equal value
      // counts as changed. Only the part before the first "|" is reported: "0.25|stamp|deleted"
      // gives "row 3 Point/Rate=0.25".
      if (before == ABefore.end() || before->second != value)
        result << key + "=" + value.section('|', 0, 0);
    }
    // The first loop sees only keys of the later snapshot; a key that was deleted has to be looked
    // for from the earlier one.
    for (const auto& [key, value] : ABefore)
      if (!AAfter.count(key)) result << key + " gone";
    return result;
  }
  // Stores whose values do not come back from the controls as they were read: a reader type
  // and an IC reader not installed, an empty usage list shown in full, company values out of
  // their lists, the head office's rules in the company row.
  void StoreAwkwardValues() {
    // Both switches are on so that the receipt and card pages really show their controls in the
    // runs that follow.
    FLocalSetting->WriteBool("Receipt", "Enabled", true);
    FLocalSetting->WriteBool("CardReader", "Enabled", true);
    FLocalSetting->WriteString("CardReader", "Type", "OLDREADER");
    FLocalSetting->WriteString("ICReader", "ReaderName", "外した読み取り機");
    FLocalSetting->WriteString("TargetEditor", "ShopUsage", "");
    FLocalSetting->WriteString("Receipt", "PrinterName", "古いプリンタ");
    FLocalSetting->WriteString("SummaryMail", "MailAccountKey", "MAILACCOUNT_12_99");
    FApplicationSetting->WriteString("CustomerList", "IDRangeList", "1-999,1000-");
    FApplicationSetting->WriteString("Score", "ReturnCycle", "75");
    // These go to the company row while the shop has no row of its own. A page that stored what it
    // shows would create one, and Changed would list it as a new key.
    FApplicationSetting->WriteMasterValue("TimeCard", "LockType", "x");
    FApplicationSetting->WriteMasterValue("TimeCard", "AttendanceAccessKind", "7");
    FApplicationSetting->WriteMasterValue("Point", "Enabled", "0");
    FApplicationSetting->WriteMasterValue("Slip", "DefaultRoundType", "0");
    FApplicationSetting->WriteMasterValue("Slip", "DefaultFractionType", "0");
    // Stamped long ago, so that a row written again with its value shows.
    FDatabase->ExecSQL("UPDATE setting SET updateTime='2001-01-01 00:00:00'");
  }
};

TEST_F(TwoWorkstationsTest, OkWithoutAChangeWritesNothingOnAnyPage) {
  StoreAwkwardValues();
  AddService(1, "カット");
  // A second database object with its own setting objects plays the other workstation: its shared
  // writes reach the same rows, its local ones go to other.ini.
  std::unique_ptr<TPelokDatabase> otherDb = NewDatabase();
  TApplicationSetting otherShared(otherDb.get());
  TLocalSetting otherFile(FFolder.filePath("other.ini"));
  const TSettingSection pages[] = {
      ssLabelPrint,  ssDevice,         ssSlipEditor,        ssMenuSelector, ssCustomerViewer,
      ssSummaryMail, ssCardReader,     ssPointSystem,       ssReceipt,      ssTargetInput,
      ssScore,       ssICReader,       ssGeneral,           ssExport,       ssCustomerList,
      ssTimeCard,    ssSearchCustomer, ssAttendanceDisplay, ssDiscount};
  int run = 0;
  for (TSettingSection page : pages) {
    SCOPED_TRACE(int(page));
    // Each page is opened alone, so that an unexpected write can be traced to that page; the trace
    // above gives its number.
    const QByteArray file = SettingsFile();
    const std::map<QString, QString> before = Stored();
    ASSERT_TRUE(Run({page}, nullptr));
    EXPECT_EQ(SettingsFile(), file);
    EXPECT_EQ(Changed(before, Stored()), QStringList());
    // The other workstation saves while the dialog is open; its values stay.
    const QString value = QString::number(++run % 2 + 1);
    ASSERT_TRUE(Run({page}, [&] {
      // Written after the controls have been filled, so the dialog still shows the older values.
      // They survive only if OK leaves alone what the user did not change.
      otherShared.WriteString("Point", "Enabled", value);
      otherShared.WriteString("Slip", "DefaultRoundType", value);
      otherFile.WriteString("Point", "Memo", value);
    }));
    EXPECT_EQ(SettingsFile(), file);
    EXPECT_EQ(FApplicationSetting->ReadString("Point", "Enabled", ""), value);
    EXPECT_EQ(FApplicationSetting->ReadString("Slip", "DefaultRoundType", ""), value);
    // The writes of this round stamped their rows anew. The old stamp is put back, or a rewrite by
    // the next page could carry the same time and be missed.
    FDatabase->ExecSQL("UPDATE setting SET updateTime='2001-01-01 00:00:00'");
  }
}

TEST_F(TwoWorkstationsTest, OneChangeWritesThatKeyAlone) {
  StoreAwkwardValues();
  std::unique_ptr<TPelokDatabase> otherDb = NewDatabase();
  TApplicationSetting otherShared(otherDb.get());
  struct TCase {
    TSettingSection Page;
    std::function<void()> Edit;
    QString Key;  // the one entry written, as Changed names it (its start)
  };
  // The control's value and the stored one may differ in form: 25 percent is stored as 0.25, and
  // rtCut10 as its number 4. The edits stay stored from case to case, so each case works on a key
  // that no other one edits.
  const TCase cases[] = {
      {ssSlipEditor, [this] { Find<QComboBox>("ComboSlipRoundType")->setCurrentIndex(rtCut10); },
       "row 3 Slip/DefaultRoundType=4"},
      {ssPointSystem, [this] { Find<QLineEdit>("EBoxPointRate")->setText("25"); },
       "row 3 Point/Rate=0.25"},
      {ssCardReader, [this] { Find<QLineEdit>("EBoxCardSystemPrintPosX")->setText("7"); },
       "file CardReader/PrintPosX=7"},
      {ssTargetInput,
       [this] { Find<QListWidget>("CLBoxTargetShopUsage")->item(0)->setCheckState(Qt::Unchecked); },
       // every item but the first
       "file TargetEditor/ShopUsage="},
      {ssTimeCard, [this] { Find<QCheckBox>("CBoxIncludeEarlyToWorkTime")->setChecked(true); },
       "file TimeCard/IncludeEarlyToWorkTime=1"},
      {ssGeneral, [this] { Find<QComboBox>("ComboDefaultTaxType")->setCurrentIndex(2); },
       "row 3 Tax/DefaultTaxType=2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key.toStdString());
    const std::map<QString, QString> before = Stored();
    ASSERT_TRUE(Run({c.Page}, [&] {
      otherShared.WriteString("Point", "Enabled", "1");
      c.Edit();
    }));
    QStringList changed = Changed(before, Stored());
    // This is the other workstation's write, not the dialog's. It shows as a new entry in the
    // first case; later the value is the same already, and removing it does no harm if it is
    // missing.
    changed.removeAll("row 3 Point/Enabled=1");
    // An assertion, because the next line reads the first element, which does not exist if nothing
    // was written.
    ASSERT_EQ(changed.size(), 1) << changed.join(' ').toStdString();
    EXPECT_TRUE(changed[0].startsWith(c.Key)) << changed[0].toStdString();
    EXPECT_EQ(FApplicationSetting->ReadString("Point", "Enabled", ""), "1");
    FDatabase->ExecSQL("UPDATE setting SET updateTime='2001-01-01 00:00:00'");
  }
}

// ---------------------------------------------------------------------------------------
// The pages of slip entry, discounts, menu selection, receipts and points

TEST_F(SettingDialogTest, DiscountPageStoresKindsAndServices) {
  AddService(1, "カット");
  AddService(2, "エステ");
  AddService(3, "ネイル");
  // "全て" is every kind, stored as 3 and selected again.
  Run({ssDiscount}, [this] { Find<QComboBox>("ComboTotalOffKind")->setCurrentIndex(2); });
  // The stored kind is not the list index: index 2 gives 3 here, while index 1 gives 1 in the
  // table of stored keys at the end.
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "DefaultTotalOffKind", ""), "3");
  Run({ssDiscount}, [this] {
    EXPECT_EQ(Find<QComboBox>("ComboTotalOffKind")->currentText(), "全て");
    // Stored empty: every service checked; one unticked stores the others.
    QListWidget* list = Find<QListWidget>("CLBoxDiscountServices");
    // A failed assertion leaves this lambda only, not the test. It keeps the loop from asking for
    // a row that is not there, for which item() returns null.
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    list->item(1)->setCheckState(Qt::Unchecked);
    Find<QComboBox>("ComboTotalPercentOff")->setCurrentIndex(1);
  });
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "TotalOffServices", ""),
            "SERVICE_12_1,SERVICE_12_3");
  // Of the page's values this one is shared by the shop; the kind and the services stay in the
  // workstation's file.
  EXPECT_TRUE(FApplicationSetting->ReadBool("Slip", "TotalPercentOffByItem", false));
  // Every service checked again: stored empty.
  Run({ssDiscount}, [this] {
    QListWidget* list = Find<QListWidget>("CLBoxDiscountServices");
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
  });
  // The fallback "x" tells a key stored as empty from a missing one, which would read back as "x".
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "TotalOffServices", "x"), "");
  // None checked is stored empty too, and shows every service checked.
  Run({ssDiscount}, [this] {
    QListWidget* list = Find<QListWidget>("CLBoxDiscountServices");
    for (int i = 0; i < 3; ++i) list->item(i)->setCheckState(Qt::Unchecked);
  });
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "TotalOffServices", "x"), "");
}

TEST_F(SettingDialogTest, ReceiptMessageTravelsAsBreakTags) {
  struct TCase {
    QString Memo;
    QString Stored;
    QString Shown;
  } cases[] = {
      {"ありがとう\nまたお越しください\n良い一日を",
       "ありがとう<BR>またお越しください<BR>良い一日を<BR>",
       "ありがとう\nまたお越しください\n良い一日を"},
      {"", "", ""},
      {"一行\n", "一行<BR>", "一行"},
      {"空行の後\n\n末尾", "空行の後<BR><BR>末尾<BR>", "空行の後\n\n末尾"},
  };
  for (const TCase& c : cases) {
    // Each line gets a closing "<BR>", the last one included, and reading takes the final one off
    // again. A line break at the very end is therefore lost: "一行\n" and "一行" are both stored as
    // "一行<BR>" and shown as "一行".
    EXPECT_EQ(ReceiptMessageToSetting(c.Memo), c.Stored);
    EXPECT_EQ(ReceiptMessageFromSetting(c.Stored), c.Shown);
  }
  // A stored line holding "<BR>" itself comes back split there.
  EXPECT_EQ(ReceiptMessageFromSetting("A<BR>B<BR>"), "A\nB");

  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  Run({ssReceipt}, [this] {
    Find<QPlainTextEdit>("MBoxReceiptMessage")->setPlainText("一\n二\n三");
    // Unticking the copy keeps the stored suffix.
    Find<QLineEdit>("EBoxReceiptCopySuffix")->setText("(店控え)");
  });
  EXPECT_EQ(FLocalSetting->ReadString("Receipt", "Message", ""), "一<BR>二<BR>三<BR>");
  // The suffix field is disabled, as the next run shows. Text that code puts into it all the same
  // is not written.
  EXPECT_FALSE(FLocalSetting->ValueExists("Receipt", "CopySuffix"));
  Run(
      {ssReceipt},
      [this] {
        // Three blocks and not four: the closing "<BR>" of the stored text adds no empty line at
        // the end.
        EXPECT_EQ(Find<QPlainTextEdit>("MBoxReceiptMessage")->document()->blockCount(), 3);
        EXPECT_FALSE(Find<QLineEdit>("EBoxReceiptCopySuffix")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>("CBoxReceiptPrintAddressMultiLine")->isEnabled());
        // One click turns the contact line off, and the multi-line box for the address goes grey
        // with it.
        Find<QCheckBox>("CBoxReceiptPrintContact")->click();
        EXPECT_FALSE(Find<QCheckBox>("CBoxReceiptPrintAddressMultiLine")->isEnabled());
      },
      false);
}

// Only the requested page saves, and only what the user changed on it: here nothing.
TEST_F(SettingDialogTest, MenuSelectionAloneWritesOnlyWhatChanged) {
  // An unrelated key makes sure there is file content to preserve; the byte comparisons below
  // would notice if it were moved or lost.
  FLocalSetting->WriteString("Other", "Key", "1");
  const TRoundType round = DefaultRoundType;
  PointSystem.SetRate(0.2);
  const QByteArray before = SettingsFile();
  Run({ssMenuSelector}, [this] {
    // These two controls belong to pages outside the set. Had they been saved, the round type
    // would have changed and the rate gone from 0.2 to 0.5.
    Find<QComboBox>("ComboSlipRoundType")->setCurrentIndex(3);
    Find<QLineEdit>("EBoxPointRate")->setText("50");
  });
  EXPECT_EQ(SettingsFile(), before);
  Run({ssMenuSelector},
      [this] { Find<QCheckBox>("CBoxMenuSelectorShowEmptyCategory")->setChecked(true); });
  // The new section is appended after one empty line with CR LF line ends, and everything before
  // it stays byte for byte.
  EXPECT_EQ(SettingsFile(), before + "\r\n[MenuSelector]\r\nShowEmptyCategory=1\r\n");
  EXPECT_EQ(DefaultRoundType, round);
  EXPECT_EQ(PointSystem.Rate(), 0.2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM setting"), 0);
}

TEST_F(SettingDialogTest, SlipDefaultsApplyToNewSlipsOnOkOnly) {
  const TSettingSections slipSet{ssSlipEditor, ssPointSystem};
  Run(
      slipSet,
      [this] {
        Find<QComboBox>("ComboSlipRoundType")->setCurrentIndex(rtCut10);
        Find<QComboBox>("ComboSlipFractionType")->setCurrentIndex(ftCeil);
        Find<QComboBox>("ComboSlipTaxCalcMethod")->setCurrentIndex(tcmSeparate);
        Find<QCheckBox>("CBoxPointSystem")->setChecked(true);
      },
      false);
  // The first run was cancelled, so the rules in force are still the program's defaults, and no
  // shared row exists.
  EXPECT_EQ(DefaultRoundType, rtNotRound);
  EXPECT_EQ(DefaultFractionType, ftTrunc);
  EXPECT_EQ(DefaultTaxCalcMethod, tcmTotal);
  EXPECT_FALSE(PointSystem.Enabled());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM setting"), 0);

  Run(slipSet, [this] {
    // The controls are filled anew at each opening; the choice from the cancelled run must not
    // still be there.
    EXPECT_EQ(Find<QComboBox>("ComboSlipRoundType")->currentIndex(), int(rtNotRound));
    Find<QComboBox>("ComboSlipRoundType")->setCurrentIndex(rtCut10);
    Find<QComboBox>("ComboSlipFractionType")->setCurrentIndex(ftCeil);
    Find<QComboBox>("ComboSlipTaxCalcMethod")->setCurrentIndex(tcmSeparate);
  });
  // Created after OK on purpose: the slip shows the defaults in force when it is made.
  TSlip slip;
  EXPECT_EQ(slip.RoundType(), rtCut10);
  EXPECT_EQ(slip.FractionType(), ftCeil);
  EXPECT_EQ(slip.TaxCalcMethod(), tcmSeparate);
  // The fallback of -1 cannot be mistaken for a stored value, which matters for the tax method,
  // where tcmSeparate is stored as 0.
  EXPECT_EQ(FApplicationSetting->ReadInteger("Slip", "DefaultRoundType", -1), int(rtCut10));
  EXPECT_EQ(FApplicationSetting->ReadInteger("Slip", "DefaultTaxCalcMethod", -1), 0);
  // The local slip keys left at their defaults are not written.
  EXPECT_FALSE(FLocalSetting->ValueExists("Slip", "MinStayMinutes"));
  EXPECT_FALSE(FLocalSetting->ValueExists("SlipEditor", "StaffSelectMode"));
  EXPECT_FALSE(FLocalSetting->ValueExists("SlipEditor", "NextReserveInterval"));
}

TEST_F(SettingDialogTest, SlipPageOffersTheVisitReasonsForNextReservations) {
  TReason reason;
  reason.SetName("紹介");
  FDb->SaveMaster(&reason);
  Run({ssSlipEditor}, [this] {
    QComboBox* combo = Find<QComboBox>("ComboNextReason");
    // The entry for no reason comes first and the saved reason second, so index 0 means none and
    // index 1 the first reason.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "(指定しない)");
    combo->setCurrentIndex(1);
    // The entries stand for minutes, not for their position: index 3 is stored as 15 and index 1
    // as 5.
    Find<QComboBox>("ComboNextReserveInterval")->setCurrentIndex(3);
    Find<QLineEdit>("EBoxMinStayMinutes")->clear();
    Find<QCheckBox>("CBoxShowStaffList")->setChecked(true);
  });
  EXPECT_EQ(FApplicationSetting->ReadString("Slip", "NextReserveReasonKey", ""), "REASON_12_1");
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "NextReserveInterval", ""), "15");
  // The cleared minutes store the default 60 they showed: not written.
  EXPECT_FALSE(FLocalSetting->ValueExists("Slip", "MinStayMinutes"));
  // The check box is stored as a mode, not as 0 or 1: checked gives 2, and unchecking it later
  // writes 1.
  EXPECT_EQ(FLocalSetting->ReadString("SlipEditor", "StaffSelectMode", ""), "2");
  Run(
      {ssSlipEditor},
      [this] {
        EXPECT_EQ(Find<QComboBox>("ComboNextReason")->currentText(), "紹介");
        EXPECT_EQ(Find<QComboBox>("ComboNextReserveInterval")->currentText(), "15分単位");
        EXPECT_TRUE(Find<QCheckBox>("CBoxShowStaffList")->isChecked());
      },
      false);
}

TEST_F(SettingDialogTest, PointControlsFollowTargetAndCalculation) {
  struct TCase {
    TPointTarget Target;
    TPointCalcType Calc;
    // Which controls should show for the pair of target and calculation. Rounding stands for the
    // round type and the fraction type together, CalcType for the combo box and its label.
    bool CalcType, Rate, PerSales, PointUnit, TaxType, Rounding;
    bool UnitInCalcRow;
  } cases[] = {
      {ptFixed, pcRate, false, false, false, true, false, false, true},
      {ptTechSales, pcRate, true, true, false, false, true, true, false},
      {ptTotalSales, pcPerSales, true, false, true, true, true, false, false},
      {ptItemSales, pcCustom, true, false, false, false, true, false, false},
  };
  // The system has to be on, as the whole group is hidden while it is off and every control in it
  // would count as hidden.
  PointSystem.SetEnabled(true);
  Run(
      {ssPointSystem},
      [&] {
        QWidget* page = Dialog().Page(ssPointSystem)->Sheet();
        // isVisibleTo asks whether the control would show if the page did, so the answer reflects
        // the page's own hiding and not the state of the window around it.
        auto shown = [&](const char* AName) { return Find<QWidget>(AName)->isVisibleTo(page); };
        for (const TCase& c : cases) {
          SCOPED_TRACE(int(c.Target) * 10 + int(c.Calc));
          Find<QComboBox>("ComboPointCalcType")->setCurrentIndex(c.Calc);
          Find<QComboBox>("ComboPointTarget")->setCurrentIndex(c.Target);
          EXPECT_EQ(shown("ComboPointCalcType"), c.CalcType);
          EXPECT_EQ(shown("LabelPointCalcType"), c.CalcType);
          EXPECT_EQ(shown("EBoxPointRate"), c.Rate);
          EXPECT_EQ(shown("EBoxPointPerSales"), c.PerSales);
          EXPECT_EQ(shown("EBoxPointPointUnit"), c.PointUnit);
          EXPECT_EQ(shown("ComboPointTaxType"), c.TaxType);
          EXPECT_EQ(shown("ComboPointRoundType"), c.Rounding);
          EXPECT_EQ(shown("LabelPointFractionType"), c.Rounding);
          // The points of a fixed target stand where the calculation would.
          const int unitTop = Find<QWidget>("PanelPointPointUnit")->mapTo(page, QPoint()).y();
          const int calcTop = Find<QWidget>("ComboPointCalcType")->mapTo(page, QPoint()).y();
          // Both tops are mapped to the page first, since a widget's own y is relative to its
          // parent. A difference below 12 pixels counts as the same row.
          if (c.UnitInCalcRow) {
            EXPECT_LT(std::abs(unitTop - calcTop), 12);
          }
        }
        Find<QCheckBox>("CBoxPointSystem")->setChecked(false);
        EXPECT_FALSE(shown("GroupPointSystem"));
      },
      false);
}

TEST_F(SettingDialogTest, PointRulesShowAndStoreThePercent) {
  // 0.125 is exact in binary, so times 100 it is 12.5, a true tie, and shows as 12. Writing back
  // the shown text would turn the rate into 0.12, which the check after OK rules out.
  PointSystem.SetRate(0.125);
  PointSystem.SetReductionRate(1.5);
  Run({ssPointSystem}, [this] {
    // A half shows as the even whole percent.
    EXPECT_EQ(Find<QLineEdit>("EBoxPointRate")->text(), "12");
    EXPECT_EQ(Find<QLineEdit>("EBoxPointReductionRate")->text(), "1.5");
    Find<QLineEdit>("EBoxPointPerSales")->clear();
  });
  // Untouched, the rate keeps the value in force that its percent only rounds.
  EXPECT_DOUBLE_EQ(PointSystem.Rate(), 0.125);
  // A cleared amount is no error on this page: the value in force, 100, is kept and no row is
  // written.
  EXPECT_EQ(PointSystem.PerSales(), 100);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM setting"), 0);
  Run({ssPointSystem}, [this] { Find<QLineEdit>("EBoxPointRate")->setText("13"); });
  EXPECT_DOUBLE_EQ(PointSystem.Rate(), 0.13);
  EXPECT_DOUBLE_EQ(PointSystem.ReductionRate(), 1.5);
  // The reduction rate of 1.5 is in force but was not edited, so it gets no row either; only the
  // typed rate does.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(section,'/',name,'=',value)) FROM setting"),
            "Point/Rate=0.13");
}

TEST_F(SettingDialogTest, AReceiptPrinterNoLongerInstalledKeepsItsName) {
  test::TFakePrinters printers;
  // The label's tag is the printer's index in this list: 2 for "PDFファイル", and -1 for a stored name
  // that is not in it.
  printers.List = {{"事務所プリンタ"}, {"レシート"}, {"PDFファイル"}};
  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  FLocalSetting->WriteString("Receipt", "PrinterName", "古いプリンタ");
  Run({ssReceipt}, [this] {
    QLabel* label = Find<QLabel>("LabelReceiptPrinter");
    EXPECT_EQ(label->text(), "古いプリンタ");
    EXPECT_EQ(ObjectTag(label), -1);
  });
  EXPECT_EQ(FLocalSetting->ReadString("Receipt", "PrinterName", ""), "古いプリンタ");

  // "変更..." runs the print dialog; the printer chosen there is shown and stored.
  Run({ssReceipt}, [this] {
    // Queued before the click, because the click returns only after the print dialog has closed.
    // The cast to a reference throws if some other dialog opens instead.
    FModals.Expect([](QDialog& ADialog) {
      auto& dialog = dynamic_cast<QPrintDialog&>(ADialog);
      dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
      return int(mrOk);
    });
    Find<QPushButton>("ButtonSelectReceiptPrinter")->click();
    EXPECT_EQ(Find<QLabel>("LabelReceiptPrinter")->text(), "PDFファイル");
    EXPECT_EQ(ObjectTag(Find<QLabel>("LabelReceiptPrinter")), 2);
  });
  EXPECT_EQ(FLocalSetting->ReadString("Receipt", "PrinterName", ""), "PDFファイル");

  // The print system's file output offers the folder receipts are kept in, whatever
  // printer is shown first; the printer shown first stays the one the page names.
  for (const char* stored : {"", "PDFファイル", "レシート", "古いプリンタ"}) {
    SCOPED_TRACE(stored);
    FLocalSetting->WriteString("Receipt", "PrinterName", QString::fromUtf8(stored));
    Run(
        {ssReceipt},
        [this] {
          QString offered;
          // Filled by reference while the print dialog is open and read after the click has
          // returned. It stays empty if the dialog has no line edit of that name.
          FModals.Expect([&offered](QDialog& ADialog) {
            if (auto* file = ADialog.findChild<QLineEdit*>(QStringLiteral("filename")))
              offered = file->text();
            test::SaveScreenshot(ADialog, "settings-receipt-printer-dialog.png");
            return int(mrCancel);
          });
          Find<QPushButton>("ButtonSelectReceiptPrinter")->click();
          EXPECT_TRUE(offered.startsWith(TQtPrinters::PdfFolder())) << offered.toStdString();
          // Needed beside the check above: if the folder for receipts were the home folder itself,
          // a file there starting with "print" would pass the first check.
          EXPECT_FALSE(offered.startsWith(QDir::homePath() + "/print")) << offered.toStdString();
          test::SaveScreenshot(Dialog(), "settings-receipt.png");
        },
        false);
  }

  // No name: "(未設定)".
  FLocalSetting->DeleteKey("Receipt", "PrinterName");
  Run(
      {ssReceipt}, [this] { EXPECT_EQ(Find<QLabel>("LabelReceiptPrinter")->text(), "(未設定)"); },
      false);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// A person looks at the slip editor's set of pages (PELOK_SCREENSHOTS, under Xvfb).
TEST_F(SettingDialogTest, ScreenshotOfTheSlipEditorsSet) {
  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  AddService(1, "カット");
  AddService(2, "エステ");
  PointSystem.SetEnabled(true);
  const TSettingSections slipSet{ssSlipEditor,  ssMenuSelector, ssCardReader,
                                 ssPointSystem, ssReceipt,      ssDiscount};
  Run(
      slipSet,
      [this] {
        test::SaveScreenshot(Dialog(), "settings-slip.png");
        // Five tabs show, as the card system page is off. The slip page was taken just above,
        // which leaves these four names, in tab order.
        const char* names[] = {"settings-slip-menu.png", "settings-slip-point.png",
                               "settings-slip-receipt.png", "settings-slip-discount.png"};
        int shot = 0;
        for (int i = 0; i < Dialog().PageMain()->count(); ++i) {
          // The current index is asked again on each pass. After the first change it lies on a
          // lower tab than the one looked at, so only the page shown at the start is passed over.
          if (!Dialog().PageMain()->isTabVisible(i) || i == Dialog().PageMain()->currentIndex())
            continue;
          Dialog().PageMain()->setCurrentIndex(i);
          // The counter stops at 4, which keeps the index inside the array of names; the check
          // after the loop notices a tab too few.
          if (shot < 4) test::SaveScreenshot(Dialog(), names[shot++]);
        }
        EXPECT_EQ(shot, 4);
      },
      false);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// What the slip, discount and point pages store for a few states of their controls: the
// settings file's text and every shared row after OK, starting from empty stores (or from
// the values a case puts there first). A page writes only its own keys, and of those only
// the ones whose value the user changed; the slip calculation and the point rules, shown
// as they are in force, likewise.
TEST_F(SettingDialogTest, SlipDiscountAndPointPagesStoreTheirKeys) {
  // Saved once for all cases: the loop below empties only the setting table, so the keys
  // SERVICE_12_1 to SERVICE_12_3 and REASON_12_1 hold throughout.
  AddService(1, "カット");
  AddService(2, "エステ");
  AddService(3, "ネイル");
  TReason reason;
  reason.SetName("紹介");
  FDb->SaveMaster(&reason);
  // The cases keep references to this helper and the three after it, so they have to be declared
  // before the table and live as long as it does.
  auto combo = [this](const char* AName, int AIndex) {
    Find<QComboBox>(AName)->setCurrentIndex(AIndex);
  };
  auto check = [this](const char* AName, bool AValue) {
    Find<QCheckBox>(AName)->setChecked(AValue);
  };
  auto edit = [this](const char* AName, const QString& AText) {
    Find<QLineEdit>(AName)->setText(AText);
  };
  // ARow counts from 0 while the services were added from 1: row 1 is SERVICE_12_2.
  auto service = [this](int ARow, bool AChecked) {
    Find<QListWidget>("CLBoxDiscountServices")
        ->item(ARow)
        ->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
  };
  struct TCase {
    const char* Name;
    TSettingSections Sections;
    std::function<void()> Before;  // stores and rules before the dialog opens
    std::function<void()> Edit;
    QString Local;   // the settings file after OK, "\n" for CR LF
    QString Shared;  // the rows as "section/name=value", by section and name
  };
  const TCase cases[] = {
      {"slip untouched", {ssSlipEditor}, nullptr, nullptr, "", ""},
      {"slip every control",
       {ssSlipEditor},
       nullptr,
       [&] {
         // Eleven edits give eleven keys, five in the file and six as rows. The order in the file
         // is that of the page's saving, not of the edits: WorkStaffInputMode comes before
         // UsePayDialog although it is set after it.
         edit("EBoxMinStayMinutes", "45");
         check("CBoxShowStaffList", true);
         check("CBoxUsePayDialog", false);
         combo("ComboWorkStaffInputMode", 1);
         combo("ComboNextReserveInterval", 1);
         combo("ComboNextReason", 1);
         combo("ComboApplyLastMenuType", 2);
         check("CBoxUseSpecialOff", true);
         combo("ComboSlipRoundType", rtCut10);
         combo("ComboSlipFractionType", ftCeil);
         combo("ComboSlipTaxCalcMethod", tcmSeparate);
       },
       "[Slip]\nMinStayMinutes=45\n\n[SlipEditor]\nStaffSelectMode=2\nWorkStaffInputMode=1\n"
       "UsePayDialog=0\nNextReserveInterval=5\n",
       "Slip/ApplyLastMenus=2 Slip/DefaultFractionType=2 Slip/DefaultRoundType=4 "
       "Slip/DefaultTaxCalcMethod=0 Slip/NextReserveReasonKey=REASON_12_1 "
       "Slip/UseSpecialOff=1"},
      {"slip back to the defaults",
       {ssSlipEditor},
       [this] {
         // A key that is already stored is overwritten with the default and not removed: the
         // cleared minutes become 60, and the reason becomes an empty value.
         FLocalSetting->WriteString("Slip", "MinStayMinutes", "45");
         FLocalSetting->WriteString("SlipEditor", "StaffSelectMode", "2");
         // This key belongs to the discount page; it has to come through the slip page's save
         // unchanged.
         FLocalSetting->WriteString("SlipEditor", "DefaultTotalOffKind", "1");
         FApplicationSetting->WriteString("Slip", "NextReserveReasonKey", "REASON_12_1");
         FApplicationSetting->WriteString("Slip", "ApplyLastMenus", "0");
       },
       [&] {
         Find<QLineEdit>("EBoxMinStayMinutes")->clear();
         check("CBoxShowStaffList", false);
         combo("ComboNextReason", 0);
         combo("ComboApplyLastMenuType", 1);
       },
       "[Slip]\nMinStayMinutes=60\n\n[SlipEditor]\nStaffSelectMode=1\nDefaultTotalOffKind=1\n",
       "Slip/ApplyLastMenus=1 Slip/NextReserveReasonKey="},
      {"discount untouched", {ssDiscount}, nullptr, nullptr, "", ""},
      {"discount every control",
       {ssDiscount},
       nullptr,
       [&] {
         // Here two stores are involved: the kind and the services go to the file, the percent
         // choice to the shared rows.
         combo("ComboTotalOffKind", 2);
         combo("ComboTotalPercentOff", 1);
         service(1, false);
       },
       "[SlipEditor]\nDefaultTotalOffKind=3\nTotalOffServices=SERVICE_12_1,SERVICE_12_3\n",
       "Slip/TotalPercentOffByItem=1"},
      {"discount back to every service",
       {ssDiscount},
       [this] {
         // Only the second service is stored, so checking rows 0 and 2 completes the list. All
         // checked is stored as empty, and the key stays in the file with no value.
         FLocalSetting->WriteString("SlipEditor", "TotalOffServices", "SERVICE_12_2");
         FLocalSetting->WriteString("SlipEditor", "StaffSelectMode", "2");
         FApplicationSetting->WriteString("Slip", "TotalPercentOffByItem", "1");
       },
       [&] {
         service(0, true);
         service(2, true);
         combo("ComboTotalPercentOff", 0);
       },
       "[SlipEditor]\nTotalOffServices=\nStaffSelectMode=2\n",
       "Slip/TotalPercentOffByItem=0"},
      {"both pages",
       {ssSlipEditor, ssDiscount},
       nullptr,
       [&] {
         // Both pages write to the section SlipEditor, and neither may drop the key of the other.
         check("CBoxUsePayDialog", false);
         combo("ComboTotalOffKind", 1);
       },
       "[SlipEditor]\nUsePayDialog=0\nDefaultTotalOffKind=1\n",
       ""},
      {"point untouched", {ssPointSystem}, nullptr, nullptr, "", ""},
      {"point every control",
       {ssPointSystem},
       nullptr,
       [&] {
         check("CBoxPointSystem", true);
         combo("ComboPointTarget", ptTotalSales);
         combo("ComboPointCalcType", pcPerSales);
         // With total sales counted per amount, the rate and the rounding controls are hidden.
         // Their edited values are stored all the same, as the expected rows show: being hidden
         // does not keep a control from being saved.
         edit("EBoxPointRate", "25");
         edit("EBoxPointPerSales", "200");
         edit("EBoxPointPointUnit", "5");
         combo("ComboPointTaxType", 2);
         combo("ComboPointRoundType", 3);
         combo("ComboPointFractionType", 2);
         edit("EBoxPointReductionRate", "2.5");
       },
       "",
       "Point/CalcType=1 Point/Enabled=1 Point/FractionType=2 Point/PerSales=200 "
       "Point/PointUnit=5 Point/Rate=0.25 Point/ReductionRate=2.5 Point/RoundType=3 "
       "Point/Target=3 Point/TaxType=2"},
      {"point cleared amounts keep the rules in force",
       {ssPointSystem},
       [this] {
         // The stored rows are not what the page shows: the rules in force are.
         FApplicationSetting->WriteString("Point", "PerSales", "300");
         // The row says 300 while the rule in force is 500. The row still says 300 after OK, so
         // neither the rule in force nor a default is written for a field that was only cleared.
         PointSystem.SetTarget(ptFixed);
         PointSystem.SetRate(0.05);
         PointSystem.SetPerSales(500);
         PointSystem.SetPointUnit(3);
         PointSystem.SetReductionRate(0.5);
       },
       [&] {
         for (const char* name : {"EBoxPointRate", "EBoxPointPerSales", "EBoxPointPointUnit",
                                  "EBoxPointReductionRate"})
           Find<QLineEdit>(name)->clear();
       },
       "",
       "Point/PerSales=300"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // OK also changes the rules in force, and they outlive the dialog. Without this reset, the
    // values of "slip every control" would be what the next case starts from.
    ResetProgramDefaults();
    QFile::remove(FLocalSetting->FileName());
    FDatabase->ExecSQL("DELETE FROM setting");
    // Comes after the reset and the two deletions, which would otherwise wipe out what the case
    // prepares. Cases without preparation have an empty function, and calling that would throw.
    if (c.Before) c.Before();
    EXPECT_TRUE(Run(c.Sections, c.Edit));
    QString local = c.Local;
    local.replace("\n", "\r\n");
    EXPECT_EQ(QString::fromUtf8(SettingsFile()), local);
    // The order by section and name makes the joined text independent of the order of writing. An
    // empty expectation stands for no rows of this shop at all.
    EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(section,'/',name,'=',value) "
                  "ORDER BY section,name SEPARATOR ' ') FROM setting WHERE shopID=3"),
              c.Shared);
    // Whatever a page stores belongs to shop 3; a row for any other shop, or one for the company,
    // is an error.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM setting WHERE shopID<>3"), 0);
  }
}

}  // namespace
}  // namespace pelok
