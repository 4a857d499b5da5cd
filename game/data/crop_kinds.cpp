/*
 * Finds crop kinds in the compile-time table by name, template, icon or look number. The keyed
 * lookups share one linear search that hands back a pointer into the table, or nullptr, so callers
 * own nothing and the pointers last as long as the program. Two compile-time checks guard what the
 * searches rely on: stones without gaps and keys without repeats.
 */
#include "game/data/crop_kinds.h"

namespace {

constexpr bool everyKindHasItsLooks() {
    for (const CropKindDef& kind : kCropKinds) {
        if (kind.lookCount < 1) {
            return false;
        }
        // A stone past the kind's last look would never be shown: its looks stop at the first gap.
        for (int i = 0; i < kMaxLooksPerKind; ++i) {
            const CropStone& stone = kind.stones[static_cast<std::size_t>(i)];
            if ((i < kind.lookCount) != (!stone.mesh.empty() && stone.scale > 0)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyKindHasItsLooks(),
              "Each crop kind needs one or two looks, each a stone with a mesh and a size.");

// The search stops at its first match, so a repeated name, icon or template would hide the later
// kind from that lookup.
constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < kCropKinds.size(); ++i) {
        for (std::size_t j = i + 1; j < kCropKinds.size(); ++j) {
            if (kCropKinds[i].name == kCropKinds[j].name || kCropKinds[i].icon == kCropKinds[j].icon ||
                kCropKinds[i].templateName == kCropKinds[j].templateName) {
                return false;
            }
        }
    }
    return true;
}
static_assert(namesAreUnique(), "Each crop kind needs its own name, icon and template.");

template <typename Match>
const CropKindDef* find(Match match) {
    for (const CropKindDef& kind : kCropKinds) {
        if (match(kind)) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const CropKindDef> cropKinds() {
    return kCropKinds;
}

const CropKindDef* cropKindByName(std::string_view name) {
    return find([&](const CropKindDef& k) { return k.name == name; });
}

const CropKindDef* cropKindByTemplate(std::string_view templateName) {
    return find([&](const CropKindDef& k) { return k.templateName == templateName; });
}

const CropKindDef* cropKindByIcon(std::string_view icon) {
    return find([&](const CropKindDef& k) { return k.icon == icon; });
}

const CropKindDef* cropKindByLook(int look) {
    return find([&](const CropKindDef& k) { return k.hasLook(look); });
}

// Turns a global look number into an index within its kind. Wheat holds looks 1 and 2, corn 3,
// carrot 4 and pumpkin 5 and 6, so look 6 gives pumpkin's stones[6 - 5], its darker one.
const CropStone* cropStoneByLook(int look) {
    const CropKindDef* kind = cropKindByLook(look);
    return kind ? &kind->stones[static_cast<std::size_t>(look - kind->firstLook)] : nullptr;
}
