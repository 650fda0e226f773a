#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Behaviour;

// The per-step and per-frame callbacks of a behaviour, as bits of
// ComponentType::passes.
enum class Pass : std::uint8_t { FixedUpdate = 1, Update = 2, LateUpdate = 4 };

// What the engine knows of a component class: the name content files use, how
// to make a default one and its execution order (lower runs first; objects'
// order in the scene breaks ties). A clone is a default one given the
// source's fields (see FieldCopy.h).
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    int executionOrder = 0;
    bool isBehaviour = false;
    // Engine behaviours that enter an engine system when enabled (colliders
    // joining the collision world) wake before every other behaviour of the
    // same activation, whatever the execution orders: a script that wakes in a
    // freshly loaded scene, clone or activated subtree must already see them.
    bool wakesFirst = false;
    // The Pass bits of the callbacks the class overrides. A pass leaves out
    // the behaviours whose callback is the empty one of Behaviour.
    std::uint8_t passes = 0;
};

// The name table of component classes for content files.
class ComponentTypes {
  public:
    static void Register(ComponentType& type);
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();
};

template <class T>
concept HasExecutionOrder = requires {
    T::executionOrder;
};

template <class T>
concept WakesFirst = requires {
    T::wakesFirst;
};

// Which of the per-step and per-frame callbacks T overrides: a name that T
// does not declare anew is found in Behaviour, with Behaviour's member type.
template <class T>
constexpr std::uint8_t PassesOf() {
    using Plain = void (Behaviour::*)();
    std::uint8_t passes = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) {
        passes |= static_cast<std::uint8_t>(Pass::FixedUpdate);
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) {
        passes |= static_cast<std::uint8_t>(Pass::Update);
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) {
        passes |= static_cast<std::uint8_t>(Pass::LateUpdate);
    }
    return passes;
}

template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        if constexpr (!std::is_abstract_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        t.isBehaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            t.passes = PassesOf<T>();
        }
        if constexpr (HasExecutionOrder<T>) {
            t.executionOrder = T::executionOrder;
        }
        if constexpr (WakesFirst<T>) {
            t.wakesFirst = T::wakesFirst;
        }
        return t;
    }();
    return type;
}

namespace detail {
struct ComponentRegistrar {
    ComponentRegistrar(ComponentType& type, const char* name) {
        type.name = name;
        ComponentTypes::Register(type);
    }
};
}  // namespace detail

}  // namespace engine

// Registers a component class under its name for content files. Put it in the
// class's source file, inside the class's namespace: ENGINE_REGISTER_COMPONENT(UnitTower)
#define ENGINE_REGISTER_COMPONENT(Class) ENGINE_REGISTER_COMPONENT_AS(Class, #Class)
#define ENGINE_REGISTER_COMPONENT_AS(Class, Name)                               \
    namespace {                                                                 \
    const ::engine::detail::ComponentRegistrar ENGINE_REGISTRAR_NAME(__LINE__){ \
        ::engine::ComponentTypeOf<Class>(), Name};                              \
    }
#define ENGINE_REGISTRAR_CONCAT2(a, b) a##b
#define ENGINE_REGISTRAR_CONCAT(a, b) ENGINE_REGISTRAR_CONCAT2(a, b)
#define ENGINE_REGISTRAR_NAME(line) ENGINE_REGISTRAR_CONCAT(componentRegistrar_, line)
