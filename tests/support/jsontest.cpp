/*
 * Lists the member names of a stored JSON text by parsing it, and builds the expected start of a
 * master row's text from a fixed template.
 */
#include "tests/support/jsontest.h"

#include <gtest/gtest.h>

namespace pelok::test {

QStringList JsonMemberNames(const QString& AJson) {
  TJsonDocument document;
  // An ASSERT cannot be used in a function that returns a value, so unreadable text is reported
  // here and the function goes on.
  EXPECT_TRUE(ParseJson(AJson, document));
  QStringList names;
  if (!document.IsObject()) return names;
  for (auto m = document.MemberBegin(); m != document.MemberEnd(); ++m) {
    names << JsonValueText(m->name);
  }
  return names;
}

QString MasterFrame(const char* AClass, const char* AKey, const char* AName,
                    const char* AMasterType) {
  // Placeholder numbers follow the arguments, not their place in the text: %4, the key, stands
  // before %2. Values go in unescaped, so they must not contain quotes or backslashes.
  return QStringLiteral(R"({"Class":"%1","ID":0,"Key":"%4","InputKey":"","Name":"%2",)"
                        R"("ShortName":"","Deleted":false,"RegisterTime":"2024/01/02 03:04:05",)"
                        R"("UpdateTime":"2024/01/02 03:04:05","UpdateKey":"","Value":"",)"
                        R"("SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
                        R"("Color":16777215,"MasterType":"%3","ParentKey":"","Visible":true,)"
                        R"("Barcode":"")")
      .arg(QString::fromUtf8(AClass), QString::fromUtf8(AName), QString::fromUtf8(AMasterType),
           QString::fromUtf8(AKey));
}

}  // namespace pelok::test
