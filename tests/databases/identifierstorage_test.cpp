/*
 * Follows a customer's registration code from creation through replacement to lookup. The
 * program's random source is replaced by a fixed list of codes, so the test decides which
 * candidates the storage meets and can check which it refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lib/identifiers.h"
#include "lib/random.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using IdentifierStorageTest = test::TStorageTest;

// Makes the program's random source answer the codes in turn (the last one from then on).
void PinCodes(QList<int> ACodes) {
  // The counter is shared and outlives this function, because the source keeps being called after
  // it returns.
  auto next = std::make_shared<int>(0);
  SetRandomSource([ACodes, next](int ARange) {
    EXPECT_EQ(ARange, 900000);
    const int code = ACodes[std::min(*next, int(ACodes.size()) - 1)];
    ++*next;
    // The caller adds 100000 to a number below 900000 to get six digits, so 246810 is answered as
    // 146810. The list must not be empty.
    return code - 100000;
  });
}

TEST_F(IdentifierStorageTest, RegisterCodeSkipsTakenAndWeakCodesAndRetiresTheOldOne) {
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  TIdentifierData staffCard;
  staffCard.SetIdentifier("482913");
  staffCard.SetKind(ikCard);
  staffCard.SetReferenceKey("STAFF_12_7");
  FDb->SaveIdentifier(staffCard);
  const QString customer = "CUSTOMER_12_3_45";
  PinCodes({246810});
  EXPECT_EQ(FDb->CreateVeskRegisterCode(customer, EncodeDate(2024, 5, 8)), "246810");
  // Blanks the stamps, so those found later must come from the retirement.
  FDatabase->ExecSQL("UPDATE identifier SET updateTime=NULL, updateKey=''");

  // A code the staff card has, then one of a single digit, then a good one.
  PinCodes({482913, 111111, 307152});
  EXPECT_EQ(FDb->CreateVeskRegisterCode(customer, EncodeDate(2024, 5, 9)), "307152");
  // The source is global to the program and would otherwise stay pinned for later tests.
  UseSystemRandom();
  EXPECT_EQ(Str("SELECT referenceKey FROM identifier WHERE identifier='482913'"), "STAFF_12_7");
  EXPECT_EQ(Int("SELECT deleted FROM identifier WHERE identifier='482913'"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM identifier WHERE identifier='246810' AND deleted=1 AND "
                "updateKey='12_3' AND updateTime IS NOT NULL"),
            1);
  QString code;
  TDateTime expire = 0;
  ASSERT_TRUE(FDb->GetVeskRegisterCode(customer, code, expire));
  EXPECT_EQ(code, "307152");
  EXPECT_EQ(expire, EncodeDate(2024, 5, 9));
  std::unique_ptr<TIdentifierData> loaded = FDb->LoadIdentifier("307152");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Kind(), ikRegisterCode);
  EXPECT_TRUE(loaded->Usages().Contains(iuVesk));
  EXPECT_EQ(loaded->Name(), "VESK登録コード");
  EXPECT_FALSE(FDb->GetVeskRegisterCode("CUSTOMER_12_3_46", code, expire));
  // A failed lookup also clears the code left from the earlier one.
  EXPECT_EQ(code, "");
}

}  // namespace
}  // namespace pelok
