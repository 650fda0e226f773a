/*
 * Maps content names to component types in a table of pointers, not copies, so a registered type
 * must outlive its use here.
 */
#include "platform/scene/ComponentType.h"

#include <map>

#include "platform/core/Debug.h"

namespace engine {

namespace {
std::map<std::string, ComponentType*, std::less<>>& Table() {
    // Built on first call, so registrars in other files can run during static initialisation.
    static std::map<std::string, ComponentType*, std::less<>> table;
    return table;
}
}  // namespace

void ComponentTypes::Register(ComponentType& type) {
    auto [it, inserted] = Table().emplace(type.name, &type);
    // Registering the same type twice is silent; in a clash the first keeps the name.
    if (!inserted && it->second != &type) {
        Debug::LogError("Two component classes registered under the name " + type.name);
    }
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentTypes::All() {
    std::vector<const ComponentType*> all;
    for (const auto& [name, type] : Table()) {
        all.push_back(type);
    }
    return all;
}

}  // namespace engine
