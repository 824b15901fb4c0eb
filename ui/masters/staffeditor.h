#pragma once
// The dialog that edits one staff member: names with their readings, birthday, address and
// contacts, business settings (kind, rank, shop, visit kinds), employment data and the
// introduction shown by the web reservation service. It works on a draft, copies it back
// on OK and reports through Modified whether anything changed; the caller saves.
//
// Calling order: GetStaffEditor, SetStaff, SetReadOnly, (SetInitialPageIndex), Execute.

#include <QList>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/staffs.h"
#include "ui/common/birthdayinput.h"
#include "ui/common/staffeditdialog.h"
#include "ui/masters/contactparts.h"
#include "ui/toolkit/basedialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pelok {

class TKanaEdit;

// A date with a check box beside it: unticked (or a stored value of 100 or less) shows
// "(未取得)"; ticked the date as "yyyy年M月d日".
struct TCheckedDate {
  QCheckBox* Check = nullptr;
  QDateEdit* Edit = nullptr;
  void Load(TDateTime AValue);
  // The date when ticked, else 0.
  TDateTime Value() const;
  void UpdateFormat();
};

class TStaffEditor : public TBaseDialog, public TStaffEditorDialog {
 public:
  // The pages by position.
  enum TPage : int { pgBasic, pgContact, pgBusiness, pgEmployment, pgDetail, pgReserve };

  explicit TStaffEditor(QWidget* AParent = nullptr);
  ~TStaffEditor() override;

  // On OK the staff member takes the draft.
  void CommitTarget() override;

  TStaff* Staff() const { return FStaff; }
  // Keeps AValue as the target, copies it into the draft and clears Modified.
  void SetStaff(TStaff* AValue) override;
  TStaff* Draft() const { return FDraft.get(); }
  int InitialPageIndex() const { return FInitialPageIndex; }
  void SetInitialPageIndex(int AValue) override { FInitialPageIndex = AValue; }

  QTabWidget* PageMain() const { return FPageMain; }
  TContactPage& ContactPage() const { return *FContactPage; }

  // Reads the birthday controls into the draft's birthday (EValidationError for a missing
  // month or day or a year that is no number).
  void ApplyBirthday();
  // "確認": applies the birthday and shows what it means.
  void CheckBirthday();
  void ClearBirthday();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;

 private:
  void CreateBasicPage(QWidget* APage);
  void CreateBusinessPage(QWidget* APage);
  void CreateEmploymentPage(QWidget* APage);
  void CreateDetailPage(QWidget* APage);
  void LoadLists();
  void LoadControls();
  void LoadBirthday();
  TBirthdayControls BirthdayControls() const;
  void NameChange();
  // The caption: the names, or "新しいスタッフ" while both are empty.
  void ShowNameAsTitle(const QString& AFamily, const QString& AFirst);
  void BirthYearCheckClick();
  void StaffKindChange();
  void ShopChange();
  void ServiceItemChange();
  void StatusChange();
  void UpdateDateFormat(QDateEdit* AEdit);
  void RefreshHobbies();
  void AddHobby();
  void DeleteHobby();

  TStaff* FStaff = nullptr;
  std::unique_ptr<TStaff> FDraft;
  int FInitialPageIndex = 0;
  bool FUseJpYear = true;
  bool FIsSameShortName = false;
  QString FShownShopKey;
  TMasterList FServiceList{true};
  TMasterList FRankList{true};
  TMasterList FHobbyList{true};
  TMasterList FSubsidiaryList{true};
  TMasterList FStateList{true};
  TShopList FShopList{true};

  QLabel* FImageIcon = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FPages[6] = {};
  QLabel* FLabelID = nullptr;
  TKanaEdit* FEBoxFamilyName = nullptr;
  TKanaEdit* FEBoxFirstName = nullptr;
  QLineEdit* FEBoxKanaFamilyName = nullptr;
  QLineEdit* FEBoxKanaFirstName = nullptr;
  QButtonGroup* FRadioSexuality = nullptr;
  QCheckBox* FCBoxEnabledBirthYear = nullptr;
  QComboBox* FComboYearType = nullptr;
  QLineEdit* FEBoxBirthYear = nullptr;
  QComboBox* FComboBirthMonth = nullptr;
  QComboBox* FComboBirthDay = nullptr;
  QCheckBox* FCBoxFree = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QPlainTextEdit* FMBoxMemo = nullptr;
  std::unique_ptr<TContactPage> FContactPage;
  QComboBox* FComboStaffKind = nullptr;
  QComboBox* FComboRank = nullptr;
  QLineEdit* FEBoxPost = nullptr;
  QCheckBox* FCBoxStylist = nullptr;
  QListWidget* FCLBoxService = nullptr;
  QComboBox* FComboPrimaryService = nullptr;
  QComboBox* FComboShop = nullptr;
  QListWidget* FCLBoxDisplayShop = nullptr;
  QLineEdit* FEBoxDefaultCapacity = nullptr;
  QComboBox* FComboEmploymentKind = nullptr;
  QDateEdit* FDBoxEntranceDate = nullptr;
  QComboBox* FComboSubsidiary = nullptr;
  QComboBox* FComboEmploymentStatus = nullptr;
  QLabel* FLabelLeaveDate = nullptr;
  QDateEdit* FDBoxLeaveDate = nullptr;
  QCheckBox* FCBoxAttendanceCheckAuto = nullptr;
  TCheckedDate FLicenseDate;
  TCheckedDate FManagementDate;
  QLineEdit* FEBoxMyNumber = nullptr;
  QLineEdit* FEBoxEmploymentInsuranceCode = nullptr;
  QLineEdit* FEBoxEmploymentInsuranceRate = nullptr;
  QComboBox* FComboBlood = nullptr;
  QComboBox* FComboHomeState = nullptr;
  QListWidget* FLBoxHobby = nullptr;
  QPushButton* FButtonAddHobby = nullptr;
  QPushButton* FButtonDelHobby = nullptr;
  QPlainTextEdit* FMBoxComment = nullptr;
};

TStaffEditor& GetStaffEditor();

}  // namespace pelok
