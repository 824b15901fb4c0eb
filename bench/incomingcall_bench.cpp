// The incoming-call pop-up on the private server (scripts/bench starts one), offscreen:
// 50,000 customers with two telephone contacts each and 150,000 paid slips (three visits a
// customer, bench/slipdata.h), each slip with two menu lines in its summary and every third
// with a designated staff member. Measured: from ReceiveTel until the pop-up has painted
// the name, the kana name and the last visit (the clock stops when the last visit's list
// has painted); beside the bare side: the look-up, the kana name and the last visit
// statements sent over a plain Connector/C connection with the same values on a thread of
// their own (the user interface never waits for the server), the same texts built from their
// rows with plain Qt, and a plain window with what the pop-up shows (the number, a picture,
// the name and the kana name, a table with row pictures, three buttons) that slides in as
// the pop-up does, painted with them.
// The call log screen's day list: three years of calls, 100 a day, and the list of one
// day (RefreshData with the grid painted) beside its statements sent bare and a plain table.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "lib/periods.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/calllogviewerform.h"
#include "ui/customers/numberdisplaywidget.h"

namespace pelok {
namespace {

constexpr int kCallBenchCustomers = 50000;
// The year of the pinned clock: a visit of that year is shown without its year.
constexpr int kPinnedYear = 2017;

TBenchServer& Server() {
  static TBenchServer server(
      SlipDataSchemaFiles() << QStringLiteral("all_master_calendar.sql"),
      [](TMasterDatabase& ALayer) {
        FillSlipData(ALayer, TSlipDataSize{150000, 3});
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO staff(companyID,staffID,staffKey,familyName,firstName) SELECT 1,seq+1,"
            "CONCAT('STAFF_1_',seq),"
            "'スタッフ',CONCAT('名',seq) FROM seq_0_to_19"));
        ALayer.ExecSQL(QStringLiteral(
            "UPDATE slip SET namedStaffKey=IF(slipID MOD 3=0,staffKey,''),summary='MenuCount=2"
            "\\r\\nItems[0].Kind=0\\r\\nItems[0].Name=カット\\r\\nItems[0].TaxType=2\\r\\n"
            "Items[0].Sales=8000;800;8800\\r\\nItems[1].Kind=1\\r\\nItems[1].Name=トリートメ"
            "ント\\r\\nItems[1].TaxType=2\\r\\nItems[1].Sales=2000;200;2200\\r\\n'"));
        ALayer.ExecSQL(
            QStringLiteral("UPDATE customer SET kanaFamilyName='コキャク',"
                           "kanaFirstName=CONCAT('メイ',customerID)"));
        for (const char* prefix : {"03", "090"})
          ALayer.ExecSQL(QStringLiteral("INSERT INTO contact(sourceKey,contactID,kind,sourceType,"
                                        "companyID,name,value,contactCode,deleted) SELECT "
                                        "CONCAT('CUSTOMER_1_1_',seq),%1,1,'CUSTOMER',1,"
                                        "CONCAT('顧客',seq),CONCAT('%2',LPAD(seq,8,'0')),"
                                        "CONCAT('%2',LPAD(seq,8,'0')),0 FROM seq_0_to_%3")
                             .arg(QLatin1String(prefix) == QLatin1String("03") ? 1 : 2)
                             .arg(QLatin1String(prefix))
                             .arg(kCallBenchCustomers - 1));
        // Every 864 s from June 2014 to the pinned day: 100 calls a day, one in ten of
        // them not answered.
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO call_log(companyID,shopID,logID,shopKey,logKey,time,sourceKey,"
            "sourceType,name,telNo,direction,response,deleted) SELECT 1,1,seq,'1_1',"
            "CONCAT('CALL_1_1_',seq),'2014-06-01'+INTERVAL seq*864 SECOND,CONCAT("
            "'CUSTOMER_1_1_',seq MOD 50000),'CUSTOMER',CONCAT('顧客',seq MOD 50000),CONCAT("
            "'03',LPAD(seq MOD 50000,8,'0')),0,IF(seq MOD 10=0,0,1),0 FROM seq_1_to_109600"));
        ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE slip,contact,customer,call_log"));
      });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(kPinnedYear, 6, 1, 10, 0, 0, 0));
}

// Notes when the watched viewport has painted for the first time since Arm. The paint runs
// inside the filter, so the time noted includes the painting itself.
class TPaintClock : public QObject {
 public:
  void Arm() { FArmed = true; }
  bool Painted() const { return !FArmed; }
  std::chrono::steady_clock::time_point At;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Paint || !FArmed) return QObject::eventFilter(AObject, AEvent);
    FArmed = false;
    QCoreApplication::sendEvent(AObject, AEvent);
    At = std::chrono::steady_clock::now();
    return true;
  }

 private:
  bool FArmed = false;
};

// The last visit's lines with a row picture in column 0, as the pop-up's list draws them.
class TBareVisitModel : public TPlainTextModel {
 public:
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override {
    if (ARole == Qt::DecorationRole && AIndex.isValid() && AIndex.column() == 0) return Picture;
    return TPlainTextModel::data(AIndex, ARole);
  }
  QPixmap Picture;
};

// The bare side's window, with what the pop-up shows: the number in a sunken frame, the
// caller's picture with the name and the kana name, the last visit's lines in a table and a
// row of three buttons; slid in at the bottom right of the screen as the pop-up is (the
// same movement: placed right of its place, shown and moved in over 500 ms). The caller,
// the table and two of the buttons are hidden until the caller is known, as the pop-up's.
struct TBareCaller {
  TBareCaller() {
    Window.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    QFont large = Window.font();
    large.setPointSize(14);
    auto* layout = new QVBoxLayout(&Window);
    Number.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Number.setLineWidth(2);
    Number.setAlignment(Qt::AlignCenter);
    Number.setFont(large);
    layout->addWidget(&Number);
    auto* names = new QVBoxLayout;
    Name.setFont(large);
    names->addWidget(&Name);
    names->addWidget(&Kana);
    auto* info = new QHBoxLayout(&Info);
    Picture.setFixedSize(51, 51);
    Picture.setAlignment(Qt::AlignCenter);
    Picture.setPixmap(Filled(32, Qt::darkMagenta));
    info->addWidget(&Picture);
    info->addLayout(names, 1);
    layout->addWidget(&Info);
    Visit.Model.Picture = Filled(18, Qt::darkYellow);
    Visit.View.setModel(&Visit.Model);
    // A list without headers, as the pop-up's.
    Visit.View.horizontalHeader()->hide();
    Visit.View.verticalHeader()->hide();
    Visit.View.setColumnWidth(0, 28);
    Visit.View.setColumnWidth(1, 244);
    layout->addWidget(&Visit.View, 1);
    auto* tools = new QHBoxLayout;
    for (QToolButton* button : {&Add, &InfoButton, &Close}) {
      button->setAutoRaise(true);
      button->setIconSize(QSize(24, 24));
      button->setIcon(QIcon(Filled(24, Qt::darkBlue)));
    }
    tools->addWidget(&Add);
    tools->addWidget(&InfoButton);
    tools->addStretch(1);
    tools->addWidget(&Close);
    layout->addLayout(tools);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Place = QRect(area.right() + 1 - 280, area.bottom() + 1 - 300, 280, 300);
    Window.setGeometry(Place);
  }
  static QPixmap Filled(int ASize, Qt::GlobalColor AColor) {
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(AColor);
    return pixmap;
  }
  // Before the look-up answers: the number alone.
  void ShowNumber(const QString& ANumber) {
    Number.setText(ANumber);
    for (QWidget* widget : std::initializer_list<QWidget*>{&Info, &Visit.View, &Add, &InfoButton})
      widget->hide();
  }
  void ShowCaller(const QString& AName, const QString& AKana, const QList<QString>& ALines) {
    Name.setText(AName);
    Kana.setText(AKana);
    QList<QString> cells;
    for (const QString& line : ALines) cells << QString() << line;
    Visit.Model.Reset(int(ALines.size()), 2, std::move(cells));
    for (QWidget* widget : std::initializer_list<QWidget*>{&Info, &Visit.View, &Add, &InfoButton})
      widget->show();
  }
  void SlideIn() {
    if (Slide) Slide->stop();
    Window.hide();
    Window.move(Place.left() + Place.width(), Place.top());
    Window.show();
    Slide = new QPropertyAnimation(&Window, "pos", &Window);
    Slide->setDuration(500);
    Slide->setStartValue(Window.pos());
    Slide->setEndValue(Place.topLeft());
    Slide->setEasingCurve(QEasingCurve::OutCubic);
    Slide->start(QAbstractAnimation::DeleteWhenStopped);
    Window.raise();
    Window.activateWindow();
  }
  QWidget Window;
  QLabel Number;
  QWidget Info;
  QLabel Picture, Name, Kana;
  struct {
    TBareVisitModel Model;
    QTableView View;
  } Visit;
  QToolButton Add, InfoButton, Close;
  QRect Place;
  QPointer<QPropertyAnimation> Slide;
};

// The lines of the last visit as the pop-up shows them, built with plain Qt from the slip
// row (slipKey, shopKey, date, staffKey, namedStaffKey, summary, staffName).
QList<QString> BareVisitLines(const QStringList& ASlip) {
  const QLocale japanese(QLocale::Japanese);
  const QDate date = QDateTime::fromString(ASlip.value(2), Qt::ISODate).date();
  QList<QString> lines{
      japanese.toString(date, date.year() == kPinnedYear ? QStringLiteral("M月d日(ddd)")
                                                         : QStringLiteral("yyyy年M月d日(ddd)")),
      ASlip.value(4).isEmpty() ? ASlip.value(6) : ASlip.value(6) + QStringLiteral(" (指名)")};
  QHash<QString, QString> summary;
  for (const QString& line : ASlip.value(5).split(QStringLiteral("\r\n"))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0) summary.insert(line.left(equals), line.mid(equals + 1));
  }
  const int menus = summary.value(QStringLiteral("MenuCount")).toInt();
  for (int i = 0; i < menus; ++i) {
    const QString prefix = QStringLiteral("Items[%1].").arg(i);
    QString line = summary.value(prefix + QStringLiteral("Name"));
    const QStringList sales =
        summary.value(prefix + QStringLiteral("Sales")).split(QLatin1Char(';'));
    if (sales.size() == 3) {
      const bool withTax = summary.value(prefix + QStringLiteral("TaxType")) == QLatin1String("2");
      line += QStringLiteral("(¥") + japanese.toString(sales[withTax ? 2 : 0].toInt()) +
              QLatin1Char(')');
    }
    lines << line;
  }
  return lines;
}

// Each call another customer's number, so that no call repeats the last one.
QString CallNumber(int ACall) {
  return QStringLiteral("03%1").arg((ACall * 7919) % kCallBenchCustomers, 8, 10, QLatin1Char('0'));
}

// The call log screen on 2017-05-31, a whole day of calls before the pinned day.
std::unique_ptr<TCallLogViewerForm> OpenCallLog() {
  auto form = std::make_unique<TCallLogViewerForm>();
  form->SetContext(&UI().Context);
  form->Initialize();
  form->resize(1200, 800);
  ShowExposed(*form);
  form->Term().SetMode(tmDay);
  form->Term().SetDate(EncodeDate(2017, 5, 31));
  form->SetShopKey(QStringLiteral("1_1"));
  form->RefreshData();
  QApplication::processEvents();
  return form;
}

struct TBareCallLog {
  std::vector<QByteArray> Statements;
  int Rows = 0;
};

TBareCallLog& BareCallLog() {
  static TBareCallLog bare;
  return bare;
}

void CaptureCallLog(TCallLogViewerForm& AForm) {
  BareCallLog().Statements = CaptureComposedStatements(UI().Database.Connection(), "CallLog",
                                                       [&] { AForm.RefreshData(); });
  BareCallLog().Rows = AForm.Grid()->RowCount();
}

void RegisterAll() {
  benchmark::RegisterBenchmark(
      "IncomingCall/Screen",
      [](benchmark::State& AState) {
        TNumberDisplayWidget widget;
        widget.SetContext(&UI().Context);
        widget.Initialize();
        int call = 0;
        // What a call sends over the pop-up's own connection (the look-up's on its thread).
        std::atomic<int> statements = 0;
        widget.Db().Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
          if (AEvent.Point == spBeforeStatement) ++statements;
        });
        TPaintClock clock;
        widget.Grid()->viewport()->installEventFilter(&clock);
        for (auto _ : AState) {
          clock.Arm();
          const auto start = std::chrono::steady_clock::now();
          widget.ReceiveTel(CallNumber(++call));
          // The list is hidden from ReceiveTel until the last visit is in it. The loop sleeps
          // between events, as the program's does: spinning would take a core from the
          // look-up thread and the server.
          while (widget.Loading() || !clock.Painted())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
          benchmark::DoNotOptimize(widget.LabelNameSub()->text());
          AState.SetIterationTime(std::chrono::duration<double>(clock.At - start).count());
        }
        widget.Grid()->viewport()->removeEventFilter(&clock);
        widget.Db().Connection()->SetStatementHook(nullptr);
        AState.counters["calls"] = call;
        AState.counters["statements/call"] = call > 0 ? double(statements) / call : 0;
      })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      "IncomingCall/Bare",
      [](benchmark::State& AState) {
        TBenchServer& server = Server();
        TBarePrepared lookUp(server.Bare,
                             "SELECT sourceType, sourceKey, name FROM contact WHERE kind=1 AND "
                             "contactCode=? AND deleted=0 LIMIT 1");
        TBarePrepared kana(server.Bare,
                           "SELECT CONCAT(kanaFamilyName,' ',kanaFirstName) FROM customer\r\n"
                           "WHERE customerKey=?");
        TBarePrepared visit(
            server.Bare,
            "SELECT s.slipKey,s.shopKey,s.date,s.staffKey,s.namedStaffKey,s.summary,\r\n"
            "CONCAT(t.familyName,' ',t.firstName) AS staffName\r\n"
            "FROM slip s LEFT JOIN staff t ON t.staffKey=s.staffKey\r\n"
            "WHERE s.customerKey=? AND s.deleted=0 AND s.isPaid=1\r\n"
            "ORDER BY s.date DESC LIMIT 1");
        TBareCaller window;
        TPaintClock clock;
        window.Visit.View.viewport()->installEventFilter(&clock);
        // The statements run on a thread kept for every call, as the pop-up's look-up does:
        // one queued step there, one queued result back on the main thread.
        QThread thread;
        QObject worker;
        worker.moveToThread(&thread);
        thread.start();
        int call = 0;
        for (auto _ : AState) {
          clock.Arm();
          const auto start = std::chrono::steady_clock::now();
          const QString number = CallNumber(++call);
          window.ShowNumber(number);
          QMetaObject::invokeMethod(
              &worker,
              [&, number] {
                QList<QStringList> caller, kanaName, slip;
                lookUp.Run({number.toUtf8()}, &caller);
                const QByteArray key = caller.value(0).value(1).toUtf8();
                kana.Run({key}, &kanaName);
                visit.Run({key}, &slip);
                QMetaObject::invokeMethod(
                    &window.Window,
                    [&window, caller, kanaName, slip] {
                      window.ShowCaller(caller.value(0).value(2), kanaName.value(0).value(0),
                                        BareVisitLines(slip.value(0)));
                    },
                    Qt::QueuedConnection);
              },
              Qt::QueuedConnection);
          window.SlideIn();
          while (!clock.Painted())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
          AState.SetIterationTime(std::chrono::duration<double>(clock.At - start).count());
        }
        thread.quit();
        thread.wait();
        window.Visit.View.viewport()->removeEventFilter(&clock);
      })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CallLog/Screen", [](benchmark::State& AState) {
    auto form = OpenCallLog();
    CaptureCallLog(*form);
    for (auto _ : AState) {
      form->RefreshData();
      form->Grid()->repaint();
      benchmark::DoNotOptimize(form->Grid()->RowCount());
    }
    AState.counters["rows"] = BareCallLog().Rows - 1;
    AState.counters["statements"] = double(BareCallLog().Statements.size());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CallLog/Bare", [](benchmark::State& AState) {
    TBenchServer& server = Server();
    // Runs interleave: a bare side run first captures what its screen side sends.
    if (BareCallLog().Statements.empty()) CaptureCallLog(*OpenCallLog());
    TPlainTable table(1200, 800);
    for (auto _ : AState) {
      for (const QByteArray& statement : BareCallLog().Statements) server.BareRun(statement);
      table.Fill(BareCallLog().Rows, 6, NumberCell);
      table.Paint();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
