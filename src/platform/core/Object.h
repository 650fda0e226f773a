#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

// Every engine object owns one slot of this table. A slot's generation grows
// when its object is destroyed, so handles taken earlier stop resolving at once
// even while the memory lives on until the end of the frame.
class ObjectRegistry {
  public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

    static std::uint32_t Acquire(Object* object);
    static void Release(std::uint32_t index);

    static Object* Resolve(std::uint32_t index, std::uint32_t generation) {
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static std::uint32_t Generation(std::uint32_t index) { return slots_[index].generation; }
    static void Invalidate(std::uint32_t index) { ++slots_[index].generation; }
    static std::size_t LiveCount();

  private:
    static std::vector<Slot> slots_;  // slot 0 is never used
    static std::vector<std::uint32_t> free_;
};

// Base of scene objects and components: a name (for components, the object's),
// a process-unique instance id and a handle that weak references resolve.
class Object {
  public:
    Object();
    // An object is its slot and id: it is never copied (clones are built anew).
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual std::string_view name() const = 0;
    int GetInstanceID() const { return instanceId_; }

    std::uint32_t handleIndex() const { return index_; }
    std::uint32_t handleGeneration() const { return generation_; }

    // True once Destroy has been called, from that moment on.
    bool IsDestroyed() const { return destroyed_; }

  protected:
    friend class World;
    // Makes every handle to this object read as none. Called by destruction.
    void MarkDestroyed();

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    int instanceId_ = 0;
    bool destroyed_ = false;
};

// A weak handle to an object or component. Reads as none as soon as its target
// is destroyed. The only way to keep hold of an object past the current call.
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(const Object* object) { Assign(object); }

    Object* GetObject() const {
        return index_ == 0 ? nullptr : ObjectRegistry::Resolve(index_, generation_);
    }
    void Assign(const Object* object) {
        if (object == nullptr || object->IsDestroyed()) {
            index_ = 0;
            generation_ = 0;
        } else {
            index_ = object->handleIndex();
            generation_ = object->handleGeneration();
        }
    }
    void Reset() { index_ = generation_ = 0; }
    // True when the reference was set to something, even if that is gone now.
    bool WasSet() const { return index_ != 0; }

    friend bool operator==(const RefBase& a, const RefBase& b) {
        return a.GetObject() == b.GetObject();
    }

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : RefBase(object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : RefBase(other.get()) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref& operator=(const T* object) {
        Assign(object);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};

}  // namespace engine
