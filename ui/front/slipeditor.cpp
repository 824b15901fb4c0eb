/*
 * Edits one shop slip in a tabbed dialog, working on a copy so that the caller's slip stays as it
 * was until the edit is committed. SetSlip copies the target into FDraft, recalculates it and has
 * RefreshSlip load the shop's lists and fill the controls. Some edits go straight into the draft,
 * others wait in the controls: CheckInput tests them, ApplyDialog moves them into the draft and
 * CommitTarget copies the draft back. The controls have to be built in order, since the grids look
 * up their sheets by name and mirrored time fields need both partners. Editor mode and staff
 * select mode decide which tabs and which kind of picker appear.
 */
#include "ui/front/slipeditor.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/linememos.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/linememodialog.h"
#include "ui/common/settingdialog.h"
#include "ui/common/taginputdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/numpad.h"
#include "ui/controls/selectorwidget.h"
#include "ui/controls/serviceeditors.h"
#include "ui/controls/stateeditors.h"
#include "ui/controls/tagpanel.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/popupplacement.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: editing grids of the slip the user types into, and its log.
namespace pelok {

namespace {

// Wait between the dialog appearing and its warnings opening, so the editor is on screen before a
// second dialog covers it.
constexpr int kWarningDelayMs = 300;

// Hours counted on past midnight are wrapped: 25:30 is shown as 01:30. Without the remainder
// QTime(25, 30) would be invalid and the edit would keep its former time.
void SetTime(QTimeEdit* AEdit, const THMTime& ATime) {
  AEdit->setTime(QTime(ATime.Hour % 24, ATime.Minutes % 60));
}

// The callers take 00:00 for a time that has not been entered yet.
bool IsMidnight(const QTimeEdit* AEdit) {
  return AEdit->time() == QTime(0, 0);
}

// The object name is more than a label: Sheet() finds the page again by it, so a renamed sheet has
// to be renamed at its lookups too.
QWidget* NewSheet(QTabWidget* APages, const char* AName, const QString& ACaption) {
  auto* sheet = new QWidget(APages);
  sheet->setObjectName(QString::fromLatin1(AName));
  APages->addTab(sheet, ACaption);
  return sheet;
}

// Connects nothing. Where the caller keeps no pointer, the object name is the way to reach the
// button later.
QPushButton* NewButton(QWidget* AParent, const char* AName, const QString& ACaption) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(QString::fromLatin1(AName));
  return button;
}

// A button with a menu of its own beside its main action.
QToolButton* NewSplitButton(QWidget* AParent, const char* AName, const QString& ACaption,
                            const char* AMenuName) {
  // The menu starts empty and belongs to the button, so it goes when the button does. Its object
  // name lets code that fills it find it.
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(ACaption);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* menu = new QMenu(button);
  menu->setObjectName(QString::fromLatin1(AMenuName));
  button->setMenu(menu);
  return button;
}

// A row of tool buttons at the top of a tab.
void AddToolRow(QWidget* ASheet, std::initializer_list<QWidget*> AButtons) {
  // A sheet that already has a layout must have a QVBoxLayout, because the cast is unchecked. The
  // layout made here is also what CreateGrids later appends the sheet's grid to, which puts the
  // grid under the buttons.
  auto* layout =
      ASheet->layout() ? static_cast<QVBoxLayout*>(ASheet->layout()) : new QVBoxLayout(ASheet);
  auto* row = new QHBoxLayout();
  for (QWidget* button : AButtons) row->addWidget(button);
  row->addStretch(1);
  layout->addLayout(row);
}

// The tab is hidden, not removed: its index and its page stay valid, and Sheet() still finds it.
void SetTabShown(QTabWidget* APages, QWidget* ASheet, bool AShown) {
  APages->setTabVisible(APages->indexOf(ASheet), AShown);
}

}  // namespace

// Sets up only what needs no controls; those come with CreateControls. The draft and the last
// visit are owned here and exist from the start, so they can be used without a null test, whereas
// FSlip is the caller's and may be null.
TSlipEditor::TSlipEditor(QWidget* AParent)
    : TBaseDialog(AParent),
      FDraft(std::make_unique<TSlip>()),
      FLastSlip(std::make_unique<TSlip>()) {
  setObjectName(QStringLiteral("SlipEditor"));
  setWindowTitle(QStringLiteral("SlipEditor"));
  SetImageName(QStringLiteral("document"));
  FCustomerUnSelectedMessage = QStringLiteral("顧客を指定してください");
  FWarningTimer = new QTimer(this);
  FWarningTimer->setSingleShot(true);
  FWarningTimer->setInterval(kWarningDelayMs);
  connect(FWarningTimer, &QTimer::timeout, this, Guarded([this] {
            // Only while the editor still shows the draft the wait was started for.
            if (isVisible() && FWarningSerial == FDraftSerial && FDraft->Warnings().Count() > 0)
              ButtonWarningClick();
          }));
  // The receipt owed to a new slip is printed from the slip as stored, with its number.
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipStoredMessageData>(
      this, [this](const void*, const TSlipStoredMessageData& AMessage) {
        // The message arrives for other slips too, so the stored one is compared by address with
        // the slip being edited. The debt is cleared before printing: if the printer fails, a
        // later save of the same slip does not print a receipt nobody asked for.
        if (!FReceiptOwed || !FSlip || AMessage.Slip != FSlip) return;
        FReceiptOwed = false;
        FDraft->Assign(FSlip);
        FDraft->Calc();
        RunGuarded([this] { PrintReceipt(); });
      });
}

// Defined here, where the types held by the unique_ptr members are complete.
TSlipEditor::~TSlipEditor() = default;

// The search goes through all levels below the tab widget, which is needed because QTabWidget
// keeps its pages inside an inner stack. Gives null for an unknown name or before CreateTabs has
// run.
QWidget* TSlipEditor::Sheet(const char* AName) const {
  return FPageMain->findChild<QWidget*>(QString::fromLatin1(AName));
}

// Builds all controls once, for whichever mode is set later. The order matters: the tab widget
// before its tabs, the tabs before the grids placed on them, and both sets of time fields before
// they are mirrored. The two modes are applied last, as they show, hide and restyle what was built
// before.
void TSlipEditor::CreateControls() {
  SetEnabledCancel(true);
  auto* main = new QHBoxLayout(ClientArea());
  main->setContentsMargins(4, 4, 4, 4);

  // Left column: the picture and the status buttons.
  auto* left = new QVBoxLayout();
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(64, 64);
  FImageIcon->setPixmap(NamedIcon(QStringLiteral("document"), 48).pixmap(64, 64));
  left->addWidget(FImageIcon);
  FStatusEditor = new TSlipStatusEditor(ClientArea());
  FStatusEditor->setObjectName(QStringLiteral("StatusEditor"));
  // A new status only changes the buttons at once; the draft takes it over in ApplyDialog.
  // CheckInput can therefore still compare the draft's old state with the chosen one.
  FStatusEditor->SetOnChange([this](QObject*) { UpdateButtons(); });
  left->addWidget(FStatusEditor);
  left->addStretch(1);
  main->addLayout(left);

  FPanelMain = new QWidget(ClientArea());
  FPanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* body = new QVBoxLayout(FPanelMain);
  body->setContentsMargins(0, 0, 0, 0);
  main->addWidget(FPanelMain, 1);

  // The date line.
  auto* dateLine = new QWidget(FPanelMain);
  dateLine->setObjectName(QStringLiteral("PanelDateTime"));
  auto* dateLayout = new QHBoxLayout(dateLine);
  dateLayout->setContentsMargins(0, 0, 0, 0);
  FDBoxDate = new QDateEdit(dateLine);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  // The house long date with the weekday (TUIUtils::ApplyControlDef).
  FDBoxDate->setProperty("longDate", true);
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setMinimumWidth(170);
  dateLayout->addWidget(FDBoxDate);
  FDBoxVisitTime = NewTimeEdit(dateLine, "DBoxVisitTime");
  dateLayout->addWidget(FDBoxVisitTime);
  dateLayout->addWidget(new QLabel(QStringLiteral("～"), dateLine));
  FDBoxLeaveTime = NewTimeEdit(dateLine, "DBoxLeaveTime");
  dateLayout->addWidget(FDBoxLeaveTime);
  FButtonBrowseTimeline = new QPushButton(QStringLiteral("タイムラインを参照..."), dateLine);
  FButtonBrowseTimeline->setObjectName(QStringLiteral("ButtonBrowseTimeline"));
  dateLayout->addWidget(FButtonBrowseTimeline);
  dateLayout->addStretch(1);
  body->addWidget(dateLine);

  // The customer box: its contents come with the customer panel.
  FGroupCustomer = new QGroupBox(QStringLiteral(" 顧客 "), FPanelMain);
  FGroupCustomer->setObjectName(QStringLiteral("GroupCustomer"));
  auto* customer = new QGridLayout(FGroupCustomer);
  FEBoxSearch = new QLineEdit(FGroupCustomer);
  FEBoxSearch->setObjectName(QStringLiteral("EBoxSearch"));
  FEBoxSearch->setToolTip(QStringLiteral("検索"));
  FLabelCustomerName = new QLabel(FGroupCustomer);
  FLabelCustomerName->setObjectName(QStringLiteral("LabelCustomerName"));
  FLabelCustomerInfo = new QLabel(FGroupCustomer);
  FLabelCustomerInfo->setObjectName(QStringLiteral("LabelCustomerInfo"));
  FCustomerInfoPanel = new TTagPanel(FGroupCustomer);
  FCustomerInfoPanel->setObjectName(QStringLiteral("CustomerInfoPanel"));
  FCustomerInfoPanel->SetBullet(tbBar);
  auto* search = new QHBoxLayout();
  search->addWidget(FEBoxSearch);
  search->addWidget(NewSplitButton(FGroupCustomer, "ButtonSearchCustomer", QString(), "PopupShop"));
  search->addWidget(
      NewSplitButton(FGroupCustomer, "ButtonFree", QStringLiteral("フリー"), "PopupFree"));
  search->addWidget(NewButton(FGroupCustomer, "ButtonRegistCustomer", QStringLiteral("新規")));
  customer->addLayout(search, 0, 0);
  customer->addWidget(FLabelCustomerName, 0, 1);
  customer->addWidget(FLabelCustomerInfo, 1, 1);
  customer->addWidget(FCustomerInfoPanel, 2, 0, 1, 2);
  customer->setColumnStretch(1, 1);
  body->addWidget(FGroupCustomer);

  // The visit-kind rows.
  FGroupServiceList = new QGroupBox(QStringLiteral(" 担当 "), FPanelMain);
  FGroupServiceList->setObjectName(QStringLiteral("GroupServiceList"));
  auto* services = new QVBoxLayout(FGroupServiceList);
  services->setContentsMargins(2, 2, 2, 2);
  FSCBoxServices = new QScrollArea(FGroupServiceList);
  FSCBoxServices->setObjectName(QStringLiteral("SCBoxServices"));
  FSCBoxServices->setWidgetResizable(true);
  FSCBoxServices->setFixedHeight(76);
  // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
  FServiceListEditor = new TServiceListEditor();
  FServiceListEditor->setObjectName(QStringLiteral("ServiceListEditor"));
  FServiceListEditor->SetOnServiceChange(
      [this](TServiceListEditor*, TServiceEditor* AEditor) { ServiceChange(AEditor); });
  FSCBoxServices->setWidget(FServiceListEditor);
  services->addWidget(FSCBoxServices);
  body->addWidget(FGroupServiceList);

  FPageMain = new QTabWidget(FPanelMain);
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  body->addWidget(FPageMain, 1);
  // CreateGrids looks up the sheets that CreateTabs makes, so these two calls cannot change
  // places.
  CreateTabs();
  CreateGrids();
  CreateCustomerControls();
  CreateMoneyControls();
  CreateWorkControls();

  // The bottom panel: pay, settings, warnings and the debug button beside OK/Cancel.
  auto* bottom = static_cast<QHBoxLayout*>(PanelBottom()->layout());
  FButtonPay = new QPushButton(QStringLiteral("精算"), PanelBottom());
  FButtonPay->setObjectName(QStringLiteral("ButtonPay"));
  FButtonSetting = new QToolButton(PanelBottom());
  FButtonSetting->setObjectName(QStringLiteral("ButtonSetting"));
  FButtonSetting->setToolTip(QStringLiteral("伝票入力画面の表示設定"));
  FButtonWarning = new QToolButton(PanelBottom());
  FButtonWarning->setObjectName(QStringLiteral("ButtonWarning"));
  FButtonWarning->setToolTip(QStringLiteral("この伝票に関して注意事項があります"));
  FButtonDebug = new QPushButton(QStringLiteral("Debug"), PanelBottom());
  FButtonDebug->setObjectName(QStringLiteral("ButtonDebug"));
  FButtonDebug->hide();
  // Inserted at 0, 1 and 2 in turn, so the three stand at the left in this order and push the
  // existing entries to the right.
  bottom->insertWidget(0, FButtonSetting);
  bottom->insertWidget(1, FButtonWarning);
  bottom->insertWidget(2, FButtonDebug);
  // Counted from the end, so the pay button lands just before the last two entries. With seven
  // entries in the row it goes to index 5 and the former entries 5 and 6 move behind it.
  bottom->insertWidget(bottom->count() - 2, FButtonPay);
  connect(FButtonSetting, &QToolButton::clicked, this, Guarded([this] { ButtonSettingClick(); }));
  connect(FButtonWarning, &QToolButton::clicked, this, Guarded([this] { ButtonWarningClick(); }));
  connect(FButtonPay, &QPushButton::clicked, this, Guarded([this] { ExecutePayment(); }));

  // The time pickers of the date line and of the detail tab mirror each other.
  const auto mirror = [this](QTimeEdit* A, QTimeEdit* B) {
    // The comparison ends the echo: A changes B, B's own signal comes back and finds A already
    // equal. Signals are deliberately left on, so that an edit on the detail tab also reaches the
    // handlers connected to the date line.
    connect(A, &QTimeEdit::timeChanged, B, Guarded([B](const QTime& ATime) {
              if (B->time() != ATime) B->setTime(ATime);
            }));
    connect(B, &QTimeEdit::timeChanged, A, Guarded([A](const QTime& ATime) {
              if (A->time() != ATime) A->setTime(ATime);
            }));
  };
  mirror(FDBoxVisitTime, FDBoxVisitTime2);
  mirror(FDBoxLeaveTime, FDBoxLeaveTime2);
  // Editing the visit time moves the leave time along. The signal carries only the new time, so
  // FShownVisit remembers the one shown before; LeaveFollowsVisit needs it to work out how long
  // the stay was.
  connect(FDBoxVisitTime, &QTimeEdit::timeChanged, this, Guarded([this](const QTime&) {
            const THMTime before = FShownVisit;
            FShownVisit = TimeOf(FDBoxVisitTime);
            LeaveFollowsVisit(before);
          }));
  connect(FDBoxDate, &QDateEdit::userDateChanged, this, Guarded([this](const QDate& ADate) {
            // Read before SetDate, as the rate goes with the slip's day. Comparing afterwards
            // would find the same rate twice and the lines would keep the tax of the old day.
            const double rate = FDraft->TaxRate();
            FDraft->SetDate(FromQDate(ADate));
            CheckLatest();
            if (FDraft->TaxRate() != rate) {
              // Moved to a day of another rate, each line takes the rate of its kind.
              for (TSlipItem* item : FDraft->Items()) item->TakeRateOfDay();
              FDraft->Calc();
              RefreshItems();
            }
          }));
  // Changing the tab closes an open number pad or pop-up picker, whose target cell would be out of
  // sight. The log and the detail sheet are filled afresh when their tab comes up.
  connect(FPageMain, &QTabWidget::currentChanged, this, Guarded([this](int AIndex) {
            CancelWidgets();
            QWidget* page = FPageMain->widget(AIndex);
            if (page == Sheet("SheetLog")) RefreshLog();
            if (page == Sheet("SheetDetail")) RefreshDetail();
          }));

  // Made once and reused for every opening; ButtonWarningClick passes it the warnings of the
  // current draft each time.
  FWarningDialog = std::make_unique<TLineMemoDialog>(this);
  FWarningDialog->SetContext(&Context());
  FWarningDialog->Initialize();
  FWarningDialog->SetKind(lmkWarning);
  FWarningDialog->SetMsg(QStringLiteral("この伝票には注意事項があります"));

  FNumpad = new TNumWidget(this);
  FNumpad->setWindowTitle(QStringLiteral("数値入力"));
  FMasterSelector = new TSelectorWidget(this);
  FMasterSelector->SetContext(&Context());
  FMasterSelector->Initialize();
  // The setter does nothing when the value stays the same. Putting another mode into the field
  // first makes sure the call below really sets the window flags of the new picker.
  FStaffSelectMode = ssmPopup;
  SetStaffSelectMode(ssmDefault);
  // Same device as above: starting from semLog, the change to semNormal runs ApplyMode once and
  // gives the tabs their first visibility.
  FEditorMode = semLog;
  SetEditorMode(semNormal);

  QScreen* screen = this->screen();
  // The minimum height follows the screen but has a floor. With 1040 available, 994 remains here
  // and 948 becomes the minimum; without a screen, or on a low one, it is 600 - 46 = 554.
  const int height = screen ? screen->availableGeometry().height() - 46 : 600;
  // Wider at a larger font, so the grids keep their columns in sight.
  ClientArea()->setMinimumSize(TUIUtils::FontScaled(900), std::max(600, height) - 46);
}

// Makes the sheets in the order their tabs appear. All of them are created in every mode, and
// ApplyMode, InitControls and RefreshDialog then hide the ones that do not apply, so lookups by
// name work whatever the mode.
void TSlipEditor::CreateTabs() {
  QWidget* items = NewSheet(FPageMain, "SheetItems", QStringLiteral("明細"));
  auto* itemLayout = new QVBoxLayout(items);
  auto* tools = new QHBoxLayout();
  FButtonAddItem = new QPushButton(QStringLiteral("追加"), items);
  FButtonAddItem->setObjectName(QStringLiteral("ButtonAddItem"));
  FButtonDelItem = new QPushButton(QStringLiteral("削除"), items);
  FButtonDelItem->setObjectName(QStringLiteral("ButtonDelItem"));
  FButtonOff = new QToolButton(items);
  FButtonOff->setObjectName(QStringLiteral("ButtonOff"));
  FButtonOff->setText(QStringLiteral("全値引"));
  FButtonOff->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonOff->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButtonOff->setMenu(new QMenu(FButtonOff));
  FLabelTaxInfo = new QLabel(items);
  FLabelTaxInfo->setObjectName(QStringLiteral("LabelTaxInfo"));
  QFont small = FLabelTaxInfo->font();
  small.setPointSizeF(small.pointSizeF() - 1);
  FLabelTaxInfo->setFont(small);
  // Not kept in a field; it can be found by its object name.
  auto* calcSetting = new QPushButton(QStringLiteral("計算設定"), items);
  calcSetting->setObjectName(QStringLiteral("ButtonCalcSetting"));
  tools->addWidget(FButtonAddItem);
  tools->addWidget(FButtonDelItem);
  tools->addWidget(FButtonOff);
  tools->addWidget(FLabelTaxInfo, 1);
  tools->addWidget(calcSetting);
  itemLayout->addLayout(tools);
  connect(FButtonAddItem, &QPushButton::clicked, this, Guarded([this] { ButtonAddItemClick(); }));
  connect(FButtonDelItem, &QPushButton::clicked, this, Guarded([this] { ButtonDelItemClick(); }));

  QWidget* claim = NewSheet(FPageMain, "SheetClaim", QStringLiteral("クレーム"));
  AddToolRow(claim, {NewButton(claim, "ButtonAddClaim", QStringLiteral("追加")),
                     NewButton(claim, "ButtonDelClaim", QStringLiteral("削除"))});
  NewSheet(FPageMain, "SheetStaff", QStringLiteral("担当者"));
  QWidget* ap = NewSheet(FPageMain, "SheetAp", QStringLiteral("アプローチ"));
  AddToolRow(ap,
             {NewSplitButton(ap, "ButtonAddApproach", QStringLiteral("追加"), "PopupAddApproach"),
              NewButton(ap, "ButtonDelApproach", QStringLiteral("削除"))});
  QWidget* work = NewSheet(FPageMain, "SheetWork", QStringLiteral("作業"));
  AddToolRow(work, {NewButton(work, "ButtonAddWork", QStringLiteral("追加")),
                    NewButton(work, "ButtonDelWork", QStringLiteral("削除"))});
  QWidget* customer = NewSheet(FPageMain, "SheetCustomer", QStringLiteral("顧客情報"));
  AddToolRow(customer,
             {new QLabel(QStringLiteral("※チェックされた項目は顧客データも更新します"), customer),
              NewButton(customer, "ButtonCustomerInfo", QStringLiteral("顧客情報")),
              NewButton(customer, "ButtonEditCustomer", QStringLiteral("顧客データ編集..."))});
  auto* customerSide = new QHBoxLayout();
  // The names are plain ASCII, while the captions are Japanese and stored as UTF-8. Reading a
  // caption with fromLatin1 would garble it.
  for (const auto& [name, caption] :
       {std::pair{"GroupLast", "前回来店情報"}, std::pair{"GroupIntroduce", "紹介"},
        std::pair{"GroupPayment", "支払い情報"}}) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), customer);
    group->setObjectName(QString::fromLatin1(name));
    customerSide->addWidget(group);
  }
  // The cast holds because AddToolRow has just given this sheet a QVBoxLayout. The three boxes
  // stand side by side below the tool row, and the customer grid is added under them by
  // CreateGrids.
  static_cast<QVBoxLayout*>(customer->layout())->addLayout(customerSide);
  NewSheet(FPageMain, "SheetCarte", QStringLiteral("カルテ"));

  QWidget* detail = NewSheet(FPageMain, "SheetDetail", QStringLiteral("詳細"));
  auto* detailLayout = new QVBoxLayout(detail);
  auto* groupTime = new QGroupBox(QStringLiteral("時刻"), detail);
  groupTime->setObjectName(QStringLiteral("GroupTime"));
  auto* times = new QFormLayout(groupTime);
  // Second set of the visit and leave fields on the date line. CreateControls ties the pairs
  // together, so either one may be edited.
  FDBoxVisitTime2 = NewTimeEdit(groupTime, "DBoxVisitTime2");
  FDBoxStartTime = NewTimeEdit(groupTime, "DBoxStartTime");
  FDBoxFinishTime = NewTimeEdit(groupTime, "DBoxFinishTime");
  FDBoxPaidTime = NewTimeEdit(groupTime, "DBoxPaidTime");
  FDBoxLeaveTime2 = NewTimeEdit(groupTime, "DBoxLeaveTime2");
  times->addRow(QStringLiteral("来店"), FDBoxVisitTime2);
  times->addRow(QStringLiteral("施術開始"), FDBoxStartTime);
  times->addRow(QStringLiteral("施術終了"), FDBoxFinishTime);
  times->addRow(QStringLiteral("精算"), FDBoxPaidTime);
  times->addRow(QStringLiteral("退店"), FDBoxLeaveTime2);
  detailLayout->addWidget(groupTime);
  FGroupNextReserve = new QGroupBox(QStringLiteral("次回予約"), detail);
  FGroupNextReserve->setObjectName(QStringLiteral("GroupNextReserve"));
  detailLayout->addWidget(FGroupNextReserve);
  FGroupReservedFrom = new QGroupBox(QStringLiteral("予約元"), detail);
  FGroupReservedFrom->setObjectName(QStringLiteral("GroupReservedFrom"));
  detailLayout->addWidget(FGroupReservedFrom);
  detailLayout->addStretch(1);
  CreateNextReserveControls();

  QWidget* memo = NewSheet(FPageMain, "SheetMemo", QStringLiteral("備考"));
  auto* memoLayout = new QVBoxLayout(memo);
  FMBoxMemo = new QPlainTextEdit(memo);
  FMBoxMemo->setObjectName(QStringLiteral("MBoxMemo"));
  memoLayout->addWidget(FMBoxMemo, 1);
  auto* groupTag = new QGroupBox(QStringLiteral("タグ"), memo);
  groupTag->setObjectName(QStringLiteral("GroupTag"));
  auto* tagLayout = new QHBoxLayout(groupTag);
  FTagPanel = new TTagPanel(groupTag);
  FTagPanel->setObjectName(QStringLiteral("TagPanel"));
  FButtonAddTag = new QPushButton(groupTag);
  FButtonAddTag->setObjectName(QStringLiteral("ButtonAddTag"));
  tagLayout->addWidget(FTagPanel, 1);
  tagLayout->addWidget(FButtonAddTag);
  memoLayout->addWidget(groupTag);
  connect(FButtonAddTag, &QPushButton::clicked, this, Guarded([this] { ButtonAddTagClick(); }));

  QWidget* log = NewSheet(FPageMain, "SheetLog", QStringLiteral("更新履歴"));
  auto* logLayout = new QVBoxLayout(log);
  auto* logTools = new QHBoxLayout();
  FButtonShowLog = new QPushButton(QStringLiteral("表示"), log);
  FButtonShowLog->setObjectName(QStringLiteral("ButtonShowLog"));
  FButtonRestoreLog = new QPushButton(QStringLiteral("この履歴に戻す"), log);
  FButtonRestoreLog->setObjectName(QStringLiteral("ButtonRestoreLog"));
  FButtonRestoreLog->hide();
  logTools->addWidget(FButtonShowLog);
  logTools->addWidget(FButtonRestoreLog);
  logTools->addStretch(1);
  logLayout->addLayout(logTools);
  // Row() counts the heading as row 0, and ShowLog expects that same numbering.
  connect(FButtonShowLog, &QPushButton::clicked, this,
          Guarded([this] { ShowLog(FLogGrid->Row()); }));
}

// Places the grids on the sheets of CreateTabs and ties their events to this class. The grids ask
// for the look of a cell and report edits through callbacks, so the handlers have to cope with
// rows that hold no item.
void TSlipEditor::CreateGrids() {
  const auto newGrid = [this](QWidget* ASheet, const char* AName) {
    auto* grid = new TExGrid(ASheet);
    grid->setObjectName(QString::fromLatin1(AName));
    // The column widths the user sets are stored under this name, so it has to differ from grid to
    // grid and stay the same over time.
    grid->SetStoreFileName(QString::fromLatin1(AName));
    grid->SetStoreColWidths(true);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->OnClientClick = [this](TExGrid*) { CancelWidgets(); };
    // Sheets with a tool row have a layout already and take the grid below it; the staff sheet,
    // for example, has none and gets one here.
    if (!ASheet->layout()) new QVBoxLayout(ASheet);
    ASheet->layout()->addWidget(grid);
    return grid;
  };
  FItemGrid = newGrid(Sheet("SheetItems"), "SlipEditor_item");
  FTotalGrid = newGrid(Sheet("SheetItems"), "SlipEditor_Total");
  // The totals side fills it (slipeditortotals.cpp).
  FTotalGrid->setFixedHeight(80);
  FTotalGrid->SetFixedRows(0);
  FTotalGrid->SetFixedCols(0);
  // One cell without fixed rows or columns is just a start until the totals are filled in.
  FTotalGrid->SetColCount(1);
  FTotalGrid->SetRowCount(1);
  FTotalGrid->SetShowSelected(false);
  // The point box (hidden until points are kept) and the total payment button.
  QWidget* items = Sheet("SheetItems");
  auto* points = new QWidget(items);
  points->setObjectName(QStringLiteral("PanelPoint"));
  auto* pointLayout = new QHBoxLayout(points);
  pointLayout->setContentsMargins(0, 0, 0, 0);
  // The four point fields are not kept as members; their object names are the way to reach them.
  for (const auto& [name, caption] :
       {std::pair{"EBoxPointBefore", "現在"}, std::pair{"EBoxPointUse", "使用"},
        std::pair{"EBoxPointGet", "追加"}, std::pair{"EBoxPointAfter", "合計"}}) {
    pointLayout->addWidget(new QLabel(QString::fromUtf8(caption), points));
    auto* edit = new QLineEdit(points);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    pointLayout->addWidget(edit);
  }
  // Hidden together with its labels, since the whole row is one widget.
  points->setVisible(FPointBoxVisible);
  auto* bottomRow = new QHBoxLayout();
  bottomRow->addWidget(points);
  bottomRow->addStretch(1);
  bottomRow->addWidget(NewButton(items, "ButtonInputPayment", QStringLiteral("総支払額を入力")));
  static_cast<QVBoxLayout*>(items->layout())->addLayout(bottomRow);
  FStaffGrid = newGrid(Sheet("SheetStaff"), "SlipEditor_Staff");
  FApGrid = newGrid(Sheet("SheetAp"), "SlipEditor_Ap");
  FWorkGrid = newGrid(Sheet("SheetWork"), "SlipEditor_Work");
  FClaimGrid = newGrid(Sheet("SheetClaim"), "SlipEditor_Claim");
  FCustomerGrid = newGrid(Sheet("SheetCustomer"), "SlipEditor_Customer");
  FLogGrid = newGrid(Sheet("SheetLog"), "SlipEditor_Log");

  FItemGrid->SetOptions(FItemGrid->Options() | goEditing);
  FItemGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    ItemGridGetCellParam(ACol, ARow, AParam);
  };
  FItemGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    ItemGridSetEditText(ACol, ARow, AValue);
  };
  FItemGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    ItemGridFixedClick(ACol, ARow);
  };
  FItemGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) { ItemGridCellClick(ACol, ARow); };
  FItemGrid->OnDrawCell = [this](TExGrid*, int ACol, int ARow, const QRect& ARect,
                                 QPainter& ACanvas) {
    ItemGridDrawCell(ACol, ARow, ARect, ACanvas);
  };
  FStaffGrid->SetOptions(FStaffGrid->Options() | goEditing);
  FStaffGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    StaffGridGetCellParam(ACol, ARow, AParam);
  };
  FStaffGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    StaffGridSetEditText(ACol, ARow, AValue);
  };
  FStaffGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    StaffGridCellClick(ACol, ARow);
  };

  // The log is for looking at: no cell can be edited and a click selects the whole version.
  FLogGrid->SetReadOnly(true);
  FLogGrid->SetRowSelect(true);
  FLogGrid->SetColCount(4);
  // Heading plus one empty row, the same shape RefreshLog leaves when there is no version.
  FLogGrid->SetRowCount(2);
  const char* logHeads[] = {"", "更新日時", "操作", "状態"};
  const int logWidths[] = {28, 190, 84, 84};
  for (int col = 0; col < 4; ++col) {
    FLogGrid->SetCells(col, 0, QString::fromUtf8(logHeads[col]));
    FLogGrid->SetColWidths(col, logWidths[col]);
  }
  FLogGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ShowLog(FLogGrid->Row()); }); };
  // Column 0 stores the action as a number in its text and shows it as a picture. A cell holding 2
  // is drawn with FLogImages[2] and its text is cleared so the digit does not show. An empty row
  // fails the conversion and gets no picture index.
  FLogGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ACol == 0 && ARow > 0) {
      AParam.DrawStyle = cdsImage;
      bool ok = false;
      const int action = FLogGrid->Cells(0, ARow).toInt(&ok);
      if (ok && action >= 0 && action < 4) AParam.ImageIndex = FLogImages[action];
      AParam.Text.clear();
    }
  };

  FPopupItemTool = new QMenu(this);
  FPopupItemTool->setObjectName(QStringLiteral("PopupItemTool"));
  FPopupItemTool->addAction(QStringLiteral("値引き"));
  // The menu acts on FPopupRow, the row it was opened for. ButtonDelItemClick takes no row, so
  // that row is made the current one first; otherwise the line selected before could be deleted.
  FPopupItemTool->addAction(QStringLiteral("削除"), this, Guarded([this] {
                              FItemGrid->SetRow(FPopupRow);
                              ButtonDelItemClick();
                            }));
  FPopupItemTool->addSeparator();
  // The second argument is the direction: -1 moves the line up, 1 moves it down.
  FPopupItemTool->addAction(QStringLiteral("上に移動"), this,
                            Guarded([this] { MoveItem(FPopupRow, -1); }));
  FPopupItemTool->addAction(QStringLiteral("下に移動"), this,
                            Guarded([this] { MoveItem(FPopupRow, 1); }));
}

// Fetches the picture indexes and icons. Without a resource module the pictures are skipped, but
// the columns and tabs are still set up.
void TSlipEditor::InitControls() {
  if (TResourceModule* resources = ResourceModule()) {
    // The position in this list is the kind number. RefreshDialog uses the same list with the
    // default discount kind as index, so both must keep the same order.
    const char* kinds[] = {"scissors", "soup-can-outline", "merge", "cube"};
    for (int i = 0; i < 4; ++i)
      FMenuImages[i] = resources->ImageIndex(QString::fromLatin1(kinds[i]), 18);
    FPlusImage = resources->ImageIndex(QStringLiteral("plus"), 18);
    // Ordered by the action number of a log row, 0 to 3, as the log grid indexes FLogImages with
    // it.
    const char* actions[] = {"plus", "checkmark", "close", "reply"};
    for (int i = 0; i < 4; ++i)
      FLogImages[i] = resources->ImageIndex(QString::fromLatin1(actions[i]), 18);
    TImageList* images = resources->ImageLists(18);
    for (TExGrid* grid : {FItemGrid, FStaffGrid, FLogGrid, FApGrid, FWorkGrid, FClaimGrid})
      grid->SetImages(images);
    const auto icon = [resources](const char* AName) {
      return NamedIcon(QString::fromLatin1(AName));
    };
    FButtonSetting->setIcon(icon("gear-a"));
    FButtonWarning->setIcon(icon("alert-circled"));
    FButtonBrowseTimeline->setIcon(icon("tasks"));
    FButtonAddTag->setIcon(icon("pricetag"));
    // Looked up by name, since CreateControls keeps no pointer to this button.
    if (auto* search = findChild<QToolButton*>(QStringLiteral("ButtonSearchCustomer")))
      search->setIcon(icon("search"));
    const std::pair<const char*, const char*> tabIcons[] = {
        {"SheetItems", "calculator"},   {"SheetStaff", "ios-person"},
        {"SheetAp", "fa-font"},         {"SheetWork", "android-hand"},
        {"SheetCustomer", "person"},    {"SheetCarte", "android-clipboard"},
        {"SheetDetail", "android-list"}};
    for (const auto& [sheet, name] : tabIcons)
      FPageMain->setTabIcon(FPageMain->indexOf(Sheet(sheet)), icon(name));
  }
  BuildItemColumns();
  // ApplyMode and RefreshDialog leave this tab alone, so it stays hidden in all modes.
  SetTabShown(FPageMain, Sheet("SheetCarte"), false);
  TBaseDialog::InitControls();
}

// --- modes ---------------------------------------------------------------------------

void TSlipEditor::SetEditorMode(TSlipEditorMode AValue) {
  // Calls with the present mode cost nothing, so the accessors at the end can set it at each
  // request.
  if (AValue == FEditorMode) return;
  FEditorMode = AValue;
  ApplyMode();
}

// Shows the parts that belong to the mode. A claim swaps the item sheet for the claim sheet, and a
// reservation does without work and detail but offers the timeline. For the staff and log tabs
// this is a first setting: RefreshDialog decides them again from the slip, the settings and the
// account.
void TSlipEditor::ApplyMode() {
  const TSlipEditorMode m = FEditorMode;
  FGroupNextReserve->setVisible(m == semNormal || m == semLog);
  SetTabShown(FPageMain, Sheet("SheetItems"), m != semClaim);
  SetTabShown(FPageMain, Sheet("SheetAp"), m == semNormal || m == semLog);
  SetTabShown(FPageMain, Sheet("SheetStaff"), m == semNormal || m == semLog);
  SetTabShown(FPageMain, Sheet("SheetWork"), m != semReserve);
  SetTabShown(FPageMain, Sheet("SheetDetail"), m != semReserve);
  SetTabShown(FPageMain, Sheet("SheetClaim"), m == semClaim);
  SetTabShown(FPageMain, Sheet("SheetLog"), m == semNormal);
  FButtonBrowseTimeline->setVisible(m == semReserve);
  FGroupReservedFrom->setVisible(m != semClaim);
  // Chosen after the visibility is set, and it must be a page the mode shows: the item sheet is
  // hidden for a claim.
  FPageMain->setCurrentWidget(Sheet(m == semClaim ? "SheetClaim" : "SheetItems"));
}

// Switches the picker between a pop-up and a window that stays open. It is hidden first, because
// Qt hides a widget anyway when its window flags change; the docked picker comes back through
// DockStaffPicker when the editor is shown.
void TSlipEditor::SetStaffSelectMode(TStaffSelectMode AValue) {
  if (AValue == FStaffSelectMode) return;
  FStaffSelectMode = AValue;
  const bool popup = AValue == ssmPopup;
  FMasterSelector->hide();
  FMasterSelector->SetIsPopup(popup);
  // A pop-up closes when the user clicks elsewhere; the docked picker is a tool window.
  FMasterSelector->setWindowFlags(popup ? Qt::Popup : (Qt::Tool | Qt::WindowStaysOnTopHint));
}

// --- loading -------------------------------------------------------------------------

void TSlipEditor::SetSlip(TSlip* ASlip) {
  // The target is kept as a pointer and not owned, so it has to live as long as it is being
  // edited. All changes go to the draft.
  FSlip = ASlip;
  // A receipt still owed belonged to the previous slip.
  FReceiptOwed = false;
  FDraft->Assign(ASlip);
  // A warning timer started for the previous draft now holds an outdated serial, so it expires
  // without opening the dialog over the new slip.
  ++FDraftSerial;
  // Remembered before Calc, so a payment changed by the recalculation itself counts as a change
  // when CheckInput compares.
  FSourcePaymentTypes = FDraft->PaymentTypes();
  FDraft->Calc();
  RefreshSlip();
  // Cleared last: whatever filling the controls may have marked as changed is not an edit by the
  // user.
  SetModified(false);
  FCustomerModified = false;
}

// Up to this call the edits live in the draft, so a check that throws or a cancelled dialog leaves
// the target as it was. Without a target it does nothing.
void TSlipEditor::CommitTarget() {
  if (FSlip) FSlip->Assign(FDraft.get());
}

// Applies the settings to the editor, both on opening and after the setting dialog. It relies on
// what RefreshSlip has loaded, such as the shops and the staff count per line, so the slip has to
// be set first.
void TSlipEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  const TSlipEditorSettings settings = ReadSlipEditorSettings(LocalSetting());
  // Stored numbers are limited before the cast, so a stray value cannot yield a mode that does not
  // exist: a stored 7 becomes 2, a -1 becomes 0.
  SetStaffSelectMode(TStaffSelectMode(qBound(0, settings.StaffSelectMode, 2)));
  FWorkStaffInputMode = TWorkStaffInputMode(qBound(0, settings.WorkStaffInputMode, 1));
  FWorkGrid->SetEnterDirection(doeRight);
  FWorkGrid->SetEnterWrapDirection(doeDown);
  QFont font = FLabelCustomerName->font();
  SetPointSizeAt96Dpi(font, settings.CustomerNameFontSize);
  FLabelCustomerName->setFont(font);
  font = FLabelCustomerInfo->font();
  SetPointSizeAt96Dpi(font, settings.CustomerInfoFontSize);
  FLabelCustomerInfo->setFont(font);
  FCountSamples.Clear();
  // Offers the counts from 1 up to the setting; a setting of 5 gives "1" to "5", and 0 gives an
  // empty list.
  for (int i = 1; i <= settings.MaxCountSample; ++i) FCountSamples.Add(QString::number(i));
  RebuildStaffList(QString());
  DebugLine(QStringLiteral("RebuildFreeCustomers Start"));
  RebuildFreeCustomers();
  DebugLine(QStringLiteral("RebuildFreeCustomers End"));
  // Same order as in InitControls; the limit to 0..3 below keeps the index inside this list.
  const char* kinds[] = {"scissors", "soup-can-outline", "merge", "cube"};
  FButtonOff->setIcon(
      NamedIcon(QString::fromLatin1(kinds[qBound(0, settings.DefaultTotalOffKind, 3)])));
  CancelWidgets();
  BuildItemColumns();
  // With one staff member per line the staff column of the item grid is enough. The sheet is
  // needed once a line can have several, or when the point box is shown.
  const bool staffTab = FMaxItemStaffCount > 1 || FPointBoxVisible;
  SetTabShown(FPageMain, Sheet("SheetStaff"), staffTab);
  if (staffTab) BuildStaffColumns();
  // Rebuilding the columns may change their number, so the rows are filled again to match.
  FillItemRows();
  RefreshStaffGrid();

  // The change log appears in the normal editor only. An office account sees it in any case, a
  // shop account just when its shop has it switched on; if the slip's shop is not found, it stays
  // hidden.
  bool log = false;
  if (FEditorMode == semNormal) {
    log = Database().IsOfficeAccount();
    if (!log) {
      const TShop* shop = TBaseList<TShop>::Find(FShops, FDraft->ShopKey());
      log = shop && ReadSlipLogShownOnShop(Database(), shop->ID());
    }
  }
  SetTabShown(FPageMain, Sheet("SheetLog"), log);
}

// Loads everything that depends on the draft's shop, date and customer, then fills the controls.
// The order counts: shops before the visit kinds, staff before the editors that offer them, lists
// before the grids that show their names. It reads the draft and not the target.
void TSlipEditor::RefreshSlip() {
  TPelokDatabase& db = Database();
  db.LoadShops(FShops, false);
  const TShop* shop = TBaseList<TShop>::Find(FShops, FDraft->ShopKey());
  FServiceMasters.Clear();
  FServices.Clear();
  db.LoadMasters(QStringLiteral("SERVICE"), FServiceMasters, 0);
  // FServices holds the visit kinds this shop offers, as the same objects as in FServiceMasters
  // and in that list's order. The full list is kept as well, so that CheckInput can name a kind
  // the shop does not offer. Without a shop no kind is offered.
  if (shop) {
    for (TMasterItem* item : FServiceMasters) {
      auto* service = dynamic_cast<TService*>(item);
      if (service && shop->ServiceKeys().IndexOf(service->Key()) >= 0) FServices.Add(service);
    }
  }
  db.LoadStaffs(QString(), FAllStaffs, false);
  // The newest update time serves the debug log alone; it tells which state of the staff list was
  // loaded.
  TDateTime staffTime = 0;
  for (const TStaff* staff : FAllStaffs) staffTime = std::max(staffTime, staff->UpdateTime());
  DebugLine(QStringLiteral("Load Staffs End : ") +
            FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), staffTime));
  RebuildStaffs();
  // Staff with attendance at this shop on the slip's day are added after the list is rebuilt. The
  // picker entries and the service editors are filled further down, so they include them.
  TStringList attended;
  db.GetAttendedStaffKeys(FDraft->ShopKey(), FDraft->Date(), attended, true);
  for (int i = 0; i < attended.Count(); ++i) AddStaffToList(attended.Strings(i));
  // The picker works with plain entries of key and name, so each staff member gets a small
  // stand-alone entry. The key is what StaffSelected receives back.
  FStaffItems.Clear();
  for (const TStaff* staff : FStaffs) {
    auto* item = new TMasterItem();
    item->SetKey(staff->Key());
    item->SetName(staff->GetDisplayName());
    FStaffItems.Add(item);
  }
  // The editors are given the addresses of both lists, so the lists must outlive them.
  // UpdateEditors comes last, when both are in place.
  FServiceListEditor->SetServices(&FServices);
  FServiceListEditor->SetStaffs(&FStaffs);
  FServiceListEditor->UpdateEditors();

  const QString shopKey = FDraft->ShopKey();
  // Clears first, so nothing of the shop of the previous slip is left when the new one has no
  // entries of that type.
  const auto load = [&](const char* AType, TMasterList& AList) {
    AList.Clear();
    db.LoadMasters(shopKey, QString::fromLatin1(AType), AList, 0);
  };
  // For the debug log. An empty list yields 0 and is logged as that date.
  const auto newest = [](const TMasterList& AList) {
    TDateTime result = 0;
    for (const TMasterItem* item : AList) result = std::max(result, item->UpdateTime());
    return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), result);
  };
  load("GENERATION", FGenerations);
  DebugLine(QStringLiteral("Load Generations End"));
  load("REASON", FReasons);
  DebugLine(QStringLiteral("Load Reason End : ") + newest(FReasons));
  load("CUSTRANK", FCustomerRanks);
  DebugLine(QStringLiteral("Load CustomerRank End"));
  load("MEMBERTYPE", FMemberTypes);
  DebugLine(QStringLiteral("Load MemberTypes End"));
  load("JOB", FJobs);
  DebugLine(QStringLiteral("Load Job End"));
  load("WORK", FWorks);
  DebugLine(QStringLiteral("Load Work End"));
  load("DISCOUNT", FDiscounts);
  RebuildDiscountMenu();
  FMenuSheetList.Clear();
  db.LoadMenuSheetKeys(FDraft->ShopKey(), FMenuSheetList, false);
  FCourseMenus.Clear();
  db.LoadCourseMenus(QString(), FCourseMenus);

  // A slip may hold more staff on a line than the setting now allows, and they must stay visible:
  // with a setting of 2 and a line of 3, three are offered, as far as MaxStaffPerItem permits. If
  // both are 0, the next statement raises the count to 1.
  FMaxItemStaffCount =
      std::min(MaxStaffPerItem, std::max(ReadSlipSettings(ApplicationSetting()).MaxItemStaffCount,
                                         FDraft->GetMaxItemStaffCount()));
  FMaxItemStaffCount = std::max(1, FMaxItemStaffCount);

  setWindowTitle(FDraft->GetDisplayName());
  {
    // Showing the stored date is not an edit. Without the block the date handler would write the
    // day back into the draft and run CheckLatest before the last visit is loaded.
    const QSignalBlocker block(FDBoxDate);
    FDBoxDate->setDate(ToQDate(FDraft->Date()));
  }
  // Runs before the sheets are filled; the status editor, not the draft, is what UpdateButtons and
  // CheckInput read.
  FStatusEditor->SetStatus(FDraft->Status());
  FItemGrid->Clear(true);
  FStaffGrid->Clear(true);
  FApGrid->Clear(true);
  RebuildShopMenu();
  RefreshCustomer();
  // The last visit of a registered customer; an empty one for anybody else.
  LoadLastVisit();
  RefreshLastVisit();
  // Whether this is the customer's latest slip decides up to which date the point balance
  // counts (and the ticks): known before the points are loaded.
  CheckLatest();
  LoadPoints();
  RefreshServiceEditors();
  // Columns before rows: how many staff a line can have was settled above, and the rows are
  // written into the columns made from it.
  BuildItemColumns();
  RefreshItems();
  RefreshStaffGrid();
  RefreshApproaches();
  RefreshWorks();
  RefreshTotals();
  RefreshDetail();
  RefreshClaims();
  RefreshPoints();
  // Back to the first sheet of the mode, since the previous slip may have been left on any tab.
  FPageMain->setCurrentWidget(Sheet(FEditorMode == semClaim ? "SheetClaim" : "SheetItems"));
  FButtonWarning->setVisible(FDraft->Warnings().Count() > 0);
}

// Fills in a leave time only where none is entered and only for a reservation or a customer who
// has not come yet; a time the user typed is left alone.
void TSlipEditor::ProposeLeaveTime(TSlipState AStatus) {
  if (!IsMidnight(FDBoxLeaveTime) || (AStatus != ssReserve && AStatus != ssNotVisit)) return;
  // The minimum stay is a count of minutes.
  THMTime leave = TimeOf(FDBoxVisitTime);
  // Counted from the visit time shown: a visit at 13:00 with a minimum stay of 60 minutes proposes
  // 14:00.
  leave.AddMinutes(ReadLocalSlipSettings(LocalSetting()).MinStayMinutes);
  SetTime(FDBoxLeaveTime, leave);
}

// Moves the leave time after the visit time has changed from AOldVisit. Returns true if the menus
// determined it, false if the old length of stay was kept or nothing was done. Once the slip is
// paid, the leave time no longer moves.
bool TSlipEditor::LeaveFollowsVisit(const THMTime& AOldVisit) {
  if (FDraft->Status() >= ssPaid) return false;
  int minutes = 0;
  for (const TSlipItem* item : FDraft->Items()) minutes += item->Minutes();
  THMTime leave = TimeOf(FDBoxVisitTime);
  // The minutes of all lines are added up: lines of 60 and 30 minutes with a visit at 10:00 give
  // 11:30.
  if (minutes > 0) {
    leave.AddMinutes(minutes);
    SetTime(FDBoxLeaveTime, leave);
    return true;
  }
  // Moved without menus, the stay keeps its length: a visit moved from 13:09 to 23:30 does
  // not stay until 14:09 the next day.
  if (!IsMidnight(FDBoxLeaveTime)) {
    // At this point leave still equals the new visit time, so adding the old length of stay gives
    // the new end. In the example above, 13:09 to 14:09 is 60 minutes, and from 23:30 the field
    // shows 00:30.
    leave.AddMinutes(TTimeRange::MinutesBetween(AOldVisit, TimeOf(FDBoxLeaveTime)));
    SetTime(FDBoxLeaveTime, leave);
  }
  return false;
}

// Makes two times comparable within a working day. A time of 0 stays 0 and means not set, which is
// what ApplyDialog tests for.
int TSlipEditor::TimeInDay(const THMTime& ATime) {
  return ATime.AsMinutes() <= 0 ? 0 : WorkingDayMinutes(ATime);
}

// Reads hours and minutes and drops the seconds. The hour is at most 23, so a time that SetTime
// wrapped comes back wrapped: 25:30 returns as 01:30.
THMTime TSlipEditor::TimeOf(const QTimeEdit* AEdit) {
  return THMTime(quint16(AEdit->time().hour()), quint16(AEdit->time().minute()));
}

void TSlipEditor::RefreshDetail() {
  SetTime(FDBoxVisitTime, FDraft->VisitTime());
  // Has to follow the visit time: setting that one can run its handler, which moves the leave
  // time. This line then puts the draft's own value back.
  SetTime(FDBoxLeaveTime, FDraft->LeaveTime());
  // A visit or a reservation without a leave time shows the stay it will be saved with,
  // never an end before its start, until its menus give it one.
  ProposeLeaveTime(FDraft->Status());
  SetTime(FDBoxStartTime, FDraft->StartTime());
  SetTime(FDBoxFinishTime, FDraft->FinishTime());
  SetTime(FDBoxPaidTime, FDraft->PaidTime());
  FMBoxMemo->setPlainText(FDraft->Memo());
  // The panel works on its own tags; ApplyDialog takes them back into the draft.
  FTagPanel->SetTags(FDraft->Tags());
  RefreshNextReserve();
}

// Follows the status chosen in the editor, not the one in the draft. The comparison with ssVisited
// relies on the states being declared in the order a visit passes through them.
void TSlipEditor::UpdateButtons() {
  const TSlipState status = FStatusEditor->Status();
  ButtonOK()->setText(status == ssReserve    ? QStringLiteral("予約")
                      : status == ssNotVisit ? QStringLiteral("来店")
                                             : QStringLiteral("保存"));
  FButtonPay->setVisible(status >= ssVisited);
  const bool paid = status == ssPaid || status == ssLeaved;
  FButtonPay->setText(paid ? QStringLiteral("支払変更") : QStringLiteral("精算"));
  // Records for other code whether the button pays (0) or changes a payment already made (1).
  FButtonPay->setProperty("Tag", paid ? 1 : 0);
}

// --- checking and applying -----------------------------------------------------------

bool TSlipEditor::CheckInput() {
  // Throws for input that cannot be accepted and returns false when the user backs out of a
  // question, so the caller has to handle both. It also completes missing times in the controls. A
  // walk-in of type ctFree needs no customer record; any other customer must have an ID.
  const TCustomer& customer = FDraft->Customer();
  if (customer.ID() == 0 && customer.CustomerType() != ctFree)
    throw EValidationError(FCustomerUnSelectedMessage);
  for (const TSlipItem* item : FDraft->Items()) {
    // Each line's visit kind needs an editor row in this shop and a staff member entered there. A
    // kind without a row is reported by name if the full list knows it.
    TServiceEditor* editor = FServiceListEditor->GetEditor(item->ServiceKey());
    if (!editor) {
      // The user knows a visit kind by its name, never by its key.
      const TMasterItem* known = TBaseList<TMasterItem>::Find(FServiceMasters, item->ServiceKey());
      throw EValidationError((known ? QStringLiteral("この店舗で扱っていない来店種別「") +
                                          known->Name() + QStringLiteral("」が指定されています")
                                    : QStringLiteral("存在しない来店種別が指定されています")) +
                             QStringLiteral("\r\n明細:") + item->Name());
    }
    if (editor->StaffKey().isEmpty())
      throw EValidationError((editor->Service() ? editor->Service()->Name() : item->ServiceKey()) +
                             QStringLiteral("の担当者を入力してください"));
  }
  // On a paid slip, a staff member entered for a visit kind without any menu is questioned. Yes
  // empties the entry, No keeps it, and Cancel ends the check; entries emptied by earlier answers
  // stay empty.
  if (FDraft->Paid()) {
    for (int i = 0; i < FServiceListEditor->EditorCount(); ++i) {
      TServiceEditor* editor = FServiceListEditor->GetEditorFromIndex(i);
      if (!editor || editor->StaffKey().isEmpty() || !editor->Service()) continue;
      if (FDraft->HasServiceMenu(editor->Service()->Key())) continue;
      const int answer = MessageDlg(
          editor->Service()->Name() +
              QStringLiteral("のメニューは選択されていませんが担当者が入力されています。\r\n"
                             "担当者の入力を解除しますか？"),
          mtWarning, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) return false;
      if (answer == mrYes) editor->SetStaffKey(QString());
    }
  }
  // A missing visit time becomes the present time. This comes before the proposal below, which
  // counts from the visit time.
  if (IsMidnight(FDBoxVisitTime)) SetTime(FDBoxVisitTime, THMTime(Now()));
  const TSlipState status = FStatusEditor->Status();
  ProposeLeaveTime(status);
  CheckIntroducer();
  // The draft still has its old state here, because ApplyDialog sets the new status later. That is
  // what makes a step back from paid recognizable.
  if (FDraft->Paid() && status < ssPaid &&
      MessageDlg(
          QStringLiteral("すでに精算済みの伝票を精算前の状態に戻すと集計データが変わってしまいま"
                         "す\r\nよろしいですか？"),
          mtWarning, mbYes | mbCancel) != mrYes)
    return false;
  // If a paid slip's payments are no longer those it was loaded with, the user has to go through
  // the payment again. Leaving the payment dialog without finishing raises an error, so the slip
  // is not saved with payments nobody confirmed.
  if (FSlip && FSlip->Paid() && FDraft->PaymentTypes() != FSourcePaymentTypes) {
    ShowMessage(
        QStringLiteral("明細を変更したために支払い方法が変更されています。\r\n"
                       "支払い方法を確認してください"));
    if (!ExecutePayment()) throw EValidationError(QStringLiteral("支払い方法を確認してください"));
  }
  return true;
}

// Moves what the controls hold into the draft and then derives the rest; the target is not
// touched. Times come first, since each default uses the one before it, and Calc follows once
// services, customer and staff are in place.
void TSlipEditor::ApplyDialog() {
  FDraft->SetDate(FromQDate(FDBoxDate->date()));
  FDraft->SetVisitTime(TimeOf(FDBoxVisitTime));
  FDraft->SetLeaveTime(TimeOf(FDBoxLeaveTime));
  // Completes the times in the order paid, start, finish. With a visit at 10:00, a leave at 11:30
  // and the others at 0, paid becomes 11:30, start 10:00 and finish 11:30. The finish takes the
  // paid time, so the paid time has to be settled before it.
  if (FDraft->LeaveTime().AsMinutes() > 0 && FDraft->PaidTime().AsMinutes() <= 0)
    FDraft->SetPaidTime(FDraft->LeaveTime());
  // Also covers a start time of 0, which is less than any visit time that is set.
  if (TimeInDay(FDraft->StartTime()) < TimeInDay(FDraft->VisitTime()))
    FDraft->SetStartTime(FDraft->VisitTime());
  if (TimeInDay(FDraft->FinishTime()) <= 0 ||
      TimeInDay(FDraft->FinishTime()) > TimeInDay(FDraft->PaidTime()))
    FDraft->SetFinishTime(FDraft->PaidTime());
  const TSlipState status = FStatusEditor->Status();
  // Saving a customer who had not come yet records the arrival; the OK button reads 来店 in that
  // state.
  FDraft->SetStatus(status == ssNotVisit ? ssVisited : status);
  ApplyServices();
  ApplyCustomerSheet();
  ApplyPrimaryService();
  ApplyItemStaffDefaults();
  FDraft->Calc();
  // The last visit always follows the slip's present customer: a walk-in, or a slip moved
  // to another customer, keeps nothing of the previous customer's visits.
  FDraft->SetLastKey(FLastSlip->Key());
  FDraft->SetLastDate(FLastSlip->Date());
  FDraft->SetLastStaffKey(FLastSlip->StaffKey());
  FDraft->SetLastNamedStaffKey(FLastSlip->NamedStaffKey());
  // The same rule per visit kind: the customer's last visit of that kind is copied when one is
  // known. Otherwise all its fields are emptied, so a service that had values from another
  // customer does not keep them.
  for (TSlipService* service : FDraft->Services()) {
    const TSlipService* last = FLastSlip->FindService(service->Key());
    const bool known = last && !last->LastKey().isEmpty();
    service->SetLastSlipKey(known ? last->LastSlipKey() : QString());
    service->SetLastKey(known ? last->LastKey() : QString());
    service->SetLastDate(known ? last->LastDate() : 0);
    service->SetLastStaffKey(known ? last->LastStaffKey() : QString());
    service->SetLastNamedStaffKey(known ? last->LastNamedStaffKey() : QString());
    // Whole days are compared, so the time of day does not matter: from 45000.6 to 45010.4 is 10
    // days, whereas the plain difference of 9.8 would be cut to 9. A last date of 10 or less
    // counts as none, and one on or after the slip's day gives 0.
    const double lastDay = std::floor(service->LastDate());
    const double day = std::floor(FDraft->Date());
    service->SetLastDays(known && lastDay > 10 && lastDay < day ? int(day - lastDay) : 0);
  }
  FDraft->SetMemo(FMBoxMemo->toPlainText());
  FDraft->Tags().Assign(&FTagPanel->Tags());
  FDraft->ResetStockParams();
  // Compared with the target before CommitTarget runs; afterwards both would be equal. A slip
  // without a target counts as modified.
  SetModified(!FSlip || !FDraft->Equals(FSlip));
  FCustomerModified = !FSlip || !FDraft->Customer().Equals(&FSlip->Customer());
}

// Keeps a read-only slip browsable: the tabs can still be changed while the inputs stay disabled.
void TSlipEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  if (!ReadOnly()) return;
  // Disabling every control disables the tab bar too, and enabling its tab widget again
  // does not bring it back: the bar and the pages are enabled one by one.
  ClientArea()->setEnabled(true);
  FPanelMain->setEnabled(true);
  FPageMain->setEnabled(true);
  FPageMain->tabBar()->setEnabled(true);
  for (int i = 0; i < FPageMain->count(); ++i) FPageMain->widget(i)->setEnabled(true);
  // Qt's own name for the stack that holds the pages. A child cannot be active inside a disabled
  // parent, so enabling the pages alone would have no effect.
  if (QWidget* stack = FPageMain->findChild<QWidget*>(QStringLiteral("qt_tabwidget_stackedwidget")))
    stack->setEnabled(true);
}

// --- warnings ------------------------------------------------------------------------

void TSlipEditor::showEvent(QShowEvent* AEvent) {
  TBaseDialog::showEvent(AEvent);
  // The docked picker is placed by the editor's frame, so it is opened from here, once the window
  // is being shown.
  if (FStaffSelectMode == ssmAlwaysShow) DockStaffPicker();
  if (FEBoxSearch->isVisible() && FEBoxSearch->isEnabled()) FEBoxSearch->setFocus();
  ShowWarningLater();
}

void TSlipEditor::hideEvent(QHideEvent* AEvent) {
  // Otherwise the timer could still expire after closing; the handler's visibility test is the
  // second guard.
  FWarningTimer->stop();
  CancelWidgets();
  // CancelWidgets leaves a docked picker open on purpose, so it has to be hidden separately when
  // the editor goes.
  if (FStaffSelectMode == ssmAlwaysShow) FMasterSelector->hide();
  TBaseDialog::hideEvent(AEvent);
}

// Notes the draft the wait belongs to. Starting the timer again while it runs begins the wait
// anew, so the dialog opens once.
void TSlipEditor::ShowWarningLater() {
  if ((FDraft->Warnings().Count() == 0)) return;
  FWarningSerial = FDraftSerial;
  FWarningTimer->start();
}

// Clears the warnings in the draft; the target keeps them until the edit is committed.
void TSlipEditor::ButtonWarningClick() {
  FWarningDialog->SetEnabledClear(true);
  if (FWarningDialog->Execute(lmkWarning, &FDraft->Warnings()) && FWarningDialog->IsClear()) {
    FDraft->Warnings().Clear();
    FButtonWarning->hide();
  }
}

// --- change log ----------------------------------------------------------------------

void TSlipEditor::RefreshLog() {
  // Skips the database query when the log tab is hidden in this mode or for this account.
  if (!FPageMain->isTabVisible(FPageMain->indexOf(Sheet("SheetLog")))) return;
  FLogGrid->Clear(true);
  // Runs parallel to the grid: grid row n belongs to entry n - 1, because row 0 is the heading.
  FLogIDs.clear();
  QList<TSlipDatabase::TSlipLogRow> rows;
  // A slip that was never stored has no ID and therefore no versions to ask for.
  if (FDraft->ID() > 0) rows = Database().LoadSlipLogRows(FDraft->Key());
  // Keeps at least one row below the heading: three versions give 4 rows, none gives 2. ShowLog
  // ignores a click on that empty row, as FLogIDs has no entry for it.
  FLogGrid->SetRowCount(std::max<qsizetype>(1, rows.size()) + 1);
  for (int i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Written as a number; the cell callback turns it into the picture of the action.
    FLogGrid->SetCells(0, i + 1, QString::number(row.Action));
    FLogGrid->SetCells(1, i + 1,
                       FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"), row.UpdateTime));
    FLogGrid->SetCells(2, i + 1, GetSlipLogActionCaption(row.Action));
    FLogGrid->SetCells(3, i + 1, GetSlipStateCaption(TSlipState(row.Status)));
    FLogIDs.append({row.ID, row.UpdateKey});
  }
}

// Opens an old version in the read-only log editor. Rows outside the list, such as the heading or
// the empty row, are ignored, and a version without data opens as an empty slip.
void TSlipEditor::ShowLog(int ARow) {
  if (ARow < 1 || ARow > FLogIDs.size()) return;
  TSlip version;
  const auto& [id, updateKey] = FLogIDs[ARow - 1];
  const QString data = Database().LoadSlipLogData(id, updateKey);
  if (!data.isEmpty()) version.SetJsonString(data);
  TSlipEditor& editor = GetLogSlipEditor();
  editor.SetSlip(&version);
  editor.Execute();
}

// Does nothing when the context has no local log.
void TSlipEditor::DebugLine(const QString& AMsg) const {
  if (TLog* log = Context().LocalLog()) log->AddDebug(AMsg);
}

// --- tools ---------------------------------------------------------------------------

void TSlipEditor::CancelWidgets() {
  if (FNumpad && FNumpad->isVisible()) FNumpad->Cancel();
  if (FMasterSelector && FMasterSelector->isVisible() && FStaffSelectMode != ssmAlwaysShow)
    FMasterSelector->Cancel();
}

// Opens the staff list at the upper right corner of the editor and makes it as tall as the window.
// The chosen key comes back through StaffSelected, which runs guarded because it is called from
// the picker and not from a connected signal.
void TSlipEditor::DockStaffPicker() {
  if (TResourceModule* resources = ResourceModule()) {
    FMasterSelector->SetItemImageIndex(resources->ImageIndex(QStringLiteral("ios-person"), 18));
    FMasterSelector->SetSkipImageIndex(resources->ImageIndex(QStringLiteral("arrow-right-a"), 18));
  }
  FMasterSelector->Execute(
      &FStaffItems, QStringLiteral("スタッフの選択"), frameGeometry().topRight(),
      [this](const QString& AKey) { RunGuarded([&] { StaffSelected(AKey); }); });
  FMasterSelector->resize(FMasterSelector->width(), frameGeometry().height());
}

void TSlipEditor::moveEvent(QMoveEvent* AEvent) {
  TBaseDialog::moveEvent(AEvent);
  // The docked picker follows the editor (a Wayland compositor places windows itself).
  if (FStaffSelectMode == ssmAlwaysShow && FMasterSelector->isVisible())
    PlacePopup(*FMasterSelector, frameGeometry().topRight());
}

// Writes the picked staff member into the current sheet's selected cell and moves on to the next,
// so a column can be filled by picking repeatedly. The key "SKIP" moves on without writing.
void TSlipEditor::StaffSelected(const QString& AKey) {
  QWidget* page = FPageMain->currentWidget();
  if (page == Sheet("SheetItems")) {
    const int row = std::max(1, FItemGrid->Row());
    // The staff column is missing from some column sets and the row may hold no item; in both
    // cases nothing is written.
    if (AKey != QLatin1String("SKIP") && FItemGrid->ColCount() > sicStaff &&
        RowItem(FItemGrid, row)) {
      FItemGrid->SetCells(sicStaff, row, AKey);
      // The cell was filled by code and not by typing, so the edit handler that passes the key on
      // is called directly.
      ItemGridSetEditText(sicStaff, row, AKey);
    }
    // After the last line it goes back to the first: with three items, row 3 is followed by row 1.
    const int next = row >= FDraft->Items().Count() ? 1 : row + 1;
    FItemGrid->SetRow(next);
  } else if (page == Sheet("SheetStaff")) {
    int col = std::max(2, FStaffGrid->Col());
    int row = std::max(1, FStaffGrid->Row());
    if (AKey != QLatin1String("SKIP") && RowItem(FStaffGrid, row)) {
      FStaffGrid->SetCells(col, row, AKey);
      StaffGridSetEditText(col, row, AKey);
    }
    // Staff columns are taken to start at 2 and to be two apart. With 6 columns the selection goes
    // from 2 to 4 and then to column 2 of the next line.
    col += 2;
    if (col >= FStaffGrid->ColCount()) {
      col = 2;
      row = row >= FDraft->Items().Count() ? 1 : row + 1;
    }
    FStaffGrid->FocusCell(col, row);
  } else if (page == Sheet("SheetAp")) {
    const int row = std::max(1, FApGrid->Row());
    // A row counts as filled when either of its first two cells carries an object; others are
    // passed over without writing.
    if (AKey != QLatin1String("SKIP") && (FApGrid->Objects(0, row) || FApGrid->Objects(1, row))) {
      FApGrid->SetCells(2, row, AKey);
      ApGridSetEditText(2, row, AKey);
    }
    FApGrid->FocusCell(2, row + 1 < FApGrid->RowCount() ? row + 1 : 1);
  } else if (page == Sheet("SheetCustomer")) {
    // This sheet has a single staff cell for the picker, so the selection does not move.
    if (AKey != QLatin1String("SKIP")) FCustomerGrid->SetCells(2, 4, AKey);
  } else if (page == Sheet("SheetWork")) {
    const int col = FWorkGrid->Col();
    const int row = FWorkGrid->Row();
    if (AKey != QLatin1String("SKIP") && CellWork(col, row)) WorkGridSetEditText(col, row, AKey);
    // On to the next cell holding a work, else back to the first one.
    int nextCol = col + 1;
    int nextRow = row;
    // Works are searched on every second row, from column 1 on. With 4 columns and 5 rows, column
    // 3 of row 1 is followed by column 1 of row 3, then by row 1 again. The number of steps is
    // limited to the number of cells, so a grid without works ends the search.
    for (int steps = 0; steps < FWorkGrid->ColCount() * FWorkGrid->RowCount(); ++steps) {
      if (nextCol >= FWorkGrid->ColCount()) {
        nextCol = 1;
        nextRow += 2;
      }
      if (nextRow >= FWorkGrid->RowCount()) nextRow = 1;
      if (CellWork(nextCol, nextRow)) {
        FWorkGrid->FocusCell(nextCol, nextRow);
        break;
      }
      ++nextCol;
    }
  }
}

// Leaving the setting dialog without confirming changes nothing. Otherwise the settings are read
// again, and the points are refreshed after the columns and tabs.
void TSlipEditor::ButtonSettingClick() {
  TSettingSections sections{ssSlipEditor,  ssMenuSelector, ssCardReader,
                            ssPointSystem, ssReceipt,      ssDiscount};
  if (!GetSettingDialog().Execute(sections)) return;
  RefreshDialog();
  RefreshPoints();
}

void TSlipEditor::ButtonAddTagClick() {
  TTagInputDlg& dialog = GetTagInputDlg();
  if (!dialog.Execute(tcSlip)) return;
  // Works on a copy and hands the whole set back, so the panel redraws once. The draft gets the
  // tags in ApplyDialog.
  TTags tags;
  tags.Assign(&FTagPanel->Tags());
  tags.Add(dialog.TagString());
  FTagPanel->SetTags(tags);
}

// The four accessors ask the holder for different classes. That lets ShowLog open an old version
// from inside this editor without replacing the slip being edited.
TSlipEditor& GetSlipEditor() {
  return DialogHolder().Get<TSlipEditor>();
}

TSlipEditor& GetReserveSlipEditor() {
  TSlipEditor& editor = DialogHolder().Get<TReserveSlipEditor>();
  editor.SetEditorMode(semReserve);
  return editor;
}

TSlipEditor& GetClaimSlipEditor() {
  TSlipEditor& editor = DialogHolder().Get<TClaimSlipEditor>();
  editor.SetEditorMode(semClaim);
  return editor;
}

// Opens for reading only, and the mode hides the log tab, so an old version does not offer
// versions of its own.
TSlipEditor& GetLogSlipEditor() {
  TSlipEditor& editor = DialogHolder().Get<TLogSlipEditor>();
  editor.SetReadOnly(true);
  editor.SetEditorMode(semLog);
  return editor;
}

}  // namespace pelok
