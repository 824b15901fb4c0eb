#pragma once
// A layout that places its items left to right and wraps to a new row at the right edge.

#include <QLayout>
#include <QList>

namespace pelok {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* AParent, int ASpacing = 3);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* AItem) override;
  int count() const override { return static_cast<int>(FItems.size()); }
  QLayoutItem* itemAt(int AIndex) const override;
  QLayoutItem* takeAt(int AIndex) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int AWidth) const override;
  void setGeometry(const QRect& ARect) override;
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;

 private:
  int DoLayout(const QRect& ARect, bool AApply) const;
  QList<QLayoutItem*> FItems;
};

}  // namespace pelok
