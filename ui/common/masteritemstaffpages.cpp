// The master item editor's pages of the staff's masters: ranks, shift details and their
// groups, attendance details and shift times.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/masterkinds.h"
#include "lib/shiftdetails.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

using namespace masteritem;

namespace {

// A time edit's hours and minutes as a time of day.
TDateTime TimeOfDay(const QTimeEdit* AEdit) {
  // Rebuilding the time from hour and minute drops seconds and milliseconds, so 09:30:45 gives
  // 09:30:00.
  const QTime time = AEdit->time();
  return FromQTime(QTime(time.hour(), time.minute()));
}

// A radio button's index is its TStaffKind number, and building, loading and saving all count by
// it. The controls are null until CreateControls has run, so it must come before Load and Save.
class TStaffRankPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetStaffRank");
    auto* page = new QVBoxLayout(FSheet);
    auto* kindBox = new QGroupBox(QStringLiteral("スタッフの種別"), FSheet);
    kindBox->setObjectName(QStringLiteral("RadioStaffKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < StaffKindCount; ++i) {
      // Radio buttons with the same parent exclude one another, so kindBox as parent is what keeps
      // a single kind chosen.
      FRadioKind[i] = new QRadioButton(GetStaffKindCaption(TStaffKind(i)), kindBox);
      kinds->addWidget(FRadioKind[i]);
    }
    page->addWidget(kindBox);
    FShapeColor = NewSwatch(FSheet, "ShapeStaffRankColor");
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("色：")), FShapeColor}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    // static_cast checks nothing at run time. It relies on the page table, whose row for this page
    // accepts TStaffRank items.
    auto& rank = static_cast<TStaffRank&>(ADraft);
    // Qt ignores setChecked(false) on the checked button of an exclusive set; the old choice goes
    // off when the matching button is switched on.
    for (int i = 0; i < StaffKindCount; ++i) FRadioKind[i]->setChecked(rank.StaffKind() == i);
    FShapeColor->SetColor(rank.Color());
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& rank = static_cast<TStaffRank&>(ADraft);
    // If no button is on, SetStaffKind is not called and the draft keeps its kind.
    for (int i = 0; i < StaffKindCount; ++i)
      if (FRadioKind[i]->isChecked()) rank.SetStaffKind(TStaffKind(i));
    rank.SetColor(FShapeColor->Color());
  }

 private:
  QWidget* FSheet = nullptr;
  QRadioButton* FRadioKind[StaffKindCount] = {};
  TMasterItemColorSwatch* FShapeColor = nullptr;
};

// The type and the range tick together decide whether working times count. UpdateInput applies
// that rule to what is shown, and RangeFromInput applies it to what is checked and stored; a
// change to the rule has to reach both, and the early return in Check as well. Save stores the
// range untested, so Check has to run first.
class TShiftDetailPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetShiftDetail");
    auto* page = new QVBoxLayout(FSheet);
    FEBoxShortName = NewEdit(FSheet, QStringLiteral("EBoxShortName"), 100);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("略称：")), FEBoxShortName}));
    auto* shiftBox = new QGroupBox(QStringLiteral("種別"), FSheet);
    shiftBox->setObjectName(QStringLiteral("RadioTimecardShift"));
    auto* shifts = new QGridLayout(shiftBox);
    // The position of a caption is the number stored as TTimeCardShift. Position 0, 出勤, is the one
    // that may have working times, and the other methods test for it by that index.
    const char* captions[] = {"出勤", "休み", "社用"};
    for (int i = 0; i < 3; ++i) {
      FRadioShift[i] = new QRadioButton(QString::fromUtf8(captions[i]), shiftBox);
      shifts->addWidget(FRadioShift[i], 0, i);
      // The clicked signal comes from the user's press and not from setChecked, so filling the
      // sheet does not run UpdateInput through this connection.
      QObject::connect(FRadioShift[i], &QRadioButton::clicked, FRadioShift[i],
                       Guarded([this] { UpdateInput(); }));
    }
    page->addWidget(shiftBox);
    FCBoxTimeRange = NewCheck(FSheet, QStringLiteral("CBoxShiftDetailTimeRange"),
                              QStringLiteral("勤務時間を指定"));
    page->addWidget(FCBoxTimeRange);
    QObject::connect(FCBoxTimeRange, &QCheckBox::clicked, FCBoxTimeRange,
                     Guarded([this] { UpdateInput(); }));
    // The labels and both time edits sit in one panel so that UpdateInput can show or hide them
    // with a single call.
    FPanelTime = new QWidget(FSheet);
    FPanelTime->setObjectName(QStringLiteral("PanelShiftDetailTime"));
    FDBoxStartTime = NewTimeEdit(FPanelTime, QStringLiteral("DBoxShiftDetailStartTime"));
    FDBoxEndTime = NewTimeEdit(FPanelTime, QStringLiteral("DBoxShiftDetailEndTime"));
    auto* timeRow = Row({NewLabel(FPanelTime, QStringLiteral("勤務時間：")), FDBoxStartTime,
                         NewLabel(FPanelTime, QStringLiteral("～")), FDBoxEndTime});
    timeRow->setContentsMargins(0, 0, 0, 0);
    FPanelTime->setLayout(timeRow);
    page->addWidget(FPanelTime);
    FComboDays = NewCombo(FSheet, QStringLiteral("ComboShiftDetailDays"), 80);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("日数：")), FComboDays}));
    FCBoxVisible = NewCheck(FSheet, QStringLiteral("CBoxShiftDetailVisible"),
                            QStringLiteral("勤怠表に表示する"));
    page->addWidget(FCBoxVisible);
    FButtonColor = new QPushButton(QStringLiteral("文字の色"), FSheet);
    FButtonColor->setObjectName(QStringLiteral("ButtonShiftDetailColor"));
    page->addLayout(Row({FButtonColor}));
    page->addStretch(1);
    // The dialog works on a copy, so FColor and the button stay as they are when it is cancelled.
    QObject::connect(FButtonColor, &QPushButton::clicked, FButtonColor, Guarded([this] {
                       TColor color = FColor;
                       if (ChooseColor(color)) ShowColor(color);
                     }));
  }

  void InitControls() override {
    // The order matters: Load and Save take index 0 as a full day and index 1 as half a day. The
    // entries must exist before Load, since an empty combo box cannot take an index.
    FComboDays->addItems({QStringLiteral("1日"), QStringLiteral("半日")});
  }

  QWidget* Load(TMasterItem& ADraft) override {
    auto& detail = static_cast<TShiftDetail&>(ADraft);
    FEBoxShortName->setText(detail.ShortName());
    // Forces the stored number into 0 to 2 so that one button always matches: 5 selects the last
    // button and -1 the first.
    const int shift = qBound(0, int(detail.Shift()), 2);
    for (int i = 0; i < 3; ++i) FRadioShift[i]->setChecked(i == shift);
    // Save writes no flag for this tick, so it is worked out from whether the stored range is
    // valid.
    FCBoxTimeRange->setChecked(detail.TimeRange().IsValid(false));
    FDBoxStartTime->setTime(ToQTime(detail.TimeRange().StartTime()));
    FDBoxEndTime->setTime(ToQTime(detail.TimeRange().EndTime()));
    // Two choices cover all rates: 1 or more shows as a full day, anything less as half a day. A
    // stored 0.75 would therefore be shown as 半日 and saved as 0.5.
    FComboDays->setCurrentIndex(detail.DayRate() >= 1 ? 0 : 1);
    FCBoxVisible->setChecked(detail.Visible());
    ShowColor(detail.Color());
    // Needed because setChecked sends no clicked signal; without it the tick and the time panel
    // would keep the visibility of the item loaded before.
    UpdateInput();
    return FSheet;
  }

  void Check(TMasterItem&) override {
    // Times that will not be stored are not checked, so a leftover entry in the hidden panel
    // cannot block saving.
    if (!FRadioShift[0]->isChecked() || !FCBoxTimeRange->isChecked()) return;
    TDateTime start = 0;
    TDateTime end = 0;
    RangeFromInput(start, end);
    // Zero stands for no range in the stored form, so neither end may be 0. The end must also be
    // later on the same day: 09:00 to 18:00 passes, while 22:00 to 06:00 and two equal times are
    // refused.
    if (!(start > 0 && end > 0 && end > start))
      throw EValidationError(QStringLiteral("勤務時間の入力が不正です"));
  }

  void Save(TMasterItem& ADraft) override {
    auto& detail = static_cast<TShiftDetail&>(ADraft);
    detail.SetShortName(FEBoxShortName->text());
    // Falls back to 0, 出勤, if no button is on.
    int shift = 0;
    for (int i = 0; i < 3; ++i)
      if (FRadioShift[i]->isChecked()) shift = i;
    detail.SetShift(TTimeCardShift(shift));
    TDateTime start = 0;
    TDateTime end = 0;
    // Gives two zeros when no range applies, so changing an item from 出勤 to 休み also clears its
    // stored times.
    RangeFromInput(start, end);
    TDateTimeRange range;
    range.SetStartTime(start);
    range.SetEndTime(end);
    detail.SetTimeRange(range);
    // Tests for index 1, so a combo box without a selection, index -1, is saved as a full day.
    detail.SetDayRate(FComboDays->currentIndex() == 1 ? 0.5 : 1);
    detail.SetVisible(FCBoxVisible->isChecked());
    detail.SetColor(FColor);
  }

 private:
  // Sets the field and the button's text colour together. Save reads FColor, because the button
  // holds the colour only as style sheet text.
  void ShowColor(TColor AColor) {
    FColor = AColor;
    FButtonColor->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(AColor).name()));
  }

  // Hides the inputs without clearing them, so going from 出勤 to 休み and back brings the same tick
  // and times into view again.
  void UpdateInput() {
    const bool working = FRadioShift[0]->isChecked();
    FCBoxTimeRange->setVisible(working);
    FPanelTime->setVisible(working && FCBoxTimeRange->isChecked());
  }

  // The range as stored: both times 0 unless 出勤 with a range.
  void RangeFromInput(TDateTime& AStart, TDateTime& AEnd) const {
    AStart = 0;
    AEnd = 0;
    // A hidden check box keeps its tick, so the tick alone proves nothing; the type has to be
    // tested too.
    if (!FRadioShift[0]->isChecked() || !FCBoxTimeRange->isChecked()) return;
    AStart = TimeOfDay(FDBoxStartTime);
    AEnd = TimeOfDay(FDBoxEndTime);
  }

  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QRadioButton* FRadioShift[3] = {};
  QCheckBox* FCBoxTimeRange = nullptr;
  QWidget* FPanelTime = nullptr;
  QTimeEdit* FDBoxStartTime = nullptr;
  QTimeEdit* FDBoxEndTime = nullptr;
  QComboBox* FComboDays = nullptr;
  QCheckBox* FCBoxVisible = nullptr;
  QPushButton* FButtonColor = nullptr;
  TColor FColor = clBlack;
};

// Ticks stand for the keys stored in the group. Load turns keys into ticks and Save turns ticks
// back into keys, both over the list that Load has just filled.
class TShiftGroupPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetShiftDetailGroup");
    FCLBoxShiftDetails = new QListWidget(FSheet);
    FCLBoxShiftDetails->setObjectName(QStringLiteral("CLBoxShiftDetails"));
    SetCheckListColumns(FCLBoxShiftDetails, 3, 520, 300);
    auto* page = new QVBoxLayout(FSheet);
    page->addWidget(NewLabel(FSheet, QStringLiteral("このグループに含まれる勤務詳細")));
    page->addWidget(FCLBoxShiftDetails);
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& group = static_cast<TShiftDetailGroup&>(ADraft);
    Database().LoadMasters(QStringLiteral("SHIFT"), FShifts, TMasterItemCheckFunc());
    FillCheckList(FCLBoxShiftDetails, FShifts);
    // Line i belongs to FShifts[i], because FillCheckList appends one line per item in the same
    // order. Sorting the list widget would break this pairing.
    for (int i = 0; i < FCLBoxShiftDetails->count(); ++i)
      FCLBoxShiftDetails->item(i)->setCheckState(
          group.ShiftKeys().IndexOf(FShifts[i]->Key()) >= 0 ? Qt::Checked : Qt::Unchecked);
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    auto& group = static_cast<TShiftDetailGroup&>(ADraft);
    // Emptied first, so that unticked keys disappear and ticked ones are not added twice. The keys
    // end up in list order, and a key that has no line in the list is gone after saving.
    group.ShiftKeys().Clear();
    for (int i = 0; i < FCLBoxShiftDetails->count(); ++i)
      if (IsChecked(FCLBoxShiftDetails->item(i)))
        group.ShiftKeys().Add(FCLBoxShiftDetails->item(i)->data(kPickKeyRole).toString());
  }

 private:
  // The shift details the list offers, read again at every load.
  TMasterList FShifts{true};
  QWidget* FSheet = nullptr;
  QListWidget* FCLBoxShiftDetails = nullptr;
};

// Box i stands for the kind akNormal + i in building, loading and saving alike, so the four kinds
// must stay consecutive in TAttendanceKind.
class TAttendancePage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetAttendanceDetail");
    // Must follow the order of the kinds from akNormal on, since the caption beside each name is
    // looked up by the same index.
    const char* names[] = {"CBoxAttendance_Normal", "CBoxAttendance_Late", "CBoxAttendance_Early",
                           "CBoxAttendance_Absence"};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
      FCBoxAttendance[i] = NewCheck(FSheet, QString::fromLatin1(names[i]),
                                    GetAttendanceKindCaption(TAttendanceKind(akNormal + i)));
      row->addWidget(FCBoxAttendance[i]);
    }
    row->addStretch(1);
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(row);
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& detail = static_cast<TAttendanceDetail&>(ADraft);
    for (int i = 0; i < 4; ++i)
      FCBoxAttendance[i]->setChecked(detail.Attendances().Contains(TAttendanceKind(akNormal + i)));
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    // Starts from an empty set and replaces the stored one whole, so an unticked kind needs no
    // removal.
    TAttendanceKinds kinds;
    for (int i = 0; i < 4; ++i)
      if (FCBoxAttendance[i]->isChecked()) kinds.Include(TAttendanceKind(akNormal + i));
    static_cast<TAttendanceDetail&>(ADraft).SetAttendances(kinds);
  }

 private:
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxAttendance[4] = {};
};

// The sheet edits times of day only; the dates inside the stored range are carried through Save
// unchanged.
class TTimeShiftPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetTimeShift");
    FDBoxStart = NewTimeEdit(FSheet, QStringLiteral("DBoxTimeShiftStart"));
    FDBoxEnd = NewTimeEdit(FSheet, QStringLiteral("DBoxTimeShiftEnd"));
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("開始時刻")), FDBoxStart,
                         NewLabel(FSheet, QStringLiteral("　～　")),
                         NewLabel(FSheet, QStringLiteral("終了時刻")), FDBoxEnd}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& shift = static_cast<TTimeShift&>(ADraft);
    FDBoxStart->setTime(ToQTime(shift.Range().StartTime()));
    FDBoxEnd->setTime(ToQTime(shift.Range().EndTime()));
    return FSheet;
  }
  void Check(TMasterItem&) override {
    // Both edits are compared as times of day, so equal times are refused and so is a shift past
    // midnight, such as 22:00 to 06:00.
    if (FDBoxEnd->time() <= FDBoxStart->time())
      throw EValidationError(QStringLiteral("時刻の指定が不正です"));
  }
  void Save(TMasterItem& ADraft) override {
    auto& shift = static_cast<TTimeShift&>(ADraft);
    // Begins with the stored range because the sheet does not show its dates, and a new range
    // would lose them.
    TDateTimeRange range = shift.Range();
    // DateOf removes the old time before the new one is added. Without it, changing 09:00 to 10:30
    // would give 19:30.
    range.SetStartTime(DateOf(range.StartTime()) + TimeOfDay(FDBoxStart));
    range.SetEndTime(DateOf(range.EndTime()) + TimeOfDay(FDBoxEnd));
    shift.SetRange(range);
  }

 private:
  QWidget* FSheet = nullptr;
  QTimeEdit* FDBoxStart = nullptr;
  QTimeEdit* FDBoxEnd = nullptr;
};

}  // namespace

// The page classes are in an unnamed namespace, so other files can make them only through these
// functions. The page table stores pointers to them, which is why their signature must match
// TMasterItemPageFactory.
std::unique_ptr<TMasterItemPage> NewStaffRankPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TStaffRankPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewShiftDetailPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TShiftDetailPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewShiftGroupPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TShiftGroupPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewAttendancePage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TAttendancePage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewTimeShiftPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TTimeShiftPage>(AEditor);
}

}  // namespace pelok
