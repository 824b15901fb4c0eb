#pragma once
// A copy that reads and writes at once: the source's rows are read on the calling thread
// while a thread of its own writes the blocks read before, one after the other in the order
// they were read, so that a copy cut anywhere has still written every row before the cut.

#include <functional>

#include "databases/sync/syncstorage.h"

namespace pelok {

// Runs ARead with a handler that hands each block it reads to AWrite on the writing thread;
// at most ADepth blocks wait to be written. The result of ARead (its number of rows). When
// a write fails, the read stops at its next block and the write's error is raised once the
// writer has ended; when the read fails, the blocks read before are written first and the
// read's error is raised then.
qint64 SyncPipe(const std::function<qint64(const TSyncRowsEvent&)>& ARead,
                const TSyncRowsEvent& AWrite, int ADepth = 2);

}  // namespace pelok
