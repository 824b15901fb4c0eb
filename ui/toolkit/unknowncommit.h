#pragma once
// A save whose COMMIT went out but whose answer never came back: the server may have stored
// it or not, and only the database can tell. The screens that save what an editor returned
// run the save through here and then show what the database holds.

#include <functional>

namespace pelok {

// Runs ASave; true when it ran through. When the link broke while its COMMIT's answer was
// awaited, the user is shown the error's message (that the save may have been stored), the
// local log keeps it, and the result is false: the caller then shows the rows as the
// database holds them, never as it sent them. Every other error passes on.
bool SaveOrReportUnknownCommit(const std::function<void()>& ASave);

}  // namespace pelok
