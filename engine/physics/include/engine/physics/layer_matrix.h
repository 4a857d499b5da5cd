#pragma once
// Which layers have contacts with which, by layer index 0..31. Symmetric.

#include <array>
#include <cstdint>

namespace physics {

class LayerMatrix {
public:
    // Every pair of layers has contacts until a game says otherwise.
    LayerMatrix();
    static LayerMatrix everything();

    bool collides(int a, int b) const;
    // Out-of-range layers are reported in the log and change nothing.
    void setCollides(int a, int b, bool collide);
    // Bit l set when `layer` has contacts with layer l; 0 for a layer out of range.
    std::uint32_t mask(int layer) const;

    friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

private:
    std::array<std::uint32_t, 32> rows_;
};

}  // namespace physics
