// The kinds of the common dialog for the time-card and shop-day screens: working-day kind,
// backup description, shop-day reset, time-card import, batch print and lock.

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include "databases/localsettings.h"
#include "databases/pelokdatabase.h"
#include "lib/backups.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/periods.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogparts.h"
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
const int GroupRole = Qt::UserRole + 1;

QToolButton* NewMonthButton(QWidget* AParent, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

QString ShortDate(TDateTime AValue) {
  return DateToStr(AValue);
}

}  // namespace

void TCommonDlg::CutOffTerm(int AYear, int AMonth, int ACutOff, TDateTime& AStart,
                            TDateTime& AEnd) {
  if (ACutOff <= 0) {
    AStart = StartOfAMonth(AYear, AMonth);
    AEnd = DateOf(EndOfAMonth(AYear, AMonth));
    return;
  }
  // A month without the cut-off day closes on its last day.
  auto closing = [ACutOff](int AYear, int AMonth) {
    return EncodeDate(AYear, AMonth, std::min(ACutOff, DaysInAMonth(AYear, AMonth)));
  };
  const TDateTime previous = IncMonth(StartOfAMonth(AYear, AMonth), -1);
  AStart = closing(YearOf(previous), MonthOf(previous)) + 1;
  AEnd = closing(AYear, AMonth);
}

void TCommonDlg::CreateTimeCardPages() {
  // Working-day kind and shift detail.
  QWidget* page = NewPage(dtTimeCardShiftSelect, "SheetTimeCardShiftSelect");
  auto* layout = new QVBoxLayout(page);
  FLabelShiftPrompt = NewLabel(page, QString(), "LabelShiftPrompt");
  FLabelShiftPrompt->setWordWrap(true);
  layout->addWidget(FLabelShiftPrompt);
  FComboShift = new QComboBox(page);
  FComboShift->setObjectName(QStringLiteral("ComboShift"));
  FComboShiftDetail = new QComboBox(page);
  FComboShiftDetail->setObjectName(QStringLiteral("ComboShiftDetail"));
  auto* shift = new QHBoxLayout();
  shift->addWidget(NewLabel(page, QStringLiteral("勤務")));
  shift->addWidget(FComboShift, 1);
  layout->addLayout(shift);
  auto* detail = new QHBoxLayout();
  detail->addWidget(NewLabel(page, QStringLiteral("勤務詳細")));
  detail->addWidget(FComboShiftDetail, 1);
  layout->addLayout(detail);
  layout->addStretch(1);
  connect(FComboShift, &QComboBox::currentIndexChanged, this,
          Guarded([this] { FillShiftDetails(QString()); }));

  // Backup description.
  page = NewPage(dtBackupTimeCard, "SheetBackupTimeCard");
  layout = new QVBoxLayout(page);
  FEditBackupName = new QLineEdit(page);
  FEditBackupName->setObjectName(QStringLiteral("EditBackupName"));
  FEditBackupMemo = new QLineEdit(page);
  FEditBackupMemo->setObjectName(QStringLiteral("EditBackupMemo"));
  FButtonBackupMonth = NewMonthButton(page, "ButtonBackupMonth");
  auto* backupName = new QHBoxLayout();
  backupName->addWidget(NewLabel(page, QStringLiteral("名称")));
  backupName->addWidget(FEditBackupName, 1);
  auto* backupMemo = new QHBoxLayout();
  backupMemo->addWidget(NewLabel(page, QStringLiteral("備考")));
  backupMemo->addWidget(FEditBackupMemo, 1);
  layout->addWidget(FButtonBackupMonth, 0, Qt::AlignLeft);
  layout->addLayout(backupName);
  layout->addLayout(backupMemo);
  layout->addStretch(1);

  // Shop-day reset.
  page = NewPage(dtShopDailySetDefault, "SheetShopDailySetDefault");
  layout = new QVBoxLayout(page);
  layout->addWidget(NewLabel(page, QStringLiteral("選択した項目を店舗の設定から再設定します")));
  FLabelShopDayPeriod = NewLabel(page, QString(), "LabelShopDayPeriod");
  layout->addWidget(FLabelShopDayPeriod);
  auto* parts = new QHBoxLayout();
  FCheckDayKind = NewCheck(page, QStringLiteral("平日/土日祝"), "CheckDayKind");
  FCheckSalesRate = NewCheck(page, QStringLiteral("売上比率"), "CheckSalesRate");
  FCheckOpenTime = NewCheck(page, QStringLiteral("営業時間"), "CheckOpenTime");
  parts->addWidget(FCheckDayKind);
  parts->addWidget(FCheckSalesRate);
  parts->addWidget(FCheckOpenTime);
  parts->addStretch(1);
  layout->addLayout(parts);
  FCheckSpecifyDates = NewCheck(page, QStringLiteral("日付を指定する"), "CheckSpecifyDates");
  layout->addWidget(FCheckSpecifyDates);
  FCLBoxDates = NewCheckList(page, "CLBoxDates");
  FCLBoxDates->setFlow(QListView::TopToBottom);
  FCLBoxDates->setWrapping(true);
  FCLBoxDates->setResizeMode(QListView::Adjust);
  layout->addWidget(FCLBoxDates, 1);
  connect(FCheckSpecifyDates, &QCheckBox::toggled, FCLBoxDates, &QWidget::setVisible);

  // Time-card import.
  page = NewPage(dtImportTimecard, "SheetImportTimecard");
  layout = new QVBoxLayout(page);
  auto* term = new QGroupBox(QStringLiteral("期間"), page);
  auto* termLayout = new QVBoxLayout(term);
  auto* termButtons = new QButtonGroup(term);
  FRadioImportMonth = new QRadioButton(QStringLiteral("月を指定"), term);
  FRadioImportMonth->setObjectName(QStringLiteral("RadioImportMonth"));
  FRadioImportDates = new QRadioButton(QStringLiteral("日付を指定"), term);
  FRadioImportDates->setObjectName(QStringLiteral("RadioImportDates"));
  termButtons->addButton(FRadioImportMonth, 0);
  termButtons->addButton(FRadioImportDates, 1);
  auto* monthRow = new QHBoxLayout();
  FButtonImportMonth = NewMonthButton(term, "ButtonImportMonth");
  FLabelCutOff = NewLabel(term, QString(), "LabelCutOff");
  monthRow->addWidget(FRadioImportMonth);
  monthRow->addWidget(FButtonImportMonth);
  monthRow->addWidget(FLabelCutOff);
  monthRow->addStretch(1);
  auto* datesRow = new QHBoxLayout();
  FPanelImportDates = new QWidget(term);
  auto* dates = new QHBoxLayout(FPanelImportDates);
  dates->setContentsMargins(0, 0, 0, 0);
  FDateImportStart = new QDateEdit(FPanelImportDates);
  FDateImportStart->setObjectName(QStringLiteral("DateImportStart"));
  FDateImportEnd = new QDateEdit(FPanelImportDates);
  FDateImportEnd->setObjectName(QStringLiteral("DateImportEnd"));
  for (QDateEdit* edit : {FDateImportStart, FDateImportEnd}) {
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
  }
  dates->addWidget(FDateImportStart);
  dates->addWidget(NewLabel(FPanelImportDates, QStringLiteral("～")));
  dates->addWidget(FDateImportEnd);
  datesRow->addWidget(FRadioImportDates);
  datesRow->addWidget(FPanelImportDates);
  datesRow->addStretch(1);
  termLayout->addLayout(monthRow);
  termLayout->addLayout(datesRow);
  layout->addWidget(term);
  FCheckForceImport =
      NewCheck(page, QStringLiteral("保護されているデータも強制的に更新する"), "CheckForceImport");
  FCheckIncludeMaster =
      NewCheck(page, QStringLiteral("マスターデータをインポートする"), "CheckIncludeMaster");
  FCheckIncludeWorkShop =
      NewCheck(page, QStringLiteral("講習データをインポートする"), "CheckIncludeWorkShop");
  layout->addWidget(FCheckForceImport);
  layout->addWidget(FCheckIncludeMaster);
  layout->addWidget(FCheckIncludeWorkShop);
  auto* target = new QGroupBox(QStringLiteral("対象"), page);
  auto* targetLayout = new QVBoxLayout(target);
  auto* targetRow = new QHBoxLayout();
  auto* targetButtons = new QButtonGroup(target);
  FRadioTargetShops = new QRadioButton(QStringLiteral("店舗"), target);
  FRadioTargetShops->setObjectName(QStringLiteral("RadioTargetShops"));
  FRadioTargetStaffs = new QRadioButton(QStringLiteral("スタッフ"), target);
  FRadioTargetStaffs->setObjectName(QStringLiteral("RadioTargetStaffs"));
  targetButtons->addButton(FRadioTargetShops, 0);
  targetButtons->addButton(FRadioTargetStaffs, 1);
  FButtonTargetMenu = new QToolButton(target);
  FButtonTargetMenu->setObjectName(QStringLiteral("ButtonTargetMenu"));
  FButtonTargetMenu->setText(QStringLiteral("選択"));
  FButtonTargetMenu->setPopupMode(QToolButton::InstantPopup);
  FTargetMenu = std::make_unique<QMenu>();
  FButtonTargetMenu->setMenu(FTargetMenu.get());
  targetRow->addWidget(FRadioTargetShops);
  targetRow->addWidget(FRadioTargetStaffs);
  targetRow->addStretch(1);
  targetRow->addWidget(FButtonTargetMenu);
  FTreeTargets = new QTreeWidget(target);
  FTreeTargets->setObjectName(QStringLiteral("TreeTargets"));
  FTreeTargets->setHeaderHidden(true);
  FTreeTargets->setRootIsDecorated(false);
  targetLayout->addLayout(targetRow);
  targetLayout->addWidget(FTreeTargets, 1);
  layout->addWidget(target, 1);
  connect(termButtons, &QButtonGroup::idToggled, this, Guarded([this] { ImportTermChanged(); }));
  connect(targetButtons, &QButtonGroup::idClicked, this, Guarded([this] { FillImportTargets(); }));
  // A click on an item's caption toggles it as its box does.
  connect(FTreeTargets, &QTreeWidget::itemClicked, this, Guarded([](QTreeWidgetItem* AItem, int) {
            if (!(AItem->flags() & Qt::ItemIsUserCheckable)) return;
            AItem->setCheckState(0,
                                 AItem->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
          }));

  // Batch print: the staff grid with the months and options around it.
  page = NewPage(dtMultiPrint, "SheetMultiPrint");
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(NewLabel(page, QStringLiteral("印刷するスタッフと期間を選択してください")));
  auto* staffRow = new QHBoxLayout();
  FLabelStaffCount = NewLabel(page, QStringLiteral("スタッフ"), "LabelStaffCount");
  auto* printMenu = new QToolButton(page);
  printMenu->setObjectName(QStringLiteral("ButtonPrintStaffMenu"));
  printMenu->setText(QStringLiteral("選択"));
  printMenu->setPopupMode(QToolButton::InstantPopup);
  printMenu->setMenu(FStaffMenu.get());
  staffRow->addWidget(FLabelStaffCount);
  staffRow->addStretch(1);
  staffRow->addWidget(printMenu);
  layout->addLayout(staffRow);
  FMultiPrintGridLayout = new QVBoxLayout();
  layout->addLayout(FMultiPrintGridLayout, 1);
  auto* months = new QHBoxLayout();
  FButtonStartMonth = NewMonthButton(page, "ButtonStartMonth");
  FButtonEndMonth = NewMonthButton(page, "ButtonEndMonth");
  for (QToolButton* button : {FButtonStartMonth, FButtonEndMonth}) {
    button->setFixedSize(140, 36);
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QStringLiteral("android-calendar"), 18, button);
  }
  FButtonTerm = new QToolButton(page);
  FButtonTerm->setObjectName(QStringLiteral("ButtonTerm"));
  FButtonTerm->setText(QStringLiteral("期間"));
  FButtonTerm->setFixedHeight(36);
  FButtonTerm->setPopupMode(QToolButton::InstantPopup);
  FTermMenu = std::make_unique<QMenu>();
  FButtonTerm->setMenu(FTermMenu.get());
  months->addWidget(NewLabel(page, QStringLiteral("期間")));
  months->addWidget(FButtonStartMonth);
  months->addWidget(NewLabel(page, QStringLiteral("～")));
  months->addWidget(FButtonEndMonth);
  months->addSpacing(12);
  months->addWidget(FButtonTerm);
  months->addStretch(1);
  layout->addLayout(months);
  FCheckLockAfterPrint =
      NewCheck(page, QStringLiteral("印刷後データを保護する"), "CheckLockAfterPrint");
  FCheckPrintIndividually =
      NewCheck(page, QStringLiteral("スタッフ個別に印刷する"), "CheckPrintIndividually");
  layout->addWidget(FCheckLockAfterPrint);
  layout->addWidget(FCheckPrintIndividually);

  // Time-card lock.
  page = NewPage(dtLockTimeCard, "SheetTimecardLock");
  layout = new QVBoxLayout(page);
  FGroupLockTerm = NewRadioGroup(
      page, QStringLiteral("保護する期間"),
      {QStringLiteral("表示している期間"), QStringLiteral("選択している日付")}, "GroupLockTerm");
  FGroupLockStatus = NewRadioGroup(page, QStringLiteral("保護"),
                                   {QStringLiteral("保護を解除する"), QStringLiteral("保護する")},
                                   "GroupLockStatus");
  layout->addWidget(FGroupLockTerm);
  layout->addWidget(FGroupLockStatus);
  layout->addStretch(1);
}

// ---------------------------------------------------------------------------------------
// Working-day kind

void TCommonDlg::SetParam(const TTimeCardShiftSelectParam& AParam) {
  FLabelShiftPrompt->setText(AParam.Prompt);
  FMasterItems->Clear();
  Database().LoadMasters(QStringLiteral("SHIFT"), *FMasterItems, nullptr);
  FComboShift->blockSignals(true);
  FComboShift->clear();
  for (int i = 0; i < TimeCardShiftCount; ++i)
    AddPickValue(FComboShift, GetTimeCardShiftCaption(TTimeCardShift(i)), i);
  SetComboValue(FComboShift, AParam.Shift);
  FComboShift->blockSignals(false);
  FillShiftDetails(AParam.ShiftDetailKey);
  SetActiveControl(FComboShift);
}

void TCommonDlg::FillShiftDetails(const QString& AKey) {
  const qint64 shift = GetComboValue(FComboShift);
  TStringList lines;
  lines.AddObject(QStringLiteral(" "), nullptr);
  for (TMasterItem* item : *FMasterItems) {
    const auto* detail = dynamic_cast<const TShiftDetail*>(item);
    if (detail && detail->Shift() == shift) lines.AddObject(item->Name(), item);
  }
  FComboShiftDetail->clear();
  AssignPickList(FComboShiftDetail, lines);
  SetComboKey(FComboShiftDetail, AKey);
}

void TCommonDlg::GetParam(TTimeCardShiftSelectParam& AParam) const {
  AParam.Shift = TTimeCardShift(std::max<qint64>(0, GetComboValue(FComboShift)));
  AParam.ShiftDetailKey = GetComboKey(FComboShiftDetail);
}

bool TCommonDlg::ExecuteTimeCardShiftSelect(TTimeCardShiftSelectParam& AParam) {
  return GetCommonDlg().RunKind(dtTimeCardShiftSelect, AParam);
}

// ---------------------------------------------------------------------------------------
// Backup description

bool TCommonDlg::ExecuteBackupTimeCard(TTimeCardBackup& ABackup) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtBackupTimeCard);
  if (!dialog.FMonthSelector) {
    dialog.FMonthSelector = new TMonthSelector(&dialog, dialog.FButtonBackupMonth);
    dialog.FMonthSelector->SetPopupOnClick(true);
  }
  dialog.FEditBackupName->setText(ABackup.Name());
  dialog.FEditBackupMemo->setText(ABackup.Memo());
  const int ym = ABackup.Term().YM();
  if (ym / 100 >= 1900 && ym % 100 >= 1 && ym % 100 <= 12)
    dialog.FMonthSelector->SetYearMonth(ym / 100, ym % 100, false);
  dialog.SetActiveControl(dialog.FEditBackupName);
  if (!dialog.Execute()) return false;
  ABackup.SetName(dialog.FEditBackupName->text());
  ABackup.SetMemo(dialog.FEditBackupMemo->text());
  ABackup.Term().SetYM(dialog.FMonthSelector->Year() * 100 + dialog.FMonthSelector->Month());
  return true;
}

// ---------------------------------------------------------------------------------------
// Shop-day reset

void TCommonDlg::SetParam(const TShopDailySetDefaultParam& AParam) {
  QString period = FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)～"), AParam.StartDate);
  if (YearOf(AParam.StartDate) != YearOf(AParam.EndDate))
    period += FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), AParam.EndDate);
  else if (MonthOf(AParam.StartDate) == MonthOf(AParam.EndDate))
    period += FormatDateTime(QStringLiteral("d日(ddd)"), AParam.EndDate);
  else
    period += FormatDateTime(QStringLiteral("M月d日(ddd)"), AParam.EndDate);
  FLabelShopDayPeriod->setText(period);
  FCheckDayKind->setChecked(AParam.DayKind);
  FCheckSalesRate->setChecked(AParam.SalesRate);
  FCheckOpenTime->setChecked(AParam.OpenTime);
  const QStringList dates = FromCommaText(AParam.Dates);
  FCLBoxDates->clear();
  for (TDateTime day = DateOf(AParam.StartDate); day <= DateOf(AParam.EndDate); day = day + 1) {
    auto* item = new QListWidgetItem(FormatDateTime(QStringLiteral("d日(ddd)"), day), FCLBoxDates);
    item->setData(Qt::UserRole, ShortDate(day));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(dates.isEmpty() || dates.contains(ShortDate(day)) ? Qt::Checked
                                                                          : Qt::Unchecked);
  }
  FCheckSpecifyDates->setChecked(!dates.isEmpty());
  FCLBoxDates->setVisible(!dates.isEmpty());
}

void TCommonDlg::GetParam(TShopDailySetDefaultParam& AParam) const {
  AParam.DayKind = FCheckDayKind->isChecked();
  AParam.SalesRate = FCheckSalesRate->isChecked();
  AParam.OpenTime = FCheckOpenTime->isChecked();
  AParam.Dates = !FCheckSpecifyDates->isChecked() || AllChecked(FCLBoxDates)
                     ? QString()
                     : ToCommaText(CheckedData(FCLBoxDates));
}

bool TCommonDlg::ExecuteShopDailySetDefault(TShopDailySetDefaultParam& AParam) {
  return GetCommonDlg().RunKind(dtShopDailySetDefault, AParam);
}

// ---------------------------------------------------------------------------------------
// Time-card import

void TCommonDlg::SetParam(const TTimecardDataImportParam& AParam) {
  if (!FImportMonthSelector) {
    FImportMonthSelector = new TMonthSelector(this, FButtonImportMonth);
    FImportMonthSelector->SetPopupOnClick(true);
  }
  FImportCutOff =
      LocalSetting().ReadInteger(QStringLiteral("Attendance"), QStringLiteral("CutOff"), 0);
  FLabelCutOff->setText(QStringLiteral("( %1 日締め)").arg(FImportCutOff));
  Database().LoadShops(*FShops, false);
  Database().LoadStaffs(QString(), *FStaffs, false);
  FMasterItems->Clear();
  Database().LoadMasters(QStringLiteral("SUBSIDIARY"), *FMasterItems, nullptr);
  (AParam.TermType == 1 ? FRadioImportDates : FRadioImportMonth)->setChecked(true);
  (AParam.TargetType == 1 ? FRadioTargetStaffs : FRadioTargetShops)->setChecked(true);
  FCheckForceImport->setChecked(AParam.ForceImport);
  FCheckIncludeMaster->setChecked(AParam.IncludeMaster);
  FCheckIncludeWorkShop->setChecked(AParam.IncludeWorkShop);
  FDateImportStart->setDate(ToQDate(AParam.StartDate));
  FDateImportEnd->setDate(ToQDate(AParam.EndDate));
  FImportMonthSelector->SetYearMonth(YearOf(AParam.StartDate), MonthOf(AParam.StartDate), false);
  FImportShopKeys = FromCommaText(AParam.ShopKeys);
  FImportStaffKeys = FromCommaText(AParam.StaffKeys);
  ImportTermChanged();

  // The target menu: all, none, and by subsidiary.
  QMenu* menu = FTargetMenu.get();
  TUIUtils::ClearMenu(menu);
  connect(menu->addAction(QStringLiteral("すべて選択する")), &QAction::triggered, this,
          Guarded([this] { CheckImportGroup(-1, true); }));
  connect(menu->addAction(QStringLiteral("すべて選択しない")), &QAction::triggered, this,
          Guarded([this] { CheckImportGroup(-1, false); }));
  QMenu* on = menu->addMenu(QStringLiteral("指定した所属を選択する"));
  QMenu* off = menu->addMenu(QStringLiteral("指定した所属を選択しない"));
  QList<QPair<int, QString>> groups;
  for (const TMasterItem* item : *FMasterItems) groups.append({item->ID(), item->Name()});
  groups.append({NoSubsidiaryGroup, QStringLiteral("未所属")});
  for (const auto& [id, name] : groups) {
    const int group = id;
    connect(on->addAction(name), &QAction::triggered, this,
            Guarded([this, group] { CheckImportGroup(group, true); }));
    connect(off->addAction(name), &QAction::triggered, this,
            Guarded([this, group] { CheckImportGroup(group, false); }));
  }
  on->menuAction()->setVisible(FMasterItems->Count() > 0);
  off->menuAction()->setVisible(FMasterItems->Count() > 0);
  FillImportTargets();
}

void TCommonDlg::ImportTermChanged() {
  const bool month = FRadioImportMonth->isChecked();
  FButtonImportMonth->setVisible(month);
  FLabelCutOff->setVisible(month && FImportCutOff > 0);
  FPanelImportDates->setVisible(!month);
}

void TCommonDlg::FillImportTargets() {
  const bool staffs = FRadioTargetStaffs->isChecked();
  const QStringList& initial = staffs ? FImportStaffKeys : FImportShopKeys;
  const bool grouped = FMasterItems->Count() > 0;
  FTreeTargets->clear();
  // A header item per subsidiary and a last one for the targets of none.
  QHash<QString, QTreeWidgetItem*> headers;
  QTreeWidgetItem* none = nullptr;
  if (grouped) {
    for (const TMasterItem* item : *FMasterItems) {
      auto* header = new QTreeWidgetItem(FTreeTargets, {item->Name()});
      header->setData(0, GroupRole, item->ID());
      header->setFlags(Qt::ItemIsEnabled);
      QFont bold = header->font(0);
      bold.setBold(true);
      header->setFont(0, bold);
      headers.insert(item->Key(), header);
    }
    none = new QTreeWidgetItem(FTreeTargets, {QStringLiteral("未所属")});
    none->setData(0, GroupRole, NoSubsidiaryGroup);
    none->setFlags(Qt::ItemIsEnabled);
    QFont bold = none->font(0);
    bold.setBold(true);
    none->setFont(0, bold);
  }
  QIcon icon;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachIcon(staffs ? QStringLiteral("ios-person") : QStringLiteral("home"), 16, icon);
  auto add = [&](const QString& AKey, const QString& AName, const QString& ASubsidiary) {
    QTreeWidgetItem* parent = grouped ? headers.value(ASubsidiary, none) : nullptr;
    auto* item =
        parent ? new QTreeWidgetItem(parent, {AName}) : new QTreeWidgetItem(FTreeTargets, {AName});
    item->setIcon(0, icon);
    item->setData(0, Qt::UserRole, AKey);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0,
                        initial.isEmpty() || initial.contains(AKey) ? Qt::Checked : Qt::Unchecked);
  };
  if (staffs) {
    for (const TStaff* staff : *FStaffs) {
      if (staff->Deleted()) continue;
      QString subsidiary = staff->SubsidiaryKey();
      if (subsidiary.isEmpty() || !headers.contains(subsidiary))
        if (const TShop* shop = TBaseList<TShop>::Find(*FShops, staff->ShopKey()))
          subsidiary = shop->SubsidiaryKey();
      add(staff->Key(), staff->Name(), subsidiary);
    }
  } else {
    for (const TShop* shop : *FShops)
      if (!shop->Deleted()) add(shop->Key(), shop->Name(), shop->SubsidiaryKey());
  }
  // Headers without members say nothing.
  for (int i = FTreeTargets->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = FTreeTargets->topLevelItem(i);
    if (grouped && item->childCount() == 0) delete FTreeTargets->takeTopLevelItem(i);
  }
  FTreeTargets->expandAll();
}

void TCommonDlg::CheckImportGroup(int AGroup, bool AChecked) {
  for (int i = 0; i < FTreeTargets->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = FTreeTargets->topLevelItem(i);
    if (top->childCount() == 0) {
      top->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
      continue;
    }
    if (AGroup >= 0 && top->data(0, GroupRole).toInt() != AGroup) continue;
    for (int j = 0; j < top->childCount(); ++j)
      top->child(j)->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void TCommonDlg::GetParam(TTimecardDataImportParam& AParam) const {
  if (FRadioImportMonth->isChecked()) {
    AParam.TermType = 0;
    CutOffTerm(FImportMonthSelector->Year(), FImportMonthSelector->Month(), FImportCutOff,
               AParam.StartDate, AParam.EndDate);
  } else {
    AParam.TermType = 1;
    AParam.StartDate = FromQDate(FDateImportStart->date());
    AParam.EndDate = FromQDate(FDateImportEnd->date());
  }
  QStringList keys;
  for (QTreeWidgetItemIterator it(FTreeTargets); *it; ++it)
    if (((*it)->flags() & Qt::ItemIsUserCheckable) && (*it)->checkState(0) == Qt::Checked)
      keys << (*it)->data(0, Qt::UserRole).toString();
  AParam.TargetType = FRadioTargetStaffs->isChecked() ? 1 : 0;
  (AParam.TargetType == 1 ? AParam.StaffKeys : AParam.ShopKeys) = ToCommaText(keys);
  AParam.ForceImport = FCheckForceImport->isChecked();
  AParam.IncludeMaster = FCheckIncludeMaster->isChecked();
  AParam.IncludeWorkShop = FCheckIncludeWorkShop->isChecked();
}

bool TCommonDlg::ExecuteImportTimecard(TTimecardDataImportParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtImportTimecard);
  TLargeWindow large(dialog, 0.7);
  return dialog.RunKind(dtImportTimecard, AParam);
}

// ---------------------------------------------------------------------------------------
// Batch print

void TCommonDlg::BuildTermMenu() {
  if (FTermMenuBuilt) return;
  FTermMenuBuilt = true;
  QMenu* menu = FTermMenu.get();
  for (int months : {3, 6, 12}) {
    connect(menu->addAction(QStringLiteral("過去%1ヶ月").arg(months)), &QAction::triggered, this,
            Guarded([this, months] {
              const TDateTime end =
                  StartOfAMonth(FEndMonthSelector->Year(), FEndMonthSelector->Month());
              const TDateTime start = IncMonth(end, -months);
              FStartMonthSelector->SetYearMonth(YearOf(start), MonthOf(start), false);
            }));
  }
  menu->addSeparator();
  const int year = YearOf(Date());
  for (int y = year; y >= year - 2; --y) {
    QMenu* sub = menu->addMenu(QString::number(y) + QStringLiteral("年"));
    const struct {
      const char* Caption;
      int First;
      int Last;
    } halves[] = {{"前半", 1, 6}, {"後半", 7, 12}, {"すべて", 1, 12}};
    for (const auto& half : halves) {
      const int first = half.First;
      const int last = half.Last;
      connect(sub->addAction(QString::fromUtf8(half.Caption)), &QAction::triggered, this,
              Guarded([this, y, first, last] {
                FStartMonthSelector->SetYearMonth(y, first, false);
                FEndMonthSelector->SetYearMonth(y, last, false);
              }));
    }
  }
}

void TCommonDlg::SetParam(TMultiPrintParam& AParam) {
  if (!FStartMonthSelector) {
    FStartMonthSelector = new TMonthSelector(this, FButtonStartMonth);
    FEndMonthSelector = new TMonthSelector(this, FButtonEndMonth);
  }
  LoadStaffGrid(AParam.Staffs.SelectedStaffs, AParam.Staffs.DisplayStaffs);
  AParam.Staffs.EnabledWorkShopSelect = true;
  BuildStaffMenu(AParam.Staffs);
  FillStaffGrid();
  StaffSelectionChanged();
  FStartMonthSelector->SetYearMonth(YearOf(AParam.StartMonth), MonthOf(AParam.StartMonth), false);
  FEndMonthSelector->SetYearMonth(YearOf(AParam.EndMonth), MonthOf(AParam.EndMonth), false);
  BuildTermMenu();
  FCheckLockAfterPrint->setVisible(AParam.EnabledLock);
  FCheckLockAfterPrint->setChecked(AParam.LockAfterPrint);
  FCheckPrintIndividually->setChecked(AParam.PrintIndividually);
  SetActiveControl(FGrid);
}

void TCommonDlg::GetParam(TMultiPrintParam& AParam) const {
  AParam.Staffs.SelectedStaffs = FSelectedList.CommaText();
  AParam.StartMonth = StartOfAMonth(FStartMonthSelector->Year(), FStartMonthSelector->Month());
  AParam.EndMonth = StartOfAMonth(FEndMonthSelector->Year(), FEndMonthSelector->Month());
  AParam.LockAfterPrint = AParam.EnabledTerm && FCheckLockAfterPrint->isChecked();
  AParam.PrintIndividually = FCheckPrintIndividually->isChecked();
}

bool TCommonDlg::ExecuteMultiPrint(TMultiPrintParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtMultiPrint);
  TLargeWindow large(dialog, 0.8, true);
  return dialog.RunKind(dtMultiPrint, AParam);
}

// ---------------------------------------------------------------------------------------
// Lock

bool TCommonDlg::ExecuteLockTimeCard(TLockTimeCardParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtLockTimeCard);
  SetRadioIndex(dialog.FGroupLockTerm, AParam.TermType);
  SetRadioIndex(dialog.FGroupLockStatus, AParam.LockStatus);
  if (!dialog.Execute()) return false;
  AParam.TermType = std::max(0, RadioIndex(dialog.FGroupLockTerm));
  AParam.LockStatus = TLockStatus(std::max(0, RadioIndex(dialog.FGroupLockStatus)));
  return true;
}

}  // namespace pelok
