// The minimal Qt program the start benchmark times beside the main program: the least a
// start must do. A QApplication, one libmariadb connection with one SELECT to the same
// server, and a QMainWindow shown as the main program shows its window (maximised, over the
// screen's available area) that paints a line of Japanese text in the application font, so
// that the window's backing store and the Japanese font count on both sides. It is a program
// of its own, linked only with Qt and libmariadb, so that no code of the main program's
// layers loads with it. Prints the time from its spawn to the end of the first paint and its
// resident memory then.
//   startup_minimal HOST PORT USER PASSWORD DATABASE

#include <mysql.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <cstdio>

#include "lib/startphases.h"
#include "ui/toolkit/firstpaint.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: startup_minimal HOST PORT USER PASSWORD DATABASE\n");
    return 2;
  }
  QApplication app(argc, argv);
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql_real_connect(mysql, argv[1], argv[3], argv[4], argv[5], QByteArray(argv[2]).toUInt(),
                          nullptr, 0))
    return 2;
  if (mysql_query(mysql, "SELECT 1") != 0) return 3;
  mysql_free_result(mysql_store_result(mysql));
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("本日の予約はありません")));
  pelok::AfterFirstPaint(window, [] {
    std::printf("%.1f %lld\n", pelok::MsecsSinceProcessStart(),
                static_cast<long long>(pelok::ResidentBytes()));
    QCoreApplication::quit();
  });
  window.setWindowState(Qt::WindowMaximized);
  window.show();
  // No window manager maximises it on the offscreen platform: it takes the area itself.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  const int code = app.exec();
  mysql_close(mysql);
  return code;
}
