#pragma once
// The list of the contact entries of one kind ("連絡先一覧") from the owner types a caller
// names and the stand-alone contacts, to pick one (the mail editor picks an address).
//
// The list loads in the background: a worker thread with a database object and a
// connection of its own reads it page by page, and each page is added to the list on the
// main thread through the load's gate. A refresh supersedes the load that runs: that one is
// stopped and nothing more of it reaches the list, so no contact shows twice and a list
// reopened for another kind never gets the first kind's rows. Closing the dialog and
// freeing it (at the program's end) stop and join the worker. A load that fails hands its
// error to the application's exception router (logged, one box) and the list keeps what
// arrived.

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "databases/accounts.h"
#include "lib/contacts.h"
#include "lib/handover.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelok {

class TCommonDatabase;

// One background load of the contact list, on a worker named "ContactSelector.Refresh"
// (the system keeps 15 bytes of it as the thread's name).
class TContactLoad {
 public:
  // Runs on the main thread with each page: the handler takes the contacts it keeps out of
  // the list; the source types stand at the contacts' indexes.
  using TPageHandler = std::function<void(TContactList& AContacts, const QStringList& ATypes)>;
  // Tests only: runs on the worker once its database object exists, before it reads.
  using TSeam = std::function<void(TContactLoad& ALoad)>;

  TContactLoad(const TAccount& AAccount, TContactKind AKind, const QStringList& ASourceTypes,
               TPageHandler AOnPage, TSeam ASeam = nullptr);
  // Stop.
  ~TContactLoad();
  TContactLoad(const TContactLoad&) = delete;
  TContactLoad& operator=(const TContactLoad&) = delete;

  // Starts the worker.
  void Start();
  // Whether the worker has ended (true before Start).
  bool Finished() const;

  // Set once a stop was asked for; the worker ends at its next step.
  bool StopRequested() const { return FStop.load(); }
  // Drops the pages not yet delivered and refuses further ones; does not wait.
  void RequestStop();
  // RequestStop, then waits until the worker has ended (unless the main thread is
  // delivering one of its pages right now: then it ends by itself after that page).
  void Stop();
  // The worker's database object while it runs (for the seam).
  TCommonDatabase* Database() const { return FDatabase; }

  // Rows read per page.
  static constexpr int PageRows = 2000;

 private:
  struct TPage;

  void Run();

  TAccount FAccount;
  TContactKind FKind;
  QStringList FSourceTypes;
  TPageHandler FOnPage;
  TSeam FSeam;
  TMainThreadGate FGate;
  std::atomic<bool> FStop{false};
  std::atomic<TCommonDatabase*> FDatabase{nullptr};
  std::unique_ptr<TDeviceThread> FThread;
};

class TContactSelector : public TBaseDialog {
  Q_OBJECT

 public:
  // The groups of the list by their ID; shown in the order 連絡先, 取引先, スタッフ/店, 顧客.
  enum TContactGroup : int { cgContact, cgCustomer, cgDealer, cgStaffShop };

  explicit TContactSelector(QWidget* AParent = nullptr);
  ~TContactSelector() override;

  // Lists the contacts of AKind whose owner type is one of ASourceTypes (";"-separated)
  // or "CONTACT", those of every owner when ASourceTypes names none; true when the dialog
  // closed with OK.
  bool Execute(TContactKind AKind, const QString& ASourceTypes);
  using TBaseDialog::Execute;
  TContactKind Kind() const { return FKind; }
  // The title (the kind's caption + "一覧") and the kind's picture.
  void SetKind(TContactKind AValue);
  const QStringList& SourceTypes() const { return FSourceTypes; }
  // The contact of the selected line; nullptr when nothing or a group's heading is
  // selected. The dialog owns it until the next refresh.
  TContact* Selected() const;

  // Empties the list and starts a new load; a load still running is superseded.
  void Refresh();
  // Whether the newest load still runs.
  bool Loading() const;

  // The group and the icon name of an owner type.
  static TContactGroup GroupOf(const QString& ASourceType);
  static QString IconOf(const QString& ASourceType);
  // The image of a contact kind, wherever a contact is shown.
  static QString KindIcon(TContactKind AKind);

  QLabel* ImageIcon() const { return FImageIcon; }
  QLabel* LabelTitle() const { return FLabelTitle; }
  QToolButton* ButtonRefresh() const { return FButtonRefresh; }
  QTreeWidget* ListViewContact() const { return FListViewContact; }
  // The heading line of a group.
  QTreeWidgetItem* GroupItem(TContactGroup AGroup) const;

  // Tests only: runs on each load's worker before it reads.
  void SetLoadSeam(TContactLoad::TSeam AValue) { FLoadSeam = std::move(AValue); }

  void setVisible(bool AVisible) override;

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;

 private:
  // Main thread: one page of the newest load into the list.
  void AddPage(TContactList& AContacts, const QStringList& ATypes);
  // Stops every load and waits for each.
  void StopLoads();
  void ClearList();

  TContactKind FKind = ckTel;
  QStringList FSourceTypes;
  // The contacts the list's lines show; the lines carry pointers into it.
  TContactList FContacts;
  std::unique_ptr<TContactLoad> FLoad;
  // Superseded loads not yet ended.
  std::vector<std::unique_ptr<TContactLoad>> FRetired;
  TContactLoad::TSeam FLoadSeam;

  QLabel* FImageIcon = nullptr;
  QLabel* FLabelTitle = nullptr;
  QToolButton* FButtonRefresh = nullptr;
  QTreeWidget* FListViewContact = nullptr;
  QTreeWidgetItem* FGroups[4] = {};
  // The icons of the owner types, looked up once.
  QHash<QString, QIcon> FIcons;
};

TContactSelector& GetContactSelector();

}  // namespace pelok
