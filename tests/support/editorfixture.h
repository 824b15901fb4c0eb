#pragma once
// The fixture of a record editor's tests (shop, staff, dealer, menu, workshop): the dialog's
// modal run is played by an action of the test, its controls are found by their names, and OK
// is pressed expecting a refusal that keeps the dialog open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/screenfixture.h"

namespace pelok::test {

template <class TEditor>
class TEditorTest : public TScreenTest {
 protected:
  // Runs AEditor (its record already set) as its caller does, AAction playing the user's part
  // and giving the modal result; what the editor's Execute returned.
  bool ExecuteEditor(TEditor& AEditor, bool AReadOnly, std::function<int(TEditor&)> AAction) {
    AEditor.SetReadOnly(AReadOnly);
    FModals.Expect([&](QDialog&) { return AAction(AEditor); });
    return AEditor.Execute();
  }
  // The child AName of AParent. A missing one ends the case with an exception, which fails
  // that case alone: returning nullptr crashed the whole suite at the caller's dereference.
  template <class W>
  static W* Find(QWidget& AParent, const char* AName) {
    W* widget = AParent.findChild<W*>(QString::fromLatin1(AName));
    if (!widget) throw std::runtime_error(std::string("no widget named ") + AName);
    return widget;
  }
  // Presses OK expecting it to fail with AText; the dialog stays open.
  void ExpectRefused(TEditor& AEditor, const QString& AText) {
    const size_t before = FBoxes.Boxes().size();
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible()) << AText.toStdString();
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1) << AText.toStdString();
    EXPECT_EQ(FBoxes.Boxes().back().Text, AText);
  }
  // Picks the entry AIndex of ACombo as a user does.
  static void Choose(QComboBox* ACombo, int AIndex) {
    ACombo->setCurrentIndex(AIndex);
    emit ACombo->activated(AIndex);
  }
};

}  // namespace pelok::test
