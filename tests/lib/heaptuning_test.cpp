#include "lib/heaptuning.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QFile>
#include <QString>
#include <cstdlib>
#include <cstring>

#include "lib/startphases.h"

namespace pelok {
namespace {

// The VmFlags lines of the process's [heap] mappings (advice splits a mapping in parts).
QString HeapFlags() {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  bool inHeap = false;
  QString flags;
  for (const QByteArray& line : smaps.readAll().split('\n')) {
    // A mapping's line starts with its address range; its details with "Name:".
    const QByteArray first = line.left(line.indexOf(' '));
    if (!first.endsWith(':'))
      inHeap = line.trimmed().endsWith("[heap]");
    else if (inHeap && first == "VmFlags:")
      flags += QString::fromLatin1(line) + QLatin1Char('\n');
  }
  return flags;
}

TEST(HeapTuning, LargeBlocksStayOnTheHeapAndItsStartAsksForHugePages) {
  TuneProcessHeap();
  // Blocks below 32 MiB come from the heap, not from a mapping of their own that would be
  // faulted in afresh each time.
  const size_t mapped = mallinfo2().hblks;
  void* block = std::malloc(8 * 1024 * 1024);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(mallinfo2().hblks, mapped);
  std::free(block);

  QFile enabled(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
  if (!enabled.open(QIODevice::ReadOnly) || enabled.readAll().contains("[never]"))
    GTEST_SKIP() << "no transparent huge pages on this system";
  EXPECT_TRUE(HeapFlags().contains(QLatin1String(" hg"))) << HeapFlags().toStdString();
}

// What a start used and freed stays resident under the trim threshold until it is handed
// back; then it goes.
TEST(HeapTuning, FreedMemoryStaysUntilReleased) {
  TuneProcessHeap();
  constexpr size_t Size = 24 * 1024 * 1024;
  auto* block = static_cast<char*>(std::malloc(Size));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, Size);
  const qint64 touched = ResidentBytes();
  std::free(block);
  EXPECT_GT(ResidentBytes(), touched - qint64(Size) / 2);
  ReleaseFreeHeap();
  EXPECT_LT(ResidentBytes(), touched - qint64(Size) / 2);
}

}  // namespace
}  // namespace pelok
