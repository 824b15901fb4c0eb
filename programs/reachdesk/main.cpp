// The remote-support tool reachdesk: gets a remote-desktop client going so that the
// support desk can connect. Several may run at once.

#include <QFileInfo>

#include "lib/fileutils.h"
#include "support/supportmainform.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/guiapplication.h"

int main(int argc, char** argv) {
  pelok::TGuiApplication app(argc, argv);
  pelok::InstallFontSubstitutions();
  pelok::InstallQtTranslations();
  QApplication::setApplicationDisplayName(QStringLiteral("オンラインサポート"));
  pelok::ApplyLightStyle();
  pelok::TFormSupportMain form(pelok::ProgramFolder(), QCoreApplication::arguments().mid(1));
  form.show();
  return app.exec();
}
