#pragma once
// Formatted memo text as the rich-edit control of Windows stores it: RTF. The model is a
// list of paragraphs (alignment, bullet) of styled runs (bold, italic, underline,
// strike-out, font, size, colour). ReadRtf reads what the Windows control writes, and
// whatever else it is handed, without failing; WriteRtf writes pure ASCII (every other
// character as \uN?), so a store that converts the text to CP932 loses nothing.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace pelok {

enum TRtfAlignment : int { raLeft, raCenter, raRight };

struct TRtfCharFormat {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // Empty: the reader's default font.
  QString FontName;
  // Half-points as RTF counts them (\fs20 is 10 points); 0: the default size.
  int FontSize = 0;
  bool HasColor = false;
  // 0xRRGGBB.
  quint32 Color = 0;

  friend bool operator==(const TRtfCharFormat&, const TRtfCharFormat&) = default;
};

// Text of one format. A line break inside the paragraph is U+2028, a tab '\t'.
struct TRtfRun {
  QString Text;
  TRtfCharFormat Format;

  friend bool operator==(const TRtfRun&, const TRtfRun&) = default;
};

struct TRtfParagraph {
  TRtfAlignment Alignment = raLeft;
  bool Bullet = false;
  std::vector<TRtfRun> Runs;

  QString PlainText() const;
  friend bool operator==(const TRtfParagraph&, const TRtfParagraph&) = default;
};

struct TRtfDocument {
  std::vector<TRtfParagraph> Paragraphs;

  // The paragraphs' texts joined by CR LF.
  QString PlainText() const;
  friend bool operator==(const TRtfDocument&, const TRtfDocument&) = default;
};

// The character used for a line break inside a paragraph.
inline constexpr QChar RtfLineSeparator{0x2028};

// Whether the text is RTF (it starts with "{\rtf").
bool IsRtfText(const QString& AText);
// Reads RTF: \b \i \ul \strike \f \fs \cf with the font and colour tables, \ql \qc \qr
// \pard \plain \par \line \tab, the rich edit's bullets, \uN with \ucN, runs of \'xx
// decoded together as CP932. Unknown control words, {\*...} groups, pictures and objects
// are skipped. A text that is not RTF is plain text, one paragraph per line. Never fails
// and ends on every input (nesting is counted, not recursed into).
TRtfDocument ReadRtf(const QString& AText);
// Writes RTF with \ansicpg932; adjacent runs of one format are merged. ADefaultFont names
// font 0, the font of runs without a font name. Every character of the runs reads back as
// it was: control characters (LF, CR, ...) other than the tab are written as \uN.
QString WriteRtf(const TRtfDocument& ADocument, const QString& ADefaultFont = QString());

}  // namespace pelok
