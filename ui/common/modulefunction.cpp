#include "ui/common/modulefunction.h"

#include <QHash>
#include <QLibrary>
#include <future>
#include <mutex>

namespace pelok {

namespace {

// Whether the module opened, and why not.
struct TOpened {
  bool Loaded = false;
  QString Error;
};

std::mutex OpenedMutex;

QHash<QString, std::shared_future<TOpened>>& Opened() {
  static QHash<QString, std::shared_future<TOpened>> opened;
  return opened;
}

TOpened Open(const QString& AFileName) {
  TOpened result;
  // The library stays loaded when its QLibrary goes.
  QLibrary library(AFileName);
  result.Loaded = library.load();
  if (!result.Loaded) result.Error = library.errorString();
  return result;
}

// The module's opening, begun now (on a thread of its own when AApart) unless it was before.
std::shared_future<TOpened> Opening(const QString& AFileName, bool AApart) {
  const std::lock_guard<std::mutex> lock(OpenedMutex);
  if (auto found = Opened().constFind(AFileName); found != Opened().cend()) return *found;
  std::shared_future<TOpened> opening =
      std::async(AApart ? std::launch::async : std::launch::deferred, [AFileName] {
        return Open(AFileName);
      }).share();
  Opened().insert(AFileName, opening);
  return opening;
}

}  // namespace

QFunctionPointer ModuleFunction(const QString& AFileName, const char* AName, QString& AError) {
  const TOpened& opened = Opening(AFileName, false).get();
  AError = opened.Error;
  if (!opened.Loaded) return nullptr;
  QLibrary library(AFileName);
  const QFunctionPointer function = library.resolve(AName);
  if (!function) AError = library.errorString();
  return function;
}

void BeginModule(const QString& AFileName) {
  Opening(AFileName, true);
}

}  // namespace pelok
