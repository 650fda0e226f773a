#pragma once

// Counts the heap allocations made through operator new on the calling thread
// while a counter is running. The replacement operators live in
// AllocationCounter.cpp, linked only into the programs that measure (one test
// program and the benchmarks): with no counter running they pass straight to
// malloc and free, so the other tests of those programs are not disturbed.

namespace alloccount {

class AllocationCounter {
  public:
    // Starts counting; counters may nest, each sees the allocations made
    // while it runs.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since this counter started.
    long long allocations() const;

  private:
    long long start_;
};

}  // namespace alloccount
