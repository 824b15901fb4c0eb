#pragma once
// The shell fixture on the main program's own registrations, as pelok makes them at its
// start. Header-only, for the tests of tests/programs.

#include <QApplication>
#include <QString>
#include <memory>

#include "databases/firstcompany.h"
#include "lib/shops.h"
#include "programs/pelok/registrations.h"
#include "tests/support/shellfixture.h"
#include "ui/shell/mainform.h"

namespace pelok::test {

class TProgramShellTest : public TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    for (TFeatureRegistration registration : PelokRegistrations())
      registration(FScreens, GetWidgetManager(), FDialogs);
  }

  // Saves the workstation's shop (3, key "12_3") as the head office named AName, so that the
  // menus show their office-only buttons too.
  void SaveHeadOffice(const QString& AName) {
    TShop shop;
    shop.SetID(3);
    shop.SetKey(QStringLiteral("12_3"));
    shop.SetName(AName);
    shop.SetKind(skOffice);
    FDb->SaveShop(&shop);
  }

  // A salon with the default masters whose workstation is the head office "サロン桜", every
  // box answered with OK.
  void PrepareSalon() {
    SeedDefaultMasters(*FDb);
    SaveHeadOffice(QStringLiteral("サロン桜"));
    FBoxes.AcceptAll();
  }

  // A main window of its own, AWidth x AHeight and shown.
  std::unique_ptr<TMainForm> NewMainForm(int AWidth, int AHeight) {
    auto main = std::make_unique<TMainForm>(nullptr, &FScreens);
    main->SetContext(&Context());
    main->InitUI();
    main->setWindowState(Qt::WindowNoState);
    main->resize(AWidth, AHeight);
    main->show();
    QApplication::processEvents();
    return main;
  }
};

}  // namespace pelok::test
