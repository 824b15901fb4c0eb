/*
 * Reads the version block of the built setup program and compares its items with the constants the
 * build defines.
 */
#include <gtest/gtest.h>

#include "lib/versions.h"

namespace pelok {
namespace {

TEST(VersionBlockTest, TheProgramsCarryTheirVersionVendorAndSupportTexts) {
  const QString program = PELOK_SETUP_PROGRAM;
  EXPECT_EQ(GetVersionInfo(program, viProductName), "PELOK 2");
  EXPECT_EQ(GetProductVersion(program), PELOK_VERSION);
  // The file version is the product version with ".0" appended, and the build number is expected
  // as the text "0".
  EXPECT_EQ(GetVersionInfo(program, viFileVersion), QString(PELOK_VERSION) + ".0");
  EXPECT_EQ(GetBuildNumber(program), "0");
  EXPECT_EQ(GetVersionInfo(program, viCompanyName), PELOK_VENDOR);
  // Telephone, address and mail, as the application object splits them.
  EXPECT_EQ(GetVersionInfo(program, viComments).section(',', 1, 1), PELOK_SUPPORT_URL);
  EXPECT_EQ(GetVersionInfo(program, viOriginalFilename), "pelok_setup");
}

}  // namespace
}  // namespace pelok
