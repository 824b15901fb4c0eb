#pragma once
// The splash screen of the start-up: the program's title and version over a picture and
// one progress line. A line is painted at once (the start-up that writes it keeps the event
// loop busy) unless the splash was painted less than RepaintMsecs before; the lines are
// kept for tests and logs. The splash stays above other windows, except the dialogs of the
// start: while one of them shows, the splash steps aside, so that no box of the start lies
// under it.

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <future>

class QLabel;

namespace pelok {

class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  // 520 by 306 without a frame, centred on the screen; an empty progress line. APicture is
  // the built-in picture when drawn already (BeginBuiltInPicture); otherwise it is drawn
  // here.
  explicit TSplashForm(QWidget* AParent = nullptr, const QImage& APicture = QImage());
  // Draws the built-in picture on a worker: its large title letters need a face and glyphs
  // of their own, which the start can draw beside the settings and the connection.
  static std::future<QImage> BeginBuiltInPicture();
  ~TSplashForm() override;

  // The title line: ATitle + " Ver " + AVersion.
  void SetApplicationTitle(const QString& ATitle, const QString& AVersion);
  // The picture of the file when it can be loaded; otherwise the built-in one stays.
  void SetSplashImage(const QString& AFileName);
  // Shows AText as the progress line (a long one shortened in the middle) and paints it,
  // at once when the last painting is RepaintMsecs old or older.
  void UpdateMessage(const QString& AText);
  static constexpr int RepaintMsecs = 100;
  // Shows the splash and waits until the display shows it (a window manager maps it some
  // time after the request), at most AMsecs, then paints it.
  void ShowExposed(int AMsecs = ExposeWaitMsecs);
  static constexpr int ExposeWaitMsecs = 3000;
  // Runs AWork on a worker while the splash stays painted (its window is exposed and painted
  // again as the display asks); the user's input waits. AWork's exception is raised here.
  void RunPainted(const std::function<void()>& AWork);

  const QStringList& Messages() const { return FMessages; }
  QLabel* ImageSplash() const { return FImageSplash; }
  QLabel* LabelApplicationTitle() const { return FLabelApplicationTitle; }
  QLabel* LabelMessage() const { return FLabelMessage; }

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // The dialogs of the start shown now, and whether the splash stepped aside for them.
  QList<QPointer<QWidget>> FDialogs;
  bool FSteppedAside = false;
  QLabel* FImageSplash;
  QLabel* FLabelApplicationTitle;
  QLabel* FLabelMessage;
  QStringList FMessages;
  QElapsedTimer FPainted;
};

}  // namespace pelok
