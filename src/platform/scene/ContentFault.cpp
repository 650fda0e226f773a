#include "platform/scene/ContentFault.h"

#include <optional>

#include "platform/core/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

struct FaultState {
    std::optional<ContentFault> first;
    std::size_t count = 0;
};

FaultState& F() {
    static FaultState state;
    return state;
}

// Constant-initialised, so registering from another file's static
// initialiser works whatever the order of initialisation.
ContentFaults::TemplatePathOf gTemplatePathOf = nullptr;

// Where the object's content was read from: its scene's file, a template's
// asset path, or the name of a scene that was built in code.
std::string FileOf(const GameObject& object) {
    if (const Scene* scene = object.scene()) {
        if (!scene->path().empty()) {
            return scene->path();
        }
        return std::string("scene '").append(scene->name()).append("'");
    }
    std::string asset =
        gTemplatePathOf != nullptr ? gTemplatePathOf(object.transform()->root()->gameObject()) : "";
    return asset.empty() ? std::string("a detached object")
                         : std::string("template '").append(asset).append("'");
}

}  // namespace

std::string ContentFault::ToString() const {
    return file + ": " + objectPath + " (" + component + "): exception in " + callback + ": " +
           what;
}

void ContentFaults::Report(const Component& component, const char* callback,
                           const std::string& what) {
    const GameObject* object = component.gameObject();
    ContentFault fault;
    fault.file = object != nullptr ? FileOf(*object) : std::string(1, '?');
    fault.objectPath = object != nullptr ? object->Path() : std::string(1, '?');
    fault.component = component.type().name;
    fault.callback = callback;
    fault.what = what;
    Debug::LogError(fault.ToString());
    FaultState& f = F();
    if (!f.first) {
        f.first = std::move(fault);
    }
    ++f.count;
}

const ContentFault* ContentFaults::First() {
    return F().first ? &*F().first : nullptr;
}

std::size_t ContentFaults::Count() {
    return F().count;
}

void ContentFaults::Reset() {
    F() = FaultState{};
}

void ContentFaults::SetTemplatePathOf(TemplatePathOf pathOf) {
    gTemplatePathOf = pathOf;
}

}  // namespace engine
