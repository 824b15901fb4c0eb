/*
 * Turns images into square pixmaps with white masked out and hands them out by index. Entries are
 * only appended, so an index keeps its meaning; a deferred entry holds its drawing function until
 * Pixmap first needs the image.
 */
#include "ui/toolkit/imagelist.h"

namespace pelok {

QImage WhiteMasked(const QImage& AImage) {
  QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
  }
  return image;
}

QPixmap TImageList::Masked(const QImage& AImage) const {
  QImage image = AImage;
  // Scaling comes before masking, since smoothing blends colours and the mask must judge the final
  // pixels.
  if (image.width() != FSize || image.height() != FSize)
    image = image.scaled(FSize, FSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QPixmap::fromImage(WhiteMasked(image));
}

int TImageList::AddMasked(const QImage& AImage) {
  if (AImage.isNull()) return -1;
  FImages.append(TEntry{{}, Masked(AImage)});
  return Count() - 1;
}

int TImageList::AddDeferred(std::function<QImage()> AMake) {
  FImages.append(TEntry{std::move(AMake), {}});
  return Count() - 1;
}

QPixmap TImageList::Pixmap(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return QPixmap();
  TEntry& entry = FImages[AIndex];
  // Clearing Make keeps the function from running again. It must not add to this list, because
  // entry refers into it.
  if (entry.Make) {
    entry.Pixmap = Masked(entry.Make());
    entry.Make = nullptr;
  }
  return entry.Pixmap;
}

QIcon TImageList::Icon(int AIndex) const {
  const QPixmap pixmap = Pixmap(AIndex);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

}  // namespace pelok
