/*
 * Supplies the program's icons by name or index, in lists made for a size when it is first asked
 * for. BuildSize takes the permitted PNG files, then drawn tiles and swatches, then registered
 * colours, and adds image and name together, so an index means the same in both lists. Pixels are
 * produced later by stored functions. A size of 0 stands for FCurrentSize, which successful name
 * lookups change, so the order of calls matters there. AttachImage prefers a single picture file
 * from the program's folder to the lists. The free functions at the end work on the one installed
 * module and return empty pictures without one.
 */
#include "ui/toolkit/resources.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QToolButton>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

// The PNG signature, then a whole header chunk of a picture that has a size, and a chunk of
// pixels after it. Read by hand: asking the image reader loads every image plugin.
bool HasPngHeader(const QByteArray& ABytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the signature (8) and the header chunk: length 4, type 4, data 13, checksum 4.
  // The check also keeps the reads below inside the buffer.
  if (ABytes.size() < 33 || !ABytes.startsWith(QByteArrayView(kSignature, 8))) return false;
  const auto* header = reinterpret_cast<const uchar*>(ABytes.constData()) + 8;
  // PNG numbers are big-endian. Width and height stand 8 and 12 bytes into the chunk. The search
  // for pixels starts behind the header; a file cut short within its pixels still passes.
  return qFromBigEndian<quint32>(header) == 13 && std::memcmp(header + 4, "IHDR", 4) == 0 &&
         qFromBigEndian<quint32>(header + 8) > 0 && qFromBigEndian<quint32>(header + 12) > 0 &&
         ABytes.indexOf("IDAT", 33) > 0;
}

// The pixels of a file whose header was found to be a PNG. Read by the PNG reader alone:
// an image read that may guess its format first asks every image plugin of the system
// whether it can read it, which loads them all (and the libraries they use) at the first
// icon shown.
QImage ReadPng(const QString& APath) {
  QImageReader reader(APath, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// A picture file of the program's folder: read as the PNG its name says it is, and only
// when it is none by whichever reader knows its content. Kept in the pixmap cache under
// the file's path, time and size, so that the buttons and rows showing one picture share
// one copy of its pixels.
bool LoadPictureFile(const QString& APath, QPixmap& APicture) {
  const QFileInfo info(APath);
  // A file that is replaced gets another time or size and so another key: it is read anew, while
  // the old entry is left for the cache to drop.
  const QString key = QStringLiteral("pelok_picture:%1:%2:%3")
                          .arg(info.absoluteFilePath())
                          .arg(info.lastModified().toMSecsSinceEpoch())
                          .arg(info.size());
  if (QPixmapCache::find(key, &APicture)) return true;
  QImage image = ReadPng(APath);
  // The second attempt goes by content, so a JPEG saved under a .png name still loads. On failure
  // APicture keeps what it had.
  if (image.isNull() && !image.load(APath)) return false;
  APicture = QPixmap::fromImage(std::move(image));
  // The cache may refuse a picture that is too large for it; the caller has it all the same.
  QPixmapCache::insert(key, APicture);
  return true;
}

// BuiltInImageNames returns these in this order, repeats included: "folder" stands at positions 0
// and 9. They are also the names whose files may be loaded without being in images.list.
const char* const kMailFolderImageNames[] = {"folder",
                                             "archive",
                                             "document-text",
                                             "android-send",
                                             "filing",
                                             "trash-a",
                                             "flag",
                                             "android-folder",
                                             "android-folder-open",
                                             "folder",
                                             "folder64",
                                             "folder65",
                                             "folder66",
                                             "android-star",
                                             "android-star-half",
                                             "android-star-outline",
                                             "heart",
                                             "android-search",
                                             "android-time",
                                             "calendar51",
                                             "android-mail",
                                             "android-notifications",
                                             "android-notifications-none",
                                             "pricetag",
                                             "pricetags",
                                             "image",
                                             "images",
                                             "cube",
                                             "android-alert",
                                             "android-cancel",
                                             "information-circled",
                                             "android-remove-circle",
                                             "checkmark-circled",
                                             "check30",
                                             "locked",
                                             "document",
                                             "gear-a",
                                             "android-hand",
                                             "android-list",
                                             "android-sunny",
                                             "android-happy",
                                             "android-sad",
                                             "bookmark",
                                             "chatbox",
                                             "chatbox-working",
                                             "lightbulb",
                                             "android-compass",
                                             "briefcase",
                                             "bag",
                                             "android-cart",
                                             "laptop",
                                             "printer",
                                             "android-camera",
                                             "settings",
                                             "home",
                                             "link",
                                             "person-clock",
                                             "person-mail",
                                             "record",
                                             "shuffle",
                                             "android-globe",
                                             "planet",
                                             "trophy",
                                             "leaf",
                                             "waterdrop",
                                             "music-note",
                                             "arrow-down-a",
                                             "arrow-up-a",
                                             "thumbsup",
                                             "thumbsdown",
                                             "social-chrome",
                                             "social-dropbox",
                                             "social-google",
                                             "social-instagram-outline",
                                             "social-twitter"};

struct TNamedColor {
  const char* Name;
  int Color;  // $00BBGGRR
};

// Red is the low byte: 0xD0D0FF is red 255, green 208, blue 208. The order here is the order of
// the swatches in a list, right behind the picture files.
const TNamedColor kSwatches[] = {
    {"lightred-color", 0xD0D0FF},    {"lightgreen-color", 0xD0FFD0},
    {"lightyellow-color", 0xC0FFFF}, {"lightblue-color", 0xFFDDAA},
    {"lightorange-color", 0xB0D0FF}, {"lightbluegreen-color", 0xD7E7B3},
    {"lightpurple-color", 0xE6B6CF}, {"lightbrown-color", 0x5C5CAD},
    {"lightpink-color", 0xE8D8FF},   {"plain-color", 0xB0EACE},
    {"burywood-color", 0xDEB887},    {"lightwater-color", 0xEBE3AF},
    {"white-color", 0xFFFFFF},       {"black-color", 0x000000},
};

// Split by QChar, so a character has to fit one UTF-16 unit. Each becomes a tile named by prefix
// and character, such as kana-あ.
const char16_t kKana[] =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    u"英他￥／";
// Full-width characters, also in the names: alpha-Ａ is found with the full-width letter, not with
// a plain A.
const char16_t kAlpha[] =
    u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０１２３４５６７８９";

struct TWordTile {
  char16_t Char;
  int Color;  // $00BBGGRR
};

// Each entry yields two tiles, outlined as word-新 and filled as word-sp-新; the colour is used for
// the filled one.
const TWordTile kWords[] = {
    {u'新', 0xFE6C4E}, {u'再', 0x307DFE}, {u'固', 0x00BB00}, {u'失', 0xADADAD}, {u'指', 0x6868FF},
    {u'Ｆ', 0xADADAD}, {u'誕', 0x6868FF}, {u'予', 0xFE6C4E}, {u'次', 0x00BB00},
};

// Not owned. The module's destructor takes itself out again.
TResourceModule* GModule = nullptr;

QString ImagesFolder(const QString& ARoot, int ASize) {
  return QDir(ARoot).filePath(QStringLiteral("themes/images/%1").arg(ASize));
}

// The one way drawn images enter a list, so that image and name stay in step. AMake is kept and
// run later: it must capture its values by copy, not by reference.
void AddNamed(TImageList& AList, TStringList& ANames, std::function<QImage()> AMake,
              const QString& AName) {
  // Drawn images are never empty, so index i names image i.
  AList.AddDeferred(std::move(AMake));
  ANames.Add(AName);
}

void AddSwatch(TImageList& AList, TStringList& ANames, int ASize, int AColor,
               const QString& AName) {
  AddNamed(
      AList, ANames, [ASize, AColor] { return DrawSwatch(ASize, ColorFromTColor(AColor)); }, AName);
}

bool IsListSize(int ASize) {
  return std::find(std::begin(TResourceModule::kSizes), std::end(TResourceModule::kSizes), ASize) !=
         std::end(TResourceModule::kSizes);
}

}  // namespace

QStringList BuiltInImageNames() {
  QStringList names;
  for (const char* name : kMailFolderImageNames) names << QString::fromUtf8(name);
  return names;
}

// The sizes that have lists. DialogPicture counts on 48 being one of them.
const int TResourceModule::kSizes[5] = {16, 18, 24, 32, 48};

// Two roots: list icons are read below the current directory as it is at this moment, while
// images.list and single pictures come from the program's directory.
TResourceModule::TResourceModule()
    : TResourceModule(QDir::currentPath(), QCoreApplication::applicationDirPath()) {}

TResourceModule::TResourceModule(const QString& AIconRoot, const QString& AProgramDir)
    : FIconRoot(AIconRoot), FProgramDir(AProgramDir) {
  for (const QString& name : BuiltInImageNames()) FMailFolderImageNames.Add(name);

  // FImageLog is the list of names AllowAdd lets in. Its modes are set before the first name
  // arrives, so repeats in images.list, or between it and the built-in names, count once, whatever
  // their case.
  FImageLog.SetSorted(true);
  FImageLog.SetDuplicates(dupIgnore);
  FImageLog.SetCaseSensitive(false);
  QFile listFile(QDir(FProgramDir).filePath(QStringLiteral("images.list")));
  // The list is optional; without it just the built-in names are let in.
  if (listFile.open(QIODevice::ReadOnly)) {
    TStringList lines;
    lines.SetText(DecodeText(listFile.readAll()));
    for (int i = 0; i < lines.Count(); ++i)
      if (!lines.Strings(i).trimmed().isEmpty()) FImageLog.Add(lines.Strings(i));
  }
  FImageLog.AddStrings(FMailFolderImageNames);
  FLogs.Add(QStringLiteral("Used Image Loaded : %1").arg(FImageLog.Count()));
}

TResourceModule::~TResourceModule() {
  // Destroying a module that has been replaced must not uninstall its successor.
  if (GModule == this) GModule = nullptr;
}

void TResourceModule::BuildSize(int ASize) const {
  // Returns at once for a size that is built, and for one without lists such as 64, which leaves
  // no entry for the callers to find.
  if (FImageLists.count(ASize) || !IsListSize(ASize)) return;
  auto list = std::make_unique<TImageList>(ASize);
  auto names = std::make_unique<TStringList>();
  // The order decides the index and, since the first of equal names counts, also the winner: a
  // permitted file named like a drawn tile takes its place.
  LoadImages(ImagesFolder(FIconRoot, ASize), ASize, *list, *names);
  AddGenerated(ASize, *list, *names);
  // Colours registered before this size was built; AddColor appends later ones itself.
  for (int color : FColors) AddSwatch(*list, *names, ASize, color, ColorName(color));
  // Stored once complete: if an exception ends the work above, the size counts as not built and
  // the next request starts again.
  FImageLists[ASize] = std::move(list);
  FImageNames[ASize] = std::move(names);
}

void TResourceModule::AddGenerated(int ASize, TImageList& AList, TStringList& ANames) const {
  for (const TNamedColor& swatch : kSwatches)
    AddSwatch(AList, ANames, ASize, swatch.Color, QString::fromUtf8(swatch.Name));
  for (const QChar c : QString::fromUtf16(kKana))
    AddNamed(
        AList, ANames, [ASize, c] { return DrawOutlinedTile(ASize, c); },
        QStringLiteral("kana-") + c);
  for (const QChar c : QString::fromUtf16(kAlpha))
    AddNamed(
        AList, ANames, [ASize, c] { return DrawOutlinedTile(ASize, c); },
        QStringLiteral("alpha-") + c);
  // The loop's values are copied to locals, which the drawing functions then capture by value.
  for (const TWordTile& word : kWords) {
    const QChar c(word.Char);
    const int color = word.Color;
    AddNamed(
        AList, ANames, [ASize, c] { return DrawOutlinedTile(ASize, c); },
        QStringLiteral("word-") + c);
    AddNamed(
        AList, ANames,
        [ASize, c, color] { return DrawFilledTile(ASize, c, ColorFromTColor(color)); },
        QStringLiteral("word-sp-") + c);
  }
}

int TResourceModule::LoadImages(const QString& ADir, int ASize, TImageList& AImageList,
                                TStringList& ANameList) const {
  int count = 0;
  const QDir dir(ADir);
  // The suffix tested here rather than by a name filter, which would load the pattern
  // engine at every start for this alone.
  const QStringList files =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  // The directory is read unsorted, so the index of a picture can differ between sizes and
  // machines. The name is what identifies it.
  for (const QString& file : files) {
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) continue;
    // Drops the last suffix alone: "a.b.png" is named "a.b".
    const QString name = QFileInfo(file).completeBaseName();
    // Asked before the file is opened, so pictures that are not listed cost no reading.
    if (!AllowAdd(name)) continue;
    // A file that cannot be read takes no index: its header is checked now, which a file
    // that is no PNG or is cut short before its pixels fails. The pixels are decoded only
    // when the image is first shown (most never are, and decoding every icon of a size
    // took a large share of the start); only the file name is kept.
    const QString path = dir.filePath(file);
    QFile source(path);
    // Kept apart from the header check, because the log gives the system's reason for a file that
    // did not open and another text for one that is no PNG.
    const bool opened = source.open(QIODevice::ReadOnly);
    if (!opened || !HasPngHeader(source.readAll())) {
      // One broken file must not keep the program from starting.
      FLogs.Add(
          QStringLiteral("%1:画像を読み込めません %2 (%3)")
              .arg(FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"), Now()), dir.filePath(file),
                   opened ? QStringLiteral("PNGの形式ではありません") : source.errorString()));
      continue;
    }
    // The path is captured by value, as the function outlives this loop. Name and image are added
    // side by side to keep the indexes equal.
    AImageList.AddDeferred([path] { return ReadPng(path); });
    ANameList.Add(name);
    ++count;
  }
  FLogs.Add(FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"), Now()) +
            QStringLiteral(":%1個の画像を読込(%2) %3").arg(count).arg(ASize).arg(ADir));
  return count;
}

bool TResourceModule::AllowAdd(const QString& AName) const {
  return FImageLog.IndexOf(AName) >= 0;
}

const TStringList& TResourceModule::Logs() const {
  // More than a getter: the log tells of the loading, so sizes not yet asked for are built first.
  // The first call may therefore read the icon folders of all five.
  for (int size : kSizes) BuildSize(size);
  return FLogs;
}

// The list belongs to the module and must not be used after it. AddColor extends it in place, so a
// held pointer sees new colours. nullptr for a size without lists.
TImageList* TResourceModule::ImageLists(int ASize) const {
  BuildSize(ASize);
  const auto it = FImageLists.find(ASize);
  return it == FImageLists.end() ? nullptr : it->second.get();
}

const TStringList* TResourceModule::ImageNames(int ASize) const {
  BuildSize(ASize);
  const auto it = FImageNames.find(ASize);
  return it == FImageNames.end() ? nullptr : it->second.get();
}

void TResourceModule::SetCurrentSize(int AValue) {
  FCurrentSize = AValue;
  // Builds the size if need be; nullptr when it has no lists.
  FCurrentImageList = ImageLists(AValue);
}

int TResourceModule::ImageIndex(const QString& AName, int ASize) {
  if (ASize == 0) ASize = FCurrentSize;
  const TStringList* names = ImageNames(ASize);
  // An unknown size leaves FCurrentSize alone; a known one becomes the current size even if the
  // name is then not found.
  if (!names) return -1;
  FCurrentSize = ASize;
  // Names compare ignoring case; the first of equal names counts.
  TNameIndexes& indexes = FNameIndexes[ASize];
  // The table of folded names is started afresh when it belongs to another list or knows more
  // names than there are now.
  if (indexes.List != names || indexes.Count > names->Count()) {
    indexes = TNameIndexes();
    indexes.List = names;
  }
  // Takes in just the names added since the last call: after AddColor on a list already indexed,
  // that is one name, not the whole list again.
  for (; indexes.Count < names->Count(); ++indexes.Count) {
    const QString folded = names->Strings(indexes.Count).toCaseFolded();
    // Not overwriting an entry is what makes the first of equal names count.
    if (!indexes.Indexes.contains(folded)) indexes.Indexes.insert(folded, indexes.Count);
  }
  return indexes.Indexes.value(AName.toCaseFolded(), -1);
}

QString TResourceModule::ImageName(int AIndex, int ASize) {
  // A negative index is an error, while one past the end, or a size without lists, gives an empty
  // name.
  if (AIndex < 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  if (ASize == 0) ASize = FCurrentSize;
  const TStringList* names = ImageNames(ASize);
  if (!names || AIndex >= names->Count()) return QString();
  FCurrentSize = ASize;
  return names->Strings(AIndex);
}

QString TResourceModule::ColorName(int AColor) {
  // Padded to ten digits, enough for the largest int: 255 becomes color-0000000255. AddColor,
  // BuildSize and ColorIndex must all use this form to find each other's swatches.
  return QStringLiteral("color-") + FormatFloat(QStringLiteral("0000000000"), AColor);
}

int TResourceModule::ColorIndex(int AColor, int ASize) {
  return ImageIndex(ColorName(AColor), ASize);
}

void TResourceModule::AddColor(int AColor) {
  // Remembered for sizes built later; the loop serves those that exist. New swatches go to the
  // end, so known indexes stay valid. Adding a colour twice makes a second swatch, but lookups by
  // name return the first.
  FColors.push_back(AColor);
  for (auto& [size, list] : FImageLists)
    AddSwatch(*list, *FImageNames[size], size, AColor, ColorName(AColor));
}

QPixmap TResourceModule::GetBitmap(int AIndex, int ASize) {
  if (ASize == 0) ASize = FCurrentSize;
  const TImageList* list = ImageLists(ASize);
  if (!list) throw EListError(QStringLiteral("画像サイズ %1 の一覧がありません").arg(ASize));
  return list->Pixmap(AIndex);
}

QPixmap TResourceModule::GetBitmap(const QString& AName, int ASize) {
  // For a size without lists this gives -1, and the call below then throws.
  const int index = ImageIndex(AName, ASize);
  return GetBitmap(index, ASize);
}

bool TResourceModule::AttachBitmap(int AIndex, int ASize, QPixmap& ABitmap) {
  if (ASize == 0) ASize = FCurrentSize;
  const TImageList* list = ImageLists(ASize);
  if (!list) return false;
  const QPixmap image = list->Pixmap(AIndex);
  // A bitmap that has a size keeps it and the icon is stretched to fit, without regard to its
  // proportions: 24 x 24 into 40 x 30 becomes 40 x 30. An empty one becomes a square of ASize.
  if (ABitmap.isNull()) ABitmap = QPixmap(ASize, ASize);
  const QSize target = ABitmap.size();
  ABitmap = image.isNull() ? QPixmap(target)
                           : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The contents of a new QPixmap are undefined until it is filled.
  if (image.isNull()) ABitmap.fill(Qt::transparent);
  return true;
}

bool TResourceModule::AttachBitmap(const QString& AName, int ASize, QPixmap& ABitmap) {
  if (ASize == 0) ASize = FCurrentSize;
  // The lists come first here and the file is for sizes without them, the reverse of AttachImage.
  // With a list the result is true even if the name is not in it.
  if (const TImageList* list = ImageLists(ASize)) {
    ABitmap = list->Pixmap(ImageIndex(AName, ASize));
    return true;
  }
  const QString file = ProgramImageFile(AName, ASize);
  if (!QFile::exists(file)) return false;
  QPixmap loaded;
  if (!LoadPictureFile(file, loaded)) return false;
  ABitmap = loaded;
  // Later calls with size 0 now mean this size, which has no lists.
  FCurrentSize = ASize;
  return true;
}

void TResourceModule::AttachButton(const QString& AName, int ASize, QPushButton* AButton) {
  if (ASize == 0) ASize = FCurrentSize;
  const TImageList* list = ImageLists(ASize);
  // A push button takes its icon from the lists alone, so a size without them throws and leaves
  // the button as it was.
  if (!list) throw EListError(QStringLiteral("画像サイズ %1 の一覧がありません").arg(ASize));
  AButton->setIcon(list->Icon(ImageIndex(AName, ASize)));
  AButton->setIconSize(QSize(ASize, ASize));
}

void TResourceModule::AttachButton(const QString& AName, int ASize, QToolButton* AButton) {
  QPixmap picture;
  // Unlike the push button's version this one prefers a picture file and does not throw for a size
  // without lists. If nothing is found the button loses its icon. The icon size is left to the
  // caller.
  AttachImage(AName, ASize, picture);
  AButton->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

void TResourceModule::AttachIcon(const QString& AName, int ASize, QIcon& AIcon) {
  if (ASize == 0) ASize = FCurrentSize;
  const TImageList* list = ImageLists(ASize);
  // Thrown before AIcon is touched.
  if (!list) throw EListError(QStringLiteral("画像サイズ %1 の一覧がありません").arg(ASize));
  AIcon = list->Icon(ImageIndex(AName, ASize));
}

QString TResourceModule::ProgramImageFile(const QString& AName, int ASize) const {
  return QDir(ImagesFolder(FProgramDir, ASize)).filePath(AName + QStringLiteral(".png"));
}

// True means that the picture came from a file. An icon from the lists also fills APicture but
// returns false, so callers who need to know whether there is a picture test APicture itself. If
// neither has the name, APicture stays unchanged.
bool TResourceModule::AttachImage(const QString& AName, int ASize, QPixmap& APicture) {
  if (ASize == 0) ASize = FCurrentSize;
  const QString file = ProgramImageFile(AName, ASize);
  if (QFile::exists(file)) {
    QPixmap loaded;
    if (LoadPictureFile(file, loaded)) {
      APicture = loaded;
      return true;
    }
  }
  const int index = ImageIndex(AName, ASize);
  // An index of 0 or more proves that the size has lists, so the pointer is not null here.
  if (index >= 0) APicture = ImageLists(ASize)->Pixmap(index);
  return false;
}

bool TResourceModule::AttachImage(int AImageIndex, int ASize, QPixmap& APicture) {
  // ImageName throws for a negative index; it is avoided by passing an empty name.
  return AttachImage(AImageIndex < 0 ? QString() : ImageName(AImageIndex, ASize), ASize, APicture);
}

bool TResourceModule::AttachLabel(const QString& AName, int ASize, QLabel* ALabel) {
  QPixmap picture;
  const bool fromFile = AttachImage(AName, ASize, picture);
  // An empty picture is set too, so the label does not go on showing an earlier one.
  ALabel->setPixmap(picture);
  return fromFile;
}

TResourceModule* ResourceModule() {
  return GModule;
}
void SetResourceModule(TResourceModule* AValue) {
  // Ownership stays with the caller; nullptr uninstalls.
  GModule = AValue;
}

QPixmap DialogPicture(const QString& AName, int ASize) {
  QPixmap picture;
  TResourceModule* resources = ResourceModule();
  if (!resources) return picture;
  // The result is not looked at, since false also stands for an icon from the lists; the picture
  // itself decides below.
  resources->AttachImage(AName, ASize, picture);
  // Without a picture file of that size, the largest generated icon, scaled.
  if (picture.isNull() && resources->AttachBitmap(AName, 48, picture))
    picture = picture.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture;
}

QIcon NamedIcon(const QString& AName, int ASize) {
  QIcon icon;
  // With a module installed, a size without lists throws from AttachIcon.
  if (TResourceModule* resources = ResourceModule()) resources->AttachIcon(AName, ASize, icon);
  return icon;
}

QIcon ListIcon(int AIndex, int ASize) {
  TResourceModule* resources = ResourceModule();
  // A negative index, no module or a size without lists all end in an empty icon instead of an
  // exception. A size of 0 is not replaced by the current one here, so it gives an empty icon as
  // well.
  const TImageList* list = AIndex >= 0 && resources ? resources->ImageLists(ASize) : nullptr;
  return list ? list->Icon(AIndex) : QIcon();
}

}  // namespace pelok
