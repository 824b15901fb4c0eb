#include "ui/toolkit/webenginesetup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QOpenGLContext>

namespace pelok {
namespace {

// The application object (made after PrepareWebEngine, as the programs make it) makes no
// OpenGL context: on X11 that maps the OpenGL driver, with Mesa's software driver LLVM too,
// at every start. The context the views share comes with the first view, once.
TEST(WebEngineSetup, TheSharedContextComesWithTheFirstViewNotWithTheApplication) {
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
  ShareOpenGLContext();
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  ASSERT_NE(shared, nullptr);
  ShareOpenGLContext();
  EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);
}

// Views that draw on the processor keep the platform's OpenGL (on X11 its driver) unloaded
// while the engine starts, and only then: the programs started later find the environment as
// it was. A user's own choice of the platform's OpenGL stands.
TEST(WebEngineSetup, ViewsOnTheProcessorKeepThePlatformsOpenGLUnloadedWhileTheEngineStarts) {
  const struct {
    QByteArray Before;
    bool Software;
    QByteArray During;
  } cases[] = {
      {"", true, "none"},
      {"glx", true, "glx"},
      {"", false, ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Before.toStdString() + (each.Software ? " software" : " OpenGL"));
    if (each.Before.isEmpty())
      qunsetenv("QT_XCB_GL_INTEGRATION");
    else
      qputenv("QT_XCB_GL_INTEGRATION", each.Before);
    {
      const TWebEngineStart start(each.Software);
      EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), each.During);
    }
    EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), each.Before);
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"), !each.Before.isEmpty());
  }
  qunsetenv("QT_XCB_GL_INTEGRATION");
}

}  // namespace
}  // namespace pelok
