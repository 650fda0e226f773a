#include "toolkit/OpenUrl.h"

#include "platform/core/Debug.h"
#include "platform/host/Application.h"
#include "toolkit/SdkLog.h"

namespace sdk {

// An accepted address goes to the host's opener (the system browser when a
// window runs), with a line in the toolkit log while its switch is on. A refusal
// is a warning of the engine's log, whatever the switch.
bool OpenUrl(const std::string& url) {
    // The host refuses the same addresses; asking first lets the refusal be logged.
    if (!engine::Application::IsOpenableUrl(url)) {
        engine::Debug::LogWarning(
            "OpenUrl refused (only plain http, https and mailto addresses): \"" + url + "\"");
        return false;
    }
    SdkLog::Log({"OpenUrl: ", url});
    return engine::Application::OpenURL(url);
}

}  // namespace sdk
