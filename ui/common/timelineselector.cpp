/*
 * Runs a dialog in which the user picks a staff member, a day and a time range from a chart of
 * booked slips. The day picker, the day buttons and the tabs lead into SetDate or SetDisplayDate,
 * and the shop box into SetShopKey; while the dialog is hidden these store the value, and while it
 * is visible they also reload the chart. A reload clears the chart, drops the old slip lists,
 * loads staff, schedules and slips, then turns them into tracks, bars and disabled spots. The bars
 * hold pointers into slip lists hanging on the staff objects, so the chart has to be cleared
 * before those lists go. On OK, CheckInput rejects an unusable selection and ApplyDialog copies a
 * good one into FSelected.
 */
#include "ui/common/timelineselector.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/timelinesettings.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/controls/stateeditors.h"
#include "ui/controls/timetable.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

const QString AllShops = QStringLiteral("全店舗");
constexpr int kImageSize = 18;
constexpr int kCaptionWidth = 160;

// The marks of a slip's customer parameters.
QString CustomerParamImage(const QString& AParam) {
  // The result is an image name. A parameter without a mark gives an empty string, which
  // BuildTimeLines leaves out of the bar's marks.
  if (AParam == QLatin1String("BIRTHMONTH")) return QStringLiteral("word-sp-誕");
  if (AParam == QLatin1String("NEXT")) return QStringLiteral("word-sp-次");
  return QString();
}

// A hint's parts are separated by "|": a "|" inside a text would shift them.
QString HintPart(const QString& AText) {
  QString result = AText;
  // The full-width bar U+FF5C looks much the same to the reader but is not a separator for
  // HintToolTip.
  return result.replace(QLatin1Char('|'), QChar(0xFF5C));
}

// Escaping comes first, otherwise the inserted <br> tags would be escaped too. The pair \r\n is
// replaced before the lone \n so that no stray \r is left behind.
QString Html(const QString& AText) {
  QString result = AText.toHtmlEscaped();
  result.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  result.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return result;
}

}  // namespace

// Uses the first two parts and ignores the image numbers after them. For example "A|10:00\r\n|3|5"
// becomes a bold A, a line break and 10:00, the trailing line break having been cut. Title and
// body are escaped, so markup typed into a memo shows as plain text.
QString HintToolTip(const QString& AHint) {
  const QStringList parts = AHint.split(QLatin1Char('|'));
  if (parts.size() < 2) return AHint;
  QString body = parts.at(1);
  while (body.endsWith(QLatin1String("\r\n"))) body.chop(2);
  return QStringLiteral("<qt><b>") + Html(parts.at(0)) + QStringLiteral("</b><br>") + Html(body) +
         QStringLiteral("</qt>");
}

TTimeLineSelector::TTimeLineSelector(QWidget* AParent)
    : TBaseDialog(AParent), FSelected(std::make_unique<TSlipTimeLineData>()) {
  setObjectName(QStringLiteral("TimeLineSelector"));
  // This already is today, so SetDate also checks whether tabs exist; by the date alone the first
  // call for today would return without building them.
  FDate = pelok::Now();
  FAt = THMTime(0, 0);
}

TTimeLineSelector::~TTimeLineSelector() {
  // The bars point into the slip lists the staff own.
  if (FTimeTable) FTimeTable->Clear();
  ReleaseTimeLines();
}

void TTimeLineSelector::CreateControls() {
  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  FPanelToolbar = new QWidget(ClientArea());
  FPanelToolbar->setObjectName(QStringLiteral("PanelToolbar"));
  auto* toolbar = new QHBoxLayout(FPanelToolbar);
  toolbar->setContentsMargins(8, 8, 8, 4);
  toolbar->setSpacing(2);
  FButtonPriorDay = new QToolButton(FPanelToolbar);
  FButtonPriorDay->setObjectName(QStringLiteral("ButtonPriorDay"));
  FButtonPriorDay->setToolTip(QStringLiteral("前の日"));
  SetObjectTag(FButtonPriorDay, -1);
  FDatePicker = new QDateEdit(FPanelToolbar);
  FDatePicker->setObjectName(QStringLiteral("DatePicker"));
  FDatePicker->setCalendarPopup(true);
  // Without keyboard tracking, dateChanged waits until typing is finished. Otherwise half-typed
  // dates would rebuild the tabs and reload the chart.
  FDatePicker->setKeyboardTracking(false);
  FDatePicker->setProperty("longDate", true);
  FButtonNextDay = new QToolButton(FPanelToolbar);
  FButtonNextDay->setObjectName(QStringLiteral("ButtonNextDay"));
  FButtonNextDay->setToolTip(QStringLiteral("次の日"));
  SetObjectTag(FButtonNextDay, 1);
  FComboShop = new QComboBox(FPanelToolbar);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(200);
  toolbar->addWidget(FButtonPriorDay);
  toolbar->addWidget(FDatePicker);
  toolbar->addWidget(FButtonNextDay);
  toolbar->addStretch(1);
  toolbar->addWidget(FComboShop);
  main->addWidget(FPanelToolbar);

  FTabsPanel = new QWidget(ClientArea());
  FTabsPanel->setObjectName(QStringLiteral("PanelTabsDate"));
  auto* tabs = new QVBoxLayout(FTabsPanel);
  tabs->setContentsMargins(4, 8, 4, 4);
  tabs->setSpacing(0);
  FTabsDate = new QTabBar(FTabsPanel);
  FTabsDate->setObjectName(QStringLiteral("TabsDate"));
  FTabsDate->setExpanding(false);
  FTabsDate->setDrawBase(true);
  FTimeTable = new TTimeTable(FTabsPanel);
  FTimeTable->setObjectName(QStringLiteral("TimeTable"));
  FTimeTable->setMinimumSize(960, 520);
  tabs->addWidget(FTabsDate);
  tabs->addWidget(FTimeTable, 1);
  main->addWidget(FTabsPanel, 1);

  SetEnabledCancel(true);

  connect(FButtonPriorDay, &QToolButton::clicked, this, Guarded([this] { MoveDay(-1); }));
  connect(FButtonNextDay, &QToolButton::clicked, this, Guarded([this] { MoveDay(1); }));
  connect(FDatePicker, &QDateEdit::dateChanged, this, Guarded([this] { ApplyPickerDate(); }));
  connect(FTabsDate, &QTabBar::currentChanged, this,
          Guarded([this](int AIndex) { TabsDateChange(AIndex); }));
  connect(FComboShop, &QComboBox::currentIndexChanged, this,
          Guarded([this](int AIndex) { ComboShopChange(AIndex); }));
}

void TTimeLineSelector::InitControls() {
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("タイムラインの選択"));
  if (HasContext() && Context().Account()) FShopKey = Account().ShopKey();

  // The picker shows the day in full; the day buttons are square, a little lower than it.
  FDatePicker->setDisplayFormat(QStringLiteral(" yyyy年MM月dd日(ddd)"));
  {
    // Unblocked, the change would reach SetDate and build the tabs before the images and
    // FDayImageIndex are set. The SetDate call at the end would then return early and leave the
    // tabs without icons.
    const QSignalBlocker blocker(FDatePicker);
    FDatePicker->setDate(ToQDate(pelok::Date()));
  }
  const int side = std::max(FDatePicker->sizeHint().height() - 2, 16);
  for (QToolButton* button : {FButtonPriorDay, FButtonNextDay}) {
    button->setFixedSize(side, side);
    button->setAutoRaise(true);
  }
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("chevron-left"), 16, FButtonPriorDay);
    resources->AttachButton(QStringLiteral("chevron-right"), 16, FButtonNextDay);
    FTimeTable->SetImages(resources->ImageLists(kImageSize));
  }

  FTabsDate->setIconSize(QSize(kImageSize, kImageSize));
  FDayImageIndex = ImageIndex(QStringLiteral("calendar51"));
  FTimeTable->SetTrackImageIndex(ImageIndex(QStringLiteral("ios-person")));
  // OK follows what the table reports of the pressed cell; a bar click means nothing.
  FTimeTable->SetOnSelectCell(
      [this](TTimeTable*, int, int, bool& ACanSelect) { ButtonOK()->setEnabled(ACanSelect); });

  // There are no tabs yet, so this just stores the day. SetDate then builds the tabs, and its own
  // call of SetDisplayDate finds the day unchanged.
  SetDisplayDate(pelok::Date());
  SetDate(pelok::Date());
}

int TTimeLineSelector::ImageIndex(const QString& AName) const {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(AName, kImageSize) : -1;
}

// --- properties ---

void TTimeLineSelector::SetDate(TDate AValue) {
  // A TDate counts days, with the time of day as its fraction; the floor drops the time, so
  // 45000.75 becomes 45000.
  AValue = static_cast<TDate>(static_cast<qint64>(std::floor(AValue)));
  if (SameDate(AValue, FDate) && FTabsDate->count() > 0) return;
  FDate = AValue;
  RebuildTabs();
  // If this day was already the displayed one, the call returns at once and the chart is not
  // reloaded. The tabs are still right, because QTabBar makes the first tab added the current one,
  // and that tab is FDate.
  SetDisplayDate(FDate);
  const QSignalBlocker blocker(FDatePicker);
  FDatePicker->setDate(ToQDate(FDate));
}

// Selects the matching tab and reloads if the dialog is visible. A day outside the tabs is still
// shown, with the current tab left as it was. While hidden, the day is just stored for
// RefreshDialog to load.
void TTimeLineSelector::SetDisplayDate(TDate AValue) {
  AValue = static_cast<TDate>(static_cast<qint64>(std::floor(AValue)));
  if (SameDate(AValue, FDisplayDate)) return;
  FDisplayDate = AValue;
  const QList<TDate> days = TabDays();
  for (int i = 0; i < days.size(); ++i)
    if (SameDate(days.at(i), FDisplayDate)) {
      // Setting the index emits currentChanged; the flag makes TabsDateChange ignore it, so the
      // signal does not lead back in here.
      FUpdatingTabs = true;
      FTabsDate->setCurrentIndex(i);
      FUpdatingTabs = false;
    }
  if (isVisible()) RefreshTimeTable();
}

void TTimeLineSelector::SetShopKey(const QString& AValue) {
  if (AValue == FShopKey) return;
  FShopKey = AValue;
  if (isVisible()) RefreshTimeTable();
}

void TTimeLineSelector::SetAt(const THMTime& AValue) {
  if (AValue == FAt) return;
  FAt = AValue;
  if (isVisible()) ScrollToAt();
}

QList<TDate> TTimeLineSelector::TabDays() const {
  QList<TDate> days;
  for (int i = 0; i < FTabsDate->count(); ++i) days << FTabsDate->tabData(i).toDouble();
  return days;
}

// --- tabs and toolbar ---

void TTimeLineSelector::RebuildTabs() {
  // Removing and adding tabs changes the current index. Without the flag, TabsDateChange would
  // take those passing tabs for the user's choice and change the displayed day.
  FUpdatingTabs = true;
  while (FTabsDate->count() > 0) FTabsDate->removeTab(0);
  const int days = HasContext() && Context().LocalSetting()
                       ? ReadTimeLineSettings(LocalSetting()).DaysDestination
                       : TTimeLineSettings().DaysDestination;
  const QIcon icon = FTimeTable->Images() ? FTimeTable->Images()->Icon(FDayImageIndex) : QIcon();
  // The bound is inclusive: a setting of 6 gives seven tabs, FDate itself and the six days after
  // it.
  for (int i = 0; i <= days; ++i) {
    const TDate day = IncDay(FDate, i);
    // The month appears just on the first of a month: 30 April reads "30日", the next tab "5月1日".
    const QString caption = DayOf(day) == 1 ? FormatDateTime(QStringLiteral("M月d日(ddd)  "), day)
                                            : FormatDateTime(QStringLiteral("d日(ddd)   "), day);
    const int index = FTabsDate->addTab(icon, caption);
    FTabsDate->setTabData(index, double(day));
  }
  FTabsDate->setVisible(FTabsDate->count() > 0);
  FTabsPanel->layout()->setContentsMargins(4, FTabsDate->count() > 0 ? 8 : 3, 4, 4);
  FUpdatingTabs = false;
}

void TTimeLineSelector::TabsDateChange(int AIndex) {
  // The index is -1 when the bar has no current tab.
  if (FUpdatingTabs || AIndex < 0) return;
  SetDisplayDate(FTabsDate->tabData(AIndex).toDouble());
}

void TTimeLineSelector::ApplyPickerDate() {
  SetDate(FromQDate(FDatePicker->date()));
}

// Changing the picker fires dateChanged, which runs ApplyPickerDate and SetDate. The step counts
// from the first tab's day, not the displayed one: with tabs from the 10th and the 13th on show,
// the next-day button starts the tabs at the 11th and shows the 11th.
void TTimeLineSelector::MoveDay(int ADays) {
  FDatePicker->setDate(FDatePicker->date().addDays(ADays));
}

void TTimeLineSelector::ComboShopChange(int AIndex) {
  if (AIndex < 0) return;
  SetShopKey(FComboShop->itemData(AIndex).toString());
}

void TTimeLineSelector::FillComboShop() {
  Database().LoadShops(FShopList, false);
  // Clearing the box and adding its first entry both change the current index. Unblocked, that
  // would set FShopKey to the empty key of "全店舗" before the loop compares against it.
  const QSignalBlocker blocker(FComboShop);
  FComboShop->clear();
  FComboShop->addItem(AllShops, QString());
  // Entry 0, "全店舗", stays selected when no undeleted shop has the key.
  int current = 0;
  for (const TShop* shop : FShopList) {
    if (shop->Deleted()) continue;
    FComboShop->addItem(shop->DisplayName(), shop->Key());
    if (shop->Key() == FShopKey) current = FComboShop->count() - 1;
  }
  FComboShop->setCurrentIndex(current);
}

// --- loading and the chart ---

void TTimeLineSelector::RefreshDialog() {
  FillComboShop();
  const TTimeLineSettings settings = ReadTimeLineSettings(LocalSetting());
  FTimeTable->SetTimeDirection(TTimeLineDirection(settings.TimeDirection));
  // An interval below 1 is replaced by the default of TTimeLineSettings.
  FTimeTable->SetInterval(settings.Interval < 1 ? TTimeLineSettings().Interval : settings.Interval);
  RefreshTimeTable();
  TBaseDialog::RefreshDialog();
  ScrollToAt();
}

void TTimeLineSelector::ScrollToAt() {
  // The current time is written into FAt, so the later ShowTime in showEvent scrolls to the same
  // place.
  if (FAt <= THMTime(0, 0)) FAt = THMTime(pelok::Now());
  FTimeTable->ShowTime(FAt);
}

void TTimeLineSelector::showEvent(QShowEvent* AEvent) {
  TBaseDialog::showEvent(AEvent);
  FTimeTable->ShowTime(FAt);
}

void TTimeLineSelector::ReleaseTimeLines() {
  for (TStaff* staff : FStaffList) staff->SetRelative(nullptr);
}

TStaff* TTimeLineSelector::FindStaff(const QString& AKey) const {
  for (TStaff* staff : FStaffList)
    if (staff->Key() == AKey) return staff;
  return nullptr;
}

void TTimeLineSelector::RefreshTimeTable() {
  // The bars point into the lists about to be freed.
  FTimeTable->Clear();
  ReleaseTimeLines();
  TPelokDatabase& db = Database();
  db.LoadStaffs(QString(), FStaffList, false);
  db.LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  db.LoadSchedules(FDisplayDate, FDisplayDate, FSchedules);
  // The staff must be loaded first: the slips are attached to the members of FStaffList, where
  // BuildTimeLines picks them up through Relative.
  db.LoadSlipTimeLines(FShopKey, FDisplayDate, FStaffList);
  BuildTimeLines();
  FTimeTable->UpdateAll();
  FTimeTable->viewport()->update();
}

void TTimeLineSelector::BuildTimeLines() {
  FTimeTable->Clear();
  // The caption column is as wide as the longest caption with its plan.
  const QFontMetrics metrics(FTimeTable->font());
  const int imageWidth = FTimeTable->Images() ? FTimeTable->Images()->Width() + 4 : 0;
  int captionWidth = kCaptionWidth;
  for (TStaff* staff : FStaffList) {
    auto* slips = dynamic_cast<TObjectList<TSlipTimeLineData>*>(staff->Relative());
    // Staff with slips get a track even when deleted, not a stylist or not displayed in this shop,
    // so that their slips stay visible. Staff without slips must meet all three conditions.
    const bool hasSlips = slips && slips->Count() > 0;
    const bool shown =
        !staff->Deleted() && staff->IsStylist() && staff->DisplayShopKeys().IndexOf(FShopKey) >= 0;
    if (!hasSlips && !shown) continue;

    const TLegacySchedule* schedule = nullptr;
    for (const TLegacySchedule* item : FSchedules)
      if (item->SourceKey() == staff->Key()) {
        schedule = item;
        break;
      }
    QString caption = staff->Name();
    if (schedule && (schedule->Shift() != tcsNormal || schedule->SubShift() != tcsNormal))
      caption += QStringLiteral("  [") + schedule->Name() + QStringLiteral("]");
    TTimeTrack* track = FTimeTable->AddTrack(staff->Key(), caption);
    // The widest caption wins, with kCaptionWidth as the minimum. With an imageWidth of 22 and a
    // text of 150 pixels, this gives 8 + 22 + 150 + 12 = 192.
    captionWidth = std::max(captionWidth, 8 + imageWidth + metrics.horizontalAdvance(caption) + 12);
    if (staff->Suspended()) track->SetFontColor(Qt::gray);

    if (slips)
      for (TSlipTimeLineData* slip : *slips) {
        TTimeLine* bar = FTimeTable->AddTimeLine(staff->Key(), slip->Range());
        bar->SetRelativeObject(slip);
        const int image = ImageIndex(SlipStateImageName(slip->Status()));
        bar->SetImageIndex(image);
        QStringList marks;
        for (const QString& param : slip->CustomerParams().split(QLatin1Char(','))) {
          const QString mark = CustomerParamImage(param.trimmed());
          if (!mark.isEmpty()) marks << QString::number(ImageIndex(mark));
        }
        bar->SetSubImages(marks);
        for (const TMasterItem* item : FAggregates) {
          const auto* category = dynamic_cast<const TAggregateCategory*>(item);
          // Parameter and Aggregates are compared as bit masks. The loop does not stop at a match,
          // so the last matching category sets the colour: a slip with 6 matches both 2 and 4 and
          // takes the colour of whichever comes later in the list.
          if (category && (category->Parameter() & slip->Aggregates()) != 0)
            bar->SetColor(ColorFromTColor(category->Color()));
        }
        bar->SetCaption(slip->CustomerInfo());
        // The parts are title, body, image and sub-images, as HintToolTip expects. The body holds
        // the time range, staff name, items and memo, one after another; an empty memo leaves a
        // trailing line break, which HintToolTip cuts.
        const QString hint =
            HintPart(slip->CustomerInfo()) + QLatin1Char('|') +
            slip->Range().StartTime().ToString(QStringLiteral("hh:nn")) + QStringLiteral(" ～ ") +
            slip->Range().EndTime().ToString(QStringLiteral("hh:nn")) + QStringLiteral("\r\n") +
            HintPart(staff->ShortName()) + QStringLiteral("\r\n") + HintPart(slip->ItemsInfo()) +
            QStringLiteral("\r\n") + HintPart(slip->Memo()) + QLatin1Char('|') +
            QString::number(image) + QLatin1Char('|') + CommaText(marks);
        bar->setToolTip(HintToolTip(hint));
      }

    // A schedule takes precedence over the suspended state; the whole range is disabled just for
    // suspended staff without a schedule for the day.
    if (schedule) {
      AddScheduleSpots(staff->Key(), *schedule);
    } else if (staff->Suspended()) {
      FTimeTable->AddDisabledSpot(track, FTimeTable->Range().StartTime(),
                                  FTimeTable->Range().EndTime());
    }
  }
  FTimeTable->SetCaptionWidth(captionWidth);
}

void TTimeLineSelector::AddScheduleSpots(const QString& AStaffKey,
                                         const TLegacySchedule& ASchedule) {
  const THMTime separate(ReadTimeLineSettings(LocalSetting()).SeparateTime);
  const THMTime rangeStart = FTimeTable->Range().StartTime();
  const THMTime rangeEnd = FTimeTable->Range().EndTime();
  const bool shift = ASchedule.Shift() != tcsNormal;
  THMTime from;
  THMTime to;
  // A half day is split at SeparateTime. With a range of 9:00 to 21:00 and a split at 14:00, a
  // Shift other than tcsNormal disables 9:00 to 14:00, and a normal one disables 14:00 to 21:00.
  // Outside half days, a Shift other than tcsNormal disables the whole range and a normal one
  // nothing.
  if (ASchedule.IsHalf()) {
    from = shift ? rangeStart : separate;
    to = shift ? separate : rangeEnd;
  } else if (shift) {
    from = rangeStart;
    to = rangeEnd;
  } else {
    return;
  }
  // 0:00 counts as not set here, so a missing split time adds no spot.
  if (from <= THMTime(0, 0) || to <= THMTime(0, 0)) return;
  std::vector<TTimeTrack*> tracks;
  FTimeTable->GetTracks(AStaffKey, tracks);
  for (TTimeTrack* track : tracks) FTimeTable->AddDisabledSpot(track, from, to);
}

// --- OK ---

bool TTimeLineSelector::CheckInput() {
  const TGridRect& cells = FTimeTable->Selected();
  // A selection starting in column 0 counts as no staff member.
  TTimeTrack* track = cells.Left >= 1 ? FTimeTable->GetCellTrack(cells.Top) : nullptr;
  if (!track || !FindStaff(track->Key()))
    throw EValidationError(QStringLiteral("スタッフが選択されていません"));
  const TTimeRange range = FTimeTable->SelectedTimeRange();
  if (range.StartTime() <= THMTime(0, 0) ||
      WorkingDayMinutes(range.StartTime()) >= WorkingDayMinutes(range.EndTime()))
    throw EValidationError(QStringLiteral("時刻の選択が不正です"));
  return true;
}

void TTimeLineSelector::ApplyDialog() {
  const TGridRect& cells = FTimeTable->Selected();
  TTimeTrack* track = cells.Left >= 1 ? FTimeTable->GetCellTrack(cells.Top) : nullptr;
  const TTimeRange range = FTimeTable->SelectedTimeRange();
  // Makes the chosen day the first tab, where the next run opens. The displayed day does not
  // change, so nothing is reloaded and the track and staff read around this call stay valid.
  SetDate(FDisplayDate);
  const QString shopKey = FComboShop->currentData().toString();
  const TShop* shop = nullptr;
  for (const TShop* item : FShopList)
    if (!shopKey.isEmpty() && item->Key() == shopKey) shop = item;
  FSelected->SetShopID(shop ? shop->ID() : 0);
  FSelected->SetShopKey(shop ? shop->Key() : QString());
  FSelected->SetDate(FDisplayDate);
  if (range.StartTime() > THMTime(0, 0) && track) {
    const TStaff* staff = FindStaff(track->Key());
    FSelected->SetStaffKey(staff ? staff->Key() : QString());
    FSelected->Range().SetStartTime(range.StartTime());
    FSelected->Range().SetEndTime(range.EndTime());
  }
}

TTimeLineSelector& GetTimeLineSelector() {
  return DialogHolder().Get<TTimeLineSelector>();
}

}  // namespace pelok
