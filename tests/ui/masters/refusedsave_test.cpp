// The editors of the master screens store at OK: a save the database refuses leaves the
// editor open with what was typed, and OK once saves pass stores it and closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "lib/companies.h"
#include "lib/shops.h"
#include "tests/support/refusinggate.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/dealerlistform.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/shoplistform.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {
namespace {

class RefusedSaveTest : public test::TScreenTest {
 protected:
  // Prepared, shown and filled as the program opens a screen.
  template <class T>
  std::unique_ptr<T> Open(const std::function<void(T&)>& ABefore = nullptr) {
    auto form = std::make_unique<T>();
    Prepare(*form);
    if (ABefore) ABefore(*form);
    form->resize(900, 500);
    form->show();
    form->RefreshDisplay();
    return form;
  }
};

TEST_F(RefusedSaveTest, ARefusedSaveKeepsTheEditorOpenWithWhatWasTyped) {
  TShop shop;
  shop.SetID(1);
  shop.SetKey("12_1");
  shop.SetName("A店");
  // An office asks for no visit kinds.
  shop.SetKind(skOffice);
  FDb->SaveShop(&shop);
  struct TCase {
    const char* Name;
    // Runs the screen's action that opens the editor.
    std::function<void()> Run;
    // The line edit typed into, and the query of what was stored.
    const char* Field;
    QString Typed;
    QString Stored;
  };
  const TCase cases[] = {
      {"a new dealer",
       [&] {
         Open<TDealerListForm>([](auto& A) { A.SetDealerKind(dkSupplier); })->ActionAddExecute();
       },
       "EBoxName", "株式会社アオバ", "SELECT GROUP_CONCAT(name) FROM dealer"},
      {"a new master item",
       [&] {
         TMasterListForm form;
         Prepare(form);
         form.show();
         form.SetImageName("star");
         form.SetMasterType("REASON");
         form.ActionAddExecute();
       },
       "EBoxName", "広告", "SELECT GROUP_CONCAT(name) FROM master WHERE name='広告'"},
      {"a changed shop",
       [&] {
         auto form = Open<TShopListForm>();
         form->GridShop()->SetRow(1);
         form->ActionEditExecute();
       },
       "EBoxName", "駅前店", "SELECT GROUP_CONCAT(name) FROM shop"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TRefusingGate gate;
    FBoxes.Expect(mrOk);
    bool openAfterRefusal = false;
    bool closedAfterSave = false;
    QString kept;
    FModals.Expect([&](QDialog& ADialog) {
      auto& dialog = static_cast<TBaseDialog&>(ADialog);
      auto* field = dialog.findChild<QLineEdit*>(c.Field);
      if (!field) {
        ADD_FAILURE() << "no field " << c.Field;
        return int(mrCancel);
      }
      field->setText(c.Typed);
      dialog.ButtonOK()->click();
      QApplication::processEvents();
      openAfterRefusal = dialog.isVisible();
      kept = field->text();
      gate.SetRefuse(false);
      dialog.ButtonOK()->click();
      QApplication::processEvents();
      closedAfterSave = !dialog.isVisible();
      return int(mrNone);
    });
    const size_t boxes = FBoxes.Boxes().size();
    c.Run();
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, test::TRefusingGate::Message());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(kept, c.Typed);
    EXPECT_TRUE(closedAfterSave);
    EXPECT_EQ(Str(c.Stored), c.Typed);
  }
}

}  // namespace
}  // namespace pelok
