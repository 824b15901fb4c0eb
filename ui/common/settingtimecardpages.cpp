// The settings pages of the time cards: the defaults and what other shops may see
// (勤怠管理), and the columns and totals of the attendance table (勤怠表表示).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

// Written in exactly this case when the box is ticked, but compared without regard to case in
// IsTimeCardMode.
const QString TimeCardMode = QStringLiteral("TIMECARD");

// Each control is tied in the constructor to a field of a settings struct; Load and Save then only
// run the bindings against the right store. The bindings are split by store and by writer: shared
// settings, this workstation's local settings, the company view and one view per shop. That split
// lets Save leave out a group the workstation may not write.
class TTimeCardSettingPage : public TSettingPage {
 public:
  // Builds the controls once and binds them last, because the bindings take the control pointers
  // by value. The shift combos and the shop list stay empty here; Load fills them.
  explicit TTimeCardSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssTimeCard, QStringLiteral("SheetTimecard"),
                     QStringLiteral("勤怠管理")) {
    QWidget* sheet = Sheet();
    auto* column = new QVBoxLayout(sheet);
    auto* layout = new QGridLayout;
    column->addLayout(layout);
    AddSettingLabel(layout, 0, 0, QStringLiteral("休みの標準の勤務詳細"));
    FDefaultHoliday = NewCombo(sheet, QStringLiteral("ComboDefaultHolidayShift"), 200);
    layout->addWidget(FDefaultHoliday, 0, 1);
    AddSettingLabel(layout, 1, 0, QStringLiteral("勤務の標準の勤務詳細"));
    FDefaultNormal = NewCombo(sheet, QStringLiteral("ComboDefaultNormalShift"), 200);
    layout->addWidget(FDefaultNormal, 1, 1);
    AddSettingLabel(layout, 2, 0, QStringLiteral("定休日の勤務詳細"));
    FShopHoliday = NewCombo(sheet, QStringLiteral("ComboShopHolidayShift"), 200);
    layout->addWidget(FShopHoliday, 2, 1);
    FIncludeEarly = NewCheck(sheet, QStringLiteral("CBoxIncludeEarlyToWorkTime"),
                             QStringLiteral("開店時間より前を残業に含める"));
    layout->addWidget(FIncludeEarly, 3, 0, 1, 2);
    // The workstation's own mode: the time-card menu as home, without the navigation pane.
    FTimeCardMode = NewCheck(sheet, QStringLiteral("CBoxTimeCardMode"),
                             QStringLiteral("この端末をタイムカード専用にする(再起動後に有効)"));
    layout->addWidget(FTimeCardMode, 4, 0, 1, 2);
    FOwnAdminBox = NewCheck(sheet, QStringLiteral("CBoxTimeCardOwnAdmin"),
                            QStringLiteral("この店舗をタイムカード管理者にする"));
    FOwnAdminBox->setToolTip(
        QStringLiteral("本部(事務所)の店舗がない会社では、この店舗がタイムカードの保護や"
                       "店舗の表示設定を管理します"));
    layout->addWidget(FOwnAdminBox, 5, 0, 1, 2);
    // Column 2 holds no control and takes all the spare width, so the combos stay beside their
    // labels.
    layout->setColumnStretch(2, 1);

    // Everything for administrators only sits in this one panel, so Load shows or hides it with a
    // single call.
    FPanelAdmin = new QWidget(sheet);
    FPanelAdmin->setObjectName(QStringLiteral("PanelTimecardAdmin"));
    auto* admin = new QGridLayout(FPanelAdmin);
    admin->setContentsMargins(0, 0, 0, 0);
    AddSettingLabel(admin, 0, 0, QStringLiteral("タイムカードの保護機能"));
    FLockType = NewSettingCombo(FPanelAdmin, QStringLiteral("ComboTimeCardLockType"),
                                {QStringLiteral("使用しない"), QStringLiteral("使用する")});
    admin->addWidget(FLockType, 0, 1);
    auto* shops = new QGroupBox(QStringLiteral("店舗の表示設定"), FPanelAdmin);
    auto* shopLayout = new QGridLayout(shops);
    AddSettingLabel(shopLayout, 0, 0, QStringLiteral("勤怠表"));
    FAccess = NewSettingCombo(
        shops, QStringLiteral("ComboTimecardAttendanceAccess"),
        {QStringLiteral("表示しない"), QStringLiteral("表示する"),
         QStringLiteral("1ヶ月前まで表示する"), QStringLiteral("2ヶ月前まで表示する"),
         QStringLiteral("3ヶ月前まで表示する")});
    shopLayout->addWidget(FAccess, 0, 1);
    FShowAttendanceList = NewCheck(shops, QStringLiteral("CBoxTimeCardShowAttendanceList"),
                                   QStringLiteral("勤怠一覧表を表示する"));
    shopLayout->addWidget(FShowAttendanceList, 1, 0, 1, 2);
    FShowSchedule = NewCheck(shops, QStringLiteral("CBoxTimeCardShowSchedule"),
                             QStringLiteral("スケジュール表を表示する"));
    shopLayout->addWidget(FShowSchedule, 2, 0, 1, 2);
    FEnabledPrint = NewCheck(shops, QStringLiteral("CBoxTimecardEnabledPrint"),
                             QStringLiteral("印刷を有効にする"));
    shopLayout->addWidget(FEnabledPrint, 3, 0, 1, 2);
    FEnabledExport = NewCheck(shops, QStringLiteral("CBoxTimecardEnabledExport"),
                              QStringLiteral("エクスポートを有効にする"));
    shopLayout->addWidget(FEnabledExport, 4, 0, 1, 2);
    admin->addWidget(shops, 1, 0, 1, 3);
    // The head office is always an administrator; it grants the right to other shops.
    auto* admins = new QGroupBox(QStringLiteral("タイムカード管理者にする店舗"), FPanelAdmin);
    auto* adminsLayout = new QVBoxLayout(admins);
    FAdminShops = new QListWidget(admins);
    FAdminShops->setObjectName(QStringLiteral("CLBoxTimecardAdminShops"));
    FAdminShops->setMaximumHeight(96);
    adminsLayout->addWidget(FAdminShops);
    admin->addWidget(admins, 2, 0, 1, 3);
    admin->setColumnStretch(2, 1);
    column->addWidget(FPanelAdmin);
    column->addStretch(1);

    // The three shift combos share FShiftValues and are therefore loaded and saved as one group.
    BindShift(FDefaultHoliday, &TTimeCardSettings::DefaultHolidayShift);
    BindShift(FDefaultNormal, &TTimeCardSettings::DefaultNormalShift);
    BindShift(FShopHoliday, &TTimeCardSettings::ShopHolidayShift);
    FLocal.Bind(FIncludeEarly, &TLocalTimeCardSettings::IncludeEarlyToWorkTime);
    // Kept out of FShiftValues, although both read the same struct, so that Save can skip the
    // right on its own.
    FOwnAdmin.Bind(FOwnAdminBox, &TTimeCardSettings::Admin);
    // A value outside a list selects no line and stays as stored.
    FCompany.Bind(FLockType, &TTimeCardCompanySettings::LockType);
    FCompany.Bind(FAccess, &TTimeCardCompanySettings::AttendanceAccessKind);
    BindCompanySwitch(FShowAttendanceList, &TTimeCardCompanySettings::ShowAttendanceListOnShop);
    BindCompanySwitch(FShowSchedule, &TTimeCardCompanySettings::ShowScheduleOnShop);
    BindCompanySwitch(FEnabledPrint, &TTimeCardCompanySettings::EnabledPrintOnShop);
    BindCompanySwitch(FEnabledExport, &TTimeCardCompanySettings::EnabledExportOnShop);
    // Unticked writes DEFAULT whatever other mode was stored, which is why Save runs this binding
    // only after the tick has changed.
    FMode.Add(
        [this](const TApplicationModeSettings& A) { FTimeCardMode->setChecked(IsTimeCardMode(A)); },
        [this](TApplicationModeSettings& A) {
          A.Mode = FTimeCardMode->isChecked() ? TimeCardMode : QStringLiteral("DEFAULT");
        });
  }

  // Rebuilds the lists from scratch at every load step. The lists have to be filled before their
  // bindings load, since a binding can only select a line that already exists.
  void Load(TSettingLoadStep) override {
    TApplicationSetting& shared = Shared();
    FShifts.Clear();
    Database().LoadMasters(QStringLiteral("SHIFT"), FShifts, 0);
    for (QComboBox* combo : {FDefaultHoliday, FDefaultNormal, FShopHoliday}) {
      combo->clear();
      combo->addItem(QStringLiteral("(未指定)"), QString());
    }
    for (const TMasterItem* item : FShifts) {
      const auto* shift = dynamic_cast<const TShiftDetail*>(item);
      // Deleted shifts are not offered, so a stored key that points to one is not found and the
      // combo shows the first line.
      if (!shift || item->Deleted()) continue;
      // A shift of the normal kind goes to one combo and a holiday shift to two; a shift of
      // another kind appears in none of them.
      if (shift->Shift() == tcsNormal) FDefaultNormal->addItem(item->Name(), item->Key());
      if (shift->Shift() == tcsHoliday) {
        FDefaultHoliday->addItem(item->Name(), item->Key());
        FShopHoliday->addItem(item->Name(), item->Key());
      }
    }
    FShiftValues.Load(shared);
    FLocal.Load(Local());
    TCompanySettingsView company(shared);
    FCompany.Load(company);
    FMode.Load(Local());
    // The list lives only during this call. The rows below copy the ID and key they need from it.
    TShopList shopList;
    Database().LoadShops(shopList, false);
    // Without a head office no shop would be an administrator: the shop makes itself one.
    FNoHeadOffice = std::none_of(shopList.begin(), shopList.end(), [](const TShop* AShop) {
      // A deleted office does not count as a head office. With an empty shop list none_of is true,
      // so the box for this shop is offered then as well.
      return AShop->Kind() == skOffice && !AShop->Deleted();
    });
    FOwnAdminBox->setVisible(FNoHeadOffice);
    // Loaded even while the box is hidden; Save checks FNoHeadOffice before writing it.
    FOwnAdmin.Load(shared);
    // Asked once per load and remembered for Save. Ticking the box above does not bring up the
    // panel by itself, because its visibility is set only here.
    FIsAdmin = Database().IsTimecardAdmin();
    FPanelAdmin->setVisible(FIsAdmin);
    // The list lines and FAdminRows must be cleared together: clear() deletes the items, and the
    // bindings in the rows hold raw pointers to them.
    FAdminShops->clear();
    FAdminRows.clear();
    for (const TShop* shop : shopList) {
      if (shop->Kind() == skOffice) continue;
      // Passing the list as parent appends the item and gives the list ownership, so the row's
      // lambdas may keep the plain pointer.
      auto* item = new QListWidgetItem(shop->Name(), FAdminShops);
      // The flag only lets the user change the tick. The box itself appears once a check state is
      // set, which the binding's Load does below.
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Each row is allocated on its own, so its address stays the same when the vector grows.
      auto& row = *FAdminRows.emplace_back(std::make_unique<TAdminRow>(shop->ID(), shop->Key()));
      row.Binding.Add(
          [item](const TTimeCardSettings& A) {
            item->setCheckState(A.Admin ? Qt::Checked : Qt::Unchecked);
          },
          [item](TTimeCardSettings& A) { A.Admin = item->checkState() == Qt::Checked; });
      // The view is needed only for this call; Save builds a new one from the ID and key kept in
      // the row.
      row.Binding.Load(TShopSettingsView(shared, row.ShopID, row.ShopKey));
    }
  }

  // Writes the groups in turn, with the other shops' rights last because only an administrator
  // gets that far.
  void Save() override {
    TApplicationSetting& shared = Shared();
    FShiftValues.Save(shared);
    FLocal.Save(Local());
    // Also while hidden from a workstation that is no administrator: the values loaded
    // write nothing.
    TCompanySettingsView company(shared);
    FCompany.Save(company);
    // With a head office the box is hidden, and this shop's own right is left untouched.
    if (FNoHeadOffice) FOwnAdmin.Save(shared);
    // Compares ticks, not texts: a stored "timecard" loads as ticked, so saving without a change
    // neither rewrites it nor asks for a restart.
    if (FTimeCardMode->isChecked() != IsTimeCardMode(FMode.Loaded())) {
      FMode.Save(Local());
      Dialog().SetRequireRestart(true);
    }
    // Only an administrator grants the right; each shop's row writes only a changed tick.
    if (!FIsAdmin) return;
    // Reached only by administrators because of the return above. A setting that every workstation
    // may save has to be written before that return.
    for (const auto& row : FAdminRows) {
      TShopSettingsView shopRow(shared, row->ShopID, row->ShopKey);
      row->Binding.Save(shopRow);
    }
  }

 private:
  // Holds the shifts of the last load. The combos keep names and keys, not pointers into this
  // list.
  TObjectList<TMasterItem> FShifts{true};
  QComboBox* FDefaultHoliday = nullptr;
  QComboBox* FDefaultNormal = nullptr;
  QComboBox* FShopHoliday = nullptr;
  QCheckBox* FIncludeEarly = nullptr;
  QWidget* FPanelAdmin = nullptr;
  QComboBox* FLockType = nullptr;
  QComboBox* FAccess = nullptr;
  QCheckBox* FShowAttendanceList = nullptr;
  QCheckBox* FShowSchedule = nullptr;
  QCheckBox* FEnabledPrint = nullptr;
  QCheckBox* FEnabledExport = nullptr;
  QCheckBox* FTimeCardMode = nullptr;
  QListWidget* FAdminShops = nullptr;
  // The right the head office grants another shop, kept in that shop's row: a line of
  // FAdminShops each.
  struct TAdminRow {
    TAdminRow(int AShopID, const QString& AShopKey) : ShopID(AShopID), ShopKey(AShopKey) {}
    int ShopID;
    QString ShopKey;
    // One binding per shop, each tied to its own list item, so a tick is loaded and saved through
    // the view of that shop alone.
    TSettingBinding<TTimeCardSettings> Binding{ReadTimeCardAdminSettings,
                                               WriteTimeCardAdminSettings};
  };
  // Filled in the same loop as the lines of FAdminShops and cleared together with them.
  std::vector<std::unique_ptr<TAdminRow>> FAdminRows;
  QCheckBox* FOwnAdminBox = nullptr;
  // Set by Load and read by Save, so a Load has to come first; until then the other shops' rights
  // are not written.
  bool FIsAdmin = false;
  // Also set by Load; decides both whether FOwnAdminBox is shown and whether its value is saved.
  bool FNoHeadOffice = false;
  // Uses the same struct and reader as FOwnAdmin but another writer, so the two groups can be
  // saved independently.
  TSettingBinding<TTimeCardSettings> FShiftValues{ReadTimeCardSettings, WriteTimeCardShiftSettings};
  TSettingBinding<TLocalTimeCardSettings> FLocal{ReadLocalTimeCardSettings,
                                                 WriteLocalTimeCardPageSettings};
  TSettingBinding<TTimeCardSettings> FOwnAdmin{ReadTimeCardSettings, WriteTimeCardAdminSettings};
  TSettingBinding<TTimeCardCompanySettings> FCompany{ReadTimeCardCompanySettings,
                                                     WriteTimeCardCompanySettings};
  // Switched only when the box changed, so another letter case stored stays.
  TSettingBinding<TApplicationModeSettings> FMode{ReadApplicationModeSettings,
                                                  WriteApplicationModeSettings};

  // An empty or unknown mode counts as off.
  static bool IsTimeCardMode(const TApplicationModeSettings& AValue) {
    return AValue.Mode.compare(TimeCardMode, Qt::CaseInsensitive) == 0;
  }

  // A company switch is on for any number above 0; saved as 1 or 0.
  void BindCompanySwitch(QCheckBox* ABox, int TTimeCardCompanySettings::*AField) {
    // The member pointer lets the four boxes share this code. A stored 2 shows as ticked, while 0
    // or -1 shows as unticked.
    FCompany.Add(
        [ABox, AField](const TTimeCardCompanySettings& A) { ABox->setChecked(A.*AField > 0); },
        [ABox, AField](TTimeCardCompanySettings& A) { A.*AField = ABox->isChecked() ? 1 : 0; });
  }

  // The shifts a new card starts with: none selected stores none.
  void BindShift(QComboBox* ACombo, QString TTimeCardSettings::*AField) {
    FShiftValues.Add(
        [ACombo, AField](const TTimeCardSettings& A) {
          ACombo->setCurrentIndex(std::max(0, ACombo->findData(A.*AField)));
        },
        [ACombo, AField](TTimeCardSettings& A) { A.*AField = ACombo->currentData().toString(); });
  }
};

// The boxes are described in two tables and created, placed and bound by AddBox, all into
// FAttendance. Two of them also control others: the summary box enables the totals group, and
// within it the box for totals by shift detail enables the grouping box. Both rules run on each
// toggle and once after loading.
class TAttendanceDisplaySettingPage : public TSettingPage {
 public:
  explicit TAttendanceDisplaySettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssAttendanceDisplay, QStringLiteral("SheetAttendanceDisplay"),
                     QStringLiteral("勤怠表表示")) {
    QWidget* sheet = Sheet();
    auto* column = new QVBoxLayout(sheet);
    auto* items = new QGroupBox(QStringLiteral("勤怠表の表示項目"), sheet);
    auto* itemLayout = new QGridLayout(items);
    // Name becomes the object name by which Box() finds the control again, so renaming an entry
    // means changing the lookups too.
    const TBox columns[] = {
        {"CBoxShowBreakTime", "休憩時間", &TAttendanceSettings::ShowBreakTime},
        {"CBoxShowShiftDetail", "勤務詳細", &TAttendanceSettings::ShowShiftDetail},
        {"CBoxShowMoveTime", "移動時間", &TAttendanceSettings::ShowMoveTime},
        {"CBoxShowOverTime", "残業時間", &TAttendanceSettings::ShowOverTime},
        {"CBoxShowWorkTime", "労働時間", &TAttendanceSettings::ShowWorkTime},
        {"CBoxShowMemo", "備考", &TAttendanceSettings::ShowMemo},
        {"CBoxShowStayTime", "勤務時間", &TAttendanceSettings::ShowStayTime},
        {"CBoxShowSummary", "合計の詳細", &TAttendanceSettings::ShowSummary},
        {"CBoxShowOtherShop", "他店舗情報を表示", &TAttendanceSettings::ShowOtherShop},
    };
    // AddBox places three boxes to a row, in table order: these nine fill three rows.
    for (const TBox& box : columns) AddBox(items, itemLayout, box);
    column->addWidget(items);
    FGroupTotal = new QGroupBox(QStringLiteral("合計欄"), sheet);
    FGroupTotal->setObjectName(QStringLiteral("GroupAttendanceTotal"));
    auto* totalLayout = new QGridLayout(FGroupTotal);
    // These boxes go into the group that CBoxShowSummary switches, but into the same binding as
    // the columns above.
    const TBox totals[] = {
        {"CBoxShowLateAndEarlyTime", "遅刻早退の時間", &TAttendanceSettings::ShowLateAndEarlyTime},
        {"CBoxShowWeekendSummary", "平日/土日祝の時間", &TAttendanceSettings::ShowWeekendSummary},
        {"CBoxShowDaysSummary", "出勤日数", &TAttendanceSettings::ShowDaysSummary},
        {"CBoxShowAbsenceSummary", "欠勤日数", &TAttendanceSettings::ShowAbsenceSummary},
        {"CBoxShowShiftDetailSummary", "勤務詳細別集計",
         &TAttendanceSettings::ShowShiftDetailSummary},
        {"CBoxUseShiftDetailGroup", "勤務詳細グループで表示",
         &TAttendanceSettings::UseShiftDetailGroup},
    };
    for (const TBox& box : totals) AddBox(FGroupTotal, totalLayout, box);
    column->addWidget(FGroupTotal);
    column->addStretch(1);
    // Connected after both tables are built, because Box() looks for controls that must already
    // exist. With the sheet as context, the connection ends when the sheet is destroyed.
    QObject::connect(Box("CBoxShowSummary"), &QCheckBox::toggled, sheet,
                     Guarded([this] { CBoxShowSummaryClick(); }));
    QObject::connect(Box("CBoxShowShiftDetailSummary"), &QCheckBox::toggled, sheet,
                     Guarded([this] { CBoxShowShiftDetailSummaryClick(); }));
  }

  void Load(TSettingLoadStep) override {
    FAttendance.Load(Local());
    // Called directly because toggled is sent only when a tick changes: a box that was unticked
    // and loads as unticked sends nothing, and the totals group would keep its old state.
    CBoxShowSummaryClick();
  }

  void Save() override { FAttendance.Save(Local()); }

 private:
  // One table line: the object name, the caption and the field the box stands for. The texts are
  // literals, so plain pointers are enough.
  struct TBox {
    const char* Name;
    const char* Caption;
    bool TAttendanceSettings::*Field;
  };

  void AddBox(QWidget* AParent, QGridLayout* ALayout, const TBox& ABox) {
    QCheckBox* box =
        NewCheck(AParent, QString::fromLatin1(ABox.Name), QString::fromUtf8(ABox.Caption));
    // The count before adding is the new box's index: index 4 goes to row 1, column 1. This relies
    // on the layout holding nothing but these boxes.
    const int index = ALayout->count();
    ALayout->addWidget(box, index / 3, index % 3);
    FAttendance.Bind(box, ABox.Field);
  }
  // Searches the sheet and everything nested below it. An unknown name gives null, which the
  // callers do not test, so they must use names from the tables.
  QCheckBox* Box(const char* AName) const {
    return Sheet()->findChild<QCheckBox*>(QLatin1String(AName));
  }
  // The group is switched first, because the second step reads its enabled state.
  void CBoxShowSummaryClick() {
    SetControlsEnabled(FGroupTotal, Box("CBoxShowSummary")->isChecked());
    CBoxShowShiftDetailSummaryClick();
  }
  void CBoxShowShiftDetailSummaryClick() {
    // Needs both conditions: with the summary off, the grouping box stays disabled even if the
    // totals by shift detail are ticked. setEnabled leaves the tick itself alone.
    Box("CBoxUseShiftDetailGroup")
        ->setEnabled(FGroupTotal->isEnabled() && Box("CBoxShowShiftDetailSummary")->isChecked());
  }

  QGroupBox* FGroupTotal = nullptr;
  // Initialized before the constructor body runs, so AddBox can already bind to it there.
  TSettingBinding<TAttendanceSettings> FAttendance{ReadAttendanceSettings,
                                                   WriteAttendanceDisplaySettings};
};

}  // namespace

// Returns the base type, so the page class can stay private to this source file.
std::unique_ptr<TSettingPage> NewTimeCardSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TTimeCardSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewAttendanceDisplaySettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TAttendanceDisplaySettingPage>(ADialog);
}

}  // namespace pelok
