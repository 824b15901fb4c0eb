/*
 * Drives widgets as a user would and wires up the program-wide objects that screens rely on. SetUp
 * builds on the database of the storage fixture, fills one context with raw pointers to the
 * fixture's members, and hands it to the dialog holder and the widget manager. TearDown runs
 * pending events first, then detaches those globals before what they point to is destroyed.
 */
#include "tests/support/screenfixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/uiutils.h"

namespace pelok::test {

// The initialiser saves the old font before the body changes it. The ini file lives only as long
// as the constructor, which is enough because the setting is read here.
TFontSizeScope::TFontSizeScope(int AFontSize) : FFont(QApplication::font()) {
  QTemporaryDir folder;
  TLocalSetting settings(folder.filePath(QStringLiteral("pelok.ini")));
  settings.WriteInteger(QStringLiteral("UI"), QStringLiteral("DefaultFontSize"), AFontSize);
  TUIUtils::ReadUISetting(settings);
  TUIUtils::ApplyApplicationFont();
}

TFontSizeScope::~TFontSizeScope() {
  TUIUtils::ResetUISetting();
  QApplication::setFont(FFont);
}

void SaveScreenshot(QWidget& AWidget, const QString& AName) {
  const QString folder = QString::fromLocal8Bit(qgetenv("PELOK_SCREENSHOTS"));
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QApplication::processEvents();
  AWidget.grab().save(QDir(folder).filePath(AName));
}

void ClickMenuEntry(QAbstractButton& AButton, QMenu& AMenu, const QString& AText) {
  QTest::mouseClick(&AButton, Qt::LeftButton);
  // The assert leaves only this function, so the calling test runs on after a failure.
  ASSERT_TRUE(AMenu.isVisible());
  QStringList texts;
  for (QAction* action : AMenu.actions()) {
    // The bracket ends the caption: 駅前店 finds 駅前店(&2) but not 駅前店南(&3).
    if (action->text().startsWith(AText + QStringLiteral("(&"))) {
      QTest::mouseClick(&AMenu, Qt::LeftButton, {}, AMenu.actionGeometry(action).center());
      return;
    }
    texts << action->text();
  }
  AMenu.hide();
  ADD_FAILURE() << "no " << AText.toStdString() << " in " << texts.join(',').toStdString();
}

qint64 TScreenTest::PrintToPdf(TBaseChildForm& AForm, const QString& AFileName) {
  TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(AFileName);
  // The answer is queued beforehand because PrintContents opens the dialog itself. The cast is
  // unchecked, so that dialog has to be a TBaseDialog.
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  AForm.PrintContents();
  return QFileInfo(AFileName).size();
}

void TScreenTest::SetUp() {
  TStorageTest::SetUp();
  // A fatal failure in the base returns only from the base, so it is checked before FDb is used.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FFolder.isValid());
  FLocalSetting = std::make_unique<TLocalSetting>(FFolder.filePath(QStringLiteral("pelok.ini")));
  FApplicationSetting = std::make_unique<TApplicationSetting>(FDb.get());
  FContext.SetDatabase(FDb.get());
  FContext.SetAccount(&FAccount);
  FContext.SetLocalSetting(FLocalSetting.get());
  FContext.SetApplicationSetting(FApplicationSetting.get());
  FContext.SetLocalLog(&FLocalLog);
  FContext.SetApplicationLog(&FApplicationLog);
  FContext.SetDataFolder(FFolder.path() + QLatin1Char('/'));

  FResources = std::make_unique<TResourceModule>(QCoreApplication::applicationDirPath(),
                                                 QCoreApplication::applicationDirPath());
  SetResourceModule(FResources.get());
  ExceptionRouter().Reset();
  ExceptionRouter().SetLocalLog(&FLocalLog);
  ExceptionRouter().SetDatabaseLog(&FApplicationLog);
  DialogHolder().Clear();
  DialogHolder().SetContext(&FContext);
  ReleaseWidgetManager();
  GetWidgetManager().SetContext(&FContext);
}

void TScreenTest::TearDown() {
  // Deferred deletions and queued calls of the test run while everything still exists.
  QApplication::processEvents();
  // processEvents does not deliver deleteLater requests made outside an event loop, so they are
  // flushed here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DialogHolder().Clear();
  DialogHolder().SetContext(nullptr);
  ReleaseWidgetManager();
  ExceptionRouter().Reset();
  ExceptionRouter().SetLocalLog(nullptr);
  ExceptionRouter().SetDatabaseLog(nullptr);
  // The global pointer is cleared before its module is freed.
  SetResourceModule(nullptr);
  FResources.reset();
  FApplicationSetting.reset();
  TStorageTest::TearDown();
}

}  // namespace pelok::test
