/*
 * Checks which rows SelectNoticeMails picks from the mailbox table for a shop and a starting day,
 * in what order, and that the fields asked for below are in the result.
 */
#include "databases/mailnotices.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using MailNoticesTest = test::TStorageTest;

// From the first moment of the day on, oldest first; other folders, other shops and
// deleted rows stay out.
TEST_F(MailNoticesTest, NoticesOfOneShopFromADayOn) {
  // Each row to be left out differs from a wanted one in what should exclude it, and "later" is
  // inserted before "middle" so that the order must come from the query.
  FDatabase->ExecSQL(
      "INSERT INTO mailbox(accountKey,messageID,shopKey,folderKey,deleted,sendTime,subject) "
      "VALUES ('A','before','12_3','MAILFOLDER_HOTPEPPER',0,'2024-02-15 23:59:59','s'),"
      "('A','first','12_3','MAILFOLDER_HOTPEPPER',0,'2024-02-16 00:00:00','s'),"
      "('A','later','12_3','MAILFOLDER_HOTPEPPER',0,'2024-06-01 10:00:00','s'),"
      "('A','middle','12_3','MAILFOLDER_HOTPEPPER',0,'2024-03-01 08:00:00','s'),"
      "('A','inbox','12_3','MAILFOLDER_RECEIVE',0,'2024-03-01 08:00:00','s'),"
      "('A','deleted','12_3','MAILFOLDER_HOTPEPPER',1,'2024-03-01 08:00:00','s'),"
      "('B','other','12_4','MAILFOLDER_HOTPEPPER',0,'2024-03-01 08:00:00','s')");
  const TQueryResult rows = SelectNoticeMails(*FDb, "12_3", EncodeDate(2024, 2, 16));
  QStringList ids;
  for (int i = 0; i < rows.RecordCount(); ++i) ids << rows.Text(i, rows.FieldIndex("messageID"));
  EXPECT_EQ(ids, QStringList({"first", "middle", "later"}));
  for (const char* field : {"accountKey", "subject", "body", "sendTime"})
    EXPECT_GE(rows.FieldIndex(field), 0) << field;
  // The quote belongs to the key: taken as SQL, it would let rows of other shops through.
  EXPECT_TRUE(SelectNoticeMails(*FDb, "12_3' OR '1'='1", EncodeDate(2024, 2, 16)).IsEmpty());
}

}  // namespace
}  // namespace pelok
