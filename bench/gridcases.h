#pragma once
// The grid cases of the totals screens' benchmarks: a screen side that times one action of
// a form (its refresh, a header click) with its grid painted, beside a bare side that sends
// the statements of that action, captured once with their values put in (or, for a case of
// bound statements, prepared once as the layer does), over a plain Connector/C connection
// and fills and paints a plain table of the same size.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/sqlmarkers.h"
#include "lib/errors.h"
#include "ui/controls/exgrid.h"

namespace pelok {

// One grid case of a screen T.
template <class T>
struct TGridCase {
  std::string Name;
  std::function<TBenchServer&()> Server;
  std::function<TBenchUI&()> UI;
  // Makes the form, set up and shown, on its scope.
  std::function<std::unique_ptr<T>()> Open;
  // What a run times; the refresh button when empty.
  std::function<void(T&)> Action;
  // What the action needs done first on the form (temporary tables of the form's
  // connection); its statements go to the bare connection once before the bare runs.
  std::function<void(T&)> Prepare;
  // The bare side prepares the action's bound statements once and runs them with their
  // values, as the layer does, instead of sending them composed into texts.
  bool Bound = false;
};

namespace gridcases {

// What the bare side of a case repeats: the statements and the grid's size.
struct TBareGrid {
  std::vector<QByteArray> Setup;
  std::vector<QByteArray> Statements;
  // The action's statements as sent, for a case of bound statements.
  std::vector<TCapturedStatement> Captured;
  int Rows = 0;
  int Cols = 0;
  int Count() const { return int(Statements.size() + Captured.size()); }
};

inline std::map<std::string, TBareGrid>& BareGrids() {
  static std::map<std::string, TBareGrid> grids;
  return grids;
}

template <class T>
void RunAction(const TGridCase<T>& ACase, T& AForm) {
  if (ACase.Action)
    ACase.Action(AForm);
  else
    AForm.ButtonRefreshClick();
}

// Captures the bare side of ACase from AForm.
template <class T>
void Capture(const TGridCase<T>& ACase, T& AForm) {
  TBareGrid& bare = BareGrids()[ACase.Name];
  TConnection* connection = ACase.UI().Database.Connection();
  bare.Setup.clear();
  if (ACase.Prepare)
    bare.Setup = CaptureComposedStatements(connection, (ACase.Name + " (prepare)").c_str(),
                                           [&] { ACase.Prepare(AForm); });
  bare.Statements.clear();
  bare.Captured.clear();
  if (ACase.Bound)
    bare.Captured =
        CaptureStatements(connection, ACase.Name.c_str(), [&] { RunAction(ACase, AForm); });
  else
    bare.Statements =
        CaptureComposedStatements(connection, ACase.Name.c_str(), [&] { RunAction(ACase, AForm); });
  bare.Rows = AForm.Grid()->RowCount();
  bare.Cols = AForm.Grid()->ColCount();
}

}  // namespace gridcases

// Registers ACase's screen side ("<Name>/Screen") and bare side ("<Name>/Bare"), timed by
// the clock on the wall: both wait for the server most of the time.
template <class T>
void RegisterGridCase(const TGridCase<T>& ACase) {
  benchmark::RegisterBenchmark((ACase.Name + "/Screen").c_str(),
                               [ACase](benchmark::State& AState) {
                                 std::unique_ptr<T> form = ACase.Open();
                                 gridcases::Capture(ACase, *form);
                                 const gridcases::TBareGrid& bare =
                                     gridcases::BareGrids()[ACase.Name];
                                 for (auto _ : AState) {
                                   gridcases::RunAction(ACase, *form);
                                   form->Grid()->repaint();
                                   benchmark::DoNotOptimize(form->Grid()->RowCount());
                                 }
                                 AState.counters["rows"] = bare.Rows;
                                 AState.counters["cols"] = bare.Cols;
                                 AState.counters["statements"] = bare.Count();
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark((ACase.Name + "/Bare").c_str(),
                               [ACase](benchmark::State& AState) {
                                 TBenchServer& server = ACase.Server();
                                 // Runs interleave: a bare side run first captures what its screen
                                 // side sends.
                                 if (!gridcases::BareGrids().count(ACase.Name)) {
                                   std::unique_ptr<T> form = ACase.Open();
                                   gridcases::Capture(ACase, *form);
                                 }
                                 const gridcases::TBareGrid& bare =
                                     gridcases::BareGrids()[ACase.Name];
                                 for (const QByteArray& statement : bare.Setup)
                                   server.BareRun(statement);
                                 TBareStatements bound(server, bare.Captured);
                                 // Its first run prepares them, outside the timing.
                                 bound.Run();
                                 TPlainTable table(1200, 800);
                                 for (auto _ : AState) {
                                   for (const QByteArray& statement : bare.Statements)
                                     server.BareRun(statement);
                                   bound.Run();
                                   table.Fill(bare.Rows, bare.Cols, NumberCell);
                                   table.Paint();
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace pelok
