#include "lib/csvtext.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TEST(CsvTextTest, ATextThatStartsAFormulaGetsAQuoteAndSignedValuesStay) {
  const struct {
    const char* Text;
    const char* Cell;
  } cases[] = {
      // Texts a spreadsheet would run.
      {"=1+1", "'=1+1"},
      {"+81-90-1234-5678", "'+81-90-1234-5678"},
      {"-1+2", "'-1+2"},
      {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "'\r=1"},
      {"-", "'-"},
      {"-5日", "'-5日"},
      {"-1,23", "'-1,23"},
      // Values with their sign, as the program formats numbers, rates and times.
      {"-5", "-5"},
      {"+5", "+5"},
      {"-1,234,567", "-1,234,567"},
      {"-0.25", "-0.25"},
      {"-.5", "-.5"},
      {"-12.5%", "-12.5%"},
      {"-1.5e-05", "-1.5e-05"},
      {"-1:30", "-1:30"},
      {"-838:59:59", "-838:59:59"},
      // Nothing to guard.
      {"", ""},
      {"山田 花子", "山田 花子"},
      {"a=b", "a=b"},
      {"2024/03/05", "2024/03/05"},
      {"'=1", "'=1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CsvCellText(QString::fromUtf8(c.Text)).toStdString(), c.Cell) << c.Text;
}

TEST(CsvTextTest, ALineGuardsEveryCellBeforeQuoting) {
  EXPECT_EQ(CsvLine({"=A1", "-5", "a b", "-x,y", ""}).toStdString(), "'=A1,-5,\"a b\",\"'-x,y\",");
  // A formula behind a tab: the cell is quoted for its tab and still guarded.
  EXPECT_EQ(CsvLine({"\t=1"}).toStdString(), "\"'\t=1\"");
  EXPECT_EQ(CsvLine({""}).toStdString(), "\"\"");
}

}  // namespace
}  // namespace pelok
