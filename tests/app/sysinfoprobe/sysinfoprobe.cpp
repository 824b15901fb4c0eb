// Prints what the system information routines see, one "kind:value" line each, so that a
// test can run it inside a network namespace of its own making.
//   all:NAME=MAC      every adapter with a MAC
//   up:NAME=MAC       the operational ones
//   detail:LINE       the detail lines of every adapter
//   mac:MAC           GetMacAddress("");  named:MAC  GetMacAddress(argv[1])
//   id:ID             GetDeviceID("");    computer:NAME
// An error of the routines is printed as "error:TEXT" with exit code 2.

#include <cstdio>

#include "app/sysinfo.h"
#include "lib/errors.h"

namespace {

void Print(const char* AKind, const QString& AValue) {
  std::printf("%s:%s\n", AKind, AValue.toUtf8().constData());
}

void PrintList(const char* AKind, bool ADetail, bool AOperationalOnly) {
  pelok::TStringList list;
  pelok::GetNetworkAdapters(list, ADetail, AOperationalOnly);
  for (int i = 0; i < list.Count(); ++i) Print(AKind, list.Strings(i));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    PrintList("all", false, false);
    PrintList("up", false, true);
    PrintList("detail", true, false);
    Print("mac", pelok::GetMacAddress(QString()));
    if (argc > 1) Print("named", pelok::GetMacAddress(QString::fromLocal8Bit(argv[1])));
    Print("id", pelok::GetDeviceID(QString()));
    Print("computer", pelok::GetLocalComputerName());
  } catch (const pelok::Exception& e) {
    Print("error", QString::fromUtf8(e.what()));
    return 2;
  }
  return 0;
}
