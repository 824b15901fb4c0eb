// The main program pelok: the salon's whole application.

#include <malloc.h>

#include "ui/shell/pelokmain.h"

int main(int argc, char** argv) {
  // Before anything allocates: a slip save frees a few megabytes at the top of the heap,
  // which glibc would otherwise hand back to the system after every save and fault in
  // again at the next one (measured in the slip save benchmark); large blocks stay on
  // the heap for the same reason. The same values as
  // GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=33554432.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  return pelok::RunPelok(argc, argv);
}
