#include "ui/common/commondialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <cmath>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/customerselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

struct TKindLook {
  const char* Caption;  // empty: the application title or set by the kind
  const char* Image;
  bool ApplicationTitle;
};

// By ordinal of TDialogType.
const TKindLook KindLooks[DialogTypeCount] = {
    {"", "chatbubble-working", true},
    {"エラー", "android-warning", false},
    {"", "help-circled", true},
    {"ランキング選択", "checkmark", false},
    {"伝票の計算設定", "calculator", false},
    {"顧客の削除", "trash-a", false},
    {"検索結果の保存", "archive", false},
    {"店舗の選択", "home", false},
    {"スタッフの選択", "ios-person", false},
    {"セキュリティの確認", "android-unlock", false},
    {"", "ipad", false},
    {"文字の入力", "document-text", false},
    {"パスワードの設定", "android-lock", false},
    {"項目の選択", "list29", false},
    {"", "checkmark", false},
    {"", "person", false},
    {"消費税率の変更", "calculator", false},
    {"時刻の入力", "clock", false},
    {"", "list29", false},
    {"顧客来店履歴の選択", "document", false},
    {"スタッフランキング表示設定", "ios-person", false},
    {"時間帯の入力", "clock", false},
    {"スタッフの選択", "ios-person", false},
    {"", "calendar51", false},
    {"", "clock", false},
    {"", "coffee", false},
    {"", "archive", false},
    {"", "calendar51", false},
    {"勤怠データ取り込み", "archive", false},
    {"まとめて印刷", "printer", false},
    {"勤怠データ保護", "android-lock", false},
    {"店舗の選択", "home", false},
    {"", "android-contract", false},
    {"スタッフの選択", "android-expand", false},
};

// The staff search shares the staff multi-selection's page.
int PageIndexOf(TDialogType AType) {
  return AType == dtStaffSearch ? int(dtStaffMultiSelect) : int(AType);
}

const int PictureSize = 64;
const int FormWidth = 504;
const int FormHeight = 312;
// Beside the page: the picture, the margins and the spacing; below it the button panel.
const int PageWidthOff = PictureSize + 36;
const int PageHeightOff = 46 + 16;
const int MaxListSelection = 8;

// The program's own picker: the customer selector, started with an empty word.
class TSelectorCustomerPicker : public TCustomerPicker {
 public:
  bool PickCustomer(const QString& AShopKey, QString& ACustomerKey) override {
    TCustomerSelector& selector = GetCustomerSelector();
    selector.SetShopKey(AShopKey);
    if (!selector.Execute(QString())) return false;
    ACustomerKey = selector.SelectedKey();
    return true;
  }
};

TCustomerPicker* CurrentCustomerPicker = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared builders

namespace commondlg {

QGroupBox* NewRadioGroup(QWidget* AParent, const QString& ATitle, const QStringList& ACaptions,
                         const char* AName) {
  auto* group = new QGroupBox(ATitle, AParent);
  group->setObjectName(QString::fromLatin1(AName));
  auto* buttons = new QButtonGroup(group);
  auto* layout = new QVBoxLayout(group);
  for (int i = 0; i < ACaptions.count(); ++i) {
    auto* button = new QRadioButton(ACaptions[i], group);
    buttons->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

int RadioIndex(const QWidget* AGroup) {
  const auto* buttons = AGroup->findChild<QButtonGroup*>();
  return buttons ? buttons->checkedId() : -1;
}

QRadioButton* RadioButton(const QWidget* AGroup, int AIndex) {
  const auto* buttons = AGroup->findChild<QButtonGroup*>();
  return buttons ? qobject_cast<QRadioButton*>(buttons->button(AIndex)) : nullptr;
}

void SetRadioIndex(QWidget* AGroup, int AIndex) {
  auto* buttons = AGroup->findChild<QButtonGroup*>();
  if (!buttons) return;
  if (QAbstractButton* button = buttons->button(AIndex)) {
    button->setChecked(true);
    return;
  }
  // Nothing checked: an exclusive group lets go of its button only while not exclusive.
  buttons->setExclusive(false);
  for (QAbstractButton* button : buttons->buttons()) button->setChecked(false);
  buttons->setExclusive(true);
}

QLabel* NewLabel(QWidget* AParent, const QString& AText, const char* AName) {
  auto* label = new QLabel(AText, AParent);
  if (AName) label->setObjectName(QString::fromLatin1(AName));
  return label;
}

QCheckBox* NewCheck(QWidget* AParent, const QString& AText, const char* AName) {
  auto* box = new QCheckBox(AText, AParent);
  box->setObjectName(QString::fromLatin1(AName));
  return box;
}

QSpinBox* NewWrapSpin(QWidget* AParent, bool AHour, const char* AName) {
  auto* spin = new QSpinBox(AParent);
  spin->setObjectName(QString::fromLatin1(AName));
  const int limit = AHour ? 24 : 60;
  spin->setRange(-1, limit);
  spin->setAlignment(Qt::AlignRight);
  QObject::connect(spin, &QSpinBox::valueChanged, spin, Guarded([spin, limit](int AValue) {
                     if (AValue >= limit)
                       spin->setValue(0);
                     else if (AValue < 0)
                       spin->setValue(limit - 1);
                   }));
  return spin;
}

QListWidget* NewCheckList(QWidget* AParent, const char* AName) {
  auto* list = new QListWidget(AParent);
  list->setObjectName(QString::fromLatin1(AName));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

void SetAllChecked(QListWidget* AList, bool AChecked) {
  for (int i = 0; i < AList->count(); ++i)
    AList->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

QStringList CheckedTexts(const QListWidget* AList) {
  QStringList result;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked) result << AList->item(i)->text();
  return result;
}

QStringList CheckedData(const QListWidget* AList) {
  QStringList result;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked)
      result << AList->item(i)->data(Qt::UserRole).toString();
  return result;
}

bool AllChecked(const QListWidget* AList) {
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() != Qt::Checked) return false;
  return true;
}

QStringList FromCommaText(const QString& AText) {
  TStringList list;
  list.SetCommaText(AText);
  return list.ToQStringList();
}

QString ToCommaText(const QStringList& AItems) {
  TStringList list;
  for (const QString& item : AItems) list.Add(item);
  return list.CommaText();
}

}  // namespace commondlg

using namespace commondlg;

TCommonDlg::TLargeWindow::TLargeWindow(TCommonDlg& ADialog, double AHeightShare, bool ACentre)
    : FDialog(ADialog), FPageSize(ADialog.FPageMain->size()) {
  QScreen* screen = FDialog.screen() ? FDialog.screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  const int height = int(std::lround(area.height() * AHeightShare));
  FDialog.FPageMain->setFixedSize(660 - PageWidthOff, height - PageHeightOff);
  FDialog.adjustSize();
  QRect frame = FDialog.frameGeometry();
  if (ACentre)
    FDialog.move(frame.left(), area.top() + std::max(0, (area.height() - frame.height()) / 2));
  else if (frame.bottom() > area.bottom())
    FDialog.move(frame.left(), area.top());
}

TCommonDlg::TLargeWindow::~TLargeWindow() {
  FDialog.FPageMain->setFixedSize(FPageSize);
  FDialog.adjustSize();
}

// ---------------------------------------------------------------------------------------
// The frame

TCommonDlg::TCommonDlg(QWidget* AParent)
    : TBaseDialog(AParent),
      FMasterItems(std::make_unique<TObjectList<TMasterItem>>(true)),
      FWorkShops(std::make_unique<TObjectList<TWorkShop>>(true)),
      FShops(std::make_unique<TObjectList<TShop>>(true)),
      FStaffs(std::make_unique<TObjectList<TStaff>>(true)),
      FDealers(std::make_unique<TObjectList<TDealer>>(true)) {
  setObjectName(QStringLiteral("CommonDlg"));
  SetEnabledCancel(true);
}

TCommonDlg::~TCommonDlg() = default;

QString TCommonDlg::DialogCaption(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  const TKindLook& look = KindLooks[AType];
  return look.ApplicationTitle ? QGuiApplication::applicationDisplayName()
                               : QString::fromUtf8(look.Caption);
}

QString TCommonDlg::DialogImageName(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  return QString::fromUtf8(KindLooks[AType].Image);
}

TCustomerPicker* TCommonDlg::CustomerPicker() {
  static TSelectorCustomerPicker selector;
  return CurrentCustomerPicker ? CurrentCustomerPicker : &selector;
}

void TCommonDlg::SetCustomerPicker(TCustomerPicker* AValue) {
  CurrentCustomerPicker = AValue;
}

QWidget* TCommonDlg::Page(TDialogType AType) const {
  if (AType < 0 || AType >= DialogTypeCount) return nullptr;
  return FPages[PageIndexOf(AType)];
}

QWidget* TCommonDlg::NewPage(TDialogType AType, const char* AName) {
  QWidget* page = FPages[AType];
  page->setObjectName(QString::fromLatin1(AName));
  return page;
}

void TCommonDlg::CreateControls() {
  // The picture panel on the left, the kind's page beside it: 504 by 312 with the buttons.
  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(12, 12, 12, 4);
  row->setSpacing(12);
  FImagePicture = new QLabel(ClientArea());
  FImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  FImagePicture->setFixedSize(PictureSize, PictureSize);
  row->addWidget(FImagePicture, 0, Qt::AlignTop);
  FPageMain = new QStackedWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setFixedSize(FormWidth - PageWidthOff, FormHeight - PageHeightOff);
  row->addWidget(FPageMain, 1);

  // One page per kind, in ordinal order, so that every ordinal is the index of its page;
  // the kinds no operation opens keep an empty one.
  for (int i = 0; i < DialogTypeCount - 1; ++i) {
    FPages[i] = new QWidget(FPageMain);
    FPageMain->addWidget(FPages[i]);
  }

  // The one grid the grid kinds share; each places it on its page.
  FGrid = new TExGrid(this);
  FGrid->setObjectName(QStringLiteral("CommonDlg_Grid"));
  FGrid->hide();

  CreateSelectionPages();
  CreateGridPages();
  CreateInputPages();
  CreateTimeCardPages();
}

void TCommonDlg::CreateSelectionPages() {
  // Shop selection.
  QWidget* page = NewPage(dtShopSelect, "SheetShopSelect");
  auto* shop = new QVBoxLayout(page);
  shop->setContentsMargins(0, 8, 0, 0);
  FLabelShopPrompt = NewLabel(page, QString(), "LabelShopPrompt");
  FLabelShopPrompt->setWordWrap(true);
  FComboShop = new QComboBox(page);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  shop->addWidget(FLabelShopPrompt);
  shop->addWidget(FComboShop);
  shop->addStretch(1);

  // Staff selection: the shop combo comes over above the staff combo when asked for.
  page = NewPage(dtStaffSelect, "SheetStaffSelect");
  auto* staff = new QVBoxLayout(page);
  staff->setContentsMargins(0, 8, 0, 0);
  FLabelStaffPrompt = NewLabel(page, QString(), "LabelStaffPrompt");
  FLabelStaffPrompt->setWordWrap(true);
  FComboStaff = new QComboBox(page);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  FComboStaff->setMaxVisibleItems(20);
  auto* option = new QGroupBox(QStringLiteral("オプション"), page);
  option->setObjectName(QStringLiteral("GroupStaffOption"));
  FGroupStaffOption = option;
  auto* options = new QVBoxLayout(option);
  FCheckSuspended = NewCheck(option, QStringLiteral("休職中も表示"), "CheckSuspended");
  FCheckDeleted = NewCheck(option, QStringLiteral("削除済みも表示"), "CheckDeleted");
  options->addWidget(FCheckSuspended);
  options->addWidget(FCheckDeleted);
  staff->addWidget(FLabelStaffPrompt);
  staff->addWidget(FComboStaff);
  staff->addWidget(option);
  staff->addStretch(1);
  for (QCheckBox* box : {FCheckSuspended, FCheckDeleted})
    connect(box, &QCheckBox::toggled, this, Guarded([this] {
              if (FDialogType == dtStaffSelect && FComboShop->parentWidget() == Page(dtStaffSelect))
                ShopChangeProc();
            }));

  // List selection: the check list flows top to bottom through its columns.
  page = NewPage(dtListSelect, "SheetListSelect");
  auto* list = new QVBoxLayout(page);
  list->setContentsMargins(0, 0, 0, 0);
  FLabelListCaption = NewLabel(page, QString(), "LabelListCaption");
  FLabelListCaption->setWordWrap(true);
  FCLBoxSelection = NewCheckList(page, "CLBoxSelection");
  FCLBoxSelection->setFlow(QListView::TopToBottom);
  FCLBoxSelection->setResizeMode(QListView::Adjust);
  FLabelSelectionCount = NewLabel(page, QString(), "LabelSelectionCount");
  list->addWidget(FLabelListCaption);
  list->addWidget(FCLBoxSelection, 1);
  list->addWidget(FLabelSelectionCount);
  connect(FCLBoxSelection, &QListWidget::itemChanged, this,
          Guarded([this] { ListSelectionChecked(); }));

  // List editing.
  page = NewPage(dtListEdit, "SheetListEdit");
  auto* edit = new QVBoxLayout(page);
  edit->setContentsMargins(0, 0, 0, 0);
  FLabelListEditPrompt = NewLabel(page, QString(), "LabelListEditPrompt");
  FLabelListEditPrompt->setWordWrap(true);
  auto* editRow = new QHBoxLayout();
  FListEdit = new QListWidget(page);
  FListEdit->setObjectName(QStringLiteral("ListBoxEdit"));
  auto* buttons = new QVBoxLayout();
  const char* captions[] = {"追加", "削除", "編集", "上に移動", "下に移動"};
  const char* names[] = {"ButtonListAdd", "ButtonListDelete", "ButtonListEdit", "ButtonListUp",
                         "ButtonListDown"};
  const char* images[] = {"plus", "close", "checkmark", "arrow-up-a", "arrow-down-a"};
  for (int i = 0; i < 5; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(captions[i]), page);
    button->setObjectName(QString::fromLatin1(names[i]));
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QString::fromLatin1(images[i]), 18, button);
    FListEditButtons[i] = button;
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, Guarded([this, i] { ListEditClick(i); }));
  }
  buttons->addStretch(1);
  editRow->addWidget(FListEdit, 1);
  editRow->addLayout(buttons);
  edit->addWidget(FLabelListEditPrompt);
  edit->addLayout(editRow, 1);
  connect(FListEdit, &QListWidget::currentRowChanged, this,
          Guarded([this] { ListEditSelectionChanged(); }));
}

void TCommonDlg::InitControls() {
  TBaseDialog::InitControls();
  // Their captions come later (a month, a customer's name), and the search button is a
  // square beside its box.
  for (QToolButton* button : {FButtonBackupMonth, FButtonImportMonth}) button->setFixedWidth(120);
  for (QToolButton* button : {FButtonStartMonth, FButtonEndMonth}) button->setFixedSize(140, 36);
  FButtonDestination->setFixedWidth(200);
  const int square = std::max(24, FEBoxKeyword->sizeHint().height());
  FButtonKeywordSearch->setFixedSize(square, square);
}

void TCommonDlg::SetDialogType(TDialogType AValue) {
  Initialize();
  FDialogType = AValue;
  FPageMain->setCurrentIndex(PageIndexOf(AValue));
  setWindowTitle(DialogCaption(AValue));
  FImagePicture->setPixmap(DialogPicture(DialogImageName(AValue), PictureSize));
  // The staff and shop multi-selections and the batch print mark their selected rows
  // themselves: a highlighted current row would read as one more selected member.
  if (FGrid)
    FGrid->SetShowSelected(AValue != dtStaffMultiSelect && AValue != dtShopMultiSelect &&
                           AValue != dtStaffSearch && AValue != dtMultiPrint);
}

void TCommonDlg::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  if (FDialogType == dtTaxChange) TaxChangeStates();
}

bool TCommonDlg::CheckInput() {
  switch (FDialogType) {
    case dtListSelect:
      if (FMaxSelection > 0 && CheckedCount(FCLBoxSelection) > MaxListSelection)
        throw EValidationError(QStringLiteral("選択できるのは8個までです"));
      break;
    case dtCustomerHistorySelect:
      if (FGrid->Row() < 1 || FGrid->Cells(0, FGrid->Row()).isEmpty())
        throw EValidationError(QStringLiteral("履歴を選択してください"));
      break;
    case dtShopMultiSelect:
      if (CheckedShopKeys().isEmpty())
        throw EValidationError(QStringLiteral("少なくとも1つ選択してください"));
      break;
    case dtDeleteCustomer: {
      const int type = RadioIndex(FGroupDeleteType);
      const bool converting = type == dctConvertToFree || type == dctConvertToOther;
      if (converting && !FPanelDestination->isHidden() && FDestKey.isEmpty())
        throw EValidationError(QStringLiteral("変更先の顧客を指定してください"));
      if (converting && !FPanelDestination->isHidden() && FDestKey == FSourceKey)
        throw EValidationError(QStringLiteral("削除する顧客とは別の顧客を指定してください"));
      QString text = FCustomerName + QStringLiteral(" を削除します。");
      if (converting && !FPanelDestination->isHidden())
        text += QStringLiteral("\r\n登録されている伝票は「") + FButtonDestination->text() +
                QStringLiteral("」の伝票に変更されます。");
      text += QStringLiteral("\r\nよろしいですか？");
      return MessageDlg(text, mtConfirmation, mbYes | mbCancel) == mrYes;
    }
    case dtStockList:
      if (CheckedData(FCLBoxStock).isEmpty())
        throw EValidationError(QStringLiteral("分類が選択されていません"));
      break;
    case dtTaxChange:
      for (const QLineEdit* edit : {FEditSourceRate, FEditDestRate}) {
        int rate = -1;
        if (!TryStrToInt(edit->text(), rate) || rate < 0)
          throw EValidationError(QStringLiteral("不正な税率です"));
      }
      break;
    case dtTimeInput: {
      const int hour = FSpinHour->value();
      const int minute = FSpinMinute->value();
      if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        throw EValidationError(QStringLiteral("時刻の指定が不正です"));
      const THMTime time{quint16(hour), quint16(minute)};
      if (int(FMinTime) > 0 && time < FMinTime)
        throw EValidationError(QStringLiteral("時刻は") +
                               FMinTime.ToString(QStringLiteral("hh:nn")) +
                               QStringLiteral("以降で入力してください"));
      if (int(FMaxTime) > 0 && time > FMaxTime)
        throw EValidationError(QStringLiteral("時刻は") +
                               FMaxTime.ToString(QStringLiteral("hh:nn")) +
                               QStringLiteral("以前で入力してください"));
      break;
    }
    case dtShopDailySetDefault:
      // An empty list of dates means the whole period to every caller.
      if (FCheckSpecifyDates->isChecked() && CheckedTexts(FCLBoxDates).isEmpty())
        throw EValidationError(QStringLiteral("日付が選択されていません"));
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Shop and staff selection

void TCommonDlg::PlaceComboShop(QVBoxLayout* ALayout, int AIndex) {
  // The combo may have been lent to another kind's page with a change handler.
  FComboShop->disconnect(this);
  if (QWidget* parent = FComboShop->parentWidget())
    if (parent->layout()) parent->layout()->removeWidget(FComboShop);
  FComboShop->setParent(ALayout->parentWidget());
  ALayout->insertWidget(AIndex, FComboShop);
  FComboShop->show();
}

void TCommonDlg::FillComboShopAll(const QString& AShopKey, bool AWithContact) {
  FComboShop->blockSignals(true);
  FComboShop->clear();
  Database().LoadShops(*FShops, AWithContact);
  TStringList lines;
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  for (TShop* item : *FShops) lines.AddObject(item->DisplayName(), item);
  AssignPickList(FComboShop, lines);
  SetComboKey(FComboShop, AShopKey);
  FComboShop->blockSignals(false);
}

void TCommonDlg::SetParam(const TShopSelectParam& AParam) {
  PlaceComboShop(static_cast<QVBoxLayout*>(Page(dtShopSelect)->layout()), 1);

  // Its lines point into the shop list: emptied before the list reloads, refilled after.
  FComboShop->clear();
  Database().LoadShops(*FShops, false);
  TStringList lines;
  if (!AParam.ForceSelect) lines.AddObject(QStringLiteral("(未選択)"), nullptr);
  for (TShop* item : *FShops) lines.AddObject(item->DisplayName(), item);
  AssignPickList(FComboShop, lines);

  // No match: the not-selected line, or with a forced selection the first shop.
  const int index = IndexOfKey(*FComboShop->model(), AParam.ShopKey);
  FComboShop->setCurrentIndex(index >= 0 ? index : (FComboShop->count() > 0 ? 0 : -1));
  FLabelShopPrompt->setText(AParam.Prompt.isEmpty() ? QStringLiteral("店舗を選択してください")
                                                    : AParam.Prompt);
  SetActiveControl(FComboShop);
}

void TCommonDlg::GetParam(TShopSelectParam& AParam) const {
  AParam.ShopKey = GetComboKey(FComboShop);
  AParam.Name = FComboShop->currentText();
}

bool TCommonDlg::ExecuteShopSelect(TShopSelectParam& AParam) {
  // Without a database there is nothing to choose: the dialog is not even built.
  const TUIContext* context = DialogHolder().Context();
  if (!context || !context->Database() || !context->Database()->Connected()) return false;
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtShopSelect);
  dialog.SetParam(AParam);
  if (!dialog.Execute()) return false;
  if (AParam.ForceSelect && GetComboKey(dialog.FComboShop).isEmpty()) {
    // Nothing to choose from: a shop of 0 would be stored and asked for again forever.
    ShowMessage(QStringLiteral("店舗が登録されていません"));
    return false;
  }
  dialog.GetParam(AParam);
  return true;
}

void TCommonDlg::SetParam(const TStaffSelectParam& AParam) {
  FComboStaff->clear();
  Database().LoadStaffs(QString(), *FStaffs, false);
  TStringList lines;
  lines.AddObject(QStringLiteral("(未選択)"), nullptr);
  for (TStaff* item : *FStaffs) lines.AddObject(item->DisplayName(), item);
  AssignPickList(FComboStaff, lines);
  SetComboKey(FComboStaff, AParam.StaffKey);

  FGroupStaffOption->setVisible(AParam.EnabledOption);
  FCheckSuspended->blockSignals(true);
  FCheckDeleted->blockSignals(true);
  FCheckSuspended->setChecked(AParam.ShowSuspended);
  FCheckDeleted->setChecked(AParam.ShowDeleted);
  FCheckSuspended->blockSignals(false);
  FCheckDeleted->blockSignals(false);

  if (AParam.EnabledShop) {
    PlaceComboShop(static_cast<QVBoxLayout*>(Page(dtStaffSelect)->layout()), 1);
    FillComboShopAll(AParam.ShopKey, true);
    connect(FComboShop, &QComboBox::currentIndexChanged, this,
            Guarded([this] { ShopChangeProc(); }));
    ShopChangeProc();
  } else {
    PlaceComboShop(static_cast<QVBoxLayout*>(Page(dtShopSelect)->layout()), 1);
  }
  FLabelStaffPrompt->setText(AParam.Prompt.isEmpty() ? QStringLiteral("スタッフを選択してください")
                                                     : AParam.Prompt);
  SetActiveControl(FComboStaff);
}

void TCommonDlg::ShopChangeProc() {
  const QString shopKey = GetComboKey(FComboShop);
  const bool allShops = shopKey.isEmpty();
  const bool options = !FGroupStaffOption->isHidden();
  TStringList lines;
  lines.AddObject(QStringLiteral("(未選択)"), nullptr);
  for (TStaff* item : *FStaffs) {
    if (!allShops && item->ShopKey() != shopKey) continue;
    if (options) {
      if (item->Suspended() && !FCheckSuspended->isChecked()) continue;
      if (item->Deleted() && !FCheckDeleted->isChecked()) continue;
    } else if (item->Deleted()) {
      continue;
    }
    lines.AddObject(item->DisplayName(), item);
  }
  FComboStaff->clear();
  AssignPickList(FComboStaff, lines);
  FComboStaff->setCurrentIndex(0);
}

void TCommonDlg::GetParam(TStaffSelectParam& AParam) const {
  AParam.StaffKey = GetComboKey(FComboStaff);
  AParam.Name = FComboStaff->currentText();
  AParam.ShopKey =
      FComboShop->parentWidget() == Page(dtStaffSelect) ? GetComboKey(FComboShop) : QString();
}

bool TCommonDlg::ExecuteStaffSelect(TStaffSelectParam& AParam) {
  return GetCommonDlg().RunKind(dtStaffSelect, AParam);
}

// ---------------------------------------------------------------------------------------
// List selection and list editing

void TCommonDlg::RebuildCheckList(QListWidget* AList, const QStringList& ANames,
                                  const QStringList& AChecked, const QStringList& ADisabled) {
  AList->blockSignals(true);
  AList->clear();
  for (const QString& name : ANames) {
    auto* item = new QListWidgetItem(name, AList);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!ADisabled.contains(name)) flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setCheckState(AChecked.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  AList->blockSignals(false);
}

void TCommonDlg::SetParam(const TListSelectParam& AParam) {
  FLabelListCaption->setText(AParam.Caption);
  RebuildCheckList(FCLBoxSelection, FromCommaText(AParam.DisplayNames),
                   FromCommaText(AParam.SelectedNames), FromCommaText(AParam.DisableNames));
  // Several columns: the items run down the first column and on into the next.
  const int columns = AParam.ColumnCount >= 1 && AParam.ColumnCount <= 5 ? AParam.ColumnCount : 1;
  FCLBoxSelection->setWrapping(columns > 1);
  if (columns > 1) {
    const int width = (FPageMain->width() - 8) / columns;
    FCLBoxSelection->setGridSize(QSize(width, FCLBoxSelection->fontMetrics().height() + 6));
  } else {
    FCLBoxSelection->setGridSize(QSize());
  }
  FMaxSelection = AParam.MaxSelecttion;
  FLabelSelectionCount->setVisible(FMaxSelection > 0);
  FLabelSelectionCount->clear();
  if (FMaxSelection > 0) ListSelectionChecked();
  SetActiveControl(FCLBoxSelection);
}

int TCommonDlg::CheckedCount(const QListWidget* AList) const {
  return int(CheckedTexts(AList).count());
}

void TCommonDlg::ListSelectionChecked() {
  if (FMaxSelection <= 0) return;
  const int count = CheckedCount(FCLBoxSelection);
  QPalette palette = FLabelSelectionCount->palette();
  QFont font = FLabelSelectionCount->font();
  if (count <= MaxListSelection) {
    FLabelSelectionCount->setText(QStringLiteral("%1 個の項目を選択中です").arg(count));
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    font.setBold(false);
  } else {
    FLabelSelectionCount->setText(QStringLiteral("選択できるのは8個までです"));
    palette.setColor(QPalette::WindowText, Qt::red);
    font.setBold(true);
  }
  FLabelSelectionCount->setPalette(palette);
  FLabelSelectionCount->setFont(font);
}

void TCommonDlg::GetParam(TListSelectParam& AParam) const {
  AParam.SelectedNames = ToCommaText(CheckedTexts(FCLBoxSelection));
}

bool TCommonDlg::ExecuteListSelection(TListSelectParam& AParam) {
  return GetCommonDlg().RunKind(dtListSelect, AParam);
}

void TCommonDlg::SetParam(const TListEditParam& AParam) {
  FLabelListEditPrompt->setText(AParam.Prompt);
  FListEdit->clear();
  FListEdit->addItems(FromCommaText(AParam.Lists));
  FListEditButtons[0]->setVisible(AParam.Kinds.Contains(lekAdd));
  FListEditButtons[1]->setVisible(AParam.Kinds.Contains(lekDelete));
  FListEditButtons[2]->setVisible(AParam.Kinds.Contains(lekEdit));
  FListEditButtons[3]->setVisible(AParam.Kinds.Contains(lekOrder));
  FListEditButtons[4]->setVisible(AParam.Kinds.Contains(lekOrder));
  ListEditSelectionChanged();
  SetActiveControl(FListEdit);
}

void TCommonDlg::ListEditSelectionChanged() {
  const int row = FListEdit->currentRow();
  const bool selected = row >= 0 && row < FListEdit->count();
  FListEditButtons[1]->setEnabled(selected);
  FListEditButtons[2]->setEnabled(selected);
  FListEditButtons[3]->setEnabled(selected && row > 0);
  FListEditButtons[4]->setEnabled(selected && row < FListEdit->count() - 1);
}

void TCommonDlg::ListEditClick(int AKind) {
  const int row = FListEdit->currentRow();
  switch (AKind) {
    case 0: {
      QString text;
      if (!InputQuery(QStringLiteral("リストへの追加"),
                      QStringLiteral("追加する文字列を入力してください"), text))
        return;
      FListEdit->addItem(text);
      FListEdit->setCurrentRow(FListEdit->count() - 1);
      break;
    }
    case 1:
      if (row < 0) return;
      if (MessageDlg(QStringLiteral("リストから「%1」を削除します。\r\nよろしいですか？")
                         .arg(FListEdit->item(row)->text()),
                     mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
      delete FListEdit->takeItem(row);
      break;
    case 2: {
      if (row < 0) return;
      QString text = FListEdit->item(row)->text();
      if (!InputQuery(QStringLiteral("リスト項目の編集"),
                      QStringLiteral("変更内容を入力してください"), text))
        return;
      FListEdit->item(row)->setText(text);
      break;
    }
    case 3:
    case 4: {
      const int target = AKind == 3 ? row - 1 : row + 1;
      if (row < 0 || target < 0 || target >= FListEdit->count()) return;
      QListWidgetItem* item = FListEdit->takeItem(row);
      FListEdit->insertItem(target, item);
      FListEdit->setCurrentRow(target);
      break;
    }
    default:
      return;
  }
  ListEditSelectionChanged();
  FListEdit->setFocus();
}

void TCommonDlg::GetParam(TListEditParam& AParam) const {
  QStringList entries;
  for (int i = 0; i < FListEdit->count(); ++i) entries << FListEdit->item(i)->text();
  AParam.Lists = ToCommaText(entries);
}

bool TCommonDlg::ExecuteListEdit(TListEditParam& AParam) {
  return RunKind(dtListEdit, AParam);
}

// ---------------------------------------------------------------------------------------
// Instances and the input box

TCommonDlg& GetCommonDlg() {
  return DialogHolder().Get<TCommonDlg>();
}

TCommonDlg& GetNestedCommonDlg() {
  return DialogHolder().Get<TNestedCommonDlg>();
}

TCommonDlg& GetCommonProgressDlg() {
  TCommonDlg& dialog = DialogHolder().Get<TCommonProgressDlg>();
  // Switched only when it shows something else: a caller's loop asks for the instance at
  // every step, and the switch would wipe the title its start set.
  if (dialog.DialogType() != dtProgress) dialog.SetDialogType(dtProgress);
  return dialog;
}

bool InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue) {
  QInputDialog dialog;
  dialog.setObjectName(QStringLiteral("InputQuery"));
  dialog.setWindowTitle(ACaption);
  dialog.setLabelText(APrompt);
  dialog.setTextValue(AValue);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("キャンセル"));
  if (RunModal(dialog) != mrOk) return false;
  AValue = dialog.textValue();
  return true;
}

}  // namespace pelok
