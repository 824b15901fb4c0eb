#pragma once
// What the totals menu needs of the system's own browser screen: show a page under a title.

#include <QString>

namespace pelok {

class IWebBrowseScreen {
 public:
  virtual ~IWebBrowseScreen() = default;
  // Sets the screen's title to ATitle and navigates to AUrl.
  virtual void ExecuteBrowse(const QString& ATitle, const QString& AUrl) = 0;
};

}  // namespace pelok
