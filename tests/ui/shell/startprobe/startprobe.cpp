// A start of the main program for the tests, one process per start: RunPelok
// with boxes and modal runs answered from a script, a recording launcher, and a
// report of what the start showed. Driven by environment variables:
//   PELOK_PROBE_SYSTEM_DB  the system database's name (the test user may create
//   only its own) PELOK_PROBE_MODAL      modal runs in order, comma-separated:
//   "ok", "cancel", "close"
//                          (the start-failure dialog's 終了する)
//   PELOK_PROBE_AFTER      after the first paint and the home: "quit" (default),
//   "home" (waits until the home screen drew its figures, saved as home.png among the
//   screenshots), "workday" (screens opened and closed in rounds, the heap noted:
//   RunWorkday), "errors" (a slot
//                          raises a database error and an application error),
//                          "ping" (the clock passes 599 s and then 601 s of
//                          idle time)
//   PELOK_PROBE_FORWARD    "PORT:TARGET": the probe forwards 127.0.0.1:PORT to TARGET, so that
//                          "pingdown" (after the show) can take the server away: two idle
//                          pings without it, then one after it is forwarded again
//   PELOK_PROBE_BOXES      "real": the boxes are shown on the display, not answered
//   PELOK_PROBE_FAIL_START when set, the start-up fails right after the application object
//   PELOK_PROBE_RESULT     file the report is written to (name=value lines)
//   PELOK_PROBE_ARTEFACTS  folder for the screenshots (main-window.png,
//   start-failure.png)
//   PELOK_PROBE_OPEN       "CLASS=FILE": after the show, the screen of that class is opened by
//                          name and the window saved as FILE among the screenshots
//   PELOK_PROBE_STAFF      when set, after the show a new staff member is opened in the staff
//                          editor: the modal run action "frame" notes where the window manager
//                          framed it (dialogframe, dialogok: x,y,w,h on the screen)
//   PELOK_PROBE_MENU       "BUTTON=FILE": after the show, the status-bar button of that name
//                          is clicked and the screen with the menu it opened saved as FILE

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/processlauncher.h"
#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/settings/localsettings.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/deviceinfo.h"
#include "lib/errors.h"
#include "lib/staffs.h"
#include "lib/startphases.h"
#include "programs/pelok/registrations.h"
#include "ui/controls/expanels.h"
#include "ui/masters/staffeditor.h"
#include "ui/shell/mainform.h"
#include "ui/shell/naviform.h"
#include "ui/shell/pelokmain.h"
#include "ui/shell/splashform.h"
#include "ui/shell/startfaildialog.h"
#include "ui/shell/startup.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/seams.h"

namespace {

using namespace pelok;

QStringList Report;

void Note(const QString& AName, const QString& AValue) {
  Report << AName + QLatin1Char('=') + QString(AValue).replace(QLatin1Char('\n'), QLatin1Char('|'));
}

QString Env(const char* AName) {
  return QString::fromLocal8Bit(qgetenv(AName));
}

void Screenshot(QWidget& AWidget, const QString& AName) {
  const QString folder = Env("PELOK_PROBE_ARTEFACTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QApplication::processEvents();
  AWidget.grab().save(QDir(folder).filePath(AName));
}

class TProbeBoxes : public TMessageBoxes {
 public:
  void ShowMessage(const QString& AMsg) override { Texts << AMsg; }
  int MessageDlg(const QString& AMsg, TMsgDlgType, TMsgDlgButtons) override {
    Texts << AMsg;
    return mrOk;
  }
  QStringList Texts;
};

class TProbeModalRunner : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override {
    const QString action = Actions.empty() ? QStringLiteral("cancel") : Actions.front();
    if (!Actions.empty()) Actions.pop_front();
    Runs << ADialog.objectName() + QLatin1Char(':') + ADialog.windowTitle();
    ADialog.setResult(0);
    ADialog.show();
    QApplication::processEvents();
    if (action == QLatin1String("close")) {
      Screenshot(ADialog, QStringLiteral("start-failure.png"));
      if (auto* fail = qobject_cast<TStartFailDialog*>(&ADialog)) {
        Note(QStringLiteral("failtitle"), fail->LabelTitle()->text());
        Note(QStringLiteral("faildetail"), fail->LabelDetail()->text());
        fail->ButtonClose()->click();
      }
    } else if (action == QLatin1String("frame")) {
      // Framed once the manager put its frame around the window and said where.
      QElapsedTimer waited;
      waited.start();
      while (ADialog.frameGeometry().size() == ADialog.size() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
      }
      QThread::msleep(300);
      QApplication::processEvents();
      const auto rect = [](const QRect& ARect) {
        return QStringLiteral("%1,%2,%3,%4")
            .arg(ARect.x())
            .arg(ARect.y())
            .arg(ARect.width())
            .arg(ARect.height());
      };
      Note(QStringLiteral("dialogframe"), rect(ADialog.frameGeometry()));
      if (auto* ok = ADialog.findChild<QPushButton*>(QStringLiteral("ButtonOK")))
        Note(QStringLiteral("dialogok"), rect(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
      ADialog.screen()->grabWindow(0).save(
          QDir(Env("PELOK_PROBE_ARTEFACTS")).filePath(QStringLiteral("dialog-framed.png")));
    } else if (auto* ok = ADialog.findChild<QPushButton*>(QStringLiteral("ButtonOK"));
               ok && action == QLatin1String("ok")) {
      ok->click();
    }
    QApplication::processEvents();
    const int result = ADialog.isVisible() ? int(mrCancel) : ADialog.result();
    ADialog.hide();
    return result;
  }
  std::deque<QString> Actions;
  QStringList Runs;
};

class TProbeLauncher : public TProcessLauncher {
 public:
  bool OpenDocument(const QString& APathOrUrl) override {
    Calls << QStringLiteral("open ") + APathOrUrl;
    return true;
  }
  bool StartProgram(const QString& AProgram, const QStringList& AArguments) override {
    // Arguments apart, so that the test sees how a parameter text was split.
    Calls << QStringLiteral("start ") + AProgram +
                 (AArguments.isEmpty() ? QString()
                                       : QLatin1Char('|') + AArguments.join(QLatin1Char('|')));
    return QFileInfo(AProgram).isFile();
  }
  QStringList Calls;
};

// Forwards the loopback port to the server until Stop, which closes every connection, so
// the program sees its server gone.
class TForwarder {
 public:
  TForwarder(quint16 APort, quint16 ATarget) : FTarget(ATarget) {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(APort);
    if (bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FListener, 16) != 0)
      std::fprintf(stderr, "probe: cannot listen on %d\n", APort);
    FThread = std::thread([this] { Run(); });
  }
  ~TForwarder() { Stop(); }
  void Stop() {
    if (FStopped.exchange(true)) return;
    shutdown(FListener, SHUT_RDWR);
    {
      std::lock_guard<std::mutex> lock(FMutex);
      for (int fd : FSockets) shutdown(fd, SHUT_RDWR);
    }
    FThread.join();
    close(FListener);
  }

 private:
  void Run() {
    std::vector<std::thread> pipes;
    while (!FStopped) {
      const int client = accept(FListener, nullptr, nullptr);
      if (client < 0) break;
      const int server = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(FTarget);
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        close(server);
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(FMutex);
        FSockets.push_back(client);
        FSockets.push_back(server);
      }
      pipes.emplace_back([client, server] {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        while (poll(fds, 2, -1) > 0) {
          bool done = false;
          for (int i = 0; i < 2 && !done; ++i) {
            if (!fds[i].revents) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0 || write(fds[1 - i].fd, buffer, size_t(n)) != n) done = true;
          }
          if (done) break;
        }
        shutdown(client, SHUT_RDWR);
        shutdown(server, SHUT_RDWR);
      });
    }
    for (std::thread& pipe : pipes) pipe.join();
  }

  quint16 FTarget;
  int FListener = -1;
  std::atomic<bool> FStopped{false};
  std::mutex FMutex;
  std::vector<int> FSockets;
  std::thread FThread;
};

// The start's phases up to now, as "name:ms since the spawn:resident bytes".
void NotePhases() {
  QStringList phases;
  for (const TStartPhases::TPhase& phase : StartPhases().Phases())
    phases << QStringLiteral("%1:%2:%3")
                  .arg(phase.Name)
                  .arg(phase.Msecs, 0, 'f', 1)
                  .arg(phase.Resident);
  Note(QStringLiteral("phases"), phases.join(QLatin1Char(',')));
}

void ReportShown(TPelokStartUp& AStartUp, bool APhases) {
  TMainForm& form = *AStartUp.MainForm();
  QApplication::processEvents();
  Note(QStringLiteral("splash"), AStartUp.SplashLines().join(QLatin1Char('|')));
  Note(QStringLiteral("title"), form.windowTitle());
  Note(QStringLiteral("updatekey"), AStartUp.Application()->Account().UpdateKey());
  Note(QStringLiteral("sections"),
       QString::number(form.NaviForm() ? int(form.NaviForm()->Panels().size()) : 0));
  Note(QStringLiteral("maximized"), QString::number(form.isMaximized() ? 1 : 0));
  Note(QStringLiteral("screen"),
       form.ActiveChildForm() ? form.ActiveChildForm()->ClassName() : QString());
  Note(QStringLiteral("shopname"), form.LabelShopName() ? form.LabelShopName()->text() : QString());
  // What the cash register widget says the drawer holds.
  const auto* cash = form.findChild<QLabel*>(QStringLiteral("PanelCash"));
  Note(QStringLiteral("cash"), cash ? cash->text() : QString());
  // The device description's line of the probe's own file (version, size and time).
  const QStringList deviceLines =
      AStartUp.Application()->Device().LocalSettingText().split(QStringLiteral("\r\n"));
  for (const QString& line : deviceLines)
    if (line.startsWith(QLatin1String("pelok_start_probe=")))
      Note(QStringLiteral("probefile"), line);
  // Whether the database password the start read stands in the device description.
  const QString password = AStartUp.Application()->LocalSetting().ReadString(
      QStringLiteral("Database"), QStringLiteral("Password"), QString());
  Note(QStringLiteral("devicepassword"),
       password.isEmpty()
           ? QStringLiteral("unread")
           : QString::number(
                 AStartUp.Application()->Device().LocalSettingText().contains(password)));
  // Whether an OpenGL driver (the DRI driver an OpenGL context loads) is mapped.
  QFile maps(QStringLiteral("/proc/self/maps"));
  Note(QStringLiteral("opengldriver"),
       QString::number(maps.open(QIODevice::ReadOnly) && maps.readAll().contains("_dri.so")));
  if (APhases) NotePhases();
  Screenshot(form, QStringLiteral("main-window.png"));
  const QString open = Env("PELOK_PROBE_OPEN");
  if (!open.isEmpty()) {
    TBaseChildForm* screen = form.ShowChildForm(open.section(QLatin1Char('='), 0, 0));
    QApplication::processEvents();
    Note(QStringLiteral("opened"), screen ? screen->ClassName() : QString());
    // The look the screen took: its font, and a menu button's caption.
    Note(
        QStringLiteral("openedfont"),
        screen
            ? QStringLiteral("%1px %2").arg(screen->font().pixelSize()).arg(screen->font().family())
            : QString());
    const auto* button = screen ? screen->findChild<TMenuButton*>() : nullptr;
    Note(QStringLiteral("openedbuttonfont"),
         button ? QString::number(button->font().pointSize()) : QString());
    Screenshot(form, open.section(QLatin1Char('='), 1));
  }
  if (!Env("PELOK_PROBE_STAFF").isEmpty()) {
    auto& editor =
        static_cast<TStaffEditor&>(DialogRegistry().Dialog(QStringLiteral("TStaffEditor")));
    TStaff staff;
    editor.SetStaff(&staff);
    editor.Execute();
  }
  const QString menu = Env("PELOK_PROBE_MENU");
  const QString folder = Env("PELOK_PROBE_ARTEFACTS");
  if (!menu.isEmpty() && !folder.isEmpty()) {
    auto* button = form.findChild<QToolButton*>(menu.section(QLatin1Char('='), 0, 0));
    Note(QStringLiteral("menubutton"),
         button && button->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    if (button) {
      button->click();
      // The menu is a window of its own: the screen shows it over the main window.
      QMenu* shown = nullptr;
      for (int i = 0; i < 100 && !shown; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      }
      QApplication::processEvents();
      QDir().mkpath(folder);
      form.screen()->grabWindow(0).save(QDir(folder).filePath(menu.section(QLatin1Char('='), 1)));
      if (shown) shown->close();
    }
  }
}

// The screens a working day opens most: the front desk's, the customers', the totals', the
// menus of the masters, the shop data and the stock, and the time cards'.
const char* const WorkdayScreens[] = {
    "TFrontForm",         "TTimeLineForm",         "TSlipListForm",
    "TTimeCardListForm",  "TCustomerListForm",     "TDMListForm",
    "TScheduleListForm",  "TPaidSlipListForm",     "TCashListForm",
    "TCashDailyListForm", "TShopDailyListForm",    "TDailyTotalForm",
    "TShopDayTotalForm",  "TShopTermTotalForm",    "TStaffRankingForm",
    "TReturnRateForm",    "TTargetTransitionForm", "TCustomerRankingForm",
    "TItemTotalForm",     "TTotalMenuForm",        "TCustomerTotalMenuForm",
    "TMasterMenuForm",    "TStaffListForm",        "TMenuListForm",
    "TShopDataMenuForm",  "TStockMenuForm",        "TStockListForm",
    "TStockHistoryForm",  "TOptionMenuForm",       "TAttendanceListForm"};

// The bytes the heap holds in use (all arenas and the blocks mapped on their own).
qint64 HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return qint64(info.uordblks + info.hblkhd);
}

// Everything a closed screen handed to the event loop to delete is deleted.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Half a second of events: the home screen shows again and the window (with the engine's
// page) is drawn anew before the heap is read.
void Idle() {
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 500) {
    Settle();
    QThread::msleep(10);
  }
}

// Opens and closes each screen (PELOK_PROBE_SCREENS, comma-separated, or the working day's
// thirty) in turn, PELOK_PROBE_ROUNDS times (default 5), as the user does: the screen shown
// from its class name and refreshed, then closed. Notes the heap in use after each round
// ("heap<N>") and, after the last, what one more opening and closing of each screen alone
// left held ("screenheap": "class:bytes", biggest first).
void RunWorkday(TMainForm& AForm) {
  QStringList screens = Env("PELOK_PROBE_SCREENS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (screens.isEmpty())
    for (const char* name : WorkdayScreens) screens << QString::fromLatin1(name);
  const int rounds = std::max(1, qEnvironmentVariableIntValue("PELOK_PROBE_ROUNDS") > 0
                                     ? qEnvironmentVariableIntValue("PELOK_PROBE_ROUNDS")
                                     : 5);
  // The rounds begin once the home screen drew its figures, as a working day does.
  QElapsedTimer home;
  home.start();
  while (StartPhases().Msecs(QString::fromUtf8(PhaseHomeDrawn)) < 0 && home.elapsed() < 60000)
    Idle();
  Idle();
  QStringList failed;
  auto openAndClose = [&AForm, &failed](const QString& AClassName) {
    try {
      TBaseChildForm* screen = AForm.ShowChildForm(AClassName);
      QApplication::processEvents();
      delete screen;
    } catch (const std::exception& AError) {
      if (!failed.contains(AClassName)) failed << AClassName + QLatin1Char(':') + AError.what();
    }
    Settle();
  };
  for (int round = 1; round <= rounds; ++round) {
    for (const QString& name : screens) openAndClose(name);
    Idle();
    Note(QStringLiteral("heap%1").arg(round), QString::number(HeapInUse()));
  }
  std::vector<std::pair<qint64, QString>> held;
  for (const QString& name : screens) {
    const qint64 before = HeapInUse();
    openAndClose(name);
    Idle();
    held.push_back({HeapInUse() - before, name});
  }
  std::sort(held.rbegin(), held.rend());
  QStringList lines;
  for (const auto& [bytes, name] : held) lines << QStringLiteral("%1:%2").arg(name).arg(bytes);
  Note(QStringLiteral("screenheap"), lines.join(QLatin1Char(',')));
  Note(QStringLiteral("screenfailures"), failed.join(QLatin1Char('|')));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("TZ", "Asia/Tokyo");
  if (!Env("PELOK_PROBE_SYSTEM_DB").isEmpty()) SetSystemDatabaseName(Env("PELOK_PROBE_SYSTEM_DB"));
  TProbeBoxes boxes;
  TProbeModalRunner modal;
  for (const QString& action : Env("PELOK_PROBE_MODAL").split(QLatin1Char(','), Qt::SkipEmptyParts))
    modal.Actions.push_back(action);
  // "real": the boxes show on the display, for a test that looks at them from outside.
  if (Env("PELOK_PROBE_BOXES") != QLatin1String("real")) SetMessageBoxes(&boxes);
  SetModalRunner(&modal);
  TProbeLauncher launcher;
  const QString after = Env("PELOK_PROBE_AFTER");
  std::unique_ptr<TForwarder> forwarder;
  const QString forward = Env("PELOK_PROBE_FORWARD");
  auto startForwarder = [&forwarder, &forward] {
    if (forward.isEmpty()) return;
    forwarder = std::make_unique<TForwarder>(forward.section(QLatin1Char(':'), 0, 0).toUShort(),
                                             forward.section(QLatin1Char(':'), 1, 1).toUShort());
  };
  startForwarder();

  TRunPelokOptions options;
  // The program's own registrations, so the probe starts what pelok starts.
  options.Registrations = PelokRegistrations();
  const bool failStart = !Env("PELOK_PROBE_FAIL_START").isEmpty();
  options.AfterApplication = [&](TPelokApplication&) {
    // The application object has tried its connection by now: the splash was on screen
    // while it did.
    bool splash = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<TSplashForm*>(widget) && widget->isVisible()) splash = true;
    Note(QStringLiteral("splashatconnect"), QString::number(splash ? 1 : 0));
    SetProcessLauncher(&launcher);
    // A step of the start-up that fails before the event loop (as a failing upgrade would).
    if (failStart) throw EApplicationError(QStringLiteral("probe start failure"));
  };
  TPelokStartUp* shown = nullptr;
  options.AfterShow = [&](TPelokStartUp& AStartUp) {
    shown = &AStartUp;
    ReportShown(AStartUp, after != QLatin1String("home"));
    if (after == QLatin1String("home")) {
      // The phases once the home screen drew its figures (or after a minute without).
      auto* look = new QTimer(QCoreApplication::instance());
      const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 60000;
      QObject::connect(look, &QTimer::timeout, [look, deadline, &AStartUp] {
        if (StartPhases().Msecs(QString::fromUtf8(PhaseHomeDrawn)) < 0 &&
            QDateTime::currentMSecsSinceEpoch() < deadline)
          return;
        look->stop();
        NotePhases();
        // The screen as the display shows it (the page is drawn by the engine).
        const QString folder = Env("PELOK_PROBE_ARTEFACTS");
        if (folder.isEmpty()) {
          QApplication::quit();
          return;
        }
        QTimer::singleShot(0, [&AStartUp, folder] {
          QDir().mkpath(folder);
          AStartUp.MainForm()->screen()->grabWindow(0).save(QDir(folder).filePath("home.png"));
          QApplication::quit();
        });
      });
      look->start(1);
    } else if (after == QLatin1String("workday")) {
      QTimer::singleShot(0, [&AStartUp] {
        RunWorkday(*AStartUp.MainForm());
        QApplication::quit();
      });
    } else if (after == QLatin1String("errors")) {
      // The second error is raised only after the first one was handled, and the program
      // quits once both boxes were shown: on a loaded machine fixed delays let both timers
      // fire in one pass (the second error then meets the first one's pending box) or quit
      // before the second box.
      QTimer::singleShot(0, [] {
        QTimer::singleShot(
            10, [] { throw EApplicationError(QStringLiteral("probe application error")); });
        throw EDatabaseError(dekOther, 0, QStringLiteral("probe database error"), QString());
      });
      auto* until = new QTimer(QCoreApplication::instance());
      const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 10000;
      QObject::connect(until, &QTimer::timeout, [&boxes, deadline] {
        if (boxes.Texts.size() >= 2 || QDateTime::currentMSecsSinceEpoch() > deadline)
          QApplication::quit();
      });
      until->start(10);
    } else if (after == QLatin1String("pingdown")) {
      QTimer::singleShot(0, [&AStartUp, &forwarder, &startForwarder] {
        if (forwarder) forwarder->Stop();
        const TDateTime start = Now();
        // Each idle check after the interval; the queued box of the outage is let through.
        for (int check = 1; check <= 3; ++check) {
          if (check == 3) startForwarder();
          SetClock([start, check] { return start + check * 601.0 / 86400; });
          AStartUp.IdleCheck();
          QApplication::processEvents();
        }
        ResetClock();
        QApplication::quit();
      });
    } else if (after == QLatin1String("ping")) {
      QTimer::singleShot(0, [&AStartUp] {
        const TDateTime start = Now();
        SetClock([start] { return start + 599.0 / 86400; });
        AStartUp.IdleCheck();
        SetClock([start] { return start + 601.0 / 86400; });
        AStartUp.IdleCheck();
        ResetClock();
        QApplication::quit();
      });
    } else {
      QTimer::singleShot(0, [] { QApplication::quit(); });
    }
  };
  const int code = pelok::RunPelok(argc, argv, std::move(options));
  Note(QStringLiteral("shown"), QString::number(shown ? 1 : 0));
  Note(QStringLiteral("exit"), QString::number(code));
  Note(QStringLiteral("boxes"), boxes.Texts.join(QLatin1Char('|')));
  Note(QStringLiteral("modal"), modal.Runs.join(QLatin1Char('|')));
  Note(QStringLiteral("launcher"), launcher.Calls.join(QStringLiteral(" / ")));
  SetMessageBoxes(nullptr);
  SetModalRunner(nullptr);
  if (&ProcessLauncher() == &launcher) SetProcessLauncher(nullptr);
  QFile out(Env("PELOK_PROBE_RESULT"));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write((Report.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return code;
}
