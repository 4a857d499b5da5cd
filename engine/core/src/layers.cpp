/*
 * Converts between layer names, layer numbers and bit masks using a table fixed at compile time,
 * and gives each distinct tag a small id from a table that grows at run time. Tag ids follow the
 * order of first use, so they hold only within one run.
 */
#include "engine/core/layers.h"

#include <array>
#include <cassert>
#include <deque>
#include <unordered_map>

namespace {

constexpr std::array<std::string_view, Layers::Count> kLayerNames = [] {
    std::array<std::string_view, Layers::Count> names{};
    names[Layers::Default] = "Default";
    names[1] = "TransparentFX";
    names[Layers::IgnoreRaycast] = "Ignore Raycast";
    names[4] = "Water";
    names[Layers::UI] = "UI";
    return names;
}();

// An id is the tag's index in `names`, so both containers grow together. Appending to a deque
// leaves the references handed out by `Tags::name` valid.
struct TagTable {
    std::deque<std::string> names{"Untagged"};
    std::unordered_map<std::string, Tags::Id> ids{{"Untagged", 0}};
};

TagTable& tagTable() {
    static TagTable t;
    return t;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (int i = 0; i < Layers::Count; ++i) {
        // Unnamed slots hold empty strings; without the first test an empty name would match one.
        if (!kLayerNames[i].empty() && kLayerNames[i] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Layers::Count) {
        return {};
    }
    return kLayerNames[layer];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        // Unknown names add no bit; "TransparentFX" and "Water" give 2 | 16 = 18.
        if (layer >= 0) {
            mask |= 1u << layer;
        }
    }
    return mask;
}

Tags::Id Tags::intern(std::string_view tag) {
    TagTable& t = tagTable();
    auto it = t.ids.find(std::string(tag));
    if (it != t.ids.end()) {
        return it->second;
    }
    assert(t.names.size() < 0xffff && "too many distinct tags");
    // Taken before the append, so the first new tag gets 1.
    auto id = static_cast<Id>(t.names.size());
    t.names.emplace_back(tag);
    t.ids.emplace(std::string(tag), id);
    return id;
}

const std::string& Tags::name(Id id) {
    TagTable& t = tagTable();
    assert(id < t.names.size() && "unknown tag id");
    return t.names[id];
}
