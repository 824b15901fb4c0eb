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

}  // namespace
}  // namespace pelok
