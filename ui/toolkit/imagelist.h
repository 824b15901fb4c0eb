#pragma once
// A list of square images of one size, the way the screens hand icons to their
// controls: by index into the list of that size.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <functional>

namespace pelok {

class TImageList {
 public:
  explicit TImageList(int ASize) : FSize(ASize) {}

  int Size() const { return FSize; }
  int Width() const { return FSize; }
  int Height() const { return FSize; }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds AImage scaled to the list's size with white as the mask colour (its white
  // pixels become transparent); the new index, -1 when the image is empty.
  int AddMasked(const QImage& AImage);
  // Adds an image that AMake draws the first time the index is asked for, masked and
  // scaled as AddMasked does; AMake must give an image that is not empty. The new index.
  int AddDeferred(std::function<QImage()> AMake);
  // The image at AIndex; a null pixmap for an index outside the list (-1 draws nothing).
  // Pixmaps belong to the GUI thread: ask for images there.
  QPixmap Pixmap(int AIndex) const;
  QIcon Icon(int AIndex) const;

 private:
  struct TEntry {
    std::function<QImage()> Make;  // empty once Pixmap holds the image
    QPixmap Pixmap;
  };
  QPixmap Masked(const QImage& AImage) const;

  int FSize;
  // Most images of a list are never shown in a session, so they are made when first
  // asked for.
  mutable QList<TEntry> FImages;
};

// AImage as 32-bit ARGB with every pure white pixel made transparent.
QImage WhiteMasked(const QImage& AImage);

}  // namespace pelok
