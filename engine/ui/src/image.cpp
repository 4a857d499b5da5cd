#include "engine/ui/image.h"

#include <cmath>

void Image::setFillAmount(float amount) {
    // A progress of 0 / 0 must show an empty bar, not an undefined one.
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}
