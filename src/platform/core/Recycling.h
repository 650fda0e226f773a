#pragma once

// Blocks of memory kept for reuse once freed, for what a running battle makes
// and drops all the time (routine frames, attack records): after the first
// waves every such block comes off a shelf instead of the heap. Shelves keep
// their blocks for the life of the process; a battle needs as many as it has
// of those things at its busiest.
//
// Under the address sanitizer a shelved block is poisoned, so that reading
// it after it was freed is still reported.
//
// Main thread only, like the scene code that uses it.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RAMPART_RECYCLING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAMPART_RECYCLING_ASAN 1
#endif
#endif
#if defined(RAMPART_RECYCLING_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

// Freed blocks of one size, newest first.
class BlockShelf {
  public:
    explicit BlockShelf(std::size_t blockSize = 0) : blockSize_(blockSize) {}

    std::size_t blockSize() const { return blockSize_; }

    // A shelved block, or null when there is none.
    void* Take() {
        if (blocks_.empty()) {
            return nullptr;
        }
        void* block = blocks_.back();
        blocks_.pop_back();
#if defined(RAMPART_RECYCLING_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(block, blockSize_);
#endif
        return block;
    }

    // Shelves a block of blockSize(); false (and the block is left to the
    // caller) when the shelf itself cannot grow.
    bool Put(void* block) noexcept {
        try {
            blocks_.push_back(block);
        } catch (const std::bad_alloc&) {
            return false;
        }
#if defined(RAMPART_RECYCLING_ASAN)
        ASAN_POISON_MEMORY_REGION(block, blockSize_);
#endif
        return true;
    }

  private:
    std::size_t blockSize_;
    std::vector<void*> blocks_;
};

// An allocator for one object at a time whose freed blocks wait on a shelf
// of their type for the next allocation: std::allocate_shared with it makes
// shared records without touching the heap once the battle has warmed up.
template <class T>
class RecyclingAllocator {
  public:
    using value_type = T;

    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1) {
            if (void* block = Shelf().Take()) {
                return static_cast<T*>(block);
            }
        }
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* block, std::size_t n) noexcept {
        if (n != 1 || !Shelf().Put(block)) {
            std::allocator<T>().deallocate(block, n);
        }
    }

    template <class U>
    friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator<U>&) noexcept {
        return true;
    }

  private:
    static BlockShelf& Shelf() {
        // Never destroyed: a record may be freed while the process exits.
        static BlockShelf* shelf = new BlockShelf(sizeof(T));
        return *shelf;
    }
};

}  // namespace engine
