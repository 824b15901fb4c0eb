#pragma once
// The dialog that edits one staff training course: its name, short name, year, place and
// memo, its training days (each edited in the schedule editor), its students and tutors
// and, for administrators, the state of its request. It works on a draft; on OK the draft
// is copied back into the course and the caller saves it.
//
// Calling order: GetWorkShopEditor, SetWorkShop, SetShops, SetStaffs, Execute.

#include <memory>

#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pelok {

struct TCellParam;
class TExGrid;

class TWorkShopEditor : public TBaseDialog {
 public:
  explicit TWorkShopEditor(QWidget* AParent = nullptr);
  ~TWorkShopEditor() override;

  // On OK the course takes the draft.
  void CommitTarget() override;

  TWorkShop* WorkShop() const { return FWorkShop; }
  // Keeps the course, copies it into the draft, updates the draft and clears Modified.
  void SetWorkShop(TWorkShop* AValue);
  TWorkShop* Draft() const { return FDraft.get(); }
  // The staff to pick from and to check names against (borrowed).
  void SetStaffs(const TObjectList<TStaff>* AValue) { FStaffs = AValue; }
  // The names offered as places (borrowed; may be null).
  void SetShops(const TObjectList<TShop>* AValue) { FShops = AValue; }

  QTabWidget* PageMain() const { return FPageMain; }
  TExGrid* ScheduleGrid() const { return FScheduleGrid; }
  TExGrid* StudentGrid() const { return FStudentGrid; }
  TExGrid* TutorGrid() const { return FTutorGrid; }
  QWidget* PanelTool() const { return FPanelTool; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void PageMainChange();
  void RefreshScheduleGrid();
  void RefreshStaffGrid(bool ATutors);
  void RefreshAdmin();
  void ButtonAddClick();
  void ButtonEditClick();
  void ButtonDelClick();
  void ButtonUpClick(int ADirection);
  void AddSchedule();
  void AddStaffs(bool ATutors);
  void StaffGridGetCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam);
  void SetRequestPicker(QCheckBox* ACheck, QDateEdit* AEdit, TDateTime ADate, TDateTime ARequest);

  TWorkShop* FWorkShop = nullptr;
  std::unique_ptr<TWorkShop> FDraft;
  const TObjectList<TStaff>* FStaffs = nullptr;
  const TObjectList<TShop>* FShops = nullptr;
  int FScheduleImage = -1;
  int FPersonImage = -1;

  QLabel* FImageIcon = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QLineEdit* FEBoxYear = nullptr;
  QComboBox* FComboPlace = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QComboBox* FComboTrainingKind = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetSchedule = nullptr;
  QWidget* FSheetStudent = nullptr;
  QWidget* FSheetTutor = nullptr;
  QWidget* FSheetAdmin = nullptr;
  TExGrid* FScheduleGrid = nullptr;
  TExGrid* FStudentGrid = nullptr;
  TExGrid* FTutorGrid = nullptr;
  QLabel* FLabelScheduleInfo = nullptr;
  QLabel* FLabelStudentInfo = nullptr;
  QLabel* FLabelTutorInfo = nullptr;
  QWidget* FPanelTool = nullptr;
  QPushButton* FButtonAdd = nullptr;
  QPushButton* FButtonEdit = nullptr;
  QPushButton* FButtonDel = nullptr;
  QPushButton* FButtonUp = nullptr;
  QPushButton* FButtonDown = nullptr;
  QComboBox* FComboRequestStatus = nullptr;
  QCheckBox* FCBoxRequestStart = nullptr;
  QDateEdit* FDBoxRequestStart = nullptr;
  QCheckBox* FCBoxRequestEnd = nullptr;
  QDateEdit* FDBoxRequestEnd = nullptr;
  QPlainTextEdit* FMBoxRequestMemo = nullptr;
};

TWorkShopEditor& GetWorkShopEditor();

class TPelokDatabase;

// What the course screens do with a course, through the editor and the database:
// a new course of the year named "新規講習", the stored course of the key, each edited with
// the shop and staff lists and saved on OK (true when saved); and the stored course of the
// key deleted after the question (true when deleted). An empty key does nothing.
bool AddWorkShop(TPelokDatabase& ADatabase, int AYear, const TObjectList<TShop>* AShops,
                 const TObjectList<TStaff>* AStaffs);
bool EditWorkShop(TPelokDatabase& ADatabase, const QString& AKey, const TObjectList<TShop>* AShops,
                  const TObjectList<TStaff>* AStaffs);
bool DeleteWorkShop(TPelokDatabase& ADatabase, const QString& AKey);

}  // namespace pelok
