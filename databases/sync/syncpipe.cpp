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
                const TSyncRowsEvent& AWrite, int ADepth) {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<TQueryResult> blocks;
  bool readEnded = false;
  std::exception_ptr writeError;
  std::thread writer([&] {
    for (;;) {
      TQueryResult block;
      {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return !blocks.empty() || readEnded; });
        if (blocks.empty()) return;
        block = std::move(blocks.front());
        blocks.pop_front();
      }
      changed.notify_all();
      try {
        AWrite(block);
      } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        writeError = std::current_exception();
        blocks.clear();
        changed.notify_all();
        return;
      }
    }
  });
  qint64 rows = 0;
  std::exception_ptr readError;
  try {
    rows = ARead([&](const TQueryResult& ARows) {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] {
        return writeError || static_cast<int>(blocks.size()) < std::max(1, ADepth);
      });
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
  if (writeError) std::rethrow_exception(writeError);
  if (readError) std::rethrow_exception(readError);
  return rows;
}

}  // namespace pelok
