#pragma once
// The shell fixture on the main program's own registrations, as pelok makes them at its
// start. Header-only, for the tests of tests/programs.

#include <QString>

#include "lib/shops.h"
#include "programs/pelok/registrations.h"
#include "tests/support/shellfixture.h"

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
};

}  // namespace pelok::test
