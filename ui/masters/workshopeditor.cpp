/*
 * Edits a course with its schedule days, students, tutors and request data, and holds the
 * functions that add, edit and delete one in the database. The dialog works on a draft: the list
 * buttons change the draft at once and refill the grids, while the plain fields are read only in
 * ApplyDialog. CommitTarget copies the draft to the caller's course, which is the object that gets
 * saved. Grid rows hold pointers to the draft's own entries, so every change of a list must be
 * followed by a refresh of its grid. Days and tutors appear in each other's grids, and a change to
 * one therefore refreshes both.
 */
#include "ui/masters/workshopeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/workshopscheduleeditor.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/keyfilter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/tiles.h"

// Filled cell by cell: the course's schedule days and staff, a few rows read with the course.
namespace pelok {

namespace {

// The icon column also holds the day's key as text and the day itself as its object, which the
// edit and delete buttons use to find it.
enum TWsScheduleColumn : int { wsscIcon, wsscDate, wsscKind, wsscTutors, wsscTimes };

// The position in this table is the index in the status combo box. InitControls fills the box in
// this order, and RefreshAdmin and ApplyDialog translate through it, each with the length 4
// written out, so a new state has to be entered there too.
const TWorkShopRequestStatus kWsRequestStates[] = {wsrsNotRequest, wsrsRequesting, wsrsCompleted,
                                                   wsrsRequestFail};

QDateEdit* NewWsDateEdit(QWidget* AParent, const char* AName) {
  auto* edit = new QDateEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  return edit;
}

}  // namespace

TWorkShopEditor::TWorkShopEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TWorkShop>()) {}

// The callbacks capture this, but the grids are child widgets and are destroyed later, by the
// QWidget base, when the members of this class are already gone. Detaching them first keeps a late
// paint or click from reaching a half-destroyed editor. The null test covers an editor whose
// controls were never created.
TWorkShopEditor::~TWorkShopEditor() {
  for (TExGrid* grid : {FScheduleGrid, FStudentGrid, FTutorGrid}) {
    if (!grid) continue;
    grid->OnGetCellParam = nullptr;
    grid->OnDblClick = nullptr;
  }
}

void TWorkShopEditor::CommitTarget() {
  if (FWorkShop) FWorkShop->Assign(FDraft.get());
}

// A fresh draft replaces the old one, so nothing of the previous course can remain, and null
// leaves an empty course to edit. The caller's object is only pointed to and must outlive the run.
// Modified is cleared last, once the draft is complete.
void TWorkShopEditor::SetWorkShop(TWorkShop* AValue) {
  Initialize();
  FWorkShop = AValue;
  FDraft = std::make_unique<TWorkShop>();
  if (AValue) FDraft->Assign(AValue);
  FDraft->Update();
  SetModified(false);
}

void TWorkShopEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  auto* panelMain = new QWidget(ClientArea());
  auto* mainLayout = new QVBoxLayout(panelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panelMain, 1);

  auto* panelMainTop = new QWidget(panelMain);
  panelMainTop->setObjectName(QStringLiteral("PanelMainTop"));
  auto* top = new QGridLayout(panelMainTop);
  top->setContentsMargins(0, 0, 0, 0);
  FEBoxName = NewEdit(panelMainTop, QStringLiteral("EBoxName"));
  FEBoxShortName = NewEdit(panelMainTop, QStringLiteral("EBoxShortName"), 120);
  FEBoxYear = NewEdit(panelMainTop, QStringLiteral("EBoxYear"), 70);
  // Only digits can be typed, but the field may still be empty; CheckInput and ApplyDialog deal
  // with that.
  AllowOnlyChars(FEBoxYear, QStringLiteral("0123456789"));
  FComboPlace = NewCombo(panelMainTop, QStringLiteral("ComboPlace"), 200);
  // The place is free text; the shop names that RefreshDialog puts in the list are only
  // suggestions.
  FComboPlace->setEditable(true);
  FEBoxMemo = NewEdit(panelMainTop, QStringLiteral("EBoxMemo"));
  FComboTrainingKind = NewCombo(panelMainTop, QStringLiteral("ComboTrainingKind"));
  // The box is never shown. RefreshDialog sets it, but ApplyDialog takes the kind from the draft's
  // schedule through GetMainTrainingKind and does not read it.
  FComboTrainingKind->setVisible(false);
  auto* label1 = new QLabel(QStringLiteral("場所"), panelMainTop);
  label1->setObjectName(QStringLiteral("Label1"));
  top->addWidget(new QLabel(QStringLiteral("名称"), panelMainTop), 0, 0);
  top->addWidget(FEBoxName, 0, 1, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("年度"), panelMainTop), 0, 4);
  top->addWidget(FEBoxYear, 0, 5);
  top->addWidget(new QLabel(QStringLiteral("略称"), panelMainTop), 1, 0);
  top->addWidget(FEBoxShortName, 1, 1);
  top->addWidget(label1, 1, 2);
  top->addWidget(FComboPlace, 1, 3, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("備考"), panelMainTop), 2, 0);
  top->addWidget(FEBoxMemo, 2, 1, 1, 5);
  top->setColumnStretch(3, 1);
  mainLayout->addWidget(panelMainTop);

  auto* pageRow = new QHBoxLayout;
  FPageMain = new QTabWidget(panelMain);
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(560, 320);
  pageRow->addWidget(FPageMain, 1);
  mainLayout->addLayout(pageRow, 1);

  // Builds a page with a grid and an info line below it, and hands both back through the reference
  // parameters. The sheet is returned because the handlers recognise the current page by comparing
  // these pointers. It starts without a parent; addTab makes the tab widget its owner.
  auto addGridSheet = [this](const char* AName, const QString& ACaption, const char* AGridName,
                             TExGrid*& AGrid, QLabel*& AInfo) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(AName));
    FPageMain->addTab(sheet, ACaption);
    auto* sheetLayout = new QVBoxLayout(sheet);
    AGrid = new TExGrid(sheet);
    AGrid->setObjectName(QString::fromLatin1(AGridName));
    sheetLayout->addWidget(AGrid, 1);
    AInfo = new QLabel(sheet);
    sheetLayout->addWidget(AInfo);
    return sheet;
  };
  FSheetSchedule = addGridSheet("SheetSchedule", QStringLiteral("日程"), "ScheduleGrid",
                                FScheduleGrid, FLabelScheduleInfo);
  FLabelScheduleInfo->setObjectName(QStringLiteral("LabelScheduleInfo"));
  FSheetStudent = addGridSheet("SheetStudent", QStringLiteral("受講者"), "StudentGrid",
                               FStudentGrid, FLabelStudentInfo);
  FLabelStudentInfo->setObjectName(QStringLiteral("LabelStudentInfo"));
  FSheetTutor =
      addGridSheet("SheetTutor", QStringLiteral("講師"), "TutorGrid", FTutorGrid, FLabelTutorInfo);
  FLabelTutorInfo->setObjectName(QStringLiteral("LabelTutorInfo"));

  // The page is built for everyone, and RefreshDialog hides its tab unless the settings name an
  // administrator. The fields are filled and read back either way.
  FSheetAdmin = new QWidget;
  FSheetAdmin->setObjectName(QStringLiteral("SheetAdmin"));
  FPageMain->addTab(FSheetAdmin, QStringLiteral("管理情報"));
  auto* admin = new QGridLayout(FSheetAdmin);
  FComboRequestStatus = NewCombo(FSheetAdmin, QStringLiteral("ComboRequestStatus"), 120);
  FCBoxRequestStart = NewCheck(FSheetAdmin, QStringLiteral("CBoxRequestStart"), QString());
  FDBoxRequestStart = NewWsDateEdit(FSheetAdmin, "DBoxRequestStart");
  FCBoxRequestEnd = NewCheck(FSheetAdmin, QStringLiteral("CBoxRequestEnd"), QString());
  FDBoxRequestEnd = NewWsDateEdit(FSheetAdmin, "DBoxRequestEnd");
  FMBoxRequestMemo = new QPlainTextEdit(FSheetAdmin);
  FMBoxRequestMemo->setObjectName(QStringLiteral("MBoxRequestMemo"));
  auto* term = new QHBoxLayout;
  term->addWidget(FCBoxRequestStart);
  term->addWidget(FDBoxRequestStart);
  auto* labelTerm = new QLabel(QStringLiteral("～"), FSheetAdmin);
  labelTerm->setObjectName(QStringLiteral("LabelRequestTerm"));
  term->addWidget(labelTerm);
  term->addWidget(FCBoxRequestEnd);
  term->addWidget(FDBoxRequestEnd);
  term->addStretch(1);
  admin->addWidget(new QLabel(QStringLiteral("申請状況"), FSheetAdmin), 0, 0);
  admin->addWidget(FComboRequestStatus, 0, 1, Qt::AlignLeft);
  admin->addWidget(new QLabel(QStringLiteral("申請期間"), FSheetAdmin), 1, 0);
  admin->addLayout(term, 1, 1);
  admin->addWidget(new QLabel(QStringLiteral("管理用メモ"), FSheetAdmin), 2, 0, Qt::AlignTop);
  admin->addWidget(FMBoxRequestMemo, 2, 1);
  for (auto [check, edit] : {std::pair{FCBoxRequestStart, FDBoxRequestStart},
                             std::pair{FCBoxRequestEnd, FDBoxRequestEnd}}) {
    // A separate pointer is captured by value in each pass, so each check box switches its own
    // date field.
    QDateEdit* target = edit;
    connect(check, &QCheckBox::toggled, this,
            Guarded([target](bool AChecked) { target->setEnabled(AChecked); }));
  }

  // One set of buttons stands beside the tabs and serves all list pages, so each handler first
  // asks which page is current.
  FPanelTool = new QWidget(panelMain);
  FPanelTool->setObjectName(QStringLiteral("PanelTool"));
  auto* tool = new QVBoxLayout(FPanelTool);
  tool->setContentsMargins(0, 0, 0, 0);
  auto newButton = [this](const char* AName, const QString& ACaption) {
    auto* button = new QPushButton(ACaption, FPanelTool);
    button->setObjectName(QString::fromLatin1(AName));
    return button;
  };
  FButtonAdd = newButton("ButtonAdd", QStringLiteral("追加"));
  FButtonEdit = newButton("ButtonEdit", QStringLiteral("編集"));
  FButtonDel = newButton("ButtonDel", QStringLiteral("削除"));
  auto* panelUpdown = new QWidget(FPanelTool);
  panelUpdown->setObjectName(QStringLiteral("PanelUpdown"));
  auto* updown = new QHBoxLayout(panelUpdown);
  updown->setContentsMargins(0, 0, 0, 0);
  FButtonUp = new QPushButton(panelUpdown);
  FButtonUp->setObjectName(QStringLiteral("ButtonUp"));
  FButtonDown = new QPushButton(panelUpdown);
  FButtonDown->setObjectName(QStringLiteral("ButtonDown"));
  updown->addWidget(FButtonUp);
  updown->addWidget(FButtonDown);
  tool->addWidget(FButtonAdd);
  tool->addWidget(FButtonEdit);
  tool->addWidget(FButtonDel);
  tool->addWidget(panelUpdown);
  tool->addStretch(1);
  pageRow->addWidget(FPanelTool);
  SetActiveControl(FEBoxName);

  // The signals are connected after everything is built. Adding the first tab already emits
  // currentChanged, and PageMainChange would then use a tool panel and buttons that do not exist
  // yet.
  connect(FPageMain, &QTabWidget::currentChanged, this, Guarded([this] { PageMainChange(); }));
  connect(FButtonAdd, &QPushButton::clicked, this, Guarded([this] { ButtonAddClick(); }));
  connect(FButtonEdit, &QPushButton::clicked, this, Guarded([this] { ButtonEditClick(); }));
  connect(FButtonDel, &QPushButton::clicked, this, Guarded([this] { ButtonDelClick(); }));
  connect(FButtonUp, &QPushButton::clicked, this, Guarded([this] { ButtonUpClick(-1); }));
  connect(FButtonDown, &QPushButton::clicked, this, Guarded([this] { ButtonUpClick(1); }));
}

void TWorkShopEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  SetImageName(QStringLiteral("person-backboard"));
  setWindowTitle(QStringLiteral("講習"));
  AttachDialogPicture(FImageIcon, QStringLiteral("person-backboard"));
  // RefreshDialog uses the kind's numeric value as the index, so the entries must stand in the
  // order of the enum.
  FComboTrainingKind->addItem(GetTrainingKindCaption(tkOJT));
  FComboTrainingKind->addItem(GetTrainingKindCaption(tkOffJT));
  for (const TWorkShopRequestStatus state : kWsRequestStates)
    FComboRequestStatus->addItem(GetWorkShopRequestStatusCaption(state));

  const char* const scheduleHeaders[] = {"", "日付", "種別", "講師", "時間"};
  const int scheduleWidths[] = {28, 140, 52, 52, 232};
  SetupGridColumns(*FScheduleGrid, 1, scheduleHeaders, scheduleWidths);
  const char* const studentHeaders[] = {"", "名前", "店舗", "備考"};
  const int studentWidths[] = {28, 144, 100, 100};
  SetupGridColumns(*FStudentGrid, 1, studentHeaders, studentWidths);
  // The tutor grid has a column for the days, which the student grid lacks; the remark is
  // therefore in column 4 here and in column 3 there.
  const char* const tutorHeaders[] = {"", "名前", "店舗", "日程", "備考"};
  const int tutorWidths[] = {28, 144, 100, 220, 100};
  SetupGridColumns(*FTutorGrid, 1, tutorHeaders, tutorWidths);
  // Without a resource module the dialog still works, only without icons.
  if (TResourceModule* resources = ResourceModule()) {
    FScheduleImage = resources->ImageIndex(QStringLiteral("calendar51"), 18);
    FPersonImage = resources->ImageIndex(QStringLiteral("ios-person"), 18);
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAdd);
    resources->AttachButton(QStringLiteral("checkmark"), 18, FButtonEdit);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDel);
    resources->AttachButton(QStringLiteral("arrow-up-a"), 18, FButtonUp);
    resources->AttachButton(QStringLiteral("arrow-down-a"), 18, FButtonDown);
  }
  for (TExGrid* grid : {FScheduleGrid, FStudentGrid, FTutorGrid}) {
    grid->SetRowSelect(true);
    grid->SetColSizing(true);
    if (TResourceModule* resources = ResourceModule()) grid->SetImages(resources->ImageLists(18));
    // All three grids share one handler, which tells them apart by the sender.
    grid->OnGetCellParam = [this](TExGrid* ASender, int ACol, int ARow, TCellParam& AParam) {
      StaffGridGetCellParam(ASender, ACol, ARow, AParam);
    };
    // A double click does what the edit button does. On the student and tutor pages
    // ButtonEditClick returns at once, so nothing happens there.
    grid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ButtonEditClick(); }); };
  }
}

// Shows the whole draft and always opens on the schedule page. The place list is filled before the
// draft's place is set, because clearing an editable combo box and adding entries changes its
// text. Without a shop list the box keeps the entries it has.
void TWorkShopEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  if (FShops) {
    FComboPlace->clear();
    for (const TShop* shop : *FShops)
      if (shop) FComboPlace->addItem(shop->Name());
  }
  FEBoxYear->setText(QString::number(FDraft->Year()));
  FEBoxName->setText(FDraft->Name());
  FEBoxShortName->setText(FDraft->ShortName());
  FEBoxMemo->setText(FDraft->Memo());
  FComboPlace->setEditText(FDraft->Place());
  FComboTrainingKind->setCurrentIndex(int(FDraft->Kind()));
  RefreshScheduleGrid();
  RefreshStaffGrid(true);
  RefreshStaffGrid(false);
  RefreshAdmin();
  const bool admin = ReadWorkShopSettings(ApplicationSetting()).IsAdmin;
  FPageMain->setTabVisible(FPageMain->indexOf(FSheetAdmin), admin);
  FPageMain->setCurrentWidget(FSheetSchedule);
  // Called directly as well, because setCurrentWidget emits no signal when the schedule page is
  // already the current one, and the buttons would keep their old state.
  PageMainChange();
}

void TWorkShopEditor::PageMainChange() {
  QWidget* page = FPageMain->currentWidget();
  // The tool panel serves the three list pages; the request fields need none.
  FPanelTool->setVisible(page != FSheetAdmin);
  // Days can be edited but not moved, since only the staff lists are exchanged by hand; staff
  // entries can be moved but not edited. ButtonEditClick relies on this enabled state.
  const bool schedule = page == FSheetSchedule;
  FButtonEdit->setEnabled(schedule);
  FButtonUp->setEnabled(!schedule);
  FButtonDown->setEnabled(!schedule);
}

void TWorkShopEditor::RefreshScheduleGrid() {
  // The earlier selection is remembered as a pointer that is only compared and never followed,
  // because its day may have been removed or its draft replaced in the meantime.
  const TObject* selected = FScheduleGrid->Objects(wsscIcon, FScheduleGrid->Row());
  const int count = FDraft->Schedules().Count();
  // One row is kept below the header even for an empty schedule; it has no object, and the buttons
  // treat it as no selection.
  FScheduleGrid->SetRowCount(std::max(2, count + 1));
  FScheduleGrid->Clear(true);
  int selectRow = -1;
  for (int i = 0; i < count; ++i) {
    TWorkShopSchedule* day = FDraft->Schedules()[i];
    const int row = i + 1;
    if (day == selected) selectRow = row;
    FScheduleGrid->SetObjects(wsscIcon, row, day);
    FScheduleGrid->SetCells(wsscIcon, row, day->Key());
    // The year is written only where it differs from the course's. In a course of 2024, 10 May
    // 2024 shows as 5月10日, but 15 January 2025 as 2025年1月15日.
    const bool sameYear = YearOf(day->Date()) == FDraft->Year();
    FScheduleGrid->SetCells(wsscDate, row,
                            FormatDateTime(sameYear ? QStringLiteral("M月d日(ddd)")
                                                    : QStringLiteral("yyyy年M月d日(ddd)"),
                                           day->Date()));
    FScheduleGrid->SetCells(wsscKind, row, GetTrainingKindCaption(day->Kind()));
    int tutors = day->TutorKeys().Count();
    // An OJT day that names no tutors is taught by all of the course: with three tutors in the
    // draft it shows 3人. A day of another kind shows the number it names, which may be 0.
    if (day->Kind() == tkOJT && tutors == 0) tutors = FDraft->Tutors().Count();
    FScheduleGrid->SetCells(wsscTutors, row, FormatFloat(QStringLiteral(",0人"), tutors));
    FScheduleGrid->SetCells(
        wsscTimes, row,
        day->TimesToString(QStringLiteral("HH:nn"), QStringLiteral("～"), QStringLiteral(" ")));
  }
  if (selectRow > 0) FScheduleGrid->SetRow(selectRow);
  FLabelScheduleInfo->setText(FDraft->GetScheduleInfo(false));
  FScheduleGrid->viewport()->update();
}

// Fills either staff grid from the draft. Besides the cells it sets each entry's remark and
// colour, which StaffGridGetCellParam reads when painting, so the two must be kept in step.
void TWorkShopEditor::RefreshStaffGrid(bool ATutors) {
  TExGrid* grid = ATutors ? FTutorGrid : FStudentGrid;
  TObjectList<TWorkShopStaff>& list = ATutors ? FDraft->Tutors() : FDraft->Students();
  grid->SetRowCount(std::max(2, list.Count() + 1));
  grid->Clear(true);
  const QColor text = palette().color(QPalette::Text);
  for (int i = 0; i < list.Count(); ++i) {
    TWorkShopStaff* entry = list[i];
    const int row = i + 1;
    // The entry is matched with the staff list by its source key. An entry that is not found, or
    // whose member is deleted, stays listed in grey with a remark. Without a staff list every
    // entry would look that way, so SetStaffs belongs before the refresh.
    const TStaff* staff = FStaffs ? TBaseList<TStaff>::Find(*FStaffs, entry->SourceKey()) : nullptr;
    if (!staff || staff->Deleted()) {
      entry->SetValue(QStringLiteral("削除済みです"));
      entry->SetColor(clGray);
    } else {
      entry->SetValue(QString());
      // A TColor has red in the lowest byte and blue in the third, the reverse of the usual RGB
      // order: red 0x11, green 0x22 and blue 0x33 become 0x332211.
      entry->SetColor(TColor(text.red() | (text.green() << 8) | (text.blue() << 16)));
    }
    grid->SetObjects(0, row, entry);
    grid->SetCells(0, row, entry->Key());
    grid->SetCells(1, row, entry->Name());
    // This column is headed 店舗: the entry's memo carries the shop name, which AddStaffs puts
    // there.
    grid->SetCells(2, row, entry->Memo());
    if (ATutors) {
      QString days;
      int teaching = 0;
      for (const TWorkShopSchedule* day : FDraft->Schedules()) {
        // A day that names no tutors counts for every tutor. With days on 4/1, 4/8 and 4/15, the
        // last naming only someone else, the cell reads "4/1 4/8 ".
        if (day->TutorKeys().Count() == 0 || day->TutorKeys().IndexOf(entry->SourceKey()) >= 0) {
          days += FormatDateTime(QStringLiteral("M/d"), day->Date()) + QStringLiteral(" ");
          ++teaching;
        }
      }
      // Teaching on each day is shortened to 全日程. The test for more than zero keeps a course
      // without days from showing this, as 0 would equal 0.
      if (teaching > 0 && teaching == FDraft->Schedules().Count()) days = QStringLiteral("全日程");
      grid->SetCells(3, row, days);
      grid->SetCells(4, row, entry->Value());
    } else {
      grid->SetCells(3, row, entry->Value());
    }
  }
  (ATutors ? FLabelTutorInfo : FLabelStudentInfo)
      ->setText(FormatFloat(QStringLiteral(",0 人"), list.Count()));
  grid->viewport()->update();
}

// The first column holds a key that is only for the code, so an icon takes its place. For a
// schedule row the cast to a staff entry gives null, and the default colour stays. A selected row
// keeps its highlight colour, on which the entry's grey would be hard to read.
void TWorkShopEditor::StaffGridGetCellParam(TExGrid* AGrid, int ACol, int ARow,
                                            TCellParam& AParam) {
  if (ARow < 1) return;
  TObject* object = AGrid->Objects(0, ARow);
  if (ACol == 0) {
    AParam.Text.clear();
    if (object) AParam.ImageIndex = AGrid == FScheduleGrid ? FScheduleImage : FPersonImage;
    return;
  }
  const auto* entry = dynamic_cast<const TWorkShopStaff*>(object);
  if (entry && !AParam.IsSelected) AParam.TextColor = ColorFromTColor(entry->Color());
}

void TWorkShopEditor::RefreshAdmin() {
  for (int i = 0; i < 4; ++i)
    if (kWsRequestStates[i] == FDraft->RequestStatus()) FComboRequestStatus->setCurrentIndex(i);
  // Each request date is judged against its own end of the course, the start against the start
  // date and the end against the end date.
  SetRequestPicker(FCBoxRequestStart, FDBoxRequestStart, FDraft->StartDate(),
                   FDraft->RequestStart());
  SetRequestPicker(FCBoxRequestEnd, FDBoxRequestEnd, FDraft->EndDate(), FDraft->RequestEnd());
  FMBoxRequestMemo->setPlainText(FDraft->RequestMemo());
}

// The same day counts as unset too: for a course date of 10 April, a request date of 10 April
// leaves the box unchecked and 11 April checks it. An unset picker offers the course date, or
// today when that date is 100 or less and so not filled in.
void TWorkShopEditor::SetRequestPicker(QCheckBox* ACheck, QDateEdit* AEdit, TDateTime ADate,
                                       TDateTime ARequest) {
  // A request date before the course's own date reads as unset.
  if (DateOf(ADate) >= DateOf(ARequest)) {
    AEdit->setDate(ToQDate(ADate <= 100 ? Date() : ADate));
    ACheck->setChecked(false);
  } else {
    AEdit->setDate(ToQDate(ARequest));
    ACheck->setChecked(true);
  }
  // Set directly, because toggled is not emitted when the check state stays as it was, and the
  // field could then keep the wrong state.
  AEdit->setEnabled(ACheck->isChecked());
}

// The tool panel is hidden on the admin page, so a page other than the schedule is one of the two
// staff lists.
void TWorkShopEditor::ButtonAddClick() {
  QWidget* page = FPageMain->currentWidget();
  if (page == FSheetSchedule)
    AddSchedule();
  else
    AddStaffs(page == FSheetTutor);
}

// The new day joins the draft before it is edited and is taken out again on cancel. The tutor grid
// is refreshed as well, since its day column lists the schedule.
void TWorkShopEditor::AddSchedule() {
  TWorkShopSchedule* day = FDraft->AddSchedule();
  TWorkShopScheduleEditor& editor = GetWorkShopScheduleEditor();
  editor.SetSchedule(day);
  if (!editor.Execute()) {
    FDraft->Schedules().Remove(day);
    RefreshScheduleGrid();
    return;
  }
  if (editor.MultiDays()) {
    const QList<TDate>& dates = editor.SelectedDates();
    // The first selected date belongs to the day just edited, so copies start from the second.
    // Dates that already have a day are skipped: with 1, 8 and 15 April selected and the 8th
    // already scheduled, only the 15th is added.
    for (int i = 1; i < dates.size(); ++i) {
      if (FDraft->IsScheduled(dates[i])) continue;
      TWorkShopSchedule* copy = FDraft->AddSchedule(std::make_unique<TWorkShopSchedule>());
      copy->Assign(day);
      // The date must follow Assign, which would otherwise overwrite it with that of the first
      // day.
      copy->SetDate(dates[i]);
    }
  }
  FDraft->Update();
  RefreshScheduleGrid();
  RefreshStaffGrid(true);
}

void TWorkShopEditor::AddStaffs(bool ATutors) {
  TStaffMultiSelectParam param;
  param.EnabledShopSelect = true;
  param.EnabledRankSelect = true;
  param.EnabledWorkShopSelect = false;
  if (!TCommonDlg::ExecuteStaffMultiSelect(param)) return;
  // The selection comes back as one comma-separated string of staff keys. Keys that are not in the
  // staff list are passed over without a message.
  const QStringList keys = param.SelectedStaffs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& key : keys) {
    TStaff* staff = FStaffs ? TBaseList<TStaff>::Find(*FStaffs, key.trimmed()) : nullptr;
    if (!staff) continue;
    // The shop name has to be in the memo before the entry is made from the staff member, because
    // the grid's shop column shows the entry's memo.
    staff->SetMemo(Database().GetShopName(staff->ShopKey(), true));
    if (ATutors)
      FDraft->AddTutor(*staff);
    else
      FDraft->AddStudent(*staff);
  }
  RefreshStaffGrid(ATutors);
}

// A double click arrives here without passing the button, so the page and the button's enabled
// state are tested again. On a blank row the cast gives null and nothing opens.
void TWorkShopEditor::ButtonEditClick() {
  if (FPageMain->currentWidget() != FSheetSchedule || !FButtonEdit->isEnabled()) return;
  auto* day = dynamic_cast<TWorkShopSchedule*>(FScheduleGrid->Objects(0, FScheduleGrid->Row()));
  if (!day) return;
  TWorkShopScheduleEditor& editor = GetWorkShopScheduleEditor();
  editor.SetSchedule(day);
  if (!editor.Execute()) return;
  FDraft->Update();
  RefreshScheduleGrid();
  RefreshStaffGrid(true);
}

// Removes the selected entry from the draft without asking; the caller's course changes only on
// commit. Days are found by their object, students and tutors by the key in the hidden text of
// column 0.
void TWorkShopEditor::ButtonDelClick() {
  QWidget* page = FPageMain->currentWidget();
  if (page == FSheetSchedule) {
    auto* day = dynamic_cast<TWorkShopSchedule*>(FScheduleGrid->Objects(0, FScheduleGrid->Row()));
    if (!day) return;
    FDraft->Schedules().Remove(day);
    FDraft->Update();
    RefreshScheduleGrid();
    RefreshStaffGrid(true);
  } else if (page == FSheetStudent) {
    FDraft->DeleteStudent(FStudentGrid->Cells(0, FStudentGrid->Row()));
    RefreshStaffGrid(false);
  } else {
    FDraft->DeleteTutor(FTutorGrid->Cells(0, FTutorGrid->Row()));
    RefreshStaffGrid(true);
    // The schedule grid shows how many tutors a day has, and a day without named ones counts all
    // of them, so removing a tutor can change its figures.
    RefreshScheduleGrid();
  }
}

// Swaps the selected entry with its neighbour, -1 upwards and 1 downwards. Exchange returns a
// position in the list, and the row is one higher because of the header: an entry moved from
// position 2 to 1 is selected again in row 2. A result outside the list leaves the selection
// alone.
void TWorkShopEditor::ButtonUpClick(int ADirection) {
  const bool students = FPageMain->currentWidget() == FSheetStudent;
  TExGrid* grid = students ? FStudentGrid : FTutorGrid;
  TObjectList<TWorkShopStaff>& list = students ? FDraft->Students() : FDraft->Tutors();
  const int target =
      TBaseList<TWorkShopStaff>::Exchange(list, grid->Cells(0, grid->Row()), ADirection);
  RefreshStaffGrid(!students);
  if (target >= 0 && target < list.Count()) grid->SetRow(target + 1);
}

// Reports a problem by throwing, never by returning false. An empty year reads as 0 and is refused
// like any year before 2000. The overlap test goes by source key, so nobody can be tutor and
// student of the same course.
bool TWorkShopEditor::CheckInput() {
  if (FEBoxYear->text().toInt() < 2000)
    throw EValidationError(QStringLiteral("年度の入力が不正です"));
  for (const TWorkShopStaff* tutor : FDraft->Tutors())
    if (FDraft->IsStudent(tutor->SourceKey()))
      throw EValidationError(QStringLiteral("受講生と講師が重複しています:") + tutor->Name());
  return true;
}

// Days, students and tutors are already in the draft; this adds the fields. A year that does not
// parse becomes 2000, and a combo box without a selection gives wsrsNotRequest.
void TWorkShopEditor::ApplyDialog() {
  bool ok = false;
  const int year = FEBoxYear->text().toInt(&ok);
  FDraft->SetYear(ok ? year : 2000);
  FDraft->SetName(FEBoxName->text());
  FDraft->SetShortName(FEBoxShortName->text());
  FDraft->SetMemo(FEBoxMemo->text());
  FDraft->SetKind(FDraft->GetMainTrainingKind());
  FDraft->SetPlace(FComboPlace->currentText());
  const int state = FComboRequestStatus->currentIndex();
  FDraft->SetRequestStatus(state >= 0 && state < 4 ? kWsRequestStates[state] : wsrsNotRequest);
  // An unchecked box stores 0, which SetRequestPicker reads back as unset.
  FDraft->SetRequestStart(FCBoxRequestStart->isChecked() ? FromQDate(FDBoxRequestStart->date())
                                                         : 0);
  FDraft->SetRequestEnd(FCBoxRequestEnd->isChecked() ? FromQDate(FDBoxRequestEnd->date()) : 0);
  FDraft->SetRequestMemo(FMBoxRequestMemo->toPlainText());
  SetModified(!FWorkShop || !FDraft->Equals(FWorkShop));
}

TWorkShopEditor& GetWorkShopEditor() {
  return DialogHolder().Get<TWorkShopEditor>();
}

namespace {

// The editor keeps plain pointers to the course and both lists, so every run has to set all three
// anew, and they must live until it ends. The save step writes ACourse and not the draft, so it
// depends on CommitTarget having copied the draft by then.
bool EditAndSaveWorkShop(TPelokDatabase& ADatabase, TWorkShop& ACourse,
                         const TObjectList<TShop>* AShops, const TObjectList<TStaff>* AStaffs) {
  TWorkShopEditor& editor = GetWorkShopEditor();
  editor.SetWorkShop(&ACourse);
  editor.SetShops(AShops);
  editor.SetStaffs(AStaffs);
  if (!editor.ExecuteSaving([&] { ADatabase.SaveWorkShop(ACourse); })) return false;
  return true;
}

}  // namespace

// The new course lives only in this function, with the year and a provisional name filled in; it
// reaches the database only when the editor saves it.
bool AddWorkShop(TPelokDatabase& ADatabase, int AYear, const TObjectList<TShop>* AShops,
                 const TObjectList<TStaff>* AStaffs) {
  TWorkShop course;
  course.SetYear(AYear);
  course.SetName(QStringLiteral("新規講習"));
  return EditAndSaveWorkShop(ADatabase, course, AShops, AStaffs);
}

// False means that nothing was saved, whether the key was empty, the course was not found or the
// user cancelled.
bool EditWorkShop(TPelokDatabase& ADatabase, const QString& AKey, const TObjectList<TShop>* AShops,
                  const TObjectList<TStaff>* AStaffs) {
  if (AKey.isEmpty()) return false;
  std::unique_ptr<TWorkShop> course = ADatabase.LoadWorkShop(AKey);
  return course && EditAndSaveWorkShop(ADatabase, *course, AShops, AStaffs);
}

// The course is loaded only to show its name in the question. If it cannot be loaded the name
// stays empty, and the deletion by key still goes ahead once confirmed.
bool DeleteWorkShop(TPelokDatabase& ADatabase, const QString& AKey) {
  if (AKey.isEmpty()) return false;
  std::unique_ptr<TWorkShop> course = ADatabase.LoadWorkShop(AKey);
  const QString name = course ? course->Name() : QString();
  if (MessageDlg(
          QStringLiteral("「") + name + QStringLiteral("」を削除します。\r\nよろしいですか？"),
          mtInformation, mbYes | mbCancel) != mrYes)
    return false;
  ADatabase.DeleteWorkShop(AKey);
  return true;
}

}  // namespace pelok
