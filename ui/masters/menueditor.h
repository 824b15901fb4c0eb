#pragma once
// The dialog that edits one sale menu: name, category, price with tax type and rate, cost,
// the totals categories and work steps it counts for, payment, receipt and score
// switches, and for retail items usage, supplier, maker, warning count and pack size.
// Technical menus and retail items each have their own page; courses have their own
// editor. The dialog works on a draft and copies it back on OK; Modified says whether
// anything changed. The caller saves.
//
// Calling order: GetMenuEditor, SetSaleMenu, SetReadOnly, Execute.

#include <QLabel>
#include <functional>
#include <memory>

#include "lib/companies.h"
#include "lib/masteritems.h"
#include "lib/menus.h"
#include "lib/stringlist.h"
#include "ui/common/menuediting.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace pelok {

// A label that reports a click (the tax note opens the detail page).
class TClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
};

class TMenuEditor : public TBaseDialog, public TMenuEditing {
 public:
  explicit TMenuEditor(QWidget* AParent = nullptr);
  ~TMenuEditor() override;

  // On OK the menu takes the draft.
  void CommitTarget() override;

  TSaleMenu* SaleMenu() const { return FSaleMenu; }
  // Keeps AValue as the target, copies it into the draft and fills every control.
  void SetSaleMenu(TSaleMenu* AValue) override;
  TSaleMenu* Draft() const { return FDraft.get(); }

  QTabWidget* PageMain() const { return FPageMain; }
  QTabWidget* PageKind() const { return FPageKind; }
  QListWidget* WorkList() const { return FLBoxWorks; }
  QLineEdit* EBoxPrice() const { return FEBoxPrice; }
  // Moves the work line at AFrom to the place of the line at ATo (a drop onto a line).
  void MoveWork(int AFrom, int ATo);

 protected:
  void CreateControls() override;
  void InitControls() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QWidget* CreateBasicPage();
  QWidget* CreateDetailPage();
  void RefreshSaleMenu();
  void UpdateMenuInput();
  void UpdateMenuCaption();
  void CalcMenuPrice();
  void PlacePriceBox();
  int SumAggregates() const;
  void ApplyCategoryService();
  const TMenuCategory* SelectedCategory() const;
  TTaxType SelectedTaxType() const;
  double SelectedRate() const;
  void ComboTaxTypeChange();
  void ComboQuantityKindChange();
  void EBoxQuantityChange();
  void ButtonAddWorkClick();
  void ButtonDelWorkClick();

  TSaleMenu* FSaleMenu = nullptr;
  std::unique_ptr<TSaleMenu> FDraft;
  TMasterList FCategories{true};
  TObjectList<TDealer> FSuppliers{true};
  TObjectList<TDealer> FMakers{true};
  TMasterList FAggregates{true};
  TMasterList FWorks{true};
  TStringList FRates;
  TStringList FCostTypes;
  int FWorkImageIndex = -1;
  bool FFilling = false;

  QLabel* FImageIcon = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetBasic = nullptr;
  QWidget* FSheetDetail = nullptr;
  QComboBox* FComboCategory = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLabel* FLabelPrice = nullptr;
  QLineEdit* FEBoxPrice = nullptr;
  QWidget* FPriceHostBasic = nullptr;
  QWidget* FPriceHostDetail = nullptr;
  TClickableLabel* FLabelTaxInfo = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QTabWidget* FPageKind = nullptr;
  QWidget* FSheetBasicTech = nullptr;
  QWidget* FSheetBasicItem = nullptr;
  QLineEdit* FEBoxMinutes = nullptr;
  QComboBox* FComboCostType = nullptr;
  QWidget* FCostHostTech = nullptr;
  QWidget* FCostHostItem = nullptr;
  QWidget* FPanelCost = nullptr;
  QLabel* FLabelCost = nullptr;
  QLineEdit* FEBoxCost = nullptr;
  QCheckBox* FCBoxManualWorks = nullptr;
  QListWidget* FLBoxWorks = nullptr;
  QPushButton* FButtonAddWork = nullptr;
  QPushButton* FButtonDelWork = nullptr;
  QLineEdit* FEBoxExpire = nullptr;
  QCheckBox* FCBoxUsageSale = nullptr;
  QCheckBox* FCBoxUsageInner = nullptr;
  QComboBox* FComboSupplier = nullptr;
  QComboBox* FComboMaker = nullptr;
  QLineEdit* FEBoxWarningCount = nullptr;
  QGroupBox* FGroupQuantity = nullptr;
  QLineEdit* FEBoxQuantity = nullptr;
  QComboBox* FComboQuantityKind = nullptr;
  QCheckBox* FCBoxShowQuantity = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QComboBox* FComboTaxRate = nullptr;
  QLabel* FLabelPrice2 = nullptr;
  QLineEdit* FEBoxPrice2 = nullptr;
  QLabel* FLabelPriceTax = nullptr;
  QLineEdit* FEBoxPriceTax = nullptr;
  QCheckBox* FCBoxNeedPayment = nullptr;
  QCheckBox* FCBoxPrintable = nullptr;
  QCheckBox* FCBoxIncludeScore = nullptr;
  QCheckBox* FCBoxManageStock = nullptr;
  QCheckBox* FCBoxManualAggregates = nullptr;
  QListWidget* FCLBoxAggregates = nullptr;
};

TMenuEditor& GetMenuEditor();

}  // namespace pelok
