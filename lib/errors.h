#pragma once
// The exceptions of the whole program: one base with a user-readable message and
// the kinds that callers tell apart.

#include <QString>
#include <exception>
#include <string>

namespace pelok {

class Exception : public std::exception {
 public:
  explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toStdString()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  QString FMessage;
  std::string FUtf8;
};

// A text or number that cannot be converted (integer parsing, version numbers).
class EConvertError : public Exception {
  using Exception::Exception;
};
// A value of the wrong kind (for example a JSON string where a number belongs).
class EInvalidCast : public Exception {
  using Exception::Exception;
};
// Assign between unrelated classes.
class EAssignError : public Exception {
  using Exception::Exception;
};
// A date that does not exist (30 February, year 0).
class EInvalidDate : public Exception {
  using Exception::Exception;
};
// A file or folder that cannot be created, read or written.
class EInOutError : public Exception {
  using Exception::Exception;
};
class EDivByZero : public Exception {
  using Exception::Exception;
};
// An index outside a list.
class EListError : public Exception {
  using Exception::Exception;
};
// A message meant for the user as it stands.
class EApplicationError : public Exception {
  using Exception::Exception;
};
// An operation that a class declares but does not implement (a device driver without head
// cleaning, for example).
class EAbstractError : public Exception {
  using Exception::Exception;
};
// Dialog input that fails a check: one message, the dialog stays open.
class EValidationError : public Exception {
  using Exception::Exception;
};
// What went wrong in the database layer, so that callers can react without knowing the
// server's error numbers (those are mapped in the database layer, in one place).
enum TDatabaseErrorKind : int {
  dekOther,          // anything not listed below
  dekLostLink,       // the link to the server broke (idle timeout, KILL, restart)
  dekDeadlock,       // the server chose this transaction as a deadlock victim
  dekLockWait,       // a row lock was not granted in time
  dekDuplicateKey,   // a unique key already holds the value
  dekMissingObject,  // no such database, table or column
  dekSyntax,         // the server could not parse the statement
  dekClient,         // refused on this side: cannot connect, lock busy, forbidden SQL mode
  dekCommitUnknown   // the link broke while COMMIT's answer was awaited: the save may be stored
};

// An error reported by the database server or refused by the database layer.
class EDatabaseError : public Exception {
 public:
  EDatabaseError(TDatabaseErrorKind kind, int serverCode, const QString& message,
                 const QString& statement = QString())
      : Exception(message), FKind(kind), FServerCode(serverCode), FStatement(statement) {}
  TDatabaseErrorKind Kind() const { return FKind; }
  int ServerCode() const { return FServerCode; }
  const QString& Statement() const { return FStatement; }

 private:
  TDatabaseErrorKind FKind;
  int FServerCode;
  QString FStatement;
};

}  // namespace pelok
