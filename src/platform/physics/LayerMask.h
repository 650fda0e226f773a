/*
 * A constexpr set of layers held as 32 bits, built from layer numbers or raw bits, combined with
 * bit operators and tested with Contains. Each operator returns a new mask and leaves its operands
 * unchanged.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

// One bit per layer (0-31). Queries see a collider when its object's layer bit
// is in the mask.
struct LayerMask {
    // All bits start set, so a default-constructed mask equals Everything().
    std::uint32_t value = 0xFFFFFFFFu;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        std::uint32_t bits = 0;
        // Of({0, 3}) sets bits 0 and 3, giving 9; a repeated layer changes nothing.
        for (int layer : layers) {
            bits |= 1u << layer;
        }
        return LayerMask(bits);
    }
    static constexpr LayerMask AllExcept(std::initializer_list<int> layers) {
        return LayerMask(~Of(layers).value);
    }
    constexpr bool Contains(int layer) const {
        // The range tests come first because shifting by a negative count or by 32 or more is
        // undefined.
        return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(value | other.value); }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask(value & other.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
