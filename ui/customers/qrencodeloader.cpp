// libqrencode, loaded when the web reservation address's QR code is first made
// (veskqrcode.cpp).

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that libqrencode never binds to
// them instead of its own.
#pragma GCC visibility push(hidden)
#include <qrencode.h>
#pragma GCC visibility pop

// Every function the QR code calls: its result, name, parameters and their names.
#define PELOK_QRENCODE_FUNCTIONS(X)                                                       \
  X(QRcode*, QRcode_encodeString8bit, (const char* string, int version, QRecLevel level), \
    (string, version, level))                                                             \
  X(void, QRcode_free, (QRcode * code), (code))

PELOK_LOADED_LIBRARY(PELOK_QRENCODE_FUNCTIONS, "libqrencode.so.4", "QRコードの作成")
