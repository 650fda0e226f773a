/*
 * Shows short texts that float up from a point in the world, using a pool of labels. Each overlay
 * event takes an inactive label, fills and places it, activates it and starts a routine that moves
 * it, shrinks it to normal size and finally deactivates it. The active flag of a label's object is
 * the sole mark of whether it is in use. Start builds the pool from the first label.
 */
#include "ui/UITextOverlay.h"

#include <cmath>

#include "combat/TextOverlay.h"
#include "platform/runtime/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UI.h"
#include "ui/UIMainControl.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UITextOverlay)

namespace {

// When the point cannot be mapped to the canvas the label keeps its last position. The rise is
// added after the mapping, so it is in canvas units and does not depend on the distance to the
// camera.
void Place(engine::ui::Text* label, const engine::Vector3& world, float rise) {
    engine::Vector2 point;
    if (!UIMainControl::WorldToCanvasPoint(world, point)) {
        return;
    }
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(label->transform())) {
        rect->SetAnchoredPosition({point.x, point.y + rise});
    }
}

}  // namespace

void UITextOverlay::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("textOverlayList", textOverlayList);
    v.Field("defaultColor", defaultColor);
    v.Field("textDuration", textDuration);
}

void UITextOverlay::Awake() {
    instance = this;
}

void UITextOverlay::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UITextOverlay::OnEnable() {
    overlaySub = TextOverlay::onTextOverlayE.Subscribe(
        [this](const TextOverlay& overlay) { OnTextOverlay(overlay); });
}

void UITextOverlay::OnDisable() {
    overlaySub.Reset();
}

void UITextOverlay::Start() {
    // With an empty list FreeLabel returns null and overlays are dropped.
    if (textOverlayList.empty() || !textOverlayList.front()) {
        textOverlayList.clear();
        return;
    }
    textOverlayList.resize(1);
    engine::GameObject* source = textOverlayList.front()->gameObject();
    // Counting from 1 includes the scene's own label: 19 clones make a pool of 20.
    for (int i = 1; i < kPoolSize; ++i) {
        engine::GameObject* clone = UI::Clone(source, "Text " + std::to_string(i));
        textOverlayList.push_back(clone->GetComponent<engine::ui::Text>());
    }
    for (auto& label : textOverlayList) {
        label->gameObject()->SetActive(false);
    }
    // Turns seconds into progress per second: 0.5 gives 2, so progress reaches 1 after half a
    // second. A zero or negative duration falls back to one second.
    durationMultiplier = textDuration > 0 ? 1.0f / textDuration : 1.0f;
    defaultFontSize = textOverlayList.front()->fontSize;
}

engine::ui::Text* UITextOverlay::FreeLabel() {
    for (auto& label : textOverlayList) {
        if (label && !label->gameObject()->activeSelf()) {
            return label.get();
        }
    }
    if (textOverlayList.empty() || !textOverlayList.front()) {
        return nullptr;
    }
    // All labels are busy, so the pool grows by one, and the new label stays for reuse. The clone
    // may copy a label in mid-use; the caller overwrites its text, colour and font size, and the
    // routine its scale.
    engine::GameObject* clone = UI::Clone(textOverlayList.front()->gameObject(),
                                          "Text " + std::to_string(textOverlayList.size()));
    textOverlayList.push_back(clone->GetComponent<engine::ui::Text>());
    return textOverlayList.back().get();
}

void UITextOverlay::OnTextOverlay(const TextOverlay& overlay) {
    if (!UIMainControl::EnableTextOverlay() || !gameObject()->activeInHierarchy()) {
        return;
    }
    engine::ui::Text* label = FreeLabel();
    if (label == nullptr) {
        return;
    }
    label->text = overlay.msg;
    label->color = overlay.useColor ? overlay.color : defaultColor;
    // Rounded to the nearest whole size: 16 at scale 1.1 is 17.6 and becomes 18.
    label->fontSize =
        static_cast<int>(std::lround(static_cast<float>(defaultFontSize) * overlay.scale));
    // Placed before it is activated, so the label does not flash where it was last used.
    Place(label, overlay.pos, 0);
    label->gameObject()->SetActive(true);
    StartRoutine(OverlayRoutine(label, overlay.pos));
}

engine::Routine UITextOverlay::OverlayRoutine(engine::Ref<engine::ui::Text> label,
                                              engine::Vector3 pos) {
    // The zoom: the label pops from 1.5 times its size back to its own over
    // the first tenth of a second of game time.
    constexpr float kZoomFrom = 1.5f;
    constexpr float kZoomTime = 0.1f;
    float zoom = 0;
    float rise = 0;
    float progress = 0;
    while (progress < 1) {
        // Read again on each pass, because the label can be destroyed while the routine waits for
        // the next frame.
        engine::ui::Text* text = label.get();
        if (text == nullptr) {
            co_return;
        }
        // At 0 seconds s is 1.5, at 0.05 it is 1.25, and from 0.1 on the min holds it at 1.
        const float s = kZoomFrom + (1 - kZoomFrom) * std::min(zoom / kZoomTime, 1.0f);
        text->transform()->SetLocalScale({s, s, s});
        // Mapping the point anew each frame keeps the text over its place in the world when the
        // camera moves.
        Place(text, pos, rise);
        const float dt = engine::Time::deltaTime();
        zoom += dt;
        rise += 7.5f * dt;
        progress += dt * durationMultiplier;
        co_await engine::NextFrame();
    }
    // Undoes the changes of this use. Deactivating comes last because it hands the label back to
    // FreeLabel.
    if (engine::ui::Text* text = label.get()) {
        text->text.clear();
        text->fontSize = defaultFontSize;
        text->transform()->SetLocalScale(engine::Vector3::one());
        text->gameObject()->SetActive(false);
    }
}

}  // namespace game
