/*
 * Shows one day's slips as bars on a chart with a track per staff member, and lets the user add,
 * edit and delete slips from it. DoRefreshData rebuilds the date tabs and sets FDisplayDate to the
 * term's day, while a click on a tab changes FDisplayDate alone. Reloads go through RefreshDataAt,
 * which reads the day, swaps the member lists and has BuildTimeLines redraw the chart from them.
 * The bars point into FTimeLines, so the chart must be cleared before those entries are freed. A
 * click on a bar sets FSelectedSlipKey, which edit and delete work from, and a rebuild empties it.
 */
#include "ui/front/timelineform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/timelinesettings.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "lib/textcompare.h"
#include "ui/common/customercard.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/namededitors.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/timetable.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Used both to ask the main window's registry whether the screen exists and to show it, so the two
// calls cannot disagree on the name.
const QString SlipListScreenClass = QStringLiteral("TSlipListForm");
constexpr int kSmallImage = 18;
constexpr int kIntervals[] = {10, 15, 20, 30};

// The 18-pixel icons of the slip states, by ordinal.
const char* const SlipStateIcons[] = {"android-time", "coffee",     "person",
                                      "scissors",     "calculator", "android-walk"};

// One of the four intervals; anything else gives 15.
int ValidInterval(int AValue) {
  for (int interval : kIntervals)
    if (interval == AValue) return AValue;
  return 15;
}

// Gives nullptr when the form's top-level window is not a TMainForm, for instance when the form
// stands alone; callers test for that.
TMainForm* MainWindowOf(const QWidget* AForm) {
  return AForm ? dynamic_cast<TMainForm*>(AForm->window()) : nullptr;
}

}  // namespace

// The three lists start empty rather than null, because BuildTimeLines and DecorateTimeLine
// dereference them without a check, even before the first load.
TTimeLineForm::TTimeLineForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent),
      FStaffList(std::make_unique<TObjectList<TStaff>>()),
      FAggregates(std::make_unique<TMasterList>()),
      FSchedules(std::make_unique<TObjectList<TLegacySchedule>>()) {
  setObjectName(QStringLiteral("TimeLineForm"));
  // A day screen from the start: the term is read before the first showing sets it up.
  Term().SetMode(tmDay);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 3, 4, 4);
  layout->setSpacing(0);
  FTabsDate = new QTabBar(ClientArea());
  FTabsDate->setObjectName(QStringLiteral("TabsDate"));
  FTabsDate->setExpanding(false);
  layout->addWidget(FTabsDate);
  FTimeTable = new TTimeTable(ClientArea());
  FTimeTable->setObjectName(QStringLiteral("TimeTable"));
  layout->addWidget(FTimeTable, 1);

  FPopupTimeLineTool = new QMenu(this);
  FTimeTable->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTimeTable, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) {
            FPopupTimeLineTool->popup(FTimeTable->mapToGlobal(APos));
          }));
  FTimeTable->SetOnSelectCell(
      [this](TTimeTable*, int, int, bool& ACanSelect) { SelectCell(ACanSelect); });
  FTimeTable->SetOnTimeLineClick(
      [this](TTimeTable*, TTimeLine* ATimeLine) { RunGuarded([&] { TimeLineClick(ATimeLine); }); });
  // The click handler runs first because ActionEditExecute takes its slip from FSelectedSlipKey,
  // which TimeLineClick fills.
  FTimeTable->SetOnTimeLineDblClick([this](TTimeTable*, TTimeLine* ATimeLine) {
    RunGuarded([&] {
      TimeLineClick(ATimeLine);
      ActionEditExecute();
    });
  });
  // QTabBar emits currentChanged while tabs are removed and added too. FBuildingTabs holds those
  // signals back, so a rebuild does not start a load per tab, and -1 means that no tab is left.
  connect(FTabsDate, &QTabBar::currentChanged, this, Guarded([this](int AIndex) {
            if (FBuildingTabs || AIndex < 0) return;
            SetDisplayDate(FTabsDate->tabData(AIndex).toDouble());
          }));

  FCBoxShowMinutes = new QCheckBox(QStringLiteral("分を表示する"), GroupOption());
  FCBoxShowMinutes->setObjectName(QStringLiteral("CBoxShowMinutes"));
  FCBoxShowMinutes->adjustSize();
  FComboInterval = new QComboBox(GroupOption());
  FComboInterval->setObjectName(QStringLiteral("ComboInterval"));
  // The interval travels as item data, so LoadOptions and SaveOptions work with the number and the
  // caption can change freely.
  for (int interval : kIntervals)
    FComboInterval->addItem(QStringLiteral("%1分間隔").arg(interval), interval);
  FComboInterval->adjustSize();
  // Puts an edit and the caption that follows it into one panel of the option group and returns
  // only the edit; the panel carries the edit's name with "Panel" added.
  const auto labelled = [this](const char* AName, const QString& ACaption) {
    auto* panel = new QWidget(GroupOption());
    panel->setObjectName(QString::fromUtf8(AName) + QStringLiteral("Panel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromUtf8(AName));
    edit->setFixedWidth(48);
    row->addWidget(edit);
    row->addWidget(new QLabel(ACaption, panel));
    panel->adjustSize();
    return edit;
  };
  FEBoxDaysDestination = labelled("EBoxDaysDestination", QStringLiteral("日先まで表示"));
  // The value -1 is allowed on purpose: BuildDateTabs then makes no tab at all and hides the row,
  // while 0 gives a single tab for the term's day.
  FEBoxDaysDestination->setValidator(new QIntValidator(-1, 365, FEBoxDaysDestination));
  FEBoxSeparateTime = labelled("EBoxSeparateTime", QStringLiteral("から午後とする"));

  FDataViewer = new THintViewer(this);

  FTimeTable->SetTimeDirection(tldHorizontal);
  // Zero means that no day has been loaded yet; SaveOptions checks for it before it reloads.
  FDisplayDate = 0;
}

// Members are destroyed before the QWidget base deletes its children, so without this call the
// bars would for a moment outlive the entries they point to.
TTimeLineForm::~TTimeLineForm() {
  // The bars borrow the entries: the chart goes first.
  FTimeTable->Clear();
}

// AddActionTable fills the action pointers, so it has to run before FActionAdd goes into the popup
// menu. The menu shows that same QAction, which is why its enabled state follows SelectCell there
// as well.
void TTimeLineForm::AddActions() {
  AddActionTable(
      EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                     {&FActionEdit, [this] { ActionEditExecute(); }},
                     {&FActionDel, [this] { ActionDelExecute(); }}),
      {
          {&FActionCustomerInfo, QStringLiteral("ActionCustomerInfo"), QStringLiteral("顧客情報"),
           [this] { ActionCustomerInfoExecute(); }, QStringLiteral("顧客の情報を表示します")},
          {&FActionList, QStringLiteral("ActionList"), QStringLiteral("リスト表示"),
           [this] { ActionListExecute(); }, QStringLiteral("伝票の一覧を表示します")},
      });
  FPopupTimeLineTool->addAction(FActionAdd);
  FPopDisabledSelectedRange =
      FPopupTimeLineTool->addAction(QStringLiteral("選択した時間帯を無効にする"));
  connect(FPopDisabledSelectedRange, &QAction::triggered, this,
          Guarded([this] { DisabledSelectedRangeClick(); }));
  TCustomTotalizationForm::AddActions();
}

void TTimeLineForm::InitControls() {
  Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("タイムライン"));
  SetImageName(QStringLiteral("tasks"));
  SetEnabledExport(false);
  SetUnSelectedShopText(QString());
  SetShopKey(Account().ShopKey());
  SetStaffSelectType(tstNone);
  // The flag is added to the abilities already set; assigning it alone would drop the others.
  SetAbilities(Abilities() | faAutoRefresh);
  // The stored number may be anything, so it passes through ValidInterval before the chart sees
  // it; a stored 25 becomes 15.
  FTimeTable->SetInterval(ValidInterval(ReadTimeLineSettings(LocalSetting()).Interval));
  if (ResourceModule()) {
    FTimeTable->SetImages(ResourceModule()->ImageLists(kSmallImage));
    FTimeTable->SetTrackImageIndex(SmallImageIndex(QStringLiteral("ios-person")));
    FDayImageIndex = SmallImageIndex(QStringLiteral("calendar51"));
  }
  FActionList->setIcon(NamedIcon(QStringLiteral("list29")));
  FActionCustomerInfo->setIcon(NamedIcon(QStringLiteral("person")));
  FActionCustomerInfo->setEnabled(false);
  // The button is made only once, so a second run of InitControls does not stack another one on
  // top with its own connection.
  if (!FButtonNow) {
    FButtonNow = new QPushButton(NamedIcon(QStringLiteral("android-time")),
                                 QStringLiteral("現在時刻"), PanelTermSelector());
    FButtonNow->setObjectName(QStringLiteral("ButtonNow"));
    FButtonNow->adjustSize();
    // QRect::right() is left + width - 1, so the + 5 leaves four free pixels: a refresh button at
    // 100 with width 50 has right 149, and this one starts at 154.
    if (ButtonRefresh()) {
      FButtonNow->setGeometry(ButtonRefresh()->geometry().right() + 5,
                              ButtonRefresh()->geometry().top(), FButtonNow->width(),
                              ButtonRefresh()->height());
    }
    FButtonNow->show();
    // Only scrolls the chart; nothing is read again.
    connect(FButtonNow, &QPushButton::clicked, this,
            Guarded([this] { FTimeTable->ShowTime(THMTime(Now())); }));
  }
  // Nothing is selected yet. SelectCell enables adding, and TimeLineClick enables editing and
  // deleting.
  FActionAdd->setEnabled(false);
  FActionEdit->setEnabled(false);
  FActionDel->setEnabled(false);
}

// The result is -1 without a resource module, the same value BuildTimeLines uses for a bar without
// an icon.
int TTimeLineForm::SmallImageIndex(const QString& AName) const {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, kSmallImage) : -1;
}

void TTimeLineForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TTimeLineSettings settings = ReadTimeLineSettings(LocalSetting());
  FCBoxShowMinutes->setChecked(settings.ShowMinutes);
  // ValidInterval returns one of the values put into the combo box, so findData finds a row and
  // the box is not left blank.
  FComboInterval->setCurrentIndex(FComboInterval->findData(ValidInterval(settings.Interval)));
  FEBoxDaysDestination->setText(QString::number(settings.DaysDestination));
  // The modified flag stands for an edit by the user since loading; SaveOptions reloads the chart
  // on account of it.
  FEBoxDaysDestination->setModified(false);
  FEBoxSeparateTime->setText(SeparateTime().ToString(QStringLiteral("hh:nn")));
}

// The chart takes the options first and the settings are written after it. The record is read
// again before the changes, so that fields without a control here keep their stored values.
void TTimeLineForm::SaveOptions() {
  TCustomTotalizationForm::SaveOptions();
  FTimeTable->SetShowMinutes(FCBoxShowMinutes->isChecked());
  FTimeTable->SetInterval(ValidInterval(FComboInterval->currentData().toInt()));
  TTimeLineSettings settings = ReadTimeLineSettings(LocalSetting());
  settings.ShowMinutes = FCBoxShowMinutes->isChecked();
  settings.Interval = FTimeTable->Interval();
  // Text that is no number, such as a lone minus sign, which the validator lets stand while
  // typing, gives the default of a fresh TTimeLineSettings.
  settings.DaysDestination =
      StrToIntDef(FEBoxDaysDestination->text(), TTimeLineSettings().DaysDestination);
  // An unreadable time falls back to the default in the same way instead of failing the whole
  // save.
  THMTime separate;
  if (!TryStrToHMTime(FEBoxSeparateTime->text(), separate))
    separate = THMTime(TTimeLineSettings().SeparateTime);
  settings.SeparateTime = int(separate);
  WriteTimeLineSettings(LocalSetting(), settings);
  // Only the number of days changes the tabs, so only that edit costs a reload. DoRefreshData also
  // takes the display back to the term's day. The flag is cleared first, so the next save does not
  // reload again.
  if (FEBoxDaysDestination->isModified()) {
    FEBoxDaysDestination->setModified(false);
    if (FDisplayDate > 0) DoRefreshData();
  }
}

// Read from the settings at each call, so a newly saved time takes effect at the next build of the
// chart without being cached here.
THMTime TTimeLineForm::SeparateTime() const {
  THMTime time(ReadTimeLineSettings(LocalSetting()).SeparateTime);
  time.Normalize();
  return time;
}

int TTimeLineForm::MinStayMinutes() const {
  return ReadLocalSlipSettings(LocalSetting()).MinStayMinutes;
}

// The mark for the current time moves even while another screen is in front, but the database is
// read only for the active child. The -1 leaves the scroll position alone, so the chart does not
// jump away under the user at each tick.
void TTimeLineForm::TimerRefresh() {
  TCustomTotalizationForm::TimerRefresh();
  FTimeTable->UpdateNow();
  if (IsActiveChild()) RefreshDataAt(-1);
}

void TTimeLineForm::RefreshForm() {
  // Taken before the base call, so that it tells the state on entry whatever that call does to it.
  const bool again = !FirstTime();
  FActionList->setEnabled(MainWindowOf(this) &&
                          MainWindowOf(this)->Registry().IsRegistered(SlipListScreenClass));
  FActionCustomerInfo->setEnabled(!FSelectedSlipKey.isEmpty() && SharedCustomerCard() != nullptr);
  TCustomTotalizationForm::RefreshForm();
  if (again && IsInTerm(0)) DoRefreshData();
}

// Makes one tab per day from the term's date on, both ends included: a setting of 7 gives eight
// tabs. Each tab carries its date as a double, which the currentChanged handler hands to
// SetDisplayDate.
void TTimeLineForm::BuildDateTabs() {
  FBuildingTabs = true;
  while (FTabsDate->count() > 0) FTabsDate->removeTab(0);
  const TDateTime first = DateOf(Term().Date());
  const int days = ReadTimeLineSettings(LocalSetting()).DaysDestination;
  const QIcon dayIcon = NamedIcon(QStringLiteral("calendar51"));
  for (int day = 0; day <= days; ++day) {
    const TDateTime date = first + day;
    // The month is named only on the first of a month, where the day numbers start over; the other
    // tabs stay narrow.
    const QString caption = ToQDate(date).day() == 1
                                ? FormatDateTime(QStringLiteral("M月d日(ddd)  "), date)
                                : FormatDateTime(QStringLiteral("d日(ddd)   "), date);
    const int index = FTabsDate->addTab(dayIcon, caption);
    FTabsDate->setTabData(index, double(date));
  }
  FTabsDate->setVisible(FTabsDate->count() > 0);
  if (auto* layout = ClientArea()->layout())
    layout->setContentsMargins(4, FTabsDate->count() > 0 ? 8 : 3, 4, 4);
  // Index 0 is the term's day, matching the FDisplayDate that DoRefreshData sets next. It is
  // chosen while FBuildingTabs is still on, so it starts no load.
  if (FTabsDate->count() > 0) FTabsDate->setCurrentIndex(0);
  FBuildingTabs = false;
}

// The tabs and FDisplayDate are set before the base call, so a load started from there reads the
// term's day and not the one shown before.
void TTimeLineForm::DoRefreshData() {
  const bool today = SameDate(Term().Date(), Date());
  if (FButtonNow) FButtonNow->setEnabled(today);
  FTimeTable->SetShowNow(today);
  BuildDateTabs();
  FDisplayDate = DateOf(Term().Date());
  TCustomTotalizationForm::DoRefreshData();
}

void TTimeLineForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // Zero scrolls to the present time of day after the load.
  RefreshDataAt(0);
}

// Calls RefreshData and not DoRefreshData, which would rebuild the tabs and put the display back
// to the term's day. The early return spares a reload when the day is already shown.
void TTimeLineForm::SetDisplayDate(TDateTime AValue) {
  if (SameDate(AValue, FDisplayDate)) return;
  FDisplayDate = DateOf(AValue);
  RefreshData();
}

const TObjectList<TSlipTimeLineData>* TTimeLineForm::StaffTimeLines(
    const QString& AStaffKey) const {
  return TimeLinesOf(AStaffKey);
}

// The key is folded just as RefreshDataAt folds it when filling the map; a lookup with the raw key
// would miss entries whose case differs.
TObjectList<TSlipTimeLineData>* TTimeLineForm::TimeLinesOf(const QString& AStaffKey) const {
  const auto found = FTimeLines.find(AsciiLower(AStaffKey));
  return found == FTimeLines.end() ? nullptr : found->second.get();
}

// Works in four steps: read, group the entries by staff member, swap the lists in, then rebuild
// and scroll. An exception from one of the reads leaves before the swap.
void TTimeLineForm::RefreshDataAt(TDateTime ATime) {
  TPelokDatabase& db = Database();
  // Everything is read into new lists first: a failing read leaves the chart and the
  // entries its bars show as they were.
  auto staffs = std::make_unique<TObjectList<TStaff>>();
  db.LoadStaffs(QString(), *staffs, false);
  auto aggregates = std::make_unique<TMasterList>();
  db.LoadMasters(QStringLiteral("AGGREGATE"), *aggregates, 0);
  auto schedules = std::make_unique<TObjectList<TLegacySchedule>>();
  db.LoadSchedules(FDisplayDate, FDisplayDate, *schedules);
  TObjectList<TSlipTimeLineData> entries;
  db.LoadSlipTimeLines(ShopKey(), FDisplayDate, entries);

  std::map<QString, std::unique_ptr<TObjectList<TSlipTimeLineData>>> timeLines;
  QSet<QString> staffKeys;
  for (const TStaff* staff : *staffs) staffKeys.insert(AsciiLower(staff->Key()));
  // Each pass takes the first entry out of the list, so the loop ends and the order within a staff
  // member is kept. The entry is owned by the local pointer, and a skipped one is freed at the
  // continue.
  while (entries.Count() > 0) {
    std::unique_ptr<TSlipTimeLineData> entry = entries.ExtractAt(0);
    const QString key = AsciiLower(entry->StaffKey());
    // A slip of nobody on the list is not shown.
    if (key.isEmpty() || !staffKeys.contains(key)) continue;
    auto& list = timeLines[key];
    if (!list) list = std::make_unique<TObjectList<TSlipTimeLineData>>();
    list->Add(std::move(entry));
  }

  // Taken over together; the old lists live until the chart no longer shows them.
  std::swap(FStaffList, staffs);
  std::swap(FAggregates, aggregates);
  std::swap(FSchedules, schedules);
  std::swap(FTimeLines, timeLines);
  {
    // One repaint after the whole chart is rebuilt, not one per bar.
    struct TUpdatesOff {
      // The destructor turns painting back on, so an exception while building cannot leave the
      // chart frozen.
      QWidget* Widget;
      ~TUpdatesOff() { Widget->setUpdatesEnabled(true); }
    } updatesOff{FTimeTable};
    FTimeTable->setUpdatesEnabled(false);
    BuildTimeLines();
    FTimeTable->UpdateAll();
  }
  FTimeTable->viewport()->update();
  if (ATime == 0)
    FTimeTable->ShowTime(THMTime(Now()));
  else if (ATime > 0)
    FTimeTable->ShowTime(THMTime(ATime));
}

// Clearing destroys the bars, so the selection and the actions that depend on it are reset with
// them. Otherwise edit or delete would work on a slip that no bar shows as selected.
void TTimeLineForm::BuildTimeLines() {
  FTimeTable->Clear();
  FSelectedSlipKey.clear();
  FActionEdit->setEnabled(false);
  FActionDel->setEnabled(false);
  FActionCustomerInfo->setEnabled(false);
  const QString shopKey = ShopKey();
  for (const TStaff* staff : *FStaffList) {
    TObjectList<TSlipTimeLineData>* entries = TimeLinesOf(staff->Key());
    // Normally only stylists who are not deleted and are displayed in this shop get a track.
    // Anyone else still gets one when there are slips for the day, so those slips do not vanish
    // from the chart.
    const bool shown =
        !staff->Deleted() && staff->IsStylist() && staff->DisplayShopKeys().IndexOf(shopKey) >= 0;
    if (!shown && (!entries || entries->Count() == 0)) continue;
    const TLegacySchedule* schedule = nullptr;
    // The first schedule of the staff member counts; later ones for the same key are passed over.
    for (const TLegacySchedule* item : *FSchedules)
      if (item->SourceKey() == staff->Key()) {
        schedule = item;
        break;
      }
    QString caption = staff->GetName();
    if (schedule && (schedule->Shift() != tcsNormal || schedule->SubShift() != tcsNormal))
      caption += QStringLiteral("  [") + schedule->Name() + QLatin1Char(']');
    TTimeTrack* track = FTimeTable->AddTrack(staff->Key(), caption);
    if (staff->Suspended()) track->SetFontColor(QColor(0x80, 0x80, 0x80));
    if (entries) {
      for (TSlipTimeLineData* entry : *entries) {
        TTimeLine* bar = FTimeTable->AddTimeLine(staff->Key(), entry->Range());
        if (!bar) continue;
        // The bar gets both a borrowed pointer to the entry and a copy of the slip's key. The
        // click handler needs the entry for the customer, while editing and deleting need only the
        // key.
        bar->SetRelativeObject(entry);
        bar->SetRelative(entry->Key());
        // The status is the index into SlipStateIcons. There are six icons, so 0 to 5 pick one and
        // anything else gives -1 instead of reading past the array.
        const int state = int(entry->Status());
        bar->SetImageIndex(state >= 0 && state < int(std::size(SlipStateIcons))
                               ? SmallImageIndex(QString::fromUtf8(SlipStateIcons[state]))
                               : -1);
        QStringList subImages;
        // Flags are compared as whole words between the commas. The icons follow the order of the
        // table below and not of the text: "VESK,BIRTHMONTH" puts the BIRTHMONTH icon first. An
        // icon that cannot be found is left out.
        const QStringList params = entry->CustomerParams().split(QLatin1Char(','));
        const std::pair<const char*, const char*> flags[] = {
            {"BIRTHMONTH", "word-sp-誕"}, {"NEXT", "word-sp-次"}, {"VESK", "alpha-Ｖ"}};
        for (const auto& [flag, image] : flags) {
          if (!params.contains(QString::fromUtf8(flag))) continue;
          const int index = SmallImageIndex(QString::fromUtf8(image));
          if (index >= 0) subImages << QString::number(index);
        }
        bar->SetSubImages(subImages);
        // Comes after the icons are set, because the hint text built there takes the bar's image
        // index and sub-images.
        DecorateTimeLine(bar, *entry);
      }
    }
    // A schedule decides alone when there is one. Only a suspended staff member without a schedule
    // is blocked for the chart's whole range.
    if (schedule) {
      ApplyScheduleSpots(staff->Key(), *schedule);
    } else if (staff->Suspended()) {
      std::vector<TTimeTrack*> tracks;
      FTimeTable->GetTracks(staff->Key(), tracks);
      for (TTimeTrack* each : tracks)
        FTimeTable->AddDisabledSpot(each, FTimeTable->Range().StartTime(),
                                    FTimeTable->Range().EndTime());
    }
  }
}

// Picks the blocked part of the day. With a chart from 9:00 to 20:00 and a separating time of
// 13:00, a full-day entry whose shift is not tcsNormal blocks 9:00 to 20:00. A half-day entry
// blocks 9:00 to 13:00 when its shift is not tcsNormal, and 13:00 to 20:00 when it is. A full-day
// tcsNormal entry blocks nothing.
void TTimeLineForm::ApplyScheduleSpots(const QString& AStaffKey, const TLegacySchedule& ASchedule) {
  const THMTime start = FTimeTable->Range().StartTime();
  const THMTime end = FTimeTable->Range().EndTime();
  THMTime from;
  THMTime to;
  if (!ASchedule.IsHalf()) {
    if (ASchedule.Shift() == tcsNormal) return;
    from = start;
    to = end;
  } else if (ASchedule.Shift() != tcsNormal) {
    from = start;
    to = SeparateTime();
  } else {
    from = SeparateTime();
    to = end;
  }
  // A bound at 0:00 counts as not set, and no spot is added.
  if (from.AsMinutes() <= 0 || to.AsMinutes() <= 0) return;
  std::vector<TTimeTrack*> tracks;
  FTimeTable->GetTracks(AStaffKey, tracks);
  // A staff member may have more than one track under the same key, so the spot goes onto each of
  // them.
  for (TTimeTrack* track : tracks) FTimeTable->AddDisabledSpot(track, from, to);
}

void TTimeLineForm::DecorateTimeLine(TTimeLine* ATimeLine, const TSlipTimeLineData& AData) {
  // Runs from the end of the list, so among several matching categories the last one gives the
  // colour. With parameters 1, 2 and 4 in that order and aggregates of 5, both 1 and 4 match and
  // the colour of 4 is used. Without a match the bar keeps its colour.
  for (int i = FAggregates->Count() - 1; i >= 0; --i) {
    const auto* category = dynamic_cast<const TAggregateCategory*>(FAggregates->Items(i));
    if (category && (category->Parameter() & AData.Aggregates()) > 0) {
      ATimeLine->SetColor(masteritem::ToQColor(category->Color()));
      break;
    }
  }
  ATimeLine->SetCaption(AData.CustomerInfo());
  QString staffName;
  for (const TStaff* staff : *FStaffList)
    if (SameKey(staff->Key(), AData.StaffKey())) {
      staffName = staff->DisplayName();
      break;
    }
  const QString body = AData.Range().StartTime().ToString(QStringLiteral("hh:nn")) +
                       QStringLiteral(" ～ ") +
                       AData.Range().EndTime().ToString(QStringLiteral("hh:nn")) +
                       QStringLiteral("\r\n") + staffName + QStringLiteral("\r\n") +
                       AData.ItemsInfo() + QStringLiteral("\r\n") + AData.Memo();
  ATimeLine->setToolTip(QString());
  // Four parts separated by bars: title, body, image index, and the sub-images joined by commas.
  // TimeLineClick passes the string to the viewer. The empty tool tip keeps Qt from showing a
  // second popup of its own.
  ATimeLine->setProperty("hint", AData.CustomerInfo() + QLatin1Char('|') + body + QLatin1Char('|') +
                                     QString::number(ATimeLine->ImageIndex()) + QLatin1Char('|') +
                                     ATimeLine->SubImages().join(QLatin1Char(',')));
}

void TTimeLineForm::CloseDataViewer() {
  FDataViewer->hide();
}

void TTimeLineForm::hideEvent(QHideEvent* AEvent) {
  CloseDataViewer();
  TCustomTotalizationForm::hideEvent(AEvent);
}

// Choosing a cell gives up the selected bar, so adding becomes possible where the chart allows the
// selection, and editing and deleting are switched off.
void TTimeLineForm::SelectCell(bool ACanSelect) {
  CloseDataViewer();
  FActionAdd->setEnabled(ACanSelect);
  FActionEdit->setEnabled(false);
  FActionDel->setEnabled(false);
  FSelectedSlipKey.clear();
}

void TTimeLineForm::TimeLineClick(TTimeLine* ATimeLine) {
  if (!ATimeLine) return;
  const auto* data = dynamic_cast<const TSlipTimeLineData*>(ATimeLine->RelativeObject());
  FDataViewer->SetHint(ATimeLine->property("hint").toString());
  const QPoint at = ATimeLine->mapToGlobal(QPoint(0, 0));
  // The card is placed to the left of the bar with its right edge at the bar's left one: a bar at
  // 600 and a card 240 wide put it at 360.
  FDataViewer->Show(at.x() - FDataViewer->width(), at.y(), QStringLiteral("タイムライン"));
  FTimeTable->viewport()->update();
  FSelectedSlipKey = ATimeLine->Relative();
  FActionEdit->setEnabled(!FSelectedSlipKey.isEmpty());
  FActionDel->setEnabled(!FSelectedSlipKey.isEmpty());
  FActionCustomerInfo->setEnabled(data && !data->CustomerKey().isEmpty() &&
                                  SharedCustomerCard() != nullptr);
  // Tells the listeners of the default message manager which customer was clicked; a slip without
  // a customer sends nothing.
  if (data && !data->CustomerKey().isEmpty()) {
    TCustomerMessageData message;
    message.ShopKey = ShopKey();
    message.CustomerKey = data->CustomerKey();
    message.Param = 0;
    TMessageManager::DefaultManager().SendMessage(this, message);
  }
}

// The three results are to be used only when this returns true, since they may be filled before
// the last test fails. Row and column 0 are refused, as is a range that starts at 0:00.
bool TTimeLineForm::SelectedRange(THMTime& AStart, THMTime& AEnd, QString& ATrackKey) const {
  if (!FTimeTable->InSelection() && FTimeTable->Selected() == TGridRect()) return false;
  const TGridRect& selected = FTimeTable->Selected();
  if (selected.Left < 1 || selected.Top < 1 || selected.Top >= FTimeTable->RowCount()) return false;
  TTimeTrack* track = FTimeTable->GetCellTrack(selected.Top);
  if (!track) return false;
  const TTimeRange range = FTimeTable->SelectedTimeRange();
  AStart = range.StartTime();
  AEnd = range.EndTime();
  ATrackKey = track->Key();
  return AStart.AsMinutes() > 0;
}

void TTimeLineForm::ActionAddExecute() {
  THMTime start;
  THMTime end;
  QString trackKey;
  if (!SelectedRange(start, end, trackKey)) return;
  const TStaff* staff = nullptr;
  for (const TStaff* each : *FStaffList)
    if (each->Key() == trackKey) staff = each;
  if (!staff) return;
  const QString staffKey = staff->Key();

  TSlip slip;
  slip.SetDate(FDisplayDate);
  slip.SetShop(GetShop(ShopKey()));
  slip.SetVisitTime(start);
  // The shortest stay counts in minutes, as the visit window below does.
  const int minStay = MinStayMinutes();
  // A selection shorter than the minimum stay is stretched: with a minimum of 30, a range of 10:00
  // to 10:10 becomes 10:00 to 10:30. A longer one is kept as selected.
  if (WorkingDayMinutes(end) - WorkingDayMinutes(start) < minStay) {
    end = start;
    end.AddMinutes(minStay);
  }
  slip.SetLeaveTime(end);
  slip.SetStaffKey(staffKey);
  CloseDataViewer();
  const TDateTime visit = FDisplayDate + start.AsTime();
  const TDateTime now = Now();
  // The status is guessed from the start time. With a minimum stay of 30 and the clock at 14:00, a
  // start at 14:20 or 13:40 counts as visited, 15:00 as a reservation and 13:00 as paid.
  if (std::abs(MinutesBetween(now, visit)) <= minStay)
    slip.SetStatus(ssVisited);
  else if (visit > now)
    slip.SetStatus(ssReserve);
  else
    slip.SetStatus(ssPaid);

  if (!RunSlipEditor(slip, SlipSaveOfRun(Database(), slip, false)).Ok) return;
  // RefreshDataAt scrolls by the time of day only. The date still matters: a bare 0:00 would be
  // zero, which means scroll to now.
  RefreshDataAt(slip.Date() + slip.VisitTime().AsTime());
}

void TTimeLineForm::ActionEditExecute() {
  // Only the key crosses the editor's run: the chart may be rebuilt while it is open.
  const QString key = FSelectedSlipKey;
  if (key.isEmpty()) return;
  CloseDataViewer();
  // The whole slip is loaded afresh, because the bar's entry is only a summary for the chart. If
  // the slip can no longer be loaded, nothing opens.
  std::unique_ptr<TSlip> slip = Database().LoadSlip(key);
  if (!slip) return;
  // Reloads only when the editor reports a change, so looking at a slip leaves the chart and its
  // scroll position alone.
  if (!RunSlipEditor(*slip, SlipSaveOfRun(Database(), *slip, true)).Modified) return;
  RefreshDataAt(slip->Date() + slip->VisitTime().AsTime());
}

void TTimeLineForm::ActionDelExecute() {
  // A copy and not a reference, because a timer reload during the question below empties
  // FSelectedSlipKey.
  const QString key = FSelectedSlipKey;
  if (key.isEmpty()) return;
  CloseDataViewer();
  if (MessageDlg(QStringLiteral("選択した伝票を削除します。\r\nよろしいですか？"), mtInformation,
                 mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteSlip(key, true);
  RefreshDataAt(-1);
}

void TTimeLineForm::ActionCustomerInfoExecute() {
  TTimeLine* bar = FTimeTable->SelectedTimeLine();
  const auto* data = bar ? dynamic_cast<const TSlipTimeLineData*>(bar->RelativeObject()) : nullptr;
  TCustomerCardWidget* card = SharedCustomerCard();
  if (!data || !card) return;
  // Copied before the card is shown, since the entry belongs to FTimeLines and goes away with the
  // next reload.
  const QString customerKey = data->CustomerKey();
  card->SetShopKey(ShopKey());
  card->show();
  card->raise();
  card->SetCustomerKey(customerKey);
}

void TTimeLineForm::ActionListExecute() {
  TMainForm* main = MainWindowOf(this);
  if (!main || !main->Registry().IsRegistered(SlipListScreenClass)) return;
  // The list is shown before the date is sent, so a form created by this call can already receive
  // the message.
  main->ShowChildForm(SlipListScreenClass);
  SendDateMessage(Term().Date());
}

void TTimeLineForm::DisabledSelectedRangeClick() {
  THMTime start;
  THMTime end;
  QString trackKey;
  if (!SelectedRange(start, end, trackKey)) return;
  // SelectedRange has just found a track in this same row, so the pointer needs no check of its
  // own.
  TTimeTrack* track = FTimeTable->GetCellTrack(FTimeTable->Selected().Top);
  // The spot is put on the chart alone and nothing is stored here; the next BuildTimeLines starts
  // by clearing the chart.
  FTimeTable->AddDisabledSpot(track, start, end);
  FTimeTable->UpdateAll();
}

}  // namespace pelok
