#pragma once

// Working buffers kept between calls, so that code running every frame does
// not allocate once its buffers have grown to what the battle needs. Code that
// may run nested (a callback reaching the same walk again: an OnEnable that
// activates another object) takes one buffer per nesting level, so an outer
// call's buffer is never touched by an inner one.
//
// Main thread only, like the scene code that uses it.

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class NestedScratch {
  public:
    // The buffer of one nesting level, as long as the lease lives. It is
    // handed over as the last user left it: clear it before use.
    class Lease {
      public:
        explicit Lease(NestedScratch& owner) : owner_(owner), value_(owner.Acquire()) {}
        ~Lease() { --owner_.depth_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        T& operator*() const { return value_; }
        T* operator->() const { return &value_; }

      private:
        NestedScratch& owner_;
        T& value_;
    };

    Lease Take() { return Lease(*this); }

  private:
    T& Acquire() {
        if (depth_ == levels_.size()) {
            levels_.push_back(std::make_unique<T>());
        }
        return *levels_[depth_++];
    }

    // Each level in its own allocation, so that a new level never moves the
    // buffers that outer calls are using.
    std::vector<std::unique_ptr<T>> levels_;
    std::size_t depth_ = 0;
};

}  // namespace engine
