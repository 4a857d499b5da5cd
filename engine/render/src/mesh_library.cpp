/*
 * Keeps meshes under names and hands out ids that are positions in entries_; entries are only
 * appended here, so an id stays good. A name can get its id before its mesh arrives, and until
 * then has() and names() leave it out. A rising version marks entries whose mesh data changed.
 */
#include "engine/render/mesh_library.h"

#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/render/built_in_meshes.h"

MeshLibrary& MeshLibrary::instance() {
    // Built once, on first use. Registration must work on the lib it is given, because calling
    // instance() from inside would re-enter this initialisation.
    static MeshLibrary library = [] {
        MeshLibrary lib;
        BuiltInMeshes::registerAll(lib);
        return lib;
    }();
    return library;
}

MeshLibrary::Id MeshLibrary::idOf(std::string_view name) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        return it->second;
    }
    // Ids have to stay below kNone, which means "no mesh".
    if (entries_.size() >= kNone) {
        Debug::LogError("mesh library: no room for another mesh name");
        return kNone;
    }
    const auto id = static_cast<Id>(entries_.size());
    entries_.push_back(Entry{std::string(name), {}, {}, {}, 0});
    byName_.emplace(std::string(name), id);
    return id;
}

MeshLibrary::Id MeshLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNone : it->second;
}

bool MeshLibrary::has(std::string_view name) const {
    const Id id = find(name);
    return id != kNone && !entries_[id].mesh.empty();
}

void MeshLibrary::setDistant(std::string_view name, MeshData mesh) {
    const Id id = idOf(name);
    if (id != kNone) {
        entries_[id].distant = std::move(mesh);
        // Without a main mesh the version can wait, since add() raises it later.
        if (!entries_[id].mesh.empty()) {
            ++entries_[id].version;  // the GPU copies follow
        }
    }
}

void MeshLibrary::setSway(std::string_view name, float share) {
    const Id id = idOf(name);
    if (id != kNone) {
        entries_[id].sway = share;
    }
}

MeshLibrary::Id MeshLibrary::add(std::string_view name, MeshData mesh, MeshData lowDetail) {
    if (name.empty()) {
        Debug::LogWarning("mesh library: a mesh without a name was not added");
        return kNone;
    }
    if (mesh.empty()) {
        Debug::LogWarning("mesh library: mesh \"" + std::string(name) + "\" has no triangles; not added");
        return kNone;
    }
    const Id id = idOf(name);
    if (id == kNone) {
        return kNone;
    }
    // The positions are copied out before the mesh is moved into its entry.
    std::vector<Vector3> points;
    points.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        points.push_back(v.position);
    }
    ParticleSystem::RegisterMeshShape(std::string(name), std::move(points));
    // Adding a name again keeps its id, distant mesh and sway, and replaces the other two meshes.
    Entry& e = entries_[id];
    e.mesh = std::move(mesh);
    e.lowDetail = std::move(lowDetail);
    ++e.version;
    return id;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        if (!e.mesh.empty()) {
            out.push_back(e.name);
        }
    }
    return out;
}
