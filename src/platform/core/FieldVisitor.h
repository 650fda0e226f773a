#pragma once

// The field visitor: every component and record lists its data fields once, by
// the names content files use, in `void Fields(FieldVisitor&)`. That one list
// serves loading from JSON, cloning (copying the values, then remapping
// references) and dumping.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Component;

// Names and values of an enum, for content files that give enums by name.
struct EnumInfo {
    const char* typeName;
    std::vector<std::pair<const char*, int>> members;

    // The value of a member name; false when there is no such member.
    bool ValueOf(std::string_view member, int& value) const;
    // The member name of a value, or nullptr when none has it.
    const char* NameOf(int value) const;
};

template <class E>
struct EnumTraits;  // specialised by ENGINE_ENUM

// Declares the member names of an enum, at global scope:
// ENGINE_ENUM(game::_GameState, {"Play", 0}, {"Pause", 1}, {"Over", 2})
#define ENGINE_ENUM(EnumType, ...)                                        \
    template <>                                                           \
    struct engine::EnumTraits<EnumType> {                                 \
        static const engine::EnumInfo& Info() {                           \
            static const engine::EnumInfo info{#EnumType, {__VA_ARGS__}}; \
            return info;                                                  \
        }                                                                 \
    };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::Info();
};

// How a reference field accepts an object: what type it holds and how a
// candidate found in a file (an object, maybe with a named component) becomes
// the value. For component types, a game object stands for its first component
// of that type.
struct RefTarget {
    const char* typeName;
    bool wantsGameObject;
    // The object to store for a candidate, or nullptr when it does not fit.
    Object* (*accept)(Object* candidate);
};

template <class T>
const RefTarget& RefTargetOf();

// A nested record (a stat block, an effect) visited through its own Fields.
class RecordAccess {
  public:
    virtual ~RecordAccess() = default;
    virtual void Visit(FieldVisitor& visitor) = 0;
};

// A list field: its size can be read and changed and its elements visited, each
// as a nameless field.
class ListAccess {
  public:
    virtual ~ListAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    virtual void VisitElement(FieldVisitor& visitor, std::size_t index) = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};

// A visitor sees each field by name. A nameless visit (name == nullptr) is a
// list element: the value itself rather than a member of a record.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const char* name, bool& value) = 0;
    virtual void Visit(const char* name, int& value) = 0;
    virtual void Visit(const char* name, float& value) = 0;
    virtual void Visit(const char* name, double& value) = 0;
    virtual void Visit(const char* name, std::string& value) = 0;
    virtual void Visit(const char* name, Vector2& value) = 0;
    virtual void Visit(const char* name, Vector3& value) = 0;
    virtual void Visit(const char* name, Vector4& value) = 0;
    virtual void Visit(const char* name, Quaternion& value) = 0;
    virtual void Visit(const char* name, Color& value) = 0;
    virtual void VisitEnum(const char* name, int& value, const EnumInfo& info) = 0;
    virtual void VisitRef(const char* name, RefBase& ref, const RefTarget& target) = 0;
    virtual void VisitRecord(const char* name, RecordAccess& record) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;

    // The one entry point field lists use: v.Field("range", range).
    template <class T>
    void Field(const char* name, T& value);
};

namespace detail {

template <class R>
class RecordAdapter final : public RecordAccess {
  public:
    explicit RecordAdapter(R& record) : record_(record) {}
    void Visit(FieldVisitor& visitor) override { record_.Fields(visitor); }

  private:
    R& record_;
};

template <class T>
class VectorAdapter final : public ListAccess {
  public:
    explicit VectorAdapter(std::vector<T>& list) : list_(list) {}
    std::size_t Size() const override { return list_.size(); }
    void Resize(std::size_t size) override { list_.resize(size); }
    void VisitElement(FieldVisitor& visitor, std::size_t index) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool value = list_[index];
            visitor.Field(nullptr, value);
            list_[index] = value;
        } else {
            visitor.Field(nullptr, list_[index]);
        }
    }

  private:
    std::vector<T>& list_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

}  // namespace detail

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                  std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                  std::is_same_v<T, Color>) {
        Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare the enum's member names with ENGINE_ENUM");
        int raw = static_cast<int>(value);
        VisitEnum(name, raw, EnumTraits<T>::Info());
        value = static_cast<T>(raw);
    } else if constexpr (detail::IsRef<T>::value) {
        VisitRef(name, value, RefTargetOf<typename detail::IsRef<T>::Target>());
    } else if constexpr (detail::IsVector<T>::value) {
        detail::VectorAdapter<typename T::value_type> adapter(value);
        VisitList(name, adapter);
    } else if constexpr (HasFields<T>) {
        detail::RecordAdapter<T> adapter(value);
        VisitRecord(name, adapter);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no visitor support");
    }
}

}  // namespace engine
