// Row keys and stored key lists (lib/masteritems): any text parses without harm as a key,
// and a key list read from any text is written to a text that reads back to the same list.

#include "fuzz/fuzzing.h"
#include "lib/masteritems.h"
#include "lib/stringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString text = pelok::fuzz::Text(AData, ASize);
  QString masterType;
  int companyID = 0, shopID = 0, id = 0;
  if (pelok::ParseKey(text, masterType, companyID, shopID, id) &&
      pelok::GetIDFromKey(text, masterType) != id)
    pelok::fuzz::Fail("the ID of a key depends on how it is asked for", QString::number(id),
                      QString::number(pelok::GetIDFromKey(text, masterType)));
  pelok::GetShopIDFromKey(text);

  pelok::TStringList keys, again;
  pelok::CommaTextToKeys(text, keys);
  const QString written = pelok::KeysToCommaText(keys);
  pelok::CommaTextToKeys(written, again);
  if (again.Text() != keys.Text() || again.Count() != keys.Count())
    pelok::fuzz::Fail("a key list reads back differently", keys.Text(), again.Text());
  return 0;
}
