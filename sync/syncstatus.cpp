/*
 * Turns a progress code into its fixed text by using the code as an index, without a range check.
 */
#include "sync/syncstatus.h"

#include <iterator>

namespace pelok {

namespace {

// In the order of the enumeration.
const char* const SyncStatusTexts[] = {
    "SYNC_START",          "SYNC_END",         "UPLOAD_START",
    "UPLOAD_END",          "DOWNLOAD_START",   "DOWNLOAD_END",
    "UPLOAD_TABLE_START",  "UPLOAD_TABLE_END", "DOWNLOAD_TABLE_START",
    "DOWNLOAD_TABLE_END",  "TABLE_ERROR",      "SYNC_RESTORED",
    "SYNC_WAIT",           "SYNC_LINK_ERROR",  "SYNC_CENTRAL_UNSET",
    "SYNC_CENTRAL_BEHIND", "SYNC_GIVEN_BACK",
};
// Stops the build when a code is added without its text; it checks the count, not the order, and
// needs sstGivenBack to stay last.
static_assert(std::size(SyncStatusTexts) == sstGivenBack + 1);

}  // namespace

QString SyncStatusText(TSyncStatus AStatus) {
  return QString::fromLatin1(SyncStatusTexts[AStatus]);
}

}  // namespace pelok
