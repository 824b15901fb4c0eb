#pragma once
// The pages of the master item editor (ui/common/masteritemeditor.h). Each kind of master,
// or each group of kinds that share sheets, has one page object; the editor makes the page
// of every row of the kind table (masterkindtable.h) and edits an item on the page of the
// first row that accepts its class. A new kind is a new page class and one row.

#include <QFrame>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "lib/colors.h"
#include "lib/masteritems.h"

class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QWidget;

namespace pelok {

class TAccount;
class TMasterItemColorSwatch;
class TMasterItemEditor;
class TPelokDatabase;

class TMasterItemPage {
 public:
  explicit TMasterItemPage(TMasterItemEditor& AEditor) : FEditor(AEditor) {}
  virtual ~TMasterItemPage() = default;
  TMasterItemPage(const TMasterItemPage&) = delete;
  TMasterItemPage& operator=(const TMasterItemPage&) = delete;

  // Adds the page's sheets to the editor's page control (AddSheet) and builds them.
  virtual void CreateControls() = 0;
  // Fills the fixed pick lists; runs once, after every page was built.
  virtual void InitControls() {}
  // Fills the sheets from ADraft, an item of a class the page's row accepts, and returns
  // the sheet shown first; the page's other sheets that go with it are passed to ShowSheet.
  virtual QWidget* Load(TMasterItem& ADraft) = 0;
  // Refuses input that cannot be stored with EValidationError.
  virtual void Check(TMasterItem& ADraft) { (void)ADraft; }
  // Writes the input into ADraft.
  virtual void Save(TMasterItem& ADraft) = 0;
  // Runs after the dialog set every control's enabled state for read-only or not.
  virtual void ApplyReadOnly() {}

 protected:
  TMasterItemEditor& Editor() const { return FEditor; }
  TMasterItem* Draft() const;
  bool ReadOnly() const;
  TPelokDatabase& Database() const;
  TAccount& Account() const;
  // A new tab of the editor's page control; the editor shows only the sheets of the item's
  // page.
  QWidget* AddSheet(const char* AName, const QString& ACaption = QStringLiteral("基本情報"));
  void ShowSheet(QWidget* ASheet);
  // Opens the colour dialog preset to AColor; true and the chosen colour on OK.
  bool ChooseColor(TColor& AColor);
  // A colour swatch that opens the colour dialog when pressed.
  TMasterItemColorSwatch* NewSwatch(QWidget* AParent, const char* AName);
  // The dialog's picture follows its image name (SetImageName).
  void SetPicture(const QString& AImageName);
  // Fills the whole editor from the draft again.
  void Reload();

 private:
  TMasterItemEditor& FEditor;
};

using TMasterItemPageFactory = std::unique_ptr<TMasterItemPage> (*)(TMasterItemEditor&);
using TMasterItemClassTest = bool (*)(const TMasterItem&);

// True when AItem is one of the classes T (or derived from one).
template <class... T>
bool IsMasterClass(const TMasterItem& AItem) {
  return (... || (dynamic_cast<const T*>(&AItem) != nullptr));
}

template <class TPage>
std::unique_ptr<TMasterItemPage> MakeMasterItemPage(TMasterItemEditor& AEditor) {
  return std::make_unique<TPage>(AEditor);
}

// The built-in pages. Customer attributes: visit reasons, age bands, visit cycles,
// occupations, tags.
std::unique_ptr<TMasterItemPage> NewReasonPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewGenerationPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewCyclePage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewJobPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewTagPage(TMasterItemEditor& AEditor);
// Menus: visit kinds, work steps, totals categories, menu sheets, price ranks.
std::unique_ptr<TMasterItemPage> NewServicePage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewWorkPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewAggregatePage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewMenuSheetPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewMenuRankPage(TMasterItemEditor& AEditor);
// Menu categories and complaint kinds, which share their list of work steps.
std::unique_ptr<TMasterItemPage> NewCategoryPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewDiscountPage(TMasterItemEditor& AEditor);
// Staff: ranks, shift details and their groups, attendance details, shift times.
std::unique_ptr<TMasterItemPage> NewStaffRankPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewShiftDetailPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewShiftGroupPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewAttendancePage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewTimeShiftPage(TMasterItemEditor& AEditor);
// The front desk: cash categories, credit cards, text templates, time periods.
std::unique_ptr<TMasterItemPage> NewCashCategoryPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewCreditPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewTemplatePage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewTimePeriodPage(TMasterItemEditor& AEditor);
// The mail client: accounts, filters, folders.
std::unique_ptr<TMasterItemPage> NewMailAccountPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewMailFilterPage(TMasterItemEditor& AEditor);
std::unique_ptr<TMasterItemPage> NewMailFolderPage(TMasterItemEditor& AEditor);

// --- pieces several pages share ---------------------------------------------------------

// A swatch that shows a colour and runs OnPress on a left-button press.
class TMasterItemColorSwatch : public QFrame {
 public:
  using TPressEvent = std::function<void(TMasterItemColorSwatch*)>;

  TMasterItemColorSwatch(QWidget* AParent, const char* AName);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TPressEvent OnPress;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  TColor FColor = clWhite;
};

namespace masteritem {

extern const QString kDigits;

// One unticked line per item, carrying the item's key.
void FillCheckList(QListWidget* AList, const TMasterList& AItems);
// Columns of equal width; the entries flow top to bottom, then into the next column.
void SetCheckListColumns(QListWidget* AList, int AColumns, int AWidth, int AHeight);
bool IsChecked(const QListWidgetItem* AItem);

}  // namespace masteritem

}  // namespace pelok
