#pragma once
// The dialog that edits one course menu: a set of menus sold together at one price. Each
// menu of the course keeps its own unit price in the course; the course price is their
// sum, shown beside the menus' normal prices and the discount that results. The dialog
// works on a draft and copies it back on OK; the caller saves the course after every OK.
//
// Calling order: GetCourseMenuEditor, SetCourseMenu, Execute.

#include <memory>

#include "lib/menus.h"
#include "lib/stringlist.h"
#include "ui/common/coursemenuediting.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelok {

class TExGrid;
struct TCellParam;

class TCourseMenuEditor : public TBaseDialog, public TCourseMenuEditing {
 public:
  explicit TCourseMenuEditor(QWidget* AParent = nullptr);
  ~TCourseMenuEditor() override;

  // On OK the course takes the draft.
  void CommitTarget() override;

  TSaleMenu* CourseMenu() const { return FCourseMenu; }
  // Keeps AValue as the target, copies it into the draft, reloads the master prices and
  // fills the dialog.
  void SetCourseMenu(TSaleMenu* AValue) override;
  TSaleMenu* Draft() const { return FDraft.get(); }

  TExGrid* CourseGrid() const { return FCourseGrid; }

  // The discount line under the totals: "値引: 2,000 (値引率: 25.0% )". The rate is 0 unless
  // both the discount and the normal total are above 0.
  static QString OffRateText(qint64 ANormalTotal, qint64 ACoursePrice);

 protected:
  void CreateControls() override;
  void InitControls() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshCourseMenu();
  void RefreshCourseItems();
  void RecalcCoursePrice();
  void ShowCourseMinutes();
  void CourseGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CourseGridSetEditText(int ACol, int ARow, const QString& AValue);
  TSaleMenu* RowMenu(int ARow) const;
  void ButtonAddClick();
  void ButtonDelClick();
  void ComboTaxTypeChange();
  void EBoxMinutesChange(const QString& AText);

  TSaleMenu* FCourseMenu = nullptr;
  std::unique_ptr<TSaleMenu> FDraft;
  std::unique_ptr<TMenuSheet> FMasterSheet;
  TStringList FRates;
  int FKindImages[4] = {-1, -1, -1, -1};
  bool FFilling = false;

  QLabel* FImageIcon = nullptr;
  QLineEdit* FEBoxName = nullptr;
  TExGrid* FCourseGrid = nullptr;
  QPushButton* FButtonAdd = nullptr;
  QPushButton* FButtonDel = nullptr;
  QLineEdit* FEBoxPriceOrg = nullptr;
  QLineEdit* FEBoxPrice = nullptr;
  QLabel* FLabelOffRate = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QComboBox* FComboTaxRate = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QPlainTextEdit* FMBoxComment = nullptr;
  QLineEdit* FEBoxMinutes = nullptr;
};

TCourseMenuEditor& GetCourseMenuEditor();

}  // namespace pelok
