#pragma once

#include <memory>

#include "toolkit/SimulatorBridge.h"
#include "toolkit/SimulatorSettings.h"

namespace sdk {

// The fallback backend, used only when the simulator in use cannot be built: every
// A/B value is 0, full-screen shows answer false, there is no header or
// configuration document and no link opens.
class EmptyProxy : public SimulatorBridge {
  public:
    explicit EmptyProxy(const SimulatorSettings& settings);

    // Never fails: without readable settings the e-mail and app name are empty.
    static std::unique_ptr<EmptyProxy> Create();
};

}  // namespace sdk
