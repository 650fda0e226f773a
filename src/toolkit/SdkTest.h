#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// The toolkit's test switches, read once at start-up from the backend's test
// configuration: NeedLog prints switch-controlled log lines, TestMode marks a
// test build. Safe to read from any thread.
class SdkTest {
  public:
    static void Init();
    static bool IsNeedLog();
    static bool IsTestMode();
    static void SetStageLog(bool isLog);
    static void SetTestMode(bool isTestMode);

    // A member of the test configuration in the requested type, or defaultVal
    // when the configuration or the key is empty, the text is not a JSON object,
    // the member is missing or it cannot be converted (then with a warning that
    // names it). Besides its own type, a boolean may be given as the text "true"
    // or "false" (any case) or as a whole number (0 is false), and a number as
    // its text. The text is parsed again for every read.
    static bool GetTest(const std::string& testKey, bool defaultVal);
    static std::int32_t GetTest(const std::string& testKey, std::int32_t defaultVal);
    static double GetTest(const std::string& testKey, double defaultVal);
    static std::string GetTest(const std::string& testKey, const std::string& defaultVal);
    static std::string GetTest(const std::string& testKey, const char* defaultVal) {
        return GetTest(testKey, std::string(defaultVal));
    }

    // The configuration text read by Init.
    static std::string TestConfig();

    static void Reset();
};

}  // namespace sdk
