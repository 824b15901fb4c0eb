// The data exports and the log viewer on the private server (scripts/bench starts one),
// offscreen, over three years of paid slips of one shop (the slip data generator,
// 120,000 slips, 27 visits per customer 40 days apart):
//  - SlipExport/Command: the option menu's "伝票データ" export as the dialog hands it over
//    (every shop, every date, field names) into a CSV file, beside
//  - SlipExport/Bare: the statements of the command, captured once as sent, sent again over
//    plain Connector/C, the export's rows read whole, each value put into a CSV line by the
//    same quoting rule, encoded to CP932 and written (goal 1.3x).
//  - TableExport/slip: the system information's per-table export of slip (every column),
//    with the peak resident memory of the export (counter peakMB; goal 300 MB).
//  - LogViewer/LocalDay: RefreshData of the log viewer's local page for a day of 5,000
//    lines in a local log of 200,000 lines (goal 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/dataexports.h"
#include "databases/pelokdatabase.h"
#include "lib/csvtext.h"
#include "lib/datetime.h"
#include "lib/encoding.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/exportdialog.h"
#include "ui/shell/logviewerform.h"
#include "ui/shell/systeminfoform.h"

namespace pelok {
namespace {

const TSlipDataSize ExportsSlipSize{120000, 27};

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    FillSlipData(ALayer, ExportsSlipSize);
    AddSlipShopsAndCategories(ALayer, 1);
    ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip, shop"));
  });
  return server;
}

// Boxes answered at once: the export ends with its count in a box.
class TExportsBoxes : public TMessageBoxes {
 public:
  void ShowMessage(const QString&) override {}
  int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons) override { return mrOk; }
};

TBenchUI& UI() {
  TBenchUI& ui = ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2019, 1, 15, 10, 0, 0, 0));
  static TExportsBoxes boxes;
  SetMessageBoxes(&boxes);
  return ui;
}

QTemporaryDir& OutFolder() {
  static QTemporaryDir folder;
  return folder;
}

// The peak resident memory since the last reset, in MB; a reset starts a new peak from
// what the process holds now.
void ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}
double PeakMemoryMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

// The option menu's slip export as its dialog hands it over.
TExportDlg& SlipExportDialog() {
  TExportDlg& dialog = GetExportDlg();
  dialog.SetDataType(edtSlip);
  dialog.SetShopKey(QString());
  dialog.SetEnabledDate(false);
  dialog.SetExportFieldName(true);
  dialog.SetFileName(OutFolder().filePath(QStringLiteral("伝票データ.csv")));
  return dialog;
}

// What one export sends, captured once (whichever side runs first).
const std::vector<TCapturedStatement>& SlipExportCaptured() {
  static const std::vector<TCapturedStatement> captured = [] {
    TBenchUI& ui = UI();
    TExportDlg& dialog = SlipExportDialog();
    return CaptureStatements(ui.Database.Connection(), "SlipExport",
                             [&] { RunDataExport(dialog, ui.Context); });
  }();
  return captured;
}

void SlipExportCommand(benchmark::State& AState) {
  TBenchUI& ui = UI();
  TExportDlg& dialog = SlipExportDialog();
  SlipExportCaptured();
  for (auto _ : AState) RunDataExport(dialog, ui.Context);
  AState.counters["bytes"] = double(QFile(dialog.FileName()).size());
}

void SlipExportBare(benchmark::State& AState) {
  TBenchServer& server = Server();
  TBareStatements statements(server, SlipExportCaptured());
  const QString exportText =
      ExportStatementWithConditions(BuiltInExportStatement(edtSlip), edtSlip, TExportFilter());
  const int exportStatement = statements.IndexOf(exportText);
  if (exportStatement < 0) {
    AState.SkipWithError("the command sent no export");
    return;
  }
  const QString fileName = OutFolder().filePath(QStringLiteral("bare.csv"));
  QList<QStringList> list;
  QStringList names;
  // The first run prepares the bound statements, outside the timing.
  statements.Run();
  qint64 rows = 0;
  for (auto _ : AState) {
    statements.Run(exportStatement, &list, &names);
    QString text = CsvLine(names) + QStringLiteral("\r\n");
    for (const QStringList& values : list) text += CsvLine(values) + QStringLiteral("\r\n");
    rows = list.size();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      AState.SkipWithError("bare.csv");
      return;
    }
    file.write(EncodeCp932(text));
  }
  AState.counters["rows"] = double(rows);
}

void TableExportSlip(benchmark::State& AState) {
  TBenchUI& ui = UI();
  TSystemInfoForm form;
  form.SetContext(&ui.Context);
  const QString fileName = OutFolder().filePath(QStringLiteral("slip.csv"));
  double peak = 0;
  int rows = 0;
  for (auto _ : AState) {
    ResetPeakMemory();
    rows = form.ExportTable(QStringLiteral("slip"), fileName);
    peak = std::max(peak, PeakMemoryMB());
  }
  AState.counters["rows"] = rows;
  AState.counters["peakMB"] = peak;
  AState.counters["bytes"] = double(QFile(fileName).size());
}

// 200,000 lines over 40 days, 5,000 a day, of which the day shown is one.
QString& LocalLogFile() {
  static QString fileName;
  if (!fileName.isEmpty()) return fileName;
  fileName = OutFolder().filePath(QStringLiteral("pelok.log"));
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fileName;
  const TDateTime first = EncodeDate(2018, 12, 1);
  QString text;
  for (int i = 0; i < 200000; ++i) {
    const TDateTime time = first + i / 5000 + (i % 5000) * (16.0 / 24 / 5000) + 8.0 / 24;
    text += FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), time) + QLatin1Char(',') +
            QString::number(1 + i % 8) + QStringLiteral(",\"伝票を保存しました, 番号 ") +
            QString::number(i) + QStringLiteral("\",") + QString::number(i % 3) +
            QStringLiteral(",\"pelok\"\r\n");
    if (text.size() > (1 << 20)) {
      file.write(EncodeCp932(text));
      text.clear();
    }
  }
  file.write(EncodeCp932(text));
  return fileName;
}

void LogViewerLocalDay(benchmark::State& AState) {
  TBenchUI& ui = UI();
  TLocalLog log(QString(), LocalLogFile());
  ui.Context.SetLocalLog(&log);
  auto form = std::make_unique<TLogViewerForm>();
  form->SetContext(&ui.Context);
  form->Initialize();
  form->resize(1200, 800);
  form->show();
  form->RefreshDisplay();
  form->SendDateMessage(EncodeDate(2018, 12, 20));
  form->TabsMain()->setCurrentIndex(1);
  QApplication::processEvents();
  for (auto _ : AState) {
    form->RefreshData();
    form->Grid()->viewport()->repaint();
  }
  AState.counters["rows"] = double(form->RowLevels().size());
  form.reset();
  ui.Context.SetLocalLog(nullptr);
}

void RegisterAll() {
  benchmark::RegisterBenchmark("SlipExport/Command", SlipExportCommand)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SlipExport/Bare", SlipExportBare)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("TableExport/slip", TableExportSlip)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("LogViewer/LocalDay", LogViewerLocalDay)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
