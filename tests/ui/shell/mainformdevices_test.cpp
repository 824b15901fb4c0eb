#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "databases/applicationsettings.h"
#include "lib/messages.h"
#include "tests/support/shellfixture.h"
#include "ui/shell/logviewerwidget.h"
#include "ui/shell/mainform.h"

namespace pelok {
namespace {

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

  // Only the caller-ID adapter's is not usable yet: its commands stay off.
  for (QAction* action : form.PopupNumberDisplay()->actions())
    EXPECT_FALSE(action->isEnabled() && !action->isSeparator());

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
  EXPECT_EQ(launcher.Calls, QStringList({"start /bin/sh " + programFolder.filePath("restart.sh")}));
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
