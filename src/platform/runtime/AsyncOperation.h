#pragma once

#include <string>
#include <utility>

namespace engine {

// Completion of something that finishes later (an asset or a scene load). A
// routine waits for one with co_await WaitFor(operation).
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    const std::string& error() const { return error_; }
    void SetProgress(float progress) { progress_ = progress; }
    void Complete(std::string error = {}) {
        done_ = true;
        error_ = std::move(error);
    }

  private:
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
};

}  // namespace engine
