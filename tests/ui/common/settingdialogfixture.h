#pragma once
// The fixture of the settings dialog's tests: the dialog, its controls by object name and
// one run of it.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <functional>

#include "tests/support/screenfixture.h"
#include "ui/common/settingdialog.h"

namespace pelok::test {

class TSettingDialogTest : public TScreenTest {
 protected:
  TSettingDialog& Dialog() { return GetSettingDialog(); }
  template <class T>
  T* Find(const char* AName) {
    T* control = Dialog().findChild<T*>(QString::fromLatin1(AName));
    EXPECT_NE(control, nullptr) << AName;
    return control;
  }
  // One run of the dialog with the caller's parameter AParam: AEdit changes the controls,
  // then OK (or Cancel) is pressed.
  bool Run(TSettingSections ASections, const std::function<void()>& AEdit, bool AOk = true,
           const QString& AParam = QString()) {
    FModals.Expect([=, this](QDialog&) {
      if (AEdit) AEdit();
      (AOk ? Dialog().ButtonOK() : Dialog().ButtonCancel())->click();
      return int(mrNone);
    });
    return Dialog().Execute(ASections, AParam);
  }
};

}  // namespace pelok::test
