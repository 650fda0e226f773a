#pragma once

#include "platform/ui/Shadow.h"

namespace engine::ui {

// A Shadow copied to all eight sides (the four corners of effectDistance,
// then its four axes), which rims every glyph in the effect colour.
class Outline : public Shadow {
    ENGINE_COMPONENT(Outline)
  public:
    EffectOffsets Offsets() const override;
};

}  // namespace engine::ui
