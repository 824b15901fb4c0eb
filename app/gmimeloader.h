#pragma once
// GMime brings a dozen libraries with it (GIO, GObject, GPGME and theirs), whose loading
// costs every start several milliseconds although a start reads no mail. The program
// therefore does not link GMime: gmimeloader.cpp defines the GMime and GObject functions
// that the mail code (mailmessage.cpp) calls, and the first of them loads the library.
// Without the library installed, that first call raises EApplicationError.

namespace pelok {

// Loads GMime now when it is not loaded yet; false when it cannot be loaded.
bool GMimeAvailable();

}  // namespace pelok
