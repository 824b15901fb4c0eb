// pelok_setup INI [SHOP_NAME]: prepares the company that the settings file INI names on
// its database server (databases, tables, the first shop and the default masters), so that
// pelok opens on it. Safe to run before every start: what exists is left as it is.

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/application.h"
#include "databases/accounts.h"
#include "databases/firstcompany.h"
#include "lib/errors.h"
#include "lib/filemodes.h"
#include "lib/heaptuning.h"

namespace {

void Print(FILE* AStream, const QString& AText) {
  std::fputs(AText.toLocal8Bit().constData(), AStream);
  std::fputc('\n', AStream);
}

}  // namespace

int main(int argc, char** argv) {
  pelok::RestrictNewFileModes();
  pelok::TuneProcessHeap();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 3) {
    Print(stderr, QStringLiteral("usage: pelok_setup INI [SHOP_NAME]"));
    return 2;
  }
  const QString iniFile = args[1];
  const QFileInfo info(iniFile);
  if (!info.isFile() || info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0) {
    Print(stderr, QStringLiteral("pelok_setup: no settings file (*.ini) ") + iniFile);
    return 2;
  }
  try {
    // The settings are read as the program reads them: the application object takes the
    // settings file from the command line.
    pelok::TApplicationOptions options;
    options.Arguments = {iniFile};
    options.SharedConnection = false;
    pelok::TPelokApplication application(QCoreApplication::applicationFilePath(), QString(),
                                         std::move(options));
    const pelok::TAccount& account = application.Account();
    const pelok::TConnectionParams params = account.ConnectionParams();
    const pelok::TFirstCompanyResult result = pelok::PrepareFirstCompany(
        params, account.CompanyID(), args.size() > 2 ? args[2] : pelok::DefaultFirstShopName());
    Print(stdout,
          QStringLiteral("pelok_setup: %1 on %2:%3%4%5")
              .arg(params.Database, params.Server)
              .arg(params.Port)
              .arg(result.ShopAdded ? QStringLiteral(", shop 1 added") : QString(),
                   result.MastersSeeded ? QStringLiteral(", default masters written") : QString()));
    return 0;
  } catch (const pelok::Exception& e) {
    Print(stderr, QStringLiteral("pelok_setup: ") + e.Message());
    return 1;
  }
}
