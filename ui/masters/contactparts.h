#pragma once
// The address and contact parts that the dealer, staff and shop editors share: the two
// post-code look-ups of an address panel (post code to address, address to post code,
// several results offered in a pop-up menu) and the contact grid over a draft's
// contacts (sorted rows, kind icons, add, edit and delete through the contact editor).

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

#include "lib/contacts.h"

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace pelok {

class TBaseDialog;
class TExGrid;
class TStringList;
struct TCellParam;

class TPostNoLookup : public QObject {
 public:
  // The edits and the state combo belong to AOwner's dialog; the combo's first line is
  // the not-selected line.
  TPostNoLookup(TBaseDialog* AOwner, QLineEdit* APostNo1, QLineEdit* APostNo2, QLineEdit* AAddress1,
                QComboBox* AState);

  // "〒 → 住所": the two post-code edits joined without "-".
  void PostNoToAddress();
  // "住所 → 〒": the first address line.
  void AddressToPostNo();
  QMenu* Popup() const { return FPopup; }

 private:
  void ShowResults(bool ASetPostNo);
  void ApplyResult(const TPostNoParam& AResult, bool ASetPostNo);

  TBaseDialog* FOwner;
  QLineEdit* FPostNo1;
  QLineEdit* FPostNo2;
  QLineEdit* FAddress1;
  QComboBox* FState;
  QMenu* FPopup;
  QList<TPostNoParam> FResults;
};

class TContactGridPart {
 public:
  // AWithStatus adds the columns "DM" and "状態" after "番号/アドレス".
  TContactGridPart(QWidget* AOwner, TExGrid* AGrid, bool AWithStatus);
  ~TContactGridPart();

  // Columns, header and handlers; once, after the grid's owner has its resources.
  void Init();
  // The contacts shown (the draft's list; not owned); nullptr shows none.
  void SetContacts(TContactList* AContacts);
  void Refresh();
  TContact* Selected() const;
  // The contacts in the order the grid shows them.
  const QList<TContact*>& Shown() const { return FShown; }

  // A new contact of AKind named "新しい" + the kind's caption, kept when the contact
  // editor returns OK.
  void Add(TContactKind AKind);
  void Edit();
  // Asks first; nothing happens without a contact on the current row.
  void Delete();

 private:
  void RefreshRow(int ARow, TContact* AContact);
  void GetCellParam(int ACol, int ARow, TCellParam& AParam);

  QWidget* FOwner;
  QPointer<TExGrid> FGrid;
  bool FWithStatus;
  TContactList* FContacts = nullptr;
  QList<TContact*> FShown;
};

// Enables AWidget and its parents up to (not including) ADialog: a read-only editor that
// stays browsable enables its pages, grids and lists again after disabling everything.
void EnableWithParents(QWidget* AWidget, const QWidget* ADialog);
// Makes every line of a pick list a check box, unticked.
void MakeCheckList(QListWidget* AList);
// Ticks the lines whose key is in AKeys, unticks the others.
void CheckListKeys(QListWidget* AList, const TStringList& AKeys);

// The contact page of an editor: the address panel (post code, two address lines, the
// state combo and the two look-up buttons) above the contact tool bar and grid. Builds into
// APage; the look-ups and the contact actions are wired to the parts.
class TContactPage {
 public:
  TContactPage(TBaseDialog* AOwner, QWidget* APage, bool AWithStatus);

  // Empties the address edits, sizes the look-up buttons and sets up the grid and icons.
  void Init();
  void LoadAddress(const TAddress& AAddress);
  void ApplyAddress(TAddress& AAddress) const;
  // The contact actions follow the dialog's read-only state.
  void SetReadOnly(bool AValue);

  QLineEdit* PostNo1 = nullptr;
  QLineEdit* PostNo2 = nullptr;
  QLineEdit* Address1 = nullptr;
  QLineEdit* Address2 = nullptr;
  QComboBox* State = nullptr;
  QPushButton* ButtonPostNoToAddress = nullptr;
  QPushButton* ButtonAddressToPostNo = nullptr;
  QAction* ActionAddTel = nullptr;
  QAction* ActionAddEmail = nullptr;
  QAction* ActionEdit = nullptr;
  QAction* ActionDel = nullptr;
  TExGrid* Grid = nullptr;
  TPostNoLookup* Lookup = nullptr;
  std::unique_ptr<TContactGridPart> Contacts;
};

}  // namespace pelok
