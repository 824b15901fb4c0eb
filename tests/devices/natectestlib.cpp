/*
 * Connects the tests to the fake library and lets work handed to the main thread arrive. The
 * constructor looks up each control function by name and resets the fake last, once Reset is
 * bound. WaitUntil polls a condition and runs the event loop in between.
 */
#include "tests/devices/natectestlib.h"

#include <dlfcn.h>

#include <stdexcept>

namespace pelok::test {

namespace {

template <class F>
void Bind(void* AHandle, const char* AName, F& AFunction) {
  AFunction = reinterpret_cast<F>(dlsym(AHandle, AName));
  // Fails while the fixture is built, instead of at a later call through a null pointer.
  if (!AFunction) throw std::runtime_error(std::string("fake library lacks ") + AName);
}

}  // namespace

QString FakeCrwPath() {
  return QStringLiteral(PELOK_FAKE_POSCRW);
}

TFakeCrw::TFakeCrw() {
  FHandle = dlopen(PELOK_FAKE_POSCRW, RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) throw std::runtime_error(dlerror());
  Bind(FHandle, "FakeCrwReset", Reset);
  Bind(FHandle, "FakeCrwScript", Script);
  Bind(FHandle, "FakeCrwSetCommState", SetCommState);
  Bind(FHandle, "FakeCrwSetCard", SetCard);
  Bind(FHandle, "FakeCrwCard", Card);
  Bind(FHandle, "FakeCrwSetStripe", SetStripe);
  Bind(FHandle, "FakeCrwSetVersion", SetVersion);
  Bind(FHandle, "FakeCrwSetPrintMode", SetPrintMode);
  Bind(FHandle, "FakeCrwCalls", CallsText);
  Bind(FHandle, "FakeCrwCallCount", CallCount);
  Reset();
}

TFakeCrw::~TFakeCrw() {
  dlclose(FHandle);
}

QStringList TFakeCrw::Calls(bool AWithPolls) const {
  QStringList calls = QString::fromLatin1(CallsText()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (!AWithPolls)
    calls.removeIf(
        [](const QString& c) { return c.startsWith(QLatin1String("CRWResultFunction")); });
  return calls;
}

// The predicate is tested first, so one that already holds returns true without serving events.
// One that never holds makes a pause of ATimeoutMs that does serve them.
bool WaitUntil(const std::function<bool()>& APredicate, int ATimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!APredicate()) {
    if (timer.elapsed() > ATimeoutMs) return false;
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return true;
}

}  // namespace pelok::test
