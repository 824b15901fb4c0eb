/*
 * Turns the name=value lines of the settings into one TConnectionParams value and keeps the
 * defaults that fill their gaps. FromList looks up each key, takes the default for most of those
 * left empty, and parses the port and the TLS switch. The defaults are one table shared by the
 * whole process, so a change to it reaches only the values built afterwards. A port that does not
 * parse travels on as text, for ConnectionParamsProblem and Address to show.
 */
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
const QString KeyTLSCAFile = QStringLiteral("TLSCAFile");
const QString KeyRequireTLS = QStringLiteral("RequireTLS");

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
  // A changeable copy: the built-in table stays untouched, so ResetParamDefaults can restore it.
  static QMap<QString, QString> defaults = BuiltinParamDefaults();
  return defaults;
}

void ResetParamDefaults() {
  ParamDefaults() = BuiltinParamDefaults();
}

[[maybe_unused]] const bool paramDefaultsRegistered = RegisterProgramDefault(&ResetParamDefaults);

// A switch of the settings: "1" (any number but 0), "true", "yes" or "on" in any case.
bool SwitchedOn(const QString& AText) {
  const QString text = AText.trimmed();
  bool number = false;
  const int value = text.toInt(&number);
  // A number decides alone: "0" and "00" are off, "2" and "-1" are on.
  if (number) return value != 0;
  for (const char* word : {"true", "yes", "on"})
    if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

unsigned ParsePort(const QString& AText) {
  const QString text = AText.trimmed();
  // Five characters at most keep toUInt far from overflow, but also refuse "000080".
  if (text.isEmpty() || text.size() > 5) return 0;
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return 0;
  const unsigned port = text.toUInt();
  // "70000" passes the digit check and ends here as 0; "0" gives 0 too, so 0 can stand for no
  // port.
  return port <= 65535 ? port : 0;
}

QString ConnectionParamsProblem(const TConnectionParams& AParams) {
  if (!AParams.BadPort.isEmpty())
    return QStringLiteral(
               "データベースサーバー %1 のポート番号「%2」が正しくありません"
               "（1～65535 の数で指定してください）")
        .arg(AParams.Server, AParams.BadPort);
  return QString();
}

QString TConnectionParams::Address() const {
  return Server + QLatin1Char(':') + (BadPort.isEmpty() ? QString::number(Port) : BadPort);
}

QString DatabaseParamDefault(const QString& AName) {
  return ParamDefaults().value(AName);
}

void SetDatabaseParamDefault(const QString& AName, const QString& AValue) {
  ParamDefaults()[AName] = AValue;
}

TConnectionParams TConnectionParams::FromList(const TStringList& AList) {
  auto value = [&](const QString& AKey) {
    // Missing and empty count the same, so a settings line cannot blank out a default.
    const QString text = AList.Values(AKey);
    return text.isEmpty() ? DatabaseParamDefault(AKey) : text;
  };
  TConnectionParams params;
  params.DriverID = value(KeyDriverID);
  params.Server = value(KeyServer);
  const QString port = value(KeyPort);
  params.Port = ParsePort(port);
  // The text kept is the one after the default was applied: "70000" gives Port 0 and BadPort
  // "70000". If the default is empty as well, BadPort stays empty and ConnectionParamsProblem
  // reports nothing.
  if (params.Port == 0) params.BadPort = port;
  params.UserName = value(KeyUserName);
  params.Password = value(KeyPassword);
  params.Database = value(KeyDatabase);
  params.CharacterSet = WireCharacterSet;
  // From here on the list is read directly: a default set under these names has no effect.
  params.MonitorBy = AList.Values(KeyMonitorBy);
  params.MonitorFileName = AList.Values(KeyMonitorFileName);
  params.SourceDatabase = AList.Values(KeySourceDatabase);
  params.TLSCAFile = AList.Values(KeyTLSCAFile);
  params.RequireTLS = SwitchedOn(AList.Values(KeyRequireTLS));
  return params;
}

}  // namespace pelok
