#include "toolkit/SdkTest.h"

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/Util.h"
#include "toolkit/Mgr.h"
#include "toolkit/SdkConst.h"
#include "toolkit/SdkLog.h"

namespace sdk {

namespace {

using nlohmann::json;

std::mutex gConfigMutex;
std::string _testConfig;
std::atomic<bool> NeedLog{false};
std::atomic<bool> TestMode{false};

// The member, when the configuration is a JSON object that has it.
std::optional<json> TestMember(const std::string& testKey) {
    const std::string text = SdkTest::TestConfig();
    if (text.empty() || testKey.empty()) {
        return std::nullopt;
    }
    json config = json::parse(text, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        return std::nullopt;
    }
    auto member = config.find(testKey);
    if (member == config.end()) {
        return std::nullopt;
    }
    return std::move(*member);
}

}  // namespace

void SdkTest::Init() {
    {
        const std::string text = Mgr::GetString(SdkConst::TEST_CONFIG, 0, "");
        std::lock_guard lock(gConfigMutex);
        _testConfig = text;
    }
    if (!NeedLog) {
        NeedLog = GetTest("stagelog", false) || GetTest("log", false);
    }
    // The two keys differ only in case; either one turns the mode on.
    if (!TestMode) {
        TestMode = GetTest("TestMode", false) || GetTest("testmode", false);
    }
    if (NeedLog) {
        SdkLog::Log({"testConfig--", TestConfig(), "NeedLog=", NeedLog.load(),
                     "TestMode=", TestMode.load()});
    }
    game::Util::IsLog = TestMode || NeedLog;
}

bool SdkTest::IsNeedLog() {
    return NeedLog.load(std::memory_order_relaxed);
}
bool SdkTest::IsTestMode() {
    return TestMode.load(std::memory_order_relaxed);
}

void SdkTest::SetStageLog(bool isLog) {
    NeedLog = isLog;
    Mgr::Set(SdkConst::STAGE_LOG, 0, isLog, "", {});
}

void SdkTest::SetTestMode(bool isTestMode) {
    TestMode = isTestMode;
    Mgr::Set(SdkConst::TEST_MODE, 0, isTestMode, "", {});
}

bool SdkTest::GetTest(const std::string& testKey, bool defaultVal) {
    const auto member = TestMember(testKey);
    return member && member->is_boolean() ? member->get<bool>() : defaultVal;
}

std::int32_t SdkTest::GetTest(const std::string& testKey, std::int32_t defaultVal) {
    const auto member = TestMember(testKey);
    return member && member->is_number_integer() ? member->get<std::int32_t>() : defaultVal;
}

double SdkTest::GetTest(const std::string& testKey, double defaultVal) {
    const auto member = TestMember(testKey);
    return member && member->is_number() ? member->get<double>() : defaultVal;
}

std::string SdkTest::GetTest(const std::string& testKey, const std::string& defaultVal) {
    const auto member = TestMember(testKey);
    return member && member->is_string() ? member->get<std::string>() : defaultVal;
}

std::string SdkTest::TestConfig() {
    std::lock_guard lock(gConfigMutex);
    return _testConfig;
}

void SdkTest::Reset() {
    {
        std::lock_guard lock(gConfigMutex);
        _testConfig.clear();
    }
    NeedLog = false;
    TestMode = false;
}

}  // namespace sdk
