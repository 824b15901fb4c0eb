#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "databases/inifiles.h"
#include "databases/settings/applicationsettings.h"
#include "devices/cti.h"
#include "lib/messages.h"
#include "tests/support/ptypair.h"
#include "tests/support/shellfixture.h"
#include "ui/common/cardsystem.h"
#include "ui/common/numberdisplay.h"
#include "ui/shell/logviewerwidget.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/printers.h"

namespace pelok {
namespace {

// The incoming-call pop-up as the shell sees it, over a real adapter that reads its port
// from the settings and tries it once.
class TNumberDisplayStandIn : public TNumberDisplay {
 public:
  explicit TNumberDisplayStandIn(QWidget* AParent = nullptr) : TNumberDisplay(AParent) {
    FCti.OnBeforeConnect = [this] {
      FCti.SetPort(LocalSetting().ReadString("NumberDisplay", "Port", "COM1"));
      FCti.SetRetryCount(0);
    };
  }
  TAloha& CTI() override { return FCti; }
  void Slide() override {
    ++Slides;
    ++FDisplayCount;
  }
  void SyncTime() override {}
  void Test(const QString& ATelNo) override {
    Numbers << ATelNo;
    ++FDisplayCount;
  }
  int DisplayCount() const override { return FDisplayCount; }
  QStringList Numbers;
  int Slides = 0;

 private:
  TAloha FCti;
  int FDisplayCount = 0;
};

class TStandInCardReader : public TCardReader {
 public:
  TStandInCardReader() {
    FDeviceName = "STANDIN";
    FDeviceVersion = "2";
    SetState(crsActive);
  }
};

// The card system widget as the shell sees it, with an open reader.
class TCardSystemStandIn : public TCardSystem {
 public:
  using TCardSystem::TCardSystem;
  TCardReader* CardReader() const override { return FReader.get(); }
  TCardReaderState State() const override { return FReader->State(); }

 private:
  std::unique_ptr<TCardReader> FReader = std::make_unique<TStandInCardReader>();
};

class TCallLogStandIn : public TBaseChildForm {
 public:
  using TBaseChildForm::TBaseChildForm;
};

class MainFormDevicesTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FPrinters.List = {{"事務用"}, {"RECEIPT-01"}};
  }
  TMainForm& ShownWindow() {
    TMainForm& form = MainForm();
    form.InitUI();
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 700);
    form.show();
    QApplication::processEvents();
    return form;
  }
  static void SendSection(const QString& ASection) {
    TSettingChangeMessageData data;
    data.Section = ASection;
    TMessageManager::DefaultManager().SendMessage(nullptr, data);
  }
  // The placed buttons by name with their left edge counted from the bar's right edge.
  static QStringList Placed(TMainForm& AForm) {
    QStringList result;
    const int right = AForm.PanelStatusBar()->width();
    for (QToolButton* button : AForm.ExtendedButtons())
      result << QStringLiteral("%1@%2").arg(button->objectName()).arg(right - button->x());
    return result;
  }

  test::TFakePrinters FPrinters;
};

TEST_F(MainFormDevicesTest, ButtonsFollowTheDeviceSettingsFromTheRightEdge) {
  for (const char* section : {"NumberDisplay", "Receipt", "CardReader"})
    FLocalSetting->WriteBool(section, "Enabled", true);
  FLocalSetting->WriteString("Receipt", "PrinterName", "RECEIPT-01");
  TMainForm& form = ShownWindow();
  // 36 pixels each, 8 apart: the first of the list is the rightmost.
  EXPECT_EQ(Placed(form),
            QStringList({"ButtonCTI@44", "ButtonReceipt@88", "ButtonCardReader@132"}));
  for (QToolButton* button : form.ExtendedButtons()) EXPECT_TRUE(button->isVisible());
  test::SaveScreenshot(form, "statusbar-devices.png");

  // Without the pop-up the adapter cannot run; the other buttons say no more than that.
  EXPECT_EQ(form.ButtonCTI()->property("iconName").toString(), "ios-telephone-disabled");
  EXPECT_EQ(form.ButtonCTI()->toolTip(), "電話着信表示機能は使用できません");
  EXPECT_EQ(form.ButtonCardReader()->toolTip(), QString());

  FLocalSetting->WriteBool("NumberDisplay", "Enabled", false);
  FLocalSetting->WriteBool("Receipt", "Enabled", false);
  SendSection("Device");
  EXPECT_EQ(Placed(form), QStringList({"ButtonCardReader@44"}));
  EXPECT_FALSE(form.ButtonCTI()->isVisible());
  EXPECT_FALSE(form.ButtonReceipt()->isVisible());

  // The buttons keep to the right edge when the window is resized.
  form.resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(Placed(form), QStringList({"ButtonCardReader@44"}));
}

TEST_F(MainFormDevicesTest, ReceiptButtonShowsWhetherItsPrinterIsInstalled) {
  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  TMainForm& form = ShownWindow();
  const struct {
    const char* Name;
    const char* Entry;
    int Index;
    const char* Icon;
  } cases[] = {
      {"", "(レシートプリンタ未設定)", -1, "document-text-disabled"},
      {"GONE", "プリンタが見つかりません:GONE", -1, "document-text-disabled"},
      {"RECEIPT-01", "RECEIPT-01", 1, "document-text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLocalSetting->WriteString("Receipt", "PrinterName", c.Name);
    // The settings dialog tells of a changed receipt page by its section.
    SendSection("Receipt");
    EXPECT_EQ(form.PopReceiptPrinter()->text(), QString::fromUtf8(c.Entry));
    EXPECT_EQ(form.PopReceiptPrinter()->data().toInt(), c.Index);
    EXPECT_EQ(form.ButtonReceipt()->property("iconName").toString(), c.Icon);
  }
  // Qt tells of no printer change: opening the menu reads the list again.
  FPrinters.List.pop_back();
  form.PopupReceipt()->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(form.PopReceiptPrinter()->data().toInt(), -1);
  EXPECT_TRUE(form.PopReceiptDefaultPrint()->isChecked());
  form.PopupReceipt()->hide();
}

// The status bar's receipt printer choice is the settings page's: its file output offers the
// folder receipts are kept in, made by then (the print dialog refuses a file in a folder that
// does not exist), and a file chosen there is the PDF entry.
TEST_F(MainFormDevicesTest, TheReceiptPrinterChoiceOffersTheReceiptsFolder) {
  FLocalSetting->WriteBool("Receipt", "Enabled", true);
  FLocalSetting->WriteString("Receipt", "PrinterName", "RECEIPT-01");
  TMainForm& form = ShownWindow();
  // A workstation that has never kept a PDF.
  ASSERT_TRUE(QDir(TQtPrinters::PdfFolder()).removeRecursively());
  QString offered;
  bool folderMade = false;
  FModals.Expect([&offered, &folderMade](QDialog& ADialog) {
    if (auto* file = ADialog.findChild<QLineEdit*>(QStringLiteral("filename")))
      offered = file->text();
    folderMade = QFileInfo(TQtPrinters::PdfFolder()).isDir();
    return int(mrCancel);
  });
  form.PopReceiptPrinter()->trigger();
  EXPECT_EQ(FModals.Runs(), 1);
  EXPECT_TRUE(offered.startsWith(TQtPrinters::PdfFolder())) << offered.toStdString();
  EXPECT_TRUE(folderMade);
  EXPECT_EQ(FLocalSetting->ReadString("Receipt", "PrinterName", ""), "RECEIPT-01");
}

TEST_F(MainFormDevicesTest, CallerIdMenuActivatesTheAdapterOnTheEnteredPort) {
  test::TPtyPair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Start());
  GetWidgetManager().AddCatalog<TNumberDisplayStandIn>(NumberDisplayCaption());
  FScreens.Register<TCallLogStandIn>("TCallLogViewerForm");
  FLocalSetting->WriteBool("NumberDisplay", "Enabled", true);
  const QString missing = FFolder.filePath("COM9");
  FLocalSetting->WriteString("NumberDisplay", "Port", missing);
  // The start tries the port after the window shows; its failure is shown once.
  FBoxes.Expect(mrOk);
  TMainForm& form = ShownWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FBoxes.Boxes().empty(); }, 5000));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "ポートをオープンできませんでした:" + missing);
  auto* display = dynamic_cast<TNumberDisplayStandIn*>(form.NumberDisplay());
  ASSERT_NE(display, nullptr);
  auto expectButton = [&](bool AActive) {
    EXPECT_EQ(display->CTI().Active(), AActive);
    EXPECT_EQ(form.ButtonCTI()->property("iconName").toString(),
              AActive ? "ios-telephone" : "ios-telephone-disabled");
    EXPECT_EQ(form.ButtonCTI()->toolTip(),
              AActive ? "電話着信表示機能は動作中です" : "電話着信表示機能は使用できません");
    EXPECT_EQ(form.PopCTIActive()->isChecked(), AActive);
  };
  expectButton(false);

  // アクティブ on the missing port fails again and leaves the entry unchecked.
  FBoxes.Expect(mrOk);
  form.PopCTIActive()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return FBoxes.Boxes().size() == 2; }, 5000));
  expectButton(false);

  // ポート設定 offers the current port and activates on the one entered.
  FModals.Expect([&](QDialog& ADialog) {
    auto& input = dynamic_cast<QInputDialog&>(ADialog);
    EXPECT_EQ(input.windowTitle(), "ポート設定");
    EXPECT_EQ(input.labelText(), "CTI機器の接続ポートを入力してください( 例: COM3 )");
    EXPECT_EQ(input.textValue(), missing);
    input.setTextValue(pair.Port());
    return int(QDialog::Accepted);
  });
  form.PopupNumberDisplay()->findChild<QAction*>("popCTIPortConfig")->trigger();
  EXPECT_EQ(FLocalSetting->ReadString("NumberDisplay", "Port", ""), pair.Port());
  expectButton(true);
  // アクティブ never switches an active adapter off.
  form.PopCTIActive()->trigger();
  expectButton(true);

  // 前回の着信 once the pop-up has shown a call.
  form.PopupNumberDisplay()->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_FALSE(form.PopCTILast()->isEnabled());
  form.PopupNumberDisplay()->hide();
  form.ShowNumberDisplay("0312345678");
  EXPECT_EQ(display->Numbers, QStringList({"0312345678"}));
  form.PopupNumberDisplay()->popup(QPoint(0, 0));
  QApplication::processEvents();
  ASSERT_TRUE(form.PopCTILast()->isEnabled());
  form.PopupNumberDisplay()->hide();
  form.PopCTILast()->trigger();
  EXPECT_EQ(display->Slides, 1);

  form.PopupNumberDisplay()->findChild<QAction*>("popCTIHistory")->trigger();
  EXPECT_NE(dynamic_cast<TCallLogStandIn*>(form.ActiveChildForm()), nullptr);
  EXPECT_EQ(FBoxes.Boxes().size(), 2u);
}

// The start leaves the hidden pop-up to after the window's first paint: nothing of it, nor
// its port, before; made hidden, with its adapter trying the port, once asked for.
TEST_F(MainFormDevicesTest, CallerIdPopUpLeftForLaterComesWithItsAdapterWhenAsked) {
  GetWidgetManager().AddCatalog<TNumberDisplayStandIn>(NumberDisplayCaption());
  FLocalSetting->WriteBool("NumberDisplay", "Enabled", true);
  const QString missing = FFolder.filePath("COM9");
  FLocalSetting->WriteString("NumberDisplay", "Port", missing);
  MainForm().SetToolWindowsLater(true);
  TMainForm& form = ShownWindow();
  QApplication::processEvents();
  EXPECT_EQ(form.NumberDisplay(), nullptr);
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(form.ButtonCTI()->property("iconName").toString(), "ios-telephone-disabled");
  FBoxes.Expect(mrOk);
  form.InitToolWindows();
  ASSERT_NE(form.NumberDisplay(), nullptr);
  EXPECT_FALSE(form.NumberDisplay()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FBoxes.Boxes().empty(); }, 5000));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "ポートをオープンできませんでした:" + missing);
}

TEST_F(MainFormDevicesTest, CardReaderButtonShowsTheDockedReadersState) {
  GetWidgetManager().AddCatalog<TCardSystemStandIn>("カードシステム");
  FLocalSetting->WriteBool("CardReader", "Enabled", true);
  TMainForm& form = ShownWindow();
  EXPECT_EQ(form.ButtonCardReader()->property("iconName").toString(), "ipad");
  EXPECT_EQ(form.ButtonCardReader()->toolTip(), "カードリーダ動作中");
  EXPECT_EQ(form.PopCardReaderDevice()->text(), ":STANDIN Ver 2");
  // A reader closed since is seen when the menu opens.
  auto* cardSystem = GetWidgetManager().FindClass<TCardSystem>();
  ASSERT_NE(cardSystem, nullptr);
  cardSystem->CardReader()->SetState(crsNotActive);
  form.PopupCardReader()->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(form.ButtonCardReader()->toolTip(), "カードリーダは使用できません");
  form.PopupCardReader()->hide();
  test::SaveScreenshot(form, "statusbar-cardreader.png");
}

TEST_F(MainFormDevicesTest, RequireRestartClosesTheWindowWithTheRestartSet) {
  test::TRecordingLauncher launcher;
  QTemporaryDir programFolder;
  MainForm().SetProgramFile(programFolder.filePath("pelok"));
  TMainForm& form = ShownWindow();
  SendSection("Unknown");
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.RestartApplication());
  SendSection("REQUIRERESTART");
  EXPECT_TRUE(form.RestartApplication());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(launcher.Calls, QStringList({"start /bin/sh " + FFolder.filePath("restart.sh")}));
}

// A saved shop record sends its change: the side panel's heading reads the name again.
TEST_F(MainFormDevicesTest, TheSidePanelFollowsASavedShopsName) {
  TMainForm& form = ShownWindow();
  FDatabase->ExecSQL(
      "INSERT INTO shop(companyID,shopID,shopKey,name,deleted) VALUES "
      "(12,3,'12_3','サロン桜',0)");
  form.LabelShopName()->setText("旧店名");
  SendSection("Unknown");
  EXPECT_EQ(form.LabelShopName()->text(), "旧店名");
  SendSection(QLatin1String(ShopChangedSection));
  EXPECT_EQ(form.LabelShopName()->text(), "サロン桜");
}

TEST_F(MainFormDevicesTest, SystemTabShowsTheLocalLog) {
  GetWidgetManager().AddCatalog<TLogViewerWidget>("ログビューア");
  TMainForm& form = ShownWindow();
  QList<TLogViewerWidget*> viewers;
  for (QWidget* child : form.findChildren<QWidget*>())
    if (auto* viewer = dynamic_cast<TLogViewerWidget*>(child)) viewers << viewer;
  ASSERT_EQ(viewers.size(), 1);
  TLogViewerWidget* viewer = viewers.first();
  EXPECT_EQ(viewer->Attach(), Context().LocalLog());
}

}  // namespace
}  // namespace pelok
