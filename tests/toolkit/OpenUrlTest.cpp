/*
 * Tests which addresses may be opened and what each attempt logs. A recorder takes the place of
 * the application's URL opener, and every address is tried with the toolkit log off and then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "toolkit/OpenUrl.h"
#include "toolkit/SdkTest.h"
#include "toolkit/ToolkitFixture.h"

namespace {

class OpenUrlTest : public toolkit_test::ToolkitTest {};

TEST_F(OpenUrlTest, OnlyWebAndMailAddressesAreAccepted) {
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case but as a whole: a longer scheme, a missing one
    // or a leading colon is refused.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://rampart.example.com/privacy", true},
        {"HTTP://rampart.example.com/", true},
        {"mailto:support@rampart.example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"httpsx://rampart.example.com", false},
        {"rampart.example.com/privacy", false},
        {":https://rampart.example.com", false},
        {"", false},
    };
    // With the toolkit log off an opened address leaves no line, and a refused
    // one a warning of the engine's log; with it on, an opened one is traced.
    for (bool logOn : {false, true}) {
        sdk::SdkTest::SetStageLog(logOn);
        for (const auto& [url, accepted] : cases) {
            // A fresh capture for each address, so the line count belongs to one call.
            engine::LogCapture capture;
            EXPECT_EQ(sdk::OpenUrl(url), accepted) << url;
            const auto lines = capture.Lines();
            ASSERT_EQ(lines.size(), accepted && !logOn ? 0u : 1u) << url;
            if (lines.empty()) {
                continue;
            }
            EXPECT_EQ(lines[0].level, accepted ? engine::LogLevel::Log : engine::LogLevel::Warning)
                << url;
            // A refusal goes to the engine's log, so it does not count as a toolkit line.
            EXPECT_EQ(toolkit_test::ToolkitLines(capture).size(), accepted ? 1u : 0u) << url;
            EXPECT_NE(lines[0].text.find(url), std::string::npos) << url;
        }
    }
    // Three accepted addresses in two passes; the refused ones do not reach the opener.
    EXPECT_EQ(opened.size(), 6u);
    engine::Application::SetUrlOpener(nullptr);
}

TEST_F(OpenUrlTest, WithoutABrowserNothingClaimsToHaveOpened) {
    engine::Application::SetUrlOpener(nullptr);
    EXPECT_FALSE(sdk::OpenUrl("https://rampart.example.com/privacy"));
}

}  // namespace
