// How well the player's train keeps its shape while the autopilot drives real matches: each driving frame,
// the footprints (from above) of the head's box and every cart's box, and how deep neighbours overlap.
//
//   train_shape_bench [--levels 0,3] [--seeds N] [--vehicles 0-9]
//
// Prints one line per vehicle and level: driving frames, the share of them in which some pair of
// neighbouring carts overlaps by more than 0.1 units, the deepest overlap, and the share in which the
// first cart reaches into the head.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/physics/collider.h"
#include "game/match/game_manager.h"
#include "game/vehicles/tractor_movement.h"

namespace {

// A rectangle on the ground plane: a Vector2's x holds world x and its y holds world z. half[k] is
// the half length along axis[k], so both arrays must be filled in the same order.
struct Footprint {
    Vector2 centre;
    Vector2 axis[2];  // unit, along the box's local x and z
    float half[2];
};

// An object without a box collider is measured as a unit cube around its own origin. The axes are
// flattened to the ground and stretched back to unit length, so a tilted box keeps its full length
// here rather than the shorter shadow it would cast from above.
Footprint footprint(GameObject& g) {
    Footprint f{};
    auto* box = g.GetComponent<BoxCollider>();
    Transform* t = g.transform();
    const Vector3 size = box ? box->size() : Vector3{1, 1, 1};
    const Vector3 scale = t->lossyScale();
    const Vector3 c = t->TransformPoint(box ? box->center() : Vector3{});
    const Vector3 x = t->right();
    const Vector3 z = t->forward();
    f.centre = {c.x, c.z};
    const Vector2 ax{x.x, x.z};
    const Vector2 az{z.x, z.z};
    auto unit = [](Vector2 v) {
        const float m = std::sqrt(v.x * v.x + v.y * v.y);
        // An axis that points straight up has no direction seen from above; the fixed fallback
        // avoids a division by zero, whose NaN would spread into every depth.
        return m > 0 ? Vector2{v.x / m, v.y / m} : Vector2{1, 0};
    };
    f.axis[0] = unit(ax);
    f.axis[1] = unit(az);
    // A mirrored object has a negative scale, and a half length must not be negative: size 2 at
    // scale -1.5 gives 1.5.
    f.half[0] = 0.5f * size.x * std::abs(scale.x);
    f.half[1] = 0.5f * size.z * std::abs(scale.z);
    return f;
}

float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Depth of overlap of two rectangles: the least push along any of their four axes (0 when apart).
float overlap(const Footprint& a, const Footprint& b) {
    float least = 1e9f;
    const Vector2 d{b.centre.x - a.centre.x, b.centre.y - a.centre.y};
    // Separating axis test: two rectangles are apart exactly when a gap shows along one of their
    // four side directions, so the first gap settles it and otherwise the shallowest depth wins.
    for (const Footprint* f : {&a, &b}) {
        for (int k = 0; k < 2; ++k) {
            const Vector2 n = f->axis[k];
            // Half the length of the rectangle's shadow on n. Both sides add to it, each by how
            // far it leans towards n.
            auto radius = [&n](const Footprint& r) {
                return r.half[0] * std::abs(dot(r.axis[0], n)) + r.half[1] * std::abs(dot(r.axis[1], n));
            };
            // Half shadows of 1 and 1 with centres 1.8 apart along n give a depth of 0.2.
            // Rectangles that just touch give 0 and count as apart.
            const float depth = radius(a) + radius(b) - std::abs(dot(d, n));
            if (depth <= 0) {
                return 0;
            }
            least = std::min(least, depth);
        }
    }
    return least;
}

// A dash makes the text one range with both ends included, so "0-2" gives 0, 1, 2, and a reversed
// range gives an empty list. Otherwise the numbers are split at commas.
std::vector<int> parseList(const char* text) {
    std::vector<int> out;
    std::string s(text);
    if (auto dash = s.find('-'); dash != std::string::npos) {
        for (int i = std::atoi(s.substr(0, dash).c_str()); i <= std::atoi(s.substr(dash + 1).c_str()); ++i) {
            out.push_back(i);
        }
        return out;
    }
    for (std::size_t at = 0; at < s.size();) {
        std::size_t end = s.find(',', at);
        // After the last comma `end` is npos, and the count is still large enough for substr to
        // take the rest of the text.
        out.push_back(std::atoi(s.substr(at, end - at).c_str()));
        at = end == std::string::npos ? s.size() : end + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Levels count from 0 here and are printed one higher, so this default shows as level 4.
    std::vector<int> levels{3};
    std::vector<int> vehicles = parseList("0-9");
    int seeds = 3;
    // Arguments are read as name and value pairs: an unknown name is skipped with its value, and a
    // last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--levels") == 0) {
            levels = parseList(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--vehicles") == 0) {
            vehicles = parseList(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seeds") == 0) {
            seeds = std::atoi(argv[i + 1]);
        }
    }
    if (!bench::prepareHeadlessGame()) {
        return 1;
    }
    std::printf("level vehicle frames folded(>0.1) deepest into-head wins\n");
    for (int level : levels) {
        for (int vehicle : vehicles) {
            // These totals run over all seeds, since one printed line covers them together.
            long long frames = 0, folded = 0, intoHead = 0;
            float deepest = 0;
            int wins = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                sim::MatchConfig config;
                config.level = level;
                config.vehicle = vehicle;
                config.seed = static_cast<std::uint64_t>(seed);
                config.driver = sim::Driver::Autopilot;
                sim::MatchSession session(config);
                Vector3 last{};
                bool haveLast = false;
                while (session.step()) {
                    GameManager* gm = GameManager::instance.get();
                    // Skipping a frame only leaves it out of the figures; the loop condition still
                    // steps the match on to its end.
                    if (!gm || gm->CHK_GAME_OVER != 0 || gm->matchOver() || gm->vehicles().empty()) {
                        continue;
                    }
                    TractorMovement* train = gm->vehicles()[0].get();
                    if (!train || train->BodyParts.empty() || !train->BodyParts[0]) {
                        continue;
                    }
                    const Vector3 at = train->BodyParts[0]->transform()->position();
                    // Frames in which the head stands still would dilute the shares. The first
                    // frame has no earlier position to compare with, so it only sets one.
                    const bool moved = haveLast && Vector3::Distance(at, last) > 1e-4f;
                    last = at;
                    haveLast = true;
                    if (!moved) {
                        continue;
                    }
                    ++frames;
                    // Missing parts are left out, so the parts on either side of a gap are
                    // compared as neighbours. The head was checked above and therefore stays at
                    // index 0.
                    std::vector<Footprint> parts;
                    for (const auto& p : train->BodyParts) {
                        if (p) {
                            parts.push_back(footprint(*p));
                        }
                    }
                    float worst = 0;
                    // Starts at 2 so that the first pair is the first two carts; the head and
                    // first cart are counted separately below.
                    for (std::size_t k = 2; k < parts.size(); ++k) {
                        worst = std::max(worst, overlap(parts[k - 1], parts[k]));
                    }
                    deepest = std::max(deepest, worst);
                    // A frame counts once however many pairs overlap, because only its worst pair
                    // is tested.
                    folded += worst > 0.1f ? 1 : 0;
                    intoHead += parts.size() > 1 && overlap(parts[0], parts[1]) > 0 ? 1 : 0;
                }
                wins += session.result().completed ? 1 : 0;
            }
            // With no driving frames the shares print as 0 instead of dividing by zero.
            const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
            std::printf("%d %d %lld %.2f%% %.2f %.2f%% %d/%d\n", level + 1, vehicle, frames,
                        100.0 * folded / n, deepest, 100.0 * intoHead / n, wins, seeds);
            std::fflush(stdout);
        }
    }
    return 0;
}
