#pragma once
// The icons the build painted beside the test program, installed as the program's
// resource module for the life of the object (for control tests that need no database;
// TScreenTest installs them itself).

#include <QCoreApplication>

#include "ui/toolkit/resources.h"

namespace pelok::test {

class TTestIcons {
 public:
  TTestIcons()
      : FModule(QCoreApplication::applicationDirPath(), QCoreApplication::applicationDirPath()),
        FPrevious(ResourceModule()) {
    SetResourceModule(&FModule);
  }
  ~TTestIcons() { SetResourceModule(FPrevious); }
  TTestIcons(const TTestIcons&) = delete;
  TTestIcons& operator=(const TTestIcons&) = delete;

  TResourceModule& Module() { return FModule; }

 private:
  TResourceModule FModule;
  TResourceModule* FPrevious;
};

}  // namespace pelok::test
