/*
 * Checks the ordering and the year filter of the workshop list, first as the ORDER BY text made by
 * WorkShopListOrder, then as the rows SelectWorkShopList returns for saved courses.
 */
#include "databases/workshoplist.h"

#include <gtest/gtest.h>

#include "lib/workshops.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class WorkShopListTest : public test::TStorageTest {
 protected:
  // The tutors get distinct keys T0, T1 and so on; their number is what the sort on tutorCount
  // compares.
  void AddCourse(const QString& AName, int AYear, int ATutors) {
    TWorkShop course;
    course.SetName(AName);
    course.SetYear(AYear);
    for (int i = 0; i < ATutors; ++i) {
      TWorkShopStaff* tutor = course.AddTutor(std::make_unique<TWorkShopStaff>());
      tutor->SetSourceKey(QStringLiteral("T%1").arg(i));
    }
    FDb->SaveWorkShop(course);
  }
  QStringList Names(int ASortCol, bool ASortDesc, int AYear = 2025) {
    const TQueryResult rows =
        SelectWorkShopList(*FDb, FDb->Account()->CompanyID(), AYear, ASortCol, ASortDesc);
    QStringList result;
    for (int row = 0; row < rows.RecordCount(); ++row)
      result << rows.Text(row, rows.FieldIndex(QStringLiteral("name")));
    return result;
  }
};

TEST_F(WorkShopListTest, OrdersOnlyByTheListColumnsAndKeepsToTheYear) {
  // A column number outside the list, such as -1 or 9, yields no ORDER BY at all, whatever the
  // direction.
  const struct {
    int Col;
    bool Desc;
    const char* Order;
  } cases[] = {
      {0, false, "ORDER BY workShopID"},
      {6, false, "ORDER BY tutorCount"},
      {6, true, "ORDER BY tutorCount DESC"},
      {8, true, "ORDER BY memo DESC"},
      {9, false, ""},
      {10, true, ""},
      {-1, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkShopListOrder(c.Col, c.Desc), c.Order) << c.Col;

  AddCourse("B研修", 2025, 2);
  AddCourse("A研修", 2025, 1);
  AddCourse("C研修", 2025, 3);
  AddCourse("前年", 2024, 0);
  // Saved first because the delete needs the key that saving assigns. It shares the year 2025, so
  // only its deleted state keeps it out of the lists below.
  TWorkShop gone;
  gone.SetName("削除");
  gone.SetYear(2025);
  FDb->SaveWorkShop(gone);
  FDb->DeleteWorkShop(gone.Key());
  // Column 0 follows the order of saving, column 1 the names, and column 6 descending the tutor
  // counts 3, 2, 1.
  EXPECT_EQ(Names(0, false), (QStringList{"B研修", "A研修", "C研修"}));
  EXPECT_EQ(Names(1, false), (QStringList{"A研修", "B研修", "C研修"}));
  EXPECT_EQ(Names(6, true), (QStringList{"C研修", "B研修", "A研修"}));
  EXPECT_EQ(Names(0, false, 2024), QStringList{"前年"});
}

}  // namespace
}  // namespace pelok
