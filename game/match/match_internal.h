/*
 * Looks up entries in lists of references and re-exports the panel show and hide calls.
 */
#pragma once
// Small helpers the match controller's files share.

#include <cstddef>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_kit.h"

namespace match_internal {

inline constexpr const char* kClockInvoke = "DecreaseTimer";

// Null means either an index outside the list or an empty entry, so callers test one pointer.
template <typename T>
T* at(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

using ui::hide;
using ui::show;

}  // namespace match_internal
