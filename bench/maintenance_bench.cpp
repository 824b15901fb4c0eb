// The option menu's maintenance on the private server (scripts/bench starts one), offscreen,
// over 20,000 customers with six visits each, about 216 days apart (120,000 slips over three
// years, bench/slipdata.h):
//
// - the combined rebuild "伝票連続性と顧客サマリ" (visit types, visit chains and customer
//   summaries) run from the menu with its progress window, stopped once its first 2,000
//   customers are done, beside the bare side: the same key list and the same three storage
//   routines over the same 2,000 customers in a plain loop. Rounds interleave the two sides,
//   each going first in every other round; min/median/max of each, milliseconds per
//   customer, the ratio of the medians and the ratios of the rounds.
// - the first opening of the option menu in a main window (the screen made, its menu built
//   and painted), a new main window each round.
//
// PELOK_BENCH_ROUNDS sets the rounds (default 5).

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "ui/controls/progressdialog.h"
#include "ui/shell/mainform.h"
#include "ui/shell/optionmenuform.h"
#include "ui/shell/screenregistry.h"
#include "ui/shell/shellregistration.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/seams.h"

namespace pelok {
namespace {

constexpr int RebuildCustomers = 2000;

// Every question answered Yes, every message taken as read.
class TMaintenanceBoxes : public TMessageBoxes {
 public:
  void ShowMessage(const QString&) override {}
  int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons) override { return mrYes; }
};

// Thrown from the progress window once RebuildCustomers are done: the run offers no cancel.
struct TRebuildStop {};

// Gives each progress window that shows a handler that stops the run at RebuildCustomers.
class TRebuildStopper : public QObject {
 public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show)
      if (auto* progress = dynamic_cast<TProgressDlg*>(AObject))
        progress->SetOnProgress([](TProgressDlg*, int, int APos, bool&) {
          if (APos >= RebuildCustomers) throw TRebuildStop();
        });
    return false;
  }
};

struct TFigures {
  std::vector<double> Values;
  double Min() const { return *std::min_element(Values.begin(), Values.end()); }
  double Max() const { return *std::max_element(Values.begin(), Values.end()); }
  double Median() const {
    std::vector<double> sorted = Values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

double Elapsed(const QElapsedTimer& ATimer) {
  return double(ATimer.nsecsElapsed()) / 1e6;
}

int Run() {
  TSlipDataSize size;
  size.Slips = 120000;
  size.VisitsPerCustomer = 6;
  size.DaysBetweenVisits = 216;
  TBenchServer server(SlipDataSchemaFiles(), [&size](TMasterDatabase& ALayer) {
    QElapsedTimer timer;
    timer.start();
    FillSlipData(ALayer, size);
    std::fprintf(stderr, "%d slips of %d customers made in %.1f s\n", size.Slips, size.Customers(),
                 Elapsed(timer) / 1000);
    ALayer.ExecSQL(
        QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,"
                       "deleted) VALUES (1,1,'1_1','本店',1,1,0)"));
    ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,slip_service,customer,customer_summary"));
  });
  // A day after the last visits: the rebuild's four years reach back past the first ones.
  TBenchUI ui(server, EncodeDateTime(2019, 1, 15, 10, 0, 0, 0));
  ui.Context.SetDataFolder(ui.Folder.path() + QLatin1Char('/'));
  TMaintenanceBoxes boxes;
  struct TBoxesInPlace {
    TMessageBoxes* Previous;
    ~TBoxesInPlace() { SetMessageBoxes(Previous); }
  } boxesInPlace{SetMessageBoxes(&boxes)};
  TRebuildStopper stopper;
  qApp->installEventFilter(&stopper);

  TOptionMenuForm menu;
  menu.SetContext(&ui.Context);
  menu.Initialize();
  TPelokDatabase& db = ui.Database;
  const TDateTime limit = IncMonth(Date(), -48);

  const int rounds = std::max(5, qEnvironmentVariableIntValue("PELOK_BENCH_ROUNDS"));
  TFigures screen;
  TFigures bare;
  QElapsedTimer timer;
  // The sides take turns at going first, so that neither always follows the other's writes.
  TFigures ratios;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      timer.restart();
      if ((side == 0) == (round % 2 == 0)) {
        try {
          menu.RunCommand(QStringLiteral("BUILDSLIPCHAINANDSUMMARY"));
          std::fprintf(stderr, "the rebuild ended before %d customers\n", RebuildCustomers);
          return 1;
        } catch (const TRebuildStop&) {
        }
        screen.Values.push_back(Elapsed(timer));
      } else {
        const QStringList keys = db.GetSlipChainCustomerKeys(limit);
        for (int k = 0; k < RebuildCustomers && k < keys.size(); ++k) {
          db.UpdateCustomerType(keys[k]);
          db.UpdateSlipChain(keys[k], limit);
          db.UpdateCustomerSummary(keys[k]);
        }
        bare.Values.push_back(Elapsed(timer));
      }
    }
    ratios.Values.push_back(screen.Values.back() / bare.Values.back());
  }
  qApp->removeEventFilter(&stopper);
  for (const auto& [name, figures] : {std::pair<const char*, const TFigures&>{"Screen", screen},
                                      std::pair<const char*, const TFigures&>{"Bare", bare}})
    std::printf(
        "Maintenance/SlipChainAndSummary/%-6s %9.1f ms median (min %.1f, max %.1f), %.3f ms "
        "per customer\n",
        name, figures.Median(), figures.Min(), figures.Max(), figures.Median() / RebuildCustomers);
  std::printf(
      "Maintenance/SlipChainAndSummary/Ratio  %.3fx of the medians; per round %.3fx median "
      "(min %.3f, max %.3f); %d rounds, %d customers\n",
      screen.Median() / bare.Median(), ratios.Median(), ratios.Min(), ratios.Max(), rounds,
      RebuildCustomers);

  TScreenRegistry screens;
  TDialogRegistry dialogs;
  RegisterShellScreens(screens, GetWidgetManager(), dialogs);
  TFigures opening;
  for (int round = 0; round < rounds; ++round) {
    TMainForm mainForm(nullptr, &screens);
    mainForm.SetContext(&ui.Context);
    mainForm.resize(1000, 700);
    ShowExposed(mainForm);
    timer.restart();
    TBaseChildForm* form = mainForm.ShowChildForm(QStringLiteral("TOptionMenuForm"));
    QApplication::processEvents();
    mainForm.repaint();
    opening.Values.push_back(Elapsed(timer));
    if (!dynamic_cast<TOptionMenuForm*>(form)) {
      std::fprintf(stderr, "the option menu did not open\n");
      return 1;
    }
    // Closing would run the shutdown: the window only goes.
    mainForm.SetTerminated(true);
  }
  std::printf("Maintenance/OptionMenu/FirstOpening   %9.1f ms median (min %.1f, max %.1f)\n",
              opening.Median(), opening.Min(), opening.Max());
  return 0;
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", ":/etc/localtime");
  QApplication app(argc, argv);
  return pelok::Run();
}
