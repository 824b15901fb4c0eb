/*
 * Runs the card reader panel. Slip messages from other screens load a customer record and a print
 * text into the reader object, and the buttons and menu then write, print, clear or eject. In the
 * other direction the reader's state callback moves FState, drives the blink timer and starts the
 * reading of an inserted card. UpdateView derives the whole display from FState, FCardName,
 * FIconOn and the reader's contents, so it has to follow a change to these. FCardReader is only
 * made in FormCreate, which is why the handlers test it first.
 */
#include "ui/front/cardsystemwidget.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "databases/accounts.h"
#include "databases/cardrecords.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/cardreadersettings.h"
#include "devices/carddata.h"
#include "devices/natec.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "lib/placeholders.h"
#include "lib/sliptimeline.h"
#include "ui/common/commondialog.h"
#include "ui/common/settingdialog.h"
#include "ui/front/customeroperationdlg.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Returns a button without a parent; the grid in the constructor gives it one. An empty AText
// selects the icon-only style, so the option button leaves no room for a caption.
QToolButton* CardSystemButton(const char* AName, const QString& AText) {
  auto* button = new QToolButton;
  button->setObjectName(QLatin1String(AName));
  button->setText(AText);
  button->setToolButtonStyle(AText.isEmpty() ? Qt::ToolButtonIconOnly
                                             : Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(18, 18));
  return button;
}

// Gives a null pixmap when there is no resource module, which QLabel shows as an empty picture.
QPixmap CardSystemImage(const QString& AName, int ASize) {
  QPixmap picture;
  if (TResourceModule* resources = ResourceModule()) resources->AttachImage(AName, ASize, picture);
  return picture;
}

// Climbs window by window, because a floating window ends the parent chain that window() follows:
// from each top-level widget it goes on with the window of that widget's parent. Gives nullptr for
// a null widget or when no TMainForm is met.
TMainForm* CardSystemMainForm(const QWidget* AWidget) {
  for (QWidget* widget = AWidget ? AWidget->window() : nullptr; widget;
       widget = widget->parentWidget() ? widget->parentWidget()->window() : nullptr)
    if (auto* form = dynamic_cast<TMainForm*>(widget)) return form;
  return nullptr;
}

}  // namespace

QString CardSystemCaption() {
  return QStringLiteral("カードシステム");
}

// Builds the widgets and the menu only; the reader does not exist yet, so the handlers connected
// here look at FCardReader when they run and not now.
TCardSystemWidget::TCardSystemWidget(QWidget* AParent)
    : TCardSystem(AParent),
      FLabelState(new QLabel),
      FImageIcon(new QLabel),
      FImageState(new QLabel),
      FLabelCardCaption(new QLabel),
      FButtonMake(CardSystemButton("ButtonMake", QStringLiteral("書込"))),
      FButtonEject(CardSystemButton("ButtonEject", QStringLiteral("取出"))),
      FButtonOption(CardSystemButton("ButtonOption", QString())),
      FPopupOption(new QMenu(this)),
      FTimerWait(new QTimer(this)) {
  setObjectName(QStringLiteral("CardSystemWidget"));
  auto* grid = new QGridLayout(ClientArea());
  grid->setContentsMargins(4, 4, 4, 4);
  FLabelState->setObjectName(QStringLiteral("LabelState"));
  FLabelState->setAlignment(Qt::AlignCenter);
  FLabelState->setTextFormat(Qt::PlainText);
  grid->addWidget(FLabelState, 0, 0, 1, 4);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(44, 44);
  FImageIcon->setAlignment(Qt::AlignCenter);
  grid->addWidget(FImageIcon, 1, 0, 2, 1);
  // Over the card icon, at its lower right.
  FImageState->setObjectName(QStringLiteral("ImageState"));
  FImageState->setFixedSize(24, 24);
  // This label is not in the grid, so it needs its parent set by hand. Its 24 pixels placed at 20
  // end at 44, exactly the edge of the card icon.
  FImageState->setParent(FImageIcon);
  FImageState->move(20, 20);
  FLabelCardCaption->setObjectName(QStringLiteral("LabelCardCaption"));
  FLabelCardCaption->setTextFormat(Qt::PlainText);
  grid->addWidget(FLabelCardCaption, 1, 1, 1, 3);
  grid->addWidget(FButtonMake, 2, 1);
  grid->addWidget(FButtonEject, 2, 2);
  FButtonOption->setFixedSize(28, 28);
  grid->addWidget(FButtonOption, 2, 3, Qt::AlignRight);
  grid->setColumnStretch(3, 1);

  FPopupOption->setObjectName(QStringLiteral("PopupOption"));
  // Adds one menu entry and connects it. An empty AHandler gives an entry without a connection,
  // and the returned action lets UpdateView enable or disable it later.
  auto add = [this](QMenu* AMenu, const char* AName, const QString& ACaption,
                    std::function<void()> AHandler) {
    QAction* action = AMenu->addAction(ACaption);
    action->setObjectName(QLatin1String(AName));
    if (AHandler) connect(action, &QAction::triggered, this, Guarded(std::move(AHandler)));
    return action;
  };
  FPopPreview =
      add(FPopupOption, "popPreview", QStringLiteral("印字プレビュー"), [this] { ShowPreview(); });
  FPopData = add(FPopupOption, "popData", QStringLiteral("データ内容"), [this] {
    if (FCardReader) ShowMessage(FCardReader->Data());
  });
  QMenu* util = FPopupOption->addMenu(QStringLiteral("カード操作"));
  util->setObjectName(QStringLiteral("popCardUtil"));
  FPopClearPrint = add(util, "popClearPrint", QStringLiteral("印字クリア"), [this] {
    CardUtility(QStringLiteral("カードの印字を全て消去します。\r\n\r\nよろしいですか？"),
                &TCardReader::Erase);
  });
  FPopDataClear = add(util, "popDataClear", QStringLiteral("データ消去"), [this] {
    CardUtility(QStringLiteral(
                    "カード内に書き込まれているデータを全て消去します。\r\n\r\nよろしいですか？"),
                &TCardReader::Clear);
  });
  FPopFormat = add(util, "popFormat", QStringLiteral("初期化"), [this] {
    CardUtility(QStringLiteral(
                    "カード内のデータをクリアし、印字を全て消去します。\r\n\r\nよろしいですか？"),
                &TCardReader::Format);
  });
  QMenu* device = FPopupOption->addMenu(QStringLiteral("機器操作"));
  device->setObjectName(QStringLiteral("popDevice"));
  // The submenu's own action is kept, since FormCreate changes the caption of the submenu through
  // it.
  FPopDevice = device->menuAction();
  FPopReset = add(device, "popReset", QStringLiteral("リセット"), [this] {
    if (!FCardReader) return;
    // A reset is a close followed by an open with the same argument as in FormCreate.
    FCardReader->Close();
    FCardReader->Open(QString());
  });
  // Neither has an action of its own on this device.
  FPopPrintOnly = add(device, "popPrintOnly", QStringLiteral("印字のみ行う"), {});
  FPopCreaning = add(device, "popCreaning", QStringLiteral("クリーニング"), {});
  FPopDeviceInfo = add(device, "popDeviceInfo", QStringLiteral("機器情報"), [this] {
    if (FCardReader) ShowMessage(FCardReader->DeviceInfo());
  });
  FPopupOption->addSeparator();
  FPopOption = add(FPopupOption, "popOption", QStringLiteral("設定..."),
                   [] { GetSettingDialog().Execute(TSettingSections{ssCardReader}); });

  connect(FButtonMake, &QToolButton::clicked, this, Guarded([this] { ButtonMakeClick(); }));
  connect(FButtonEject, &QToolButton::clicked, this, Guarded([this] { ButtonEjectClick(); }));
  connect(FButtonOption, &QToolButton::clicked, this, Guarded([this] {
            FPopupOption->popup(FButtonOption->mapToGlobal(QPoint(0, FButtonOption->height())));
          }));
  // FIconOn flips at each timeout, so one full blink takes 1200 ms.
  FTimerWait->setInterval(600);
  connect(FTimerWait, &QTimer::timeout, this, Guarded([this] { TimerWaitTimer(); }));
}

TCardSystemWidget::~TCardSystemWidget() {
  FTimerWait->stop();
  // FCardReader is a member and is destroyed only after this body. Its callback captures this, so
  // it is removed first; a state change during the reader's teardown would otherwise reach a
  // widget that is half gone.
  if (FCardReader) FCardReader->OnStateChange = nullptr;
}

// Subscribes to slips, then makes, configures and opens the reader. The closing UpdateView is
// outside the guarded part, so the panel also shows its state when the reader could not be made.
void TCardSystemWidget::FormCreate() {
  TCardSystem::FormCreate();
  SetTitle(CardSystemCaption());
  FState = crsNotActive;
  FLabelCardCaption->clear();
  // The slip subscription ends with the widget.
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      this, [this](const void* ASender, const TSlipMessageData& AData) {
        RunGuarded([&] { SlipMessage(ASender, AData); });
      });
  // A reader that cannot be made or opened leaves the widget without a device
  // ("使用できません"); why is shown once.
  RunGuarded([this] {
    FCardReader = CreateCardReader(ReadCardReaderSettings(LocalSetting()).Type);
    // Attached before Open, so that a state change raised while opening already arrives at
    // ReaderStateChange.
    FCardReader->OnStateChange = [this](TCardReader*, TCardReaderState ANewState) {
      ReaderStateChange(ANewState);
    };
    LocalSetting().ReadSectionValues(CardReaderSection(), FCardReader->Settings());
    // The throw skips Open but leaves FCardReader set. A non-null reader therefore does not mean a
    // working device; FState tells that.
    if (FCardReader->LibraryVersion() == QLatin1String("UNLOAD"))
      throw EApplicationError(
          QStringLiteral("カードライブラリをロードできませんでした\r\nカード機器は使用できません"));
    // A failure to open ends here without a message, unlike the load failure above, which leaves
    // through the outer guard.
    try {
      FCardReader->Open(QString());
      FPopDevice->setText(CardReaderDeviceCaption(*FCardReader));
      FPopDevice->setEnabled(false);
    } catch (const std::exception&) {
      // Without the device the widget says so; the menu stays usable.
    }
  });
  UpdateView();
}

void TCardSystemWidget::InitControls() {
  TCardSystem::InitControls();
  for (auto [button, name] :
       {std::pair{FButtonMake, "flash"}, {FButtonEject, "eject"}, {FButtonOption, "list29"}}) {
    button->setIcon(NamedIcon(QLatin1String(name)));
  }
  FImageIcon->setPixmap(CardSystemImage(QStringLiteral("ipad"), 32));
  FTimerWait->stop();
  UpdateView();
}

// Takes over the reader's new state. FState is stored before BeginWait or ReadCard is called, and
// UpdateView reads FState and not ANewState, so if one of these calls leads back here, the display
// still ends on the latest state.
void TCardSystemWidget::ReaderStateChange(TCardReaderState ANewState) {
  FState = ANewState;
  if (FState == crsWaitForCard || FState == crsProcessing)
    FTimerWait->start();
  else
    FTimerWait->stop();
  // Each state starts in the visible phase of the blink, so an icon is not left hidden when the
  // timer stops.
  FIconOn = true;
  // The name belongs to the card that was inserted before; ReadCard sets it again for a new one.
  FCardName.clear();
  if (FState == crsActive)
    FCardReader->BeginWait();
  else if (FState == crsCardInserted)
    ReadCard();
  UpdateView();
}

// Works without a reader too, and is called on each timer tick, so it only derives the display and
// changes no state of its own.
void TCardSystemWidget::UpdateView() {
  QString state;
  QString image;
  switch (FState) {
    case crsNotActive:
      state = QStringLiteral("使用できません");
      image = QStringLiteral("close");
      break;
    case crsActive:
      state = QStringLiteral("動作中です");
      break;
    case crsWaitForCard:
      state = QStringLiteral("カードを挿入してください");
      break;
    case crsCancelWait:
      // Keeps the text of the state before, read back from the label; only the small image changes
      // to the cross.
      state = FLabelState->text();
      image = QStringLiteral("close");
      break;
    case crsCardInserted:
      // For a blank card this gives "カード有り(新しいカード)". The brackets are empty until ReadCard has set
      // the name.
      state = QStringLiteral("カード有り") + QLatin1Char('(') + FCardName + QLatin1Char(')');
      image = QStringLiteral("checkmark");
      break;
    case crsCardOnSlot:
      state = QStringLiteral("カードを取り出してください");
      break;
    case crsProcessing:
      state = QStringLiteral("処理中です...");
      image = QStringLiteral("android-sync");
      break;
  }
  FLabelState->setText(state);
  FImageState->setPixmap(image.isEmpty() ? QPixmap() : CardSystemImage(image, 24));
  // While processing, the small image blinks. While waiting for a card it is the card icon below
  // that blinks instead.
  FImageState->setVisible(!image.isEmpty() && (FState != crsProcessing || FIconOn));
  FImageIcon->setPixmap(FState == crsWaitForCard && !FIconOn
                            ? QPixmap()
                            : CardSystemImage(QStringLiteral("ipad"), 32));
  const bool inserted = FState == crsCardInserted;
  // Writing needs a card, a print text and a customer record. ReadCard clears the print lines, so
  // after a card is read the button stays disabled until a slip message fills them again, even
  // though the data read may itself be a valid customer record.
  FButtonMake->setEnabled(inserted && FCardReader && FCardReader->PrintLines().Count() > 0 &&
                          RecordWritable());
  FButtonEject->setEnabled(inserted);
  for (QAction* action : {FPopClearPrint, FPopDataClear, FPopFormat}) action->setEnabled(inserted);
  // The capabilities are a bit set, and CardReaderCap gives the bit to test.
  FPopCreaning->setEnabled(FCardReader &&
                           (FCardReader->CardReaderCaps() & CardReaderCap(crcCreaning)) != 0);
}

void TCardSystemWidget::TimerWaitTimer() {
  FIconOn = !FIconOn;
  UpdateView();
}

// Decodes what the reader holds at the moment, be it the record from SlipMessage or the data of a
// card just read. Data that fails to decode, is not valid or is of another kind gives false.
bool TCardSystemWidget::RecordWritable() const {
  if (!FCardReader) return false;
  TCardData data;
  return DecodeCardData(FCardReader->Data(), data) && data.Status == csValid &&
         data.Kind == ckCustomerCard;
}

void TCardSystemWidget::SlipMessage(const void* ASender, const TSlipMessageData& AData) {
  // ReadCard sends its message with this widget as the sender. Handling it here would replace the
  // record just read from the card.
  if (ASender == this || !FCardReader) return;
  TPelokDatabase& db = Database();
  // The face print: each card placeholder with its value for the slip.
  TStringList words;
  ReplaceManager().GetWords(TReplaceCategories{rcCard}, words, QStringLiteral("="));
  // Fills in the values for the words collected above, so it has to run before ReplaceCardTags
  // uses the list.
  db.GetSlipParams(AData.SlipKey, words);
  const QString text =
      ReplaceCardTags(ReadCardSystemSettings(ApplicationSetting()).PrintLines, &words);
  FCardReader->PrintLines().SetText(text);
  // The record of the slip's customer, issued by this shop.
  TCardData data;
  data.Header = CardHeader;
  data.Version = 2;
  data.Kind = ckCustomerCard;
  data.CompanyID = Account().CompanyID();
  // The customer's shop and number come from the slip, while the shop that issues the card is the
  // account's own; the two shops can differ. A slip without a customer still gets a record, which
  // RecordWritable then refuses.
  SelectSlipCustomerNumbers(db, AData.SlipKey, data.ShopID, data.CustomerID);
  data.IssuedShopID = Account().ShopID();
  FCardReader->SetData(EncodeCardData(data));
  FLabelCardCaption->setText(AData.CustomerName);
  // The print lines and the data have changed, and the write button depends on both.
  UpdateView();
}

// Reads the inserted card, names it and, for a member of this company, goes on to today's slip or
// to the operation dialog. Called from ReaderStateChange, whose last UpdateView shows the name
// after the early returns.
void TCardSystemWidget::ReadCard() {
  // Drops the print text of an earlier slip, so that it cannot be printed on the card just put in.
  FCardReader->PrintLines().Clear();
  FCardReader->Read();
  TCardData data;
  // The return value is not needed: the tests below go by data.Status.
  DecodeCardData(FCardReader->Data(), data);
  if (data.Status == csBlank) {
    FCardName = QStringLiteral("新しいカード");
    return;
  }
  TPelokDatabase& db = Database();
  // Only a customer card of this company whose customer lives is a member card here.
  std::unique_ptr<TCustomer> customer;
  // A card that fails one of these tests leaves customer null, so it ends as "不明なカード" just like
  // the card of a deleted customer.
  if (data.Status == csValid && data.Kind == ckCustomerCard &&
      data.CompanyID == Account().CompanyID())
    customer = db.LoadCustomer(data.CustomerKey);
  if (!customer || customer->Deleted()) {
    FCardName = QStringLiteral("不明なカード");
    return;
  }
  const QString key = data.CustomerKey;
  const QString name = db.GetCustomerName(key, false);
  FCardName = name + QStringLiteral("様のカード");
  // Shown now, because the dialog below runs before the caller gets to its own UpdateView.
  UpdateView();
  // With a slip of today the other screens are told to show it, and the dialog is not opened.
  const QString slipKey = db.FindCustomerSlip(key, Date());
  if (!slipKey.isEmpty()) {
    TSlipMessageData message;
    message.MessageKind = smkUpdated;
    message.ShopKey = Account().ShopKey();
    message.SlipKey = slipKey;
    message.Date = Date();
    message.CustomerKey = key;
    message.CustomerName = name;
    // The sender is the same pointer that SlipMessage compares with, which is how the widget
    // recognizes its own message.
    TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this), message);
    return;
  }
  TCustomerOperationDlg& dialog = GetCustomerOperationDlg();
  dialog.SetContext(&Context());
  dialog.SetCustomerKey(key);
  const TCustomerSelectResult result = dialog.ExecuteOperation();
  TMainForm* main = CardSystemMainForm(this);
  // Without a main window above this widget the choice made in the dialog has no further effect.
  if (!main) return;
  // The main window's own runs, as its search starts them.
  if (result == csrVisit)
    main->VisitFromSearch(key);
  else if (result == csrEdit)
    main->EditFromSearch(key);
}

// Uses FCardReader without a test, so callers check it before. The upright layout needs both the
// crcLotation bit and print style 2 or 3: style 3 on a reader without the bit gives false.
TConfirmCardParam TCardSystemWidget::ConfirmParam(bool APreviewOnly) const {
  TConfirmCardParam param;
  param.CardName = FCardName;
  param.PrintString = FCardReader->PrintLines().Text();
  const TCardReaderSettings settings = ReadCardReaderSettings(LocalSetting());
  param.HideNextTime = settings.HideConfirm;
  param.PreviewOnly = APreviewOnly;
  const int style = settings.PrintStyle;
  param.IsVertical = (FCardReader->CardReaderCaps() & CardReaderCap(crcLotation)) != 0 &&
                     (style == 2 || style == 3);
  return param;
}

// Repeats the button's check on the record, since the method is public and can be called without
// the button. Cancelling the confirmation leaves the card as it was; otherwise the data is
// written, then the face is printed, then the card is ejected.
void TCardSystemWidget::ButtonMakeClick() {
  if (!FCardReader || !RecordWritable()) return;
  TConfirmCardParam param = ConfirmParam(false);
  // With the confirmation switched off in the settings, the dialog is not called at all.
  if (!param.HideNextTime && !TCommonDlg::ExecuteConfirmCard(param)) return;
  FCardReader->SetState(crsProcessing);
  FCardReader->Write();
  FCardReader->Print();
  ButtonEjectClick();
}

// The common end of writing and of the card utilities. A Natec reader starts its eject check in
// place of a plain Eject; in both cases the state then asks the user to take the card. Only the
// caption is cleared here, not the reader's record or print lines.
void TCardSystemWidget::ButtonEjectClick() {
  if (!FCardReader) return;
  if (auto* natec = dynamic_cast<TNatecCardReader*>(FCardReader.get()))
    natec->StartEjectCheck();
  else
    FCardReader->Eject();
  FCardReader->SetState(crsCardOnSlot);
  FLabelCardCaption->clear();
}

// Shared by erase, clear and format, which differ in the question and in the reader method passed
// as a member pointer. An answer other than Yes leaves the card alone.
void TCardSystemWidget::CardUtility(const QString& AQuestion, void (TCardReader::*AOperation)()) {
  if (!FCardReader) return;
  if (MessageDlg(AQuestion, mtConfirmation, mbYes | mbCancel) != mrYes) return;
  (FCardReader.get()->*AOperation)();
  ButtonEjectClick();
}

// Shows the confirmation dialog in its preview form; its result is ignored because nothing is
// written afterwards.
void TCardSystemWidget::ShowPreview() {
  if (!FCardReader) return;
  TConfirmCardParam param = ConfirmParam(true);
  TCommonDlg::ExecuteConfirmCard(param);
}

}  // namespace pelok
