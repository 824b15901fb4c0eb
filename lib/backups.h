#pragma once
// Descriptions of backups of table rows inside the database: which table is copied into
// which backup table, for which reporting term, when, and how many rows; each kind
// composes the statement that makes the copy. The time-card backup is the kind in use.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/periods.h"
#include "lib/stringlist.h"

namespace pelok {

// Stored as its ordinal.
enum TBackupDataType : int { bdtTimeCard };

class TBackupData : public TBaseObject {
  PELOK_ENTITY(TBackupData)

 public:
  // Taken now, kind bdtTimeCard, no tables, no rows, the current calendar month.
  TBackupData();
  ~TBackupData() override;

  // From a TBackupData: the time, the tables, the kind and the term; the row count stays.
  void Assign(const TObject* Source) override;
  // The time to the millisecond, the kind, the tables (case-sensitive), the row count and
  // the terms by content (mode, dates and year-months); then the base comparison. A
  // description of another class is never equal.
  bool Equals(const TObject* Obj) const override;
  // "source >> backup".
  QString GetInformation() const override;

  // The statement that copies the term's rows; each concrete kind composes its own. A
  // description of no concrete kind has none and raises EApplicationError.
  QString Sql() const { return GetSql(); }
  virtual QString GetSql() const;

  TDateTime BackupTime() const { return FBackupTime; }
  void SetBackupTime(TDateTime AValue) { FBackupTime = AValue; }
  const QString& SourceTable() const { return FSourceTable; }
  void SetSourceTable(const QString& AValue) { FSourceTable = AValue; }
  const QString& BackupTable() const { return FBackupTable; }
  void SetBackupTable(const QString& AValue) { FBackupTable = AValue; }
  TBackupDataType DataType() const { return FDataType; }
  void SetDataType(TBackupDataType AValue) { FDataType = AValue; }
  int BackupCount() const { return FBackupCount; }
  void SetBackupCount(int AValue) { FBackupCount = AValue; }
  TTermData& Term() { return *FTerm; }
  const TTermData& Term() const { return *FTerm; }

 private:
  TDateTime FBackupTime = 0;
  QString FSourceTable;
  QString FBackupTable;
  TBackupDataType FDataType = bdtTimeCard;
  qint32 FBackupCount = 0;
  std::unique_ptr<TTermData> FTerm;
};

// The legacy time cards of a term copied into timecard_legacy_backup.
class TTimeCardBackup : public TBackupData {
  PELOK_ENTITY(TTimeCardBackup)

 public:
  TTimeCardBackup();

  // From a TTimeCardBackup also the staff keys.
  void Assign(const TObject* Source) override;
  // Only another TTimeCardBackup, with the same staff keys in the same order.
  bool Equals(const TObject* Obj) const override;
  // "2024年05月 ( 12,345 件のデータ)".
  QString GetInformation() const override;
  // INSERT INTO <backup> SELECT <ID>,<source>.* FROM <source> WHERE <term> AND deleted=0:
  // every row of the term (all staff members) that is not deleted, behind the
  // description's ID. The table names must be plain SQL names (EApplicationError).
  QString GetSql() const override;

  // The staff members the backup concerns (not part of the statement).
  TStringList& StaffKeys() { return FStaffKeys; }
  const TStringList& StaffKeys() const { return FStaffKeys; }

 private:
  TStringList FStaffKeys;
};

// A new description of the kind: a TTimeCardBackup for bdtTimeCard, a plain
// TBackupData otherwise.
std::unique_ptr<TBackupData> CreateBackupData(TBackupDataType ADataType);

}  // namespace pelok
