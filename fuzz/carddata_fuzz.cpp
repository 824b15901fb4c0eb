// The member card's stripe text (devices/carddata): any text decodes without harm, and a
// usable card of a known kind is written to a text that decodes to the same record. The
// print lines' placeholders: the input's first line is the template, each later line a
// name=value entry; the values are written once and never searched again, so a value that
// holds a placeholder prints as it stands.

#include "devices/carddata.h"
#include "fuzz/fuzzing.h"
#include "lib/defaults.h"
#include "lib/encoding.h"
#include "lib/stringlist.h"

namespace {

// The private use area of the BMP: stand-ins for the values.
constexpr int kFirstToken = 0xE000;
constexpr int kTokenCount = 0x1900;

void Check(const QString& AText) {
  pelok::TCardData first;
  if (!pelok::DecodeCardData(AText, first) || first.Status != pelok::csValid) return;
  if (first.Kind < pelok::ckCustomerCard || first.Kind > pelok::ckPrepaidCard) return;
  const QString written = pelok::EncodeCardData(first);
  pelok::TCardData again;
  if (!pelok::DecodeCardData(written, again) || !(again == first))
    pelok::fuzz::Fail("a card reads back differently", AText, written);
}

void CheckTags(const QString& AText) {
  const qsizetype end = AText.indexOf(QLatin1Char('\n'));
  const QString text = end < 0 ? AText : AText.left(end);
  pelok::TStringList values;
  if (end >= 0) values.SetText(AText.mid(end + 1));
  qsizetype longest = 1;
  pelok::TStringList same;
  for (int i = 0; i < values.Count(); ++i) {
    longest = qMax(longest, values.ValueFromIndex(i).size());
    same.Add(values.Names(i) + QLatin1Char('=') + values.Names(i));
  }
  // Each character of the template becomes at most one value.
  const QString replaced = pelok::ReplaceCardTags(text, &values);
  if (replaced.size() > text.size() * longest)
    pelok::fuzz::Fail("a value was searched again", text, replaced);
  // Each name standing for itself leaves the template as it was.
  const QString kept = pelok::ReplaceCardTags(text, &same);
  if (kept != text) pelok::fuzz::Fail("names replaced by themselves changed the text", text, kept);
  // What a value holds makes no difference to where the others go: with each value first
  // replaced by a character of its own that the input does not hold, and those characters
  // then by the values, the text is the same. (A customer name holding a later placeholder
  // printed that placeholder's value.)
  if (values.Count() > kTokenCount) return;
  for (const QChar c : AText)
    if (c.unicode() >= kFirstToken && c.unicode() < kFirstToken + kTokenCount) return;
  pelok::TStringList tokens;
  for (int i = 0; i < values.Count(); ++i)
    tokens.Add(values.Names(i) + QLatin1Char('=') + QChar(char16_t(kFirstToken + i)));
  QString spelled;
  for (const QChar c : pelok::ReplaceCardTags(text, &tokens)) {
    const int token = c.unicode() - kFirstToken;
    if (token >= 0 && token < values.Count())
      spelled += values.ValueFromIndex(token);
    else
      spelled += c;
  }
  if (spelled != replaced)
    pelok::fuzz::Fail("a value changed what another printed", spelled, replaced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  // Version-1 cards add the company difference on reading only: without it the written
  // text reads back to the same company.
  pelok::SetCompanyIDDifferenceForVer1(0);
  Check(pelok::fuzz::Text(AData, ASize));
  // The reader-writer hands the stripe over as CP932 bytes.
  Check(pelok::DecodeCp932(pelok::fuzz::Bytes(AData, ASize)));
  CheckTags(pelok::fuzz::Text(AData, ASize));
  return 0;
}
