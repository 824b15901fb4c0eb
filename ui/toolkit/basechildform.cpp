/*
 * Gives screens their common frame (tool bar, option panel, message line, client area) and runs
 * their life cycle. Initialize calls InitForm once, where AddActions must supply the actions
 * before the tool buttons are made from them. The first show runs FormShow with InitControls and
 * the steps after it, and RefreshDisplay later brings the content up to date. When the form is a
 * page of a QStackedWidget, the stack's page changes lead through StackChanged to FormActivate and
 * DoDeActivate, which control the refresh timer. Printing follows a fixed sequence of overridable
 * steps in PrintContents.
 */
#include "ui/toolkit/basechildform.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/object.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/hotkeys.h"
#include "ui/toolkit/pageprinting.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// Also the width of a button that shows its icon alone, which makes such a button square.
constexpr int kToolButtonHeight = 36;
constexpr int kOptionRowHeight = 40;
constexpr int kOptionTop = 18;
constexpr int kOptionLeft = 16;

void LocalDebug(const QString& AMsg) {
  // Without a local log the message is dropped.
  if (TLog* log = ExceptionRouter().LocalLog()) log->AddDebug(AMsg);
}

void LocalNotice(const QString& AMsg) {
  if (TLog* log = ExceptionRouter().LocalLog()) log->AddNotice(AMsg);
}

int ImageIndex18(const QString& AName) {
  // SetMessage takes -1 as no image, so screens also work without the resource module.
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

// A tool button's width with its caption, kept on the button while the fit narrows it or it
// shows its icon alone.
const char* const ChildFormFullWidth = "pelokFullWidth";
// Its caption's and icon's width with the style's margins only, kept likewise.
const char* const ChildFormTightWidth = "pelokTightWidth";
// The width the fit gave it last: any other width was given by the screen since.
const char* const ChildFormFitWidth = "pelokFitWidth";

// Lays the tool buttons into ARoom. Where their captions do not fit at the widths given
// (the room around each caption), that room shrinks in step for every button; where the bare
// captions still do not fit, the widest buttons with an icon show the icon alone (the
// action's tool tip stays), one after another until the rest fit: the buttons would overlap
// otherwise. With room again the captions and their widths come back. At a larger font the
// captions grow and the room does not, so the first step keeps them readable.
// The tool bar asks no more room of the screen than its buttons take with the icons alone:
// with its captions' width as its least, a screen given more room once (the widget pane
// hidden) could not be narrowed again, and its last buttons would stand outside the window.
void ChildFormFitToolBar(QWidget* AToolBar,
                         const std::vector<std::pair<QToolButton*, QLabel*>>& AButtons, int ARoom) {
  // The gap between two buttons narrows with the room around the captions.
  constexpr int kGap = 8;
  constexpr int kTightGap = 2;
  struct TFit {
    QToolButton* Button;
    QLabel* Spacer;
    int Full, Tight;
    bool IconOnly;
  };
  std::vector<TFit> shown;
  const int room = ARoom;
  int needed = 0;
  int tightNeeded = 0;
  int least = 0;
  for (const auto& [button, spacer] : AButtons) {
    // isHidden tells whether the button itself was hidden. isVisible would be false for every
    // button as long as the form is not on screen.
    if (button->isHidden()) continue;
    // A button reduced to its icon would report only the icon's width, so the widths saved while
    // it still had its caption are used.
    if (button->toolButtonStyle() != Qt::ToolButtonIconOnly) {
      // The width the button was given, also where the layout has not placed it yet.
      const int given = button->minimumWidth() == button->maximumWidth() ? button->minimumWidth()
                                                                         : button->width();
      // A width that differs from the last fitted one was set from outside and becomes the new
      // full width. Without this test a narrowed width would be taken as full and the button could
      // not grow back. On the first pass the property is unset and reads as 0, so the given width
      // is accepted.
      if (given != button->property(ChildFormFitWidth).toInt())
        button->setProperty(ChildFormFullWidth, given);
      button->setProperty(ChildFormTightWidth, button->sizeHint().width());
    }
    const int full = button->property(ChildFormFullWidth).toInt();
    // Kept between the square button size and the full width. With a full width of 100, a size
    // hint of 70 stays 70, a hint of 20 becomes 36 and a hint of 120 becomes 100.
    const int tight =
        std::min(full, std::max(button->property(ChildFormTightWidth).toInt(), kToolButtonHeight));
    // Dropping the caption makes sense only if an icon remains to be seen and the button really
    // gets narrower.
    const bool canIconOnly = !button->icon().isNull() && tight > kToolButtonHeight;
    shown.push_back({button, spacer, full, tight, false});
    needed += full + kGap;
    tightNeeded += tight + kTightGap;
    least += (canIconOnly ? kToolButtonHeight : tight) + kTightGap;
  }
  // At least 1, because Qt takes a minimum of 0 as not set and would then use the layout's own
  // minimum, which includes the captions.
  AToolBar->setMinimumWidth(std::max(least, 1));
  std::vector<TFit*> widest;
  // The pointers are taken only after shown is complete; a later push_back could move its
  // elements.
  for (TFit& fit : shown) widest.push_back(&fit);
  // Being stable, the sort lets buttons of equal width lose their captions from left to right.
  std::stable_sort(widest.begin(), widest.end(),
                   [](const TFit* A, const TFit* B) { return A->Full > B->Full; });
  for (TFit* fit : widest) {
    // Stops as soon as the captions fit, either at full width or with the room around them
    // reduced, so no more captions are lost than this order requires.
    if (needed <= room || tightNeeded <= room) break;
    if (fit->Button->icon().isNull() || fit->Tight <= kToolButtonHeight) continue;
    fit->IconOnly = true;
    // Both sums swap the caption's width for the icon's, so that the test above sees the new
    // state.
    needed -= fit->Full - kToolButtonHeight;
    tightNeeded -= fit->Tight - kToolButtonHeight;
  }
  // The room beyond the bare captions goes to each in step with what it was given.
  const int slack = needed - tightNeeded;
  const int spare = std::max(0, room - tightNeeded);
  auto inStep = [&](int AFull, int ATight) {
    // Two buttons of full width 100 and tight width 60 need 216 in full and 124 at least, so slack
    // is 92. With a room of 170, spare is 46: each button gets 60 + 40 * 46 / 92 = 80 and each gap
    // 2 + 6 * 46 / 92 = 5, together 170. The division rounds down, so the sum does not exceed the
    // room, and a slack of 0 takes the first branch and is not divided by.
    return slack <= spare ? AFull : ATight + (AFull - ATight) * spare / slack;
  };
  for (const TFit& fit : shown) {
    fit.Spacer->setFixedWidth(inStep(kGap, kTightGap));
    const int width = fit.IconOnly ? kToolButtonHeight : inStep(fit.Full, fit.Tight);
    const auto style = fit.IconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
    // Style and width are set only when they change, since each setting can cause a new layout and
    // this function runs on every resize.
    if (fit.Button->toolButtonStyle() != style) fit.Button->setToolButtonStyle(style);
    if (fit.Button->minimumWidth() != width || fit.Button->maximumWidth() != width)
      fit.Button->setFixedWidth(width);
    // Remembered so that the next fit can tell its own width from one that a screen has set.
    fit.Button->setProperty(ChildFormFitWidth, width);
  }
}

}  // namespace

TBaseChildForm::TBaseChildForm(QWidget* AParent) : QWidget(AParent) {
  // Closing the form deletes it, so pointers to it are invalid after that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FPanelToolbarBase = new QWidget(this);
  auto* toolbarLayout = new QHBoxLayout(FPanelToolbarBase);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);
  toolbarLayout->setSpacing(0);
  // The tool bar keeps its margins; the option button's panel takes the whole height.
  auto* barColumn = new QVBoxLayout;
  barColumn->setContentsMargins(ToolBarMargins());
  FToolBar = new QWidget(FPanelToolbarBase);
  FToolBar->setFixedHeight(kToolButtonHeight);
  auto* buttons = new QHBoxLayout(FToolBar);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  buttons->addStretch();
  barColumn->addWidget(FToolBar);
  barColumn->addStretch();
  toolbarLayout->addLayout(barColumn, 1);
  FPanelToolbarRight = new QWidget(FPanelToolbarBase);
  FButtonOption = new QToolButton(FPanelToolbarRight);
  FButtonOption->setText(QStringLiteral("オプション"));
  FButtonOption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolbarLayout->addWidget(FPanelToolbarRight);
  layout->addWidget(FPanelToolbarBase);

  FPanelOption = new QWidget(this);
  auto* optionLayout = new QVBoxLayout(FPanelOption);
  optionLayout->setContentsMargins(4, 0, 4, 4);
  FGroupOption = new QGroupBox(QStringLiteral(" オプション "), FPanelOption);
  optionLayout->addWidget(FGroupOption);
  layout->addWidget(FPanelOption);

  FPanelMessage = new QWidget(this);
  auto* messageLayout = new QHBoxLayout(FPanelMessage);
  FImageMessage = new QLabel(FPanelMessage);
  FImageMessage->setFixedSize(18, 18);
  FLabelMessage = new QLabel(FPanelMessage);
  FLabelMessage->setTextFormat(Qt::PlainText);
  messageLayout->addWidget(FImageMessage);
  messageLayout->addWidget(FLabelMessage, 1);
  layout->addWidget(FPanelMessage);

  FClientArea = new QWidget(this);
  layout->addWidget(FClientArea, 1);

  connect(FButtonOption, &QToolButton::clicked, this, Guarded([this] { ToggleOption(); }));
  connect(&FTimer, &QTimer::timeout, this, Guarded([this] {
    // Asked again at each tick, because FormActivate looks at the ability only when the page
    // becomes active.
    if (FAbilities & faAutoRefresh) TimerRefresh();
  }));
}

TBaseChildForm::~TBaseChildForm() {
  // The stack announces the removal of this page only after this part is gone.
  QObject::disconnect(FStackConnection);
  // Runs in the destructor, when the derived class's part no longer exists, so a handler may use
  // the form only as a base object.
  if (OnCloseForm) OnCloseForm(this);
}

QString TBaseChildForm::ClassName() const {
  // Gives the derived class only after construction; inside this constructor it would name
  // TBaseChildForm. Initialize must therefore be called on the finished object.
  return ClassNameOf(typeid(*this));
}

void TBaseChildForm::Initialize() {
  if (FInitialized) return;
  // Set before InitForm, so a call from within it or after a failure does not build the buttons a
  // second time.
  FInitialized = true;
  // The component name of a screen that has none: its class without the "T".
  if (objectName().isEmpty()) {
    const QString name = ClassName();
    // TTimeCardMenuForm, for example, becomes TimeCardMenuForm. InitForm then uses the name as the
    // help ID.
    setObjectName(name.startsWith(QLatin1Char('T')) ? name.mid(1) : name);
  }
  InitForm();
}

void TBaseChildForm::InitForm() {
  FHelpID = objectName();
  FImageName.clear();
  TUIUtils::ApplyDefaultUISetting(this);
  AddActions();

  auto* buttons = static_cast<QHBoxLayout*>(FToolBar->layout());
  for (QAction* action : actions()) {
    // An action that is hidden at this moment gets no button at all. UpdateToolBar only shows and
    // hides buttons made here, so making the action visible later does not bring one.
    if (!AllowAction(action)) continue;
    auto* button = new QToolButton(FToolBar);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(kToolButtonHeight);
    button->setMinimumWidth(64);
    const QString name = action->objectName();
    // The three editing actions get their icons by name; other actions keep the icon that
    // AddActionRow gave them.
    const QString icon = name == QLatin1String("ActionAdd")    ? QStringLiteral("plus")
                         : name == QLatin1String("ActionEdit") ? QStringLiteral("checkmark")
                         : name == QLatin1String("ActionDel")  ? QStringLiteral("close")
                                                               : QString();
    if (!icon.isEmpty() && ResourceModule()) {
      action->setIcon(NamedIcon(icon));
    }
    TUIUtils::AutoButtonWidth(button);
    // The gap is a widget of its own so that it can be hidden and narrowed together with its
    // button.
    auto* spacer = new QLabel(FToolBar);
    spacer->setFixedWidth(8);
    spacer->setBuddy(button);
    // The stretch added in the constructor must stay last. Its index is count() - 1, so button and
    // gap are inserted just before it.
    buttons->insertWidget(buttons->count() - 1, button);
    buttons->insertWidget(buttons->count() - 1, spacer);
    FToolButtons.emplace_back(button, spacer);
  }

  // A height of 0 is the closed state, and OptionPanelOpen reads it from there.
  FPanelOption->setFixedHeight(0);
  FButtonOption->setFixedHeight(kToolButtonHeight);
  SetOptionIcon(QStringLiteral("chevron-down"));
  if (TUIUtils::AutoButtonWidth(FButtonOption) == 0)
    FButtonOption->setFixedWidth(FButtonOption->sizeHint().width());
  FButtonOption->move(4, ToolBarMargins().top());
  // The extra 16 pixels are the 4 before the button and 12 after it.
  FPanelToolbarRight->setFixedWidth(FButtonOption->width() + 16);
  // Needs the finished buttons and the width of the right panel, which is taken off the room for
  // the tool bar.
  UpdateToolBar();
  AutoHotKeys(this);

  FPrintMargins = QMarginsF();
  FPrintRatio = 1.0;
}

void TBaseChildForm::FormShow() {
  FInInitControls = true;
  try {
    InitControls();
    AfterInitControls();
    ApplyAccessControl();
    ArrangeOptions();
  } catch (...) {
    // The flag is also cleared on failure. FControlsReady stays false then, so the next show runs
    // the set-up again.
    FInInitControls = false;
    throw;
  }
  FInInitControls = false;
  // The set-up may have given buttons menus, icons or widths: they take their room anew.
  if (!FToolButtons.empty()) FitToolBar();
  FControlsReady = true;
  // Notes the settings the set-up has just worked with, so RefreshDisplay does not report them as
  // changed.
  FSettingsGeneration = SettingsGeneration();
}

void TBaseChildForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored, and must not start the set-up.
  if (!AEvent->spontaneous() && !FControlsReady) FormShow();
}

void TBaseChildForm::InitControls() {
  TUIUtils::ApplyDefaultUISetting(this);
  FInfoImageIndex = ImageIndex18(QStringLiteral("information-circled"));
  FWarningImageIndex = ImageIndex18(QStringLiteral("alert-circled"));
  FSuccessImageIndex = ImageIndex18(QStringLiteral("checkmark"));
  FDangerImageIndex = ImageIndex18(QStringLiteral("android-warning"));
  SetMessage(QString(), -1);
}

void TBaseChildForm::RefreshDisplay() {
  // Changed settings are passed on before RefreshForm, so the refresh already works with them.
  if (FControlsReady && FSettingsGeneration != SettingsGeneration()) {
    FSettingsGeneration = SettingsGeneration();
    SettingsChanged();
  }
  RefreshForm();
  // Cleared last, so an override of RefreshForm can still see that it runs for the first time.
  FFirstTime = false;
}

void TBaseChildForm::RefreshForm() {
  ++FShowCount;
  FRefreshTime = Now();
  UpdateCaption();
  UpdateMainForm();
}

void TBaseChildForm::UpdateMainForm() {
  if (OnUpdateMainForm) OnUpdateMainForm(this);
}

QAction* TBaseChildForm::AddAction(const QString& AName, const QString& ACaption,
                                   std::function<void()> AHandler) {
  auto* action = new QAction(ACaption, this);
  action->setObjectName(AName);
  connect(action, &QAction::triggered, this, Guarded(std::move(AHandler)));
  // The order of these calls is the order of the tool buttons, since InitForm walks through
  // actions(). The form is the action's parent and deletes it.
  addAction(action);
  return action;
}

void TBaseChildForm::AddActionTable(std::initializer_list<TActionRow> ARows) {
  for (const TActionRow& row : ARows) AddActionRow(row);
}

void TBaseChildForm::AddActionTable(const std::vector<TActionRow>& AFirst,
                                    std::initializer_list<TActionRow> AThen) {
  for (const TActionRow& row : AFirst) AddActionRow(row);
  AddActionTable(AThen);
}

void TBaseChildForm::AddActionRow(const TActionRow& ARow) {
  QAction* action = AddAction(ARow.Name, ARow.Caption, ARow.Handler);
  if (!ARow.ToolTip.isEmpty()) action->setToolTip(ARow.ToolTip);
  if (!ARow.Icon.isEmpty()) action->setIcon(NamedIcon(ARow.Icon, ARow.IconSize));
  // Member is optional; without it the action can still be found by its object name.
  if (ARow.Member) *ARow.Member = action;
}

std::vector<TBaseChildForm::TActionRow> TBaseChildForm::EditActionRows(TEditAction AAdd,
                                                                       TEditAction AEdit,
                                                                       TEditAction ADel,
                                                                       const QString& AAddCaption) {
  // InitForm picks the icons by these three object names, so a renamed action would lose its icon.
  return {{AAdd.Member, QStringLiteral("ActionAdd"), AAddCaption, std::move(AAdd.Handler),
           AAdd.ToolTip},
          {AEdit.Member, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
           std::move(AEdit.Handler), AEdit.ToolTip},
          {ADel.Member, QStringLiteral("ActionDel"), QStringLiteral("削除"),
           std::move(ADel.Handler), ADel.ToolTip}};
}

bool TBaseChildForm::AllowAction(QAction* AAction) {
  return AAction->isVisible();
}

void TBaseChildForm::SetTitle(const QString& AValue) {
  if (AValue == FTitle) return;
  FTitle = AValue;
  UpdateCaption();
}

void TBaseChildForm::SetAbilities(TFormAbilities AValue) {
  if (AValue == FAbilities) return;
  FAbilities = AValue;
  AbilitiesChanged();
}

QToolButton* TBaseChildForm::FindToolButton(QAction* AAction) const {
  for (const auto& [button, spacer] : FToolButtons)
    if (button->defaultAction() == AAction) return button;
  // Null for an action without a button, such as one that AllowAction refused.
  return nullptr;
}

void TBaseChildForm::UpdateToolBar() {
  FButtonOption->setHidden(!(FAbilities & faOption));
  bool anyButton = false;
  for (const auto& [button, spacer] : FToolButtons) {
    // A tool button follows its action's visibility as a tool bar's would.
    button->setHidden(!button->defaultAction()->isVisible());
    spacer->setHidden(button->isHidden());
    anyButton = anyButton || !button->isHidden();
  }
  // The bar disappears only when neither the option button nor a single tool button is left.
  FPanelToolbarBase->setHidden(FButtonOption->isHidden() && !anyButton);
  FPanelToolbarBase->setFixedHeight(FToolBar->height() + ToolBarMargins().top() +
                                    2 * ToolBarMargins().bottom());
  FitToolBar();
}

void TBaseChildForm::FitToolBar() {
  ChildFormFitToolBar(
      FToolBar, FToolButtons,
      width() - FPanelToolbarRight->width() - ToolBarMargins().left() - ToolBarMargins().right());
}

bool TBaseChildForm::OptionPanelOpen() const {
  // setFixedHeight changes the maximum at once, whereas the actual height follows only with the
  // layout.
  return FPanelOption->maximumHeight() > 0;
}

// Loads the options before the panel opens and saves them when it closes. The result is true when
// the panel was closed and false when it was opened.
bool TBaseChildForm::ToggleOption() {
  if (!OptionPanelOpen()) {
    LoadOptions();
    FPanelOption->setFixedHeight(TUIUtils::FontScaled(FOptionPanelHeight));
    SetOptionIcon(QStringLiteral("chevron-up"));
    return false;
  }
  FPanelOption->setFixedHeight(0);
  SaveOptions();
  SetOptionIcon(QStringLiteral("chevron-down"));
  return true;
}

void TBaseChildForm::SetOptionIcon(const QString& AName) {
  FButtonOption->setProperty("iconName", AName);
  if (!ResourceModule()) return;
  FButtonOption->setIcon(NamedIcon(AName));
}

void TBaseChildForm::ArrangeOptions() {
  auto visibleChild = [this](const char* AName) -> QWidget* {
    auto* child =
        FGroupOption->findChild<QWidget*>(QLatin1String(AName), Qt::FindDirectChildrenOnly);
    return child && !child->isHidden() ? child : nullptr;
  };
  QWidget* shop = visibleChild("ButtonShop");
  QWidget* staff = visibleChild("ButtonStaff");
  QWidget* tax = visibleChild("ComboTaxType");
  // Kept from the first run, before the combo is resized to a button's width below. Other combos
  // are later widened to this value; a negative value means it has not been read yet.
  if (auto* combo = FGroupOption->findChild<QComboBox*>(QStringLiteral("ComboTaxType"));
      combo && FTaxComboDesignWidth < 0)
    FTaxComboDesignWidth = combo->width();

  int left = kOptionLeft;
  int row = 1;
  int columnWidth = 0;
  // The rows and the caption above them grow with the font, as the panel does.
  const int rowHeight = TUIUtils::FontScaled(kOptionRowHeight);
  auto top = [rowHeight](QWidget* AControl, int ARow) {
    // Centres the control in its row. Without font scaling, a control 24 high lands at 18 + (40 -
    // 24) / 2 = 26 in row 1 and at 66 in row 2.
    return TUIUtils::FontScaled(kOptionTop) + (rowHeight - AControl->height()) / 2 +
           (ARow == 2 ? rowHeight : 0);
  };
  // Fills the next place: row 1, then row 2 of the same column, then a new column.
  auto place = [&](QWidget* AControl) {
    AControl->move(left, top(AControl, row));
    columnWidth = std::max(columnWidth, AControl->width());
    if (row == 1) {
      row = 2;
    } else {
      // The next column starts behind the wider of the two controls, so neither is overlapped.
      left += columnWidth + kOptionLeft;
      columnWidth = 0;
      row = 1;
    }
  };

  if (shop && staff) {
    shop->move(kOptionLeft, top(shop, 1));
    staff->move(kOptionLeft, top(staff, 2));
    // The two buttons fill the first column, so the next one starts after it: a shop button 120
    // wide gives 152.
    left = shop->width() + 2 * kOptionLeft;
    if (tax) {
      tax->resize(shop->width(), tax->height());
      place(tax);
    }
  } else if (shop || staff) {
    QWidget* button = shop ? shop : staff;
    // Leaves row 2 as the next place. The tax combo takes it by hand below and the state moves on
    // to a new column; without a tax combo, the next control goes under the button.
    place(button);
    if (tax) {
      tax->resize(button->width(), tax->height());
      tax->move(kOptionLeft, top(tax, 2));
      left = button->width() + 2 * kOptionLeft;
      columnWidth = 0;
      row = 1;
    }
  } else if (tax) {
    place(tax);
  }

  // The places follow the order of the group's children, normally that of their creation, so
  // creating controls in another order rearranges the panel.
  for (QObject* object : FGroupOption->children()) {
    auto* control = qobject_cast<QWidget*>(object);
    if (!control || control->isHidden() || control == shop || control == staff || control == tax)
      continue;
    const QString name = control->objectName();
    if (name == QLatin1String("ButtonShop") || name == QLatin1String("ButtonStaff") ||
        name == QLatin1String("ComboTaxType"))
      continue;
    // The caption of a labelled edit moves with its edit.
    if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy()) continue;
    if (auto* combo = qobject_cast<QComboBox*>(control);
        combo && FTaxComboDesignWidth > 0 && combo->width() < FTaxComboDesignWidth)
      combo->resize(FTaxComboDesignWidth, combo->height());
    place(control);
  }
}

void TBaseChildForm::SetMessage(const QString& AText, int AImageIndex) {
  if (AText.isEmpty()) {
    FPanelMessage->hide();
    return;
  }
  if (ResourceModule() && AImageIndex >= 0) {
    QPixmap image;
    ResourceModule()->AttachImage(AImageIndex, 18, image);
    FImageMessage->setPixmap(image);
  } else {
    FImageMessage->clear();
  }
  FLabelMessage->setText(AText);
  // Starts from the form's colour and not the label's, so the colour of an earlier message does
  // not remain.
  QColor color = palette().color(QPalette::WindowText);
  // Without the resource module the four indexes are all -1. This test keeps a plain message,
  // which also passes -1, from matching one of them and taking its colour.
  if (AImageIndex >= 0) {
    if (AImageIndex == FWarningImageIndex)
      color = QColor(254, 125, 48);
    else if (AImageIndex == FSuccessImageIndex)
      color = QColor(0, 187, 0);
    else if (AImageIndex == FDangerImageIndex)
      color = QColor(255, 104, 104);
    else if (AImageIndex == FInfoImageIndex)
      color = QColor(78, 108, 254);
  }
  QPalette labelPalette = FLabelMessage->palette();
  labelPalette.setColor(QPalette::WindowText, color);
  FLabelMessage->setPalette(labelPalette);
  FPanelMessage->show();
}

void TBaseChildForm::InfoMessage(const QString& AText) {
  SetMessage(AText, FInfoImageIndex);
}

void TBaseChildForm::WarningMessage(const QString& AText) {
  SetMessage(AText, FWarningImageIndex);
}

void TBaseChildForm::SuccessMessage(const QString& AText) {
  SetMessage(AText, FSuccessImageIndex);
}

void TBaseChildForm::DangerMessage(const QString& AText) {
  SetMessage(AText, FDangerImageIndex);
}

void TBaseChildForm::FormActivate() {
  // The timer runs only while the page is active, so pages in the background do no refresh work.
  if (FAbilities & faAutoRefresh)
    FTimer.start(FTimerInterval);
  else
    FTimer.stop();
  FIsActive = true;
  LocalNotice(FTitle + QStringLiteral("がアクティブになりました"));
  Activated();
}

void TBaseChildForm::DoDeActivate() {
  FTimer.stop();
  FIsActive = false;
  if (OnDeActivate) OnDeActivate(this);
  LocalDebug(FTitle + QStringLiteral("が非アクティブになりました"));
}

void TBaseChildForm::TimerRefresh() {
  LocalDebug(QStringLiteral("タイマ処理:") + FormatDateTime(QStringLiteral("HH:nn:ss"), Now()));
}

bool TBaseChildForm::IsActiveChild() const {
  auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
  // False also when the form is not inside a stack.
  return stack && stack->currentWidget() == this;
}

bool TBaseChildForm::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ParentChange) FollowStack();
  // Before InitForm has made buttons there is nothing to fit.
  if (AEvent->type() == QEvent::Resize && !FToolButtons.empty()) FitToolBar();
  return QWidget::event(AEvent);
}

void TBaseChildForm::FollowStack() {
  // Drops the link to the former stack first, or its page changes would still reach this form
  // after a move.
  QObject::disconnect(FStackConnection);
  FStackConnection = {};
  if (auto* stack = qobject_cast<QStackedWidget*>(parentWidget()))
    FStackConnection =
        connect(stack, &QStackedWidget::currentChanged, this, Guarded([this] { StackChanged(); }));
}

void TBaseChildForm::StackChanged() {
  const bool current = IsActiveChild();
  // The stack signals every page change, also between two other pages. Comparing with FIsActive
  // lets through only real changes, so activation and deactivation take turns.
  if (current && !FIsActive)
    FormActivate();
  else if (!current && FIsActive)
    DoDeActivate();
}

void TBaseChildForm::closeEvent(QCloseEvent* AEvent) {
  FTimer.stop();
  // Deactivated by hand while the form is still whole, since closing deletes it. With FIsActive
  // cleared, a later stack signal does not deactivate it twice.
  if (FIsActive) DoDeActivate();
  QWidget::closeEvent(AEvent);
}

bool TBaseChildForm::SelectPrinter() {
  // A refusal here skips the dialog and AfterSelectPrinter as well.
  if (!BeforeSelectPrinter()) return false;
  TPelokPrintDialog& dialog = GetPelokPrintDialog();
  bool result = dialog.Execute();
  if (result) {
    FPrintMargins = dialog.PrintMargins();
    FPrintRatio = dialog.PrintRatio();
  }
  AfterSelectPrinter(result);
  return result;
}

void TBaseChildForm::PrintContents() {
  if (!(FAbilities & faPrint) || !CanPrint()) return;
  if (!SelectPrinter()) return;
  QPrinter& printer = Printers().Printer();
  printer.setDocName(FTitle);
  const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
  // Must come after SelectPrinter, which sets both the printer and the ratio used here.
  QSize pictureSize = PrintPictureSize(page, logicalDpiX(), printer.resolution(), FPrintRatio);
  BeforePrint(pictureSize);
  FPrintRect = QRect(QPoint(0, 0), pictureSize);
  BeginPrint(pictureSize);
  PrintPages(printer, pictureSize, FPrintMargins, [this](QPainter& APainter, int AIndex) {
    // Each page starts with the form's font.
    APainter.setFont(font());
    return PrintPage(APainter, AIndex);
  });
  EndPrint(pictureSize);
  Printers().JobDone();
  AfterPrint();
}

bool TBaseChildForm::PrintPage(QPainter& APainter, int) {
  // The default draws the form as it stands on screen and ignores the page index; screens with
  // several pages need their own version.
  render(&APainter);
  return true;
}

int TBaseChildForm::PrintTitle(QPainter& APainter) {
  const QFontMetrics metrics = APainter.fontMetrics();
  // drawText takes the baseline as its y, so the ascent puts the top of the text at 0. The
  // returned height tells the caller where the content below can begin.
  APainter.drawText(0, metrics.ascent(), windowTitle());
  return metrics.height();
}

void TBaseChildForm::PrintPreview() {
  ShowMessage(QStringLiteral("現在印刷プレビューには対応していません"));
}

void TBaseChildForm::PrintSetting() {
  ShowMessage(QStringLiteral("現在印刷設定には対応していません"));
}

}  // namespace pelok
