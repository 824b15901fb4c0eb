// The main window's device buttons and its answers to setting changes.

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "databases/applicationsettings.h"
#include "databases/inifiles.h"
#include "lib/messages.h"
#include "ui/common/settingdialog.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

constexpr int DeviceButtonGap = 8;
constexpr int DeviceButtonSize = 36;
const QString ReceiptSettingSection = QStringLiteral("Receipt");

QToolButton* NewDeviceButton(QWidget* AParent, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setAutoRaise(true);
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(DeviceButtonSize, DeviceButtonSize);
  button->hide();
  return button;
}

QIcon DeviceIcon(const QString& AName, int ASize) {
  QIcon icon;
  if (ResourceModule()) ResourceModule()->AttachIcon(AName, ASize, icon);
  return icon;
}

}  // namespace

void TMainForm::CreateDeviceButtons() {
  // Placed by hand from the bar's right edge (ArrangeDeviceButtons), not by the bar's
  // layout.
  FButtonCTI = NewDeviceButton(FPanelStatusBar, "ButtonCTI");
  FButtonCTI->setStatusTip(QStringLiteral("電話着信表示機能の状態を表示します"));
  FButtonReceipt = NewDeviceButton(FPanelStatusBar, "ButtonReceipt");
  FButtonCardReader = NewDeviceButton(FPanelStatusBar, "ButtonCardReader");
  FPanelStatusBar->installEventFilter(this);

  FPopupNumberDisplay = new QMenu(this);
  FPopupNumberDisplay->setObjectName(QStringLiteral("PopupNumberDisplay"));
  QAction* active = FPopupNumberDisplay->addAction(QStringLiteral("アクティブ"));
  active->setObjectName(QStringLiteral("popCTIActive"));
  active->setCheckable(true);
  FPopupNumberDisplay->addSeparator();
  QAction* last = FPopupNumberDisplay->addAction(QStringLiteral("前回の着信"));
  last->setObjectName(QStringLiteral("popCTILast"));
  last->setStatusTip(QStringLiteral("前回着信時の画面を表示します"));
  QAction* history = FPopupNumberDisplay->addAction(DeviceIcon(QStringLiteral("list29"), 18),
                                                    QStringLiteral("着信履歴"));
  history->setObjectName(QStringLiteral("popCTIHistory"));
  history->setStatusTip(QStringLiteral("電話着信の履歴を表示します"));
  FPopupNumberDisplay->addSeparator();
  QAction* port = FPopupNumberDisplay->addAction(DeviceIcon(QStringLiteral("gear-a"), 18),
                                                 QStringLiteral("ポート設定"));
  port->setObjectName(QStringLiteral("popCTIPortConfig"));
  port->setStatusTip(QStringLiteral("CTI機器の接続ポートを設定します"));
  // The caller-ID adapter is not part of this program yet: its commands stay off.
  for (QAction* action : FPopupNumberDisplay->actions()) action->setEnabled(false);

  FPopupReceipt = new QMenu(this);
  FPopupReceipt->setObjectName(QStringLiteral("PopupReceipt"));
  FPopReceiptPrinter =
      FPopupReceipt->addAction(DeviceIcon(QStringLiteral("printer"), 18), QString());
  FPopReceiptPrinter->setObjectName(QStringLiteral("popReceiptPrinter"));
  FPopReceiptPrinter->setData(-1);
  FPopupReceipt->addSeparator();
  FPopReceiptDefaultPrint = FPopupReceipt->addAction(QStringLiteral("標準でレシートを印刷する"));
  FPopReceiptDefaultPrint->setObjectName(QStringLiteral("popReceiptDefaultPrint"));
  FPopReceiptDefaultPrint->setStatusTip(QStringLiteral("精算時のレシート印刷を標準にするかどうか"));
  FPopReceiptDefaultPrint->setCheckable(true);
  QAction* receiptOption = FPopupReceipt->addAction(QStringLiteral("設定..."));
  receiptOption->setObjectName(QStringLiteral("popReceiptOption"));
  // Qt tells of no change of the installed printers: the entry is read again each time
  // the menu opens.
  connect(FPopupReceipt, &QMenu::aboutToShow, this, Guarded([this] {
            UpdateReceiptButton();
            FPopReceiptDefaultPrint->setChecked(
                ReadSetting(ReceiptSettingSection, QStringLiteral("DefaultPrint"), true));
          }));
  connect(FPopReceiptPrinter, &QAction::triggered, this,
          Guarded([this] { SelectReceiptPrinter(); }));
  connect(FPopReceiptDefaultPrint, &QAction::triggered, this, Guarded([this](bool AChecked) {
            if (TCustomIniFile* setting = Context().LocalSetting())
              setting->WriteBool(ReceiptSettingSection, QStringLiteral("DefaultPrint"), AChecked);
          }));
  connect(receiptOption, &QAction::triggered, this,
          Guarded([] { GetSettingDialog().Execute(TSettingSections{ssReceipt}); }));

  FPopupCardReader = new QMenu(this);
  FPopupCardReader->setObjectName(QStringLiteral("PopupCardReader"));
  FPopCardReaderDevice = FPopupCardReader->addAction(QStringLiteral("機器"));
  FPopCardReaderDevice->setObjectName(QStringLiteral("popCardReaderDevice"));
  QAction* cardOption = FPopupCardReader->addAction(QStringLiteral("設定..."));
  cardOption->setObjectName(QStringLiteral("popCardReaderSetting"));
  connect(cardOption, &QAction::triggered, this,
          Guarded([] { GetSettingDialog().Execute(TSettingSections{ssCardReader}); }));

  connect(FButtonCTI, &QToolButton::clicked, this,
          Guarded([this] { ShowDeviceMenu(FButtonCTI, FPopupNumberDisplay); }));
  connect(FButtonReceipt, &QToolButton::clicked, this,
          Guarded([this] { ShowDeviceMenu(FButtonReceipt, FPopupReceipt); }));
  connect(FButtonCardReader, &QToolButton::clicked, this,
          Guarded([this] { ShowDeviceMenu(FButtonCardReader, FPopupCardReader); }));

  TMessageManager::DefaultManager().SubscribeToMessage<TSettingChangeMessageData>(
      this, [this](const void*, const TSettingChangeMessageData& AData) {
        SettingChanged(AData.Section);
      });
}

void TMainForm::SetButtonIcon(QToolButton* AButton, const QString& AName) {
  AButton->setIcon(DeviceIcon(AName, 24));
  AButton->setProperty("iconName", AName);
}

void TMainForm::ShowDeviceMenu(QToolButton* AButton, QMenu* AMenu) {
  AMenu->popup(AButton->mapToGlobal(QPoint(0, 0)));
}

void TMainForm::UpdateDeviceButtons() {
  FExtendedButtons.clear();
  auto place = [this](QToolButton* AButton, bool AOn) {
    AButton->setVisible(AOn);
    if (AOn) FExtendedButtons << AButton;
  };
  const bool cti = ReadSetting(QStringLiteral("NumberDisplay"), QStringLiteral("Enabled"), false);
  place(FButtonCTI, cti);
  if (cti) UpdateCTIButton();
  const bool receipt = ReadSetting(ReceiptSettingSection, QStringLiteral("Enabled"), false);
  place(FButtonReceipt, receipt);
  if (receipt) UpdateReceiptButton();
  const bool cardReader =
      ReadSetting(QStringLiteral("CardReader"), QStringLiteral("Enabled"), false);
  place(FButtonCardReader, cardReader);
  if (cardReader) UpdateCardReaderButton();
  ArrangeDeviceButtons();
}

void TMainForm::ArrangeDeviceButtons() {
  int left = FPanelStatusBar->width();
  const int top = (FPanelStatusBar->height() - DeviceButtonSize) / 2;
  for (QToolButton* button : FExtendedButtons) {
    left -= button->width() + DeviceButtonGap;
    button->move(left, top);
    button->raise();
  }
  // The status text ends before the buttons.
  if (QLayout* layout = FPanelStatusBar->layout()) {
    QMargins margins = layout->contentsMargins();
    margins.setRight(FPanelStatusBar->width() - left + 4);
    if (FExtendedButtons.isEmpty()) margins.setRight(4);
    layout->setContentsMargins(margins);
  }
}

void TMainForm::UpdateCTIButton() {
  // No caller-ID adapter runs in this program yet, so it always reads as unusable.
  SetButtonIcon(FButtonCTI, QStringLiteral("ios-telephone-disabled"));
  FButtonCTI->setToolTip(QStringLiteral("電話着信表示機能は使用できません"));
}

void TMainForm::UpdateReceiptButton() {
  const QString name = ReadSetting(ReceiptSettingSection, QStringLiteral("PrinterName"), QString());
  const int index = name.isEmpty() ? -1 : int(Printers().PrinterNames().indexOf(name));
  if (index < 0) {
    FPopReceiptPrinter->setText(name.isEmpty()
                                    ? QStringLiteral("(レシートプリンタ未設定)")
                                    : QStringLiteral("プリンタが見つかりません:") + name);
    FButtonReceipt->setToolTip(QStringLiteral("レシート印刷は使用できません"));
    SetButtonIcon(FButtonReceipt, QStringLiteral("document-text-disabled"));
  } else {
    FPopReceiptPrinter->setText(name.trimmed());
    FButtonReceipt->setToolTip(QStringLiteral("レシート印刷は利用可能です"));
    SetButtonIcon(FButtonReceipt, QStringLiteral("document-text"));
  }
  FPopReceiptPrinter->setData(index);
}

void TMainForm::UpdateCardReaderButton() {
  SetButtonIcon(FButtonCardReader, QStringLiteral("ipad"));
  // The card system widget, which knows the reader's state, is not part of this program
  // yet; without it the button says no more.
}

void TMainForm::SelectReceiptPrinter() {
  const int index = FPopReceiptPrinter->data().toInt();
  Printers().SetPrinterIndex(index);
  QPrinter printer;
  if (index >= 0) printer.setPrinterName(Printers().PrinterNames().value(index));
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  if (RunModal(dialog) != mrOk) return;
  if (TCustomIniFile* setting = Context().LocalSetting())
    setting->WriteString(ReceiptSettingSection, QStringLiteral("PrinterName"),
                         printer.printerName());
  UpdateReceiptButton();
}

void TMainForm::SettingChanged(const QString& ASection) {
  if (ASection == ReceiptSettingSection) {
    UpdateReceiptButton();
  } else if (ASection == QLatin1String("Device")) {
    UpdateDeviceButtons();
  } else if (ASection == QLatin1String("REQUIRERESTART")) {
    FRestartApplication = true;
    close();
  }
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FPanelStatusBar && AEvent->type() == QEvent::Resize) ArrangeDeviceButtons();
  return QMainWindow::eventFilter(AWatched, AEvent);
}

}  // namespace pelok
