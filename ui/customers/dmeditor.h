#pragma once
// The editor of one direct-mail campaign: its basic data with a summary of the customers'
// states, the list of its customers with the state of each (chosen, refused, without a
// usable contact, sent, failed), and the three ways of reaching them: address labels for
// postcards, a call list printed or exported for the telephone, and mails sent through one
// of the shop's mail accounts. The editor works on a draft of the caller's campaign; the
// caller stores the campaign after OK. Labels printed and mails sent (and stored) stay
// done even when the editor is then cancelled.
//
// The editor can be locked by a user name and a password kept in the company row of the
// shared settings (section DirectMail); each must match exactly.

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

#include "lib/directmails.h"
#include "lib/objectlist.h"
#include "ui/common/directmailediting.h"
#include "ui/toolkit/basedialog.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace pelok {

class TBusinessActivityStateEditor;
class TCustomer;
class TExGrid;
class TMailAccount;
class TMasterItem;
class TStaff;

// The tags of the selection menu's items.
enum TDMSelectTag : int {
  dstSelectAll = 0,
  dstUnselectAll = 1,
  dstReselectSent = 2,
  dstSelectDeny = 3,
  dstSelectDisabled = 4,
  dstSelectAbove = 5,
  dstUnselectAbove = 6,
  dstSelectBelow = 7,
  dstUnselectBelow = 8
};

class TDMEditor : public TBaseDialog, public TDirectMailEditing {
 public:
  explicit TDMEditor(QWidget* AParent = nullptr);
  ~TDMEditor() override;

  // The lock first; then the dialog. On OK the campaign takes the draft.
  bool Execute() override;
  // Keeps AValue as the target and edits a copy; the customers are loaded again.
  void SetDirectMail(TDirectMail* AValue) override;

  TDirectMail& Draft() const { return *FDraft; }
  const TObjectList<TCustomer>& Customers() const { return *FCustomers; }
  bool CustomerLoaded() const { return FCustomerLoaded; }
  int SelectedCount() const { return FSelectedCount; }

  // Writes the controls into the draft (the grid's states too once the customers are
  // loaded); Modified tells whether the draft differs from the campaign.
  void ApplyControls();
  // The grid's rows take their states from the draft.
  void LoadCustomerStates();
  // The selection menu's command of ATag (TDMSelectTag).
  void SelectCustomers(int ATag);
  // Toggles the chosen state of the grid row (not selected and selected only).
  void ToggleRow(int ARow);
  // Sends the mail to every selected customer with an allowed address; the number of
  // customers handled.
  int SendMails();
  // The labels on the printer chosen before; the number printed. Refuses a sheet layout
  // that cannot hold a label, naming its key, before the job starts.
  int PrintLabels();
  // The chosen customers as CSV into AFileName; the number written. Raises
  // EInOutError "ファイルの保存に失敗しました" with the file name when it cannot be written.
  int ExportCustomers(const QString& AFileName);
  // The chosen customers' list on the printer chosen before; the number of pages.
  int PrintCustomerList();
  // The proposed name of the CSV file: the campaign's name and "の顧客リスト.csv", without
  // what a file name cannot hold.
  QString ExportFileName() const;

  // The button handlers as the user reaches them.
  void ButtonLabelPrintClick();
  void ButtonLabelSettingClick();
  void ButtonSendMailClick();
  void ExportClick();
  void PrintListClick();
  void TemplateSelectClick();
  void TemplateSaveClick();
  void InsertPlaceholder(const QString& AWord);

  QTabWidget* Pages() const { return FPages; }
  QWidget* PageBasic() const { return FPageBasic; }
  QWidget* PageCustomers() const { return FPageCustomers; }
  QWidget* PageMail() const { return FPageMail; }
  QComboBox* ComboKind() const { return FComboKind; }
  QComboBox* ComboCategory() const { return FComboCategory; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QLineEdit* EBoxName() const { return FEBoxName; }
  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QLineEdit* EBoxPurpose() const { return FEBoxPurpose; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  TBusinessActivityStateEditor* StateEditor() const { return FStateEditor; }
  TExGrid* SummaryGrid() const { return FSummaryGrid; }
  TExGrid* CustomerGrid() const { return FCustomerGrid; }
  QLabel* LabelSelectInfo() const { return FLabelSelectInfo; }
  QProgressBar* ProgressBar() const { return FProgressBar; }
  QToolButton* ButtonLabelPrint() const { return FButtonLabelPrint; }
  QToolButton* ButtonLabelSetting() const { return FButtonLabelSetting; }
  QToolButton* ButtonEditMail() const { return FButtonEditMail; }
  QToolButton* ButtonSendMail() const { return FButtonSendMail; }
  QToolButton* ButtonSelect() const { return FButtonSelect; }
  QMenu* PopupSelect() const { return FPopupSelect; }
  QAction* ReselectAction() const { return FReselectAction; }
  QLineEdit* EBoxSubject() const { return FEBoxSubject; }
  QPlainTextEdit* MemoBody() const { return FMemoBody; }
  QComboBox* ComboAccount() const { return FComboAccount; }
  QMenu* PopupPlaceholder() const { return FPopupPlaceholder; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  class TRun;

  // Whether the editor opens: the lock of the company's settings, asked when a user name
  // is set there.
  bool CheckAccess();
  void ShowDirectMail();
  void ApplyKindVisibility();
  void RefreshSummary();
  void RefreshCustomers();
  void RefreshCustomerGrid();
  void UpdateSelectedInfo();
  void StoreCustomerStates();
  void PageChanged(int AIndex);
  TContactKind CurrentKind() const;
  TMailAccount* CurrentAccount() const;
  // The loaded customer of a grid row; nullptr for a row without one.
  TCustomer* RowCustomer(int ARow) const;
  TDirectMailState RowState(int ARow) const;
  void SetRowState(int ARow, TDirectMailState AState);
  // The loaded customer of a key; nullptr when it was not loaded.
  TCustomer* FindCustomer(const QString& AKey) const;
  // Moves a campaign still being planned or prepared to running.
  void MarkRunning();
  // Moves the bar to AProgress and lets the bar and the screen be painted without taking
  // the user's input, so that no second click starts the same run inside the first.
  void KeepPainted(int AProgress);

  TDirectMail* FDirectMail = nullptr;
  std::unique_ptr<TDirectMail> FDraft;
  bool FCustomerLoaded = false;
  bool FGridBuilt = false;
  bool FRunning = false;
  int FSelectedCount = 0;
  std::unique_ptr<TObjectList<TCustomer>> FCustomers;
  // The loaded customers by key.
  QHash<QString, TCustomer*> FCustomerIndex;
  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  std::unique_ptr<TObjectList<TMasterItem>> FCategories;
  std::unique_ptr<TObjectList<TMasterItem>> FMailAccounts;
  // The grid's row states, one per data row (none for an empty row).
  QList<TDirectMailState> FRowStates;
  QPointer<QWidget> FEditingControl;

  QTabWidget* FPages = nullptr;
  QWidget* FPageBasic = nullptr;
  QWidget* FPageCustomers = nullptr;
  QWidget* FPageMail = nullptr;
  QComboBox* FComboKind = nullptr;
  QComboBox* FComboCategory = nullptr;
  QComboBox* FComboStaff = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QLineEdit* FEBoxPurpose = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  TBusinessActivityStateEditor* FStateEditor = nullptr;
  TExGrid* FSummaryGrid = nullptr;
  TExGrid* FCustomerGrid = nullptr;
  QLabel* FLabelSelectInfo = nullptr;
  QProgressBar* FProgressBar = nullptr;
  QToolButton* FButtonLabelPrint = nullptr;
  QToolButton* FButtonLabelSetting = nullptr;
  QToolButton* FButtonEditMail = nullptr;
  QToolButton* FButtonSendMail = nullptr;
  QToolButton* FButtonSelect = nullptr;
  QToolButton* FButtonMore = nullptr;
  QMenu* FPopupSelect = nullptr;
  QAction* FReselectAction = nullptr;
  QMenu* FPopupMore = nullptr;
  QLineEdit* FEBoxSubject = nullptr;
  QPlainTextEdit* FMemoBody = nullptr;
  QComboBox* FComboAccount = nullptr;
  QToolButton* FButtonTemplate = nullptr;
  QToolButton* FButtonPlaceholder = nullptr;
  QMenu* FPopupPlaceholder = nullptr;
};

TDMEditor& GetDMEditor();

}  // namespace pelok
