#include "tests/support/jsontest.h"

#include <gtest/gtest.h>

namespace pelok::test {

QStringList JsonMemberNames(const QString& AJson) {
  TJsonDocument document;
  EXPECT_TRUE(ParseJson(AJson, document));
  QStringList names;
  if (!document.IsObject()) return names;
  for (auto m = document.MemberBegin(); m != document.MemberEnd(); ++m) {
    names << JsonValueText(m->name);
  }
  return names;
}

}  // namespace pelok::test
