#pragma once
// The keyboard's steering keys as settings: "Key_Steer_Up", "_Left", "_Down", "_Right" hold key numbers;
// a missing or unusable one is the default (W, A, S, D). The arrows and the pad keep their layout.

#include <string>

#include "engine/platform/key_bindings.h"

namespace key_settings {

std::string keyOf(SteerKey action);
// The stored keys into the bindings; a key that cannot steer, or a second use of one, is logged and
// left at its default.
void Load();
// The bindings as they stand into the store.
void Store();
// Back to W, A, S, D, stored.
void Reset();

}  // namespace key_settings
