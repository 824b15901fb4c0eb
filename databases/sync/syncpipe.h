#pragma once
// A copy that reads and writes at once: the source's rows are read on the calling thread
// while a thread of its own writes the blocks read before, one after the other in the order
// they were read, so that a copy cut anywhere has still written every row before the cut.

#include <QHash>
#include <functional>

#include "databases/sync/syncstorage.h"

namespace pelok {

// What the writing thread made of one block: the rows counted, the rows the destination
// refused, and the oldest updateTime of the block's rows (0: none, or not asked).
struct TSyncWritten {
  TSyncCounts Counts;
  QList<TSyncFailure> Failures;
  TDateTime Oldest = 0;
  // An upload's highest numbers by series (syncnumbers.h).
  QHash<QString, qint64> Numbers;
};
// Writes one block and fills in what it made of it, also as far as it came when it raises.
using TSyncBlockWrite = std::function<void(const TQueryResult&, TSyncWritten&)>;
using TSyncWrittenEvent = std::function<void(const TSyncWritten&)>;

// Runs ARead (on the calling thread) with a handler that hands each block it reads to the
// writing thread. AWrite runs there and nowhere else: it may touch the destination's
// connection and its own arguments, never the caller's state. What it hands back goes to
// AFold on the calling thread, in the order written (a block whose write failed too): while
// the read waits to hand over a block, and for the rest once the writer ended. At most ADepth
// blocks wait to be written. The result of ARead (its number of rows). When a write fails,
// the read stops at its next block (the source's statement is stopped, not read to its end)
// and the write's error is raised once the writer has ended; when the read fails, the blocks
// read before are written first and the read's error is raised then.
qint64 SyncPipe(const std::function<qint64(const TSyncRowsEvent&)>& ARead,
                const TSyncBlockWrite& AWrite, const TSyncWrittenEvent& AFold, int ADepth = 2);

}  // namespace pelok
