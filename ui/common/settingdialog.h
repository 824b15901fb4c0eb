#pragma once
// The one settings dialog ("環境設定"): a tab page per group of settings, of which each
// caller shows the sections it names. Every showing fills every page's controls from its
// store (the workstation's settings file, the shared settings of the signed-in shop, the
// company row of the shared settings, or a program-wide object such as the point rules);
// OK writes back only the pages of the requested sections, in a fixed order, and of those
// only the keys whose value the user changed since the showing loaded them, and tells the
// main window through the message manager ("Device", "Receipt", or "REQUIRERESTART" when
// the user agrees to restart after a device switch changed). Cancel writes nothing.
//
// A page is a TSettingPage: the dialog calls its load steps in the load order and its save
// in the save order below; a section without a page loads and saves nothing.

#include <QString>
#include <memory>
#include <vector>

#include "lib/money.h"
#include "lib/stringlist.h"
#include "ui/toolkit/basedialog.h"

class QLineEdit;
class QLabel;
class QTabWidget;

namespace pelok {

class TApplicationSetting;
class TCustomIniFile;
class TPelokDatabase;

// Keep the declared order: callers and stored texts name sections by ordinal.
enum TSettingSection : int {
  ssLabelPrint,
  ssDevice,
  ssCTI,
  ssSlipEditor,
  ssMenuSelector,
  ssCustomerViewer,
  ssSummaryMail,
  ssCardReader,
  ssPointSystem,
  ssReceipt,
  ssTargetInput,
  ssScore,
  ssMenuListPrint,
  ssICReader,
  ssGeneral,
  ssExport,
  ssDefalutShop,
  ssCustomerList,
  ssTimeCard,
  ssSearchCustomer,
  ssAttendanceDisplay,
  ssDiscount
};
constexpr int SettingSectionCount = 22;
using TSettingSections = TEnumSet<TSettingSection, SettingSectionCount>;

// The steps of loading, in the order the dialog runs them. Most pages load in one step;
// the slip page loads its next-reservation settings in a later step of their own.
enum TSettingLoadStep : int {
  lsLabelPrint,
  lsDevice,
  lsMenuSelector,
  lsSlipEditor,
  lsDiscount,
  lsSlipNextReserve,
  lsCustomerViewer,
  lsSummaryMail,
  lsCardReader,
  lsReceipt,
  lsPointSystem,
  lsTargetInput,
  lsICReader,
  lsScore,
  lsGeneral,
  lsExport,
  lsCustomerList,
  lsTimeCard,
  lsAttendanceDisplay,
  lsSearchCustomer
};

class TSettingDialog;

// One tab page of the settings dialog.
class TSettingPage {
 public:
  TSettingPage(TSettingDialog& ADialog, TSettingSection ASection, const QString& AName,
               const QString& ACaption);
  virtual ~TSettingPage();
  TSettingPage(const TSettingPage&) = delete;
  TSettingPage& operator=(const TSettingPage&) = delete;

  TSettingSection Section() const { return FSection; }
  // The tab sheet; the dialog's page control owns it.
  QWidget* Sheet() const { return FSheet; }
  const QString& Caption() const { return FCaption; }
  // Whether the tab may show while its section is requested.
  virtual bool CanShow() const { return true; }
  // What a requested page that cannot show says in its place: which switch shows it.
  virtual QString HiddenNote() const { return QString(); }
  // Fills the fixed lists, once.
  virtual void InitControls() {}
  // Fills the controls for one load step of the page.
  virtual void Load(TSettingLoadStep AStep) = 0;
  // Raises when the controls hold what cannot be saved; runs on OK while the section is
  // requested, before any page saves.
  virtual void Check() {}
  // Writes the controls back; runs only while the section is requested.
  virtual void Save() = 0;

 protected:
  TSettingDialog& Dialog() const { return FDialog; }
  bool Requested(TSettingSection ASection) const;
  // The workstation's settings file and the shop's shared settings. A page loads and saves
  // them through its TSettingBindings (ui/common/settingbinding.h), which write only the keys
  // the user changed.
  TCustomIniFile& Local() const;
  TApplicationSetting& Shared() const;
  TPelokDatabase& Database() const;

 private:
  TSettingDialog& FDialog;
  TSettingSection FSection;
  QString FCaption;
  QWidget* FSheet;
};

class TSettingDialog : public TBaseDialog {
  Q_OBJECT

 public:
  explicit TSettingDialog(QWidget* AParent = nullptr);
  ~TSettingDialog() override;

  // Shows the pages of ASections; AParam is a ";"-separated list of words for the pages.
  // True when closed with OK (the pages of ASections were then written).
  bool Execute(TSettingSections ASections, const QString& AParam = QString());

  TSettingSections Sections() const { return FSections; }
  // A different set shows the tabs of its sections (and hides the others) and selects
  // the first; the same set again changes nothing.
  void SetSections(TSettingSections AValue);
  const TStringList& Params() const { return FParams; }
  bool RequireRestart() const { return FRequireRestart; }
  void SetRequireRestart(bool AValue) { FRequireRestart = AValue; }

  QTabWidget* PageMain() const { return FPageMain; }
  // The notes of the requested pages that cannot show; hidden when there are none.
  QLabel* LabelHidden() const { return FLabelHidden; }
  // The page of a section; nullptr when the section has none.
  TSettingPage* Page(TSettingSection ASection) const;

  // Makes AEdit accept the digits 0 to 9 only.
  static void SetDigitsOnly(QLineEdit* AEdit);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  using TBaseDialog::Execute;
  void LoadSettings();
  void SaveSettings();
  void SendSettingChange(const QString& ASection);

  TSettingSections FSections;
  bool FRequireRestart = false;
  TStringList FParams;
  QTabWidget* FPageMain = nullptr;
  QLabel* FLabelHidden = nullptr;
  std::vector<std::unique_ptr<TSettingPage>> FPages;
};

// The program's settings dialog.
TSettingDialog& GetSettingDialog();

}  // namespace pelok
