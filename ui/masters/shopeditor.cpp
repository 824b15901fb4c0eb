/*
 * Edits one shop on a private copy, the draft, so that the shop itself changes only in
 * CommitTarget. SetShop fills the draft, RefreshDialog loads the master lists and then the
 * controls from it, and ApplyDialog reads the controls back and compares the result with the shop.
 * Holiday rules, contacts and day defaults are the exception: they work on the draft directly
 * while the dialog is open. The two popup menus are built once and depend on FHolidayIndex and
 * FDailyType, which must be set before a menu is shown. The slip log settings bypass the draft and
 * go to the database.
 */
#include "ui/masters/shopeditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/menus.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/shopdailydataeditor.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: an editing grid of the shop's days the user types into.
namespace pelok {

namespace {

// Menu tags of the two commands. They share one tag space with the day types, so they must stay
// outside sdtGeneral to sdtHoliday or DailyDefPopupClick would mix them up.
constexpr int kEditTag = 11;
constexpr int kClearTag = 12;
const QString ShopDateFormat = QStringLiteral("yyyy年M月d日");
// Sunday comes first: weekday number w from 1 to 7 is found at index w - 1.
const QString kWeekdays[7] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                              QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                              QStringLiteral("土")};

QDateEdit* NewShopDateEdit(QWidget* AParent, const char* AName) {
  auto* edit = new QDateEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setDisplayFormat(ShopDateFormat);
  edit->setCalendarPopup(true);
  return edit;
}

}  // namespace

TShopEditor::TShopEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TShop>()) {
  setWindowTitle(QStringLiteral("店舗編集"));
}

// The callbacks capture this, and the grid, a child widget, is destroyed only after this class's
// own members are gone. Clearing them keeps a late paint or click from reaching a half destroyed
// editor. The grid is null if the controls were never created.
TShopEditor::~TShopEditor() {
  if (FDailyGrid) {
    FDailyGrid->OnGetCellParam = nullptr;
    FDailyGrid->OnCellClick = nullptr;
  }
}

// Copies the draft as ApplyDialog left it. Without a shop, as for one being newly entered, nothing
// is copied here.
void TShopEditor::CommitTarget() {
  if (FShop) FShop->Assign(FDraft.get());
}

// AValue is kept as a pointer and written to by CommitTarget, so it must outlive the editing. With
// nullptr the draft stays a fresh TShop.
void TShopEditor::SetShop(TShop* AValue) {
  // Has to come first, because the contact page used on the next line exists only once
  // CreateControls has run.
  Initialize();
  // The contact page holds a pointer into the draft's contacts. It is detached before the old
  // draft is destroyed; LoadFromDraft attaches it to the new one.
  FContactPage->Contacts->SetContacts(nullptr);
  FShop = AValue;
  FDraft = std::make_unique<TShop>();
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

// Asks the combo box, not the draft, so the visible rows and the checks follow a kind just chosen
// but not yet applied.
bool TShopEditor::IsOffice() const {
  return GetComboValue(FComboKind) == skOffice;
}

void TShopEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(560, 420);
  layout->addWidget(FPageMain, 1);
  const char* names[] = {"SheetBasic", "SheetContact", "SheetManagement", "SheetWeek",
                         "SheetDetail"};
  const QString captions[] = {QStringLiteral("基本情報"), QStringLiteral("連絡先"),
                              QStringLiteral("管理情報"), QStringLiteral("曜日ごとの設定"),
                              QStringLiteral("詳細")};
  // The tab order must match the pg constants, which serve both as indexes into FPages and as tab
  // indexes in setTabVisible and setCurrentIndex.
  for (int i = 0; i < 5; ++i) {
    FPages[i] = new QWidget;
    FPages[i]->setObjectName(QString::fromLatin1(names[i]));
    FPageMain->addTab(FPages[i], captions[i]);
  }
  CreateBasicPage(FPages[pgBasic]);
  FContactPage = std::make_unique<TContactPage>(this, FPages[pgContact], false);
  CreateManagementPage(FPages[pgManagement]);
  CreateWeekPage(FPages[pgWeek]);
  CreateDetailPage(FPages[pgDetail]);
  // The editor's own day editor, for default days.
  FDataEditor = std::make_unique<TShopDailyDataEditor>(this);
  // The context is handed over before Initialize. This day editor belongs to the shop editor and
  // lives as long as it does.
  FDataEditor->SetContext(&Context());
  FDataEditor->SetDefineMode(true);
  FDataEditor->SetEnabledApplyAllShops(false);
  FDataEditor->Initialize();
  BuildHolidayPopup();
  BuildDailyDefPopup();
  SetActiveControl(FEBoxName);
}

void TShopEditor::CreateBasicPage(QWidget* APage) {
  auto* form = new QFormLayout(APage);
  FCBoxVisible = new QCheckBox(QStringLiteral("表示する"), APage);
  FCBoxVisible->setObjectName(QStringLiteral("CBoxVisible"));
  FEBoxShopID = NewEdit(APage, "EBoxShopID", 80);
  FEBoxShopID->setReadOnly(true);
  FEBoxName = NewEdit(APage, "EBoxName");
  FEBoxShortName = NewEdit(APage, "EBoxShortName");
  FComboKind = NewCombo(APage, "ComboKind", 160);
  FCLBoxService = new QListWidget(APage);
  FCLBoxService->setObjectName(QStringLiteral("CLBoxService"));
  FCLBoxService->setMaximumHeight(100);
  FComboPrimaryService = NewCombo(APage, "ComboPrimaryService", 160);
  FEBoxInvoiceNo = NewEdit(APage, "EBoxInvoiceNo");
  FLabelService = NewLabel(APage, QStringLiteral("来店種別"), FCLBoxService);
  FLabelPrimaryService = NewLabel(APage, QStringLiteral("標準の来店種別"), FComboPrimaryService);
  form->addRow(QString(), FCBoxVisible);
  form->addRow(QStringLiteral("ID"), FEBoxShopID);
  form->addRow(QStringLiteral("店舗名"), FEBoxName);
  form->addRow(QStringLiteral("表示名"), FEBoxShortName);
  form->addRow(QStringLiteral("店舗種別"), FComboKind);
  form->addRow(FLabelService, FCLBoxService);
  form->addRow(FLabelPrimaryService, FComboPrimaryService);
  form->addRow(QStringLiteral("インボイス登録番号"), FEBoxInvoiceNo);
  // activated fires only for a choice by the user, not when LoadFromDraft sets the value; that is
  // why LoadFromDraft calls ComboShopStatusChange itself.
  connect(FComboKind, &QComboBox::activated, this, Guarded([this] { ComboShopStatusChange(); }));
}

void TShopEditor::CreateManagementPage(QWidget* APage) {
  auto* form = new QFormLayout(APage);
  FComboSubsidiary = NewCombo(APage, "ComboSubsidiary", 160);
  FComboShopStatus = NewCombo(APage, "ComboShopStatus", 160);
  FLabelShopStatus = NewLabel(APage, QStringLiteral("状態"), FComboShopStatus);
  FDBoxOpened = NewShopDateEdit(APage, "DBoxOpened");
  FLabelOpened = NewLabel(APage, QStringLiteral("開店日"), FDBoxOpened);
  FDBoxClosed = NewShopDateEdit(APage, "DBoxClosed");
  FLabelClosed = NewLabel(APage, QStringLiteral("閉店日"), FDBoxClosed);
  FGroupHoliday = new QGroupBox(QStringLiteral("定休日"), APage);
  FGroupHoliday->setObjectName(QStringLiteral("GroupHoliday"));
  auto* holiday = new QHBoxLayout(FGroupHoliday);
  FLBoxHoliday = new QListWidget(FGroupHoliday);
  FLBoxHoliday->setObjectName(QStringLiteral("LBoxHoliday"));
  FLBoxHoliday->setMaximumHeight(110);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(8);
  // The buttons get only a name and a tooltip here; InitControls adds the icons and makes them
  // square.
  auto newButton = [this](const char* AName, const QString& AHint) {
    auto* button = new QPushButton(FGroupHoliday);
    button->setObjectName(QString::fromLatin1(AName));
    button->setToolTip(AHint);
    return button;
  };
  FButtonAddHoliday = newButton("ButtonAddHoliday", QStringLiteral("追加"));
  FButtonEditHoliday = newButton("ButtonEditHoliday", QStringLiteral("編集"));
  FButtonDelHoliday = newButton("ButtonDelHoliday", QStringLiteral("削除"));
  for (QPushButton* button : {FButtonAddHoliday, FButtonEditHoliday, FButtonDelHoliday})
    buttons->addWidget(button);
  buttons->addStretch(1);
  holiday->addWidget(FLBoxHoliday, 1);
  holiday->addLayout(buttons);
  FMBoxMemo = new QPlainTextEdit(APage);
  FMBoxMemo->setObjectName(QStringLiteral("MBoxMemo"));
  form->addRow(QStringLiteral("所属会社"), FComboSubsidiary);
  form->addRow(FLabelShopStatus, FComboShopStatus);
  form->addRow(FLabelOpened, FDBoxOpened);
  form->addRow(FLabelClosed, FDBoxClosed);
  form->addRow(FGroupHoliday);
  form->addRow(QStringLiteral("備考"), FMBoxMemo);
  connect(FComboShopStatus, &QComboBox::activated, this,
          Guarded([this] { ComboShopStatusChange(); }));
  connect(FComboSubsidiary, &QComboBox::activated, this,
          Guarded([this] { ComboShopStatusChange(); }));
  connect(FButtonAddHoliday, &QPushButton::clicked, this,
          Guarded([this] { ButtonAddHolidayClick(false); }));
  connect(FButtonEditHoliday, &QPushButton::clicked, this,
          Guarded([this] { ButtonAddHolidayClick(true); }));
  // A double click on a rule does the same as the edit button: it opens the menu with that rule
  // marked.
  connect(FLBoxHoliday, &QListWidget::itemDoubleClicked, this,
          Guarded([this] { ButtonAddHolidayClick(true); }));
  connect(FButtonDelHoliday, &QPushButton::clicked, this,
          Guarded([this] { ButtonDelHolidayClick(); }));
}

void TShopEditor::CreateWeekPage(QWidget* APage) {
  auto* layout = new QVBoxLayout(APage);
  FDailyGrid = new TExGrid(APage);
  FDailyGrid->setObjectName(QStringLiteral("ShopEditor_DailyGrid"));
  layout->addWidget(FDailyGrid, 1);
  FCBoxNationalHolidayAsWeek = new QCheckBox(QStringLiteral("祝日を平日として扱う"), APage);
  FCBoxNationalHolidayAsWeek->setObjectName(QStringLiteral("CBoxNationalHolidayAsWeek"));
  layout->addWidget(FCBoxNationalHolidayAsWeek);
  // Ticking the box removes or restores the national holiday row, so the grid is rebuilt at once;
  // clicked does not fire when the box is set by code.
  connect(FCBoxNationalHolidayAsWeek, &QCheckBox::clicked, this,
          Guarded([this] { RefreshDailyGrid(); }));
}

void TShopEditor::CreateDetailPage(QWidget* APage) {
  auto* layout = new QVBoxLayout(APage);
  FCBoxSaveSlipLog = new QCheckBox(QStringLiteral("伝票編集のログを保存する"), APage);
  FCBoxSaveSlipLog->setObjectName(QStringLiteral("CBoxSaveSlipLog"));
  FCBoxShowSlipLogOnShop = new QCheckBox(QStringLiteral("店舗でログを閲覧可能にする"), APage);
  FCBoxShowSlipLogOnShop->setObjectName(QStringLiteral("CBoxShowSlipLogOnShop"));
  layout->addWidget(FCBoxSaveSlipLog);
  layout->addWidget(FCBoxShowSlipLogOnShop);
  layout->addStretch(1);
}

// Each entry carries a rule as a kind and a number. Weekly rules use 1 to 7, monthly ones the day,
// yearly ones month * 100 + day (February 29 is 229), and the national holiday 0. The tags 1 to 5
// of the top entries stand for the kinds and are matched again in ButtonAddHolidayClick.
void TShopEditor::BuildHolidayPopup() {
  FPopupHoliday = new QMenu(this);
  FPopupHoliday->setObjectName(QStringLiteral("PopupHoliday"));
  auto addWeekdays = [this](QMenu* AMenu, TRepeatKind AKind, int ABase) {
    for (int w = 1; w <= 7; ++w) {
      QAction* item = AMenu->addAction(kWeekdays[w - 1]);
      item->setCheckable(true);
      SetObjectTag(item, w);
      // AKind, ABase and w are captured by value, since the handler runs long after the loop and
      // the helper have ended.
      connect(item, &QAction::triggered, this,
              Guarded([this, AKind, ABase, w] { HolidayPopupClick(AKind, ABase + w); }));
    }
  };
  auto addSub = [this](const QString& ACaption, int ATag) {
    QMenu* sub = FPopupHoliday->addMenu(ACaption);
    sub->menuAction()->setCheckable(true);
    SetObjectTag(sub->menuAction(), ATag);
    return sub;
  };
  addWeekdays(addSub(QStringLiteral("毎週"), 1), rkDayOfWeek, 0);
  // The week goes into the hundreds: the third Tuesday is 3 * 100 + 3 = 303. All five submenus
  // share tag 2 and are told apart by their order alone, so they must be added from the first week
  // to the fifth.
  for (int n = 1; n <= 5; ++n)
    addWeekdays(addSub(QStringLiteral("第%1週").arg(n), 2), rkDayOfWeekEx, n * 100);
  QMenu* monthly = addSub(QStringLiteral("毎月"), 3);
  for (int d = 1; d <= 31; ++d) {
    QAction* item = monthly->addAction(QString::number(d) + QStringLiteral("日"));
    item->setCheckable(true);
    SetObjectTag(item, d);
    // Marks the days 1, 11, 21 and 31, which splits the month into groups of ten.
    SetObjectBreak(item, d == 1 || d == 11 || d == 21 || d == 31);
    connect(item, &QAction::triggered, this,
            Guarded([this, d] { HolidayPopupClick(rkDayOfMonth, d); }));
  }
  QMenu* yearly = addSub(QStringLiteral("毎年"), 4);
  for (int m = 1; m <= 12; ++m) {
    QMenu* month = yearly->addMenu(QString::number(m) + QStringLiteral("月"));
    SetObjectTag(month->menuAction(), 4);
    // February has its 29th: the leap year's days.
    for (int d = 1; d <= DaysInAMonth(2000, m); ++d) {
      QAction* item = month->addAction(QString::number(d) + QStringLiteral("日"));
      // The days of the year are not checkable; for a yearly rule only the top entry is marked
      // when it is edited.
      SetObjectTag(item, m * 100 + d);
      SetObjectBreak(item, d == 1 || d == 11 || d == 21 || d == 31);
      connect(item, &QAction::triggered, this,
              Guarded([this, m, d] { HolidayPopupClick(rkDayOfYear, m * 100 + d); }));
    }
  }
  QAction* national = FPopupHoliday->addAction(QStringLiteral("祝日"));
  national->setCheckable(true);
  SetObjectTag(national, 5);
  connect(national, &QAction::triggered, this,
          Guarded([this] { HolidayPopupClick(rkHoliday, 0); }));
}

void TShopEditor::BuildDailyDefPopup() {
  FPopupDailyDef = new QMenu(this);
  FPopupDailyDef->setObjectName(QStringLiteral("PopupDailyDef"));
  auto add = [this](const QString& ACaption, int ATag) {
    QAction* item = FPopupDailyDef->addAction(ACaption);
    SetObjectTag(item, ATag);
    connect(item, &QAction::triggered, this, Guarded([this, ATag] { DailyDefPopupClick(ATag); }));
  };
  add(QStringLiteral("編集"), kEditTag);
  add(QStringLiteral("クリア"), kClearTag);
  FPopupDailyDef->addSeparator();
  // One entry per day type, tagged with the type itself, so the tag tells DailyDefPopupClick which
  // day to copy from.
  for (int t = sdtGeneral; t <= sdtHoliday; ++t)
    add(ShopDailyTypeToStr(TShopDailyType(t)) + QStringLiteral(" に合わせる"), t);
}

void TShopEditor::InitControls() {
  TBaseDialog::InitControls();
  // The rows an office hides must not shrink the dialog under the user's pointer: it grows
  // to what it shows, and keeps that size.
  layout()->setSizeConstraint(QLayout::SetMinimumSize);
  SetEnabledCancel(true);
  FContactPage->Init();
  for (int k = skOffice; k <= skElse; ++k)
    AddPickValue(FComboKind, GetShopKindCaption(TShopKind(k)), k);
  const std::pair<QPushButton*, const char*> icons[] = {
      {FButtonAddHoliday, "plus"}, {FButtonEditHoliday, "checkmark"}, {FButtonDelHoliday, "close"}};
  for (const auto& [button, name] : icons) {
    button->setIcon(NamedIcon(QString::fromLatin1(name)));
    // The size hint depends on the icon, so it is read after setIcon; its height then serves as
    // both sides.
    const int side = button->sizeHint().height();
    button->setFixedSize(side, side);
  }
  // Nothing is typed into the grid: a day is changed through the menu of its last column.
  FDailyGrid->SetReadOnly(true);
  FDailyGrid->SetRowSelect(true);
  FDailyGrid->SetDefaultColWidth(48);
  FDailyGrid->SetColCount(dcMore + 1);
  FDailyGrid->SetFixedRows(1);
  FDailyGrid->SetFixedCols(0);
  const QString headers[] = {QString(),
                             QStringLiteral("営業"),
                             QStringLiteral("開店"),
                             QStringLiteral("閉店"),
                             QStringLiteral("比率"),
                             QStringLiteral("メニュー"),
                             QString()};
  // The captions stand in the order of the dc column constants, with dcMore as the last; a new
  // column needs its place in both.
  for (int col = 0; col <= dcMore; ++col) FDailyGrid->SetCells(col, 0, headers[col]);
  FDailyGrid->SetColWidths(dcMenu, 120);
  FDailyGrid->SetColWidths(dcMore, 30);
  if (TResourceModule* resources = ResourceModule())
    FDailyGrid->SetImages(resources->ImageLists(18));
  FDailyGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    DailyGridGetCellParam(ACol, ARow, AParam);
  };
  FDailyGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([this, ACol, ARow] { DailyGridCellClick(ACol, ARow); });
  };
}

// The lists are loaded before LoadFromDraft, because selecting a key or ticking a service needs
// the entries to be there. FServices and FMenuSheets are kept for later: ApplyDialog goes through
// the one, RefreshDailyGrid looks up names in the other.
void TShopEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  TPelokDatabase& db = Database();
  db.LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  db.LoadMasters(QStringLiteral("SUBSIDIARY"), FSubsidiarys, 0);
  db.LoadSysMasters(QStringLiteral("STATE"), FStates, 0);
  db.LoadMenuSheets(QString(), FMenuSheets);
  masteritem::FillMasterCombo(FComboPrimaryService, FServices, false);
  masteritem::FillMasterCombo(FComboSubsidiary, FSubsidiarys, true);
  masteritem::FillMasterCombo(FContactPage->State, FStates, true);
  TStringList services;
  TBaseList<TMasterItem>::Attach(FServices, services);
  AssignPickList(FCLBoxService, services);
  MakeCheckList(FCLBoxService);
  // Emptied first, or a second run of RefreshDialog would list each status twice.
  FComboShopStatus->clear();
  for (int s = ssBeforeOpen; s <= ssClosed; ++s)
    AddPickValue(FComboShopStatus, GetShopStatusCaption(TShopStatus(s)), s);
  FOfficeAccount = db.IsOfficeAccount();
  // Other accounts do not see the slip log page, and ApplyDialog writes its settings only under
  // the same flag.
  FPageMain->setTabVisible(pgDetail, FOfficeAccount);
  AttachDialogPicture(FImageIcon, QStringLiteral("home"));
  LoadFromDraft();
  FPageMain->setCurrentIndex(pgBasic);
}

void TShopEditor::LoadFromDraft() {
  const TShop& shop = *FDraft;
  FCBoxVisible->setChecked(shop.Visible());
  FEBoxName->setText(shop.Name());
  FEBoxShortName->setText(shop.ShortName());
  FEBoxShopID->setText(QString::number(shop.ID()));
  FContactPage->LoadAddress(shop.Address());
  // From here on the contact grid works on the draft's own list, so contacts need no step of their
  // own in ApplyDialog.
  FContactPage->Contacts->SetContacts(&FDraft->Contacts());
  SetComboValue(FComboKind, shop.Kind());
  SetComboValue(FComboShopStatus, shop.Status());
  // A value of 10 or less counts as no date, such as the 0 that ApplyDialog stores. The box then
  // shows January 1, 2000, and the closing date today; these are saved only if the status calls
  // for that date.
  FDBoxOpened->setDate(shop.Opened() > 10 ? ToQDate(shop.Opened()) : QDate(2000, 1, 1));
  FDBoxClosed->setDate(ToQDate(shop.Closed() > 10 ? shop.Closed() : Date()));
  CheckListKeys(FCLBoxService, shop.ServiceKeys());
  SetComboKey(FComboPrimaryService, shop.PrimaryServiceKey());
  SetComboKey(FComboSubsidiary, shop.SubsidiaryKey());
  FMBoxMemo->setPlainText(shop.Memo());
  FEBoxInvoiceNo->setText(shop.InvoiceNo());
  FCBoxNationalHolidayAsWeek->setChecked(shop.NationalHolidayAsWeek());
  // These calls come after the controls are set because they read them: the first the kind and the
  // status, the grid the national holiday box.
  ComboShopStatusChange();
  RefreshHolidayList();
  RefreshDailyGrid();
  LoadSlipLogSettings();
}

void TShopEditor::LoadSlipLogSettings() {
  // As the slip storage and the slip editor read them: the boxes show what is in force.
  TPelokDatabase& db = Database();
  const int id = FDraft->ID();
  FCBoxSaveSlipLog->setChecked(ReadSlipLogEnabled(db, id));
  FCBoxShowSlipLogOnShop->setChecked(ReadSlipLogShownOnShop(db, id));
}

// An office shows neither visit kinds, status nor dates. A shop shows no date before opening, the
// opening date once open, and both dates when closed. Rows are only hidden, so their values
// survive switching the kind back and forth.
void TShopEditor::ComboShopStatusChange() {
  const bool office = IsOffice();
  const qint64 status = GetComboValue(FComboShopStatus);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{FLabelService, FCLBoxService, FLabelPrimaryService,
                                       FComboPrimaryService, FLabelShopStatus, FComboShopStatus})
    widget->setVisible(!office);
  FLabelOpened->setVisible(!office && status != ssBeforeOpen);
  FDBoxOpened->setVisible(!office && status != ssBeforeOpen);
  FLabelClosed->setVisible(!office && status == ssClosed);
  FDBoxClosed->setVisible(!office && status == ssClosed);
}

// Row n of the list is rule n of the draft; editing and deleting use the row as index, so the two
// must stay in step.
void TShopEditor::RefreshHolidayList() {
  FLBoxHoliday->clear();
  for (const THolidayDef& def : FDraft->HolidayDefs()) FLBoxHoliday->addItem(def.Caption());
}

// Adding and editing share one menu; they differ in FHolidayIndex, -1 for a new rule. Editing
// without a selected row does nothing.
void TShopEditor::ButtonAddHolidayClick(bool AEdit) {
  const int index = FLBoxHoliday->currentRow();
  if (AEdit && (index < 0 || index >= FDraft->HolidayDefs().size())) return;
  // Every check mark off, then for an edit the rule's entries marked.
  for (QAction* top : FPopupHoliday->actions()) {
    // setChecked does not emit triggered, so marking entries here never calls HolidayPopupClick.
    top->setChecked(false);
    if (QMenu* sub = top->menu())
      for (QAction* item : sub->actions()) item->setChecked(false);
  }
  FHolidayIndex = AEdit ? index : -1;
  if (AEdit) {
    const THolidayDef def = FDraft->HolidayDefs()[index];
    const int kindTag = def.Kind == rkDayOfWeek     ? 1
                        : def.Kind == rkDayOfWeekEx ? 2
                        : def.Kind == rkDayOfMonth  ? 3
                        : def.Kind == rkDayOfYear   ? 4
                        : def.Kind == rkHoliday     ? 5
                                                    : 0;
    int week = 0;
    for (QAction* top : FPopupHoliday->actions()) {
      if (ObjectTag(top) != kindTag) continue;
      // For weekly rules of a given week the submenus are counted. With 303, 303 / 100 = 3 skips
      // the first two, and 303 % 100 = 3 then marks Tuesday in the third. The count only rises on
      // entries with tag 2.
      if (kindTag == 2 && ++week != def.Data / 100) continue;
      top->setChecked(true);
      // A yearly rule and the national holiday end here, having no checkable entries below the top
      // one.
      if (kindTag == 4 || !top->menu()) break;
      const int mark = kindTag == 3 ? def.Data : def.Data % 100;
      for (QAction* item : top->menu()->actions()) item->setChecked(ObjectTag(item) == mark);
      break;
    }
  }
  // popup returns at once, so the index set above has to wait in FHolidayIndex until an entry is
  // clicked. If the menu is dismissed, the next opening sets it anew.
  FPopupHoliday->popup(FButtonAddHoliday->mapToGlobal(QPoint(FButtonAddHoliday->width(), 0)));
}

void TShopEditor::HolidayPopupClick(TRepeatKind AKind, int AData) {
  THolidayDefs& defs = FDraft->HolidayDefs();
  const THolidayDef def{AKind, AData};
  // The index is checked again because the click comes later than the opening; a rule being edited
  // keeps its place, any other is added at the end.
  if (FHolidayIndex >= 0 && FHolidayIndex < defs.size())
    defs[FHolidayIndex] = def;
  else
    defs.append(def);
  FHolidayIndex = -1;
  RefreshHolidayList();
}

void TShopEditor::ButtonDelHolidayClick() {
  const int index = FLBoxHoliday->currentRow();
  // currentRow is -1 when no rule is selected.
  if (index < 0 || index >= FDraft->HolidayDefs().size()) return;
  FDraft->HolidayDefs().removeAt(index);
  RefreshHolidayList();
}

// Shows only what the draft defines itself. A day without a definition has blank cells, a closed
// day a × and dashes, an open day its hours, rate and menu. All cells of a row are written, so
// nothing remains from before.
void TShopEditor::RefreshDailyGrid() {
  // Leaving out the holiday row this way relies on sdtHoliday being the last day type.
  const int last = FCBoxNationalHolidayAsWeek->isChecked() ? sdtHoliday - 1 : sdtHoliday;
  // last + 2 covers the types 0 to last plus the header row, which is why type t stands in row t +
  // 1.
  FDailyGrid->SetRowCount(last + 2);
  for (int t = sdtGeneral; t <= last; ++t) {
    const int row = t + 1;
    const TShopDailyData* def = FDraft->GetDailyDefs(TShopDailyType(t), false);
    QString texts[dcMore + 1];
    texts[dcType] = ShopDailyTypeToStr(TShopDailyType(t));
    texts[dcMore] = QStringLiteral("more");
    if (def) {
      texts[dcActive] = def->Active() ? QStringLiteral("○") : QStringLiteral("×");
      if (def->Active()) {
        texts[dcOpen] = def->OpenTime().ToString(QStringLiteral("hh:nn"));
        texts[dcClose] = def->CloseTime().ToString(QStringLiteral("hh:nn"));
        texts[dcRate] = FormatFloat(QStringLiteral("0.0"), def->SalesRate());
        // A key not found among the loaded menu sheets leaves the cell blank; the short name is
        // preferred when there is one.
        if (TMenuSheet* sheet = TBaseList<TMenuSheet>::Find(FMenuSheets, def->MenuSheetKey()))
          texts[dcMenu] = sheet->ShortName().isEmpty() ? sheet->Name() : sheet->ShortName();
      } else {
        for (int col : {dcOpen, dcClose, dcRate, dcMenu}) texts[col] = QStringLiteral("-");
      }
    }
    for (int col = 0; col <= dcMore; ++col) FDailyGrid->SetCells(col, row, texts[col]);
  }
  FDailyGrid->viewport()->update();
}

void TShopEditor::DailyGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  AParam.Alignment = ACol == dcMenu && ARow > 0 ? taLeftJustify : taCenter;
  // The last column shows a picture in place of its text. The index is looked up with the same 18
  // as the image list given to the grid in InitControls, so both must change together.
  if (ACol == dcMore && ARow > 0) {
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = resources->ImageIndex(QStringLiteral("more"), 18);
    AParam.Text.clear();
  }
}

void TShopEditor::DailyGridCellClick(int ACol, int ARow) {
  // Only the last column of a day's row opens the menu; the header is row 0.
  if (ACol != dcMore || ARow < 1 || ARow >= FDailyGrid->RowCount()) return;
  const int type = ARow - 1;
  for (QAction* item : FPopupDailyDef->actions()) {
    if (item->isSeparator()) continue;
    const int tag = ObjectTag(item);
    const bool hasOwn = FDraft->GetDailyDefs(TShopDailyType(type), false) != nullptr;
    // Clearing needs a definition of the day's own. Copying needs one at the source and a source
    // other than the day itself; editing is possible in either case.
    if (tag == kClearTag)
      item->setEnabled(hasOwn);
    else if (tag != kEditTag)
      item->setEnabled(tag != type && FDraft->GetDailyDefs(TShopDailyType(tag), false) != nullptr);
  }
  // Kept for DailyDefPopupClick, since the menu returns before the user has chosen.
  FDailyType = type;
  const QRect cell = FDailyGrid->CellRect(ACol, ARow);
  FPopupDailyDef->popup(FDailyGrid->viewport()->mapToGlobal(cell.topRight()));
}

// Edits, clears or copies the definition of the day in FDailyType. target points either into the
// draft or to a new object still owned by created, which joins the draft only when there is
// something to keep.
void TShopEditor::DailyDefPopupClick(int ATag) {
  if (FDailyType < sdtGeneral || FDailyType > sdtHoliday) return;
  const auto type = TShopDailyType(FDailyType);
  TShopDailyData* target = FDraft->GetDailyDefs(type, false);
  std::unique_ptr<TShopDailyData> created;
  if (!target && ATag != kClearTag) {
    created = std::make_unique<TShopDailyData>();
    created->ApplyShopParam(FDraft->ID(), FDraft->Key());
    // A new definition starts with opening and closing times filled in, so the day editor does not
    // open without hours.
    created->SetOpenTime(THMTime(900));
    created->SetCloseTime(THMTime(2000));
    target = created.get();
  }
  if (ATag == kClearTag) {
    FDraft->SetDailyDefs(type, nullptr);
  } else if (ATag == kEditTag) {
    FDataEditor->SetTitle(ShopDailyTypeToStr(type));
    FDataEditor->SetDailyData(target);
    // The day editor works on the object it was given, so an existing definition needs no further
    // step. A new one is handed to the draft only if the dialog is confirmed; otherwise it is
    // dropped when the function ends.
    if (FDataEditor->Execute() && created) FDraft->SetDailyDefs(type, std::move(created));
  } else if (ATag >= sdtGeneral && ATag <= sdtHoliday) {
    if (const TShopDailyData* source = FDraft->GetDailyDefs(TShopDailyType(ATag), false)) {
      // The day takes over the values as they are now; it is not linked, so later changes to the
      // source do not follow.
      target->Assign(source);
      if (created) FDraft->SetDailyDefs(type, std::move(created));
    }
  }
  RefreshDailyGrid();
}

// Reports a missing entry by throwing EValidationError with the message and never returns false.
// An office passes with just a name, because its visit kinds are hidden and could not be filled
// in.
bool TShopEditor::CheckInput() {
  if (FEBoxName->text().isEmpty())
    throw EValidationError(QStringLiteral("店舗名を入力してください"));
  if (IsOffice()) return true;
  if (GetCheckedKeys(FCLBoxService).isEmpty())
    throw EValidationError(QStringLiteral("来店種別を選択してください"));
  if (FComboPrimaryService->currentIndex() < 0)
    throw EValidationError(QStringLiteral("標準の来店種別を選択してください"));
  return true;
}

// Carries the controls into the draft, not into the shop. A combo box without a selection leaves
// kind or status as they were.
void TShopEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TShop& shop = *FDraft;
  shop.SetVisible(FCBoxVisible->isChecked());
  shop.SetName(FEBoxName->text());
  shop.SetShortName(FEBoxShortName->text());
  if (GetComboValue(FComboKind) >= 0) shop.SetKind(TShopKind(GetComboValue(FComboKind)));
  const qint64 status = GetComboValue(FComboShopStatus);
  if (status >= 0) shop.SetStatus(TShopStatus(status));
  // Dates that do not belong to the status are stored as 0, even if their box still holds one: a
  // closed shop set back to open loses its closing date.
  switch (shop.Status()) {
    case ssBeforeOpen:
      shop.SetOpened(0);
      shop.SetClosed(0);
      break;
    case ssOpened:
      shop.SetOpened(FromQDate(FDBoxOpened->date()));
      shop.SetClosed(0);
      break;
    case ssClosed:
      shop.SetOpened(FromQDate(FDBoxOpened->date()));
      shop.SetClosed(FromQDate(FDBoxClosed->date()));
      break;
  }
  shop.ServiceKeys().SetCommaText(GetCheckedKeys(FCLBoxService));
  shop.SetPrimaryServiceKey(GetComboKey(FComboPrimaryService));
  if (IsOffice()) {
    // An office keeps the visit kinds it served (the list is only hidden), so the slips of
    // the shop stay savable; one that served none (its list was emptied before) serves
    // every visit kind again.
    if (shop.ServiceKeys().Count() == 0)
      for (const TMasterItem* service : FServices)
        if (!service->Deleted()) shop.ServiceKeys().Add(service->Key());
    // The standard visit kind must be one the office serves. If not, the first served one takes
    // its place, or an empty key when there is none.
    if (shop.ServiceKeys().IndexOf(shop.PrimaryServiceKey()) < 0)
      shop.SetPrimaryServiceKey(shop.ServiceKeys().Count() > 0 ? shop.ServiceKeys().Strings(0)
                                                               : QString());
  }
  shop.UpdateContactName();
  FContactPage->ApplyAddress(shop.Address());
  // Index 0 counts as no company, as does -1 for no selection; a key is stored only from index 1
  // on.
  shop.SetSubsidiaryKey(FComboSubsidiary->currentIndex() > 0 ? GetComboKey(FComboSubsidiary)
                                                             : QString());
  shop.SetMemo(FMBoxMemo->toPlainText());
  shop.SetInvoiceNo(FEBoxInvoiceNo->text());
  shop.SetNationalHolidayAsWeek(FCBoxNationalHolidayAsWeek->isChecked());
  // These settings are written at once and are not part of the draft, so neither the comparison
  // below nor CommitTarget covers them.
  if (FOfficeAccount) {
    WriteSlipLogSettings(Database(), shop.ID(), FCBoxSaveSlipLog->isChecked(),
                         FCBoxShowSlipLogOnShop->isChecked());
  }
  // Comes last, when the draft holds all values. Without a shop to compare with, the result counts
  // as modified.
  SetModified(!FShop || !shop.Equals(FShop));
}

void TShopEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // A read-only shop can still be browsed: pages, contacts and holidays.
  auto enable = [this](QWidget* AWidget) { EnableWithParents(AWidget, this); };
  // Qt keeps a widget unusable while a parent is disabled, so the parents up to this dialog are
  // enabled with it.
  enable(FPageMain->tabBar());
  for (int i = 0; i < FPageMain->count(); ++i) enable(FPageMain->widget(i));
  enable(FContactPage->Grid);
  enable(FLBoxHoliday);
  // Takes the current state rather than true, so the page also becomes editable again when
  // read-only is lifted.
  FContactPage->SetReadOnly(ReadOnly());
}

// The dialog belongs to DialogHolder, not to the caller. Call SetShop before each use, as the
// draft of the previous shop stays in it until then.
TShopEditor& GetShopEditor() {
  return DialogHolder().Get<TShopEditor>();
}

}  // namespace pelok
