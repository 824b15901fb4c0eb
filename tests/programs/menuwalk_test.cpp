#include <gtest/gtest.h>

#include <QApplication>

#include "databases/firstcompany.h"
#include "lib/shops.h"
#include "programs/pelok/registrations.h"
#include "tests/support/shellfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/expanels.h"
#include "ui/masters/masterlistform.h"
#include "ui/shell/datamenuform.h"

namespace pelok {
namespace {

class MenuWalkTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    for (TFeatureRegistration registration : PelokRegistrations())
      registration(FScreens, GetWidgetManager(), FDialogs);
    SeedDefaultMasters(*FDb);
    TShop shop;
    shop.SetID(3);
    shop.SetKey(QStringLiteral("12_3"));
    shop.SetName(QStringLiteral("サロン桜"));
    shop.SetKind(skBeauty);
    FDb->SaveShop(&shop);
  }
  TMenuButton* Button(TDataMenuForm& AMenu, const QString& ACommand) {
    return AMenu.FindButton(ACommand);
  }
};

TEST_F(MenuWalkTest, Scratch) {
  MainForm().InitUI();
  MainForm().resize(1366, 768);
  MainForm().show();
  QApplication::processEvents();
  auto* menu = OpenScreen<TDataMenuForm>("TMasterMenuForm");
  ASSERT_TRUE(menu);
  QApplication::processEvents();
  for (const char* command : {"JOB", "REASON", "CATEGORY", "HOBBY", "JOB"}) {
    MainForm().ShowChildForm("TMasterMenuForm");
    QApplication::processEvents();
    TMenuButton* button = Button(*menu, command);
    ASSERT_TRUE(button) << command;
    button->click();
    QApplication::processEvents();
    auto* list = dynamic_cast<TMasterListForm*>(MainForm().ActiveChildForm());
    ASSERT_TRUE(list) << command;
    std::cerr << command << " rows " << list->MasterList().Count() << " grid "
              << list->Grid()->RowCount() << " visible " << list->Grid()->isVisible() << " "
              << list->Grid()->Cells(1, 1).toStdString() << "\n";
  }
}

}  // namespace
}  // namespace pelok
