// libzip, loaded when a program update first unpacks an archive (archives.cpp).

#include "app/libraryloader.h"

// The definitions below are the program's own: hidden, so that libzip never binds to them
// instead of its own. Without ZIP_STATIC the header marks its functions visible.
#define ZIP_STATIC
#pragma GCC visibility push(hidden)
#include <zip.h>
#pragma GCC visibility pop

// Every function the archives call: its result, name, parameters and their names.
#define PELOK_ZIP_FUNCTIONS(X)                                                                \
  X(void, zip_discard, (zip_t * archive), (archive))                                          \
  X(int, zip_fclose, (zip_file_t * file), (file))                                             \
  X(int, zip_file_get_external_attributes,                                                    \
    (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t * system,            \
     zip_uint32_t * attributes),                                                              \
    (archive, index, flags, system, attributes))                                              \
  X(zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),   \
    (archive, index, flags))                                                                  \
  X(zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t length),           \
    (file, buffer, length))                                                                   \
  X(const char*, zip_get_name, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),      \
    (archive, index, flags))                                                                  \
  X(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags)) \
  X(zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))        \
  X(int, zip_stat_index,                                                                      \
    (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t * stat),              \
    (archive, index, flags, stat))                                                            \
  X(void, zip_stat_init, (zip_stat_t * stat), (stat))

PELOK_LOADED_LIBRARY(PELOK_ZIP_FUNCTIONS, "libzip.so.4", "プログラムの更新")
