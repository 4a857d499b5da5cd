/*
 * Builds the scenery beyond the match's ground as a single mesh for each level and hangs it under
 * a parent as one part. BuildHorizon looks in the mesh library first and runs buildHorizonMesh
 * only when the level's mesh is absent. That function takes its colours from seasonOf and adds
 * ground, fields, hedgerows, farm and hills to one MeshBuilder, whose colour and transform carry
 * over from shape to shape until set again. One Scatter feeds the random choices, so adding or
 * removing a draw shifts everything placed after it.
 */
#include "game/content/templates/horizon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/mesh_library.h"
#include "game/content/art/model_parts.h"
#include "game/content/templates/scatter.h"
#include "game/content/templates/scenery.h"

namespace content {

namespace {

constexpr float kTau = 6.2831853f;
// Past the ground the match stands on (which reaches this far beyond the largest field and the road).
constexpr float kGroundMargin = 90.0f;
constexpr float kFarGroundRadius = 760.0f;
// Both patchwork limits are distances from the centre to the middle of a cell, not to its edge.
constexpr float kPatchworkFrom = 150.0f;
constexpr float kPatchworkTo = 340.0f;
// Starts 10 short of kPatchworkTo, so the hill ring and the outermost fields overlap rather than
// leave a bare band.
constexpr float kHillsFrom = 330.0f;
constexpr float kHillsTo = 440.0f;

struct Season {
    Color farGround;
    std::array<Color, 5> fields;
    Color hedge;
    Color hedgeAlt;
    Color hill;
    bool pines;
};

Color hex(std::uint32_t rgb) {
    return Color::hex(rgb);
}

// Levels count from 0, so 0, 2, 3 and 5 take the green default, as does a level outside 0 to 9.
Season seasonOf(int level) {
    switch (level) {
        case 1:
        case 6:  // snow
            return {
                hex(0xE6ECF2), {hex(0xF1F4F8), hex(0xDDE4EC), hex(0xE9EEF3), hex(0xCFD8E0), hex(0xF5F7FA)},
                hex(0x2F5E45), hex(0x3B6B52),
                hex(0xC9D3DD), true};
        case 4:
        case 9:  // dry
            return {
                hex(0xB9A66E), {hex(0xD8C27E), hex(0xC2A35E), hex(0xA98C56), hex(0xCDB47A), hex(0x9A8A55)},
                hex(0x6F6B3A), hex(0x857C45),
                hex(0xA99A78), false};
        case 7:
        case 8:  // autumn
            return {
                hex(0x7E9A48), {hex(0xD9B35B), hex(0x8A5F3B), hex(0xC98F3E), hex(0x6E8E3A), hex(0xB07A3A)},
                hex(0xC0742A), hex(0x8E6A2C),
                hex(0x7C8A62), false};
        default:  // green seasons
            return {
                hex(0x6FA443), {hex(0xE0BE5A), hex(0x8DBF4A), hex(0x9A6A42), hex(0xB7D45C), hex(0xF0D43A)},
                hex(0x3E7A31), hex(0x4F8C36),
                hex(0x6E9A5A), false};
    }
}

struct Area {
    float minX, maxX, minZ, maxZ;
    // A positive pad widens the area on all four sides. Padding by half a cell turns a test of the
    // cell's middle into a test of whether the cell overlaps the area.
    bool contains(float x, float z, float pad) const {
        return x > minX - pad && x < maxX + pad && z > minZ - pad && z < maxZ + pad;
    }
};

void flatQuad(MeshBuilder& b, float x0, float z0, float x1, float z1, float y) {
    // Resets the transform because the trees leave their own placement in the builder. The corner
    // order makes the quad face up, like the ground triangles.
    b.transform(Matrix4x4::identity());
    b.quad({x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0});
}

MeshData buildHorizonMesh(const FieldRect& largest, int level) {
    const Season season = seasonOf(level);
    Scatter scatter(static_cast<std::uint32_t>(level + 101), 7u);
    MeshBuilder b;
    b.faceted(true);
    // The y of this Vector2 holds a world z. Depth is centred between the field's near edge and
    // the road, because the match's ground runs on to the road.
    const Vector2 centre{(largest.minX + largest.maxX) * 0.5f, (largest.minZ + kRoadZ) * 0.5f};
    // The ground the match stands on; the horizon starts where it ends.
    const Area ground{largest.minX - kGroundMargin, largest.maxX + kGroundMargin,
                      largest.minZ - kGroundMargin, kRoadZ + kGroundMargin};

    // Open ground out to the haze, just under the match's ground so the two never fight.
    b.color(season.farGround, 0.0f).transform(Matrix4x4::identity());
    constexpr int kRim = 32;
    for (int k = 0; k < kRim; ++k) {
        const float a0 = kTau * static_cast<float>(k) / kRim;
        const float a1 = kTau * static_cast<float>(k + 1) / kRim;
        const Vector3 c{centre.x, -0.08f, centre.y};
        // The a1 corner comes before a0 so that each wedge faces up; swapping them would turn the
        // ground over.
        b.triangle(c, c + Vector3{std::cos(a1), 0, std::sin(a1)} * kFarGroundRadius,
                   c + Vector3{std::cos(a0), 0, std::sin(a0)} * kFarGroundRadius);
    }

    // Fields on a grid, kept off the match's ground; a hedgerow along some of their edges.
    auto tree = [&](Vector3 at, float size, Color c) {
        b.color(c, 0.0f);
        if (season.pines) {
            b.place(at + Vector3{0, size * 0.9f, 0}, {size * 1.1f, size * 2.0f, size * 1.1f},
                    {0, scatter.next(0, 90), 0});
            b.cone(5, false);
        } else {
            b.place(at + Vector3{0, size * 0.8f, 0}, {size * 1.6f, size * 1.5f, size * 1.6f},
                    {0, scatter.next(0, 90), 0});
            b.sphere(5, 2);
        }
    };
    constexpr float kCell = 56.0f;
    // Thirteen steps of 56 cover the 680 span. The last cell starts at +332 and its middle lies at
    // +360, past the limit of 340, so that row and column stay empty.
    for (float x = centre.x - kPatchworkTo; x < centre.x + kPatchworkTo; x += kCell) {
        for (float z = centre.y - kPatchworkTo; z < centre.y + kPatchworkTo; z += kCell) {
            const float mx = x + kCell * 0.5f;
            const float mz = z + kCell * 0.5f;
            const float r = std::hypot(mx - centre.x, mz - centre.y);
            if (r > kPatchworkTo || ground.contains(mx, mz, kCell * 0.5f) || r < kPatchworkFrom) {
                continue;
            }
            // Stopping at 4.999 keeps the truncated index within 0 to 4, the five field colours.
            const auto pick = static_cast<std::size_t>(scatter.next(0, 4.999f));
            b.color(season.fields[pick], 0.0f);
            // Every field shrinks by its own inset, which leaves strips of far ground between
            // neighbours. The field lies at -0.04, above the far ground at -0.08.
            const float inset = scatter.next(2.5f, 5.0f);
            flatQuad(b, x + inset, z + inset, x + kCell - inset, z + kCell - inset, -0.04f);
            if (scatter.next(0, 1) < 0.55f) {
                // A hedgerow along the field's side nearer the farm.
                const bool alongX = std::fabs(mz - centre.y) > std::fabs(mx - centre.x);
                // Picks the cell edge that faces the centre: a cell on the low side uses its high
                // edge, and the other way round.
                const float edgeZ = mz < centre.y ? z + kCell : z;
                const float edgeX = mx < centre.x ? x + kCell : x;
                // Starting at 3 and stopping before 53, steps of 4.5 to 7.5 give 7 to 12 trees a
                // hedgerow.
                for (float t = 3; t < kCell - 3; t += scatter.next(4.5f, 7.5f)) {
                    const Vector3 at = alongX ? Vector3{x + t, 0, edgeZ} : Vector3{edgeX, 0, z + t};
                    tree(at, scatter.next(2.6f, 4.2f),
                         scatter.next(0, 1) < 0.5f ? season.hedge : season.hedgeAlt);
                }
            }
        }
    }

    // A neighbour's farm across the fields.
    const Vector3 farm{centre.x - 210, 0, centre.y + 200};
    // The farm lies 290 from the centre (210 across, 200 along), inside the patchwork ring. Wall
    // and silo centres are raised by half their height, so both stand at y 0.
    b.color(hex(0x9E3B2F), 0.0f).place(farm + Vector3{0, 4.5f, 0}, {16, 9, 11});
    b.box();
    b.color(hex(0x4A4F57), 0.0f).place(farm + Vector3{0, 10.5f, 0}, {17, 3.2f, 12}, {0, 0, 0});
    b.box();
    b.color(hex(0xB8BEC4), 0.0f).place(farm + Vector3{13, 8, 2}, {5, 16, 5});
    b.cylinder(8);

    // Low hills in a ring, overlapping, lighter where the haze takes them.
    for (float a = 0; a < kTau; a += scatter.next(0.22f, 0.36f)) {
        const float r = scatter.next(kHillsFrom, kHillsTo);
        const float width = scatter.next(90, 170);
        const float height = scatter.next(18, 42);
        b.color(season.hill, 0.0f)
            .place({centre.x + std::cos(a) * r, -height * 0.2f, centre.y + std::sin(a) * r},
                   {width, height * 2.0f, width * 0.7f}, {0, -a * 57.29578f, 0});
        // Angles differ by at least 0.22, so each hill gets a different seed and its own shape.
        b.blob(1, 0.08f, static_cast<std::uint32_t>(a * 1000.0f));
        // Trees dotted along the crest of every other hill.
        if (scatter.next(0, 1) < 0.5f) {
            for (int i = 0; i < 5; ++i) {
                const float along = scatter.next(-0.3f, 0.3f) * width;
                // A unit vector at right angles to the line from the centre, so the trees spread
                // sideways across the hill as seen from the farm.
                const Vector3 side{-std::sin(a), 0, std::cos(a)};
                const Vector3 foot =
                    Vector3{centre.x + std::cos(a) * r, 0, centre.y + std::sin(a) * r} + side * along;
                tree(foot + Vector3{0, height * 0.55f, 0}, scatter.next(4, 7), season.hedge);
            }
        }
    }
    return b.build();
}

}  // namespace

GameObject* BuildHorizon(Transform* parent, const FieldRect& largest, int level) {
    // The name holds the level but not `largest`, so the first call for a level fixes its mesh,
    // and later calls must pass the same field.
    const std::string mesh = "horizon_" + std::to_string(level + 1);
    if (!MeshLibrary::instance().has(mesh)) {
        MeshLibrary::instance().add(mesh, buildHorizonMesh(largest, level));
    }
    constexpr Paint kHorizon{"horizon", Color::hex(0xFFFFFF)};
    // The vertices already use the coordinates of `largest`, hence no offset and unit scale; a
    // shifted parent would shift the horizon off the field.
    GameObject* horizon = makePart(parent, "Horizon", mesh, kHorizon, {}, Vector3::one());
    return horizon;
}

}  // namespace content
