#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Component;
class GameObject;

// An exception that escaped game code run for a component (a lifecycle
// callback, a routine, a pointer event): almost always content the code did
// not expect. The engine logs it and goes on, as a game must; a scripted or
// headless run stops at the first one instead of playing on half-built.
struct ContentFault {
    std::string file;        // the object's scene file; for a scene built in code, its name
    std::string objectPath;  // "Managers/Build"
    std::string component;   // the component's class
    std::string callback;    // "Awake", "Start", "a routine", ...
    std::string what;        // the exception's message

    // "assets/scenes/x.json: Managers/Build (BuildManager): exception in Awake: ..."
    std::string ToString() const;
};

class ContentFaults {
  public:
    // Logs the fault as an error and keeps it.
    static void Report(const Component& component, const char* callback, const std::string& what);
    // The first fault since the last reset, or nullptr.
    static const ContentFault* First();
    static std::size_t Count();
    static void Reset();

    // The asset path a template's root was loaded from, or "" for other
    // objects: the asset loader registers its answer when the program starts,
    // as only it knows. Without one, objects outside a scene read as detached.
    using TemplatePathOf = std::string (*)(const GameObject* root);
    static void SetTemplatePathOf(TemplatePathOf pathOf);
};

}  // namespace engine
