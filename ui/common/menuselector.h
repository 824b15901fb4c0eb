#pragma once
// The menu selector ("メニューの選択"): the dialog in which the front desk picks the menus of
// a visit from a shop's menu sheet. Menus are browsed by category (a tree per visit kind
// on the left) or, on the second tab, as course menus; a click on a row picks or drops its
// menu, the picked menus stand as buttons in the selection bar (a click there drops one),
// and OK hands them to the caller in the order they were picked.
//
// The picked menus belong to the selector (the loaded sheet and its course list): they are
// valid until the next MenuSheetKey, MenuSheet or Execute, and callers copy them. Loading a
// sheet or the course menus empties the selection first, so nothing the selector shows or
// compares points into menus it has freed.

#include <QString>
#include <memory>
#include <vector>

#include "lib/menus.h"
#include "lib/objectlist.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QMouseEvent;
class QSplitter;
class QTabBar;
class QToolButton;
class QWidget;

namespace pelok {

class TCategoryPanelGroup;
class TExGrid;
class TMenuCategory;
class TMenuCategorySelector;
struct TCellParam;

enum TSelectedMenuPosition : int { smpHide, smpBottom, smpRight };

class TMenuSelector : public TBaseDialog {
  Q_OBJECT

 public:
  explicit TMenuSelector(QWidget* AParent = nullptr);
  // Keeps or forgets the window's place and size, as the settings say.
  ~TMenuSelector() override;

  // Empties the selection, then runs the dialog; true on OK.
  bool Execute() override;

  // The shop whose stock counts are shown; set it before MenuSheetKey.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  const QString& MenuSheetKey() const { return FMenuSheetKey; }
  // Loads the sheet (an unknown or empty key: every menu), its stock and the course menus.
  void SetMenuSheetKey(const QString& AValue);
  // The sheet last loaded; nullptr before the first.
  TMenuSheet* MenuSheet() const { return FMenuSheet.get(); }
  // Shows a copy of ASheet.
  void SetMenuSheet(const TMenuSheet* ASheet);
  // The picked menus in the order picked (borrowed; see above).
  const std::vector<TSaleMenu*>& SelectedMenus() const { return FSelectedMenus; }
  TSelectedMenuPosition SelectedPosition() const { return FSelectedPosition; }
  void SetSelectedPosition(TSelectedMenuPosition AValue);
  const TSaleMenuList& CourseMenus() const { return FCourseMenus; }

  TCategoryPanelGroup* PanelGroupCategory() const { return FPanelGroupCategory; }
  TMenuCategorySelector* CategorySelector() const { return FCategorySelector; }
  TExGrid* GridMenu() const { return FGridMenu; }
  QTabBar* TabsMain() const { return FTabsMain; }
  QWidget* PanelSelectedBase() const { return FPanelSelectedBase; }
  QWidget* PanelSelected() const { return FPanelSelected; }
  QLabel* LabelCategoryName() const { return FLabelCategoryName; }
  QToolButton* ButtonSetting() const { return FButtonSetting; }
  // The selection bar's buttons, in their order.
  std::vector<QToolButton*> SelectedButtons() const;
  const QString& CurrentCategoryKey() const { return FCurrentCategoryKey; }
  TMenuKind CurrentMenuKind() const { return FCurrentMenuKind; }
  int SortCol() const { return FSortCol; }
  bool SortDesc() const { return FSortDesc; }
  // The menu of a grid row; nullptr for the header and empty rows.
  TSaleMenu* RowMenu(int ARow) const;

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  using TBaseDialog::Execute;
  void PlaceWindow();
  void RebuildTabs();
  void TabsMainChange();
  void CategorySelected(const QString& ACategoryKey);
  void BuildMenuGridHeader();
  void FillMenuGrid();
  void FillMenuRow(int ARow, TSaleMenu* AMenu);
  void SortMenus();
  void MenuGridMouseDown(QMouseEvent* AEvent);
  void MenuGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  bool IsSelected(const TSaleMenu* AMenu) const;
  void ToggleMenu(TSaleMenu* AMenu);
  void RebuildSelectedButtons();
  void SelectedButtonClick(TSaleMenu* AMenu);
  void ButtonSettingClick();
  // Drops the selection and the grid's rows before the menus they point to go.
  void ForgetMenus();
  bool OnCourseTab() const;
  int MenuKindImage(TMenuKind AKind) const;

  QString FShopKey;
  QString FMenuSheetKey;
  std::unique_ptr<TMenuSheet> FMenuSheet;
  std::vector<TSaleMenu*> FSelectedMenus;
  TSaleMenuList FCourseMenus;
  TSelectedMenuPosition FSelectedPosition = smpBottom;
  // The category listed; empty for none. Kept by key: a rebuild of the trees frees the
  // categories.
  QString FCurrentCategoryKey;
  TMenuKind FCurrentMenuKind = mkElse;
  bool FUpdatingCategories = false;
  int FSortCol = 0;
  bool FSortDesc = false;
  int FMenuImageIndexs[4] = {-1, -1, -1, -1};
  int FSortImageIndexs[2] = {-1, -1};

  QTabBar* FTabsMain = nullptr;
  QSplitter* FSplitterSelected = nullptr;
  QSplitter* FSplitter1 = nullptr;
  TCategoryPanelGroup* FPanelGroupCategory = nullptr;
  QWidget* FPanelMain = nullptr;
  QWidget* FPanelMenuTool = nullptr;
  QLabel* FLabelCategoryName = nullptr;
  TExGrid* FGridMenu = nullptr;
  QWidget* FPanelSelectedBase = nullptr;
  QLabel* FLabelSelectedCaption = nullptr;
  QWidget* FPanelSelected = nullptr;
  QToolButton* FButtonSetting = nullptr;
  TMenuCategorySelector* FCategorySelector = nullptr;
};

// The program's menu selector.
TMenuSelector& GetMenuSelector();

}  // namespace pelok
