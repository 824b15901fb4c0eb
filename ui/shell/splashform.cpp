#include "ui/shell/splashform.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "ui/toolkit/fonts.h"

namespace pelok {

namespace {

const int SplashWidth = 520;
const int SplashHeight = 306;
// The raster engine fills a span list of 96 lines or more on its thread pool.
const int GradientBandLines = 64;

// The built-in picture: a light band in the program's blue. An image (not a pixmap), so
// that a worker may draw it.
QImage BuiltInSplash() {
  QImage picture(SplashWidth, SplashHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, SplashWidth, SplashHeight);
  gradient.setColorAt(0, QColor(255, 255, 255));
  gradient.setColorAt(1, QColor(214, 234, 246));
  // In bands of fewer lines than the raster engine hands to its thread pool: filled whole,
  // the gradient started the pool's threads and waited for each of them, which on a busy
  // machine held the splash (and the start) for several milliseconds.
  for (int top = 0; top < SplashHeight; top += GradientBandLines)
    painter.fillRect(QRect(0, top, SplashWidth, qMin(GradientBandLines, SplashHeight - top)),
                     gradient);
  painter.fillRect(QRect(0, SplashHeight - 8, SplashWidth, 8), QColor(0, 128, 192));
  QFont font(QStringLiteral("メイリオ"));
  SetPointSizeAt96Dpi(font, 40);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0, 128, 192, 60));
  painter.drawText(QRect(0, 40, SplashWidth - 24, 120), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("PELOK"));
  return picture;
}

QLabel* MakeLabel(QWidget* AParent, const char* AName, int APoints) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QString::fromLatin1(AName));
  QFont font(QStringLiteral("メイリオ"));
  SetPointSizeAt96Dpi(font, APoints);
  label->setFont(font);
  return label;
}

}  // namespace

std::future<QImage> TSplashForm::BeginBuiltInPicture() {
  return std::async(std::launch::async, [] { return BuiltInSplash(); });
}

TSplashForm::TSplashForm(QWidget* AParent, const QImage& APicture)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FImageSplash(new QLabel(this)),
      FLabelApplicationTitle(MakeLabel(this, "LabelApplicationTitle", 14)),
      FLabelMessage(MakeLabel(this, "LabelMessage", 10)) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(SplashWidth, SplashHeight);
  FImageSplash->setObjectName(QStringLiteral("ImageSplash"));
  FImageSplash->setGeometry(rect());
  FImageSplash->setScaledContents(true);
  FImageSplash->setPixmap(QPixmap::fromImage(APicture.isNull() ? BuiltInSplash() : APicture));

  FLabelApplicationTitle->setGeometry(24, 176, SplashWidth - 48, 36);
  // The title keeps its colour whatever the style's palette says.
  QPalette titlePalette = FLabelApplicationTitle->palette();
  titlePalette.setColor(QPalette::WindowText, QColor(0, 128, 192));
  FLabelApplicationTitle->setPalette(titlePalette);
  FLabelMessage->setGeometry(24, 236, SplashWidth - 48, 28);
  FLabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - SplashWidth) / 2,
         area.y() + (area.height() - SplashHeight) / 2);
  }
  // Every dialog shown while the splash lives is one of the start (a box of the restore
  // check, the shop selection): it must not lie under a window kept above the others.
  qApp->installEventFilter(this);
}

TSplashForm::~TSplashForm() {
  qApp->removeEventFilter(this);
}

bool TSplashForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  auto* widget = qobject_cast<QWidget*>(AWatched);
  if (!widget || widget == this || !widget->isWindow()) return false;
  if (type == QEvent::Show) {
    const bool dialog = widget->windowType() == Qt::Dialog || widget->isModal();
    if (!dialog || FDialogs.contains(widget)) return false;
    FDialogs << widget;
    if (isVisible()) {
      FSteppedAside = true;
      hide();
    }
    return false;
  }
  FDialogs.removeAll(widget);
  FDialogs.removeAll(nullptr);
  if (FDialogs.isEmpty() && FSteppedAside) {
    FSteppedAside = false;
    // Back once the last dialog of the start went, painted as soon as it is shown.
    ShowExposed();
  }
  return false;
}

void TSplashForm::ShowExposed(int AMsecs) {
  show();
  QElapsedTimer waited;
  waited.start();
  // The window manager maps the window (and asks for its paint) only after the request: a
  // painting before that is lost and the splash stayed black while the start ran on.
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < AMsecs)
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
}

void TSplashForm::RunPainted(const std::function<void()>& AWork) {
  QEventLoop loop;
  std::future<void> work = std::async(std::launch::async, [&AWork, &loop] {
    struct TQuit {
      QEventLoop& Loop;
      ~TQuit() { QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection); }
    } quit{loop};
    AWork();
  });
  // A quick link ends before the loop runs: its queued quit ends the loop at once.
  if (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  work.get();
}

void TSplashForm::SetApplicationTitle(const QString& ATitle, const QString& AVersion) {
  FLabelApplicationTitle->setText(ATitle + QStringLiteral(" Ver ") + AVersion);
  FLabelApplicationTitle->repaint();
}

void TSplashForm::SetSplashImage(const QString& AFileName) {
  if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile()) return;
  QPixmap picture;
  if (picture.load(AFileName)) FImageSplash->setPixmap(picture);
}

void TSplashForm::UpdateMessage(const QString& AText) {
  FMessages << AText;
  const QFontMetrics metrics(FLabelMessage->font());
  FLabelMessage->setText(metrics.elidedText(AText, Qt::ElideMiddle, FLabelMessage->width()));
  if (!isVisible()) return;
  // A line that follows the last painting within RepaintMsecs waits for the next one: on
  // X11 every painting is a trip to the display server, and the start's lines come a few
  // milliseconds apart (together about a fifth of the start on a loaded machine). A slow
  // step (the connection, an upgrade) still shows its line while it runs.
  if (FPainted.isValid() && FPainted.elapsed() < RepaintMsecs) {
    update();
    return;
  }
  repaint();
}

void TSplashForm::paintEvent(QPaintEvent* AEvent) {
  QWidget::paintEvent(AEvent);
  FPainted.start();
}

}  // namespace pelok
