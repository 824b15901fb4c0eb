#include "ui/common/modulefunction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace pelok {
namespace {

// Whether a library whose name contains AName is mapped into this process.
bool Mapped(const QByteArray& AName) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(AName);
}

// The start begins to load a module (the web engine's) on a thread of its own and goes on; the
// function asked for later comes from the library so loaded, and a module that cannot be
// opened says why when asked for, as one opened on first use.
TEST(ModuleFunctionTest, ABegunModuleLoadsBesideTheCallerAndServesLater) {
  // A library of the system that nothing of this program loads.
  const QString library = QStringLiteral("libgdbm.so.6");
  if (Mapped("libgdbm")) GTEST_SKIP() << "libgdbm is loaded already";
  BeginModule(library);
  EXPECT_TRUE(QTest::qWaitFor([] { return Mapped("libgdbm"); }, 10000));
  BeginModule(library);
  QString error;
  EXPECT_TRUE(ModuleFunction(library, "gdbm_open", error)) << error.toStdString();
  EXPECT_EQ(error, QString());
  EXPECT_FALSE(ModuleFunction(library, "no_such_function", error));
  EXPECT_FALSE(error.isEmpty());

  QTemporaryDir folder;
  const QString missing = folder.filePath(QStringLiteral("libmissing.so"));
  BeginModule(missing);
  EXPECT_FALSE(ModuleFunction(missing, "f", error));
  EXPECT_TRUE(error.contains(QStringLiteral("libmissing.so"))) << error.toStdString();
}

}  // namespace
}  // namespace pelok
