/*
 * Converts between Qt's text document and the RTF model, in both directions. Reading walks blocks
 * and their fragments and keeps only what the model can hold; inserting replays paragraphs and
 * runs at a cursor. The two functions at the end join these steps to ReadRtf and WriteRtf, so text
 * goes from string to model to document and back the same way.
 */
#include "ui/controls/richtextdocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

namespace pelok {

namespace {

TRtfCharFormat ModelFormat(const QTextCharFormat& AFormat) {
  TRtfCharFormat format;
  format.Bold = AFormat.fontWeight() >= QFont::DemiBold;
  format.Italic = AFormat.fontItalic();
  format.Underline = AFormat.fontUnderline();
  format.StrikeOut = AFormat.fontStrikeOut();
  // Only a family set on the text itself is taken, and of several only the first; otherwise the
  // name stays as the model's default.
  if (AFormat.hasProperty(QTextFormat::FontFamilies)) {
    format.FontName = AFormat.property(QTextFormat::FontFamilies).toStringList().value(0);
  }
  // The model counts in half points, so 10.5 points become 21 and QtFormat turns 21 back into
  // 10.5.
  if (AFormat.hasProperty(QTextFormat::FontPointSize) && AFormat.fontPointSize() > 0)
    format.FontSize = static_cast<int>(std::lround(AFormat.fontPointSize() * 2));
  if (AFormat.hasProperty(QTextFormat::ForegroundBrush) &&
      AFormat.foreground().style() != Qt::NoBrush) {
    format.HasColor = true;
    format.Color = AFormat.foreground().color().rgb() & 0xFFFFFF;
  }
  return format;
}

QTextCharFormat QtFormat(const TRtfCharFormat& AFormat) {
  QTextCharFormat format;
  format.setFontWeight(AFormat.Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(AFormat.Italic);
  format.setFontUnderline(AFormat.Underline);
  format.setFontStrikeOut(AFormat.StrikeOut);
  if (!AFormat.FontName.isEmpty()) format.setFontFamilies({AFormat.FontName});
  if (AFormat.FontSize > 0) format.setFontPointSize(AFormat.FontSize / 2.0);
  // Puts back the opaque alpha byte that ModelFormat masks off.
  if (AFormat.HasColor) format.setForeground(QColor::fromRgb(AFormat.Color | 0xFF000000u));
  return format;
}

TRtfAlignment ModelAlignment(Qt::Alignment AAlignment) {
  if (AAlignment & Qt::AlignHCenter) return raCenter;
  if (AAlignment & Qt::AlignRight) return raRight;
  // Justified text has no counterpart here and becomes left-aligned.
  return raLeft;
}

Qt::Alignment QtAlignment(TRtfAlignment AAlignment) {
  switch (AAlignment) {
    case raCenter:
      return Qt::AlignHCenter;
    case raRight:
      // AlignAbsolute keeps the side fixed; without it Qt swaps left and right in right-to-left
      // paragraphs.
      return Qt::AlignRight | Qt::AlignAbsolute;
    default:
      return Qt::AlignLeft | Qt::AlignAbsolute;
  }
}

}  // namespace

TRtfDocument ReadTextDocument(const QTextDocument& ADocument) {
  TRtfDocument model;
  model.Paragraphs.reserve(ADocument.blockCount());
  for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next()) {
    TRtfParagraph paragraph;
    paragraph.Alignment = ModelAlignment(block.blockFormat().alignment());
    // Membership in a list of whatever style counts, so a numbered item is read as a bullet too.
    paragraph.Bullet = block.textList() != nullptr;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QString text = fragment.text();
      // This character stands for an embedded object such as an image; a fragment made of nothing
      // else is left out.
      text.remove(QChar::ObjectReplacementCharacter);
      if (text.isEmpty()) continue;
      const TRtfCharFormat format = ModelFormat(fragment.charFormat());
      // Fragments may differ only in details the model drops. Weights 600 and 700 are both bold,
      // so two such neighbours become one run.
      if (!paragraph.Runs.empty() && paragraph.Runs.back().Format == format)
        paragraph.Runs.back().Text += text;
      else
        paragraph.Runs.push_back({text, format});
    }
    model.Paragraphs.push_back(std::move(paragraph));
  }
  return model;
}

void InsertRtfDocument(QTextCursor& ACursor, const TRtfDocument& AModel) {
  // One edit block makes the whole insertion a single undo step.
  ACursor.beginEditBlock();
  QTextList* list = nullptr;
  bool first = true;
  for (const TRtfParagraph& paragraph : AModel.Paragraphs) {
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(QtAlignment(paragraph.Alignment));
    // The first paragraph goes into the block the cursor is in and replaces its format; each later
    // one opens a new block, with an empty character format so nothing carries over.
    if (first)
      ACursor.setBlockFormat(blockFormat);
    else
      ACursor.insertBlock(blockFormat, QTextCharFormat());
    first = false;
    if (paragraph.Bullet) {
      if (list)
        list->add(ACursor.block());
      else
        list = ACursor.createList(QTextListFormat::ListDisc);
    } else {
      if (QTextList* current = ACursor.block().textList()) current->remove(ACursor.block());
      // A plain paragraph ends the list: two bullets, a plain line and a bullet make two lists.
      list = nullptr;
    }
    for (const TRtfRun& run : paragraph.Runs) ACursor.insertText(run.Text, QtFormat(run.Format));
  }
  ACursor.endEditBlock();
}

void SetDocumentRtf(QTextDocument& ADocument, const QString& AText) {
  ADocument.clear();
  QTextCursor cursor(&ADocument);
  InsertRtfDocument(cursor, ReadRtf(AText));
}

QString DocumentRtf(const QTextDocument& ADocument) {
  // The default family goes along because text without a family of its own carries no name in the
  // model.
  return WriteRtf(ReadTextDocument(ADocument), ADocument.defaultFont().family());
}

}  // namespace pelok
