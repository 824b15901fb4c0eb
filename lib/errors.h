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
// Dialog input that fails a check: one message, the dialog stays open.
class EValidationError : public Exception {
  using Exception::Exception;
};
// An error reported by the database server.
class EDatabaseError : public Exception {
 public:
  EDatabaseError(int serverCode, const QString& message, const QString& statement = QString())
      : Exception(message), FServerCode(serverCode), FStatement(statement) {}
  int ServerCode() const { return FServerCode; }
  const QString& Statement() const { return FStatement; }

 private:
  int FServerCode;
  QString FStatement;
};

}  // namespace pelok
