#pragma once
// The database class of slips and everything derived from them: detail rows, slip log,
// customer points and summaries, visit chains, rankings and scores.
// Bodies by topic: slipstorage.cpp, slipdetailstorage.cpp, sliploadstorage.cpp,
// slipdeletestorage.cpp, slipchainstorage.cpp, slipquerystorage.cpp,
// slipmaintenancestorage.cpp, pointstorage.cpp, customersummarystorage.cpp,
// scorestorage.cpp, shopsummarystorage.cpp, rankingstorage.cpp, lastvisitstorage.cpp.

#include <QList>
#include <functional>
#include <memory>

#include "databases/businessdatabase.h"
#include "databases/queryresult.h"
#include "lib/customers.h"
#include "lib/objectlist.h"
#include "lib/slips.h"

namespace pelok {

class TAggregateCategory;
class TPointHistory;
class TRowReader;
class TSlip;
class TSlipListData;
class TSlipTimeLineData;
class TStringList;
class TTarget;
class TTermData;
enum TSlipState : int;

// The progress of long runs: the sender, the maximum, a flag passed by reference, the
// message and the position (0 announces the maximum; the last call carries the
// completion message).
using TDataProgressProc = std::function<void(TObject* Sender, int AMax, bool& AAbort,
                                             const QString& AMsg, int APosition)>;
// Calls AProc, when there is one, for a run that cannot be aborted.
inline void ReportDataProgress(const TDataProgressProc& AProc, TObject* ASender, int AMax,
                               const QString& AMsg, int APosition) {
  if (!AProc) return;
  bool abort = false;
  AProc(ASender, AMax, abort, AMsg, APosition);
}

// The orders the slip list may ask the server for.
enum TSlipListOrder : int {
  sloNone,
  sloStatus,
  sloVisitTime,
  sloLeaveTime,
  sloSlipID,
  sloCustomerCode,
  sloCustomerName,
  sloStaff,
  sloTechSales,
  sloItemSales,
  sloTotalSales,
  sloTotalSalesTax,
  sloPaymentTypes
};

// What a slip list asks for. States filter by groups: ssReserve stands for the reserved
// and the not yet visited slips, ssPaid for the paid and the left ones, ssVisited and
// ssWorking for themselves; a set that holds none of the four (or all six states) shows
// every state. WithDeleted adds the deleted slips of any state.
struct TSlipListQuery {
  QString ShopKey;
  TDateTime Date = 0;
  QStringList ServiceKeys;
  TSlipStates States = TSlipStates::FromBits(0xFFFFFFFFu);
  bool WithDeleted = false;
  TSlipListOrder Order = sloNone;
  bool Desc = false;
  // The amount columns the sales orders read (ttNone reads the amounts without tax).
  TTaxType TaxType = ttExclude;
};

// One live slip of a customer's day.
struct TCustomerDaySlip {
  QString SlipKey;
  qint32 SlipID = 0;
  TSlipState Status = ssReserve;
  QString ShopKey;
};

// A customer's last visit before a day: the slip, and per visit kind its latest row.
struct TLastVisitService {
  QString ServiceKey;
  QString SlipKey;
  QString SlipServiceKey;
  QString StaffKey;
  QString NamedStaffKey;
  int CustomerType = 0;
  TDateTime Date = 0;
};
struct TLastVisit {
  QString SlipKey;
  TDateTime Date = 0;
  QString StaffKey;
  QString NamedStaffKey;
  // The latest 30 service rows of such visits, newest first.
  QList<TLastVisitService> Services;
};

class TSlipDatabase : public TBusinessDatabase {
 public:
  using TBusinessDatabase::TBusinessDatabase;

  // The customer's last paid, valid, technical live slip dated before ADate, with the
  // latest 30 service rows of such slips; false (AVisit emptied) when there is none.
  bool LoadLastVisit(const QString& ACustomerKey, TDateTime ADate, TLastVisit& AVisit);
  // A valid live slip of the customer dated after ADate exists.
  bool ExistSlipAfter(const QString& ACustomerKey, TDateTime ADate);

  // Customer points.
  // Point numbers run per customer.
  TNumberDraw PointNumberDraw(const QString& ACustomerKey) const;
  // Gives the slip's point record its number and key; 0 takes the number back.
  static void AssignPointID(TSlip& ASlip, int AID);
  int GetNewPointID(TSlip& ASlip);
  // Writes the slip's point row and recomputes which rows of the customer are enabled,
  // in its own transaction scope (joining an outer one). 0 for a walk-in customer, else
  // the point ID.
  int SaveCustomerPoint(TSlip& ASlip);
  // Over the customer's live rows: those before the latest confirmed date are disabled,
  // the confirmed ones of that date enabled. The slip delete and restore run it too.
  QString GetApplyPointEnabledSQL(const QString& ACustomerKey) const;
  void ApplyPointEnabled(const QString& ACustomerKey);
  bool LoadCustomerPoint(const QString& ASlipKey, TPointHistory& APoint);
  bool LoadCustomerPoint(TSlip& ASlip);

  // Slip storage (slipstorage.cpp).
  // The account's company, the slip's shop and ID joined by "_"; the slip takes it as its
  // key, and the first two as its shop key.
  QString BuildSlipKey(TSlip& ASlip) const;
  // Slip numbers run per company and shop.
  TNumberDraw SlipNumberDraw(int AShopID) const;
  // Gives the slip its number (a number whose key a slip moved to another shop still holds
  // is skipped), register time, shop key and key; 0 takes the number back.
  void AssignSlipID(TSlip& ASlip, int AID);
  int GetNewSlipID(TSlip& ASlip);
  // The flag statements of the slip's own rows and of its cash, stock, payment and point
  // rows; each marks only rows whose flag changes, and stamps them.
  QString GetSlipDeleteSQL(const QString& AKey, bool ADeleted) const;
  // The REPLACE of the slip row; stamps the slip.
  QString GetSaveSlipSQL(TSlip& ASlip);
  // The update time and key a save gives the slip.
  void StampSlip(TSlip& ASlip) const;
  int SaveSlipCash(TSlip& ASlip);
  void SaveSlipStock(TSlip& ASlip);
  int SaveSlipPayment(TSlip& ASlip);
  // The number locks a save of the slip may need, in the order every save takes them:
  // slip, cash, stock, payment, point.
  QStringList SlipSaveLocks(const TSlip& ASlip, bool ANew) const;
  // Saves the slip with its detail rows, cash, stock, payment, point record, log row,
  // source link, chains and summaries as one transaction (a deadlock runs it again from
  // the start). After a failure the slip keeps the numbers, keys and stamps it came with.
  int SaveSlip(TSlip& ASlip, bool ARebuildSummary);
  // SaveSlip with the summaries, and with ASaveCustomer the slip's customer after it, as
  // one transaction: the customer's locks and then the slip's are taken before either
  // save sends anything.
  void SaveSlipAndCustomer(TSlip& ASlip, bool ASaveCustomer);

  // Slip detail tables (slipdetailstorage.cpp). Each gives one multi-row REPLACE, or the
  // empty text when the slip has no rows for the table.
  // The share of the staff line AIndex among ACount lines; EApplicationError
  // "サポートしていません" above eight.
  static double GetStaffShareRate(int AIndex, int ACount);
  QString GetSaveSlipServicesSQL(TSlip& ASlip);
  QString GetSaveSlipItemsSQL(TSlip& ASlip);
  QString GetSaveSlipItemStaffsSQL(const TSlip& ASlip) const;
  QString GetSaveSlipApproachesSQL(const TSlip& ASlip) const;
  QString GetSaveSlipWorksSQL(const TSlip& ASlip) const;
  QString GetSaveSlipClaimsSQL(const TSlip& ASlip) const;

  // Slip chains and next reservations (slipchainstorage.cpp).
  // Links every chain row of the customer (paid, valid, technical, live) to its nearest
  // earlier and later chain row; with a limit (a date after 10) only rows from that day
  // on are written. The rows changed.
  int UpdateSlipChain(const QString& ACustomerKey, TDateTime ALimit);
  // Points the previous visit of the slip and of its services forward to it; the number
  // of statements (0 without a previous visit).
  int UpdateNextSlip(const TSlip& ASlip);
  bool UpdateSlipNextReserve(const QString& ASlipKey, const QString& ANextReserveKey,
                             const QString& ANextReserveInfo);
  // Company-wide rebuilds over the years BackYearsForChain looks back; 0.
  int BuildSlipChain(const TDataProgressProc& AProgressProc);
  int BuildSlipServiceChain(const TDataProgressProc& AProgressProc);
  int BuildSlipNextChain(const TDataProgressProc& AProgressProc);
  int BuildSlipChainOfCustomer(const QString& ACustomerKey, const TDataProgressProc& AProgressProc);
  int BuildSlipServiceChainOfCustomer(const QString& ACustomerKey,
                                      const TDataProgressProc& AProgressProc);

  // Customer summary and visit types (customersummarystorage.cpp).
  int UpdateCustomerSummary(const QString& ACustomerKey);
  // Numbers the customer's valid technical visits by date: 1 new, 2 return, 3 fixed.
  int UpdateCustomerType(const QString& ACustomerKey);

  // Slip deletion and slip log (slipdeletestorage.cpp).
  // A delete marks the slip's live rows and records them; a restore revives exactly the
  // recorded rows. Both rebuild the customer's chain, summary and points in the same
  // transaction. The rows whose flag changed.
  int SetSlipDeleted(const QString& AKey, bool ADeleted, bool ARebuildChain);
  int DeleteSlip(const QString& AKey, bool ARebuildChain);
  int DeleteSlip(TSlip& ASlip, bool ARebuildSummary);
  int RestoreSlip(const QString& AKey, bool ARebuildChain);
  bool DeleteReserveBySourceSlip(const QString& ASlipKey);
  // Slip log rows (AAction 0 created, 1 updated, 2 deleted, 3 restored). A failing insert
  // spares the save and goes to the database log; a deadlock or a lost link is raised.
  void AddSlipLog(const TSlip& ASlip, int AAction);
  void AddSlipLogAction(const QString& AKey, int AAction);
  // The shared setting Slip/EnabledLog of the shop; false when below 1.
  bool EnabledLog(int AShopID);
  // One row of a slip's change history.
  struct TSlipLogRow {
    qint64 ID = 0;
    int Action = 0;
    int Status = 0;
    TDateTime UpdateTime = 0;
    // The site that wrote the row: ids count per site's database, so a row of the central
    // database or one copied from it is known by both.
    QString UpdateKey;
  };
  // The history rows of the slip key, newest first (rows of the same moment by id, newest
  // first).
  QList<TSlipLogRow> LoadSlipLogRows(const QString& ASlipKey);
  // The slip's JSON text stored with the history row of AID written by AUpdateKey; empty for
  // an unknown row or a row without data.
  QString LoadSlipLogData(qint64 AID, const QString& AUpdateKey);

  // Slip loading and lists, with the slip detail readers (sliploadstorage.cpp).
  // The slip of the key (a deleted one too) with its detail rows, computed again; null
  // when no slip row has the key. The masters and menus its rows name are read with one
  // statement per kind, the work masters once.
  std::unique_ptr<TSlip> LoadSlip(const QString& AKey);
  // One slip row into the slip: its columns, the customer (a missing one gives ctNew with
  // the row's name and sexuality; a walk-in keeps the row's name), the works of workKeys
  // and the warnings of the summary.
  void ReadSlip(const TRowReader& ARow, TSlip& ASlip);
  // The live slips of the shop's day, whole; the list is emptied first. Their number.
  int LoadSlips(const QString& AShopKey, TDateTime ADate, TObjectList<TSlip>& AList);
  // The rows of the shop's day for a list, from the slip rows and their summaries; ADeleted
  // 0 or 1 takes only live or only deleted slips, a negative value all. The list is
  // emptied first; 0.
  int LoadSlipList(const QString& AShopKey, TDateTime ADate, TObjectList<TSlipListData>& AList,
                   int ADeleted);
  // The front desk's lists of a shop's day: one visit-kind entry for each of the query's
  // service keys (also where the slip names no staff for it), the state filter and the
  // deleted switch, ordered by the server by one of the fixed orders. The list is emptied
  // first; the number of rows.
  int LoadSlipList(const TSlipListQuery& AQuery, TObjectList<TSlipListData>& AList);
  // The customer's live slips of the day, in slip order.
  QList<TCustomerDaySlip> LoadCustomerDaySlips(const QString& ACustomerKey, TDateTime ADate);
  using TBusinessDatabase::LoadStockAdjustment;
  // The slip's stock movement from its live stock rows; without any the slip's Stock stays
  // as it is. The rows read.
  int LoadStockAdjustment(TSlip& ASlip);

  // Slip queries and customer reassignment (slipquerystorage.cpp).
  // The live slips of the shop's day as the timeline shows them; the list is emptied
  // first. The entries added.
  int LoadSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                        TObjectList<TSlipTimeLineData>& AList);
  // The same placed under the staff (any keyed object) whose key is the entry's staff key,
  // ignoring case, in a list of TSlipTimeLineData the staff owns as its Relative (made on
  // first use; not emptied). Entries of nobody in the list are dropped. The entries placed.
  template <class TStaffItem>
  int LoadSlipTimeLines(const QString& AShopKey, TDateTime ADate, TObjectList<TStaffItem>& AList) {
    QList<TBaseObject*> staffs;
    for (TStaffItem* staff : AList) staffs << staff;
    return PlaceSlipTimeLines(AShopKey, ADate, staffs);
  }
  // The state, with the start time (ssWorking) or the leave time (ssLeaved) of now;
  // stamped. True when a row changed.
  bool UpdateSlipState(const QString& AKey, TSlipState AState);
  // The slip row of the key (all its columns; a deleted slip too): one row, or none.
  TQueryResult SelectSlipRow(const QString& AKey);
  // True when the slip's customer row exists and its key is not empty.
  bool GetCustomerKey(const QString& ASlipKey, QString& ACustomerKey, TCustomerType& ACustomerType);
  // The customer's live slips: keys, or "key=yyyy/MM/dd,staffKey,status". Their number.
  int GetCustomerSlipKeyList(const QString& ACustomerKey, TStringList& AList, bool AKeyOnly);
  // One slip of a customer's visit history.
  struct TCustomerHistoryRow {
    QString ShopKey;
    QString SlipKey;
    TDateTime Date = 0;
    QString StaffKey;
    QString Summary;
  };
  // The customer's ten newest live slips, newest first: with AReserved the reservations
  // (status 0) after ABaseDate, else the valid paid visits before it; ABaseDate 0 or less
  // sets no date limit, an empty AShopKey no shop limit.
  QList<TCustomerHistoryRow> LoadCustomerHistory(const QString& ACustomerKey,
                                                 const QString& AShopKey, bool AReserved,
                                                 TDate ABaseDate);
  // One live line of a stored slip, with its amounts without tax.
  struct TSlipItemRow {
    QString MenuKey;
    qint64 PriceWithoutTax = 0;
    int Count = 0;
    qint64 OffWithoutTax = 0;
    qint64 SalesWithoutTax = 0;
  };
  // The live lines of the slip key in their stored order.
  QList<TSlipItemRow> LoadSlipItemRows(const QString& ASlipKey);
  // A live slip of the customer on the day; empty when none.
  QString FindCustomerSlip(const QString& ACustomerKey, TDateTime ADate);
  // Whether a live slip of the shop and day carries the memo (a reservation made from a
  // notice carries the notice's text).
  bool ExistSlipWithMemo(const QString& AShopKey, TDate ADate, const QString& AMemo);
  // Moves every slip of the source customer and its detail rows to the destination, in one
  // transaction: the destination's code of each slip's shop (NULL without one), and its
  // name, or without a name the slips become a free customer's. The rows changed.
  int ChangeSlipCustomer(const QString& ASourceCustomerKey, const QString& ADestCustomerKey,
                         const QString& ADestName);
  // Deletes a customer, first moving its slips to another customer when AMoveSlips (with a
  // name, the destination's chain and summary are rebuilt unless it is a walk-in customer),
  // all in one transaction: a failure leaves both customers as they were. Refuses the
  // customer itself as destination. The slip rows moved.
  int MergeCustomer(const QString& ASourceKey, const QString& ADestKey, const QString& ADestName,
                    bool AMoveSlips);
  // The placeholders of the printed card ("#顧客名#", "#日付+1#" to "#日付+120#", ...),
  // replacing those AMap has; a key of no slip gives empty values. 1.
  int GetSlipParams(const QString& ASlipKey, TStringList& AMap);
  // The receipt's source-slip information (dates in the fixed Japanese formats); false
  // without AInfo or without the slip.
  bool GetSourceSlipInfo(const QString& ASlipKey, TStringList* AInfo);
  // Slip maintenance runs (slipmaintenancestorage.cpp). Each logs its start,
  // reports its progress to AProgressProc (may be empty) and ends with a report of
  // maximum 0 and position 1 carrying the completion message.
  // Loads every live slip of months 201608 to 201609 and writes back each regenerated
  // summary that differs from the stored one (stamped). The slips gone over.
  int ResetSlipSummaries(const TDataProgressProc& AProgressProc);
  // Items without aggregate bits take their category's bits; each slip then takes the OR
  // of its paid, live items' bits. Stamps updateTime only. No defined result.
  int ResetAggregates(const TDataProgressProc& AProgressProc);
  // Every item row takes the customer key of its slip row (items without one keep
  // theirs). No stamps. The rows changed.
  int ResetCustomerKeyOfSlipItem(const TDataProgressProc& AProgressProc);
  // Recomputes the menu counts and technique flags of the company's live service rows
  // from their live item rows, as the slip calculation counts them. No stamps. The rows
  // changed.
  int ResetMenuCountToService(const TDataProgressProc& AProgressProc);

  // The option menu's rebuild runs (rebuildrunstorage.cpp); each within the account's
  // company.
  // The customers with a valid, paid slip that is not free, from ASince on (0: every
  // date), in key order.
  QStringList GetSlipChainCustomerKeys(TDateTime ASince);
  // The live customers, and the keys of those registered (customerType above 0).
  int GetLiveCustomerCount();
  QStringList GetRegisteredCustomerKeys();
  // Gives every phone contact (kind 1) whose owner row exists the source type, shop and
  // name of its owner and a search code without hyphens; the rows changed.
  int UpdateContactIndex();

  // Totals: score tables, shop summary, rankings (scorestorage.cpp, shopsummarystorage.cpp).
  // Each builder drops and recreates its temporary table on this connection and returns
  // its name. Sales columns are chosen by the tax type (ttExclude or ttInclude; anything
  // else raises EApplicationError). Category keys and target item keys name columns and
  // must be plain identifiers (EApplicationError otherwise).
  // One row per staff member (of AShopKey, or of every shop) with the figures of the paid
  // slips between the two dates; deleted staff without any figure are left out.
  QString CreateStaffScoreTable(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate,
                                const QList<TAggregateCategory*>& AAggregates,
                                const QString& ATableName);
  // One row per shop of the company with slips between the two dates.
  QString CreateShopScoreTable(TDateTime AStartDate, TDateTime AEndDate, TTaxType ATaxType,
                               const QList<TAggregateCategory*>& AAggregates,
                               const QString& ATableName);
  // Has no effect; 0.
  int UpdateShopScore(const TTermData& ATerm, TTaxType ATaxType, const TStringList& AOptions);
  // AData becomes the summary lines of the period and of the year before; 0.
  int GetShopSummary(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate,
                     TTaxType ATaxType, TStringList& AData, bool AWithLast);
  // One row per registered customer with paid slips between the dates (of the shop and
  // of the slip's staff member when given).
  QString CreateCustomerRankingTable(const QString& AShopKey, const QString& AStaffKey,
                                     TDateTime AStartDate, TDateTime AEndDate);
  // One row per technical visit of the shop in the months that has a later technical
  // visit of its customer, with the date of the next one.
  QString CreateReturnRateTable(const QString& AShopKey, int AStartYM, int AEndYM,
                                const QString& ATableName);
  // The actual figures of the target's month, shop and staff member in the target's row
  // shape ("tmp_score_legacy"); only the target's item columns are filled.
  QString BuildScoreWithTarget(const QString& AShopKey, const QString& AStaffKey,
                               const TTarget& ATarget);

 private:
  void RunSlipLogInsert(const QString& ASQL, const TSqlParams& AParams);

  // Slip loading: what one load reads of masters and menus.
  struct TSlipLoad;
  void LoadWorkMasters(TSlipLoad& ALoad);
  void ReadSlip(const TRowReader& ARow, TSlip& ASlip, TSlipLoad& ALoad);
  TQueryResult SelectSlipRows(const QString& ATable, const QString& AKey, const QString& AOrder);
  TQueryResult SelectSlipStock(const QString& AKey);
  // The detail readers, over the rows of their table; the menus and masters the rows name
  // are in ALoad already. Each returns the rows read (approaches and works: those placed).
  int ReadSlipServices(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad);
  int ReadSlipItems(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad);
  int ReadSlipClaims(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad);
  int ReadSlipApproaches(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad);
  int ReadSlipWorks(TSlip& ASlip, const TQueryResult& ARows);
  int ReadSlipStock(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad);
  // Slip queries: the timeline entries of the day, each handed to APlace (true: kept).
  int ReadSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                        const std::function<bool(std::unique_ptr<TSlipTimeLineData>&)>& APlace);
  int PlaceSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                         const QList<TBaseObject*>& AStaffs);
};

}  // namespace pelok
