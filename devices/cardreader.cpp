/*
 * Provides what card readers share: state tracking with notification, the port change, default
 * operations that raise, and a registry of creator functions. A concrete reader overrides the
 * operations it supports and reports its progress through SetState. Its creator is registered
 * under an upper-cased name, and CreateCardReader must come after that registration.
 */
#include "devices/cardreader.h"

#include <utility>
#include <vector>

#include "lib/defaults.h"
#include "lib/errors.h"

namespace pelok {

namespace {

QString GMakerName;

void ResetMakerName() {
  GMakerName.clear();
}
// Nothing reads this constant; it exists so that its initializer registers the reset during static
// initialization.
[[maybe_unused]] const bool registered = RegisterProgramDefault(&ResetMakerName);

// Registration order is the order of GetCardReaderNames; a replaced class keeps its place.
std::vector<std::pair<QString, TCardReaderClass>>& Registry() {
  // Built on first use, so a registration made from another file's static initializer finds a
  // constructed list.
  static std::vector<std::pair<QString, TCardReaderClass>> registry;
  return registry;
}

}  // namespace

TCardReader::TCardReader() = default;
TCardReader::~TCardReader() = default;

void TCardReader::SetState(TCardReaderState AState) {
  if (AState == FState) return;
  // Both states are stored before the notification, so a handler sees the new state and PreState
  // together. Nothing may touch members after DoStateChange, since the handler may have destroyed
  // the reader.
  FPreState = FState;
  FState = AState;
  DoStateChange();
}

void TCardReader::DoStateChange() {
  // A copy: the handler may destroy the reader, and with it OnStateChange.
  if (TCardReaderStateChangeEvent handler = OnStateChange) handler(this, FState);
}

void TCardReader::SetPort(const QString& APort) {
  if (APort == FPort) return;
  const bool wasActive = Active();
  // Closing comes before FPort changes, so Close still sees the old port. Whether to reopen is
  // remembered beforehand, because Active reads the state that closing changes.
  if (wasActive) Close();
  FPort = APort;
  // An empty name makes the reader take the port from Settings.
  if (wasActive) Open(QString());
}

void TCardReader::AbstractCall(const char* AOperation) const {
  // ClassName is asked of the actual object, so the message names the concrete reader and the
  // operation it lacks.
  throw EAbstractError(
      QStringLiteral("Abstract Error: %1.%2").arg(ClassName(), QString::fromLatin1(AOperation)));
}

void TCardReader::Open(const QString&) {
  AbstractCall("Open");
}
void TCardReader::Close() {
  AbstractCall("Close");
}
void TCardReader::Initialize() {
  AbstractCall("Initialize");
}
void TCardReader::Read() {
  AbstractCall("Read");
}
void TCardReader::Write() {
  AbstractCall("Write");
}
void TCardReader::Print() {
  AbstractCall("Print");
}
void TCardReader::BeginWait() {
  AbstractCall("BeginWait");
}
void TCardReader::CancelWait() {
  AbstractCall("CancelWait");
}
void TCardReader::Eject() {
  AbstractCall("Eject");
}
void TCardReader::Cleaning() {
  AbstractCall("Cleaning");
}
void TCardReader::Clear() {
  AbstractCall("Clear");
}
void TCardReader::Erase() {
  AbstractCall("Erase");
}

void TCardReader::Format() {
  // Both calls are virtual; if Clear raises, Erase does not run.
  Clear();
  Erase();
}

QString TCardReader::DeviceInfo() {
  return FDeviceName + QStringLiteral("\r\n") + FDeviceVersion;
}

QString CardReaderMakerName() {
  return GMakerName;
}
void SetCardReaderMakerName(const QString& AName) {
  GMakerName = AName;
}

QString CardReaderDeviceCaption(const TCardReader& AReader) {
  return CardReaderMakerName() + QLatin1Char(':') + AReader.DeviceName() + QStringLiteral(" Ver ") +
         AReader.DeviceVersion();
}

void RegisterCardReader(const QString& AName, TCardReaderClass AClass) {
  const QString name = AName.toUpper();
  for (auto& entry : Registry()) {
    if (entry.first == name) {
      entry.second = AClass;
      return;
    }
  }
  Registry().emplace_back(name, AClass);
}

std::unique_ptr<TCardReader> CreateCardReader(const QString& AName) {
  const QString name = AName.toUpper();
  // Each call runs the stored creator again, so callers do not share a reader.
  for (const auto& entry : Registry())
    if (entry.first == name) return entry.second();
  throw Exception(QStringLiteral("未登録のカードリーダです:") + AName);
}

int GetCardReaderNames(TStringList* AList) {
  if (!AList) return 0;
  for (const auto& entry : Registry()) AList->Add(entry.first);
  return static_cast<int>(Registry().size());
}

}  // namespace pelok
