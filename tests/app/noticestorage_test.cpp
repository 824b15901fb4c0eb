/*
 * Saves two mails in the receive folder and checks that a filter without a destination runs no
 * database statement, while one with a destination moves only the mail sent from the service's own
 * domain.
 */
#include <gtest/gtest.h>

#include "app/hotpepper.h"
#include "lib/mails.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using NoticeStorageTest = test::TStorageTest;

TEST_F(NoticeStorageTest, DefaultNoticeFilterRunsNothingAndAFiledOneOnlyTheServicesNotices) {
  const QString account = QStringLiteral("MAILACCOUNT_12_1");
  // The second sender merely begins with the service's domain and runs on into another, so a
  // prefix or substring match would move n2 as well.
  for (const auto& [id, from] : {std::pair{"n1", "reserve@salonboard.com"},
                                 std::pair{"n2", "x@salonboard.com.example.com"}}) {
    TMail mail;
    mail.SetAccountKey(account);
    mail.SetMessageId(QString::fromLatin1(id));
    mail.SetFromAddress(QString::fromLatin1(from));
    mail.SetSubject(QStringLiteral("【SALON BOARD】予約連絡"));
    mail.SetFolderKey(QStringLiteral("MAILFOLDER_RECEIVE"));
    FDb->SaveMail(mail);
  }
  THotpepperMailFilter filter;
  int statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  EXPECT_FALSE(FDb->ApplyMailFilter(QStringLiteral("n1"), account, filter));
  // The hook refers to the local counter, so it must come off before the test body ends.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 0);

  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_HOTPEPPER"));
  EXPECT_TRUE(FDb->ApplyMailFilter(QStringLiteral("n1"), account, filter));
  EXPECT_FALSE(FDb->ApplyMailFilter(QStringLiteral("n2"), account, filter));
  // Ordered by messageID, the first folder is n1's and the second n2's.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(folderKey ORDER BY messageID) FROM mailbox"),
            QStringLiteral("MAILFOLDER_HOTPEPPER,MAILFOLDER_RECEIVE"));
}

}  // namespace
}  // namespace pelok
