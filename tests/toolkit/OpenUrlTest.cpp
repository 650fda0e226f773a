#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "toolkit/OpenUrl.h"
#include "toolkit/ToolkitFixture.h"

namespace {

class OpenUrlTest : public toolkit_test::ToolkitTest {};

TEST_F(OpenUrlTest, OnlyWebAndMailAddressesAreAccepted) {
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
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
    for (const auto& [url, accepted] : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(sdk::OpenUrl(url), accepted) << url;
        const auto lines = toolkit_test::ToolkitLines(capture);
        ASSERT_EQ(lines.size(), 1u) << url;
        EXPECT_EQ(lines[0].level, accepted ? engine::LogLevel::Log : engine::LogLevel::Warning)
            << url;
        EXPECT_NE(lines[0].text.find(url), std::string::npos) << url;
    }
    EXPECT_EQ(opened.size(), 3u);
    engine::Application::SetUrlOpener(nullptr);
}

TEST_F(OpenUrlTest, WithoutABrowserNothingClaimsToHaveOpened) {
    engine::Application::SetUrlOpener(nullptr);
    EXPECT_FALSE(sdk::OpenUrl("https://rampart.example.com/privacy"));
}

}  // namespace
