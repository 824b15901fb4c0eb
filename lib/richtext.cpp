/*
 * Converts between RTF text and a document of paragraphs, each a list of runs with one character
 * format per run. ReadRtf sends text without the RTF signature to the plain line splitter and the
 * rest to TRtfReader, which walks the characters once, keeps a stack of group states and gathers
 * finished paragraphs. The current paragraph, alignment, bullet flag and the font and color tables
 * sit beside the stack and so outlive the group that set them. WriteRtf makes two passes: the
 * first collects fonts and colors, the second writes the runs, which refer to them by number.
 */
#include "lib/richtext.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "lib/encoding.h"

namespace pelok {

QString TRtfParagraph::PlainText() const {
  QString text;
  for (const TRtfRun& run : Runs) text += run.Text;
  return text;
}

QString TRtfDocument::PlainText() const {
  QStringList lines;
  for (const TRtfParagraph& paragraph : Paragraphs) lines << paragraph.PlainText();
  return lines.join(QStringLiteral("\r\n"));
}

bool IsRtfText(const QString& AText) {
  return AText.startsWith(QLatin1String("{\\rtf"));
}

namespace {

void AppendText(TRtfParagraph& AParagraph, const TRtfCharFormat& AFormat, const QString& AText) {
  if (AText.isEmpty()) return;
  if (!AParagraph.Runs.empty() && AParagraph.Runs.back().Format == AFormat)
    AParagraph.Runs.back().Text += AText;
  else
    AParagraph.Runs.push_back({AText, AFormat});
}

TRtfDocument ReadPlainText(const QString& AText) {
  TRtfDocument document;
  QString text = AText;
  // CR LF has to go first; otherwise each pair would become two line ends. A text "a", CR LF, "b",
  // CR gives three paragraphs: "a", "b" and an empty one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    TRtfParagraph paragraph;
    AppendText(paragraph, {}, line);
    document.Paragraphs.push_back(std::move(paragraph));
  }
  return document;
}

// Where the text of a group goes.
enum TDestination { dText, dSkip, dFontTable, dColorTable, dBullet };

struct TGroupState {
  TDestination Destination = dText;
  TRtfCharFormat Format;
  int Uc = 1;
};

// Destinations whose text is not part of the document. Groups marked with \* are skipped
// as well unless they are a bullet's description.
const QSet<QString>& SkippedDestinations() {
  static const QSet<QString> names = {QStringLiteral("pict"),
                                      QStringLiteral("object"),
                                      QStringLiteral("stylesheet"),
                                      QStringLiteral("info"),
                                      QStringLiteral("header"),
                                      QStringLiteral("headerl"),
                                      QStringLiteral("headerr"),
                                      QStringLiteral("headerf"),
                                      QStringLiteral("footer"),
                                      QStringLiteral("footerl"),
                                      QStringLiteral("footerr"),
                                      QStringLiteral("footerf"),
                                      QStringLiteral("fldinst"),
                                      QStringLiteral("pntext"),
                                      QStringLiteral("pntxtb"),
                                      QStringLiteral("pntxta"),
                                      QStringLiteral("listtable"),
                                      QStringLiteral("filetbl"),
                                      QStringLiteral("revtbl"),
                                      QStringLiteral("rsidtbl"),
                                      QStringLiteral("xmlnstbl"),
                                      QStringLiteral("footnote"),
                                      QStringLiteral("annotation"),
                                      QStringLiteral("themedata"),
                                      QStringLiteral("listoverridetable"),
                                      QStringLiteral("colorschememapping"),
                                      QStringLiteral("latentstyles"),
                                      QStringLiteral("datastore"),
                                      QStringLiteral("bkmkstart"),
                                      QStringLiteral("bkmkend"),
                                      QStringLiteral("nonshppict"),
                                      QStringLiteral("shp")};
  return names;
}

// A single-use parser: Read moves the document out and leaves the position where it stopped. It
// holds a reference to the text, so the text must outlive it.
class TRtfReader {
 public:
  explicit TRtfReader(const QString& AText) : FText(AText) {}

  TRtfDocument Read() {
    // The bottom state lies outside the outermost group. A closing brace that meets this state
    // empties the stack, and reading stops there.
    FStack.push_back({});
    const int length = static_cast<int>(FText.size());
    while (FPos < length) {
      const QChar c = FText.at(FPos);
      if (c == QLatin1Char('{')) {
        ++FPos;
        // Collected bytes belong to the text before the brace, so they are decoded while the old
        // state is still on top; the same holds at a closing brace.
        FlushBytes();
        TGroupState state = FStack.back();
        FStack.push_back(state);
        FGroupStart = true;
        continue;
      }
      if (c == QLatin1Char('}')) {
        ++FPos;
        FlushBytes();
        // The characters a \u still had to skip do not reach past its group.
        FSkipChars = 0;
        EndGroup();
        FGroupStart = false;
        if (FStack.empty()) break;
        continue;
      }
      if (c == QLatin1Char('\\')) {
        ControlWord();
        continue;
      }
      ++FPos;
      FGroupStart = false;
      // Raw line ends are skipped before the flush, so a double-byte character whose two \'xx
      // halves stand on different lines is still decoded whole.
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
      FlushBytes();
      Character(QString(c));
    }
    FlushBytes();
    // Text after the last \par still makes a paragraph, but a \par at the very end does not add an
    // empty one.
    if (!FParagraph.Runs.empty()) EndParagraph();
    return std::move(FDocument);
  }

 private:
  TGroupState& State() { return FStack.back(); }

  void EndGroup() {
    if (FStack.empty()) return;
    // Closes a font entry that lacks its semicolon. After a semicolon the collected name is empty,
    // so the entry is not stored twice.
    if (State().Destination == dFontTable && FFontNumber >= 0 && !FFontName.trimmed().isEmpty())
      FinishFont();
    if (FStack.size() > 1)
      FStack.pop_back();
    else
      FStack.clear();
  }

  // One character (or a decoded run) of text in the current destination.
  void Character(const QString& AText) {
    if (FSkipChars > 0) {
      --FSkipChars;
      return;
    }
    Text(AText);
  }

  void Text(const QString& AText) {
    switch (State().Destination) {
      case dText:
        AppendText(FParagraph, State().Format, AText);
        break;
      case dFontTable:
        for (const QChar c : AText) {
          if (c == QLatin1Char(';'))
            FinishFont();
          else
            FFontName += c;
        }
        break;
      case dColorTable:
        if (AText.contains(QLatin1Char(';'))) {
          // Each semicolon ends one entry: red 255, green 128, blue 0 becomes 0xFF8000. An entry
          // without components, usually the first, is recorded as undefined, and \cf with its
          // number gives no color.
          FColors.push_back(FColorSet ? quint32(FRed << 16 | FGreen << 8 | FBlue) : quint32(0));
          FColorDefined.push_back(FColorSet);
          FRed = FGreen = FBlue = 0;
          FColorSet = false;
        }
        break;
      default:
        break;
    }
  }

  void FinishFont() {
    // A font's name holds no control characters (nor does the code page map them back
    // one to one).
    QString name;
    for (const QChar c : FFontName)
      if (c.unicode() >= 0x20) name += c;
    if (FFontNumber >= 0) FFonts.insert(FFontNumber, name.trimmed());
    FFontName.clear();
  }

  void FlushBytes() {
    if (FBytes.isEmpty()) return;
    const QString decoded = DecodeCp932(FBytes);
    FBytes.clear();
    // Goes to Text, not Character: each \'xx was already counted against the characters to skip
    // when its byte came in.
    Text(decoded);
  }

  // The alignment and bullet in force at the end count for the whole paragraph; both stay for the
  // next one until a control word changes them.
  void EndParagraph() {
    FParagraph.Alignment = FAlignment;
    FParagraph.Bullet = FBullet;
    FDocument.Paragraphs.push_back(std::move(FParagraph));
    FParagraph = {};
  }

  static int HexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
  }

  // Reads a backslash, up to 32 letters, an optional signed number and one blank, which is the
  // delimiter and no text. "\fs24 A" gives the word fs with 24 and then the text "A"; a second
  // blank would be text.
  void ControlWord() {
    const int length = static_cast<int>(FText.size());
    ++FPos;  // the backslash
    if (FPos >= length) return;
    const QChar c = FText.at(FPos);
    if (!c.isLetter() || c.unicode() > 0x7F) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    const int start = FPos;
    while (FPos < length && FPos - start < 32 && FText.at(FPos).unicode() < 0x80 &&
           FText.at(FPos).isLetter())
      ++FPos;
    const QString word = FText.mid(start, FPos - start);
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    if (FPos < length && FText.at(FPos) == QLatin1Char('-')) {
      negative = true;
      ++FPos;
    }
    int digits = 0;
    while (FPos < length && FText.at(FPos).unicode() >= '0' && FText.at(FPos).unicode() <= '9') {
      // Later digits are consumed but not added, which keeps the sum within 64 bits; ten digits
      // can still exceed an int, hence the clamp at the call.
      if (digits < 10) param = param * 10 + (FText.at(FPos).unicode() - '0');
      ++digits;
      ++FPos;
    }
    hasParam = digits > 0;
    if (negative) param = -param;
    if (FPos < length && FText.at(FPos) == QLatin1Char(' ')) ++FPos;
    const bool groupStart = FGroupStart;
    FGroupStart = false;
    if (word != QLatin1String("bin")) FlushBytes();
    Apply(word, hasParam,
          static_cast<int>(std::clamp<long long>(param, -2147483647LL, 2147483647LL)), groupStart);
  }

  void ControlSymbol(QChar c) {
    const bool groupStart = FGroupStart;
    FGroupStart = false;
    if (c == QLatin1Char('\'')) {
      const int length = static_cast<int>(FText.size());
      int value = -1;
      if (FPos + 1 < length) {
        const int high = HexValue(FText.at(FPos));
        const int low = HexValue(FText.at(FPos + 1));
        if (high >= 0 && low >= 0) value = high * 16 + low;
      }
      if (value < 0) return;
      FPos += 2;
      if (FSkipChars > 0) {
        --FSkipChars;
        return;
      }
      // A byte may be half a character in CP932, so bytes are gathered here and decoded together
      // in FlushBytes.
      FBytes.append(static_cast<char>(value));
      return;
    }
    FlushBytes();
    if (c == QLatin1Char('*')) {
      // The destination's word follows: it still opens the group.
      FIgnorable = groupStart;
      FGroupStart = groupStart;
      return;
    }
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
      Character(QString(c));
    else if (c == QLatin1Char('~'))
      Character(QString(QChar(0x00A0)));
    else if (c == QLatin1Char('_'))
      Character(QString(QChar(0x2011)));
    else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      Apply(QStringLiteral("par"), false, 0, false);
  }

  // Carries out one control word according to the current destination. The order matters: a
  // skipped group reacts to nothing but \bin, then the first word of a group may change the
  // destination, then a table or bullet group takes only its own words, and what is left formats
  // text. A word not known here is ignored and its group's text stays, unless \* opened the group.
  void Apply(const QString& AWord, bool AHasParam, int AParam, bool AGroupStart) {
    const bool ignorable = FIgnorable;
    FIgnorable = false;
    TGroupState& state = State();
    if (state.Destination == dSkip) {
      // The raw data may hold braces, which would be taken for groups if it were read.
      if (AWord == QLatin1String("bin") && AHasParam) SkipBinary(AParam);
      return;
    }
    if (AGroupStart) {
      if (AWord == QLatin1String("fonttbl")) {
        state.Destination = dFontTable;
        return;
      }
      if (AWord == QLatin1String("colortbl")) {
        state.Destination = dColorTable;
        return;
      }
      // Tested before the \* rule below, since a bullet's description comes as {\*\pn from
      // WriteRtf and would otherwise be skipped.
      if (AWord == QLatin1String("pn")) {
        state.Destination = dBullet;
        return;
      }
      if (ignorable || SkippedDestinations().contains(AWord)) {
        state.Destination = dSkip;
        return;
      }
    }
    const bool on = !AHasParam || AParam != 0;
    TRtfCharFormat& format = state.Format;
    if (state.Destination == dBullet) {
      // Set inside a nested group, yet meant for the paragraph, which is why FBullet is not part
      // of the group state.
      if (AWord == QLatin1String("pnlvlblt")) FBullet = true;
      return;
    }
    if (state.Destination == dFontTable) {
      if (AWord == QLatin1String("f") && AHasParam) {
        FFontNumber = AParam;
        FFontName.clear();
      }
      return;
    }
    if (state.Destination == dColorTable) {
      if (AWord == QLatin1String("red"))
        FRed = std::clamp(AParam, 0, 255), FColorSet = true;
      else if (AWord == QLatin1String("green"))
        FGreen = std::clamp(AParam, 0, 255), FColorSet = true;
      else if (AWord == QLatin1String("blue"))
        FBlue = std::clamp(AParam, 0, 255), FColorSet = true;
      return;
    }
    if (AWord == QLatin1String("par")) {
      EndParagraph();
    } else if (AWord == QLatin1String("line")) {
      Character(QString(RtfLineSeparator));
    } else if (AWord == QLatin1String("tab")) {
      Character(QStringLiteral("\t"));
    } else if (AWord == QLatin1String("b")) {
      format.Bold = on;
    } else if (AWord == QLatin1String("i")) {
      format.Italic = on;
    } else if (AWord == QLatin1String("ul")) {
      format.Underline = on;
    } else if (AWord == QLatin1String("ulnone")) {
      format.Underline = false;
    } else if (AWord == QLatin1String("strike")) {
      format.StrikeOut = on;
    } else if (AWord == QLatin1String("f")) {
      // The default font is stored as an empty name, and so is a number missing from the font
      // table.
      format.FontName = AHasParam && AParam != FDefaultFont ? FFonts.value(AParam) : QString();
    } else if (AWord == QLatin1String("fs")) {
      format.FontSize = AHasParam ? std::clamp(AParam, 0, 3276) : 0;
    } else if (AWord == QLatin1String("cf")) {
      const int index = AHasParam ? AParam : 0;
      // Number 0 and undefined entries mean no color, so a real black entry stays distinct from
      // none.
      format.HasColor =
          index > 0 && index < static_cast<int>(FColors.size()) && FColorDefined[index];
      format.Color = format.HasColor ? FColors[index] : 0;
    } else if (AWord == QLatin1String("plain")) {
      format = {};
    } else if (AWord == QLatin1String("pard")) {
      FAlignment = raLeft;
      FBullet = false;
    } else if (AWord == QLatin1String("ql") || AWord == QLatin1String("qj")) {
      FAlignment = raLeft;
    } else if (AWord == QLatin1String("qc")) {
      FAlignment = raCenter;
    } else if (AWord == QLatin1String("qr")) {
      FAlignment = raRight;
    } else if (AWord == QLatin1String("deff")) {
      FDefaultFont = AParam;
    } else if (AWord == QLatin1String("uc")) {
      state.Uc = std::clamp(AParam, 0, 10);
    } else if (AWord == QLatin1String("u") && AHasParam) {
      Character(QString(QChar(static_cast<ushort>(AParam & 0xFFFF))));
      FSkipChars = state.Uc;
    } else if (AWord == QLatin1String("bin") && AHasParam) {
      SkipBinary(AParam);
    } else if (AWord == QLatin1String("emdash")) {
      Character(QString(QChar(0x2014)));
    } else if (AWord == QLatin1String("endash")) {
      Character(QString(QChar(0x2013)));
    } else if (AWord == QLatin1String("bullet")) {
      Character(QString(QChar(0x2022)));
    } else if (AWord == QLatin1String("lquote")) {
      Character(QString(QChar(0x2018)));
    } else if (AWord == QLatin1String("rquote")) {
      Character(QString(QChar(0x2019)));
    } else if (AWord == QLatin1String("ldblquote")) {
      Character(QString(QChar(0x201C)));
    } else if (AWord == QLatin1String("rdblquote")) {
      Character(QString(QChar(0x201D)));
    }
  }

  void SkipBinary(int ACount) {
    if (ACount <= 0) return;
    // Added in 64 bits and capped at the text's end, so a huge count can neither overflow nor
    // leave the text.
    FPos =
        static_cast<int>(std::min<long long>(static_cast<long long>(FPos) + ACount, FText.size()));
  }

  const QString& FText;
  int FPos = 0;
  std::vector<TGroupState> FStack;
  bool FGroupStart = false;
  bool FIgnorable = false;
  int FSkipChars = 0;
  QByteArray FBytes;
  QHash<int, QString> FFonts;
  int FDefaultFont = 0;
  int FFontNumber = -1;
  QString FFontName;
  std::vector<quint32> FColors;
  std::vector<bool> FColorDefined;
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  TRtfAlignment FAlignment = raLeft;
  bool FBullet = false;
  TRtfParagraph FParagraph;
  TRtfDocument FDocument;
};

// A font name as CP932 bytes, each as \'xx; the reader decodes them together again.
QString EscapeFontName(const QString& AName) {
  const auto plain = [](uchar AByte) {
    return AByte >= 0x20 && AByte < 0x80 && AByte != '\\' && AByte != '{' && AByte != '}' &&
           AByte != ';';
  };
  QString result;
  for (const QChar c : AName) {
    // The second byte of a character may look like ASCII: ソ is 83 5C, and 5C is a backslash.
    // Written as \'83\'5c it cannot be taken for one.
    const QByteArray bytes = EncodeCp932(QString(c));
    if (bytes.size() == 1 && plain(static_cast<uchar>(bytes[0]))) {
      result += QLatin1Char(bytes[0]);
      continue;
    }
    // Every byte of a double-byte character is escaped, so that its bytes stay together.
    for (const char byte : bytes)
      result += QStringLiteral("\\'%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
  }
  return result;
}

void EscapeText(const QString& AText, QString& AOut) {
  for (const QChar c : AText) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      AOut += QLatin1Char('\\');
      AOut += c;
    } else if (u == '\t') {
      AOut += QLatin1String("\\tab ");
    } else if (u == 0x2028 || u == 0x2029) {
      AOut += QLatin1String("\\line ");
    } else if (u < 0x20) {
      // A raw control character is no text to a reader (a bare CR or LF is a line end of
      // the file); as \uN it reads back as itself, so LF, CR LF and CR stay as typed.
      AOut += QStringLiteral("\\u%1?").arg(u);
    } else if (u < 0x80) {
      AOut += c;
    } else {
      AOut += QLatin1String("\\u");
      AOut += QString::number(static_cast<short>(u));
      AOut += QLatin1Char('?');
    }
  }
}

}  // namespace

TRtfDocument ReadRtf(const QString& AText) {
  if (!IsRtfText(AText)) return ReadPlainText(AText);
  return TRtfReader(AText).Read();
}

// Runs without text are left out in both passes, so each font and color looked up in the second
// pass was entered in the first.
QString WriteRtf(const TRtfDocument& ADocument, const QString& ADefaultFont) {
  // Font 0 is the default, font 1 the symbol font of the bullets, the others follow.
  QStringList fonts = {ADefaultFont.isEmpty() ? QStringLiteral("MS UI Gothic") : ADefaultFont,
                       QStringLiteral("Symbol")};
  std::vector<quint32> colors;
  for (const TRtfParagraph& paragraph : ADocument.Paragraphs)
    for (const TRtfRun& run : paragraph.Runs) {
      if (run.Text.isEmpty()) continue;
      // The search starts behind the two fixed fonts, so a run that names Symbol itself gets an
      // entry of its own, with the character set of the text fonts rather than the bullet font's.
      if (!run.Format.FontName.isEmpty() && run.Format.FontName != ADefaultFont &&
          fonts.indexOf(run.Format.FontName, 2) < 0)
        fonts << run.Format.FontName;
      if (run.Format.HasColor &&
          std::find(colors.begin(), colors.end(), run.Format.Color) == colors.end())
        colors.push_back(run.Format.Color);
    }

  QString out;
  out.reserve(256 + ADocument.Paragraphs.size() * 64);
  out += QLatin1String("{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1041{\\fonttbl");
  for (int i = 0; i < fonts.size(); ++i)
    out += QStringLiteral("{\\f%1\\fnil\\fcharset%2 %3;}")
               .arg(i)
               .arg(i == 1 ? 2 : 128)
               .arg(EscapeFontName(fonts.at(i)));
  out += QLatin1Char('}');
  if (!colors.empty()) {
    // The empty first entry is number 0, no color; the first collected color is therefore number
    // 1.
    out += QLatin1String("{\\colortbl ;");
    for (const quint32 color : colors)
      out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                 .arg(color >> 16 & 0xFF)
                 .arg(color >> 8 & 0xFF)
                 .arg(color & 0xFF);
    out += QLatin1Char('}');
  }
  out += QLatin1String("\r\n\\viewkind4\\uc1");
  for (const TRtfParagraph& paragraph : ADocument.Paragraphs) {
    out += QLatin1String("\\pard");
    if (paragraph.Alignment == raCenter) out += QLatin1String("\\qc");
    if (paragraph.Alignment == raRight) out += QLatin1String("\\qr");
    // The \pntext group is for readers that do not know \pn; TRtfReader skips it and sets the
    // bullet from \pnlvlblt.
    if (paragraph.Bullet)
      out += QLatin1String(
          "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
          "\\fi-200\\li200");
    // Starts anew for each paragraph, so its first run states its full format, whatever the
    // paragraph before ended with.
    const TRtfCharFormat* last = nullptr;
    for (const TRtfRun& run : paragraph.Runs) {
      QString text;
      EscapeText(run.Text, text);
      if (text.isEmpty()) continue;
      if (!last || !(*last == run.Format)) {
        const TRtfCharFormat& f = run.Format;
        // \plain clears everything, so only attributes that are on need writing, and one that
        // ended needs no word to switch it off.
        out += QLatin1String("\\plain");
        const int font = f.FontName.isEmpty() || f.FontName == ADefaultFont
                             ? 0
                             : static_cast<int>(fonts.indexOf(f.FontName, 2));
        out += QStringLiteral("\\f%1").arg(font);
        if (f.FontSize > 0) out += QStringLiteral("\\fs%1").arg(f.FontSize);
        if (f.Bold) out += QLatin1String("\\b");
        if (f.Italic) out += QLatin1String("\\i");
        if (f.Underline) out += QLatin1String("\\ul");
        if (f.StrikeOut) out += QLatin1String("\\strike");
        if (f.HasColor)
          out += QStringLiteral("\\cf%1").arg(std::find(colors.begin(), colors.end(), f.Color) -
                                              colors.begin() + 1);
        // Ends the last control word; without it a text beginning with a digit would extend that
        // word's number.
        out += QLatin1Char(' ');
        last = &run.Format;
      }
      out += text;
    }
    out += QLatin1String("\\par\r\n");
  }
  out += QLatin1String("}\r\n");
  return out;
}

}  // namespace pelok
