#include "toolkit/OpenUrl.h"

#include "platform/host/Application.h"
#include "toolkit/SdkLog.h"

namespace sdk {

// An accepted address goes to the host's opener (the system browser when a
// window runs); the line is forced so that a click on a link always leaves a trace.
bool OpenUrl(const std::string& url) {
    // The host refuses the same addresses; asking first lets the refusal be logged.
    if (!engine::Application::IsOpenableUrl(url)) {
        SdkLog::LogWarning(
            true, {"OpenUrl refused (only plain http, https and mailto addresses): \"", url, "\""});
        return false;
    }
    SdkLog::Log(true, {"OpenUrl: ", url});
    return engine::Application::OpenURL(url);
}

}  // namespace sdk
