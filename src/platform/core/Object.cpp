/*
 * Hands each object a numbered slot on construction and takes it back on destruction, raising the
 * slot's generation so that older handles stop matching.
 */
#include "platform/core/Object.h"

namespace engine {

namespace {
int gNextInstanceId = 1;
}

std::vector<ObjectRegistry::Slot> ObjectRegistry::slots_(1);
std::vector<std::uint32_t> ObjectRegistry::free_;

std::uint32_t ObjectRegistry::Acquire(Object* object) {
    if (!free_.empty()) {
        std::uint32_t index = free_.back();
        free_.pop_back();
        // The generation stays as Release left it: a first object at 1 goes to 2 when invalidated
        // and 3 when released, so the next one starts at 3.
        slots_[index].object = object;
        return index;
    }
    slots_.push_back(Slot{object, 1});
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void ObjectRegistry::Release(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.object = nullptr;
    ++slot.generation;  // a slot is never reused under a generation a handle may hold
    free_.push_back(index);
}

std::size_t ObjectRegistry::LiveCount() {
    // Objects marked destroyed but not yet deleted still count.
    return slots_.size() - 1 - free_.size();
}

Object::Object() : instanceId_(gNextInstanceId++) {
    index_ = ObjectRegistry::Acquire(this);
    generation_ = ObjectRegistry::Generation(index_);
}

Object::~Object() {
    if (!destroyed_) {
        ObjectRegistry::Invalidate(index_);
    }
    ObjectRegistry::Release(index_);
}

void Object::MarkDestroyed() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    ObjectRegistry::Invalidate(index_);
}

}  // namespace engine
