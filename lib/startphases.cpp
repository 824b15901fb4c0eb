/*
 * Times a program's start from what Linux keeps about the process. The start tick, read once from
 * /proc, is taken away from the boot-time clock, and each mark stores the difference with the
 * resident memory under its name. Marks stay in the order they were made, and the differences in
 * the printed lines rely on that order.
 */
#include "lib/startphases.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace pelok {

namespace {

// Field 22 of /proc/self/stat: when the process started, in clock ticks since the boot.
long long StartTicks() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return -1;
  char line[2048];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // The program's name (field 2) stands in parentheses and may hold blanks.
  const char* rest = read ? std::strrchr(line, ')') : nullptr;
  if (!rest) return -1;
  long long value = -1;
  // rest starts at the end of field 2, so a pass finds the blank after its own field: the pass for
  // field 21 stops before field 22 and reads the number there.
  for (int field = 2; field <= 22 && rest; ++field) {
    rest = std::strchr(rest, ' ');
    if (rest && field == 21) value = std::strtoll(rest + 1, nullptr, 10);
    if (rest) ++rest;
  }
  return value;
}

}  // namespace

double MsecsSinceProcessStart() {
  static const long long ticks = StartTicks();
  static const long perSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6 -
         double(ticks) * 1000 / double(perSecond);
}

qint64 ResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  long long size = 0;
  long long resident = 0;
  const int read = std::fscanf(file, "%lld %lld", &size, &resident);
  std::fclose(file);
  // The figures count pages, so 5000 resident pages of 4096 bytes give 20480000.
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

void TStartPhases::Mark(const QString& AName) {
  if (Msecs(AName) >= 0) return;
  FPhases.append({AName, MsecsSinceProcessStart(), ResidentBytes()});
}

double TStartPhases::Msecs(const QString& AName) const {
  for (const TPhase& phase : FPhases)
    if (phase.Name == AName) return phase.Msecs;
  return -1;
}

QStringList TStartPhases::Lines() const {
  QStringList lines;
  double before = 0;
  for (const TPhase& phase : FPhases) {
    // before starts at 0, so marks at 120 and 200 ms print +120 and +80.
    lines << QStringLiteral("起動時間 %1: %2 ms (+%3 ms) メモリ %4 MB")
                 .arg(phase.Name)
                 .arg(phase.Msecs, 0, 'f', 0)
                 .arg(phase.Msecs - before, 0, 'f', 0)
                 .arg(double(phase.Resident) / (1024 * 1024), 0, 'f', 1);
    before = phase.Msecs;
  }
  return lines;
}

TStartPhases& StartPhases() {
  static TStartPhases phases;
  return phases;
}

}  // namespace pelok
