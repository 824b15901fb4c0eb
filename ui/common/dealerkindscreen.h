#pragma once
// A screen that lists one kind of business partner. The master menu opens such a screen
// by class name through the screen registry and hands it the kind through this interface,
// without the screen's own header.

#include "lib/companies.h"

namespace pelok {

class IDealerKindScreen {
 public:
  virtual ~IDealerKindScreen() = default;
  virtual TDealerKind DealerKind() const = 0;
  virtual void SetDealerKind(TDealerKind AValue) = 0;
};

}  // namespace pelok
