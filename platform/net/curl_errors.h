// Internal to the HTTP client: turns a failed libcurl transfer into the
// error the callers expect (errors.h). Kept apart so its table can be tested
// without provoking every failure on a real network.
#pragma once

#include <string_view>

namespace net::detail {

// Throws the error for a transfer that ended with `curl_code` (a CURLcode
// other than CURLE_OK). `os_errno` is CURLINFO_OS_ERRNO, 0 when unknown;
// `detail` is libcurl's error buffer. `secret`, when not empty, is blotted
// out of any text that goes into the message.
[[noreturn]] void ThrowTransferError(int curl_code, long os_errno, std::string_view detail,
                                     std::string_view secret);

// The Winsock number of a Linux errno of a socket call, 0 when there is none.
int WinsockCode(long os_errno);

}  // namespace net::detail
