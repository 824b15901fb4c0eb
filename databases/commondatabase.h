#pragma once
// The database class of the common data: it carries the account whose company, shop and
// update key every statement uses, and the storage conventions every data class below
// it follows (soft deletion, change detection, export, new numbers), the direct settings
// rows and the log rows.
// Bodies by topic: commondatabase.cpp (deletion, change times, export, settings rows, log
// rows), numbering.cpp (new numbers), savegate.cpp (RunSave and the save gate's seam),
// cashstorage.cpp, contactstorage.cpp,
// notificationstorage.cpp, devicestorage.cpp, identifierstorage.cpp, mailstorage.cpp,
// shopdaystorage.cpp (with the debug log), schedulestorage.cpp (with the holidays),
// targetstorage.cpp, postnostorage.cpp, timecardstorage.cpp.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "databases/database.h"
#include "lib/contacts.h"
#include "lib/datetime.h"
#include "lib/mails.h"
#include "lib/notifications.h"
#include "lib/objectlist.h"
#include "lib/timecards.h"

namespace pelok {

class TAccount;
class TSaveGate;
class TCalendar;
class TCashItem;
class TDeviceInfo;
class TIdentifierData;
class TLegacySchedule;
class TMailFilter;
class TScheduleItem;
class TShop;
class TShopDailyData;
class TTarget;
class TTimecardAdjuster;

// How a new number is drawn: the largest Column among the rows of Table that match Where
// (with ":NAME" markers for Params), plus one; deleted rows count too, so a number is
// never drawn twice. Scope names the number's lock together with the table (the shop of a
// per-shop number, for example). Table and column names come from the program.
struct TNumberDraw {
  QString Table;
  QString Column;
  QString Where;
  TSqlParams Params;
  QString Scope;
};

// A line of the postal-code file the import could not read: its number (from 1) and why,
// in Japanese.
struct TPostNoSkippedLine {
  int Line = 0;
  QString Reason;
};

// One stored row of a shop's day, as the shop day list shows it.
struct TShopDayRow {
  TDate Date = 0;
  QString DataType;
  QString DataSubType;
  QString Value;
  QString Param1;
  QString Param2;
  QString Param3;
};

class TCommonDatabase : public TDatabase {
 public:
  // Connects with AParams (the attempt is made first), then raises EApplicationError
  // "アカウント情報が設定されていません" when AAccount is nullptr. The account is borrowed.
  TCommonDatabase(TAccount* AAccount, const TConnectionParams& AParams, bool AShared);
  // With the account's connection parameters; raises at once when AAccount is nullptr.
  TCommonDatabase(TAccount* AAccount, bool AShared);
  ~TCommonDatabase() override;

  TAccount* Account() const { return FAccount; }
  void SetAccount(TAccount* AValue) { FAccount = AValue; }
  // The second database (parameter SourceDatabase) time-card data can be imported from.
  bool EnabledSource() const { return FEnabledSource; }
  const QString& SourceDatabaseName() const { return FSourceDatabaseName; }

  // Marks the rows deleted and restamps them; 0 without executing when AWhere is empty.
  int DeleteRecord(const QString& ATableName, const QString& AWhere);
  // The newest value of the column (updateTime when AFieldName is empty); 0 when the
  // table has no row or the value is unreadable.
  TDateTime GetTableUpdateTime(const QString& ATableName, const QString& AFieldName = QString(),
                               const QString& AWhere = QString());
  // Writes the rows of ASQL as CSV lines (CsvLine) in CP932 with CR LF; the number of data
  // rows.
  int ExportData(const QString& AFileName, const QString& ASQL, bool AIncludeFieldName);

  // The next number. Inside a transaction it reads the latest committed rows (a locking
  // read), never the transaction's older snapshot.
  int DrawNumber(const TNumberDraw& ADraw);
  // Saves a row that may need a new number: two workstations drawing the number of the
  // same table and scope at once would take the same one and overwrite each other's row.
  // With ANew the named lock of the table and scope is taken and the number drawn in one
  // round trip, and the lock is held until the outermost transaction ends; AAssign gives
  // the number to the object before ACompose composes the statements, which run as one
  // transaction (joining an outer one) and commit with the lock's release. A failed save
  // calls AAssign(0), so the object holds no number and a retry draws again. The number
  // drawn (0 without ANew).
  int SaveNumbered(const TNumberDraw& ADraw, bool ANew, const std::function<void(int)>& AAssign,
                   const std::function<QString()>& ACompose);
  // Runs AWork in a transaction (RunInTransaction) as a save that tells the save gate
  // (databases/savegate.h) ANew: it stores only new records, so rows the gate brings back
  // just now make nothing it holds older. Any other save counts as one of records that exist.
  // Inside a transaction it joins, and the gate has run before that one opened.
  void RunSave(bool ANew, const std::function<void(TTransactionScope&)>& AWork);
  void RunSave(bool ANew, const std::function<void()>& AWork);

  // Cash numbers run per shop of the account's company.
  TNumberDraw CashNumberDraw(int AShopID) const;
  // The next cash number of the item's shop; the item gets it with its key and time.
  int GetNewCashID(TCashItem* AItem);
  // Gives the item its number, key and registration time; 0 takes the number back.
  void AssignCashID(TCashItem* AItem, int AID) const;

  // The setting row of the account's shop; without one ADefault, and with
  // AReadInherited the company row and then the system row.
  QString ReadSetting(const QString& ASection, const QString& AName, const QString& ADefault,
                      bool AReadInherited);
  // The row of the account's company and AShopID (0: the company row).
  QString ReadSetting(int AShopID, const QString& ASection, const QString& AName,
                      const QString& ADefault);
  void WriteSetting(const QString& ASection, const QString& AName, const QString& AValue);
  void WriteSetting(int AShopID, const QString& ASection, const QString& AName,
                    const QString& AValue);

  // One row of the database log, whatever any log threshold says.
  void AddLog(int ALevel, const QString& AMsg, int AStatus, const QString& ASource);

  // --- contacts and call log (contactstorage.cpp) ---
  // AContacts is emptied and gets the owner's live contacts in position order.
  int LoadContacts(const QString& AKey, TContactList& AContacts);
  int LoadContacts(TPlace* APlace);
  // The statement reading the live contacts of the owners of AKeyList (keys through the
  // escaping routine, joined by commas): one for a whole list of owners instead of one per
  // owner.
  static QString ContactsOfOwnersSql(const QString& AKeyList);
  // Each contact row of ARows appended to its owner as AOwner finds it by key (rows of no
  // owner are passed over), each owner's contacts in position order; the number appended.
  static int AddContactsOfOwners(const TQueryResult& ARows,
                                 const std::function<TPlace*(const QString&)>& AOwner);
  // The batch that stores an owner's whole contact list: every live row of the owner is
  // marked deleted (and stamped), then positions 1..n are written back. It travels with
  // the owner's row, so its values are composed. Each contact's code is rebuilt.
  QString GetSaveContactsSQL(const QString& AKey, TContactList& AContacts);
  int SaveContacts(const QString& AKey, TContactList& AContacts);
  int SaveContacts(TPlace* APlace);
  // Marks the owner's live contacts deleted and stamps them; the rows marked.
  int DeleteContact(const QString& AKey);
  // A contact that belongs to nobody: its key becomes "CONTACT_" and its code, so two
  // of the same code share one row.
  int SaveAnyContact(TContact* AContact);
  // The stand-alone contacts of the kinds, each with the time of its last call as memo.
  int LoadAnyContacts(TContactList& AContacts, TContactKinds AKinds);
  // One page of LoadContactsOfKind: the contacts read (the handler may take them out of
  // the list) and each one's sourceType at the same index. False stops the reading.
  using TContactPageEvent =
      std::function<bool(TContactList& AContacts, const QStringList& ASourceTypes)>;
  // The live contacts of AKind in the account's company whose sourceType is one of
  // ASourceTypes (every type when the list is empty), in key order, APageSize rows at a
  // time: each page goes to AOnPage as soon as it is read. All pages are read in one
  // transaction, so a list read in pieces neither misses nor repeats a row that changes
  // meanwhile. The rows read.
  int LoadContactsOfKind(TContactKind AKind, const QStringList& ASourceTypes, int APageSize,
                         const TContactPageEvent& AOnPage);
  // The owner of a live telephone contact whose code is ATelNo (digits only); false with
  // empty outputs when there is none.
  bool GetTelephoneInformation(const QString& ATelNo, QString& AType, QString& AKey,
                               QString& AName);
  // The owner of a live mail-address contact of the account's company whose value is
  // AAddress (as written); false with empty outputs when there is none.
  bool GetMailAddressInformation(const QString& AAddress, QString& AType, QString& AKey,
                                 QString& AName);
  // A log without a number gets the next one of the account's shop, its key and time.
  int SaveCallLog(TCallLog* ALog);
  std::unique_ptr<TCallLog> LoadCallLog(const QString& ALogKey);
  // --- notifications (notificationstorage.cpp) ---
  // The new row's ID; for a kind of which one unread notice per target is kept, the ID
  // of the unread one when there is one (nothing is written then).
  int AddNotification(const TNotification& ANotification);
  bool CheckSingleNotification(const TNotification& ANotification);
  TNotificationStatus UpdateNotificationStatus(int AID, TNotificationStatus AStatus);

  // --- workstations (devicestorage.cpp) ---
  // Copies the user-given fields of the stored row into ADevice: 1, or 0 without a row.
  int LoadDeviceInformation(TDeviceInfo& ADevice);
  // The settings text is stored without the values of its password keys.
  int SaveDeviceInformation(const TDeviceInfo& ADevice);

  // --- identifiers (identifierstorage.cpp) ---
  std::unique_ptr<TIdentifierData> LoadIdentifier(const QString& AIdentifier);
  int LoadIdentifierList(TObjectList<TIdentifierData>& AList);
  int SaveIdentifier(const TIdentifierData& AData);
  // Retires the customer's earlier codes and issues a new one no identifier of the
  // company has, in one transaction; the six-digit code.
  QString CreateVeskRegisterCode(const QString& ACustomerKey, TDateTime AExpire);
  bool GetVeskRegisterCode(const QString& ACustomerKey, QString& ACode, TDateTime& AExpire);

  // Cash items.
  std::unique_ptr<TCashItem> GetInitialCash(const QString& AShopKey, TDateTime ADate,
                                            bool AManagedByDay);
  // The REPLACE statement of the item; a new item draws its number first.
  QString GetSaveCashItemSQL(TCashItem& AItem);
  // Saves in its own transaction scope (joining an outer one), then tells the
  // subscribers; the item's ID.
  int SaveCashItem(TCashItem& AItem);
  int DeleteCashItem(const QString& AKey);
  // Never null; a default item when no row has the key.
  std::unique_ptr<TCashItem> LoadCashItem(const QString& AKey);

  // Shop daily data.
  int SaveShopDailyData(const TShopDailyData& AData);
  std::unique_ptr<TShopDailyData> LoadShopDailyData(int AShopID, const QString& AShopKey,
                                                    TDate ADate);
  std::unique_ptr<TShopDailyData> LoadShopDailyData(const QString& AShopKey, TDate ADate);
  // Every day of the range, its stored rows over the shop's defaults. The national holidays
  // are read once for the range, or taken from AHolidays when the caller read them already.
  int LoadShopDailyDataList(const TShop& AShop, TDate AStartDate, TDate AEndDate,
                            TObjectList<TShopDailyData>& AList,
                            const TCalendar* AHolidays = nullptr);
  int LoadShopDailyDataList(TDate AStartDate, TDate AEndDate, TObjectList<TShopDailyData>& AList,
                            const TObjectList<TShop>& AShopList);
  // The rows stored for the shop's days from AStartDate to AEndDate (deleted ones left out),
  // by date, data type and sub-type; no defaults are filled in.
  QList<TShopDayRow> LoadStoredShopDailyRows(const QString& AShopKey, TDate AStartDate,
                                             TDate AEndDate);
  std::unique_ptr<TCalendar> LoadShopDailyDataForCalendar(const QString& AShopKey, TDate AStartDate,
                                                          TDate AEndDate);
  double GetShopSalesWeight(const TShop& AShop, TDate ADate);
  // The stored weight of the day; -1 when none is stored or it is no number.
  double GetShopSalesWeight(const QString& AShopKey, TDate ADate);
  // Entries above this level of the database log write nothing (5: the debug lines of
  // the list loaders are left out).
  int LogLevel() const { return FLogLevel; }
  void SetLogLevel(int AValue) { FLogLevel = AValue; }

  // Schedules and holidays.
  int SaveSchedule(TLegacySchedule& ASchedule);
  std::unique_ptr<TLegacySchedule> LoadSchedule(const QString& ASourceKey, TDate ADate);
  std::unique_ptr<TLegacySchedule> GetSchedule(const QString& ASourceKey, TDate ADate);
  int LoadSchedules(TDate AStartDate, TDate AEndDate, TObjectList<TLegacySchedule>& AList);
  // The stored plans of the source keys from AStartDate to AEndDate, by date and key, read in
  // one statement (none for no keys).
  int LoadSchedules(const QStringList& ASourceKeys, TDate AStartDate, TDate AEndDate,
                    TObjectList<TLegacySchedule>& AList);
  int DeleteSchedule(const QString& ASourceKey, TDate ADate);
  int DeleteSchedule(const TLegacySchedule& ASchedule);
  // Normalises the item's ranges, then replaces its rows in one transaction.
  int SaveSchedule(TScheduleItem& ASchedule);
  int LoadSchedule(const QString& AShopKey, const QString& ASourceKey, const QString& ADataType,
                   TDate ADate, TScheduleItem& ASchedule);
  std::unique_ptr<TScheduleItem> LoadSchedule(const QString& AShopKey, const QString& ASourceKey,
                                              const QString& ADataType, TDate ADate);
  int LoadSchedules(const QString& AShopKey, const QString& ASourceKey, const QString& ADataType,
                    TDate AStartDate, TDate AEndDate, TObjectList<TScheduleItem>& ASchedules);
  int LoadSchedules(const QString& AShopKey, TDate ADate, const QString& ADataType,
                    TObjectList<TScheduleItem>& ASchedules);
  TDateTime GetLatestHoliday(const QString& AShopKey, TDate ABaseDate);
  TDateTime GetLatestStaffHoliday(const QString& AStaffKey, TDate ABaseDate);
  bool IsNationalHoliday(TDate ADate, QString& ADateName);
  int GetNationalHolidayList(TDate AStart, TDate AEnd, TStringList& AList);

  // Sales targets.
  int SaveTarget(const TTarget& ATarget);
  std::unique_ptr<TTarget> LoadTarget(const QString& AShopKey, const QString& AStaffKey, int AYM);
  // The live targets of the shop and month, the shop target first; their count.
  int LoadTargets(const QString& AShopKey, int AYM, TObjectList<TTarget>& AList);

  // Postal codes (postnostorage.cpp).
  // Replaces the system database's postal codes by the lines of Japan Post's file that
  // have 15 fields (CP932 unless the file starts with a byte-order mark). The rows go into
  // a new table that takes the old one's place in one step only when all of them were
  // written, so a failure or a file without a valid line keeps the old codes. A line that
  // cannot be read (not 15 fields, an unclosed quote, a value too long or too large for
  // its column) is skipped and listed in ASkipped when given. A file whose last line has
  // no line break is cut short: EInOutError, nothing written. The rows written.
  int ImportPostNo(const QString& AFileName, QList<TPostNoSkippedLine>* ASkipped = nullptr);

  // Legacy time cards (timecardstorage.cpp).
  // Writes the card (with OnlyThis first marking the staff member's other cards of the
  // day deleted, and the half-day flag from the shift detail's day rate) and, with
  // ASaveLog, its history row: all in one transaction, so a failed history write fails
  // the save and leaves the stored cards as they were. Returns 0.
  int SaveTimeCard(TLegacyTimeCard& ATimeCard, bool ASaveLog);
  // Saves the card of the key as deleted, with its history row; 0.
  int DeleteTimeCard(const QString& AKey);
  // A history row when the card differs from its last one ("新規作成" for the first, else
  // the names of the differences as its tags): the row's history_id, 0 when nothing
  // differs, -1 when the write failed.
  qint64 SaveTimeCardLog(const TLegacyTimeCard& ATimeCard);
  // The run's row with the staff member's next adjustID, which it returns.
  int SaveTimeCardAdjustLog(const QString& AStaffKey, const TTimecardAdjuster& AAdjuster);
  // CREATE TABLE ABackupName SELECT * FROM ATableName [WHERE AWhere]; both names are
  // checked, AWhere is a condition the program composed.
  qint64 BackupTable(const QString& ATableName, const QString& ABackupName, const QString& AWhere);
  // The card of the key, deleted or not; null without a row.
  std::unique_ptr<TLegacyTimeCard> LoadTimeCard(const QString& AKey);
  // The staff member's card of the day: the shop's (ID 1), else another shop's, else one
  // made from the plan (ID 0). Never null.
  std::unique_ptr<TLegacyTimeCard> LoadTimeCard(const QString& AStaffKey, int AShopID, TDate ADate);
  // The same for a shop key (the staff member's own shop when it is none); a planned
  // card keeps the automatic check mode.
  std::unique_ptr<TLegacyTimeCard> LoadTimeCard(const QString& AStaffKey, const QString& AShopKey,
                                                TDate ADate);
  // Every live card of the staff member and day, in all shops; AList is cleared first.
  int LoadTimeCard(const QString& AStaffKey, TDate ADate, TObjectList<TLegacyTimeCard>& AList);
  int LoadTimeCardList(const QString& AStaffKey, TDate AStartDate, TDate AEndDate,
                       TObjectList<TLegacyTimeCard>& AList, bool AClearList);
  // History rows, newest first (deleted states included).
  int LoadTimeCardLogs(const QString& AStaffKey, TDate ADate, TObjectList<TLegacyTimeCard>& ALogs);
  int LoadTimeCardLogs(const QString& ATimeCardKey, TObjectList<TLegacyTimeCard>& ALogs);
  std::unique_ptr<TLegacyTimeCard> LoadLastTimeCardLog(const QString& AKey);
  // True when the card has no history or equals its last history row.
  bool CheckTimeCardModified(const TLegacyTimeCard& ATimeCard);
  // acmAuto for an unknown staff member or a stored value outside the enumeration.
  TAttendanceCheckMode GetAttendanceCheckMode(const QString& AStaffKey);
  int GetAttendedStaffKeys(const QString& AShopKey, TDate ADate, TStringList& AKeys,
                           bool AInShopOnly);

  // --- mailbox (mailstorage.cpp) ---
  // Writes the mail's row (one per account and message ID) and returns its message ID;
  // an empty ID is generated into the mail first. The source is the mail's Source
  // (empty when there is none), bound. A received mail is always storable: texts are cut to their
  // columns, and a source the column or the server's packet cannot take is stored NULL
  // with a level-4 log line. A received mail whose ID the account already stores for
  // another UID gets a new ID, so neither mail replaces the other.
  QString SaveMail(TMail& AMail);
  // The stored mail (deleted rows too); nullptr when there is none.
  std::unique_ptr<TMail> LoadMail(const QString& AMessageID, const QString& AAccountKey);
  // True when a row of any account, deleted or not, holds the UID with a message ID.
  bool ExistMail(const QString& AUid);
  // The UIDs the account's rows hold, deleted rows too (a mail deleted in the program is
  // not fetched again); AUids is cleared first. Their number.
  int LoadMailUids(const QString& AAccountKey, TStringList& AUids);
  // Removes the row for good, so the next receive fetches the message again; the rows.
  int ResetMailReceived(const QString& AMessageId, const QString& AAccountKey);
  int UpdateMailStatus(const QString& AMessageID, const QString& AAccountKey, TMailStatus AState);
  int MoveMailFolder(const QString& AMessageID, const QString& AAccountKey,
                     const QString& AFolderKey);
  // Sets one column (a name the program gives; checked) to a text, without stamps.
  int UpdateMailParam(const QString& AMessageID, const QString& AAccountKey,
                      const QString& AFieldName, const QString& AValue);
  // Renames a correspondent in every mail of the company from (AIsFrom) or to the address.
  int UpdateMailName(const QString& AAddress, const QString& AName,
                     TMailDestinationType ADestinationType, bool AIsFrom);
  // The header columns of one mail as name=value lines (empty values left out); false
  // only without a list.
  bool GetMailHeaderInfo(const QString& AMessageID, const QString& AAccountKey,
                         TStringList* AParams);
  // The UPDATE that files a stored live mail (by message ID and account) into
  // ADestinationKey and adds ATags (either may be empty) when its subject holds one of
  // ASubjectWords and its sender's domain is ADomain or a subdomain of it (an address
  // that merely contains the domain is someone else's); empty when there is nothing to
  // set. Every value is escaped, the patterns match literally.
  static QString ComposeSenderFilingSQL(const QString& AMessageID, const QString& AAccountKey,
                                        const QString& ADestinationKey, const QString& ATags,
                                        const QStringList& ASubjectWords, const QString& ADomain);
  // Runs the filter's statement for the stored mail; true when it changed a row.
  bool ApplyMailFilter(const QString& AMessageID, const QString& AMailAccountKey,
                       const TMailFilter& AFilter);
  // Marks the account's live rows of the trash folder deleted, without body and source.
  int ClearMailTrash(const QString& AAccountKey);
  // The mail client's list of one folder: the account's live mails filed there, with the
  // columns the list shows, in the sort order ASortIndex (an index outside
  // MailListOrderCount sorts as 0: newest first, oldest first, subject, sender).
  TQueryResult ListFolderMails(const QString& AAccountKey, const QString& AFolderKey,
                               int ASortIndex);
  static int MailListOrderCount();
  // The account's live unread (received, not opened) mails in the folder.
  int CountUnreadMails(const QString& AAccountKey, const QString& AFolderKey);
  // Per folder of the account's live mails: folderKey, cnt, unread and size (bytes).
  TQueryResult GetMailFolderUsage(const QString& AAccountKey);
  // Files the account's live mails of the folders into the trash; the rows moved.
  int MoveFolderMailsToTrash(const QString& AAccountKey, const QStringList& AFolderKeys);

  // --- notification panel (notificationstorage.cpp) ---
  // Reads the unread notices (notified or displayed) of the account's company addressed to
  // its shop, by shop key or target key, whose time is ABound or later, into AList in ID
  // order: a notice the list holds already (same ID) takes the row's values, any other is
  // appended. ABound then becomes the server's time taken before the read, so a row
  // written during the read, or while the workstation's clock runs ahead of the server's,
  // comes with the next call; the rows of that second come twice and merge by ID. A
  // failure leaves ABound as it was. The number of rows read.
  int ReadUnreadNotifications(TDateTime& ABound, TObjectList<TNotification>& AList);

 protected:
  // Cash items: the save without the message, for a writer whose own transaction must
  // commit before the subscribers hear of it (it sends the message itself).
  int StoreCashItem(TCashItem& AItem);
  // Tells the subscribers that the cash changed; a failing subscriber is logged, the
  // write before it stands.
  void BroadcastCash(qint32 APrice, TDateTime ATime);
  // The server-wide name of the lock that guards the numbers (or codes) of the table and
  // scope in this company's database.
  QString NumberLockName(const QString& ATable, const QString& AScope) const;
  QString NumberLockName(const TNumberDraw& ADraw) const;
  // Takes the named locks in the order given, in one round trip, inside the current
  // transaction scope, held until the outermost scope ends (taking one again later
  // returns at once). A save that needs several takes them all before its first
  // statement that locks rows: a session waiting for a named lock while it holds row
  // locks another one waits for is a deadlock the server cannot see. A lock not granted
  // in time raises ARefusal (by default that no number could be drawn).
  void TakeLocks(const QStringList& ANames, const QString& ARefusal = QString());

 protected:
  // The save gate's seam (savegate.cpp).
  void Gate(const QString* AStatement) override;

 private:
  // The gate made by the program's maker of the generation FGateFor.
  std::shared_ptr<TSaveGate> FGate;
  quint64 FGateFor = 0;
  // What the transaction about to open saves, as RunSave states it.
  bool FSaveNew = false;
  QString ReadSettingRow(int ACompanyID, int AShopID, const QString& ASection, const QString& AName,
                         bool& AFound);
  int DrawLocked(const TNumberDraw& ADraw);
  // The draw's statement; it reads the floors a restore keeps (syncnumbers.h) where the
  // database has the table that holds them, asked once.
  QString DrawStatement(const TNumberDraw& ADraw, bool ALocking);
  std::optional<bool> FNumberFloors;
  // The ID of the unread notice of the same company, shop, kind and target; 0 when none.
  int FindSingleNotification(const TNotification& ANotification);
  QString ComposeCashItemSQL(const TCashItem& AItem) const;
  // Legacy time cards.
  QString ComposeTimeCardSQL(const QString& ATable, const TLegacyTimeCard& ACard,
                             const QString& ATags) const;
  // The statement of the card's history row; empty when the card matches its last one.
  QString ComposeTimeCardLogSQL(const TLegacyTimeCard& ATimeCard);
  std::unique_ptr<TLegacyTimeCard> LoadTimeCardOfDay(const QString& AStaffKey, int AShopID,
                                                     const QString& AShopKey, TDate ADate,
                                                     TAttendanceCheckMode AMode);

  // The database log's entry when ALevel passes LogLevel.
  void AddDebugLog(int ALevel, const QString& AMsg, int AStatus, const QString& ASource);

  TAccount* FAccount = nullptr;
  bool FEnabledSource = false;
  QString FSourceDatabaseName;
  int FLogLevel = 5;
};

}  // namespace pelok
