#include "lib/richtext.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

// A memo as the Windows rich-edit control writes it: CP932 bytes as \'xx, a character
// outside CP932 as \u with its fallback, a bold red centred line and two bullets.
const char* const WindowsMemo =
    "{\\rtf1\\ansi\\ansicpg932\\deff0\\nouicompat\\deflang1033\\deflangfe1041{\\fonttbl"
    "{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
    "\\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\f0\\fs20\\'83\\'65\\'83\\'58\\'83\\'67 \\u9731?x\\par\r\n"
    "\\pard\\qc\\b\\cf1 bold red\\b0\\cf0  plain\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
    "\\fi-360\\li360 one\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}two\\line three\\tab\\f2 four\\par\r\n"
    "\\pard\\par\r\n"
    "{\\pict\\wmetafile8 0102abcd}{\\object{\\*\\objdata 01}}end\\par\r\n"
    "}\r\n";

TEST(RichTextTest, ReadsTheWindowsRichEdit) {
  const TRtfDocument document = ReadRtf(QString::fromLatin1(WindowsMemo));
  ASSERT_EQ(document.Paragraphs.size(), 6u);
  const auto& first = document.Paragraphs[0];
  EXPECT_EQ(first.PlainText(), QString::fromUtf8("テスト ☃x"));
  EXPECT_EQ(first.Runs[0].Format.FontSize, 20);
  // Font 0 is the default font: runs in it carry no name.
  EXPECT_TRUE(first.Runs[0].Format.FontName.isEmpty());
  EXPECT_FALSE(first.Bullet);

  const auto& second = document.Paragraphs[1];
  EXPECT_EQ(second.Alignment, raCenter);
  ASSERT_EQ(second.Runs.size(), 2u);
  EXPECT_EQ(second.Runs[0].Text, "bold red");
  EXPECT_TRUE(second.Runs[0].Format.Bold);
  EXPECT_TRUE(second.Runs[0].Format.HasColor);
  EXPECT_EQ(second.Runs[0].Format.Color, 0xFF0000u);
  EXPECT_EQ(second.Runs[1].Text, " plain");
  EXPECT_FALSE(second.Runs[1].Format.Bold);
  EXPECT_FALSE(second.Runs[1].Format.HasColor);

  // The bullet's own text (pntext) is not part of the paragraph; the bullet lasts until \pard.
  EXPECT_TRUE(document.Paragraphs[2].Bullet);
  EXPECT_EQ(document.Paragraphs[2].PlainText(), "one");
  EXPECT_EQ(document.Paragraphs[2].Alignment, raLeft);
  EXPECT_TRUE(document.Paragraphs[3].Bullet);
  EXPECT_EQ(document.Paragraphs[3].PlainText(), QString("two") + RtfLineSeparator + "three\tfour");
  EXPECT_EQ(document.Paragraphs[3].Runs.back().Format.FontName, "Arial");
  EXPECT_FALSE(document.Paragraphs[4].Bullet);
  EXPECT_TRUE(document.Paragraphs[4].Runs.empty());
  // Pictures and objects leave nothing behind.
  EXPECT_EQ(document.Paragraphs[5].PlainText(), "end");
}

TEST(RichTextTest, FontNamesAndCodePageRunsDecodeAsCp932) {
  const TRtfDocument document = ReadRtf(QString::fromLatin1(
      "{\\rtf1{\\fonttbl{\\f0 A;}{\\f3\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}"
      "\\f3 \\'93\\'fa\\'96\\'7b\\par}"));
  ASSERT_EQ(document.Paragraphs.size(), 1u);
  EXPECT_EQ(document.Paragraphs[0].Runs[0].Text, QString::fromUtf8("日本"));
  EXPECT_EQ(document.Paragraphs[0].Runs[0].Format.FontName, QString::fromUtf8("ＭＳ 明朝"));
}

TEST(RichTextTest, UnicodeEscapesHonourTheSkipCount) {
  struct TCase {
    const char* Rtf;
    QString Expected;
  } cases[] = {
      {"{\\rtf1 \\u26085?\\u26412?}", QString::fromUtf8("日本")},
      {"{\\rtf1\\uc2 \\u26085\\'93\\'fa!}", QString::fromUtf8("日!")},
      {"{\\rtf1\\uc0 \\u26085 ?}", QString::fromUtf8("日?")},
      {"{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀")},
      {"{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReadRtf(QString::fromLatin1(c.Rtf)).PlainText(), c.Expected) << c.Rtf;
}

TEST(RichTextTest, TextThatIsNoRtfIsPlainText) {
  const TRtfDocument document = ReadRtf(QString::fromUtf8("一行目\r\n{\\b 二行目}\n"));
  ASSERT_EQ(document.Paragraphs.size(), 3u);
  EXPECT_EQ(document.Paragraphs[1].PlainText(), QString::fromUtf8("{\\b 二行目}"));
  EXPECT_FALSE(document.Paragraphs[1].Runs[0].Format.Bold);
}

TEST(RichTextTest, WrittenTextIsAsciiAndReadsBackTheSame) {
  TRtfDocument document;
  TRtfParagraph title;
  title.Alignment = raCenter;
  TRtfCharFormat bold;
  bold.Bold = true;
  bold.HasColor = true;
  bold.Color = 0x0080FFu;
  bold.FontSize = 28;
  title.Runs = {{QString::fromUtf8("次回は😀カラー"), bold}};
  TRtfParagraph bullet;
  bullet.Bullet = true;
  TRtfCharFormat other;
  other.FontName = QString::fromUtf8("ＭＳ 明朝");
  other.Italic = other.Underline = other.StrikeOut = true;
  bullet.Runs = {{QString::fromUtf8("髙橋①～−"), {}}, {"{x}\\\ty", other}};
  TRtfParagraph right;
  right.Alignment = raRight;
  right.Runs = {{QString("a") + RtfLineSeparator + "b", {}}};
  document.Paragraphs = {title, bullet, TRtfParagraph(), right};

  const QString rtf = WriteRtf(document, "IPAPGothic");
  for (const QChar c : rtf) ASSERT_LT(c.unicode(), 0x80) << qPrintable(rtf);
  EXPECT_TRUE(rtf.contains("\\ansicpg932"));
  EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?"));
  EXPECT_EQ(ReadRtf(rtf), document) << qPrintable(rtf);
}

// Line ends typed into a memo in any form, and other control characters, come back as they
// were; the writer leaves no raw control character but the line ends between paragraphs.
TEST(RichTextTest, ControlCharactersReadBackAsWritten) {
  const QString texts[] = {
      "one\ntwo",
      "one\r\ntwo",
      "one\rtwo",
      "\r\n\r\nlast",
      "a\tb\x01"
      "c\x1f",
      QString("nul") + QChar(0) + "x",
      "end\n",
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    TRtfDocument document;
    TRtfParagraph paragraph;
    TRtfCharFormat bold;
    bold.Bold = true;
    paragraph.Runs = {{text, {}}, {text, bold}};
    document.Paragraphs = {paragraph, paragraph};
    const QString rtf = WriteRtf(document);
    const QString body = rtf.mid(rtf.indexOf("\\viewkind4")).remove("\r\n");
    for (const QChar c : body) ASSERT_GE(c.unicode(), 0x20) << qPrintable(rtf);
    EXPECT_EQ(ReadRtf(rtf), document) << qPrintable(rtf);
  }
  // As \uN from another writer too.
  EXPECT_EQ(ReadRtf("{\\rtf1 a\\u13?\\u10?b\\u10?c}").PlainText(), "a\r\nb\nc");
}

// Inputs that end in the middle of something, nest deeply or announce more binary data than
// they hold still give a document.
TEST(RichTextTest, BrokenInputsEndCleanly) {
  const QString deep = "{\\rtf1 " + QString(200000, '{') + "x" + QString(10, '}');
  const QString cases[] = {
      "{\\rtf1 abc",
      "{\\rtf1 \\'8",
      "{\\rtf1 \\'zz\\",
      "{\\rtf1 \\u",
      "{\\rtf1 \\u-99999999999999999999 x}",
      "{\\rtf1 \\fs99999999999 x}",
      "{\\rtf1 {\\colortbl ;\\red999;}\\cf1 x\\cf77 y}",
      "{\\rtf1 \\bin999999999 abc}",
      "{\\rtf1 \\bin-5 abc}",
      "{\\rtf1 \\uc99999 \\u20 abc}",
      "{\\rtf1 }}}}}abc",
      "{\\rtf1 {\\*\\pn{{{{\\pnlvlblt",
      deep,
  };
  for (const QString& input : cases) {
    const TRtfDocument document = ReadRtf(input);
    ReadRtf(WriteRtf(document));
  }
  EXPECT_EQ(ReadRtf(deep).PlainText(), "x");
  EXPECT_EQ(ReadRtf("{\\rtf1 \\bin3 abcdef}").PlainText(), "def");
}

// What the writer makes of a document reads back to a document it writes the same way, also
// for runs of control characters only and font names that hold them or characters CP932
// lacks.
TEST(RichTextTest, WrittenTextIsStable) {
  const char* const inputs[] = {
      "{\\rtf1 \\'01\\'02\\par}",
      "{\\rtf1{\\fonttbl{\\f3 a\\'1a\\'1cb;}{\\f4 \\u9731?x;}}\\f3 one\\f4 two\\par}",
  };
  for (const char* input : inputs) {
    const QString written = WriteRtf(ReadRtf(QString::fromLatin1(input)));
    EXPECT_EQ(WriteRtf(ReadRtf(written)), written) << input;
  }
}

}  // namespace
}  // namespace pelok
