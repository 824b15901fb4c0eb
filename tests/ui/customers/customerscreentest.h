#pragma once
// The fixture of the customer screens opened through the main window: shop 12_3 stored, the
// folder's screens and dialogs registered (the dialogs in the program's registry, which the
// screens ask), the main window shown, as the program has it.

#include "tests/support/shellfixture.h"
#include "ui/common/directmailediting.h"
#include "ui/customers/customerregistration.h"

namespace pelok::test {

class TCustomerScreenTest : public TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,shortName,sortIndex,kind,visible,"
        "deleted,updateTime) "
        "VALUES (12,3,'12_3','本店','本',1,1,1,0,NOW())");
    RegisterCustomerScreens(FScreens, GetWidgetManager(), DialogRegistry());
    // A screen sets itself up when it is shown.
    MainForm().resize(1200, 760);
    MainForm().show();
  }
  void TearDown() override {
    DialogRegistry().Unregister(DirectMailEditorClassName());
    TShellTest::TearDown();
  }
};

}  // namespace pelok::test
