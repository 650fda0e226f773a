/*
 * Draws tower and creep templates one at a time and saves them as small transparent PNGs.
 * RunRenderIcons resets the battle state around RenderAll, which gathers the subjects, opens a
 * hidden window, creates the renderer and sets up one camera and one light for all of them.
 * RenderOne then clones a template, measures it with DrawnBounds, aims the camera with Frame, and
 * takes a black and a white picture that Unmatte merges into the icon. A file that fails to save
 * sets the exit code to 1, and the remaining subjects are still drawn.
 */
#include "app/IconRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/ContentRules.h"
#include "app/ScenarioRun.h"
#include "app/WindowRun.h"
#include "battle/CreepDB.h"
#include "battle/TowerDB.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "platform/data/Assets.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"

namespace game {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreepDBPath = "DB_Rampart/CreepDB";
constexpr int kIconSize = 128;
// Rendered at twice the size and averaged down: smoother edges than the
// multisampling alone gives at 128 px.
constexpr int kRenderSize = kIconSize * 2;
constexpr float kFieldOfView = 30;  // narrow, so the model is hardly distorted
// The 3/4 view: looking down a little, from the front right.
constexpr float kPitch = 28;
constexpr float kYaw = -140;

// Starts inside out, with min above max, so the first point added becomes both corners and a box
// that never got a point can be told from a real one.
struct Box {
    engine::Vector3 min{1e30f, 1e30f, 1e30f};
    engine::Vector3 max{-1e30f, -1e30f, -1e30f};
    bool empty() const { return min.x > max.x; }
    void Add(const engine::Vector3& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// The world box around every drawn mesh under `root`.
Box DrawnBounds(engine::GameObject& root) {
    Box box;
    for (engine::MeshRenderer* renderer : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Mesh* mesh = engine::MeshLibrary::Get(renderer->mesh);
        if (!renderer->enabled() || mesh == nullptr || mesh->indices.empty()) {
            continue;
        }
        engine::Vector3 lo, hi;
        mesh->Bounds(lo, hi);
        const engine::Transform* t = renderer->transform();
        // The bits of the number choose the corner: 5 is binary 101, so it takes hi.x, lo.y and
        // hi.z. All eight are transformed because under a rotation any of them can become the
        // outermost.
        for (int corner = 0; corner < 8; ++corner) {
            box.Add(t->TransformPoint(
                {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
        }
    }
    return box;
}

// Aims the camera at the box so its bounding sphere just fits the picture.
void Frame(engine::Camera& camera, const Box& box) {
    const engine::Vector3 centre = (box.min + box.max) * 0.5f;
    const float radius = std::max((box.max - box.min).magnitude() * 0.5f, 0.01f);
    const float half = kFieldOfView * 0.5f * 3.14159265f / 180.0f;
    // The view's edge touches the sphere where sin(half) = radius / distance; the tangent would
    // put the camera too close and cut the sphere. With radius 1 and half of 15 degrees that is 1
    // / 0.2588 = 3.86, and the 4% margin makes it 4.02.
    const float distance = radius / std::sin(half) * 1.04f;
    const engine::Quaternion rotation = engine::Quaternion::Euler(kPitch, kYaw, 0);
    camera.transform()->SetPositionAndRotation(
        centre - rotation * engine::Vector3(0, 0, 1) * distance, rotation);
    camera.nearClipPlane = std::max(distance - radius * 1.5f, 0.01f);
    camera.farClipPlane = distance + radius * 1.5f;
}

// The picture over black and over white tells how much of each pixel the
// model covers: what shows the background is see-through. Averages 2x2
// pixels into one on the way.
engine::Image Unmatte(const engine::Image& overBlack, const engine::Image& overWhite) {
    engine::Image icon(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            float colour[3] = {0, 0, 0};
            float alpha = 0;
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const std::uint8_t* b = overBlack.Pixel(x * 2 + i, y * 2 + j);
                    const std::uint8_t* w = overWhite.Pixel(x * 2 + i, y * 2 + j);
                    // A channel shows a*c over black and a*c + (1 - a) over white, so the
                    // difference is the uncovered part 1 - a. Half-covered red gives 128, 0, 0 and
                    // 255, 127, 127: the difference is 127 in each channel, shown is 1.494, and
                    // the alpha comes to 0.502.
                    float shown = 0;
                    for (int c = 0; c < 3; ++c) {
                        shown += static_cast<float>(w[c] - b[c]) / 255.0f;
                        colour[c] += static_cast<float>(b[c]) / 255.0f;  // premultiplied
                    }
                    alpha += std::clamp(1.0f - shown / 3.0f, 0.0f, 1.0f);
                }
            }
            std::uint8_t* out = icon.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // Both sums run over the same four pixels, so their quotient is the colour without
                // the coverage, as PNG stores it. Empty pixels add nothing to either sum and so do
                // not darken the edge; with no coverage at all there is nothing to divide by.
                const float straight = alpha > 0 ? colour[c] / alpha : 0;
                out[c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            }
            // alpha is still the sum of four pixels: one covered pixel of the four gives 1 / 4 *
            // 255, rounded to 64.
            out[3] = static_cast<std::uint8_t>(std::lround(alpha / 4.0f * 255));
        }
    }
    return icon;
}

struct Subject {
    const engine::GameObject* source = nullptr;
    std::string path;  // under the asset folder
};

// A database that does not load adds nothing, so icons of the other kind are still made; empty
// slots in a list are skipped.
std::vector<Subject> Subjects() {
    std::vector<Subject> subjects;
    if (auto* towers = engine::Assets::Load<TowerDB>(kTowerDBPath)) {
        for (const auto& tower : towers->towerList) {
            if (tower) {
                subjects.push_back(
                    {tower->gameObject(), "ui/icons/towers/" + tower->unitName + ".png"});
            }
        }
    }
    if (auto* creeps = engine::Assets::Load<CreepDB>(kCreepDBPath)) {
        for (const auto& creep : creeps->creepList) {
            if (creep) {
                subjects.push_back(
                    {creep->gameObject(), "ui/icons/creeps/" + creep->unitName + ".png"});
            }
        }
    }
    return subjects;
}

// Renders one template alone; false when its file cannot be written.
bool RenderOne(engine::Renderer& renderer, engine::Camera& camera, const Subject& subject,
               std::ostream& out) {
    engine::GameObject* clone = engine::Instantiate(*subject.source, engine::Vector3(0, 0, 0),
                                                    engine::Quaternion::identity());
    const Box box = DrawnBounds(*clone);
    // With nothing drawn the camera stays where it was, the two pictures hold background alone,
    // and the icon comes out fully transparent.
    if (!box.empty()) {
        Frame(camera, box);
    }
    engine::Image pictures[2];
    const engine::Color backgrounds[2] = {engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)};
    // Only the background may differ between the two pictures, since Unmatte reads any difference
    // as see-through.
    for (int i = 0; i < 2; ++i) {
        camera.backgroundColor = backgrounds[i];
        renderer.Render(kRenderSize, kRenderSize);
        pictures[i] = renderer.ReadPixels();
    }
    // Gone at once, so the next subject is not drawn together with this one.
    engine::DestroyImmediate(clone);
    const std::string file = engine::Assets::Root() + "/" + subject.path;
    std::error_code error;
    // The error is not looked at here: a folder that could not be made shows up as a failed save
    // below.
    fs::create_directories(fs::path(file).parent_path(), error);
    if (auto saved = Unmatte(pictures[0], pictures[1]).SavePng(file); !saved.ok()) {
        std::fprintf(stderr, "rampart: %s\n", saved.error().ToString().c_str());
        return false;
    }
    out << subject.path << (box.empty() ? " (nothing to draw)" : "") << "\n";
    return true;
}

int RenderAll(std::ostream& out) {
    const std::vector<Subject> subjects = Subjects();
    if (subjects.empty()) {
        std::fprintf(stderr, "rampart: no towers or creeps to render under '%s'\n",
                     engine::Assets::Root().c_str());
        return 1;
    }
    // Opened before the renderer is created and, being declared first, closed after it.
    std::unique_ptr<engine::Window> window = OpenHiddenWindow(kRenderSize, kRenderSize);
    if (!window) {
        return 1;
    }
    auto created = engine::Renderer::Create();
    if (!created.ok()) {
        std::fprintf(stderr, "rampart: %s\n", created.error().ToString().c_str());
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = std::move(created.value());
    renderer->SetSamples(4);
    renderer->SetShadowRefreshInterval(1);
    engine::GameObject* stage = engine::GameObject::Create("IconStage");
    auto* camera = stage->AddComponent<engine::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    engine::GameObject* sun = engine::GameObject::Create("IconSun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(50, -100, 0));
    sun->AddComponent<engine::Light>()->shadows = false;
    int code = 0;
    for (const Subject& subject : subjects) {
        if (!RenderOne(*renderer, *camera, subject, out)) {
            code = 1;
        }
    }
    engine::DestroyImmediate(stage);
    engine::DestroyImmediate(sun);
    renderer.reset();
    return code;
}

}  // namespace

int RunRenderIcons(std::ostream& out) {
    // Like the content check, from a fresh process state and back to one: the
    // templates loaded and the clones made here stay out of whatever runs next.
    ResetBattleProcess();
    const int code = RenderAll(out);
    ResetBattleProcess();
    return code;
}

}  // namespace game
