/*
 * Sorts the render components found in one walk of the scenes into typed lists and picks the main
 * camera, the light and the settings. Gather() empties the last result and hands each component
 * that is not destroyed to Add(), which asks KindOf() for its class and files it. The type cache
 * outlives a gather, while the lists and picks belong to the latest one, so detailCamera() and
 * settings() must be asked after it.
 */
#include "platform/render/SceneRenderables.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

// The first cast that succeeds decides, so a class derived from one of these takes its base's
// kind. A type that matches nothing is stored as None too: it fails the seven casts once and costs
// a map lookup from then on.
SceneRenderables::Kind SceneRenderables::KindOf(Component& component) {
    // Every component of one registered type is of the same class, so one
    // cast per type answers for all of them.
    const ComponentType* type = &component.type();
    if (auto it = kinds_.find(type); it != kinds_.end()) {
        return it->second;
    }
    Kind kind = Kind::None;
    if (dynamic_cast<MeshRenderer*>(&component) != nullptr) {
        kind = Kind::Mesh;
    } else if (dynamic_cast<LineRenderer*>(&component) != nullptr) {
        kind = Kind::Line;
    } else if (dynamic_cast<TrailRenderer*>(&component) != nullptr) {
        kind = Kind::Trail;
    } else if (dynamic_cast<ParticleSystem*>(&component) != nullptr) {
        kind = Kind::Particles;
    } else if (dynamic_cast<Camera*>(&component) != nullptr) {
        kind = Kind::Camera;
    } else if (dynamic_cast<Light*>(&component) != nullptr) {
        kind = Kind::Light;
    } else if (dynamic_cast<RenderSettings*>(&component) != nullptr) {
        kind = Kind::Settings;
    }
    kinds_.emplace(type, kind);
    return kind;
}

// The static casts rest on KindOf() having proved the class. The four drawable lists take disabled
// components as well, so their users must test for that themselves.
void SceneRenderables::Add(Component& component) {
    switch (KindOf(component)) {
        case Kind::None:
            break;
        case Kind::Mesh:
            meshes.push_back(static_cast<MeshRenderer*>(&component));
            break;
        case Kind::Line:
            lines.push_back(static_cast<LineRenderer*>(&component));
            break;
        case Kind::Trail:
            trails.push_back(static_cast<TrailRenderer*>(&component));
            break;
        case Kind::Particles:
            particleSystems.push_back(static_cast<ParticleSystem*>(&component));
            break;
        case Kind::Camera: {
            auto* camera = static_cast<Camera*>(&component);
            // Tested before both uses, so a camera that is off can neither become the main one nor
            // enter the list.
            if (!camera->isActiveAndEnabled()) {
                break;
            }
            if (mainCamera == nullptr && camera->CompareTag("MainCamera")) {
                mainCamera = camera;
            }
            // Insertion keeps equal depths in scene order; there are few cameras.
            auto at = cameras.end();
            // Passes strictly deeper cameras only: into depths 0, 1, 1 a new 0 goes after the
            // first 0. With >= it would land before it and turn scene order round.
            while (at != cameras.begin() && (*(at - 1))->depth > camera->depth) {
                --at;
            }
            cameras.insert(at, camera);
            break;
        }
        case Kind::Light: {
            auto* found = static_cast<Light*>(&component);
            if (light == nullptr && found->enabled()) {
                light = found;
            }
            break;
        }
        case Kind::Settings: {
            auto* settings = static_cast<RenderSettings*>(&component);
            if (settings_ == nullptr && settings->enabled()) {
                settings_ = settings;
            }
            break;
        }
    }
}

void SceneRenderables::Gather() {
    meshes.clear();
    lines.clear();
    trails.clear();
    particleSystems.clear();
    cameras.clear();
    // The picks are taken only while null, so a pointer left from the last gather would block the
    // new choice and might point at a freed component.
    mainCamera = nullptr;
    light = nullptr;
    settings_ = nullptr;
    ForEachSceneObject(
        [this](GameObject& object) {
            for (std::size_t i = 0; i < object.componentCount(); ++i) {
                Component* component = object.GetComponentAt(i);
                if (!component->IsDestroyed()) {
                    Add(*component);
                }
            }
        },
        false);
}

Camera* SceneRenderables::detailCamera() const {
    if (mainCamera != nullptr) {
        return mainCamera;
    }
    // Add() keeps the list in rising depth, so the last entry is the deepest camera, and the later
    // one in scene order among equals.
    return cameras.empty() ? nullptr : cameras.back();
}

const RenderSettings& SceneRenderables::settings() const {
    return settings_ != nullptr ? *settings_ : RenderSettings::Defaults();
}

}  // namespace engine
