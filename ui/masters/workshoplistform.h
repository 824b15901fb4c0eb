#pragma once
// The staff training courses of one year, in three screens: the course list (one row per
// course, read from the stored course rows), the matrix of staff against courses with a
// name filter, and the detail list of each course's students and tutors. Courses are
// created, edited and deleted through the course editor from the first two; the detail
// list shows one course or all.

#include <memory>
#include <vector>

#include "databases/queryresult.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/workshops.h"
#include "ui/controls/columntable.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QWidget;

namespace pelok {

struct TCellParam;
class TExGrid;

class TWorkshopListForm : public TBaseChildForm {
 public:
  explicit TWorkshopListForm(QWidget* AParent = nullptr);
  ~TWorkshopListForm() override;

  TExGrid* Grid() const { return FGrid; }
  int Year() const { return FYear; }
  // A changed year is shown: the caption, the year menu and the data follow.
  void SetYear(int AValue);
  QAction* ActionYear() const { return FActionYear; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  QAction* ActionSelect() const { return FActionSelect; }
  QMenu* PopupYear() const { return FPopupYear; }
  QLineEdit* EBoxKeyword() const { return FEBoxKeyword; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  // A click on the header cell of the column.
  void GridFixedClick(int ACol);

 protected:
  void AddActions() override;
  void InitForm() override;
  void InitControls() override;
  void RefreshForm() override;

  virtual void BuildColumns();
  virtual void LoadData();
  virtual void RefreshWorkShops();
  virtual void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  virtual QString GetSelectedKey();
  void RebuildPopupYear();
  // The header cell's look of the sort column.
  void SortHeaderParam(int ACol, TCellParam& AParam) const;

  TExGrid* FGrid = nullptr;
  TObjectList<TShop> FShops{true};
  TObjectList<TStaff> FStaffs{true};
  TMasterList FSubsidiaries{true};
  TObjectList<TWorkShop> FWorkShops{true};
  int FYear = 0;
  int FSortCol = 0;
  bool FSortDesc = false;
  int FYearImage = -1;
  int FWorkShopImage = -1;
  int FStaffImage = -1;
  QAction* FActionYear = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  QAction* FActionSelect = nullptr;
  QMenu* FPopupYear = nullptr;
  QMenu* FPopupSelect = nullptr;
  QWidget* FPanelStaffListTool = nullptr;
  QLineEdit* FEBoxKeyword = nullptr;

 private:
  bool FControlsReady = false;
  // The course list's columns over the rows of FRows.
  TColumnTable<int> FColumns;
  TQueryResult FRows;
};

class TWorkShopListByStaffForm : public TWorkshopListForm {
 public:
  explicit TWorkShopListByStaffForm(QWidget* AParent = nullptr);

 protected:
  void InitControls() override;
  void BuildColumns() override;
  void LoadData() override;
  void RefreshWorkShops() override;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam) override;
  QString GetSelectedKey() override;

 private:
  bool PassesKeyword(const TStaff& AStaff) const;

  // A staff member's row: per course whether the member attends it, and their count.
  struct TStaffLine {
    TStaff* Staff = nullptr;
    std::vector<bool> Attends;
    int Count = 0;
  };

  // The staff columns, a column per course (made from the courses) and the count, over
  // the rows of FStaffLines.
  TColumnTable<int> FStaffColumns;
  std::vector<TStaffLine> FStaffLines;
  int FDataStartCol = 4;
};

class TWorkShopDetailForm : public TWorkshopListForm {
 public:
  explicit TWorkShopDetailForm(QWidget* AParent = nullptr);

  const QString& WorkShopKey() const { return FWorkShopKey; }
  // Shows the course of the key (empty: every course).
  void SetWorkShopKey(const QString& AKey);
  QMenu* PopupSelect() const { return FPopupSelect; }

 protected:
  void InitControls() override;
  void BuildColumns() override;
  void LoadData() override;
  void RefreshWorkShops() override;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam) override;

 private:
  // A row of a course: its first (Index 0) shows the course, each row a student and a
  // tutor; a course of fewer than two students and tutors has one row more (Extra).
  struct TCourseLine {
    TWorkShop* Course = nullptr;
    int Index = 0;
    bool Extra = false;
  };

  QString FWorkShopKey;
  TColumnTable<TCourseLine> FDetailColumns;
};

// "2025年6月16日(月) ～ 2025年6月18日(水)": the start (dates of 10 or less are unset) and,
// when the end falls on a later day, the end.
QString FormatWorkShopTerm(TDateTime AStart, TDateTime AEnd);
// The request period: "start～end", "start～", "～end" or "未設定".
QString FormatRequestTerm(TDateTime AStart, TDateTime AEnd);

}  // namespace pelok
