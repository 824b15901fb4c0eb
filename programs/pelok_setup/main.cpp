// pelok_setup INI [SHOP[:KIND]]...: prepares the company that the settings file INI names on
// its database server (databases, tables, its shops and the default masters), so that pelok
// opens on it. A new company gets the shops named (numbered from 1; without any, shop 1
// "本店"); a company that has shops gets those named that it lacks, and everything else is
// left as it is. KIND is a shop kind's caption (美容 unless given). Safe to run before every
// start. Status 1: the database could not be reached or prepared (the main program's start
// shows why); 2: the command line or a shop named is wrong.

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
  if (args.size() < 2) {
    Print(stderr, QStringLiteral("usage: pelok_setup INI [SHOP[:KIND]]..."));
    return 2;
  }
  const QString iniFile = args[1];
  const QFileInfo info(iniFile);
  if (!info.isFile() || info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0) {
    Print(stderr, QStringLiteral("pelok_setup: no settings file (*.ini) ") + iniFile);
    return 2;
  }
  QList<pelok::TShopSpec> shops;
  try {
    for (const QString& arg : args.mid(2)) shops << pelok::ParseShopSpec(arg);
  } catch (const pelok::Exception& e) {
    Print(stderr, QStringLiteral("pelok_setup: ") + e.Message());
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
    const pelok::TFirstCompanyResult result =
        pelok::PrepareFirstCompany(params, account.CompanyID(), shops);
    QString added;
    for (const int id : result.AddedShopIDs) added += QStringLiteral(", shop %1 added").arg(id);
    Print(stdout, QStringLiteral("pelok_setup: %1 on %2:%3%4%5")
                      .arg(params.Database, params.Server)
                      .arg(params.Port)
                      .arg(added, result.MastersSeeded ? QStringLiteral(", default masters written")
                                                       : QString()));
    return 0;
  } catch (const pelok::Exception& e) {
    Print(stderr, QStringLiteral("pelok_setup: ") + e.Message());
    return 1;
  }
}
