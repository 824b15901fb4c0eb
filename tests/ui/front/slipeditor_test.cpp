/*
 * Runs the slip editor and its variants on prepared slips and checks what they show, refuse and
 * write back. The editor works on a draft: the caller's slip changes when the editor is confirmed
 * and stays as it was otherwise, so tests look at the draft inside the run and at the slip after
 * it. A run takes a function that acts on the open editor and returns whether to confirm. Answers
 * to message boxes and modal dialogs are queued before the step that brings them up. Editors are
 * shared instances, so settings and stored data are written before the run that should notice
 * them.
 */
#include "ui/front/slipeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "lib/linememos.h"
#include "lib/menus.h"
#include "tests/support/screenfixture.h"
#include "tests/ui/front/slipeditorfixture.h"
#include "ui/common/linememodialog.h"
#include "ui/common/menuselector.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/selectorwidget.h"
#include "ui/controls/serviceeditors.h"
#include "ui/controls/stateeditors.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

using SlipEditorTest = test::TSlipEditorTest;

// --- the check of OK -----------------------------------------------------------------

TEST_F(SlipEditorTest, ANewSlipWithoutCustomerStaysOpenAndLeavesTheCallersSlip) {
  auto slip = NewSlip();
  slip->SetCustomer(TCustomer());
  slip->SetCustomerType(ctNew);
  slip->SetMemo("元のまま");
  // A copy of the slip as it was handed over, to compare with after the refused OK.
  const auto before = slip->Clone();
  TSlipEditor& editor = GetSlipEditor();
  // The reply to the message is queued before OK is pressed, because the box comes up during that
  // press.
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run(editor, *slip, [&] {
    editor.MBoxMemo()->setPlainText("変更");
    // PressOK is true in these tests where the editor refuses and stays open. Returning false then
    // ends the run without confirming.
    EXPECT_TRUE(PressOK(editor));
    return false;
  }));
  EXPECT_EQ(LastBox(), "顧客を指定してください");
  // The memo was changed in the editor to "変更", but the caller's slip still equals its copy: the
  // edit reached the draft alone.
  EXPECT_TRUE(slip->Equals(before.get()));

  // The stored walk-in passes.
  auto walkIn = NewSlip();
  EXPECT_TRUE(Run(editor, *walkIn, [] { return true; }));
}

TEST_F(SlipEditorTest, ItemsNeedAnOfferedVisitKindWithItsStaff) {
  TSlipEditor& editor = GetSlipEditor();
  auto foreign = NewSlip();
  // This visit kind exists, but the shop does not offer it, so the message can name it. The next
  // case uses a key that belongs to no visit kind and gets a message without a name.
  AddItem(*foreign, "フェイシャル", FEsthe, FSato + "=0");
  FBoxes.Expect(mrOk);
  // The negation turns a refused OK into false, so the run ends unconfirmed.
  EXPECT_FALSE(Run(editor, *foreign, [&] { return !PressOK(editor); }));
  EXPECT_EQ(LastBox(),
            "この店舗で扱っていない来店種別「エステ」が指定されています\r\n明細:フェイシャル");
  // A key no visit kind has: no key in the message either.
  auto unknown = NewSlip();
  AddItem(*unknown, "ブロー", "SERVICE_12_99", FSato + "=0");
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run(editor, *unknown, [&] { return !PressOK(editor); }));
  EXPECT_EQ(LastBox(), "存在しない来店種別が指定されています\r\n明細:ブロー");

  auto staffless = NewSlip();
  // The visit kind is offered, but neither the line nor the slip names a staff member for it. The
  // message therefore asks for the staff of that kind and does not name the line.
  AddItem(*staffless, "ジェル", FNail);
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run(editor, *staffless, [&] { return !PressOK(editor); }));
  EXPECT_EQ(LastBox(), "ネイルの担当者を入力してください");
}

TEST_F(SlipEditorTest, APaidSlipSetBackAsksAndCancelKeepsTheDraft) {
  auto slip = NewSlip(ssPaid);
  AddService(*slip, FCut, FSato);
  AddItem(*slip, "カット", FCut, FSato + "=0");
  TSlipEditor& editor = GetSlipEditor();
  FBoxes.Expect(mrCancel);
  EXPECT_FALSE(Run(editor, *slip, [&] {
    editor.StatusEditor()->SetStatus(ssVisited);
    EXPECT_TRUE(PressOK(editor));
    // After Cancel the draft is paid again, although the status editor had just been set to
    // visited.
    EXPECT_EQ(editor.Draft().Status(), ssPaid);
    return false;
  }));
  EXPECT_EQ(LastBox(),
            "すでに精算済みの伝票を精算前の状態に戻すと集計データが変わってしまいます\r\nよろしいで"
            "すか？");
  EXPECT_EQ(slip->Status(), ssPaid);
}

// A late visit's stay runs past midnight as a time of day wraps: 23:30 and the minimum stay
// of an hour leave at 00:30, a stay of 60.
TEST_F(SlipEditorTest, AReservationWithoutLeaveTimeStaysTheMinimum) {
  TSlipEditor& editor = GetSlipEditor();
  // Leave is visit plus minimum stay, wrapped at 24 hours: 23:45 and 90 minutes make 25:15, shown
  // as 01:15. The case 22:29 with 90 minutes ends at 23:59, the last minute before the wrap.
  const struct {
    const char* Setting;
    TSlipState Status;
    THMTime Visit;
    THMTime Leave;
    int Stay;
  } cases[] = {
      {"", ssReserve, THMTime(10, 0), THMTime(11, 0), 60},
      {"", ssNotVisit, THMTime(23, 30), THMTime(0, 30), 60},
      {"90", ssReserve, THMTime(10, 0), THMTime(11, 30), 90},
      {"90", ssNotVisit, THMTime(22, 29), THMTime(23, 59), 90},
      {"90", ssReserve, THMTime(23, 45), THMTime(1, 15), 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Setting).arg(int(c.Visit)).toStdString());
    // A setting once written stays for the later cases, so the cases that need the built-in 60
    // minutes must come before those with 90.
    if (*c.Setting) FLocalSetting->WriteString("Slip", "MinStayMinutes", c.Setting);
    auto slip = NewSlip(c.Status);
    slip->SetVisitTime(c.Visit);
    EXPECT_TRUE(Run(editor, *slip, [&] {
      EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(c.Leave.Hour, c.Leave.Minutes));
      return true;
    }));
    EXPECT_EQ(slip->VisitTime(), c.Visit);
    EXPECT_EQ(slip->LeaveTime(), c.Leave);
    // The stay is still counted as 60 or 90 minutes where the leave time is a smaller number than
    // the visit time.
    EXPECT_EQ(slip->StayMinutes(), c.Stay);
  }
}

// Until the slip is paid its leave follows a moved visit: by the menus' minutes, or keeping
// the stay it showed (a visit moved from 13:09 to 23:30 never stays until 14:09).
TEST_F(SlipEditorTest, AMovedVisitTakesItsLeaveAlong) {
  TSlipEditor& editor = GetSlipEditor();
  // The booked stay runs from 13:09 to 14:39, 90 minutes, so a visit at 23:30 leaves at 25:00,
  // shown as 01:00. With a menu of 45 minutes it is 24:15, shown as 00:15. An empty leave time
  // gives the minimum stay of 60.
  const struct {
    const char* Name;
    TSlipState Status;
    int MenuMinutes;  // 0: no menu
    THMTime Leave;    // stored before the editor opens
    THMTime Shown;    // after the visit moved from 13:09 to 23:30
    int Stay;
  } cases[] = {
      {"proposed", ssNotVisit, 0, THMTime(), THMTime(0, 30), 60},
      {"menus", ssNotVisit, 45, THMTime(13, 54), THMTime(0, 15), 45},
      {"booked", ssReserve, 0, THMTime(14, 39), THMTime(1, 0), 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto slip = NewSlip(c.Status);
    slip->SetVisitTime(THMTime(13, 9));
    slip->SetLeaveTime(c.Leave);
    if (c.MenuMinutes > 0) {
      AddService(*slip, FCut, FSato);
      AddItem(*slip, "カット", FCut, FSato + "=0")->SetMinutes(c.MenuMinutes);
    }
    EXPECT_TRUE(Run(editor, *slip, [&] {
      // The visit is changed in the second pair of time boxes, and both leave boxes have to follow
      // it.
      editor.DBoxVisitTime2()->setTime(QTime(23, 30));
      EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(c.Shown.Hour, c.Shown.Minutes));
      EXPECT_EQ(editor.DBoxLeaveTime2()->time(), QTime(c.Shown.Hour, c.Shown.Minutes));
      return true;
    }));
    EXPECT_EQ(slip->VisitTime(), THMTime(23, 30));
    EXPECT_EQ(slip->LeaveTime(), c.Shown);
    EXPECT_EQ(slip->StayMinutes(), c.Stay);
  }
}

// A visit after midnight keeps its own start and finish: read on the working day they come
// after the evening's visit, not before it.
TEST_F(SlipEditorTest, TimesAfterMidnightStayAfterTheEveningsVisit) {
  TSlipEditor& editor = GetSlipEditor();
  auto slip = NewSlip(ssVisited);
  // Compared as plain numbers, 00:05 and 00:20 lie before 23:30. Read on the working day they are
  // 24:05 and 24:20, between the visit and the leave at 24:30.
  slip->SetVisitTime(THMTime(23, 30));
  slip->SetStartTime(THMTime(0, 5));
  slip->SetFinishTime(THMTime(0, 20));
  slip->SetLeaveTime(THMTime(0, 30));
  EXPECT_TRUE(Run(editor, *slip, [] { return true; }));
  EXPECT_EQ(slip->StartTime(), THMTime(0, 5));
  EXPECT_EQ(slip->FinishTime(), THMTime(0, 20));
  // No paid time was set on the slip, so it follows the leave time.
  EXPECT_EQ(slip->PaidTime(), THMTime(0, 30));
  EXPECT_EQ(slip->StayMinutes(), 60);
}

// The tax note tells of a mix of rates only where two lines' rates differ; one line at a
// rate other than the slip's names that rate.
TEST_F(SlipEditorTest, TheTaxNoteTellsOfMixedRatesOnlyWhereLinesDiffer) {
  TSlipEditor& editor = GetSlipEditor();
  // A line rate of 0 means that the line takes the slip's standard rate, which is why it is shown
  // as 10%. For the same reason 0.08 next to 0 counts as a mix: 8% beside 10%.
  const struct {
    std::vector<double> Rates;
    const char* Note;
  } cases[] = {
      {{0.08}, "※メニューは税別です(税率 8%)"},
      {{0}, "※メニューは税別です(税率 10%)"},
      {{0.08, 0.08}, "※メニューは税別です(税率 8%)"},
      {{0.08, 0}, "※異なる税率のメニューが混在しています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Note);
    auto slip = NewSlip();
    AddService(*slip, FCut, FSato);
    int n = 0;
    for (const double rate : c.Rates)
      AddItem(*slip, QStringLiteral("品%1").arg(++n), FCut, FSato + "=0")->SetTaxRate(rate);
    // The note is read while the editor is open. The run is not confirmed, so its result says
    // nothing and is ignored.
    Run(editor, *slip, [&] {
      EXPECT_EQ(editor.LabelTaxInfo()->text(), QString::fromUtf8(c.Note));
      return false;
    });
  }
}

// A slip moved to a day of another standard rate: each tax-exclusive line takes the rate of
// its kind, as its menu gives it (the standard rate of the day, or a reduced rate of its
// own), not by the figure it was stored with; there and back ends where it started.
TEST_F(SlipEditorTest, AMovedSlipsLinesTakeTheRateOfTheirKind) {
  TMenuCategory category;
  category.SetName("物販");
  category.SetServiceKey(FCut);
  category.SetMenuKind(mkItem);
  FDb->SaveMaster(&category);
  // Saves a menu and returns a copy of it. The copy is made after the save so that it has the key
  // the save gave, and it must outlive the loop below, where lines are made from it.
  const auto saveMenu = [&](const QString& AName, double ARate) {
    TSaleMenu menu;
    menu.SetCategoryKey(category.Key());
    menu.SetName(AName);
    menu.SetKind(mkItem);
    menu.SetServiceKey(FCut);
    menu.SetTaxType(ttExclude);
    menu.SetTaxRate(ARate);
    menu.SetPrice(TPrice(1000, 0, 1000));
    FDb->SaveSaleMenu(&menu);
    auto stored = std::make_unique<TSaleMenu>();
    stored->Assign(&menu);
    return stored;
  };
  const auto standard = saveMenu("カット", 0);
  const auto reduced = saveMenu("持ち帰り", 0.08);
  // The standard rate goes from 8% to 10% on 1 October 2019. Before that day both menus show 0.08,
  // so the figure cannot tell the standard line from the reduced one, and a move across the day
  // has to go by the menu's kind of rate.
  const struct {
    QDate Stored;
    std::vector<QDate> Moves;
    double Standard;  // the rates after the moves
    double Reduced;
  } cases[] = {
      {QDate(2019, 9, 30), {QDate(2019, 10, 1)}, 0.1, 0.08},
      {QDate(2019, 10, 1), {QDate(2019, 9, 30), QDate(2019, 10, 1)}, 0.1, 0.08},
      {QDate(2019, 10, 1), {QDate(2019, 9, 30)}, 0.08, 0.08},
      {QDate(2019, 9, 30), {QDate(2019, 10, 1), QDate(2019, 9, 30)}, 0.08, 0.08},
  };
  TSlipEditor& editor = GetSlipEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Stored.toString(Qt::ISODate) + " > " + c.Moves.back().toString(Qt::ISODate))
                     .toStdString());
    auto slip = NewSlip();
    slip->SetDate(FromQDate(c.Stored));
    AddService(*slip, FCut, FSato);
    for (const TSaleMenu* menu : {standard.get(), reduced.get()}) {
      auto* item = new TSlipItem(slip.get());
      item->Assign(menu);
      item->StaffKeys().Add(FSato + "=0");
      // The slip owns the line from here on, so it is not deleted in this test.
      slip->Items().Add(item);
    }
    slip->Calc();
    FDb->SaveSlip(*slip, 1);
    // The slip is read back before the editor gets it, so what tells the two kinds of rate apart
    // must survive being stored.
    auto stored = FDb->LoadSlip(slip->Key());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Items().Count(), 2);
    ASSERT_TRUE(Run(editor, *stored, [&] {
      // The dates are set one after the other in the same run. Going there and back must not leave
      // a line at the rate of the day in between.
      for (const QDate& day : c.Moves) editor.DBoxDate()->setDate(day);
      return true;
    }));
    FDb->SaveSlip(*stored, 1);
    auto moved = FDb->LoadSlip(slip->Key());
    // The slip's own rate follows the last date alone: 0.08 before 1 October 2019 and 0.1 from
    // that day.
    EXPECT_DOUBLE_EQ(moved->TaxRate(), c.Moves.back() < QDate(2019, 10, 1) ? 0.08 : 0.1);
    const TSlipItem& cut = *moved->Items()[0];
    const TSlipItem& takeAway = *moved->Items()[1];
    EXPECT_DOUBLE_EQ(cut.TaxRate(), c.Standard);
    EXPECT_EQ(cut.Sales(),
              TPrice(1000, qint32(c.Standard * 1000), 1000 + qint32(c.Standard * 1000)));
    EXPECT_DOUBLE_EQ(takeAway.TaxRate(), c.Reduced);
    EXPECT_EQ(takeAway.Sales(), TPrice(1000, 80, 1080));
    // At 10% the standard line is 1000 + 100 = 1100, and with the reduced line at 1080 the total
    // is 2180. At 8% both lines are 1080 and the total is 2160.
    EXPECT_EQ(moved->SubTotalSales().WithTax, 1000 + qint32(c.Standard * 1000) + 1080);
  }
}

TEST_F(SlipEditorTest, TheFinishTimeNeverPassesThePaidTime) {
  TSlipEditor& editor = GetSlipEditor();
  auto slip = NewSlip(ssVisited);
  slip->SetFinishTime(THMTime(11, 0));
  EXPECT_TRUE(Run(editor, *slip, [] { return true; }));
  // The slip has no paid time yet, so a finish at 11:00 would lie after it and is cleared to
  // 00:00.
  EXPECT_EQ(slip->FinishTime(), THMTime(0, 0));

  slip = NewSlip(ssVisited);
  slip->SetFinishTime(THMTime(11, 0));
  EXPECT_TRUE(Run(editor, *slip, [&] {
    // Setting the leave time gives the slip a paid time of 12:00. The finish at 11:00 is now
    // before it and is kept.
    editor.DBoxLeaveTime()->setTime(QTime(12, 0));
    EXPECT_EQ(editor.DBoxLeaveTime2()->time(), QTime(12, 0));
    return true;
  }));
  EXPECT_EQ(slip->PaidTime(), THMTime(12, 0));
  EXPECT_EQ(slip->FinishTime(), THMTime(11, 0));
}

TEST_F(SlipEditorTest, OKWithoutChangesIsNotAModification) {
  auto slip = NewSlip();
  AddService(*slip, FCut, FSato)->SetCustomerType(ctFree);
  AddItem(*slip, "カット", FCut, FSato + "=0");
  // With the leave time already given, the second run has none to propose, which would otherwise
  // count as a change.
  slip->SetLeaveTime(THMTime(11, 0));
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_TRUE(Run(editor, *slip, [] { return true; }));
  // The first OK on a slip that was never stored counts as a modification. The flag belongs to the
  // last run, so it can turn false in the second one.
  EXPECT_TRUE(editor.Modified());
  FDb->SaveSlip(*slip, true);
  // As the callers do: the stored slip, loaded.
  auto stored = FDb->LoadSlip(slip->Key());
  ASSERT_TRUE(stored);
  // Kept for the failure message, where the slip before and after can be compared as JSON.
  const auto before = stored->Clone();
  EXPECT_TRUE(Run(editor, *stored, [] { return true; }));
  EXPECT_FALSE(editor.Modified()) << before->ToJsonString().toStdString() << "\n"
                                  << stored->ToJsonString().toStdString();
  EXPECT_FALSE(editor.CustomerModified());
}

// --- modes ---------------------------------------------------------------------------

TEST_F(SlipEditorTest, EachEditorShowsTheTabsOfItsMode) {
  struct TCase {
    // A getter is kept instead of an editor, so the editor is fetched when its case is reached.
    TSlipEditor& (*Get)();
    QStringList Tabs;
    QString First;
    bool Timeline;
  };
  // The staff tab waits for more than one staff per line; the log tab for its setting.
  const TCase cases[] = {
      {GetSlipEditor, {"明細", "アプローチ", "作業", "顧客情報", "詳細", "備考"}, "明細", false},
      {GetReserveSlipEditor, {"明細", "顧客情報", "備考"}, "明細", true},
      {GetClaimSlipEditor, {"クレーム", "作業", "顧客情報", "詳細", "備考"}, "クレーム", false},
      {GetLogSlipEditor, {"明細", "アプローチ", "作業", "顧客情報", "詳細", "備考"}, "明細", false},
  };
  for (const TCase& c : cases) {
    TSlipEditor& editor = c.Get();
    SCOPED_TRACE(editor.metaObject()->className());
    auto slip = NewSlip();
    // Tabs and the timeline button are read while the editor is showing, since nothing counts as
    // visible in a closed dialog.
    Run(editor, *slip, [&] {
      EXPECT_EQ(ShownTabs(editor), c.Tabs);
      EXPECT_EQ(editor.PageMain()->tabText(editor.PageMain()->currentIndex()), c.First);
      EXPECT_EQ(editor.ButtonBrowseTimeline()->isVisible(), c.Timeline);
      return false;
    });
  }
  // Two staff per line bring the staff tab in every mode but the reservation's.
  FApplicationSetting->WriteString("Slip", "MaxItemStaffCount", "2");
  // The new setting is picked up by opening the editor again, so another run follows the write.
  auto slip = NewSlip();
  Run(GetSlipEditor(), *slip, [&] {
    EXPECT_TRUE(ShownTabs(GetSlipEditor()).contains("担当者"));
    return false;
  });
}

TEST_F(SlipEditorTest, TheLogEditorCannotConfirmButItsTabsOpen) {
  TSlipEditor& editor = GetLogSlipEditor();
  auto slip = NewSlip();
  AddItem(*slip, "カット", FCut, FSato + "=0");
  Run(editor, *slip, [&] {
    EXPECT_FALSE(editor.ButtonOK()->isEnabled());
    EXPECT_FALSE(editor.ItemGrid()->isEnabled());
    EXPECT_FALSE(editor.StatusEditor()->isEnabled());
    QTabBar* bar = editor.PageMain()->tabBar();
    // The grid, the status and OK are disabled one by one. The tab bar must stay enabled, or a
    // user could not read the other pages of an old version.
    EXPECT_TRUE(bar->isEnabled());
    for (int i = 0; i < bar->count(); ++i) {
      // A hidden tab has no place to click. The others are clicked with the mouse, because setting
      // the index from code would work even on a disabled bar.
      if (!bar->isTabVisible(i)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      EXPECT_EQ(editor.PageMain()->currentIndex(), i) << bar->tabText(i).toStdString();
    }
    // Back to the first page, so that the screenshot does not depend on which tab came last.
    editor.PageMain()->setCurrentIndex(0);
    test::SaveScreenshot(editor, "slip-editor-log.png");
    return false;
  });
}

TEST_F(SlipEditorTest, TheStatusNamesOKAndOffersPaying) {
  struct TCase {
    TSlipState Status;
    QString OK;
    bool Pay;
    QString PayCaption;
  };
  // OK is named after the step it will take for a slip not yet visited, and is a plain save from
  // then on. Paying is offered from the visit on, and after payment the same button changes the
  // payment.
  const TCase cases[] = {{ssReserve, "予約", false, "精算"}, {ssNotVisit, "来店", false, "精算"},
                         {ssVisited, "保存", true, "精算"},  {ssWorking, "保存", true, "精算"},
                         {ssPaid, "保存", true, "支払変更"}, {ssLeaved, "保存", true, "支払変更"}};
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    for (const TCase& c : cases) {
      SCOPED_TRACE(int(c.Status));
      // The statuses are clicked in turn within one run, so the captions must follow a change and
      // not just the opening.
      editor.StatusEditor()->Button(c.Status)->click();
      EXPECT_EQ(editor.ButtonOK()->text(), c.OK);
      EXPECT_EQ(editor.ButtonPay()->isVisible(), c.Pay);
      EXPECT_EQ(editor.ButtonPay()->text(), c.PayCaption);
    }
    return false;
  });
}

TEST_F(SlipEditorTest, APaidSlipAsksAboutStaffWithoutMenus) {
  auto slip = NewSlip(ssPaid);
  AddService(*slip, FCut, FSato);
  // Nail gets a staff member but no line, which is what the question is about.
  AddService(*slip, FNail, FSato);
  AddItem(*slip, "カット", FCut, FSato + "=0");
  // Paid as it was stored: its payment follows its lines.
  slip->Calc();
  // The first Calc gives the total that is entered as cash, and the second takes that payment into
  // the slip. Without it the slip would be paid by an amount that does not fit its lines.
  slip->SetCashPayment(slip->TotalSales().WithTax);
  slip->Calc();
  TSlipEditor& editor = GetSlipEditor();
  FBoxes.Expect(mrYes);
  EXPECT_TRUE(Run(editor, *slip, [] { return true; }));
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "ネイルのメニューは選択されていませんが担当者が入力されています。\r\n"
            "担当者の入力を解除しますか？");
  // Yes takes the nail staff out, and a visit kind without staff and without lines leaves the
  // slip.
  ASSERT_EQ(slip->Services().Count(), 1);
  EXPECT_EQ(slip->Services()[0]->Key(), FCut);
}

TEST_F(SlipEditorTest, TheSettingsButtonOpensTheSlipPages) {
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    // The settings dialog is cancelled at once. Its pages can still be read afterwards, since the
    // shared dialog object outlives its closing.
    FModals.Expect([](QDialog&) { return int(mrCancel); });
    editor.ButtonSetting()->click();
    EXPECT_EQ(GetSettingDialog().Sections(),
              (TSettingSections{ssSlipEditor, ssMenuSelector, ssCardReader, ssPointSystem,
                                ssReceipt, ssDiscount}));
    return false;
  });
}

// --- warnings ------------------------------------------------------------------------

TEST_F(SlipEditorTest, WarningsShowShortlyAfterTheEditorAndCanBeCleared) {
  auto slip = NewSlip();
  slip->Warnings().AddMemo("前回カラーで頭皮に刺激あり");
  TSlipEditor& editor = GetSlipEditor();
  QTimer* delay = editor.WarningTimer();
  bool boxShown = false;
  Run(editor, *slip, [&] {
    EXPECT_TRUE(editor.ButtonWarning()->isVisible());
    // The box waits for one short shot of the delay, started by the showing.
    EXPECT_TRUE(delay->isActive());
    EXPECT_TRUE(delay->isSingleShot());
    EXPECT_GT(delay->interval(), 0);
    EXPECT_LE(delay->interval(), 2000);
    // Handling the waiting events must not bring up the box early: the one modal run so far is the
    // editor itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(FModals.Runs(), 1);
    FModals.Expect([&](QDialog&) {
      boxShown = true;
      editor.WarningDialog()->CBoxClear()->setChecked(true);
      editor.WarningDialog()->ButtonOK()->click();
      return int(mrNone);
    });
    // The timer is stopped and its signal raised by name, so the test need not wait. Without the
    // stop the timer could fire a second time. QTimer's timeout is a private signal and cannot be
    // emitted directly from here.
    delay->stop();
    QMetaObject::invokeMethod(delay, "timeout");
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(editor.ButtonWarning()->isVisible());
    EXPECT_EQ(editor.Draft().Warnings().Count(), 0);
    return false;
  });
  // The warnings were cleared in the draft, and the run was not confirmed, so the caller's slip
  // still has its one warning.
  EXPECT_EQ(slip->Warnings().Count(), 1);

  // Closed within the wait: the delay stops with the editor, so nothing shows.
  Run(editor, *slip, [&] {
    EXPECT_TRUE(delay->isActive());
    return false;
  });
  EXPECT_FALSE(delay->isActive());
  // Three modal runs: the first editor, its warning box and the second editor. A box after the
  // second closing would make it four.
  EXPECT_EQ(FModals.Runs(), 3);
}

// --- change log ----------------------------------------------------------------------

TEST_F(SlipEditorTest, TheChangeLogListsVersionsAndOpensThemReadOnly) {
  FDb->WriteSetting(3, "Slip", "ShowLogOnShop", "1");
  auto slip = NewSlip();
  slip->SetMemo("一度目");
  // Two saves and the deletion below leave three versions in the log, numbered 0 to 2.
  FDb->SaveSlip(*slip, true);
  slip->SetMemo("二度目");
  FDb->SaveSlip(*slip, true);
  // Loaded before the deletion, so that there is still a slip to open the editor with.
  auto stored = FDb->LoadSlip(slip->Key());
  FDb->DeleteSlip(*slip, true);
  const qint64 rows = Int("SELECT COUNT(*) FROM slip_log");

  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *stored, [&] {
    editor.PageMain()->setCurrentWidget(editor.Sheet("SheetLog"));
    TExGrid* grid = editor.LogGrid();
    // The newest version comes first: row 1 is the deletion with number 2, row 2 the update, and
    // row 3 the creation with number 0.
    EXPECT_EQ(grid->Cells(2, 1), "削除");
    EXPECT_EQ(grid->Cells(2, 2), "更新");
    EXPECT_EQ(grid->Cells(2, 3), "新規作成");
    EXPECT_EQ(grid->Cells(0, 1), "2");
    EXPECT_EQ(grid->Cells(0, 3), "0");
    FModals.Expect([&](QDialog& ADialog) {
      auto& log = dynamic_cast<TSlipEditor&>(ADialog);
      // The version opens in the separate log editor, not in the one already running, whose draft
      // must stay untouched.
      EXPECT_EQ(&log, &GetLogSlipEditor());
      EXPECT_EQ(log.Draft().Memo(), "二度目");
      EXPECT_FALSE(log.ButtonOK()->isEnabled());
      return int(mrCancel);
    });
    const QRect cell = grid->CellRect(1, 2);
    // Row 2 is the update, whose memo is "二度目". A single click comes before the double click, as
    // it does with a real mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return false;
  });
  EXPECT_EQ(FModals.Runs(), 2);
  // Looking at an old version must not write a log entry of its own.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_log"), rows);
}

// --- items and staff -----------------------------------------------------------------

TEST_F(SlipEditorTest, AVisitKindsStaffFillsOnlyItsStafflessItems) {
  auto slip = NewSlip();
  AddItem(*slip, "カット", FCut);
  AddItem(*slip, "ブロー", FCut, FSuzuki + "=0");
  AddItem(*slip, "ジェル", FNail);
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_TRUE(Run(editor, *slip, [&] {
    TServiceEditor* cut = editor.ServiceListEditor()->GetEditor(FCut);
    // Two more than the 8 columns the grid has when up to eight staff per line are allowed.
    EXPECT_EQ(editor.ItemGrid()->ColCount(), 10);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is emitted by hand.
    cut->ComboStaff()->setCurrentIndex(cut->ComboStaff()->findData(FSato, kPickKeyRole));
    emit cut->ComboStaff()->activated(cut->ComboStaff()->currentIndex());
    EXPECT_EQ(editor.Draft().Items()[0]->StaffKeys().Strings(0), FSato + "=0");
    EXPECT_EQ(editor.Draft().Items()[1]->StaffKeys().Strings(0), FSuzuki + "=0");
    // The gel line belongs to nail, so the staff chosen for cut must not reach it.
    EXPECT_EQ(editor.Draft().Items()[2]->StaffKeys().Count(), 0);
    EXPECT_EQ(editor.ItemGrid()->Cells(sicStaff, 1), FSato);
    TServiceEditor* nail = editor.ServiceListEditor()->GetEditor(FNail);
    nail->ComboStaff()->setCurrentIndex(nail->ComboStaff()->findData(FSato, kPickKeyRole));
    emit nail->ComboStaff()->activated(nail->ComboStaff()->currentIndex());
    return true;
  }));
  ASSERT_EQ(slip->Services().Count(), 2);
  EXPECT_EQ(slip->PrimaryServiceKey(), FCut);

  // A row cleared: its service leaves the slip at OK.
  EXPECT_TRUE(Run(editor, *slip, [&] {
    // The gel line goes together with its staff. If the line stayed, OK would ask for the nail
    // staff and refuse.
    editor.Draft().Items().Delete(2);
    TServiceEditor* nail = editor.ServiceListEditor()->GetEditor(FNail);
    nail->SetStaffKey(QString());
    return true;
  }));
  ASSERT_EQ(slip->Services().Count(), 1);
  EXPECT_EQ(slip->Services()[0]->Key(), FCut);
}

// A slip made on a staff member's time-line row carries the member and no visit kind: the
// member's row shows the member and the slip keeps it at OK.
TEST_F(SlipEditorTest, ASlipOfAStaffMemberWithoutVisitKindsShowsTheMember) {
  struct TCase {
    const char* Name;
    bool Suzuki;  // Suzuki serves cut only; Sato cut and nail
    bool NailPrimary;
  };
  for (const TCase& c : {TCase{"the shop's main kind", false, false},
                         TCase{"main kind the member serves", false, true},
                         TCase{"a kind the member serves", true, true}}) {
    SCOPED_TRACE(c.Name);
    // A fresh editor: its shop list reloads only for a newer shop row.
    DialogHolder().Clear();
    std::unique_ptr<TShop> shop = FDb->LoadShop("12_3");
    ASSERT_TRUE(shop);
    shop->SetPrimaryServiceKey(c.NailPrimary ? FNail : FCut);
    FDb->SaveShop(shop.get());
    const QString staff = c.Suzuki ? FSuzuki : FSato;
    // The shop's main kind is taken if the member serves it, otherwise a kind the member does
    // serve. With nail as the main kind, Sato gets nail, while Suzuki, who serves cut alone, gets
    // cut.
    const QString expected = c.Suzuki || !c.NailPrimary ? FCut : FNail;
    auto slip = NewSlip(ssReserve);
    slip->SetStaffKey(staff);
    TSlipEditor& editor = GetSlipEditor();
    EXPECT_TRUE(Run(editor, *slip, [&] {
      EXPECT_EQ(editor.ServiceListEditor()->GetEditor(expected)->StaffKey(), staff);
      const QString other = expected == FCut ? FNail : FCut;
      EXPECT_TRUE(editor.ServiceListEditor()->GetEditor(other)->StaffKey().isEmpty());
      return true;
    }));
    EXPECT_EQ(slip->StaffKey(), staff);
    ASSERT_EQ(slip->Services().Count(), 1);
    EXPECT_EQ(slip->Services()[0]->Key(), expected);
  }
}

TEST_F(SlipEditorTest, ANewStaffInTheGridResetsTheNomination) {
  auto slip = NewSlip();
  // A staff entry is the key, "=" and the nomination: "=1" is nominated and "=0" is not.
  AddItem(*slip, "カット", FCut, FSato + "=1");
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    TExGrid* grid = editor.ItemGrid();
    EXPECT_EQ(grid->Cells(sicNamed, 1), "1");
    // Writing the cell does not tell the editor, so the edit handler is called by hand, as it
    // would be after typing.
    grid->SetCells(sicStaff, 1, FSuzuki);
    grid->OnSetEditText(grid, sicStaff, 1, FSuzuki);
    EXPECT_EQ(editor.Draft().Items()[0]->StaffKeys().Strings(0), FSuzuki + "=0");
    // The nomination was for Sato and must not pass to Suzuki, so it falls back to 0.
    EXPECT_EQ(grid->Cells(sicNamed, 1), "0");
    // A count that is no number is one.
    grid->OnSetEditText(grid, sicCount, 1, "x");
    EXPECT_EQ(editor.Draft().Items()[0]->Count(), 1);
    return false;
  });
}

TEST_F(SlipEditorTest, NoMoreThanEightStaffPerLineAreOffered) {
  FApplicationSetting->WriteString("Slip", "MaxItemStaffCount", "12");
  auto slip = NewSlip();
  AddItem(*slip, "カット", FCut, FSato + "=0");
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    // The setting asks for 12 and is cut to the editor's limit of 8.
    EXPECT_EQ(editor.MaxItemStaffCount(), TSlipEditor::MaxStaffPerItem);
    EXPECT_EQ(editor.StaffGrid()->ColCount(), 2 + 2 * 8);
    // Two columns come first and then a pair per staff member, so the eighth begins at 2 + 2 * 7 =
    // 16.
    EXPECT_EQ(editor.StaffGrid()->Cells(16, 0), "担当者 8");
    EXPECT_EQ(editor.ItemGrid()->ColCount(), 8);
    return false;
  });
}

// The row of the staff member of AKey in the picker's list.
TEST_F(SlipEditorTest, ThePopupPickerWritesTheStaffOfTheClickedCell) {
  auto slip = NewSlip();
  AddItem(*slip, "カット", FCut, FSato + "=1");
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    EXPECT_EQ(editor.StaffSelectMode(), ssmPopup);
    TExGrid* grid = editor.ItemGrid();
    // In pop-up mode a click on the staff cell opens the picker, which then writes to that cell
    // and closes itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(sicStaff, 1).center());
    TSelectorWidget& picker = *editor.MasterSelector();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.windowType(), Qt::Popup);
    ClickPicker(picker, PickerRow(picker, "鈴木"));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(grid->Cells(sicStaff, 1), FSuzuki);
    EXPECT_EQ(editor.Draft().Items()[0]->StaffKeys().Strings(0), FSuzuki + "=0");
    return false;
  });
}

TEST_F(SlipEditorTest, TheDockedPickerFollowsTheEditorAndFillsRowAfterRow) {
  FLocalSetting->WriteInteger("SlipEditor", "StaffSelectMode", 2);
  auto slip = NewSlip();
  AddItem(*slip, "カット", FCut);
  AddItem(*slip, "ブロー", FCut);
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    TSelectorWidget& picker = *editor.MasterSelector();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.windowType(), Qt::Tool);
    EXPECT_EQ(picker.frameGeometry().top(), editor.frameGeometry().top());
    // Moved away, it comes back beside the editor when the editor moves.
    picker.move(0, 300);
    // The picker was put far off, so even a small move of the editor must bring it back beside it.
    // The events are handled before its position is read.
    editor.move(editor.pos() + QPoint(-10, 0));
    QApplication::processEvents();
    EXPECT_EQ(picker.frameGeometry().top(), editor.frameGeometry().top());
    EXPECT_GT(picker.x(), 0);
    editor.ItemGrid()->SetRow(1);
    // The picks go row by row and start again at the top: 佐藤 is written to row 1, the skip passes
    // row 2 without writing, and 鈴木 lands on row 1 again and replaces 佐藤. That is why the second
    // line has no staff.
    ClickPicker(picker, PickerRow(picker, "佐藤"));
    // "スキップ" moves on without writing.
    ClickPicker(picker, PickerRow(picker, "スキップ"));
    ClickPicker(picker, PickerRow(picker, "鈴木"));
    EXPECT_EQ(editor.Draft().Items()[0]->StaffKeys().Strings(0), FSuzuki + "=0");
    EXPECT_EQ(editor.Draft().Items()[1]->StaffKeys().Count(), 0);
    return false;
  });
  // The docked picker is a window of its own, so it has to be hidden when the editor closes.
  EXPECT_FALSE(editor.MasterSelector()->isVisible());
  // The loading steps leave their lines in the local log.
  EXPECT_FALSE(FLocalLog.Entries.filter("8|Load Staffs End : ").isEmpty());
  EXPECT_TRUE(FLocalLog.Entries.contains("8|RebuildFreeCustomers End"));
}

TEST_F(SlipEditorTest, ItemsMoveWithinTheListOnly) {
  auto slip = NewSlip();
  AddItem(*slip, "A", FCut);
  AddItem(*slip, "B", FCut);
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    // Rows count from 1 below the heading. Moving row 1 up or row 2 down would leave the list of
    // two, so both calls change nothing.
    editor.MoveItem(1, -1);
    editor.MoveItem(2, 1);
    EXPECT_EQ(editor.Draft().Items()[0]->Name(), "A");
    editor.MoveItem(1, 1);
    EXPECT_EQ(editor.Draft().Items()[0]->Name(), "B");
    EXPECT_EQ(editor.ItemGrid()->Cells(sicName, 2), "A");
    editor.ItemGrid()->SetRow(1);
    editor.ButtonDelItemClick();
    EXPECT_EQ(editor.Draft().Items().Count(), 1);
    // One line is left, and the grid keeps its heading and the empty row for adding: 1 + 1 + 1 =
    // 3.
    EXPECT_EQ(editor.ItemGrid()->RowCount(), 3);
    return false;
  });
  // The move and the deletion were made in the draft, and the run was not confirmed.
  EXPECT_EQ(slip->Items().Count(), 2);
}

// --- menus --------------------------------------------------------------------------

class SlipEditorMenuTest : public SlipEditorTest {
 protected:
  void SetUp() override {
    SlipEditorTest::SetUp();
    if (HasFatalFailure()) return;
    TMenuCategory category;
    category.SetName("カット");
    category.SetServiceKey(FCut);
    category.SetMenuKind(mkTech);
    FDb->SaveMaster(&category);
    FShampoo = AddMenu("シャンプー", category.Key(), 1000, 15);
    FBlow = AddMenu("ブロー", category.Key(), 2000, 30);
    FCutMenu = AddMenu("カット", category.Key(), 4000, 45);
    TSaleMenu course(mkCourse);
    course.SetName("カットコース");
    course.SetTaxType(ttExclude);
    course.SetUsages({muSale});
    course.SetPrice(TPrice(5000, 500, 5500));
    for (const QString& key : {FShampoo, FBlow}) {
      auto sub = FDb->LoadSaleMenu(key);
      // The course becomes the owner of the loaded sub menu, so the pointer is released to it.
      course.SubMenus().Add(sub.release());
    }
    FDb->SaveSaleMenu(&course);
  }
  QString AddMenu(const QString& AName, const QString& ACategory, int APrice, int AMinutes) {
    TSaleMenu menu(mkTech);
    menu.SetName(AName);
    menu.SetCategoryKey(ACategory);
    menu.SetServiceKey(FCut);
    menu.SetMinutes(AMinutes);
    menu.SetTaxType(ttExclude);
    menu.SetUsages({muSale});
    // Prices are given without tax and get 10% on top: 4000 becomes 400 tax and 4400 in total. The
    // integer division is exact for the prices used here.
    menu.SetPrice(TPrice(APrice, APrice / 10, APrice + APrice / 10));
    FDb->SaveSaleMenu(&menu);
    return menu.Key();
  }
  // Picks rows of the selector's grid by name, the course tab first when asked.
  void Pick(const QStringList& ANames, bool ACourseTab) {
    // Must be called before the click that opens the selector. The handler runs after this
    // function has returned, so it holds copies of the names and the flag, not references.
    FModals.Expect([=](QDialog&) {
      TMenuSelector& selector = GetMenuSelector();
      if (ACourseTab) selector.TabsMain()->setCurrentIndex(1);
      // The change of tab is worked off first, so that the cell positions used for the clicks
      // belong to the page shown.
      QApplication::processEvents();
      TExGrid* grid = selector.GridMenu();
      for (const QString& name : ANames)
        for (int row = 1; row < grid->RowCount(); ++row)
          if (grid->Cells(1, row) == name)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->CellRect(1, row).center());
      selector.ButtonOK()->click();
      return int(mrNone);
    });
  }

  QString FShampoo, FBlow, FCutMenu;
};

TEST_F(SlipEditorMenuTest, ACourseAddsItsSubMenusWithTheRowsStaff) {
  auto slip = NewSlip();
  TSlipEditor& editor = GetSlipEditor();
  EXPECT_TRUE(Run(editor, *slip, [&] {
    // The visit kind gets its staff before any menu is added, because new lines of that kind take
    // the member from this row.
    editor.ServiceListEditor()->GetEditor(FCut)->SetStaffKey(FSato);
    Pick({"カットコース"}, true);
    // The empty row's plus adds menus too.
    const int plusRow = editor.ItemGrid()->RowCount() - 1;
    editor.ItemGrid()->OnFixedClick(editor.ItemGrid(), sicImage, plusRow);
    // The course itself makes no line: its two sub menus do, and they are tied together by a
    // parent key.
    EXPECT_EQ(editor.Draft().Items().Count(), 2);
    EXPECT_EQ(editor.ItemGrid()->Cells(sicName, 1), "シャンプー");
    EXPECT_EQ(editor.ItemGrid()->Cells(sicStaff, 2), FSato);
    EXPECT_FALSE(editor.Draft().Items()[0]->ParentKey().isEmpty());
    Pick({"カット"}, false);
    // The second way to add menus, by the button. The pick has been queued just before, as for the
    // course.
    editor.ButtonAddItemClick();
    EXPECT_EQ(editor.Draft().Items().Count(), 3);
    // 15 + 30 + 45 minutes from 10:00, until paid.
    EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(11, 30));
    EXPECT_EQ(editor.LabelTaxInfo()->text(), "※メニューは税別です(税率 10%)");
    EXPECT_EQ(editor.DBoxDate()->text().trimmed(), "2024年4月1日(月)");
    test::SaveScreenshot(editor, "slip-editor-new.png");
    return true;
  }));
  ASSERT_EQ(slip->Items().Count(), 3);
  EXPECT_EQ(slip->Items()[2]->Name(), "カット");
  EXPECT_EQ(slip->Items()[2]->StaffKeys().Strings(0), FSato + "=0");
  EXPECT_EQ(slip->LeaveTime(), THMTime(11, 30));
}

// A new visit at 00:46 shows 00:46 ～ 01:46 (the minimum stay) before any menu, never an
// end before its start, and its menus' minutes once one is added; saved without menus it
// stores the stay it showed.
TEST_F(SlipEditorMenuTest, ANewVisitShowsASoundIntervalBeforeItsMenus) {
  FClock.Set(EncodeDateTime(2024, 4, 1, 0, 46, 0, 0));
  const auto newVisit = [&] {
    auto slip = NewSlip(ssNotVisit);
    // The visit takes the time of the fixed clock, 00:46.
    slip->SetVisitTime(THMTime(Now()));
    return slip;
  };
  TSlipEditor& editor = GetSlipEditor();
  auto slip = newVisit();
  Run(editor, *slip, [&] {
    EXPECT_EQ(editor.DBoxVisitTime()->time(), QTime(0, 46));
    EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(1, 46));
    editor.ServiceListEditor()->GetEditor(FCut)->SetStaffKey(FSato);
    Pick({"カット"}, false);
    editor.ButtonAddItemClick();
    // The menu's 45 minutes replace the minimum stay: 00:46 becomes 01:31 and not 01:46.
    EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(1, 31));
    return false;
  });
  auto bare = newVisit();
  EXPECT_TRUE(Run(editor, *bare, [&] {
    EXPECT_EQ(editor.DBoxLeaveTime()->time(), QTime(1, 46));
    return true;
  }));
  // The slip came in as not yet visited, and OK has moved it on to visited.
  EXPECT_EQ(bare->Status(), ssVisited);
  EXPECT_EQ(bare->VisitTime(), THMTime(0, 46));
  EXPECT_EQ(bare->LeaveTime(), THMTime(1, 46));
  // The paid and finish times follow the leave time, as they do for any slip saved with one.
  EXPECT_EQ(bare->PaidTime(), THMTime(1, 46));
  EXPECT_EQ(bare->FinishTime(), THMTime(1, 46));
}

TEST_F(SlipEditorMenuTest, TheLastVisitsMenusComeWithTheirAmountsWhenAsked) {
  auto last = NewSlip(ssPaid);
  AddService(*last, FCut, FSato);
  TSlipItem* cut = AddItem(*last, "カット", FCut, FSato + "=0");
  // The line is tied to the stored menu but differs from it in price and count, 3500 and 2 against
  // 4000 and 1, so the test can tell which values were taken over.
  cut->SetKey(FCutMenu);
  cut->SetPrice(TPrice(3500, 350, 3850));
  cut->SetCount(2);
  // No menu is stored under this key, as if it had been withdrawn since the last visit.
  AddItem(*last, "廃止メニュー", FCut, FSato + "=0")->SetKey("MENU_12_999");
  last->Calc();
  FDb->SaveSlip(*last, true);
  FApplicationSetting->WriteString("Slip", "ApplyLastMenus", "2");

  auto slip = NewSlip();
  // A line already on the slip makes the editor ask before it replaces the lines.
  AddItem(*slip, "ブロー", FCut);
  TSlipEditor& editor = GetSlipEditor();
  Run(editor, *slip, [&] {
    // Just the key of the last slip is set, so its lines have to come from the stored slip.
    editor.LastSlip().SetKey(last->Key());
    FBoxes.Expect(mrYes);
    editor.ApplyLastMenus();
    EXPECT_EQ(FBoxes.Boxes().back().Text,
              "前回来店時のメニューを読み込みます。\r\n現在追加されているメニューが有る場合は削除"
              "されます。\r\n\r\nよろしいですか？");
    // The menu that is gone is left out.
    EXPECT_EQ(editor.Draft().Items().Count(), 1);
    const TSlipItem* item = editor.Draft().Items()[0];
    EXPECT_EQ(item->Name(), "カット");
    // With the value 2 the old price and count are kept, although the menu costs 4000 today.
    EXPECT_EQ(item->Price().WithoutTax, 3500);
    EXPECT_EQ(item->Count(), 2);
    return false;
  });
  // Value 1: the menus at today's prices, no question on an empty slip.
  FApplicationSetting->WriteString("Slip", "ApplyLastMenus", "1");
  auto empty = NewSlip();
  Run(editor, *empty, [&] {
    editor.LastSlip().SetKey(last->Key());
    editor.ApplyLastMenus();
    EXPECT_EQ(editor.Draft().Items()[0]->Price().WithoutTax, 4000);
    EXPECT_EQ(editor.Draft().Items()[0]->Count(), 1);
    return false;
  });
}

}  // namespace
}  // namespace pelok
