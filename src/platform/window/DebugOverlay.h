#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace engine {

// The F1 panel: a few lines of plain text on a dark box in the top-left
// corner, built as an interface draw list (so the renderer draws it like any
// interface, unblurred). The text comes from a small built-in stroke font.
class DebugOverlay {
  public:
    bool visible = false;

    // Frame time in seconds, smoothed over the last frames.
    void AddFrameTime(double seconds);
    double smoothedFrameTime() const { return smoothed_; }

    // The panel for a screen of the size with the given lines.
    const ui::UiDrawList& Build(int width, int height, const std::vector<std::string>& lines);

  private:
    double smoothed_ = 1.0 / 60.0;
    ui::UiDrawList list_;
};

}  // namespace engine
