/*
 * Turns what one view can see, a camera's or a shadow pass's, into a list of instanced batches.
 * build() empties the groups, then lets its sources fill them: mesh renderers, the cells of the
 * static world, provided instances and, outside shadow passes, particles. Each source culls
 * against the same frustum, settles the mesh detail and files its instances through group() under
 * a DrawKey, so equal keys share a batch. The groups are then sorted and copied into one instance
 * array, which the batches address by range. Groups and their index outlive a build and must stay
 * in step.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"

namespace {

// Particle systems are found by walking the scenes; a walk is repeated at this period at the latest, and
// at once when the number of objects changes.
constexpr int kParticleRescanFrames = 30;

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool isTransparent(Color c) {
    // A nearly full alpha still counts as solid: 254/255 is 0.996 and stays opaque, 253/255 is
    // 0.992 and does not.
    return c.a < 0.995f;
}

float distanceToBox(Vector3 p, const Bounds& b) {
    // Per axis, the gap to the nearer face, or 0 between the faces. For a box from 2 to 5, p = 7
    // gives max(-5, 0, 2) = 2 and p = 3 gives max(-1, 0, -2) = 0, so a point inside the box is at
    // distance 0.
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Opaque batches are ordered by how far their instances' middles are, as engines do: the ground's middle
// lies far off, so it comes after the crops and vehicles standing on it.
float distanceToMiddle(Vector3 p, const Bounds& b) {
    return ((b.min + b.max) * 0.5f - p).magnitude();
}

float distanceToFarCorner(Vector3 p, const Bounds& b) {
    // Per axis, the farther face, so no point of the box lies beyond the result: from 2 to 5, p =
    // 7 gives max(5, 2) = 5. addStatic pairs it with distanceToBox to bracket the distances inside
    // a cell.
    const float dx = std::max(std::fabs(p.x - b.min.x), std::fabs(p.x - b.max.x));
    const float dy = std::max(std::fabs(p.y - b.min.y), std::fabs(p.y - b.max.y));
    const float dz = std::max(std::fabs(p.z - b.min.z), std::fabs(p.z - b.max.z));
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

const MeshData& MeshAtDetail(const MeshLibrary::Entry& entry, const DrawKey& key) {
    // distant is tested first because addStatic sets lowDetail along with it; the other way round,
    // its distant level would draw the far mesh.
    return key.distant ? entry.distant : key.lowDetail ? entry.lowDetail : entry.mesh;
}

void DrawList::clear() {
    instances.clear();
    batches.clear();
    particles.clear();
    // The add functions count up from what they find here, so a list that is used again has to
    // start from zero.
    visibleCells = totalCells = culledInstances = triangles = 0;
}

// Climbs to the root by recursion, one matrix product per ancestor, with nothing cached. The
// parent stands on the left, so the local placement applies first and the parent's after it.
Matrix4x4 WorldMatrix(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? WorldMatrix(*t.parent()) * local : local;
}

std::size_t DrawListBuilder::KeyHash::operator()(const DrawKey& k) const {
    std::size_t h = k.mesh;
    // The four flags fill the four low bits freed by the factor 16: mesh 3 with lowDetail and
    // receiveShadows gives 48 + 1 + 4 = 53. Another flag would need a larger factor to keep clear
    // of the mesh id.
    h = h * 16 + (k.lowDetail ? 1 : 0) + (k.transparent ? 2 : 0) + (k.receiveShadows ? 4 : 0) +
        (k.distant ? 8 : 0);
    return h ^ (std::hash<const void*>{}(k.textured) << 1);
}

// Finds the key's group or appends one. groupIndex_ holds positions in groups_, which stay right
// as long as groups are added at the end. Take a returned reference as good only until a call with
// a new key.
DrawListBuilder::Group& DrawListBuilder::group(const DrawKey& key, float distance) {
    auto it = groupIndex_.find(key);
    if (it == groupIndex_.end()) {
        it = groupIndex_.emplace(key, groups_.size()).first;
        groups_.emplace_back();
        groups_.back().key = key;
    }
    Group& g = groups_[it->second];
    // A group kept from an earlier build still holds that build's distance. used is false until
    // the first call of this build, which overwrites the old value instead of taking the minimum
    // with it.
    g.nearest = g.used ? std::min(g.nearest, distance) : distance;
    g.used = true;
    return g;
}

MeshLibrary::Id DrawListBuilder::drawable(MeshLibrary::Id id) {
    MeshLibrary& lib = MeshLibrary::instance();
    if (id != MeshLibrary::kNone && !lib.entry(id).mesh.empty()) {
        return id;
    }
    // insert succeeds the first time only, so a missing mesh is reported once per id and not every
    // frame.
    if (warned_.insert(id).second) {
        const std::string name = id == MeshLibrary::kNone ? std::string("(none)") : lib.entry(id).name;
        Debug::LogWarning("renderer: no mesh named \"" + name + "\"; drawing a box in its place");
    }
    return lib.idOf("box");
}

void DrawListBuilder::addRenderers(const ViewSetup& view, const Frustum& frustum, DrawList& out) {
    MeshLibrary& lib = MeshLibrary::instance();
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        GameObject* g = r->gameObject();
        // The mask has one bit per layer: an object on layer 5 needs the bit worth 32.
        if (r->destroyQueued() || !g->activeInHierarchy() || !(view.cullingMask & (1u << g->layer()))) {
            continue;
        }
        const bool shadowOnly = r->shadowCastingMode == ShadowCastingMode::ShadowsOnly;
        if (view.shadowCasters ? !r->castShadows() : shadowOnly) {
            continue;
        }
        const MeshFilter* filter = g->GetComponent<MeshFilter>();
        if (!filter || filter->mesh.empty()) {
            continue;
        }
        const MeshLibrary::Id mesh = drawable(lib.idOf(filter->mesh));
        const Matrix4x4 world = WorldMatrix(*g->transform());
        const Bounds box = lib.entry(mesh).mesh.bounds.transformed(world);
        // The full mesh's bounds decide, before any detail is chosen. Renderers skipped by the
        // tests above are not counted as culled.
        if (!frustum.intersects(box)) {
            ++out.culledInstances;
            continue;
        }
        const Material* mat = r->sharedMaterial().get();
        const Color color = mat ? mat->color : Color::white();
        DrawKey key;
        key.mesh = mesh;
        key.transparent = isTransparent(color);
        if (view.shadowCasters && key.transparent) {
            continue;
        }
        // Parts of vehicles across the field (their wheels) take their far mesh beyond the distant
        // distance; the player's own, nearer than that, keep every lug.
        key.lowDetail = view.distantDistance > 0.0f && !lib.entry(mesh).lowDetail.empty() &&
                        distanceToBox(view.eye, box) > view.distantDistance;
        key.receiveShadows = r->receiveShadows;
        // With the material in the key, two textured materials never share a batch, since texture,
        // tiling and offset are set per batch. A shadow pass leaves the pointer out, so instances
        // merge across materials.
        if (mat && !mat->mainTexture.empty() && !view.shadowCasters) {
            key.textured = mat;
        }
        Group& grp = group(key, distanceToMiddle(view.eye, box));
        // Written again in every build, because a material can change its texture or tiling while
        // its group lives on.
        if (key.textured) {
            grp.texture = mat->mainTexture;
            const Vector2 s = mat->GetTextureScale("_MainTex");
            const Vector2 o = mat->GetTextureOffset("_MainTex");
            grp.textureTransform = {s.x, s.y, o.x, o.y};
        }
        grp.items.push_back(InstanceData::Make(world, color));
    }
}

void DrawListBuilder::addStatic(const ViewSetup& view, const Frustum& frustum, DrawList& out) {
    const StaticInstances& world = RenderWorld::staticInstances();
    MeshLibrary& lib = MeshLibrary::instance();
    int visible = 0;
    std::size_t seen = 0;
    // Nearest cells first: what stands in front is drawn first, and the depth test spares the shading of
    // what it hides.
    cellOrder_.clear();
    world.forEachVisibleCell(frustum, [&](const StaticInstances::Cell& cell) {
        const float distance = distanceToBox(view.eye, cell.bounds);
        // A maxDistance of 0 or less means no limit. The distance is to the cell's nearest point,
        // so a cell that reaches into range is kept whole.
        if (view.maxDistance <= 0.0f || distance <= view.maxDistance) {
            cellOrder_.emplace_back(distance, &cell);
        }
    });
    std::sort(cellOrder_.begin(), cellOrder_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, cellPointer] : cellOrder_) {
        const StaticInstances::Cell& cell = *cellPointer;
        const float middle = distanceToMiddle(view.eye, cell.bounds);
        ++visible;
        // Counts whole cells, so world.size() minus this is what lies in cells out of view or out
        // of range.
        seen += cell.count;
        const float farthest = distanceToFarCorner(view.eye, cell.bounds);
        const float lod2 = view.lodDistance * view.lodDistance;
        const bool distantOn = view.distantDistance > 0.0f && !view.shadowCasters;
        const float distant2 = view.distantDistance * view.distantDistance;
        for (const StaticInstances::Batch& b : cell.batches) {
            if (b.items.empty() || (view.shadowCasters && !b.castShadows)) {
                continue;
            }
            const MeshLibrary::Id mesh = drawable(b.mesh);
            const MeshLibrary::Entry& e = lib.entry(mesh);
            const bool hasFar = !e.lowDetail.empty();
            const bool hasDistant = distantOn && !e.distant.empty();
            // 0: full detail, 1: the far mesh, 2: the distant one; by the distance of the piece.
            auto level = [&](float d2) {
                // The level must not fall as d2 grows, since the split below walks from the
                // nearest level to the last. With a lodDistance of 40, a distantDistance of 120
                // and both far meshes present, 30 gives 0, 50 gives 1 and 130 gives 2.
                if (!hasFar) {
                    return 0;
                }
                // The same answer at every distance, so a shadow pass never splits a cell.
                if (view.shadowCasters) {
                    return 1;
                }
                return hasDistant && d2 > distant2 ? 2 : d2 > lod2 ? 1 : 0;
            };
            auto keyFor = [&](int l) {
                DrawKey key;
                key.mesh = mesh;
                key.lowDetail = l > 0;
                key.distant = l > 1;
                return key;
            };
            const int nearest = level(distance * distance);
            const int last = level(farthest * farthest);
            // The cell's nearest and farthest points agree, so the batch is copied whole, with no
            // look at single pieces.
            if (nearest == last) {
                Group& grp = group(keyFor(nearest), middle);
                grp.items.insert(grp.items.end(), b.items.begin(), b.items.end());
                continue;
            }
            // A cell across a switch is split piece by piece, so the switch follows a circle around the eye
            // rather than the cells' squares.
            for (int l = nearest; l <= last; ++l) {
                group(keyFor(l), middle);  // all exist now: the references below stay valid
            }
            // Indexed by level; entries outside the range from nearest to last stay null.
            Group* groups[3] = {};
            for (int l = nearest; l <= last; ++l) {
                groups[l] = &group(keyFor(l), middle);
            }
            for (const InstanceData& item : b.items) {
                // rows is a 3 by 4 matrix stored row by row, so elements 3, 7 and 11 are the
                // translation, the piece's origin.
                const float dx = item.rows[3] - view.eye.x;
                const float dy = item.rows[7] - view.eye.y;
                const float dz = item.rows[11] - view.eye.z;
                // An origin outside the cell's bounds could give a level that the bounds did not;
                // without the clamp it would reach a null group.
                const int l = std::clamp(level(dx * dx + dy * dy + dz * dz), nearest, last);
                groups[l]->items.push_back(item);
            }
        }
    }
    int nonEmpty = 0;
    for (const StaticInstances::Cell& c : world.cells()) {
        nonEmpty += c.count > 0 ? 1 : 0;
    }
    out.visibleCells += visible;
    out.totalCells += nonEmpty;
    out.culledInstances += static_cast<int>(world.size() - seen);
}

void DrawListBuilder::addProvided(const ViewSetup& view, const Frustum& frustum, DrawList& out) {
    sink_.clear();
    RenderWorld::collectProvided(sink_);
    MeshLibrary& lib = MeshLibrary::instance();
    for (const InstanceSink::Item& item : sink_.items()) {
        if (view.shadowCasters && !item.castShadows) {
            continue;
        }
        const MeshLibrary::Id mesh = drawable(item.mesh);
        const float* r = item.data.rows;
        Matrix4x4 m;
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 4; ++c) {
                // The packed rows are unfolded into a matrix just to carry the mesh's bounds into
                // the world for culling.
                m(row, c) = r[row * 4 + c];
            }
        }
        const Bounds box = lib.entry(mesh).mesh.bounds.transformed(m);
        if (!frustum.intersects(box)) {
            ++out.culledInstances;
            continue;
        }
        DrawKey key;
        key.mesh = mesh;
        // Alpha is the top byte. The limit agrees with isTransparent(): 253 is transparent, 254 is
        // solid.
        key.transparent = ((item.data.color >> 24) & 0xff) < 254;
        if (view.shadowCasters && key.transparent) {
            continue;
        }
        const float distance = distanceToBox(view.eye, box);
        // Shadows take the far mesh at any distance; a camera takes it beyond lodDistance.
        // Provided instances have no distant level.
        key.lowDetail =
            (view.shadowCasters || distance > view.lodDistance) && !lib.entry(mesh).lowDetail.empty();
        group(key, distanceToMiddle(view.eye, box)).items.push_back(item.data);
    }
}

void DrawListBuilder::refreshParticleSystems() {
    std::size_t objects = 0;
    bool lost = false;
    for (Scene* s : Engine::instance().loadedScenes()) {
        objects += s ? s->objectCount() : 0;
    }
    for (const Ref<ParticleSystem>& ps : particleSystems_) {
        lost = lost || !ps;
    }
    // The counter rises only when the first two tests hold, and the 30th such call scans again.
    // That catches what the object count hides, such as a ParticleSystem added to an object that
    // already existed.
    if (objects == objectCountSeen_ && !lost && ++framesSinceScan_ < kParticleRescanFrames) {
        return;
    }
    objectCountSeen_ = objects;
    framesSinceScan_ = 0;
    particleSystems_.clear();
    for (Scene* s : Engine::instance().loadedScenes()) {
        if (!s) {
            continue;
        }
        for (const auto& g : s->objects()) {
            for (const auto& c : g->components()) {
                // An exact type test is far cheaper than a cast over twenty thousand crops.
                if (typeid(*c) == typeid(ParticleSystem)) {
                    particleSystems_.emplace_back(static_cast<ParticleSystem*>(c.get()));
                }
            }
        }
    }
}

void DrawListBuilder::addParticles(const ViewSetup& view, const Frustum& frustum, DrawList& out) {
    refreshParticleSystems();
    for (const Ref<ParticleSystem>& ref : particleSystems_) {
        ParticleSystem* ps = ref.get();
        if (!ps || ps->particleCount() == 0 || !ps->isActiveAndEnabled() || ps->destroyQueued()) {
            continue;
        }
        GameObject* g = ps->gameObject();
        if (!(view.cullingMask & (1u << g->layer()))) {
            continue;
        }
        // The renderer component is optional: without one the particles go out untinted through
        // out.particles. A disabled one hides the system.
        const auto* renderer = g->GetComponent<ParticleSystemRenderer>();
        if (renderer && !renderer->enabled()) {
            continue;
        }
        const Material* mat = renderer ? renderer->sharedMaterial().get() : nullptr;
        const Color tint = mat ? mat->color : Color::white();
        const bool asMesh =
            renderer && renderer->renderMode == ParticleSystemRenderMode::Mesh && !renderer->mesh.empty();
        MeshLibrary::Id mesh = MeshLibrary::kNone;
        if (asMesh) {
            mesh = drawable(MeshLibrary::instance().idOf(renderer->mesh));
        }
        int index = 0;
        for (const Particle& p : ps->particles()) {
            // Counted before the culling test, so a particle's tumble does not jump when another
            // one leaves the view.
            ++index;
            const Vector3 at = ps->worldPosition(p);
            const float size = p.size;
            // Written as a negation so that a NaN size is skipped along with zero and negative
            // ones.
            if (!(size > 0.0f) || !frustum.intersectsSphere(at, size)) {
                continue;
            }
            const Color c = multiply(p.color, tint);
            if (asMesh) {
                // A tumble of its own per particle, from its index and age: debris should not spin in step.
                const float i = static_cast<float>(index);
                // Particle 2 at age 0.5 gets 70 + 74 = 144, 45 + 106 = 151 and 22; the third angle
                // does not change with age.
                const Quaternion q =
                    Quaternion::Euler(p.age * 140.0f + i * 37.0f, p.age * 90.0f + i * 53.0f, i * 11.0f);
                DrawKey key;
                key.mesh = mesh;
                key.transparent = isTransparent(c);
                group(key, (at - view.eye).magnitude())
                    .items.push_back(InstanceData::Make(Matrix4x4::TRS(at, q, Vector3::one() * size), c));
            } else {
                out.particles.push_back({at, size, PackColor(c)});
            }
        }
    }
}

void DrawListBuilder::build(const ViewSetup& view, DrawList& out) {
    out.clear();
    // The groups themselves stay, since groupIndex_ refers to them by position. One that gets no
    // items this time is left out of the order below.
    for (Group& g : groups_) {
        g.items.clear();
        g.used = false;
    }
    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    addRenderers(view, frustum, out);
    addStatic(view, frustum, out);
    addProvided(view, frustum, out);
    if (!view.shadowCasters) {
        addParticles(view, frustum, out);
    }
    // Opaque before transparent. Opaque batches front to back by their nearest instance, so the ground
    // and far rows are shaded only where nothing nearer covers them; transparent ones by mesh, as they
    // always were (their blending must not change from frame to frame).
    std::vector<const Group*> order;
    for (const Group& g : groups_) {
        if (!g.items.empty()) {
            order.push_back(&g);
        }
    }
    // Keys that tie, such as two textured materials on one mesh, keep their order in groups_,
    // where the key met first comes first. An unstable sort could swap transparent ones between
    // frames.
    std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        if (a->key.transparent != b->key.transparent) {
            return !a->key.transparent;
        }
        // nearest is measured to the middle of an instance's box, or of the whole cell for static
        // pieces.
        if (!a->key.transparent && a->nearest != b->nearest) {
            return a->nearest < b->nearest;
        }
        if (a->key.mesh != b->key.mesh) {
            return a->key.mesh < b->key.mesh;
        }
        if (a->key.lowDetail != b->key.lowDetail) {
            return a->key.lowDetail < b->key.lowDetail;
        }
        return a->key.distant < b->key.distant;
    });
    const MeshLibrary& lib = MeshLibrary::instance();
    for (const Group* g : order) {
        DrawBatch b;
        b.key = g->key;
        b.texture = g->texture;
        b.textureTransform = g->textureTransform;
        // Each batch is a contiguous range of out.instances: after batches of 10 and 5, the next
        // one starts at 15.
        b.first = static_cast<std::uint32_t>(out.instances.size());
        b.count = static_cast<std::uint32_t>(g->items.size());
        out.instances.insert(out.instances.end(), g->items.begin(), g->items.end());
        const MeshLibrary::Entry& e = lib.entry(g->key.mesh);
        out.triangles += MeshAtDetail(e, g->key).triangleCount() * static_cast<int>(b.count);
        out.batches.push_back(std::move(b));
    }
    // Groups keyed by material pointers of materials long gone would pile up; start over now and then.
    if (groups_.size() > 512) {
        // Both must go together, or the index would point at groups that no longer exist. By now
        // out has its own copy of the instances, and the pointers in order are not used again.
        groups_.clear();
        groupIndex_.clear();
    }
}
