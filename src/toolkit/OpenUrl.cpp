#include "toolkit/OpenUrl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/host/Application.h"
#include "toolkit/SdkLog.h"

namespace sdk {

namespace {

constexpr std::array<std::string_view, 3> kAllowedSchemes = {"http", "https", "mailto"};

// Schemes compare without regard to case.
bool HasAllowedScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) !=
           kAllowedSchemes.end();
}

}  // namespace

// An accepted address goes to the host's opener (the system browser when a
// window runs); the line is forced so that a click on a link always leaves a trace.
bool OpenUrl(const std::string& url) {
    if (!HasAllowedScheme(url)) {
        SdkLog::LogWarning(true, {"OpenUrl refused (only http, https and mailto): \"", url, "\""});
        return false;
    }
    SdkLog::Log(true, {"OpenUrl: ", url});
    return engine::Application::OpenURL(url);
}

}  // namespace sdk
