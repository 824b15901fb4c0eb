/*
 * Edits one customer on a draft copy, which CommitTarget later assigns to the caller's object.
 * SetCustomer has to come first: it fills the draft that RefreshDialog shows once the lists behind
 * the combos are read. Names, address and the plain combos stay in their controls until
 * ApplyDialog moves them into the draft, while contacts, hobbies and the introducer change the
 * draft at once. CheckInput refuses incomplete input by throwing. The rich memo bypasses the
 * draft: for a customer with a key ApplyDialog writes it to the database itself.
 */
#include "ui/customers/customereditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customersearchsettings.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/baselist.h"
#include "lib/birthdays.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/eras.h"
#include "lib/errors.h"
#include "lib/mails.h"
#include "lib/masterkinds.h"
#include "lib/persons.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/common/commondialog.h"
#include "ui/common/contacteditor.h"
#include "ui/common/contactselector.h"
#include "ui/common/customerselector.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/common/taginputdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/kanaedit.h"
#include "ui/controls/richtextdocument.h"
#include "ui/controls/richtexteditor.h"
#include "ui/controls/tagpanel.h"
#include "ui/customers/maileditor.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

const QString UnSelected = QStringLiteral("(未選択)");

// Fills a combo from a master list, with UnSelected handed to Attach as the text for no choice.
// The lines are built in a string list first because AssignPickList takes both text and object
// from there.
void FillMasterCombo(QComboBox* ACombo, const TMasterList& AList) {
  TStringList lines;
  TBaseList<TMasterItem>::Attach(AList, lines, UnSelected);
  AssignPickList(ACombo, lines);
}

// The device type caption in the contact grid.
QString DeviceCaption(const TContact& AContact) {
  // Mail addresses have device captions of their own, picked by the number of the device type: 0
  // gives "PC", 1 "携帯", 2 "他". A number outside 0 to 2, as a stored value might hold, gives an
  // empty cell instead of reading past the array.
  if (AContact.Kind() == ckEmail) {
    static const QString mail[] = {QStringLiteral("PC"), QStringLiteral("携帯"),
                                   QStringLiteral("他")};
    const int index = static_cast<int>(AContact.DeviceType());
    return index >= 0 && index < 3 ? mail[index] : QString();
  }
  return ContactDeviceTypeToStr(AContact.Kind(), AContact.DeviceType());
}

}  // namespace

// The draft exists from here on, so methods may use FDraft without a null check even before
// SetCustomer. FBrowseStaffCommand is no real staff member: it is the last line of both staff
// combos and is told apart by BrowseStaffKey alone, so that key must never be stored as a staff
// key.
TCustomerEditor::TCustomerEditor(QWidget* AParent)
    : TBaseDialog(AParent),
      FDraft(std::make_unique<TCustomer>()),
      FBrowseStaffCommand(std::make_unique<TBaseObject>()),
      FPayments(true) {
  setObjectName(QStringLiteral("CustomerEditor"));
  SetEnabledCancel(true);
  FBrowseStaffCommand->SetKey(BrowseStaffKey());
  FBrowseStaffCommand->SetName(QStringLiteral("他のスタッフ..."));
}

// Defined here, where TCustomer and TBaseObject are complete types, because the unique_ptr members
// need that to delete what they hold.
TCustomerEditor::~TCustomerEditor() = default;

// The instance comes from DialogHolder and does not belong to the caller. A draft stays in it
// until SetCustomer replaces it, so callers set the customer before each run.
TCustomerEditor& GetCustomerEditor() {
  return DialogHolder().Get<TCustomerEditor>();
}

// The shop of the current account. It decides which TCustomerShopParam supplies the customer ID on
// the first page and where CheckInput looks for a code already in use.
QString TCustomerEditor::OwnShopKey() const {
  return Account().ShopKey();
}

// Builds the frame, the six pages and the bottom buttons without any data. The page widgets must
// exist before the Create...Page methods run, since each of these lays out its controls in its own
// entry of FPages.
void TCustomerEditor::CreateControls() {
  setWindowTitle(QStringLiteral("顧客データ"));
  auto* main = new QHBoxLayout(ClientArea());
  main->setContentsMargins(8, 8, 8, 4);
  FImageDefaultPhoto = new QLabel(ClientArea());
  FImageDefaultPhoto->setObjectName(QStringLiteral("ImageDefaultPhoto"));
  FImageDefaultPhoto->setFixedSize(91, 112);
  FImageDefaultPhoto->setAlignment(Qt::AlignCenter);
  FImageDefaultPhoto->setFrameShape(QFrame::StyledPanel);
  main->addWidget(FImageDefaultPhoto, 0, Qt::AlignTop);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  // The pages take the room they are given; the memo's tool bar folds what does not fit.
  FPageMain->setFixedSize(680, 470);
  main->addWidget(FPageMain, 1);

  // The order has to match TPage: FPages is indexed with pgPersonal, pgMemo and so on, and
  // RefreshDialog uses pgPersonal directly as a tab index. The captions go through fromUtf8
  // because they hold Japanese text, the object names are plain ASCII.
  const struct {
    const char* Name;
    const char* Caption;
  } pages[] = {{"SheetPersonal", " 基本情報 "},  {"SheetContact", " 連絡先 "},
               {"SheetPayment", " 支払い情報 "}, {"SheetElse", " その他の情報 "},
               {"SheetRelation", "家族・友人"},  {"SheetMemo", " 備考 "}};
  for (int i = 0; i < 6; ++i) {
    FPages[i] = new QWidget;
    FPages[i]->setObjectName(QString::fromLatin1(pages[i].Name));
    FPageMain->addTab(FPages[i], QString::fromUtf8(pages[i].Caption));
  }
  CreatePersonalPage();
  CreateContactPage();
  CreatePaymentPage();
  CreateElsePage();
  CreateRelationPage();

  auto* memo = new QVBoxLayout(FPages[pgMemo]);
  memo->setContentsMargins(2, 2, 2, 2);
  FRtfEditor = new TRichTextEditor(FPages[pgMemo]);
  FRtfEditor->setObjectName(QStringLiteral("RtfEditor"));
  memo->addWidget(FRtfEditor);

  FButtonSetting = new QPushButton(PanelBottom());
  FButtonSetting->setObjectName(QStringLiteral("ButtonSetting"));
  FButtonSetting->setToolTip(QStringLiteral("伝票入力画面の表示設定"));
  FButtonSendMail = new QPushButton(QStringLiteral("メール送信"), PanelBottom());
  FButtonSendMail->setObjectName(QStringLiteral("ButtonSendMail"));
  FButtonSendMail->setToolTip(QStringLiteral("メールを送信します"));
  FPopupMail = new QMenu(FButtonSendMail);
  // The cast is unchecked and relies on the bottom panel of the base having a horizontal layout.
  // Inserting at 0 and 1 puts both buttons to the left of whatever the base has placed there.
  auto* bottom = static_cast<QHBoxLayout*>(PanelBottom()->layout());
  bottom->insertWidget(0, FButtonSetting);
  bottom->insertWidget(1, FButtonSendMail);
  // The slots connected in this dialog are all wrapped in Guarded. Keep that for new ones: much of
  // what they call can throw, and Qt does not support an exception leaving a slot.
  connect(FButtonSetting, &QPushButton::clicked, this, Guarded([this] { SettingClick(); }));
  connect(FButtonSendMail, &QPushButton::clicked, this, Guarded([this] { SendMailClick(); }));
  SetActiveControl(FEBoxFamilyName);
}

// Builds the first page, the one page that stays visible for every customer type. The local labels
// and the birthday group are also kept in FFreeDisabled, so that CustomerTypeChanged can switch
// them together with their combos.
void TCustomerEditor::CreatePersonalPage() {
  QWidget* page = FPages[pgPersonal];
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);

  FEBoxCode = NewEdit(page, "EBoxCode");
  // The validator lets only digits in but also accepts an empty text, so CheckInput still has to
  // test the ID. Switching the input method off lets digits arrive directly instead of through a
  // composition.
  FEBoxCode->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), FEBoxCode));
  FEBoxCode->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxCode->setMaximumWidth(120);
  grid->addWidget(NewLabel(page, QStringLiteral("顧客ID"), FEBoxCode), 0, 0);
  grid->addWidget(FEBoxCode, 0, 1, Qt::AlignLeft);

  auto* names = new QGroupBox(QStringLiteral("名前"), page);
  names->setObjectName(QStringLiteral("GroupName"));
  auto* nameGrid = new QGridLayout(names);
  FEBoxKanaFamilyName = NewEdit(names, "EBoxKanaFamilyName");
  FEBoxKanaFirstName = NewEdit(names, "EBoxKanaFirstName");
  FEBoxFamilyName = new TKanaEdit(names);
  FEBoxFamilyName->setObjectName(QStringLiteral("EBoxFamilyName"));
  FEBoxFirstName = new TKanaEdit(names);
  FEBoxFirstName->setObjectName(QStringLiteral("EBoxFirstName"));
  // Ties each name edit to the edit of its reading. The link is also what KanaEdit() returns in
  // the handler below and what makes the name edits TKanaEdit objects with a pending reading in
  // eventFilter.
  FEBoxFamilyName->SetKanaEdit(FEBoxKanaFamilyName);
  FEBoxFirstName->SetKanaEdit(FEBoxKanaFirstName);
  nameGrid->addWidget(NewLabel(names, QStringLiteral("かな"), FEBoxKanaFamilyName), 0, 0);
  nameGrid->addWidget(FEBoxKanaFamilyName, 0, 1);
  nameGrid->addWidget(FEBoxKanaFirstName, 0, 2);
  nameGrid->addWidget(NewLabel(names, QStringLiteral("名前"), FEBoxFamilyName), 1, 0);
  nameGrid->addWidget(FEBoxFamilyName, 1, 1);
  nameGrid->addWidget(FEBoxFirstName, 1, 2);
  grid->addWidget(names, 1, 0, 1, 2);
  // Tab order: the names first, then their readings.
  setTabOrder(FEBoxFamilyName, FEBoxFirstName);
  setTabOrder(FEBoxFirstName, FEBoxKanaFamilyName);
  setTabOrder(FEBoxKanaFamilyName, FEBoxKanaFirstName);
  // The filter sees Enter in these edits and moves the focus on. An edit that is left out here
  // passes Enter to the dialog, even if eventFilter names a successor for it.
  for (QLineEdit* edit :
       {static_cast<QLineEdit*>(FEBoxFamilyName), static_cast<QLineEdit*>(FEBoxFirstName),
        FEBoxKanaFamilyName, FEBoxKanaFirstName})
    edit->installEventFilter(this);
  // The two signals differ on purpose. textChanged also fires for the setText calls of
  // RefreshControls, so the caption follows a load, while textEdited fires for the user's typing
  // only, so that loading a customer with an empty name does not wipe the reading.
  for (TKanaEdit* edit : {FEBoxFamilyName, FEBoxFirstName}) {
    connect(edit, &QLineEdit::textChanged, this, Guarded([this] { UpdateCaption(); }));
    // A name the user empties takes its reading with it.
    connect(edit, &QLineEdit::textEdited, this, Guarded([edit](const QString& AText) {
              if (AText.isEmpty() && edit->KanaEdit()) edit->KanaEdit()->clear();
            }));
  }

  FGroupSexuality = new QGroupBox(QStringLiteral("性別"), page);
  FGroupSexuality->setObjectName(QStringLiteral("RadioSexuality"));
  auto* sexLayout = new QHBoxLayout(FGroupSexuality);
  // The button ids are the stored values: 0 for the first caption, 1 for the second.
  // RefreshControls finds the button by the draft's value and ApplyDialog writes checkedId() back,
  // so reordering the captions would change the meaning of saved customers.
  FSexuality = new QButtonGroup(FGroupSexuality);
  const QString sexCaptions[] = {QStringLiteral("男性"), QStringLiteral("女性")};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(sexCaptions[i], FGroupSexuality);
    FSexuality->addButton(radio, i);
    sexLayout->addWidget(radio);
  }
  grid->addWidget(FGroupSexuality, 1, 2, 1, 2);

  FComboCustomerType = NewCombo(page, "ComboCustomerType", 120);
  FComboMemberType = NewCombo(page, "ComboMemberType", 120);
  FComboRank = NewCombo(page, "ComboRank", 120);
  FComboMainStaff = NewCombo(page, "ComboMainStaff", 120);
  auto* labelMember = NewLabel(page, QStringLiteral("会員種別"), FComboMemberType);
  auto* labelRank = NewLabel(page, QStringLiteral("ランク"), FComboRank);
  auto* labelStaff = NewLabel(page, QStringLiteral("主担当"), FComboMainStaff);
  grid->addWidget(NewLabel(page, QStringLiteral("顧客種別"), FComboCustomerType), 2, 0);
  grid->addWidget(FComboCustomerType, 2, 1);
  grid->addWidget(labelMember, 2, 2);
  grid->addWidget(FComboMemberType, 2, 3);
  grid->addWidget(labelStaff, 3, 0);
  grid->addWidget(FComboMainStaff, 3, 1);
  grid->addWidget(labelRank, 3, 2);
  grid->addWidget(FComboRank, 3, 3);

  // Create makes the group, fills the struct and hands back the two buttons. The controls are
  // copied into members because other methods use them singly; BirthdayControls() puts them
  // together again when the whole set is needed.
  TBirthdayControls birthday;
  QPushButton* clear = nullptr;
  QPushButton* check = nullptr;
  FGroupBirthday = TBirthdayControls::Create(page, birthday, clear, check);
  FComboYearType = birthday.Era;
  FEBoxBirthYear = birthday.Year;
  FComboBirthMonth = birthday.Month;
  FComboBirthDay = birthday.Day;
  FCBoxEnabledBirthYear = birthday.Full;
  grid->addWidget(FGroupBirthday, 4, 0, 1, 4);

  FComboGeneration = NewCombo(page, "ComboGeneration", 120);
  grid->addWidget(NewLabel(page, QStringLiteral("年代"), FComboGeneration), 5, 0);
  grid->addWidget(FComboGeneration, 5, 1);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(3, 1);
  // The controls that a ctFree customer does not use, labels included. CustomerTypeChanged enables
  // or disables the whole list at once, so a further field of this kind only has to be added here.
  FFreeDisabled = {FGroupBirthday, FComboMainStaff, labelStaff, FComboMemberType,
                   labelMember,    FComboRank,      labelRank};

  // activated and textEdited fire for the user's actions only. RefreshControls can therefore set
  // these combos and edits without running the handlers halfway through a load; it calls
  // CustomerTypeChanged itself once the controls are ready.
  connect(FComboCustomerType, &QComboBox::activated, this,
          Guarded([this] { CustomerTypeChanged(); }));
  connect(FCBoxEnabledBirthYear, &QCheckBox::clicked, this,
          Guarded([this] { BirthYearCheckClick(); }));
  connect(FEBoxBirthYear, &QLineEdit::textEdited, this, Guarded([this] { UpdateGeneration(); }));
  for (QComboBox* combo : {FComboYearType, FComboBirthMonth, FComboBirthDay})
    connect(combo, &QComboBox::activated, this, Guarded([this] { UpdateGeneration(); }));
  connect(clear, &QPushButton::clicked, this, Guarded([this] { ClearBirthday(); }));
  connect(check, &QPushButton::clicked, this, Guarded([this] { CheckBirthday(); }));
  connect(FComboMainStaff, &QComboBox::activated, this,
          Guarded([this](int AIndex) { StaffComboActivated(FComboMainStaff, AIndex); }));
}

// Builds the tool bar and grid of the contacts with the address group below them. The grid is
// read-only: its rows are written by RefreshContacts, and changes go through the contact editor.
void TCustomerEditor::CreateContactPage() {
  QWidget* page = FPages[pgContact];
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 6, 8, 8);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("ToolBarAccess"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The order of this table is fixed by the four connects below, which address the actions as
  // made[0] to made[3]. The icon name is parked in the action's data, from where InitControls
  // turns it into a picture once the resources are at hand.
  const struct {
    const char* Name;
    const char* Caption;
    const char* Icon;
  } actions[] = {{"ActionAddTel", "電話番号の追加", "ios-telephone"},
                 {"ActionAddMail", "メールの追加", "android-mail"},
                 {"ActionEditAccess", "編集", "checkmark"},
                 {"ActionDelAccess", "削除", "close"}};
  QList<QAction*> made;
  for (const auto& a : actions) {
    QAction* action = bar->addAction(QString::fromUtf8(a.Caption));
    action->setObjectName(QString::fromLatin1(a.Name));
    action->setData(QString::fromLatin1(a.Icon));
    made << action;
  }
  connect(made[0], &QAction::triggered, this, Guarded([this] { AddContact(ckTel); }));
  connect(made[1], &QAction::triggered, this, Guarded([this] { AddContact(ckEmail); }));
  connect(made[2], &QAction::triggered, this, Guarded([this] { EditContact(); }));
  connect(made[3], &QAction::triggered, this, Guarded([this] { DeleteContact(); }));
  layout->addWidget(bar);
  FGridAccess = new TExGrid(page);
  FGridAccess->setObjectName(QStringLiteral("GridAccess"));
  FGridAccess->SetColCount(5);
  FGridAccess->SetRowCount(2);
  FGridAccess->SetFixedRows(1);
  FGridAccess->SetFixedCols(0);
  FGridAccess->SetRowSelect(true);
  FGridAccess->SetReadOnly(true);
  // RefreshContacts writes an icon name as the text of column 0. Here it becomes an image index,
  // and the text is cleared so that the name is not drawn over the picture; without a resource
  // module the cell is just empty. Row 0 is the heading and keeps its text. Column 2, the number
  // or address, keeps its own alignment while the others are centred.
  FGridAccess->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ARow > 0 && ACol == 0 && !AParam.Text.isEmpty()) {
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(AParam.Text, 18);
      AParam.Text.clear();
    }
    if (ACol != 2) AParam.Alignment = taCenter;
  };
  layout->addWidget(FGridAccess, 1);

  auto* address = new QGroupBox(QStringLiteral("住所"), page);
  address->setObjectName(QStringLiteral("PanelAddress"));
  auto* grid = new QGridLayout(address);
  FEBoxPostNo1 = NewEdit(address, "EBoxPostNo1");
  FEBoxPostNo1->setFixedWidth(48);
  FEBoxPostNo2 = NewEdit(address, "EBoxPostNo2");
  FEBoxPostNo2->setFixedWidth(56);
  for (QLineEdit* edit : {FEBoxPostNo1, FEBoxPostNo2})
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxAddress1 = NewEdit(address, "EBoxAddress1");
  FEBoxAddress2 = NewEdit(address, "EBoxAddress2");
  auto* toAddress = new QPushButton(QStringLiteral("〒 → 住所"), address);
  toAddress->setObjectName(QStringLiteral("ButtonPostNoToAddress"));
  auto* toPostNo = new QPushButton(QStringLiteral("住所 → 〒"), address);
  toPostNo->setObjectName(QStringLiteral("ButtonAddressToPostNo"));
  FComboState = NewCombo(address, "ComboState", 120);
  FComboAddressPermission = NewCombo(address, "ComboAddressPermission", 120);
  FComboAddressStatus = NewCombo(address, "ComboAddressStatus", 120);
  FComboArea = NewCombo(address, "ComboArea", 120);
  FComboAccess = NewCombo(address, "ComboAccess", 120);
  // These two labels start empty because their captions come from the master types; InitControls
  // fills them in.
  FLabelArea = NewLabel(address, QString(), FComboArea);
  FLabelAccess = NewLabel(address, QString(), FComboAccess);
  auto* post = new QHBoxLayout;
  post->addWidget(FEBoxPostNo1);
  post->addWidget(new QLabel(QStringLiteral("－"), address));
  post->addWidget(FEBoxPostNo2);
  post->addWidget(toAddress);
  post->addWidget(toPostNo);
  post->addStretch(1);
  grid->addWidget(NewLabel(address, QStringLiteral("〒"), FEBoxPostNo1), 0, 0);
  grid->addLayout(post, 0, 1, 1, 3);
  grid->addWidget(NewLabel(address, QStringLiteral("都道府県"), FComboState), 1, 0);
  grid->addWidget(FComboState, 1, 1);
  grid->addWidget(NewLabel(address, QStringLiteral("住所"), FEBoxAddress1), 2, 0);
  grid->addWidget(FEBoxAddress1, 2, 1, 1, 3);
  grid->addWidget(FEBoxAddress2, 3, 1, 1, 3);
  grid->addWidget(NewLabel(address, QStringLiteral("DM"), FComboAddressPermission), 4, 0);
  grid->addWidget(FComboAddressPermission, 4, 1);
  grid->addWidget(NewLabel(address, QStringLiteral("状態"), FComboAddressStatus), 4, 2);
  grid->addWidget(FComboAddressStatus, 4, 3);
  grid->addWidget(FLabelArea, 5, 0);
  grid->addWidget(FComboArea, 5, 1);
  grid->addWidget(FLabelAccess, 5, 2);
  grid->addWidget(FComboAccess, 5, 3);
  grid->setColumnStretch(3, 1);
  layout->addWidget(address);
  setTabOrder(FEBoxPostNo1, FEBoxPostNo2);
  setTabOrder(FEBoxPostNo2, FEBoxAddress1);
  setTabOrder(FEBoxAddress1, FEBoxAddress2);
  setTabOrder(FEBoxAddress2, FComboState);
  // Enter walks through these four edits, and in the second postal number box it starts the
  // address lookup as well, see eventFilter.
  for (QLineEdit* edit : {FEBoxPostNo1, FEBoxPostNo2, FEBoxAddress1, FEBoxAddress2})
    edit->installEventFilter(this);
  FPopupPostNo = new QMenu(this);
  FPopupPostNo->setObjectName(QStringLiteral("PopupPostNo"));
  connect(toAddress, &QPushButton::clicked, this, Guarded([this] { PostNoToAddress(); }));
  connect(toPostNo, &QPushButton::clicked, this, Guarded([this] { AddressToPostNo(); }));
}

// Builds the page with the personal details, hobbies, introducer and tags. The controls in the
// introducer row are all created here, and IntroducedKindChanged shows the ones that fit the
// chosen kind.
void TCustomerEditor::CreateElsePage() {
  QWidget* page = FPages[pgElse];
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 10, 12, 10);
  FComboJob = NewCombo(page, "ComboJob", 120);
  FComboReason = NewCombo(page, "ComboReason", 120);
  FComboHomeState = NewCombo(page, "ComboHomeState", 120);
  FComboBlood = NewCombo(page, "ComboBlood", 120);
  FComboMarriageState = NewCombo(page, "ComboMarriageState", 120);
  grid->addWidget(NewLabel(page, QStringLiteral("職業"), FComboJob), 0, 0);
  grid->addWidget(FComboJob, 0, 1);
  grid->addWidget(NewLabel(page, QStringLiteral("来店動機"), FComboReason), 1, 0);
  grid->addWidget(FComboReason, 1, 1);
  grid->addWidget(NewLabel(page, QStringLiteral("出身地"), FComboHomeState), 2, 0);
  grid->addWidget(FComboHomeState, 2, 1);
  grid->addWidget(NewLabel(page, QStringLiteral("血液型"), FComboBlood), 3, 0);
  grid->addWidget(FComboBlood, 3, 1);
  grid->addWidget(NewLabel(page, QStringLiteral("婚姻"), FComboMarriageState), 4, 0);
  grid->addWidget(FComboMarriageState, 4, 1);

  auto* hobbies = new QVBoxLayout;
  FLBoxHobby = new QListWidget(page);
  FLBoxHobby->setObjectName(QStringLiteral("LBoxHobby"));
  auto* hobbyButtons = new QHBoxLayout;
  auto* addHobby = new QToolButton(page);
  addHobby->setObjectName(QStringLiteral("ButtonAddHobby"));
  auto* delHobby = new QToolButton(page);
  delHobby->setObjectName(QStringLiteral("ButtonDelHobby"));
  hobbyButtons->addWidget(new QLabel(QStringLiteral("趣味・興味"), page));
  hobbyButtons->addStretch(1);
  hobbyButtons->addWidget(addHobby);
  hobbyButtons->addWidget(delHobby);
  hobbies->addLayout(hobbyButtons);
  hobbies->addWidget(FLBoxHobby);
  grid->addLayout(hobbies, 0, 2, 5, 1);

  auto* introduced = new QGroupBox(QStringLiteral("紹介"), page);
  introduced->setObjectName(QStringLiteral("GroupIntroduced"));
  auto* row = new QHBoxLayout(introduced);
  row->setSpacing(4);
  FComboIntroducedKind = NewCombo(introduced, "ComboIntroducedKind", 120);
  FButtonIntroducedCustomer = new QPushButton(introduced);
  FButtonIntroducedCustomer->setObjectName(QStringLiteral("ButtonIntroducedCustomer"));
  FComboIntroducedRelation = NewCombo(introduced, "ComboIntroducedRelation", 120);
  FComboIntroducedStaff = NewCombo(introduced, "ComboIntroducedStaff", 120);
  FComboIntroducedShop = NewCombo(introduced, "ComboIntroducedShop", 120);
  for (QWidget* w :
       {static_cast<QWidget*>(FComboIntroducedKind),
        static_cast<QWidget*>(FButtonIntroducedCustomer),
        static_cast<QWidget*>(FComboIntroducedRelation),
        static_cast<QWidget*>(FComboIntroducedStaff), static_cast<QWidget*>(FComboIntroducedShop)})
    row->addWidget(w);
  row->addStretch(1);
  grid->addWidget(introduced, 5, 0, 1, 3);

  auto* tags = new QGroupBox(QStringLiteral("タグ"), page);
  tags->setObjectName(QStringLiteral("GroupTag"));
  auto* tagLayout = new QHBoxLayout(tags);
  tagLayout->setContentsMargins(8, 2, 8, 4);
  auto* addTag = new QToolButton(tags);
  addTag->setObjectName(QStringLiteral("ButtonAddTag"));
  FTagPanel = new TTagPanel(tags);
  FTagPanel->setObjectName(QStringLiteral("TagPanel"));
  tagLayout->addWidget(addTag, 0, Qt::AlignTop);
  tagLayout->addWidget(FTagPanel, 1, Qt::AlignTop);
  grid->addWidget(tags, 6, 0, 1, 3);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(2, 1);

  connect(addHobby, &QToolButton::clicked, this, Guarded([this] { AddHobby(); }));
  connect(delHobby, &QToolButton::clicked, this, Guarded([this] { DeleteHobby(); }));
  connect(FComboIntroducedKind, &QComboBox::activated, this,
          Guarded([this] { IntroducedKindChanged(); }));
  connect(FComboIntroducedStaff, &QComboBox::activated, this,
          Guarded([this](int AIndex) { StaffComboActivated(FComboIntroducedStaff, AIndex); }));
  connect(FButtonIntroducedCustomer, &QPushButton::clicked, this,
          Guarded([this] { SearchIntroducer(); }));
  connect(addTag, &QToolButton::clicked, this, Guarded([this] { AddTag(); }));
  // Closing a tag changes the panel alone; the draft gets the tags from the panel in ApplyDialog.
  // The work is done on a copy, carried over as a string, and SetTags then replaces the panel's
  // content.
  FTagPanel->SetOnTagClose([](TTagPanel* APanel, const QString& ATag) {
    TTags tags;
    tags.SetAsString(APanel->Tags().AsString());
    tags.Remove(ATag);
    APanel->SetTags(tags);
  });
}

// Adds what does not depend on a customer: icons, grid headings and the combos whose lines come
// from enumerations. The master lists are read later, on each RefreshDialog.
void TCustomerEditor::InitControls() {
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("gear-a"), 24, FButtonSetting);
    resources->AttachButton(QStringLiteral("android-mail"), 24, FButtonSendMail);
    resources->AttachButton(QStringLiteral("close"), 18,
                            findChild<QPushButton*>(QStringLiteral("ButtonClearBirthday")));
    resources->AttachButton(QStringLiteral("checkmark"), 18,
                            findChild<QPushButton*>(QStringLiteral("ButtonCheckBirthday")));
    resources->AttachButton(QStringLiteral("plus"), 18,
                            findChild<QToolButton*>(QStringLiteral("ButtonAddHobby")));
    resources->AttachButton(QStringLiteral("close"), 18,
                            findChild<QToolButton*>(QStringLiteral("ButtonDelHobby")));
    resources->AttachButton(QStringLiteral("search"), 18, FButtonIntroducedCustomer);
    resources->AttachButton(QStringLiteral("pricetag"), 18,
                            findChild<QToolButton*>(QStringLiteral("ButtonAddTag")));
    // Covers every action below the dialog, so those without an icon name in their data have to be
    // skipped or they would be given an icon for an empty name.
    for (QAction* action : findChildren<QAction*>()) {
      const QString icon = action->data().toString();
      if (icon.isEmpty()) continue;
      action->setIcon(NamedIcon(icon));
    }
    FGridAccess->SetImages(resources->ImageLists(18));
    FPayGrid->SetImages(resources->ImageLists(18));
    FRelationGrid->SetImages(resources->ImageLists(18));
  }

  FGridAccess->SetRows(0, {QString(), QStringLiteral("種類"), QStringLiteral("番号/アドレス"),
                           QStringLiteral("DM"), QStringLiteral("状態")});
  // The first column is as wide as a row is high, which gives the icon a square cell.
  const int widths[] = {FGridAccess->DefaultRowHeight(), 44, 200, 44, 52};
  for (int i = 0; i < 5; ++i) FGridAccess->SetColWidths(i, widths[i]);
  // Each line carries its enumeration value, which GetComboValue and SetComboValue work with.
  // Customer types run from ctFree to ctFixed only; a type outside that range is not offered and
  // the combo then shows no line.
  for (int t = ctFree; t <= ctFixed; ++t)
    AddPickValue(FComboCustomerType, GetCustomerTypeCaption(TCustomerType(t)), t);
  for (int p = 0; p < ContactPermissionCount; ++p)
    AddPickValue(FComboAddressPermission, ContactPermissionToStr(TContactPermission(p)), p);
  for (int s = 0; s < ContactStatusCount; ++s)
    AddPickValue(FComboAddressStatus, ContactStatusToStr(TContactStatus(s)), s);
  for (int b = 0; b < BloodTypeCount; ++b)
    AddPickValue(FComboBlood, GetBloodTypeCaption(TBloodType(b)), b);
  for (int m = 0; m < MarriageStateCount; ++m)
    AddPickValue(FComboMarriageState, GetMarriageStateCaption(TMarriageState(m)), m);
  // IntroducedKindChanged, CheckInput and ApplyDialog take the line index of this combo as the
  // kind. The lines must therefore follow the enumeration from ikNone without gaps, and nothing
  // may be put in front of them.
  for (int k = ikNone; k <= ikByShop; ++k)
    AddPickValue(FComboIntroducedKind, GetIntroducedKindCaption(TIntroducedKind(k)), k);
  TStringList relations;
  // Sets one bit for each relation so that all of them are offered: with a count of 4, (1 << 4) -
  // 1 is 15, binary 1111. The shift requires the count to stay below 32.
  AttachHumanRelations(&relations, THumanRelations::FromBits((1u << HumanRelationCount) - 1));
  AssignPickList(FComboIntroducedRelation, relations);
  FLabelArea->setText(GetMasterTypeCaption(QStringLiteral("AREA")));
  FLabelAccess->setText(GetMasterTypeCaption(QStringLiteral("ACCESS")));
  TBaseDialog::InitControls();
  // Square picture buttons, whatever width the base gives buttons.
  for (const char* name : {"ButtonAddHobby", "ButtonDelHobby", "ButtonAddTag"})
    if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name)))
      button->setFixedSize(26, 26);
  // After the base: its button widths are the dialog's, not those of the memo's tool bar.
  FRtfEditor->SetContext(&Context());
  FRtfEditor->Initialize();
}

// Borrows the customer, which must stay alive until the dialog is done with it. A new draft is
// made each time, so nothing of the previous customer remains. With nullptr the dialog starts
// blank, and CommitTarget then has nothing to write to.
void TCustomerEditor::SetCustomer(TCustomer* AValue) {
  FCustomer = AValue;
  FDraft = std::make_unique<TCustomer>();
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

// Copies the draft over the caller's customer. It takes the draft as it stands, so ApplyDialog has
// to have moved the controls into it before.
void TCustomerEditor::CommitTarget() {
  if (FCustomer) FCustomer->Assign(FDraft.get());
}

bool TCustomerEditor::PageShown(TPage APage) const {
  return FPageMain->isTabVisible(FPageMain->indexOf(FPages[APage]));
}

// Reads the lists that the combos and lookups use. Combo lines can carry pointers to the objects
// of these lists, so lines made before a reload must not be kept: RefreshControls has to follow,
// as it does in RefreshDialog.
void TCustomerEditor::LoadLists() {
  TPelokDatabase& db = Database();
  db.LoadShops(FShopList, false);
  db.LoadStaffs(QString(), FStaffList, false);
  // A type without a combo is only loaded. The hobbies are chosen in a dialog of their own, and
  // RefreshHobbies looks up their names in FHobbyList. FGenerationList serves its combo and also
  // the age search in UpdateGeneration.
  const struct {
    const char* Type;
    TMasterList* List;
    QComboBox* Combo;
  } masters[] = {{"GENERATION", &FGenerationList, FComboGeneration},
                 {"AREA", &FAreaList, FComboArea},
                 {"ACCESS", &FAccessList, FComboAccess},
                 {"JOB", &FJobList, FComboJob},
                 {"REASON", &FReasonList, FComboReason},
                 {"HOBBY", &FHobbyList, nullptr},
                 {"CUSTRANK", &FCustomerRankList, FComboRank},
                 {"MEMBERTYPE", &FMemberTypeList, FComboMemberType}};
  for (const auto& m : masters) {
    db.LoadMasters(QString::fromLatin1(m.Type), *m.List, 0);
    if (m.Combo) FillMasterCombo(m.Combo, *m.List);
  }
  // One list serves two combos, the prefecture of the address and the home prefecture.
  db.LoadSysMasters(QStringLiteral("STATE"), FStateList, 0);
  FillMasterCombo(FComboState, FStateList);
  FillMasterCombo(FComboHomeState, FStateList);
  TStringList shops;
  TBaseList<TShop>::Attach(FShopList, shops, UnSelected);
  AssignPickList(FComboIntroducedShop, shops);
}

// Runs in a fixed order: eras and settings, then the lists, then the draft. RefreshControls
// selects lines by key, which works only once the lines exist, and its CustomerTypeChanged reads
// FPaymentAllowed. SettingClick calls this again while the dialog is open.
void TCustomerEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  FPageMain->setCurrentIndex(pgPersonal);
  const TCustomIniFile& local = LocalSetting();
  const QString yearType = ReadDateSettings(local).DefaultBirthdayYearType;
  FComboYearType->clear();
  const TStringList& eras = JpEraList();
  for (int i = 0; i < eras.Count(); ++i) AddPickValue(FComboYearType, eras.ValueFromIndex(i), i);
  FComboYearType->setEnabled(true);
  // An era that is not found is mapped to the first line, so that the combo always has an era for
  // UpdateGeneration to read.
  FComboYearType->setCurrentIndex(std::max(FindJpEra(yearType), 0));
  // Any default other than "A" or "a" makes FUseJpYear true; it is passed on when the birthday is
  // loaded into its controls.
  FUseJpYear = yearType.compare(QStringLiteral("A"), Qt::CaseInsensitive) != 0;
  TApplicationSetting& shared = ApplicationSetting();
  const TSlipSettings slip = ReadSlipSettings(shared);
  FPaymentAllowed = slip.AllowBefore || slip.AllowAfter;
  LoadLists();
  RefreshControls();
  FPageMain->setCurrentIndex(pgPersonal);
}

// nullptr when the customer has no entry for the account's shop. The ID is then shown empty, not
// checked by CheckInput and not stored by ApplyDialog.
TCustomerShopParam* TCustomerEditor::OwnShopParam() const {
  return FDraft->GetShopParam(OwnShopKey());
}

// Shows the draft in all pages. Values picked but not yet applied are overwritten. The staff
// combos are rebuilt first because their lines depend on the draft's shop and staff.
void TCustomerEditor::RefreshControls() {
  RebuildStaffList();
  FEBoxFamilyName->setText(FDraft->FamilyName());
  FEBoxFirstName->setText(FDraft->FirstName());
  FEBoxKanaFamilyName->setText(FDraft->KanaFamilyName());
  FEBoxKanaFirstName->setText(FDraft->KanaFirstName());
  if (QAbstractButton* radio = FSexuality->button(FDraft->Sexuality())) {
    radio->setChecked(true);
  } else {
    // An exclusive button group does not let its checked button be unchecked, so exclusivity is
    // lifted for a moment. A draft value of -1, for example, finds no button, leaves both
    // unchecked, and comes back as -1 from checkedId() in ApplyDialog.
    FSexuality->setExclusive(false);
    for (QAbstractButton* button : FSexuality->buttons()) button->setChecked(false);
    FSexuality->setExclusive(true);
  }
  // A type that is not offered (lost) shows no line and stays as it is on OK.
  SetComboValue(FComboCustomerType, FDraft->CustomerType());

  BirthdayControls().Load(FDraft->Birthday(), FUseJpYear);
  SetComboKey(FComboGeneration, FDraft->GenerationKey());
  const TAddress& address = FDraft->Address();
  FEBoxPostNo1->setText(address.PostNo1());
  FEBoxPostNo2->setText(address.PostNo2());
  FEBoxAddress1->setText(address.Address1());
  FEBoxAddress2->setText(address.Address2());
  SetComboKey(FComboArea, FDraft->AreaKey());
  SetComboKey(FComboAccess, FDraft->AccessKey());
  SetComboKey(FComboState, address.StateKey());
  SetComboValue(FComboAddressPermission, address.Permission());
  SetComboValue(FComboAddressStatus, address.Status());
  SetComboKey(FComboJob, FDraft->JobKey());
  SetComboKey(FComboReason, FDraft->ReasonKey());
  SetComboValue(FComboBlood, FDraft->BloodType());
  SetComboValue(FComboMarriageState, FDraft->MarriageState());
  SetComboKey(FComboRank, FDraft->RankKey());
  SetComboKey(FComboMemberType, FDraft->MemberTypeKey());
  SetComboKey(FComboHomeState, FDraft->HomeStateKey());

  RefreshContacts();
  RefreshHobbies();
  RefreshIntroduced();
  RefreshPhoto();
  const TCustomerShopParam* own = OwnShopParam();
  FEBoxCode->setText(own ? own->Code() : QString());
  LoadMemo();
  FTagPanel->SetTags(FDraft->Tags());
  // Has to come after the type combo and the birthday controls are loaded. It reads both of them
  // and writes to the draft, so an earlier call would put the values of the previous customer into
  // it.
  CustomerTypeChanged();
  RefreshPayments();
  Database().LoadRelationShips(*FDraft);
  RefreshRelations();
  // Payments and relations are written under the customer's key: a customer the caller
  // has not saved yet has none.
  const bool keyed = !FDraft->Key().isEmpty();
  FPaymentBar->setEnabled(keyed);
  FRelationBar->setEnabled(keyed);
  FButtonAddReserve->setEnabled(keyed && CashItemEditorAvailable());
  // The names update the caption when they are set, but the customer ID has no such connection and
  // is set after them, so the caption is built once more here.
  UpdateCaption();
}

// Shows the rich memo when one was read, otherwise the plain text kept in the customer. The result
// of the read is a count: above 0 there are RTF lines, while 0 and the -1 set for a failed read
// both fall back to the plain memo.
void TCustomerEditor::LoadMemo() {
  QTextDocument& document = *FRtfEditor->Editor()->document();
  document.clear();
  TStringList lines;
  int loaded = 0;
  // A customer without a key has no memo row: never read one under an empty key.
  if (!FDraft->Key().isEmpty()) {
    try {
      loaded = Database().LoadCustomerMemo(*FDraft, lines);
    } catch (const Exception&) {
      loaded = -1;
    }
  }
  if (loaded > 0)
    SetDocumentRtf(document, lines.Text());
  else if (!FDraft->Memo().isEmpty())
    FRtfEditor->Editor()->setPlainText(FDraft->Memo());
  // Has to come last, since filling the document may count as a change. ApplyDialog writes the
  // rich memo only when the editor is modified, so without this line merely opening and confirming
  // could replace the stored one.
  FRtfEditor->SetModified(false);
}

// Applies the chosen type to the draft and adapts the pages. A combo without a selected line gives
// a negative value, and the draft then keeps its type. The payment page needs more than the type:
// the slip settings must allow payment before or after as well.
void TCustomerEditor::CustomerTypeChanged() {
  const qint64 type = GetComboValue(FComboCustomerType);
  if (type >= 0) FDraft->SetCustomerType(TCustomerType(type));
  const bool free = FDraft->CustomerType() == ctFree;
  for (TPage page : {pgContact, pgElse, pgMemo, pgRelation})
    FPageMain->setTabVisible(FPageMain->indexOf(FPages[page]), !free);
  FPageMain->setTabVisible(FPageMain->indexOf(FPages[pgPayment]), !free && FPaymentAllowed);
  for (QWidget* widget : FFreeDisabled) widget->setEnabled(!free);
  // Runs after the widgets have been switched, so that the year, era and generation controls end
  // up in the state the check box asks for.
  BirthYearCheckClick();
  RefreshPhoto();
}

// Carries the "year known" check into the draft and the controls. A blank birthday stays blank:
// changing its type here would turn it into a birthday nobody has entered.
void TCustomerEditor::BirthYearCheckClick() {
  const bool full = FCBoxEnabledBirthYear->isChecked();
  TBirthday& birthday = FDraft->Birthday();
  if (birthday.BirthdayType() != btBlank) {
    try {
      birthday.SetBirthdayType(full ? btFull : btYearUnknown);
    } catch (const EInvalidDate&) {
      // 29 February keeps its year; the check reads the controls again.
    }
  }
  FEBoxBirthYear->setEnabled(full);
  FComboYearType->setEnabled(full);
  UpdateGeneration();
}

// Derives the generation from the typed year and locks the combo for as long as that year counts.
// It works on a temporary birthday, so half-typed input never gets into the draft. Without a
// ticked check box and a year above 0 the user chooses the generation by hand.
void TCustomerEditor::UpdateGeneration() {
  bool ok = false;
  const int year = FEBoxBirthYear->text().toInt(&ok);
  if (FCBoxEnabledBirthYear->isChecked() && ok && year > 0) {
    TBirthday temporary;
    temporary.SetBirthdayType(btFull);
    // A year that does not fit the era gives false, and the generation stays as it was.
    if (temporary.SetJpYear(FComboYearType->currentText(), year)) {
      // An unselected month or day has index -1 and becomes 1. The day is then limited to the
      // length of the month: index 30, the 31st, with February becomes 28, or 29 in a leap year,
      // so SetValues is not given a day that does not exist.
      const int month = std::max(FComboBirthMonth->currentIndex() + 1, 1);
      const int day = std::min(std::max(FComboBirthDay->currentIndex() + 1, 1),
                               DaysInAMonth(temporary.Year(), month));
      temporary.SetValues(temporary.Year(), month, day);
      const int age = temporary.Age(Date());
      // Accepts ages from 1 to 198. The first generation that contains the age wins, so with
      // overlapping ranges the order of the list decides; when none matches, the earlier choice
      // stays.
      if (age > 0 && age < 199) {
        for (TMasterItem* item : FGenerationList) {
          auto* generation = dynamic_cast<TGeneration*>(item);
          if (generation && generation->InGeneration(age)) {
            SetComboKey(FComboGeneration, generation->Key());
            break;
          }
        }
      }
    }
    FComboGeneration->setEnabled(false);
  } else {
    FComboGeneration->setEnabled(true);
  }
}

// Shared by the check button, CheckInput and ApplyDialog, so that all three read the controls in
// the same way. It writes into the draft, which leaves the caller's customer untouched if the
// dialog is cancelled.
void TCustomerEditor::ReadBirthday() {
  BirthdayControls().Apply(FDraft->Birthday(), QStringLiteral("年"));
}

// The values are assigned by position: era, year, month, day, check box. They have to follow the
// order of the fields in TBirthdayControls.
TBirthdayControls TCustomerEditor::BirthdayControls() const {
  return {FComboYearType, FEBoxBirthYear, FComboBirthMonth, FComboBirthDay, FCBoxEnabledBirthYear};
}

// Blanks the draft as well as the controls, because BirthYearCheckClick looks at the draft to
// decide whether there is a birthday. UpdateGeneration then finds no year and unlocks the
// generation.
void TCustomerEditor::ClearBirthday() {
  FDraft->Birthday().SetBirthdayType(btBlank);
  BirthdayControls().Clear();
  UpdateGeneration();
}

void TCustomerEditor::CheckBirthday() {
  ReadBirthday();
  ShowMessage(BirthdayCheckText(FDraft->Birthday(), QStringLiteral("\n")));
}

// Builds both staff combos in the order "no choice", staff, command line. Slot 0 is the main staff
// and slot 1 the introducing staff, the same numbering that StaffComboActivated uses for
// FLastStaffIndex.
void TCustomerEditor::RebuildStaffList() {
  const QString shopKey = FDraft->ShopKey();
  const QString keep[2] = {FDraft->MainStaffKey(), FDraft->Introduced().StaffKey()};
  QComboBox* combos[2] = {FComboMainStaff, FComboIntroducedStaff};
  for (int c = 0; c < 2; ++c) {
    TStringList lines;
    lines.Add(UnSelected);
    for (TStaff* staff : FStaffList) {
      const bool listed = staff->DisplayShopKeys().IndexOf(shopKey) >= 0 && !staff->Deleted() &&
                          !staff->Suspended();
      if (listed || (!keep[c].isEmpty() && staff->Key() == keep[c]))
        lines.AddObject(staff->Name(), staff);
    }
    lines.AddObject(FBrowseStaffCommand->Name(), FBrowseStaffCommand.get());
    AssignPickList(combos[c], lines);
    FLastStaffIndex[c] = std::max(SetComboKey(combos[c], keep[c]), 0);
    combos[c]->setCurrentIndex(FLastStaffIndex[c]);
  }
}

void TCustomerEditor::StaffComboActivated(QComboBox* ACombo, int AIndex) {
  const int slot = ACombo == FComboMainStaff ? 0 : 1;
  if (GetComboKey(ACombo) != BrowseStaffKey()) {
    FLastStaffIndex[slot] = AIndex;
    return;
  }
  TStaffSelectParam param;
  param.EnabledShop = true;
  param.ShopKey = FDraft->ShopKey();
  param.EnabledOption = true;
  param.ShowSuspended = false;
  param.ShowDeleted = false;
  if (TCommonDlg::ExecuteStaffSelect(param)) {
    SelectStaffInCombo(ACombo, param.StaffKey);
    FLastStaffIndex[slot] = ACombo->currentIndex();
  } else {
    // The command entry names no staff: the previous line comes back.
    ACombo->setCurrentIndex(FLastStaffIndex[slot]);
  }
}

void TCustomerEditor::SelectStaffInCombo(QComboBox* ACombo, const QString& AStaffKey) {
  if (AStaffKey.isEmpty()) {
    ACombo->setCurrentIndex(0);
    return;
  }
  if (GetComboKey(ACombo) == AStaffKey) return;
  int index = -1;
  for (int i = 0; i < ACombo->count(); ++i)
    if (ACombo->itemData(i, kPickKeyRole).toString() == AStaffKey) index = i;
  if (index < 0) {
    TStaff* staff = TBaseList<TStaff>::Find(FStaffList, AStaffKey);
    if (!staff) return;
    // Before the command entry, the last line.
    index = ACombo->count() - 1;
    ACombo->insertItem(index, staff->Name());
    // The cast to TObject* comes before the one to void*, because a void* may only be turned back
    // into the type it was made from. The key is stored beside it, as the search above compares
    // keys.
    ACombo->setItemData(index,
                        QVariant::fromValue(static_cast<void*>(static_cast<TObject*>(staff))),
                        kPickObjectRole);
    ACombo->setItemData(index, staff->Key(), kPickKeyRole);
  }
  ACombo->setCurrentIndex(index);
}

// Shows a stock icon for a customer without an image key, a different one for ctFree than for the
// other types. CustomerTypeChanged calls this so that the icon follows the type.
void TCustomerEditor::RefreshPhoto() {
  FImageDefaultPhoto->clear();
  if (!FDraft->DefaultImageKey().isEmpty()) return;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachLabel(FDraft->CustomerType() == ctFree ? QStringLiteral("ios-contact")
                                                            : QStringLiteral("ios-contact-outline"),
                           48, FImageDefaultPhoto);
}

void TCustomerEditor::UpdateCaption() {
  const QString caption =
      FEBoxCode->text() + QLatin1Char(' ') + FEBoxFamilyName->text() + FEBoxFirstName->text();
  setWindowTitle(caption);
  FRtfEditor->SetTitle(caption);
}

// Turns Enter into a step to the next field for the edits that had the filter installed; other
// keys and events go on to the base.
bool TCustomerEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() != QEvent::KeyPress) return TBaseDialog::eventFilter(AWatched, AEvent);
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
    return TBaseDialog::eventFilter(AWatched, AEvent);
  // An Enter that commits a composition belongs to the input method: it moves nothing.
  if (auto* kana = qobject_cast<TKanaEdit*>(AWatched); kana && !kana->PendingReading().isEmpty())
    return true;
  QWidget* next = nullptr;
  if (AWatched == FEBoxFamilyName)
    next = FEBoxFirstName;
  else if (AWatched == FEBoxFirstName)
    next = FEBoxKanaFamilyName;
  else if (AWatched == FEBoxKanaFamilyName)
    next = FEBoxKanaFirstName;
  else if (AWatched == FEBoxKanaFirstName)
    next = FSexuality->checkedButton() ? FSexuality->checkedButton() : FSexuality->button(0);
  else if (AWatched == FEBoxPostNo1)
    next = FEBoxPostNo2;
  else if (AWatched == FEBoxPostNo2) {
    PostNoToAddress();
    next = FEBoxAddress1;
  } else if (AWatched == FEBoxAddress1)
    next = FEBoxAddress2;
  // The second address line goes on to the prefecture on the same page.
  else if (AWatched == FEBoxAddress2)
    next = FComboState;
  if (!next) return TBaseDialog::eventFilter(AWatched, AEvent);
  next->setFocus(Qt::TabFocusReason);
  // Taken here: Enter in an edit of a dialog would press the default button.
  return true;
}

// Joins both boxes and drops hyphens, so "123" with "4567" and a pasted "123-4567" both search for
// "1234567". Three characters are enough, which allows a search by the first part alone; that can
// bring several places.
void TCustomerEditor::PostNoToAddress() {
  QString postNo = FEBoxPostNo1->text() + FEBoxPostNo2->text();
  postNo.remove(QLatin1Char('-'));
  if (postNo.size() < 3) {
    ShowMessage(QStringLiteral("3桁以上入力してください"));
    return;
  }
  // The results are kept in a member because the popup menu refers to them after this method has
  // returned.
  FPostNoResults.clear();
  Database().FindAddressFromPostNo(postNo, FPostNoResults);
  ShowPostNoResults(FPostNoResults, false);
}

void TCustomerEditor::AddressToPostNo() {
  const QString text = FEBoxAddress1->text();
  if (text.size() < 3) {
    ShowMessage(QStringLiteral("3文字以上入力してください"));
    return;
  }
  FPostNoResults.clear();
  Database().FindAddressFromAddress(text, FPostNoResults);
  ShowPostNoResults(FPostNoResults, true);
}

// One match is applied at once, several are offered in a menu. AWithPostNo counts only for the
// single match.
void TCustomerEditor::ShowPostNoResults(const QList<TPostNoParam>& AResults, bool AWithPostNo) {
  if (AResults.isEmpty()) {
    ShowMessage(QStringLiteral("見つかりませんでした"));
    return;
  }
  if (AResults.size() == 1) {
    ApplyPostNoResult(AResults[0], AWithPostNo);
    return;
  }
  // Clearing the menu also deletes its former actions together with their connections, so old
  // entries cannot fire on the new results.
  FPopupPostNo->clear();
  for (int i = 0; i < AResults.size(); ++i) {
    QAction* item =
        FPopupPostNo->addAction(AResults[i].GetAddress(TAddressParts{apPostNO, apCity, apTown}));
    // The entry remembers an index, not the result, and tests it when chosen because the list may
    // have been replaced since. It also sets the postal number: after a search for "123" the
    // chosen place supplies the complete one.
    connect(item, &QAction::triggered, this, Guarded([this, i] {
              if (i < FPostNoResults.size()) ApplyPostNoResult(FPostNoResults[i], true);
            }));
  }
  // popup returns at once, unlike exec, so the caller carries on while the menu is open;
  // eventFilter goes on to move the focus.
  FPopupPostNo->popup(FEBoxAddress1->mapToGlobal(QPoint(0, FEBoxAddress1->height())));
}

// Replaces the first address line with city and town, so a house number typed there is lost, while
// the second line is not touched. The postal number is left alone when it was what the user
// searched by.
void TCustomerEditor::ApplyPostNoResult(const TPostNoParam& AResult, bool AWithPostNo) {
  if (AWithPostNo) {
    FEBoxPostNo1->setText(AResult.PostNo1);
    FEBoxPostNo2->setText(AResult.PostNo2);
  }
  FEBoxAddress1->setText(AResult.GetAddress(TAddressParts{apCity, apTown}));
  // The prefecture is matched by its name. If the list has no such text, findText gives -1 and the
  // combo is left without a selection.
  FComboState->setCurrentIndex(FComboState->findText(AResult.State));
}

void TCustomerEditor::RefreshContacts() {
  // Shown by kind, device type and value; the draft keeps its own order, so that opening
  // and confirming a customer changes nothing.
  QList<TContact*> contacts;
  for (TContact* contact : FDraft->Contacts()) contacts << contact;
  std::stable_sort(contacts.begin(), contacts.end(), [](const TContact* A, const TContact* B) {
    if (A->Kind() != B->Kind()) return A->Kind() < B->Kind();
    if (A->DeviceType() != B->DeviceType()) return A->DeviceType() < B->DeviceType();
    return A->Value().compare(B->Value(), Qt::CaseSensitive) < 0;
  });
  // One heading row plus one for each contact, but never fewer than two rows: three contacts give
  // 4 rows, none gives 2. The spare row holds a null object, because value() returns nullptr past
  // the end, and the edit and delete actions stop at it.
  FGridAccess->SetRowCount(std::max<int>(contacts.size() + 1, 2));
  for (int row = 1; row < FGridAccess->RowCount(); ++row) {
    TContact* contact = contacts.value(row - 1);
    FGridAccess->SetObjects(0, row, contact);
    if (!contact) {
      FGridAccess->SetRows(row, {QString(), QString(), QString(), QString(), QString()});
      continue;
    }
    FGridAccess->SetRows(row, {TContactSelector::KindIcon(contact->Kind()), DeviceCaption(*contact),
                               contact->Value(), ContactPermissionToStr(contact->Permission()),
                               ContactStatusToStr(contact->Status())});
  }
  // The menu is built from the objects in the grid rows, so it has to come after the loop.
  BuildMailMenu();
}

// Offers the customer's mail addresses in the order of the grid. The button is disabled when there
// are none, and with a single address its tool tip names that address.
void TCustomerEditor::BuildMailMenu() {
  FPopupMail->clear();
  for (int row = 1; row < FGridAccess->RowCount(); ++row) {
    const auto* contact = dynamic_cast<const TContact*>(FGridAccess->Objects(0, row));
    if (!contact || contact->Kind() != ckEmail) continue;
    QAction* item =
        FPopupMail->addAction(NamedIcon(QStringLiteral("android-mail")), contact->Value());
    // The tool tip keeps the address as it is, for SendMailClick to read back. The text of a menu
    // entry would not do, as an "&" in it marks a shortcut key.
    item->setToolTip(contact->Value());
    item->setEnabled(contact->Permission() == cpAllow);
    // The address is copied into the handler; a pointer to the contact could dangle once the
    // contact is deleted.
    const QString address = contact->Value();
    connect(item, &QAction::triggered, this, Guarded([this, address] { SendMailTo(address); }));
  }
  const QList<QAction*> items = FPopupMail->actions();
  FButtonSendMail->setEnabled(!items.isEmpty());
  FButtonSendMail->setToolTip(items.size() == 1 ? items[0]->toolTip() : QString());
}

void TCustomerEditor::SendMailClick() {
  const QList<QAction*> items = FPopupMail->actions();
  if (items.size() == 1) {
    SendMailTo(items[0]->toolTip());
    return;
  }
  FPopupMail->popup(FButtonSendMail->mapToGlobal(QPoint(0, FButtonSendMail->height())));
}

// Lets the user write a mail to one address. The customer is entered as its destination and the
// mail saved only after the editor was confirmed; on cancel nothing is stored.
void TCustomerEditor::SendMailTo(const QString& AAddress) {
  TMail mail;
  mail.ToList().Add(AAddress);
  TMailEditor& editor = GetMailEditor();
  editor.SetMail(&mail);
  if (!editor.Execute()) return;
  mail.SetDestinationType(mdtCustomer);
  mail.SetDestinationKey(FDraft->Key());
  Database().SaveMail(mail);
}

// The contact belongs to this method while the editor is open and is freed on cancel. Only after
// confirmation does release() hand it to the draft's list, and RefreshContacts then shows it.
void TCustomerEditor::AddContact(TContactKind AKind) {
  auto contact = std::make_unique<TContact>();
  contact->SetKind(AKind);
  contact->SetName(QStringLiteral("新しい") + ContactKindToStr(AKind));
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact.get());
  if (!editor.Execute()) return;
  FDraft->Contacts().Add(contact.release());
  RefreshContacts();
}

// The editor works on the contact object of the draft, found through the object stored in column
// 0. On the blank row of an empty list there is none and nothing happens.
void TCustomerEditor::EditContact() {
  auto* contact = dynamic_cast<TContact*>(FGridAccess->Objects(0, FGridAccess->Row()));
  if (!contact) return;
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact);
  if (!editor.Execute()) return;
  RefreshContacts();
}

void TCustomerEditor::DeleteContact() {
  auto* contact = dynamic_cast<TContact*>(FGridAccess->Objects(0, FGridAccess->Row()));
  if (!contact) return;
  if (MessageDlg(contact->Name() + QStringLiteral(" : ") + contact->Value() +
                     QStringLiteral("\nを削除します。\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The grid still refers to the removed contact at this point, so RefreshContacts must follow
  // directly.
  FDraft->Contacts().Remove(contact);
  RefreshContacts();
}

// Lists the hobbies that are found in the master list. A key without a master entry gets no line
// but stays in the draft, so it is kept when the customer is saved.
void TCustomerEditor::RefreshHobbies() {
  FLBoxHobby->clear();
  TStringList lines;
  const TStringList& keys = FDraft->HobbyKeys();
  for (int i = 0; i < keys.Count(); ++i)
    if (TMasterItem* hobby = TBaseList<TMasterItem>::Find(FHobbyList, keys.Strings(i)))
      lines.AddObject(hobby->Name(), hobby);
  AssignPickList(FLBoxHobby, lines);
}

void TCustomerEditor::AddHobby() {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("HOBBY"));
  dialog.SetMultiSelect(true);
  // Starts the selection empty, so that keys from an earlier use of the dialog are not added to
  // this customer.
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute(TStringList())) return;
  for (TMasterItem* item : dialog.Selected()) FDraft->HobbyKeys().Add(item->Key());
  RefreshHobbies();
}

void TCustomerEditor::DeleteHobby() {
  const QString key = GetListBoxKey(FLBoxHobby);
  if (key.isEmpty()) return;
  const int index = FDraft->HobbyKeys().IndexOf(key);
  if (index >= 0) FDraft->HobbyKeys().Delete(index);
  RefreshHobbies();
}

// Shows the introducer of the draft. The staff goes through SelectStaffInCombo, which can add a
// missing line, so the remembered index is taken afterwards. IntroducedKindChanged comes last
// because it reads the kind combo set here.
void TCustomerEditor::RefreshIntroduced() {
  const TIntroduced& introduced = FDraft->Introduced();
  FButtonIntroducedCustomer->setText(
      introduced.Kind() == ikByCustomer
          ? Database().GetCustomerName(introduced.CustomerKey(), false)
          : QString());
  SetComboValue(FComboIntroducedKind, introduced.Kind());
  SetComboValue(FComboIntroducedRelation, introduced.Relation());
  SelectStaffInCombo(FComboIntroducedStaff, introduced.StaffKey());
  FLastStaffIndex[1] = FComboIntroducedStaff->currentIndex();
  SetComboKey(FComboIntroducedShop, introduced.ShopKey());
  IntroducedKindChanged();
}

// Writes the kind to the draft and shows the matching controls: the staff combo for an
// introduction by staff or customer, the customer button and the relation for a customer, the shop
// combo for a shop. Values of the hidden controls are kept until ApplyDialog, so switching back
// and forth loses nothing.
void TCustomerEditor::IntroducedKindChanged() {
  const int kind = std::max(FComboIntroducedKind->currentIndex(), 0);
  FDraft->Introduced().SetKind(TIntroducedKind(kind));
  FButtonIntroducedCustomer->setVisible(kind == ikByCustomer);
  FComboIntroducedRelation->setVisible(kind == ikByCustomer);
  FComboIntroducedStaff->setVisible(kind == ikByStaff || kind == ikByCustomer);
  FComboIntroducedShop->setVisible(kind == ikByShop);
  FButtonIntroducedCustomer->setFixedHeight(FComboIntroducedKind->sizeHint().height());
}

// The shop the introducer search starts in, by the customer search settings. An empty key stands
// for all shops, and if no last shop is recorded the account's own shop is used.
QString TCustomerEditor::SearchShopKey() const {
  const TCustomerSearchSettings search = ReadCustomerSearchSettings(LocalSetting());
  switch (search.ShopType) {
    case cssAllShops:
      return QString();
    case cssLastShop:
      return search.LastShopKey.value_or(OwnShopKey());
    default:
      return OwnShopKey();
  }
}

void TCustomerEditor::SearchIntroducer() {
  FButtonIntroducedCustomer->setEnabled(false);
  // Enables the button again on every way out, including the early returns and an exception from
  // the search.
  const auto enable = qScopeGuard([this] { FButtonIntroducedCustomer->setEnabled(true); });
  TCustomerSelector& selector = GetCustomerSelector();
  selector.SetShopKey(SearchShopKey());
  if (!selector.Find(QString())) return;
  const QString key = selector.SelectedKey();
  if (key.isEmpty()) return;
  TIntroduced& introduced = FDraft->Introduced();
  introduced.SetCustomerKey(key);
  // Depending on the setting, the staff member is taken over from the chosen customer: 1 takes the
  // main staff, 2 the last staff. With any other value the staff already entered stays.
  switch (ReadIntroduceSettings(ApplicationSetting()).AutoStaffType) {
    case 1:
      introduced.SetStaffKey(Database().GetCustomerMainStaff(key));
      break;
    case 2:
      introduced.SetStaffKey(Database().GetCustomerLastStaff(key));
      break;
    default:
      break;
  }
  introduced.SetShopKey(selector.ShopKey());
  // The staff key just set may belong to someone who is not listed, so the lines are rebuilt
  // around it before RefreshIntroduced selects it.
  RebuildStaffList();
  RefreshIntroduced();
}

// Adds the entered tags to those in the panel. As with closing a tag, the draft is not changed
// before ApplyDialog, so a cancelled dialog leaves the customer's tags alone.
void TCustomerEditor::AddTag() {
  TTagInputDlg& dialog = GetTagInputDlg();
  if (!dialog.Execute(tcCustomer)) return;
  TTags tags;
  tags.SetAsString(FTagPanel->Tags().AsString());
  TTags added;
  added.SetAsString(dialog.TagString());
  for (int i = 0; i < added.Count(); ++i) tags.Add(added.Strings(i));
  FTagPanel->SetTags(tags);
}

void TCustomerEditor::SettingClick() {
  // The general page holds the era a typed birthday starts in: a change shows at once,
  // with the draft shown anew (what was typed and not applied gives way to the draft).
  if (GetSettingDialog().Execute(TSettingSections{ssGeneral})) RefreshDialog();
}

// Reports a problem by throwing EValidationError with the message for the user; it never returns
// false. The tests run in the order below, so the first failure is the one shown.
bool TCustomerEditor::CheckInput() {
  if (FEBoxFamilyName->text().isEmpty()) throw EValidationError(QStringLiteral("名前が未入力です"));
  if (FEBoxKanaFamilyName->text().isEmpty())
    throw EValidationError(QStringLiteral("かなが未入力です"));
  // The ID belongs to the customer's entry for the account's shop, so without such an entry there
  // is nothing to test. The draft's key goes along to ExistCode to identify the customer being
  // edited.
  if (OwnShopParam()) {
    const int code = StrictInt(FEBoxCode, QStringLiteral("顧客ID"));
    if (Database().ExistCode(OwnShopKey(), code, FDraft->Key()))
      throw EValidationError(QStringLiteral("この顧客IDは使用されています"));
  }
  const TIntroducedKind kind = TIntroducedKind(std::max(FComboIntroducedKind->currentIndex(), 0));
  const QString staff = GetComboKey(FComboIntroducedStaff);
  // For an introduction by staff the command line counts as no choice. This is why ApplyDialog can
  // store the key for ikByStaff as it is, while for ikByCustomer, where staff is optional, it
  // filters the command out itself.
  if (kind == ikByStaff && (staff.isEmpty() || staff == BrowseStaffKey()))
    throw EValidationError(QStringLiteral("紹介担当者を選択してください"));
  if (kind == ikByCustomer && FDraft->Introduced().CustomerKey().isEmpty())
    throw EValidationError(QStringLiteral("紹介してくれた顧客を指定してください"));
  if (kind == ikByShop && GetComboKey(FComboIntroducedShop).isEmpty())
    throw EValidationError(QStringLiteral("紹介店舗を選択してください"));
  // Reads the birthday already here, so that input it cannot accept shows up during the check and
  // not halfway through ApplyDialog.
  ReadBirthday();
  return true;
}

// Moves the controls into the draft, writes the rich memo and works out whether anything changed.
// It does not touch the caller's customer, and it relies on CheckInput having accepted the
// introducer.
void TCustomerEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TCustomer& draft = *FDraft;
  draft.SetFamilyName(FEBoxFamilyName->text());
  draft.SetFirstName(FEBoxFirstName->text());
  draft.SetKanaFamilyName(FEBoxKanaFamilyName->text());
  draft.SetKanaFirstName(FEBoxKanaFirstName->text());
  draft.SetSexuality(static_cast<qint8>(FSexuality->checkedId()));
  // A negative value means that no line is selected. The draft then keeps what it had, here and
  // for the other value combos below, so a stored value the combo does not offer survives an OK.
  if (const qint64 type = GetComboValue(FComboCustomerType); type >= 0)
    draft.SetCustomerType(TCustomerType(type));
  const QString mainStaff = GetComboKey(FComboMainStaff);
  draft.SetMainStaffKey(mainStaff == BrowseStaffKey() ? QString() : mainStaff);
  ReadBirthday();
  draft.SetGenerationKey(GetComboKey(FComboGeneration));
  TAddress& address = draft.Address();
  address.SetPostNo1(FEBoxPostNo1->text());
  address.SetPostNo2(FEBoxPostNo2->text());
  address.SetAddress1(FEBoxAddress1->text());
  address.SetAddress2(FEBoxAddress2->text());
  draft.SetAreaKey(GetComboKey(FComboArea));
  draft.SetAccessKey(GetComboKey(FComboAccess));
  address.SetStateKey(GetComboKey(FComboState));
  if (const qint64 v = GetComboValue(FComboAddressPermission); v >= 0)
    address.SetPermission(TContactPermission(v));
  if (const qint64 v = GetComboValue(FComboAddressStatus); v >= 0)
    address.SetStatus(TContactStatus(v));
  draft.SetJobKey(GetComboKey(FComboJob));
  draft.SetReasonKey(GetComboKey(FComboReason));
  if (const qint64 v = GetComboValue(FComboBlood); v >= 0) draft.SetBloodType(TBloodType(v));
  if (const qint64 v = GetComboValue(FComboMarriageState); v >= 0)
    draft.SetMarriageState(TMarriageState(v));
  draft.SetRankKey(GetComboKey(FComboRank));
  draft.SetMemberTypeKey(GetComboKey(FComboMemberType));
  draft.SetHomeStateKey(GetComboKey(FComboHomeState));

  TIntroduced& introduced = draft.Introduced();
  const auto kind = TIntroducedKind(std::max(FComboIntroducedKind->currentIndex(), 0));
  introduced.SetKind(kind);
  const QString staff = GetComboKey(FComboIntroducedStaff);
  // Clears the fields that do not belong to the chosen kind, so that what was entered for another
  // kind before switching is not saved. For ikByCustomer the customer key is left alone:
  // SearchIntroducer has already put it into the draft.
  switch (kind) {
    case ikByStaff:
      introduced.SetStaffKey(staff);
      introduced.SetCustomerKey(QString());
      introduced.SetShopKey(QString());
      introduced.SetRelation(hrNone);
      break;
    case ikByCustomer:
      introduced.SetStaffKey(staff == BrowseStaffKey() ? QString() : staff);
      if (const qint64 r = GetComboValue(FComboIntroducedRelation); r >= 0)
        introduced.SetRelation(THumanRelation(r));
      introduced.SetShopKey(QString());
      break;
    case ikByShop:
      introduced.SetShopKey(GetComboKey(FComboIntroducedShop));
      introduced.SetStaffKey(QString());
      introduced.SetCustomerKey(QString());
      introduced.SetRelation(hrNone);
      break;
    default:
      introduced.Clear();
      break;
  }
  draft.UpdateContactName();
  if (TCustomerShopParam* own = OwnShopParam()) own->SetCode(FEBoxCode->text());
  // The rich memo is kept under the customer's key; a customer the caller has not saved
  // yet brings its text to the row through Memo below. A failing write keeps the dialog
  // open, so the memo typed is not lost.
  if (!draft.Key().isEmpty() && FRtfEditor->Modified()) {
    TStringList lines;
    lines.SetText(DocumentRtf(*FRtfEditor->Editor()->document()));
    Database().SaveCustomerMemo(draft, lines, QString(), QString());
    // Only reached when the write succeeded; it keeps a second call from saving the same memo
    // again.
    FRtfEditor->SetModified(false);
  }
  // The plain text goes into the draft in either case. It is what LoadMemo falls back to when no
  // rich memo can be read.
  draft.SetMemo(FRtfEditor->Editor()->toPlainText());
  draft.Tags().SetAsString(FTagPanel->Tags().AsString());
  // Has to stay the last step, as it compares the finished draft with the caller's customer.
  // Without a customer to compare with, the result always counts as modified.
  SetModified(!FCustomer || !draft.Equals(FCustomer));
}

}  // namespace pelok
