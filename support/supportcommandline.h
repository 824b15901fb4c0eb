#pragma once
// The command line of the remote-support tool, read without touching anything but the
// file system's answer to "does this settings file exist".

#include <QString>
#include <QStringList>

namespace pelok {

struct TSupportCommandLine {
  // The settings file: AProgramFolder + "support.ini", or the last existing ".INI" file
  // named on the command line (its full path).
  QString SettingFileName;
  // The other arguments as words: every "-" and "/" removed, upper case ("RUN=CHROME").
  QStringList Params;
};

// AArguments are the arguments after the program's path; AProgramFolder ends in "/".
TSupportCommandLine ParseSupportCommandLine(const QStringList& AArguments,
                                            const QString& AProgramFolder);

// The value of the word "AName=value" in AParams (the first one); empty when there is none.
QString SupportParamValue(const QStringList& AParams, const QString& AName);

}  // namespace pelok
