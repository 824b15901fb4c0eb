#pragma once
// The program's database object, settings and context over a benchmark's database, for
// the benchmarks that drive screens offscreen, and the main that owns them.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bench/benchserver.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/sqlmarkers.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

// A modal run that shows the dialog, lets it paint once and closes it.
class TShowOnce : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    ADialog.repaint();
    ADialog.hide();
    return mrCancel;
  }
};

// Shows a widget and lets the platform expose its window before the runs: a window that has
// not been exposed yet paints nothing, so runs that paint it would time no painting at all.
inline void ShowExposed(QWidget& AWidget) {
  AWidget.show();
  for (int turn = 0; turn < 100; ++turn) {
    QApplication::processEvents();
    if (AWidget.windowHandle() && AWidget.windowHandle()->isExposed()) return;
  }
}

// Lays the rows of a plain view out now, as the event loop would before it paints (that
// layout sizes the scroll bars), and paints APainted (the view or its viewport) at once.
inline void LayOutAndPaint(QAbstractItemView& AView, QWidget& APainted) {
  AView.doItemsLayout();
  APainted.repaint();
}

// The plain table of a bare side: a QTableView over a QStandardItemModel, shown and exposed
// before the runs.
struct TBareTable {
  TBareTable(int AWidth, int AHeight) {
    View.setModel(&Model);
    View.resize(AWidth, AHeight);
    ShowExposed(View);
  }
  // Fills the model afresh with ARows x ACols items, each of the text ACell(row, col).
  template <class TCell>
  void Fill(int ARows, int ACols, TCell ACell) {
    Model.clear();
    Model.setRowCount(ARows);
    Model.setColumnCount(ACols);
    for (int row = 0; row < ARows; ++row)
      for (int col = 0; col < ACols; ++col)
        Model.setItem(row, col, new QStandardItem(ACell(row, col)));
  }
  QStandardItemModel Model;
  QTableView View;
};

// The cheapest fair model of a bare side: one string per cell, no item per cell, as a
// plain QAbstractTableModel under a plain QTableView holds its texts.
class TPlainTextModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override {
    return AParent.isValid() ? 0 : FRows;
  }
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override {
    return AParent.isValid() ? 0 : FCols;
  }
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override {
    if (ARole != Qt::DisplayRole || !AIndex.isValid()) return QVariant();
    return FCells[qsizetype(AIndex.row()) * FCols + AIndex.column()];
  }
  // Every cell afresh: ARows x ACols texts, row by row.
  void Reset(int ARows, int ACols, QList<QString> ACells) {
    beginResetModel();
    FRows = ARows;
    FCols = ACols;
    FCells = std::move(ACells);
    endResetModel();
  }

 private:
  int FRows = 0;
  int FCols = 0;
  QList<QString> FCells;
};

// The plain table of a bare side over TPlainTextModel, shown and exposed before the runs.
struct TPlainTable {
  TPlainTable(int AWidth, int AHeight) {
    View.setModel(&Model);
    View.resize(AWidth, AHeight);
    ShowExposed(View);
  }
  // Fills the model afresh with ARows x ACols texts, each ACell(row, col).
  template <class TCell>
  void Fill(int ARows, int ACols, TCell ACell) {
    QList<QString> cells;
    cells.reserve(qsizetype(ARows) * ACols);
    for (int row = 0; row < ARows; ++row)
      for (int col = 0; col < ACols; ++col) cells.append(ACell(row, col));
    Model.Reset(ARows, ACols, std::move(cells));
  }
  // Lays the rows out and paints the view's viewport at once.
  void Paint() { LayOutAndPaint(View, *View.viewport()); }
  TPlainTextModel Model;
  QTableView View;
};

// With PELOK_BENCH_STATEMENTS set, the statements ARun sends through AConnection, printed
// under ATitle as the connection sends them (a screen side's list, to hold beside the
// server's general log and its bare side's list).
inline void PrintSentStatements(TConnection* AConnection, const char* ATitle,
                                const std::function<void()>& ARun) {
  if (qEnvironmentVariableIsEmpty("PELOK_BENCH_STATEMENTS")) return;
  QStringList statements;
  AConnection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) statements << AEvent.Statement.simplified();
  });
  ARun();
  AConnection->SetStatementHook(nullptr);
  std::fprintf(stderr, "--- %s: %lld statements\n", ATitle,
               static_cast<long long>(statements.size()));
  for (const QString& statement : statements)
    std::fprintf(stderr, "%s\n", statement.toUtf8().constData());
}

// The statements ARun sends through AConnection, each with the values it was sent with put
// in, for a bare side to send again. One that cannot be composed is reported and left out;
// the counts are reported under AName. ABeforeEach, when given, is called before each
// statement and once after the run with the number of statements composed so far: what the
// previous statement left behind (a file, say) can be looked at there.
inline std::vector<QByteArray> CaptureComposedStatements(
    TConnection* AConnection, const char* AName, const std::function<void()>& ARun,
    const std::function<void(size_t)>& ABeforeEach = nullptr) {
  std::vector<QByteArray> composed;
  int statements = 0;
  AConnection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    if (ABeforeEach) ABeforeEach(composed.size());
    ++statements;
    try {
      composed.push_back(
          (AEvent.Params ? ComposeSql(AEvent.Statement, *AEvent.Params) : AEvent.Statement)
              .toUtf8());
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: not sent bare (%s): %s\n", AName, e.Message().toUtf8().constData(),
                   AEvent.Statement.simplified().toUtf8().constData());
    }
  });
  ARun();
  AConnection->SetStatementHook(nullptr);
  if (ABeforeEach) ABeforeEach(composed.size());
  std::fprintf(stderr, "%s: %d statements, %zu sent bare\n", AName, statements, composed.size());
  // With PELOK_BENCH_STATEMENTS set, what the bare side sends.
  if (!qEnvironmentVariableIsEmpty("PELOK_BENCH_STATEMENTS"))
    for (const QByteArray& statement : composed)
      std::fprintf(stderr, "%s\n", statement.simplified().constData());
  return composed;
}

// One statement a run sent through the layer: its text and, when bound, its values.
struct TCapturedStatement {
  QString Text;
  std::optional<TSqlParams> Params;
};

// The statements ARun sends through AConnection, as they were sent; the count is reported
// under ATitle (with PELOK_BENCH_STATEMENTS set, every statement too).
inline std::vector<TCapturedStatement> CaptureStatements(TConnection* AConnection,
                                                         const char* ATitle,
                                                         const std::function<void()>& ARun) {
  std::vector<TCapturedStatement> list;
  AConnection->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spBeforeStatement) return;
    TCapturedStatement statement{AEvent.Statement, std::nullopt};
    if (AEvent.Params) statement.Params = *AEvent.Params;
    list.push_back(std::move(statement));
  });
  ARun();
  AConnection->SetStatementHook(nullptr);
  std::fprintf(stderr, "%s: %d statements\n", ATitle, int(list.size()));
  if (!qEnvironmentVariableIsEmpty("PELOK_BENCH_STATEMENTS"))
    for (const TCapturedStatement& statement : list)
      std::fprintf(stderr, "  %s\n", statement.Text.simplified().toUtf8().constData());
  return list;
}

// Captured statements sent again over the bare connection in their order, as the layer sent
// them: a text as it is, a bound statement prepared once (at its first run, so that what the
// statements before it make exists) and then run with its values. The list must outlive it.
class TBareStatements {
 public:
  TBareStatements(TBenchServer& AServer, const std::vector<TCapturedStatement>& AStatements)
      : FServer(AServer) {
    for (const TCapturedStatement& statement : AStatements)
      FEntries.push_back(
          {statement.Params ? QByteArray() : statement.Text.toUtf8(), &statement, nullptr});
  }

  // Runs them all. With ARows, the rows of the statement at ARowsOf go there, each cell as
  // its text (a number column's cell also turned into its number), and with AFields the
  // names of its columns: what a bare side fills its table or file with.
  void Run(int ARowsOf = -1, QList<QStringList>* ARows = nullptr, QStringList* AFields = nullptr) {
    for (size_t index = 0; index < FEntries.size(); ++index) {
      TEntry& entry = FEntries[index];
      const bool rowsOf = ARows && int(index) == ARowsOf;
      if (!entry.Statement->Params) {
        if (rowsOf)
          *ARows = FServer.BareRows(entry.Text, AFields);
        else
          FServer.BareRun(entry.Text);
        continue;
      }
      if (!entry.Prepared) {
        const TSqlParams& values = *entry.Statement->Params;
        entry.Prepared = std::make_unique<TBareStatement>(
            FServer.Bare, entry.Statement->Text,
            [&values](const QString& AName) -> std::optional<QString> {
              if (const QVariant* found = FindSqlParam(values, AName)) return found->toString();
              return std::nullopt;
            });
      }
      if (!rowsOf) {
        entry.Prepared->Run();
        continue;
      }
      ARows->clear();
      entry.Prepared->Run(ARows);
      if (AFields) *AFields = entry.Prepared->Prepared->Fields();
    }
  }
  int Count() const { return int(FEntries.size()); }
  // The index of the first statement whose text starts with AStart; -1 for none.
  int IndexOf(QStringView AStart) const {
    for (size_t index = 0; index < FEntries.size(); ++index)
      if (FEntries[index].Statement->Text.startsWith(AStart)) return int(index);
    return -1;
  }

 private:
  struct TEntry {
    QByteArray Text;  // a text statement's, made once
    const TCapturedStatement* Statement;
    std::unique_ptr<TBareStatement> Prepared;
  };
  TBenchServer& FServer;
  std::vector<TEntry> FEntries;
};

// With PELOK_BENCH_STATEMENTS set, a bare side's hand-written statements under ATitle.
inline void PrintBareStatements(const char* ATitle, const QList<QByteArray>& AStatements) {
  if (qEnvironmentVariableIsEmpty("PELOK_BENCH_STATEMENTS")) return;
  std::fprintf(stderr, "--- %s: %lld statements\n", ATitle,
               static_cast<long long>(AStatements.size()));
  for (const QByteArray& statement : AStatements)
    std::fprintf(stderr, "%s\n", statement.simplified().constData());
}

// A cell of numbers as a bare side fills its table when the screen's texts do not matter.
inline QString NumberCell(int ARow, int ACol) {
  return QString::number(ARow * 1000 + ACol);
}

// The context the screens and dialogs of a run work with: the run's database object, a
// settings file of its own, the icons beside the program, the dialog holder over that
// context, and modal runs that show a dialog once. With ANow the clock is pinned to it.
// Ending it frees the dialogs and widgets made meanwhile and takes the context back.
struct TBenchUI {
  explicit TBenchUI(TBenchServer& AServer, std::optional<TDateTime> ANow = std::nullopt)
      : Database(&AServer.Account, false),
        LocalSetting(Folder.filePath(QStringLiteral("pelok.ini"))),
        ApplicationSetting(&Database),
        Resources(QCoreApplication::applicationDirPath(), QCoreApplication::applicationDirPath()) {
    // The national holidays are read from the run's own database.
    SetSystemDatabaseName(AServer.Database);
    Context.SetDatabase(&Database);
    Context.SetAccount(&AServer.Account);
    Context.SetLocalSetting(&LocalSetting);
    Context.SetApplicationSetting(&ApplicationSetting);
    SetResourceModule(&Resources);
    DialogHolder().SetContext(&Context);
    SetModalRunner(&Runner);
    if (ANow) SetClock([now = *ANow] { return now; });
  }
  ~TBenchUI() {
    DialogHolder().Clear();
    DialogHolder().SetContext(nullptr);
    ReleaseWidgetManager();
    SetModalRunner(nullptr);
    SetResourceModule(nullptr);
  }
  TBenchUI(const TBenchUI&) = delete;
  TBenchUI& operator=(const TBenchUI&) = delete;

  TPelokDatabase Database;
  QTemporaryDir Folder;
  TLocalSetting LocalSetting;
  TApplicationSetting ApplicationSetting;
  TResourceModule Resources;
  TUIContext Context;
  TShowOnce Runner;
};

// A screen of the term bar made over AContext, set up and shown as the shell shows it, on
// ATerm.
template <class T, class TTerm>
std::unique_ptr<T> OpenTermScreen(TUIContext& AContext, const TTerm& ATerm) {
  auto form = std::make_unique<T>();
  form->SetContext(&AContext);
  form->Initialize();
  form->resize(1200, 800);
  ShowExposed(*form);
  form->SetTerm(ATerm);
  form->RefreshDisplay();
  return form;
}

// The ends of what the runs set up, last made first (see ScreenSetUp).
inline std::vector<std::function<void()>>& ScreenTearDowns() {
  static std::vector<std::function<void()>> tearDowns;
  return tearDowns;
}

// The one T of a screen benchmark program, made by the first run that asks for it (with
// AArgs) and ended by RunScreenBenchmarks after the runs, while the application object still
// exists: widgets, dialogs and icons must never outlive it.
template <class T, class... A>
T& ScreenSetUp(A&&... AArgs) {
  static std::unique_ptr<T> held;
  if (!held) {
    held = std::make_unique<T>(std::forward<A>(AArgs)...);
    ScreenTearDowns().push_back([] { held.reset(); });
  }
  return *held;
}

// The main of a screen benchmark: offscreen unless told otherwise, the local time zone, a
// desktop application around the runs. AReport runs once the runs ended; then the dialogs
// and widgets made for the context go, and what the runs set up (ScreenSetUp).
inline int RunScreenBenchmarks(int argc, char** argv,
                               const std::function<void()>& AReport = nullptr) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("TZ").isEmpty()) qputenv("TZ", ":/etc/localtime");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (AReport) AReport();
  // The dialogs and widgets made over a context go before it.
  DialogHolder().Clear();
  ReleaseWidgetManager();
  std::vector<std::function<void()>>& tearDowns = ScreenTearDowns();
  while (!tearDowns.empty()) {
    const std::function<void()> tearDown = std::move(tearDowns.back());
    tearDowns.pop_back();
    tearDown();
  }
  DialogHolder().SetContext(nullptr);
  return 0;
}

}  // namespace pelok
