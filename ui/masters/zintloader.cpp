// libzint, loaded when a staff badge's barcode is first drawn (stafflabels.cpp).

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that libzint never binds to them
// instead of its own.
#pragma GCC visibility push(hidden)
#include <zint.h>
#pragma GCC visibility pop

// Every function the badges call: its result, name, parameters and their names.
#define PELOK_ZINT_FUNCTIONS(X)                                                       \
  X(zint_symbol*, ZBarcode_Create, (void), ())                                        \
  X(void, ZBarcode_Delete, (zint_symbol * symbol), (symbol))                          \
  X(int, ZBarcode_Encode_and_Buffer_Vector,                                           \
    (zint_symbol * symbol, const unsigned char* source, int length, int rotateAngle), \
    (symbol, source, length, rotateAngle))

PELOK_LOADED_LIBRARY(PELOK_ZINT_FUNCTIONS, "libzint.so.2.11", "バーコードの作成")
