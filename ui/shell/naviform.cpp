/*
 * Turns a fixed table of categories and buttons into a scrolling column of collapsible panels, and
 * clicks into screens or a command of the main window. The constructor creates the widgets, but
 * their heights and collapse states are settled in InitButtons, which FormCreate runs after the
 * base set-up. Every menu button is kept with its screen name in FScreens, from which the
 * enabling, the caption width and the screen list are worked out. A width change of the group
 * reaches ArrangeButtons through the event filter. The collapse states are read back in
 * InitButtons and written by the destructor.
 */
#include "ui/shell/naviform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/settings/shellsettings.h"
#include "ui/common/directsearch.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

constexpr int kButtonLeft = 8;
constexpr int kButtonGap = 8;
constexpr int kButtonHeight = 36;
constexpr int kMinimumBodyHeight = 88;
// A collapsed panel shows a little more than its header.
constexpr int kCollapsedExtra = 2;

void SetIcon(QToolButton* AButton, const QString& AName, int ASize) {
  // The name is stored before the resource check, so the property is there even when no icon is
  // loaded.
  AButton->setProperty("iconName", AName);
  if (!ResourceModule()) return;
  AButton->setIcon(NamedIcon(AName, ASize));
  AButton->setIconSize(QSize(ASize, ASize));
}

}  // namespace

TCategoryPanel::TCategoryPanel(const QString& AName, const QString& ACaption,
                               const QString& AIconName, QWidget* AParent)
    : QWidget(AParent), FCaption(ACaption) {
  setObjectName(AName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FHeader = new QToolButton(this);
  FHeader->setObjectName(AName + QStringLiteral("Header"));
  FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FHeader->setFixedHeight(kHeaderHeight);
  FHeader->setAutoRaise(true);
  FHeader->setStyleSheet(
      QStringLiteral("QToolButton { text-align: left; padding-left: 4px; "
                     "font-weight: bold; background: #eef1f5; border: none; "
                     "border-bottom: 1px solid #c8ced6; }"));
  SetIcon(FHeader, AIconName, 18);
  FBody = new QWidget(this);
  FBody->setObjectName(AName + QStringLiteral("Body"));
  layout->addWidget(FHeader);
  layout->addWidget(FBody);
  // A click on the header runs OnExpand only when it has opened the panel. SetCollapsed itself
  // never runs it, so CollapseOthers can close panels without setting off another round.
  connect(FHeader, &QToolButton::clicked, this, Guarded([this] {
            SetCollapsed(!FCollapsed);
            if (!FCollapsed && OnExpand) OnExpand(this);
          }));
  UpdateHeader();
}

void TCategoryPanel::UpdateHeader() {
  // The chevron on the right: where the panel goes when the header is clicked.
  FHeader->setToolTip(FCollapsed ? QStringLiteral("開く") : QStringLiteral("閉じる"));
  FHeader->setProperty("chevron",
                       FCollapsed ? QStringLiteral("chevron-down") : QStringLiteral("chevron-up"));
  FHeader->setText(FCaption + (FCollapsed ? QStringLiteral("  ▾") : QStringLiteral("  ▴")));
}

// The height is fixed in both states: 32 + 2 = 34 pixels when collapsed, FExpandedHeight when
// open. Until ArrangeButtons has run, FExpandedHeight is just the header's height, so a panel
// opened before that has no room for its buttons.
void TCategoryPanel::SetCollapsed(bool AValue) {
  FCollapsed = AValue;
  FBody->setVisible(!AValue);
  setFixedHeight(AValue ? kHeaderHeight + kCollapsedExtra : FExpandedHeight);
  UpdateHeader();
}

QToolButton* TCategoryPanel::AddButton(const QString& AName, const QString& ACaption,
                                       const QString& AHint, const QString& AIconName) {
  auto* button = new QToolButton(FBody);
  button->setObjectName(AName);
  button->setText(ACaption);
  button->setToolTip(AHint);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 4px; }"));
  SetIcon(button, AIconName, 24);
  FButtons.push_back(button);
  return button;
}

// Stacks the buttons by hand, as the body has no layout, and derives the panel's height from them.
// Four visible buttons end at 8 + 4 * 44 = 184, which makes the panel 184 + 32 = 216 high; a
// single one ends at 52, so the body is raised to the minimum of 88.
void TCategoryPanel::ArrangeButtons(int AButtonWidth) {
  int top = kButtonGap;
  for (QToolButton* button : FButtons) {
    // isHidden asks whether this button itself was hidden, so the buttons of a collapsed body are
    // still placed and counted; isVisible would skip them.
    if (button->isHidden()) continue;
    // Fixed, since the default look gives tool buttons the standard control height.
    button->setFixedSize(AButtonWidth, kButtonHeight);
    button->move(kButtonLeft, top);
    top += kButtonHeight + kButtonGap;
  }
  const int body = std::max(top, kMinimumBodyHeight);
  FBody->setFixedHeight(body);
  FExpandedHeight = body + kHeaderHeight;
  // Sets the same state again so that the new height takes effect at once.
  SetCollapsed(FCollapsed);
}

TNaviForm::TNaviForm(TMainForm& AMainForm, TCustomIniFile* ASetting, QWidget* AParent)
    : TBaseToolForm(AParent), FMainForm(AMainForm), FSetting(ASetting) {
  setObjectName(QStringLiteral("NaviForm"));
  SetTitle(QStringLiteral("操作メニュー"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("PanelGroupNavi"));
  // Lets the group follow the width of the viewport, which is what the event filter reacts to.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  FGroup = new QWidget(scroll);
  FGroup->setAutoFillBackground(true);
  QPalette white = FGroup->palette();
  white.setColor(QPalette::Window, Qt::white);
  FGroup->setPalette(white);
  FGroupLayout = new QVBoxLayout(FGroup);
  FGroupLayout->setContentsMargins(0, 0, 0, 0);
  FGroupLayout->setSpacing(0);
  scroll->setWidget(FGroup);
  FGroup->installEventFilter(this);
  layout->addWidget(scroll);

  // The names given here are keys as well: Button and Panel find widgets by them, ButtonClick
  // compares them, and the collapse states are stored under the panel names. The last entry of a
  // button is the name passed to ShowChildForm; an empty one opens no screen.
  AddPanel("PanelFront", QStringLiteral("  フロント業務"), QStringLiteral("android-desktop"),
           {{"ButtonFront", QStringLiteral("フロント"), QStringLiteral("フロント画面を表示します"),
             QStringLiteral("android-desktop"), QStringLiteral("TFrontForm")},
            {"ButtonTimeline", QStringLiteral("タイムライン"),
             QStringLiteral("タイムラインを表示します"), QStringLiteral("tasks"),
             QStringLiteral("TTimeLineForm")},
            {"ButtonSlipList", QStringLiteral("伝票一覧"), QStringLiteral("伝票一覧を表示します"),
             QStringLiteral("android-list"), QStringLiteral("TPaidSlipListForm")},
            {"ButtonTimeCard", QStringLiteral("タイムカード"),
             QStringLiteral("タイムカード入力画面を表示します"), QStringLiteral("clock"),
             QStringLiteral("TTimeCardListForm")}});
  AddPanel(
      "PanelCustomer", QStringLiteral("  顧客管理"), QStringLiteral("person-stalker"),
      {{"ButtonCustomerList", QStringLiteral("顧客一覧"), QStringLiteral("顧客の一覧を表示します"),
        QStringLiteral("person-stalker"), QStringLiteral("TCustomerListForm")},
       {"ButtonCustomerSearch", QStringLiteral("顧客検索"),
        QStringLiteral("顧客の検索・抽出を行います"), QStringLiteral("search"),
        QStringLiteral("TCustomerSearchResultForm")},
       {"ButtonDMList", QStringLiteral("DM一覧"), QStringLiteral("作成したDMの一覧を表示します"),
        QStringLiteral("person-mail"), QStringLiteral("TDMListForm")},
       {"ButtonMail", QStringLiteral("メール"), QString(), QStringLiteral("android-mail"),
        QStringLiteral("TMailListForm")}});
  AddPanel(
      "PanelAnalyze", QStringLiteral("  集計と分析"), QStringLiteral("stats-bars"),
      {{"ButtonSummary", QStringLiteral("期間集計"), QStringLiteral("集計メニューを表示します"),
        QStringLiteral("stats-bars"), QStringLiteral("TTotalMenuForm")},
       {"ButtonCustomerAnalyze", QStringLiteral("顧客分析"), QString(),
        QStringLiteral("person-pie-graph"), QStringLiteral("TCustomerTotalMenuForm")},
       {"ButtonStaffScore", QStringLiteral("スタッフ成績表"), QString(), QString(), QString()}});
  AddPanel(
      "CategoryPanelData", QStringLiteral("  データ管理"), QStringLiteral("filing"),
      {{"ButtonMasterAdmin", QStringLiteral("マスター管理"),
        QStringLiteral("各種マスターの入力メニューを表示します"), QStringLiteral("cube"),
        QStringLiteral("TMasterMenuForm")},
       {"ButtonShopDataMenu", QStringLiteral("店舗データ管理"),
        QStringLiteral("店舗管理データメニューを表示します"), QStringLiteral("home"),
        QStringLiteral("TShopDataMenuForm")},
       {"ButtonStockList", QStringLiteral("在庫管理"), QStringLiteral("在庫入力一覧表を表示します"),
        QStringLiteral("filing"), QStringLiteral("TStockMenuForm")}});
  AddPanel("CategoryPanelOption", QStringLiteral("  オプション"), QStringLiteral("gear-a"),
           {{"ButtonOptionMenu", QStringLiteral("オプション"), QString(), QStringLiteral("gear-a"),
             QStringLiteral("TOptionMenuForm")},
            {"ButtonSupport", QStringLiteral("オンラインサポート"), QString(),
             QStringLiteral("android-desktop"), QString()},
            {"ButtonTest", QStringLiteral("テスト"), QString(), QString(),
             QStringLiteral("TTestForm")}});
  // Takes up the spare height, so the panels stay together at the top when they are shorter than
  // the pane.
  FGroupLayout->addStretch();

  FPopupOption = new QMenu(this);
  FPopupOption->setObjectName(QStringLiteral("PopupOption"));
  FPopToggle = FPopupOption->addAction(QStringLiteral("閉じる"));
  FPopToggle->setObjectName(QStringLiteral("popToggle"));
  FPopAutoExpand = FPopupOption->addAction(QStringLiteral("カテゴリを自動的に閉じる"));
  FPopAutoExpand->setObjectName(QStringLiteral("popAutoExpand"));
  FPopAutoExpand->setCheckable(true);
  connect(FPopToggle, &QAction::triggered, this, Guarded([this] { FMainForm.ToggleNavi(); }));
  // The tick is read from the settings each time the menu opens. setChecked does not emit
  // triggered, so this does not write the setting back.
  connect(FPopupOption, &QMenu::aboutToShow, this,
          Guarded([this] { FPopAutoExpand->setChecked(AutoExpand()); }));
  connect(FPopAutoExpand, &QAction::triggered, this,
          Guarded([this](bool AChecked) { SetAutoExpand(AChecked); }));
  FGroup->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FGroup, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) { FPopupOption->popup(FGroup->mapToGlobal(APos)); }));
}

void TNaviForm::FormCreate() {
  TBaseToolForm::FormCreate();
  resize(FSetting ? ReadLastSettings(*FSetting).NaviWidth : TLastSettings().NaviWidth, height());
  InitButtons();
}

// The panels are still alive here, since Qt deletes child widgets in the base destructor. The
// settings are written to, so they must outlive the form.
TNaviForm::~TNaviForm() {
  SaveCollapsed();
}

void TNaviForm::AddPanel(const char* AName, const QString& ACaption, const QString& AIcon,
                         const std::vector<TButtonDef>& AButtons) {
  auto* panel = new TCategoryPanel(QLatin1String(AName), ACaption, AIcon, FGroup);
  for (const TButtonDef& def : AButtons) {
    QToolButton* button =
        panel->AddButton(QLatin1String(def.Name), def.Caption, def.Hint, def.Icon);
    const QString name = QLatin1String(def.Name);
    const QString screen = def.Screen;
    // Name and screen are captured by value, because the button definitions are gone by the time
    // of a click.
    connect(button, &QToolButton::clicked, this,
            Guarded([this, name, screen] { ButtonClick(name, screen); }));
    FScreens.emplace_back(button, screen);
  }
  FGroupLayout->addWidget(panel);
  FPanels.push_back(panel);
}

TCategoryPanel* TNaviForm::Panel(const QString& AName) const {
  for (TCategoryPanel* panel : FPanels)
    if (panel->objectName() == AName) return panel;
  return nullptr;
}

// Searches the whole subtree, as the buttons sit inside the bodies of the panels. An unknown name
// gives nullptr.
QToolButton* TNaviForm::Button(const QString& AName) const {
  return FGroup->findChild<QToolButton*>(AName);
}

bool TNaviForm::AutoExpand() const {
  return FSetting && ReadNavigationSettings(*FSetting).AutoExpand;
}

void TNaviForm::SetAutoExpand(bool AValue) {
  if (FSetting) WriteNavigationAutoExpand(*FSetting, AValue);
  FPopAutoExpand->setChecked(AValue);
  ApplyExpandEvents(AValue);
}

// Only sets or clears the hooks. Panels that are already open stay open when auto-expand is turned
// on; the others close at the next opening by a header click.
void TNaviForm::ApplyExpandEvents(bool AAutoExpand) {
  for (TCategoryPanel* panel : FPanels) {
    if (AAutoExpand)
      panel->OnExpand = [this](TCategoryPanel* AExpanded) { CollapseOthers(AExpanded); };
    else
      panel->OnExpand = nullptr;
  }
}

int TNaviForm::WidthForCaptions(int AWidth) const {
  // A button is as wide as the pane less the margins and the room of the scroll bar, which
  // shows on a screen lower than the buttons (ButtonWidth).
  const int inset = 20 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int widest = 0;
  for (const auto& entry : FScreens)
    if (!entry.first->isHidden()) widest = std::max(widest, entry.first->sizeHint().width());
  // With a scroll bar of 15 pixels and a widest button of 150, the pane needs 150 + 35 = 185. The
  // group then keeps 170 beside the scroll bar and ButtonWidth gives 151, enough for the caption.
  // A larger AWidth is returned unchanged.
  return std::max(AWidth, widest + inset);
}

int TNaviForm::ButtonWidth() const {
  // The group's client width less the margins and the scroll bar's room.
  return std::max(FGroup->width() - 19, 40);
}

bool TNaviForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The group gets its width from the scroll area after the form's own resize.
  if (AWatched == FGroup && AEvent->type() == QEvent::Resize) {
    // Arranging can change the heights of the panels and so of the group, which brings another
    // resize. Reacting only to a new width keeps that from starting over.
    const auto* resize = static_cast<QResizeEvent*>(AEvent);
    if (resize->size().width() != resize->oldSize().width()) ArrangeButtons();
  }
  return TBaseToolForm::eventFilter(AWatched, AEvent);
}

// Buttons are hidden first, since ArrangeButtons leaves hidden ones out of the heights:
// PanelCustomer has three left and becomes 8 + 3 * 44 + 32 = 172 high. The lookups are not checked
// for nullptr, so these names must stay in the constructor's table.
void TNaviForm::InitButtons() {
  Button(QStringLiteral("ButtonTest"))->hide();
  Button(QStringLiteral("ButtonMail"))->hide();
  Button(QStringLiteral("ButtonStaffScore"))->hide();
  for (TCategoryPanel* panel : FPanels) panel->SetCollapsed(false);
  ArrangeButtons();
  const bool autoExpand = AutoExpand();
  if (autoExpand) {
    const QString last =
        (FSetting ? ReadNavigationSettings(*FSetting) : TNavigationSettings()).LastExpanded;
    // At most one panel stays open, the one whose name matches regardless of case. When none
    // matches, all are collapsed.
    for (TCategoryPanel* panel : FPanels)
      panel->SetCollapsed(panel->objectName().compare(last, Qt::CaseInsensitive) != 0);
  } else {
    // Without settings every panel starts open.
    for (TCategoryPanel* panel : FPanels)
      panel->SetCollapsed(FSetting && ReadNavigationCollapsed(*FSetting, panel->objectName()));
  }
  ApplyExpandEvents(autoExpand);
  UpdateButtonStates();
}

void TNaviForm::ArrangeButtons() {
  const int width = ButtonWidth();
  for (TCategoryPanel* panel : FPanels) panel->ArrangeButtons(width);
}

void TNaviForm::UpdateButtonStates() {
  for (const auto& [button, screen] : FScreens) {
    // The support button runs a command of the main window; the staff score has none.
    if (screen.isEmpty())
      button->setEnabled(button->objectName() == QLatin1String("ButtonSupport"));
    else
      button->setEnabled(FMainForm.Registry().IsRegistered(screen));
  }
}

QStringList TNaviForm::ScreenNames() const {
  QStringList result;
  // Screens of hidden buttons, such as TMailListForm, are in the list as well.
  for (const auto& entry : FScreens)
    if (!entry.second.isEmpty()) result << entry.second;
  return result;
}

void TNaviForm::CollapseOthers(TCategoryPanel* APanel) {
  for (TCategoryPanel* panel : FPanels)
    if (panel != APanel) panel->SetCollapsed(true);
}

void TNaviForm::SaveCollapsed() {
  if (!FSetting) return;
  for (TCategoryPanel* panel : FPanels)
    WriteNavigationCollapsed(*FSetting, panel->objectName(), panel->Collapsed());
}

void TNaviForm::ButtonClick(const QString& AName, const QString& AScreen) {
  // Has to come before the check for an empty screen name, which would otherwise drop the support
  // button too.
  if (AName == QLatin1String("ButtonSupport")) {
    FMainForm.ReachDesk();
    return;
  }
  if (AScreen.isEmpty()) return;
  // The cast below gives nullptr both for a null screen and for one without direct search, so
  // neither needs a check of its own.
  TBaseChildForm* screen = FMainForm.ShowChildForm(AScreen);
  // The customer search starts asking for conditions at once while it holds no result.
  auto* search = dynamic_cast<TDirectSearchScreen*>(screen);
  if (search && AName == QLatin1String("ButtonCustomerSearch") && search->ResultCount() == 0)
    search->NewSearch();
}

void TNaviForm::showEvent(QShowEvent* AEvent) {
  TBaseToolForm::showEvent(AEvent);
  // Looks the screens up again at each showing, so a button follows a registration made since the
  // last time.
  UpdateButtonStates();
}

}  // namespace pelok
