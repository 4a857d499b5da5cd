#pragma once
// Meshes by name. The renderer draws a MeshFilter's mesh, a particle mesh or an instance by looking its
// name up here; the game registers its own meshes beside the built-in ones (see built_in_meshes.h).
//
// A name may be asked for before its mesh is registered (instances planted before the game's meshes are
// added): it gets an id at once and is drawn from the moment the mesh arrives. Registering a name again
// replaces its mesh; the GPU copy follows.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

class MeshLibrary {
public:
    using Id = std::uint16_t;
    static constexpr Id kNone = 0xffff;

    struct Entry {
        std::string name;
        MeshData mesh;
        // Drawn instead beyond the level-of-detail distance, and into the shadow map, when not empty.
        MeshData lowDetail;
        // Cheaper still, beyond the distant distance (static instances only, never in the shadow map): a
        // crop a few pixels tall keeps its colour and outline with a few triangles. Empty: the far mesh.
        MeshData distant;
        std::uint32_t version = 0;  // 0 while the name has no mesh yet
        // How far its top sways in the wind, as a share of its drawn height (plants); the sway grows with the
        // square of the height in the mesh's own space, so a mesh standing from y = 0 to 1 keeps its foot
        // still.
        float sway = 0;
    };

    // The library every renderer uses, with the built-in meshes registered.
    static MeshLibrary& instance();

    // Adds or replaces; the mesh's vertices also become a particle emission shape of the same name.
    Id add(std::string_view name, MeshData mesh, MeshData lowDetail = {});
    // The id of `name`, reserving one when the name is new.
    Id idOf(std::string_view name);
    // The id of `name`, or kNone.
    Id find(std::string_view name) const;
    // The named mesh's distant look (see Entry::distant); reserves the name when it is new.
    void setDistant(std::string_view name, MeshData mesh);
    // Lets the named mesh sway (reserving the name when it is new).
    void setSway(std::string_view name, float share);
    // True when the name has a mesh.
    bool has(std::string_view name) const;
    const Entry& entry(Id id) const { return entries_[id]; }
    std::size_t size() const { return entries_.size(); }
    std::vector<std::string> names() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, Id, Hash, std::equal_to<>> byName_;
};
