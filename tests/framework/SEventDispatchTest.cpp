/*
 * Checks that emitting with arguments calls just the callbacks that take them, emitting without
 * calls just the plain ones, and an emission made inside a callback still delivers its own
 * arguments.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "framework/SEventDispatch.h"

namespace {

enum class GemsEventType { OnGemsAdd = 0, OnGemsSet = 1 };

TEST(SEventDispatch, ArgumentsChooseWhichFamilyIsCalled) {
    game::SEventDispatch<GemsEventType> dispatch;
    int owner = 0;
    std::vector<std::string> calls;
    dispatch.Add(&owner, GemsEventType::OnGemsAdd, [&] { calls.push_back("plain"); });
    // Same owner and event as the plain callback, so only the form of the emission can decide
    // which of the two runs.
    dispatch.Add(&owner, GemsEventType::OnGemsAdd, [&](const game::EventArgs& args) {
        calls.push_back("args " + std::to_string(std::any_cast<int>(args.at(0))));
    });

    dispatch.EmitEvent(GemsEventType::OnGemsAdd, {25});
    EXPECT_EQ(calls, (std::vector<std::string>{"args 25"}));

    calls.clear();
    dispatch.EmitEvent(GemsEventType::OnGemsAdd);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));

    calls.clear();
    dispatch.EmitEvent(GemsEventType::OnGemsSet, {1});  // nobody registered
    // One removal by owner address must drop both callbacks, so the two emissions below, one of
    // each form, leave the list empty.
    dispatch.Remove(&owner);
    dispatch.EmitEvent(GemsEventType::OnGemsAdd, {25});
    dispatch.EmitEvent(GemsEventType::OnGemsAdd);
    EXPECT_TRUE(calls.empty());
}

TEST(SEventDispatch, NestedEmissionKeepsItsOwnArguments) {
    game::SEventDispatch<int> dispatch;
    int owner = 0;
    std::vector<std::string> seen;
    dispatch.Add(&owner, 3, [&](const game::EventArgs& args) {
        // The cast needs the exact stored type, hence the explicit std::string at both emissions;
        // a bare literal would make it throw.
        const auto text = std::any_cast<std::string>(args.at(0));
        seen.push_back(text);
        // Ends the recursion: the nested delivery re-enters this callback with "nested" and emits
        // nothing more.
        if (text == "outer") {
            // Runs after the outer delivery, when the caller's argument list is gone.
            dispatch.EmitEvent(3, {std::string("nested")});
        }
    });

    dispatch.EmitEvent(3, {std::string("outer")});
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "nested"}));
}

}  // namespace
