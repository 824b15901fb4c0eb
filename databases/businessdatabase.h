#pragma once
// The database class of the shop's business records: backups, purchase orders, stock,
// workshops and staff schedules.
// Bodies by topic: backupstorage.cpp, businessnumbering.cpp, orderstorage.cpp,
// stockstorage.cpp, workshopstorage.cpp.

#include <QString>
#include <QStringList>
#include <memory>

#include "databases/customerdatabase.h"
#include "lib/menus.h"

namespace pelok {

class TBackupData;
class TBaseObject;
class TLegacySchedule;
class TOrder;
class TOrderItem;
class TRowReader;
class TStockAdjustment;
class TStockItem;
class TWorkShop;

class TBusinessDatabase : public TCustomerDatabase {
 public:
  using TCustomerDatabase::TCustomerDatabase;

  // Stock movements (stockstorage.cpp).
  // Movement numbers run per shop of the account's company.
  TNumberDraw StockNumberDraw(int AShopID) const;
  // The next number of the movement's shop; the movement gets it with its key and time.
  int GetNewStockID(TStockAdjustment& AStock);
  // Inside a transaction scope: takes the movement number locks of the shops, in the order
  // of their names, held to the outermost commit (a save of movements of several shops
  // takes them all before it draws).
  void TakeStockLocks(const QList<int>& AShopIDs);
  // Gives the movement its number, key and registration time; 0 takes the number back.
  void AssignStockID(TStockAdjustment& AStock, int AID) const;
  // Writes the movement's rows in its own transaction scope (joining an outer one, such as
  // a slip's save): a new movement draws its number, the stored rows of a line that was
  // removed stay deleted, a stocktake switches off the older rows of its menus and a
  // cancelled one (saved deleted) puts them back. The movement's ID; 0, writing nothing,
  // when it has no lines.
  int SaveStockAdjustment(TStockAdjustment& AStock);
  // Marks the movement's rows deleted; a stocktake gives its menus back as a cancel does.
  // The rows marked.
  int DeleteStockAdjustment(const QString& AKey);
  // The movement with one line per row (a cancelled one from its deleted rows); null
  // without a row.
  std::unique_ptr<TStockAdjustment> LoadStockAdjustment(const QString& AKey);
  // The movement's fields from a stock row.
  void ReadStockRow(const TRowReader& ARow, TStockAdjustment& AStock);
  // A line from a stock row: a copy of its menu as it is now (or, when the menu is gone,
  // the stored key and names) with the stored count and amount as price and cost, and the
  // row's extraKey as RelativeKey.
  void ReadStockItemRow(const TRowReader& ARow, TStockItem& AItem);
  // The same with the row's menu read already (null: the menu is gone).
  void ReadStockItemRow(const TRowReader& ARow, TStockItem& AItem, const TSaleMenu* AMenu);
  // Sets each menu's StockCount from the shop's rows in force (0 for a menu without any);
  // the number of menus with stock above 0. An empty shop key changes nothing and gives 0.
  int LoadMenuStocks(const QString& AShopKey, TSaleMenuList& AMenus);

  // Backups and business checks (backupstorage.cpp).
  // Backup numbers run per company, free in backup_control and in the backup table alike.
  TNumberDraw BackupNumberDraw() const;
  void AssignBackupID(TBackupData& ABackup, int AID) const;
  // A new backup draws its number and copies its rows together with its control row (one
  // transaction); a numbered one only rewrites its control row. The backup's ID.
  int BackupData(TBackupData& ABackup);
  // The control row alone (a new backup draws its number); 0.
  int SaveBackupInfo(TBackupData& ABackup);
  // Never null: a key without a row gives an empty time-card backup.
  std::unique_ptr<TBackupData> LoadBackupInfo(const QString& AKey);
  int DeleteBackupInfo(const QString& AKey);
  // Writes the backup's rows back over the source table's rows of the same keys, stamped
  // as this workstation's change; the rows affected as the server counts them.
  qint64 RestoreData(const TBackupData& ABackup);
  // The account's shop is the head office (a missing shop is not).
  bool IsOfficeAccount();
  // The head office, or TimeCard/Admin set on the shop's row, else on the company's.
  bool IsTimecardAdmin();
  // The stored plan, else one made from the staff member and the shop's day; not stored.
  std::unique_ptr<TLegacySchedule> GetStaffSchedule(const QString& AStaffKey, TDate ADate,
                                                    const QString& AShopKey);

  // Purchase orders (orderstorage.cpp).
  // Order numbers run per shop of the account's company.
  TNumberDraw OrderNumberDraw(int AShopID) const;
  void AssignOrderID(TOrder& AOrder, int AID) const;
  // A new order draws its number; the stored rows are marked deleted and the order and
  // its lines (numbered by position) written again, all in one transaction. The ID.
  int SaveOrder(TOrder& AOrder);
  // Marks the order's live rows in both tables deleted; the rows marked.
  int DeleteOrder(const QString& AKey);
  // The order (deleted or not) with its live lines, totals recomputed; null without a row.
  std::unique_ptr<TOrder> LoadOrder(const QString& AKey);
  QString GetDeleteOrderSQL(const QString& AKey);
  // The order's row and, when it has lines, their rows.
  QString GetSaveOrderSQL(const TOrder& AOrder);

  // Workshops (workshopstorage.cpp).
  // Course numbers run per company.
  TNumberDraw WorkShopNumberDraw() const;
  void AssignWorkShopID(TWorkShop& AWorkShop, int AID) const;
  // A new course draws its number; the stored rows are marked deleted and the course, its
  // days (i), lessons (i*1000+j), students and tutors written again, in one transaction.
  // The ID.
  int SaveWorkShop(TWorkShop& AWorkShop);
  // Marks the course and its details deleted, stamped; the rows marked.
  int DeleteWorkShop(const QString& AKey);
  // A new course (ID 0 when the key has no row).
  std::unique_ptr<TWorkShop> LoadWorkShop(const QString& AKey);
  // Fills AWorkShop (made when null) from the course's rows: 1, or 0 without a row
  // (AWorkShop untouched then).
  int LoadWorkShop(const QString& AKey, std::unique_ptr<TWorkShop>& AWorkShop);
  // The live courses of the year; of the period (overlapping it); of the period in which
  // the staff member is a student or a tutor. The list is cleared first; the count.
  int LoadWorkShops(int AYear, TObjectList<TWorkShop>& AWorkShops);
  int LoadWorkShops(TDate AStartDate, TDate AEndDate, TObjectList<TWorkShop>& AWorkShops);
  int LoadWorkShops(const QString& AStaffKey, TDate AStartDate, TDate AEndDate,
                    TObjectList<TWorkShop>& AWorkShops);
  // Empty when the key has no row.
  QString GetWorkShopName(const QString& AKey);

 private:
  // The number, the key AKeyHead + "_" + number and the registration time; 0 takes the
  // number and key back.
  static void AssignNumber(TBaseObject& AObject, int AID, const QString& AKeyHead);
  // Stock movements.
  QString ComposeStockSQL(const TStockAdjustment& AStock, bool AStored);
  // The statements that hand back what the stocktake AKey switched off for menus other
  // than AKeptMenus: a row a later live stocktake of its menu also supersedes passes to
  // the earliest such one and stays off, every other row is in force again.
  QString ComposeStocktakeRelease(const QString& AKey, int AShopID, int AStockID,
                                  const QStringList& AKeptMenus);
  // A stock or order line's menu as it is now from the row's menuKey; a menu that is gone keeps the
  // row's key, name, category and service.
  void ReadRowMenu(const TRowReader& ARow, TSaleMenu& AMenu);

 protected:
  // A line's menu from its row's menuKey, read already (null: the menu is gone, and the
  // line keeps the row's key, name, category and service).
  static void ApplyRowMenu(const TRowReader& ARow, const TSaleMenu* AMenu, TSaleMenu& ATarget);

 private:
  // Backups.
  void TakeFreeBackupNumber(TBackupData& ABackup);
  QString ComposeBackupInfoSQL(const TBackupData& ABackup) const;
  int SaveBackup(TBackupData& ABackup, bool ACopy);
  bool IsOfficeShop();
  // Purchase orders.
  void ReadOrderRow(const TRowReader& ARow, TOrder& AOrder);
  void ReadOrderItemRow(const TRowReader& ARow, TOrderItem& AItem);
  int LoadOrderItems(TOrder& AOrder);
  // Workshops.
  QString ComposeDeleteWorkShopSQL(const QString& AKey) const;
  QString ComposeWorkShopSQL(const TWorkShop& AWorkShop) const;
  void ReadWorkShopRow(const TRowReader& ARow, TWorkShop& AWorkShop);
  // Adds their stored days, lessons and participants to the courses, every course's in one
  // read; the rows read.
  int LoadWorkShopDetails(const QList<TWorkShop*>& AWorkShops);
  int ReadWorkShops(const QString& AWhere, const TSqlParams& AParams,
                    TObjectList<TWorkShop>& AWorkShops);
};

}  // namespace pelok
