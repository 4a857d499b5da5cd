/*
 * Stores the layer pairs as one 32-bit word per layer, where bit b of rows_[a] says that a and b
 * have contacts. Queries for a layer out of range answer as if it touched nothing.
 */
#include "engine/physics/layer_matrix.h"

#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace physics {

namespace {

// Guards the shifts as well as the array index.
bool inRange(int layer) {
    return layer >= 0 && layer < Layers::Count;
}

}  // namespace

LayerMatrix LayerMatrix::everything() {
    return LayerMatrix();
}

LayerMatrix::LayerMatrix() {
    rows_.fill(0xffffffffu);
}

bool LayerMatrix::collides(int a, int b) const {
    if (!inRange(a) || !inRange(b)) {
        return false;
    }
    return (rows_[a] >> b) & 1u;
}

void LayerMatrix::setCollides(int a, int b, bool collide) {
    if (!inRange(a) || !inRange(b)) {
        Debug::LogError("LayerMatrix: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                        std::to_string(b) + "; the matrix is unchanged");
        return;
    }
    if (collide) {
        // Both rows change together to keep the table symmetric: layers 3 and 5 set bit 5 of row 3
        // and bit 3 of row 5.
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

std::uint32_t LayerMatrix::mask(int layer) const {
    return inRange(layer) ? rows_[layer] : 0u;
}

}  // namespace physics
