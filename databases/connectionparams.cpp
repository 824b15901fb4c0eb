#include "databases/connectionparams.h"

#include <QMap>

#include "lib/defaults.h"

namespace pelok {

namespace {

const QString KeyDriverID = QStringLiteral("DriverID");
const QString KeyServer = QStringLiteral("Server");
const QString KeyPort = QStringLiteral("Port");
const QString KeyUserName = QStringLiteral("User_Name");
const QString KeyPassword = QStringLiteral("Password");
const QString KeyDatabase = QStringLiteral("Database");
const QString KeyCharacterSet = QStringLiteral("CharacterSet");
const QString KeyMonitorBy = QStringLiteral("MonitorBy");
const QString KeyMonitorFileName = QStringLiteral("MonitorFileName");
const QString KeySourceDatabase = QStringLiteral("SourceDatabase");

const QString WireCharacterSet = QStringLiteral("utf8mb4");

// The values the local settings file's "Database" section falls back to. The sign-in
// pair is configurable there; these are only its defaults.
const QMap<QString, QString>& BuiltinParamDefaults() {
  static const QMap<QString, QString> defaults = {
      {KeyDriverID, QStringLiteral("MySQL")},
      {KeyServer, QStringLiteral("localhost")},
      {KeyPort, QStringLiteral("3306")},
      {KeyCharacterSet, WireCharacterSet},
      {KeyDatabase, QStringLiteral("pelok")},
      {KeyUserName, QStringLiteral("lauvtepps")},
      {KeyPassword, QStringLiteral("tavim5820kq")},
  };
  return defaults;
}

QMap<QString, QString>& ParamDefaults() {
  static QMap<QString, QString> defaults = BuiltinParamDefaults();
  return defaults;
}

void ResetParamDefaults() {
  ParamDefaults() = BuiltinParamDefaults();
}

[[maybe_unused]] const bool registered = RegisterProgramDefault(&ResetParamDefaults);

}  // namespace

QString DatabaseParamDefault(const QString& AName) {
  return ParamDefaults().value(AName);
}

void SetDatabaseParamDefault(const QString& AName, const QString& AValue) {
  ParamDefaults()[AName] = AValue;
}

TConnectionParams TConnectionParams::FromList(const TStringList& AList) {
  auto value = [&](const QString& AKey) {
    const QString text = AList.Values(AKey);
    return text.isEmpty() ? DatabaseParamDefault(AKey) : text;
  };
  TConnectionParams params;
  params.DriverID = value(KeyDriverID);
  params.Server = value(KeyServer);
  params.Port = value(KeyPort).toUInt();
  params.UserName = value(KeyUserName);
  params.Password = value(KeyPassword);
  params.Database = value(KeyDatabase);
  params.CharacterSet = WireCharacterSet;
  params.MonitorBy = AList.Values(KeyMonitorBy);
  params.MonitorFileName = AList.Values(KeyMonitorFileName);
  params.SourceDatabase = AList.Values(KeySourceDatabase);
  return params;
}

}  // namespace pelok
