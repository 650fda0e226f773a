#pragma once

#include <string>

namespace sdk {

// Opens a web or mail address in the platform's browser. Only http, https and
// mailto addresses are accepted; anything else is refused and logged. The address
// is handed to the platform as data, never through a shell. Returns whether the
// address was accepted.
bool OpenUrl(const std::string& url);

}  // namespace sdk
