// A stand-in for the card reader-writer's device library, with the same entry points.
//
// It keeps a card (none, in the slot, in the slot mouth), the stripe's bytes, the version
// texts and the print mode, runs every operation as the device does (accepted at the
// call, ended after some polls of CRWResultFunction, then its result code in the caller's
// return value) and records every call with its arguments, one line each. The tests
// script acceptance and result codes per entry point and read the record through the
// FakeCrw* functions.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Passed by pointer over the C interface, so the order and width of the fields must match the
// caller's declaration.
struct TCommState {
  uint32_t BaudRate;
  uint32_t ByteSize;
  uint32_t Parity;
  uint32_t StopBits;
  uint32_t Flags;
};

// One scripted answer. The defaults describe a call that is accepted, reports "running" once and
// then ends with result code 0.
struct TScript {
  int32_t Accept = 0;     // what the starting call returns
  uint32_t Result = 0;    // the result code at the end
  uint32_t Variable = 0;  // the result variable of writes and prints
  int Polls = 1;          // polls that report "running" before the end
};

// An accepted call that the caller polls by its handle. Return points at the caller's own
// variable, which must stay alive until End has written to it.
struct TOperation {
  std::string Entry;
  uint32_t* Return = nullptr;
  uint32_t Result = 0;
  int Polls = 0;
  bool WaitsForCard = false;
  bool Ended = false;
};

// The order matters: FakeCrwSetCard casts its number to these values and FakeCrwCard returns them
// as 0, 1 and 2.
enum TCard { cardNone, cardInSlot, cardOnSlot };

// The one device shared by the entry points and the FakeCrw functions. Whoever touches it takes
// Mutex first. The helpers Record, Next, Start and End expect it to be held already and must not
// lock it again, because std::mutex is not recursive.
struct TFake {
  std::mutex Mutex;
  std::vector<std::string> Calls;
  std::map<std::string, std::deque<TScript>> Scripts;
  std::map<uint32_t, TOperation> Operations;
  // Counts up by one for each accepted operation, so a test can predict the handles in the record:
  // the first after a reset is 100.
  uint32_t NextFunction = 100;
  TCard Card = cardNone;
  char Stripe[128] = {};
  // Text handed over by CRWSetMSData. It reaches Stripe only with an accepted CRWWriteMSData.
  std::string Written;
  char Name[15] = {};
  char Version[15] = {};
  uint32_t PrintMode[12] = {};
  int32_t DllVersion = 312;
  int32_t CommStateResult = 1;
  int32_t SetCommStateResult = 1;
  // Holds the text that FakeCrwCalls returns a pointer to.
  std::string Result;
};

TFake& Fake() {
  static TFake fake;
  return fake;
}

// Two digits per byte. The cast to unsigned char keeps bytes from 0x80 up from becoming negative
// indexes: 0x8E gives digits[8] and digits[14], "8E".
std::string Hex(const char* AText, size_t ALength) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < ALength; ++i) {
    const auto c = static_cast<unsigned char>(AText[i]);
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// Adds one line made of the name and the arguments, each after a space: "CRWCardOut" with 7 and 1
// becomes "CRWCardOut 7 1". Callers dereference pointers first, as an address would differ from
// run to run.
template <class... A>
void Record(TFake& f, const char* AName, A... AArgs) {
  std::ostringstream line;
  line << AName;
  ((line << ' ' << AArgs), ...);
  f.Calls.push_back(line.str());
}

// Takes the oldest script queued for this entry point. Each one serves a single call, and once
// they are used up the defaults of TScript apply.
TScript Next(TFake& f, const std::string& AEntry) {
  auto& queue = f.Scripts[AEntry];
  if (queue.empty()) return TScript();
  TScript s = queue.front();
  queue.pop_front();
  return s;
}

// Starts an operation: a new function handle, unless the script refuses it.
int32_t Start(TFake& f, const std::string& AEntry, uint32_t* AReturn, uint32_t* AFunction,
              const TScript& AScript, bool AWaitsForCard = false) {
  // A refused call takes no handle, leaves *AFunction as it was and registers nothing to poll.
  if (AScript.Accept != 0) return AScript.Accept;
  const uint32_t handle = f.NextFunction++;
  *AFunction = handle;
  TOperation op;
  op.Entry = AEntry;
  op.Return = AReturn;
  op.Result = AScript.Result;
  op.Polls = AScript.Polls;
  op.WaitsForCard = AWaitsForCard;
  f.Operations[handle] = op;
  return 0;
}

// Delivers the result code to the caller's variable just once. After a cancel has ended a card
// wait, a later poll must not write there again.
void End(TOperation& AOp) {
  if (AOp.Ended) return;
  AOp.Ended = true;
  *AOp.Return = AOp.Result;
}

}  // namespace

extern "C" {

// --- the device library's entry points ---

uint32_t CRWOpenDevice(const char* APort) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWOpenDevice", APort);
  // A fixed device handle, which shows up as the first number in the records of later calls.
  return 7;
}

int32_t CRWCloseDevice(uint32_t ADevice) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWCloseDevice", ADevice);
  return 0;
}

int32_t CRWGetCommDCBState(uint32_t ADevice, TCommState* AState) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWGetCommDCBState", ADevice);
  // Filled in only on success; with a scripted failure the caller's structure keeps what it held.
  // The record of CRWSetCommDCBState then shows which of these values the caller changed and which
  // it passed back.
  if (f.CommStateResult) *AState = {19200, 7, 0, 2, 0x1234};
  return f.CommStateResult;
}

int32_t CRWSetCommDCBState(uint32_t ADevice, TCommState* AState) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWSetCommDCBState", ADevice, AState->BaudRate, AState->ByteSize, AState->Parity,
         AState->StopBits, AState->Flags);
  return f.SetCommStateResult;
}

// Returns 1 while the operation runs and 0 once it has ended. An unknown or already ended handle
// also gives 0, with neither the caller's return value nor *AWinValue touched.
int32_t CRWResultFunction(uint32_t ADevice, uint32_t AFunction, uint32_t* AWinValue) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWResultFunction", ADevice, AFunction);
  auto it = f.Operations.find(AFunction);
  if (it == f.Operations.end() || it->second.Ended) return 0;
  TOperation& op = it->second;
  // A card wait ignores its poll count: it ends at the first poll that finds the card in the slot.
  // A card in the slot mouth does not end it.
  if (op.WaitsForCard) {
    if (f.Card != cardInSlot) return 1;
    End(op);
    return 0;
  }
  // The count is tested before it is lowered: with Polls at 1 the first poll returns 1 and the
  // second ends the operation, and with 0 the first poll ends it.
  if (op.Polls-- > 0) return 1;
  *AWinValue = 1;
  End(op);
  return 0;
}

int32_t CRWInitial(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, int32_t AMode) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWInitial", ADevice, AMode);
  return Start(f, "CRWInitial", AReturn, AFunction, Next(f, "CRWInitial"));
}

int32_t CRWReadVersion(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, char* AName,
                       char* AVersion) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWReadVersion", ADevice);
  const int32_t code = Start(f, "CRWReadVersion", AReturn, AFunction, Next(f, "CRWReadVersion"));
  // Both texts are there as soon as the call is accepted, before any poll. All 15 bytes are copied
  // with no NUL added, so the caller's buffers need that size and the caller must bound its
  // reading.
  if (code == 0) {
    std::memcpy(AName, f.Name, sizeof f.Name);
    std::memcpy(AVersion, f.Version, sizeof f.Version);
  }
  return code;
}

int32_t CRWGetMSData(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, uint32_t* ATrack,
                     uint32_t** ALength, char* ABuffer) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // The track and length are inputs here, so the caller must have set both before the call.
  Record(f, "CRWGetMSData", ADevice, *ATrack, **ALength);
  const int32_t code = Start(f, "CRWGetMSData", AReturn, AFunction, Next(f, "CRWGetMSData"));
  // Copies the smaller of the caller's length and the 128 stripe bytes. A refused call leaves the
  // buffer untouched.
  if (code == 0) std::memcpy(ABuffer, f.Stripe, std::min<size_t>(**ALength, sizeof f.Stripe));
  return code;
}

int32_t CRWSetMSData(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, uint32_t ATrack,
                     uint32_t ALength, const char* AText) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Recorded in hex so that NUL and control bytes stay visible and cannot break the line.
  Record(f, "CRWSetMSData", ADevice, ATrack, ALength, Hex(AText, ALength));
  const int32_t code = Start(f, "CRWSetMSData", AReturn, AFunction, Next(f, "CRWSetMSData"));
  // The length includes one closing byte, which is not kept: 5 stores four characters. The test
  // for 0 avoids an unsigned wrap to a huge length.
  if (code == 0) f.Written.assign(AText, ALength > 0 ? ALength - 1 : 0);
  return code;
}

int32_t CRWWriteMSData(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction,
                       uint32_t* AResult) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWWriteMSData", ADevice);
  // Kept in a variable because the result variable is needed after Start has used the rest.
  const TScript script = Next(f, "CRWWriteMSData");
  const int32_t code = Start(f, "CRWWriteMSData", AReturn, AFunction, script);
  if (code == 0) {
    *AResult = script.Variable;
    // Cleared first, so that a shorter text does not leave the end of the previous one behind. The
    // stripe changes when the call is accepted, whatever result code the script gives.
    std::memset(f.Stripe, 0, sizeof f.Stripe);
    std::memcpy(f.Stripe, f.Written.data(), std::min(f.Written.size(), sizeof f.Stripe));
  }
  return code;
}

int32_t CRWCloseFunction(uint32_t ADevice, uint32_t AFunction) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Only recorded: the operation stays in the map until the next reset.
  Record(f, "CRWCloseFunction", ADevice, AFunction);
  return 0;
}

int32_t CRWWaitForCard(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWWaitForCard", ADevice);
  // The last argument makes the card, not the poll count, end this operation. A scripted result
  // code is still delivered then.
  return Start(f, "CRWWaitForCard", AReturn, AFunction, Next(f, "CRWWaitForCard"), true);
}

int32_t CRWCardCancel(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWCardCancel", ADevice);
  const int32_t code = Start(f, "CRWCardCancel", AReturn, AFunction, Next(f, "CRWCardCancel"));
  // An accepted cancel ends the pending card waits at once, each with its own result code, so
  // their next poll returns 0. The cancel is an operation of its own and still has to be polled to
  // its end.
  if (code == 0)
    for (auto& [handle, op] : f.Operations)
      if (op.WaitsForCard) End(op);
  return code;
}

int32_t CRWCardOut(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, int32_t AMode) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWCardOut", ADevice, AMode);
  // The script is adjusted before Start, which copies the result code into the operation. An error
  // code set by the test is kept.
  TScript script = Next(f, "CRWCardOut");
  // Without a card the device answers "カード無エラー".
  if (script.Result == 0 && f.Card == cardNone) script.Result = 30;
  const int32_t code = Start(f, "CRWCardOut", AReturn, AFunction, script);
  // The card moves on acceptance, not at the end of the polls, and only from the slot to its
  // mouth; the mode is recorded but has no influence.
  if (code == 0 && f.Card == cardInSlot) f.Card = cardOnSlot;
  return code;
}

int32_t CRWErasePrint(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWErasePrint", ADevice);
  return Start(f, "CRWErasePrint", AReturn, AFunction, Next(f, "CRWErasePrint"));
}

int32_t CRWPrintBufferClear(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWPrintBufferClear", ADevice);
  return Start(f, "CRWPrintBufferClear", AReturn, AFunction, Next(f, "CRWPrintBufferClear"));
}

int32_t CRWPrintData(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, int32_t AX,
                     int32_t AY, int32_t AStyle, const char* ALine) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // The line must end with a NUL, since its length is measured here. Hex keeps the exact bytes of
  // the text comparable.
  Record(f, "CRWPrintData", ADevice, AX, AY, AStyle, Hex(ALine, std::strlen(ALine)));
  return Start(f, "CRWPrintData", AReturn, AFunction, Next(f, "CRWPrintData"));
}

int32_t CRWPrint(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, uint32_t* AResult) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWPrint", ADevice);
  const TScript script = Next(f, "CRWPrint");
  const int32_t code = Start(f, "CRWPrint", AReturn, AFunction, script);
  // Written at acceptance, whereas the result code arrives only when the operation ends.
  if (code == 0) *AResult = script.Variable;
  return code;
}

int32_t CRWGetPrintMode(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, uint32_t* A1,
                        uint32_t* A2, uint32_t* A3, uint32_t* A4, uint32_t* A5, uint32_t* A6,
                        uint32_t* A7, uint32_t* A8, uint32_t* A9, uint32_t* A10, uint32_t* A11,
                        uint32_t* A12) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  Record(f, "CRWGetPrintMode", ADevice);
  const int32_t code = Start(f, "CRWGetPrintMode", AReturn, AFunction, Next(f, "CRWGetPrintMode"));
  if (code == 0) {
    // Gathers the twelve separate output pointers so that a loop can fill them in order. None of
    // them may be null.
    uint32_t* out[] = {A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12};
    for (int i = 0; i < 12; ++i) *out[i] = f.PrintMode[i];
  }
  return code;
}

int32_t CRWSetPrintMode(uint32_t ADevice, uint32_t* AReturn, uint32_t* AFunction, uint32_t* A1,
                        uint32_t* A2, uint32_t* A3, uint32_t* A4, uint32_t* A5, uint32_t* A6,
                        uint32_t* A7, uint32_t* A8, uint32_t* A9, uint32_t* A10, uint32_t* A11) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // The eleven values are only recorded. CRWGetPrintMode goes on returning what
  // FakeCrwSetPrintMode stored.
  Record(f, "CRWSetPrintMode", ADevice, *A1, *A2, *A3, *A4, *A5, *A6, *A7, *A8, *A9, *A10, *A11);
  return Start(f, "CRWSetPrintMode", AReturn, AFunction, Next(f, "CRWSetPrintMode"));
}

int32_t CRWPrintSeq(uint32_t, uint32_t*, uint32_t*, uint32_t, uint32_t) {
  return 0;
}

int32_t CRWDLLVersion() {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Not recorded, so asking for the version does not show up in FakeCrwCalls.
  return f.DllVersion;
}

// --- the tests' side ---

// A new start of the record and the device; the device's texts and print mode stay.
void FakeCrwReset() {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  f.Calls.clear();
  f.Scripts.clear();
  // Also drops the pointers to callers' variables, so nothing from an earlier test is written to
  // later.
  f.Operations.clear();
  f.NextFunction = 100;
  f.Card = cardNone;
  std::memset(f.Stripe, 0, sizeof f.Stripe);
  f.Written.clear();
  f.CommStateResult = 1;
  f.SetCommStateResult = 1;
}

// The next call of AEntry: what it returns, its result code, the result variable, and the
// polls before it ends.
void FakeCrwScript(const char* AEntry, int32_t AAccept, uint32_t AResult, uint32_t AVariable,
                   int APolls) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Scripts queue up per entry point: two calls here set the answers of the next two calls of
  // AEntry, in that order. Unused ones remain until the reset.
  f.Scripts[AEntry].push_back({AAccept, AResult, AVariable, APolls});
}

// Zero stands for failure. Unlike a script, the setting holds for every call until it is changed
// or reset.
void FakeCrwSetCommState(int32_t AGetResult, int32_t ASetResult) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  f.CommStateResult = AGetResult;
  f.SetCommStateResult = ASetResult;
}

// 0 no card, 1 in the slot, 2 pushed out into the slot mouth.
void FakeCrwSetCard(int ACard) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // The number is not checked, so it must be 0 to 2. Placing a card in the slot does not end a
  // wait by itself; the next poll does.
  f.Card = static_cast<TCard>(ACard);
}

int FakeCrwCard() {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  return f.Card;
}

// Raw bytes: the tests leave out the NUL to see that the reader stays in the buffer.
void FakeCrwSetStripe(const char* ABytes, int ALength) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // The zeros after a shorter text end it like a NUL; only 128 bytes or more leave the stripe
  // without one.
  std::memset(f.Stripe, 0, sizeof f.Stripe);
  std::memcpy(f.Stripe, ABytes, std::min<size_t>(ALength, sizeof f.Stripe));
}

void FakeCrwSetVersion(const char* AName, int ANameLength, const char* AVersion,
                       int AVersionLength) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Only the given bytes are replaced and nothing is cleared first, so pass all 15 to set a whole
  // text.
  std::memcpy(f.Name, AName, std::min<size_t>(ANameLength, sizeof f.Name));
  std::memcpy(f.Version, AVersion, std::min<size_t>(AVersionLength, sizeof f.Version));
}

void FakeCrwSetPrintMode(const uint32_t* AValues) {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Reads twelve values, so the caller's array must have at least that many.
  std::memcpy(f.PrintMode, AValues, sizeof f.PrintMode);
}

// Every call since the last reset, one line each ("CRWOpenDevice COM4").
const char* FakeCrwCalls() {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Rebuilt at each call, so the returned pointer holds only until the next one; a caller that
  // compares two records must copy the first.
  f.Result.clear();
  for (const std::string& call : f.Calls) f.Result += call + "\n";
  return f.Result.c_str();
}

int FakeCrwCallCount() {
  TFake& f = Fake();
  std::lock_guard<std::mutex> lock(f.Mutex);
  // Polls count too, as each CRWResultFunction call adds a line.
  return static_cast<int>(f.Calls.size());
}

}  // extern "C"
