/*
 * Sorts the arguments in one pass into a settings file path and normalised words, which
 * SupportParamValue then searches for a name's value.
 */
#include "support/supportcommandline.h"

#include <QFileInfo>

namespace pelok {

TSupportCommandLine ParseSupportCommandLine(const QStringList& AArguments,
                                            const QString& AProgramFolder) {
  TSupportCommandLine result;
  result.SettingFileName = AProgramFolder + QStringLiteral("support.ini");
  for (const QString& argument : AArguments) {
    const QFileInfo file(argument);
    if (!argument.isEmpty() && file.isFile() &&
        file.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) {
      result.SettingFileName = file.absoluteFilePath();
      continue;
    }
    QString word = argument;
    // The characters go from the whole word, not just its front: "/run=a-b" becomes "RUN=AB".
    word.remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    result.Params << word.toUpper();
  }
  return result;
}

QString SupportParamValue(const QStringList& AParams, const QString& AName) {
  // With "=" in the prefix, "RUN" does not match "RUNNER=X".
  const QString prefix = AName + QLatin1Char('=');
  for (const QString& word : AParams)
    if (word.startsWith(prefix, Qt::CaseInsensitive)) return word.mid(prefix.size());
  return QString();
}

}  // namespace pelok
