#pragma once
// An icon view for choosing an icon of the resource module by name: every icon of one
// size, or the icons named in ImageNames in that order (a name the size lacks shows an
// item without image). Each change of the selection is reported to OnSelectItem.

#include <QListWidget>
#include <functional>

#include "lib/stringlist.h"

namespace pelok {

class TImageList;

class TImageSelectionList : public QListWidget {
 public:
  // The item selected or left (nullptr when the selection is empty) and whether it is
  // selected now.
  using TSelectItemEvent =
      std::function<void(TImageSelectionList*, QListWidgetItem* AItem, bool ASelected)>;

  explicit TImageSelectionList(QWidget* AParent = nullptr);

  void UpdateItems();

  int ImageSize() const { return FImageSize; }
  // The icons of the size (EListError when the resource module has none); the items are
  // not rebuilt.
  void SetImageSize(int AValue);
  const TStringList& ImageNames() const { return FImageNames; }
  void SetImageNames(const TStringList& AValue) { FImageNames.Assign(&AValue); }
  bool ShowCaption() const { return FShowCaption; }
  // Rebuilds the items when there are any.
  void SetShowCaption(bool AValue);
  // Empty when nothing is selected.
  QString SelectedName() const;
  // Selects the item of the name (ignoring case) and scrolls to it; an unknown name
  // clears the selection.
  void SetSelectedName(const QString& AValue);
  void SetOnSelectItem(TSelectItemEvent AValue) { FOnSelectItem = std::move(AValue); }

 private:
  void ApplyImages();

  int FImageSize = 32;
  TStringList FImageNames;
  bool FShowCaption = false;
  TImageList* FImages = nullptr;  // the resource module's
  TSelectItemEvent FOnSelectItem;
};

}  // namespace pelok
