#pragma once
// The server's error numbers and the layer's retry counts, in one place: everything else
// tells errors apart by their kind.

#include <QString>

#include "lib/errors.h"

namespace pelok {

// Immediate attempts when a connection is opened.
inline constexpr int ConnectAttempts = 4;
// Reruns of a transaction the server chose as a deadlock victim: the server has rolled
// it back whole, so running it again is safe.
inline constexpr int DeadlockReruns = 3;

TDatabaseErrorKind DatabaseErrorKind(int ACode);
// The error of a server or client-library code, with its kind.
EDatabaseError DatabaseError(int ACode, const QString& AMessage,
                             const QString& AStatement = QString());
// A refusal of this side (no number from the server).
EDatabaseError ClientError(const QString& AMessage, const QString& AStatement = QString());
// The link broke; AMessage says what became of the work.
EDatabaseError LostLinkError(const QString& AMessage, const QString& AStatement = QString());
bool IsLostLinkCode(unsigned ACode);

}  // namespace pelok
