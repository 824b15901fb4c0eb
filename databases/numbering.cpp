// New numbers of the common database: drawn under a named lock that lasts until the save
// commits, read from the latest committed rows.

#include <QCryptographicHash>
#include <exception>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/databaseerrors.h"
#include "databases/sync/syncnumbers.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// How long a save waits for another workstation drawing a number of the same kind.
const int NumberLockSeconds = 30;

const QString NumberLockRefused = QStringLiteral(
    "他の端末が保存中のため番号を決められませんでした。しばらくしてからもう一度保存してください");

// Calls AGiveBack when the scope it guards ends by an exception.
class TGiveBackOnFailure {
 public:
  explicit TGiveBackOnFailure(std::function<void()> AGiveBack)
      : FGiveBack(std::move(AGiveBack)), FUncaught(std::uncaught_exceptions()) {}
  ~TGiveBackOnFailure() {
    if (std::uncaught_exceptions() > FUncaught && FGiveBack) FGiveBack();
  }
  TGiveBackOnFailure(const TGiveBackOnFailure&) = delete;
  TGiveBackOnFailure& operator=(const TGiveBackOnFailure&) = delete;

 private:
  std::function<void()> FGiveBack;
  int FUncaught;
};

}  // namespace

// Under REPEATABLE READ a plain read inside a transaction sees the snapshot of its first
// read, so a number another workstation committed since would be drawn again and its row
// overwritten. A locking read sees the latest committed rows; the program's other reads
// keep their snapshot.
QString TCommonDatabase::DrawStatement(const TNumberDraw& ADraw, bool ALocking) {
  CheckSqlIdentifier(ADraw.Table, QStringLiteral("テーブル名"));
  CheckSqlIdentifier(ADraw.Column, QStringLiteral("列名"));
  if (!FNumberFloors)
    FNumberFloors = !Select(QStringLiteral("SHOW TABLES LIKE 'setting'")).IsEmpty();
  // A floor kept after a restore holds back numbers another site may still hold.
  const QString floor =
      *FNumberFloors ? SyncNumberFloorSql(ADraw.Table, ADraw.Scope) : QStringLiteral("NULL");
  QString sql = QStringLiteral("SELECT GREATEST(COALESCE(MAX(%1),0),COALESCE(%3,0))+1 FROM %2")
                    .arg(ADraw.Column, ADraw.Table, floor);
  if (!ADraw.Where.isEmpty()) sql += QStringLiteral(" WHERE ") + ADraw.Where;
  if (ALocking) sql += QStringLiteral(" LOCK IN SHARE MODE");
  return sql;
}

QString TCommonDatabase::NumberLockName(const QString& ATable, const QString& AScope) const {
  // Locks are server-wide: the database's name keeps two companies apart. The server
  // takes names of up to 64 characters.
  const QString name =
      QStringLiteral("pelok.%1.%2.%3").arg(Connection()->DatabaseName(), ATable, AScope);
  if (name.size() <= 64) return name;
  return QStringLiteral("pelok.") +
         QString::fromLatin1(
             QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString TCommonDatabase::NumberLockName(const TNumberDraw& ADraw) const {
  return NumberLockName(ADraw.Table, ADraw.Scope);
}

void TCommonDatabase::TakeLocks(const QStringList& ANames, const QString& ARefusal) {
  if (ANames.isEmpty()) return;
  TConnection& link = *Connection();
  // Outside a transaction nothing would release them: the next scope forgets its list.
  if (link.ScopeDepth() == 0)
    throw ClientError(QStringLiteral("番号のロックはトランザクションの中で取ってください"),
                      QString());
  QStringList asks;
  for (const QString& name : ANames) {
    // Registered before it is asked for: released with the outermost scope however it ends.
    link.HoldLock(name);
    asks << QStringLiteral("GET_LOCK(%1,%2)").arg(QuoteSqlText(name)).arg(NumberLockSeconds);
  }
  // AND stops at the first lock refused, so a refusal waits once, not once per lock.
  const QString sql = QStringLiteral("SELECT ") + asks.join(QStringLiteral(" AND "));
  if (Select(sql).Value(0, 0).toLongLong() != 1)
    throw ClientError(ARefusal.isEmpty() ? NumberLockRefused : ARefusal, sql);
}

int TCommonDatabase::DrawNumber(const TNumberDraw& ADraw) {
  const bool inTransaction = Connection() && Connection()->ScopeDepth() > 0;
  return static_cast<int>(
      Select(DrawStatement(ADraw, inTransaction), ADraw.Params).Value(0, 0).toLongLong());
}

int TCommonDatabase::DrawLocked(const TNumberDraw& ADraw) {
  const QString lock = NumberLockName(ADraw);
  TConnection& link = *Connection();
  // Registered before it is asked for: released with the outermost scope however it ends.
  link.HoldLock(lock);
  // Lock and draw in one round trip (a batch, so the values are composed, not bound).
  const QString batch =
      QStringLiteral("SELECT GET_LOCK(%1,%2);\r\n").arg(QuoteSqlText(lock)).arg(NumberLockSeconds) +
      ComposeSql(DrawStatement(ADraw, true), ADraw.Params);
  const QList<TQueryResult> results = SelectAll(batch);
  if (results.size() < 2 || results[0].Value(0, 0).toLongLong() != 1)
    throw ClientError(NumberLockRefused, batch);
  return static_cast<int>(results[1].Value(0, 0).toLongLong());
}

int TCommonDatabase::SaveNumbered(const TNumberDraw& ADraw, bool ANew,
                                  const std::function<void(int)>& AAssign,
                                  const std::function<QString()>& ACompose) {
  int number = 0;
  TGiveBackOnFailure giveBack(ANew ? std::function<void()>([&] { AAssign(0); }) : nullptr);
  RunSave(ANew, [&](TTransactionScope& AScope) {
    if (ANew) {
      number = DrawLocked(ADraw);
      AAssign(number);
      Connection()->Seam(spAfterDraw, QString::number(number));
    }
    AScope.ExecCommitting(ACompose());
  });
  return number;
}

TNumberDraw TCommonDatabase::CashNumberDraw(int AShopID) const {
  return {
      QStringLiteral("cash"),
      QStringLiteral("cashID"),
      QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()}, {QStringLiteral("SHOPID"), AShopID}},
      QStringLiteral("%1.%2").arg(FAccount->CompanyID()).arg(AShopID)};
}

int TCommonDatabase::GetNewCashID(TCashItem* AItem) {
  const int id = DrawNumber(CashNumberDraw(AItem->ShopID()));
  AssignCashID(AItem, id);
  return id;
}

void TCommonDatabase::AssignCashID(TCashItem* AItem, int AID) const {
  AItem->SetID(AID);
  if (AID == 0) {
    AItem->SetKey(QString());
    return;
  }
  AItem->SetRegisterTime(Now());
  AItem->SetKey(QStringLiteral("CASH_%1_%2").arg(AItem->ShopKey()).arg(AID));
}

}  // namespace pelok
