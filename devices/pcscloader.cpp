// pcsc-lite, loaded when an IC card reader is first made (icreader.cpp).

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that pcsc-lite never binds to them
// instead of its own.
#pragma GCC visibility push(hidden)
#include <winscard.h>
#pragma GCC visibility pop

// Every function the IC reader calls: its result, name, parameters and their names.
#define PELOK_PCSC_FUNCTIONS(X)                                                                 \
  X(LONG, SCardEstablishContext,                                                                \
    (DWORD scope, LPCVOID reserved1, LPCVOID reserved2, LPSCARDCONTEXT context),                \
    (scope, reserved1, reserved2, context))                                                     \
  X(LONG, SCardReleaseContext, (SCARDCONTEXT context), (context))                               \
  X(LONG, SCardListReaders,                                                                     \
    (SCARDCONTEXT context, LPCSTR groups, LPSTR readers, LPDWORD readersLength),                \
    (context, groups, readers, readersLength))                                                  \
  X(LONG, SCardConnect,                                                                         \
    (SCARDCONTEXT context, LPCSTR reader, DWORD shareMode, DWORD preferredProtocols,            \
     LPSCARDHANDLE card, LPDWORD activeProtocol),                                               \
    (context, reader, shareMode, preferredProtocols, card, activeProtocol))                     \
  X(LONG, SCardDisconnect, (SCARDHANDLE card, DWORD disposition), (card, disposition))          \
  X(LONG, SCardStatus,                                                                          \
    (SCARDHANDLE card, LPSTR readerName, LPDWORD readerLength, LPDWORD state, LPDWORD protocol, \
     LPBYTE atr, LPDWORD atrLength),                                                            \
    (card, readerName, readerLength, state, protocol, atr, atrLength))                          \
  X(LONG, SCardTransmit,                                                                        \
    (SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE sendBuffer, DWORD sendLength,   \
     SCARD_IO_REQUEST* receivePci, LPBYTE receiveBuffer, LPDWORD receiveLength),                \
    (card, sendPci, sendBuffer, sendLength, receivePci, receiveBuffer, receiveLength))

PELOK_LOADED_LIBRARY(PELOK_PCSC_FUNCTIONS, "libpcsclite.so.1", "ICカードの読み取り")

// The protocol headers SCARD_PCI_T0 and SCARD_PCI_T1 point to: the library reads a request's
// protocol and length from them, never their address, so the program's copies serve.
extern "C" {
const SCARD_IO_REQUEST g_rgSCardT0Pci = {SCARD_PROTOCOL_T0, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST g_rgSCardT1Pci = {SCARD_PROTOCOL_T1, sizeof(SCARD_IO_REQUEST)};
}
