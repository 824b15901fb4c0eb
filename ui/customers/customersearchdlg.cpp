/*
 * Lets the user put together the conditions of a customer search and carries them between the
 * controls and one option object, FSearchOption. CreateControls and InitControls make the controls
 * and their fixed choices, RefreshDialog loads the lists and shows the option, CheckInput judges
 * the input and ApplyDialog writes it back. The controls must exist before InitControls, and the
 * lists must be loaded before ShowOption selects keys in them. The menu type and menu keys take a
 * shorter path: their handlers change the option while the dialog is open. The visit radio buttons
 * decide whether the visit and summary groups can be used.
 */
#include "ui/customers/customersearchdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/menuselector.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The texts of the first entry in the pick lists, the choice that sets no condition.
const QString NotSelected = QStringLiteral("(未選択)");
const QString AllShops = QStringLiteral("全店舗");

// "#": 0 shows as an empty edit.
QString NumberText(qint64 AValue) {
  // EditNumber reads the empty edit back as 0, so the value survives the way to the edit and back.
  return AValue == 0 ? QString() : QString::number(AValue);
}

// An edit's number; 0 when it is empty or holds none.
int EditNumber(const QLineEdit* AEdit, int ADefault = 0) {
  // The fallback is ADefault, which is 0 unless the caller passes another number, as ApplyDialog
  // does with 99 for the end age. toInt also fails for a number that does not fit an int, and that
  // gives ADefault too.
  bool ok = false;
  const int value = AEdit->text().trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

// An edit for whole numbers: only the ten digits are allowed, so neither a sign nor a decimal
// point belongs to its input. It can still be empty, which is why the readers go through
// EditNumber or StrictInt.
QLineEdit* DigitsEdit(QWidget* AParent, const char* AName, int AWidth) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QLatin1String(AName));
  edit->setFixedWidth(AWidth);
  edit->setAlignment(Qt::AlignRight);
  AllowOnlyChars(edit, QStringLiteral("0123456789"));
  return edit;
}

QComboBox* Combo(QWidget* AParent, const char* AName) {
  auto* combo = new QComboBox(AParent);
  combo->setObjectName(QLatin1String(AName));
  return combo;
}

// AFormat only decides what is displayed; the box keeps a full date. The month-and-day birthday
// search depends on that, since its dates carry a year that is not shown.
QDateEdit* DateBox(QWidget* AParent, const char* AName, const QString& AFormat) {
  auto* box = new QDateEdit(AParent);
  box->setObjectName(QLatin1String(AName));
  box->setCalendarPopup(true);
  box->setDisplayFormat(AFormat);
  return box;
}

// Each entry's value is its position, 0 to ACount - 1, which the readers cast straight back to the
// enumeration. This holds only while the enumeration runs from 0 without gaps and its Count
// constant matches.
void FillEnum(QComboBox* ACombo, int ACount, const std::function<QString(int)>& ACaption) {
  ACombo->clear();
  for (int i = 0; i < ACount; ++i) AddPickValue(ACombo, ACaption(i), i);
}

// Turns a master list into the lines of a combo with AFirst on top. The combo then answers with
// the key of the chosen master, and ApplyDialog stores nothing for an empty key.
void AttachMasters(QComboBox* ACombo, const TMasterList& AList, const QString& AFirst) {
  TStringList lines;
  TBaseList<TMasterItem>::Attach(AList, lines, AFirst);
  AssignPickList(ACombo, lines);
}

// A plausible birthday lies after 1901-01-01 and before today.
bool PlausibleBirthday(TDate ADate) {
  return ADate > EncodeDate(1901, 1, 1) && ADate < Date();
}

}  // namespace

TCustomerSearchDlg::TCustomerSearchDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("CustomerSearchDlg"));
}

TCustomerSearchDlg::~TCustomerSearchDlg() = default;

// The dialog comes by reference from the dialog holder, so a caller must not delete it.
TCustomerSearchDlg& GetCustomerSearchDlg() {
  return DialogHolder().Get<TCustomerSearchDlg>();
}

// Changes only FSearchOption, not the controls. They show the new conditions once RefreshDialog
// has run, so the option has to be set before that.
void TCustomerSearchDlg::SetSearchOption(const TCustomerSearchOption& AOption) {
  FSearchOption.Assign(&AOption);
}

// Builds the two columns and connects the handlers, but fills no combo: the fixed choices come in
// InitControls and the database lists in RefreshDialog. The object names are set from the literals
// passed to the helpers.
void TCustomerSearchDlg::CreateControls() {
  setWindowTitle(QStringLiteral("顧客検索"));
  QWidget* area = ClientArea();
  auto* main = new QHBoxLayout(area);
  main->setContentsMargins(8, 8, 8, 8);

  // Left: the customer's own conditions.
  auto* left = new QGridLayout;
  main->addLayout(left);
  int row = 0;
  // Puts a caption and its control on the same grid row. The row advances only in the second call,
  // so the label must be added first.
  auto addRow = [&](const QString& ACaption, QWidget* AControl) {
    left->addWidget(new QLabel(ACaption, area), row, 0);
    left->addWidget(AControl, row++, 1);
  };
  FComboShop = Combo(area, "ComboShop");
  addRow(QStringLiteral("店舗"), FComboShop);
  // The name edit is hidden and in no layout, but it still carries a value: ShowOption puts the
  // option's name into it and ApplyDialog reads it back. Without it a name set by the caller would
  // be lost on the way through the dialog.
  FEBoxName = new QLineEdit(area);
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  FEBoxName->hide();
  FComboSexuality = Combo(area, "ComboSexuality");
  addRow(QStringLiteral("性別"), FComboSexuality);

  FComboAgeType = Combo(area, "ComboAgeType");
  addRow(QStringLiteral("年齢"), FComboAgeType);
  // One panel holds the controls of every age type side by side; ComboAgeTypeChange shows those
  // that suit the chosen type. The row has an empty caption because it continues the one above.
  auto* agePanel = new QWidget(area);
  auto* ageLayout = new QHBoxLayout(agePanel);
  ageLayout->setContentsMargins(0, 0, 0, 0);
  FComboGeneration = Combo(agePanel, "ComboGeneration");
  FEBoxStartAge = DigitsEdit(agePanel, "EBoxStartAge", 48);
  FLabelAgeTo = new QLabel(QStringLiteral("～"), agePanel);
  FEBoxEndAge = DigitsEdit(agePanel, "EBoxEndAge", 48);
  FComboAgeTemplateType = Combo(agePanel, "ComboAgeTemplateType");
  for (QWidget* w : {static_cast<QWidget*>(FComboGeneration), static_cast<QWidget*>(FEBoxStartAge),
                     static_cast<QWidget*>(FLabelAgeTo), static_cast<QWidget*>(FEBoxEndAge),
                     static_cast<QWidget*>(FComboAgeTemplateType)})
    ageLayout->addWidget(w);
  ageLayout->addStretch();
  addRow(QString(), agePanel);

  FComboBirthdayType = Combo(area, "ComboBirthdayType");
  addRow(QStringLiteral("誕生日"), FComboBirthdayType);
  // Built like the age panel: ComboBirthdayTypeChange shows either the two dates with the mark
  // between them or the month.
  auto* birthPanel = new QWidget(area);
  auto* birthLayout = new QHBoxLayout(birthPanel);
  birthLayout->setContentsMargins(0, 0, 0, 0);
  FDBoxBirthdayStart = DateBox(birthPanel, "DBoxBirthdayStart", QStringLiteral("yyyy年M月d日"));
  FLabelBirthdayTo = new QLabel(QStringLiteral("～"), birthPanel);
  FDBoxBirthdayEnd = DateBox(birthPanel, "DBoxBirthdayEnd", QStringLiteral("yyyy年M月d日"));
  FComboBirthMonth = Combo(birthPanel, "ComboBirthMonth");
  birthLayout->addWidget(FDBoxBirthdayStart);
  birthLayout->addWidget(FLabelBirthdayTo);
  birthLayout->addWidget(FDBoxBirthdayEnd);
  birthLayout->addWidget(FComboBirthMonth);
  birthLayout->addStretch();
  addRow(QString(), birthPanel);

  FComboJob = Combo(area, "ComboJob");
  addRow(QStringLiteral("職業"), FComboJob);
  FComboReason = Combo(area, "ComboReason");
  addRow(QStringLiteral("来店動機"), FComboReason);
  FComboArea = Combo(area, "ComboArea");
  addRow(QStringLiteral("エリア"), FComboArea);
  FComboMemberType = Combo(area, "ComboMemberType");
  addRow(QStringLiteral("会員種別"), FComboMemberType);
  FComboRank = Combo(area, "ComboRank");
  addRow(QStringLiteral("ランク"), FComboRank);
  FComboAccess = Combo(area, "ComboAccess");
  addRow(QStringLiteral("来店方法"), FComboAccess);
  // After twelve rows, 0 to 11, row is 12, the first unused one. Giving it the stretch sends spare
  // height below the controls instead of between them.
  left->setRowStretch(row, 1);

  // Right: the visit and the summary.
  auto* right = new QVBoxLayout;
  main->addLayout(right);
  FPanelVisitType = new QWidget(area);
  FPanelVisitType->setObjectName(QStringLiteral("PanelVisitType"));
  auto* radios = new QHBoxLayout(FPanelVisitType);
  radios->setContentsMargins(0, 0, 0, 0);
  // The button group is exclusive by default, so checking one radio button unchecks the other
  // three.
  auto* radioGroup = new QButtonGroup(FPanelVisitType);
  auto makeRadio = [&](const char* AName, const QString& ACaption) {
    auto* radio = new QRadioButton(ACaption, FPanelVisitType);
    radio->setObjectName(QLatin1String(AName));
    radioGroup->addButton(radio);
    radios->addWidget(radio);
    // clicked is sent when the user clicks, not when setChecked is called. ShowVisitOption
    // therefore calls RadioVisitClick itself after choosing a button.
    connect(radio, &QRadioButton::clicked, this, Guarded([this] { RadioVisitClick(); }));
    return radio;
  };
  FRadioVisitDisabled = makeRadio("RadioVisitDisabled", QStringLiteral("指定しない"));
  FRadioVisitNormal = makeRadio("RadioVisitNormal", QStringLiteral("来店期間"));
  FRadioVisitLast = makeRadio("RadioVisitLast", QStringLiteral("最終来店日"));
  FRadioReserve = makeRadio("RadioReserve", QStringLiteral("予約"));
  radios->addStretch();
  right->addWidget(FPanelVisitType);

  FGroupVisit = new QGroupBox(QStringLiteral("来店履歴"), area);
  FGroupVisit->setObjectName(QStringLiteral("GroupVisit"));
  right->addWidget(FGroupVisit);
  auto* visit = new QGridLayout(FGroupVisit);
  auto* termPanel = new QHBoxLayout;
  FDBoxVisitStart = DateBox(FGroupVisit, "DBoxVisitStart", QStringLiteral(" yyyy年M月d日"));
  FDBoxVisitEnd = DateBox(FGroupVisit, "DBoxVisitEnd", QStringLiteral(" yyyy年M月d日"));
  FButtonVisitTool = new QToolButton(FGroupVisit);
  FButtonVisitTool->setObjectName(QStringLiteral("ButtonVisitTool"));
  // QToolButton::setMenu does not take ownership of the menu, so the dialog is made its parent and
  // deletes it.
  FPopupVisitTool = new QMenu(this);
  FPopupVisitTool->setObjectName(QStringLiteral("PopupVisitTool"));
  FButtonVisitTool->setMenu(FPopupVisitTool);
  // With InstantPopup a press opens the menu at once; the button has no action of its own.
  FButtonVisitTool->setPopupMode(QToolButton::InstantPopup);
  termPanel->addWidget(FDBoxVisitStart);
  termPanel->addWidget(new QLabel(QStringLiteral("～"), FGroupVisit));
  termPanel->addWidget(FDBoxVisitEnd);
  termPanel->addSpacing(2);
  termPanel->addWidget(FButtonVisitTool);
  termPanel->addStretch();
  visit->addLayout(termPanel, 0, 0, 1, 2);
  FComboVisitShop = Combo(FGroupVisit, "ComboVisitShop");
  visit->addWidget(new QLabel(QStringLiteral("来店店舗"), FGroupVisit), 1, 0);
  visit->addWidget(FComboVisitShop, 1, 1);
  auto* staffPanel = new QHBoxLayout;
  FComboVisitStaff = Combo(FGroupVisit, "ComboVisitStaff");
  FComboVisitStaffType = Combo(FGroupVisit, "ComboVisitStaffType");
  staffPanel->addWidget(FComboVisitStaff);
  staffPanel->addWidget(FComboVisitStaffType);
  visit->addLayout(staffPanel, 2, 1);
  auto* typePanel = new QHBoxLayout;
  // Adds the boxes to typePanel in the order of the calls, so the spacing inserted between the
  // calls separates the customer types from the technical and retail boxes.
  auto makeCheck = [&](const char* AName, const QString& ACaption) {
    auto* box = new QCheckBox(ACaption, FGroupVisit);
    box->setObjectName(QLatin1String(AName));
    typePanel->addWidget(box);
    return box;
  };
  FCBoxVisitNew = makeCheck("CBoxVisitNew", QStringLiteral("新規"));
  FCBoxVisitReturn = makeCheck("CBoxVisitReturn", QStringLiteral("再来"));
  FCBoxVisitFixed = makeCheck("CBoxVisitFixed", QStringLiteral("固定"));
  FCBoxVisitFree = makeCheck("CBoxVisitFree", QStringLiteral("フリー"));
  typePanel->addSpacing(12);
  FCBoxVisitTech = makeCheck("CBoxVisitTech", QStringLiteral("技術"));
  FCBoxVisitItem = makeCheck("CBoxVisitItem", QStringLiteral("店販"));
  typePanel->addStretch();
  visit->addLayout(typePanel, 3, 0, 1, 2);
  FComboMenuType = Combo(FGroupVisit, "ComboMenuType");
  visit->addWidget(FComboMenuType, 4, 0, 1, 2);
  auto* menuPanel = new QHBoxLayout;
  FLBoxMenu = new QListWidget(FGroupVisit);
  FLBoxMenu->setObjectName(QStringLiteral("LBoxMenu"));
  FLBoxMenu->setFixedHeight(96);
  auto* menuButtons = new QVBoxLayout;
  FButtonAddMenu = new QPushButton(FGroupVisit);
  FButtonAddMenu->setObjectName(QStringLiteral("ButtonAddMenu"));
  FButtonDelMenu = new QPushButton(FGroupVisit);
  FButtonDelMenu->setObjectName(QStringLiteral("ButtonDelMenu"));
  menuButtons->addWidget(FButtonAddMenu);
  menuButtons->addWidget(FButtonDelMenu);
  menuButtons->addStretch();
  menuPanel->addWidget(FLBoxMenu);
  menuPanel->addLayout(menuButtons);
  visit->addLayout(menuPanel, 5, 0, 1, 2);

  FGroupSummary = new QGroupBox(QStringLiteral("集計"), area);
  FGroupSummary->setObjectName(QStringLiteral("GroupSummary"));
  right->addWidget(FGroupSummary);
  auto* summary = new QGridLayout(FGroupSummary);
  FComboTermType = Combo(FGroupSummary, "ComboTermType");
  summary->addWidget(FComboTermType, 0, 0);
  auto* countPanel = new QHBoxLayout;
  FEBoxCountMin = DigitsEdit(FGroupSummary, "EBoxCountMin", 56);
  FEBoxCountMax = DigitsEdit(FGroupSummary, "EBoxCountMax", 56);
  countPanel->addWidget(new QLabel(QStringLiteral("来店回数"), FGroupSummary));
  countPanel->addWidget(FEBoxCountMin);
  countPanel->addWidget(new QLabel(QStringLiteral("～"), FGroupSummary));
  countPanel->addWidget(FEBoxCountMax);
  countPanel->addWidget(new QLabel(QStringLiteral("回"), FGroupSummary));
  countPanel->addStretch();
  summary->addLayout(countPanel, 1, 0);
  auto* salesPanel = new QHBoxLayout;
  FComboSalesType = Combo(FGroupSummary, "ComboSalesType");
  FEBoxSalesMin = DigitsEdit(FGroupSummary, "EBoxSalesMin", 80);
  FEBoxSalesMax = DigitsEdit(FGroupSummary, "EBoxSalesMax", 80);
  salesPanel->addWidget(FComboSalesType);
  salesPanel->addWidget(FEBoxSalesMin);
  salesPanel->addWidget(new QLabel(QStringLiteral("円～"), FGroupSummary));
  salesPanel->addWidget(FEBoxSalesMax);
  salesPanel->addWidget(new QLabel(QStringLiteral("円"), FGroupSummary));
  salesPanel->addStretch();
  summary->addLayout(salesPanel, 2, 0);
  right->addStretch();

  // The combos are connected through activated, which Qt sends for a choice by the user but not
  // for a change made in code. That is why the handlers may pass true for AByUser, while
  // ShowOption calls the same methods with false.
  connect(FComboAgeType, &QComboBox::activated, this,
          Guarded([this] { ComboAgeTypeChange(true); }));
  connect(FComboBirthdayType, &QComboBox::activated, this,
          Guarded([this] { ComboBirthdayTypeChange(true); }));
  connect(FComboVisitShop, &QComboBox::activated, this, Guarded([this] { RebuildVisitStaffs(); }));
  // The menu type goes into the option immediately, and the list is then refilled from the keys of
  // the new type. The keys kept for the other types are not touched, so they appear again when the
  // user returns to their type. A negative combo value counts as 0.
  connect(FComboMenuType, &QComboBox::activated, this, Guarded([this] {
            FSearchOption.Visit().SetMenuType(
                static_cast<TSearchMenuType>(std::max<qint64>(0, GetComboValue(FComboMenuType))));
            RefreshMenuList();
          }));
  connect(FButtonAddMenu, &QPushButton::clicked, this, Guarded([this] { ButtonAddMenuClick(); }));
  connect(FButtonDelMenu, &QPushButton::clicked, this, Guarded([this] { ButtonDelMenuClick(); }));
}

// Fills the combos whose choices do not depend on the database and builds the period menu. It uses
// the controls made by CreateControls, so it cannot run before it.
void TCustomerSearchDlg::InitControls() {
  TBaseDialog::InitControls();
  SetImageName(QStringLiteral("search"));
  // Without a resource module the three buttons simply get no picture; nothing else here depends
  // on it.
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("more"), 18, FButtonVisitTool);
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAddMenu);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDelMenu);
  }
  // Makes the button a square slightly lower than the date box beside it: a box 24 high gives a
  // button of 22 by 22.
  FButtonVisitTool->setFixedSize(FDBoxVisitStart->sizeHint().height() - 2,
                                 FDBoxVisitStart->sizeHint().height() - 2);
  FComboSexuality->clear();
  // The order matters as well as the values: -1, 0 and 1 stand at positions 0, 1 and 2, and
  // ShowOption and ApplyDialog convert with +1 and -1 on the position instead of reading the
  // value.
  AddPickValue(FComboSexuality, QStringLiteral("両方"), -1);
  AddPickValue(FComboSexuality, QStringLiteral("男性"), 0);
  AddPickValue(FComboSexuality, QStringLiteral("女性"), 1);
  FillEnum(FComboAgeType, AgeSearchTypeCount,
           [](int i) { return GetAgeSearchTypeCaption(static_cast<TAgeSearchType>(i)); });
  FillEnum(FComboAgeTemplateType, AgeTemplateTypeCount,
           [](int i) { return GetAgeTemplateTypeCaption(static_cast<TAgeTemplateType>(i)); });
  FillEnum(FComboBirthdayType, BirthdaySearchTypeCount,
           [](int i) { return GetBirthdaySearchTypeCaption(static_cast<TBirthdaySearchType>(i)); });
  FComboBirthMonth->clear();
  for (int month = 1; month <= 12; ++month)
    AddPickValue(FComboBirthMonth, QStringLiteral("%1月").arg(month), month);
  // Offers next month as the birth month, and IncMonth carries over the year's end: in December
  // the choice is 1. ShowOption replaces it only when the option searches by month, so otherwise
  // this choice stays.
  SetComboValue(FComboBirthMonth, MonthOf(IncMonth(Date(), 1)));
  FillEnum(FComboVisitStaffType, SearchStaffTypeCount,
           [](int i) { return GetSearchStaffTypeCaption(static_cast<TSearchStaffType>(i)); });
  FillEnum(FComboMenuType, SearchMenuTypeCount,
           [](int i) { return GetSearchMenuTypeCaption(static_cast<TSearchMenuType>(i)); });
  FillEnum(FComboTermType, SummaryTermTypeCount, [](int i) {
    return GetSummaryTermTypeCaption(static_cast<TSummaryTermType>(i)) + QStringLiteral("の");
  });
  FillEnum(FComboSalesType, SummarySalesTypeCount,
           [](int i) { return GetSummarySalesTypeCaption(static_cast<TSummarySalesType>(i)); });

  // The period menu: the last months, then the current year and the five before it.
  FPopupVisitTool->clear();
  QMenu* recent = FPopupVisitTool->addMenu(QStringLiteral("最近"));
  const std::pair<const char*, int> months[] = {
      {"3ヶ月", 3}, {"4ヶ月", 4}, {"半年", 6}, {"1年", 12}};
  for (const auto& [caption, value] : months) {
    // A lambda cannot capture a structured binding before C++20, so the number is copied into a
    // plain int, which each action then keeps for itself. Inside the loop it hides the array of
    // the same name.
    const int months = value;
    connect(recent->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            Guarded([this, months] { ApplyVisitPeriod(months); }));
  }
  QMenu* years = FPopupVisitTool->addMenu(QStringLiteral("年"));
  // The year is taken when the menu is built. With 2024 the loop adds six entries, 2024 down to
  // 2019.
  const int thisYear = YearOf(Date());
  for (int year = thisYear; year >= thisYear - 5; --year)
    connect(years->addAction(QStringLiteral("%1年").arg(year)), &QAction::triggered, this,
            Guarded([this, year] { ApplyVisitPeriod(year); }));
}

// One parameter serves both submenus: above 999 it is a calendar year, otherwise a number of
// months back. On 2024-05-15 the value 3 gives 2024-02-01 to 2024-05-15, because the start moves
// to the first of its month. The value 2022 gives the whole of 2022, while 2024, the current year,
// ends today. Only the date boxes change; the option gets the dates in ApplyDialog.
void TCustomerSearchDlg::ApplyVisitPeriod(int AValue) {
  const TDate today = Date();
  if (AValue > 999) {
    FDBoxVisitStart->setDate(QDate(AValue, 1, 1));
    FDBoxVisitEnd->setDate(AValue == YearOf(today) ? ToQDate(today) : QDate(AValue, 12, 31));
  } else {
    FDBoxVisitStart->setDate(ToQDate(StartOfTheMonth(IncMonth(today, -AValue))));
    FDBoxVisitEnd->setDate(ToQDate(today));
  }
}

// Reads the shops, staffs and masters afresh, rebuilds the combos from them and then shows the
// option. The order is fixed: a key can be selected only in a combo that already holds it, and
// RadioVisitClick must come after the base class.
void TCustomerSearchDlg::RefreshDialog() {
  TPelokDatabase& db = Database();
  db.LoadShops(FShops, false);
  db.LoadStaffs(QString(), FStaffs, false);
  db.LoadMasters(QStringLiteral("JOB"), FJobs, 0);
  db.LoadMasters(QStringLiteral("ACCESS"), FAccesses, 0);
  db.LoadMasters(QStringLiteral("CUSTRANK"), FRanks, 0);
  db.LoadMasters(QStringLiteral("MEMBERTYPE"), FMemberTypes, 0);
  db.LoadMasters(QStringLiteral("AREA"), FAreas, 0);
  db.LoadMasters(QStringLiteral("REASON"), FReasons, 0);
  db.LoadMasters(QStringLiteral("GENERATION"), FGenerations, 0);
  db.LoadMasters(QStringLiteral("AGGREGATE"), FAggregateCategories, 0);
  db.LoadMasters(QStringLiteral("CATEGORY"), FCategories, 0);
  FMenuSheets.Clear();
  // ButtonAddMenuClick falls back on the first of these sheets when the slip settings name none.
  db.LoadMenuSheets(QString(), FMenuSheets);

  TStringList lines;
  TBaseList<TShop>::Attach(FShops, lines, AllShops);
  // The same lines serve the customer's own shop and the shop of the visit, so both combos offer
  // the same shops in the same order.
  AssignPickList(FComboShop, lines);
  AssignPickList(FComboVisitShop, lines);
  AttachMasters(FComboJob, FJobs, NotSelected);
  AttachMasters(FComboAccess, FAccesses, NotSelected);
  AttachMasters(FComboRank, FRanks, NotSelected);
  AttachMasters(FComboMemberType, FMemberTypes, NotSelected);
  AttachMasters(FComboArea, FAreas, NotSelected);
  AttachMasters(FComboReason, FReasons, NotSelected);
  AttachMasters(FComboGeneration, FGenerations, NotSelected);
  // Starts in the middle of the generations: with 7 entries the position is 3. This normally
  // avoids the first entry, which CheckInput refuses for a search by generation. ShowOption then
  // selects the stored generation if the option searches by one.
  FComboGeneration->setCurrentIndex(FComboGeneration->count() / 2);
  ShowOption();
  TBaseDialog::RefreshDialog();
  // The base enables every control again; the radio rule decides the visit groups.
  RadioVisitClick();
}

// Copies the option into the controls. Each type combo is set first, then the fields that belong
// to that type, and last the matching change method is called with false, so that it only shows
// and hides controls and leaves the values just written.
void TCustomerSearchDlg::ShowOption() {
  const TCustomerSearchOption& option = FSearchOption;
  SetComboKey(FComboShop, option.ShopKey());
  FEBoxName->setText(option.Name());
  // Sexuality runs from -1 for both, so +1 turns it into the position: -1 gives 0, 0 gives 1 and 1
  // gives 2.
  FComboSexuality->setCurrentIndex(option.Sexuality() + 1);

  // The dialog can be refreshed again with another option, so the age fields are reset first.
  // Otherwise a type that does not use them would leave the earlier values behind.
  FComboAgeTemplateType->setCurrentIndex(0);
  FEBoxStartAge->setText(QStringLiteral("0"));
  FEBoxEndAge->setText(QStringLiteral("0"));
  SetComboValue(FComboAgeType, option.Age().SearchType);
  switch (option.Age().SearchType) {
    case astGeneration:
      SetComboKey(FComboGeneration, option.Age().GenerationKey);
      break;
    case astRange:
      FEBoxStartAge->setText(QString::number(option.Age().StartAge));
      FEBoxEndAge->setText(QString::number(option.Age().EndAge));
      break;
    case astTemplate:
      SetComboValue(FComboAgeTemplateType, option.Age().TemplateType);
      break;
    default:
      break;
  }
  ComboAgeTypeChange(false);

  const TBirthdaySearchParam& birthday = option.Birthday();
  SetComboValue(FComboBirthdayType, birthday.SearchType);
  if (birthday.SearchType == bstFull) {
    FDBoxBirthdayStart->setDate(ToQDate(birthday.StartDate));
    FDBoxBirthdayEnd->setDate(ToQDate(birthday.EndDate));
  } else if (birthday.SearchType == bstMonth) {
    SetComboValue(FComboBirthMonth, birthday.Month);
  } else if (birthday.SearchType == bstMonthDay) {
    // A month and day are stored as month * 100 + day: 415 splits into 415 / 100 = 4 and 415 % 100
    // = 15, the 15th of April. The year 2000 is only a carrier for the date box; as a leap year it
    // also accepts 229, the 29th of February.
    FDBoxBirthdayStart->setDate(
        QDate(2000, birthday.StartMonthDay / 100, birthday.StartMonthDay % 100));
    FDBoxBirthdayEnd->setDate(QDate(2000, birthday.EndMonthDay / 100, birthday.EndMonthDay % 100));
  }
  ComboBirthdayTypeChange(false);

  // The option keeps a list of keys for each of these conditions, but a combo can show only one,
  // so the first is selected. An empty list selects the empty key.
  const std::pair<QComboBox*, const TStringList*> keyed[] = {
      {FComboJob, &option.JobKeys()},
      {FComboReason, &option.ReasonKeys()},
      {FComboAccess, &option.AccessKeys()},
      {FComboRank, &option.RankKeys()},
      {FComboMemberType, &option.MemberTypeKeys()},
      {FComboArea, &option.AreaKeys()}};
  for (const auto& [combo, keys] : keyed)
    SetComboKey(combo, keys->Count() > 0 ? keys->Strings(0) : QString());
  ShowVisitOption();
}

// Shows the visit and summary conditions. It works through the stored values after choosing the
// radio button and applies the radio rule again at the end, because that rule overrides some of
// them.
void TCustomerSearchDlg::ShowVisitOption() {
  const TVisitSearchParam& visit = FSearchOption.Visit();
  // The search type is used as the position in this array, so the buttons must stand in the order
  // of TVisitSearchType. The clamp keeps a value outside 0 to 3 from reaching past the array: -1
  // chooses the first button and 7 the last.
  QRadioButton* radios[] = {FRadioVisitDisabled, FRadioVisitNormal, FRadioVisitLast, FRadioReserve};
  const int type = std::clamp(static_cast<int>(visit.SearchType()), 0, 3);
  radios[type]->setChecked(true);
  RadioVisitClick();
  FDBoxVisitStart->setDate(ToQDate(visit.StartDate()));
  FDBoxVisitEnd->setDate(ToQDate(visit.EndDate()));
  SetComboKey(FComboVisitShop, visit.ShopKey());
  // Has to stand between the two selections around it: the staffs offered depend on the shop, and
  // the stored staff can be selected only once the list has been built.
  RebuildVisitStaffs();
  SetComboKey(FComboVisitStaff, visit.StaffKey());
  SetComboValue(FComboVisitStaffType, visit.StaffType());
  FCBoxVisitNew->setChecked(visit.CustomerTypes().Contains(ctNew));
  FCBoxVisitReturn->setChecked(visit.CustomerTypes().Contains(ctReturn));
  FCBoxVisitFixed->setChecked(visit.CustomerTypes().Contains(ctFixed));
  FCBoxVisitFree->setChecked(visit.CustomerTypes().Contains(ctFree));
  FCBoxVisitTech->setChecked(visit.IsTech());
  FCBoxVisitItem->setChecked(visit.IsItem());
  SetComboValue(FComboMenuType, visit.MenuType());
  RefreshMenuList();
  const TSummarySearchParam& summary = FSearchOption.Summary();
  SetComboValue(FComboSalesType, summary.SalesType);
  SetComboValue(FComboTermType, summary.TermType);
  FEBoxCountMin->setText(NumberText(summary.CountMin));
  FEBoxCountMax->setText(NumberText(summary.CountMax));
  FEBoxSalesMin->setText(NumberText(summary.SalesMin));
  FEBoxSalesMax->setText(NumberText(summary.SalesMax));
  // Choosing the radio above ran before the combos were filled from the option.
  RadioVisitClick();
}

// Translates the radio buttons into the search type. When none of the three conditions is checked
// the answer is vstNone, which covers the button for no condition and a group without a choice.
TVisitSearchType TCustomerSearchDlg::ChosenVisitType() const {
  if (FRadioVisitNormal->isChecked()) return vstTerm;
  if (FRadioVisitLast->isChecked()) return vstLast;
  if (FRadioReserve->isChecked()) return vstReserve;
  return vstNone;
}

// Applies the rule of the chosen visit type to both groups. No condition disables both, a
// reservation disables only the summary, and the last visit presets technical work without retail
// for all shops. ShowVisitOption and RefreshDialog call it too, so it must give the same result
// when repeated.
void TCustomerSearchDlg::RadioVisitClick() {
  const TVisitSearchType type = ChosenVisitType();
  const bool enabled = type != vstNone;
  SetControlsEnabled(FGroupVisit, enabled);
  if (!enabled) {
    // The term type goes back to sttAll because CheckInput refuses sttVisit without a visit
    // condition, and the user could not change the disabled combo.
    FComboTermType->setCurrentIndex(sttAll);
    // The summary applies only together with a visit condition; its values are not stored.
    SetControlsEnabled(FGroupSummary, false);
    return;
  }
  const TVisitSearchParam& visit = FSearchOption.Visit();
  // For the other types the two boxes and the shop come from the option, not from what the
  // controls show. Going to the last visit and back therefore brings the stored choice back, and
  // replaces ticks made since then that have not been applied.
  FCBoxVisitTech->setChecked(type == vstLast || visit.IsTech());
  FCBoxVisitItem->setChecked(type != vstLast && visit.IsItem());
  SetComboKey(FComboVisitShop, type == vstLast ? QString() : visit.ShopKey());
  SetControlsEnabled(FGroupSummary, type != vstReserve);
  FComboTermType->setEnabled(type != vstReserve);
  // The menu buttons follow the menu type, also after the group was enabled again.
  const bool menus = GetComboValue(FComboMenuType) > smtNone;
  FButtonAddMenu->setEnabled(menus);
  FButtonDelMenu->setEnabled(menus);
}

// Builds the staff combo for the shop shown in the visit group. Deleted staffs are left out; with
// no shop chosen all the others are offered, otherwise those whose DisplayShopKeys contain the
// shop.
void TCustomerSearchDlg::RebuildVisitStaffs() {
  const QString shopKey = GetComboKey(FComboVisitShop);
  // The key is read before the list is replaced, since the combo's entries are about to go, and is
  // selected again afterwards.
  const QString chosen = GetComboKey(FComboVisitStaff);
  TStringList lines;
  TBaseList<TStaff>::Attach(
      FStaffs, lines, QStringLiteral("(未指定)"), [&shopKey](const TBaseObject* AItem) {
        const auto* staff = static_cast<const TStaff*>(AItem);
        return !staff->Deleted() &&
               (shopKey.isEmpty() || staff->DisplayShopKeys().IndexOf(shopKey) >= 0);
      });
  AssignPickList(FComboVisitStaff, lines);
  SetComboKey(FComboVisitStaff, chosen);
}

// Hides all the age controls and shows those of the chosen type. AByUser tells a choice by the
// user, which also proposes an age range, from ShowOption's call, where the edits already hold the
// stored values.
void TCustomerSearchDlg::ComboAgeTypeChange(bool AByUser) {
  for (QWidget* w : {static_cast<QWidget*>(FComboGeneration), static_cast<QWidget*>(FEBoxStartAge),
                     static_cast<QWidget*>(FLabelAgeTo), static_cast<QWidget*>(FEBoxEndAge),
                     static_cast<QWidget*>(FComboAgeTemplateType)})
    w->setVisible(false);
  switch (GetComboValue(FComboAgeType)) {
    case astGeneration:
      FComboGeneration->setVisible(true);
      break;
    case astRange: {
      FEBoxStartAge->setVisible(true);
      FLabelAgeTo->setVisible(true);
      FEBoxEndAge->setVisible(true);
      if (!AByUser) break;
      const TAgeSearchParam& age = FSearchOption.Age();
      // An option with 0 for both ages counts as having no range yet, and 20 to 29 is proposed.
      if (age.StartAge == 0 && age.EndAge == 0) {
        FEBoxStartAge->setText(QStringLiteral("20"));
        FEBoxEndAge->setText(QStringLiteral("29"));
        break;
      }
      // An age outside 0 to 100 becomes 0, and then the end is raised to the start if it lies
      // below. Stored ages 30 and 120 give 30 and 0 at first, and finally 30 and 30, which
      // CheckInput accepts.
      const int start = age.StartAge < 0 || age.StartAge > 100 ? 0 : age.StartAge;
      int end = age.EndAge < 0 || age.EndAge > 100 ? 0 : age.EndAge;
      if (end < start) end = start;
      FEBoxStartAge->setText(QString::number(start));
      FEBoxEndAge->setText(QString::number(end));
      break;
    }
    case astTemplate:
      FComboAgeTemplateType->setVisible(true);
      break;
    default:
      break;
  }
}

// Works like ComboAgeTypeChange: it shows the controls of the chosen type, and only for a choice
// by the user does it propose dates.
void TCustomerSearchDlg::ComboBirthdayTypeChange(bool AByUser) {
  for (QWidget* w :
       {static_cast<QWidget*>(FDBoxBirthdayStart), static_cast<QWidget*>(FDBoxBirthdayEnd),
        static_cast<QWidget*>(FLabelBirthdayTo), static_cast<QWidget*>(FComboBirthMonth)})
    w->setVisible(false);
  const TBirthdaySearchParam& birthday = FSearchOption.Birthday();
  const int type = static_cast<int>(GetComboValue(FComboBirthdayType));
  // Both types share the two date boxes and differ in the format: for a month and day the year is
  // left out of the display, though the boxes still hold one.
  if (type == bstFull || type == bstMonthDay) {
    const QString format =
        type == bstFull ? QStringLiteral("yyyy年M月d日") : QStringLiteral("M月d日");
    FDBoxBirthdayStart->setDisplayFormat(format);
    FDBoxBirthdayEnd->setDisplayFormat(format);
    FDBoxBirthdayStart->setVisible(true);
    FLabelBirthdayTo->setVisible(true);
    FDBoxBirthdayEnd->setVisible(true);
  }
  if (type == bstMonth) FComboBirthMonth->setVisible(true);
  if (!AByUser) return;
  if (type == bstFull) {
    const int year = YearOf(Date()) - 30;
    FDBoxBirthdayStart->setDate(PlausibleBirthday(birthday.StartDate) ? ToQDate(birthday.StartDate)
                                                                      : QDate(year, 1, 1));
    FDBoxBirthdayEnd->setDate(PlausibleBirthday(birthday.EndDate) ? ToQDate(birthday.EndDate)
                                                                  : QDate(year, 12, 1));
  } else if (type == bstMonthDay) {
    const int monthDay = birthday.StartMonthDay;
    const QDate stored(2000, monthDay / 100, monthDay % 100);
    // A stored value is used only if it names a real day. 0 fails the range, and 231 passes it but
    // 2000-02-31 is not a valid date.
    if (monthDay >= 101 && monthDay <= 1231 && stored.isValid()) {
      FDBoxBirthdayStart->setDate(stored);
      FDBoxBirthdayEnd->setDate(stored);
    } else {
      // Proposes the whole of next month in the carrier year 2000. On 2024-01-20 the start is
      // 2000-02-01, and a month on less a day gives 2000-02-29 as the end. In December IncMonth
      // moves on to January.
      const QDate next = ToQDate(IncMonth(Date(), 1));
      const QDate first(2000, next.month(), 1);
      FDBoxBirthdayStart->setDate(first);
      FDBoxBirthdayEnd->setDate(first.addMonths(1).addDays(-1));
    }
  }
}

// Gives the key list of the menu type shown in the combo, or null when that type has none. The
// pointer leads into FSearchOption itself, so what the callers add or delete changes the option
// directly, and they must not delete the list.
TStringList* TCustomerSearchDlg::CurrentMenuKeys() {
  TVisitSearchParam& visit = FSearchOption.Visit();
  switch (GetComboValue(FComboMenuType)) {
    case smtAggregate:
      return &visit.AggregateKeys();
    case smtCategory:
      return &visit.CategoryKeys();
    case smtMenu:
      return &visit.MenuKeys();
    default:
      return nullptr;
  }
}

void TCustomerSearchDlg::RefreshMenuList() {
  FLBoxMenu->clear();
  const TStringList* keys = CurrentMenuKeys();
  // Without a key list there is nothing to add to or delete from, so the buttons go with it.
  FButtonAddMenu->setEnabled(keys != nullptr);
  FButtonDelMenu->setEnabled(keys != nullptr);
  if (!keys) return;
  const qint64 type = GetComboValue(FComboMenuType);
  // For single menus this list is not used; the loop below asks the database for their names
  // instead, because the dialog loads only the categories.
  const TMasterList& masters = type == smtAggregate ? FAggregateCategories : FCategories;
  // One line per stored key, so that a line and its key never part; a key whose master
  // is gone shows the key itself.
  for (int i = 0; i < keys->Count(); ++i) {
    const QString& key = keys->Strings(i);
    QString caption;
    if (type == smtMenu) {
      caption = Database().GetMasterName(key, key);
    } else {
      const TMasterItem* item = TBaseList<TMasterItem>::Find(masters, key);
      caption = item ? item->DisplayName() : key;
    }
    FLBoxMenu->addItem(caption);
  }
}

// Lets the user pick entries in the master dialog or in the menu selector and appends their keys
// to the current list. Cancelling either dialog adds nothing; the list on screen is rebuilt in
// both cases.
void TCustomerSearchDlg::ButtonAddMenuClick() {
  TStringList* keys = CurrentMenuKeys();
  if (!keys) return;
  const qint64 type = GetComboValue(FComboMenuType);
  if (type == smtAggregate || type == smtCategory) {
    TMasterSelectDlg& dialog = GetMasterSelectDlg();
    dialog.SetMasterType(type == smtAggregate ? QStringLiteral("AGGREGATE")
                                              : QStringLiteral("CATEGORY"));
    dialog.SetMultiSelect(true);
    // Opens the selection with nothing chosen, since the result is appended to the existing keys
    // and does not replace them.
    dialog.SelectedKeys().Clear();
    if (dialog.Execute(TStringList()))
      for (const TMasterItem* item : dialog.Selected()) keys->Add(item->Key());
  } else {
    // The menu sheet is looked for in three steps: the one from the slip settings, then the first
    // sheet loaded by RefreshDialog, and at last a key formed from the visit shop. For a shop key
    // S01 that is MENUSHEET_S01_1.
    QString sheetKey = ReadSlipSettings(ApplicationSetting()).MenuSheet;
    if (sheetKey.isEmpty())
      sheetKey = FMenuSheets.Count() > 0
                     ? FMenuSheets[0]->Key()
                     : QStringLiteral("MENUSHEET_%1_1").arg(GetComboKey(FComboVisitShop));
    TMenuSelector& selector = GetMenuSelector();
    selector.SetMenuSheetKey(sheetKey);
    selector.SetShopKey(FSearchOption.ShopKey());
    if (selector.Execute())
      for (const TSaleMenu* menu : selector.SelectedMenus()) keys->Add(menu->Key());
  }
  RefreshMenuList();
}

void TCustomerSearchDlg::ButtonDelMenuClick() {
  TStringList* keys = CurrentMenuKeys();
  const int line = FLBoxMenu->currentRow();
  // currentRow is -1 when no line is current, so a click without a selection does nothing.
  if (!keys || line < 0 || line >= keys->Count()) return;
  // Key and line go together at the same position. RefreshMenuList makes one line per key, and
  // deleting only one of the two would shift all later lines against their keys.
  keys->Delete(line);
  // takeItem removes the line from the widget but leaves its deletion to the caller.
  delete FLBoxMenu->takeItem(line);
}

// Refuses input by throwing an EValidationError with the message for the user; it does not return
// false. It only reads the controls and the menu keys, so the option is unchanged when it throws.
bool TCustomerSearchDlg::CheckInput() {
  const qint64 ageType = GetComboValue(FComboAgeType);
  if (ageType == astGeneration && GetComboKey(FComboGeneration).isEmpty())
    throw EValidationError(QStringLiteral("年代を選択してください"));
  // Equal ages pass, so 20 to 20 searches for a single age. StrictInt reads the edits here instead
  // of EditNumber, which would quietly turn an empty edit into its default.
  if (ageType == astRange && StrictInt(FEBoxEndAge, QStringLiteral("年齢")) <
                                 StrictInt(FEBoxStartAge, QStringLiteral("年齢")))
    throw EValidationError(QStringLiteral("年齢の指定が不正です"));
  const qint64 birthdayType = GetComboValue(FComboBirthdayType);
  // Month-and-day dates are compared within their carrier year, so a range over the turn of the
  // year, such as 20 December to 10 January, is refused.
  if ((birthdayType == bstFull || birthdayType == bstMonthDay) &&
      FDBoxBirthdayEnd->date() < FDBoxBirthdayStart->date())
    throw EValidationError(QStringLiteral("誕生日の指定が不正です"));
  const TVisitSearchType visitType = ChosenVisitType();
  // Without a visit condition the checks on the period, the boxes and the menus below are skipped,
  // as that group is disabled.
  if (visitType == vstNone) {
    if (GetComboValue(FComboTermType) == sttVisit)
      throw EValidationError(QStringLiteral("来店期間が指定されていません"));
    return true;
  }
  // The same day on both sides is allowed and means a period of one day.
  if (FDBoxVisitStart->date() > FDBoxVisitEnd->date())
    throw EValidationError(QStringLiteral("来店期間の指定が不正です"));
  if (!FCBoxVisitNew->isChecked() && !FCBoxVisitReturn->isChecked() &&
      !FCBoxVisitFixed->isChecked() && !FCBoxVisitFree->isChecked())
    throw EValidationError(QStringLiteral("顧客の種別が選択されていません"));
  if (!FCBoxVisitTech->isChecked() && !FCBoxVisitItem->isChecked())
    throw EValidationError(QStringLiteral("技術・店販どちらも選択されていません"));
  // The keys are already in the option, because the add and delete buttons work on it directly. A
  // menu type above smtNone needs at least one key.
  const TStringList* keys = CurrentMenuKeys();
  if (GetComboValue(FComboMenuType) > smtNone && (!keys || keys->Count() == 0))
    throw EValidationError(QStringLiteral("メニューまたはカテゴリが選択されていません"));
  return true;
}

// Writes the controls into the option, the reverse of ShowOption and ShowVisitOption. It repeats
// none of CheckInput's checks, so it counts on them having passed.
void TCustomerSearchDlg::ApplyDialog() {
  TCustomerSearchOption& option = FSearchOption;
  option.SetShopKey(GetComboKey(FComboShop));
  option.SetName(FEBoxName->text());
  option.SetSexuality(static_cast<qint8>(FComboSexuality->currentIndex() - 1));

  // Starts from a fresh parameter and fills only the fields of the chosen type, so no generation,
  // range or template of an earlier search remains beside the new one. The birthday below is
  // handled in the same way.
  TAgeSearchParam age;
  age.SearchType = static_cast<TAgeSearchType>(std::max<qint64>(0, GetComboValue(FComboAgeType)));
  if (age.SearchType == astGeneration) age.GenerationKey = GetComboKey(FComboGeneration);
  if (age.SearchType == astRange) {
    age.StartAge = EditNumber(FEBoxStartAge, 0);
    age.EndAge = EditNumber(FEBoxEndAge, 99);
  }
  if (age.SearchType == astTemplate)
    age.TemplateType =
        static_cast<TAgeTemplateType>(std::max<qint64>(0, GetComboValue(FComboAgeTemplateType)));
  option.SetAge(age);

  TBirthdaySearchParam birthday;
  birthday.SearchType =
      static_cast<TBirthdaySearchType>(std::max<qint64>(0, GetComboValue(FComboBirthdayType)));
  if (birthday.SearchType == bstFull) {
    birthday.StartDate = FromQDate(FDBoxBirthdayStart->date());
    birthday.EndDate = FromQDate(FDBoxBirthdayEnd->date());
  } else if (birthday.SearchType == bstMonth) {
    birthday.Month = static_cast<qint32>(GetComboValue(FComboBirthMonth));
  } else if (birthday.SearchType == bstMonthDay) {
    const QDate start = FDBoxBirthdayStart->date();
    const QDate end = FDBoxBirthdayEnd->date();
    // Packs month and day into one number, 15 April as 4 * 100 + 15 = 415, the form ShowOption
    // takes apart again. The carrier year is dropped.
    birthday.StartMonthDay = start.month() * 100 + start.day();
    birthday.EndMonthDay = end.month() * 100 + end.day();
  }
  option.SetBirthday(birthday);

  const std::pair<QComboBox*, TStringList*> keyed[] = {{FComboJob, &option.JobKeys()},
                                                       {FComboReason, &option.ReasonKeys()},
                                                       {FComboAccess, &option.AccessKeys()},
                                                       {FComboRank, &option.RankKeys()},
                                                       {FComboMemberType, &option.MemberTypeKeys()},
                                                       {FComboArea, &option.AreaKeys()}};
  // Each list is emptied first and then gets at most one key. With no choice made it stays empty,
  // which is how the option says that the condition is not set.
  for (const auto& [combo, keys] : keyed) {
    keys->Clear();
    const QString key = GetComboKey(combo);
    if (!key.isEmpty()) keys->Add(key);
  }

  TVisitSearchParam& visit = option.Visit();
  visit.SetSearchType(ChosenVisitType());
  // Without a visit condition only the type is written. The period, shop, staff, boxes and summary
  // keep their former values in the option, so the search type must be looked at before they are
  // used.
  if (visit.SearchType() == vstNone) return;
  visit.SetStartDate(FromQDate(FDBoxVisitStart->date()));
  visit.SetEndDate(FromQDate(FDBoxVisitEnd->date()));
  visit.SetShopKey(GetComboKey(FComboVisitShop));
  visit.SetStaffKey(GetComboKey(FComboVisitStaff));
  visit.SetStaffType(
      static_cast<TSearchStaffType>(std::max<qint64>(0, GetComboValue(FComboVisitStaffType))));
  TCustomerTypes types;
  if (FCBoxVisitNew->isChecked()) types.Include(ctNew);
  if (FCBoxVisitReturn->isChecked()) types.Include(ctReturn);
  if (FCBoxVisitFixed->isChecked()) types.Include(ctFixed);
  if (FCBoxVisitFree->isChecked()) types.Include(ctFree);
  visit.SetCustomerTypes(types);
  visit.SetIsTech(FCBoxVisitTech->isChecked());
  visit.SetIsItem(FCBoxVisitItem->isChecked());
  visit.SetMenuType(
      static_cast<TSearchMenuType>(std::max<qint64>(0, GetComboValue(FComboMenuType))));

  // Adds up the parameters of the chosen aggregate categories: two with 1 and 4 give 5. The loop
  // runs over the masters and not over the keys, so a key stored twice does not count twice and a
  // key whose master is gone adds nothing. For other menu types the sum is 0.
  qint32 aggregates = 0;
  if (visit.MenuType() == smtAggregate)
    for (const TMasterItem* item : FAggregateCategories)
      if (visit.AggregateKeys().IndexOf(item->Key()) >= 0)
        if (const auto* category = dynamic_cast<const TAggregateCategory*>(item))
          aggregates += category->Parameter();
  visit.SetAggregates(aggregates);

  TSummarySearchParam summary;
  summary.SalesType =
      static_cast<TSummarySalesType>(std::max<qint64>(0, GetComboValue(FComboSalesType)));
  summary.TermType =
      static_cast<TSummaryTermType>(std::max<qint64>(0, GetComboValue(FComboTermType)));
  // A disabled edit counts as 0 whatever text it still shows. This matters for reservations, where
  // RadioVisitClick has disabled the summary group but left its numbers standing.
  auto limit = [](const QLineEdit* AEdit) { return AEdit->isEnabled() ? EditNumber(AEdit) : 0; };
  summary.CountMin = limit(FEBoxCountMin);
  summary.CountMax = limit(FEBoxCountMax);
  summary.SalesMin = limit(FEBoxSalesMin);
  summary.SalesMax = limit(FEBoxSalesMax);
  option.SetSummary(summary);
}

}  // namespace pelok
