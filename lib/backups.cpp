#include "lib/backups.h"

#include <typeinfo>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Two terms name the same period: the mode, both days and the term's year-month (a pay
// month starts in the month before its own). The end's year-month always is the end
// date's. The cut-off day only computes a period; the date format and events are no part.
bool SameTerm(const TTermData& A, const TTermData& B) {
  return A.Mode() == B.Mode() && SameDate(A.StartDate(), B.StartDate()) &&
         SameDate(A.EndDate(), B.EndDate()) && A.YM() == B.YM();
}

}  // namespace

TBackupData::TBackupData() : FBackupTime(Now()), FTerm(std::make_unique<TTermData>()) {}

TBackupData::~TBackupData() = default;

void TBackupData::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TBackupData*>(Source);
  if (src && src != this) {
    FBackupTime = src->FBackupTime;
    FSourceTable = src->FSourceTable;
    FBackupTable = src->FBackupTable;
    FDataType = src->FDataType;
    FTerm->Assign(src->FTerm.get());
  }
  TBaseObject::Assign(Source);
}

bool TBackupData::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TBackupData*>(Obj);
  // A description of another kind is never equal, whichever of the two is asked.
  if (!other || typeid(*other) != typeid(*this)) return false;
  return SameDateTime(FBackupTime, other->FBackupTime) && FDataType == other->FDataType &&
         FSourceTable == other->FSourceTable && FBackupTable == other->FBackupTable &&
         FBackupCount == other->FBackupCount && SameTerm(*FTerm, *other->FTerm) &&
         TBaseObject::Equals(Obj);
}

QString TBackupData::GetInformation() const {
  return FSourceTable + QStringLiteral(" >> ") + FBackupTable;
}

QString TBackupData::GetSql() const {
  throw EApplicationError(
      QStringLiteral("このバックアップの種類には SQL がありません (%1)").arg(ClassName()));
}

TTimeCardBackup::TTimeCardBackup() {
  SetDataType(bdtTimeCard);
  SetSourceTable(QStringLiteral("timecard_legacy"));
  SetBackupTable(QStringLiteral("timecard_legacy_backup"));
}

void TTimeCardBackup::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TTimeCardBackup*>(Source);
  if (src && src != this) {
    FStaffKeys.Clear();
    FStaffKeys.AddStrings(src->FStaffKeys);
  }
  TBackupData::Assign(Source);
}

bool TTimeCardBackup::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTimeCardBackup*>(Obj);
  if (!other) return false;
  return FStaffKeys.Equals(&other->FStaffKeys) && TBackupData::Equals(Obj);
}

QString TTimeCardBackup::GetInformation() const {
  return Term().AsString() + QStringLiteral(" ( ") +
         FormatFloat(QStringLiteral(",0"), BackupCount()) + QStringLiteral(" 件のデータ)");
}

QString TTimeCardBackup::GetSql() const {
  CheckSqlIdentifier(BackupTable(), QStringLiteral("テーブル名"));
  CheckSqlIdentifier(SourceTable(), QStringLiteral("テーブル名"));
  return QStringLiteral("INSERT INTO %1 SELECT %2,%3.* FROM %4 WHERE %5 AND deleted=0")
      .arg(BackupTable(), QString::number(ID()), SourceTable(), SourceTable(),
           Term().AsSQLParam(SourceTable()));
}

std::unique_ptr<TBackupData> CreateBackupData(TBackupDataType ADataType) {
  if (ADataType == bdtTimeCard) return std::make_unique<TTimeCardBackup>();
  return std::make_unique<TBackupData>();
}

}  // namespace pelok
