#pragma once
// The tests' side of the fake reader-writer library (tests/devices/fakeposcrw): loaded
// from the same file as the driver loads it, so both see one instance.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdint>
#include <functional>

namespace pelok::test {

struct TFakeCrw {
  TFakeCrw();
  ~TFakeCrw();

  void (*Reset)() = nullptr;
  void (*Script)(const char* AEntry, int32_t AAccept, uint32_t AResult, uint32_t AVariable,
                 int APolls) = nullptr;
  void (*SetCommState)(int32_t AGetResult, int32_t ASetResult) = nullptr;
  void (*SetCard)(int ACard) = nullptr;
  int (*Card)() = nullptr;
  void (*SetStripe)(const char* ABytes, int ALength) = nullptr;
  void (*SetVersion)(const char* AName, int ANameLength, const char* AVersion,
                     int AVersionLength) = nullptr;
  void (*SetPrintMode)(const uint32_t* AValues) = nullptr;
  const char* (*CallsText)() = nullptr;
  int (*CallCount)() = nullptr;

  // The recorded calls; the polls of CRWResultFunction left out unless asked for.
  QStringList Calls(bool AWithPolls = false) const;

  void* FHandle = nullptr;
};

QString FakeCrwPath();

// Runs the main thread's events until APredicate holds or 5 s have passed.
bool WaitUntil(const std::function<bool()>& APredicate, int ATimeoutMs = 5000);

}  // namespace pelok::test
