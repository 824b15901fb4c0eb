/*
 * Checks the typed reads and writes that TCustomIniFile builds on plain text values, and its
 * existence checks, against a store kept in memory. The fixture's Put plants raw text under one
 * fixed section and name, and a typed read then has to parse it or give back the caller's default.
 * In the other direction a typed write is followed by Stored, which shows the exact text it left.
 * The googletest framework builds a new fixture for each test, so values carry over only within
 * one test.
 */
#include "databases/inifiles.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include "lib/colors.h"
#include "lib/textcompare.h"

namespace pelok {
namespace {

// The smallest store: sections of name/value pairs in memory, names compared as keys. It
// lets the typed operations be checked once, apart from any file or database.
class TMemoryIniFile : public TCustomIniFile {
 public:
  using TPairs = QList<QPair<QString, QString>>;

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override {
    const TPairs* pairs = Find(Section);
    // A missing section and a missing name both end at Default, but a stored empty text is
    // returned as it is. Falling back on "" is therefore left to the typed reads.
    if (pairs)
      for (const auto& pair : *pairs)
        if (SameKey(pair.first, Ident)) return pair.second;
    return Default;
  }
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override {
    // Find returns a pointer to const; the cast lets the same lookup serve writes, into a member
    // of this non-const object.
    TPairs* pairs = const_cast<TPairs*>(Find(Section));
    if (!pairs) {
      FSections.append({Section, {}});
      // Taken only after the append, which may move the list's elements.
      pairs = &FSections.last().second;
    }
    // A match is overwritten in place, so the pair keeps its position and the spelling it was
    // first written with, and no name occurs twice in a section.
    for (auto& pair : *pairs) {
      if (SameKey(pair.first, Ident)) {
        pair.second = Value;
        return;
      }
    }
    pairs->append({Ident, Value});
  }
  void ReadSection(const QString& Section, TStringList& Strings) const override {
    Strings.Clear();
    if (const TPairs* pairs = Find(Section))
      for (const auto& pair : *pairs) Strings.Add(pair.first);
  }
  void ReadSections(TStringList& Strings) const override {
    Strings.Clear();
    for (const auto& section : FSections) Strings.Add(section.first);
  }
  void ReadSectionValues(const QString& Section, TStringList& Strings) const override {
    Strings.Clear();
    if (const TPairs* pairs = Find(Section))
      for (const auto& pair : *pairs) Strings.Add(pair.first + QLatin1Char('=') + pair.second);
  }
  // No test here erases, deletes or flushes, so these three leave the store as it is.
  void EraseSection(const QString&) override {}
  void DeleteKey(const QString&, const QString&) override {}
  void UpdateFile() override {}

 private:
  // The pointer leads into FSections and holds only until a section is appended.
  const TPairs* Find(const QString& Section) const {
    for (const auto& section : FSections)
      if (SameKey(section.first, Section)) return &section.second;
    return nullptr;
  }
  QList<QPair<QString, TPairs>> FSections;
};

class IniFilesTest : public ::testing::Test {
 protected:
  void Put(const char* AText) { FIni.WriteString("S", "K", QString::fromUtf8(AText)); }
  // The odd default tells a missing value from a stored empty one.
  QString Stored() const { return FIni.ReadString("S", "K", "<none>"); }
  TMemoryIniFile FIni;
};

TEST_F(IniFilesTest, ReadIntegerTakesDecimalAndHexadecimalElseDefault) {
  // The whole text must be a number: "$1F" gives 1*16+15 = 31, while "12abc" is not cut to 12 and
  // "99999999999" does not fit a 32-bit int, so both give 99.
  const struct {
    const char* Text;
    int Expected;
  } cases[] = {
      {"31", 31}, {"-7", -7},    {" 12", 12}, {"0x1F", 31}, {"0X1f", 31}, {"$1F", 31},
      {"", 99},   {"12abc", 99}, {"1.5", 99}, {"0x", 99},   {"yes", 99},  {"99999999999", 99},
  };
  for (const auto& c : cases) {
    Put(c.Text);
    EXPECT_EQ(FIni.ReadInteger("S", "K", 99), c.Expected) << c.Text;
  }
  EXPECT_EQ(FIni.ReadInteger("S", "Missing", -3), -3);
  FIni.WriteInteger("S", "K", -5);
  EXPECT_EQ(Stored(), "-5");
}

TEST_F(IniFilesTest, BooleansAreIntegersAndAnythingButZeroIsTrue) {
  FIni.WriteBool("S", "K", true);
  EXPECT_EQ(Stored(), "1");
  FIni.WriteBool("S", "K", false);
  EXPECT_EQ(Stored(), "0");
  // Reading with both defaults separates parsed values from fallbacks: "0x10" is 16 and true
  // either way, while "" and "true" are no integers and follow the default.
  const struct {
    const char* Text;
    bool WithTrueDefault;
    bool WithFalseDefault;
  } cases[] = {
      {"1", true, true},   {"2", true, true}, {"-1", true, true},    {"0x10", true, true},
      {"0", false, false}, {"", true, false}, {"true", true, false},
  };
  for (const auto& c : cases) {
    Put(c.Text);
    EXPECT_EQ(FIni.ReadBool("S", "K", true), c.WithTrueDefault) << c.Text;
    EXPECT_EQ(FIni.ReadBool("S", "K", false), c.WithFalseDefault) << c.Text;
  }
}

TEST_F(IniFilesTest, FloatsUseThePointAndFallBackToDefault) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"2.5", 2.5}, {"-0.125", -0.125}, {"1e3", 1000}, {"", -1},
      {"abc", -1},  {"1,5", -1},        {"2.5x", -1},
  };
  for (const auto& c : cases) {
    Put(c.Text);
    EXPECT_DOUBLE_EQ(FIni.ReadFloat("S", "K", -1), c.Expected) << c.Text;
  }
  FIni.WriteFloat("S", "K", 100.0);
  EXPECT_EQ(Stored(), "100");
  // As doubles the sum is 0.30000000000000004, so the expected "0.3" shows that writing rounds the
  // last digits away.
  FIni.WriteFloat("S", "K", 0.1 + 0.2);
  EXPECT_EQ(Stored(), "0.3");
  FIni.WriteFloat("S", "K", 1234.5);
  EXPECT_EQ(FIni.ReadFloat("S", "K", 0), 1234.5);
}

TEST_F(IniFilesTest, ColorsAreNamesOrHexadecimalAndReadBack) {
  FIni.WriteColor("S", "K", clRed);
  EXPECT_EQ(Stored(), "clRed");
  FIni.WriteColor("S", "K", clBtnFace);
  EXPECT_EQ(Stored(), "clBtnFace");
  EXPECT_EQ(FIni.ReadColor("S", "K", clBlack), clBtnFace);
  FIni.WriteColor("S", "K", 0x123456);
  EXPECT_EQ(Stored(), "$00123456");
  EXPECT_EQ(FIni.ReadColor("S", "K", clBlack), 0x123456);

  // The lowest byte is red, so 255 is clRed and 0xFF0000 is clBlue. "red" lacks the prefix of the
  // colour names and falls back.
  const struct {
    const char* Text;
    TColor Expected;
  } cases[] = {
      {"CLAQUA", clAqua}, {"255", clRed},    {"0xFF0000", clBlue},
      {"", clSilver},     {"red", clSilver}, {"$zz", clSilver},
  };
  for (const auto& c : cases) {
    Put(c.Text);
    EXPECT_EQ(FIni.ReadColor("S", "K", clSilver), c.Expected) << c.Text;
  }
  EXPECT_EQ(FIni.ReadColor("S", "Missing", clNone), clNone);
}

TEST_F(IniFilesTest, ExistenceIgnoresAsciiCaseAndCountsEmptyValues) {
  FIni.WriteString("Window", "Left", "");
  EXPECT_TRUE(FIni.ValueExists("WINDOW", "left"));
  EXPECT_FALSE(FIni.ValueExists("Window", "Top"));
  EXPECT_FALSE(FIni.ValueExists("Other", "Left"));
  EXPECT_TRUE(FIni.SectionExists("window"));
  EXPECT_FALSE(FIni.SectionExists("Windows"));
  // Only ASCII letters fold: a full-width name is another name.
  EXPECT_FALSE(FIni.SectionExists(QStringLiteral("ｗｉｎｄｏｗ")));
}

}  // namespace
}  // namespace pelok
