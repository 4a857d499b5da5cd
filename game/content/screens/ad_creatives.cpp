/*
 * Draws the game's own ad pictures into an area supplied by the caller: a still strip for banners,
 * and a moving harvest reel for the other formats. buildReel chooses a vehicle and a level from a
 * running counter, builds the picture from flat shapes and hands the moving pieces to an AdReel
 * component. AdReel::Update then scrolls crops and hills past the fixed vehicle, turns its wheels
 * and counts each crop that reaches the roller. The pieces must be wired up before the first
 * Update, which buildReel does as it creates them.
 */
#include "game/content/screens/ad_creatives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/device_services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/level_manager.h"
#include "game/frontend/rate_us_share.h"

namespace content {

namespace {

constexpr Color kSky = Color::hex(0x8CC7E8);
constexpr Color kSun = Color::hex(0xFFE08A);
constexpr Color kHill = Color::hex(0x5E9A45);
constexpr Color kFarHill = Color::hex(0x7DB35F);
constexpr Color kField = Color::hex(0x6FA84A);
constexpr Color kSoil = Color::hex(0x8A6A3E);
constexpr Color kTyre = Color::hex(0x23262B);
constexpr Color kHub = Color::hex(0xC9CDD2);
constexpr Color kGlass = Color::hex(0xBFE3F2);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kDarkInk = Color::hex(0x2B2F36);
constexpr Color kGold = Color::hex(0xE0A526);

// The reel's world scrolls past a vehicle that stays put, so the frame never needs clipping.
constexpr float kScrollSpeed = 300.0f;  // layout units per second
// At 300 units a second, crops 150 apart reach the roller every half second.
constexpr float kCropSpacing = 150.0f;
// Also the width of the fade at the right edge and the distance a crop travels past the left edge
// before it wraps. In a frame 1760 wide, a crop at 1718 has an alpha of 42 / 84 = 0.5.
constexpr float kCropSize = 84.0f;

GameObject* box(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size, Color c,
                const std::string& sprite = "rounded_panel") {
    GameObject* g = ui::object(name, parent);
    ui::rect(g)->Place(anchor, at, size);
    ui::image(g, c, sprite, false);
    return g;
}

GameObject* label(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                  const std::string& text, int fontSize, Color c,
                  TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* g = ui::object(name, parent);
    ui::rect(g)->Place(anchor, at, size);
    ui::text(g, text, fontSize, align, c);
    return g;
}

// Strips a leading "icon_", so "icon_wheat" becomes "wheat". A name without that prefix comes back
// unchanged.
std::string cropName(const std::string& icon) {
    std::string name = icon.rfind("icon_", 0) == 0 ? icon.substr(5) : icon;
    return name;
}

// A side view of one of the garage's vehicles: body, cab, the roller at its front and carts behind.
struct SideView {
    // Holds the truck's wheels and the carts' wheels together, since all turn at the same rate.
    std::vector<Ref<RectTransform>> wheels;
    Ref<RectTransform> roller;
    std::vector<Ref<RectTransform>> carts;
    // The vehicle's root object, which carries every part, and not the box named "Body".
    Ref<RectTransform> body;
    // Measured in the same coordinates as the crops' x, so Update can compare the two directly.
    float cutterX = 0;  // in the frame, from its left edge
};

// Builds the vehicle around a root at (x, ground), facing right with its carts trailing left.
// Later boxes are drawn over earlier ones, so the order of the calls is also the layering.
SideView buildVehicle(Transform* frame, const VehicleDef& def, float x, float ground,
                      const std::string& load) {
    SideView v;
    const Color body = def.livery.body.color;
    const Color accent = def.livery.accent.color;
    const Color cab = def.livery.cab.color;
    const Color trim = def.livery.trim.color;
    const Vector2 origin{0, 0};

    GameObject* truck = ui::object("Vehicle", frame);
    // The root is a 1 by 1 point, not a visible box; the parts' centre anchors make their offsets
    // count from the ground line at x.
    ui::rect(truck)->Place(origin, {x, ground}, {1, 1});
    Transform* t = truck->transform();
    v.body = ui::rect(truck);

    box(t, "Body", {0.5f, 0.5f}, {0, 70}, {300, 110}, body);
    box(t, "Stripe", {0.5f, 0.5f}, {0, 60}, {300, 22}, accent, "square");
    box(t, "Cab", {0.5f, 0.5f}, {-60, 175}, {150, 110}, cab);
    box(t, "Window", {0.5f, 0.5f}, {-55, 180}, {110, 70}, kGlass);
    box(t, "Exhaust", {0.5f, 0.5f}, {70, 165}, {22, 80}, trim, "pill");
    for (float wx : {-95.0f, 95.0f}) {
        GameObject* wheel = box(t, "Wheel", {0.5f, 0.5f}, {wx, 30}, {96, 96}, kTyre, "circle");
        box(wheel->transform(), "Hub", {0.5f, 0.5f}, {0, 0}, {44, 44}, kHub, "circle");
        // The bar makes the turning visible; a plain round wheel would look still.
        box(wheel->transform(), "Spoke", {0.5f, 0.5f}, {0, 0}, {70, 12}, kHub, "square");
        v.wheels.emplace_back(ui::rect(wheel));
    }
    // The cutter's roller with its spikes, turning as it cuts.
    box(t, "Arm", {0.5f, 0.5f}, {185, 70}, {90, 26}, trim, "square");
    GameObject* roller = box(t, "Roller", {0.5f, 0.5f}, {235, 52}, {104, 104}, accent, "circle");
    // Each spike is a bar through the centre, 130 long on a roller 104 across, so it shows 13 at
    // both ends. Four bars at 0, 45, 90 and 135 degrees give eight points.
    for (int i = 0; i < 4; ++i) {
        GameObject* spike = box(roller->transform(), "Spike", {0.5f, 0.5f}, {0, 0}, {130, 16}, trim, "pill");
        spike->transform()->setLocalEulerAngles({0, 0, 45.0f * static_cast<float>(i)});
    }
    v.roller = ui::rect(roller);
    // 235 is the roller's offset from the root, as used above; the two must change together or
    // crops vanish away from the roller.
    v.cutterX = x + 235;

    // At least one cart is drawn and at most three. They stand at -280, -480 and -680 from the
    // root, so with the root at 1020.8 the third is at 340.8, still inside the frame.
    const int carts = std::clamp(def.cartCount, 1, 3);
    for (int i = 0; i < carts; ++i) {
        const float cx = -280.0f - 200.0f * static_cast<float>(i);
        GameObject* cart = ui::object("Cart", t);
        ui::rect(cart)->Place({0.5f, 0.5f}, {cx, 0}, {1, 1});
        box(cart->transform(), "Hitch", {0.5f, 0.5f}, {100, 40}, {60, 12}, trim, "square");
        box(cart->transform(), "Bed", {0.5f, 0.5f}, {0, 60}, {170, 70}, body);
        box(cart->transform(), "Rim", {0.5f, 0.5f}, {0, 92}, {178, 12}, trim, "pill");
        GameObject* heap = ui::object("Load", cart->transform());
        ui::rect(heap)->Place({0.5f, 0.5f}, {0, 122}, {64, 64});
        ui::image(heap, Color::hex(0xFFFFFF), load, false);
        GameObject* wheel = box(cart->transform(), "Wheel", {0.5f, 0.5f}, {0, 22}, {64, 64}, kTyre, "circle");
        box(wheel->transform(), "Spoke", {0.5f, 0.5f}, {0, 0}, {48, 10}, kHub, "square");
        // The wheel is a child of its cart and so bobs with it, while its own rotation is driven
        // through this list.
        v.wheels.emplace_back(ui::rect(wheel));
        v.carts.emplace_back(ui::rect(cart));
    }
    return v;
}

// Plays the reel: crops come towards the roller and are cut, the count goes up, wheels and roller turn,
// carts bob. Runs on unscaled time, since the game stands still while an ad is up.
class AdReel : public Component {
public:
    SideView vehicle;
    std::vector<Ref<RectTransform>> crops;
    // Parallel to `crops`: Update uses one index for both, so an entry must be added to each at
    // the same time.
    std::vector<Ref<Image>> cropImages;
    Ref<Text> counter;
    Ref<RectTransform> hills;
    float frameWidth = 0;
    float cropY = 0;

    // Advances the whole reel by one frame. Positions move by elapsed distance, while angles and
    // the carts' bob are worked out afresh from the total time. Each piece is checked before use,
    // so one that has been destroyed is skipped.
    void Update() override {
        const float dt = Time::unscaledDeltaTime();
        elapsed_ += dt;
        const float travel = kScrollSpeed * dt;
        for (auto& w : vehicle.wheels) {
            if (w) {
                w->transform()->setLocalEulerAngles({0, 0, -elapsed_ * 400.0f});
            }
        }
        if (vehicle.roller) {
            vehicle.roller->transform()->setLocalEulerAngles({0, 0, -elapsed_ * 720.0f});
        }
        for (std::size_t i = 0; i < vehicle.carts.size(); ++i) {
            if (RectTransform* c = vehicle.carts[i].get()) {
                Vector2 p = c->anchoredPosition();
                // Adding the cart's index shifts each cart by one radian, so they rise and fall
                // out of step, up to 4 units either way.
                p.y = 4.0f * std::sin(elapsed_ * 9.0f + static_cast<float>(i));
                c->setAnchoredPosition(p);
            }
        }
        if (hills) {
            Vector2 p = hills->anchoredPosition();
            // Hills move at 15 percent of the crops' speed, which makes them look distant. fmod
            // keeps the sign, so x stays between -400 and 0: -401 becomes -1. The hills repeat
            // every 400 units, so the jump does not show.
            p.x = std::fmod(p.x - travel * 0.15f, 400.0f);
            hills->setAnchoredPosition(p);
        }
        // The length of the whole row. Shifting a crop by exactly this much keeps the spacing
        // even: 13 crops give 1950.
        const float span = kCropSpacing * static_cast<float>(crops.size());
        for (std::size_t i = 0; i < crops.size(); ++i) {
            RectTransform* c = crops[i].get();
            Image* img = cropImages[i].get();
            if (!c || !img) {
                continue;
            }
            Vector2 p = c->anchoredPosition();
            const float before = p.x;
            p.x -= travel;
            // A crop at -90 moves to 1860, beyond the right edge at 1760, so it reappears out of
            // sight.
            if (p.x < -kCropSize) {
                p.x += span;  // grown again, off to the right
            }
            c->setAnchoredPosition(p);
            // Counts the frame in which a crop passes the roller, so one pass adds one. With the
            // roller at 1255.8, a step from 1258 to 1253 counts; a crop that has just wrapped is
            // to the right again and does not.
            if (before >= vehicle.cutterX && p.x < vehicle.cutterX) {
                ++cut_;
                if (counter) {
                    counter->setText(std::to_string(cut_));
                }
            }
            // Behind the roller the field is cut; ahead, crops fade in at the frame's right edge.
            img->color.a =
                p.x < vehicle.cutterX ? 0.0f : std::clamp((frameWidth - p.x) / kCropSize, 0.0f, 1.0f);
        }
    }

private:
    float elapsed_ = 0;
    int cut_ = 0;
};

// Number of reels built so far, shared by all reel formats so that successive ads differ. Banners
// do not advance it.
int gShowing = 0;

void buildReel(AdFormat format, Transform* area) {
    const auto vehicles = playerVehicles();
    const Level_Manager* catalogue = Level_Manager::Instance();
    const int levelCount = catalogue ? static_cast<int>(catalogue->levels.size()) : 0;
    const int n = gShowing++;
    const VehicleDef& def = vehicles[static_cast<std::size_t>(n) % vehicles.size()];
    // Steps of three show neighbouring ads different parts of the game. With ten levels the order
    // is 0, 3, 6, 9, 2, 5, 8, 1, 4, 7, so each appears once before any repeats. Without a
    // catalogue the index stays 0.
    const int levelIndex = levelCount > 0 ? (n * 3) % levelCount : 0;
    std::vector<std::string> icons;
    // Zero means no time is known, and the headline then leaves the clock out.
    int lvlTime = 0;
    if (catalogue && levelCount > 0) {
        const Level& level = catalogue->levels[static_cast<std::size_t>(levelIndex)];
        lvlTime = level.lvlTime;
        for (const Spawner& s : level.plantSpawn) {
            icons.push_back(s.icon);
        }
    }
    // The list must not be empty from here on: icons.front() and the modulo by icons.size() below
    // depend on it.
    if (icons.empty()) {
        icons.push_back("icon_wheat");
    }

    // The frame: the whole area but a strip for the words above and below.
    GameObject* frameObj = ui::object("Reel", area);
    ui::rect(frameObj)->Stretch({0, 110}, {0, -110});
    ui::image(frameObj, kSky, "rounded_panel", false);
    Transform* frame = frameObj->transform();
    // A fixed layout width. The vehicle's place, the number of crops and the fade are all worked
    // out from it, not from the area's measured size.
    const float frameWidth = 1760;
    const float ground = 150;

    box(frame, "Sun", {1, 1}, {-140, -60}, {140, 140}, kSun, "circle");
    GameObject* hills = ui::object("Hills", frame);
    ui::rect(hills)->Place({0, 0}, {0, ground + 40}, {1, 1});
    // Seven hills 400 apart reach x = 2400. Even when Update has shifted them by almost 400, the
    // last still lies past the frame's right side.
    for (int i = 0; i < 7; ++i) {
        const float hx = 400.0f * static_cast<float>(i);
        box(hills->transform(), "FarHill", {0.5f, 0.5f}, {hx + 200, 70}, {620, 260}, kFarHill, "circle");
        box(hills->transform(), "Hill", {0.5f, 0.5f}, {hx, 10}, {520, 200}, kHill, "circle");
    }
    GameObject* field = ui::object("Field", frame);
    ui::rect(field)->Stretch();
    // Pins the stretched field to the bottom edge. The offset set next is measured from that
    // anchor, giving a full-width strip 190 high.
    ui::rect(field)->setAnchorMax({1, 0});
    ui::rect(field)->setOffsetMax({0, ground + 40});
    ui::image(field, kField, "rounded_panel", false);
    box(frame, "Furrow", {0.5f, 0}, {0, ground - 6}, {frameWidth - 40, 14}, kSoil, "pill");

    auto* reel = frameObj->AddComponent<AdReel>();
    reel->frameWidth = frameWidth;
    reel->hills = ui::rect(hills);
    // 1760 / 150 truncates to 11, and two more make 13. The row is then 1950 long, more than the
    // frame plus one crop (1844), so wrapping is never seen.
    const int cropCount = static_cast<int>(frameWidth / kCropSpacing) + 2;
    for (int i = 0; i < cropCount; ++i) {
        GameObject* crop = ui::object("Crop", frame);
        ui::rect(crop)->Place({0, 0}, {kCropSpacing * static_cast<float>(i), ground + 4},
                              {kCropSize, kCropSize});
        // With the pivot in the lower left corner, the x that AdReel tests is the crop's left edge
        // and its foot rests just above the ground line.
        ui::rect(crop)->setPivot({0, 0});
        Image* img =
            ui::image(crop, Color::hex(0xFFFFFF), icons[static_cast<std::size_t>(i) % icons.size()], false);
        reel->crops.emplace_back(ui::rect(crop));
        reel->cropImages.emplace_back(img);
    }
    // Built after the crops so that it is drawn in front of them. x is 1760 * 0.58 = 1020.8, which
    // puts the roller at 1255.8.
    reel->vehicle = buildVehicle(frame, def, frameWidth * 0.58f, ground, icons.front());

    GameObject* tally =
        box(frame, "Tally", {0, 1}, {30, -30}, {260, 96}, Color::hex(0x2B2F36, 0.78f), "pill");
    box(tally->transform(), "Icon", {0, 0.5f}, {22, 0}, {70, 70}, Color::hex(0xFFFFFF), icons.front());
    GameObject* count = label(tally->transform(), "Count", {1, 0.5f}, {-24, 0}, {150, 80}, "0", 56, kInk,
                              TextAnchor::MiddleRight);
    reel->counter = count->GetComponent<Text>();

    std::string crops;
    // Names at most three crops to keep the headline short; the reel itself still cycles through
    // every icon.
    for (std::size_t i = 0; i < icons.size() && i < 3; ++i) {
        crops += (i ? ", " : "") + cropName(icons[i]);
    }
    const std::string headline = "LEVEL " + std::to_string(levelIndex + 1) + "  ·  " + crops +
                                 (lvlTime > 0 ? "  ·  " + std::to_string(lvlTime) + " s on the clock" : "");
    // The hills run past the frame's sides; the backdrop's colour covers them there.
    for (float side : {0.0f, 1.0f}) {
        GameObject* mask = ui::object("Edge", area);
        ui::rect(mask)->Place({side, 0.5f}, {0, 0}, {400, 1200});
        // The pivot is opposite to the anchor, so each mask lies wholly outside its side of the
        // area: the left one extends left, the right one right.
        ui::rect(mask)->setPivot({1.0f - side, 0.5f});
        ui::image(mask, LocalAdProvider::kBackdrop, "", false);
    }
    // One line each, however long the level's crops make them: the title never wraps into the picture.
    label(area, "Headline", {0.5f, 1}, {0, -10}, {1700, 90}, headline,
          ui::captionSize(headline, 56, 1700, 0.6f), kInk);
    const std::string caption =
        format == AdFormat::RewardedVideo
            ? "The " + std::string(def.name) + " cuts a field clean. Watch to the end!"
            : "Ten fields, ten vehicles. Drive the " + std::string(def.name) + "!";
    label(area, "Caption", {0.5f, 0}, {0, 10}, {1700, 90}, caption, ui::captionSize(caption, 48, 1700, 0.6f),
          kInk);
    // Only the interstitial gets a button. The rewarded video's caption asks the player to watch
    // to the end instead.
    if (format == AdFormat::Interstitial) {
        // The ad's click: the game's store page, and a toast says it is opening (or why it cannot).
        GameObject* play = box(frame, "PlayNow", {1, 0}, {-30, 30}, {360, 100}, kGold, "pill");
        // The shared box helper makes plain decoration, so the picture has to be opened to presses
        // here for the button to receive them.
        play->GetComponent<Image>()->raycastTarget = true;
        auto* press = play->AddComponent<Button>();
        press->onClick.addListener(press, [] { Application::OpenURL(RateUS_Share::appDetailsAddress()); });
        label(play->transform(), "Caption", {0.5f, 0.5f}, {0, 0}, {360, 100}, "PLAY NOW", 50, kDarkInk);
    }
}

void buildBanner(Transform* area) {
    GameObject* back = ui::object("Back", area);
    ui::rect(back)->Stretch();
    ui::image(back, kField, "rounded_panel", false);
    const RectTransform* rt = area->gameObject()->GetComponent<RectTransform>();
    // If the area has no RectTransform its width is unknown, and the wide layout is used.
    if (rt && rt->rect().width < 600) {
        // A narrow window's strip: one crop and the name.
        box(area, "Icon", {0, 0.5f}, {14, 0}, {58, 58}, Color::hex(0xFFFFFF), "icon_wheat");
        // The label starts at 90 - 14 = 76 from the left, just clear of the icon, which ends at 14
        // + 58 = 72.
        label(area, "Line", {1, 0.5f}, {-14, 0}, {rt->rect().width - 90, 70}, "Crop Train", 38, kInk,
              TextAnchor::MiddleRight);
        return;
    }
    const char* icons[] = {"icon_wheat", "icon_corn", "icon_pumpkin"};
    for (int i = 0; i < 3; ++i) {
        // Icons 58 wide in steps of 62 stand at 14, 76 and 138, leaving gaps of 4.
        box(area, "Icon", {0, 0.5f}, {14 + 62.0f * static_cast<float>(i), 0}, {58, 58}, Color::hex(0xFFFFFF),
            icons[i]);
    }
    label(area, "Line", {1, 0.5f}, {-20, 0}, {480, 70}, "Ten fields to harvest!", 38, kInk,
          TextAnchor::MiddleRight);
}

}  // namespace

// Every format other than Banner gets the reel, so a newly added one would too, with the
// interstitial's caption but without its button. `area` must not be null.
void BuildAdCreative(AdFormat format, Transform* area) {
    if (format == AdFormat::Banner) {
        buildBanner(area);
    } else {
        buildReel(format, area);
    }
}

}  // namespace content
