#include "ui/shell/pelokmain.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <future>
#include <memory>

#include "databases/settings/localsettings.h"
#include "devices/natec.h"
#include "devices/natecbinding.h"
#include "lib/errors.h"
#include "lib/filemodes.h"
#include "lib/heaptuning.h"
#include "lib/logs.h"
#include "lib/startphases.h"
#include "ui/shell/calendarwidget.h"
#include "ui/shell/logviewerwidget.h"
#include "ui/shell/mainform.h"
#include "ui/shell/splashform.h"
#include "ui/shell/startup.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/firstpaint.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/guiapplication.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/webenginesetup.h"
#include "ui/toolkit/widgets.h"

namespace pelok {

void RegisterProgramUnits() {
  // The binding first, so that the NATEC reader finds its library loaded (or
  // reports "UNLOAD" without a box when it is missing).
  NatecLibrary();
  RegisterNatecCardReader();
  GetWidgetManager().AddCatalog<TCalendarWidget>(QStringLiteral("カレンダー"));
  GetWidgetManager().AddCatalog<TLogViewerWidget>(QStringLiteral("ログビューア"));
  GetWidgetManager().AddCatalog<TShopViewerWidget>(QStringLiteral("店舗情報"));
}

int RunPelok(int argc, char** argv, TRunPelokOptions AOptions) {
  StartPhases().Mark(QString::fromUtf8(PhaseLibraries));
  // Before the first file or folder is made.
  RestrictNewFileModes();
  // Before the application allocates its windows and data.
  TuneProcessHeap();
  // Both on threads of their own while the main thread goes on: the platform's libraries
  // before the application object loads them, and the font configuration beside the
  // application object, which needs no font: the first text measured later finds it read.
  std::future<void> platformLibraries = BeginPlatformLibraries();
  std::future<void> fontConfiguration = BeginFontConfiguration();
  const bool sandboxOff = PrepareWebEngine();
  TGuiApplication app(argc, argv);
  if (platformLibraries.valid()) platformLibraries.wait();
  std::future<void> sessionBus = BeginSessionBus();
  InstallFontSubstitutions();
  // The fonts are read while the rest of the application's set-up runs and the application
  // object opens the settings and the database; the window's controls lay out their texts
  // once they are read.
  fontConfiguration.wait();
  TFontPreload fonts;
  InstallQtTranslations();
  ApplyLightStyle();
  auto resources = TPelokStartUp::BeginResourceModule(
      QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
  QApplication::setApplicationDisplayName(QStringLiteral("PELOK 2"));
  RegisterProgramUnits();
  for (TFeatureRegistration registration : AOptions.Registrations)
    registration(ScreenRegistry(), GetWidgetManager(), DialogRegistry());
  StartPhases().Mark(QString::fromUtf8(PhaseApplication));

  // The splash's picture is drawn while the application object opens the settings and the
  // database.
  std::future<QImage> splashPicture = TSplashForm::BeginBuiltInPicture();
  TApplicationOptions options = std::move(AOptions.ApplicationOptions);
  options.Arguments = QCoreApplication::arguments().mid(1);
  // The timer's worker starts once the window has painted (ShowHome).
  options.TimerAfterStart = true;
  std::unique_ptr<TMainForm> mainForm;
  auto startUp =
      std::make_unique<TPelokStartUp>(nullptr, QCoreApplication::applicationFilePath(), options);
  startUp->SetOnApplicationCreated(AOptions.AfterApplication);
  startUp->SetResourceBuild(std::move(resources));
  startUp->SetSplashPicture(std::move(splashPicture));
  int code = -1;
  try {
    startUp->CreateApplication();
    fonts.Wait();
    mainForm = std::make_unique<TMainForm>();
    startUp->SetMainForm(mainForm.get());
    // The home screen comes after the window's first paint: the window is on screen at
    // once and the web engine's first view follows. Watched from before the show, since
    // showing may already paint.
    AfterFirstPaint(*mainForm, [&startUp, &AOptions, &code] {
      if (code >= 0) return;
      StartPhases().Mark(QString::fromUtf8(PhaseFirstPaint));
      RunGuarded([&startUp] { startUp->ShowHome(); });
      StartPhases().Mark(QString::fromUtf8(PhaseHome));
      RunGuarded([&startUp] { startUp->LogStartPhases(); });
      RunGuarded([&startUp, &AOptions] {
        if (AOptions.AfterShow) AOptions.AfterShow(*startUp);
      });
    });
    startUp->FormCreate();
    ReleaseFreeHeap();
    StartPhases().Mark(QString::fromUtf8(PhaseStartUp));
    if (TPelokApplication* application = startUp->Application(); application && sandboxOff)
      application->LocalLog().AddNotice(QString::fromUtf8(WebEngineSandboxOffMessage));
    code = startUp->FormShow();
  } catch (const std::exception& AError) {
    // A start-up that fails half way (an upgrade step, a settings file that
    // cannot be read) ends the program in order, with the reason in the log and
    // on screen.
    const QString message = QString::fromUtf8(AError.what());
    if (TPelokApplication* application = startUp->Application()) {
      try {
        application->LocalLog().AddError(QStringLiteral("起動中にエラーが発生しました:") + message,
                                         0);
      } catch (const std::exception&) {
        // The box below still tells the user.
      }
    }
    ShowMessage(message);
    code = 1;
  }
  if (code < 0) {
    StartPhases().Mark(QString::fromUtf8(PhaseShown));
    code = app.exec();
  }
  // The dialogs and the window use the application object's settings and
  // database.
  DialogHolder().Clear();
  mainForm.reset();
  startUp.reset();
  return code;
}

}  // namespace pelok
