#pragma once
// "連絡先一覧": the stand-alone contacts (telephone numbers and mail addresses that belong to
// no customer, staff member, shop or dealer), one tab per kind, each with the time of its
// last incoming call. Contacts are added, edited and deleted here through a contact editor
// of the screen's own that shows the label field.

#include <memory>

#include "lib/contacts.h"
#include "ui/controls/columntable.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QTabBar;

namespace pelok {

class TContactEditor;
class TExGrid;
struct TCellParam;

class TContactListForm : public TBaseChildForm {
 public:
  explicit TContactListForm(QWidget* AParent = nullptr);
  ~TContactListForm() override;

  QTabBar* TabsMain() const { return FTabsMain; }
  TExGrid* Grid() const { return FGrid; }
  QAction* ActionAdd() const { return FActionAdd; }
  QAction* ActionEdit() const { return FActionEdit; }
  QAction* ActionDel() const { return FActionDel; }
  TContactEditor& Editor() const { return *FEditor; }
  const TContactList& Contacts() const { return FContacts; }

  // The kind of the selected tab; ckAddress when none is selected.
  TContactKind CurrentKind() const;
  // Selects the tab of AValue and reloads; nothing when no tab has that kind.
  void SetCurrentKind(TContactKind AValue);

  void RefreshData();
  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();

 protected:
  void InitForm() override;
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // The contact of the grid's current row; nullptr on an empty row.
  TContact* SelectedContact() const;

  QTabBar* FTabsMain = nullptr;
  TExGrid* FGrid = nullptr;
  QAction* FActionAdd = nullptr;
  QAction* FActionEdit = nullptr;
  QAction* FActionDel = nullptr;
  TContactList FContacts{true};
  TColumnTable<TContact*> FColumns;
  std::unique_ptr<TContactEditor> FEditor;
  bool FControlsReady = false;
  bool FLoaded = false;
};

}  // namespace pelok
