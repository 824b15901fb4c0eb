#pragma once
// The process-wide store of named icons. For each of the sizes 16, 18, 24, 32 and 48 it
// holds one image list and the names of its images at the same indexes: the PNG icons
// of the size's folder whose names are allowed, then the images it draws itself
// (swatches and letter tiles). Screens ask for icons by name and size; an index is valid
// only in the list of the size it was looked up in. A size of 0 means CurrentSize.
// A size's list is made when the size is first asked for, and each image of it when the
// image is first asked for, so that a start pays only for what its first window shows.
// Reading a size's list (ImageLists, ImageNames) makes no pixmap and may happen on a
// worker before the module is handed over; images are asked for on the GUI thread.

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "lib/stringlist.h"
#include "ui/toolkit/imagelist.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;

namespace pelok {

class TResourceModule {
 public:
  // AIconRoot holds "themes/images/<size>" for the lists; AProgramDir holds images.list
  // and the folders the direct file loads read. The program passes its current folder
  // and its own folder (both the program folder after start-up).
  TResourceModule(const QString& AIconRoot, const QString& AProgramDir);
  // The current folder and the program's folder.
  TResourceModule();
  ~TResourceModule();

  static const int kSizes[5];

  // nullptr when the size has no list.
  TImageList* ImageLists(int ASize) const;
  int CurrentSize() const { return FCurrentSize; }
  // Also makes CurrentImageList the list of the size.
  void SetCurrentSize(int AValue);
  TImageList* CurrentImageList() const { return FCurrentImageList; }
  const TStringList& MailFolderImageNames() const { return FMailFolderImageNames; }
  // Makes every size's list first, so that each size's reading is logged; a size's lines
  // stand in the order the sizes were first asked for.
  const TStringList& Logs() const;
  // The names of a size's images (nullptr when the size has no list).
  const TStringList* ImageNames(int ASize) const;

  int ImageIndex(const QString& AName, int ASize);
  // EListError for a negative index.
  QString ImageName(int AIndex, int ASize);
  // AColor is a Windows colour value ($00BBGGRR).
  int ColorIndex(int AColor, int ASize);
  static QString ColorName(int AColor);
  void AddColor(int AColor);

  // EListError when the size has no list.
  QPixmap GetBitmap(int AIndex, int ASize);
  QPixmap GetBitmap(const QString& AName, int ASize);
  // Stretches the image over ABitmap, which keeps its size; false when the size has no
  // list.
  bool AttachBitmap(int AIndex, int ASize, QPixmap& ABitmap);
  // From the list (size x size); for a size without list from the file of the program's
  // folder.
  bool AttachBitmap(const QString& AName, int ASize, QPixmap& ABitmap);
  // The button's icon from the list of the size (EListError when it has none); no icon
  // for an unknown name.
  void AttachButton(const QString& AName, int ASize, QPushButton* AButton);
  // A tool button gets its picture the way AttachImage finds it.
  void AttachButton(const QString& AName, int ASize, QToolButton* AButton);
  // EListError when the size has no list.
  void AttachIcon(const QString& AName, int ASize, QIcon& AIcon);
  // True when the file of the program's folder was loaded; from the list it fills
  // APicture and still answers false; otherwise APicture stays as it was.
  bool AttachImage(const QString& AName, int ASize, QPixmap& APicture);
  bool AttachImage(int AImageIndex, int ASize, QPixmap& APicture);
  // A label shows the picture that AttachImage finds; the result as there.
  bool AttachLabel(const QString& AName, int ASize, QLabel* ALabel);

  int LoadImages(const QString& ADir, int ASize, TImageList& AImageList,
                 TStringList& ANameList) const;
  bool AllowAdd(const QString& AName) const;

 private:
  // Makes the list of ASize (one of kSizes) unless it is made.
  void BuildSize(int ASize) const;
  void AddGenerated(int ASize, TImageList& AList, TStringList& ANames) const;
  QString ProgramImageFile(const QString& AName, int ASize) const;

  QString FIconRoot;
  QString FProgramDir;
  // Sizes not yet asked for have no entry; the lists and their logs grow on reading.
  mutable std::map<int, std::unique_ptr<TImageList>> FImageLists;
  mutable std::map<int, std::unique_ptr<TStringList>> FImageNames;
  // Per size: the first index of each name (case folded), over the first Count names of
  // the list at List. Screens look names up as they paint; the lists only grow at their end.
  struct TNameIndexes {
    const TStringList* List = nullptr;
    int Count = 0;
    QHash<QString, int> Indexes;
  };
  std::map<int, TNameIndexes> FNameIndexes;
  int FCurrentSize = 0;
  TImageList* FCurrentImageList = nullptr;
  TStringList FImageLog;
  TStringList FMailFolderImageNames;
  mutable TStringList FLogs;
  // Added colours in their order, for the lists made after them.
  std::vector<int> FColors;
};

// The 75 names every store allows, in their order ("folder" stands twice).
QStringList BuiltInImageNames();

// A dialog's picture of ASize pixels (64 for the pictures beside a dialog's input): the
// picture file of that size when the program has one, else the largest generated icon
// scaled; null for an unknown name or without a store.
QPixmap DialogPicture(const QString& AName, int ASize = 64);

// The program's store; nullptr until start-up has made one. Not owned.
TResourceModule* ResourceModule();
void SetResourceModule(TResourceModule* AValue);

// The store's icon of AName in ASize pixels, as a button or action shows it; a null icon
// without a store.
QIcon NamedIcon(const QString& AName, int ASize = 18);
// The icon at AIndex of the store's list of ASize pixels (an index the list's names gave); a
// null icon without a store or list, or for a negative index.
QIcon ListIcon(int AIndex, int ASize = 18);

}  // namespace pelok
