#pragma once
// The Japanese look of the program on Linux: the Windows font names the screens ask for
// map to IPA P Gothic, and Qt's own texts (button captions of boxes, standard dialogs)
// are Japanese.

#include <QString>
#include <future>
#include <memory>

class QFont;
class QThread;

namespace pelok {

// The family every Windows font name of the program maps to.
QString JapaneseFontFamily();
// Adds the substitutions "MS UI Gothic", "メイリオ", "Meiryo", "Tahoma" and "Segoe UI" ->
// IPAPGothic; safe to call again.
void InstallFontSubstitutions();
// Loads Qt's Japanese translation (qtbase_ja) into the running application; false when
// the file is missing.
bool InstallQtTranslations();
// Reads the font database and loads the application font for Latin and Japanese text on a
// worker thread (fontconfig's own configuration is read before, by BeginFontConfiguration):
// the first text a window lays out otherwise waits for the list of the installed fonts and the
// fallback families of Japanese, which can be read beside other work of the start that draws
// nothing (the settings, the connection). Wait() before the GUI thread lays out its first text,
// which then finds the font database read; the destructor waits too.
class TFontPreload {
 public:
  TFontPreload();
  ~TFontPreload();
  TFontPreload(const TFontPreload&) = delete;
  TFontPreload& operator=(const TFontPreload&) = delete;
  void Wait();

 private:
  std::unique_ptr<QThread> FThread;
};

// Starts reading the system's font configuration (fontconfig's files and font caches:
// about 8 ms of work that the first text measured or drawn would otherwise do on the GUI
// thread) on a thread of its own, so that it runs while the application object is made.
// Wait for the result before the first font is used: fontconfig's loading is safe from
// any thread, but a second thread that asks while the first still reads loads it again.
std::future<void> BeginFontConfiguration();
// Sizes in the screens' terms are points at 96 dpi: the same pixel size on any display.
void SetPointSizeAt96Dpi(QFont& AFont, int APoints);
// AFont made APoints points larger, whether it is sized in pixels (the screens' fonts, points
// at 96 dpi) or in points.
QFont LargerFont(const QFont& AFont, qreal APoints);

}  // namespace pelok
