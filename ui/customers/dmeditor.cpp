/*
 * Edits one direct mailing on a draft copy and carries it out, by sending mails or printing
 * address labels, and also exports or prints the list of chosen customers. SetDirectMail copies
 * the caller's object into the draft, the dialog works on the draft alone, and Execute copies it
 * back once the dialog is confirmed. Customers are loaded when their page is first opened, and the
 * grid is rebuilt from the draft at each opening of that page. While the list is shown, the state
 * per row lives in FRowStates; StoreCustomerStates moves it to the draft and LoadCustomerStates
 * brings it back. Sending and label printing therefore call ApplyControls first, change states in
 * the draft, and let TRun refresh the rows at the end.
 */
#include "ui/customers/dmeditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "app/mailtransport.h"
#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customerscreensettings.h"
#include "databases/settings/settingrowviews.h"
#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/masterkinds.h"
#include "lib/passwordhash.h"
#include "lib/placeholders.h"
#include "lib/sqltext.h"
#include "lib/staffs.h"
#include "lib/textutils.h"
#include "ui/common/commondialog.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/settingdialog.h"
#include "ui/common/templatebrowser.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridoutput.h"
#include "ui/controls/stateeditors.h"
#include "ui/customers/dmlabels.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/exportfiledialog.h"
#include "ui/toolkit/pageprinting.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the rows show each customer's state as a sending or printing run goes.
namespace pelok {

namespace {

// The column numbers are spread over the code: the width array and the cell painting in
// CreateControls, and the header and cell filling in RefreshCustomerGrid. A column added or moved
// has to be changed in all of them together.
constexpr int kCustomerGridCols = 8;

// A state without a picture, such as dmsNotSelected, gives an empty name, which ImageIndexOf turns
// into -1.
QString StateImageName(TDirectMailState AState) {
  switch (AState) {
    case dmsDeny:
      return QStringLiteral("ban");
    case dmsDisabled:
      return QStringLiteral("android-close");
    case dmsSelected:
      return QStringLiteral("checkmark");
    case dmsSent:
      return QStringLiteral("envelope4");
    case dmsError:
      return QStringLiteral("android-warning");
    default:
      return QString();
  }
}

// Gives -1 for an empty name and also when there is no resource module, so a row can be painted in
// both cases.
int ImageIndexOf(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources && !AName.isEmpty() ? resources->ImageIndex(AName, 18) : -1;
}

QString ContactHeader(TContactKind AKind) {
  switch (AKind) {
    case ckTel:
      return QStringLiteral("電話番号");
    case ckEmail:
      return QStringLiteral("メールアドレス");
    default:
      return QStringLiteral("住所");
  }
}

// "〒" postal code, a blank and the address; the address alone without a postal code.
QString AddressLine(const TAddress& AAddress) {
  const QString postNo = AAddress.PostNo();
  return postNo.isEmpty() ? AAddress.Address()
                          : QStringLiteral("〒") + postNo + QLatin1Char(' ') + AAddress.Address();
}

// Looks through the list for the key and prefers the short name, taking the full name when the
// short one is empty. An empty or unknown key gives an empty string, so a customer without a last
// staff member exports as a blank cell.
QString StaffName(const TObjectList<TStaff>& AStaffs, const QString& AKey) {
  if (AKey.isEmpty()) return QString();
  for (int i = 0; i < AStaffs.Count(); ++i) {
    const TStaff* staff = AStaffs[i];
    if (staff->Key() == AKey)
      return staff->ShortName().isEmpty() ? staff->Name() : staff->ShortName();
  }
  return QString();
}

QToolButton* NewToolButton(QWidget* AParent, const char* AName, const QString& ACaption,
                           const QString& AIcon) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(ACaption);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Without a resource module the button keeps its caption and simply has no icon.
  if (TResourceModule* resources = ResourceModule()) resources->AttachButton(AIcon, 18, button);
  return button;
}

}  // namespace

TDMEditor::TDMEditor(QWidget* AParent)
    : TBaseDialog(AParent),
      FDraft(std::make_unique<TDirectMail>()),
      FCustomers(std::make_unique<TObjectList<TCustomer>>()),
      FStaffs(std::make_unique<TObjectList<TStaff>>()),
      FCategories(std::make_unique<TObjectList<TMasterItem>>()),
      FMailAccounts(std::make_unique<TObjectList<TMasterItem>>()) {
  setObjectName(QStringLiteral("DMEditor"));
  SetEnabledCancel(true);
  SetImageName(QStringLiteral("person-mail"));
}

// Defined here, where the types held by the unique_ptr members are complete; deleting them needs
// that.
TDMEditor::~TDMEditor() = default;

TDMEditor& GetDMEditor() {
  return DialogHolder().Get<TDMEditor>();
}

// Builds the three pages once and wires them up. Values and lists come later, from RefreshDialog,
// so nothing here may depend on a draft having been set.
void TDMEditor::CreateControls() {
  setWindowTitle(QStringLiteral("DM作成"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FPages = new QTabWidget(ClientArea());
  FPages->setObjectName(QStringLiteral("PageControl"));
  // The dialog takes its layout's size (a resize is ignored): the pages make it 820 x 600,
  // wide enough for the summary's columns and the customer list's captions.
  FPages->setMinimumSize(812, 546);
  layout->addWidget(FPages);

  // The basic page.
  FPageBasic = new QWidget(FPages);
  FPageBasic->setObjectName(QStringLiteral("TabBasic"));
  auto* basic = new QVBoxLayout(FPageBasic);
  FStateEditor = new TBusinessActivityStateEditor(FPageBasic);
  FStateEditor->setObjectName(QStringLiteral("StateEditor"));
  basic->addWidget(FStateEditor, 0, Qt::AlignLeft);
  auto* form = new QFormLayout;
  FComboKind = new QComboBox(FPageBasic);
  FComboKind->setObjectName(QStringLiteral("ComboKind"));
  form->addRow(QStringLiteral("種別"), FComboKind);
  FComboCategory = new QComboBox(FPageBasic);
  FComboCategory->setObjectName(QStringLiteral("ComboCategory"));
  form->addRow(QStringLiteral("カテゴリ"), FComboCategory);
  FComboStaff = new QComboBox(FPageBasic);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  form->addRow(QStringLiteral("担当者"), FComboStaff);
  // The input method cannot be switched on from a program here; the user's own mode holds.
  FEBoxName = new QLineEdit(FPageBasic);
  FEBoxName->setObjectName(QStringLiteral("EBoxName"));
  form->addRow(QStringLiteral("名称"), FEBoxName);
  FDBoxDate = new QDateEdit(FPageBasic);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setDisplayFormat(QStringLiteral("yyyy年M月d日(ddd)"));
  form->addRow(QStringLiteral("日付"), FDBoxDate);
  FEBoxPurpose = new QLineEdit(FPageBasic);
  FEBoxPurpose->setObjectName(QStringLiteral("EBoxPurpose"));
  form->addRow(QStringLiteral("目的"), FEBoxPurpose);
  FEBoxMemo = new QLineEdit(FPageBasic);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  form->addRow(QStringLiteral("備考"), FEBoxMemo);
  basic->addLayout(form);
  basic->addWidget(new QLabel(QStringLiteral("概要"), FPageBasic));
  FSummaryGrid = new TExGrid(FPageBasic);
  FSummaryGrid->setObjectName(QStringLiteral("DMEditor_SummaryGrid"));
  FSummaryGrid->SetColCount(DirectMailStateCount);
  FSummaryGrid->SetRowCount(2);
  FSummaryGrid->SetFixedCols(0);
  FSummaryGrid->SetFixedRows(1);
  FSummaryGrid->SetDefaultColWidth(96);
  FSummaryGrid->setFrameShape(QFrame::NoFrame);
  // The height follows the two rows, with four pixels to spare, because the scroll bars are
  // switched off below and a cut row could not be reached.
  FSummaryGrid->setFixedHeight(FSummaryGrid->TotalGridHeight() + 4);
  // Its two rows and six columns show whole; a scroll bar would cover the counts.
  FSummaryGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FSummaryGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FSummaryGrid->OnGetCellParam = [](TExGrid*, int, int ARow, TCellParam& AParam) {
    if (ARow > 0) AParam.Alignment = taCenter;
  };
  basic->addWidget(FSummaryGrid);
  basic->addStretch();
  FPages->addTab(FPageBasic, QStringLiteral("基本情報"));

  // The customer list page.
  FPageCustomers = new QWidget(FPages);
  FPageCustomers->setObjectName(QStringLiteral("TabCustomers"));
  auto* customers = new QVBoxLayout(FPageCustomers);
  auto* tools = new QHBoxLayout;
  FButtonLabelPrint =
      NewToolButton(FPageCustomers, "ButtonLabelPrint", QStringLiteral("ラベル印刷"), "printer");
  FButtonLabelSetting =
      NewToolButton(FPageCustomers, "ButtonLabelSetting", QStringLiteral("ラベル設定"), "table21");
  FButtonEditMail =
      NewToolButton(FPageCustomers, "ButtonEditMail", QStringLiteral("メール編集"), "android-mail");
  FButtonSendMail =
      NewToolButton(FPageCustomers, "ButtonSendMail", QStringLiteral("メール送信"), "play");
  FButtonSelect =
      NewToolButton(FPageCustomers, "ButtonSelect", QStringLiteral("選択"), "checkmark");
  FButtonSelect->setPopupMode(QToolButton::MenuButtonPopup);
  FButtonMore = NewToolButton(FPageCustomers, "ButtonMore", QString(), "more");
  FButtonMore->setPopupMode(QToolButton::InstantPopup);
  for (QToolButton* button :
       {FButtonLabelPrint, FButtonLabelSetting, FButtonEditMail, FButtonSendMail, FButtonSelect})
    tools->addWidget(button);
  tools->addStretch();
  tools->addWidget(FButtonMore);
  customers->addLayout(tools);
  FLabelSelectInfo = new QLabel(FPageCustomers);
  FLabelSelectInfo->setObjectName(QStringLiteral("LabelSelectInfo"));
  customers->addWidget(FLabelSelectInfo);
  FProgressBar = new QProgressBar(FPageCustomers);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->hide();
  customers->addWidget(FProgressBar);
  FCustomerGrid = new TExGrid(FPageCustomers);
  FCustomerGrid->setObjectName(QStringLiteral("DMEditor_CustomerGrid"));
  FCustomerGrid->SetColCount(kCustomerGridCols);
  FCustomerGrid->SetRowCount(2);
  // Columns 0 to 2 are fixed, which makes clicks on them arrive in OnFixedClick, where the row is
  // toggled.
  FCustomerGrid->SetFixedCols(3);
  FCustomerGrid->SetRowSelect(true);
  FCustomerGrid->SetColSizing(true);
  FCustomerGrid->SetStoreColWidths(true);
  if (TResourceModule* resources = ResourceModule())
    FCustomerGrid->SetImages(resources->ImageLists(18));
  const int widths[kCustomerGridCols] = {28, 28, 116, 44, 44, 240, 64, 64};
  for (int col = 0; col < kCustomerGridCols; ++col) FCustomerGrid->SetColWidths(col, widths[col]);
  // The grid asks for this at painting time, so a changed entry in FRowStates becomes visible only
  // after a repaint; UpdateSelectedInfo requests one.
  FCustomerGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    // Grid row 1 belongs to FRowStates[0]. The header and the blank row that stands in for an
    // empty list have no state and are left as they are.
    if (ARow < 1 || ARow - 1 >= FRowStates.size()) return;
    const TDirectMailState state = FRowStates[ARow - 1];
    if (ACol == 0) AParam.ImageIndex = ImageIndexOf(StateImageName(state));
    // The cell text of this column is the customer's key. It is cleared for painting only, so the
    // user sees the person icon while the grid still holds the key.
    if (ACol == 1) {
      AParam.ImageIndex = ImageIndexOf(QStringLiteral("person"));
      AParam.Text.clear();
    }
    if (state == dmsDeny || state == dmsDisabled)
      AParam.TextColor = palette().color(QPalette::Disabled, QPalette::WindowText);
    if (ACol == 3 || ACol == 4 || ACol == 6 || ACol == 7) AParam.Alignment = taCenter;
  };
  // A click on the header also arrives here; ToggleRow ignores it because row 0 has no customer.
  FCustomerGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    if (ACol >= 0 && ACol <= 2) ToggleRow(ARow);
  };
  customers->addWidget(FCustomerGrid, 1);
  FPages->addTab(FPageCustomers, QStringLiteral("顧客リスト"));

  FPopupSelect = new QMenu(this);
  FPopupSelect->setObjectName(QStringLiteral("PopupSelect"));
  const struct {
    const char* Caption;
    int Tag;
  } items[] = {{"全て選択", dstSelectAll},
               {"全て選択解除", dstUnselectAll},
               {"現在の行より上を全て選択する", dstSelectAbove},
               {"現在の行より上を全て選択しない", dstUnselectAbove},
               {"現在の行より下を全て選択する", dstSelectBelow},
               {"現在の行より下を全て選択しない", dstUnselectBelow},
               {"DM拒否も選択する", dstSelectDeny},
               {"宛先不明も選択する", dstSelectDisabled},
               {"送信済みを再選択", dstReselectSent}};
  // The tag is copied into each handler, and SelectCustomers decides by it alone. The action for
  // sent customers is kept in FReselectAction, since ApplyKindVisibility changes its caption
  // between printed and sent.
  for (const auto& item : items) {
    QAction* action = FPopupSelect->addAction(QString::fromUtf8(item.Caption));
    action->setData(item.Tag);
    const int tag = item.Tag;
    connect(action, &QAction::triggered, this, Guarded([this, tag] { SelectCustomers(tag); }));
    if (tag == dstReselectSent) FReselectAction = action;
  }
  FButtonSelect->setMenu(FPopupSelect);
  connect(FButtonSelect, &QToolButton::clicked, this,
          Guarded([this] { FButtonSelect->showMenu(); }));
  FPopupMore = new QMenu(this);
  FPopupMore->setObjectName(QStringLiteral("PopupMore"));
  QAction* exportAction = FPopupMore->addAction(QStringLiteral("エクスポート"));
  exportAction->setObjectName(QStringLiteral("popExport"));
  QAction* printAction = FPopupMore->addAction(QStringLiteral("一覧を印刷"));
  printAction->setObjectName(QStringLiteral("popPrintList"));
  exportAction->setIcon(NamedIcon(QStringLiteral("share")));
  printAction->setIcon(NamedIcon(QStringLiteral("printer")));
  connect(exportAction, &QAction::triggered, this, Guarded([this] { ExportClick(); }));
  connect(printAction, &QAction::triggered, this, Guarded([this] { PrintListClick(); }));
  FButtonMore->setMenu(FPopupMore);

  // The mail page.
  FPageMail = new QWidget(FPages);
  FPageMail->setObjectName(QStringLiteral("TabMail"));
  auto* mail = new QVBoxLayout(FPageMail);
  auto* subject = new QHBoxLayout;
  subject->addWidget(new QLabel(QStringLiteral("件名 "), FPageMail));
  FEBoxSubject = new QLineEdit(FPageMail);
  FEBoxSubject->setObjectName(QStringLiteral("EBoxSubject"));
  subject->addWidget(FEBoxSubject, 1);
  FButtonTemplate =
      NewToolButton(FPageMail, "ButtonTemplate", QStringLiteral("テンプレート"), "text59");
  FButtonTemplate->setPopupMode(QToolButton::MenuButtonPopup);
  auto* templates = new QMenu(FButtonTemplate);
  connect(templates->addAction(QStringLiteral("テンプレートを選択する...")), &QAction::triggered,
          this, Guarded([this] { TemplateSelectClick(); }));
  connect(templates->addAction(QStringLiteral("この内容をテンプレートとして保存する")),
          &QAction::triggered, this, Guarded([this] { TemplateSaveClick(); }));
  FButtonTemplate->setMenu(templates);
  connect(FButtonTemplate, &QToolButton::clicked, this, Guarded([this] { TemplateSelectClick(); }));
  subject->addWidget(FButtonTemplate);
  FButtonPlaceholder =
      NewToolButton(FPageMail, "ButtonPlaceholder", QStringLiteral("置換文字を挿入"), "compose");
  FButtonPlaceholder->setPopupMode(QToolButton::MenuButtonPopup);
  FPopupPlaceholder = new QMenu(FButtonPlaceholder);
  FPopupPlaceholder->setObjectName(QStringLiteral("PopupPlaceholder"));
  FButtonPlaceholder->setMenu(FPopupPlaceholder);
  connect(FButtonPlaceholder, &QToolButton::clicked, this,
          Guarded([this] { FButtonPlaceholder->showMenu(); }));
  subject->addWidget(FButtonPlaceholder);
  mail->addLayout(subject);
  mail->addWidget(new QLabel(QStringLiteral("本文"), FPageMail));
  FMemoBody = new QPlainTextEdit(FPageMail);
  FMemoBody->setObjectName(QStringLiteral("MemoBody"));
  mail->addWidget(FMemoBody, 1);
  auto* account = new QHBoxLayout;
  account->addWidget(new QLabel(QStringLiteral("使用するメールアカウント"), FPageMail));
  FComboAccount = new QComboBox(FPageMail);
  FComboAccount->setObjectName(QStringLiteral("ComboAccount"));
  account->addWidget(FComboAccount, 1);
  mail->addLayout(account);
  FPages->addTab(FPageMail, QStringLiteral("メール内容編集"));
  // Both text fields are watched for focus, so that InsertPlaceholder knows which one the user was
  // in last.
  FEBoxSubject->installEventFilter(this);
  FMemoBody->installEventFilter(this);

  connect(FButtonLabelPrint, &QToolButton::clicked, this,
          Guarded([this] { ButtonLabelPrintClick(); }));
  connect(FButtonLabelSetting, &QToolButton::clicked, this,
          Guarded([this] { ButtonLabelSettingClick(); }));
  connect(FButtonEditMail, &QToolButton::clicked, this,
          Guarded([this] { FPages->setCurrentWidget(FPageMail); }));
  connect(FButtonSendMail, &QToolButton::clicked, this, Guarded([this] { ButtonSendMailClick(); }));
  // Connected only after the tabs are added: QTabWidget already emits currentChanged for the first
  // tab it receives, and PageChanged would then run on a half-built dialog.
  connect(FPages, &QTabWidget::currentChanged, this,
          Guarded([this](int AIndex) { PageChanged(AIndex); }));
  // ApplyKindVisibility touches buttons, the mail tab and FReselectAction, all of which exist by
  // now. Connecting earlier could reach pointers that are not yet set.
  connect(FComboKind, &QComboBox::currentIndexChanged, this,
          Guarded([this] { ApplyKindVisibility(); }));
  connect(FEBoxName, &QLineEdit::textChanged, this,
          Guarded([this](const QString& AText) { setWindowTitle(AText); }));
}

// Fills the placeholder menu with the words of the mail category. Each handler holds its own copy
// of the word, because the loop variable and the list are gone when the user picks one.
void TDMEditor::InitControls() {
  TBaseDialog::InitControls();
  TReplaceManager manager;
  manager.Initialize();
  TStringList words;
  manager.GetWords(TReplaceCategories{rcMail}, words);
  for (int i = 0; i < words.Count(); ++i) {
    const QString word = words.Strings(i);
    connect(FPopupPlaceholder->addAction(word), &QAction::triggered, this,
            Guarded([this, word] { InsertPlaceholder(word); }));
  }
}

// Only remembers which of the two fields got the focus; the event itself goes on to the base class
// unchanged, so normal focus handling is not disturbed.
bool TDMEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::FocusIn && (AWatched == FEBoxSubject || AWatched == FMemoBody))
    FEditingControl = static_cast<QWidget*>(AWatched);
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

// Keeps the caller's pointer as well as a copy, so the object has to stay alive until Execute has
// returned. Everything derived from the previous mailing is dropped here, which makes the customer
// page load again for the new one.
void TDMEditor::SetDirectMail(TDirectMail* AValue) {
  FDirectMail = AValue;
  FDraft->Assign(AValue);
  SetModified(false);
  FCustomerLoaded = false;
  FGridBuilt = false;
  FCustomers->Clear();
  // The index holds plain pointers into FCustomers, so it has to be emptied together with that
  // list.
  FCustomerIndex.clear();
  // The grid may still carry object pointers of the old list. With no row states left, RowCustomer
  // returns null for any row, and those pointers are not used.
  FRowStates.clear();
}

// Returns true only if the dialog was confirmed. The missing object is tested before the lock, so
// no password is asked for when there is nothing to edit. Until the last assignment the caller's
// object is untouched, which is what makes cancelling work.
bool TDMEditor::Execute() {
  if (!FDirectMail || !CheckAccess()) return false;
  if (!TBaseDialog::Execute()) return false;
  FDirectMail->Assign(FDraft.get());
  return true;
}

// Returns true at once if no user name is set for the lock. Otherwise the user must enter the
// matching name and password; cancelling the login or a mismatch shows a message and gives false,
// and Execute then stops before the dialog opens.
bool TDMEditor::CheckAccess() {
  // The lock is the company's: every shop's workstation asks for the same pair.
  const TCompanySettingsView company(ApplicationSetting());
  const QString user = ReadDirectMailLock(company).UserName;
  if (user.isEmpty()) return true;
  TLoginDlgParam param;
  param.Prompt = QStringLiteral("DM画面を開くにはパスワードが必要です");
  TDirectMailSettings login = ReadDirectMailSettings(ApplicationSetting());
  param.UserName = login.LastUserName;
  param.HidePassword = login.HidePassword;
  if (!TCommonDlg::ExecuteLoginDialog(param)) {
    ShowMessage(QStringLiteral("DM画面を開くにはパスワードの入力が必要です"));
    return false;
  }
  const QString password = ReadDirectMailLock(company).Password;
  // Each part on its own: "ab" with "c" must not open a lock of "a" with "bc".
  if (param.UserName != user || !PasswordMatches(password, param.Password)) {
    ShowMessage(QStringLiteral("ユーザ名またはパスワードが異なります"));
    return false;
  }
  // Saved only after a successful login, so a mistyped name is not offered the next time.
  login.LastUserName = param.UserName;
  login.HidePassword = param.HidePassword;
  WriteDirectMailSettings(ApplicationSetting(), login);
  return true;
}

// Loads the choices first and shows the draft afterwards: ShowDirectMail picks combo entries by
// key and finds only what is already in the lists.
void TDMEditor::RefreshDialog() {
  TPelokDatabase& db = Database();
  FComboCategory->clear();
  db.LoadMasters(QStringLiteral("DMCATEGORY"), *FCategories,
                 [](TMasterItem* AItem) { return !AItem->Deleted(); });
  // Entry 0 carries no key and means that nothing is chosen. ApplyControls relies on this position
  // and stores an empty key for it.
  FComboCategory->addItem(QStringLiteral("(未選択)"));
  for (int i = 0; i < FCategories->Count(); ++i) {
    TMasterItem* item = (*FCategories)[i];
    FComboCategory->addItem(item->Name(), item->Key());
  }

  // Clearing and refilling changes the current index, which would run ApplyKindVisibility on a
  // half-filled list. ShowDirectMail calls it once the right kind is set.
  FComboKind->blockSignals(true);
  FComboKind->clear();
  AddPickValue(FComboKind, QStringLiteral("はがき"), ckAddress);
  AddPickValue(FComboKind, QStringLiteral("電話"), ckTel);
  AddPickValue(FComboKind, QStringLiteral("メール"), ckEmail);
  FComboKind->blockSignals(false);

  TStaffList staffs;
  db.LoadStaffs(QString(), staffs, false);
  FStaffs->Clear();
  FComboStaff->clear();
  FComboStaff->addItem(QStringLiteral("(未選択)"));
  for (int i = 0; i < staffs.Count(); ++i) {
    TStaff* staff = staffs[i];
    // Staff who are not deleted and are displayed for the draft's shop can be chosen. The member
    // already entered in the draft is listed as well, even if deleted or from another shop;
    // otherwise opening and confirming the dialog would lose the assignment.
    const bool shown =
        (!staff->Deleted() && staff->DisplayShopKeys().IndexOf(FDraft->ShopKey()) >= 0) ||
        (!FDraft->StaffKey().isEmpty() && staff->Key() == FDraft->StaffKey());
    if (shown) FComboStaff->addItem(staff->Name(), staff->Key());
  }
  // Every staff member stays known for the names of the export.
  while (staffs.Count() > 0) FStaffs->Add(staffs.ExtractAt(0));

  const QString shopKey = Account().ShopKey();
  // Only the mail accounts whose parent is the signed-in shop are offered.
  db.LoadMasters(QStringLiteral("MAILACCOUNT"), *FMailAccounts, [&shopKey](TMasterItem* AItem) {
    return !AItem->Deleted() && AItem->ParentKey() == shopKey;
  });
  FComboAccount->clear();
  for (int i = 0; i < FMailAccounts->Count(); ++i) {
    TMasterItem* item = (*FMailAccounts)[i];
    FComboAccount->addItem(item->Name(), item->Key());
  }
  // The disabled combo box is also the sign SendMails looks at to refuse sending when there is no
  // account.
  FComboAccount->setEnabled(FMailAccounts->Count() > 0);
  if (FMailAccounts->Count() > 0) {
    const int index =
        FComboAccount->findData(ReadDirectMailSettings(ApplicationSetting()).DefaultAccount);
    // If the preferred account is not in the list, for example because it was deleted, the first
    // one is taken.
    FComboAccount->setCurrentIndex(index >= 0 ? index : 0);
  }

  ShowDirectMail();
  RefreshSummary();
  // The change of page is made silently, since PageChanged would store row states and count the
  // summary again, which has just been done.
  FPages->blockSignals(true);
  FPages->setCurrentWidget(FPageBasic);
  FPages->blockSignals(false);
  TBaseDialog::RefreshDialog();
}

// Copies the draft into the controls; ApplyControls is the way back. A field added to one of them
// needs its counterpart in the other.
void TDMEditor::ShowDirectMail() {
  FEBoxName->setText(FDraft->Name());
  setWindowTitle(FDraft->Name());
  FDBoxDate->setDate(ToQDate(FDraft->Date()));
  SetComboValue(FComboKind, FDraft->ContactKind());
  const int category = FComboCategory->findData(FDraft->CategoryKey());
  // findData gives -1 for a key that is not listed. Both this and an empty key lead to entry 0.
  FComboCategory->setCurrentIndex(FDraft->CategoryKey().isEmpty() || category < 0 ? 0 : category);
  const int staff = FComboStaff->findData(FDraft->StaffKey());
  FComboStaff->setCurrentIndex(FDraft->StaffKey().isEmpty() || staff < 0 ? 0 : staff);
  FEBoxPurpose->setText(FDraft->Purpose());
  FEBoxMemo->setText(FDraft->Memo());
  FStateEditor->SetStatus(FDraft->Status());
  FEBoxSubject->setText(FDraft->Subject());
  FMemoBody->setPlainText(FDraft->Contents());
  // Called directly because setting the combo box to the kind it already shows emits no signal,
  // and the buttons would keep the state of the previous mailing.
  ApplyKindVisibility();
}

// A combo box without a usable value counts as postal mail, so callers get a valid kind in any
// case.
TContactKind TDMEditor::CurrentKind() const {
  const qint64 value = GetComboValue(FComboKind);
  return value < 0 ? ckAddress : TContactKind(value);
}

// Shows the tools that fit the kind: label buttons for addresses, mail buttons and the mail page
// for e-mail, and none of these for telephone. The grid is not touched; its contact column follows
// the kind when the customer page is next opened.
void TDMEditor::ApplyKindVisibility() {
  const TContactKind kind = CurrentKind();
  FButtonLabelPrint->setVisible(kind == ckAddress);
  FButtonLabelSetting->setVisible(kind == ckAddress);
  FButtonEditMail->setVisible(kind == ckEmail);
  FButtonSendMail->setVisible(kind == ckEmail);
  FPages->setTabVisible(FPages->indexOf(FPageMail), kind == ckEmail);
  FReselectAction->setText(kind == ckAddress ? QStringLiteral("印刷済みを再選択")
                                             : QStringLiteral("送信済みを再選択"));
}

// Counts come from the draft and not from the rows, so changed rows have to be stored first;
// PageChanged does so. The column number is used directly as the state value, starting at 0. A
// count of 1234 is shown as 1,234.
void TDMEditor::RefreshSummary() {
  for (int state = 0; state < DirectMailStateCount; ++state) {
    FSummaryGrid->SetCells(state, 0, GetDirectMailStateCaption(TDirectMailState(state)));
    FSummaryGrid->SetCells(
        state, 1,
        FormatFloat(QStringLiteral(",0"),
                    FDraft->GetCustomerCount(TDirectMailStates{TDirectMailState(state)})));
  }
}

// Loading happens once per mailing, whereas the grid is filled at each visit, because the kind may
// have been changed on the basic page and the contact column and states depend on it.
void TDMEditor::PageChanged(int AIndex) {
  QWidget* page = FPages->widget(AIndex);
  if (page == FPageCustomers) {
    if (!FCustomerLoaded) RefreshCustomers();
    RefreshCustomerGrid();
  } else {
    // What the user chose in the list stays chosen while another page is looked at.
    if (FGridBuilt) StoreCustomerStates();
    // After the states are stored, so the summary includes the latest choices.
    if (page == FPageBasic) RefreshSummary();
  }
}

// Called from loading, sending and printing with the number of items done so far. The timer is
// shared by all of them and calls within 40 ms of the last painting are dropped: at 10 ms a
// customer about every fourth call paints. The last value of a run may therefore not be shown,
// which is harmless as the bar is hidden then.
void TDMEditor::KeepPainted(int AProgress) {
  // Often enough for the bar to move; painting after every one of thousands of customers
  // would cost more than the run itself. The bar is moved only here: QProgressBar repaints
  // itself at once whenever its percentage changes.
  static QElapsedTimer last;
  if (last.isValid() && last.elapsed() < 40) return;
  FProgressBar->setValue(AProgress);
  // Leaving out user input keeps clicks and keys from starting something else in the middle of a
  // run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Started after the painting, so the 40 ms are counted from its end and a slow repaint does not
  // use up the interval.
  last.start();
}
// Loads the customers of the draft and builds the key index that FindCustomer uses. The display
// keys decide what is read; if there are none, the keys of the draft's customer states are taken.
void TDMEditor::RefreshCustomers() {
  QStringList keys;
  if (FDraft->DisplayKeys().Count() > 0) {
    for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i)
      keys << FDraft->DisplayKeys().Strings(i);
  } else {
    for (int i = 0; i < FDraft->Customers().Count(); ++i) keys << FDraft->Customers().Keys(i);
  }

  FCustomerGrid->hide();
  FProgressBar->setRange(0, FDraft->Customers().Count());
  FProgressBar->setValue(0);
  FProgressBar->show();
  // Puts the bar and the grid back when the function is left, also when the database call throws;
  // otherwise the page would stay without its list.
  struct TRestore {
    TDMEditor* Editor;
    ~TRestore() {
      Editor->FProgressBar->hide();
      Editor->FCustomerGrid->show();
    }
  } restore{this};
  Database().GetCustomerListOfKeys(keys, *FCustomers,
                                   [this](TObject*, int ACount) { KeepPainted(ACount); });
  // Built only after the load has finished, since the pointers must refer to the objects now in
  // FCustomers.
  FCustomerIndex.clear();
  for (TCustomer* customer : *FCustomers) FCustomerIndex.insert(customer->Key(), customer);
  // The parameters the search carried over, looked up by key once for the whole list (the
  // first line of a key counts, as Values reads it).
  const TStringList& carried = FDraft->CustomerParams();
  QSet<QString> given;
  TStringList params;
  // A line has the form key=parameters. With "K1=a,b" the customer K1 gets the two parameters a
  // and b. Keys that were not loaded are skipped.
  for (int i = 0; i < carried.Count(); ++i) {
    TCustomer* customer = FindCustomer(carried.Names(i));
    if (!customer || given.contains(customer->Key())) continue;
    given.insert(customer->Key());
    params.SetCommaText(carried.ValueFromIndex(i));
    customer->SetInformationParams(params);
  }
  // Customers without a line get an empty list, so each loaded customer has been given its
  // parameters one way or the other.
  params.Clear();
  for (TCustomer* customer : *FCustomers)
    if (!given.contains(customer->Key())) customer->SetInformationParams(params);
  // Set last: if loading fails, the flag stays false and the next visit to the page tries again.
  FCustomerLoaded = true;
}

// Returns null for a key that was not loaded, for instance when the customer no longer exists;
// callers have to test for it. The object belongs to FCustomers.
TCustomer* TDMEditor::FindCustomer(const QString& AKey) const {
  return FCustomerIndex.value(AKey);
}
// Fills one row per display key with a loaded customer and works out a state from the contact of
// the current kind. The rows and FRowStates are built in step, so row n always belongs to
// FRowStates[n - 1].
void TDMEditor::RefreshCustomerGrid() {
  const TContactKind kind = CurrentKind();
  FCustomerGrid->Clear(false);
  FCustomerGrid->SetRowCount(2);
  const QStringList header = {QString(),
                              QString(),
                              QStringLiteral("名前"),
                              QStringLiteral("性別"),
                              QStringLiteral("年齢"),
                              ContactHeader(kind),
                              QStringLiteral("DM許可"),
                              QStringLiteral("状態")};
  FCustomerGrid->SetRows(0, header);
  FRowStates.clear();
  int shown = 0;
  // Counts by the same test the filling loop uses, so the rows match exactly. No customer gives 2
  // rows, the header and one blank; 250 customers give 251.
  for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i)
    if (FindCustomer(FDraft->DisplayKeys().Strings(i))) ++shown;
  // The grid takes its rows at once: growing it row by row copies it each time.
  FCustomerGrid->SetRowCount(std::max(2, shown + 1));
  const TDateTime today = Date();
  int row = 0;
  for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i) {
    const QString key = FDraft->DisplayKeys().Strings(i);
    TCustomer* customer = FindCustomer(key);
    if (!customer) continue;
    ++row;
    FCustomerGrid->SetObjects(0, row, customer);
    FCustomerGrid->SetCells(1, row, key);
    FCustomerGrid->SetCells(2, row, customer->Name());
    FCustomerGrid->SetCells(3, row, GetSexualityCaption(customer->Sexuality()));
    FCustomerGrid->SetCells(4, row, customer->Birthday().AgeString(today));
    TContact* contact = nullptr;
    TDirectMailState computed = dmsDisabled;
    if (kind == ckAddress) {
      TAddress& address = customer->Address();
      contact = &address;
      FCustomerGrid->SetCells(5, row, AddressLine(address));
      // An address that fails validation is marked disabled on the loaded customer before the
      // status column is written further down, so that column already shows it.
      if (!address.Validate()) {
        address.SetStatus(csDisabled);
        computed = dmsDisabled;
      } else {
        computed = address.Permission() == cpAllow ? dmsSelected : dmsDeny;
      }
    } else {
      // A permitted contact is looked for first. If there is none, any contact of this kind is
      // taken so the list can still show it, and the customer counts as refused; with no contact
      // at all the state is disabled.
      contact = customer->GetPrimaryContact(kind, true);
      computed = dmsSelected;
      if (!contact) {
        contact = customer->GetPrimaryContact(kind, false);
        computed = contact ? dmsDeny : dmsDisabled;
      }
      if (contact) FCustomerGrid->SetCells(5, row, contact->Value());
    }
    // Refusal and an unusable contact are written over what the draft holds. Other results are
    // not, so a customer stored as dmsSent whose contact is fine is computed as dmsSelected but
    // still appears as sent.
    if (computed == dmsDeny || computed == dmsDisabled) FDraft->SetCustomerState(key, computed);
    FCustomerGrid->SetCells(
        6, row, contact ? ContactPermissionToStr(contact->Permission()) : QStringLiteral("-"));
    FCustomerGrid->SetCells(7, row,
                            contact ? ContactStatusToStr(contact->Status()) : QStringLiteral("-"));
    TDirectMailState state = computed;
    // A customer the draft has no state for gets the computed one, in the row and in the draft.
    // The value is assigned again on a miss, so the result does not depend on what the failed
    // lookup left in the variable.
    if (!FDraft->Customers().TryGetValue(key, state)) {
      state = computed;
      FDraft->SetCustomerState(key, computed);
    }
    FRowStates << state;
  }
  FGridBuilt = true;
  FCustomerGrid->viewport()->update();
  UpdateSelectedInfo();
}

// The number of row states is the limit, not the number of grid rows: the grid keeps a blank row
// for an empty list, and its object pointers are only meaningful for rows that have a state.
// Returns null outside that range.
TCustomer* TDMEditor::RowCustomer(int ARow) const {
  if (ARow < 1 || ARow - 1 >= FRowStates.size()) return nullptr;
  return static_cast<TCustomer*>(FCustomerGrid->Objects(0, ARow));
}

// Rows outside the list count as not selected; QList::value returns the default for any index out
// of range, including -1 for the header.
TDirectMailState TDMEditor::RowState(int ARow) const {
  return FRowStates.value(ARow - 1, dmsNotSelected);
}

// Changes the row only, neither the draft nor the screen. Callers finish with UpdateSelectedInfo,
// and StoreCustomerStates carries the value to the draft later.
void TDMEditor::SetRowState(int ARow, TDirectMailState AState) {
  if (ARow >= 1 && ARow - 1 < FRowStates.size()) FRowStates[ARow - 1] = AState;
}

// Counts afresh from the row states instead of keeping a running total, so it is right after any
// kind of change. It also repaints the grid, which shows the new state icons.
void TDMEditor::UpdateSelectedInfo() {
  FSelectedCount = 0;
  for (TDirectMailState state : FRowStates)
    if (state == dmsSelected) ++FSelectedCount;
  FLabelSelectInfo->setText(
      FormatFloat(QStringLiteral(",0"), FRowStates.size()) + QStringLiteral("人中 ") +
      FormatFloat(QStringLiteral(",0"), FSelectedCount) + QStringLiteral("人を選択しています"));
  FCustomerGrid->viewport()->update();
}

// Switches between selected and not selected only. Refused, disabled, sent and failed customers do
// not react to a click; they are selected through the menu, where the user has to ask for them by
// name.
void TDMEditor::ToggleRow(int ARow) {
  if (!RowCustomer(ARow)) return;
  const TDirectMailState state = RowState(ARow);
  if (state == dmsNotSelected)
    SetRowState(ARow, dmsSelected);
  else if (state == dmsSelected)
    SetRowState(ARow, dmsNotSelected);
  UpdateSelectedInfo();
}

// Handles the entries of the selection menu, each of which moves rows from one particular state to
// another and leaves the rest alone. Selecting all, for example, does not include refused or
// already sent customers.
void TDMEditor::SelectCustomers(int ATag) {
  const int current = FCustomerGrid->Row();
  for (int row = 1; row <= FRowStates.size(); ++row) {
    if (!RowCustomer(row)) continue;
    // Read once per row before any change, so of the two steps for sent and failed customers at
    // most one applies.
    const TDirectMailState state = RowState(row);
    auto change = [&](TDirectMailState AFrom, TDirectMailState ATo) {
      if (state == AFrom) SetRowState(row, ATo);
    };
    switch (ATag) {
      case dstSelectAll:
        change(dmsNotSelected, dmsSelected);
        break;
      case dstUnselectAll:
        change(dmsSelected, dmsNotSelected);
        break;
      // The current row belongs to both directions. With row 3 current in a list of 5, the entries
      // for above act on rows 1 to 3 and those for below on rows 3 to 5.
      case dstSelectAbove:
        if (row <= current) change(dmsNotSelected, dmsSelected);
        break;
      case dstUnselectAbove:
        if (row <= current) change(dmsSelected, dmsNotSelected);
        break;
      case dstSelectBelow:
        if (row >= current) change(dmsNotSelected, dmsSelected);
        break;
      case dstUnselectBelow:
        if (row >= current) change(dmsSelected, dmsNotSelected);
        break;
      case dstSelectDeny:
        change(dmsDeny, dmsSelected);
        break;
      case dstSelectDisabled:
        change(dmsDisabled, dmsSelected);
        break;
      case dstReselectSent:
        change(dmsSent, dmsSelected);
        change(dmsError, dmsSelected);
        break;
      default:
        break;
    }
  }
  UpdateSelectedInfo();
}

// Writes the rows to the draft. Anything that reads states from the draft afterwards, such as the
// summary, sending, printing or the export, depends on this having run.
void TDMEditor::StoreCustomerStates() {
  for (int row = 1; row <= FRowStates.size(); ++row)
    if (TCustomer* customer = RowCustomer(row))
      FDraft->SetCustomerState(customer->Key(), RowState(row));
}

// The opposite direction: a run has changed states in the draft, and the rows take them over.
// Without this the next StoreCustomerStates would write the old row states back and make sent
// customers selected again.
void TDMEditor::LoadCustomerStates() {
  for (int row = 1; row <= FRowStates.size(); ++row)
    if (TCustomer* customer = RowCustomer(row)) {
      TDirectMailState state = RowState(row);
      FDraft->Customers().TryGetValue(customer->Key(), state);
      SetRowState(row, state);
    }
  UpdateSelectedInfo();
}

// Brings the draft up to date with everything on screen. It can be called repeatedly, and each
// action that works from the draft does so first.
void TDMEditor::ApplyControls() {
  FDraft->SetName(FEBoxName->text());
  FDraft->SetDate(FromQDate(FDBoxDate->date()));
  FDraft->SetContactKind(CurrentKind());
  // Index 0 is the entry for no choice and becomes an empty key; the same holds for the staff
  // member below.
  FDraft->SetCategoryKey(
      FComboCategory->currentIndex() > 0 ? FComboCategory->currentData().toString() : QString());
  FDraft->SetStaffKey(FComboStaff->currentIndex() > 0 ? FComboStaff->currentData().toString()
                                                      : QString());
  FDraft->SetPurpose(FEBoxPurpose->text());
  FDraft->SetMemo(FEBoxMemo->text());
  FDraft->SetStatus(FStateEditor->Status());
  FDraft->SetSubject(FEBoxSubject->text());
  FDraft->SetContents(FMemoBody->toPlainText());
  FDraft->SetSendTime(0);
  // If the customer page was never opened there are no rows, and the states already in the draft
  // stay as they are.
  if (FCustomerLoaded && FGridBuilt) StoreCustomerStates();
  // Compared last, when all fields and states are in the draft; an edit that was undone again does
  // not count as a change.
  SetModified(FDirectMail && !FDraft->Equals(FDirectMail));
}

void TDMEditor::ApplyDialog() {
  ApplyControls();
}

// Moves a mailing in planning or preparation on to running and leaves a later status alone. It
// changes only the control, so it has to come before ApplyControls, which copies the status into
// the draft.
void TDMEditor::MarkRunning() {
  if (FStateEditor->Status() == basPlanning || FStateEditor->Status() == basPreparation)
    FStateEditor->SetStatus(basRunning);
}

// Finds the account object for the chosen entry by key. Null means no entry or an item that is not
// a mail account. FMailAccounts keeps ownership, and the pointer holds until RefreshDialog loads
// that list again.
TMailAccount* TDMEditor::CurrentAccount() const {
  const QString key = FComboAccount->currentData().toString();
  for (int i = 0; i < FMailAccounts->Count(); ++i)
    if ((*FMailAccounts)[i]->Key() == key) return dynamic_cast<TMailAccount*>((*FMailAccounts)[i]);
  return nullptr;
}

// One run over the chosen customers (sending or printing): the bar counts them; at the end
// the bar goes and the rows show the states the run left in the draft, also after a failure.
class TDMEditor::TRun {
 public:
  explicit TRun(TDMEditor& AEditor) : FEditor(AEditor) {
    FEditor.FRunning = true;
    // The range is the number of selected customers in the draft, so a run may only be created
    // after ApplyControls has stored the rows.
    FEditor.FProgressBar->setRange(
        0, FEditor.FDraft->GetCustomerCount(TDirectMailStates{dmsSelected}));
    FEditor.FProgressBar->setValue(0);
    FEditor.FProgressBar->show();
  }
  ~TRun() {
    FEditor.FProgressBar->hide();
    // Comes before the running flag is cleared, so a new run cannot start while the rows still
    // show old states.
    FEditor.LoadCustomerStates();
    FEditor.FRunning = false;
  }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

 private:
  TDMEditor& FEditor;
};

void TDMEditor::ButtonSendMailClick() {
  if (FRunning) return;
  SendMails();
}

// Sends one mail to each selected customer and saves it in the database whether or not it went
// out. The result counts the mails the sender dealt with, including those it did not accept;
// customers without a permitted address are passed over and keep their state.
int TDMEditor::SendMails() {
  TMailAccount* account = FComboAccount->isEnabled() ? CurrentAccount() : nullptr;
  if (!account) {
    ShowMessage(QStringLiteral(
        "メールアカウント設定がありません。\r\nメール設定の追加を先に行ってください"));
    return 0;
  }
  MarkRunning();
  ApplyControls();
  TSendMail sender;
  SetSenderAccount(sender, *account);
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-VERSION=") +
                                QCoreApplication::applicationVersion());
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-SHOP=") + FDraft->ShopKey());
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-STAFF=") + FDraft->StaffKey());
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-DM=") + FDraft->Key());

  // Lives until the function is left, also by an exception, and then hides the bar and updates the
  // rows.
  const TRun run(*this);

  TReplaceManager replacer;
  replacer.Initialize();
  int handled = 0;
  int done = 0;
  // The keys are gathered beforehand because the loop changes the very states it would otherwise
  // be selecting by.
  QStringList keys;
  for (int i = 0; i < FDraft->Customers().Count(); ++i)
    if (FDraft->Customers().States(i) == dmsSelected) keys << FDraft->Customers().Keys(i);
  for (const QString& key : keys) {
    TCustomer* customer = FindCustomer(key);
    TContact* contact = customer ? customer->GetPrimaryContact(ckEmail, true) : nullptr;
    if (contact) {
      // Values of the previous customer are removed first, so that no name can slip into the next
      // person's mail.
      replacer.ClearValues();
      replacer.SetValue(QStringLiteral("#顧客名#"), customer->Name());
      replacer.SetValue(QStringLiteral("#顧客姓#"), customer->FamilyName());
      replacer.SetValue(QStringLiteral("#日付#"), FormatDateTime(QStringLiteral("m月d日"), Date()));
      TMail mail;
      mail.SetShopID(FDraft->ShopID());
      mail.SetShopKey(FDraft->ShopKey());
      mail.SetSubject(replacer.Apply(FDraft->Subject()));
      mail.SetBody(replacer.Apply(FDraft->Contents()));
      mail.SetAccountKey(account->Key());
      mail.SetFromName(account->SenderName());
      mail.SetFromAddress(account->MailAddress());
      mail.SetDestinationType(mdtCustomer);
      mail.SetDestinationKey(key);
      mail.SetReferenceType(mrtDm);
      mail.SetReferenceKey(FDraft->Key());
      mail.ToList().Add(JoinMailAddress(customer->Name(), contact->Value()));
      // The mail starts out as an outgoing draft and is changed only after success. A mail that
      // was not accepted is thus saved in the draft folder without further steps.
      mail.SetStatus(msOut);
      mail.SetFolderKey(QStringLiteral("MAILFOLDER_DRAFT"));
      // Send reports success with 0. Any other result marks this customer as failed and the loop
      // goes on with the next one; only an exception ends the run.
      int sent = -1;
      try {
        sent = sender.Send(mail);
      } catch (...) {
        // The server is gone: the mail stays a draft, this customer failed and the run ends.
        Database().SaveMail(mail);
        FDraft->SetCustomerState(key, dmsError);
        throw;
      }
      if (sent == 0) {
        mail.SetStatus(msSent);
        mail.SetFolderKey(QStringLiteral("MAILFOLDER_SENT"));
      }
      Database().SaveMail(mail);
      FDraft->SetCustomerState(key, sent == 0 ? dmsSent : dmsError);
      ++handled;
    }
    // Counted for passed-over customers too, since the range of the bar includes them.
    KeepPainted(++done);
  }
  return handled;
}

// Cancelling the print dialog leaves everything as it was; status and states change only in
// PrintLabels.
void TDMEditor::ButtonLabelPrintClick() {
  if (FRunning) return;
  if (!GetPelokPrintDialog().Execute()) return;
  PrintLabels();
}

void TDMEditor::ButtonLabelSettingClick() {
  GetSettingDialog().Execute(TSettingSections{ssLabelPrint});
}

// Prints a label for each selected customer in display order and returns how many. A customer is
// marked as sent directly after its label, so if printing breaks off, the rest stay selected and
// can be printed in a further run.
int TDMEditor::PrintLabels() {
  MarkRunning();
  ApplyControls();
  // A layout that cannot hold a label stops here, before any sheet is used.
  const TLabelLayout layout = TLabelLayout::Read(LocalSetting());
  QPrinter& printer = Printers().Printer();
  printer.setDocName(FDraft->Name());
  const TRun run(*this);
  QPainter painter;
  if (!painter.begin(&printer)) throw EInOutError(QStringLiteral("印刷を開始できませんでした"));
  int printed = 0;
  try {
    // The page rectangle is moved by its own corner so that it starts at 0,0, where the painter's
    // coordinates begin. A rectangle at 100,100 keeps its size and loses only the offset. The
    // sheet lives inside the try block and is gone before the painter is ended.
    TLabelSheetPainter sheet(
        painter, layout, printer.resolution(), printer.resolution(),
        printer.pageRect(QPrinter::DevicePixel)
            .toRect()
            .translated(-printer.pageRect(QPrinter::DevicePixel).toRect().topLeft()));
    for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i) {
      const QString key = FDraft->DisplayKeys().Strings(i);
      TCustomer* customer = FindCustomer(key);
      if (customer && FDraft->GetCustomerState(key) == dmsSelected) {
        sheet.Print(LabelAddressText(customer->Address()), customer->Name(),
                    [&printer] { printer.newPage(); });
        FDraft->SetCustomerState(key, dmsSent);
        ++printed;
      }
      KeepPainted(i + 1);
    }
  } catch (...) {
    // The painter is ended before the error goes on, so the shared printer is not left in the
    // middle of a document.
    painter.end();
    throw;
  }
  painter.end();
  Printers().JobDone();
  return printed;
}

// The name of the mailing is free text and may contain characters that file names do not allow, so
// the whole result is filtered.
QString TDMEditor::ExportFileName() const {
  return RemoveInvalidFileNameChars(FDraft->Name() + QStringLiteral("の顧客リスト.csv"));
}

// The controls are applied before the file dialog opens, because the suggested file name is taken
// from the draft.
void TDMEditor::ExportClick() {
  ApplyControls();
  QString fileName;
  if (!ChooseExportFile(this, ExportFileName(), CsvFileFilters(), fileName)) return;
  const int count = ExportCustomers(fileName);
  ShowMessage(QStringLiteral("エクスポートが完了しました\r\n") +
              FormatFloat(QStringLiteral(",0"), count) + QStringLiteral("件のデータ\r\n") +
              fileName);
}

// Writes the selected customers in display order to a CSV file and returns their number. It
// applies the controls itself, so it also works when called without the file dialog.
int TDMEditor::ExportCustomers(const QString& AFileName) {
  ApplyControls();
  // Only pointers are collected; the customers remain in FCustomers, which must not be reloaded
  // until the file is written.
  std::vector<const TCustomer*> chosen;
  for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i) {
    const QString key = FDraft->DisplayKeys().Strings(i);
    TCustomer* customer = FindCustomer(key);
    if (customer && FDraft->GetCustomerState(key) == dmsSelected) chosen.push_back(customer);
  }
  const TDateTime today = Date();
  const QString shopKey = FDraft->ShopKey();
  TColumnTable<TCustomer> table;
  table.AddText(QStringLiteral("ID"), 64,
                [shopKey](const TCustomer& ACustomer) { return ACustomer.GetCodeOfShop(shopKey); });
  table.AddText(QStringLiteral("名前"), 64,
                [](const TCustomer& ACustomer) { return ACustomer.Name(); });
  table.AddText(QStringLiteral("年齢"), 64, [today](const TCustomer& ACustomer) {
    return ACustomer.Birthday().AgeString(today);
  });
  table.AddText(QStringLiteral("性別"), 64, [](const TCustomer& ACustomer) {
    return GetSexualityCaption(ACustomer.Sexuality());
  });
  table.AddText(QStringLiteral("郵便番号"), 64,
                [](const TCustomer& ACustomer) { return ACustomer.Address().PostNo(); });
  table.AddText(QStringLiteral("住所1"), 64,
                [](const TCustomer& ACustomer) { return ACustomer.Address().Address1(); });
  table.AddText(QStringLiteral("住所2"), 64,
                [](const TCustomer& ACustomer) { return ACustomer.Address().Address2(); });
  // Telephone and mail columns take permitted contacts only, so a refused address does not get
  // into the file.
  table.AddText(QStringLiteral("電話番号"), 64, [](const TCustomer& ACustomer) {
    return ACustomer.GetPrimaryContactValue(ckTel, true);
  });
  table.AddText(QStringLiteral("メールアドレス"), 64, [](const TCustomer& ACustomer) {
    return ACustomer.GetPrimaryContactValue(ckEmail, true);
  });
  table.AddText(QStringLiteral("最終来店日"), 64, [](const TCustomer& ACustomer) {
    // A date value of 10 or less gives an empty cell instead of a date.
    return ACustomer.LastDate() > 10
               ? FormatDateTime(QStringLiteral("yyyy/mm/dd"), ACustomer.LastDate())
               : QString();
  });
  // The name is looked up in FStaffs, which holds all loaded staff and not just those in the combo
  // box, so customers last served by somebody from another shop still get a name.
  table.AddText(QStringLiteral("最終担当者"), 64, [this](const TCustomer& ACustomer) {
    return StaffName(*FStaffs, ACustomer.LastStaffKey());
  });
  table.SaveCsv(chosen, AFileName);
  return int(chosen.size());
}

void TDMEditor::PrintListClick() {
  if (!GetPelokPrintDialog().Execute()) return;
  PrintCustomerList();
}

// Lays the selected customers out in a grid of its own, splits it into pages and prints them. The
// result is the number of pages. The grid on screen is not involved, so its widths and its scroll
// position do not matter.
int TDMEditor::PrintCustomerList() {
  ApplyControls();
  TExGrid grid;
  grid.move(-9999, 0);
  grid.setFont(font());
  grid.SetColCount(6);
  grid.SetFixedCols(1);
  grid.SetRowCount(2);
  const QStringList header = {QString(),
                              QStringLiteral("名前"),
                              QStringLiteral("性別"),
                              QStringLiteral("年齢"),
                              QStringLiteral("住所"),
                              QStringLiteral("電話番号")};
  grid.SetRows(0, header);
  const int widths[6] = {28, 116, 44, 44, 200, 120};
  for (int col = 0; col < 6; ++col) grid.SetColWidths(col, widths[col]);
  const TDateTime today = Date();
  QList<TCustomer*> chosen;
  for (int i = 0; i < FDraft->DisplayKeys().Count(); ++i) {
    const QString key = FDraft->DisplayKeys().Strings(i);
    TCustomer* customer = FindCustomer(key);
    if (customer && FDraft->GetCustomerState(key) == dmsSelected) chosen << customer;
  }
  // As on screen, one blank row remains below the header when nobody is selected.
  grid.SetRowCount(std::max(2, int(chosen.size()) + 1));
  int row = 0;
  for (TCustomer* customer : chosen) {
    ++row;
    // A permitted number is preferred, but unlike the export the printed list falls back on any
    // other number.
    QString tel = customer->GetPrimaryContactValue(ckTel, true);
    if (tel.isEmpty()) tel = customer->GetPrimaryContactValue(ckTel, false);
    grid.SetRows(row,
                 {QString(), customer->Name(), GetSexualityCaption(customer->Sexuality()),
                  customer->Birthday().AgeString(today), AddressLine(customer->Address()), tel});
  }
  const QFontMetrics metrics(font());
  // Address and telephone columns grow to their longest text, header included, with the width of
  // two capital letters as margin. They do not shrink below the widths set above.
  for (int col : {4, 5}) {
    int widest = grid.ColWidths(col);
    for (int r = 0; r < grid.RowCount(); ++r)
      widest =
          std::max(widest, metrics.horizontalAdvance(grid.Cells(col, r) + QStringLiteral("WW")));
    grid.SetColWidths(col, widest);
  }

  QPrinter& printer = Printers().Printer();
  printer.setDocName(FDraft->Name());
  const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
  QSize picture = PrintPictureSize(page, logicalDpiX(), printer.resolution(), 1.0);
  // A list wider than the page gets a larger picture of the same proportions. With a picture of
  // 700 x 1000 and a grid 900 wide it becomes 900 x 1286. A width of zero is excluded because it
  // is the divisor.
  if (picture.width() < grid.TotalGridWidth() && picture.width() > 0) {
    const int width = grid.TotalGridWidth();
    picture = QSize(width, int(std::lround(double(width) * picture.height() / picture.width())));
  }
  // Two text lines are kept free above the grid on each page; the name of the mailing is drawn
  // there.
  const int titleHeight = metrics.height() * 2;
  // Each page repeats the header and takes the rows that fit; the last page takes only the
  // rows the list has.
  const int pages = grid.BuildPrintPages(QRect(QPoint(0, 0), picture), titleHeight);
  if (TLog* log = Context().LocalLog())
    log->AddNotice(windowTitle() + QStringLiteral(" 印刷 ページ数:") + QString::number(pages) +
                   QStringLiteral("  1ページの行数:") + QString::number(grid.PrintRowsPerPage()));
  const QString name = FDraft->Name();
  const QFont pageFont = font();
  // The pages are drawn one at a time. The function returns true once the last page is done, and
  // also when the grid has no page for the index.
  PrintPages(printer, picture, QMarginsF(), [&](QPainter& APainter, int AIndex) {
    APainter.setFont(pageFont);
    // The vertical position given to drawText is the baseline, so the ascent is added to bring the
    // top of the text to the page edge.
    APainter.drawText(0, APainter.fontMetrics().ascent(), name);
    TExGrid* pageGrid = grid.GetPrintPages(AIndex);
    if (!pageGrid) return true;
    const QRect drawn = pageGrid->Draw(APainter, 0, titleHeight);
    if (pages > 1) {
      QFont small = pageFont;
      // Two points smaller than the list, so 9 becomes 7. The lower limit of 1 is needed because a
      // font sized in pixels reports -1 as its point size.
      small.setPointSize(std::max(1, pageFont.pointSize() - 2));
      APainter.setFont(small);
      const QString number = QString::number(AIndex + 1) + QStringLiteral("ページ");
      const QFontMetrics smallMetrics(small, APainter.device());
      // The number ends one blank before the right edge of the grid and stands just below it. It
      // is measured with the small font on the painter's device, since other metrics would shift
      // it.
      APainter.drawText(drawn.right() - smallMetrics.horizontalAdvance(QLatin1Char(' ')) -
                            smallMetrics.horizontalAdvance(number),
                        drawn.bottom() + 2 + smallMetrics.ascent(), number);
    }
    return AIndex + 1 >= pages;
  });
  // The page grids are released only now, as the drawing function above still asks for them.
  grid.ClearPrintPages();
  Printers().JobDone();
  return pages;
}

// Inserts at the cursor of the field that had the focus last and replaces a selection there. If
// neither field has been entered yet, nothing happens.
void TDMEditor::InsertPlaceholder(const QString& AWord) {
  if (FEditingControl == FEBoxSubject)
    FEBoxSubject->insert(AWord);
  else if (FEditingControl == FMemoBody)
    FMemoBody->insertPlainText(AWord);
}

void TDMEditor::TemplateSelectClick() {
  QString body;
  // Replaces the whole body, but only if a template was picked; the subject is left as it is.
  if (PickMailTemplate(body)) FMemoBody->setPlainText(body);
}

// Reads the controls and not the draft, so text that has just been typed is included without
// applying the dialog.
void TDMEditor::TemplateSaveClick() {
  SaveAsMailTemplate(Database(), Context().ApplicationLog(), FEBoxSubject->text(),
                     FMemoBody->toPlainText());
}

}  // namespace pelok
