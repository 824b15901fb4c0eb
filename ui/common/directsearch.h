#pragma once
// The customer search result screen as other screens reach it: opened by class name, then
// handed the parameters of a list of customers (which the database layer composes into a
// statement, and which a saved search keeps) and the caption of the list, so that no screen
// includes another feature folder's header.

#include <QString>

#include "lib/stringlist.h"

namespace pelok {

inline constexpr char CustomerSearchResultScreen[] = "TCustomerSearchResultForm";

class TDirectSearchScreen {
 public:
  virtual ~TDirectSearchScreen() = default;
  // Lists the customers the parameters select (ReturnCustomerParams) under ACaption.
  virtual void DirectSearch(const TStringList& AParams, const QString& ACaption) = 0;
  // The results open in the screen's tabs.
  virtual int ResultCount() const = 0;
  // Asks for the conditions of a new search and runs it; true when one was run.
  virtual bool NewSearch() = 0;
};

}  // namespace pelok
