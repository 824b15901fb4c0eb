/*
 * Tests the front desk's day screen against a real database: what its two slip grids and totals
 * row show, and what its actions store. A test usually writes slip rows with AddSlip, opens the
 * screen through OpenFront and calls an action or click handler directly. Dialogs and message
 * boxes are answered by handlers queued in FModals and FBoxes before the action runs, since the
 * action does not return until they are closed. Results are read both from the grids and by SQL,
 * so that a screen that differs from the database is noticed. The last tests break the connection
 * at chosen points through a statement hook and check what is stored and shown afterwards.
 */
#include "ui/front/frontform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "databases/connection.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "tests/support/customereditordouble.h"
#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/ui/front/frontscreenfixture.h"
#include "ui/common/namededitors.h"
#include "ui/front/sliprowparts.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {
namespace {

class FrontFormTest : public test::TFrontScreenTest {
 protected:
  TFrontForm* OpenFront(TDate ADate = EncodeDate(2024, 5, 10)) {
    auto* form = Open<TFrontForm>("TFrontForm");
    // The screen is reloaded here only for another day than the one it opened on. With the clock
    // at 2024-05-10 the default date needs no second load.
    if (form && !SameDate(form->Term().Date(), ADate)) {
      form->Term().SetDate(ADate);
      form->RefreshData();
    }
    return form;
  }
  static QStringList Keys(const TExGrid* AGrid) {
    QStringList keys;
    // Row 0 is the header and column 0 holds the slip key. A grid without slips keeps one blank
    // row, so an empty list reads as {""} and not as {}.
    for (int row = 1; row < AGrid->RowCount(); ++row) keys << AGrid->Cells(0, row);
    return keys;
  }
  // The editor's next run puts ACustomer into the draft and is closed with its OK button,
  // so that it tells whether the slip and its customer changed.
  void ExpectEditorOKButton(TSlipEditor& AEditor, const QString& ACustomer) {
    // Unlike ExpectEditorOK, which just returns mrOk, this clicks the button, so the editor's own
    // OK code runs and can fail. mrNone leaves the outcome to that click.
    FModals.Expect([this, &AEditor, ACustomer](QDialog&) {
      AEditor.Draft().SetCustomer(*FDb->LoadCustomer(ACustomer));
      AEditor.ButtonOK()->click();
      QApplication::processEvents();
      return int(mrNone);
    });
  }
  QString DateOfSlip(const QString& ACustomer) {
    return Str("SELECT DATE_FORMAT(date,'%m-%d') FROM slip WHERE customerKey='" + ACustomer + "'");
  }
};

TEST_F(FrontFormTest, AVisitOfACustomerWithSlipsThatDayAsksOnceAndNoStoresNothing) {
  AddSlip(1, ssVisited, FCustomer);
  // The second slip lies in the other shop, so the question has to cover the whole company's slips
  // of that day. Its line names the shop and the slip number.
  AddSlip(12, ssPaid, FCustomer, "12_2");
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  const qint64 before = SlipCount();
  ExpectEditorOK(GetSlipEditor(), FCustomer);
  FBoxes.Expect(mrNo);
  form->ActionAddExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  const QString text = FBoxes.Boxes()[0].Text;
  EXPECT_TRUE(text.startsWith("山田 花子 様は既に登録済みです\r\n\r\n5月10日(金)\r\n\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\r\n来店中")) << text.toStdString();
  EXPECT_TRUE(text.contains("精算済 伝票番号 12 (二号店)")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n\r\n追加しますか？"));
  EXPECT_EQ(SlipCount(), before);
}

TEST_F(FrontFormTest, AWalkInIsNeverAskedAndIsStoredAndSelected) {
  AddSlip(1, ssVisited, FWalkIn);
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  ExpectEditorOK(GetSlipEditor(), FWalkIn);
  form->ActionAddExecute();
  EXPECT_TRUE(FBoxes.Boxes().empty());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE date='2024-05-10'"), 2);
  // The header and two slips: the walk-in's earlier visit and the new one.
  EXPECT_EQ(form->VisitedGrid()->RowCount(), 3);
  EXPECT_EQ(form->CurrentGrid()->Row(),
            form->FindSlipRow(form->VisitedGrid(), form->GetSelectedSlipKey()));
}

TEST_F(FrontFormTest, AVisitOnAnotherDayAsksForTodaysDate) {
  struct TCase {
    int Answer;
    QString Stored;  // empty: nothing stored
  };
  // The screen stands on 9 May while the clock says 10 May. Yes stores the visit under today, No
  // under the day shown, and Cancel stores none.
  for (const TCase& c : {TCase{mrYes, "05-10"}, TCase{mrNo, "05-09"}, TCase{mrCancel, ""}}) {
    SCOPED_TRACE(c.Answer);
    // The rounds share one database. An earlier round's slip would make DateOfSlip return a date
    // where this round stored nothing.
    FDatabase->ExecSQL("DELETE FROM slip");
    TFrontForm* form = OpenFront(EncodeDate(2024, 5, 9));
    ASSERT_TRUE(form);
    ExpectEditorOK(GetSlipEditor(), FWalkIn);
    FBoxes.Expect(c.Answer);
    form->ActionAddExecute();
    EXPECT_EQ(DateOfSlip(FWalkIn), c.Stored);
  }
}

TEST_F(FrontFormTest, WithoutTheViewerOptionARowClickDoesNothing) {
  AddSlip(1, ssVisited, FCustomer);
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  int messages = 0;
  QObject listener;
  // The listener counts slip and customer messages in one number, so a single comparison shows
  // that neither kind was sent.
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      &listener, [&](const void*, const TSlipMessageData&) { ++messages; });
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &listener, [&](const void*, const TCustomerMessageData&) { ++messages; });
  form->CBoxShowCustomerViewer()->setChecked(false);
  form->GridCellClick(form->VisitedGrid(), 0, 1);
  EXPECT_EQ(messages, 0);
  EXPECT_FALSE(form->ActionEdit()->isEnabled());
  EXPECT_FALSE(form->PopupSlipTool()->isVisible());
  form->CBoxShowCustomerViewer()->setChecked(true);
  form->GridCellClick(form->VisitedGrid(), 1, 1);
  // With the option on, one click sends two messages; the first click, with the option off, added
  // none to the count.
  EXPECT_EQ(messages, 2);
  EXPECT_TRUE(form->ActionEdit()->isEnabled());
  // The customer editor belongs to the customer screens: not registered, not offered.
  EXPECT_FALSE(form->ActionCustomerEdit()->isEnabled());
}

TEST_F(FrontFormTest, SlipMessagesOfOthersForThisShopAndDayReloadAndSelect) {
  AddSlip(1, ssVisited, FCustomer);
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->IsActive());
  AddSlip(2, ssPaid, FWalkIn);
  // The address of this local serves as a sender that is not the form. Nothing reads its value.
  const int other = 0;
  auto send = [&](const QString& AShop, TDateTime ADate, const void* ASender = nullptr) {
    TSlipMessageData message;
    message.ShopKey = AShop;
    message.SlipKey = "12_3_2";
    message.Date = ADate;
    TMessageManager::DefaultManager().SendMessage(ASender ? ASender : &other, message);
  };
  // Three messages that must not reload the list: another shop, another day, and one the form sent
  // itself. Slip 2 is already in the database, so a wrong reload would show it at once.
  send("12_2", EncodeDate(2024, 5, 10));
  send("12_3", EncodeDate(2024, 5, 11));
  send("12_3", EncodeDate(2024, 5, 10), form);
  EXPECT_EQ(Keys(form->PaidGrid()), QStringList({""}));
  // Shop and day match and the sender is foreign, so the list is reloaded and the slip named in
  // the message is selected, which also moves the current grid to the paid one.
  send("12_3", EncodeDate(2024, 5, 10));
  EXPECT_EQ(Keys(form->PaidGrid()), QStringList({"12_3_2"}));
  EXPECT_EQ(form->CurrentGrid(), form->PaidGrid());
  EXPECT_EQ(form->GetSelectedSlipKey(), "12_3_2");
}

TEST_F(FrontFormTest, AnInactiveScreenIgnoresSlipMessages) {
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  form->DoDeActivate();
  ASSERT_FALSE(form->IsActive());
  // The slip is stored after the screen was deactivated and the message would otherwise match, so
  // the empty grid shows that the inactive screen did not reload.
  AddSlip(2, ssPaid, FWalkIn);
  const int other = 0;
  TSlipMessageData message;
  message.ShopKey = "12_3";
  message.SlipKey = "12_3_2";
  message.Date = EncodeDate(2024, 5, 10);
  TMessageManager::DefaultManager().SendMessage(&other, message);
  EXPECT_EQ(Keys(form->PaidGrid()), QStringList({""}));
}

TEST_F(FrontFormTest, AClosedScreenHearsNoMoreSlipMessages) {
  // The form is owned by the test and not by the main window, so that it can be destroyed at a
  // known moment before the message is sent.
  auto form = std::make_unique<TFrontForm>();
  Prepare(*form);
  form.reset();
  const int other = 0;
  TSlipMessageData message;
  message.ShopKey = "12_3";
  message.Date = EncodeDate(2024, 5, 10);
  TMessageManager::DefaultManager().SendMessage(&other, message);
  // There is no value to compare: the test passes if the send does not reach the destroyed form.
  SUCCEED();
}

TEST_F(FrontFormTest, ADayWithoutSlipsKeepsOneEmptyRowAndCountsNobody) {
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  // One header row and one blank row.
  EXPECT_EQ(form->VisitedGrid()->RowCount(), 2);
  EXPECT_EQ(form->PaidGrid()->RowCount(), 2);
  EXPECT_EQ(form->TotalGrid()->Cells(0, 0), "客数");
  EXPECT_EQ(form->TotalGrid()->Cells(1, 0), "0人");
  // The customer key sits in its own hidden column past the visible ones.
  EXPECT_EQ(form->VisitedGrid()->ColCount(), form->ColCustomerKey() + 1);
  EXPECT_LT(form->VisitedGrid()->ColWidths(form->ColCustomerKey()), 0);
}

// In the window at 1366x768 beside the widget pane, at the standard font and at 14: the
// totals row shows its last text ("※金額は税別") whole beside the detail button, the button
// stands inside its bar, and the standard font keeps the designed widths.
TEST_F(FrontFormTest, TheTotalsRowEndsInSightAtALargerFont) {
  for (const int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    // The font scope is entered before InitUI, so the window is set up under the size being
    // checked. It ends with the round.
    const test::TFontSizeScope look(fontSize);
    MainForm().InitUI();
    // A maximized window would not keep the size asked for in the next line.
    MainForm().setWindowState(Qt::WindowNoState);
    MainForm().resize(1366, 768);
    MainForm().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainForm()));
    auto* form = OpenScreen<TFrontForm>("TFrontForm");
    ASSERT_NE(form, nullptr);
    test::SettleEvents();
    TExGrid* grid = form->TotalGrid();
    const int last = grid->ColCount() - 1;
    ASSERT_TRUE(grid->Cells(last, 0).startsWith("※金額は"));
    const QRect cell = grid->CellRect(last, 0);
    // The column's right edge must lie inside the viewport, and the cell must be at least as wide
    // as its text. Either check alone would let a cut-off text pass.
    EXPECT_LE(cell.right(), grid->viewport()->width());
    EXPECT_GE(cell.width(), QFontMetrics(grid->font()).horizontalAdvance(grid->Cells(last, 0)));
    auto* detail = form->findChild<QPushButton*>("ButtonShowTotalDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->parentWidget()->rect().contains(detail->geometry()));
    if (fontSize == test::kStandardFontSize) {
      EXPECT_EQ(grid->ColWidths(0), 66);
      EXPECT_EQ(grid->ColWidths(last), 120);
    }
    test::SaveScreenshot(MainForm(), QStringLiteral("front-font%1.png").arg(fontSize));
    // Each round sets up the window anew under its own font size, so this one is taken down first.
    TearDownWindow();
  }
}

TEST_F(FrontFormTest, RowsAreFilledAndSplitByState) {
  // The visit times run against the slip numbers: slip 1 at 11:00, slip 2 at 09:30. Sorting by
  // time therefore gives 2, 1, which sorting by key would not.
  AddSlip(1, ssVisited, FCustomer, "12_3", "2024-05-10", 0, 0, 1100);
  AddSlip(2, ssReserve, FWalkIn, "12_3", "2024-05-10", 0, 0, 930);
  // A slip in state ssLeaved is listed in the paid grid, while reserved and visited ones share the
  // other grid.
  AddSlip(3, ssLeaved, FCustomer);
  AddSlip(4, ssPaid, FCustomer, "12_3", "2024-05-10", 1);  // deleted
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  TExGrid* visited = form->VisitedGrid();
  EXPECT_EQ(Keys(visited), QStringList({"12_3_2", "12_3_1"}));  // by visit time
  EXPECT_EQ(Keys(form->PaidGrid()), QStringList({"12_3_3"}));
  // The database holds the time as the number 930; the grid shows it with a leading zero and a
  // colon.
  EXPECT_EQ(visited->Cells(1, 1), "09:30");
  EXPECT_EQ(visited->Cells(7, 1), "佐藤");
  EXPECT_EQ(visited->Cells(form->ColSales() + 5, 1), "カット ");
  EXPECT_EQ(visited->Cells(form->ColCustomerKey(), 1), FWalkIn);
  // Of the three slips that are not deleted, one is counted, and the sales are one slip's 1000
  // without tax.
  EXPECT_EQ(form->TotalGrid()->Cells(1, 0), "1人");
  EXPECT_EQ(form->TotalGrid()->Cells(3, 0), "1,000");
  // A header click on the same column reverses the order.
  form->GridFixedClick(visited, 1, 0);
  EXPECT_EQ(Keys(visited), QStringList({"12_3_1", "12_3_2"}));
}

// Rows with and without the service's staff: every pair answers consistently and two rows
// without it are equal, so the sort never reads outside the list.
TEST_F(FrontFormTest, TheServiceColumnOrderIsConsistent) {
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  TExGrid* grid = form->VisitedGrid();
  std::vector<std::unique_ptr<TSlipListData>> rows;
  // Rows 0 and 2 have no service entry at all, rows 1 and 3 have one with a staff name. This gives
  // the pairs empty with empty, empty with named, and named with named.
  for (const char* staff : {"", "佐藤", "", "鈴木"}) {
    auto row = std::make_unique<TSlipListData>();
    if (*staff) {
      auto service = std::make_unique<TSlipListServiceData>();
      service->ServiceKey = FService;
      service->StaffName = QString::fromUtf8(staff);
      row->Services.Add(std::move(service));
    }
    rows.push_back(std::move(row));
  }
  // Column 7 shows the staff of the service, the same column that reads "佐藤" in the test above.
  grid->SetSortCol(7);
  for (bool desc : {false, true}) {
    grid->SetSortDesc(desc);
    // A sort needs an order in which swapping the two rows flips the sign. The loops also compare
    // each row with itself, where the answer can only be 0.
    for (const auto& a : rows)
      for (const auto& b : rows) {
        const int ab = form->CompareRows(grid, *a, *b);
        const int ba = form->CompareRows(grid, *b, *a);
        EXPECT_EQ(ab > 0, ba < 0);
        EXPECT_EQ(ab == 0, ba == 0);
      }
    EXPECT_EQ(form->CompareRows(grid, *rows[0], *rows[2]), 0);
    // Checked for both directions: the row without staff compares as the smaller one whether or
    // not the order is descending.
    EXPECT_LT(form->CompareRows(grid, *rows[0], *rows[1]), 0);
  }
}

// The paid rows by leave time: a leave after midnight comes after the evening's leaves.
TEST_F(FrontFormTest, ALeaveAfterMidnightSortsAfterTheEvenings) {
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  TExGrid* grid = form->PaidGrid();
  TSlipListData evening, late, morning;
  evening.LeaveTime = THMTime(23, 0);
  // As a plain clock time 00:30 would be the smallest of the three. The expected order is 10:00,
  // 23:00, 00:30.
  late.LeaveTime = THMTime(0, 30);
  morning.LeaveTime = THMTime(10, 0);
  grid->SetSortCol(slcLeaveTime);
  EXPECT_LT(form->CompareRows(grid, evening, late), 0);
  EXPECT_LT(form->CompareRows(grid, morning, evening), 0);
  EXPECT_GT(form->CompareRows(grid, late, morning), 0);
}

TEST_F(FrontFormTest, TheInTreatmentItemChangesTheStateWithoutAReload) {
  AddSlip(1, ssVisited, FCustomer);
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  // The state change applies to the selected slip, so the row is selected first.
  form->VisitedGrid()->SetRow(1);
  form->StateMenuClick(ssWorking);
  EXPECT_EQ(Int("SELECT status FROM slip WHERE slipKey='12_3_1'"), ssWorking);
  // The row data held by the grid has to follow the database, since the list is not loaded again.
  EXPECT_EQ(form->RowData(form->VisitedGrid(), 1)->Status, ssWorking);
  test::SaveScreenshot(*form, "front-screen.png");
}

TEST_F(FrontFormTest, AnEditedCustomerIsStoredAndPutIntoTheSlip) {
  AddSlip(1, ssVisited, FCustomer);
  // An editor that renames the customer.
  test::TCustomerEditorDouble::Edit = [](TCustomer& ACustomer) { ACustomer.SetFirstName("春子"); };
  DialogRegistry().Register<test::TCustomerEditorDouble>(CustomerEditorClassName());
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  // The click selects the slip; with an editor registered it also enables the customer action,
  // which the viewer option test finds disabled.
  form->GridCellClick(form->VisitedGrid(), 1, 1);
  EXPECT_TRUE(form->ActionCustomerEdit()->isEnabled());
  form->ActionCustomerEditExecute();
  DialogRegistry().Unregister(CustomerEditorClassName());
  test::TCustomerEditorDouble::Edit = nullptr;
  EXPECT_EQ(Str("SELECT firstName FROM customer WHERE customerKey='" + FCustomer + "'"), "春子");
  // AddSlip wrote "客1" as the slip's customer name, so the full name can only come from this edit.
  EXPECT_EQ(Str("SELECT customerName FROM slip WHERE slipKey='12_3_1'"), "山田 春子");
  EXPECT_EQ(form->VisitedGrid()->Cells(5, 1), "山田 春子");
  EXPECT_TRUE(
      FApplicationLog.Entries.join('\n').contains("顧客データが変更されました:[" + FCustomer));
}

// The slip and the customer the run changed are one save: a link lost before the second of
// the two writes leaves neither, whichever action of the screen stored them. The slip editor
// saves at its OK: it shows the failure and stays open.
TEST_F(FrontFormTest, ASlipAndItsChangedCustomerAreStoredTogetherOrNotAtAll) {
  // Slip 1 belongs to the walk-in, so giving it to FCustomer is a real change. Slip 2 is
  // FCustomer's own, which makes the new visit ask first and serves the customer edit.
  AddSlip(1, ssVisited, FWalkIn);
  AddSlip(2, ssVisited, FCustomer);
  test::TCustomerEditorDouble::Edit = [](TCustomer& ACustomer) { ACustomer.SetFirstName("春子"); };
  DialogRegistry().Register<test::TCustomerEditorDouble>(CustomerEditorClassName());
  TFrontForm* form = OpenFront();
  ASSERT_TRUE(form);
  struct TCase {
    const char* Action;
    std::function<void()> Run;
    // The boxes the run shows, the failure at the editor's OK last; none: the failure is
    // raised to the screen.
    size_t Boxes;
  };
  const TCase cases[] = {
      {"visit",
       [&] {
         ExpectEditorOKButton(GetSlipEditor(), FCustomer);
         FBoxes.Expect(mrYes);  // she has a slip that day already
         FBoxes.Expect(mrOk);
         form->ActionAddExecute();
       },
       2},
      {"slip edit",
       [&] {
         form->SelectSlip("12_3_1", 1);
         ExpectEditorOKButton(GetSlipEditor(), FCustomer);
         FBoxes.Expect(mrOk);
         form->ActionEditExecute();
       },
       1},
      {"customer edit",
       [&] {
         form->SelectSlip("12_3_2", 1);
         form->ActionCustomerEditExecute();
       },
       0},
  };
  // Puts the slips' keys and names and the customer's first name into one string, so one
  // comparison notices a change left by either write.
  const auto state = [this] {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS('/',slipKey,customerKey,customerName) ORDER BY "
               "slipKey) FROM slip") +
           "|" + Str("SELECT firstName FROM customer WHERE customerKey='" + FCustomer + "'");
  };
  const QString before = state();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    bool slipSent = false;
    bool customerSent = false;
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point != spBeforeStatement) return;
      // second is taken before the flags are updated, so it tells whether an earlier statement was
      // one of the two writes. If the slip goes first, its REPLACE passes and the customer's
      // REPLACE throws before it is run; the other order works the same way. From then on further
      // statements that reach this check throw too, as on a link that stays down.
      const bool second = slipSent || customerSent;
      slipSent = slipSent || AEvent.Statement.startsWith("REPLACE INTO slip(");
      customerSent = customerSent || AEvent.Statement.startsWith("REPLACE INTO customer(");
      if (second && slipSent && customerSent)
        throw EDatabaseError(dekLostLink, 2013, "サーバーとの接続が切れました");
    });
    const size_t boxes = FBoxes.Boxes().size();
    if (c.Boxes > 0) {
      c.Run();
      // The count includes the question about the existing slip, so the visit adds two boxes and
      // the slip edit one. The last box is the failure.
      ASSERT_EQ(FBoxes.Boxes().size(), boxes + c.Boxes);
      EXPECT_TRUE(FBoxes.Boxes().back().Text.contains("接続が切れました"));
    } else {
      EXPECT_THROW(c.Run(), EDatabaseError);
    }
    // The hook refers to this round's local flags and must be gone before they are.
    FDb->Connection()->SetStatementHook(nullptr);
    // Without this check an action that never tried both writes would leave the state unchanged
    // and pass.
    EXPECT_TRUE(slipSent && customerSent);
    EXPECT_EQ(state(), before);
  }
  DialogRegistry().Unregister(CustomerEditorClassName());
  test::TCustomerEditorDouble::Edit = nullptr;
}

// A save whose commit's answer was lost may or may not be stored: the user reads the
// message, and the list then shows what the database holds.
TEST_F(FrontFormTest, AVisitWhoseCommitAnswerWasLostShowsTheMessageAndThenTheDatabase) {
  const QString message = "保存されたかどうか確かめられませんでした";
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    FDatabase->ExecSQL("DELETE FROM slip");
    TFrontForm* form = OpenFront();
    ASSERT_TRUE(form);
    // OpenFront reloads only when the date differs, so the list is refreshed by hand after the
    // DELETE.
    form->RefreshData();
    ExpectEditorOK(GetSlipEditor(), FWalkIn);
    const size_t boxes = FBoxes.Boxes().size();
    bool lost = false;
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point != spBeforeCommit || lost) return;
      // Set before the hook uses the connection itself, so that the hook acts once.
      lost = true;
      // The server ends the transaction one way or the other; then the link breaks before
      // its answer comes back.
      FDb->Connection()->Exec(stored ? "COMMIT" : "ROLLBACK");
      // The kill is sent over the test's own connection, because the one being killed could not
      // report back on it.
      FDatabase->ExecSQL(QStringLiteral("KILL CONNECTION %1").arg(FDb->Connection()->ThreadID()));
      throw EDatabaseError(dekCommitUnknown, 2013, message);
    });
    QStringList shownWhileOpen;
    // The list is read while the box is still open. It must be the old, empty one even in the
    // round where the visit was stored, since the reload comes after the user has read the
    // message.
    FBoxes.Expect(mrOk, [&] { shownWhileOpen = Keys(form->VisitedGrid()); });
    // As the tool bar runs it: the error ends in the exception router.
    RunGuarded([form] { form->ActionAddExecute(); });
    // Lets work that was queued, such as the reload after the box, run before the results are
    // read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    FDb->Connection()->SetStatementHook(nullptr);
    ASSERT_TRUE(lost);
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes()[boxes].Text, message);
    EXPECT_EQ(shownWhileOpen, QStringList{""});
    EXPECT_EQ(SlipCount(), stored ? 1 : 0);
    // After the reload the list agrees with the database: one slip after the hidden COMMIT, one
    // blank row after the ROLLBACK.
    EXPECT_EQ(Keys(form->VisitedGrid()), stored ? QStringList{"12_3_1"} : QStringList{""});
  }
}

}  // namespace
}  // namespace pelok
