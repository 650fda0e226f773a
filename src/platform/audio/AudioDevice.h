#pragma once

#include "platform/core/Result.h"

namespace engine {

// The sound output. Only the window runner opens it; tests, headless runs
// and screenshots never do, and every sound call then works silently.
class AudioDevice {
  public:
    static Result<void> Open();
    static void Close();
    static bool isOpen();
};

}  // namespace engine
