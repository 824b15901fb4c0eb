/*
 * Two queues under one mutex join the reading and the writing thread: blocks go out, results come
 * back. One condition variable serves both waits, room for the reader and work for the writer.
 * Errors of either side are kept as exception pointers and raised only after the join.
 */
#include "databases/sync/syncpipe.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace pelok {

namespace {

// Thrown through the read to stop it after a write failed.
struct TSyncPipeStopped {};

}  // namespace

qint64 SyncPipe(const std::function<qint64(const TSyncRowsEvent&)>& ARead,
                const TSyncBlockWrite& AWrite, const TSyncWrittenEvent& AFold, int ADepth) {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<TQueryResult> blocks;
  std::deque<TSyncWritten> written;
  bool readEnded = false;
  std::exception_ptr writeError;
  std::thread writer([&] {
    for (;;) {
      TQueryResult block;
      {
        std::unique_lock<std::mutex> guard(lock);
        // The end of the read alone does not stop the writer: it leaves only once the queue is
        // empty too.
        changed.wait(guard, [&] { return !blocks.empty() || readEnded; });
        if (blocks.empty()) return;
        block = std::move(blocks.front());
        blocks.pop_front();
      }
      changed.notify_all();
      TSyncWritten result;
      try {
        AWrite(block, result);
        std::lock_guard<std::mutex> guard(lock);
        written.push_back(std::move(result));
      } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        written.push_back(std::move(result));
        writeError = std::current_exception();
        blocks.clear();
        changed.notify_all();
        return;
      }
    }
  });
  // What the writer handed back so far, folded in on this thread, outside the lock.
  const auto fold = [&](std::unique_lock<std::mutex>& AGuard) {
    while (!written.empty()) {
      // Taken off the queue before the unlock, as the writer may append while AFold runs.
      const TSyncWritten result = std::move(written.front());
      written.pop_front();
      AGuard.unlock();
      AFold(result);
      AGuard.lock();
    }
  };
  qint64 rows = 0;
  std::exception_ptr readError;
  try {
    rows = ARead([&](const TQueryResult& ARows) {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] {
        // A depth below 1 counts as 1, or the wait could never end. With 2, one block is being
        // written while two wait.
        return writeError || static_cast<int>(blocks.size()) < std::max(1, ADepth);
      });
      fold(guard);
      // Tested after the fold, which lets go of the lock, so a write may have failed meanwhile.
      if (writeError) throw TSyncPipeStopped();
      blocks.push_back(ARows);
      changed.notify_all();
    });
  } catch (const TSyncPipeStopped&) {
  } catch (...) {
    readError = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    readEnded = true;
  }
  changed.notify_all();
  writer.join();
  {
    std::unique_lock<std::mutex> guard(lock);
    fold(guard);
  }
  // The write's error goes first: a read error beside it may only be the stop in another form.
  if (writeError) std::rethrow_exception(writeError);
  if (readError) std::rethrow_exception(readError);
  return rows;
}

}  // namespace pelok
