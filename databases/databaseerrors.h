#pragma once
// The server's error numbers and the layer's retry counts, in one place: everything else
// tells errors apart by their kind.

#include <QString>
#include <exception>

#include "lib/errors.h"

namespace pelok {

// Immediate attempts when a connection is opened.
inline constexpr int ConnectAttempts = 4;
// Reruns of a transaction the server ended because another workstation held what it
// needed (a deadlock victim, rolled back whole, or a row lock not granted in time, whose
// transaction the layer rolls back): running it again from the start is safe.
inline constexpr int DeadlockReruns = 5;
// The pause before the n-th rerun lies between n and 2n times this many milliseconds, so
// that the two workstations do not meet again in the same moment.
inline constexpr int RerunPauseMilliseconds = 15;

TDatabaseErrorKind DatabaseErrorKind(int ACode);
// A deadlock or a lock wait that ran out: another workstation was saving the same data.
// Such an error carries a Japanese message of its own, never the server's text.
bool IsLockConflict(TDatabaseErrorKind AKind);
QString LockConflictMessage();
// The error of a server or client-library code, with its kind.
EDatabaseError DatabaseError(int ACode, const QString& AMessage,
                             const QString& AStatement = QString());
// A refusal of this side (no number from the server).
EDatabaseError ClientError(const QString& AMessage, const QString& AStatement = QString());
// The link broke; AMessage says what became of the work.
EDatabaseError LostLinkError(const QString& AMessage, const QString& AStatement = QString());
// The link of a transaction or a held lock broke: the server rolled back the work and
// released the locks.
EDatabaseError LostSessionError(const QString& AStatement = QString());
// The link broke while the answer to a change outside a transaction was awaited: it may
// have been applied.
EDatabaseError LostAnswerError(const QString& AStatement = QString());
// The link broke while the answer to COMMIT was awaited (dekCommitUnknown): the save may
// be stored. Never run such a save again on its own: show what the database holds.
EDatabaseError CommitUnknownError(const QString& AStatement = QString());
// AError of a save, its message led by AFailed ("現金項目の保存に失敗しました"); a save that
// may be stored (dekCommitUnknown) keeps its own message, which says so.
EDatabaseError SaveError(const QString& AFailed, const EDatabaseError& AError);
// A code after which the session is gone (a lost link, a packet error).
bool IsLostLinkCode(unsigned ACode);
// A statement refused because the server at AAddress ("127.0.0.1:3306") cannot be reached
// (an outage): its message names the server and says that the program tries again. Its
// kind is dekClient (no link could be made) or, when an open link was lost and could not
// be made again, dekLostLink. IsUnreachableError tells it from the other errors of both.
EDatabaseError UnreachableError(const QString& AAddress, const QString& AStatement = QString(),
                                TDatabaseErrorKind AKind = dekClient);
bool IsUnreachableError(const EDatabaseError& AError);
// The text of an error as the log and the user read it: the message of the system's own
// errors, else what the error says of itself.
QString ErrorText(const std::exception& AError);
// A statement refused because the user lacks a right to it (a table, a column, a database).
// The server gives a session the rights on a database as it signs in: one granted later is
// used by the next session.
bool IsRightsError(const EDatabaseError& AError);

}  // namespace pelok
