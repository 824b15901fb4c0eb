#include "lib/heaptuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pelok {

namespace {

constexpr std::size_t HeapPad = 64 * 1024 * 1024;
constexpr std::uintptr_t HugePageSize = 2 * 1024 * 1024;

// Where the heap (the program break's range) begins: field 47 of /proc/self/stat, or 0.
std::uintptr_t HeapStart() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return 0;
  char line[2048];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // The program's name (field 2) stands in parentheses and may hold blanks.
  const char* rest = read ? std::strrchr(line, ')') : nullptr;
  if (!rest) return 0;
  // Field 3 follows the parenthesis; field 47 is 44 fields further.
  std::uintptr_t value = 0;
  for (int field = 2; field <= 47 && rest; ++field) {
    rest = std::strchr(rest, ' ');
    if (rest && field == 46) value = std::strtoull(rest + 1, nullptr, 10);
    if (rest) ++rest;
  }
  return value;
}

}  // namespace

void TuneProcessHeap() {
  // The same values as
  // GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=33554432.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  // The heap grows by the pad at once (address space only; pages come when first touched):
  // a block larger than its free top makes it grow.
  mallopt(M_TOP_PAD, int(HeapPad));
  if (void* block = std::malloc(mallinfo2().keepcost + 1024 * 1024)) std::free(block);
  const std::uintptr_t start = (HeapStart() + HugePageSize - 1) & ~(HugePageSize - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(HugePageSize - 1);
  // A system without transparent huge pages refuses the advice, which changes nothing.
  if (start != 0 && end > start)
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void ReleaseFreeHeap() {
  malloc_trim(0);
}

}  // namespace pelok
