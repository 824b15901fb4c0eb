/*
 * Loads a module, resolves one function in it and remembers the outcome, good or bad, for later
 * calls.
 */
#include "ui/common/modulefunction.h"

#include <QHash>
#include <QLibrary>

namespace pelok {

QFunctionPointer ModuleFunction(const QString& AFileName, const char* AName, QString& AError) {
  struct TOpened {
    QFunctionPointer Function = nullptr;
    QString Error;
  };
  // Keyed by file name alone: a later call for the same file gets the first call's function,
  // whatever AName it passes.
  static QHash<QString, TOpened> opened;
  if (auto found = opened.constFind(AFileName); found != opened.cend()) {
    AError = found->Error;
    return found->Function;
  }
  TOpened result;
  // The library stays loaded when its QLibrary goes.
  QLibrary library(AFileName);
  if (!library.load()) {
    result.Error = library.errorString();
  } else {
    result.Function = library.resolve(AName);
    if (!result.Function) result.Error = library.errorString();
  }
  opened.insert(AFileName, result);
  AError = result.Error;
  return result.Function;
}

}  // namespace pelok
