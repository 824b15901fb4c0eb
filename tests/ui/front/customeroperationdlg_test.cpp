/*
 * Runs the customer operation dialog four times on one dialog object and checks that a clicked
 * button, or closing the window, comes back as the matching result. The customer card double goes
 * into the widget manager before the dialog is fetched, and the dialog's viewer must then exist.
 * Each round queues a modal handler first; ExecuteOperation then opens the dialog, and the handler
 * inspects it and makes the choice.
 */
#include "ui/front/customeroperationdlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>

#include "tests/support/customercarddouble.h"
#include "tests/ui/front/frontscreenfixture.h"

namespace pelok {
namespace {

using CustomerOperationDlgTest = test::TFrontScreenTest;

TEST_F(CustomerOperationDlgTest, OffersVisitAndEditBesideCancelAndReportsTheChoice) {
  GetWidgetManager().AddCatalog<test::TCustomerCardDouble>(CustomerCardCaption());
  TCustomerOperationDlg& dialog = GetCustomerOperationDlg();
  ASSERT_NE(dialog.Viewer(), nullptr);
  EXPECT_FALSE(dialog.Viewer()->EnabledToolButton());
  EXPECT_TRUE(dialog.Viewer()->IgnoreMessage());
  dialog.SetCustomerKey(FCustomer);
  EXPECT_EQ(dialog.Viewer()->CustomerKey(), FCustomer);

  struct TChoiceCase {
    const char* Button;  // empty: the window is closed
    TCustomerSelectResult Result;
  };
  for (const TChoiceCase& c :
       {TChoiceCase{"来店", csrVisit}, TChoiceCase{"編集", csrEdit},
        TChoiceCase{"キャンセル", csrCanceled}, TChoiceCase{"", csrCanceled}}) {
    SCOPED_TRACE(c.Button);
    FModals.Expect([&](QDialog& ADialog) {
      EXPECT_EQ(ADialog.windowTitle(), "顧客の操作");
      EXPECT_FALSE(dialog.ButtonOK()->isVisibleTo(&ADialog));
      // From left to right: 来店, 編集, キャンセル, and no second pair after a rerun.
      std::vector<QPushButton*> shown;
      for (QPushButton* button : ADialog.findChildren<QPushButton*>())
        if (button->isVisibleTo(&ADialog)) shown.push_back(button);
      // findChildren promises no screen order, so the buttons are sorted by x position. Mapping to
      // the dialog makes buttons with different parents comparable.
      std::sort(shown.begin(), shown.end(), [&](QPushButton* A, QPushButton* B) {
        return A->mapTo(&ADialog, QPoint()).x() < B->mapTo(&ADialog, QPoint()).x();
      });
      QStringList captions;
      for (QPushButton* button : shown) captions << button->text();
      // The three rightmost captions are compared, so a further visible button to their left would
      // not fail this line.
      EXPECT_EQ(captions.mid(captions.size() - 3), QStringList({"来店", "編集", "キャンセル"}));
      EXPECT_EQ(dialog.AdditionalButtons().size(), 2u);
      // Rejected without a click stands for closing the window and must come back as csrCanceled.
      if (*c.Button == 0) return int(QDialog::Rejected);
      for (QPushButton* button : shown)
        if (button->text() == QString::fromUtf8(c.Button)) button->click();
      return ADialog.result();
    });
    EXPECT_EQ(dialog.ExecuteOperation(), c.Result);
  }
}

}  // namespace
}  // namespace pelok
