#include "ui/toolkit/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <QtMath>
#include <memory>

namespace pelok {

QString JapaneseFontFamily() {
  return QStringLiteral("IPAPGothic");
}

void InstallFontSubstitutions() {
  // Without these, fontconfig answers "メイリオ" with a Latin font (DejaVu Sans).
  static const char* const kNames[] = {"MS UI Gothic", "メイリオ", "Meiryo", "Tahoma", "Segoe UI"};
  for (const char* name : kNames)
    QFont::insertSubstitution(QString::fromUtf8(name), JapaneseFontFamily());
}

bool InstallQtTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto loaded = std::make_unique<QTranslator>(app);
  if (!loaded->load(QStringLiteral("qtbase_ja"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  translator = loaded.release();
  QCoreApplication::installTranslator(translator);
  return true;
}

TFontPreload::TFontPreload()
    : FThread(QThread::create([font = QApplication::font()] {
        // A line of both scripts: the Latin face of the font and the Japanese fallback.
        QFontMetrics(font).boundingRect(QStringLiteral("PELOK 2 本日の予約はありません"));
      })) {
  FThread->start();
}

TFontPreload::~TFontPreload() {
  Wait();
}

void TFontPreload::Wait() {
  if (FThread) FThread->wait();
}

std::future<void> BeginFontConfiguration() {
  // Qt's font database starts with FcInit as well, which then finds the configuration
  // loaded.
  return std::async(std::launch::async, [] { FcInit(); });
}

void SetPointSizeAt96Dpi(QFont& AFont, int APoints) {
  AFont.setPixelSize(qMax(1, qRound(APoints * 96.0 / 72.0)));
}

QFont LargerFont(const QFont& AFont, qreal APoints) {
  QFont font = AFont;
  if (AFont.pixelSize() > 0)
    font.setPixelSize(qMax(1, AFont.pixelSize() + qRound(APoints * 96.0 / 72.0)));
  else
    font.setPointSizeF(qMax(1.0, AFont.pointSizeF() + APoints));
  return font;
}

}  // namespace pelok
