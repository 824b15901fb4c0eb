#pragma once
// A label with an icon of an image list in front of its text.

#include <QLabel>

namespace pelok {

class TImageList;

class TImageLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TImageLabel(QWidget* AParent = nullptr);

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  int ImageSpacing() const { return FImageSpacing; }
  void SetImageSpacing(int AValue);
  // Whether an image is drawn (a list and an index of 0 or more).
  bool ShowsImage() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TImageList* FImages = nullptr;  // not owned
  int FImageIndex = -1;
  int FImageSpacing = 4;
};

}  // namespace pelok
