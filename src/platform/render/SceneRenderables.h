#pragma once

#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;
struct ComponentType;

// What the renderer draws in one frame: the render components of the active
// objects of the loaded scenes, gathered in one walk, in scene and hierarchy
// order. The lists are kept between frames, so a steady frame gathers them
// without allocating and without walking the scenes once per question (each
// walk costs as much as the whole draw-list build on a large battlefield).
// The pointers are views for the frame they were gathered in.
class SceneRenderables {
  public:
    void Gather();

    // Every mesh renderer, line, trail and particle system, enabled or not.
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particleSystems;
    // The enabled cameras, in rising depth order (scene order breaks ties),
    // as Camera::allCameras gives them.
    std::vector<Camera*> cameras;
    // As Camera::main and Light::main answer: the first enabled camera tagged
    // "MainCamera", the first enabled light; nullptr when there is none.
    Camera* mainCamera = nullptr;
    Light* light = nullptr;
    // The camera the level of detail and the shadows follow: the main
    // camera, else the one drawn last; nullptr without cameras.
    Camera* detailCamera() const;
    // As RenderSettings::Current answers.
    const RenderSettings& settings() const;

  private:
    enum class Kind { None, Mesh, Line, Trail, Particles, Camera, Light, Settings };
    Kind KindOf(Component& component);
    void Add(Component& component);

    const RenderSettings* settings_ = nullptr;
    // Each component type's kind, found once per type.
    std::unordered_map<const ComponentType*, Kind> kinds_;
};

}  // namespace engine
