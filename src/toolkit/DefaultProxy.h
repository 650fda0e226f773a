#pragma once

#include <memory>

#include "platform/core/Result.h"
#include "toolkit/SimulatorBridge.h"
#include "toolkit/SimulatorSettings.h"

namespace sdk {

// A second simulator with every test switch on and documents of a fixed product.
// Nothing selects it; it stays available as an alternative backend.
class DefaultProxy : public SimulatorBridge {
  public:
    static constexpr std::int32_t kHeaderProductId = 21001;
    static constexpr std::int32_t kConfigProductId = 2559;

    explicit DefaultProxy(const SimulatorSettings& settings);
    static engine::Result<std::unique_ptr<DefaultProxy>> Create();
};

}  // namespace sdk
