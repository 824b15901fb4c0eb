// The clock-in screen with a real reader: pcscd, the virtual reader and the card emulator of
// the devices' tests.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "devices/icreader.h"
#include "tests/support/cardrig.h"
#include "tests/ui/timecards/timecardfixture.h"
#include "ui/timecards/timecardlistform.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

// Registered while globals are initialised, before the tests run. Google Test owns the environment
// and deletes it, so this pointer must not be deleted.
test::TCardRigEnvironment* const CardRig = static_cast<test::TCardRigEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new test::TCardRigEnvironment(PELOK_CARD_EMULATOR)));

using TimeCardReaderTest = test::TTimeCardScreenTest;

TEST_F(TimeCardReaderTest, AStaffCardHeldToTheReaderClocksIn) {
  QString failure;
  test::TCardRig& rig = CardRig->Rig(failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  // Starts with an empty reader, so the insertion below is a new event.
  ASSERT_TRUE(rig.Remove());
  RegisterTimeCardScreens(FScreens, GetWidgetManager(), FDialogs);
  const QString staff = AddStaff(1, "12_3");
  TIdentifierData card;
  card.SetIdentifier("0011223344556677");
  card.SetKind(ikFelica);
  // Links the card's identifier to the staff member; this is how a read card finds its person.
  card.SetReferenceKey(staff);
  FDb->SaveIdentifier(card);
  // Must precede Show, as the reader is expected to be waiting right afterwards.
  FApplicationSetting->WriteBool("ICReader", "Enabled", true);
  auto* form = Show<TTimeCardListForm>("TTimeCardListForm");
  ASSERT_TRUE(form);
  ASSERT_EQ(form->ICReader()->State(), rsWaitForCard);
  EXPECT_EQ(form->LabelInformation()->text(), "IC読取機器:動作中");
  FBoxes.Expect(mrYes);
  // The same identifier as saved above, followed by a status word.
  ASSERT_TRUE(rig.Insert(test::FeliCaAtr,
                         "0011223344556677"
                         "9000"));
  // qWaitFor keeps the event loop running, so the reader's events and the question are handled
  // while it waits, for ten seconds at most.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Count("SELECT COUNT(*) FROM timecard_legacy WHERE status=1") == 1; }, 10000));
  // One question, although the card is still in the reader.
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "S1\r\n出勤にします。よろしいですか？");
  // Waiting again for the next card.
  EXPECT_EQ(form->ICReader()->State(), rsWaitForCard);
  ASSERT_TRUE(rig.Remove());
}

}  // namespace
}  // namespace pelok
