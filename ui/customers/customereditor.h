#pragma once
// The dialog "顧客データ" in which a customer's whole record is edited: names with their
// readings, type, code at this shop, staff, birthday, contacts and address, other
// particulars, introducer, tags, prepayments and balances, family and friends and the
// rich-text memo. It works on a draft and copies it back on OK; the caller saves the
// customer. The payment and relation pages, a mail sent from the dialog and the memo (on
// OK, for a customer that has a key) are written at once.
// Bodies: customereditor.cpp (frame, pages, check, apply), customereditorpages.cpp
// (payments and relations).

#include <QList>
#include <QPointer>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/cashitems.h"
#include "lib/contacts.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "ui/common/birthdayinput.h"
#include "ui/common/customereditdialog.h"
#include "ui/toolkit/basedialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace pelok {

class TBaseObject;
class TCustomer;
class TExGrid;
class TKanaEdit;
class TRichTextEditor;
class TTagPanel;
struct TCellParam;

class TCustomerEditor : public TBaseDialog, public TCustomerEditorDialog {
 public:
  // The pages in order.
  enum TPage : int { pgPersonal, pgContact, pgPayment, pgElse, pgRelation, pgMemo };

  explicit TCustomerEditor(QWidget* AParent = nullptr);
  ~TCustomerEditor() override;

  // On OK the customer takes the draft.
  void CommitTarget() override;
  TCustomer* Customer() const { return FCustomer; }
  // Keeps AValue as the target (not owned) and edits a copy; clears Modified.
  void SetCustomer(TCustomer* AValue) override;
  TCustomer* Draft() const { return FDraft.get(); }

  QTabWidget* PageMain() const { return FPageMain; }
  QWidget* Page(TPage APage) const { return FPages[APage]; }
  bool PageShown(TPage APage) const;
  TKanaEdit* EBoxFamilyName() const { return FEBoxFamilyName; }
  TKanaEdit* EBoxFirstName() const { return FEBoxFirstName; }
  QLineEdit* EBoxKanaFamilyName() const { return FEBoxKanaFamilyName; }
  QLineEdit* EBoxKanaFirstName() const { return FEBoxKanaFirstName; }
  QLineEdit* EBoxCode() const { return FEBoxCode; }
  QComboBox* ComboCustomerType() const { return FComboCustomerType; }
  QComboBox* ComboMainStaff() const { return FComboMainStaff; }
  QComboBox* ComboIntroducedKind() const { return FComboIntroducedKind; }
  QComboBox* ComboIntroducedStaff() const { return FComboIntroducedStaff; }
  QComboBox* ComboYearType() const { return FComboYearType; }
  QLineEdit* EBoxBirthYear() const { return FEBoxBirthYear; }
  QComboBox* ComboBirthMonth() const { return FComboBirthMonth; }
  QComboBox* ComboBirthDay() const { return FComboBirthDay; }
  QCheckBox* CBoxEnabledBirthYear() const { return FCBoxEnabledBirthYear; }
  QGroupBox* GroupSexuality() const { return FGroupSexuality; }
  QLineEdit* EBoxPostNo1() const { return FEBoxPostNo1; }
  QLineEdit* EBoxPostNo2() const { return FEBoxPostNo2; }
  QLineEdit* EBoxAddress1() const { return FEBoxAddress1; }
  QLineEdit* EBoxAddress2() const { return FEBoxAddress2; }
  QComboBox* ComboState() const { return FComboState; }
  TExGrid* GridAccess() const { return FGridAccess; }
  TRichTextEditor* RtfEditor() const { return FRtfEditor; }
  TTagPanel* TagPanel() const { return FTagPanel; }
  QPushButton* ButtonSetting() const { return FButtonSetting; }
  QPushButton* ButtonSendMail() const { return FButtonSendMail; }
  // The payment and relation pages.
  TExGrid* PayGrid() const { return FPayGrid; }
  QToolButton* ButtonAddReserve() const { return FButtonAddReserve; }
  QToolButton* ButtonPayBalance() const { return FButtonPayBalance; }
  TExGrid* RelationGrid() const { return FRelationGrid; }
  QToolButton* ButtonAddRelation() const { return FButtonAddRelation; }
  QToolButton* ButtonEditRelation() const { return FButtonEditRelation; }
  QToolButton* ButtonDelRelation() const { return FButtonDelRelation; }

  // The command entry of the staff combos.
  static QString BrowseStaffKey() { return QStringLiteral("BROWSESTAFF"); }

  // Handlers (public for the tests, which drive them as a user would).
  void ReadBirthday();
  TBirthdayControls BirthdayControls() const;
  void CheckBirthday();
  void ClearBirthday();
  void PostNoToAddress();
  void AddressToPostNo();
  void AddContact(TContactKind AKind);
  void EditContact();
  void DeleteContact();
  void SendMailTo(const QString& AAddress);
  void SendMailClick();
  void AddHobby();
  void DeleteHobby();
  void SearchIntroducer();
  void AddTag();
  void SettingClick();
  void AddReserve();
  void PayBalance();
  void AddRelation();
  void EditRelation();
  void DeleteRelation();
  void RefreshPayments();
  void RefreshRelations();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void CreatePersonalPage();
  void CreateContactPage();
  void CreateElsePage();
  void CreatePaymentPage();
  void CreateRelationPage();
  void LoadLists();
  void RefreshControls();
  void RebuildStaffList();
  void StaffComboActivated(QComboBox* ACombo, int AIndex);
  void SelectStaffInCombo(QComboBox* ACombo, const QString& AStaffKey);
  void CustomerTypeChanged();
  void BirthYearCheckClick();
  void UpdateGeneration();
  void RefreshPhoto();
  void UpdateCaption();
  void RefreshContacts();
  void BuildMailMenu();
  void RefreshHobbies();
  void RefreshIntroduced();
  void IntroducedKindChanged();
  void ShowPostNoResults(const QList<TPostNoParam>& AResults, bool AWithPostNo);
  void ApplyPostNoResult(const TPostNoParam& AResult, bool AWithPostNo);
  void LoadMemo();
  // The workstation's shop entry of the draft; null when it has none.
  TCustomerShopParam* OwnShopParam() const;
  // The customer selector's shop from the local setting CustomerSearch/ShopType.
  QString SearchShopKey() const;
  void UpdateRelationButtons();
  void PayGridCellParam(int ACol, int ARow, TCellParam& AParam);
  void RelationGridCellParam(int ACol, int ARow, TCellParam& AParam);
  QString OwnShopKey() const;

  TCustomer* FCustomer = nullptr;
  std::unique_ptr<TCustomer> FDraft;
  TMasterList FAreaList;
  TMasterList FAccessList;
  TMasterList FGenerationList;
  TMasterList FJobList;
  TMasterList FReasonList;
  TMasterList FHobbyList;
  TMasterList FCustomerRankList;
  TMasterList FMemberTypeList;
  TMasterList FStateList;
  TShopList FShopList;
  TStaffList FStaffList;
  QList<TPostNoParam> FPostNoResults;
  std::unique_ptr<TBaseObject> FBrowseStaffCommand;
  bool FUseJpYear = true;
  bool FPaymentAllowed = false;
  // The line of each staff combo before the command entry was chosen.
  int FLastStaffIndex[2] = {0, 0};

  QTabWidget* FPageMain = nullptr;
  QWidget* FPages[6] = {};
  QLabel* FImageDefaultPhoto = nullptr;
  QLineEdit* FEBoxCode = nullptr;
  TKanaEdit* FEBoxFamilyName = nullptr;
  TKanaEdit* FEBoxFirstName = nullptr;
  QLineEdit* FEBoxKanaFamilyName = nullptr;
  QLineEdit* FEBoxKanaFirstName = nullptr;
  QGroupBox* FGroupSexuality = nullptr;
  QButtonGroup* FSexuality = nullptr;
  QComboBox* FComboCustomerType = nullptr;
  QComboBox* FComboMemberType = nullptr;
  QComboBox* FComboRank = nullptr;
  QComboBox* FComboMainStaff = nullptr;
  QList<QWidget*> FFreeDisabled;
  QGroupBox* FGroupBirthday = nullptr;
  QComboBox* FComboYearType = nullptr;
  QLineEdit* FEBoxBirthYear = nullptr;
  QComboBox* FComboBirthMonth = nullptr;
  QComboBox* FComboBirthDay = nullptr;
  QCheckBox* FCBoxEnabledBirthYear = nullptr;
  QComboBox* FComboGeneration = nullptr;

  TExGrid* FGridAccess = nullptr;
  QLineEdit* FEBoxPostNo1 = nullptr;
  QLineEdit* FEBoxPostNo2 = nullptr;
  QLineEdit* FEBoxAddress1 = nullptr;
  QLineEdit* FEBoxAddress2 = nullptr;
  QComboBox* FComboState = nullptr;
  QComboBox* FComboAddressPermission = nullptr;
  QComboBox* FComboAddressStatus = nullptr;
  QLabel* FLabelArea = nullptr;
  QLabel* FLabelAccess = nullptr;
  QComboBox* FComboArea = nullptr;
  QComboBox* FComboAccess = nullptr;
  QMenu* FPopupPostNo = nullptr;

  QComboBox* FComboJob = nullptr;
  QComboBox* FComboReason = nullptr;
  QComboBox* FComboHomeState = nullptr;
  QComboBox* FComboBlood = nullptr;
  QComboBox* FComboMarriageState = nullptr;
  QListWidget* FLBoxHobby = nullptr;
  QComboBox* FComboIntroducedKind = nullptr;
  QComboBox* FComboIntroducedRelation = nullptr;
  QComboBox* FComboIntroducedStaff = nullptr;
  QComboBox* FComboIntroducedShop = nullptr;
  QPushButton* FButtonIntroducedCustomer = nullptr;
  TTagPanel* FTagPanel = nullptr;

  TRichTextEditor* FRtfEditor = nullptr;
  QPushButton* FButtonSetting = nullptr;
  QPushButton* FButtonSendMail = nullptr;
  QMenu* FPopupMail = nullptr;

  TExGrid* FPayGrid = nullptr;
  QToolButton* FButtonAddReserve = nullptr;
  QToolButton* FButtonPayBalance = nullptr;
  TExGrid* FRelationGrid = nullptr;
  QToolButton* FButtonAddRelation = nullptr;
  QToolButton* FButtonEditRelation = nullptr;
  QToolButton* FButtonDelRelation = nullptr;
  QWidget* FPaymentBar = nullptr;
  QWidget* FRelationBar = nullptr;
  // The payments the grid shows.
  TObjectList<TPayment> FPayments;
};

TCustomerEditor& GetCustomerEditor();

}  // namespace pelok
