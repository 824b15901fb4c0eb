/*
 * Shows the booked cash of the workstation's shop beside the cash last counted, and lets staff
 * book money in and out. Both figures come from the database through RefreshCash and
 * RefreshRealCash and end in SetCash and SetRealCash, which each redo the difference, so the
 * labels agree whichever figure arrives first. A reload is started by InitControls, a cash message
 * or the minute timer. The entry buttons fill a local record, run a shared editor on it and
 * refresh after a successful save. FEnabledOpen decides what the two right-hand buttons do, so
 * their icons, menu and click handlers have to change together.
 */
#include "ui/front/cashregisterwidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/cashbookstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/cashbooksettings.h"
#include "databases/settings/cashdrawersettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/coincounts.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "lib/shopdays.h"
#include "ui/front/cashitemeditor.h"
#include "ui/front/coincounteditor.h"
#include "ui/front/frontscreens.h"
#include "ui/front/tilldrawer.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

TCashRegisterWidget::TCashRegisterWidget(QWidget* AParent) : TCustomWidget(AParent) {
  setObjectName(QStringLiteral("CashRegisterWidget"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FPanelCash = new QLabel(ClientArea());
  FPanelCash->setObjectName(QStringLiteral("PanelCash"));
  FPanelCash->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FPanelCash->setLineWidth(2);
  FPanelCash->setAlignment(Qt::AlignCenter);
  FPanelCash->setMinimumHeight(34);
  layout->addWidget(FPanelCash);

  auto* tool = new QWidget(ClientArea());
  tool->setObjectName(QStringLiteral("PanelCashRegTool"));
  auto* toolLayout = new QHBoxLayout(tool);
  toolLayout->setContentsMargins(0, 2, 0, 2);
  toolLayout->setSpacing(2);
  // Buttons made without a caption show just their icon, which InitControls attaches later; the
  // order of the calls below is the order on screen.
  auto button = [tool, toolLayout](const char* AName, const QString& ACaption) {
    auto* result = new QToolButton(tool);
    result->setObjectName(QLatin1String(AName));
    result->setText(ACaption);
    result->setToolButtonStyle(ACaption.isEmpty() ? Qt::ToolButtonIconOnly
                                                  : Qt::ToolButtonTextBesideIcon);
    result->setMinimumHeight(28);
    toolLayout->addWidget(result);
    return result;
  };
  FButtonIn = button("ButtonIn", QStringLiteral("入金"));
  FButtonOut = button("ButtonOut", QStringLiteral("出金"));
  FButtonOpenDrawer = button("ButtonOpenDrawer", QString());
  FButtonOption = button("ButtonOption", QString());
  toolLayout->addStretch(1);
  layout->addWidget(tool);

  FPanelReal = new QWidget(ClientArea());
  FPanelReal->setObjectName(QStringLiteral("PanelReal"));
  auto* realLayout = new QVBoxLayout(FPanelReal);
  realLayout->setContentsMargins(0, 0, 8, 0);
  realLayout->setSpacing(0);
  FLabelRealMoney = new QLabel(FPanelReal);
  FLabelRealMoney->setObjectName(QStringLiteral("LabelRealMoney"));
  FLabelRealMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabelDiff = new QLabel(FPanelReal);
  FLabelDiff->setObjectName(QStringLiteral("LabelDiff"));
  FLabelDiff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabelDiff->setStyleSheet(QStringLiteral("color: red;"));
  realLayout->addWidget(FLabelRealMoney);
  realLayout->addWidget(FLabelDiff);
  // Stays hidden until ShowDifference sees a counted amount above zero.
  FPanelReal->setVisible(false);
  layout->addWidget(FPanelReal, 1);

  FPopupCashIn = new QMenu(this);
  FPopupCashIn->setObjectName(QStringLiteral("PopupCashIn"));
  // The tag is what PopAddMorningClick chooses by, and the order of creation matters too:
  // InitControls reaches these two actions by index to give them their icons.
  for (int tag : {0, 1}) {
    QAction* item =
        FPopupCashIn->addAction(tag == 0 ? QStringLiteral("朝釣銭") : QStringLiteral("入金"));
    item->setObjectName(tag == 0 ? QStringLiteral("popAddMorning") : QStringLiteral("popAddIn"));
    SetObjectTag(item, tag);
    connect(item, &QAction::triggered, this, Guarded([this, tag] { PopAddMorningClick(tag); }));
  }
  FPopupOption = new QMenu(this);
  FPopupOption->setObjectName(QStringLiteral("PopupOption"));
  FPopInputCoinCount = FPopupOption->addAction(QStringLiteral("実際のレジ金を入力"));
  FPopInputCoinCount->setObjectName(QStringLiteral("popInputCoinCount"));
  FPopCashlist = FPopupOption->addAction(QStringLiteral("入出金一覧"));
  FPopCashlist->setObjectName(QStringLiteral("popCashlist"));
  connect(FPopInputCoinCount, &QAction::triggered, this,
          Guarded([this] { PopInputCoinCountClick(); }));
  connect(FPopCashlist, &QAction::triggered, this, Guarded([this] { PopCashlistClick(); }));

  FButtonIn->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonIn->setMenu(FPopupCashIn);
  connect(FButtonIn, &QToolButton::clicked, this, Guarded([this] { ButtonInClick(); }));
  connect(FButtonOut, &QToolButton::clicked, this, Guarded([this] { ButtonOutClick(); }));
  connect(FButtonOpenDrawer, &QToolButton::clicked, this,
          Guarded([this] { ButtonOpenDrawerClick(); }));
  connect(FButtonOption, &QToolButton::clicked, this, Guarded([this] { ButtonOptionClick(); }));
  // Open mode's look until the settings say otherwise (FormCreate).
  FEnabledOpen = true;
  // This wiring matches the flag set just above. SetEnabledOpen returns early on an unchanged
  // value, so flag and wiring must start out in step, or the first switch would leave the button
  // half changed.
  FButtonOption->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonOption->setMenu(FPopupOption);

  // 60000 ms is one minute. The timer is started in InitControls and not here, because each tick
  // reads the database.
  FTimerRefresh.setInterval(60000);
  connect(&FTimerRefresh, &QTimer::timeout, this, Guarded([this] { TimerRefreshTimer(); }));
}

TCashRegisterWidget::~TCashRegisterWidget() = default;

void TCashRegisterWidget::AttachIcon(QToolButton* AButton, const QString& AName) {
  // Without a resource module the button simply stays without an icon.
  if (TResourceModule* resources = ResourceModule()) resources->AttachButton(AName, 18, AButton);
}

void TCashRegisterWidget::InitControls() {
  TCustomWidget::InitControls();
  AttachIcon(FButtonIn, QStringLiteral("plus"));
  AttachIcon(FButtonOut, QStringLiteral("minus"));
  AttachIcon(FButtonOpenDrawer, QStringLiteral("eject"));
  AttachIcon(FButtonOption, QStringLiteral("checkmark"));
  FPopCashlist->setIcon(NamedIcon(QStringLiteral("money10")));
  FPopInputCoinCount->setIcon(NamedIcon(QStringLiteral("checkmark")));
  // Index 0 is the morning change and 1 the other income, as the constructor adds them; an action
  // inserted before them would shift the icons.
  const QList<QAction*> cashIn = FPopupCashIn->actions();
  cashIn[0]->setIcon(NamedIcon(QStringLiteral("money10")));
  cashIn[1]->setIcon(NamedIcon(QStringLiteral("plus")));
  QFont font = FPanelCash->font();
  // The size is set for the standard font: it grows with a larger one to stand out as much.
  SetPointSizeAt96Dpi(font,
                      TUIUtils::FontScaled(ReadCashRegisterSettings(LocalSetting()).CashFontSize));
  font.setBold(true);
  FPanelCash->setFont(font);
  // Both figures are loaded once here, since the first timer tick comes a full minute after the
  // start.
  RefreshCash();
  RefreshRealCash();
  FTimerRefresh.start();
}

void TCashRegisterWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetTitle(QStringLiteral("キャッシュレジ"));
  SetEnabledOpen(ReadCashRegisterSettings(LocalSetting()).EnabledOpen);
  // Cash written anywhere reloads the widget; the subscription ends with the widget.
  TMessageManager::DefaultManager().SubscribeToMessage<TCashMessageData>(
      this, [this](const void*, const TCashMessageData&) {
        RefreshCash();
        RefreshRealCash();
      });
}

void TCashRegisterWidget::SetEnabledOpen(bool AValue) {
  // Nothing to rewire when the mode stays the same. The constructor sets up open mode, so a
  // setting of true ends here and false does the switch below.
  if (AValue == FEnabledOpen) return;
  FEnabledOpen = AValue;
  if (AValue) {
    AttachIcon(FButtonOpenDrawer, QStringLiteral("eject"));
    AttachIcon(FButtonOption, QStringLiteral("more"));
    FButtonOption->setPopupMode(QToolButton::MenuButtonPopup);
    FButtonOption->setMenu(FPopupOption);
  } else {
    AttachIcon(FButtonOpenDrawer, QStringLiteral("checkmark"));
    AttachIcon(FButtonOption, QStringLiteral("list29"));
    // In count mode a click opens the cash list directly, so the menu and its arrow are taken off
    // the button. Its two entries stay reachable, as the two buttons now run the same handlers.
    FButtonOption->setMenu(nullptr);
    FButtonOption->setPopupMode(QToolButton::DelayedPopup);
  }
}

void TCashRegisterWidget::RefreshCash() {
  // The figure is computed from the cash book for today's date on each call; the ManagedByDay
  // setting is passed along, so a change to it takes effect at the next refresh.
  SetCash(GetRegisterCash(Database(), Account().ShopKey(), Date(),
                          ReadCashSettings(ApplicationSetting()).ManagedByDay));
}

void TCashRegisterWidget::RefreshRealCash() {
  const std::unique_ptr<TShopDailyData> day =
      Database().LoadShopDailyData(Account().ShopID(), Account().ShopKey(), Date());
  // The counted amount is derived from the day's coin counts, the same way PopInputCoinCountClick
  // derives it after an edit.
  SetRealCash(CoinCountsTotal(day->CoinCounts()));
}

void TCashRegisterWidget::TimerRefreshTimer() {
  RefreshCash();
  RefreshRealCash();
}

void TCashRegisterWidget::SetCash(qint64 AValue) {
  // Changes the displayed figure alone and books nothing; ButtonInClick later decides by this
  // value.
  FCash = AValue;
  FPanelCash->setText(DrawerAmountText(AValue));
  // The difference is of both figures: left as it was, it would contradict the new one.
  ShowDifference();
}

void TCashRegisterWidget::SetRealCash(qint64 AValue) {
  FRealCash = AValue;
  FLabelRealMoney->setText(QStringLiteral("実際のレジ金：") +
                           FormatFloat(QStringLiteral(",0"), double(AValue)));
  ShowDifference();
}

void TCashRegisterWidget::ShowDifference() {
  // Counted less booked: 49,500 counted against 50,000 booked gives minus 500, money missing from
  // the drawer, while a plus means more cash than the book explains.
  if (FRealCash == FCash)
    FLabelDiff->clear();
  else
    FLabelDiff->setText(FormatFloat(QStringLiteral("＋,0;－,0;#"), double(FRealCash - FCash)) +
                        QStringLiteral("の誤差があります"));
  // A counted total of zero hides the panel, so a day without a count doesn't show the whole
  // booked amount as a difference.
  FPanelReal->setVisible(FRealCash > 0);
}

void TCashRegisterWidget::ButtonInClick() {
  // Decides by the figure last loaded, without a new read. An amount of zero or below counts as an
  // empty drawer and proposes the morning change.
  PopAddMorningClick(FCash > 0 ? 1 : 0);
}

// The editor works on the local item through a pointer, and the save callback stores that same
// item, so item has to live until ExecuteSaving returns.
void TCashRegisterWidget::PopAddMorningClick(int ATag) {
  TCashItem item;
  item.ApplyShopParam(Account().ShopID(), Account().ShopKey());
  item.SetDirection(1);
  const bool morning = ATag == 0;
  item.SetKind(morning ? ckInitial : ckElseIn);
  // Proposes the amount remembered from the last saved morning change; other income gets no
  // proposal.
  if (morning) item.SetPriceValue(ReadCashMorning(LocalSetting()));
  TCashItemEditor& editor = GetCashItemEditor();
  editor.SetCashItem(&item);
  // Set on every use, because the editor is fetched and not built here, so its previous state
  // can't be relied on.
  editor.SetReadOnly(false);
  // When this returns false, neither the remembered amount nor the display is touched.
  if (!editor.ExecuteSaving([&] { Database().SaveCashItem(item); })) return;
  // The next morning change proposes the amount saved now.
  if (morning) WriteCashMorning(LocalSetting(), item.PriceValue());
  RefreshCash();
}

// Works like PopAddMorningClick, but the expense kind is given to the constructor and no amount is
// proposed or remembered.
void TCashRegisterWidget::ButtonOutClick() {
  TCashItem item(ckCost);
  item.ApplyShopParam(Account().ShopID(), Account().ShopKey());
  TCashItemEditor& editor = GetCashItemEditor();
  editor.SetCashItem(&item);
  editor.SetReadOnly(false);
  if (!editor.ExecuteSaving([&] { Database().SaveCashItem(item); })) return;
  RefreshCash();
}

void TCashRegisterWidget::ButtonOpenDrawerClick() {
  // In count mode this button carries the check mark and leads to the count entry instead of the
  // drawer.
  if (!FEnabledOpen) {
    PopInputCoinCountClick();
    return;
  }
  OpenTillDrawer(LocalSetting(), Context().LocalLog());
}

void TCashRegisterWidget::ButtonOptionClick() {
  if (!FEnabledOpen) {
    PopCashlistClick();
    return;
  }
  // Open mode shows the menu under the button's lower left corner. popup takes screen coordinates,
  // hence the mapping.
  FPopupOption->popup(FButtonOption->mapToGlobal(QPoint(0, FButtonOption->height())));
}

// Loads today's record afresh, edits a copy of its counts and writes them back into the same
// record, so the rest of the day's data is saved as it was loaded.
void TCashRegisterWidget::PopInputCoinCountClick() {
  std::unique_ptr<TShopDailyData> day =
      Database().LoadShopDailyData(Account().ShopID(), Account().ShopKey(), Date());
  TCoinCountEditor& editor = GetCoinCountEditor();
  editor.SetCoinCounts(day->CoinCounts());
  editor.SetReadOnly(false);
  // Cancelling leaves the loaded record unchanged and unsaved.
  if (!editor.Execute()) return;
  day->SetCoinCounts(editor.CoinCounts());
  Database().SaveShopDailyData(*day);
  // Shows the new count at once from the record just saved, without reading it back.
  SetRealCash(CoinCountsTotal(day->CoinCounts()));
}

void TCashRegisterWidget::PopCashlistClick() {
  OpenFrontScreen(this, QStringLiteral("TCashListForm"));
}

}  // namespace pelok
