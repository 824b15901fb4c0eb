#include "ui/shell/splashform.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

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
}

TSplashForm::~TSplashForm() = default;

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
