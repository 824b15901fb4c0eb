#pragma once
// The dialog that edits one training day of a course: its date (or, for a day being added,
// several dates picked on a month calendar), its kind, its lessons and which of the
// course's tutors teach on it. It works on a draft; on OK the draft is copied back into
// the day, and the caller (the course editor) updates the course and, in multi-day mode,
// adds the further picked days.
//
// Calling order: GetWorkShopScheduleEditor, SetSchedule (a day already in its course's
// Schedules), Execute.

#include <QList>
#include <memory>

#include "lib/masteritems.h"
#include "lib/workshops.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace pelok {

struct TCellParam;
class TExGrid;
class TMonthSelector;

class TWorkShopScheduleEditor : public TBaseDialog {
 public:
  explicit TWorkShopScheduleEditor(QWidget* AParent = nullptr);
  ~TWorkShopScheduleEditor() override;

  // On OK the day takes the draft.
  void CommitTarget() override;

  TWorkShopSchedule* Schedule() const { return FSchedule; }
  // Keeps the day, copies it into the draft (pointing at the same course), switches
  // multi-day selection off and clears Modified.
  void SetSchedule(TWorkShopSchedule* AValue);
  TWorkShopSchedule* Draft() const { return FDraft.get(); }

  bool MultiDays() const { return FMultiDays; }
  // The picked dates in click order.
  const QList<TDate>& SelectedDates() const { return FSelectedDates; }

  // The calendar shows this month; the selector follows.
  void ShowMonth(int AYear, int AMonth);
  // The date of a calendar cell; 0 when the cell is no day of the shown month.
  TDate CellToDate(int ACol, int ARow) const;
  // Adds the date of a day cell to the picked dates, or removes it when picked already.
  void SelectCell(int ACol, int ARow);

  QTabWidget* PageMain() const { return FPageMain; }
  TExGrid* GridCalendar() const { return FGridCalendar; }
  TExGrid* TimeGrid() const { return FTimeGrid; }
  TExGrid* TutorGrid() const { return FTutorGrid; }
  QMenu* PopupTimePeriod() const { return FPopupTimePeriod; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshCurriculums();
  void RefreshTutors();
  void RefreshSelectedDates();
  void ComboTrainingKindChange();
  void CBoxMultiDaysClick();
  void ButtonAddClick();
  void TimePeriodClick(const QString& AKey);
  void ButtonDelClick();
  void TimeGridSetEditText(int ACol, int ARow, const QString& AText);
  void TimeGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CalendarGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void TutorGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void TutorGridClick(int ARow);
  void MoveMonth(int AStep);
  // Whether the tutor row is checked.
  bool TutorChecked(int ARow) const;

  TWorkShopSchedule* FSchedule = nullptr;
  std::unique_ptr<TWorkShopSchedule> FDraft;
  bool FMultiDays = false;
  QList<TDate> FSelectedDates;
  TMasterList FTimePeriods{true};
  int FStartCol = 0;
  int FMaxDay = 0;
  int FYear = 0;
  int FMonth = 0;
  int FLessonImage = -1;
  int FCheckImage = -1;

  QLabel* FImageIcon = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QCheckBox* FCBoxMultiDays = nullptr;
  QComboBox* FComboTrainingKind = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetMultiDays = nullptr;
  QWidget* FSheetGeneral = nullptr;
  QWidget* FSheetTutor = nullptr;
  QToolButton* FButtonPrior = nullptr;
  QToolButton* FButtonMonth = nullptr;
  QToolButton* FButtonNext = nullptr;
  std::unique_ptr<TMonthSelector> FMonthSelector;
  TExGrid* FGridCalendar = nullptr;
  QListWidget* FLBoxSelectedDates = nullptr;
  TExGrid* FTimeGrid = nullptr;
  QToolButton* FButtonAdd = nullptr;
  QToolButton* FButtonDel = nullptr;
  QMenu* FPopupTimePeriod = nullptr;
  QRadioButton* FRadioTutorAll = nullptr;
  QRadioButton* FRadioTutorSelect = nullptr;
  TExGrid* FTutorGrid = nullptr;
};

TWorkShopScheduleEditor& GetWorkShopScheduleEditor();

}  // namespace pelok
