// Paints the program's icons from the table of icongen/icons.table: each name gets a
// simple shape in its colour with its initial on it, at every size of the icon store,
// as themes/images/<size>/<name>.png under the output folder; the names the store does
// not allow by itself go into images.list there.
//   pelok_icongen TABLE OUTDIR

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"

namespace {

// One row of the table, its cells in this order except that Color is parsed from the fourth. Name
// becomes the file name of the image, Initial is the text drawn on the shape, and an Initial of
// "-" leaves the shape bare.
struct TIconLine {
  QString Name, Shape, Initial;
  QColor Color;
};

// Builds the outline from the edges and centre of R, so one description serves every size. A word
// that matches no branch gives a rounded rectangle instead of an error, so a new shape needs its
// branch here before the table can use it.
QPainterPath ShapePath(const QString& AShape, const QRectF& R) {
  QPainterPath path;
  const QPointF c = R.center();
  if (AShape == QLatin1String("circle")) {
    path.addEllipse(R);
  } else if (AShape == QLatin1String("square")) {
    path.addRect(R);
  } else if (AShape == QLatin1String("diamond")) {
    path.moveTo(c.x(), R.top());
    path.lineTo(R.right(), c.y());
    path.lineTo(c.x(), R.bottom());
    path.lineTo(R.left(), c.y());
    path.closeSubpath();
  } else if (AShape == QLatin1String("up")) {
    path.moveTo(c.x(), R.top());
    path.lineTo(R.right(), R.bottom());
    path.lineTo(R.left(), R.bottom());
    path.closeSubpath();
  } else if (AShape == QLatin1String("down")) {
    path.moveTo(R.left(), R.top());
    path.lineTo(R.right(), R.top());
    path.lineTo(c.x(), R.bottom());
    path.closeSubpath();
  } else if (AShape == QLatin1String("left")) {
    path.moveTo(R.right(), R.top());
    path.lineTo(R.right(), R.bottom());
    path.lineTo(R.left(), c.y());
    path.closeSubpath();
  } else if (AShape == QLatin1String("right")) {
    path.moveTo(R.left(), R.top());
    path.lineTo(R.right(), c.y());
    path.lineTo(R.left(), R.bottom());
    path.closeSubpath();
  } else {
    path.addRoundedRect(R, R.width() / 5, R.height() / 5);
  }
  return path;
}

QImage Paint(const TIconLine& ALine, int ASize) {
  QImage image(ASize, ASize, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so they are cleared before the shape covers part of
  // them.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A sixteenth of the size stays free on each side: at 16 pixels the margin is 1 and the shape 14
  // wide, at 32 they are 2 and 28.
  const qreal margin = ASize / 16.0;
  painter.fillPath(
      ShapePath(ALine.Shape, QRectF(margin, margin, ASize - 2 * margin, ASize - 2 * margin)),
      ALine.Color);
  if (ALine.Initial != QLatin1String("-")) {
    QFont font(pelok::JapaneseFontFamily());
    font.setBold(true);
    // One character takes six tenths of the size, a longer text four tenths to leave room for its
    // width: at 32 pixels that is 19 or 12 after integer division. Very small icons stop at 6.
    font.setPixelSize(qMax(6, ALine.Initial.size() > 1 ? ASize * 4 / 10 : ASize * 6 / 10));
    painter.setFont(font);
    // Almost white: the store makes pure white transparent.
    painter.setPen(QColor(0xFA, 0xFA, 0xFA));
    painter.drawText(QRectF(0, 0, ASize, ASize), Qt::AlignCenter, ALine.Initial);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a QGuiApplication. It also removes Qt's own options from argc, so the check below
  // counts only what is left.
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelok_icongen TABLE OUTDIR\n");
    return 2;
  }
  QFile table(QString::fromLocal8Bit(argv[1]));
  if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "pelok_icongen: cannot read %s\n", argv[1]);
    return 1;
  }
  QList<TIconLine> lines;
  QTextStream in(&table);
  in.setEncoding(QStringConverter::Utf8);
  int lineNo = 0;
  while (!in.atEnd()) {
    const QString text = in.readLine();
    ++lineNo;
    // Skipped lines are counted already, so the number in the error message matches the line in
    // the file.
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    const QStringList cells = text.split(QLatin1Char('\t'));
    // A row needs exactly three tabs, and one bad row ends the run before any image is written.
    if (cells.size() != 4 || !QColor(cells[3]).isValid()) {
      std::fprintf(stderr, "pelok_icongen: line %d is not name, shape, initial, colour\n", lineNo);
      return 1;
    }
    lines.append({cells[0], cells[1], cells[2], QColor(cells[3])});
  }

  const QDir out(QString::fromLocal8Bit(argv[2]));
  for (int size : pelok::TResourceModule::kSizes) {
    const QString folder = out.filePath(QStringLiteral("themes/images/%1").arg(size));
    if (!QDir().mkpath(folder)) {
      std::fprintf(stderr, "pelok_icongen: cannot create %s\n", qPrintable(folder));
      return 1;
    }
    for (const TIconLine& line : lines) {
      const QString file = QDir(folder).filePath(line.Name + QStringLiteral(".png"));
      if (!Paint(line, size).save(file, "PNG")) {
        std::fprintf(stderr, "pelok_icongen: cannot write %s\n", qPrintable(file));
        return 1;
      }
    }
  }

  const QStringList builtIn = pelok::BuiltInImageNames();
  QFile list(out.filePath(QStringLiteral("images.list")));
  // Without QIODevice::Text the line ends go out exactly as written below, on any platform.
  if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "pelok_icongen: cannot write images.list\n");
    return 1;
  }
  QByteArray text;
  for (const TIconLine& line : lines)
    if (!builtIn.contains(line.Name)) text += line.Name.toUtf8() + "\r\n";
  list.write(text);
  return 0;
}
