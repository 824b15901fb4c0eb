#pragma once
// The phases of a program's start, each timed from the process's spawn (so loading the
// libraries counts), with the resident memory at that moment. The start marks its phases
// as it goes; the lines are written to the local log when the settings ask for them, so a
// later change can be measured the same way.

#include <QList>
#include <QString>
#include <QStringList>

namespace pelok {

// Milliseconds since the kernel started this process (its start time is kept in clock
// ticks, 10 ms apart), read on the boot-time clock; -1 when it cannot be read.
double MsecsSinceProcessStart();
// The process's resident memory in bytes; 0 when it cannot be read.
qint64 ResidentBytes();

class TStartPhases {
 public:
  struct TPhase {
    QString Name;
    double Msecs = 0;
    qint64 Resident = 0;
  };
  // Records the phase AName as reached now; a name marked again keeps its first time.
  void Mark(const QString& AName);
  const QList<TPhase>& Phases() const { return FPhases; }
  // The time of the phase AName; -1 when it was not marked.
  double Msecs(const QString& AName) const;
  // One line a phase: its name, the time since the spawn, the time since the phase
  // before and the resident memory.
  QStringList Lines() const;
  void Clear() { FPhases.clear(); }

 private:
  QList<TPhase> FPhases;
};

// The program's phases.
TStartPhases& StartPhases();

// The phases of the main program's start: its main reached (its
// libraries loaded), the application object and the registrations made, the start-up done
// (connection, settings, upgrade, panels), the main window shown, its first paint, the home
// screen open, and once the home screen drew its figures (the dashboard's page, marked by
// the dashboard at its first drawing).
inline constexpr char PhaseLibraries[] = "ライブラリ読込";
inline constexpr char PhaseApplication[] = "アプリケーション作成";
inline constexpr char PhaseStartUp[] = "起動処理";
inline constexpr char PhaseShown[] = "メインウィンドウ表示";
inline constexpr char PhaseFirstPaint[] = "最初の描画";
inline constexpr char PhaseHome[] = "ホーム画面";
inline constexpr char PhaseHomeDrawn[] = "ホーム描画";

}  // namespace pelok
