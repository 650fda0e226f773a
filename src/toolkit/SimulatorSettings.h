#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Result.h"

namespace sdk {

// The game's own configuration as the toolkit sees it: name, publisher product
// id and the two legal pages.
struct GameConfig {
    std::string GameName;
    std::int32_t ProductId = 0;
    std::string privacyUrl;
    std::string termUrl;
};

// The publisher's account values that the simulator backends answer with. They
// live in one data file (assets/toolkit/simulator.json) so that no identifier,
// address or host name is spread through the code. Every member is required and
// every text non-empty; a file that breaks this does not load.
struct SimulatorSettings {
    GameConfig gameConfig;
    std::string placeholderEmail;  // the "email" answer
    std::string testHost;          // the "host" answer
    std::string fixedAppName;      // "appName" of the backends that do not read gameConfig

    // Request-header document.
    std::string googleAdvertisingId;
    std::string deviceUuid;  // also the header's android_id
    std::string vendorId;
    std::string packageName;

    // Configuration document.
    std::string attributionAppToken;
    std::string attributionEventToken;
    std::string attributionAdRevenueToken;
    std::string attributionAdImpressionToken;
    std::string attributionAdImpression20Token;
    std::string attributionAdImpression25Token;
    std::string attributionAdImpression30Token;
    std::string analyticsUrl;
    std::string supportMail;
    std::string crashReportId;
    std::string serviceHost;
    std::string rewardedUnitId;
    std::string fullScreenUnitId;
    std::string appOpenUnitId;
    std::string accountServiceUrl;

    // Fixed legal pages of the second simulator, which does not read gameConfig.
    std::string fixedPrivacyUrl;
    std::string fixedTermUrl;

    // Reads the file at SourcePath().
    static engine::Result<SimulatorSettings> Load();
    static engine::Result<SimulatorSettings> Load(const std::string& path);

    static std::string SourcePath();
    static void SetSourcePath(std::string path);
    // Back to the packaged data file.
    static void Reset();
};

}  // namespace sdk
