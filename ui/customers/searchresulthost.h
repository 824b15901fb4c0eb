#pragma once
// The customer search screen as the saved-results screen and the combination dialog reach
// it: the screen owns the open results (one tab each) and frees one when its tab closes
// and all of them when it closes. Whoever keeps a pointer to an open result checks that it
// is still in SearchResults() before using it, and watches the host (a QObject) for its end.

#include <memory>

#include "lib/objectlist.h"

namespace pelok {

class TCustomerSearchResult;

inline constexpr char CustomerSearchResultListScreen[] = "TCustomerSearchResultListForm";

class TCustomerSearchResultHost {
 public:
  virtual ~TCustomerSearchResultHost() = default;
  // The open results in the order they were opened; the host owns them.
  virtual TObjectList<TCustomerSearchResult>& SearchResults() = 0;
  // Takes a saved result loaded from the database and runs it again (a fixed one reads
  // its stored keys); a result already open under the same key re-uses its tab.
  virtual void OpenResult(std::unique_ptr<TCustomerSearchResult> AResult) = 0;
  // Shows an open result of SearchResults() (one without a tab gets one) without searching.
  virtual void ShowResult(TCustomerSearchResult* AResult) = 0;

  // Whether AResult is still one of the host's open results.
  bool HoldsResult(const TCustomerSearchResult* AResult) {
    return AResult && SearchResults().IndexOf(AResult) >= 0;
  }
};

}  // namespace pelok
