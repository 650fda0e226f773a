/*
 * Checks how Util joins a tag and mixed values into one log line, and when such a line reaches the
 * toolkit log. The print test walks all four combinations of the two switches and reads the result
 * back through a log capture.
 */
#include "framework/Util.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/SdkTest.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using engine::LogLevel;
using game::Util;

class UtilTest : public toolkit_test::ToolkitTest {};

TEST_F(UtilTest, AMessageIsTheTagAnArrowAndTheValuesJoined) {
    EXPECT_EQ(Util::ToLogMessage("Dialog", {}), "Dialog->");
    // Each value has its own spelling: null is "null", true is "True". The empty string still gets
    // its separator, hence the trailing comma and space.
    EXPECT_EQ(Util::ToLogMessage("Dialog", {"open", 2, nullptr, true, 1.5, ""}),
              "Dialog->open, 2, null, True, 1.5, ");
}

// The framework's flag says whether a line is made, the toolkit's switch whether
// it shows: only with both on does it print, through the toolkit log.
TEST_F(UtilTest, LinesPrintThroughTheToolkitLogOnlyWithBothSwitchesOn) {
    for (bool isLog : {false, true}) {
        for (bool needLog : {false, true}) {
            // The reset comes before the switch is set, so a round starts from the same toolkit
            // state and keeps its own setting.
            toolkit_test::ResetToolkit();
            sdk::SdkTest::SetStageLog(needLog);
            Util::IsLog = isLog;
            engine::LogCapture capture;
            Util::LogDebug("Timer", {"tick", 1});
            Util::LogWarning("Timer", {"late"});
            Util::LogError("Timer", {nullptr});

            const auto lines = capture.Lines();
            const bool prints = isLog && needLog;
            // On failure the two flags are printed as digits, so "10" means isLog on and needLog
            // off.
            ASSERT_EQ(lines.size(), prints ? 3u : 0u) << isLog << needLog;
            if (prints) {
                EXPECT_EQ(lines[0].text, "ZUdarer:Timer->tick, 1");
                EXPECT_EQ(lines[0].level, LogLevel::Log);
                EXPECT_EQ(lines[1].text, "ZUdarer:Timer->late");
                EXPECT_EQ(lines[1].level, LogLevel::Warning);
                EXPECT_EQ(lines[2].text, "ZUdarer:Timer->null");
                EXPECT_EQ(lines[2].level, LogLevel::Error);
            }
        }
    }
}

}  // namespace
