/*
 * Shows the images of one size as a grid of icons to pick from, and reads or sets the choice by
 * name. ApplyImages fetches the image list for the current size and fits the cells to it;
 * UpdateItems then builds the items. Rows follow FImageNames when it has entries and the image
 * list's own order otherwise, and the selection methods rely on that same rule.
 */
#include "ui/controls/imageselectionlist.h"

#include "lib/errors.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// For work that cannot go on without the resource module. ApplyImages asks ResourceModule() itself
// instead, so the control can be constructed without one.
TResourceModule& Resources() {
  TResourceModule* resources = ResourceModule();
  if (!resources) throw EListError(QStringLiteral("画像の一覧がありません"));
  return *resources;
}

}  // namespace

TImageSelectionList::TImageSelectionList(QWidget* AParent) : QListWidget(AParent) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  // The handler gets the selected item and true, or nullptr and false when the selection becomes
  // empty.
  connect(this, &QListWidget::itemSelectionChanged, this, Guarded([this] {
            if (!FOnSelectItem) return;
            const QList<QListWidgetItem*> selected = selectedItems();
            FOnSelectItem(this, selected.isEmpty() ? nullptr : selected.first(),
                          !selected.isEmpty());
          }));
  ApplyImages();
}

void TImageSelectionList::ApplyImages() {
  FImages = ResourceModule() ? ResourceModule()->ImageLists(FImageSize) : nullptr;
  setIconSize(QSize(FImageSize, FImageSize));
  // A grid cell a little larger than the icon; a caption needs room below it.
  setGridSize(QSize(FImageSize + (FShowCaption ? 64 : 12),
                    FImageSize + (FShowCaption ? fontMetrics().height() + 12 : 12)));
}

void TImageSelectionList::SetImageSize(int AValue) {
  if (AValue == FImageSize) return;
  // Tested before FImageSize changes, so a size without a list throws and leaves the control as it
  // was.
  if (!Resources().ImageLists(AValue))
    throw EListError(QStringLiteral("画像サイズ %1 の一覧がありません").arg(AValue));
  FImageSize = AValue;
  ApplyImages();
  // The items keep their icons until they are rebuilt.
  viewport()->update();
}

void TImageSelectionList::UpdateItems() {
  clear();
  // Without an image list the control stays empty.
  if (!FImages) return;
  TResourceModule& resources = Resources();
  if (FImageNames.Count() == 0) {
    for (int i = 0; i < FImages->Count(); ++i) {
      // Passing this as the parent appends the item to the list, which then owns it.
      auto* item = new QListWidgetItem(FImages->Icon(i), QString(), this);
      if (FShowCaption) item->setText(resources.ImageName(i, FImageSize));
    }
    return;
  }
  // A name without an image still gets an item, with an empty icon, so that row i stays entry i of
  // FImageNames.
  for (int i = 0; i < FImageNames.Count(); ++i) {
    const QString name = FImageNames.Strings(i);
    const int index = resources.ImageIndex(name, FImageSize);
    new QListWidgetItem(index >= 0 ? FImages->Icon(index) : QIcon(),
                        FShowCaption ? name : QString(), this);
  }
}

void TImageSelectionList::SetShowCaption(bool AValue) {
  FShowCaption = AValue;
  ApplyImages();
  // A list not filled yet stays empty. Rebuilding clears the items and with them the selection.
  if (count() > 0) UpdateItems();
}

QString TImageSelectionList::SelectedName() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return QString();
  // The row is used directly as an index, so UpdateItems has to run after FImageNames changes,
  // before the selection is read.
  const int position = row(selected.first());
  if (FImageNames.Count() > 0) return FImageNames.Strings(position);
  return Resources().ImageName(position, FImageSize);
}

void TImageSelectionList::SetSelectedName(const QString& AValue) {
  const int position = FImageNames.Count() > 0 ? FImageNames.IndexOf(AValue)
                                               : Resources().ImageIndex(AValue, FImageSize);
  // A name can be known and yet have no item, before UpdateItems has run for instance. Like an
  // unknown name (-1), it then clears the selection.
  if (position >= 0 && position < count()) {
    setCurrentRow(position);
    scrollToItem(item(position));
  } else {
    clearSelection();
    setCurrentItem(nullptr);
  }
}

}  // namespace pelok
