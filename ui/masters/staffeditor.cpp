/*
 * Builds and runs a tabbed dialog that edits one staff member through a private draft. SetStaff
 * copies the target into the draft; RefreshDialog then fills the pick lists and moves the draft
 * into the controls. Some handlers change the draft at once (contacts, hobbies, shop, birthday),
 * while the remaining controls are read back by ApplyDialog, whose input rules sit in CheckInput.
 * CommitTarget finally copies the draft over the target. Lists must be filled before values are
 * loaded, because the combos and check lists are set by key.
 */
#include "ui/masters/staffeditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/baselist.h"
#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/eras.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/common/birthdayinput.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/kanaedit.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

const QString StaffDateFormat = QStringLiteral("yyyy年M月d日");
// The picker's lowest date stands for "no date": it shows the special value text.
const QDate kNoDate(1900, 1, 1);

// The minimum date doubles as the empty state: Qt shows the special value text exactly when the
// date equals the minimum. Code that reads such an editor must therefore go through EditDate, or 1
// January 1900 would be taken for a real date.
QDateEdit* NewDateEdit(QWidget* AParent, const char* AName, const QString& AEmptyText) {
  auto* edit = new QDateEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setDisplayFormat(StaffDateFormat);
  edit->setMinimumDate(kNoDate);
  edit->setSpecialValueText(AEmptyText);
  edit->setCalendarPopup(true);
  return edit;
}

// A stored date of 10 or less is no date.
void LoadDate(QDateEdit* AEdit, TDateTime AValue) {
  // A stored 0 or 10 goes to kNoDate and shows the empty text; 11 or more is converted to a
  // calendar date.
  AEdit->setDate(AValue > 10 ? ToQDate(AValue) : kNoDate);
}

// The counterpart of LoadDate: the picker's lowest date comes back as 0, so an empty field is
// stored as 0 whatever small value it was loaded from.
TDateTime EditDate(const QDateEdit* AEdit) {
  return AEdit->date() <= kNoDate ? 0 : FromQDate(AEdit->date());
}

}  // namespace

// The box drives the date, so it is set first, and UpdateFormat runs last to bring the two into
// line. It has to be called by hand because the dialog connects it to clicked, which setChecked
// does not emit.
void TCheckedDate::Load(TDateTime AValue) {
  const QSignalBlocker block(Check);
  Check->setChecked(AValue > 10);
  Edit->setDate(AValue > 100 ? ToQDate(AValue) : kNoDate);
  UpdateFormat();
}

// An unticked box gives 0 whatever the picker holds, and so does a ticked one whose picker still
// stands at kNoDate.
TDateTime TCheckedDate::Value() const {
  return Check->isChecked() ? EditDate(Edit) : 0;
}

// Shared by Load and by a click on the box. A date already present is left alone while the box is
// ticked.
void TCheckedDate::UpdateFormat() {
  // A ticked box with no date yet starts from today.
  if (Check->isChecked() && Edit->date() <= kNoDate) Edit->setDate(ToQDate(Date()));
  // Unticking discards the date, so ticking again starts from today and not from the date shown
  // before.
  if (!Check->isChecked()) Edit->setDate(kNoDate);
}

// The draft exists from construction on, so the methods that dereference FDraft need no null
// check. SetStaff replaces it but never leaves it empty.
TStaffEditor::TStaffEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TStaff>()) {}

TStaffEditor::~TStaffEditor() = default;

// The target is written here and nowhere else in the class. Without a target nothing is copied,
// and the result stays in the draft.
void TStaffEditor::CommitTarget() {
  if (FStaff) FStaff->Assign(FDraft.get());
}

// May be called again for another staff member. Initialize has to come first, since the contact
// page used on the next line is created in CreateControls.
void TStaffEditor::SetStaff(TStaff* AValue) {
  Initialize();
  // LoadControls hands the contact grid the address of the draft's contacts. That draft is
  // destroyed two lines below, so the grid must let go of it before then; the next LoadControls
  // attaches the new one.
  FContactPage->Contacts->SetContacts(nullptr);
  FStaff = AValue;
  FDraft = std::make_unique<TStaff>();
  // A null target leaves a blank draft, which ApplyDialog later counts as modified.
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

// Creates all six pages up front, empty, then lets one builder fill each. The widgets get no data
// here: InitControls adds the fixed choices and RefreshDialog the lists and values.
void TStaffEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(560, 440);
  layout->addWidget(FPageMain, 1);
  // The object names and the captions below are parallel arrays in the order of TPage, so a new
  // page needs an entry in both, in the enum, in the loop bound and in the size of FPages.
  const char* names[] = {"SheetBasic",      "SheetContact", "SheetBusiness",
                         "SheetEmployment", "SheetDetail",  "SheetReserve"};
  const QString captions[] = {QStringLiteral("基本情報"), QStringLiteral("連絡先"),
                              QStringLiteral("業務管理"), QStringLiteral("雇用/勤怠管理"),
                              QStringLiteral("詳細"),     QStringLiteral("予約")};
  for (int i = 0; i < 6; ++i) {
    // Created without a parent because addTab takes ownership of the page.
    FPages[i] = new QWidget;
    FPages[i]->setObjectName(QString::fromLatin1(names[i]));
    FPageMain->addTab(FPages[i], captions[i]);
  }
  CreateBasicPage(FPages[pgBasic]);
  FContactPage = std::make_unique<TContactPage>(this, FPages[pgContact], false);
  CreateBusinessPage(FPages[pgBusiness]);
  CreateEmploymentPage(FPages[pgEmployment]);
  CreateDetailPage(FPages[pgDetail]);
  auto* reserve = new QFormLayout(FPages[pgReserve]);
  FMBoxComment = new QPlainTextEdit(FPages[pgReserve]);
  FMBoxComment->setObjectName(QStringLiteral("MBoxComment"));
  reserve->addRow(QStringLiteral("紹介文"), FMBoxComment);
  SetActiveControl(FEBoxFamilyName);
}

// Lays out the identity fields and connects them. The handlers rely on which Qt signal is used:
// some fire for changes made in code as well, others only for the user's own input.
void TStaffEditor::CreateBasicPage(QWidget* APage) {
  auto* grid = new QGridLayout(APage);
  FLabelID = new QLabel(APage);
  FLabelID->setObjectName(QStringLiteral("LabelID"));
  grid->addWidget(FLabelID, 0, 0, 1, 3);

  auto* groupName = new QGroupBox(QStringLiteral("名前"), APage);
  auto* names = new QGridLayout(groupName);
  FEBoxFamilyName = new TKanaEdit(groupName);
  FEBoxFamilyName->setObjectName(QStringLiteral("EBoxFamilyName"));
  FEBoxFirstName = new TKanaEdit(groupName);
  FEBoxFirstName->setObjectName(QStringLiteral("EBoxFirstName"));
  FEBoxKanaFamilyName = NewEdit(groupName, "EBoxKanaFamilyName");
  FEBoxKanaFirstName = NewEdit(groupName, "EBoxKanaFirstName");
  // The link to the reading field is also used by NameChange, which empties the reading when its
  // name is emptied.
  FEBoxFamilyName->SetKanaEdit(FEBoxKanaFamilyName);
  FEBoxFirstName->SetKanaEdit(FEBoxKanaFirstName);
  names->addWidget(FEBoxFamilyName, 0, 0);
  names->addWidget(FEBoxFirstName, 0, 1);
  names->addWidget(NewLabel(groupName, QStringLiteral("かな"), FEBoxKanaFamilyName), 1, 0, 1, 2);
  names->addWidget(FEBoxKanaFamilyName, 2, 0);
  names->addWidget(FEBoxKanaFirstName, 2, 1);
  grid->addWidget(groupName, 1, 0, 1, 3);

  auto* groupSex = new QGroupBox(QStringLiteral("性別"), APage);
  auto* sex = new QHBoxLayout(groupSex);
  FRadioSexuality = new QButtonGroup(this);
  const QString sexes[] = {QStringLiteral("男性"), QStringLiteral("女性")};
  // The button ids 0 and 1 are the stored values themselves: LoadControls finds the button by
  // Sexuality() and ApplyDialog saves checkedId(), which is -1 when neither is chosen.
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(sexes[i], groupSex);
    radio->setObjectName(QStringLiteral("RadioSexuality%1").arg(i));
    FRadioSexuality->addButton(radio, i);
    sex->addWidget(radio);
  }
  sex->addStretch(1);
  grid->addWidget(groupSex, 2, 0, 1, 3);

  TBirthdayControls birthday;
  QPushButton* clear = nullptr;
  QPushButton* check = nullptr;
  // Create hands back the birthday controls and both buttons through its arguments. The input
  // controls are kept as members; the buttons are connected below and looked up by object name in
  // InitControls.
  QGroupBox* groupBirth = TBirthdayControls::Create(APage, birthday, clear, check);
  FComboYearType = birthday.Era;
  FEBoxBirthYear = birthday.Year;
  FComboBirthMonth = birthday.Month;
  FComboBirthDay = birthday.Day;
  FCBoxEnabledBirthYear = birthday.Full;
  grid->addWidget(groupBirth, 3, 0, 1, 3);

  FCBoxFree = new QCheckBox(QStringLiteral("フリースタッフ"), APage);
  FCBoxFree->setObjectName(QStringLiteral("CBoxFree"));
  grid->addWidget(FCBoxFree, 4, 0, 1, 3);
  FEBoxShortName = NewEdit(APage, "EBoxShortName");
  grid->addWidget(NewLabel(APage, QStringLiteral("表示名"), FEBoxShortName), 5, 0);
  grid->addWidget(FEBoxShortName, 5, 1, 1, 2);
  FMBoxMemo = new QPlainTextEdit(APage);
  FMBoxMemo->setObjectName(QStringLiteral("MBoxMemo"));
  grid->addWidget(NewLabel(APage, QStringLiteral("備考"), FMBoxMemo), 6, 0, Qt::AlignTop);
  grid->addWidget(FMBoxMemo, 6, 1, 1, 2);
  grid->setColumnStretch(2, 1);

  // textChanged also fires for setText, so LoadControls has to block it while it fills in the
  // names.
  for (TKanaEdit* edit : {FEBoxFamilyName, FEBoxFirstName})
    connect(edit, &QLineEdit::textChanged, this, Guarded([this] { NameChange(); }));
  // textEdited fires for typing but not for setText. NameChange can therefore write the display
  // name without ending the link, while the first keystroke of the user ends it.
  connect(FEBoxShortName, &QLineEdit::textEdited, this,
          Guarded([this] { FIsSameShortName = false; }));
  // Enter moves along family name, first name, both readings, sex.
  QWidget* order[] = {FEBoxFamilyName, FEBoxFirstName, FEBoxKanaFamilyName, FEBoxKanaFirstName,
                      FRadioSexuality->button(0)};
  // Four steps for five widgets: each entry jumps to the next, and the last one, a radio button,
  // is a destination only. The cast to QLineEdit holds just for the first four.
  for (int i = 0; i < 4; ++i) {
    QWidget* next = order[i + 1];
    connect(static_cast<QLineEdit*>(order[i]), &QLineEdit::returnPressed, this,
            Guarded([next] { next->setFocus(); }));
  }
  // clicked is not emitted by setChecked, so loading a birthday does not change the draft's
  // birthday type through this handler.
  connect(FCBoxEnabledBirthYear, &QCheckBox::clicked, this,
          Guarded([this] { BirthYearCheckClick(); }));
  connect(clear, &QPushButton::clicked, this, Guarded([this] { ClearBirthday(); }));
  connect(check, &QPushButton::clicked, this, Guarded([this] { CheckBirthday(); }));
}

// Builds the business fields. Service check list and primary service combo form a pair: both are
// filled from FServiceList, and the code treats equal row numbers as the same service.
void TStaffEditor::CreateBusinessPage(QWidget* APage) {
  auto* form = new QFormLayout(APage);
  FComboStaffKind = NewCombo(APage, "ComboStaffKind", 160);
  FComboRank = NewCombo(APage, "ComboRank", 160);
  FEBoxPost = NewEdit(APage, "EBoxPost");
  FCBoxStylist = new QCheckBox(QStringLiteral("主担当になれる"), APage);
  FCBoxStylist->setObjectName(QStringLiteral("CBoxStylist"));
  FCLBoxService = new QListWidget(APage);
  FCLBoxService->setObjectName(QStringLiteral("CLBoxService"));
  FCLBoxService->setMaximumHeight(90);
  FComboPrimaryService = NewCombo(APage, "ComboPrimaryService", 160);
  FComboShop = NewCombo(APage, "ComboShop", 160);
  FCLBoxDisplayShop = new QListWidget(APage);
  FCLBoxDisplayShop->setObjectName(QStringLiteral("CLBoxDisplayShop"));
  FCLBoxDisplayShop->setMaximumHeight(90);
  FEBoxDefaultCapacity = NewEdit(APage, "EBoxDefaultCapacity", 64);
  // The pattern also accepts an empty text, which ApplyDialog stores as 0.
  FEBoxDefaultCapacity->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
  FEBoxDefaultCapacity->setAttribute(Qt::WA_InputMethodEnabled, false);
  form->addRow(QStringLiteral("業務種別"), FComboStaffKind);
  form->addRow(QStringLiteral("ランク"), FComboRank);
  form->addRow(QStringLiteral("役職名"), FEBoxPost);
  form->addRow(QString(), FCBoxStylist);
  form->addRow(QStringLiteral("来店種別"), FCLBoxService);
  form->addRow(QStringLiteral("標準の来店種別"), FComboPrimaryService);
  form->addRow(QStringLiteral("所属店舗"), FComboShop);
  form->addRow(QStringLiteral("表示店舗"), FCLBoxDisplayShop);
  form->addRow(QStringLiteral("標準の予約枠"), FEBoxDefaultCapacity);
  // activated reports a choice by the user, not a change made in code, so LoadControls calls
  // StaffKindChange itself after setting the combo.
  connect(FComboStaffKind, &QComboBox::activated, this, Guarded([this] { StaffKindChange(); }));
  connect(FComboShop, &QComboBox::activated, this, Guarded([this] { ShopChange(); }));
  // Unlike activated, itemChanged fires for check marks set in code too; LoadLists and
  // LoadControls block this list for that reason.
  connect(FCLBoxService, &QListWidget::itemChanged, this, Guarded([this] { ServiceItemChange(); }));
}

void TStaffEditor::CreateEmploymentPage(QWidget* APage) {
  auto* form = new QFormLayout(APage);
  FComboEmploymentKind = NewCombo(APage, "ComboEmploymentKind", 160);
  // The empty text is a single space because Qt treats an empty special value text as none and
  // would show the minimum date instead.
  FDBoxEntranceDate = NewDateEdit(APage, "DBoxEntranceDate", QStringLiteral(" "));
  FComboSubsidiary = NewCombo(APage, "ComboSubsidiary", 160);
  FComboEmploymentStatus = NewCombo(APage, "ComboEmploymentStatus", 160);
  FDBoxLeaveDate = NewDateEdit(APage, "DBoxLeaveDate", QStringLiteral(" "));
  // The label is kept as a member so that StatusChange can hide it together with its date.
  FLabelLeaveDate = NewLabel(APage, QStringLiteral("退社日"), FDBoxLeaveDate);
  FCBoxAttendanceCheckAuto = new QCheckBox(QStringLiteral("遅刻/早退を自動設定"), APage);
  FCBoxAttendanceCheckAuto->setObjectName(QStringLiteral("CBoxAttendanceCheckAuto"));
  // Creates box and picker inside the given TCheckedDate and returns them as one form row. Both
  // pairs behave alike through UpdateFormat, connected at the end of the page.
  auto newCheckedDate = [APage](TCheckedDate& ADate, const char* ACheck, const char* AEdit) {
    ADate.Check = new QCheckBox(APage);
    ADate.Check->setObjectName(QString::fromLatin1(ACheck));
    ADate.Edit = NewDateEdit(APage, AEdit, QStringLiteral("(未取得)"));
    return masteritem::Row({ADate.Check, ADate.Edit});
  };
  QHBoxLayout* license = newCheckedDate(FLicenseDate, "CBoxLicenseDate", "DBoxLicenseDate");
  QHBoxLayout* management =
      newCheckedDate(FManagementDate, "CBoxManagementDate", "DBoxManagementDate");
  FEBoxMyNumber = NewEdit(APage, "EBoxMyNumber", 160);
  FEBoxMyNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
  FEBoxMyNumber->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxEmploymentInsuranceCode = NewEdit(APage, "EBoxEmploymentInsuranceCode", 160);
  FEBoxEmploymentInsuranceCode->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxEmploymentInsuranceRate = NewEdit(APage, "EBoxEmploymentInsuranceRate", 80);
  FEBoxEmploymentInsuranceRate->setAttribute(Qt::WA_InputMethodEnabled, false);
  // The rate stays out of sight but still takes part: LoadControls fills it, CheckInput tests it
  // and ApplyDialog writes it back.
  FEBoxEmploymentInsuranceRate->hide();
  form->addRow(QStringLiteral("雇用形態"), FComboEmploymentKind);
  form->addRow(QStringLiteral("入社日"), FDBoxEntranceDate);
  form->addRow(QStringLiteral("所属会社"), FComboSubsidiary);
  form->addRow(QStringLiteral("雇用状態"), FComboEmploymentStatus);
  form->addRow(FLabelLeaveDate, FDBoxLeaveDate);
  form->addRow(QString(), FCBoxAttendanceCheckAuto);
  form->addRow(QStringLiteral("美容師免許の取得日"), license);
  form->addRow(QStringLiteral("管理美容師資格の取得日"), management);
  form->addRow(QStringLiteral("マイナンバー"), FEBoxMyNumber);
  form->addRow(QStringLiteral("雇用保険番号"), FEBoxEmploymentInsuranceCode);
  form->addRow(FEBoxEmploymentInsuranceRate);
  connect(FComboEmploymentStatus, &QComboBox::activated, this, Guarded([this] { StatusChange(); }));
  // The lambda captures a pointer to a member of this dialog, which stays valid as long as the
  // connection's receiver.
  for (TCheckedDate* date : {&FLicenseDate, &FManagementDate})
    connect(date->Check, &QCheckBox::clicked, this, Guarded([date] { date->UpdateFormat(); }));
}

// The hobby buttons change the draft's key list directly and then rebuild the visible list, so
// ApplyDialog has nothing to collect for hobbies.
void TStaffEditor::CreateDetailPage(QWidget* APage) {
  auto* form = new QFormLayout(APage);
  FComboBlood = NewCombo(APage, "ComboBlood", 120);
  FComboHomeState = NewCombo(APage, "ComboHomeState", 160);
  FLBoxHobby = new QListWidget(APage);
  FLBoxHobby->setObjectName(QStringLiteral("LBoxHobby"));
  FButtonAddHobby = new QPushButton(APage);
  FButtonAddHobby->setObjectName(QStringLiteral("ButtonAddHobby"));
  FButtonAddHobby->setToolTip(QStringLiteral("追加"));
  FButtonDelHobby = new QPushButton(APage);
  FButtonDelHobby->setObjectName(QStringLiteral("ButtonDelHobby"));
  FButtonDelHobby->setToolTip(QStringLiteral("削除"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FButtonAddHobby);
  buttons->addWidget(FButtonDelHobby);
  buttons->addStretch(1);
  auto* hobby = new QHBoxLayout;
  hobby->addWidget(FLBoxHobby, 1);
  hobby->addLayout(buttons);
  form->addRow(QStringLiteral("血液型"), FComboBlood);
  form->addRow(QStringLiteral("出身"), FComboHomeState);
  form->addRow(QStringLiteral("趣味・興味"), hobby);
  connect(FButtonAddHobby, &QPushButton::clicked, this, Guarded([this] { AddHobby(); }));
  connect(FButtonDelHobby, &QPushButton::clicked, this, Guarded([this] { DeleteHobby(); }));
}

// Adds the choices that come from enums and do not depend on the database. RefreshDialog leaves
// them alone and refills only the year types and the master lists.
void TStaffEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  FEBoxBirthYear->clear();
  FContactPage->Init();
  // The two birthday buttons were not kept as members, so they are found by object name. The loop
  // uses the results unchecked: the names must match those given in TBirthdayControls::Create.
  const std::pair<QPushButton*, const char*> icons[] = {
      {findChild<QPushButton*>(QStringLiteral("ButtonClearBirthday")), "close"},
      {findChild<QPushButton*>(QStringLiteral("ButtonCheckBirthday")), "checkmark"},
      {FButtonAddHobby, "plus"},
      {FButtonDelHobby, "close"}};
  for (const auto& [button, name] : icons) {
    button->setIcon(NamedIcon(QString::fromLatin1(name)));
  }
  // Each entry carries its enum value as data, which SetComboValue and GetComboValue work with.
  // The loops need the enum values to be consecutive between their end points.
  for (int b = int(btUnknown); b <= int(btAB); ++b)
    AddPickValue(FComboBlood, GetBloodTypeCaption(TBloodType(b)), b);
  for (int k = int(ekEmployer); k <= int(ekPart); ++k)
    AddPickValue(FComboEmploymentKind, GetEmploymentKindCaption(TEmploymentKind(k)), k);
  for (int k = int(skManagement); k <= int(skClerical); ++k)
    AddPickValue(FComboStaffKind, GetStaffKindCaption(TStaffKind(k)), k);
  for (int s = 0; s < EmploymentStatusCount; ++s)
    AddPickValue(FComboEmploymentStatus, GetEmploymentStatusCaption(TEmploymentStatus(s)), s);
}

// The order matters: the calendar setting and the lists come before LoadControls, which can select
// only what the combos already hold. The page is chosen last, once the visibility of the reserve
// tab is settled.
void TStaffEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  const TDateSettings dates = ReadDateSettings(LocalSetting());
  FUseJpYear = dates.UseJpYearForBirthday;
  FComboYearType->clear();
  if (FUseJpYear) {
    const TStringList& eras = JpEraList();
    for (int i = 0; i < eras.Count(); ++i) AddPickValue(FComboYearType, eras.ValueFromIndex(i), i);
    // The combo needs a valid row, so a negative result for the default era falls back to row 0,
    // the first era.
    FComboYearType->setCurrentIndex(std::max(FindJpEra(dates.DefaultBirthdayYearType), 0));
  } else {
    // Without Japanese years there is one fixed entry. It still carries an index into the era
    // list, so the year type combo holds the same kind of value in both modes.
    AddPickValue(FComboYearType, QStringLiteral("西暦"), FindJpEra(QStringLiteral("A")));
    FComboYearType->setCurrentIndex(0);
  }
  LoadLists();
  FPageMain->setTabVisible(pgReserve, ReadVeskSettings(ApplicationSetting()).Enabled);
  LoadControls();
  // Nothing in the class resets the index after use, so a caller that wants a certain page sets it
  // before each run.
  FPageMain->setCurrentIndex(FInitialPageIndex);
}

// Reads the master data and refills every control that depends on it. The lists stay in members
// because RefreshHobbies searches FHobbyList later on.
void TStaffEditor::LoadLists() {
  TPelokDatabase& db = Database();
  db.LoadMasters(QStringLiteral("SERVICE"), FServiceList, 0);
  db.LoadMasters(QStringLiteral("STAFFRANK"), FRankList, 0);
  db.LoadMasters(QStringLiteral("HOBBY"), FHobbyList, 0);
  db.LoadMasters(QStringLiteral("SUBSIDIARY"), FSubsidiaryList, 0);
  db.LoadSysMasters(QStringLiteral("STATE"), FStateList, 0);
  db.LoadShops(FShopList, false);
  // Filling the list and adding check boxes would otherwise reach ServiceItemChange, which could
  // choose a primary service on its own.
  const QSignalBlocker blockService(FCLBoxService);
  masteritem::FillMasterCombo(FComboRank, FRankList, true);
  // Filled with false, unlike the other master combos: row 0 must be a real service so that combo
  // rows and the rows of FCLBoxService line up. For rank, subsidiary and home state ApplyDialog
  // reads row 0 as no choice.
  masteritem::FillMasterCombo(FComboPrimaryService, FServiceList, false);
  masteritem::FillMasterCombo(FComboSubsidiary, FSubsidiaryList, true);
  masteritem::FillMasterCombo(FComboHomeState, FStateList, true);
  masteritem::FillMasterCombo(FContactPage->State, FStateList, true);
  TStringList services;
  TBaseList<TMasterItem>::Attach(FServiceList, services);
  AssignPickList(FCLBoxService, services);
  MakeCheckList(FCLBoxService);
  TStringList shops;
  // The extra first entry stands for no shop, which is why ShopChange, CheckInput and ApplyDialog
  // accept a shop only from row 1 on.
  TBaseList<TShop>::Attach(FShopList, shops, masteritem::kNotSelected);
  AssignPickList(FComboShop, shops);
  // The list is emptied and attached again without that extra entry, because the display shops are
  // check boxes and need no row for no choice.
  shops.Clear();
  TBaseList<TShop>::Attach(FShopList, shops);
  AssignPickList(FCLBoxDisplayShop, shops);
  MakeCheckList(FCLBoxDisplayShop);
}

// Moves the draft into the controls. Setting combos in code does not emit activated, so the
// dependent states are brought up to date by explicit calls to StatusChange and StaffKindChange.
void TStaffEditor::LoadControls() {
  TStaff& staff = *FDraft;
  {
    // Unblocked, each setText would run NameChange with one name new and the other still old, and
    // could overwrite the display name or clear a reading. The title is therefore set by hand
    // afterwards.
    const QSignalBlocker blockFamily(FEBoxFamilyName);
    const QSignalBlocker blockFirst(FEBoxFirstName);
    FEBoxFamilyName->setText(staff.FamilyName());
    FEBoxFirstName->setText(staff.FirstName());
  }
  ShowNameAsTitle(staff.FamilyName(), staff.FirstName());
  // The number is padded to six places: 42 appears with four spaces in front.
  FLabelID->setText(QStringLiteral("ID : %1").arg(staff.ID(), 6));
  FEBoxKanaFamilyName->setText(staff.KanaFamilyName());
  FEBoxKanaFirstName->setText(staff.KanaFirstName());
  if (QAbstractButton* radio = FRadioSexuality->button(staff.Sexuality())) {
    radio->setChecked(true);
  } else {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared. Otherwise a person without a stored sex would show the choice of the
    // one loaded before.
    FRadioSexuality->setExclusive(false);
    for (QAbstractButton* button : FRadioSexuality->buttons()) button->setChecked(false);
    FRadioSexuality->setExclusive(true);
  }
  LoadBirthday();
  FCBoxFree->setChecked(staff.IsFree());
  FEBoxShortName->setText(staff.ShortName());
  FMBoxMemo->setPlainText(staff.Memo());

  FContactPage->LoadAddress(staff.Address());
  // The grid gets the draft's own contacts, not a copy handed back later; SetStaff has to detach
  // it before the draft goes.
  FContactPage->Contacts->SetContacts(&staff.Contacts());

  SetComboValue(FComboStaffKind, staff.StaffKind());
  SetComboKey(FComboRank, staff.RankKey());
  FEBoxPost->setText(staff.Post());
  FCBoxStylist->setChecked(staff.IsStylist());
  {
    // ServiceItemChange must not run here: the primary service combo is set only after this block,
    // and the handler would react to its earlier state.
    const QSignalBlocker block(FCLBoxService);
    CheckListKeys(FCLBoxService, staff.ServiceKeys());
  }
  SetComboKey(FComboPrimaryService, staff.PrimaryServiceKey());
  SetComboKey(FComboShop, staff.ShopKey());
  // Remembers which shop the display list currently reflects; ShopChange compares with it and
  // replaces it.
  FShownShopKey = staff.ShopKey();
  CheckListKeys(FCLBoxDisplayShop, staff.DisplayShopKeys());
  FEBoxDefaultCapacity->setText(QString::number(staff.DefaultCapacity()));

  SetComboValue(FComboEmploymentKind, staff.EmploymentKind());
  LoadDate(FDBoxEntranceDate, staff.EntranceDate());
  SetComboKey(FComboSubsidiary, staff.SubsidiaryKey());
  SetComboValue(FComboEmploymentStatus, staff.Status());
  LoadDate(FDBoxLeaveDate, staff.LeaveDate());
  StatusChange();
  FCBoxAttendanceCheckAuto->setChecked(staff.AttendanceCheckMode() == acmAuto);
  FLicenseDate.Load(staff.LicenseDate());
  FManagementDate.Load(staff.ManagementDate());
  FEBoxMyNumber->setText(staff.MyNumber());
  FEBoxEmploymentInsuranceCode->setText(staff.EmploymentInsuranceCode());
  // The format gives at least three and at most five decimals, so 0.5 reads 0.500.
  FEBoxEmploymentInsuranceRate->setText(
      FormatFloat(QStringLiteral("0.000##"), staff.EmploymentInsuranceRate()));

  SetComboValue(FComboBlood, staff.BloodType());
  SetComboKey(FComboHomeState, staff.HomeStateKey());
  RefreshHobbies();
  FMBoxComment->setPlainText(staff.Comment());

  // The display name follows the names as long as it is blank or equal to the full name. One that
  // differs was chosen separately and is left alone by NameChange.
  FIsSameShortName = staff.ShortName().isEmpty() || staff.ShortName() == staff.Name();
  if (staff.DefaultImageKey().isEmpty())
    AttachDialogPicture(FImageIcon, QStringLiteral("ios-contact-outline"));
  StaffKindChange();
}

// Gathers the member pointers into the helper structure used to load, apply and clear. The values
// are positional: era, year, month, day, then the box for a full date.
TBirthdayControls TStaffEditor::BirthdayControls() const {
  return {FComboYearType, FEBoxBirthYear, FComboBirthMonth, FComboBirthDay, FCBoxEnabledBirthYear};
}

// The year can be edited only for a full date in a writable dialog. The era needs Japanese years
// as well, since the combo has a single entry without them.
void TStaffEditor::LoadBirthday() {
  BirthdayControls().Load(FDraft->Birthday(), FUseJpYear);
  const bool full = FCBoxEnabledBirthYear->isChecked() && !ReadOnly();
  FEBoxBirthYear->setEnabled(full);
  FComboYearType->setEnabled(full && FUseJpYear);
}

// Converts the draft's birthday at once, between a full date and one without a year. A blank
// birthday has no date to convert and stays blank; the year fields are switched in either case.
void TStaffEditor::BirthYearCheckClick() {
  const bool full = FCBoxEnabledBirthYear->isChecked();
  TBirthday& birthday = FDraft->Birthday();
  if (birthday.BirthdayType() != btBlank) {
    try {
      birthday.SetBirthdayType(full ? btFull : btYearUnknown);
    } catch (const EInvalidDate&) {
      // 29 February keeps its year; OK reads the controls again.
    }
  }
  FEBoxBirthYear->setEnabled(full && !ReadOnly());
  FComboYearType->setEnabled(full && FUseJpYear && !ReadOnly());
}

void TStaffEditor::ApplyBirthday() {
  BirthdayControls().Apply(FDraft->Birthday(), QStringLiteral("誕生日"));
}

// Both sides have to be cleared: BirthYearCheckClick looks at the type in the draft, while
// ApplyBirthday reads the controls and would bring an old date back.
void TStaffEditor::ClearBirthday() {
  FDraft->Birthday().SetBirthdayType(btBlank);
  BirthdayControls().Clear();
}

// Writes to the draft, not to the target, so checking commits nothing. If the input is rejected,
// the exception leaves before the message is shown.
void TStaffEditor::CheckBirthday() {
  ApplyBirthday();
  MessageBoxes().ShowMessage(BirthdayCheckText(FDraft->Birthday(), QStringLiteral("\r\n")));
}

void TStaffEditor::ShowNameAsTitle(const QString& AFamily, const QString& AFirst) {
  // A member without a name yet is a new one: the title says so rather than nothing.
  setWindowTitle(AFamily.isEmpty() && AFirst.isEmpty() ? QStringLiteral("新しいスタッフ")
                                                       : AFamily + QStringLiteral(" ") + AFirst);
}

// Runs on each change of either name. While the link holds, 山田 and 太郎 give the display name 山田 太郎;
// after the user has typed into that field it is no longer touched.
void TStaffEditor::NameChange() {
  const QString family = FEBoxFamilyName->text();
  const QString first = FEBoxFirstName->text();
  const QString name = family + QStringLiteral(" ") + first;
  ShowNameAsTitle(family, first);
  if (FIsSameShortName) FEBoxShortName->setText(name);
  // sender() tells which of the two edits changed, so emptying the first name clears only its own
  // reading. Outside a signal it is null and this step is skipped.
  auto* edit = qobject_cast<TKanaEdit*>(sender());
  if (edit && edit->text().isEmpty() && edit->KanaEdit()) edit->KanaEdit()->clear();
}

// Rank, main stylist mark and services can be edited for technical staff only. The controls are
// disabled, not cleared, and ApplyDialog still saves what they hold.
void TStaffEditor::StaffKindChange() {
  const bool technical = GetComboValue(FComboStaffKind) == skTechnical && !ReadOnly();
  for (QWidget* widget : std::initializer_list<QWidget*>{FComboRank, FCBoxStylist, FCLBoxService,
                                                         FComboPrimaryService})
    widget->setEnabled(technical);
}

// Moves the display shops along with the home shop. With A as home, A and B ticked and C chosen, A
// is removed and C added, leaving B and C ticked.
void TStaffEditor::ShopChange() {
  const QString shopKey = FComboShop->currentIndex() > 0 ? GetComboKey(FComboShop) : QString();
  // Choosing the same shop again must change nothing, or a tick the user took off the home shop
  // would come back.
  if (shopKey == FShownShopKey) return;
  TStringList& display = FDraft->DisplayShopKeys();
  // Ticks made by hand exist only in the control until now, so they are fetched first; otherwise
  // the CheckListKeys call below would undo them.
  display.SetCommaText(GetCheckedKeys(FCLBoxDisplayShop));
  // -1 covers both having no previous shop and one whose tick the user had already removed.
  const int old = FShownShopKey.isEmpty() ? -1 : display.IndexOf(FShownShopKey);
  if (old >= 0) display.Delete(old);
  FShownShopKey = shopKey;
  FDraft->SetShopKey(shopKey);
  if (!shopKey.isEmpty() && display.IndexOf(shopKey) < 0) display.Add(shopKey);
  CheckListKeys(FCLBoxDisplayShop, display);
}

// Suggests a primary service: with none chosen yet, the first ticked row is taken. An existing
// choice is never replaced, even when its tick is removed; CheckInput reports that case for
// technical staff.
void TStaffEditor::ServiceItemChange() {
  if (FComboPrimaryService->currentIndex() >= 0) return;
  for (int row = 0; row < FCLBoxService->count(); ++row)
    if (FCLBoxService->item(row)->checkState() == Qt::Checked) {
      FComboPrimaryService->setCurrentIndex(row);
      return;
    }
}

// Only visibility changes. The date stays in the hidden picker and reappears if the status is set
// back before OK.
void TStaffEditor::StatusChange() {
  const bool leaved = GetComboValue(FComboEmploymentStatus) == esLeaved;
  FLabelLeaveDate->setVisible(leaved);
  FDBoxLeaveDate->setVisible(leaved);
}

// Rebuilds the list from the draft's keys. A key that is not found in FHobbyList gets no row but
// remains in the draft.
void TStaffEditor::RefreshHobbies() {
  FLBoxHobby->clear();
  const TStringList& keys = FDraft->HobbyKeys();
  for (int i = 0; i < keys.Count(); ++i) {
    TMasterItem* hobby = TBaseList<TMasterItem>::Find(FHobbyList, keys.Strings(i));
    if (!hobby) continue;
    auto* item = new QListWidgetItem(hobby->Name(), FLBoxHobby);
    // Because such keys are skipped, a row number need not equal the position in HobbyKeys.
    // DeleteHobby therefore identifies the hobby by the key stored here.
    item->setData(kPickKeyRole, keys.Strings(i));
  }
}

void TStaffEditor::AddHobby() {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("HOBBY"));
  dialog.SetMultiSelect(true);
  // The selection dialog is obtained through a getter and set up for each use, so keys left from
  // an earlier selection are removed first.
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute()) return;
  for (TMasterItem* item : dialog.Selected()) FDraft->HobbyKeys().Add(item->Key());
  RefreshHobbies();
}

void TStaffEditor::DeleteHobby() {
  QListWidgetItem* item = FLBoxHobby->currentItem();
  if (!item) return;
  const int index = FDraft->HobbyKeys().IndexOf(item->data(kPickKeyRole).toString());
  if (index >= 0) FDraft->HobbyKeys().Delete(index);
  RefreshHobbies();
}

// Reports a problem by throwing EValidationError with the message for the user; the return value
// is true whenever it returns. The first failing rule ends the check.
bool TStaffEditor::CheckInput() {
  if (FEBoxFamilyName->text().isEmpty())
    throw EValidationError(QStringLiteral("名前を入力してください"));
  // Shop and primary service are required for technical staff only, the same kind for which
  // StaffKindChange enables the service controls.
  if (GetComboValue(FComboStaffKind) == skTechnical) {
    if (FComboShop->currentIndex() <= 0)
      throw EValidationError(QStringLiteral("所属店舗を選択してください"));
    const int primary = FComboPrimaryService->currentIndex();
    if (primary < 0) throw EValidationError(QStringLiteral("標準の来店種別を選択してください"));
    // Works because both controls list the services in the same order: combo row 2 is the item in
    // list row 2. The row is compared with the count first, so item() is not asked for a row that
    // does not exist.
    if (primary >= FCLBoxService->count() ||
        FCLBoxService->item(primary)->checkState() != Qt::Checked)
      throw EValidationError(QStringLiteral("標準の来店種別にチェックが入っていません"));
  }
  double rate = 0;
  if (!TryStrToFloat(FEBoxEmploymentInsuranceRate->text(), rate))
    throw EValidationError(QStringLiteral("雇用保険料率には数値を入力してください"));
  if (GetComboValue(FComboEmploymentStatus) == esLeaved && EditDate(FDBoxLeaveDate) <= 10) {
    // An empty picker reads as 0 and fails the test. Today is filled in as a proposal before the
    // message, so a second OK passes unless the user changes the date again.
    FDBoxLeaveDate->setDate(ToQDate(Date()));
    throw EValidationError(QStringLiteral("雇用状態を退職にする場合は、退社日を入力してください"));
  }
  return true;
}

// Collects the controls into the draft; the target stays untouched until CommitTarget.
// ApplyBirthday can throw partway, leaving a draft with some fields already set, which the next
// attempt simply writes again.
void TStaffEditor::ApplyDialog() {
  TStaff& staff = *FDraft;
  staff.SetIsFree(FCBoxFree->isChecked());
  staff.SetFamilyName(FEBoxFamilyName->text());
  staff.SetFirstName(FEBoxFirstName->text());
  staff.SetKanaFamilyName(FEBoxKanaFamilyName->text());
  staff.SetKanaFirstName(FEBoxKanaFirstName->text());
  staff.SetShortName(FEBoxShortName->text());
  staff.SetSexuality(qint8(FRadioSexuality->checkedId()));
  ApplyBirthday();
  FContactPage->ApplyAddress(staff.Address());
  staff.SetRankKey(FComboRank->currentIndex() > 0 ? GetComboKey(FComboRank) : QString());
  // A negative value, meaning no choice, is raised to 0 before the cast to the enum.
  staff.SetBloodType(TBloodType(std::max<qint64>(GetComboValue(FComboBlood), 0)));
  staff.SetHomeStateKey(FComboHomeState->currentIndex() > 0 ? GetComboKey(FComboHomeState)
                                                            : QString());
  staff.SetShopKey(FComboShop->currentIndex() > 0 ? GetComboKey(FComboShop) : QString());
  staff.SetPrimaryServiceKey(GetComboKey(FComboPrimaryService));
  // Without a selection the draft keeps its present kind instead of receiving an invalid enum
  // value; staff kind and status below follow the same rule.
  if (GetComboValue(FComboEmploymentKind) >= 0)
    staff.SetEmploymentKind(TEmploymentKind(GetComboValue(FComboEmploymentKind)));
  if (GetComboValue(FComboStaffKind) >= 0)
    staff.SetStaffKind(TStaffKind(GetComboValue(FComboStaffKind)));
  staff.SetIsStylist(FCBoxStylist->isChecked());
  staff.SetPost(FEBoxPost->text());
  staff.SetEntranceDate(EditDate(FDBoxEntranceDate));
  const qint64 status = GetComboValue(FComboEmploymentStatus);
  if (status >= 0) staff.SetStatus(TEmploymentStatus(status));
  // The picker is hidden for any other status, so a leave date already stored is kept rather than
  // overwritten.
  if (status == esLeaved) staff.SetLeaveDate(EditDate(FDBoxLeaveDate));
  staff.SetAttendanceCheckMode(FCBoxAttendanceCheckAuto->isChecked() ? acmAuto : acmManual);
  staff.UpdateContactName();
  staff.ServiceKeys().SetCommaText(GetCheckedKeys(FCLBoxService));
  staff.DisplayShopKeys().SetCommaText(GetCheckedKeys(FCLBoxDisplayShop));
  staff.SetMemo(FMBoxMemo->toPlainText());
  staff.SetMyNumber(FEBoxMyNumber->text());
  staff.SetEmploymentInsuranceCode(FEBoxEmploymentInsuranceCode->text());
  double rate = staff.EmploymentInsuranceRate();
  if (TryStrToFloat(FEBoxEmploymentInsuranceRate->text(), rate))
    staff.SetEmploymentInsuranceRate(rate);
  staff.SetSubsidiaryKey(FComboSubsidiary->currentIndex() > 0 ? GetComboKey(FComboSubsidiary)
                                                              : QString());
  bool ok = false;
  // An empty text, or digits too large for an int, make the conversion fail and are stored as 0:
  // 12 gives 12, 99999999999 gives 0.
  const int capacity = FEBoxDefaultCapacity->text().toInt(&ok);
  staff.SetDefaultCapacity(ok ? capacity : 0);
  staff.SetComment(FMBoxComment->toPlainText());
  staff.SetLicenseDate(FLicenseDate.Value());
  staff.SetManagementDate(FManagementDate.Value());
  // Has to stay last, as it compares the finished draft with the target. Edits that were undone
  // count as no change, and a missing target always counts as modified.
  SetModified(!FStaff || !staff.Equals(FStaff));
}

// The base class goes first, and the parts needed for browsing are enabled again after it; in the
// other order its work could undo theirs.
void TStaffEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // A read-only staff member can still be browsed: pages, contact rows and hobbies.
  auto enable = [this](QWidget* AWidget) { EnableWithParents(AWidget, this); };
  enable(FPageMain->tabBar());
  for (int i = 0; i < FPageMain->count(); ++i) enable(FPageMain->widget(i));
  enable(FContactPage->Grid);
  enable(FLBoxHobby);
  // The grid was just enabled for browsing, so the contact page is told separately whether its
  // contents may be edited.
  FContactPage->SetReadOnly(ReadOnly());
}

// The dialog comes from the shared holder, so values of an earlier run may still be in its
// members. SetStaff must be called before each Execute to replace the draft and clear Modified.
TStaffEditor& GetStaffEditor() {
  return DialogHolder().Get<TStaffEditor>();
}

}  // namespace pelok
