/*
 * Checks how tracking events are built and sent. Parameters given up front or through Put are
 * turned into text and gathered into one JSON object, and committing passes that object to the
 * installed bridge as a "track" command with the source number beside it. The tests read the
 * result back from the RecordingProxy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/SdkTrack.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using sdk::SdkTrack;

class SdkTrackTest : public toolkit_test::ToolkitTest {
  protected:
    void SetUp() override {
        // The base set-up resets Mgr, so it has to run before the bridge is installed.
        ToolkitTest::SetUp();
        auto proxy = std::make_unique<toolkit_test::RecordingProxy>(PackagedSettings(), "");
        recorded = proxy.get();
        sdk::Mgr::UseBridge(std::move(proxy));
    }
    // Not owned: it points into the proxy handed to Mgr and is valid only while Mgr keeps it.
    toolkit_test::RecordingProxy* recorded = nullptr;
};

TEST_F(SdkTrackTest, CommitSendsTheEventAsOneTrackCommand) {
    SdkTrack::Track512Commit("level_end", 3, "win", {{"stars", "2"}, {"mode", "endless"}});

    ASSERT_EQ(recorded->commands.size(), 1u);
    const auto& command = recorded->commands[0];
    EXPECT_EQ(command.key, "track");
    EXPECT_EQ(command.intValue, 512);
    EXPECT_FALSE(command.boolValue);
    EXPECT_EQ(
        command.strValue,
        R"({"eventName":"level_end","eb_key1":"3","eb_key2":"win","stars":"2","mode":"endless"})");
}

TEST_F(SdkTrackTest, PutRulesShapeTheParameters) {
    const char* none = nullptr;
    // A null positional value is left out but still uses up its number, so 5 becomes eb_key2 and
    // there is no eb_key1.
    SdkTrack event = SdkTrack::Track513("shop", none, 5);
    EXPECT_EQ(event.Source(), 513);
    EXPECT_EQ(event.ToJson(), R"({"eventName":"shop","eb_key2":"5"})");

    // Values are stored as text, an empty key is ignored, and putting null removes what the key
    // held before, so "gone" vanishes.
    event.Put("flag", true)
        .Put("big", std::int64_t{5000000000})
        .Put("", "ignored")
        .Put("gone", "soon")
        .Put("gone", nullptr)
        .Put("text", "say \"hi\"");
    EXPECT_EQ(
        event.ToJson(),
        R"({"eventName":"shop","eb_key2":"5","flag":"True","big":"5000000000","text":"say \"hi\""})");

    // Committing does not clear the builder: twice sends twice.
    event.Commit();
    event.Commit();
    ASSERT_EQ(recorded->commands.size(), 2u);
    EXPECT_EQ(recorded->commands[0].strValue, recorded->commands[1].strValue);
    EXPECT_EQ(recorded->commands[1].intValue, 513);
}

}  // namespace
