#pragma once
// The screen fixture with a main window over registries of the test's own: screens open by
// class name through ShowChildForm, as in the program, and find the fixture's context.
// Header-only, for the test folders that link the shell (the shell's and the feature
// folders').

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "lib/object.h"
#include "lib/textcompare.h"
#include "tests/support/screenfixture.h"
#include "ui/shell/mainform.h"
#include "ui/shell/screenregistry.h"
#include "ui/toolkit/widgets.h"

namespace pelok::test {

class TShellTest : public TScreenTest {
 protected:
  void TearDown() override {
    FMainForm.reset();
    TScreenTest::TearDown();
  }

  // The window, made at first use with the fixture's screens and context.
  TMainForm& MainForm() {
    if (!FMainForm) {
      FMainForm = std::make_unique<TMainForm>(nullptr, &FScreens);
      FMainForm->SetContext(&Context());
    }
    return *FMainForm;
  }
  // Opens the screen registered as AClassName; a test failure when it is not a T.
  template <class T = TBaseChildForm>
  T* OpenScreen(const QString& AClassName) {
    auto* form = dynamic_cast<T*>(MainForm().ShowChildForm(AClassName));
    EXPECT_NE(form, nullptr) << AClassName.toStdString();
    return form;
  }

  // Runs a feature folder's registration into the fixture's registries, then opens every
  // screen, widget and dialog it registered, so one that cannot be made, cannot start on
  // the context or names a class it does not make fails here.
  void ExpectRegisteredClassesOpen(TFeatureRegistration ARegistration) {
    ARegistration(FScreens, GetWidgetManager(), FDialogs);
    for (const QString& name : FScreens.ClassNames()) {
      SCOPED_TRACE(name.toStdString());
      TBaseChildForm* form = OpenScreen(name);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(AsciiLower(form->ClassName()), AsciiLower(name));
      EXPECT_EQ(&form->Context(), &Context());
    }
    for (const QString& caption : GetWidgetManager().Catalogs().keys()) {
      SCOPED_TRACE(caption.toStdString());
      TCustomWidget* widget = GetWidgetManager().Add(caption);
      ASSERT_NE(widget, nullptr);
      EXPECT_EQ(&widget->Context(), &Context());
    }
    for (const QString& name : FDialogs.ClassNames()) {
      SCOPED_TRACE(name.toStdString());
      TBaseDialog& dialog = FDialogs.Dialog(name);
      EXPECT_EQ(AsciiLower(ClassNameOf(typeid(dialog))), AsciiLower(name));
      EXPECT_EQ(&dialog.Context(), &Context());
    }
  }

  // Closes the window and its screens; the next MainForm makes them anew.
  void TearDownWindow() { FMainForm.reset(); }

  TScreenRegistry FScreens;

 private:
  std::unique_ptr<TMainForm> FMainForm;
};

}  // namespace pelok::test
