// pelok_setup INI [SHOP_NAME]: prepares the company that the settings file INI names on
// its database server (databases, tables, the first shop and the default masters), so that
// pelok opens on it. Safe to run before every start: what exists is left as it is.

#include <malloc.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "databases/connectionparams.h"
#include "databases/firstcompany.h"
#include "databases/localsettings.h"
#include "lib/errors.h"

namespace {

void Print(FILE* AStream, const QString& AText) {
  std::fputs(AText.toLocal8Bit().constData(), AStream);
  std::fputc('\n', AStream);
}

}  // namespace

int main(int argc, char** argv) {
  // The heap tuning of every program (see programs/pelok/main.cpp).
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 3) {
    Print(stderr, QStringLiteral("usage: pelok_setup INI [SHOP_NAME]"));
    return 2;
  }
  const QString iniFile = args[1];
  if (!QFileInfo(iniFile).isFile()) {
    Print(stderr, QStringLiteral("pelok_setup: no settings file ") + iniFile);
    return 2;
  }
  try {
    const pelok::TLocalSetting setting(iniFile);
    const pelok::TCompanySettings company = pelok::ReadCompanySettings(setting);
    const pelok::TFirstCompanyResult result =
        pelok::PrepareFirstCompany(company.Params, company.CompanyID,
                                   args.size() > 2 ? args[2] : pelok::DefaultFirstShopName());
    Print(stdout,
          QStringLiteral("pelok_setup: %1 on %2:%3%4%5")
              .arg(company.Params.Database, company.Params.Server)
              .arg(company.Params.Port)
              .arg(result.ShopAdded ? QStringLiteral(", shop 1 added") : QString(),
                   result.MastersSeeded ? QStringLiteral(", default masters written") : QString()));
    return 0;
  } catch (const pelok::Exception& e) {
    Print(stderr, QStringLiteral("pelok_setup: ") + e.Message());
    return 1;
  }
}
