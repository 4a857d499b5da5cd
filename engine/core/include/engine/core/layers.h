#pragma once
// Layers by index and name, tags by name. Tags are interned so that objects carry a small id. These are the
// engine's layers; a game numbers its own from 8 on.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int Count = 32;
}  // namespace Layers

class LayerMask {
public:
    // -1 for a name that is not a layer.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t everything = 0xffffffffu;
    // What a raycast tests when no mask is given: all but "Ignore Raycast".
    static constexpr std::uint32_t defaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);
};

class Tags {
public:
    using Id = std::uint16_t;
    static constexpr Id untagged = 0;
    static Id intern(std::string_view tag);
    static const std::string& name(Id id);
};
