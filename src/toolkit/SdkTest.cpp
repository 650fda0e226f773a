#include "toolkit/SdkTest.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "framework/Util.h"
#include "platform/core/Debug.h"
#include "toolkit/Mgr.h"
#include "toolkit/SdkConst.h"
#include "toolkit/SdkLog.h"
#include "toolkit/TextValue.h"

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

// The whole text is the number: "12x", " 12" and "" are not.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? std::optional<T>(value) : std::nullopt;
}

// The value in the requested type, when it is that type or a form a hand-written
// configuration uses for it: a boolean is also the text "true" or "false" (in any
// case) or a whole number (0 is false); a number, whole or not, is also its text.
// A whole number must fit the type. Anything else cannot be converted.
template <class T>
std::optional<T> Convert(const json& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) {
            return value.get<bool>();
        }
        if (value.is_number_integer()) {
            return value != 0;
        }
        if (value.is_string()) {
            std::string text = value.get<std::string>();
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (text == "true" || text == "false") {
                return text == "true";
            }
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        std::optional<std::int64_t> whole;
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                whole = static_cast<std::int64_t>(n);
            }
        } else if (value.is_number_integer()) {
            whole = value.get<std::int64_t>();
        } else if (value.is_string()) {
            whole = ParseWhole<std::int64_t>(value.get<std::string>());
        }
        if (whole && *whole >= std::numeric_limits<std::int32_t>::min() &&
            *whole <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(*whole);
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.is_number()) {
            return value.get<double>();
        }
        if (value.is_string()) {
            const std::optional<double> number = ParseWhole<double>(value.get<std::string>());
            if (number && std::isfinite(*number)) {
                return number;
            }
        }
        return std::nullopt;
    } else {
        return value.is_string() ? std::optional<T>(value.get<std::string>()) : std::nullopt;
    }
}

// A missing member, an empty key or configuration, or one that is not a JSON
// object quietly gives the default; a member that cannot be converted gives it
// with a warning that names the member, so that a mistyped switch is noticed.
template <class T>
T ReadTest(const std::string& testKey, T defaultVal, const char* typeName) {
    const auto member = TestMember(testKey);
    if (!member) {
        return defaultVal;
    }
    if (std::optional<T> value = Convert<T>(*member)) {
        return *value;
    }
    engine::Debug::LogWarning("Test configuration: \"" + testKey + "\" is " + member->dump() +
                              ", not " + typeName + "; using " + TextValue(defaultVal).Text());
    return defaultVal;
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
    return ReadTest(testKey, defaultVal, "a boolean");
}

std::int32_t SdkTest::GetTest(const std::string& testKey, std::int32_t defaultVal) {
    return ReadTest(testKey, defaultVal, "a whole number");
}

double SdkTest::GetTest(const std::string& testKey, double defaultVal) {
    return ReadTest(testKey, defaultVal, "a number");
}

std::string SdkTest::GetTest(const std::string& testKey, const std::string& defaultVal) {
    return ReadTest(testKey, defaultVal, "a text");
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
