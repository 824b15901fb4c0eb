#pragma once
// The desktop application object of the programs: every event is delivered inside a
// try block, so an exception thrown by a slot or an event handler reaches the exception
// router instead of ending the program. Labels show their text as it is: the names, notes
// and messages they hold come from the database or the keyboard, and Qt's automatic text
// format would draw a name such as "<b>x</b>" as markup.

#include <QApplication>
#include <future>

namespace pelok {

class TGuiApplication : public QApplication {
  Q_OBJECT

 public:
  TGuiApplication(int& argc, char** argv);
  ~TGuiApplication() override;

  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};

// Starts loading, on a thread of its own, the libraries of the X11 platform (its Qt library
// and some twenty of X11 and XCB), which the application object would load on the GUI
// thread, when the program will run on X11: an X display and no other platform asked for.
// Call before the application object is made, which then finds them loaded; an invalid
// future when nothing is loaded. The libraries stay loaded, as the platform keeps them.
std::future<void> BeginPlatformLibraries();

// Connects, on a thread of its own, to the desktop's session bus, when the application
// object runs on X11. The platform's accessibility bridge connects to it on the GUI thread
// when the first widget changes, before the window's first paint, and waits for the bus
// (where a desktop has none, for an attempt to launch one); the process keeps one
// connection, which the bridge then finds made. Call after the application object is made;
// keep the future until the program ends (an invalid one when nothing is connected).
std::future<void> BeginSessionBus();

// The style "Light": Fusion with its light palette, whatever the desktop's colours are,
// and its pixmap cache held to StylePixmapCacheKB.
void ApplyLightStyle();
inline constexpr int StylePixmapCacheKB = 2048;

}  // namespace pelok
