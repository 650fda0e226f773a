/*
 * Gives render tests one shared renderer on a hidden window and checks their pictures against
 * stored PNG files. The window and renderer are set up on the first request, and the outcome, good
 * or bad, is kept for later requests. Shrink averages blocks of pixels to make a smaller picture,
 * and CompareWithGolden either compares a picture or stores it as the new golden. Failures come
 * back as text, and an empty string from the comparison means success.
 */
#include "platform/render/GoldenImage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/window/Window.h"

namespace rendertest {

namespace {

struct Context {
    // Kept for the life of the process on purpose: closing the window would
    // unload the GL driver, whose own allocations then read as leaks.
    engine::Window* window = nullptr;
    engine::Renderer* renderer = nullptr;
    std::string reason;
};

Context& TheContext() {
    // The function-local static runs the set-up once. A failure is kept as well, so later calls
    // get the same reason and no second attempt.
    static Context context = [] {
        Context c;
        // The last argument 0 keeps a driver already set in the environment. This has to come
        // before the window is opened, when SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions options;
        options.width = 160;
        options.height = 120;
        options.hidden = true;
        options.vsync = false;
        auto window = engine::Window::Open(options);
        if (!window.ok()) {
            c.reason = window.error().ToString();
            return c;
        }
        auto renderer = engine::Renderer::Create();
        if (!renderer.ok()) {
            c.reason = renderer.error().ToString();
            return c;
        }
        // Ownership passes to the raw pointers only after both steps have worked, so an early
        // return leaves both of them null.
        c.window = window.value().release();
        c.renderer = renderer.value().release();
        // The goldens show the picture at the multisampling a GPU gets by
        // default, whatever renderer draws them.
        c.renderer->SetSamples(4);
        return c;
    }();
    return context;
}

}  // namespace

// Returns null when the set-up failed, with the cause in reason. On success reason is overwritten
// with an empty string.
engine::Renderer* SharedRenderer(std::string& reason) {
    reason = TheContext().reason;
    return TheContext().renderer;
}

// The factor must be at least 1, as it divides the size. Rows and columns left over are dropped: a
// width of 161 at factor 2 gives 80, and the last column is not read.
engine::Image Shrink(const engine::Image& picture, int factor) {
    engine::Image small;
    small.width = picture.width / factor;
    small.height = picture.height / factor;
    small.rgba.assign(static_cast<std::size_t>(small.width) * small.height * 4, 0);
    const int area = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint8_t* p = picture.Pixel(x * factor + dx, y * factor + dy);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            std::uint8_t* out = small.Pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                // Adding half the area rounds to the nearest value: at factor 2 a sum of 7 gives
                // (7 + 2) / 4 = 2, where plain division gives 1.
                out[c] = static_cast<std::uint8_t>((sum[c] + area / 2) / area);
            }
        }
    }
    return small;
}

std::string CompareWithGolden(const engine::Image& actual, const std::string& name) {
    const std::string golden = std::string(RAMPART_TEST_DATA_DIR) + "/golden/" + name + ".png";
    const char* update = std::getenv("RAMPART_UPDATE_GOLDEN");
    // Only the exact value 1 switches to storing. The picture then replaces the golden with no
    // comparison made.
    if (update != nullptr && std::string(update) == "1") {
        auto saved = actual.SavePng(golden);
        return saved.ok() ? std::string() : saved.error().ToString();
    }
    auto expected = engine::Image::LoadPng(golden);
    std::string problem;
    engine::ImageDifference difference;
    if (!expected.ok()) {
        problem = "no golden image (" + expected.error().ToString() +
                  "); make it with RAMPART_UPDATE_GOLDEN=1";
    } else {
        // Mesa gives the same pixels on every driver here; the small allowance
        // covers rounding in filtered texture reads.
        difference = engine::CompareImages(actual, expected.value(), 6);
        // Integer division: 160 by 120 pixels allow 38 to differ, and a picture of fewer than 500
        // pixels allows none.
        const int allowed = actual.width * actual.height / 500;
        if (!difference.sameSize) {
            problem = "the picture has another size than the golden";
        } else if (difference.pixelsOver > allowed) {
            problem = std::to_string(difference.pixelsOver) + " pixels differ (largest " +
                      std::to_string(difference.largestDelta) + ", allowed " +
                      std::to_string(allowed) + ")";
        }
    }
    if (!problem.empty()) {
        // The path is relative to the working directory, which is why the message gives it in
        // absolute form.
        std::filesystem::create_directories("golden-out");
        (void)actual.SavePng("golden-out/" + name + ".actual.png");
        if (expected.ok()) {
            (void)expected.value().SavePng("golden-out/" + name + ".expected.png");
        }
        if (difference.sameSize) {
            (void)difference.picture.SavePng("golden-out/" + name + ".difference.png");
        }
        problem += "; see " + std::filesystem::absolute("golden-out").string();
    }
    return problem;
}

}  // namespace rendertest
