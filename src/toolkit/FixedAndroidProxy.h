#pragma once

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "toolkit/SimulatorBridge.h"
#include "toolkit/SimulatorSettings.h"

namespace sdk {

// The backend in use: answers from the game's configuration and the publisher's
// account values, and opens the privacy and terms pages named by its own
// configuration document.
class FixedAndroidProxy : public SimulatorBridge {
  public:
    explicit FixedAndroidProxy(const SimulatorSettings& settings);

    // Fails when the settings file cannot be read; the toolkit then falls back to
    // the empty backend.
    static engine::Result<std::unique_ptr<FixedAndroidProxy>> Create();

    bool Jump(const std::string& key, const std::string& strValue, std::int32_t intValue) override;

  private:
    // Reads both pages from the configuration document. False when the document
    // is not a JSON object.
    bool LoadLinks();

    std::string _privacyUrl;
    std::string _termsOfUsUrl;
};

}  // namespace sdk
