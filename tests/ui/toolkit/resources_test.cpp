/*
 * Checks the module that gathers the icons of several sizes into lists and finds them by name or
 * index. Each list begins with the permitted PNG files found on disk, continues with generated
 * swatches and character tiles, and ends with colours added at run time, so an index holds for one
 * size only. The fixture writes the files first and builds the module afterwards. The last test
 * uses the icons that lie beside the test program instead.
 */
#include "ui/toolkit/resources.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <future>

#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// 14 swatches, 50 kana, 36 alpha and 9 pairs of word tiles.
constexpr int kGenerated = 14 + 50 + 36 + 18;

// Each test works in its own folder, which serves as both folders the module is given. The pinned
// clock makes the time in the log lines predictable.
class ResourceModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  // Creates the folder of the size when needed, so a call for this effect alone is enough before
  // Write(), which creates no folders.
  QString Folder(int ASize) const {
    const QString folder = FDir.filePath(QStringLiteral("themes/images/%1").arg(ASize));
    QDir().mkpath(folder);
    return folder;
  }
  // A PNG of one colour in the folder of the size.
  void Png(int ASize, const QString& AName, QColor AColor = Qt::red) const {
    // The helpers return void because a fatal assertion leaves the function it stands in with a
    // plain return.
    QImage image(ASize, ASize, QImage::Format_ARGB32);
    image.fill(AColor);
    ASSERT_TRUE(image.save(QDir(Folder(ASize)).filePath(AName + ".png"), "PNG"));
  }
  void Write(const QString& ARelative, const QByteArray& ABytes) const {
    QFile file(FDir.filePath(ARelative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
  }
  std::unique_ptr<TResourceModule> Module() const {
    return std::make_unique<TResourceModule>(FDir.path(), FDir.path());
  }

  test::TPinnedClock FClock{EncodeDateTime(2026, 1, 15, 10, 0, 0, 0)};
  QTemporaryDir FDir;
};

// The first generated index is the number of files, here 1 at size 18 and 0 elsewhere. The kana
// follow 14 swatches, "alpha-９" is the last of the 36 alpha tiles, and the word tiles close the
// list: at size 18 the last index is 1 + 118 - 1 = 118. "KANA-あ" also shows that names are found
// whatever their case.
TEST_F(ResourceModuleTest, WithoutImagesListOnlyBuiltInNamesLoadAndGeneratedImagesAreEverywhere) {
  Png(18, "folder");
  Png(18, "not-allowed");
  auto module = Module();
  EXPECT_EQ(module->Logs().Strings(0), "Used Image Loaded : 74");  // "folder" stands twice
  for (int size : TResourceModule::kSizes) {
    SCOPED_TRACE(size);
    const int files = size == 18 ? 1 : 0;
    ASSERT_NE(module->ImageLists(size), nullptr);
    EXPECT_EQ(module->ImageLists(size)->Count(), files + kGenerated);
    EXPECT_EQ(module->ImageNames(size)->Count(), files + kGenerated);
    EXPECT_EQ(module->ImageIndex("lightred-color", size), files);
    EXPECT_EQ(module->ImageIndex("word-sp-次", size), files + kGenerated - 1);
    EXPECT_EQ(module->ImageIndex("KANA-あ", size), files + 14);
    EXPECT_EQ(module->ImageIndex("alpha-９", size), files + 14 + 50 + 35);
  }
  EXPECT_EQ(module->ImageIndex("folder", 18), 0);
  EXPECT_EQ(module->ImageIndex("not-allowed", 18), -1);
  EXPECT_EQ(module->Logs().Strings(2), "2026-01-15 10:00:00:1個の画像を読込(18) " + Folder(18));
}

TEST_F(ResourceModuleTest, AnAllowedFileNamedLikeAGeneratedTileComesFirst) {
  // The list starts with a byte order mark, ends its lines with CR LF and holds a blank line and a
  // repeated name; the single file must still take index 0.
  Write("images.list", "\xEF\xBB\xBFkana-\xE3\x81\x82\r\n\r\nkana-\xE3\x81\x82\r\n");
  Png(24, "kana-あ", Qt::blue);
  auto module = Module();
  EXPECT_EQ(module->ImageIndex("kana-あ", 24), 0);
  EXPECT_EQ(module->GetBitmap(0, 24).toImage().pixelColor(12, 12), QColor(Qt::blue));
  // The 18-pixel list has no such file: the same index names another image there.
  EXPECT_EQ(module->ImageIndex("kana-あ", 18), 14);
  EXPECT_EQ(module->ImageName(0, 18), "lightred-color");
  EXPECT_EQ(module->ImageName(0, 24), "kana-あ");
}

TEST_F(ResourceModuleTest, ACorruptPngIsSkippedWithALogLine) {
  // "folder" is not in this list and yet gets an index below, so the file adds to the built-in
  // names and does not replace them.
  Write("images.list", "broken\n");
  Folder(32);
  // The PNG signature is right and only the rest is rubbish, so a check of the first bytes alone
  // would accept the file.
  Write("themes/images/32/broken.png", "\x89PNG\r\n\x1a\nnot really");
  Png(32, "folder");
  std::unique_ptr<TResourceModule> module;
  ASSERT_NO_THROW(module = Module());
  EXPECT_EQ(module->ImageIndex("broken", 32), -1);
  // The skipped file takes no index: "folder" moves up to 0, and the log counts one image read.
  EXPECT_EQ(module->ImageIndex("folder", 32), 0);
  const QStringList logs = module->Logs().ToQStringList();
  EXPECT_EQ(logs.filter("broken.png").size(), 1);
  EXPECT_EQ(logs.filter("1個の画像を読込(32)").size(), 1);
}

// The pixels are read only when an image is first shown: a file whose header is whole but
// whose pixels are cut off takes its index and shows as no picture.
TEST_F(ResourceModuleTest, APngCutOffInItsPixelsShowsNoPicture) {
  Write("images.list", "cut\nfolder\n");
  Png(32, "cut");
  Png(32, "folder");
  const QString cut = QDir(Folder(32)).filePath("cut.png");
  QFile file(cut);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // "IDAT" names the chunk that holds the pixels. Keeping 8 bytes from there leaves the name and
  // the first 4 bytes of data, so the size can still be read from the header but the picture
  // cannot be decoded.
  const qsizetype pixels = bytes.indexOf("IDAT");
  ASSERT_GT(pixels, 0);
  ASSERT_TRUE(file.resize(pixels + 8));
  file.close();
  auto module = Module();
  const int index = module->ImageIndex("cut", 32);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(module->ImageLists(32)->Pixmap(index).isNull());
  // The damaged neighbour must not affect the pictures after it.
  EXPECT_FALSE(module->ImageLists(32)->Pixmap(module->ImageIndex("folder", 32)).isNull());
}

// Asking for an index at a valid size makes that size current, even when the name is unknown, and
// size 0 then means the current one. Size 20 does not exist: index lookups answer -1 and leave the
// current size alone, while fetching a picture throws. ImageName() does not change the current
// size either; an index past the end gives an empty name, a negative one throws.
TEST_F(ResourceModuleTest, SizesAndIndexesFollowTheCurrentSize) {
  auto module = Module();
  EXPECT_EQ(module->CurrentSize(), 0);
  EXPECT_EQ(module->ImageIndex("lightred-color", 24), 0);
  EXPECT_EQ(module->CurrentSize(), 24);
  EXPECT_EQ(module->CurrentImageList(), nullptr);  // only SetCurrentSize moves the list
  EXPECT_EQ(module->ImageIndex("kana-あ", 0), 14);
  EXPECT_EQ(module->ImageIndex("unknown", 32), -1);
  EXPECT_EQ(module->CurrentSize(), 32);
  EXPECT_EQ(module->ImageIndex("kana-あ", 20), -1);
  EXPECT_EQ(module->CurrentSize(), 32);
  EXPECT_EQ(module->ImageName(9999, 16), "");
  EXPECT_EQ(module->CurrentSize(), 32);
  EXPECT_THROW(module->ImageName(-1, 16), EListError);
  EXPECT_THROW(module->GetBitmap(0, 20), EListError);
  QIcon icon;
  EXPECT_THROW(module->AttachIcon("kana-あ", 20, icon), EListError);
  module->SetCurrentSize(48);
  EXPECT_EQ(module->CurrentImageList(), module->ImageLists(48));
}

// The number is filled with zeros to ten digits and the minus sign stands in front of them:
// -16777201 has eight digits and becomes "-0016777201". Each new colour goes to the end of the
// list of every size, so without files on disk the two get the indexes 118 and 119.
TEST_F(ResourceModuleTest, AddColorNamesTenDigitsAndKeepsTheSign) {
  auto module = Module();
  EXPECT_EQ(module->ColorIndex(255, 18), -1);
  module->AddColor(255);
  module->AddColor(-16777201);
  EXPECT_EQ(TResourceModule::ColorName(255), "color-0000000255");
  EXPECT_EQ(TResourceModule::ColorName(-16777201), "color--0016777201");
  for (int size : TResourceModule::kSizes) {
    EXPECT_EQ(module->ColorIndex(255, size), kGenerated);
    EXPECT_EQ(module->ImageName(kGenerated, size), "color-0000000255");
    EXPECT_EQ(module->ColorIndex(-16777201, size), kGenerated + 1);
  }
  // $000000FF is red in the Windows byte order.
  EXPECT_EQ(module->GetBitmap(kGenerated, 32).toImage().pixelColor(16, 16), QColor(255, 0, 0));
}

// White serves as the transparent colour, so the white swatch must vanish completely, while a
// coloured one loses just its margin.
TEST_F(ResourceModuleTest, WhiteIsTransparentInSwatchesAndTiles) {
  auto module = Module();
  const QImage swatch = module->GetBitmap("lightblue-color", 32).toImage();
  EXPECT_EQ(qAlpha(swatch.pixel(0, 0)), 0);  // the white margin
  EXPECT_EQ(swatch.pixelColor(16, 16), QColor(170, 221, 255));
  const QImage white = module->GetBitmap("white-color", 32).toImage();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(qAlpha(white.pixel(x, y)), 0);

  // A filled tile: its border and its white character are transparent, the rest is
  // the character's colour.
  const QImage tile = module->GetBitmap("word-sp-新", 48).toImage();
  EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 0);
  // The loops leave out the two outermost pixels on each side and look at 44 x 44 = 1936 of them.
  // Pixels blended at the edge of the character match neither test, and its shape depends on the
  // font, so the limits are rough lower bounds.
  int holes = 0, filled = 0;
  for (int y = 2; y < 46; ++y)
    for (int x = 2; x < 46; ++x) {
      if (qAlpha(tile.pixel(x, y)) == 0) ++holes;
      if (tile.pixelColor(x, y) == QColor(78, 108, 254)) ++filled;
    }
  EXPECT_GT(holes, 40);
  EXPECT_GT(filled, 1000);
  // An outlined tile keeps a dark character on a transparent ground.
  const QImage kana = module->GetBitmap("kana-あ", 48).toImage();
  int dark = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (kana.pixelColor(x, y) == QColor(0x11, 0x11, 0x11)) ++dark;
  EXPECT_GT(dark, 60);
  // A point inside the frame and above the character, where the ground shows.
  EXPECT_EQ(qAlpha(kana.pixel(24, 4)), 0);
}

// The answer of AttachImage() tells where the picture came from, not whether there is one: true
// means the file on disk, false the list or nothing at all. AttachBitmap() uses the list and
// answers true when it found the picture.
TEST_F(ResourceModuleTest, AttachReadsTheProgramFolderFileFirstAndTheListOtherwise) {
  Png(24, "folder", Qt::green);
  auto module = Module();
  QPixmap picture;
  // The file exists: loaded from disk, true.
  EXPECT_TRUE(module->AttachImage("folder", 24, picture));
  EXPECT_EQ(picture.toImage().pixelColor(3, 3), QColor(Qt::green));
  // Read again, the file's picture shares the pixels read before.
  QPixmap again;
  EXPECT_TRUE(module->AttachImage("folder", 24, again));
  EXPECT_EQ(again.cacheKey(), picture.cacheKey());
  // From the list: the picture is filled but the answer is false.
  QPixmap fromList;
  EXPECT_FALSE(module->AttachImage("kana-あ", 24, fromList));
  EXPECT_FALSE(fromList.isNull());
  // A file named ".png" holding another format still loads by its content; one that is
  // no picture falls back to the list, or leaves the picture as it was.
  QImage bitmap(24, 24, QImage::Format_RGB32);
  bitmap.fill(Qt::blue);
  // Saved after the module was built and under a name that is in no list: the disk is asked at the
  // time of the call, without regard to the permitted names.
  ASSERT_TRUE(bitmap.save(QDir(Folder(24)).filePath("bmp.png"), "BMP"));
  QPixmap fromBitmap;
  EXPECT_TRUE(module->AttachImage("bmp", 24, fromBitmap));
  EXPECT_EQ(fromBitmap.toImage().pixelColor(3, 3), QColor(Qt::blue));
  Write("themes/images/24/text.png", "no picture");
  QPixmap untouched(5, 5);
  EXPECT_FALSE(module->AttachImage("text", 24, untouched));
  EXPECT_EQ(untouched.size(), QSize(5, 5));
  EXPECT_FALSE(module->AttachImage("unknown", 24, untouched));
  EXPECT_EQ(untouched.size(), QSize(5, 5));
  EXPECT_FALSE(module->AttachImage(-1, 24, untouched));

  // A pixmap that already has a size keeps it and the picture is stretched to fit; an empty one,
  // as below, takes the size of the list.
  QPixmap stretched(10, 20);
  EXPECT_TRUE(module->AttachBitmap(module->ImageIndex("lightred-color", 18), 18, stretched));
  EXPECT_EQ(stretched.size(), QSize(10, 20));
  EXPECT_FALSE(module->AttachBitmap(0, 20, stretched));
  QPixmap byName;
  EXPECT_TRUE(module->AttachBitmap("lightred-color", 48, byName));
  EXPECT_EQ(byName.size(), QSize(48, 48));

  QPushButton button;
  module->AttachButton("kana-か", 18, &button);
  EXPECT_FALSE(button.icon().isNull());
  // An unknown name takes the old icon away, unlike AttachImage(), which leaves the picture as it
  // was.
  module->AttachButton("unknown", 18, &button);
  EXPECT_TRUE(button.icon().isNull());
  QToolButton tool;
  module->AttachButton("folder", 24, &tool);
  EXPECT_FALSE(tool.icon().isNull());
  QLabel label;
  // False although the label gets its picture: it came from the list, as with AttachImage().
  EXPECT_FALSE(module->AttachLabel("alpha-Ａ", 32, &label));
  EXPECT_FALSE(label.pixmap().isNull());
}

TEST_F(ResourceModuleTest, ListsReadOnAWorkerShowTheSamePicturesOnTheGuiThread) {
  // The start reads the lists of the first window beside the connection; their images
  // become pixmaps only when shown.
  Png(24, "folder", Qt::green);
  Png(18, "folder", Qt::blue);
  // The async policy forces a real second thread; a deferred call would run on this one and prove
  // nothing. get() waits for the end and hands the module over, so the two threads never use it at
  // the same time. QPixmap belongs to the GUI thread, which is why the worker stops at reading the
  // lists.
  std::unique_ptr<TResourceModule> read = std::async(std::launch::async, [this] {
                                            auto module = Module();
                                            for (int size : {24, 18}) module->ImageLists(size);
                                            return module;
                                          }).get();
  // Read wholly on this thread, as the reference for names, order and pixels.
  auto here = Module();
  // Colours added after the handover must land behind the images the worker has read, at the same
  // index as in the reference.
  read->AddColor(255);
  here->AddColor(255);
  for (int size : TResourceModule::kSizes) {
    SCOPED_TRACE(size);
    ASSERT_EQ(read->ImageNames(size)->ToQStringList(), here->ImageNames(size)->ToQStringList());
    for (int i = 0; i < read->ImageLists(size)->Count(); ++i)
      ASSERT_EQ(read->GetBitmap(i, size).toImage(), here->GetBitmap(i, size).toImage()) << i;
  }
  EXPECT_EQ(read->GetBitmap("folder", 24).toImage().pixelColor(12, 12), QColor(Qt::green));
  EXPECT_EQ(read->ColorIndex(255, 48), kGenerated);
}

// The icons generated beside the test program (pelok_icongen at build time).
TEST(GeneratedIcons, EveryListedNameHasAFileAtEverySizeAndTheScreensNamesResolve) {
  const QDir programDir(QCoreApplication::applicationDirPath());
  QFile list(programDir.filePath("images.list"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The names are separated by CR LF. A list with other line ends would come out as one long entry
  // and fail the count below.
  QStringList names = QString::fromUtf8(list.readAll()).split("\r\n", Qt::SkipEmptyParts);
  EXPECT_GT(names.size(), 50);
  names += BuiltInImageNames();
  for (int size : TResourceModule::kSizes)
    for (const QString& name : names)
      EXPECT_TRUE(programDir.exists(QStringLiteral("themes/images/%1/%2.png").arg(size).arg(name)))
          << size << " " << name.toStdString();

  TResourceModule module(programDir.path(), programDir.path());
  // Names that the shell, the base screens, the common dialog and the front desk ask for.
  const char* const used[] = {"ios-folder-outline",
                              "scissors",
                              "soup-can-outline",
                              "merge",
                              "cube",
                              "android-time",
                              "coffee",
                              "person",
                              "calculator",
                              "android-walk",
                              "alert-circled",
                              "arrow-up-b",
                              "arrow-down-b",
                              "printer",
                              "search",
                              "help",
                              "chevron-right",
                              "android-menu",
                              "refresh",
                              "share",
                              "more",
                              "plus",
                              "close",
                              "checkmark",
                              "clock",
                              "tasks",
                              "android-desktop",
                              "word-sp-新"};
  // An index of -1 would mean a screen showing a button without its icon; the two sizes are
  // checked separately because each has its own list.
  for (const char* name : used) {
    EXPECT_GE(module.ImageIndex(name, 18), 0) << name;
    EXPECT_GE(module.ImageIndex(name, 24), 0) << name;
  }
}

}  // namespace
}  // namespace pelok
