/*
 * Replaces the program's global operator new and delete, and counts allocations per thread while a
 * counter object lives. Each form of new goes through one of two helpers, which bump a
 * thread-local tally when the thread's running count is above zero. A counter notes the tally when
 * it is built and later reports the difference. The delete forms count nothing and end in free,
 * which matches both malloc and aligned_alloc.
 */
#include "support/alloc/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every form of the global allocation functions, replaced. They allocate
// with malloc (aligned_alloc for over-aligned types), so that the address
// sanitizer still sees and checks each block, and count only on a thread
// whose counter runs.

namespace {

// A depth rather than a flag: when a nested counter ends, the outer one goes on counting.
thread_local int tRunning = 0;
// Not reset when a counter starts, as that would spoil the difference an outer counter reports.
thread_local long long tAllocations = 0;

void* Allocate(std::size_t size) {
    if (tRunning > 0) {
        ++tAllocations;
    }
    // malloc(0) may return null, which OrThrow would take for a failure, so an empty request asks
    // for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (tRunning > 0) {
        ++tAllocations;
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    // Size 20 at alignment 16 gives (20 + 15) / 16 * 16 = 32; size 0 rounds to 0 and takes one
    // full alignment instead.
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// Used by the throwing forms; the nothrow forms hand the null back to their caller.
void* OrThrow(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

namespace alloccount {

AllocationCounter::AllocationCounter() : start_(tAllocations) {
    ++tRunning;
}

// Has to run on the thread that built the counter, since the running count it lowers is
// thread-local.
AllocationCounter::~AllocationCounter() {
    --tRunning;
}

long long AllocationCounter::allocations() const {
    return tAllocations - start_;
}

}  // namespace alloccount

void* operator new(std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
