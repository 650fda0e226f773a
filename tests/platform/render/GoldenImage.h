#pragma once

// Rendering tests draw into a hidden window made once per test program (SDL's
// offscreen driver needs no display) and compare small pictures with the
// golden images in tests/data/golden. A mismatch writes the actual picture,
// the expected one and a difference image to golden-out/ in the working
// folder (the build tree). RAMPART_UPDATE_GOLDEN=1 rewrites the goldens.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace rendertest {

// The shared renderer, or nullptr (with the reason) when no GL context can be made.
engine::Renderer* SharedRenderer(std::string& reason);

// The picture made `factor` times smaller, each pixel the mean of a square of
// factor x factor (a border short of a whole square is dropped): a large
// screen kept as a small golden.
engine::Image Shrink(const engine::Image& picture, int factor);

// Empty when the picture matches the golden of that name; otherwise what differs.
std::string CompareWithGolden(const engine::Image& actual, const std::string& name);

// A fresh engine and the shared renderer with no overlay provider, before and
// after the test (a provider usually points into the test's own frame); the
// test is skipped when no GL context can be made.
class GoldenFixture : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string reason;
        renderer_ = SharedRenderer(reason);
        if (renderer_ == nullptr) {
            GTEST_SKIP() << "no GL context: " << reason;
        }
        renderer_->SetOverlayProvider(nullptr);
    }
    void TearDown() override {
        if (renderer_ != nullptr) {
            renderer_->SetOverlayProvider(nullptr);
        }
        EngineFixture::TearDown();
    }

    engine::Renderer* renderer_ = nullptr;
};

}  // namespace rendertest
