/*
 * Sorts MariaDB/MySQL server and client error numbers into a few kinds and builds the
 * EDatabaseError values that carry kind, number, user message and statement. A raw number goes
 * through DatabaseErrorKind, while errors for a broken link or a lost commit get their kind set
 * directly. The predicates at the end read the kind or the number back, so both must survive when
 * an error is wrapped.
 */
#include "databases/databaseerrors.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace pelok {

// The named cases must come before the client range test: CR_SERVER_LOST (2013) lies within that
// range too and would otherwise become dekClient instead of dekLostLink.
TDatabaseErrorKind DatabaseErrorKind(int ACode) {
  switch (ACode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    // The server ends the session after a packet error (a statement larger than its
    // max_allowed_packet among them); the close may reach this side after the error.
    case ER_NET_PACKET_TOO_LARGE:
    case ER_NET_PACKETS_OUT_OF_ORDER:
    case ER_NET_UNCOMPRESS_ERROR:
    case ER_NET_READ_ERROR:
    case ER_NET_READ_INTERRUPTED:
    case ER_NET_ERROR_ON_WRITE:
    case ER_NET_WRITE_INTERRUPTED:
      return dekLostLink;
    case ER_LOCK_DEADLOCK:
      return dekDeadlock;
    case ER_LOCK_WAIT_TIMEOUT:
      return dekLockWait;
    case ER_DUP_ENTRY:
    case ER_DUP_KEY:
    case ER_DUP_ENTRY_WITH_KEY_NAME:
      return dekDuplicateKey;
    // DatabasesComplete relies on this kind: a missing table or database means "not complete yet"
    // there, and any other kind is rethrown.
    case ER_NO_SUCH_TABLE:
    case ER_BAD_FIELD_ERROR:
    case ER_BAD_DB_ERROR:
    case ER_BAD_TABLE_ERROR:
      return dekMissingObject;
    case ER_PARSE_ERROR:
    case ER_SYNTAX_ERROR:
      return dekSyntax;
    default:
      break;
  }
  // The client library's own numbers: it could not reach the server or refused the call.
  if (ACode == 0 || (ACode >= CR_MIN_ERROR && ACode <= CR_MAX_ERROR)) return dekClient;
  return dekOther;
}

QString LockConflictMessage() {
  return QStringLiteral(
      "他の端末が同じデータを保存していたため、保存できませんでした。もう一度操作してください");
}

bool IsLockConflict(TDatabaseErrorKind AKind) {
  return AKind == dekDeadlock || AKind == dekLockWait;
}

// Only the message is replaced for a lock conflict; the server's number and the statement stay in
// the error.
EDatabaseError DatabaseError(int ACode, const QString& AMessage, const QString& AStatement) {
  const TDatabaseErrorKind kind = DatabaseErrorKind(ACode);
  // The server's own words ("Deadlock found when trying to get lock; ...") say nothing to
  // the user and are never shown.
  return EDatabaseError(kind, ACode, IsLockConflict(kind) ? LockConflictMessage() : AMessage,
                        AStatement);
}

EDatabaseError ClientError(const QString& AMessage, const QString& AStatement) {
  return EDatabaseError(dekClient, 0, AMessage, AStatement);
}

EDatabaseError LostLinkError(const QString& AMessage, const QString& AStatement) {
  return EDatabaseError(dekLostLink, CR_SERVER_LOST, AMessage, AStatement);
}

// The text promises that partial changes are undone, which holds only for work in a transaction
// that was still open when the session ended.
EDatabaseError LostSessionError(const QString& AStatement) {
  return LostLinkError(QStringLiteral("データベースとの接続が切れたため処理を中止しました。"
                                      "途中までの変更は取り消されています"),
                       AStatement);
}

EDatabaseError LostAnswerError(const QString& AStatement) {
  return LostLinkError(QStringLiteral("データベースとの接続が切れたため、変更が保存されたかどうか"
                                      "確認できませんでした。データを確認してください"),
                       AStatement);
}

// The number alone would classify as dekLostLink, so an uncertain commit can be told apart only by
// Kind().
EDatabaseError CommitUnknownError(const QString& AStatement) {
  return EDatabaseError(dekCommitUnknown, CR_SERVER_LOST,
                        QStringLiteral("保存を確定する途中でデータベースとの接続が切れました。"
                                       "保存されている場合があります。表示されたデータで"
                                       "保存されたかどうかを確認してください"),
                        AStatement);
}

// An uncertain commit passes unchanged, because a heading saying that the save failed could be
// untrue.
EDatabaseError SaveError(const QString& AFailed, const EDatabaseError& AError) {
  if (AError.Kind() == dekCommitUnknown) return AError;
  return EDatabaseError(AError.Kind(), AError.ServerCode(),
                        AFailed + QStringLiteral("\n") + AError.Message(), AError.Statement());
}

bool IsLostLinkCode(unsigned ACode) {
  return DatabaseErrorKind(static_cast<int>(ACode)) == dekLostLink;
}

// Whatever kind the caller picks, the number stays CR_CONN_HOST_ERROR, which IsUnreachableError
// looks for.
EDatabaseError UnreachableError(const QString& AAddress, const QString& AStatement,
                                TDatabaseErrorKind AKind) {
  return EDatabaseError(AKind, CR_CONN_HOST_ERROR,
                        QStringLiteral("データベースサーバー %1 に接続できません。"
                                       "接続できるまで自動的に再試行します。")
                            .arg(AAddress),
                        AStatement);
}

QString ErrorText(const std::exception& AError) {
  if (const auto* own = dynamic_cast<const Exception*>(&AError)) return own->Message();
  return QString::fromUtf8(AError.what());
}

// Tests the number because DatabaseErrorKind has no kind for missing rights:
// ER_TABLEACCESS_DENIED_ERROR (1142), for example, ends as dekOther.
bool IsRightsError(const EDatabaseError& AError) {
  switch (AError.ServerCode()) {
    case ER_DBACCESS_DENIED_ERROR:
    case ER_TABLEACCESS_DENIED_ERROR:
    case ER_COLUMNACCESS_DENIED_ERROR:
    case ER_SPECIFIC_ACCESS_DENIED_ERROR:
    case ER_PROCACCESS_DENIED_ERROR:
      return true;
    default:
      return false;
  }
}

bool IsUnreachableError(const EDatabaseError& AError) {
  // The client library's own 2003 never leaves the connection: only this error carries it.
  return AError.ServerCode() == CR_CONN_HOST_ERROR;
}

}  // namespace pelok
