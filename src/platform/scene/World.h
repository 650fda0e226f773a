#pragma once

// The world owns every game object (scene objects and templates) and runs the
// lifecycle: activation, the start and update passes, destruction and cloning.
// Game code uses GameObject, Destroy and Instantiate; the frame loop and the
// data loaders use this class.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class Behaviour;
class Component;
class Object;
class GameObject;
class Scene;
class Transform;
struct HeldObject;

class World {
  public:
    // An object with a Transform, not yet placed: in no scene, inactive in the
    // hierarchy until attached. `Place` puts it into a scene or under a parent.
    static GameObject* NewObject(std::string name,
                                 const struct ComponentType* transformType = nullptr);
    // Makes a detached object a root of the scene (nullptr: a template).
    static void PlaceAsRoot(GameObject& object, Scene* scene);

    // Recomputes activeInHierarchy below the object and runs the lifecycle
    // callbacks the change calls for.
    static void RefreshActivation(GameObject& object);
    // Activates several roots at once: every Awake/OnEnable sorted by execution
    // order, ties in scene order (a scene load).
    static void ActivateRoots(const std::vector<GameObject*>& roots);

    // Lifecycle of a component added to a live object.
    static void OnComponentAdded(Component& component);
    static void OnBehaviourEnabledChanged(Behaviour& behaviour);

    // Passes of the frame loop.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    // Delayed destroys that are due, then every queued destruction.
    static void FinishDestroys();

    static void Destroy(GameObject& object, float delay);
    static void Destroy(Component& component, float delay);
    static void DestroyImmediate(GameObject& object);
    static void DestroyImmediate(Component& component);
    static std::size_t pendingDestroyCount();

    // Clones a hierarchy (a template or a live object). References inside the
    // source hierarchy point to the clone's counterparts; others are kept.
    static GameObject* Clone(const GameObject& source, Transform* parent, Scene* scene);

    static Scene* ActiveSceneOrDefault();
    // Loaded scenes in load order; the holder of kept objects is separate.
    static std::vector<std::unique_ptr<Scene>>& scenes();
    static Scene& persistentScene();
    static Scene* activeScene();
    static void SetActiveSceneRaw(Scene* scene);
    // Attaches a detached object (fresh from NewObject or Clone) under a parent,
    // or as a root of the scene when the parent is null.
    static void Attach(GameObject& object, Transform* parent, Scene* scene);
    // Destroys every object of the scene at once, callbacks included.
    static void UnloadSceneObjects(Scene& scene);
    static std::size_t objectCount();

    // Destroys everything, templates included (test fixtures, shutdown).
    static void Reset();

    // Calls f and catches what escapes it, logging the object and the callback.
    static void SafeCall(const Component& component, const char* callback,
                         const std::function<void()>& f);

    static void SetObjectScene(GameObject& object, Scene* scene);
    static void MoveRootToScene(GameObject& root, Scene& scene);
    // Attaches a component without lifecycle calls (data loading of objects
    // that are not active yet).
    static Component* AttachComponentRaw(GameObject& object, std::unique_ptr<Component> component);
    // Clones without placing: the copy is a detached root in no scene.
    static GameObject* CloneDetached(const GameObject& source);

  private:
    friend class GameObject;
    static void Register(GameObject& object);
    static void Unregister(GameObject& object);
    static void CollectActivationChanges(GameObject& object, bool parentActive,
                                         std::vector<GameObject*>& changed);
    static void DispatchActivation(const std::vector<GameObject*>& changed, bool sortByOrder);
    static void AwakeAndEnable(Behaviour& behaviour);
    static void Disable(Behaviour& behaviour);
    static void MarkSubtreeDestroyed(GameObject& object);
    static void RunDestroyCallbacks(GameObject& object);
    static void DeleteSubtree(GameObject* object);
    static void Detach(GameObject& object);
    static void FinishObject(GameObject& object);
    static void FinishComponent(Component& component);
    static void Finish(const HeldObject& held);
    static void FinishJoined();
    static void MarkComponentDestroyed(Component& component);
    static GameObject* CloneNode(const GameObject& source,
                                 std::unordered_map<const Object*, Object*>& map,
                                 std::vector<Component*>& cloned);
};

// Clones at a world position and rotation, into the active scene or under the
// parent (keeping the world pose).
GameObject* Instantiate(const GameObject& source, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
// Clones keeping the source's local pose, as a root of the active scene or
// under the parent.
GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);

}  // namespace engine
