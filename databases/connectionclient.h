#pragma once
// What the files of TConnection (connection*.cpp) share of the client library: the options
// and the connect of a link, the mark of a call that waits on the server, and the columns of
// a result. Only they include it; everyone else reaches the server through TConnection.

#include <mysql.h>

#include <QString>
#include <memory>

#include "databases/connectionparams.h"
#include "databases/linkwatch.h"
#include "databases/queryresult.h"

namespace pelok {

// How long a connection attempt may take, on every link to the server.
inline constexpr unsigned ConnectTimeoutSeconds = 10;

struct TResultFree {
  void operator()(MYSQL_RES* AResult) const { mysql_free_result(AResult); }
};
using TResultHandle = std::unique_ptr<MYSQL_RES, TResultFree>;

// The options of every link to the server, the watch's second link too.
void SetLinkOptions(MYSQL* AHandle, const TConnectionParams& AParams);
bool ConnectLink(MYSQL* AHandle, const TConnectionParams& AParams, const QString& ADatabase);

// A call that waits on the server, for the link's watch. Ended before any error of the call
// is dealt with: that may close the link, whose socket the watch may shut only meanwhile.
class TServerWait {
 public:
  TServerWait(TLinkWatch& AWatch, MYSQL* AHandle) : FWatch(AWatch) {
    FWatch.Begin(static_cast<int>(mysql_get_socket(AHandle)), mysql_thread_id(AHandle));
  }
  ~TServerWait() { FWatch.End(); }
  TServerWait(const TServerWait&) = delete;
  TServerWait& operator=(const TServerWait&) = delete;

 private:
  TLinkWatch& FWatch;
};

// The columns of a result (ABoundRead: of a bound statement's).
std::shared_ptr<TResultColumns> ResultColumns(MYSQL_RES* AMeta, bool ABoundRead);

}  // namespace pelok
