/*
 * Declares a search dialog built around one value, FSearchOption, and the Qt controls that present
 * it. An option enters through SetSearchOption and is read back through SearchOption(). Between
 * those calls the state is spread over the option, the controls and the pick lists, all held by
 * the same object. The protected overrides plug the dialog into the life cycle that TBaseDialog
 * defines, while the private methods keep dependent controls in step with each other. Control
 * pointers start out null, so they are usable only after the controls have been created.
 */
#pragma once
// The dialog "顧客検索" in which the user states the conditions of a customer search. It
// edits its own copy of a TCustomerSearchOption: the caller hands it an option
// (SetSearchOption), runs Execute and, on OK, copies SearchOption() back and composes the
// statement. Besides the pick lists it reads nothing. The menu criterion lists one line per
// stored key, so that deleting a line deletes its own key even when the key's master is
// gone; "指定しない" takes the visit and the summary out of the search, so both groups are
// off then.

#include <QList>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/masteritems.h"
#include "lib/menus.h"
#include "lib/searchoptions.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/toolkit/basedialog.h"

// Forward declarations are enough for the controls because the class holds them only as pointers.
// The option and the lists are members by value, so their full types have to come from the
// includes above.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace pelok {

// There is no Q_OBJECT in this class, so it can't declare signals of its own, and qobject_cast
// can't single it out. Handlers such as RadioVisitClick are plain members, to be connected by
// function pointer or lambda rather than by the SLOT string form.
class TCustomerSearchDlg : public TBaseDialog {
 public:
  explicit TCustomerSearchDlg(QWidget* AParent = nullptr);
  ~TCustomerSearchDlg() override;

  void SetSearchOption(const TCustomerSearchOption& AOption);
  // Returns a reference to the dialog's own member, not a snapshot. A caller that needs the
  // conditions after the dialog is reused or destroyed has to copy them.
  const TCustomerSearchOption& SearchOption() const { return FSearchOption; }

  // The period menu's commands: above 999 a year, else the last N months up to today.
  void ApplyVisitPeriod(int AValue);
  QMenu* PopupVisitTool() const { return FPopupVisitTool; }

  // The accessors from here on hand out the live controls without giving up ownership. A change
  // made through them goes straight to the control, and any signal connected to it fires as usual.
  QComboBox* ComboShop() const { return FComboShop; }
  QComboBox* ComboSexuality() const { return FComboSexuality; }
  QComboBox* ComboAgeType() const { return FComboAgeType; }
  QComboBox* ComboGeneration() const { return FComboGeneration; }
  QLineEdit* EBoxStartAge() const { return FEBoxStartAge; }
  QLineEdit* EBoxEndAge() const { return FEBoxEndAge; }
  QComboBox* ComboAgeTemplateType() const { return FComboAgeTemplateType; }
  QComboBox* ComboBirthdayType() const { return FComboBirthdayType; }
  QDateEdit* DBoxBirthdayStart() const { return FDBoxBirthdayStart; }
  QDateEdit* DBoxBirthdayEnd() const { return FDBoxBirthdayEnd; }
  QComboBox* ComboBirthMonth() const { return FComboBirthMonth; }
  QComboBox* ComboJob() const { return FComboJob; }
  QComboBox* ComboReason() const { return FComboReason; }
  QComboBox* ComboArea() const { return FComboArea; }
  QComboBox* ComboMemberType() const { return FComboMemberType; }
  QComboBox* ComboRank() const { return FComboRank; }
  QComboBox* ComboAccess() const { return FComboAccess; }
  QRadioButton* RadioVisitDisabled() const { return FRadioVisitDisabled; }
  QRadioButton* RadioVisitNormal() const { return FRadioVisitNormal; }
  QRadioButton* RadioVisitLast() const { return FRadioVisitLast; }
  QRadioButton* RadioReserve() const { return FRadioReserve; }
  QGroupBox* GroupVisit() const { return FGroupVisit; }
  QDateEdit* DBoxVisitStart() const { return FDBoxVisitStart; }
  QDateEdit* DBoxVisitEnd() const { return FDBoxVisitEnd; }
  QToolButton* ButtonVisitTool() const { return FButtonVisitTool; }
  QComboBox* ComboVisitShop() const { return FComboVisitShop; }
  QComboBox* ComboVisitStaff() const { return FComboVisitStaff; }
  QComboBox* ComboVisitStaffType() const { return FComboVisitStaffType; }
  QCheckBox* CBoxVisitNew() const { return FCBoxVisitNew; }
  QCheckBox* CBoxVisitReturn() const { return FCBoxVisitReturn; }
  QCheckBox* CBoxVisitFixed() const { return FCBoxVisitFixed; }
  QCheckBox* CBoxVisitFree() const { return FCBoxVisitFree; }
  QCheckBox* CBoxVisitTech() const { return FCBoxVisitTech; }
  QCheckBox* CBoxVisitItem() const { return FCBoxVisitItem; }
  QComboBox* ComboMenuType() const { return FComboMenuType; }
  QListWidget* LBoxMenu() const { return FLBoxMenu; }
  QPushButton* ButtonAddMenu() const { return FButtonAddMenu; }
  QPushButton* ButtonDelMenu() const { return FButtonDelMenu; }
  QGroupBox* GroupSummary() const { return FGroupSummary; }
  QComboBox* ComboTermType() const { return FComboTermType; }
  QLineEdit* EBoxCountMin() const { return FEBoxCountMin; }
  QLineEdit* EBoxCountMax() const { return FEBoxCountMax; }
  QComboBox* ComboSalesType() const { return FComboSalesType; }
  QLineEdit* EBoxSalesMin() const { return FEBoxSalesMin; }
  QLineEdit* EBoxSalesMax() const { return FEBoxSalesMax; }

  // Neither handler takes an argument, so what to add or delete has to come from the dialog's own
  // state.
  void ButtonAddMenuClick();
  void ButtonDelMenuClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  // Ages, counts and sales limits are typed into line edits, so they arrive as text that may be
  // empty or not a number.
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void ShowOption();
  void ShowVisitOption();
  void RadioVisitClick();
  void RebuildVisitStaffs();
  // AByUser tells a change made by the user from a call made while the dialog is being filled, so
  // each caller has to pass the value that fits its case.
  void ComboAgeTypeChange(bool AByUser);
  void ComboBirthdayTypeChange(bool AByUser);
  void RefreshMenuList();
  // The key list of the current menu type; nullptr for "全てのメニュー".
  TStringList* CurrentMenuKeys();
  TVisitSearchType ChosenVisitType() const;

  // Declared ahead of the pick lists, so it is constructed before them and destroyed after them.
  TCustomerSearchOption FSearchOption;
  // These lists are destroyed before the base class destructor runs, and Qt deletes child widgets
  // in that later step. Controls parented to the dialog therefore outlive the lists for a moment
  // and must not reach into them while being torn down.
  TShopList FShops{true};
  TStaffList FStaffs{true};
  TMasterList FJobs{true};
  TMasterList FAccesses{true};
  TMasterList FRanks{true};
  TMasterList FMemberTypes{true};
  TMasterList FAreas{true};
  TMasterList FReasons{true};
  TMasterList FGenerations{true};
  TMasterList FAggregateCategories{true};
  TMasterList FCategories{true};
  TMenuSheetList FMenuSheets{true};

  QComboBox* FComboShop = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QComboBox* FComboSexuality = nullptr;
  QComboBox* FComboAgeType = nullptr;
  QComboBox* FComboGeneration = nullptr;
  QLineEdit* FEBoxStartAge = nullptr;
  QLabel* FLabelAgeTo = nullptr;
  QLineEdit* FEBoxEndAge = nullptr;
  QComboBox* FComboAgeTemplateType = nullptr;
  QComboBox* FComboBirthdayType = nullptr;
  // A QDateEdit always holds some date and has no empty state, so "no birthday condition" can't be
  // read from these two fields and has to be expressed elsewhere, as by the type combo.
  QDateEdit* FDBoxBirthdayStart = nullptr;
  QLabel* FLabelBirthdayTo = nullptr;
  QDateEdit* FDBoxBirthdayEnd = nullptr;
  QComboBox* FComboBirthMonth = nullptr;
  QComboBox* FComboJob = nullptr;
  QComboBox* FComboReason = nullptr;
  QComboBox* FComboArea = nullptr;
  QComboBox* FComboMemberType = nullptr;
  QComboBox* FComboRank = nullptr;
  QComboBox* FComboAccess = nullptr;
  QWidget* FPanelVisitType = nullptr;
  // Qt makes radio buttons exclude each other among siblings of one parent, unless a QButtonGroup
  // is used. Moving one of these four to another parent would allow two to be checked at once.
  QRadioButton* FRadioVisitDisabled = nullptr;
  QRadioButton* FRadioVisitNormal = nullptr;
  QRadioButton* FRadioVisitLast = nullptr;
  QRadioButton* FRadioReserve = nullptr;
  // Disabling a QGroupBox also disables the controls inside it, so one call can switch off the
  // whole visit block; the same holds for FGroupSummary.
  QGroupBox* FGroupVisit = nullptr;
  QDateEdit* FDBoxVisitStart = nullptr;
  QDateEdit* FDBoxVisitEnd = nullptr;
  QToolButton* FButtonVisitTool = nullptr;
  QMenu* FPopupVisitTool = nullptr;
  QComboBox* FComboVisitShop = nullptr;
  QComboBox* FComboVisitStaff = nullptr;
  QComboBox* FComboVisitStaffType = nullptr;
  QCheckBox* FCBoxVisitNew = nullptr;
  QCheckBox* FCBoxVisitReturn = nullptr;
  QCheckBox* FCBoxVisitFixed = nullptr;
  QCheckBox* FCBoxVisitFree = nullptr;
  QCheckBox* FCBoxVisitTech = nullptr;
  QCheckBox* FCBoxVisitItem = nullptr;
  QComboBox* FComboMenuType = nullptr;
  QListWidget* FLBoxMenu = nullptr;
  QPushButton* FButtonAddMenu = nullptr;
  QPushButton* FButtonDelMenu = nullptr;
  QGroupBox* FGroupSummary = nullptr;
  QComboBox* FComboTermType = nullptr;
  QLineEdit* FEBoxCountMin = nullptr;
  QLineEdit* FEBoxCountMax = nullptr;
  QComboBox* FComboSalesType = nullptr;
  QLineEdit* FEBoxSalesMin = nullptr;
  QLineEdit* FEBoxSalesMax = nullptr;
};

// Returns a reference, so the caller doesn't own the dialog and must not delete it. Call
// SetSearchOption before each run, since a dialog used before still holds its earlier option.
TCustomerSearchDlg& GetCustomerSearchDlg();

}  // namespace pelok
