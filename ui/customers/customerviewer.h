#pragma once
// The customer card: a narrow tool window with one customer's identity, contacts,
// introducer, web reservation code, prepayment and unpaid balance, point balance and four
// tabs (visit history, visit summary, further information, direct mails). Its menu edits
// the customer, writes a mail, opens a slip for a visit, takes a reservation deposit,
// rebuilds the summary and issues a web reservation code; the history's own menu opens,
// edits or cancels slips.
//
// The program shows one shared card (SharedCustomerCard in ui/common/customercard.h) that
// follows the customer messages while it is visible; dialogs embed cards of their own that
// take no message. The editors it runs come by class name through the dialog registry
// (ui/common/namededitors.h); an action whose editor is not registered stays disabled.
//
// Bodies: customerviewer.cpp (card, menu), customerviewertabs.cpp (history, summary, DM).

#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

#include "databases/settings/customerviewersettings.h"
#include "lib/customers.h"
#include "lib/masteritems.h"
#include "ui/common/customercard.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace pelok {

class TExGrid;
class TStringList;
class TTagPanel;
class TTextViewer;
struct TCellParam;

// Markers of a history row (a set).
enum THistoryMarker : int {
  hmLoadMore = 1,
  hmHeader = 2,
  hmStaff = 4,
  hmTech = 8,
  hmItem = 16,
  hmShop = 32,
  hmClaim = 64,
  hmMemo = 128,
  hmReserve = 256
};

class TCustomerViewerWidget : public TCustomerCardWidget {
 public:
  explicit TCustomerViewerWidget(QWidget* AParent = nullptr);
  ~TCustomerViewerWidget() override;

  // --- the card interface ---
  QString ShopKey() const override { return FShopKey; }
  void SetShopKey(const QString& AValue) override { FShopKey = AValue; }
  QString CustomerKey() const override { return FCustomerKey; }
  // Unless the key is the shown one and no forced reload is pending: stores the key and
  // shows the customer when it exists (a missing one leaves the card as it was).
  void SetCustomerKey(const QString& AValue) override;
  bool IgnoreMessage() const override { return !AcceptMessage(); }
  void SetIgnoreMessage(bool AValue) override { SetAcceptMessage(!AValue); }
  bool EnabledToolButton() const override { return FEnabledToolButton; }
  // Once cleared it stays cleared.
  void SetEnabledToolButton(bool AValue) override;

  // Clears the card; with a customer, shows a copy of it.
  void SetCustomer(const TCustomer* ACustomer);
  const TCustomer& Customer() const { return *FCustomer; }
  void Clear();
  // What only a customer who is no free one shows: the tabs and the lines about visits,
  // money, the introducer and the web registration, cleared and hidden.
  void ClearDetails();
  void ShowCustomer();

  // --- loaders ---
  void LoadPayments();
  void LoadPoint();
  // The first page from offset 0 replaces the history; a later one appends.
  void LoadHistory(int AOffset);
  void LoadSummary();
  void LoadDMList();

  // --- menu handlers ---
  void EditCustomerClick();
  void CreateMailClick(const QString& AAddress);
  void VisitClick();
  void DepositClick();
  void ResetSummaryClick();
  void IssueRegisterCodeClick();
  void IntroduceClick();
  // A click on a history cell: load more, the memo pop-up or the history menu.
  void HistoryGridClick(int ACol, int ARow);
  void HistoryDetailClick();
  void HistoryEditClick();
  void HistoryCancelClick();

  // --- parts, for the screens that place the card and for tests ---
  QLabel* LabelID() const { return FLabelID; }
  QLabel* LabelShop() const { return FLabelShop; }
  QLabel* LabelKana() const { return FLabelKana; }
  QLabel* LabelName() const { return FLabelName; }
  QLabel* LabelContact() const { return FLabelContact; }
  QLabel* LabelSexuality() const { return FLabelSexuality; }
  QLabel* LabelAge() const { return FLabelAge; }
  QLabel* LabelLastDate() const { return FLabelLastDate; }
  QLabel* LabelLastStaff() const { return FLabelLastStaff; }
  QLabel* LabelPaymentBefore() const { return FLabelPaymentBefore; }
  QLabel* LabelPaymentAfter() const { return FLabelPaymentAfter; }
  QLabel* LabelPoint() const { return FLabelPoint; }
  QLabel* LabelIntroduce() const { return FLabelIntroduce; }
  QLabel* LabelVeskRegisterCode() const { return FLabelVeskRegisterCode; }
  QLabel* LabelSummary() const { return FLabelSummary; }
  QPushButton* ButtonUpdateSummary() const { return FButtonUpdateSummary; }
  QToolButton* ButtonMenu() const { return FButtonMenu; }
  QTabWidget* Tabs() const { return FTabs; }
  TExGrid* HistoryGrid() const { return FHistoryGrid; }
  TExGrid* DataGrid() const { return FDataGrid; }
  TExGrid* InfoGrid() const { return FInfoGrid; }
  TExGrid* DMGrid() const { return FDMGrid; }
  QPlainTextEdit* MemoBox() const { return FMemoBox; }
  QMenu* PopupTool() const { return FPopupTool; }
  QMenu* PopupHistory() const { return FPopupHistory; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionMail() const { return FActionMail; }
  QAction* ActionVisit() const { return FActionVisit; }
  QAction* ActionDeposit() const { return FActionDeposit; }
  QAction* ActionResetSummary() const { return FActionResetSummary; }
  QAction* ActionRegisterCode() const { return FActionRegisterCode; }
  QAction* ActionSetting() const { return FActionSetting; }
  QAction* ActionHistoryDetail() const { return FActionHistoryDetail; }
  QAction* ActionHistoryEdit() const { return FActionHistoryEdit; }
  QAction* ActionHistoryCancel() const { return FActionHistoryCancel; }
  // The introducer's card, once made.
  TCustomerViewerWidget* SubViewer() const { return FSubViewer; }
  TTextViewer* MemoViewer() const { return FMemoViewer; }
  // The slip key the history menu acts on.
  const QString& HistorySlipKey() const { return FHistorySlipKey; }
  // The hint of the history cell at a point of the grid's viewport: its text, a menu's
  // price on a line of its own; empty outside the rows below the first.
  QString HistoryHint(const QPoint& APos) const;
  // The markers of a history row (0 outside the rows).
  int HistoryMarkers(int ARow) const;

 protected:
  void FormCreate() override;
  void hideEvent(QHideEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  struct THistoryRow {
    int Markers = 0;
    QString SlipKey;
    TDate Date = 0;
    int NextOffset = 0;
  };

  void CreateControls();
  void FitTextColumns();
  void ReceiveCustomerMessage(const TCustomerMessageData& AMessage);
  // Enables the menu entries whose editor is registered; the registration code's entry
  // shows with the web reservation service.
  void UpdateActions(bool AVeskEnabled);
  // The web reservation service is on in the shared settings (a database read; false
  // without them).
  bool VeskEnabled() const;
  void BuildMailMenu();
  void ShowInformationTab();
  void ShowIntroducer();
  void ShowRegisterCode(bool AVeskEnabled);
  QString ShopName(const QString& AKey);
  QString StaffName(const QString& AKey);
  QString MasterName(const QString& AKey);
  // The card's settings: those read once for the showing under way, else from the settings
  // file.
  TCustomerViewerSettings Settings() const;
  // The history's tax type as 1 (without tax) or 2 (with tax).
  int TaxTypeSetting() const;
  int ImageIndex(const char* AName) const;
  // The photo of a customer without one.
  const QPixmap& BlankPhoto();
  // Appends a history row; its index.
  int AddHistoryRow(const QString& AIcon, const QString& AText, int AMarkers,
                    const QString& ASlipKey, TDate ADate);
  void HistoryCellParam(int ACol, int ARow, TCellParam& AParam) const;
  void DMCellParam(int ACol, int ARow, TCellParam& AParam) const;

  std::unique_ptr<TCustomer> FCustomer;
  QString FCustomerKey;
  QString FShopKey;
  bool FForceLoad = false;
  bool FEnabledToolButton = true;
  QHash<QString, QString> FMasterNames;
  QHash<QString, QString> FShopNames;
  QHash<QString, QString> FStaffNames;
  TMasterList FServices{true};
  std::vector<THistoryRow> FHistoryRows;
  // The row of the visit written last (the next later visit of the one written now): its
  // header gets the days between the two; -1 none. Per card.
  int FPreviousVisitRow = -1;
  QString FHistorySlipKey;
  // The card's settings while a showing runs; null otherwise.
  const TCustomerViewerSettings* FShowingSettings = nullptr;
  QColor FClaimTextColor;
  QColor FReserveTextColor;
  QPixmap FBlankPhoto;
  std::vector<int> FDMRowKinds;  // per DM row: 1 the header row, 0 the name row

  QLabel* FPhoto;
  QLabel* FLabelID;
  QLabel* FLabelShop;
  QLabel* FLabelKana;
  QLabel* FLabelName;
  QLabel* FLabelContact;
  QLabel* FLabelSexuality;
  QLabel* FLabelAge;
  QLabel* FLabelLastDate;
  QLabel* FLabelLastStaff;
  QLabel* FLabelPaymentBefore;
  QLabel* FLabelPaymentAfter;
  QLabel* FLabelPoint;
  QLabel* FLabelIntroduce = nullptr;
  QLabel* FLabelVeskRegisterCode;
  QLabel* FLabelSummary;
  QPushButton* FButtonUpdateSummary;
  QToolButton* FButtonMenu;
  QTabWidget* FTabs;
  TExGrid* FHistoryGrid = nullptr;
  TExGrid* FDataGrid;
  TExGrid* FInfoGrid;
  TExGrid* FDMGrid;
  QPlainTextEdit* FMemoBox;
  TTagPanel* FTagPanel;
  QMenu* FPopupTool;
  QMenu* FPopupHistory;
  QAction* FActionEdit;
  QAction* FActionMail;
  QAction* FActionVisit;
  QAction* FActionDeposit;
  QAction* FActionResetSummary;
  QAction* FActionRegisterCode;
  QAction* FActionSetting;
  QAction* FActionHistoryDetail;
  QAction* FActionHistoryEdit;
  QAction* FActionHistoryCancel;
  QString FIntroducerKey;
  QPointer<TCustomerViewerWidget> FSubViewer;
  TTextViewer* FMemoViewer = nullptr;
};

}  // namespace pelok
