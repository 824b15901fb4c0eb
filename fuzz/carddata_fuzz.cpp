// The member card's stripe text (devices/carddata): any text decodes without harm, and a
// usable card of a known kind is written to a text that decodes to the same record. The
// print lines' placeholders: the input's first line is the template, each later line a
// name=value entry; the values are written once and never searched again.

#include "devices/carddata.h"
#include "fuzz/fuzzing.h"
#include "lib/defaults.h"
#include "lib/encoding.h"
#include "lib/stringlist.h"

namespace {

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
