#pragma once
// The training courses of the term as calendar tables: one row per course with "○" on its
// days (courses are added, edited and deleted here), one row per day with each course's
// length and number of students, and one row per student with the labels of the courses
// the student attends on each day, double bookings in red.

#include <QStringList>
#include <functional>
#include <vector>

#include "lib/stringlist.h"
#include "lib/workshops.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

namespace pelok {

struct TCellParam;
class TStaff;

class TWorkShopScheduleForm : public TCustomTotalizationForm {
 public:
  explicit TWorkShopScheduleForm(QWidget* AParent = nullptr);
  ~TWorkShopScheduleForm() override;

  TExGrid* Grid() const { return FGrid; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  const TObjectList<TWorkShop>& WorkShops() const { return FWorkShops; }

  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();

 protected:
  void AddActions() override;
  void InitControls() override;
  void RefreshData() override;

  virtual void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  virtual void BuildTable();
  // The key of the course the actions work on; empty for none.
  virtual QString SelectedWorkShopKey() const;

  // The day columns of the term after the table's first columns: the day's number as the
  // caption, centred, and ADayText of the row on that day in the cells.
  template <class TRow>
  void AddDayColumns(TColumnTable<TRow>& AColumns,
                     std::function<QString(const TRow&, TDate)> ADayText) const;
  // The second header line under the table's captions: ACaptions from column 1, then the
  // weekday of each day column.
  void WriteDayHeader(const QStringList& ACaptions);
  // The term's month, the caption over column 1.
  QString MonthCaption() const;
  // Red for Sundays and national holidays, blue for Saturdays, invalid otherwise.
  QColor DayColor(TDate ADate) const;

  TExGrid* FGrid = nullptr;
  TObjectList<TWorkShop> FWorkShops{true};
  TStringList FNationalHolidays;
  int FDataStartCol = 3;
  int FDataStartRow = 2;
  int FWorkShopImageIndex = -1;
  int FStaffImageIndex = -1;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;

 private:
  bool FControlsReady = false;
  TColumnTable<TWorkShop*> FCourseColumns;
};

class TWorkShopScheduleDetailForm : public TWorkShopScheduleForm {
 public:
  explicit TWorkShopScheduleDetailForm(QWidget* AParent = nullptr);

 protected:
  void InitControls() override;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam) override;
  void BuildTable() override;
  // The course of the current column.
  QString SelectedWorkShopKey() const override;

 private:
  // The days of the term, a column per course (made from the courses).
  TColumnTable<int> FDayColumns;
};

class TWorkShopScheduleByStaffForm : public TWorkShopScheduleForm {
 public:
  explicit TWorkShopScheduleByStaffForm(QWidget* AParent = nullptr);

  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  // A click on a header cell of row 1.
  void HeaderClick(int ACol);
  // The number of course labels in a day cell.
  int LabelCount(int ACol, int ARow) const;

 protected:
  void InitControls() override;
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam) override;
  void BuildTable() override;

 private:
  // A student's row: per day of the term the labels of the courses attended that day, in
  // the courses' order.
  struct TStudentLine {
    const TStaff* Staff = nullptr;
    std::vector<QStringList> Days;
  };

  int FSortCol = 0;
  bool FSortDesc = false;
  std::vector<TStudentLine> FStudentLines;
  TColumnTable<int> FStaffColumns;
};

}  // namespace pelok
