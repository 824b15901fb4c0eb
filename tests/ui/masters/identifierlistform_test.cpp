/*
 * Checks the list of registered cards inside the main window: how a card put on the reader is
 * registered or edited, when it is ignored, and how the list is exported and printed. The reader
 * is played by calling ICReaderCardChange directly with a card number. Editor queues what the user
 * does in the editor and must come before that call or before ActionEditExecute. Results are then
 * read from the grid and from the stored identifiers.
 */
#include "ui/masters/identifierlistform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "devices/icreader.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "tests/support/testenv.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/identifiereditor.h"
#include "ui/masters/masterregistration.h"

namespace pelok {
namespace {

class IdentifierListFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the staff would be inserted into a fixture that is not ready.
    if (HasFatalFailure()) return;
    // OpenScreen finds the screen by its class name, so the master screens must be registered
    // before a test calls Open.
    RegisterMasterScreens(FScreens, GetWidgetManager(), FDialogs);
    AddStaff(1, "佐藤", 0);
    AddStaff(2, "鈴木", 0);
    AddStaff(3, "退職", 1);
  }
  void AddStaff(int AID, const QString& AName, int ADeleted) {
    // A marker used twice is filled in both places: AddStaff(1, "佐藤", 0) gives staffID 1, key
    // STAFF_12_1 and sortIndex 1. The tests rely on that key form when they link a card to a
    // member.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,"
                       "shortName,sortIndex,deleted,updateTime) VALUES (12,%1,'STAFF_12_%1','12_3',"
                       "'%2','','%2',%1,%3,NOW())")
            .arg(AID)
            .arg(AName)
            .arg(ADeleted));
  }
  // AReference is a staff key such as STAFF_12_1, or empty for a card without a member. Usages and
  // the enabled flag keep their defaults.
  void AddIdentifier(const QString& ACode, const QString& AReference) {
    TIdentifierData data;
    data.SetIdentifier(ACode);
    data.SetKind(ikFelica);
    data.SetName("カード");
    data.SetReferenceKey(AReference);
    FDb->SaveIdentifier(data);
  }
  TIdentifierListForm& Open() {
    MainForm().resize(1000, 600);
    MainForm().show();
    return *OpenScreen<TIdentifierListForm>("TIdentifierListForm");
  }
  static QStringList Lines(const QComboBox* ACombo) {
    QStringList lines;
    for (int i = 0; i < ACombo->count(); ++i) lines << ACombo->itemText(i);
    return lines;
  }
  // Plays the editor's run: AWhileOpen as the user's doing, then OK or Cancel.
  void Editor(bool AOK, std::function<void(TIdentifierEditor&)> AWhileOpen) {
    // The callback is captured by value because it runs later, when the dialog opens and Editor
    // has already returned.
    FModals.Expect([AOK, AWhileOpen](QDialog& ADialog) {
      auto& editor = static_cast<TIdentifierEditor&>(ADialog);
      AWhileOpen(editor);
      (AOK ? editor.ButtonOK() : editor.ButtonCancel())->click();
      return int(mrNone);
    });
  }
};

TEST_F(IdentifierListFormTest, AnUnknownCardIsRegisteredForClockingIn) {
  AddIdentifier("0000000000000001", "STAFF_12_3");
  TIdentifierListForm& form = Open();
  EXPECT_EQ(form.Title(), "登録済み識別ID一覧");
  EXPECT_EQ(form.Grid()->Cells(1, 1), "0000000000000001");
  EXPECT_EQ(form.Grid()->Cells(2, 1), "○");
  // The linked member is deleted, yet the list still shows the name.
  EXPECT_EQ(form.Grid()->Cells(3, 1), "退職");
  EXPECT_TRUE(form.LabelInformation()->text().startsWith("IC読取機器:"));
  EXPECT_EQ(form.ICReader()->State(), rsWaitForCard);

  // Cancelled: nothing stored, the list as it was.
  Editor(false, [](TIdentifierEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "新規追加");
    EXPECT_EQ(AEditor.EBoxIdentifier()->text(), "0123456789ABCDEF");
    EXPECT_FALSE(AEditor.EBoxIdentifier()->isEnabled());
    EXPECT_EQ(AEditor.LabelKind()->text(), "( FeliCa )");
    // A deleted member is offered only to the identifier that names them.
    EXPECT_EQ(Lines(AEditor.ComboStaff()), QStringList({"(未選択)", "佐藤", "鈴木"}));
  });
  form.ICReaderCardChange("0123456789ABCDEF");
  // The one identifier is the card stored at the start, and the 2 rows are the headings and that
  // card.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM identifier"), 1);
  EXPECT_EQ(form.Grid()->RowCount(), 2);

  Editor(true, [](TIdentifierEditor& AEditor) {
    AEditor.EBoxName()->setText("佐藤のカード");
    // Index 0 is "(未選択)", so index 1 is 佐藤, which is why STAFF_12_1 is expected as the stored
    // reference.
    AEditor.ComboStaff()->setCurrentIndex(1);
  });
  form.ICReaderCardChange("0123456789ABCDEF");
  std::unique_ptr<TIdentifierData> stored = FDb->LoadIdentifier("0123456789ABCDEF");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Kind(), ikFelica);
  // Neither the test nor the card number names a usage, so attendance and the enabled state are
  // what a new card starts with.
  EXPECT_EQ(stored->Usages(), TIdentifierUsages{iuAttendance});
  EXPECT_TRUE(stored->Enabled());
  EXPECT_EQ(stored->ReferenceKey(), "STAFF_12_1");
  EXPECT_EQ(stored->Name(), "佐藤のカード");
  EXPECT_EQ(form.Grid()->Row(), 2);
  EXPECT_EQ(form.Grid()->Cells(3, 2), "佐藤");
  // The reader must wait for cards again once the editor has closed, or the next card would go
  // unnoticed.
  EXPECT_EQ(form.ICReader()->State(), rsWaitForCard);
  test::SaveScreenshot(MainForm(), "identifiers.png");
}

TEST_F(IdentifierListFormTest, AKnownCardSelectsItsRowAndOpensTheEditor) {
  AddIdentifier("0000000000000001", "STAFF_12_1");
  AddIdentifier("0000000000000002", "STAFF_12_3");
  TIdentifierListForm& form = Open();
  // The order of the two cards is not assumed. If the wanted card is in row 1, 3 - known selects
  // row 2, and the other way round, so the card event has to move the selection itself.
  const int known = form.Grid()->Cells(1, 1) == "0000000000000002" ? 1 : 2;
  form.Grid()->SetRow(3 - known);
  Editor(true, [](TIdentifierEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "編集");
    EXPECT_EQ(Lines(AEditor.ComboStaff()), QStringList({"(未選択)", "佐藤", "鈴木", "退職"}));
    EXPECT_EQ(AEditor.ComboStaff()->currentText(), "退職");
    // "(未選択)" stores no staff member; disabled retires the card.
    AEditor.ComboStaff()->setCurrentIndex(0);
    AEditor.CBoxEnabled()->setChecked(false);
  });
  form.ICReaderCardChange("0000000000000002");
  EXPECT_EQ(form.Grid()->Row(), known);
  EXPECT_EQ(form.Grid()->Cells(3, known), "");
  EXPECT_EQ(form.Grid()->Cells(2, known), "×");
  std::unique_ptr<TIdentifierData> stored = FDb->LoadIdentifier("0000000000000002");
  EXPECT_TRUE(stored->ReferenceKey().isEmpty());
  EXPECT_FALSE(stored->Enabled());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM identifier"), 2);

  // The edit action opens the current row; OK saves even without a change.
  Editor(true, [](TIdentifierEditor&) {});
  form.ActionEditExecute();
  // One run came from the card and one from the edit action.
  EXPECT_EQ(FModals.Runs(), 2);
}

TEST_F(IdentifierListFormTest, ACardWhileAnotherScreenIsInFrontIsIgnored) {
  TIdentifierListForm& form = Open();
  MainForm().ShowChildForm("TMasterListForm");
  // The test proves nothing unless the other screen is really in front, so this is a fatal check.
  ASSERT_FALSE(form.IsActiveChild());
  form.ICReaderCardChange("0123456789ABCDEF");
  EXPECT_EQ(FModals.Runs(), 0);
}

// A disabled card, one without a member and texts the CSV must quote: the bytes of the
// list's CSV file stay those of the golden file, and the list prints to the PDF printer.
TEST_F(IdentifierListFormTest, TheListsCsvKeepsItsBytesAndPrints) {
  AddIdentifier("0000000000000001", "STAFF_12_1");
  // Built by hand because AddIdentifier cannot set a memo or disable the card.
  TIdentifierData data;
  data.SetIdentifier("ABC,123");
  data.SetKind(ikFelica);
  data.SetName("\"予備\"カード");
  data.SetMemo("=1+1");
  data.SetEnabled(false);
  FDb->SaveIdentifier(data);
  AddIdentifier("0000000000000003", "");
  TIdentifierListForm& form = Open();
  // The headings and three cards. The disabled card is listed like the others.
  ASSERT_EQ(form.Grid()->RowCount(), 4);
  test::ExpectGridCsvGolden(*form.Grid(), FFolder.filePath("identifiers.csv"),
                            "identifier_list.csv");
  test::ExpectListPrints(form, FModals, FFolder.filePath("identifiers.pdf"),
                         {"登録済み識別ID一覧", "識別ID", "0000000000000001", "ABC,123", "佐藤"});
}

}  // namespace
}  // namespace pelok
