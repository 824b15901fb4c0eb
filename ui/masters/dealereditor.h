#pragma once
// The dialog that edits one business partner: a supplier, maker, vendor or general
// partner. Every kind has a name, display name, invoice number and memo; a supplier also
// has a contact person, a postal address (looked up by postal code or by address text in
// the system's postal table) and its telephone and mail contacts. The dialog works on a
// draft of the dealer's own class, copies it back on OK and reports through Modified
// whether anything changed; the caller saves.
//
// Calling order: GetDealerEditor, SetDealer, SetReadOnly, Execute.

#include <QList>
#include <memory>

#include "lib/companies.h"
#include "lib/masteritems.h"
#include "ui/common/dealereditdialog.h"
#include "ui/masters/contactparts.h"
#include "ui/toolkit/basedialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pelok {

class TExGrid;

class TDealerEditor : public TBaseDialog, public TDealerEditorDialog {
 public:
  explicit TDealerEditor(QWidget* AParent = nullptr);
  ~TDealerEditor() override;

  // On OK the dealer takes the draft.
  void CommitTarget() override;

  TDealer* Dealer() const { return FDealer; }
  // Keeps AValue as the target, makes a draft of its kind's class from it, clears
  // Modified and fills the dialog.
  void SetDealer(TDealer* AValue) override;
  TDealer* Draft() const { return FDraft.get(); }

  // "株式会社", "有限会社", "会社", "(株)", "(有)", "㈱", "㈲": the first occurrence of each
  // removed, in this order.
  static QString StripCompanyForm(const QString& AText);

  QTabWidget* PageMain() const { return FPageMain; }
  TExGrid* GridAccess() const { return FGridAccess; }
  QMenu* PopupPostNo() const { return FContactPage->Lookup->Popup(); }
  // The contacts in the order the grid shows them.
  QList<TContact*> ShownContacts() const { return FContactPage->Contacts->Shown(); }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;

 private:
  void RefreshDealer();
  void UpdateDealerCaption();
  void EBoxNameChange(const QString& AText);

  TDealer* FDealer = nullptr;
  std::unique_ptr<TDealer> FDraft;
  TMasterList FStates{true};
  bool FFollowShortName = false;

  QLabel* FImageIcon = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FSheetBasic = nullptr;
  QWidget* FSheetContact = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QLabel* FLabelContactName = nullptr;
  QLineEdit* FEBoxContactName = nullptr;
  QLabel* FLabelContactPost = nullptr;
  QLineEdit* FEBoxContactPost = nullptr;
  QPlainTextEdit* FMBoxMemo = nullptr;
  QLineEdit* FEBoxInvoiceNo = nullptr;
  TExGrid* FGridAccess = nullptr;
  std::unique_ptr<TContactPage> FContactPage;
};

TDealerEditor& GetDealerEditor();

}  // namespace pelok
