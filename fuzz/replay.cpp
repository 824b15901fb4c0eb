// The main of a harness in the tests' build, where libFuzzer is not linked: it runs every file
// of the folders named (and every file named) through the harness once, in name order, so the
// seeds and the inputs that once crashed or hung are tried on every test run.
//
//   <harness> [-timeout=SECONDS] PATH...
//
// A failed check aborts as under libFuzzer. An input that runs longer than the time bound
// (10 s, libFuzzer's own in scripts/fuzz) ends the run with its name, so that an input that
// once ran for minutes fails the test instead of hanging it.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize);

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Ends the process when the input in hand runs past its deadline.
class TWatchdog {
 public:
  explicit TWatchdog(std::chrono::seconds ABound) : FBound(ABound), FThread([this] { Run(); }) {}
  ~TWatchdog() {
    {
      const std::lock_guard lock(FMutex);
      FDone = true;
    }
    FChanged.notify_one();
    FThread.join();
  }
  void Start(const std::string& AInput) {
    {
      const std::lock_guard lock(FMutex);
      FInput = AInput;
      FDeadline = TClock::now() + FBound;
    }
    FChanged.notify_one();
  }
  void Stop() {
    const std::lock_guard lock(FMutex);
    FInput.clear();
  }

 private:
  void Run() {
    std::unique_lock lock(FMutex);
    while (!FDone) {
      if (FInput.empty()) {
        FChanged.wait(lock);
      } else if (TClock::now() >= FDeadline) {
        std::fprintf(stderr, "%s: ran longer than %lld s\n", FInput.c_str(),
                     static_cast<long long>(FBound.count()));
        std::fflush(stderr);
        std::_Exit(1);
      } else {
        FChanged.wait_until(lock, FDeadline);
      }
    }
  }

  const std::chrono::seconds FBound;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::string FInput;
  TClock::time_point FDeadline;
  bool FDone = false;
  std::thread FThread;  // last: it reads the members above from its start
};

bool ReadFile(const fs::path& APath, std::vector<char>& ABytes) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) return false;
  ABytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  long long bound = 10;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "-timeout=", 9) == 0) {
      char* end = nullptr;
      bound = std::strtoll(arg + 9, &end, 10);
      if (*end != '\0' || bound <= 0) {
        std::fprintf(stderr, "%s: not a number of seconds: %s\n", argv[0], arg);
        return 2;
      }
      continue;
    }
    if (arg[0] == '-') {
      std::fprintf(stderr, "usage: %s [-timeout=SECONDS] PATH...\n", argv[0]);
      return 2;
    }
    std::error_code error;
    if (fs::is_directory(arg, error)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(arg, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(arg, error)) {
      inputs.emplace_back(arg);
    } else {
      std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], arg);
      return 2;
    }
    if (error) {
      std::fprintf(stderr, "%s: %s: %s\n", argv[0], arg, error.message().c_str());
      return 2;
    }
  }
  // A replay of nothing would pass whatever the harness does: a folder emptied or misnamed
  // is an error.
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no input to replay\n", argv[0]);
    return 2;
  }

  LLVMFuzzerInitialize(&argc, &argv);
  TWatchdog watchdog{std::chrono::seconds(bound)};
  std::vector<char> bytes;
  for (const fs::path& input : inputs) {
    if (!ReadFile(input, bytes)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
      return 2;
    }
    // A copy of exactly the input's size, as libFuzzer hands it: a read past its end is a
    // read past the block under the sanitizers.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    // Named before it runs, so that the report of an abort says which input it was.
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
    std::fflush(stderr);
    watchdog.Start(input.string());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    watchdog.Stop();
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
