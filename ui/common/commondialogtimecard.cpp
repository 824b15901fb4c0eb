// The kinds of the common dialog for the time-card and shop-day screens: working-day kind,
// backup description, shop-day reset, time-card import, batch print and lock.

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "databases/pelokdatabase.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/localsettings.h"
#include "lib/backups.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/periods.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/commondialogstaffgrid.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/monthselector.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

// The group of the targets that belong to no subsidiary.
const int NoSubsidiaryGroup = 9999;
// A role of its own for the group number of a heading; Qt::UserRole holds the key of a target.
const int GroupRole = Qt::UserRole + 1;

// The button starts without text. The pages that use it give it a fixed size, so its width does
// not depend on the month shown later.
QToolButton* NewMonthButton(QWidget* AParent, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

// Writes the dates of the check list and also looks them up in the stored list. Both sides need
// the same format, or no stored date would be found again.
QString ShortDate(TDateTime AValue) {
  return DateToStr(AValue);
}

}  // namespace

// Works out the first and last day of the accounting month, both included and without a time. With
// cut-off 20, March 2024 runs from 21 February to 20 March; with 0 or less it is the calendar
// month.
void TCommonDlg::CutOffTerm(int AYear, int AMonth, int ACutOff, TDateTime& AStart,
                            TDateTime& AEnd) {
  if (ACutOff <= 0) {
    AStart = StartOfAMonth(AYear, AMonth);
    AEnd = DateOf(EndOfAMonth(AYear, AMonth));
    return;
  }
  // A month without the cut-off day closes on its last day.
  auto closing = [ACutOff](int AYear, int AMonth) {
    // Cut-off 31 gives 30 in April and 28 or 29 in February.
    return EncodeDate(AYear, AMonth, std::min(ACutOff, DaysInAMonth(AYear, AMonth)));
  };
  // Going back from the first of the month crosses the year correctly: January 2024 leads to
  // December 2023.
  const TDateTime previous = IncMonth(StartOfAMonth(AYear, AMonth), -1);
  // The day after the previous closing, so consecutive terms meet without a gap or an overlap.
  // With cut-off 30, February 2023 closes on the 28th, and March runs from the 1st to the 30th.
  AStart = closing(YearOf(previous), MonthOf(previous)) + 1;
  AEnd = closing(AYear, AMonth);
}

namespace {

// ---------------------------------------------------------------------------------------
// Working-day kind and shift detail

class TTimeCardShiftPage : public TCommonDlgPage {
 public:
  // The list of details depends on the chosen shift, so the page holds the details of all shifts
  // in FDetails and fills the second combo from it again on each change, without going back to the
  // database.
  TTimeCardShiftPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetTimeCardShiftSelect"),
        FDetails(std::make_unique<TObjectList<TMasterItem>>(true)) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelShiftPrompt");
    FLabelPrompt->setWordWrap(true);
    layout->addWidget(FLabelPrompt);
    FComboShift = new QComboBox(page);
    FComboShift->setObjectName(QStringLiteral("ComboShift"));
    FComboDetail = new QComboBox(page);
    FComboDetail->setObjectName(QStringLiteral("ComboShiftDetail"));
    auto* shift = new QHBoxLayout();
    shift->addWidget(NewLabel(page, QStringLiteral("勤務")));
    shift->addWidget(FComboShift, 1);
    layout->addLayout(shift);
    auto* detail = new QHBoxLayout();
    detail->addWidget(NewLabel(page, QStringLiteral("勤務詳細")));
    detail->addWidget(FComboDetail, 1);
    layout->addLayout(detail);
    layout->addStretch(1);
    // A shift chosen by hand starts with an empty detail key, since the former detail belongs to
    // another shift.
    QObject::connect(FComboShift, &QComboBox::currentIndexChanged, Context(),
                     Guarded([this] { FillDetails(QString()); }));
  }

  // Fills the shift combo first and the details after it, because FillDetails filters by the shift
  // selected at that moment.
  void Load(const TTimeCardShiftSelectParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FDetails->Clear();
    Database().LoadMasters(QStringLiteral("SHIFT"), *FDetails, nullptr);
    // Clearing and filling the combo moves its current index, and each move would run FillDetails
    // for a shift nobody chose. With the signals off it runs once, below, with the stored detail
    // key.
    FComboShift->blockSignals(true);
    FComboShift->clear();
    // The value of an entry is the number of its enum constant, which Store casts back.
    for (int i = 0; i < TimeCardShiftCount; ++i)
      AddPickValue(FComboShift, GetTimeCardShiftCaption(TTimeCardShift(i)), i);
    SetComboValue(FComboShift, AParam.Shift);
    FComboShift->blockSignals(false);
    FillDetails(AParam.ShiftDetailKey);
    Dialog().SetActiveControl(FComboShift);
  }

  void Store(TTimeCardShiftSelectParam& AParam) const {
    // A negative value from the combo counts as 0, the first shift, so the cast does not receive a
    // negative number.
    AParam.Shift = TTimeCardShift(std::max<qint64>(0, GetComboValue(FComboShift)));
    AParam.ShiftDetailKey = GetComboKey(FComboDetail);
  }

 private:
  // Rebuilds the detail combo for the current shift and then selects AKey in it. Load passes the
  // stored key, the signal handler an empty one.
  void FillDetails(const QString& AKey) {
    const qint64 shift = GetComboValue(FComboShift);
    TStringList lines;
    // The first line is blank and has no object, so the user can leave the detail open.
    lines.AddObject(QStringLiteral(" "), nullptr);
    for (TMasterItem* item : *FDetails) {
      // The master list is typed by its base class; an item that is not a shift detail has no
      // shift to compare and is left out.
      const auto* detail = dynamic_cast<const TShiftDetail*>(item);
      if (detail && detail->Shift() == shift) lines.AddObject(item->Name(), item);
    }
    FComboDetail->clear();
    AssignPickList(FComboDetail, lines);
    // Comes last because the key can be found only among the entries just assigned.
    SetComboKey(FComboDetail, AKey);
  }

  // Holds the details of all shifts between Load calls.
  std::unique_ptr<TObjectList<TMasterItem>> FDetails;
  QLabel* FLabelPrompt = nullptr;
  QComboBox* FComboShift = nullptr;
  QComboBox* FComboDetail = nullptr;
};

// ---------------------------------------------------------------------------------------
// Backup description

class TBackupTimeCardPage : public TCommonDlgPage {
 public:
  // Creates the widgets except for the month selector, which Load attaches to the button.
  TBackupTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetBackupTimeCard") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FEditName = new QLineEdit(page);
    FEditName->setObjectName(QStringLiteral("EditBackupName"));
    FEditMemo = new QLineEdit(page);
    FEditMemo->setObjectName(QStringLiteral("EditBackupMemo"));
    FButtonMonth = NewMonthButton(page, "ButtonBackupMonth");
    auto* name = new QHBoxLayout();
    name->addWidget(NewLabel(page, QStringLiteral("名称")));
    name->addWidget(FEditName, 1);
    auto* memo = new QHBoxLayout();
    memo->addWidget(NewLabel(page, QStringLiteral("備考")));
    memo->addWidget(FEditMemo, 1);
    layout->addWidget(FButtonMonth, 0, Qt::AlignLeft);
    layout->addLayout(name);
    layout->addLayout(memo);
    layout->addStretch(1);
  }

  // Its caption comes later: a month.
  void InitControls() override { FButtonMonth->setFixedWidth(120); }

  void Load(const TTimeCardBackup& ABackup) {
    // Load can run again on the same page, and a second selector must not be attached to the same
    // button, so the first one is kept.
    if (!FMonthSelector) {
      FMonthSelector = new TMonthSelector(&Dialog(), FButtonMonth);
      FMonthSelector->SetPopupOnClick(true);
    }
    FEditName->setText(ABackup.Name());
    FEditMemo->setText(ABackup.Memo());
    // The term is one number, year times 100 plus month: 202403 splits into 202403 / 100 = 2024
    // and 202403 % 100 = 3.
    const int ym = ABackup.Term().YM();
    // A number that is no month, such as 0 or 202413, leaves the selector at the month it has.
    // Years before 1900 are refused too.
    if (ym / 100 >= 1900 && ym % 100 >= 1 && ym % 100 <= 12)
      FMonthSelector->SetYearMonth(ym / 100, ym % 100, false);
    Dialog().SetActiveControl(FEditName);
  }

  // Needs a Load before it, as the month selector does not exist until then.
  void Store(TTimeCardBackup& ABackup) const {
    ABackup.SetName(FEditName->text());
    ABackup.SetMemo(FEditMemo->text());
    // Puts the month together the way Load takes it apart: 2024 * 100 + 3 = 202403.
    ABackup.Term().SetYM(FMonthSelector->Year() * 100 + FMonthSelector->Month());
  }

 private:
  QLineEdit* FEditName = nullptr;
  QLineEdit* FEditMemo = nullptr;
  QToolButton* FButtonMonth = nullptr;
  // Null until the first Load, then reused.
  TMonthSelector* FMonthSelector = nullptr;
};

// ---------------------------------------------------------------------------------------
// Shop-day reset

class TShopDailySetDefaultPage : public TCommonDlgPage {
 public:
  // The three check boxes choose what is reset, the list below them on which days. The list shows
  // only while dates are to be specified.
  TShopDailySetDefaultPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetShopDailySetDefault") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NewLabel(page, QStringLiteral("選択した項目を店舗の設定から再設定します")));
    FLabelPeriod = NewLabel(page, QString(), "LabelShopDayPeriod");
    layout->addWidget(FLabelPeriod);
    auto* parts = new QHBoxLayout();
    FCheckDayKind = NewCheck(page, "CheckDayKind", QStringLiteral("平日/土日祝"));
    FCheckSalesRate = NewCheck(page, "CheckSalesRate", QStringLiteral("売上比率"));
    FCheckOpenTime = NewCheck(page, "CheckOpenTime", QStringLiteral("営業時間"));
    parts->addWidget(FCheckDayKind);
    parts->addWidget(FCheckSalesRate);
    parts->addWidget(FCheckOpenTime);
    parts->addStretch(1);
    layout->addLayout(parts);
    FCheckSpecifyDates = NewCheck(page, "CheckSpecifyDates", QStringLiteral("日付を指定する"));
    layout->addWidget(FCheckSpecifyDates);
    FCLBoxDates = NewCheckList(page, "CLBoxDates");
    // The days run down the columns and wrap into further columns, which are laid out again when
    // the list changes its size.
    FCLBoxDates->setFlow(QListView::TopToBottom);
    FCLBoxDates->setWrapping(true);
    FCLBoxDates->setResizeMode(QListView::Adjust);
    layout->addWidget(FCLBoxDates, 1);
    QObject::connect(FCheckSpecifyDates, &QCheckBox::toggled, FCLBoxDates, &QWidget::setVisible);
  }

  // Refuses by throwing and not by returning false, so the user gets the message. With the box off
  // the ticks of the hidden list do not matter.
  bool Check() override {
    // An empty list of dates means the whole period to every caller.
    if (FCheckSpecifyDates->isChecked() && CheckedTexts(FCLBoxDates).isEmpty())
      throw EValidationError(QStringLiteral("日付が選択されていません"));
    return true;
  }

  // Shows the period, sets the three options and builds one list entry for each day of it.
  void Load(const TShopDailySetDefaultParam& AParam) {
    // The end date repeats only what differs from the start: within one month just the day, within
    // one year month and day, otherwise the full date. The year is tested first, because March
    // 2023 and March 2024 have the same month number.
    QString period = FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)～"), AParam.StartDate);
    if (YearOf(AParam.StartDate) != YearOf(AParam.EndDate))
      period += FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), AParam.EndDate);
    else if (MonthOf(AParam.StartDate) == MonthOf(AParam.EndDate))
      period += FormatDateTime(QStringLiteral("d日(ddd)"), AParam.EndDate);
    else
      period += FormatDateTime(QStringLiteral("M月d日(ddd)"), AParam.EndDate);
    FLabelPeriod->setText(period);
    FCheckDayKind->setChecked(AParam.DayKind);
    FCheckSalesRate->setChecked(AParam.SalesRate);
    FCheckOpenTime->setChecked(AParam.OpenTime);
    const QStringList dates = FromCommaText(AParam.Dates);
    FCLBoxDates->clear();
    // Both ends are cut to whole days, so the last day is included even when the start has a later
    // time of day than the end. A start after the end leaves the list empty.
    for (TDateTime day = DateOf(AParam.StartDate); day <= DateOf(AParam.EndDate); day = day + 1) {
      auto* item =
          new QListWidgetItem(FormatDateTime(QStringLiteral("d日(ddd)"), day), FCLBoxDates);
      // The caption shows the day of the month alone, which can occur twice in a longer period, so
      // the entry carries its full date as data.
      item->setData(Qt::UserRole, ShortDate(day));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // An empty stored list means the whole period, so all days start ticked.
      item->setCheckState(dates.isEmpty() || dates.contains(ShortDate(day)) ? Qt::Checked
                                                                            : Qt::Unchecked);
    }
    FCheckSpecifyDates->setChecked(!dates.isEmpty());
    // Set here too, because toggled is not sent when the box keeps its state: a new page loaded
    // without dates would otherwise go on showing the list.
    FCLBoxDates->setVisible(!dates.isEmpty());
  }

  void Store(TShopDailySetDefaultParam& AParam) const {
    AParam.DayKind = FCheckDayKind->isChecked();
    AParam.SalesRate = FCheckSalesRate->isChecked();
    AParam.OpenTime = FCheckOpenTime->isChecked();
    // Two cases store an empty string, both meaning the whole period: the box is off, or each day
    // is ticked. With 2 of 31 days ticked, the dates of those 2 are stored.
    AParam.Dates = !FCheckSpecifyDates->isChecked() || AllChecked(FCLBoxDates)
                       ? QString()
                       : ToCommaText(CheckedData(FCLBoxDates));
  }

 private:
  QLabel* FLabelPeriod = nullptr;
  QCheckBox* FCheckDayKind = nullptr;
  QCheckBox* FCheckSalesRate = nullptr;
  QCheckBox* FCheckOpenTime = nullptr;
  QCheckBox* FCheckSpecifyDates = nullptr;
  QListWidget* FCLBoxDates = nullptr;
};

// ---------------------------------------------------------------------------------------
// Time-card import

class TImportTimecardPage : public TCommonDlgPage {
 public:
  // Builds two groups: the term, as a month or as two dates, and the targets, as a tree of shops
  // or staff. What the tree and the menu hold is loaded later, so only the widgets and the signals
  // are set up here.
  TImportTimecardPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetImportTimecard"),
        FStaffs(std::make_unique<TObjectList<TStaff>>(true)),
        FSubsidiaries(std::make_unique<TObjectList<TMasterItem>>(true)),
        FTargetMenu(std::make_unique<QMenu>()) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    auto* term = new QGroupBox(QStringLiteral("期間"), page);
    auto* termLayout = new QVBoxLayout(term);
    auto* termButtons = new QButtonGroup(term);
    FRadioMonth = new QRadioButton(QStringLiteral("月を指定"), term);
    FRadioMonth->setObjectName(QStringLiteral("RadioImportMonth"));
    FRadioDates = new QRadioButton(QStringLiteral("日付を指定"), term);
    FRadioDates->setObjectName(QStringLiteral("RadioImportDates"));
    // The ids match the values of TermType, 0 for a month and 1 for dates.
    termButtons->addButton(FRadioMonth, 0);
    termButtons->addButton(FRadioDates, 1);
    auto* monthRow = new QHBoxLayout();
    FButtonMonth = NewMonthButton(term, "ButtonImportMonth");
    FLabelCutOff = NewLabel(term, QString(), "LabelCutOff");
    monthRow->addWidget(FRadioMonth);
    monthRow->addWidget(FButtonMonth);
    monthRow->addWidget(FLabelCutOff);
    monthRow->addStretch(1);
    auto* datesRow = new QHBoxLayout();
    // Holds both date edits and the sign between them, so TermChanged can hide the three at once.
    FPanelDates = new QWidget(term);
    auto* dates = new QHBoxLayout(FPanelDates);
    dates->setContentsMargins(0, 0, 0, 0);
    FDateStart = new QDateEdit(FPanelDates);
    FDateStart->setObjectName(QStringLiteral("DateImportStart"));
    FDateEnd = new QDateEdit(FPanelDates);
    FDateEnd->setObjectName(QStringLiteral("DateImportEnd"));
    for (QDateEdit* edit : {FDateStart, FDateEnd}) {
      edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
      edit->setCalendarPopup(true);
    }
    dates->addWidget(FDateStart);
    dates->addWidget(NewLabel(FPanelDates, QStringLiteral("～")));
    dates->addWidget(FDateEnd);
    datesRow->addWidget(FRadioDates);
    datesRow->addWidget(FPanelDates);
    datesRow->addStretch(1);
    termLayout->addLayout(monthRow);
    termLayout->addLayout(datesRow);
    layout->addWidget(term);
    FCheckForce = NewCheck(page, "CheckForceImport",
                           QStringLiteral("保護されているデータも強制的に更新する"));
    FCheckMaster =
        NewCheck(page, "CheckIncludeMaster", QStringLiteral("マスターデータをインポートする"));
    FCheckWorkShop =
        NewCheck(page, "CheckIncludeWorkShop", QStringLiteral("講習データをインポートする"));
    layout->addWidget(FCheckForce);
    layout->addWidget(FCheckMaster);
    layout->addWidget(FCheckWorkShop);
    auto* target = new QGroupBox(QStringLiteral("対象"), page);
    auto* targetLayout = new QVBoxLayout(target);
    auto* targetRow = new QHBoxLayout();
    auto* targetButtons = new QButtonGroup(target);
    FRadioShops = new QRadioButton(QStringLiteral("店舗"), target);
    FRadioShops->setObjectName(QStringLiteral("RadioTargetShops"));
    FRadioStaffs = new QRadioButton(QStringLiteral("スタッフ"), target);
    FRadioStaffs->setObjectName(QStringLiteral("RadioTargetStaffs"));
    targetButtons->addButton(FRadioShops, 0);
    targetButtons->addButton(FRadioStaffs, 1);
    auto* targetMenu = new QToolButton(target);
    targetMenu->setObjectName(QStringLiteral("ButtonTargetMenu"));
    targetMenu->setText(QStringLiteral("選択"));
    targetMenu->setPopupMode(QToolButton::InstantPopup);
    // A tool button does not take ownership of its menu, so FTargetMenu keeps it. Load fills it.
    targetMenu->setMenu(FTargetMenu.get());
    targetRow->addWidget(FRadioShops);
    targetRow->addWidget(FRadioStaffs);
    targetRow->addStretch(1);
    targetRow->addWidget(targetMenu);
    FTreeTargets = new QTreeWidget(target);
    FTreeTargets->setObjectName(QStringLiteral("TreeTargets"));
    FTreeTargets->setHeaderHidden(true);
    // Without the arrows a user could not open a closed heading by its arrow, which is why
    // FillTargets expands the tree after filling it.
    FTreeTargets->setRootIsDecorated(false);
    targetLayout->addLayout(targetRow);
    targetLayout->addWidget(FTreeTargets, 1);
    layout->addWidget(target, 1);
    // Toggled and not clicked, so setting a radio button from code updates the visible fields as
    // well. A switch reports both buttons, and running TermChanged twice does no harm.
    QObject::connect(termButtons, &QButtonGroup::idToggled, Context(),
                     Guarded([this] { TermChanged(); }));
    // Clicked and not toggled: setting the buttons in Load must not fill the tree before the lists
    // and keys are there. Load calls FillTargets itself at its end.
    QObject::connect(targetButtons, &QButtonGroup::idClicked, Context(),
                     Guarded([this] { FillTargets(); }));
    // A click on an item's caption toggles it as its box does.
    QObject::connect(FTreeTargets, &QTreeWidget::itemClicked, Context(),
                     Guarded([](QTreeWidgetItem* AItem, int) {
                       if (!(AItem->flags() & Qt::ItemIsUserCheckable)) return;
                       AItem->setCheckState(
                           0, AItem->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                     }));
  }

  // Its caption comes later: a month.
  void InitControls() override { FButtonMonth->setFixedWidth(120); }

  // The order matters: the lists, the cut-off, the keys and the radio buttons have to be set
  // before TermChanged and FillTargets, which read them.
  void Load(const TTimecardDataImportParam& AParam) {
    if (!FMonthSelector) {
      FMonthSelector = new TMonthSelector(&Dialog(), FButtonMonth);
      FMonthSelector->SetPopupOnClick(true);
    }
    // Kept as a member because Store needs the same day to turn the month into dates.
    FCutOff = ReadAttendanceSettings(LocalSetting()).CutOff;
    // The text is set for any value; TermChanged hides the label when there is no cut-off day
    // above 0.
    FLabelCutOff->setText(QStringLiteral("( %1 日締め)").arg(FCutOff));
    Database().LoadShops(Shops(), false);
    Database().LoadStaffs(QString(), *FStaffs, false);
    FSubsidiaries->Clear();
    Database().LoadMasters(QStringLiteral("SUBSIDIARY"), *FSubsidiaries, nullptr);
    (AParam.TermType == 1 ? FRadioDates : FRadioMonth)->setChecked(true);
    (AParam.TargetType == 1 ? FRadioStaffs : FRadioShops)->setChecked(true);
    // For the two radio pairs above, 1 means dates or staff, and any other value falls to month or
    // shops.
    FCheckForce->setChecked(AParam.ForceImport);
    FCheckMaster->setChecked(AParam.IncludeMaster);
    FCheckWorkShop->setChecked(AParam.IncludeWorkShop);
    FDateStart->setDate(ToQDate(AParam.StartDate));
    FDateEnd->setDate(ToQDate(AParam.EndDate));
    FMonthSelector->SetYearMonth(YearOf(AParam.StartDate), MonthOf(AParam.StartDate), false);
    // Both key lists are kept, since the user can switch between shops and staff while the dialog
    // is open and the tree is then filled from the other one.
    FShopKeys = FromCommaText(AParam.ShopKeys);
    FStaffKeys = FromCommaText(AParam.StaffKeys);
    // Called directly because idToggled stays silent when the right button was already checked,
    // while the cut-off day may be new.
    TermChanged();

    // The target menu: all, none, and by subsidiary.
    QMenu* menu = FTargetMenu.get();
    // Built again on each Load, as the subsidiaries come fresh from the database.
    TUIUtils::ClearMenu(menu);
    // Group -1 stands for the whole tree in CheckGroup.
    QObject::connect(menu->addAction(QStringLiteral("すべて選択する")), &QAction::triggered,
                     Context(), Guarded([this] { CheckGroup(-1, true); }));
    QObject::connect(menu->addAction(QStringLiteral("すべて選択しない")), &QAction::triggered,
                     Context(), Guarded([this] { CheckGroup(-1, false); }));
    QMenu* on = menu->addMenu(QStringLiteral("指定した所属を選択する"));
    QMenu* off = menu->addMenu(QStringLiteral("指定した所属を選択しない"));
    // Number and name of each group for the two submenus. The numbers must be the ones FillTargets
    // puts on the headings, so targets without a subsidiary use NoSubsidiaryGroup in both places.
    QList<QPair<int, QString>> groups;
    for (const TMasterItem* item : *FSubsidiaries) groups.append({item->ID(), item->Name()});
    groups.append({NoSubsidiaryGroup, QStringLiteral("未所属")});
    for (const auto& [id, name] : groups) {
      // A structured binding cannot be captured by a lambda before C++20, so the number goes
      // through a plain variable.
      const int group = id;
      QObject::connect(on->addAction(name), &QAction::triggered, Context(),
                       Guarded([this, group] { CheckGroup(group, true); }));
      QObject::connect(off->addAction(name), &QAction::triggered, Context(),
                       Guarded([this, group] { CheckGroup(group, false); }));
    }
    // Without subsidiaries the tree is flat and has no groups to choose from.
    on->menuAction()->setVisible(FSubsidiaries->Count() > 0);
    off->menuAction()->setVisible(FSubsidiaries->Count() > 0);
    FillTargets();
  }

  // Returns actual dates for both kinds of term, so the caller need not know the cut-off day.
  void Store(TTimecardDataImportParam& AParam) const {
    if (FRadioMonth->isChecked()) {
      AParam.TermType = 0;
      // With cut-off 20 and March 2024 selected, this stores 21 February and 20 March.
      TCommonDlg::CutOffTerm(FMonthSelector->Year(), FMonthSelector->Month(), FCutOff,
                             AParam.StartDate, AParam.EndDate);
    } else {
      AParam.TermType = 1;
      AParam.StartDate = FromQDate(FDateStart->date());
      AParam.EndDate = FromQDate(FDateEnd->date());
    }
    QStringList keys;
    // The iterator visits headings and targets alike; headings are told apart by the missing check
    // box flag and give no key.
    for (QTreeWidgetItemIterator it(FTreeTargets); *it; ++it)
      if (((*it)->flags() & Qt::ItemIsUserCheckable) && (*it)->checkState(0) == Qt::Checked)
        keys << (*it)->data(0, Qt::UserRole).toString();
    // Decides which list is written below: with staff chosen StaffKeys is replaced and ShopKeys
    // keeps its value, and the other way round.
    AParam.TargetType = FRadioStaffs->isChecked() ? 1 : 0;
    (AParam.TargetType == 1 ? AParam.StaffKeys : AParam.ShopKeys) = ToCommaText(keys);
    AParam.ForceImport = FCheckForce->isChecked();
    AParam.IncludeMaster = FCheckMaster->isChecked();
    AParam.IncludeWorkShop = FCheckWorkShop->isChecked();
  }

 private:
  // Shows the fields that belong to the chosen kind of term. Hidden fields keep their values, so
  // switching back loses nothing.
  void TermChanged() {
    const bool month = FRadioMonth->isChecked();
    FButtonMonth->setVisible(month);
    FLabelCutOff->setVisible(month && FCutOff > 0);
    FPanelDates->setVisible(!month);
  }

  // Builds the tree for the chosen kind of target. With subsidiaries the targets hang under
  // headings, otherwise they stand at the top level. The ticks come from the loaded keys, so
  // switching the kind starts from those again.
  void FillTargets() {
    const bool staffs = FRadioStaffs->isChecked();
    const QStringList& initial = staffs ? FStaffKeys : FShopKeys;
    const bool grouped = FSubsidiaries->Count() > 0;
    FTreeTargets->clear();
    // A header item per subsidiary and a last one for the targets of none.
    QHash<QString, QTreeWidgetItem*> headers;
    // Stays null in a flat tree, where the targets get no parent.
    QTreeWidgetItem* none = nullptr;
    if (grouped) {
      for (const TMasterItem* item : *FSubsidiaries) {
        auto* header = new QTreeWidgetItem(FTreeTargets, {item->Name()});
        // The number is what CheckGroup compares with; the key in the hash is what a target uses
        // to find its heading.
        header->setData(0, GroupRole, item->ID());
        // Enabled alone: without the check box flag the heading cannot be ticked, and Store passes
        // over it.
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        headers.insert(item->Key(), header);
      }
      // Created after the others, so it stands at the bottom. Its text matches the last entry of
      // the menu.
      none = new QTreeWidgetItem(FTreeTargets, {QStringLiteral("未所属")});
      none->setData(0, GroupRole, NoSubsidiaryGroup);
      none->setFlags(Qt::ItemIsEnabled);
      QFont bold = none->font(0);
      bold.setBold(true);
      none->setFont(0, bold);
    }
    const QIcon icon =
        NamedIcon(staffs ? QStringLiteral("ios-person") : QStringLiteral("home"), 16);
    // Adds one shop or staff member. An empty or unknown subsidiary key leads to the heading for
    // targets of none, so no target is lost from the tree.
    auto add = [&](const QString& AKey, const QString& AName, const QString& ASubsidiary) {
      QTreeWidgetItem* parent = grouped ? headers.value(ASubsidiary, none) : nullptr;
      auto* item = parent ? new QTreeWidgetItem(parent, {AName})
                          : new QTreeWidgetItem(FTreeTargets, {AName});
      item->setIcon(0, icon);
      item->setData(0, Qt::UserRole, AKey);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // No stored keys means everyone is ticked; with the single key A1 stored, that target alone
      // is.
      item->setCheckState(
          0, initial.isEmpty() || initial.contains(AKey) ? Qt::Checked : Qt::Unchecked);
    };
    if (staffs) {
      for (const TStaff* staff : *FStaffs) {
        if (staff->Deleted()) continue;
        QString subsidiary = staff->SubsidiaryKey();
        // The subsidiary of the staff member comes first. If it is empty or not among the
        // headings, the one of the shop is used, and if that is unknown as well the member goes
        // under the heading for none.
        if (subsidiary.isEmpty() || !headers.contains(subsidiary))
          if (const TShop* shop = TBaseList<TShop>::Find(Shops(), staff->ShopKey()))
            subsidiary = shop->SubsidiaryKey();
        add(staff->Key(), staff->Name(), subsidiary);
      }
    } else {
      for (const TShop* shop : Shops())
        if (!shop->Deleted()) add(shop->Key(), shop->Name(), shop->SubsidiaryKey());
    }
    // Headers without members say nothing.
    for (int i = FTreeTargets->topLevelItemCount() - 1; i >= 0; --i) {
      // The loop runs backwards, so taking an item out does not shift the ones still to be looked
      // at.
      QTreeWidgetItem* item = FTreeTargets->topLevelItem(i);
      // In a flat tree no target has children, and without the test for grouping this would empty
      // the tree. Taking an item out hands it over, so it has to be deleted here.
      if (grouped && item->childCount() == 0) delete FTreeTargets->takeTopLevelItem(i);
    }
    FTreeTargets->expandAll();
  }

  // Ticks or unticks the targets of one group, or of the whole tree when AGroup is negative. The
  // number is an ID from the subsidiaries or NoSubsidiaryGroup.
  void CheckGroup(int AGroup, bool AChecked) {
    for (int i = 0; i < FTreeTargets->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = FTreeTargets->topLevelItem(i);
      // FillTargets has removed the empty headings, so a top item without children is a target in
      // a flat tree. It is set whatever the group, as no groups exist there.
      if (top->childCount() == 0) {
        top->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
        continue;
      }
      if (AGroup >= 0 && top->data(0, GroupRole).toInt() != AGroup) continue;
      for (int j = 0; j < top->childCount(); ++j)
        top->child(j)->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
    }
  }

  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  std::unique_ptr<TObjectList<TMasterItem>> FSubsidiaries;
  std::unique_ptr<QMenu> FTargetMenu;
  // This list and the next hold the keys as loaded; ticking in the tree does not change them.
  QStringList FShopKeys;
  QStringList FStaffKeys;
  // Day of the month on which a term closes; 0 or less stands for calendar months.
  int FCutOff = 0;
  QRadioButton* FRadioMonth = nullptr;
  QRadioButton* FRadioDates = nullptr;
  QToolButton* FButtonMonth = nullptr;
  TMonthSelector* FMonthSelector = nullptr;
  QLabel* FLabelCutOff = nullptr;
  QWidget* FPanelDates = nullptr;
  QDateEdit* FDateStart = nullptr;
  QDateEdit* FDateEnd = nullptr;
  QCheckBox* FCheckForce = nullptr;
  QCheckBox* FCheckMaster = nullptr;
  QCheckBox* FCheckWorkShop = nullptr;
  QRadioButton* FRadioShops = nullptr;
  QRadioButton* FRadioStaffs = nullptr;
  QTreeWidget* FTreeTargets = nullptr;
};

// ---------------------------------------------------------------------------------------
// Batch print: the staff list with the months and options around it.

class TMultiPrintPage : public TStaffGridPage {
 public:
  // Puts the months and options around the inherited staff grid. Load brings in the grid, the menu
  // entries and the month selectors.
  TMultiPrintPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TStaffGridPage(ADialog, ASheet, "SheetMultiPrint"), FTermMenu(std::make_unique<QMenu>()) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewLabel(page, QStringLiteral("印刷するスタッフと期間を選択してください")));
    auto* staffRow = new QHBoxLayout();
    FLabelStaffCount = NewLabel(page, QStringLiteral("スタッフ"), "LabelStaffCount");
    auto* printMenu = new QToolButton(page);
    printMenu->setObjectName(QStringLiteral("ButtonPrintStaffMenu"));
    printMenu->setText(QStringLiteral("選択"));
    printMenu->setPopupMode(QToolButton::InstantPopup);
    // The base class has already created this menu, so it can be attached while still empty;
    // BuildStaffMenu fills the same object later.
    printMenu->setMenu(StaffMenu());
    staffRow->addWidget(FLabelStaffCount);
    staffRow->addStretch(1);
    staffRow->addWidget(printMenu);
    layout->addLayout(staffRow);
    // An empty place for the dialog's shared grid, which LoadStaffGrid puts in. Its stretch gives
    // the grid the spare height.
    FGridLayout = new QVBoxLayout();
    layout->addLayout(FGridLayout, 1);
    auto* months = new QHBoxLayout();
    FButtonStartMonth = NewMonthButton(page, "ButtonStartMonth");
    FButtonEndMonth = NewMonthButton(page, "ButtonEndMonth");
    for (QToolButton* button : {FButtonStartMonth, FButtonEndMonth}) {
      button->setFixedSize(140, 36);
      if (TResourceModule* resources = ResourceModule())
        resources->AttachButton(QStringLiteral("android-calendar"), 18, button);
    }
    auto* term = new QToolButton(page);
    term->setObjectName(QStringLiteral("ButtonTerm"));
    term->setText(QStringLiteral("期間"));
    term->setFixedHeight(36);
    term->setPopupMode(QToolButton::InstantPopup);
    // As with the staff menu, the button only refers to the menu; FTermMenu owns it.
    term->setMenu(FTermMenu.get());
    months->addWidget(NewLabel(page, QStringLiteral("期間")));
    months->addWidget(FButtonStartMonth);
    months->addWidget(NewLabel(page, QStringLiteral("～")));
    months->addWidget(FButtonEndMonth);
    months->addSpacing(12);
    months->addWidget(term);
    months->addStretch(1);
    layout->addLayout(months);
    FCheckLockAfterPrint =
        NewCheck(page, "CheckLockAfterPrint", QStringLiteral("印刷後データを保護する"));
    FCheckPrintIndividually =
        NewCheck(page, "CheckPrintIndividually", QStringLiteral("スタッフ個別に印刷する"));
    layout->addWidget(FCheckLockAfterPrint);
    layout->addWidget(FCheckPrintIndividually);
  }

  // Their captions come later: months.
  void InitControls() override {
    for (QToolButton* button : {FButtonStartMonth, FButtonEndMonth}) button->setFixedSize(140, 36);
  }

  // The course menu is always offered here, and the record says so afterwards.
  void Load(TMultiPrintParam& AParam) {
    // The two selectors are created together, so testing one of them is enough.
    if (!FStartMonthSelector) {
      FStartMonthSelector = new TMonthSelector(&Dialog(), FButtonStartMonth);
      FEndMonthSelector = new TMonthSelector(&Dialog(), FButtonEndMonth);
    }
    // Comes before the menu, which is made from the shops and ranks read here, and before the
    // rows, which need the staff.
    LoadStaffGrid(FGridLayout, AParam.Staffs.SelectedStaffs, AParam.Staffs.DisplayStaffs);
    AParam.Staffs.EnabledWorkShopSelect = true;
    BuildStaffMenu(AParam.Staffs.EnabledShopSelect, AParam.Staffs.EnabledRankSelect,
                   AParam.Staffs.EnabledWorkShopSelect);
    FillStaffGrid();
    // Filling the grid does not report the selection, so the count in the label is brought up to
    // date here.
    StaffSelectionChanged();
    FStartMonthSelector->SetYearMonth(YearOf(AParam.StartMonth), MonthOf(AParam.StartMonth), false);
    FEndMonthSelector->SetYearMonth(YearOf(AParam.EndMonth), MonthOf(AParam.EndMonth), false);
    BuildTermMenu();
    FCheckLockAfterPrint->setVisible(AParam.EnabledLock);
    FCheckLockAfterPrint->setChecked(AParam.LockAfterPrint);
    FCheckPrintIndividually->setChecked(AParam.PrintIndividually);
    Dialog().SetActiveControl(Grid());
  }

  void Store(TMultiPrintParam& AParam) const {
    // Holds the selected keys, including any that were passed in but have no row in the grid,
    // unless the menu has cleared them.
    AParam.Staffs.SelectedStaffs = SelectedList().CommaText();
    // The selector knows year and month alone, so both ends are stored as the first day of their
    // month.
    AParam.StartMonth = StartOfAMonth(FStartMonthSelector->Year(), FStartMonthSelector->Month());
    AParam.EndMonth = StartOfAMonth(FEndMonthSelector->Year(), FEndMonthSelector->Month());
    AParam.LockAfterPrint = AParam.EnabledTerm && FCheckLockAfterPrint->isChecked();
    AParam.PrintIndividually = FCheckPrintIndividually->isChecked();
  }

 protected:
  // Called by the base class after a click or a menu action, and by Load. With nobody selected the
  // label shows its plain caption, without a count.
  void StaffSelectionChanged() override {
    const int count = SelectedList().Count();
    FLabelStaffCount->setText(
        QStringLiteral("スタッフ") +
        (count > 0 ? QStringLiteral(" ( %1 人選択中)").arg(count) : QString()));
  }

 private:
  void BuildTermMenu() {
    // The entries do not depend on the record, so one build serves all later Loads; adding them
    // again would double the menu.
    if (FTermMenuBuilt) return;
    FTermMenuBuilt = true;
    QMenu* menu = FTermMenu.get();
    for (int months : {3, 6, 12}) {
      QObject::connect(menu->addAction(QStringLiteral("過去%1ヶ月").arg(months)),
                       &QAction::triggered, Context(), Guarded([this, months] {
                         // Read when the action is clicked, so the period counts back from the end
                         // month shown then and not from the one at the time of building.
                         const TDateTime end =
                             StartOfAMonth(FEndMonthSelector->Year(), FEndMonthSelector->Month());
                         const TDateTime start = IncMonth(end, -months);
                         FStartMonthSelector->SetYearMonth(YearOf(start), MonthOf(start), false);
                       }));
    }
    menu->addSeparator();
    const int year = YearOf(Date());
    // The current year and the two before it, newest first: 2024, 2023, 2022.
    for (int y = year; y >= year - 2; --y) {
      QMenu* sub = menu->addMenu(QString::number(y) + QStringLiteral("年"));
      // First and last month of each choice; for 2024 the second half sets July 2024 and December
      // 2024.
      const struct {
        const char* Caption;
        int First;
        int Last;
      } halves[] = {{"前半", 1, 6}, {"後半", 7, 12}, {"すべて", 1, 12}};
      for (const auto& half : halves) {
        // Plain copies for the lambda, because the array is gone by the time the action is
        // clicked.
        const int first = half.First;
        const int last = half.Last;
        QObject::connect(sub->addAction(QString::fromUtf8(half.Caption)), &QAction::triggered,
                         Context(), Guarded([this, y, first, last] {
                           FStartMonthSelector->SetYearMonth(y, first, false);
                           FEndMonthSelector->SetYearMonth(y, last, false);
                         }));
      }
    }
  }

  // Owned here, since the tool button does not take it over.
  std::unique_ptr<QMenu> FTermMenu;
  bool FTermMenuBuilt = false;
  QVBoxLayout* FGridLayout = nullptr;
  QLabel* FLabelStaffCount = nullptr;
  QToolButton* FButtonStartMonth = nullptr;
  QToolButton* FButtonEndMonth = nullptr;
  // Both selectors are null until the first Load, so Store needs a Load before it.
  TMonthSelector* FStartMonthSelector = nullptr;
  TMonthSelector* FEndMonthSelector = nullptr;
  QCheckBox* FCheckLockAfterPrint = nullptr;
  QCheckBox* FCheckPrintIndividually = nullptr;
};

// ---------------------------------------------------------------------------------------
// Lock

class TLockTimeCardPage : public TCommonDlgPage {
 public:
  // The position of a caption is the stored value, so the order is part of the data: for the
  // status, 0 releases the lock and 1 sets it.
  TLockTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetTimecardLock") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FGroupTerm = NewRadioGroup(
        page, QStringLiteral("保護する期間"),
        {QStringLiteral("表示している期間"), QStringLiteral("選択している日付")}, "GroupLockTerm");
    FGroupStatus = NewRadioGroup(page, QStringLiteral("保護"),
                                 {QStringLiteral("保護を解除する"), QStringLiteral("保護する")},
                                 "GroupLockStatus");
    layout->addWidget(FGroupTerm);
    layout->addWidget(FGroupStatus);
    layout->addStretch(1);
  }

  // Passes the stored numbers on as button positions.
  void Load(const TLockTimeCardParam& AParam) {
    SetRadioIndex(FGroupTerm, AParam.TermType);
    SetRadioIndex(FGroupStatus, AParam.LockStatus);
  }

  void Store(TLockTimeCardParam& AParam) const {
    // With no button chosen the negative index becomes 0, the displayed period, and on the next
    // line the release of the lock.
    AParam.TermType = std::max(0, RadioIndex(FGroupTerm));
    AParam.LockStatus = TLockStatus(std::max(0, RadioIndex(FGroupStatus)));
  }

 private:
  QWidget* FGroupTerm = nullptr;
  QWidget* FGroupStatus = nullptr;
};

}  // namespace

// These six functions create the pages, whose classes are local to this file, and hand them over
// as the base type with their ownership.
std::unique_ptr<TCommonDlgPage> NewTimeCardShiftPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TTimeCardShiftPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewBackupTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TBackupTimeCardPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewShopDailySetDefaultPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TShopDailySetDefaultPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewImportTimecardPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TImportTimecardPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewMultiPrintPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TMultiPrintPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewLockTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TLockTimeCardPage>(ADialog, ASheet);
}

// AParam carries the values both ways: the page's Load reads it and its Store writes the answers
// into it.
bool TCommonDlg::ExecuteTimeCardShiftSelect(TTimeCardShiftSelectParam& AParam) {
  return GetCommonDlg().RunKind<TTimeCardShiftPage>(dtTimeCardShiftSelect, AParam);
}

bool TCommonDlg::ExecuteBackupTimeCard(TTimeCardBackup& ABackup) {
  return GetCommonDlg().RunKind<TBackupTimeCardPage>(dtBackupTimeCard, ABackup);
}

bool TCommonDlg::ExecuteShopDailySetDefault(TShopDailySetDefaultParam& AParam) {
  return GetCommonDlg().RunKind<TShopDailySetDefaultPage>(dtShopDailySetDefault, AParam);
}

bool TCommonDlg::ExecuteImportTimecard(TTimecardDataImportParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtImportTimecard);
  // Has to be a named local: it must last until RunKind has returned, and an unnamed temporary
  // would be gone before the dialog opens. The dialog type is set before it is made.
  TLargeWindow large(dialog, 0.7);
  return dialog.RunKind<TImportTimecardPage>(dtImportTimecard, AParam);
}

bool TCommonDlg::ExecuteMultiPrint(TMultiPrintParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtMultiPrint);
  // Held in the same way as for the import, until the batch print has finished with the dialog.
  TLargeWindow large(dialog, 0.8, true);
  return dialog.RunKind<TMultiPrintPage>(dtMultiPrint, AParam);
}

bool TCommonDlg::ExecuteLockTimeCard(TLockTimeCardParam& AParam) {
  return GetCommonDlg().RunKind<TLockTimeCardPage>(dtLockTimeCard, AParam);
}

}  // namespace pelok
