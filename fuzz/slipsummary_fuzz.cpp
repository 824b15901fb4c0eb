// The slip summary (lib/slipsummary): any summary text is read without harm, and every
// value survives its escape: what EscapeSummaryText writes, UnescapeSummaryText reads back
// and ReadSummaryValue finds on its line.

#include "fuzz/fuzzing.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString text = pelok::fuzz::Text(AData, ASize);
  pelok::TStringList summary;
  summary.SetText(text);
  for (int i = 0; i < summary.Count() && i < 64; ++i) {
    pelok::ReadSummaryValue(summary, summary.Names(i));
    pelok::ReadSummaryInteger(summary, summary.Names(i));
  }

  const QString escaped = pelok::EscapeSummaryText(text);
  const QString unescaped = pelok::UnescapeSummaryText(escaped);
  if (unescaped != text)
    pelok::fuzz::Fail("an escaped value reads back differently", text, unescaped);
  pelok::TStringList written;
  written.SetText(QStringLiteral("Name=") + escaped + QStringLiteral("\r\n"));
  const QString read = pelok::ReadSummaryValue(written, QStringLiteral("Name"));
  if (written.Count() != 1 || read != text)
    pelok::fuzz::Fail("an escaped value does not stay on its line", text, read);
  return 0;
}
