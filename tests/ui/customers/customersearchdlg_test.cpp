/*
 * Runs the customer search dialog modally on a search option and checks both sides: how the
 * option's values appear in the controls, and what the option holds once the dialog is accepted.
 * Each test prepares FOption, hands Run a function that works the controls while the dialog is up,
 * and then inspects FOption. As an accepted result is copied back into FOption, a second run in
 * the same test starts from the first one's outcome. Expected dates rest on a current day pinned
 * at 1 April 2024.
 */
#include "ui/customers/customersearchdlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "lib/masterfactory.h"
#include "lib/masteritems.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class CustomerSearchDlgTest : public test::TScreenTest {
 protected:
  // Runs the dialog on FOption; AAction drives it and returns the modal result (mrNone:
  // the dialog's own).
  bool Run(std::function<int(TCustomerSearchDlg&)> AAction) {
    TCustomerSearchDlg& dialog = GetCustomerSearchDlg();
    dialog.SetSearchOption(FOption);
    // Queued before Execute, which calls it while the dialog is open. Capturing by reference works
    // because Execute returns before these locals go away.
    FModals.Expect([&](QDialog&) { return AAction(dialog); });
    const bool ok = dialog.Execute();
    // Copied back only on acceptance, so a cancelled run leaves FOption as it was and the next run
    // starts from the same values.
    if (ok) FOption.Assign(&dialog.SearchOption());
    return ok;
  }
  QString Master(const QString& AType, const QString& AName, const QString& AValue = {}) {
    auto item = CreateMasterItem(AType);
    item->SetName(AName);
    item->SetValue(AValue);
    // The key is read after saving, so callers get the key under which the item was stored.
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  static int Ok(TCustomerSearchDlg& ADialog) {
    // Clicking the real button takes the dialog's own checks along. Returning mrNone then leaves
    // the result to the dialog, so a refused input is not mistaken for an accepted one.
    ADialog.ButtonOK()->click();
    return int(mrNone);
  }

  TCustomerSearchOption FOption;
};

TEST_F(CustomerSearchDlgTest, ANewOptionOpensWithTheDefaultVisitPeriodAndEmptySummary) {
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), "顧客検索");
    EXPECT_TRUE(ADialog.RadioVisitNormal()->isChecked());
    // The default period reaches three months back from the pinned day.
    EXPECT_EQ(ADialog.DBoxVisitStart()->date(), QDate(2024, 1, 1));
    EXPECT_EQ(ADialog.DBoxVisitEnd()->date(), QDate(2024, 4, 1));
    EXPECT_TRUE(ADialog.CBoxVisitNew()->isChecked());
    EXPECT_TRUE(ADialog.CBoxVisitReturn()->isChecked());
    EXPECT_TRUE(ADialog.CBoxVisitFixed()->isChecked());
    EXPECT_FALSE(ADialog.CBoxVisitFree()->isChecked());
    EXPECT_TRUE(ADialog.CBoxVisitTech()->isChecked());
    EXPECT_TRUE(ADialog.CBoxVisitItem()->isChecked());
    EXPECT_EQ(ADialog.ComboMenuType()->currentText(), "全てのメニュー");
    EXPECT_FALSE(ADialog.ButtonAddMenu()->isEnabled());
    // A new option's limits are shown as empty boxes, not as "0".
    for (QLineEdit* edit : {ADialog.EBoxCountMin(), ADialog.EBoxCountMax(), ADialog.EBoxSalesMin(),
                            ADialog.EBoxSalesMax()})
      EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(ADialog.GroupSummary()->isEnabled());
    EXPECT_EQ(ADialog.ComboBirthMonth()->currentText(), "5月");
    // 最終来店日 ticks 技術, clears 店販 and shows every shop; 来店期間 brings both back.
    ADialog.RadioVisitLast()->click();
    EXPECT_TRUE(ADialog.CBoxVisitTech()->isChecked());
    EXPECT_FALSE(ADialog.CBoxVisitItem()->isChecked());
    EXPECT_EQ(ADialog.ComboVisitShop()->currentText(), "全店舗");
    ADialog.RadioVisitNormal()->click();
    EXPECT_TRUE(ADialog.CBoxVisitItem()->isChecked());
    // The period menu: 1年 back from the pinned day, and a past year whole.
    ADialog.ApplyVisitPeriod(12);
    EXPECT_EQ(ADialog.DBoxVisitStart()->date(), QDate(2023, 4, 1));
    EXPECT_EQ(ADialog.DBoxVisitEnd()->date(), QDate(2024, 4, 1));
    // The argument has two meanings: 12 above counted months back from the pinned day, whereas
    // 2022 is taken as a calendar year and gives 1 January to 31 December.
    ADialog.ApplyVisitPeriod(2022);
    EXPECT_EQ(ADialog.DBoxVisitStart()->date(), QDate(2022, 1, 1));
    EXPECT_EQ(ADialog.DBoxVisitEnd()->date(), QDate(2022, 12, 31));
    test::SaveScreenshot(ADialog, "customer-search-dialog.png");
    return Ok(ADialog);
  }));
  // The option receives the period chosen last, and 来店期間 is the visit condition still selected
  // when OK is clicked.
  EXPECT_EQ(FOption.Visit().SearchType(), vstTerm);
  EXPECT_EQ(FOption.Visit().StartDate(), EncodeDate(2022, 1, 1));
}

TEST_F(CustomerSearchDlgTest, AReservationStoresNoSummaryLimitsAndNoVisitKeepsTheOptionsValues) {
  // Limits are set beforehand so that the zeros after the run prove that choosing a reservation
  // cleared them.
  FOption.Summary().CountMin = 2;
  FOption.Summary().SalesMax = 9000;
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    EXPECT_EQ(ADialog.EBoxCountMin()->text(), "2");
    ADialog.RadioReserve()->click();
    EXPECT_FALSE(ADialog.GroupSummary()->isEnabled());
    return Ok(ADialog);
  }));
  EXPECT_EQ(FOption.Visit().SearchType(), vstReserve);
  const TSummarySearchParam& summary = FOption.Summary();
  EXPECT_EQ(summary.CountMin + summary.CountMax + summary.SalesMin + summary.SalesMax, 0);

  // FOption still carries the reservation from the first run; only these two values are new.
  FOption.Summary().CountMax = 5;
  FOption.Visit().SetStartDate(EncodeDate(2020, 1, 1));
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    ADialog.RadioVisitDisabled()->click();
    EXPECT_FALSE(ADialog.GroupVisit()->isEnabled());
    // The summary counts only with a visit condition, so it is off as well.
    EXPECT_FALSE(ADialog.GroupSummary()->isEnabled());
    EXPECT_EQ(ADialog.ComboTermType()->currentText(), "全期間の");
    // The date box is changed although its group is disabled. Without a visit condition the dialog
    // must not write it back, so the option keeps 2020, and the count limit of 5 survives as well.
    ADialog.DBoxVisitStart()->setDate(QDate(2023, 3, 3));
    return Ok(ADialog);
  }));
  EXPECT_EQ(FOption.Visit().SearchType(), vstNone);
  EXPECT_EQ(FOption.Visit().StartDate(), EncodeDate(2020, 1, 1));
  EXPECT_EQ(FOption.Summary().CountMax, 5);
}

TEST_F(CustomerSearchDlgTest, AggregateCategoriesAddTheirBitsAndAKeyWithoutMasterDeletesItself) {
  // The values 1, 4 and 16 are separate bits, so the three categories add up to 21 without
  // overlapping.
  const QString a = Master("AGGREGATE", "カット", "1");
  const QString b = Master("AGGREGATE", "カラー", "4");
  const QString c = Master("AGGREGATE", "パーマ", "16");
  FOption.Visit().SetMenuType(smtAggregate);
  for (const QString& key : {a, b, c}) FOption.Visit().AggregateKeys().Add(key);
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    EXPECT_EQ(ADialog.LBoxMenu()->count(), 3);
    return Ok(ADialog);
  }));
  EXPECT_EQ(FOption.Visit().Aggregates(), 21);

  const QString cut = Master("CATEGORY", "カット");
  const QString color = Master("CATEGORY", "カラー");
  FOption.Visit().SetMenuType(smtCategory);
  // The middle key has no master behind it. The list must still show it, using the key itself as
  // its text, so that the user can remove it.
  for (const QString& key : {cut, QString("CATEGORY_12_99"), color})
    FOption.Visit().CategoryKeys().Add(key);
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    QListWidget* list = ADialog.LBoxMenu();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "カット");
    EXPECT_EQ(list->item(1)->text(), "CATEGORY_12_99");
    // Deleting row 1 must drop exactly that key: カラー moves up to row 1, and the stored keys keep
    // their order.
    list->setCurrentRow(1);
    ADialog.ButtonDelMenu()->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "カラー");
    return Ok(ADialog);
  }));
  EXPECT_EQ(FOption.Visit().CategoryKeys().CommaText(), cut + "," + color);
  // The aggregate keys were added for the first run, but with the menu type now smtCategory their
  // sum of 21 must be gone.
  EXPECT_EQ(FOption.Visit().Aggregates(), 0);
}

TEST_F(CustomerSearchDlgTest, TheChecksRefuseWithOneMessageAndKeepTheDialogOpen) {
  // Each case makes one change to the default input, so the message can only come from the check
  // for that change.
  struct TCase {
    std::function<void(TCustomerSearchDlg&)> Change;
    const char* Message;
  };
  // The period case works because 1 May lies after the default end of 1 April. The customer kinds
  // need only three boxes cleared, as the fourth, フリー's CBoxVisitFree, is off by default. In the
  // last case a category is asked for while the list is empty.
  const TCase cases[] = {
      {[](TCustomerSearchDlg& D) {
         D.ComboAgeType()->setCurrentIndex(astRange);
         D.EBoxStartAge()->setText("30");
         D.EBoxEndAge()->setText("20");
       },
       "年齢の指定が不正です"},
      {[](TCustomerSearchDlg& D) { D.DBoxVisitStart()->setDate(QDate(2024, 5, 1)); },
       "来店期間の指定が不正です"},
      {[](TCustomerSearchDlg& D) {
         for (QCheckBox* box : {D.CBoxVisitNew(), D.CBoxVisitReturn(), D.CBoxVisitFixed()})
           box->setChecked(false);
       },
       "顧客の種別が選択されていません"},
      {[](TCustomerSearchDlg& D) {
         D.CBoxVisitTech()->setChecked(false);
         D.CBoxVisitItem()->setChecked(false);
       },
       "技術・店販どちらも選択されていません"},
      {[](TCustomerSearchDlg& D) { D.ComboMenuType()->setCurrentIndex(smtCategory); },
       "メニューまたはカテゴリが選択されていません"},
  };
  for (const TCase& c : cases) {
    FBoxes.Expect(mrOk);
    EXPECT_FALSE(Run([&](TCustomerSearchDlg& ADialog) {
      c.Change(ADialog);
      ADialog.ButtonOK()->click();
      // Lets queued events run first, so that a close which was merely delayed would show up in
      // the visibility check.
      QApplication::processEvents();
      EXPECT_TRUE(ADialog.isVisible());
      // The refused dialog stays open, so the test ends it by cancelling. Run then returns false
      // and FOption is unchanged for the next case.
      return int(mrCancel);
    }));
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text, QString::fromUtf8(c.Message));
  }
  // A single age is a range of one year.
  ASSERT_TRUE(Run([](TCustomerSearchDlg& ADialog) {
    ADialog.ComboAgeType()->setCurrentIndex(astRange);
    ADialog.EBoxStartAge()->setText("20");
    ADialog.EBoxEndAge()->setText("20");
    return Ok(ADialog);
  }));
  // Equal ages pass, while 30 to 20 was refused above: the start may reach the end but not exceed
  // it.
  EXPECT_EQ(FOption.Age().StartAge, 20);
  EXPECT_EQ(FOption.Age().EndAge, 20);
}

}  // namespace
}  // namespace pelok
