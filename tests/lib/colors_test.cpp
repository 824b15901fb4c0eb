/*
 * Checks the conversion between TColor values and text in both directions. ColorToString gives a
 * name where the color has one and "$" with eight hex digits otherwise, and TryStringToColor must
 * turn either form back into the same value. The reader reports success by its result and hands
 * the color out through a reference, so the tests preload that variable to tell a written value
 * from an untouched one.
 */
#include "lib/colors.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TEST(Colors, NamedColorsWriteTheirNameAndReadBack) {
  const struct {
    TColor Value;
    const char* Name;
  } cases[] = {
      {clBlack, "clBlack"},
      {clRed, "clRed"},
      {clBlue, "clBlue"},
      {clWhite, "clWhite"},
      {clMoneyGreen, "clMoneyGreen"},
      {clSkyBlue, "clSkyBlue"},
      {clCream, "clCream"},
      {clMedGray, "clMedGray"},
      {clNone, "clNone"},
      {clDefault, "clDefault"},
      {clScrollBar, "clScrollBar"},
      {clBtnFace, "clBtnFace"},
      {cl3DDkShadow, "cl3DDkShadow"},
      {clInfoBk, "clInfoBk"},
      {clHotLight, "clHotLight"},
      {clMenuBar, "clMenuBar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.Value), QLatin1String(c.Name));
    TColor read = 12345;
    EXPECT_TRUE(TryStringToColor(QLatin1String(c.Name), read)) << c.Name;
    EXPECT_EQ(read, c.Value) << c.Name;
  }
  // BGR order: red is the low byte.
  EXPECT_EQ(clRed, 0x0000FF);
  // A system color keeps its index in the low byte under a high byte of FF, here index 15. TColor
  // is signed, so the value is compared as quint32.
  EXPECT_EQ(quint32(clBtnFace), 0xFF00000Fu);
}

TEST(Colors, EverySystemColorButTheUnnamedOneHasAName) {
  for (int index = 0; index <= 30; ++index) {
    const QString text = ColorToString(SystemColor(index));
    // Index 25 has no name and comes out as "$FF000019", yet it must still read back below.
    EXPECT_EQ(text.startsWith(QLatin1String("cl")), index != 25)
        << index << " " << text.toStdString();
    TColor read = 0;
    ASSERT_TRUE(TryStringToColor(text, read)) << text.toStdString();
    EXPECT_EQ(read, SystemColor(index));
  }
}

TEST(Colors, UnnamedColorsAreEightHexDigits) {
  EXPECT_EQ(ColorToString(0x123456), QStringLiteral("$00123456"));
  EXPECT_EQ(ColorToString(0xabcdef), QStringLiteral("$00ABCDEF"));
  EXPECT_EQ(ColorToString(SystemColor(25)), QStringLiteral("$FF000019"));
  EXPECT_EQ(ColorToString(-1), QStringLiteral("$FFFFFFFF"));
}

TEST(Colors, ReadingAcceptsNamesInAnyCaseAndIntegerTexts) {
  const struct {
    const char* Text;
    bool Ok;
    TColor Value;
  } cases[] = {
      {"CLRED", true, clRed},
      {"clbtnface", true, clBtnFace},
      {"$00123456", true, 0x123456},
      {"$ff00000f", true, clBtnFace},
      {"0x00FF00", true, clLime},
      {"0XFF", true, 0xFF},
      {"255", true, 0xFF},
      {"-1", true, -1},
      {"", false, 0},
      {"red", false, 0},
      {"clNoSuchColor", false, 0},
      {"$GG", false, 0},
      {"4294967296", false, 0},
  };
  for (const auto& c : cases) {
    TColor read = 777;
    EXPECT_EQ(TryStringToColor(QLatin1String(c.Text), read), c.Ok) << c.Text;
    // A refused text must leave the variable at 777. "4294967296" is 2^32, one more than 32 bits
    // can hold.
    EXPECT_EQ(read, c.Ok ? c.Value : 777) << c.Text;
  }
}

}  // namespace
}  // namespace pelok
