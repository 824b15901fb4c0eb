#pragma once
// The formatted memo text between its stored form (RTF, lib/richtext.h) and the
// QTextDocument of an editor. Only what the RTF model expresses crosses: a document read
// back from an editor loses pictures, tables and indents, so text pasted from elsewhere
// keeps exactly what will be stored.

#include <QString>

#include "lib/richtext.h"

class QTextCursor;
class QTextDocument;

namespace pelok {

// The document's paragraphs, runs and formats. A run's font name and size are set only
// where the document's text sets them.
TRtfDocument ReadTextDocument(const QTextDocument& ADocument);
// Inserts the paragraphs at the cursor: the first continues the cursor's block, each
// further one starts a new block; consecutive bulleted paragraphs form one list.
void InsertRtfDocument(QTextCursor& ACursor, const TRtfDocument& AModel);

// Replaces the document's content with the RTF (or plain) text.
void SetDocumentRtf(QTextDocument& ADocument, const QString& AText);
// The document as RTF; font 0 is the document's default font.
QString DocumentRtf(const QTextDocument& ADocument);

}  // namespace pelok
