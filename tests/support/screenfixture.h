#pragma once
// The fixture of screen, dialog and widget tests. Before each test: the company tables, the
// account and the database object of the storage fixture; the icons the build painted
// beside the test program; boxes and modal runs played from a script (one nobody expected
// fails the test); a router without a pending box that writes into recording logs; a
// pinned clock; and one context over the test's database, account, settings and logs,
// handed to the dialog holder and the widget manager. After each test all of it is undone:
// the dialogs and widgets are freed and the holder, the manager, the router, the resources
// and the clock are as they were.
//
// A screen, dialog or widget under test gets the context the way the program hands it (the
// main window, the holder, the manager); Prepare does the same for one made directly.

#include <QFont>
#include <QTemporaryDir>
#include <memory>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/datetime.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uicontext.h"
#include "ui/toolkit/widgets.h"

class QAbstractButton;
class QMenu;
class QWidget;

namespace pelok {
class TBaseChildForm;
}

namespace pelok::test {

// Saves a picture of AWidget as AName (a .png name) into the folder PELOK_SCREENSHOTS names,
// for a person to look at; without that variable it does nothing. Run the test under Xvfb
// with QT_QPA_PLATFORM=xcb to see the fonts and the look of the desktop.
void SaveScreenshot(QWidget& AWidget, const QString& AName);

// Picks from the pop-up menu AMenu of AButton as a user does: a click on the button, then on
// the entry whose caption is AText with its accelerator ("駅前店(&2)"); a failure names the
// entries there are.
void ClickMenuEntry(QAbstractButton& AButton, QMenu& AMenu, const QString& AText);

// The font sizes a screen's layout is checked at: the standard one and the largest a
// workstation is set to.
constexpr int kStandardFontSize = 10;
constexpr int kLargestFontSize = 14;
constexpr int kCheckedFontSizes[] = {kStandardFontSize, kLargestFontSize};

// The workstation's look at the font size AFontSize ([UI] DefaultFontSize, the program's
// font included) while it lives; the standard look again at its end.
class TFontSizeScope {
 public:
  explicit TFontSizeScope(int AFontSize);
  ~TFontSizeScope();
  TFontSizeScope(const TFontSizeScope&) = delete;
  TFontSizeScope& operator=(const TFontSizeScope&) = delete;

 private:
  QFont FFont;
};

class TScreenTest : public TStorageTest {
 public:
  // The moment the clock shows unless a test sets another.
  static TDateTime PinnedNow() { return EncodeDateTime(2024, 4, 1, 10, 0, 0, 0); }

 protected:
  void SetUp() override;
  void TearDown() override;

  const TUIContext& Context() const { return FContext; }
  // Prints AForm through the printer layer, its print dialog answered with OK, to the PDF
  // file AFileName; the size of the file written (0 when there is none).
  qint64 PrintToPdf(TBaseChildForm& AForm, const QString& AFileName);
  // Hands AObject the context and initialises it, as its creator in the program does.
  template <class T>
  T& Prepare(T& AObject) {
    AObject.SetContext(&FContext);
    AObject.Initialize();
    return AObject;
  }

  TScriptedMessageBoxes FBoxes;
  TScriptedModalRunner FModals;
  TPinnedClock FClock{PinnedNow()};
  TRecordingLog FLocalLog;
  TRecordingLog FApplicationLog;
  // The workstation's settings file lives here.
  QTemporaryDir FFolder;
  std::unique_ptr<TLocalSetting> FLocalSetting;
  std::unique_ptr<TApplicationSetting> FApplicationSetting;
  // Dialogs registered by a test; the instances are the dialog holder's.
  TDialogRegistry FDialogs;

 private:
  std::unique_ptr<TResourceModule> FResources;
  TUIContext FContext;
};

}  // namespace pelok::test
