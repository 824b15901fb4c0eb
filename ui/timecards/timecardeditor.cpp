/*
 * Edits one time card through a draft. SetTimeCard copies the caller's card into FDraft, the
 * handlers of the combos, buttons and time grid change the draft at once, and ApplyDialog adds the
 * memo, the check mode and the planned times before CommitTarget copies an unlocked draft back.
 * UpdateControls turns the draft's shift, status, attendance and lock into what is visible and
 * enabled. FAllowEdit, worked out there and in RefreshDialog, governs the controls and the grid
 * cells alike. FShowing is set while the combos are filled by code, so that their handlers ignore
 * it. The caller's card is held by plain pointer and must live until the commit.
 */
#include "ui/timecards/timecardeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/shiftdetails.h"
#include "lib/workshops.h"
#include "ui/common/attendancerights.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: an editing grid of a card's times the user types into.
namespace pelok {

namespace {

// By ordinal of TTimeCardStatus.
const char* const StatusImages[] = {"", "person", "coffee", "home"};

// A time whose integer value is 0 is shown as a dash, not as a clock time.
QString TimeText(const THMTime& ATime) {
  return int(ATime) == 0 ? QStringLiteral("-") : ATime.ToString(QStringLiteral("hh:nn"));
}

// Only on these shifts are the time group and the clocking buttons offered; tcsHoliday and
// tcsOfficial count as days without clocked times.
bool IsWorkingShift(TTimeCardShift AShift) {
  return AShift == tcsNormal || AShift == tcsWorkShop;
}

}  // namespace

// The draft exists from construction on, so the other methods use FDraft without a null check.
TTimeCardEditor::TTimeCardEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TLegacyTimeCard>()) {
  SetEnabledCancel(true);
  setObjectName(QStringLiteral("TimeCardEditor"));
  setWindowTitle(QStringLiteral("タイムカード"));
}

TTimeCardEditor::~TTimeCardEditor() = default;

// A null card leaves the draft's content as it is and makes CommitTarget do nothing. The modified
// flag is reset because nothing has been edited yet.
void TTimeCardEditor::SetTimeCard(TLegacyTimeCard* AValue) {
  FTimeCard = AValue;
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
}

// Gives the setting alone, read anew at each call. The card's lock is not considered here;
// UpdateControls combines the two.
bool TTimeCardEditor::ReadAllowEdit() const {
  return ReadTimeCardSettings(ApplicationSetting()).AllowEditTime;
}

void TTimeCardEditor::CreateControls() {
  auto* root = new QHBoxLayout(ClientArea());
  root->setContentsMargins(8, 8, 8, 4);
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(72, 72);
  FImageIcon->setAlignment(Qt::AlignCenter);
  root->addWidget(FImageIcon, 0, Qt::AlignTop);

  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  root->addWidget(FPageMain, 1);

  // Made without a parent, because addTab below hands the page over to the tab widget, which then
  // owns it.
  auto* basic = new QWidget;
  basic->setObjectName(QStringLiteral("SheetBasic"));
  auto* column = new QVBoxLayout(basic);
  auto centred = [basic](const QString& AName) {
    auto* label = new QLabel(basic);
    label->setObjectName(AName);
    label->setAlignment(Qt::AlignCenter);
    return label;
  };
  FLabelDate = centred(QStringLiteral("LabelDate"));
  FLabelStaff = centred(QStringLiteral("LabelStaff"));
  FLabelStatus = centred(QStringLiteral("LabelStatus"));
  column->addWidget(FLabelDate);
  column->addWidget(FLabelStaff);
  column->addWidget(FLabelStatus);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("勤務"), basic), 0, 0);
  FComboShift = new QComboBox(basic);
  FComboShift->setObjectName(QStringLiteral("ComboShift"));
  form->addWidget(FComboShift, 0, 1);
  FComboShiftDetail = new QComboBox(basic);
  FComboShiftDetail->setObjectName(QStringLiteral("ComboShiftDetail"));
  form->addWidget(FComboShiftDetail, 0, 2);
  FLabelAttendance = new QLabel(QStringLiteral("出勤状況"), basic);
  FLabelAttendance->setObjectName(QStringLiteral("LabelAttendance"));
  form->addWidget(FLabelAttendance, 1, 0);
  FComboAttendance = new QComboBox(basic);
  FComboAttendance->setObjectName(QStringLiteral("ComboAttendance"));
  form->addWidget(FComboAttendance, 1, 1);
  FComboAttendanceDetail = new QComboBox(basic);
  FComboAttendanceDetail->setObjectName(QStringLiteral("ComboAttendanceDetail"));
  form->addWidget(FComboAttendanceDetail, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("備考"), basic), 2, 0);
  FEBoxMemo = new QLineEdit(basic);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  form->addWidget(FEBoxMemo, 2, 1, 1, 2);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(2, 1);
  column->addLayout(form);

  FGroupTime = new QGroupBox(QStringLiteral("時刻"), basic);
  FGroupTime->setObjectName(QStringLiteral("GroupTime"));
  auto* timeRow = new QHBoxLayout(FGroupTime);
  FTimeGrid = new TExGrid(FGroupTime);
  FTimeGrid->setObjectName(QStringLiteral("TimeCardEditor_Time"));
  FTimeGrid->setMinimumSize(220, 110);
  timeRow->addWidget(FTimeGrid, 1);
  auto* buttons = new QVBoxLayout;
  FLabelShopName = new QLabel(FGroupTime);
  FLabelShopName->setObjectName(QStringLiteral("LabelShopName"));
  buttons->addWidget(FLabelShopName);
  auto button = [this, buttons](const QString& AName, const QString& ACaption) {
    auto* result = new QPushButton(ACaption, FGroupTime);
    result->setObjectName(AName);
    buttons->addWidget(result);
    return result;
  };
  FButtonIn = button(QStringLiteral("ButtonIn"), QStringLiteral("出勤"));
  FButtonLeave = button(QStringLiteral("ButtonLeave"), QStringLiteral("退出"));
  FButtonBreak = button(QStringLiteral("ButtonBreak"), QStringLiteral("途中退出"));
  FButtonDelete = button(QStringLiteral("ButtonDelete"), QStringLiteral("削除"));
  FButtonDelete->setToolTip(QStringLiteral("選択した時間帯を削除します"));
  buttons->addStretch(1);
  timeRow->addLayout(buttons);
  column->addWidget(FGroupTime, 1);
  FPageMain->addTab(basic, QStringLiteral("基本情報"));

  auto* detail = new QWidget;
  detail->setObjectName(QStringLiteral("SheetDetail"));
  auto* detailForm = new QGridLayout(detail);
  detailForm->addWidget(new QLabel(QStringLiteral("開店時刻"), detail), 0, 0);
  FEBoxLimitTime = new QLineEdit(detail);
  FEBoxLimitTime->setObjectName(QStringLiteral("EBoxLimitTime"));
  detailForm->addWidget(FEBoxLimitTime, 0, 1);
  detailForm->addWidget(new QLabel(QStringLiteral("閉店時刻"), detail), 1, 0);
  FEBoxUntilTime = new QLineEdit(detail);
  FEBoxUntilTime->setObjectName(QStringLiteral("EBoxUntilTime"));
  detailForm->addWidget(FEBoxUntilTime, 1, 1);
  FCBoxCheckMode = new QCheckBox(QStringLiteral("遅刻/早退を自動的に設定する"), detail);
  FCBoxCheckMode->setObjectName(QStringLiteral("CBoxCheckMode"));
  detailForm->addWidget(FCBoxCheckMode, 2, 0, 1, 2);
  detailForm->setRowStretch(3, 1);
  detailForm->setColumnStretch(2, 1);
  FPageMain->addTab(detail, QStringLiteral("詳細"));

  FButtonLock = new QPushButton(PanelBottom());
  FButtonLock->setObjectName(QStringLiteral("ButtonLock"));
  FButtonLock->setFixedSize(36, 32);
  // Position 0 puts the lock button ahead of what the bottom panel already holds.
  if (auto* bottom = qobject_cast<QBoxLayout*>(PanelBottom()->layout()))
    bottom->insertWidget(0, FButtonLock);

  // activated fires for a choice by the user, not for setCurrentIndex, so filling the combos does
  // not run these handlers; the FShowing test inside them guards the same thing once more.
  connect(FComboShift, &QComboBox::activated, this, Guarded([this] { ComboShiftChange(); }));
  connect(FComboShiftDetail, &QComboBox::activated, this,
          Guarded([this] { ComboShiftDetailChange(); }));
  connect(FComboAttendance, &QComboBox::activated, this,
          Guarded([this] { ComboAttendanceChange(); }));
  connect(FComboAttendanceDetail, &QComboBox::activated, this,
          Guarded([this] { ComboAttendanceDetailChange(); }));
  connect(FButtonIn, &QPushButton::clicked, this, Guarded([this] { ButtonInClick(); }));
  connect(FButtonLeave, &QPushButton::clicked, this, Guarded([this] { ButtonLeaveClick(); }));
  connect(FButtonBreak, &QPushButton::clicked, this, Guarded([this] { ButtonBreakClick(); }));
  connect(FButtonDelete, &QPushButton::clicked, this, Guarded([this] { ButtonDeleteClick(); }));
  connect(FButtonLock, &QPushButton::clicked, this, Guarded([this] { ButtonLockClick(); }));

  // Column 0 holds the clock picture, 1 the start, 2 the "～" sign and 3 the end. Row 0 is the
  // heading, so the range at index i stands in row i + 1.
  FTimeGrid->SetColCount(4);
  FTimeGrid->SetFixedCols(1);
  FTimeGrid->SetRowCount(2);
  FTimeGrid->SetOptions(FTimeGrid->Options() | goEditing);
  FTimeGrid->SetColWidths(0, 28);
  FTimeGrid->SetColWidths(1, 64);
  FTimeGrid->SetColWidths(2, 28);
  FTimeGrid->SetColWidths(3, 64);
  FTimeGrid->SetCells(1, 0, QStringLiteral("開始"));
  FTimeGrid->SetCells(3, 0, QStringLiteral("終了"));
  if (TResourceModule* resources = ResourceModule())
    FTimeGrid->SetImages(resources->ImageLists(18));
  FTimeGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ARow < 1) return;
    // A card without ranges still shows one blank row, and this keeps the clock picture out of it.
    const bool hasRange = ARow <= FDraft->TimeRanges().Count();
    if (ACol == 0 && hasRange) {
      AParam.DrawStyle = cdsImage;
      if (TResourceModule* resources = ResourceModule())
        AParam.ImageIndex = resources->ImageIndex(QStringLiteral("clock"), 18);
    }
    AParam.Alignment = taCenter;
    // FAllowEdit is read whenever the grid asks about a cell, so a changed lock takes effect with
    // a repaint and the grid needs no setting up again.
    const bool editable = (ACol == 1 || ACol == 3) && FAllowEdit;
    AParam.AllowEdit = editable;
    if ((ACol == 1 || ACol == 3) && !FAllowEdit) AParam.TextColor = QColor(0x80, 0x80, 0x80);
  };
  FTimeGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AText) {
    TimeGridSetEditText(ACol, ARow, AText);
  };
  FTimeGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    // Row 1, the card's first range, cannot be deleted. UpdateControls and ButtonDeleteClick keep
    // the same rule, so the three must be changed together.
    FButtonDelete->setEnabled(ARow > 1 && FAllowEdit);
  };
}

void TTimeCardEditor::InitControls() {
  TBaseDialog::InitControls();
  const TTimeCardEditorSettings settings = ReadTimeCardEditorSettings(LocalSetting());
  auto setSize = [](QLabel* ALabel, int APointSize) {
    QFont font = ALabel->font();
    font.setPointSize(APointSize);
    ALabel->setFont(font);
  };
  setSize(FLabelDate, settings.DateFontSize);
  setSize(FLabelStaff, settings.StaffFontSize);
  setSize(FLabelStatus, settings.StatusFontSize);
  TStringList list;
  FComboShift->clear();
  AttachTimeCardShifts(&list, TTimeCardShifts{tcsNormal, tcsHoliday, tcsOfficial, tcsWorkShop});
  // Each item carries its enum value as data. The handlers and findData work with that value, so
  // the order of the captions may change without harm.
  for (int i = 0; i < list.Count(); ++i)
    FComboShift->addItem(list.Strings(i), int(list.Integers(i)));
  FComboAttendance->clear();
  AttachAttendanceKinds(
      &list, TAttendanceKinds{akUnknown, akNormal, akLate, akEarly, akAbsence, akLateAndEarly});
  for (int i = 0; i < list.Count(); ++i)
    FComboAttendance->addItem(list.Strings(i), int(list.Integers(i)));
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("person"), 18, FButtonIn);
    resources->AttachButton(QStringLiteral("home"), 18, FButtonLeave);
    resources->AttachButton(QStringLiteral("coffee"), 18, FButtonBreak);
  }
}

// Reads rights, settings and master lists anew at each opening. The lists must be loaded before
// ShowTimeCard, which fills the detail combos from them, and the draft must already hold the card,
// since the workshops are asked for by its staff member and date.
void TTimeCardEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  TPelokDatabase& db = Database();
  FIsAdmin = db.IsTimecardAdmin();
  FAllowLock = ReadTimeCardSettings(ApplicationSetting()).LockType;
  FAllowEdit = ReadAllowEdit();
  db.LoadMasters(QStringLiteral("SHIFT"), FShiftDetails, 0);
  db.LoadMasters(QStringLiteral("ATTENDANCE"), FAttendanceDetails, 0);
  // The same date is passed as first and last day, so only the workshops of the card's own day are
  // offered.
  db.LoadWorkShops(FDraft->StaffKey(), FDraft->Date(), FDraft->Date(), FWorkShops);
  ShowTimeCard();
  FPageMain->setCurrentIndex(0);
}

void TTimeCardEditor::ShowTimeCard() {
  TPelokDatabase& db = Database();
  FShowing = true;
  FLabelDate->setText(FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), FDraft->Date()));
  FLabelStaff->setText(db.GetStaffName(FDraft->StaffKey(), true));
  // A shift that is not among the items gives index -1 and leaves the combo without a choice;
  // ComboShiftChange ignores that index.
  FComboShift->setCurrentIndex(FComboShift->findData(int(FDraft->Shift())));
  FShowing = false;
  UpdateControls();
  RefreshShiftDetail();
  RefreshAttendanceDetail();
  RefreshTimeGrid();
  FLabelShopName->setText(db.GetShopName(FDraft->ShopKey(), true));
  // The setting hides only the grid. The clocking buttons beside it stay, as the group around both
  // is governed by UpdateControls.
  FTimeGrid->setVisible(ReadTimeCardSettings(ApplicationSetting()).ShowTime);
  // The memo, the check mode and the two planned times have no change handlers; what is typed
  // there reaches the draft only in ApplyDialog.
  FEBoxMemo->setText(FDraft->Memo());
  FCBoxCheckMode->setChecked(FDraft->CheckMode() == acmAuto);
  FEBoxLimitTime->setText(HHNN(FDraft->Limit()));
  FEBoxUntilTime->setText(HHNN(FDraft->UntilTime()));
}

TShiftDetail* TTimeCardEditor::FindShiftDetail(const QString& AKey) const {
  // The qualified name is needed: the member hides the free function, and an unqualified call
  // would not find it. The result can be null, so the callers test it.
  return pelok::FindShiftDetail(FShiftDetails, AKey);
}

// Fills the combo with the details that fit the draft's shift, so it must run after SetShift. Item
// 0 is a blank entry that stands for no detail.
void TTimeCardEditor::RefreshShiftDetail() {
  FShowing = true;
  FComboShiftDetail->clear();
  FComboShiftDetail->addItem(QStringLiteral(" "));
  // Workshops come from their own list, loaded for the card's day; the other shifts take their
  // entries from the shift masters.
  if (FDraft->Shift() == tcsWorkShop) {
    for (int i = 0; i < FWorkShops.Count(); ++i)
      FComboShiftDetail->addItem(FWorkShops[i]->DisplayName(), FWorkShops[i]->Key());
  } else {
    for (int i = 0; i < FShiftDetails.Count(); ++i) {
      auto* detail = dynamic_cast<TShiftDetail*>(FShiftDetails[i]);
      if (detail && detail->Shift() == FDraft->Shift())
        FComboShiftDetail->addItem(detail->DisplayName(), detail->Key());
    }
  }
  // The search starts behind the blank item, so an empty or unknown key ends at index 0. With the
  // items blank, A and B, the key "b" selects index 2, as case is ignored. The draft's key is not
  // touched here, even when no item matches it.
  int index = 0;
  for (int i = 1; i < FComboShiftDetail->count(); ++i)
    if (QString::compare(FComboShiftDetail->itemData(i).toString(), FDraft->ShiftDetailKey(),
                         Qt::CaseInsensitive) == 0)
      index = i;
  FComboShiftDetail->setCurrentIndex(index);
  // With only the blank item there is nothing to choose, so the combo is hidden.
  FComboShiftDetail->setVisible(FComboShiftDetail->count() > 1);
  FShowing = false;
}

void TTimeCardEditor::RefreshAttendanceDetail() {
  FShowing = true;
  FComboAttendanceDetail->clear();
  FComboAttendanceDetail->addItem(QStringLiteral(" "));
  for (int i = 0; i < FAttendanceDetails.Count(); ++i) {
    auto* detail = dynamic_cast<TAttendanceDetail*>(FAttendanceDetails[i]);
    // A detail holds a set of attendance kinds and may therefore appear under several of them. The
    // list depends on the draft's attendance and is rebuilt whenever the user picks another.
    if (detail && detail->Attendances().Contains(FDraft->Attendance()))
      FComboAttendanceDetail->addItem(detail->DisplayName(), detail->Key());
  }
  int index = 0;
  for (int i = 1; i < FComboAttendanceDetail->count(); ++i)
    if (QString::compare(FComboAttendanceDetail->itemData(i).toString(),
                         FDraft->AttendanceDetailKey(), Qt::CaseInsensitive) == 0)
      index = i;
  FComboAttendanceDetail->setCurrentIndex(index);
  FComboAttendanceDetail->setVisible(FComboAttendanceDetail->count() > 1);
  FShowing = false;
}

void TTimeCardEditor::ShowIcon(QLabel* ALabel, const QString& AName, int ASize) {
  // The store paints up to 48 pixels; a larger picture is that one scaled.
  QPixmap picture;
  // With an empty name or no resource module the pixmap stays null, and setting it below clears
  // the picture shown before.
  if (!AName.isEmpty())
    if (TResourceModule* resources = ResourceModule())
      resources->AttachImage(AName, std::min(ASize, 48), picture);
  // UpdateControls asks for 64, so its picture is painted at 48 and enlarged here; one that
  // already has the wanted width is left alone.
  if (!picture.isNull() && picture.width() != ASize)
    picture = picture.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  ALabel->setPixmap(picture);
}

// Called after the draft's shift, attendance, status, ranges or lock change. It writes to the
// widgets and FAllowEdit but not to the draft, so it can be repeated freely.
void TTimeCardEditor::UpdateControls() {
  const TLegacyTimeCard& draft = *FDraft;
  const int status = draft.Status();
  // The range check keeps an unexpected status from reading past StatusImages. Such a status, like
  // the one with the empty name, shows no picture.
  ShowIcon(FImageIcon,
           status >= 0 && status < TimeCardStatusCount ? QString::fromLatin1(StatusImages[status])
                                                       : QString(),
           64);
  FButtonLock->setVisible(FAllowLock);
  const bool locked = draft.LockStatus() == lsLocked;
  if (FAllowLock) {
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(
          locked ? QStringLiteral("android-lock") : QStringLiteral("android-unlock"), 24,
          FButtonLock);
    // A lock overrides the setting, and unlocking brings the setting's value back, which is why it
    // is read again. When locking is not in use, the value from RefreshDialog stands.
    FAllowEdit = locked ? false : ReadAllowEdit();
  }
  FComboShift->setEnabled(FAllowEdit);
  FComboAttendance->setEnabled(FAllowEdit);
  FCBoxCheckMode->setEnabled(FAllowEdit);
  FEBoxLimitTime->setEnabled(FAllowEdit);
  FEBoxUntilTime->setEnabled(FAllowEdit);
  // The details and the memo stay open on an unlocked card even if the setting forbids editing
  // times: false || true gives true. On a locked card with editing off, both sides are false and
  // they are closed too.
  const bool details = FAllowEdit || !locked;
  FComboAttendanceDetail->setEnabled(details);
  FEBoxMemo->setEnabled(details);
  FComboShiftDetail->setEnabled(details);

  const bool working = IsWorkingShift(draft.Shift());
  // Arrival is offered while the person is not in the shop, leaving and breaking off only while
  // they are, so ButtonIn and ButtonLeave are never enabled together.
  FButtonIn->setEnabled(FAllowEdit && working && draft.Status() != tcInShop);
  FButtonLeave->setEnabled(FAllowEdit && working && draft.Status() == tcInShop);
  FButtonBreak->setEnabled(FButtonLeave->isEnabled());
  FButtonDelete->setEnabled(FAllowEdit && draft.TimeRanges().Count() > 1 && FTimeGrid->Row() > 1);
  FLabelStatus->setText(GetTimeCardStatusCaption(draft.Status()));

  // A day without clocked work has no attendance to choose, so the label and both combos disappear
  // together.
  if (!working || draft.Shift() == tcsOfficial) {
    FComboAttendance->setVisible(false);
    FLabelAttendance->setVisible(false);
    FComboAttendanceDetail->setVisible(false);
  } else {
    FShowing = true;
    FComboAttendance->setCurrentIndex(FComboAttendance->findData(int(draft.Attendance())));
    FShowing = false;
    FComboAttendance->setVisible(true);
    FLabelAttendance->setVisible(true);
    FComboAttendanceDetail->setVisible(FComboAttendanceDetail->count() > 1);
  }
  // An absence hides the times as well. Nothing is deleted at this point; CheckInput and
  // ApplyDialog decide whether the ranges are cleared.
  FGroupTime->setVisible(working && draft.Attendance() != akAbsence);
  FComboShiftDetail->setVisible(FComboShiftDetail->count() > 1);
  // The repaint makes the grid ask for its cell parameters again, so the grey text and the edit
  // permission follow the new FAllowEdit.
  FTimeGrid->viewport()->update();
}

void TTimeCardEditor::ComboShiftChange() {
  if (FShowing || FComboShift->currentIndex() < 0) return;
  const auto shift = static_cast<TTimeCardShift>(FComboShift->currentData().toInt());
  // A detail key belongs to one shift, so it is dropped when the shift really changes; picking the
  // same shift again keeps it.
  if (shift != FDraft->Shift()) FDraft->SetShiftDetailKey(QString());
  FDraft->SetShift(shift);
  // The detail list is rebuilt first, because UpdateControls decides from its item count whether
  // the combo is visible.
  RefreshShiftDetail();
  UpdateControls();
}

void TTimeCardEditor::ComboShiftDetailChange() {
  if (FShowing) return;
  const int index = FComboShiftDetail->currentIndex();
  // The blank item 0 and the index -1 of an empty combo both mean no detail.
  if (index <= 0) {
    FDraft->SetShiftDetailKey(QString());
    return;
  }
  const QString key = FComboShiftDetail->itemData(index).toString();
  FDraft->SetShiftDetailKey(key);
  // A day rate of 0.5 marks the card as a half day, a rate of 1 as a whole one. Workshop keys come
  // from another list and are not looked up among the shift details.
  if (FDraft->Shift() != tcsWorkShop)
    if (TShiftDetail* detail = FindShiftDetail(key)) FDraft->SetIsHalf(detail->DayRate() < 1);
}

void TTimeCardEditor::ComboAttendanceChange() {
  if (FShowing || FComboAttendance->currentIndex() < 0) return;
  FDraft->SetAttendance(static_cast<TAttendanceKind>(FComboAttendance->currentData().toInt()));
  // The draft must already have the new attendance here, since the list is filtered by it;
  // UpdateControls then goes by the new item count.
  RefreshAttendanceDetail();
  UpdateControls();
}

void TTimeCardEditor::ComboAttendanceDetailChange() {
  if (FShowing) return;
  const int index = FComboAttendanceDetail->currentIndex();
  FDraft->SetAttendanceDetailKey(index <= 0 ? QString()
                                            : FComboAttendanceDetail->itemData(index).toString());
}

void TTimeCardEditor::ButtonInClick() {
  const THMTime now(Now());
  // Any status other than tcUnknown means the day has already been started, so the click is a
  // return. Only the first arrival attends, and it takes the default shift when no detail has been
  // chosen.
  if (FDraft->Status() != tcUnknown) {
    FDraft->Return(now);
  } else {
    FDraft->Attend(now);
    if (FDraft->ShiftDetailKey().isEmpty())
      FDraft->SetShiftDetailKey(ReadTimeCardSettings(ApplicationSetting()).DefaultNormalShift);
  }
  // The default shift may just have been put into the draft, and this makes the combo show it.
  RefreshShiftDetail();
  UpdateControls();
  RefreshTimeGrid();
}

void TTimeCardEditor::ButtonLeaveClick() {
  // The time is that of the click, not that of closing the dialog, and goes to the draft only.
  FDraft->Leave(THMTime(Now()));
  UpdateControls();
  RefreshTimeGrid();
}

void TTimeCardEditor::ButtonBreakClick() {
  FDraft->Break(THMTime(Now()));
  UpdateControls();
  RefreshTimeGrid();
}

void TTimeCardEditor::ButtonDeleteClick() {
  const int row = FTimeGrid->Row();
  // The grid row is checked against the ranges again, so neither the heading, the first range nor
  // a blank row gets through. Row 3, for example, needs at least three ranges and deletes index 2.
  if (row <= 1 || row > FDraft->TimeRanges().Count()) return;
  TTimeRange* range = FDraft->TimeRanges()[row - 1];
  const QString text = QStringLiteral("「") + HHNN(range->StartTime()) + QStringLiteral(" ～ ") +
                       HHNN(range->EndTime()) + QStringLiteral("」の時間帯を削除します。") +
                       QStringLiteral("\r\n") + QStringLiteral("よろしいですか？");
  if (MessageDlg(text, mtInformation, mbYes | mbCancel) != mrYes) return;
  FDraft->TimeRanges().Delete(row - 1);
  // The grid shrinks first, because UpdateControls reads its current row to enable or disable the
  // delete button.
  RefreshTimeGrid();
  UpdateControls();
}

void TTimeCardEditor::ButtonLockClick() {
  // The button is visible to everyone when locking is in use; the right to use it is tested only
  // here, with the flag read when the dialog was opened.
  if (!FIsAdmin) throw EApplicationError(QStringLiteral("変更する権限がありません"));
  FDraft->SetLockStatus(FDraft->LockStatus() == lsLocked ? lsUnlocked : lsLocked);
  UpdateControls();
}

void TTimeCardEditor::RefreshTimeGrid() {
  const int count = FDraft->TimeRanges().Count();
  // The heading and at least one row always remain: no range and one range both give 2 rows, three
  // ranges give 4. The cells are then emptied, so a deleted range leaves no text behind.
  FTimeGrid->SetRowCount(std::max(2, count + 1));
  for (int row = 1; row < FTimeGrid->RowCount(); ++row)
    for (int col = 0; col < FTimeGrid->ColCount(); ++col) FTimeGrid->SetCells(col, row, QString());
  for (int row = 1; row <= count; ++row) ShowTimeRange(row);
}

void TTimeCardEditor::ShowTimeRange(int ARow) {
  if (ARow < 1 || ARow > FDraft->TimeRanges().Count()) return;
  const TTimeRange* range = FDraft->TimeRanges()[ARow - 1];
  FTimeGrid->SetCells(1, ARow, TimeText(range->StartTime()));
  FTimeGrid->SetCells(2, ARow, QStringLiteral("～"));
  FTimeGrid->SetCells(3, ARow, TimeText(range->EndTime()));
}

void TTimeCardEditor::TimeGridSetEditText(int ACol, int ARow, const QString& AText) {
  // Typing in the blank row creates no range; new ones come about through the clocking buttons.
  if (ARow < 1 || ARow > FDraft->TimeRanges().Count()) return;
  THMTime time;
  // Only a text that reads as a clock time reaches the range; otherwise the draft keeps its old
  // time.
  if ((ACol == 1 || ACol == 3) && ReadClockTime(AText, time)) {
    TTimeRange* range = FDraft->TimeRanges()[ARow - 1];
    if (ACol == 1)
      range->SetStartTime(time);
    else
      range->SetEndTime(time);
    // A moved start or end can change whether the day counts as late or early, so the attendance
    // is checked again and UpdateControls shows the draft's value in the combo.
    FDraft->CheckAttendance();
    UpdateControls();
  }
  // The cell shows what the range holds: a text that was no time goes back.
  ShowTimeRange(ARow);
}

// Besides checking, this changes the draft: a holiday or official day loses its ranges, after a
// confirmation, and its status and attendance are reset. If the user declines, it returns false
// before anything is changed. Other shifts are only checked, and errors are thrown as
// EValidationError.
bool TTimeCardEditor::CheckInput() {
  TLegacyTimeCard& draft = *FDraft;
  if (draft.Shift() == tcsHoliday || draft.Shift() == tcsOfficial) {
    if (draft.TimeRanges().Count() > 0) {
      const QString text = GetTimeCardShiftCaption(draft.Shift()) +
                           QStringLiteral("のため時刻情報はクリアされます。\r\n") +
                           QStringLiteral("よろしいですか？");
      if (MessageDlg(text, mtConfirmation, mbYes | mbCancel) != mrYes) return false;
      draft.TimeRanges().Clear();
    }
    draft.SetStatus(tcUnknown);
    draft.SetAttendance(akUnknown);
    return true;
  }
  // The attendance is required up to and including today; a card for a coming day may leave it
  // open.
  if (draft.Attendance() == akUnknown && int(draft.Date()) <= int(Date()))
    throw EValidationError(QStringLiteral("出勤状況を選択してください"));
  const TTimeRangeList& ranges = draft.TimeRanges();
  // Each pair of ranges is tested in both directions and no range against itself, so three ranges
  // make six tests.
  for (int i = 0; i < ranges.Count(); ++i)
    for (int j = 0; j < ranges.Count(); ++j)
      if (i != j && ranges[i]->IsOverlap(ranges[j]->StartTime(), ranges[j]->EndTime()))
        throw EValidationError(QStringLiteral("時刻が重複しています"));
  return true;
}

void TTimeCardEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TLegacyTimeCard& draft = *FDraft;
  // The half-day flag is brought up to date from the chosen detail first, because the whole-day
  // absence below depends on it. If the detail is not found, the flag keeps its value.
  if (draft.Shift() == tcsNormal)
    if (TShiftDetail* detail = FindShiftDetail(draft.ShiftDetailKey()))
      draft.SetIsHalf(detail->DayRate() < 1);
  draft.SetMemo(FEBoxMemo->text());
  // An absence with a day rate of 0.5 is not a whole day, so its ranges and shift detail stay;
  // with a rate of 1 both are removed.
  const bool absentWholeDay =
      draft.Shift() == tcsNormal && draft.Attendance() == akAbsence && !draft.IsHalf();
  if (draft.Shift() == tcsHoliday || absentWholeDay) draft.TimeRanges().Clear();
  // A normal day that is not an absence gets the default shift if none was chosen. A half-day
  // absence without a detail is left without one.
  if (draft.Shift() == tcsNormal) {
    if (absentWholeDay)
      draft.SetShiftDetailKey(QString());
    else if (draft.ShiftDetailKey().isEmpty() && draft.Attendance() != akAbsence)
      draft.SetShiftDetailKey(ReadTimeCardSettings(ApplicationSetting()).DefaultNormalShift);
  } else if (draft.Shift() == tcsHoliday && draft.ShiftDetailKey().isEmpty()) {
    draft.SetShiftDetailKey(ReadTimeCardSettings(ApplicationSetting()).DefaultHolidayShift);
  }
  draft.SetCheckMode(FCBoxCheckMode->isChecked() ? acmAuto : acmManual);
  // Planned times are read like the clocked ones: a text that is no time keeps the old
  // value.
  THMTime time;
  if (ReadClockTime(FEBoxLimitTime->text(), time)) draft.SetLimit(time);
  if (ReadClockTime(FEBoxUntilTime->text(), time)) draft.SetUntilTime(time);
  // Set at every acceptance, without comparing the draft with the card; CommitTarget may still
  // take it back.
  SetModified(true);
}

// Without a target card nothing happens. A draft that is not unlocked is not copied, and the
// modified flag set by ApplyDialog is withdrawn.
void TTimeCardEditor::CommitTarget() {
  if (!FTimeCard) return;
  if (FDraft->LockStatus() == lsUnlocked)
    FTimeCard->Assign(FDraft.get());
  else
    SetModified(false);
}

// The caller passes a card through SetTimeCard before each opening, because RefreshDialog shows
// whatever the draft holds at that moment.
TTimeCardEditor& GetTimeCardEditor() {
  return DialogHolder().Get<TTimeCardEditor>();
}

}  // namespace pelok
