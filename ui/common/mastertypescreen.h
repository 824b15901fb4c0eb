#pragma once
// A screen that lists the master rows of one type. A screen of another folder opens it by
// class name through the screen registry and hands it the type through this interface,
// without the screen's own header.

#include <QString>

namespace pelok {

class IMasterTypeScreen {
 public:
  virtual ~IMasterTypeScreen() = default;
  virtual const QString& MasterType() const = 0;
  virtual void SetMasterType(const QString& AValue) = 0;
};

}  // namespace pelok
