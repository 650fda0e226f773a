/*
 * Translates between enum member names and values by searching in declaration order, so NameOf
 * gives the first of two names sharing a value.
 */
#include "platform/core/FieldVisitor.h"

namespace engine {

bool EnumInfo::ValueOf(std::string_view member, int& value) const {
    for (const auto& [name, number] : members) {
        if (member == name) {
            value = number;
            return true;
        }
    }
    // On failure the caller's value is left as it was.
    return false;
}

const char* EnumInfo::NameOf(int value) const {
    for (const auto& [name, number] : members) {
        if (number == value) {
            return name;
        }
    }
    return nullptr;
}

}  // namespace engine
