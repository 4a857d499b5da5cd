// Nothing stands inside anything when a match starts: over twenty seeds on every level, the trains' solid
// boxes meet neither each other nor anything drawn in the scene (bystanders, the pickup, fences, signs,
// obstacles), and the bystanders and the pickup keep clear of each other and of the scenery.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "engine/render/mesh_library.h"
#include "game/content/art/art.h"
#include "game/content/scenes/play_area_scene.h"
#include "game/data/upgrade_tuning.h"
#include "game/vehicles/carts.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// A box turned about the vertical only: every vehicle and every part that stands on the ground.
struct Box {
    std::string what;
    Vector2 centre;        // x, z
    Vector2 axisX, axisZ;  // unit, in x/z
    Vector2 half;          // along axisX, axisZ
    float bottom = 0, top = 0;
};

float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

Vector2 flat(Vector3 v) {
    const float length = std::hypot(v.x, v.z);
    return length > 0 ? Vector2{v.x / length, v.z / length} : Vector2{1, 0};
}

float projectedRadius(const Box& b, Vector2 axis) {
    return b.half.x * std::fabs(dot(b.axisX, axis)) + b.half.y * std::fabs(dot(b.axisZ, axis));
}

// Overlap deeper than `slack` on every separating axis (touching faces do not count).
bool overlap(const Box& a, const Box& b, float slack = 0.05f) {
    if (a.top - slack <= b.bottom || b.top - slack <= a.bottom) {
        return false;
    }
    const Vector2 d = b.centre - a.centre;
    for (Vector2 axis : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
        if (std::fabs(dot(d, axis)) + slack >= projectedRadius(a, axis) + projectedRadius(b, axis)) {
            return false;
        }
    }
    return true;
}

Box colliderBox(const BoxCollider& c, const std::string& what) {
    Vector3 position, scale;
    Quaternion rotation;
    c.transform()->GetWorldPose(position, rotation, scale);
    const Vector3 centre = position + rotation * Vector3::Scale(c.center(), scale);
    const Vector3 x = rotation * Vector3::right();
    const Vector3 z = rotation * Vector3::forward();
    const Vector3 half = Vector3::Scale(c.size(), scale) * 0.5f;
    return {
        what, {centre.x, centre.z}, flat(x), flat(z), {half.x, half.z}, centre.y - half.y, centre.y + half.y};
}

// A drawn part as the upright box around its mesh.
bool drawnBox(MeshRenderer& r, Box& out) {
    const auto* filter = r.gameObject()->GetComponent<MeshFilter>();
    const MeshLibrary::Id id = filter ? MeshLibrary::instance().find(filter->mesh) : MeshLibrary::kNone;
    if (id == MeshLibrary::kNone || MeshLibrary::instance().entry(id).mesh.bounds.empty()) {
        return false;
    }
    Vector3 position, scale;
    Quaternion rotation;
    r.transform()->GetWorldPose(position, rotation, scale);
    const Bounds world =
        MeshLibrary::instance().entry(id).mesh.bounds.transformed(Matrix4x4::TRS(position, rotation, scale));
    const Vector3 c = world.center();
    const Vector3 e = world.extents();
    out = {r.gameObject()->name(), {c.x, c.z}, {1, 0}, {0, 1}, {e.x, e.z}, world.min.y, world.max.y};
    return true;
}

bool under(Transform* t, std::string_view ancestor) {
    for (; t; t = t->parent()) {
        if (t->gameObject()->name() == ancestor) {
            return true;
        }
    }
    return false;
}

// The decoration a part belongs to (a bystander, the pickup), or empty for scenery.
std::string decorationOf(Transform* t) {
    for (; t && t->parent(); t = t->parent()) {
        if (t->parent()->gameObject()->name() == "Decorations") {
            return t->gameObject()->name();
        }
    }
    return {};
}

struct Start {
    std::vector<std::vector<Box>> trains;  // one list of solid boxes per train, the player's first
    std::vector<Box> decorations;          // each part, named by the decoration it belongs to
    std::vector<Box> scenery;              // everything else drawn that stands up from the ground
};

Start startOf() {
    Start s;
    for (const char* tag : {"Player", "Opponent"}) {
        for (GameObject* root : GameObject::FindGameObjectsWithTag(tag)) {
            std::vector<Box> boxes;
            for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>()) {
                // The solid head, and the carts' boxes (triggers, as they take in what the cutter throws).
                const bool cart = c->gameObject()->GetComponent<Carts>() != nullptr;
                if ((!c->isTrigger() || cart) && c->enabled()) {
                    boxes.push_back(colliderBox(*c, root->name() + "/" + c->gameObject()->name()));
                }
            }
            if (std::string_view(tag) == "Player") {
                s.trains.insert(s.trains.begin(), boxes);
            } else {
                s.trains.push_back(boxes);
            }
        }
    }
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        Transform* t = r->transform();
        Transform* root = t->root();
        const std::string& tag = root->gameObject()->tag();
        // The ground, and the horizon's one mesh, whose box spans the world but whose pieces all lie 150 m
        // and more beyond the fields.
        if (tag == "Player" || tag == "Opponent" || under(t, "Ground") || under(t, "Horizon")) {
            continue;
        }
        Box b;
        // Flat things on the ground (road, soil, patches, puddles) are driven over, not into.
        if (!drawnBox(*r, b) || b.top < 0.15f) {
            continue;
        }
        const std::string decoration = decorationOf(t);
        if (!decoration.empty()) {
            b.what = decoration + "/" + b.what;
            s.decorations.push_back(b);
        } else {
            s.scenery.push_back(b);
        }
    }
    return s;
}

class StartOverlap : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterArt();
        content::RegisterPlayArea();
        upgrade_tuning::WriteFirstRunDefaults();
    }
    void TearDown() override { Level_Manager::Unload(); }
    HeadlessRunner runner;
};

TEST_P(StartOverlap, NothingStandsInsideAnythingAtTheStart) {
    std::vector<std::string> found;
    auto report = [&](int level, int seed, const Box& a, const Box& b) {
        if (found.size() < 40) {
            found.push_back("level " + std::to_string(level + 1) + " seed " + std::to_string(seed) + ": " +
                            a.what + " in " + b.what);
        }
    };
    const int level = GetParam();
    {
        for (int seed = 1; seed <= 20; ++seed) {
            SaveStore::SetInt("Current_Level", level);
            Random::InitState(seed);
            runner.loadScene(content::kPlayAreaScene);
            // The rivals come a frame after the player.
            runner.step(2);
            const Start s = startOf();
            ASSERT_GE(s.trains.size(), 3u) << "level " << level + 1 << " seed " << seed;
            // The bystanders and the pickup are there to be checked.
            ASSERT_GE(s.decorations.size(), 20u) << "level " << level + 1 << " seed " << seed;
            for (std::size_t i = 0; i < s.trains.size(); ++i) {
                for (const Box& a : s.trains[i]) {
                    for (std::size_t j = i + 1; j < s.trains.size(); ++j) {
                        for (const Box& b : s.trains[j]) {
                            if (overlap(a, b)) {
                                report(level, seed, a, b);
                            }
                        }
                    }
                    for (const std::vector<Box>* others : {&s.decorations, &s.scenery}) {
                        for (const Box& b : *others) {
                            if (overlap(a, b)) {
                                report(level, seed, a, b);
                            }
                        }
                    }
                }
            }
            for (std::size_t i = 0; i < s.decorations.size(); ++i) {
                const Box& a = s.decorations[i];
                const std::string owner = a.what.substr(0, a.what.find('/'));
                for (std::size_t j = i + 1; j < s.decorations.size(); ++j) {
                    const Box& b = s.decorations[j];
                    if (b.what.substr(0, b.what.find('/')) != owner && overlap(a, b)) {
                        report(level, seed, a, b);
                    }
                }
                for (const Box& b : s.scenery) {
                    if (overlap(a, b)) {
                        report(level, seed, a, b);
                    }
                }
            }
        }
    }
    std::string all;
    for (const std::string& line : found) {
        all += line + "\n";
    }
    EXPECT_TRUE(found.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StartOverlap, ::testing::Range(0, Level_Manager::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

}  // namespace
