// The main window's device buttons and its answers to setting changes.

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <optional>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/cardreadersettings.h"
#include "databases/settings/numberdisplaysettings.h"
#include "databases/settings/receiptsettings.h"
#include "devices/cti.h"
#include "lib/messages.h"
#include "ui/common/cardsystem.h"
#include "ui/common/commondialog.h"
#include "ui/common/numberdisplay.h"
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
// The message name the settings dialog sends after the receipt page's save.
const QString ReceiptSettingSection = QStringLiteral("Receipt");

// A section's defaults stand while there is no settings file.
TReceiptSettings ReceiptSettingsOf(const TCustomIniFile* AIni) {
  return AIni ? ReadReceiptSettings(*AIni) : TReceiptSettings();
}
TNumberDisplaySettings NumberDisplaySettingsOf(const TCustomIniFile* AIni) {
  return AIni ? ReadNumberDisplaySettings(*AIni) : TNumberDisplaySettings();
}

// The button starts hidden, and UpdateDeviceButtons decides later whether it shows. Its size is
// fixed at once because ArrangeDeviceButtons counts with width() and no layout ever sizes it. The
// parent owns it.
QToolButton* NewDeviceButton(QWidget* AParent, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setAutoRaise(true);
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(DeviceButtonSize, DeviceButtonSize);
  button->hide();
  return button;
}

}  // namespace

// Runs once the status bar exists and before any of the Update methods below, which use these
// buttons and menu entries without a null check. The menus belong to the window, the buttons to
// the bar.
void TMainForm::CreateDeviceButtons() {
  // Placed by hand from the bar's right edge (ArrangeDeviceButtons), not by the bar's
  // layout.
  FButtonCTI = NewDeviceButton(FPanelStatusBar, "ButtonCTI");
  FButtonCTI->setStatusTip(QStringLiteral("電話着信表示機能の状態を表示します"));
  FButtonReceipt = NewDeviceButton(FPanelStatusBar, "ButtonReceipt");
  FButtonCardReader = NewDeviceButton(FPanelStatusBar, "ButtonCardReader");
  // Resizing the bar reaches eventFilter, which places the buttons again; without this they would
  // stay at their old distance from the left edge.
  FPanelStatusBar->installEventFilter(this);

  FPopupNumberDisplay = new QMenu(this);
  FPopupNumberDisplay->setObjectName(QStringLiteral("PopupNumberDisplay"));
  FPopCTIActive = FPopupNumberDisplay->addAction(QStringLiteral("アクティブ"));
  FPopCTIActive->setObjectName(QStringLiteral("popCTIActive"));
  // Qt flips the check mark by itself on a click, before triggered is sent. UpdateCTIButton then
  // sets it back to the adapter's real state.
  FPopCTIActive->setCheckable(true);
  FPopupNumberDisplay->addSeparator();
  FPopCTILast = FPopupNumberDisplay->addAction(QStringLiteral("前回の着信"));
  FPopCTILast->setObjectName(QStringLiteral("popCTILast"));
  FPopCTILast->setStatusTip(QStringLiteral("前回着信時の画面を表示します"));
  QAction* history = FPopupNumberDisplay->addAction(NamedIcon(QStringLiteral("list29"), 18),
                                                    QStringLiteral("着信履歴"));
  history->setObjectName(QStringLiteral("popCTIHistory"));
  history->setStatusTip(QStringLiteral("電話着信の履歴を表示します"));
  FPopupNumberDisplay->addSeparator();
  QAction* port = FPopupNumberDisplay->addAction(NamedIcon(QStringLiteral("gear-a"), 18),
                                                 QStringLiteral("ポート設定"));
  port->setObjectName(QStringLiteral("popCTIPortConfig"));
  port->setStatusTip(QStringLiteral("CTI機器の接続ポートを設定します"));
  // 前回の着信 only once the pop-up has slid in.
  connect(FPopupNumberDisplay, &QMenu::aboutToShow, this, Guarded([this] {
            FPopCTILast->setEnabled(FNumberDisplay && FNumberDisplay->DisplayCount() > 0);
          }));
  connect(FPopCTIActive, &QAction::triggered, this, Guarded([this] { ActivateCTI(); }));
  connect(FPopCTILast, &QAction::triggered, this, Guarded([this] {
            if (FNumberDisplay && FNumberDisplay->DisplayCount() > 0) FNumberDisplay->Slide();
          }));
  connect(history, &QAction::triggered, this,
          Guarded([this] { ShowChildForm(QStringLiteral("TCallLogViewerForm")); }));
  connect(port, &QAction::triggered, this, Guarded([this] { ConfigureCTIPort(); }));

  FPopupReceipt = new QMenu(this);
  FPopupReceipt->setObjectName(QStringLiteral("PopupReceipt"));
  FPopReceiptPrinter =
      FPopupReceipt->addAction(NamedIcon(QStringLiteral("printer"), 18), QString());
  FPopReceiptPrinter->setObjectName(QStringLiteral("popReceiptPrinter"));
  // -1 stands for no usable printer. UpdateReceiptButton stores the position in the printer list
  // here, and SelectReceiptPrinter reads it back.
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
            // setChecked does not emit triggered, so showing the stored value does not write it
            // back to the settings.
            FPopReceiptDefaultPrint->setChecked(
                ReceiptSettingsOf(Context().LocalSetting()).DefaultPrint);
          }));
  connect(FPopReceiptPrinter, &QAction::triggered, this,
          Guarded([this] { SelectReceiptPrinter(); }));
  connect(FPopReceiptDefaultPrint, &QAction::triggered, this, Guarded([this](bool AChecked) {
            // Only DefaultPrint is filled from the click; the other fields hold defaults, not the
            // stored settings, so this record must not go to a writer of the whole section.
            TReceiptSettings receipt;
            receipt.DefaultPrint = AChecked;
            if (TCustomIniFile* setting = Context().LocalSetting())
              WriteReceiptDefaultPrint(*setting, receipt);
          }));
  // Nothing is refreshed here: saving the receipt page sends the "Receipt" message, which
  // SettingChanged answers.
  connect(receiptOption, &QAction::triggered, this,
          Guarded([] { GetSettingDialog().Execute(TSettingSections{ssReceipt}); }));

  FPopupCardReader = new QMenu(this);
  FPopupCardReader->setObjectName(QStringLiteral("PopupCardReader"));
  FPopCardReaderDevice = FPopupCardReader->addAction(QStringLiteral("機器"));
  FPopCardReaderDevice->setObjectName(QStringLiteral("popCardReaderDevice"));
  // The reader may have been opened or closed since the button was placed.
  connect(FPopupCardReader, &QMenu::aboutToShow, this,
          Guarded([this] { UpdateCardReaderButton(); }));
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

  // The sender is ignored; the section name alone decides what SettingChanged does.
  TMessageManager::DefaultManager().SubscribeToMessage<TSettingChangeMessageData>(
      this, [this](const void*, const TSettingChangeMessageData& AData) {
        SettingChanged(AData.Section);
      });
}

void TMainForm::SetButtonIcon(QToolButton* AButton, const QString& AName) {
  AButton->setIcon(NamedIcon(AName, 24));
  AButton->setProperty("iconName", AName);
}

// The menu's top left corner goes to the button's, and Qt shifts it where it would leave the
// screen. popup() returns at once; the aboutToShow handlers have run by the time the menu is
// visible, so its entries are fresh.
void TMainForm::ShowDeviceMenu(QToolButton* AButton, QMenu* AMenu) {
  AMenu->popup(AButton->mapToGlobal(QPoint(0, 0)));
}

// Builds the list of visible buttons anew, so it can be called again after every settings change.
// The order of the place calls is the order from the right edge, and a button that is off leaves
// no hole: with the caller-ID adapter off, the receipt button becomes the rightmost.
void TMainForm::UpdateDeviceButtons() {
  FExtendedButtons.clear();
  auto place = [this](QToolButton* AButton, bool AOn) {
    AButton->setVisible(AOn);
    if (AOn) FExtendedButtons << AButton;
  };
  const bool cti = NumberDisplaySettingsOf(Context().LocalSetting()).Enabled;
  place(FButtonCTI, cti);
  if (cti) UpdateCTIButton();
  const bool receipt = ReceiptSettingsOf(Context().LocalSetting()).Enabled;
  place(FButtonReceipt, receipt);
  if (receipt) UpdateReceiptButton();
  // Without a settings file the card reader counts as off, whereas the two devices above follow
  // the defaults of their settings records.
  const bool cardReader =
      Context().LocalSetting() && ReadCardReaderSettings(*Context().LocalSetting()).Enabled;
  place(FButtonCardReader, cardReader);
  if (cardReader) UpdateCardReaderButton();
  // Comes last, since it places just the buttons gathered in the list above.
  ArrangeDeviceButtons();
}

// Walks leftwards from the bar's right edge, each button taking its width plus the gap. In a bar
// 1000 wide and 40 high, two buttons land at x = 956 and 912, y = 2, and the layout's right margin
// becomes 1000 - 912 + 4 = 92. With no buttons the margin is 4.
void TMainForm::ArrangeDeviceButtons() {
  int left = FPanelStatusBar->width();
  const int top = (FPanelStatusBar->height() - DeviceButtonSize) / 2;
  for (QToolButton* button : FExtendedButtons) {
    left -= button->width() + DeviceButtonGap;
    button->move(left, top);
    // The layout does not know these buttons, so its own widgets could otherwise lie over them.
    button->raise();
  }
  // The status text ends before the buttons.
  if (QLayout* layout = FPanelStatusBar->layout()) {
    // Just the right margin is replaced; the other three keep what the layout was given.
    QMargins margins = layout->contentsMargins();
    margins.setRight(FPanelStatusBar->width() - left + 4);
    if (FExtendedButtons.isEmpty()) margins.setRight(4);
    layout->setContentsMargins(margins);
  }
}

void TMainForm::UpdateCTIButton() {
  // The pop-up may not be made yet, as its creation can be left until after the first paint, or
  // may be gone. Either counts as not active.
  const bool active = FNumberDisplay && FNumberDisplay->CTI().Active();
  SetButtonIcon(FButtonCTI, active ? QStringLiteral("ios-telephone")
                                   : QStringLiteral("ios-telephone-disabled"));
  FButtonCTI->setToolTip(active ? QStringLiteral("電話着信表示機能は動作中です")
                                : QStringLiteral("電話着信表示機能は使用できません"));
  FPopCTIActive->setChecked(active);
}

void TMainForm::ActivateCTI() {
  // An active adapter is never switched off from here. A port that does not open reaches
  // the program's handler; the button shows the state either way.
  const auto refresh = qScopeGuard([this] { UpdateCTIButton(); });
  // Choosing the entry while the adapter is active changes nothing: Qt has removed the check mark,
  // and the guard above puts it back.
  if (FNumberDisplay && !FNumberDisplay->CTI().Active()) FNumberDisplay->CTI().SetActive(true);
}

void TMainForm::ConfigureCTIPort() {
  QString port = NumberDisplaySettingsOf(Context().LocalSetting()).Port;
  // The box starts with the stored port and puts the answer into the same variable. Cancelling
  // leaves both the setting and the adapter as they were. The text is taken as typed, without a
  // check of its form.
  if (!InputQuery(QStringLiteral("ポート設定"),
                  QStringLiteral("CTI機器の接続ポートを入力してください( 例: COM3 )"), port))
    return;
  if (TCustomIniFile* setting = Context().LocalSetting()) WriteNumberDisplayPort(*setting, port);
  // An adapter already active moves to the new port at once; activating reads the port
  // from the setting just written.
  const auto refresh = qScopeGuard([this] { UpdateCTIButton(); });
  if (FNumberDisplay && FNumberDisplay->CTI().Active()) FNumberDisplay->CTI().SetPort(port);
  // Starts an adapter that was idle. For one that has just moved to the new port this merely
  // refreshes the button.
  ActivateCTI();
}

// Looks the stored printer name up among the installed ones and shows the result in the button and
// the menu entry. With printers A and B, a stored "B" gives index 1; an empty name and an
// uninstalled "C" both give -1, but with different menu texts.
void TMainForm::UpdateReceiptButton() {
  const QString name = ReceiptSettingsOf(Context().LocalSetting()).PrinterName;
  const int index = name.isEmpty() ? -1 : int(Printers().PrinterNames().indexOf(name));
  if (index < 0) {
    FPopReceiptPrinter->setText(name.isEmpty()
                                    ? QStringLiteral("(レシートプリンタ未設定)")
                                    : QStringLiteral("プリンタが見つかりません:") + name);
    FButtonReceipt->setToolTip(QStringLiteral("レシート印刷は使用できません"));
    SetButtonIcon(FButtonReceipt, QStringLiteral("document-text-disabled"));
  } else {
    // Trimmed for display only; the lookup above compares the name exactly as stored.
    FPopReceiptPrinter->setText(name.trimmed());
    FButtonReceipt->setToolTip(QStringLiteral("レシート印刷は利用可能です"));
    SetButtonIcon(FButtonReceipt, QStringLiteral("document-text"));
  }
  // The index fits the printer list as it was just read, which is why the menu runs this method
  // again before each opening.
  FPopReceiptPrinter->setData(index);
}

// The icon is the same in either state; the tool tip tells them apart. Without a card system the
// tool tip and the device entry keep their earlier texts, and without a reader the entry alone
// does.
void TMainForm::UpdateCardReaderButton() {
  SetButtonIcon(FButtonCardReader, QStringLiteral("ipad"));
  const TCardSystem* cardSystem = GetWidgetManager().FindClass<TCardSystem>();
  if (!cardSystem) return;
  FButtonCardReader->setToolTip(cardSystem->State() != crsNotActive
                                    ? QStringLiteral("カードリーダ動作中")
                                    : QStringLiteral("カードリーダは使用できません"));
  if (const TCardReader* reader = cardSystem->CardReader())
    FPopCardReaderDevice->setText(CardReaderDeviceCaption(*reader));
}

void TMainForm::SelectReceiptPrinter() {
  const int index = FPopReceiptPrinter->data().toInt();
  Printers().SetPrinterIndex(index);
  // The installed printer now in use is offered first. An index of -1, or one past the end of a
  // list that has shrunk, gives an empty name.
  const std::optional<QString> name =
      ChooseReceiptPrinter(this, index >= 0 ? Printers().PrinterNames().value(index) : QString());
  // No value means that nothing was chosen, so the stored printer stays.
  if (!name) return;
  TReceiptSettings receipt;
  receipt.PrinterName = *name;
  if (TCustomIniFile* setting = Context().LocalSetting())
    WriteReceiptPrinterName(*setting, receipt);
  // Reads the name back from the settings, so without a settings file the button goes on showing
  // the default state.
  UpdateReceiptButton();
}

// Section names are compared exactly, and unknown ones are ignored. "Receipt" redraws the receipt
// button but does not show or hide it; that takes "Device", which rebuilds the whole row.
void TMainForm::SettingChanged(const QString& ASection) {
  if (ASection == ReceiptSettingSection) {
    UpdateReceiptButton();
  } else if (ASection == QLatin1String("Device")) {
    UpdateDeviceButtons();
  } else if (ASection == QLatin1String(ShopChangedSection)) {
    UpdateShopName();
  } else if (ASection == QLatin1String("REQUIRERESTART")) {
    // Set before close(), because closing runs at once and reads this flag to decide on the
    // restart.
    FRestartApplication = true;
    close();
  }
}

void TMainForm::UpdateShopName() {
  // Before the label exists, or without a database, the call does nothing and the present text
  // stays.
  if (FLabelShopName && Context().Database())
    FLabelShopName->setText(Database().GetShopName(Account().ShopKey(), true));
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The bar already has its new width when this event arrives. The event is not swallowed here, so
  // the bar still handles its own resize afterwards.
  if (AWatched == FPanelStatusBar && AEvent->type() == QEvent::Resize) ArrangeDeviceButtons();
  return QMainWindow::eventFilter(AWatched, AEvent);
}

}  // namespace pelok
