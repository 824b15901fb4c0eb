#pragma once
// The one dialog that edits a single master row of any master type: visit reasons, age
// bands, categories with their work steps, discounts, shifts, templates, the mail
// accounts, folders and filters, and every other type by its name only. The page shown
// follows the class of the item through the kind table (ui/common/masterkindtable.h). The dialog
// works on a draft of the item's own class, copies it back on OK and reports through Modified
// whether anything changed; it never writes. The pick lists it offers (services, categories, works,
// accounts, folders, ...) are read again at every refresh.
//
// Calling order: GetMasterItemEditor, SetImageName, SetMasterItem, SetReadOnly, Execute;
// after true the caller saves the item (a new one always, an edited one when Modified).
//
// The controls carry the object names the tests look them up by ("ComboService",
// "CLBoxAggregates", "SheetCategory", ...).

#include <QSet>
#include <memory>
#include <vector>

#include "lib/colors.h"
#include "lib/masteritems.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace pelok {

class TExGrid;
class TImageSelectionList;

class TMasterItemEditor : public TBaseDialog {
 public:
  explicit TMasterItemEditor(QWidget* AParent = nullptr);
  ~TMasterItemEditor() override;

  void CommitTarget() override;

  TMasterItem* MasterItem() const { return FMasterItem; }
  // Replaces the draft by a copy of AValue of its own class and clears Modified; the
  // controls are filled by Execute.
  void SetMasterItem(TMasterItem* AValue);
  TMasterItem* Draft() const { return FDraft.get(); }

  QTabWidget* PageMain() const { return FPageMain; }
  // The work steps of categories and complaint kinds, and the mail folders' pictures.
  TExGrid* WorkGrid() const;
  TImageSelectionList* FolderImages() const;

  // The first twelve custom colours of the colour dialog (0x00BBGGRR).
  static const TColor kCustomColors[12];

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;

 private:
  friend class TMasterItemPage;

  struct TPageEntry {
    TMasterItemClassTest Accepts;
    TMasterItemPage* Page;
  };

  // The page of the first row that accepts AItem; nullptr for the blank page.
  TMasterItemPage* PageOf(const TMasterItem& AItem) const;
  QWidget* AddSheet(const char* AName, const QString& ACaption);
  void ShowSheet(QWidget* ASheet);
  void RefreshMasterItem();
  bool ChooseColor(TColor& AColor);

  TMasterItem* FMasterItem = nullptr;
  std::unique_ptr<TMasterItem> FDraft;
  // One page per page factory of the kind table, in the order of their first rows.
  std::vector<std::unique_ptr<TMasterItemPage>> FPages;
  std::vector<TPageEntry> FPageEntries;
  // The sheets the refresh shows.
  QSet<QWidget*> FShownSheets;

  QLabel* FImageIcon = nullptr;
  QWidget* FPanelMain = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetBlank = nullptr;
};

TMasterItemEditor& GetMasterItemEditor();

// Removes from AList the item keyed AKey and every item below it (by ParentKey, over the
// list itself), so that a category or folder is never offered as its own ancestor. An
// empty key removes nothing.
void RemoveWithDescendants(TMasterList& AList, const QString& AKey);

}  // namespace pelok
