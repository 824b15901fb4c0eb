/*
 * Drives the screens that total figures over a term. FTerm holds the day, month, month range or
 * free dates; the bar's controls write into it, and its events come back as TermModeChanged, which
 * rebuilds the bar, and TermChanged, which reloads the figures. Shop, staff and sex choices store
 * their key, renew the caption and reload through DoRefreshData. FTermChanging holds reloads back
 * while several controls move together. BuildTermSelector makes the term's controls,
 * ArrangeSelectors puts the selectors into the bar or the option panel, and FitTermBar breaks the
 * bar into rows, in this order.
 */
#include "ui/common/customtotalizationform.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/exportsettings.h"
#include "databases/settings/scoresettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/yearmonths.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridoutput.h"
#include "ui/controls/monthselector.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/exportfiledialog.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// Around the controls of the term bar.
constexpr int kBarMargin = 4;
constexpr int kMonthButtonWidth = 140;
constexpr int kMonthButtonHeight = 36;
constexpr int kMoveButtonWidth = 24;
constexpr int kSelectorHeight = 36;

// Without a resource module the answer is -1, no image.
int ImageIndex(const QString& AName, int ASize) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, ASize) : -1;
}

void LocalInformation(const QString& AMsg) {
  // Without a local log the message is dropped.
  if (TLog* log = ExceptionRouter().LocalLog()) log->AddInformation(AMsg);
}

void LocalNotice(const QString& AMsg) {
  if (TLog* log = ExceptionRouter().LocalLog()) log->AddNotice(AMsg);
}

// Depth first through the items and their sub-menus: the first whose Hint is AKey.
QAction* FindItemByHint(const QMenu* AMenu, const QString& AKey) {
  // An item is tested before its sub-menu, and an empty AKey finds the first item whose Hint is
  // empty.
  for (QAction* action : AMenu->actions()) {
    if (action->isSeparator()) continue;
    if (ObjectHint(action) == AKey) return action;
    if (action->menu())
      if (QAction* found = FindItemByHint(action->menu(), AKey)) return found;
  }
  return nullptr;
}

// Looks at the top level, separators left out; nullptr for a menu without items.
QAction* FirstItem(const QMenu* AMenu) {
  for (QAction* action : AMenu->actions())
    if (!action->isSeparator()) return action;
  return nullptr;
}

// The right end in the coordinates PlaceInBar takes, that is without the margin it adds. A control
// 140 wide placed at 8 has x 12, and this gives 148.
int Right(const QWidget* AControl) {
  return AControl->x() - kBarMargin + AControl->width();
}

// The inverse of PlaceInBar's shift: the left position a control was placed at.
int Left(const QWidget* AControl) {
  return AControl->x() - kBarMargin;
}

QString SexualityCaption(int AValue) {
  // Both the menu's tag -1 and the stored value 255 fall to the default and mean no limit.
  switch (AValue) {
    case 0:
      return QStringLiteral("男性客のみ");
    case 1:
      return QStringLiteral("女性客のみ");
    default:
      return QStringLiteral("すべての性別");
  }
}

// The date a date edit shows, as a TDateTime.
TDateTime DateOfBox(const QDateEdit* ABox) {
  return FromQDate(ABox->date());
}

// Shows a date without dateChanged, so DateBoxCloseUp does not run and the term stays as it is.
// Code that wants the term to follow calls DateBoxCloseUp itself.
void SetBoxDate(QDateEdit* ABox, TDateTime ADate) {
  const QSignalBlocker blocker(ABox);
  ABox->setDate(ToQDate(ADate));
}

}  // namespace

// Translates a date format of the term into one QDateEdit understands, letter run by letter run.
// "yyyy/mm/dd" becomes "yyyy/MM/dd", and "yy.m.d" becomes "yy.M.d".
QString DateEditFormat(const QString& AFormat) {
  QString result;
  const int n = int(AFormat.size());
  int i = 0;
  // Counts how often the letter repeats from here, in either case, and moves i behind the run; the
  // branches below depend on that move to get on.
  auto run = [&](QChar ALetter) {
    int count = 0;
    while (i < n && AFormat[i].toLower() == ALetter) {
      ++count;
      ++i;
    }
    return count;
  };
  while (i < n) {
    const QChar c = AFormat[i];
    const QChar lower = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = int(AFormat.indexOf(c, i + 1));
      // A quote without its partner takes the rest of the format. Qt knows single quotes, so
      // double ones are changed, and an empty pair is dropped.
      const QString text = AFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
      if (!text.isEmpty()) result += QLatin1Char('\'') + text + QLatin1Char('\'');
      i = end < 0 ? n : end + 1;
    } else if (lower == QLatin1Char('y')) {
      result += run(QLatin1Char('y')) <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    } else if (lower == QLatin1Char('m')) {
      // Capital, because Qt reads a small m as minutes; five or more letters count as four.
      result += QString(std::min(run(QLatin1Char('m')), 4), QLatin1Char('M'));
    } else if (lower == QLatin1Char('d')) {
      // One to four letters pass unchanged, from the day number to the weekday's full name. Five
      // stand for a whole short date and six or more for a whole long one.
      const int count = run(QLatin1Char('d'));
      if (count == 5)
        result += QStringLiteral("yyyy/MM/dd");
      else if (count >= 6)
        result += QStringLiteral("yyyy'年'M'月'd'日'");
      else
        result += QString(count, QLatin1Char('d'));
    } else if (QStringLiteral("hnszt").contains(lower)) {
      // A date edit has no time of day.
      run(lower);
    } else if (c.isLetter() && c.unicode() < 128) {
      // Qt would read other Latin letters as specifiers.
      result += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
      ++i;
    } else {
      // Separators, brackets and Japanese characters mean nothing to Qt's format and go through
      // unquoted.
      result += c;
      ++i;
    }
  }
  return result;
}

TCustomTotalizationForm::TCustomTotalizationForm(QWidget* AParent)
    : TBaseChildForm(AParent),
      FTerm(std::make_unique<TTermData>()),
      FShops(std::make_unique<TObjectList<TShop>>()),
      FStaffs(std::make_unique<TObjectList<TStaff>>()),
      FSubsidiaries(std::make_unique<TObjectList<TMasterItem>>()) {
  // Names the widget whose layout BuildTermSelector puts the bar into.
  FTermBarParent = this;

  FPanelTermSelector = new QWidget(this);
  FPanelTermSelector->setObjectName(QStringLiteral("PanelTermSelector"));

  // The two dates of a free term. It stays hidden until ShowManualTerm places it in the bar.
  FPanelTermSelectorSub = new QWidget(FPanelTermSelector);
  FPanelTermSelectorSub->setObjectName(QStringLiteral("PanelTermSelectorSub"));
  FPanelTermSelectorSub->hide();
  // The tags 1 and 2 tell DateBoxCloseUp which end of the term the box sets; the box of a single
  // day has 0.
  FDBoxStartDate = NewDateBox(FPanelTermSelectorSub, QStringLiteral("DBoxStartDate"), 1);
  FLabelDateSpan = new QLabel(QStringLiteral("～"), FPanelTermSelectorSub);
  FLabelDateSpan->setObjectName(QStringLiteral("LabelDateSpan"));
  FDBoxEndDate = NewDateBox(FPanelTermSelectorSub, QStringLiteral("DBoxEndDate"), 2);
  FButtonPriorTerm = new QPushButton(FPanelTermSelectorSub);
  FButtonPriorTerm->setObjectName(QStringLiteral("ButtonPriorTerm"));
  SetObjectTag(FButtonPriorTerm, -1);
  FButtonNextTerm = new QPushButton(FPanelTermSelectorSub);
  FButtonNextTerm->setObjectName(QStringLiteral("ButtonNextTerm"));
  SetObjectTag(FButtonNextTerm, 1);

  // Makes a button with its menu, hidden and owned by the screen, until ArrangeSelectors decides
  // where it belongs. The popup mode opens the menu from the arrow alone, so the click on the
  // button's face is connected to open it too.
  auto newSelector = [this](const char* AName, const QString& ACaption, int AWidth) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(AName));
    button->setText(ACaption);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setFixedSize(TUIUtils::FontScaled(AWidth), TUIUtils::FontScaled(kSelectorHeight));
    button->setIconSize(QSize(24, 24));
    auto* menu = new QMenu(this);
    button->setMenu(menu);
    connect(button, &QToolButton::clicked, this,
            Guarded([this, button, menu] { PopupUnder(button, menu); }));
    button->hide();
    return std::make_pair(button, menu);
  };
  std::tie(FButtonShop, FPopupShop) = newSelector("ButtonShop", QStringLiteral("全店舗"), 160);
  FPopupShop->setObjectName(QStringLiteral("PopupShop"));
  std::tie(FButtonStaff, FPopupStaff) = newSelector("ButtonStaff", QStringLiteral("店舗全体"), 160);
  FPopupStaff->setObjectName(QStringLiteral("PopupStaff"));
  std::tie(FButtonSexuality, FPopupSexuality) =
      newSelector("ButtonSexuality", QStringLiteral("すべての性別"), 120);
  FPopupSexuality->setObjectName(QStringLiteral("PopupSexuality"));
  // The group keeps one sex item checked at a time.
  auto* sexes = new QActionGroup(FPopupSexuality);
  // The tag is the sex itself, or -1 for no limit, which SexualityClick turns into 255.
  for (int tag : {-1, 0, 1}) {
    QAction* item = FPopupSexuality->addAction(SexualityCaption(tag));
    item->setCheckable(true);
    item->setChecked(tag == -1);
    sexes->addAction(item);
    SetObjectTag(item, tag);
    connect(item, &QAction::triggered, this, Guarded([this, tag] { SexualityClick(tag); }));
  }

  FButtonRefresh = new QPushButton(QStringLiteral("更新"), FPanelTermSelector);
  FButtonRefresh->setObjectName(QStringLiteral("ButtonRefresh"));
  connect(FButtonRefresh, &QPushButton::clicked, this, Guarded([this] { ButtonRefreshClick(); }));

  // The tax choice and the closing day live in the option panel, not in the bar.
  FComboTaxType = new QComboBox(GroupOption());
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  FEBoxCutOff = new QWidget(GroupOption());
  FEBoxCutOff->setObjectName(QStringLiteral("EBoxCutOff"));
  auto* cutOffLayout = new QHBoxLayout(FEBoxCutOff);
  cutOffLayout->setContentsMargins(0, 0, 0, 0);
  FCutOffEdit = new QSpinBox(FEBoxCutOff);
  FCutOffEdit->setRange(0, 31);
  cutOffLayout->addWidget(FCutOffEdit);
  cutOffLayout->addWidget(new QLabel(QStringLiteral("日締め"), FEBoxCutOff));
  FEBoxCutOff->hide();

  FLabelInformation = new QLabel(this);
  FLabelInformation->setObjectName(QStringLiteral("LabelInformation"));
  FLabelInformation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabelInformation->setWordWrap(true);
  FLabelInformation->setContentsMargins(4, 2, 8, 2);
  // Added at the end of the screen's layout, so the information stands below its contents.
  if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(FLabelInformation);

  FActionExport = new QAction(QStringLiteral("エクスポート"), this);
  FActionExport->setObjectName(QStringLiteral("ActionExport"));
  FActionExport->setToolTip(QStringLiteral("データをCSVファイルにエクスポートします"));
  FActionExport->setStatusTip(FActionExport->toolTip());
  connect(FActionExport, &QAction::triggered, this, Guarded([this] { ActionExportExecute(); }));

  FPopupDirectTerm = new QMenu(this);
  FPopupDirectTerm->setObjectName(QStringLiteral("PopupDirectTerm"));
  // The tag travels with the click and is decoded in DirectTermClick; a new entry needs its case
  // there.
  auto addTerm = [this](int ATag, const QString& ACaption) {
    QAction* item = FPopupDirectTerm->addAction(ACaption);
    SetObjectTag(item, ATag);
    connect(item, &QAction::triggered, this, Guarded([this, ATag] { DirectTermClick(ATag); }));
    return item;
  };
  addTerm(1, QStringLiteral("今日"));
  addTerm(2, QStringLiteral("昨日"));
  addTerm(3, QStringLiteral("一昨日"));
  FPopupDirectTerm->addSeparator();
  addTerm(11, QStringLiteral("今月の前半"));
  addTerm(12, QStringLiteral("今月の後半"));
  FPopupDirectTerm->addSeparator();
  addTerm(21, QStringLiteral("今週"));
  addTerm(22, QStringLiteral("先週"));
  for (int week = 1; week <= 5; ++week)
    addTerm(30 + week, QStringLiteral("今月の第%1週").arg(week))->setVisible(false);
  FPopupDirectTerm->addSeparator();
  addTerm(51, QStringLiteral("昨年の同月"));
  // Both buttons open the direct terms under the next button.
  for (QPushButton* button : {FButtonPriorTerm, FButtonNextTerm})
    connect(button, &QPushButton::clicked, this,
            Guarded([this] { PopupUnder(FButtonNextTerm, FPopupDirectTerm); }));

  // Connected after the controls are made, because both handlers work on them.
  FTerm->SetOnModeChanged([this](TObject*) { TermModeChanged(); });
  FTerm->SetOnTermChanged([this](TObject*) { TermChanged(); });

  // The number is kept for the destructor, which ends the subscription with it.
  FMessageID = TMessageManager::DefaultManager().SubscribeToMessage<TDateMessage>(
      this, [this](const void* ASender, const TDateMessage& AMessage) {
        ReceiveDateMessage(ASender, AMessage);
      });
}

TCustomTotalizationForm::~TCustomTotalizationForm() {
  // No broadcast reaches the screen once its own part is gone.
  TMessageManager::DefaultManager().Unsubscribe(FMessageID);
  // Both handlers hold this screen's pointer, and must not be called while it is being taken down.
  FTerm->SetOnModeChanged(nullptr);
  FTerm->SetOnTermChanged(nullptr);
  // Deleted here, not left to the parent, since their callbacks call back into this class.
  qDeleteAll(FMonthSelectors);
  FMonthSelectors.clear();
}

bool TCustomTotalizationForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A date edit has no signal for opening its calendar, so the calendar's Show event stands for
  // it. FDateBox is null in the month modes. The event is only watched and still goes on to the
  // base.
  if (AEvent->type() == QEvent::Show)
    for (QDateEdit* box : {FDBoxStartDate, FDBoxEndDate, FDateBox})
      if (box && box->calendarWidget() == AWatched) RunGuarded([this, box] { DateDropDown(box); });
  return TBaseChildForm::eventFilter(AWatched, AEvent);
}

// --- life ---------------------------------------------------------------------------------

void TCustomTotalizationForm::InitControls() {
  TBaseChildForm::InitControls();
  // Splits the first showing from later ones. Later the user's term, shop and staff are kept, and
  // just sizes, formats and places are set again.
  if (FControlsInitialized) {
    // A later showing: the default look came back over the bar's own sizes and formats.
    for (TMonthSelector* selector : FMonthSelectors)
      selector->Button()->setFixedSize(TUIUtils::FontScaled(kMonthButtonWidth),
                                       TUIUtils::FontScaled(kMonthButtonHeight));
    for (QPushButton* move : {FPriorMove, FNextMove})
      if (move) move->setFixedHeight(FToolButtonHeight);
    FButtonNextTerm->setFixedHeight(FButtonNextTerm->width());
    FButtonRefresh->setFixedHeight(FToolButtonHeight);
    ApplyTermFormat();
    ArrangeSelectors();
    return;
  }
  // From here on the setters for the day, month and manual tools rebuild the bar at once; before,
  // they just store their flag.
  FControlsInitialized = true;
  FDayOfInitLastMonth = ReadTotalSettings(LocalSetting()).DayOfInitLastMonth;
  SetTitle(QStringLiteral("期間集計"));
  SetImageName(QStringLiteral("stats-bars"));
  // Loaded before the shop is chosen: AccountShop below looks for the workstation's own shop in
  // this list.
  Database().LoadShops(*FShops, false);
  FUnSelectedStaffText = QStringLiteral("店舗全体");
  SetUnSelectedShopText(QStringLiteral("全店舗"));
  FLabelInformation->clear();
  // An office starts with the shop selector in the bar; a salon, or a workstation without a listed
  // shop, finds it among the options.
  const TShop* own = AccountShop();
  // A workstation whose shop is not in the list is a salon's.
  SetShopSelectType(own && own->Kind() == skOffice ? tstAlways : tstOption);
  SetStaffSelectType(tstOption);
  if (FComboTaxType->parent()) {
    const QSignalBlocker blocker(FComboTaxType);
    // The order of these two lines matters: SaveOptions takes index 1 as ttInclude, and
    // LoadOptions selects FTaxType - 1.
    FComboTaxType->clear();
    for (TTaxType type : {ttExclude, ttInclude})
      AddPickValue(FComboTaxType, TaxTypeToStr(type), type);
  }
  SetSexualitySelectType(tstNone);
  // 255 stands for both sexes.
  FSexuality = 255;
  // After the tax combo has its lines, since loading the options selects one of them.
  LoadOptions();

  FButtonSexuality->setText(SexualityCaption(FSexuality));
  FButtonRefresh->setIcon(NamedIcon(QStringLiteral("refresh"), 18));
  FActionExport->setIcon(NamedIcon(QStringLiteral("share"), 18));
  FButtonNextTerm->setIcon(NamedIcon(QStringLiteral("more"), 16));
  FTermBarParent = this;

  // Early in a month its figures say little, so the screen may open on the month before. With
  // DayOfInitLastMonth 5 it opens on March on 3 April, and on April from the 6th.
  if (FInitLastMonth && FTerm->Mode() == tmMonth && DayOf(Date()) <= FDayOfInitLastMonth)
    FTerm->InitYM(DateToYM(IncMonth(Date(), -1), 0));
  // Called directly, so the bar gets built for the starting mode although no mode change announced
  // it.
  TermModeChanged();
}

void TCustomTotalizationForm::ApplyAccessControl() {
  TBaseChildForm::ApplyAccessControl();
  // Remembered in a member because ArrangeSelectors runs often and treats a forbidden shop
  // selector like tstNone.
  FAccessAllowsShop = AllowShopSelect();
  ArrangeSelectors();
}

void TCustomTotalizationForm::AddActions() {
  TBaseChildForm::AddActions();
  // Taken off and added again, so that export stands behind the actions the base has just added.
  removeAction(FActionExport);
  addAction(FActionExport);
  FActionExport->setVisible(FEnabledExport);
}

void TCustomTotalizationForm::RefreshForm() {
  // The caption takes the shop's subsidiary name from this list.
  Database().LoadMasters(QStringLiteral("SUBSIDIARY"), *FSubsidiaries, 0);
  // Before the figures load: building the menu can replace a shop key the menu lacks by its first
  // item.
  BuildShopMenu();
  TBaseChildForm::RefreshForm();
  DoRefreshData();
}

// Refills the lists that GetShop and GetStaff search, so a pointer got from them must not be kept
// across a reload. The holiday calendar covers the current term and is fetched again with it.
void TCustomTotalizationForm::RefreshData() {
  Database().LoadShops(*FShops, false);
  Database().LoadStaffs(QString(), *FStaffs, false);
  // Dropped before loading: should that fail, no calendar of another term is left, and
  // GetIsHoliday does without one.
  FHolidayCalendar.reset();
  FHolidayCalendar = Database().LoadHolidayCalendar(FTerm->StartDate(), FTerm->EndDate());
  // The text names the tax type and a month counted back from the term's end, both of which may
  // have changed.
  UpdateInformation();
}

void TCustomTotalizationForm::DoRefreshData() {
  // Lives to the end of the method, so the waiting cursor covers the whole reload and ends with
  // it, also when the reload throws.
  const THourGlass hourGlass;
  RefreshData();
}

void TCustomTotalizationForm::ButtonRefreshClick() {
  const THourGlass hourGlass;
  // SaveOptions reloads by itself when the options changed.
  SaveOptions();
  // Thus one click loads the figures once, whether or not an option changed.
  if (!OptionModified()) RefreshData();
}

// --- term -----------------------------------------------------------------------------------

void TCustomTotalizationForm::SetTerm(const TTermData& AValue) {
  // The old mode decides below between building the bar anew and just showing other dates in it.
  const TTermMode mode = FTerm->Mode();
  // Assign fires no event: the bar follows here and the screen reloads once.
  FTerm->Assign(&AValue);
  if (FTerm->Mode() != mode) {
    TermModeChanged();
  } else {
    UpdateMonthSelectors();
    // The boxes are set silently; each would otherwise report its own change of the term.
    if (FDateBox) SetBoxDate(FDateBox, FTerm->StartDate());
    SetBoxDate(FDBoxStartDate, FTerm->StartDate());
    SetBoxDate(FDBoxEndDate, FTerm->EndDate());
  }
  TermChanged();
}

void TCustomTotalizationForm::TermModeChanged() {
  // The bar first, then the caption. The figures are not loaded here; TermChanged or the caller
  // does that.
  BuildTermSelector();
  UpdateCaption();
}

void TCustomTotalizationForm::TermChanged() {
  // While several controls are moved as one step, the one who set the flag calls this again at the
  // end.
  if (FTermChanging) return;
  UpdateCaption();
  DoRefreshData();
  // Logged after the reload, so a term whose figures failed to load is not noted as changed.
  LocalInformation(QStringLiteral("期間が変更されました:") + FTerm->AsString());
}

// Moves a control to a position counted from inside the margin. Changing the parent hides a widget
// in Qt, hence the show at the end.
void TCustomTotalizationForm::PlaceInBar(QWidget* AControl, int ALeft, int ATop) {
  if (AControl->parentWidget() != FPanelTermSelector) AControl->setParent(FPanelTermSelector);
  AControl->move(ALeft + kBarMargin, ATop + kBarMargin);
  AControl->show();
}

void TCustomTotalizationForm::DetachFromBar(QWidget* AControl) {
  // A control that sits in the option panel or elsewhere is left alone.
  if (AControl->parentWidget() != FPanelTermSelector) return;
  AControl->hide();
  // Given to the screen, the control survives when BuildTermSelector deletes the bar's children.
  AControl->setParent(this);
}

// The tag is the step, -1 or 1, that MoveClick adds to the day or month.
QPushButton* TCustomTotalizationForm::NewMoveButton(int ATag, const QString& AImage,
                                                    const QString& AHint) {
  auto* button = new QPushButton(FPanelTermSelector);
  button->setIcon(NamedIcon(AImage, 16));
  button->setToolTip(AHint);
  SetObjectTag(button, ATag);
  connect(button, &QPushButton::clicked, this, Guarded([this, ATag] { MoveClick(ATag); }));
  return button;
}

QDateEdit* TCustomTotalizationForm::NewDateBox(QWidget* AParent, const QString& AName, int ATag) {
  auto* box = new QDateEdit(AParent);
  box->setObjectName(AName);
  box->setCalendarPopup(true);
  // Typed dates apply when the edit is left, not at every digit.
  box->setKeyboardTracking(false);
  box->setProperty("longDate", true);
  SetObjectTag(box, ATag);
  // One signal covers typed dates and those picked in the calendar; SetBoxDate blocks it for dates
  // set by code.
  connect(box, &QDateEdit::dateChanged, this, Guarded([this, box] { DateBoxCloseUp(box); }));
  // Lets eventFilter see the calendar open.
  box->calendarWidget()->installEventFilter(this);
  return box;
}

void TCustomTotalizationForm::PlaceMoveButtons(QWidget* AControl, int AWidth,
                                               const QString& AUnit) {
  // Puts the back button at the left and pushes the control, which may already have a place, to
  // the right of it. With a button width of 24 the back button stands at 8 and the control at 36;
  // a control 140 wide then ends at 176 and the next button stands at 180.
  FPriorMove = NewMoveButton(-1, QStringLiteral("chevron-left"), QStringLiteral("前の") + AUnit);
  FPriorMove->setFixedSize(AWidth, FToolButtonHeight);
  PlaceInBar(FPriorMove, 8, 0);
  PlaceInBar(AControl, Right(FPriorMove) + 4, 0);
  FNextMove = NewMoveButton(1, QStringLiteral("chevron-right"), QStringLiteral("次の") + AUnit);
  FNextMove->setFixedSize(AWidth, FToolButtonHeight);
  PlaceInBar(FNextMove, Right(AControl) + 4, 0);
}

// ATag says which part of the term the selector sets: 0 the month, 1 the start and 2 the end of a
// range. MonthSelectorChange reads it.
TMonthSelector* TCustomTotalizationForm::NewMonthSelector(int ATag) {
  auto* button = new QToolButton(FPanelTermSelector);
  // Numbered by the count of selectors so far: ButtonMonth1, then ButtonMonth2.
  button->setObjectName(QStringLiteral("ButtonMonth%1").arg(FMonthSelectors.size() + 1));
  button->setFixedSize(TUIUtils::FontScaled(kMonthButtonWidth),
                       TUIUtils::FontScaled(kMonthButtonHeight));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIcon(NamedIcon(QStringLiteral("android-calendar"), 18));
  button->setIconSize(QSize(18, 18));
  button->setStyleSheet(QStringLiteral("QToolButton { padding-left: 8px; }"));
  // Owned by the screen while its button belongs to the bar, so the two are cleared away
  // separately.
  auto* selector = new TMonthSelector(this, button);
  SetObjectTag(selector, ATag);
  selector->SetPastYears(ReadMonthSelectorSettings(LocalSetting()).PastYears);
  selector->SetPopupOnClick(true);
  selector->SetOnMonthChanged([this](TMonthSelector* ASender, int AYear, int AMonth) {
    MonthSelectorChange(ASender, AYear, AMonth);
  });
  selector->SetOnExtraMenuClick(
      [this](TMonthSelector* ASender) { MonthSelectorExtraClick(ASender); });
  FMonthSelectors.push_back(selector);
  return selector;
}

void TCustomTotalizationForm::ShowMonth(TMonthSelector* ASelector, int AYM) {
  int year = 0, month = 0;
  // A year-month that cannot be decoded leaves the selector as it is.
  if (!DecodeYM(AYM, year, month)) return;
  // With true the selector reports no change, so showing a month does not alter the term.
  ASelector->SetYearMonth(year, month, true);
  ASelector->Button()->setText(FormatYM(QStringLiteral("yyyy年mm月"), AYM));
}

// Makes the bar anew for the term's mode: clears it, makes month selectors or a date box, notes in
// FToolLeft where the rest may begin, and lets ArrangeSelectors place that rest. It changes
// controls but not the term.
void TCustomTotalizationForm::BuildTermSelector() {
  // 1. Everything the bar made last time goes; the lasting controls leave it.
  qDeleteAll(FMonthSelectors);
  FMonthSelectors.clear();
  // Every lasting control that can sit in the bar has to be named here or held in FBarControls;
  // the loop below deletes whatever is still a child of the bar.
  for (QWidget* control :
       {static_cast<QWidget*>(FPanelTermSelectorSub), static_cast<QWidget*>(FButtonRefresh),
        static_cast<QWidget*>(FButtonStaff), static_cast<QWidget*>(FButtonShop),
        static_cast<QWidget*>(FButtonSexuality)})
    DetachFromBar(control);
  for (QWidget* control : FBarControls)
    if (control) DetachFromBar(control);
  // The widgets behind these pointers go with the bar's children; other methods take null to mean
  // that the mode has no such control.
  FPriorMove = nullptr;
  FNextMove = nullptr;
  FMonthSpan = nullptr;
  FDateBox = nullptr;
  for (QWidget* control : FPanelTermSelector->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    delete control;

  if (FTerm->Mode() == tmMonth || FTerm->Mode() == tmMonthRange) {
    // 2. One or two month selectors.
    TMonthSelector* first = NewMonthSelector(0);
    QToolButton* firstButton = first->Button();
    PlaceInBar(firstButton, 0, 0);
    // Becomes the common height of the buttons beside the selector.
    FToolButtonHeight = firstButton->height();
    if (FTerm->Mode() == tmMonthRange) {
      const int thisYear = YearOf(Date());
      first->SetFutureYears(1);
      // One menu line for each whole year, the number after "=" being the value the click returns.
      // With this year 2024 and two past years the lines run from 2025 down to 2022. The value 1
      // is taken by the manual term and cannot be a listed year.
      for (int year = thisYear + 1; year >= thisYear - first->PastYears(); --year)
        first->ExtraMenus().Add(QStringLiteral("%1年 1月～12月=%1").arg(year));
      if (FEnabledManualTerm) first->ExtraMenus().Add(QStringLiteral("期間を指定する=1"));
      first->Update();
      FMonthSpan = new QLabel(QStringLiteral(" ～ "), FPanelTermSelector);
      FMonthSpan->setObjectName(QStringLiteral("LabelMonthSpan"));
      FMonthSpan->setAlignment(Qt::AlignCenter);
      FMonthSpan->setFixedSize(TUIUtils::FontScaled(32), FToolButtonHeight);
      PlaceInBar(FMonthSpan, Right(firstButton) + 4, 0);
      TMonthSelector* second = NewMonthSelector(2);
      second->SetFutureYears(1);
      PlaceInBar(second->Button(), Right(FMonthSpan) + 4, 0);
      // Made with tag 0 for a single month; in a range the first selector sets the start.
      SetObjectTag(first, 1);
      ShowMonth(first, FTerm->StartYM());
      ShowMonth(second, FTerm->EndYM());
      // The place after the term, where the selectors and the refresh button begin.
      FToolLeft = Right(second->Button()) + 8;
    } else {
      first->SetFutureYears(FFutureYears);
      if (FEnabledManualTerm) {
        first->ExtraMenus().Add(QStringLiteral("期間を指定する=1"));
        first->Update();
      }
      ShowMonth(first, FTerm->YM());
      if (FEnabledMonthTool) {
        PlaceMoveButtons(firstButton, kMoveButtonWidth, QStringLiteral("月"));
        // Room for the next button: a gap of 4, its 24 and again 4.
        FToolLeft = Right(firstButton) + 32;
      } else {
        FToolLeft = Right(firstButton) + 4;
      }
    }
    FButtonRefresh->setFixedHeight(FToolButtonHeight);
  } else {
    // 3. One day.
    FDateBox = NewDateBox(FPanelTermSelector, QStringLiteral("DBoxDate"), 0);
    // The box takes the term's day silently, since the term already has it.
    SetBoxDate(FDateBox, FTerm->Date());
    // Before the size hints are read below, because the format decides the width.
    FDateBox->setDisplayFormat(DateEditFormat(FTerm->DateFormat()));
    const int height = std::max(FDateBox->sizeHint().height(), 28);
    FDateBox->setFixedHeight(height);
    FDateBox->setMinimumWidth(FDateBox->sizeHint().width());
    PlaceInBar(FDateBox, 8, 0);
    FToolButtonHeight = height - 2;
    if (FEnabledDateTool) {
      PlaceMoveButtons(FDateBox, FToolButtonHeight, QStringLiteral("日"));
      // The next button begins 4 after the box and is height - 2 wide, so it ends at height + 2;
      // the 7 leaves a gap of 5.
      FToolLeft = Right(FDateBox) + height + 7;
    } else {
      FToolLeft = Right(FDateBox) + 4;
    }
    FButtonRefresh->setFixedHeight(FToolButtonHeight);
  }

  // 4. The refresh button, the bar in its place, the selectors.
  PlaceInBar(FButtonRefresh, FToolLeft, 0);
  TUIUtils::AutoButtonWidth(FButtonRefresh);
  // In the screen's own layout the bar is the second item and is inserted once. Under another
  // parent it goes on top, and is shown again because the change of parent hid it.
  if (FTermBarParent == this) {
    if (auto* box = qobject_cast<QBoxLayout*>(layout());
        box && box->indexOf(FPanelTermSelector) < 0)
      box->insertWidget(1, FPanelTermSelector);
  } else if (FTermBarParent && FPanelTermSelector->parentWidget() != FTermBarParent) {
    FPanelTermSelector->setParent(FTermBarParent);
    if (auto* box = qobject_cast<QBoxLayout*>(FTermBarParent->layout()))
      box->insertWidget(0, FPanelTermSelector);
    FPanelTermSelector->show();
  }
  // Has to come before ApplyTermFormat, as the default look would overwrite the date format.
  TUIUtils::ApplyControlDef(FPanelTermSelector);
  ApplyTermFormat();
  ArrangeSelectors();
}

void TCustomTotalizationForm::ApplyTermFormat() {
  // The default look gives date edits its own long format; the bar shows the term's.
  const QString format = DateEditFormat(FTerm->DateFormat());
  // FDateBox exists in day mode alone.
  for (QDateEdit* box : {FDBoxStartDate, FDBoxEndDate, FDateBox})
    if (box) box->setDisplayFormat(format);
}

// Works in two parts: the term's own controls are centred on the first row where they stand, and
// the controls in FBarFlow follow behind them, wrapping to new rows when the width runs out. Then
// the bar's height is fixed to the rows used.
void TCustomTotalizationForm::FitTermBar() {
  int height = 0;
  const QList<QWidget*> controls =
      FPanelTermSelector->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The tallest visible control sets the height of each row, and lower ones are centred in it.
  for (QWidget* control : controls)
    if (!control->isHidden()) height = std::max(height, control->height());
  std::vector<QWidget*> flow;
  // Controls hidden or moved out of the bar since the list was made take no place.
  for (QWidget* control : FBarFlow)
    if (control && !control->isHidden() && control->parentWidget() == FPanelTermSelector)
      flow.push_back(control);
  // The term stays on the first row; its right end and left edge.
  int termLeft = -1;
  int termRight = 0;
  for (QWidget* control : controls) {
    if (control->isHidden() || std::find(flow.begin(), flow.end(), control) != flow.end()) continue;
    control->move(control->x(), kBarMargin + (height - control->height()) / 2);
    termLeft = termLeft < 0 ? control->x() : std::min(termLeft, control->x());
    termRight = std::max(termRight, control->x() + control->width());
  }
  // With no term control in sight the rows start at the margin.
  if (termLeft < 0) termLeft = kBarMargin;
  // The rest follows in one row while the screen holds it (before it is laid out, always),
  // else as many rows as it needs, each starting under the term.
  const QWidget* parent = FPanelTermSelector->parentWidget();
  // Before the parent has a width nothing can be measured, and everything goes on one row.
  const int room = parent && parent->width() > 0 ? parent->width() : INT_MAX;
  int row = 0;
  int x = FBarFlowLeft;
  int width = termRight;
  for (QWidget* control : flow) {
    // With room 600, a control 160 wide at x 500 would need 664 and moves to the next row. The
    // first test keeps a control wider than the whole room where a row begins, as another row
    // would not help it.
    if (x > termLeft && x + control->width() + kBarMargin > room) {
      ++row;
      x = termLeft;
    }
    // With a row height of 36 the second row begins at 44: the margin, one row and the gap.
    control->move(x, kBarMargin + row * (height + kBarMargin) + (height - control->height()) / 2);
    x += control->width() + 4;
    // Counts each control as if it stood alone under the term, so the screen may still be narrowed
    // until every one has its own row.
    width = std::max(width, termLeft + control->width());
  }
  // Two rows of 36 give 84: the rows, one gap of 4 and the margin above and below.
  FPanelTermSelector->setFixedHeight((row + 1) * height + row * kBarMargin + 2 * kBarMargin);
  FPanelTermSelector->setMinimumWidth(width + kBarMargin);
}

void TCustomTotalizationForm::resizeEvent(QResizeEvent* AEvent) {
  TBaseChildForm::resizeEvent(AEvent);
  // Just the width changes the rows. FitTermBar sets a height itself, and answering height changes
  // would call it again for nothing.
  if (AEvent->size().width() != AEvent->oldSize().width() &&
      FPanelTermSelector->parentWidget() == this)
    FitTermBar();
}

// Places the selectors after every change of the term controls, select types or access. FBarFlow
// is collected anew in the order shop, staff, sex, added controls, refresh, and FitTermBar then
// makes the rows from it.
void TCustomTotalizationForm::ArrangeSelectors() {
  // Asks isHidden and not isVisible, which would say no as long as the screen itself is not shown.
  const bool manual = FPanelTermSelectorSub->parentWidget() == FPanelTermSelector &&
                      !FPanelTermSelectorSub->isHidden();
  int x = manual ? Left(FPanelTermSelectorSub) + FPanelTermSelectorSub->width() + 2 : FToolLeft;
  // Stepping by month makes no sense beside two free dates, so the move buttons hide meanwhile.
  for (QPushButton* move : {FPriorMove, FNextMove})
    if (move) move->setVisible(!manual);

  FBarFlow.clear();
  // FitTermBar works with real widget positions, so the margin is added here.
  FBarFlowLeft = x + kBarMargin;
  // Gives one selector its home: nowhere for tstNone or without the right, the bar for tstAlways,
  // the option panel otherwise. In the bar it pushes x on for the next one.
  auto arrange = [&](QToolButton* AButton, TTotalSelectType AType, bool AAllowed, int AOptionTop) {
    if (AType == tstNone || !AAllowed) {
      DetachFromBar(AButton);
      // A selector leaving the option panel goes back to the screen, so the panel does not count
      // it among its controls.
      if (AButton->parentWidget() == GroupOption()) AButton->setParent(this);
      AButton->hide();
      return;
    }
    if (AType == tstAlways) {
      AButton->setFixedHeight(FButtonRefresh->height());
      PlaceInBar(AButton, x, 0);
      FBarFlow.append(AButton);
      x += AButton->width() + 4;
    } else {
      DetachFromBar(AButton);
      AButton->setParent(GroupOption());
      AButton->setFixedHeight(TUIUtils::FontScaled(kSelectorHeight));
      AButton->move(12, AOptionTop);
      AButton->show();
    }
  };
  arrange(FButtonShop, FShopSelectType, FAccessAllowsShop, 24);
  // The staff button goes under the shop button when both are options: with the shop at 24 and 36
  // high it stands at 64, otherwise at 24.
  const bool shopInOption = FShopSelectType == tstOption && FAccessAllowsShop;
  arrange(FButtonStaff, FStaffSelectType, true,
          shopInOption ? FButtonShop->y() + FButtonShop->height() + 4 : 24);
  arrange(FButtonSexuality, FSexualitySelectType, true, 24);

  FComboTaxType->resize(FButtonShop->width(), FComboTaxType->height());
  // Without a tax choice the combo leaves the option panel; it returns as soon as another type is
  // set.
  if (FTaxSelectType == tstNone) {
    FComboTaxType->hide();
    FComboTaxType->setParent(this);
    FComboTaxType->hide();
  } else if (FComboTaxType->parentWidget() != GroupOption()) {
    FComboTaxType->setParent(GroupOption());
    FComboTaxType->show();
  }

  // Until BuildTermSelector has put the refresh button into the bar there is nothing to line up
  // with, and the select types are set before that during the first showing.
  if (FButtonRefresh->parentWidget() == FPanelTermSelector) {
    // A control its screen deleted has left the list as a null pointer.
    for (QWidget* control : FBarControls) {
      if (!control) continue;
      control->setFixedHeight(FButtonRefresh->height());
      PlaceInBar(control, x, 0);
      FBarFlow.append(control);
      x += control->width() + 4;
    }
    // Last in the flow, behind whatever the screen added.
    PlaceInBar(FButtonRefresh, x, 0);
    FBarFlow.append(FButtonRefresh);
  }
  FitTermBar();
  if (!InInitControls()) ArrangeOptions();
}

// Adds a screen's own control between the selectors and the refresh button, in the order of the
// calls. Null and a control added before are ignored. On a rebuild the control is taken out and
// put back, not deleted.
void TCustomTotalizationForm::AddBarControl(QWidget* AControl) {
  if (!AControl || FBarControls.contains(AControl)) return;
  FBarControls.append(AControl);
  ArrangeSelectors();
}

void TCustomTotalizationForm::MonthSelectorChange(TMonthSelector* ASelector, int AYear,
                                                  int AMonth) {
  // Choosing a month ends the manual term: its dates hide, and in a range the second selector
  // comes back.
  FPanelTermSelectorSub->hide();
  if (FTerm->Mode() == tmMonthRange) {
    for (TMonthSelector* selector : FMonthSelectors) selector->SetVisible(true);
    if (FMonthSpan) FMonthSpan->show();
  }
  ArrangeSelectors();
  // March 2024 becomes 202403. The term's own event then brings the caption and the figures.
  const int ym = AYear * 100 + AMonth;
  switch (ObjectTag(ASelector)) {
    case 0:
      FTerm->SetYM(ym);
      break;
    case 1:
      FTerm->SetStartYM(ym);
      break;
    case 2:
      FTerm->SetEndYM(ym);
      break;
    default:
      break;
  }
}

void TCustomTotalizationForm::MonthSelectorExtraClick(TMonthSelector* ASelector) {
  // The number behind "=" in the menu line: 1 asks for a manual term, anything else is a year.
  const int value = ASelector->ExtraValue();
  if (value == 1) {
    ShowManualTerm(ASelector);
    return;
  }
  // A whole year needs a start and an end selector, which a single month does not have.
  if (FMonthSelectors.size() < 2) return;
  // A whole year: both ends move, and the screen reloads once.
  FTermChanging = true;
  try {
    // With false both selectors report their change, and MonthSelectorChange sets the term's ends.
    // The year 2024 gives 202401 to 202412, while FTermChanging keeps each step from loading
    // figures.
    FMonthSelectors[0]->SetYearMonth(value, 1, false);
    FMonthSelectors[1]->SetYearMonth(value, 12, false);
  } catch (...) {
    // Cleared on failure too, or TermChanged would stay silent from then on.
    FTermChanging = false;
    throw;
  }
  FTermChanging = false;
  TermChanged();
}

// Opens the two date boxes beside the selector, filled with the current term, so the term stays
// the same until a date is changed or a direct term chosen.
void TCustomTotalizationForm::ShowManualTerm(TMonthSelector* ASelector) {
  SetBoxDate(FDBoxStartDate, FTerm->StartDate());
  SetBoxDate(FDBoxEndDate, FTerm->EndDate());
  ApplyTermFormat();
  const int height = std::max(FDBoxStartDate->sizeHint().height(), 28);
  int x = 0;
  for (QDateEdit* box : {FDBoxStartDate, FDBoxEndDate}) {
    // After ApplyTermFormat, since the width hint depends on the format shown.
    box->setFixedSize(box->sizeHint().width(), height);
  }
  FDBoxStartDate->move(x, 0);
  x += FDBoxStartDate->width() + 4;
  FLabelDateSpan->adjustSize();
  FLabelDateSpan->move(x, (height - FLabelDateSpan->height()) / 2);
  x += FLabelDateSpan->width() + 4;
  FDBoxEndDate->move(x, 0);
  x += FDBoxEndDate->width() + 4;
  // The next button alone opens the direct terms; both would open the same menu.
  FButtonPriorTerm->hide();
  FButtonNextTerm->setFixedSize(height - 2, height - 2);
  FButtonNextTerm->move(x, 1);
  FPanelTermSelectorSub->setFixedSize(x + FButtonNextTerm->width(), height);

  PlaceInBar(FPanelTermSelectorSub, Right(ASelector->Button()) + 8, 0);
  if (FTerm->Mode() == tmMonthRange && FMonthSelectors.size() > 1) {
    // Makes room for the date boxes, which take the place of the range's end.
    FMonthSelectors[1]->SetVisible(false);
    if (FMonthSpan) FMonthSpan->hide();
  }
  // Moves the selectors behind the date panel, whose width is now known.
  ArrangeSelectors();
}

// Writes the box's date into the part of the term its tag names; the term's event does the rest.
// It also serves code that has set a box silently and wants the term to follow.
void TCustomTotalizationForm::DateBoxCloseUp(QDateEdit* ABox) {
  const TDateTime date = DateOfBox(ABox);
  switch (ObjectTag(ABox)) {
    case 0:
      FTerm->SetDate(date);
      break;
    case 1:
      // The first month selector follows the start date silently, since reporting the month would
      // replace the free dates by a whole month.
      FTerm->SetStartDate(date);
      if (!FMonthSelectors.empty())
        FMonthSelectors[0]->SetYearMonth(YearOf(date), MonthOf(date), true);
      break;
    case 2:
      FTerm->SetEndDate(date);
      break;
    default:
      break;
  }
}

void TCustomTotalizationForm::MoveClick(int ATag) {
  if (FDateBox) {
    // Set silently and then applied once by the direct call, so the figures load a single time.
    SetBoxDate(FDateBox, IncDay(DateOfBox(FDateBox), ATag));
    DateBoxCloseUp(FDateBox);
  } else if (!FMonthSelectors.empty()) {
    TMonthSelector* first = FMonthSelectors[0];
    // Counted as one year-month number so that December steps into the next year; 202401 splits
    // again into 2024 and 1. The selector reports the change, and the term follows from there.
    const int ym = IncYM(first->Year() * 100 + first->Month(), ATag);
    first->SetYearMonth(ym / 100, ym % 100, false);
  }
}

// The last day of the month's first half. Without a setting it is half the days, 15 for 30 and for
// 31; a setting of 31 in a month of 30 days gives 29.
int TCustomTotalizationForm::MonthSeparateDay(TDateTime ADate) const {
  const int days = DaysInMonth(ADate);
  const int day = ReadTotalSettings(LocalSetting()).MonthSeparateDay;
  // The second half keeps at least the last day.
  return day <= 0 ? days / 2 : std::min(day, days - 1);
}

void TCustomTotalizationForm::DirectTermClick(int ATag) {
  const TDateTime today = Date();
  const TDateTime first = StartOfTheMonth(today);
  TDateTime start = 0, end = 0;
  switch (ATag) {
    case 1:
    case 2:
    case 3:
      // Tag 1 is today, 2 one day back and 3 two days back.
      start = IncDay(today, 1 - ATag);
      end = start;
      break;
    case 11:
      start = first;
      // With a separating day of 15 the first half runs from the 1st to the 15th, and the second
      // half below from the 16th to the month's last day.
      end = IncDay(first, MonthSeparateDay(today) - 1);
      break;
    case 12:
      start = IncDay(first, MonthSeparateDay(today));
      end = IncDay(first, DaysInMonth(today) - 1);
      break;
    case 21:
    case 22:
      // Goes back to the day numbered 1 of the week: on day 3 that is two days, and nine for last
      // week.
      start = IncDay(today, 1 - DayOfTheWeek(today) - (ATag == 22 ? 7 : 0));
      end = IncDay(start, 6);
      break;
    case 51:
      // The whole month a year ago, its length taken from that year, so a February may have
      // another last day.
      start = IncYear(first, -1);
      end = IncDay(start, DaysInMonth(start) - 1);
      break;
    default:
      // An unknown tag leaves the boxes and the term untouched.
      return;
  }
  SetBoxDate(FDBoxStartDate, start);
  SetBoxDate(FDBoxEndDate, end);
  // Shown without a change of its own: the term below reloads once.
  if (!FMonthSelectors.empty())
    ShowMonth(FMonthSelectors[0], EncodeYM(YearOf(start), MonthOf(start), 0));
  // Both ends in one call, so no term with a new start and an old end is ever loaded.
  FTerm->SetDateTerm(start, end);
}

// Brings the selectors in line with a term that was set elsewhere; the flag keeps this from
// loading figures.
void TCustomTotalizationForm::UpdateMonthSelectors() {
  FTermChanging = true;
  try {
    if (FMonthSelectors.size() == 1) {
      ShowMonth(FMonthSelectors[0], FTerm->YM());
    } else if (FMonthSelectors.size() >= 2) {
      ShowMonth(FMonthSelectors[0], FTerm->StartYM());
      ShowMonth(FMonthSelectors[1], FTerm->EndYM());
    }
  } catch (...) {
    FTermChanging = false;
    throw;
  }
  FTermChanging = false;
}

bool TCustomTotalizationForm::IsInTerm(TDateTime ADate) const {
  // The dates, not the year-months: a month term may be part of a month or a pay month.
  const TDateTime date = ADate == 0 ? Date() : ADate;
  // Both end days belong to the term, and the time of day does not count.
  return CompareDate(FTerm->StartDate(), date) <= 0 && CompareDate(date, FTerm->EndDate()) <= 0;
}

// The bar's make-up depends on this flag, so a change rebuilds it. Before the first showing the
// flag is just stored, and the first build reads it. The month tool and the manual term work the
// same way.
void TCustomTotalizationForm::SetEnabledDateTool(bool AValue) {
  if (AValue == FEnabledDateTool) return;
  FEnabledDateTool = AValue;
  if (FControlsInitialized) BuildTermSelector();
}

void TCustomTotalizationForm::SetEnabledMonthTool(bool AValue) {
  if (AValue == FEnabledMonthTool) return;
  FEnabledMonthTool = AValue;
  if (FControlsInitialized) BuildTermSelector();
}

void TCustomTotalizationForm::SetEnabledManualTerm(bool AValue) {
  if (AValue == FEnabledManualTerm) return;
  FEnabledManualTerm = AValue;
  if (FControlsInitialized) BuildTermSelector();
}

void TCustomTotalizationForm::SetEnabledExport(bool AValue) {
  FEnabledExport = AValue;
  FActionExport->setVisible(AValue);
  // The tool bar has to learn of the action's changed visibility.
  UpdateToolBar();
}

void TCustomTotalizationForm::SettingsChanged() {
  TBaseChildForm::SettingsChanged();
  // A screen without a closing day leaves the term's cut-off alone.
  if (!FEnabledCutOff) return;
  const int cutOff = ReadAttendanceSettings(LocalSetting()).CutOff;
  // The term and the edit take the same value, so the option panel shows what the figures use.
  Term().SetCutOff(cutOff);
  FCutOffEdit->setValue(cutOff);
}

void TCustomTotalizationForm::SetEnabledCutOff(bool AValue) {
  FEnabledCutOff = AValue;
  FEBoxCutOff->setVisible(AValue);
  // During InitControls the option panel is not arranged from here.
  if (!InInitControls()) ArrangeOptions();
}

// --- date broadcast -------------------------------------------------------------------------

void TCustomTotalizationForm::SendDateMessage(TDateTime ADate) {
  TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this),
                                                TDateMessage{ADate});
}

void TCustomTotalizationForm::ReceiveDateMessage(const void*, const TDateMessage& AMessage) {
  // A message may carry a time of day, which has no meaning for the term.
  const TDateTime date = DateOf(AMessage.Date);
  if (FTerm->Mode() == tmDay) {
    // A date already shown ends here, without a reload.
    if (SameDate(date, FTerm->Date())) return;
    if (FDateBox) {
      SetBoxDate(FDateBox, date);
      // The box was set silently, so the term is told by this call.
      DateBoxCloseUp(FDateBox);
    } else {
      FTerm->SetDate(date);
    }
  } else if (FTerm->Mode() == tmMonth) {
    // In month mode any date of the shown month changes nothing. A date of 15 March 2024 gives
    // 202403 and moves a screen showing another month there. A month range does not follow
    // messages at all.
    const int ym = DateToYM(date, 0);
    if (ym == FTerm->YM()) return;
    // Keeps the boxes of the manual term at the new month in case they are opened next.
    SetBoxDate(FDBoxStartDate, StartOfTheMonth(date));
    SetBoxDate(FDBoxEndDate, DateOf(EndOfTheMonth(date)));
    if (!FMonthSelectors.empty()) {
      FMonthSelectors[0]->SetYearMonth(ym / 100, ym % 100, false);
      // The selector keeps a month it showed already silently; the term follows anyway.
      if (FTerm->YM() != ym) FTerm->SetYM(ym);
    } else {
      FTerm->SetYM(ym);
    }
  }
}

// --- shop, staff, sex and tax ---------------------------------------------------------------

bool TCustomTotalizationForm::EnabledSubsidiary() const {
  // May be asked before the screen has its context or local settings; the answer is then no.
  return HasContext() && Context().LocalSetting() &&
         ReadTotalSettings(LocalSetting()).EnabledSubsidiary;
}

bool TCustomTotalizationForm::AllowShopSelect() const {
  // Without application settings nothing restricts the choice.
  return !Context().ApplicationSetting() ||
         ReadAccessControlSettings(ApplicationSetting()).AllowShopSelect;
}

void TCustomTotalizationForm::PopupUnder(QWidget* AButton, QMenu* AMenu) {
  AMenu->popup(AButton->mapToGlobal(QPoint(0, AButton->height())));
}

void TCustomTotalizationForm::SetShopSelectType(TTotalSelectType AValue) {
  // Without a selector the key is dropped as well, or the figures would stay limited to a shop the
  // user can neither see nor change.
  FShopSelectType = AValue;
  if (AValue == tstNone) FShopKey.clear();
  ArrangeSelectors();
}

void TCustomTotalizationForm::SetStaffSelectType(TTotalSelectType AValue) {
  FStaffSelectType = AValue;
  // As with the shop, no hidden limit to one staff member may remain.
  if (AValue == tstNone) FStaffKey.clear();
  ArrangeSelectors();
}

void TCustomTotalizationForm::SetTaxSelectType(TTotalSelectType AValue) {
  if (AValue == FTaxSelectType) return;
  FTaxSelectType = AValue;
  ArrangeSelectors();
}

void TCustomTotalizationForm::SetSexualitySelectType(TTotalSelectType AValue) {
  FSexualitySelectType = AValue;
  // Back to both sexes, for the same reason.
  if (AValue == tstNone) FSexuality = 255;
  ArrangeSelectors();
}

void TCustomTotalizationForm::SetUnSelectedShopText(const QString& AValue) {
  FUnSelectedShopText = AValue;
  const TShop* own = AccountShop();
  // An empty key means all shops. An office gets it when the screen allows that and has a caption
  // for it; everyone else starts with the own shop.
  if (own && own->Kind() == skOffice && !AValue.isEmpty() && FAllOnOffice)
    SetShopKey(QString());
  else
    SetShopKey(Account().ShopKey());
}

// Fills the menu and fits the choice to it: the chosen shop if listed, otherwise the first item,
// whose key then replaces FShopKey. The staff menu is built last, as it depends on that key.
void TCustomTotalizationForm::BuildShopMenu() {
  if (FShopSelectType == tstNone) return;
  TUIUtils::BuildShopMenu(
      FPopupShop, Context(), FUnSelectedShopText, ImageIndex(QStringLiteral("home"), 18),
      [this](QAction* AItem) { ShopClick(AItem); }, EnabledSubsidiary(), -1);
  if (FPopupShop->actions().isEmpty()) {
    FButtonShop->setText(QString());
    FButtonShop->setIcon(QIcon());
    return;
  }
  QAction* item = FindItemByHint(FPopupShop, FShopKey);
  // The workstation's own shop stays chosen also when the list lacks it.
  if (!item && !(IsCurrentShop(FShopKey) && !AccountShop())) item = FirstItem(FPopupShop);
  // Nothing in the menu fits: the button is blank, while FShopKey keeps the workstation's shop.
  if (!item) {
    FButtonShop->setText(QString());
    FButtonShop->setIcon(QIcon());
    FUnSelectedStaffText.clear();
  } else {
    FShopKey = ObjectHint(item);
    FButtonShop->setText(item->text());
    FButtonShop->setIcon(NamedIcon(QStringLiteral("home"), 24));
    // The shop's name also stands for all its staff, as the text of the staff button when nobody
    // is chosen.
    FUnSelectedStaffText = item->text();
  }
  BuildStaffMenu();
}

void TCustomTotalizationForm::ShopClick(QAction* AItem) {
  SetShopKey(ObjectHint(AItem));
}

void TCustomTotalizationForm::SetShopKey(const QString& AValue) {
  // The same key still goes through as long as the menu is empty, since the button then has no
  // text yet.
  if (AValue == FShopKey && !FPopupShop->actions().isEmpty()) return;
  // Before the key is stored, because BuildShopMenu may set FShopKey to its first item.
  if (FPopupShop->actions().isEmpty()) BuildShopMenu();
  FShopKey = AValue;
  if (QAction* item = FindItemByHint(FPopupShop, AValue)) {
    FButtonShop->setText(item->text());
    FButtonShop->setIcon(NamedIcon(QStringLiteral("home"), 24));
    FUnSelectedStaffText = item->text();
  } else {
    FButtonShop->setText(QString());
    FButtonShop->setIcon(QIcon());
    FUnSelectedStaffText.clear();
  }
  ShopChanged();
}

// A chosen staff member need not belong to the new shop, so the staff choice falls back to the
// whole shop.
void TCustomTotalizationForm::ShopChanged() {
  BuildStaffMenu();
  FStaffKey.clear();
  FButtonStaff->setText(FUnSelectedStaffText);
  FButtonStaff->setIcon(QIcon());
  UpdateCaption();
  // The caption names the shop at once, so its figures come with it wherever the selector
  // sits (also while the option panel stays open, or when another screen sets the shop):
  // what is shown, printed or exported is never another shop's under this one's name.
  // Before the first showing there are none yet; the showing loads them.
  if (FShopSelectType == tstAlways || (FShopSelectType == tstOption && ShowCount() > 0))
    DoRefreshData();
}

void TCustomTotalizationForm::BuildStaffMenu() {
  if (FStaffSelectType == tstNone) return;
  TUIUtils::BuildStaffMenu(
      FPopupStaff, Context(), FShopKey, FUnSelectedStaffText,
      ImageIndex(QStringLiteral("home"), 18), ImageIndex(QStringLiteral("ios-person"), 18),
      [this](QAction* AItem) { StaffClick(AItem); }, AllowShopSelect(), EnabledSubsidiary(),
      kStaffSearchTag, -1);
  // The button keeps the chosen name when the new menu has it, otherwise it shows the text for the
  // whole shop.
  QAction* item = FindItemByHint(FPopupStaff, FStaffKey);
  FButtonStaff->setText(item ? item->text() : FUnSelectedStaffText);
}

void TCustomTotalizationForm::StaffClick(QAction* AItem) {
  // The search entry opens a dialog; the other entries carry the staff key in their Hint.
  if (ObjectTag(AItem) != kStaffSearchTag) {
    SetStaffKey(ObjectHint(AItem));
    return;
  }
  TStaffSearchParam param;
  // The search offers whom the menu offers: without other shops, the shop's own staff.
  if (!AllowShopSelect()) {
    QStringList keys;
    // Items with a sub-menu, the search entry itself and the line without a key are no staff
    // members of this shop.
    for (const QAction* item : FPopupStaff->actions())
      if (!item->menu() && ObjectTag(item) != kStaffSearchTag && !ObjectHint(item).isEmpty())
        keys << ObjectHint(item);
    param.DisplayStaffs = keys.join(QLatin1Char(','));
    // Nobody to offer, so the dialog is not opened.
    if (keys.isEmpty()) return;
  }
  // A cancelled search leaves the chosen staff member as before.
  if (TCommonDlg::ExecuteStaffSearch(param)) SetStaffKey(param.SelectedStaff);
}

void TCustomTotalizationForm::SetStaffKey(const QString& AValue) {
  if (AValue == FStaffKey) return;
  if (FPopupStaff->actions().isEmpty()) BuildStaffMenu();
  // After the menu is built, since the button's text and icon come from the item with this key.
  FStaffKey = AValue;
  QAction* item = FindItemByHint(FPopupStaff, AValue);
  // A key the menu lacks is still stored and limits the figures, but the button shows no name.
  FButtonStaff->setText(item ? item->text() : QString());
  FButtonStaff->setIcon(item && !item->icon().isNull() ? NamedIcon(QStringLiteral("ios-person"), 24)
                                                       : QIcon());
  UpdateCaption();
  // Called before the reload, so whatever it changes already counts for the new figures.
  StaffChanged();
  DoRefreshData();
}

QString TCustomTotalizationForm::ShopName() const {
  // Taken from the button, so it is the menu's wording, and empty when the menu lacks the shop.
  return FButtonShop->text();
}

QString TCustomTotalizationForm::StaffName() const {
  return FButtonStaff->text();
}

void TCustomTotalizationForm::SexualityClick(int ATag) {
  const int value = ATag < 0 ? 255 : ATag;
  // Set by tag, so the marks are right also when the call did not come from the menu.
  for (QAction* item : FPopupSexuality->actions()) item->setChecked(ObjectTag(item) == ATag);
  // Choosing the same sex again loads nothing.
  if (value == FSexuality) return;
  FSexuality = value;
  FButtonSexuality->setText(SexualityCaption(ATag));
  UpdateCaption();
  DoRefreshData();
}

// Stores the type and shows it in the combo but loads no figures; SaveOptions does that after it.
void TCustomTotalizationForm::SetTaxType(TTaxType AValue) {
  if (AValue == FTaxType) return;
  FTaxType = AValue;
  if (FTaxSelectType != tstNone) SetComboValue(FComboTaxType, AValue);
}

// Builds the name of a money column for the chosen tax type: the stem "sales" gives
// "salesWithoutTax" or "salesWithTax".
QString TCustomTotalizationForm::TaxFieldName(const QString& AStem) const {
  switch (FTaxType) {
    case ttExclude:
      return AStem + QStringLiteral("WithoutTax");
    case ttInclude:
      return AStem + QStringLiteral("WithTax");
    default:
      return AStem;
  }
}

void TCustomTotalizationForm::LoadOptions() {
  TBaseChildForm::LoadOptions();
  if (FTaxSelectType == tstNone) return;
  // Kept per screen under its object name, which must therefore be set before the options load.
  // Any value but ttInclude counts as ttExclude.
  const int value = ReadScreenDisplayTaxType(LocalSetting(), objectName());
  SetTaxType(value == ttInclude ? ttInclude : ttExclude);
  FComboTaxType->setCurrentIndex(FTaxType - 1);
}

void TCustomTotalizationForm::SaveOptions() {
  TBaseChildForm::SaveOptions();
  // Without a change nothing is written and no figures are loaded; ButtonRefreshClick relies on
  // that.
  if (!OptionModified()) return;
  if (FTaxSelectType != tstNone) {
    SetTaxType(FComboTaxType->currentIndex() == 1 ? ttInclude : ttExclude);
    // Read first, so that writing back the tax type leaves the other total settings as they are.
    TTotalSettings settings = ReadTotalSettings(LocalSetting());
    settings.DisplayTaxType = FTaxType;
    WriteTotalSettings(LocalSetting(), settings);
    // When the screens share one tax type, the value written above is enough.
    if (!settings.ShareTaxType) WriteScreenDisplayTaxType(LocalSetting(), objectName(), FTaxType);
  }
  DoRefreshData();
}

// --- lookups --------------------------------------------------------------------------------

TShop* TCustomTotalizationForm::AccountShop() const {
  // nullptr without an account, and also when the account's shop is not in FShops.
  return Context().Account() ? GetShop(Account().ShopKey()) : nullptr;
}

// Finds nothing until FShops is loaded; callers take nullptr for an unknown shop.
TShop* TCustomTotalizationForm::GetShop(const QString& AKey) const {
  for (TShop* shop : *FShops)
    if (shop->Key() == AKey) return shop;
  return nullptr;
}

TStaff* TCustomTotalizationForm::GetStaff(const QString& AKey) const {
  for (TStaff* staff : *FStaffs)
    if (staff->Key() == AKey) return staff;
  return nullptr;
}

TShop* TCustomTotalizationForm::GetStaffShop(const QString& AStaffKey) const {
  const TStaff* staff = GetStaff(AStaffKey);
  // An unknown staff member and an unknown shop both give nullptr.
  return staff ? GetShop(staff->ShopKey()) : nullptr;
}

TMasterItem* TCustomTotalizationForm::GetShopSubsidiary(const QString& AShopKey) const {
  const TShop* shop = GetShop(AShopKey);
  // Found through the shop's subsidiary key, so a shop without a listed subsidiary gives nullptr,
  // and the caption leaves the name out.
  if (!shop) return nullptr;
  for (TMasterItem* item : *FSubsidiaries)
    if (item->Key() == shop->SubsidiaryKey()) return item;
  return nullptr;
}

QString TCustomTotalizationForm::GetShopSubsidiaryName(const QString& AShopKey) const {
  const TMasterItem* item = GetShopSubsidiary(AShopKey);
  return item ? item->Name() : QString();
}

QString TCustomTotalizationForm::FindShopName(const QString& AKey) const {
  const TShop* shop = GetShop(AKey);
  if (!shop) return QString();
  // The short name is preferred where the shop has one.
  return shop->ShortName().isEmpty() ? shop->Name() : shop->ShortName();
}

QString TCustomTotalizationForm::FindStaffName(const QString& AKey) const {
  const TStaff* staff = GetStaff(AKey);
  if (!staff) return QString();
  return staff->ShortName().isEmpty() ? staff->Name() : staff->ShortName();
}

bool TCustomTotalizationForm::IsCurrentShop(const QString& AKey) const {
  return Context().Account() && AKey == Account().ShopKey();
}

// Gives 2 for a day with an entry in the holiday calendar, 1 for days 1 and 7 of the week and 0
// otherwise; a holiday on such a day counts as 2. The calendar reaches as far as the term of the
// last RefreshData.
int TCustomTotalizationForm::GetIsHoliday(TDateTime ADate) const {
  if (FHolidayCalendar) {
    TCalendarItemList items(false);
    if (FHolidayCalendar->GetItems(DateOf(ADate), items, true) > 0) return 2;
  }
  const int day = DayOfWeek(ADate);
  return day == 1 || day == 7 ? 1 : 0;
}

// --- caption and information ----------------------------------------------------------------

void TCustomTotalizationForm::UpdateCaption() {
  // Puts the caption together as title, term, then the staff member or else the shop with its
  // subsidiary, the sex in brackets and the screen's addition. The export takes its file name from
  // it and the print its notice.
  QString caption = Title() + QLatin1Char(' ') + FTerm->AsString();
  // A chosen staff member replaces the shop in the caption.
  if (FStaffSelectType != tstNone && !FStaffKey.isEmpty()) {
    caption += QLatin1Char(' ') + FindStaffName(FStaffKey);
  } else if (FShopSelectType != tstNone) {
    caption += QStringLiteral(" (") + FButtonShop->text();
    const QString subsidiary = GetShopSubsidiaryName(FShopKey);
    if (!subsidiary.isEmpty()) caption += QStringLiteral(" - ") + subsidiary;
    caption += QLatin1Char(')');
  }
  if (FSexualitySelectType != tstNone && FSexuality != 255)
    caption += QLatin1Char('[') + SexualityCaption(FSexuality) + QLatin1Char(']');
  caption += FAddCaption;
  setWindowTitle(caption);
  UpdateMainForm();
}

void TCustomTotalizationForm::SetAddCaption(const QString& AValue) {
  if (AValue == FAddCaption) return;
  FAddCaption = AValue;
  UpdateCaption();
}

// Writes up to two lines, each asked for in FInformationTypes; with none the label is empty.
void TCustomTotalizationForm::UpdateInformation() {
  QString text;
  if (FInformationTypes.Contains(titTax)) text = QStringLiteral("※金額は") + TaxTypeToStr(FTaxType);
  if (FInformationTypes.Contains(titReturnRate)) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    const TScoreSettings returns = ReadScoreSettings(ApplicationSetting());
    // The return rate looks back from the term's end: an end in June and a ReturnMonth of 3 name
    // March.
    text += QStringLiteral("※再来率は") +
            FormatDateTime(QStringLiteral("yyyy年m月"),
                           IncMonth(FTerm->EndDate(), -returns.ReturnMonth)) +
            QStringLiteral("の") + QString::number(returns.ReturnCycle) +
            QStringLiteral("日再来で計算");
  }
  FLabelInformation->setText(text);
}

// --- export ---------------------------------------------------------------------------------

void TCustomTotalizationForm::ActionExportExecute() {
  QString fileName;
  if (!ChooseExportFile(this, windowTitle() + QStringLiteral(".csv"),
                        {QStringLiteral("CSVファイル (*.csv)")}, fileName))
    return;
  // Read at each export and before the grids are written, so a changed ID format applies at once.
  const TExportSettings formats = ReadExportSettings(LocalSetting());
  FShopIDFormat = formats.ShopIDFormat;
  FStaffIDFormat = formats.StaffIDFormat;
  ExportToFile(fileName);
}

bool TCustomTotalizationForm::ExportToFile(const QString& AFileName) {
  // Every grid of the screen, page grids (which have no parent) never among them.
  return ExportGrids(findChildren<TExGrid*>(), AFileName);
}

// A file that cannot be written is told to the user and gives false; other failures go on to the
// caller.
bool TCustomTotalizationForm::ExportGrids(const QList<TExGrid*>& AGrids, const QString& AFileName) {
  try {
    SaveGridsCsv(AGrids, AFileName);
  } catch (const EInOutError& AError) {
    ShowMessage(AError.Message());
    return false;
  }
  return true;
}

// --- printing -------------------------------------------------------------------------------

TExGrid* TCustomTotalizationForm::PrintGrid() const {
  return FPrintGrid.data();
}

void TCustomTotalizationForm::SetPrintGrid(TExGrid* AValue) {
  FPrintGrid = AValue;
}

TExGrid* TCustomTotalizationForm::NewReportGrid(QWidget* AParent, const TGridShape& AShape) {
  TExGrid* grid = NewShapedGrid(AParent, AShape);
  // The grid made last is the one that gets printed, so a screen with several calls SetPrintGrid
  // for another.
  SetPrintGrid(grid);
  return grid;
}

void TCustomTotalizationForm::PrintContents() {
  try {
    TBaseChildForm::PrintContents();
  } catch (...) {
    // A failing page ends the job without EndPrint.
    FinishPrint();
    throw;
  }
}

void TCustomTotalizationForm::BeforePrint(QSize& APageSize) {
  TBaseChildForm::BeforePrint(APageSize);
  // Lets the grid choose its page before the job begins with that size.
  if (FPrintGrid) APageSize = TGridPrint::FitPage(*FPrintGrid, APageSize);
}

void TCustomTotalizationForm::BeginPrint(const QSize& APageSize) {
  TBaseChildForm::BeginPrint(APageSize);
  if (!FPrintGrid) return;
  // The switch is shared by the whole program, so its value is kept for FinishPrint to bring back.
  FSuffixBeforePrint = StaffStatusSuffixEnabled;
  FPrinting = true;
  StaffStatusSuffixEnabled = false;
  // The caption is made anew after the switch is off, as printed staff names go without the
  // suffix; the notice below already uses it.
  UpdateCaption();
  FGridPrint.BeginCopied(*FPrintGrid, APageSize, QFontMetrics(font()).height());
  LocalNotice(FGridPrint.Notice(windowTitle()));
}

bool TCustomTotalizationForm::PrintPage(QPainter& APainter, int APageIndex) {
  if (!FPrintGrid || !FGridPrint.PageGrid()) return true;
  return FGridPrint.PrintCopiedPage(APainter, APageIndex, PrintTitle(APainter));
}

void TCustomTotalizationForm::EndPrint(const QSize& APageSize) {
  // Before the inherited end, so the shared switch and the caption are back whatever follows.
  FinishPrint();
  TBaseChildForm::EndPrint(APageSize);
}

// Runs after a normal end and from PrintContents after a failure, possibly both.
void TCustomTotalizationForm::FinishPrint() {
  FGridPrint.End();
  // The saved switch has a meaning just between BeginPrint and here; a second call must not write
  // it again.
  if (!FPrinting) return;
  FPrinting = false;
  StaffStatusSuffixEnabled = FSuffixBeforePrint;
  UpdateCaption();
}

}  // namespace pelok
