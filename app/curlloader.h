#pragma once
// libcurl brings a TLS stack and a dozen libraries with it (GnuTLS, Kerberos, LDAP, RTMP,
// SSH and theirs), whose loading and initialisation cost every start time and memory
// although a start sends no mail and downloads nothing. The program therefore does not
// link libcurl: curlloader.cpp defines the libcurl functions the program calls, and the
// first of them loads the library. Without the library installed, that first call raises
// EApplicationError.

namespace pelok {

// Loads libcurl now when it is not loaded yet; false when it cannot be loaded.
bool CurlAvailable();

}  // namespace pelok
