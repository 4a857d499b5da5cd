/*
 * Lookups and visibility switches that tolerate unset scene references, so a missing object is
 * skipped instead of dereferenced.
 */
#pragma once
// Small helpers the match controller's files share.

#include <cstddef>
#include <vector>

#include "engine/core/game_object.h"

namespace match_internal {

inline constexpr const char* kClockInvoke = "DecreaseTimer";

// A bad index and an empty entry both give nullptr: with three entries, -1 and 3 do.
template <typename T>
T* at(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

inline void show(const Ref<GameObject>& object) {
    if (object) {
        object->SetActive(true);
    }
}

inline void hide(const Ref<GameObject>& object) {
    if (object) {
        object->SetActive(false);
    }
}

}  // namespace match_internal
