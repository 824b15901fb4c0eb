/*
 * Asks for the conditions under which time-card data is generated at random, and hands them over
 * in FAdjuster. RefreshDialog resets the adjuster from the settings, loads the holiday kinds and
 * copies both into the controls. CheckInput then refuses unusable input, and ApplyDialog carries
 * the controls back into the adjuster before WriteSettings stores the run. The holiday grid keeps
 * bare pointers to the items of FHolidays, so the list and the grid have to be refilled together.
 */
#include "ui/timecards/timecardadjustdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/timecardadjustmentsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/errors.h"
#include "lib/hmtime.h"
#include "lib/shiftdetails.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: an editing grid of holiday counts the user types into.
namespace pelok {

namespace {

// The whole text as a number, ADefault for anything else (an empty text included).
int AdjustDialogInt(const QString& AText, int ADefault = 0) {
  // Surrounding blanks are ignored. A number too large for an int counts as a failure as well, so
  // with the default of 0 the text "9999999999" reads as 0 and " 12 " as 12.
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

// With ADigitsOnly the box refuses signs and separators but can still be left empty, so readers of
// the text have to cope with an empty string. The validator belongs to the edit and goes with it;
// the expression is shared by all such edits.
QLineEdit* AdjustDialogEdit(const QString& AName, QWidget* AParent, bool ADigitsOnly) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(AName);
  edit->setFixedWidth(64);
  edit->setAlignment(Qt::AlignRight);
  if (ADigitsOnly) {
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
  }
  return edit;
}

QCheckBox* AdjustDialogCheck(const QString& AName, const QString& ACaption, QWidget* AParent) {
  auto* box = new QCheckBox(ACaption, AParent);
  box->setObjectName(AName);
  return box;
}

}  // namespace

TTimecardAdjustDialog::TTimecardAdjustDialog(QWidget* AParent) : TBaseDialog(AParent) {
  SetEnabledCancel(true);
  setObjectName(QStringLiteral("TimecardAdjustDialog"));
}

TTimecardAdjustDialog::~TTimecardAdjustDialog() = default;

void TTimecardAdjustDialog::CreateControls() {
  ClientArea()->setMinimumSize(764, 537);
  auto* root = new QHBoxLayout(ClientArea());
  root->setContentsMargins(8, 8, 8, 4);
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(80, 80);
  FImageIcon->setAlignment(Qt::AlignCenter);
  root->addWidget(FImageIcon, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  root->addLayout(column, 1);
  auto* title =
      new QLabel(QStringLiteral("以下の条件でランダムにデータを作成します"), ClientArea());
  title->setObjectName(QStringLiteral("LabelTitle"));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  QWidget* area = ClientArea();
  // Makes the tick box that switches a part of the adjustment on or off. The signal is toggled, so
  // the handler also runs when code changes the tick. The inner lambda outlives this method and
  // therefore captures the box by value.
  auto partBox = [this, area](const QString& AName, const QString& ACaption) {
    QCheckBox* box = AdjustDialogCheck(AName, ACaption, area);
    connect(box, &QCheckBox::toggled, this, Guarded([this, box] { CBoxHolidayClick(box); }));
    return box;
  };
  auto group = [area](const QString& AName) {
    auto* box = new QGroupBox(area);
    box->setObjectName(AName);
    return box;
  };

  // Holidays.
  FCBoxHoliday = partBox(QStringLiteral("CBoxHoliday"), QStringLiteral("休日の割り当て"));
  column->addWidget(FCBoxHoliday);
  FGroupHoliday = group(QStringLiteral("GroupHoliday"));
  auto* holiday = new QGridLayout(FGroupHoliday);
  FComboAdjustHolidayType = new QComboBox(FGroupHoliday);
  FComboAdjustHolidayType->setObjectName(QStringLiteral("ComboAdjustHolidayType"));
  // The order of the entries must match the values of TAdjustHolidayType, because the index is
  // converted to and from that type by plain casts.
  FComboAdjustHolidayType->addItems(
      {QStringLiteral("指定した日数に設定"), QStringLiteral("週休2日固定で設定")});
  // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
  // AdjusterToControls calls the handler itself.
  connect(FComboAdjustHolidayType, &QComboBox::activated, this,
          Guarded([this] { ComboAdjustHolidayTypeChange(); }));
  holiday->addWidget(FComboAdjustHolidayType, 0, 0);
  FGridHoliday = new TExGrid(FGroupHoliday);
  FGridHoliday->setObjectName(QStringLiteral("GridHoliday"));
  // Editing is added to the options the grid already has. The names sit in the fixed row 0, which
  // leaves row 1 for typing the day counts.
  FGridHoliday->SetOptions(FGridHoliday->Options() | goEditing);
  FGridHoliday->setFixedHeight(64);
  holiday->addWidget(FGridHoliday, 1, 0, 1, 2);
  FCBoxHoldHoliday = AdjustDialogCheck(QStringLiteral("CBoxHoldHoliday"),
                                       QStringLiteral("入力済みの休日は残す"), FGroupHoliday);
  holiday->addWidget(FCBoxHoldHoliday, 2, 0);
  FCBoxAutoAbsenceToHoliday =
      AdjustDialogCheck(QStringLiteral("CBoxAutoAbsenceToHoliday"),
                        QStringLiteral("未入力の日は定休日にする"), FGroupHoliday);
  holiday->addWidget(FCBoxAutoAbsenceToHoliday, 2, 1);
  column->addWidget(FGroupHoliday);

  // Clock times.
  FCBoxTime = partBox(QStringLiteral("CBoxTime"), QStringLiteral("時刻をランダムに設定する"));
  column->addWidget(FCBoxTime);
  FGroupTime = group(QStringLiteral("GroupTime"));
  auto* time = new QGridLayout(FGroupTime);
  FEBoxBeforeOpen = AdjustDialogEdit(QStringLiteral("EBoxBeforeOpen"), FGroupTime, true);
  FCBoxHoldInTime = AdjustDialogCheck(QStringLiteral("CBoxHoldInTime"),
                                      QStringLiteral("上の範囲内なら残す"), FGroupTime);
  time->addWidget(new QLabel(QStringLiteral("出勤： 開店時刻の"), FGroupTime), 0, 0);
  time->addWidget(FEBoxBeforeOpen, 0, 1);
  time->addWidget(new QLabel(QStringLiteral("分前から"), FGroupTime), 0, 2);
  time->addWidget(FCBoxHoldInTime, 0, 3);
  FEBoxAfterClose = AdjustDialogEdit(QStringLiteral("EBoxAfterClose"), FGroupTime, true);
  FCBoxHoldOutTime = AdjustDialogCheck(QStringLiteral("CBoxHoldOutTime"),
                                       QStringLiteral("上の範囲内なら残す"), FGroupTime);
  time->addWidget(new QLabel(QStringLiteral("退出： 閉店時刻の"), FGroupTime), 1, 0);
  time->addWidget(FEBoxAfterClose, 1, 1);
  time->addWidget(new QLabel(QStringLiteral("分後まで"), FGroupTime), 1, 2);
  time->addWidget(FCBoxHoldOutTime, 1, 3);
  FEBoxBreakMinutes = AdjustDialogEdit(QStringLiteral("EBoxBreakMinutes"), FGroupTime, true);
  time->addWidget(FEBoxBreakMinutes, 2, 1);
  time->addWidget(new QLabel(QStringLiteral("分の休憩"), FGroupTime), 2, 2);
  FCBoxHoldLate = AdjustDialogCheck(QStringLiteral("CBoxHoldLate"),
                                    QStringLiteral("入力済みの遅刻を残す"), FGroupTime);
  FCBoxHoldEarly = AdjustDialogCheck(QStringLiteral("CBoxHoldEarly"),
                                     QStringLiteral("入力済みの早退を残す"), FGroupTime);
  // Hidden, yet still in use: AdjusterToControls ticks both from the hold parts and ApplyDialog
  // reads them back. As LoadDefaults holds lates and early leaves, they stay held whatever the
  // user does here.
  FCBoxHoldLate->setVisible(false);
  FCBoxHoldEarly->setVisible(false);
  time->setColumnStretch(4, 1);
  column->addWidget(FGroupTime);

  // Lates and early leaves.
  FCBoxAttendance =
      partBox(QStringLiteral("CBoxAttendance"), QStringLiteral("勤怠データを設定する"));
  column->addWidget(FCBoxAttendance);
  FGroupAttendance = group(QStringLiteral("GroupAttendance"));
  auto* attendance = new QGridLayout(FGroupAttendance);
  FEBoxLateCount = AdjustDialogEdit(QStringLiteral("EBoxLateCount"), FGroupAttendance, true);
  // Not limited to digits, as this box takes a time text: MinutesToTimeText fills it and
  // TimeTextToMinutesDef reads it back. The early-leave and overtime minutes work the same way.
  FEBoxLateMinutes = AdjustDialogEdit(QStringLiteral("EBoxLateMinutes"), FGroupAttendance, false);
  attendance->addWidget(new QLabel(QStringLiteral("遅刻："), FGroupAttendance), 0, 0);
  attendance->addWidget(FEBoxLateCount, 0, 1);
  attendance->addWidget(new QLabel(QStringLiteral("回"), FGroupAttendance), 0, 2);
  attendance->addWidget(FEBoxLateMinutes, 0, 3);
  FEBoxEarlyCount = AdjustDialogEdit(QStringLiteral("EBoxEarlyCount"), FGroupAttendance, true);
  FEBoxEarlyMinutes = AdjustDialogEdit(QStringLiteral("EBoxEarlyMinutes"), FGroupAttendance, false);
  attendance->addWidget(new QLabel(QStringLiteral("早退："), FGroupAttendance), 0, 4);
  attendance->addWidget(FEBoxEarlyCount, 0, 5);
  attendance->addWidget(new QLabel(QStringLiteral("回"), FGroupAttendance), 0, 6);
  attendance->addWidget(FEBoxEarlyMinutes, 0, 7);
  attendance->setColumnStretch(8, 1);
  column->addWidget(FGroupAttendance);

  // Absences, overtime and training days.
  auto* lower = new QHBoxLayout;
  FCBoxAbsence = partBox(QStringLiteral("CBoxAbsence"), QStringLiteral("欠勤の調整"));
  lower->addWidget(FCBoxAbsence);
  FPanelAbsence = new QWidget(area);
  FPanelAbsence->setObjectName(QStringLiteral("PanelAbsence"));
  auto* absence = new QHBoxLayout(FPanelAbsence);
  absence->setContentsMargins(0, 0, 0, 0);
  absence->addWidget(new QLabel(QStringLiteral("日数："), FPanelAbsence));
  FEBoxAbsenceCount = AdjustDialogEdit(QStringLiteral("EBoxAbsenceCount"), FPanelAbsence, true);
  absence->addWidget(FEBoxAbsenceCount);
  FCBoxHoldAbsence = AdjustDialogCheck(QStringLiteral("CBoxHoldAbsence"),
                                       QStringLiteral("入力済みの欠勤は残す"), FPanelAbsence);
  absence->addWidget(FCBoxHoldAbsence);
  lower->addWidget(FPanelAbsence);
  lower->addStretch(1);
  column->addLayout(lower);

  auto* over = new QHBoxLayout;
  FCBoxOverMinutes =
      AdjustDialogCheck(QStringLiteral("CBoxOverMinutes"), QStringLiteral("残業の合計が"), area);
  connect(FCBoxOverMinutes, &QCheckBox::toggled, this, Guarded([this] { CBoxOverMinutesClick(); }));
  over->addWidget(FCBoxOverMinutes);
  FEBoxOverMinutes = AdjustDialogEdit(QStringLiteral("EBoxOverMinutes"), area, false);
  over->addWidget(FEBoxOverMinutes);
  over->addWidget(new QLabel(QStringLiteral("になるようにする"), area));
  over->addStretch(1);
  column->addLayout(over);

  FCBoxWorkShop = partBox(QStringLiteral("CBoxWorkShop"), QStringLiteral("講習データを適用する"));
  column->addWidget(FCBoxWorkShop);
  FGroupWorkshop = group(QStringLiteral("GroupWorkshop"));
  auto* workshop = new QHBoxLayout(FGroupWorkshop);
  FCBoxWorkShopFirst = AdjustDialogCheck(QStringLiteral("CBoxWorkShopFirst"),
                                         QStringLiteral("講習データを最優先する"), FGroupWorkshop);
  workshop->addWidget(FCBoxWorkShopFirst);
  workshop->addStretch(1);
  column->addWidget(FGroupWorkshop);
  column->addStretch(1);

  // Tells CBoxHolidayClick which inputs belong to which tick box. A new part needs an entry here,
  // or its inputs stay enabled while it is unticked. Overtime has none because its single edit is
  // handled by CBoxOverMinutesClick.
  FInputGroups.insert(FCBoxHoliday, FGroupHoliday);
  FInputGroups.insert(FCBoxTime, FGroupTime);
  FInputGroups.insert(FCBoxAttendance, FGroupAttendance);
  FInputGroups.insert(FCBoxWorkShop, FGroupWorkshop);
  FInputGroups.insert(FCBoxAbsence, FPanelAbsence);
}

void TTimecardAdjustDialog::InitControls() {
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("勤怠データ調整"));
  // The store paints up to 48 pixels; the 64-pixel icon is that one scaled.
  QPixmap picture;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachImage(QStringLiteral("android-time"), 48, picture);
  // Without a resource module the picture stays null. Scaling a null pixmap would just raise a Qt
  // warning, so the label gets the empty picture as it is.
  if (!picture.isNull())
    picture = picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FImageIcon->setPixmap(picture);
}

// The order matters. LoadHolidays needs the shop holiday key that LoadDefaults puts in the
// adjuster, FillHolidayGrid needs the loaded list, and AdjusterToControls finds its columns
// through the pointers the grid has just been given.
void TTimecardAdjustDialog::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  LoadDefaults();
  LoadHolidays();
  FillHolidayGrid();
  AdjusterToControls();
}

// Puts the adjuster back to its starting values, so counts and minutes from an earlier use don't
// return. The holiday type and the filling of empty days with holidays are not touched here, and
// the controls show whatever the adjuster holds for them.
void TTimecardAdjustDialog::LoadDefaults() {
  const TTimeCardSettings timeCard = ReadTimeCardSettings(ApplicationSetting());
  const TLocalTimeCardSettings localTimeCard = ReadLocalTimeCardSettings(LocalSetting());
  FAdjuster.SetLegalMinutes(timeCard.LegalMinutesPerDay);
  FAdjuster.SetDefaultHolidayDetailKey(timeCard.DefaultHolidayShift);
  FAdjuster.SetDefaultNormalDetailKey(timeCard.DefaultNormalShift);
  // Without a shift of its own for shop holidays, the default holiday shift stands in.
  // LoadHolidays then gives the shop holiday count to that kind.
  FAdjuster.SetShopHolidayDetailKey(timeCard.ShopHolidayShift.isEmpty()
                                        ? timeCard.DefaultHolidayShift
                                        : timeCard.ShopHolidayShift);
  FAdjuster.SetEarlyInWorkTime(localTimeCard.IncludeEarlyToWorkTime);
  // The stored number is not cast directly: a value other than ocmOverLegal, known or not, becomes
  // ocmFromClose.
  FAdjuster.SetOverCalcMethod(localTimeCard.OverCalcMethod == int(ocmOverLegal) ? ocmOverLegal
                                                                                : ocmFromClose);
  // Every part the dialog offers starts ticked except overtime, tapOver, which the user has to
  // choose.
  FAdjuster.SetAdjustParts({tapHoliday, tapTime, tapAttendance, tapAbsence, tapWorkShop});
  FAdjuster.SetHoldParts({tipIn, tipOut, tipLate, tipEarly, tipAbsence, tipHoliday});
  FAdjuster.SetLateCount(0);
  FAdjuster.SetLateMinutes(0);
  FAdjuster.SetEarlyCount(0);
  FAdjuster.SetEarlyMinutes(0);
  FAdjuster.SetAbsenceCount(0);
  FAdjuster.SetOverMinutes(0);
  FAdjuster.SetWorkShopFirst(true);
  // A stored value the adjuster cannot take (below 1) leaves its own.
  const TTimecardAdjustmentSettings minutes = ReadTimecardAdjustmentSettings(
      LocalSetting(), {FAdjuster.BeforeOpen(), FAdjuster.AfterClose(), FAdjuster.BreakMinutes()});
  // A stored 15 replaces the adjuster's window, while a stored 0 leaves it as it was. The break
  // below has no such limit, since 0 minutes is a usable break.
  if (minutes.BeforeOpen >= 1) FAdjuster.SetBeforeOpen(minutes.BeforeOpen);
  if (minutes.AfterClose >= 1) FAdjuster.SetAfterClose(minutes.AfterClose);
  FAdjuster.SetBreakMinutes(minutes.BreakMinutes);
}

// Loads the shifts that are holidays and not deleted, one grid column for each. The old items go
// away here while the grid still points at them, so FillHolidayGrid has to follow before anything
// reads those pointers.
void TTimecardAdjustDialog::LoadHolidays() {
  FHolidays.Clear();
  Database().LoadMasters(QStringLiteral("SHIFT"), FHolidays, [](TMasterItem* AItem) {
    const auto* detail = dynamic_cast<const TShiftDetail*>(AItem);
    return detail && !AItem->Deleted() && detail->Shift() == tcsHoliday;
  });
  // Suggests the number of shop holidays as the count for that kind. With FShopHolidayCount at 4
  // the item's value becomes "4", AdjusterToControls shows it in row 1, and ApplyDialog takes it
  // over unless the user changes it. If no loaded kind has the key, nothing is suggested.
  for (TMasterItem* item : FHolidays)
    if (item->Key() == FAdjuster.ShopHolidayDetailKey())
      item->SetValue(QString::number(FShopHolidayCount));
}

void TTimecardAdjustDialog::FillHolidayGrid() {
  TExGrid* grid = FGridHoliday;
  grid->Clear(false);
  // One column remains even when there are no holiday kinds. Its object is null, and the loops
  // over the columns recognise it by that.
  grid->SetColCount(std::max(1, FHolidays.Count()));
  grid->SetRowCount(2);
  grid->SetFixedCols(0);
  grid->SetFixedRows(1);
  grid->SetDefaultColWidth(64);
  // Blanks every cell and drops the pointers to the previous list before the new names go in. Row
  // 0 carries the name and the item, row 1 the count.
  for (int col = 0; col < grid->ColCount(); ++col) {
    grid->SetCells(col, 0, QString());
    grid->SetCells(col, 1, QString());
    grid->SetObjects(col, 0, nullptr);
  }
  for (int i = 0; i < FHolidays.Count(); ++i) {
    grid->SetCells(i, 0, FHolidays[i]->Name());
    grid->SetObjects(i, 0, FHolidays[i]);
  }
}

// Shows the adjuster's state in the controls; ApplyDialog is the way back. A setting added to one
// of them needs its counterpart in the other, or the value is lost between showing and applying.
void TTimecardAdjustDialog::AdjusterToControls() {
  const TTimecardAdjustParts parts = FAdjuster.AdjustParts();
  const TTimecardParts hold = FAdjuster.HoldParts();
  FCBoxHoliday->setChecked(parts.Contains(tapHoliday));
  FCBoxTime->setChecked(parts.Contains(tapTime));
  FCBoxAttendance->setChecked(parts.Contains(tapAttendance));
  FCBoxAbsence->setChecked(parts.Contains(tapAbsence));
  FCBoxOverMinutes->setChecked(parts.Contains(tapOver));
  FCBoxWorkShop->setChecked(parts.Contains(tapWorkShop));
  for (TMasterItem* item : FHolidays)
    for (int col = 0; col < FGridHoliday->ColCount(); ++col) {
      auto* master = static_cast<TMasterItem*>(FGridHoliday->Objects(col, 0));
      // Item and column are matched by key, not by position, so the count lands under its own name
      // even if the column order changes.
      if (master && master->Key() == item->Key()) FGridHoliday->SetCells(col, 1, item->Value());
    }
  FComboAdjustHolidayType->setCurrentIndex(int(FAdjuster.AdjustHolidayType()));
  ComboAdjustHolidayTypeChange();
  FCBoxHoldHoliday->setChecked(hold.Contains(tipHoliday));
  FCBoxHoldAbsence->setChecked(hold.Contains(tipAbsence));
  FCBoxAutoAbsenceToHoliday->setChecked(FAdjuster.AutoAbsenceToHoliday());
  FEBoxBeforeOpen->setText(QString::number(FAdjuster.BeforeOpen()));
  FEBoxAfterClose->setText(QString::number(FAdjuster.AfterClose()));
  FEBoxBreakMinutes->setText(QString::number(FAdjuster.BreakMinutes()));
  FCBoxHoldInTime->setChecked(hold.Contains(tipIn));
  FCBoxHoldOutTime->setChecked(hold.Contains(tipOut));
  FCBoxHoldLate->setChecked(hold.Contains(tipLate));
  FCBoxHoldEarly->setChecked(hold.Contains(tipEarly));
  FEBoxLateCount->setText(QString::number(FAdjuster.LateCount()));
  FEBoxEarlyCount->setText(QString::number(FAdjuster.EarlyCount()));
  FEBoxAbsenceCount->setText(QString::number(FAdjuster.AbsenceCount()));
  FEBoxLateMinutes->setText(MinutesToTimeText(FAdjuster.LateMinutes()));
  FEBoxEarlyMinutes->setText(MinutesToTimeText(FAdjuster.EarlyMinutes()));
  FEBoxOverMinutes->setText(MinutesToTimeText(FAdjuster.OverMinutes()));
  FCBoxWorkShopFirst->setChecked(FAdjuster.WorkShopFirst());
  // A box whose tick didn't change sends no toggled signal, so the handlers are called directly to
  // bring each group's enabled state into line with its box.
  for (QCheckBox* box : {FCBoxHoliday, FCBoxTime, FCBoxAttendance, FCBoxAbsence, FCBoxWorkShop})
    CBoxHolidayClick(box);
  CBoxOverMinutesClick();
}

// Shared by the five part boxes. A box without an entry in FInputGroups yields a null group and
// nothing happens.
void TTimecardAdjustDialog::CBoxHolidayClick(QCheckBox* ASender) {
  if (QWidget* group = FInputGroups.value(ASender)) SetControlsEnabled(group, ASender->isChecked());
}

void TTimecardAdjustDialog::CBoxOverMinutesClick() {
  FEBoxOverMinutes->setEnabled(FCBoxOverMinutes->isChecked());
}

// Day counts make sense for ahtDefault alone, so the grid and the two boxes about entered and
// empty days disappear for the fixed two days a week. Hiding clears nothing: the typed counts come
// back when the user switches again, and ApplyDialog still reads both boxes.
void TTimecardAdjustDialog::ComboAdjustHolidayTypeChange() {
  const bool byDays = FComboAdjustHolidayType->currentIndex() == int(ahtDefault);
  FGridHoliday->setVisible(byDays);
  FCBoxHoldHoliday->setVisible(byDays);
  FCBoxAutoAbsenceToHoliday->setVisible(byDays);
}

// Refuses by throwing EValidationError with the message for the user, and returns true otherwise.
// ApplyDialog relies on this check and doesn't repeat it.
bool TTimecardAdjustDialog::CheckInput() {
  if (!FCBoxHoliday->isChecked() && !FCBoxTime->isChecked() && !FCBoxAttendance->isChecked() &&
      !FCBoxAbsence->isChecked() && !FCBoxOverMinutes->isChecked() && !FCBoxWorkShop->isChecked())
    throw EValidationError(QStringLiteral("調整する項目を選択してください"));
  // Random clock times are drawn within these windows, which must be at least a minute.
  if (FCBoxTime->isChecked()) {
    // An empty box reads as 0 and is refused along with a typed 0; 1 is the smallest value
    // accepted. The boxes go unchecked while the time part is unticked, as they are disabled then.
    if (AdjustDialogInt(FEBoxBeforeOpen->text()) < 1)
      throw EValidationError(QStringLiteral("開店時刻までの時間が不正です"));
    if (AdjustDialogInt(FEBoxAfterClose->text()) < 1)
      throw EValidationError(QStringLiteral("閉店時刻からの時間が不正です"));
  }
  return true;
}

// Moves all controls into the adjuster, including those of unticked parts. What was typed there is
// kept but doesn't select the part: that depends on AdjustParts alone.
void TTimecardAdjustDialog::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TTimecardAdjustParts parts;
  if (FCBoxHoliday->isChecked()) parts.Include(tapHoliday);
  if (FCBoxTime->isChecked()) parts.Include(tapTime);
  if (FCBoxAttendance->isChecked()) parts.Include(tapAttendance);
  if (FCBoxAbsence->isChecked()) parts.Include(tapAbsence);
  if (FCBoxWorkShop->isChecked()) parts.Include(tapWorkShop);
  if (FCBoxOverMinutes->isChecked()) parts.Include(tapOver);
  FAdjuster.SetAdjustParts(parts);

  TTimecardParts hold;
  if (FCBoxHoldHoliday->isChecked()) hold.Include(tipHoliday);
  if (FCBoxHoldAbsence->isChecked()) hold.Include(tipAbsence);
  if (FCBoxHoldInTime->isChecked()) hold.Include(tipIn);
  if (FCBoxHoldOutTime->isChecked()) hold.Include(tipOut);
  if (FCBoxHoldLate->isChecked()) hold.Include(tipLate);
  if (FCBoxHoldEarly->isChecked()) hold.Include(tipEarly);
  FAdjuster.SetHoldParts(hold);

  // A combo box with no selection has index -1, which the clamp turns into 0 before the cast, so
  // the type is always one of the existing ones.
  const auto type = TAdjustHolidayType(
      std::clamp(FComboAdjustHolidayType->currentIndex(), 0, AdjustHolidayTypeCount - 1));
  FAdjuster.SetAdjustHolidayType(type);
  FAdjuster.SetAutoAbsenceToHoliday(FCBoxAutoAbsenceToHoliday->isChecked());

  // Cleared for both types, so that day counts from an earlier run don't linger when the fixed two
  // days a week are chosen.
  FAdjuster.Holidays().Clear();
  if (type == ahtDefault)
    for (int col = 0; col < FGridHoliday->ColCount(); ++col) {
      auto* master = static_cast<TMasterItem*>(FGridHoliday->Objects(col, 0));
      const int count = AdjustDialogInt(FGridHoliday->Cells(col, 1));
      // Skips the placeholder column and kinds with no days. The cells "8", "" and "2" give two
      // entries, with the values "8" and "2".
      if (!master || count <= 0) continue;
      // The adjuster gets copies of its own, because the next RefreshDialog clears FHolidays while
      // the adjuster's list may still be in use.
      auto item = std::make_unique<TMasterItem>(master->MasterType());
      item->SetKey(master->Key());
      item->SetID(master->ID());
      item->SetName(master->Name());
      item->SetShortName(master->ShortName());
      item->SetValue(QString::number(count));
      FAdjuster.Holidays().Add(std::move(item));
    }

  // The windows below 1 only pass unticked (CheckInput); then the adjuster keeps its own.
  const int beforeOpen = AdjustDialogInt(FEBoxBeforeOpen->text());
  if (beforeOpen >= 1) FAdjuster.SetBeforeOpen(beforeOpen);
  const int afterClose = AdjustDialogInt(FEBoxAfterClose->text());
  if (afterClose >= 1) FAdjuster.SetAfterClose(afterClose);
  // From here on an empty or unreadable box simply means 0: no break, no lates, no early leaves,
  // no absences.
  FAdjuster.SetBreakMinutes(AdjustDialogInt(FEBoxBreakMinutes->text()));
  FAdjuster.SetLateCount(AdjustDialogInt(FEBoxLateCount->text()));
  FAdjuster.SetEarlyCount(AdjustDialogInt(FEBoxEarlyCount->text()));
  FAdjuster.SetAbsenceCount(AdjustDialogInt(FEBoxAbsenceCount->text()));
  FAdjuster.SetLateMinutes(TimeTextToMinutesDef(FEBoxLateMinutes->text(), 0));
  FAdjuster.SetEarlyMinutes(TimeTextToMinutesDef(FEBoxEarlyMinutes->text(), 0));
  FAdjuster.SetOverMinutes(TimeTextToMinutesDef(FEBoxOverMinutes->text(), 0));
  FAdjuster.SetWorkShopFirst(FCBoxWorkShopFirst->isChecked());
  WriteSettings();
}

// Takes the values from the adjuster and not from the controls, so it has to run after ApplyDialog
// has filled it. What is stored is thus what the adjuster accepted, such as its own window where
// an unticked time part had an empty box.
void TTimecardAdjustDialog::WriteSettings() {
  const TTimecardAdjustParts parts = FAdjuster.AdjustParts();
  const TTimecardParts hold = FAdjuster.HoldParts();
  TTimecardAdjustmentRun run;
  run.AdjustHoliday = parts.Contains(tapHoliday);
  run.AdjustTime = parts.Contains(tapTime);
  run.AdjustAttendance = parts.Contains(tapAttendance);
  run.AdjustAbsence = parts.Contains(tapAbsence);
  run.AdjustWorkShop = parts.Contains(tapWorkShop);
  run.AdjustOver = parts.Contains(tapOver);
  run.AdjustHolidayType = int(FAdjuster.AdjustHolidayType());
  // The day counts are the exception and come from the grid. Unlike the adjuster's list, the
  // record names every holiday kind, whatever the holiday type: the cells "8", "" and "-1" are
  // stored as 8, 0 and 0.
  for (int col = 0; col < FGridHoliday->ColCount(); ++col)
    if (auto* master = static_cast<TMasterItem*>(FGridHoliday->Objects(col, 0)))
      run.Holidays.emplace_back(master->Key(),
                                std::max(0, AdjustDialogInt(FGridHoliday->Cells(col, 1))));
  run.HoldHoliday = hold.Contains(tipHoliday);
  run.HoldAbsence = hold.Contains(tipAbsence);
  run.BeforeOpen = FAdjuster.BeforeOpen();
  run.AfterClose = FAdjuster.AfterClose();
  run.BreakMinutes = FAdjuster.BreakMinutes();
  run.HoldInTime = hold.Contains(tipIn);
  run.HoldOutTime = hold.Contains(tipOut);
  run.HoldLate = hold.Contains(tipLate);
  run.HoldEarly = hold.Contains(tipEarly);
  run.LateCount = FAdjuster.LateCount();
  run.EarlyCount = FAdjuster.EarlyCount();
  run.LateMinutes = FAdjuster.LateMinutes();
  run.EarlyMinutes = FAdjuster.EarlyMinutes();
  run.AbsenceCount = FAdjuster.AbsenceCount();
  run.OverMinutes = FAdjuster.OverMinutes();
  run.WorkShopFirst = FAdjuster.WorkShopFirst();
  WriteTimecardAdjustmentRun(LocalSetting(), run);
}

// The dialog is handed out by reference from the dialog holder, so callers must not delete it.
TTimecardAdjustDialog& GetTimecardAdjustDialog() {
  return DialogHolder().Get<TTimecardAdjustDialog>();
}

}  // namespace pelok
