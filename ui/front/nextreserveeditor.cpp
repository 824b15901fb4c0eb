/*
 * Runs the modal dialog that edits a proposed next visit on a private draft, which goes back to
 * the caller's object after an accepted run. SetReserve fills the draft, RefreshDialog shows it in
 * the controls, and Execute copies it out once the base dialog returns true. Shop, staff and menu
 * picks enter the draft as the user makes them, while the hand-edited day, time and length, the
 * nomination and the menu type are gathered in ApplyDialog. The time line selector can replace
 * day, time, shop and staff in one go. Handlers that change the draft's shop reload the staff
 * combo, whose lines depend on it.
 */
#include "ui/front/nextreserveeditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/timelinesettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/menus.h"
#include "ui/common/menuselector.h"
#include "ui/common/timelineselector.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The length combo offers this many multiples of the time line's cell length; with 15-minute cells
// the lines run from 15 to 150.
constexpr int kLengthChoices = 10;
// A typed length that is no number.
constexpr int kFallbackMinutes = 30;

// The position in this table is the button id in FRadioMenu and is cast straight to TNextMenuType,
// so the captions must stand in the order of that enum.
const char* const kMenuTypeCaptions[NextMenuTypeCount] = {"今回と同じ", "選択する", "未定"};

}  // namespace

TReserveEditor::TReserveEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TNextReserve>()) {
  setObjectName(QStringLiteral("ReserveEditor"));
  FBaseDate = Date();
}

TReserveEditor::~TReserveEditor() = default;

// With a null value the draft keeps what it held before, Execute writes nothing back, and
// ApplyDialog marks the dialog as modified whatever was entered.
void TReserveEditor::SetReserve(TNextReserve* AValue) {
  FReserve = AValue;
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

bool TReserveEditor::Execute() {
  // A run that is not accepted returns before the copy, so the caller's object keeps its values
  // however much the draft was changed. The draft is not reset here; SetReserve refills it for the
  // next run.
  if (!TBaseDialog::Execute()) return false;
  if (FReserve) FReserve->Assign(FDraft.get());
  return true;
}

void TReserveEditor::CreateControls() {
  SetEnabledCancel(true);
  QHBoxLayout* main = NewPictureColumnLayout(ClientArea(), FImageIcon);
  auto* body = new QVBoxLayout();
  main->addLayout(body, 1);

  auto* dateTime = new QWidget(ClientArea());
  dateTime->setObjectName(QStringLiteral("PanelDateTime"));
  auto* dateLine = new QHBoxLayout(dateTime);
  dateLine->setContentsMargins(0, 0, 0, 0);
  FDBoxDate = new QDateEdit(dateTime);
  FDBoxDate->setObjectName(QStringLiteral("DBoxDate"));
  FDBoxDate->setProperty("longDate", true);
  FDBoxDate->setCalendarPopup(true);
  FDBoxDate->setMinimumWidth(180);
  FDBoxVisitTime = new QTimeEdit(dateTime);
  FDBoxVisitTime->setObjectName(QStringLiteral("DBoxVisitTime"));
  FDBoxVisitTime->setDisplayFormat(QStringLiteral(" HH:mm"));
  FComboMinutes = new QComboBox(dateTime);
  FComboMinutes->setObjectName(QStringLiteral("ComboMinutes"));
  // Editable, so a length outside the offered multiples can be shown and typed; ApplyDialog
  // therefore has to parse the text.
  FComboMinutes->setEditable(true);
  FComboMinutes->setMinimumWidth(72);
  dateLine->addWidget(FDBoxDate);
  dateLine->addWidget(FDBoxVisitTime);
  dateLine->addWidget(new QLabel(QStringLiteral("～"), dateTime));
  dateLine->addWidget(FComboMinutes);
  dateLine->addWidget(new QLabel(QStringLiteral("分"), dateTime));
  dateLine->addStretch(1);
  body->addWidget(dateTime);

  auto* groupStaff = new QGroupBox(QStringLiteral("担当者と来店店舗"), ClientArea());
  groupStaff->setObjectName(QStringLiteral("GroupStaff"));
  auto* staffLayout = new QHBoxLayout(groupStaff);
  FComboStaff = new QComboBox(groupStaff);
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  FComboStaff->setMinimumWidth(160);
  FCBoxNamed = new QCheckBox(QStringLiteral("指名"), groupStaff);
  FCBoxNamed->setObjectName(QStringLiteral("CBoxNamed"));
  FComboShop = new QComboBox(groupStaff);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(160);
  staffLayout->addWidget(FComboStaff);
  staffLayout->addWidget(FCBoxNamed);
  staffLayout->addSpacing(12);
  staffLayout->addWidget(FComboShop, 1);
  body->addWidget(groupStaff);

  auto* groupMenu = new QGroupBox(QStringLiteral("メニュー"), ClientArea());
  groupMenu->setObjectName(QStringLiteral("RadioMenu"));
  auto* menuLayout = new QVBoxLayout(groupMenu);
  auto* radios = new QHBoxLayout();
  FRadioMenu = new QButtonGroup(groupMenu);
  for (int i = 0; i < NextMenuTypeCount; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kMenuTypeCaptions[i]), groupMenu);
    radio->setObjectName(QStringLiteral("RadioMenu%1").arg(i));
    // The id is the menu type itself: RefreshDialog finds the button by it, and ApplyDialog turns
    // checkedId back into the type.
    FRadioMenu->addButton(radio, i);
    radios->addWidget(radio);
  }
  radios->addStretch(1);
  menuLayout->addLayout(radios);
  // The buttons and the list share one panel so that RadioMenuClick can show or hide them
  // together.
  FPanelMenu = new QWidget(groupMenu);
  FPanelMenu->setObjectName(QStringLiteral("PanelMenu"));
  auto* panelMenu = new QHBoxLayout(FPanelMenu);
  panelMenu->setContentsMargins(0, 0, 0, 0);
  auto* menuButtons = new QVBoxLayout();
  FButtonAddMenu = new QToolButton(FPanelMenu);
  FButtonAddMenu->setObjectName(QStringLiteral("ButtonAddMenu"));
  FButtonAddMenu->setToolTip(QStringLiteral("メニューの追加"));
  FButtonDelMenu = new QToolButton(FPanelMenu);
  FButtonDelMenu->setObjectName(QStringLiteral("ButtonDelMenu"));
  FButtonDelMenu->setToolTip(QStringLiteral("メニューの削除"));
  menuButtons->addWidget(FButtonAddMenu);
  menuButtons->addWidget(FButtonDelMenu);
  menuButtons->addStretch(1);
  FLBoxMenu = new QListWidget(FPanelMenu);
  FLBoxMenu->setObjectName(QStringLiteral("LBoxMenu"));
  FLBoxMenu->setMinimumHeight(110);
  panelMenu->addLayout(menuButtons);
  panelMenu->addWidget(FLBoxMenu, 1);
  menuLayout->addWidget(FPanelMenu);
  body->addWidget(groupMenu, 1);

  FButtonBrowseTimeLine = new QPushButton(QStringLiteral("タイムラインを参照..."), PanelBottom());
  FButtonBrowseTimeLine->setObjectName(QStringLiteral("ButtonBrowseTimeLine"));
  // The cast is unchecked, so the bottom panel must keep a QHBoxLayout as its layout.
  static_cast<QHBoxLayout*>(PanelBottom()->layout())->insertWidget(0, FButtonBrowseTimeLine);
  ClientArea()->setMinimumWidth(560);

  // idClicked and activated fire for the user's own actions, not for setChecked or a current index
  // changed in code. Refilling the controls from the draft therefore runs none of these handlers,
  // and code that changes a control must do the follow-up work itself.
  connect(FRadioMenu, &QButtonGroup::idClicked, this, Guarded([this](int) { RadioMenuClick(); }));
  connect(FComboShop, &QComboBox::activated, this, Guarded([this](int) { ComboShopChange(); }));
  connect(FComboStaff, &QComboBox::activated, this,
          Guarded([this](int) { FDraft->SetStaffKey(GetComboKey(FComboStaff)); }));
  connect(FButtonAddMenu, &QToolButton::clicked, this, Guarded([this] { ButtonAddMenuClick(); }));
  connect(FButtonDelMenu, &QToolButton::clicked, this, Guarded([this] { ButtonDelMenuClick(); }));
  connect(FButtonBrowseTimeLine, &QPushButton::clicked, this,
          Guarded([this] { ButtonBrowseTimeLineClick(); }));
}

void TReserveEditor::InitControls() {
  setWindowTitle(QStringLiteral("次回予約"));
  SetImageName(QStringLiteral("android-time"));
  // Reads the name set just above, so the two lines must stay in this order.
  AttachDialogPicture(FImageIcon, ImageName());
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAddMenu);
    resources->AttachButton(QStringLiteral("close"), 18, FButtonDelMenu);
    resources->AttachButton(QStringLiteral("tasks"), 18, FButtonBrowseTimeLine);
  }
  TBaseDialog::InitControls();
}

void TReserveEditor::RefreshDialog() {
  // The length choices follow the time line's cell length.
  int interval = ReadTimeLineSettings(LocalSetting()).Interval;
  // An interval below 1 would offer zero or negative lengths, so the default of a fresh settings
  // object is used instead.
  if (interval < 1) interval = TTimeLineSettings().Interval;
  FComboMinutes->clear();
  for (int i = 1; i <= kLengthChoices; ++i) FComboMinutes->addItem(QString::number(i * interval));
  // Must follow the refill: adding the first item to an empty combo selects it and puts its text
  // in the edit field, which ShowDateTime then replaces with the draft's length.
  ShowDateTime();
  ReloadShops();
  ReloadStaffs();
  FCBoxNamed->setChecked(FDraft->IsNamed());
  // button() returns null for an id outside the group; the checked button then stays as it was.
  if (QAbstractButton* radio = FRadioMenu->button(FDraft->MenuType())) radio->setChecked(true);
  RefreshMenuList();
  TBaseDialog::RefreshDialog();
  // setChecked above sends no idClicked, so the panel's visibility is brought in line here.
  RadioMenuClick();
}

void TReserveEditor::ShowDateTime() {
  FDBoxDate->setDate(ToQDate(FDraft->Date()));
  // QTime is invalid for hours above 23 or minutes above 59, so both are wrapped: an hour of 24 is
  // shown as 0.
  FDBoxVisitTime->setTime(QTime(FDraft->VisitTime().Hour % 24, FDraft->VisitTime().Minutes % 60));
  FComboMinutes->setEditText(QString::number(FDraft->Minutes()));
}

void TReserveEditor::ReloadShops() {
  Database().LoadShops(FShops, false);
  TStringList lines;
  TBaseList<TShop>::Attach(FShops, lines, QStringLiteral("(未選択)"));
  AssignPickList(FComboShop, lines);
  SetComboKey(FComboShop, FDraft->ShopKey());
}

void TReserveEditor::ReloadStaffs() {
  Database().LoadStaffs(QString(), FStaffs, false);
  const QString shopKey = FDraft->ShopKey();
  const QString current = FDraft->StaffKey();
  TStringList lines;
  // The slip's own staff is taken when none is chosen.
  TBaseList<TStaff>::Attach(
      FStaffs, lines, QStringLiteral("今回と同じ"), [&](const TBaseObject* AItem) {
        const auto* staff = static_cast<const TStaff*>(AItem);
        // The draft's staff stays in the list even when deleted or not shown for this shop, so
        // that SetComboKey below has a line to select and a shop change does not drop the choice.
        // The empty test keeps a record with an empty key from matching when no staff is chosen.
        if (!current.isEmpty() && staff->Key() == current) return true;
        return !staff->Deleted() && staff->DisplayShopKeys().IndexOf(shopKey) >= 0;
      });
  AssignPickList(FComboStaff, lines);
  SetComboKey(FComboStaff, current);
}

void TReserveEditor::RefreshMenuList() {
  FLBoxMenu->clear();
  const TStringList& keys = FDraft->MenuKeys();
  // One line per key in the same order, which lets ButtonDelMenuClick use the list row as the
  // index into MenuKeys.
  for (int i = 0; i < keys.Count(); ++i)
    FLBoxMenu->addItem(Database().GetMenuName(keys.Strings(i), QString()));
}

void TReserveEditor::RadioMenuClick() {
  FPanelMenu->setVisible(FRadioMenu->checkedId() == nmtManual);
}

void TReserveEditor::ComboShopChange() {
  // The draft's shop must be set first, as ReloadStaffs filters by it.
  FDraft->SetShopKey(GetComboKey(FComboShop));
  ReloadStaffs();
}

void TReserveEditor::ButtonAddMenuClick() {
  TMenuSelector& selector = GetMenuSelector();
  selector.SetShopKey(FDraft->ShopKey());
  selector.SetMenuSheetKey(FMenuSheetKey);
  if (!selector.Execute()) return;
  // The picks are added to the menus already chosen and go straight into the draft, without
  // waiting for ApplyDialog.
  for (const TSaleMenu* menu : selector.SelectedMenus()) FDraft->MenuKeys().Add(menu->Key());
  RefreshMenuList();
}

void TReserveEditor::ButtonDelMenuClick() {
  const int row = FLBoxMenu->currentRow();
  // currentRow is -1 with nothing selected.
  if (row < 0 || row >= FDraft->MenuKeys().Count()) return;
  FDraft->MenuKeys().Delete(row);
  RefreshMenuList();
  // The row after the deleted one moves up and becomes current, so repeated clicks delete on down
  // the list. Deleting the last of three rows (row 2) selects min(2, 1) = 1; an emptied list gives
  // -1, which means no current row.
  FLBoxMenu->setCurrentRow(std::min(row, FLBoxMenu->count() - 1));
}

void TReserveEditor::ButtonBrowseTimeLineClick() {
  TTimeLineSelector& selector = GetTimeLineSelector();
  selector.SetShopKey(FDraft->ShopKey());
  selector.SetDate(FDraft->Date());
  selector.SetAt(FDraft->VisitTime());
  if (!selector.Execute()) return;
  const TSlipTimeLineData& selected = selector.Selected();
  FDraft->SetShopID(selected.ShopID());
  FDraft->SetShopKey(selected.ShopKey());
  FDraft->SetDate(selected.Date());
  FDraft->SetVisitTime(selected.Range().StartTime());
  FDraft->SetLeaveTime(selected.Range().EndTime());
  FDraft->SetStaffKey(selected.StaffKey());
  // Only what the slot decides is shown again: the nomination and the menu choice the
  // user made here stay as they are.
  ShowDateTime();
  // Changing the combo in code does not run ComboShopChange, so the staff lines of the new shop
  // are loaded explicitly; ReloadStaffs also selects the staff just taken from the slot.
  SetComboKey(FComboShop, FDraft->ShopKey());
  ReloadStaffs();
}

// Problems are reported by throwing, so no path returns false. The controls are checked instead of
// the draft because a day edited by hand reaches the draft in ApplyDialog.
bool TReserveEditor::CheckInput() {
  if (FromQDate(FDBoxDate->date()) <= FBaseDate)
    throw EValidationError(FormatDateTime(QStringLiteral("yyyy年m月d日"), FBaseDate) +
                           QStringLiteral("以降の日付を選択してください"));
  // A slip without a shop would show on no front screen.
  if (GetComboKey(FComboShop).isEmpty())
    throw EValidationError(QStringLiteral("来店店舗を選択してください"));
  return true;
}

void TReserveEditor::ApplyDialog() {
  FDraft->SetShopKey(GetComboKey(FComboShop));
  // The ID is derived from the key again, as ComboShopChange sets the key alone.
  FDraft->SetShopID(GetShopIDFromKey(FDraft->ShopKey()));
  FDraft->SetDate(FromQDate(FDBoxDate->date()));
  const QTime visit = FDBoxVisitTime->time();
  FDraft->SetVisitTime(THMTime(quint16(visit.hour()), quint16(visit.minute())));
  bool ok = false;
  // toInt clears ok for an empty field or text such as "abc", which then counts as 30 minutes.
  const int typed = FComboMinutes->currentText().trimmed().toInt(&ok);
  const int minutes = ok ? typed : kFallbackMinutes;
  // The leave time follows the visit time by the chosen length. Setting the length alone
  // moves nothing when it equals the length the new visit time left (a moved visit with the
  // length unchanged would keep the old leave time).
  THMTime leave = FDraft->VisitTime();
  // A visit moved to 14:30 with a length of 60 leaves at 15:30.
  leave.AddMinutes(minutes);
  FDraft->SetLeaveTime(leave);
  FDraft->SetMinutes(minutes);
  FDraft->SetStaffKey(GetComboKey(FComboStaff));
  FDraft->SetIsNamed(FCBoxNamed->isChecked());
  const int menuType = FRadioMenu->checkedId();
  // checkedId is -1 with no button checked, and that is taken as nmtSame.
  FDraft->SetMenuType(menuType >= 0 ? TNextMenuType(menuType) : nmtSame);
  // Keys picked before the user switched to another menu type are dropped, so choices on the
  // hidden panel do not reach the caller.
  if (FDraft->MenuType() != nmtManual) FDraft->MenuKeys().Clear();
  // Compared last, once the controls have been read into the draft; an earlier comparison would
  // miss edits.
  SetModified(!FReserve || !FDraft->Equals(FReserve));
}

TReserveEditor& GetReserveEditor() {
  return DialogHolder().Get<TReserveEditor>();
}

}  // namespace pelok
