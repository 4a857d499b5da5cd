/*
 * Builds the upgrade shop: a panel of three rows, a dialog for a short balance and three particle
 * bursts, all handed to an Upgrade_Manager created here. A press on a row's button goes to that
 * manager. A look component on each row works the other way: every frame it reads the saved level,
 * the balance and the manager's price, and restyles the row to match. The icons are registered
 * before the rows, which ask for them by name. Panel and dialog both start hidden.
 */
#include "game/content/screens/upgrade_panel.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"
#include "engine/platform/save_store.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/palette.h"
#include "game/content/templates/effects.h"
#include "game/data/save_keys.h"
#include "game/data/upgrade_tuning.h"
#include "game/upgrades/upgrade_manager.h"

namespace content {

namespace {

using namespace screen;
constexpr Color kRow = Color::hex(0x1C1F24, 0.9f);
constexpr Color kMuted = Color::hex(0xA9A38F);
constexpr Color kPipOff = Color::hex(0x3A3F47);

// --- icons ---------------------------------------------------------------------------------------------

constexpr Color kIconInk = Color::hex(0x3A2616, 0.9f);

// The shared body of both roller icons, in coordinates that run from 0 to 1 across the picture.
// The four bars stand at 0.36 to 0.759 in steps of 0.133, which centres them on the body's 0.56.
void drum(SpritePainter& p, Color body, Color bar) {
    p.roundedBox({0.56f, 0.5f}, {0.3f, 0.2f}, 0.08f, 0, body);
    for (int k = 0; k < 4; ++k) {
        const float x = 0.36f + 0.133f * static_cast<float>(k);
        p.roundedBox({x, 0.5f}, {0.025f, 0.18f}, 0.02f, 0, bar);
    }
    p.roundedBox({0.56f, 0.5f}, {0.36f, 0.035f}, 0.03f, 0, Color::hex(0x7D8790));
}

void rollerSpeed(SpritePainter& p) {
    drum(p, Color::hex(0xE8B923), Color::hex(0xC08E12));
    // Speed lines behind the drum.
    p.capsule({0.06f, 0.36f}, {0.2f, 0.36f}, 0.03f, Color::hex(0x8CC7E8));
    p.capsule({0.02f, 0.5f}, {0.2f, 0.5f}, 0.03f, Color::hex(0x8CC7E8));
    p.capsule({0.06f, 0.64f}, {0.2f, 0.64f}, 0.03f, Color::hex(0x8CC7E8));
}

void rollerSpike(SpritePainter& p) {
    const Color steel = Color::hex(0xDCE3E8);
    // Five pairs of spikes from x 0.22 to 0.78, each pair mirrored about the middle: bases at 0.34
    // and 0.66, tips at 0.13 and 0.87. The drum is painted after them.
    for (int k = 0; k < 5; ++k) {
        const float x = 0.22f + 0.14f * static_cast<float>(k);
        p.polygon({{x - 0.055f, 0.34f}, {x + 0.055f, 0.34f}, {x, 0.13f}}, steel);
        p.polygon({{x - 0.055f, 0.66f}, {x + 0.055f, 0.66f}, {x, 0.87f}}, steel);
    }
    drum(p, Color::hex(0xB8BEC4), Color::hex(0x8A929A));
}

void tractorSpeed(SpritePainter& p) {
    const Vector2 c{0.5f, 0.62f};
    // Three arcs of 60 degrees join into a half-circle dial. The needle and then the hub are
    // painted after them, so the hub covers the needle's root.
    p.arc(c, 0.4f, 0.12f, 180, 240, Color::hex(0x3E8E41));
    p.arc(c, 0.4f, 0.12f, 240, 300, Color::hex(0xE8B923));
    p.arc(c, 0.4f, 0.12f, 300, 360, Color::hex(0xE25B4A));
    p.capsule(c, {0.78f, 0.36f}, 0.035f, Color::hex(0xF1E6C8));
    p.circle(c, 0.08f, Color::hex(0x3A3D42));
    p.roundedBox({0.5f, 0.82f}, {0.3f, 0.05f}, 0.04f, 0, Color::hex(0x3A3D42));
}

void registerIcons() {
    SpriteLibrary& library = SpriteLibrary::instance();
    // The first name answers for all three: the icons are added together, so one found means the
    // set is there. An icon added to the list later still depends on this one test.
    if (library.find("icon_roller_speed")) {
        return;
    }
    const std::array<std::pair<const char*, void (*)(SpritePainter&)>, 3> icons{{
        {"icon_roller_speed", rollerSpeed},
        {"icon_roller_spike", rollerSpike},
        {"icon_tractor_speed", tractorSpeed},
    }};
    for (const auto& [name, paintIt] : icons) {
        // Each icon gets a fresh painter, and the outline is drawn once the whole shape is down.
        SpritePainter painter(128);
        paintIt(painter);
        painter.outline(0.028f, kIconInk);
        library.addBitmap(name, painter.finish());
    }
}

// --- the rows --------------------------------------------------------------------------------------------

// Keeps a row's decoration in step with the shop: level pips, and the coin beside a price (none once the
// button reads "MAX UPGRADE").
class UpgradeRowLook : public Component {
public:
    Ref<Upgrade_Manager> shop;
    // Views and not copies: the text must outlive the component, which holds for the string
    // literals the rows are built from.
    std::string_view family;  // "UPG_ROLLER_"
    std::string_view value;   // "_SPEED"
    std::array<Ref<Image>, 5> pips;
    Ref<GameObject> coin;
    Ref<Button> buy;
    Ref<Text> price;
    Ref<Image> buyLook;
    Ref<Text> preview;  // "+0.5 speed": what the next level adds
    Ref<Text> need;     // "need 186 more", under the price, while the balance is short
    // A pointer to the manager's price member, so one class serves all three rows and reads the
    // current price each frame. Left null, the cost counts as 0.
    int Upgrade_Manager::*priceOf = nullptr;
    const char* unit = "";

    // What one level adds, from the vehicle's own range: a quarter of the way from its least to its most.
    static std::string gain(float step, const char* unit) {
        // Rounds to two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13.
        const float rounded = std::round(step * 100.0f) / 100.0f;
        return "+" + Format::General(rounded) + " " + unit;
    }

    // Polls instead of being told of changes, so a purchase, a change of vehicle or new coins show
    // at the next update without any call from the manager.
    void Update() override {
        Upgrade_Manager* s = shop.get();
        if (!s) {
            return;
        }
        // playerIndex counts from 0 and the number in the key from 1, hence the added one here and
        // in the key further down.
        const int level = SaveStore::GetInt(save_keys::compose(family, s->playerIndex + 1, value, "_SLOT"));
        for (int k = 0; k < static_cast<int>(pips.size()); ++k) {
            if (Image* pip = pips[static_cast<size_t>(k)].get()) {
                // A level of 2 lights pips 0 and 1 and leaves the other three dark; a level above
                // 5 simply lights them all.
                pip->color = k < level ? kGold : kPipOff;
            }
        }
        Button* b = buy.get();
        if (!b) {
            return;
        }
        // The button's interactable state is the only sign of whether a level is left to buy. The
        // coin, the shortfall, the preview and the price's size all follow it.
        const bool forSale = b->interactable();
        if (GameObject* c = coin.get()) {
            c->SetActive(forSale);
        }
        // Short of coins: the button dims and says by how much; pressing it still says so at once.
        const long long balance = SaveStore::GetInt("Total_Coins");
        const int cost = priceOf ? s->*priceOf : 0;
        // A balance equal to the cost is enough. With 314 coins against a price of 500 the line
        // reads "need 186 more". Only the colour changes: the button stays interactable.
        const bool shortOf = forSale && balance < cost;
        if (Image* look = buyLook.get()) {
            look->color = shortOf ? kShort : kGreen;
        }
        setIfChanged(need, shortOf ? "need " + ui::thousands(cost - balance) + " more" : std::string());
        const std::string key = save_keys::compose(family, s->playerIndex + 1, value);
        // The saved range split evenly over the upgrades: were MAX_Upgrade 4, a range of 2 to 4
        // would give 0.5 a level. An empty range gives 0, and the preview is left blank.
        const float step = (SaveStore::GetFloat(key + "_MAX") - SaveStore::GetFloat(key + "_MIN")) /
                           static_cast<float>(upgrade_tuning::MAX_Upgrade);
        setIfChanged(preview, forSale && step > 0 ? gain(step, unit) : std::string());
        // "MAX UPGRADE" takes the whole button, in a smaller size.
        if (Text* t = price.get(); t && forSale != (t->fontSize == kPriceSize)) {
            // The font size doubles as the record of which layout is in place, so this runs only
            // when the state flips. The inset of 56 clears the coin, which ends at 12 + 40 = 52.
            t->fontSize = forSale ? kPriceSize : kMaxedSize;
            ui::rect(t->gameObject())->Stretch(forSale ? Vector2{56, 0} : Vector2{8, 0}, {-10, 0});
        }
    }

    // Called every frame, so it writes only when the text differs, and skips a label that isn't
    // set.
    static void setIfChanged(const Ref<Text>& t, std::string value) {
        if (t && t->text() != value) {
            t->setText(std::move(value));
        }
    }
    static constexpr Color kShort = Color::hex(0x59606B);
    // The price label has to be built at this size with the 56 inset, as buildRow does: Update
    // takes this size to mean that the priced layout is already in place.
    static constexpr int kPriceSize = 28;
    // Must differ from kPriceSize, or Update couldn't tell the two layouts apart.
    static constexpr int kMaxedSize = 19;
};

// From beside the icon tile to just short of the buy button, between `bottom` and `top` about the row's
// middle.
void spanToButton(RectTransform* r, float bottom, float top) {
    // Both vertical anchors sit at the middle, so `bottom` and `top` are signed distances from it.
    // The tile ends at 10 + 88 = 98, 14 before the left inset; the button starts 190 from the
    // right edge, 6 past the right one. Resizing either means changing these insets.
    r->setAnchorMin({0, 0.5f});
    r->setAnchorMax({1, 0.5f});
    r->setPivot({0, 0.5f});
    r->setOffsetMin({112, bottom});
    r->setOffsetMax({-196, top});
}

// The pieces of a row that the manager writes to or is called from; the rest stays with the row's
// look component.
struct RowParts {
    Text* level = nullptr;
    Text* price = nullptr;
    Button* buy = nullptr;
};

// What sets one row apart. `family` and `value` together form the save keys, and both are needed:
// two rows share the family and two share the value.
struct RowDef {
    const char* object;
    const char* icon;
    const char* name;
    std::string_view family;
    std::string_view value;
    int Upgrade_Manager::*price;
    const char* unit;  // what the next level's gain is counted in
};

// Row `row` of three takes a third of `rows`, however large the garage makes the panel.
RowParts buildRow(Transform* rows, Upgrade_Manager* shop, int row, const RowDef& def) {
    GameObject* g = ui::object(def.object, rows);
    RectTransform* r = ui::rect(g);
    // A float, so the thirds below aren't cut to whole numbers. Row 0 spans 2/3 to 1, the top
    // third, and row 2 spans 0 to 1/3. The insets of 5 leave a gap of 10 between neighbours.
    const float k = static_cast<float>(row);
    r->setAnchorMin({0, 1 - (k + 1) / 3});
    r->setAnchorMax({1, 1 - k / 3});
    r->setOffsetMin({0, 5});
    r->setOffsetMax({0, -5});
    ui::image(g, kRow, "rounded_panel", false);
    Transform* t = g->transform();

    GameObject* tile = ui::object("IconTile", t);
    ui::rect(tile)->Place({0, 0.5f}, {10, 0}, {88, 88});
    ui::image(tile, Color::hex(0x3A3F47), "rounded_panel", false);
    GameObject* picture = ui::object("Icon", tile->transform());
    ui::rect(picture)->Stretch({7, 7}, {-7, -7});
    ui::image(picture, Color::white(), def.icon, false)->preserveAspect = true;

    GameObject* title = ui::object("Name", t);
    spanToButton(ui::rect(title), 2, 38);
    ui::text(title, def.name, 25, TextAnchor::MiddleLeft, kInk);

    GameObject* levelLabel = ui::object("Level", t);
    spanToButton(ui::rect(levelLabel), -24, 4);
    RowParts parts;
    // An opening text only: the manager is given this label and the price label to write to.
    parts.level = ui::text(levelLabel, "(LVL 1)", 21, TextAnchor::MiddleLeft, kMuted);
    // The next level's gain on the same line, right of the level.
    GameObject* previewLabel = ui::object("Next", t);
    spanToButton(ui::rect(previewLabel), -24, 4);
    Text* preview = ui::text(previewLabel, "", 21, TextAnchor::MiddleRight, kGold);
    auto* look = g->AddComponent<UpgradeRowLook>();
    look->shop = shop;
    look->family = def.family;
    look->value = def.value;
    look->priceOf = def.price;
    look->unit = def.unit;
    look->preview = preview;
    // Five pips: the first is the vehicle as it comes, each purchase lights one more.
    for (int k = 0; k < 5; ++k) {
        // Starts at 112, in line with the name above. Steps of 26 under pips 20 wide leave gaps of
        // 6, and the fifth starts at 216.
        GameObject* pip = ui::object("Pip_" + std::to_string(k + 1), t);
        ui::rect(pip)->Place({0, 0.5f}, {112 + 26 * static_cast<float>(k), -36}, {20, 9});
        look->pips[static_cast<size_t>(k)] = ui::image(pip, kPipOff, "pill", false);
    }

    GameObject* button = ui::object("BuyButton", t);
    // Raised by 6 to make room for the shortfall: the button ends 27 below the row's middle and
    // the line under it starts at 32.
    ui::rect(button)->Place({1, 0.5f}, {-10, 6}, {180, 66});
    look->buyLook = ui::image(button, kGreen, "pill");
    GameObject* needLabel = ui::object("Need", t);
    ui::rect(needLabel)->Place({1, 0.5f}, {-10, -44}, {180, 24});
    look->need = ui::text(needLabel, "", 18, TextAnchor::MiddleCenter, kWarn);
    parts.buy = button->AddComponent<Button>();
    GameObject* coin = ui::object("Coin", button->transform());
    ui::rect(coin)->Place({0, 0.5f}, {12, 0}, {40, 40});
    ui::image(coin, Color::white(), "icon_coin", false);
    // The price label must be the button's own child: the shop reaches the button through it.
    GameObject* price = ui::object("Price", button->transform());
    ui::rect(price)->Stretch({56, 0}, {-10, 0});
    parts.price = ui::text(price, "0", UpgradeRowLook::kPriceSize, TextAnchor::MiddleCenter, kInk);
    look->coin = coin;
    look->buy = parts.buy;
    look->price = parts.price;
    return parts;
}

// Returns the dialog hidden. The manager gets it as Not_Enough_Can; OK and the cross both just
// hide it again, so the same object serves each time.
GameObject* buildNotEnough(Transform* canvas) {
    GameObject* dialog = ui::object("NotEnoughCoins", canvas);
    ui::rect(dialog)->Stretch();
    // The dim takes every press, so nothing behind the dialog is pressed while it is up.
    ui::image(dialog, kDim);
    Transform* d = dialog->transform();

    GameObject* card = ui::object("Card", d);
    ui::rect(card)->Place({0.5f, 0.5f}, {0, 0}, {760, 440});
    ui::image(card, kCard, "rounded_panel");
    Transform* c = card->transform();

    GameObject* coin = ui::object("Coin", c);
    ui::rect(coin)->Place({0.5f, 1}, {0, -36}, {110, 110});
    ui::image(coin, Color::white(), "icon_coin", false);
    GameObject* title = ui::object("Title", c);
    ui::rect(title)->Place({0.5f, 1}, {0, -156}, {700, 70});
    ui::text(title, "NOT ENOUGH COINS", 52, TextAnchor::MiddleCenter, kWarn);
    GameObject* body = ui::object("Message", c);
    ui::rect(body)->Place({0.5f, 1}, {0, -232}, {700, 50});
    ui::text(body, "Play a level to earn more coins.", 30, TextAnchor::MiddleCenter, kInk);

    Button* ok = ui::button(c, "OkButton", {0.5f, 0}, {0, 40}, {300, 96}, kGreen, "OK", kInk);
    ok->onClick.addListener(dialog, [dialog] { dialog->SetActive(false); });
    GameObject* closeObj = ui::object("CloseButton", c);
    ui::rect(closeObj)->Place({1, 1}, {-20, -20}, {64, 64});
    ui::image(closeObj, Color::hex(0x3A3F47), "circle");
    auto* close = closeObj->AddComponent<Button>();
    GameObject* cross = ui::object("Icon", closeObj->transform());
    ui::rect(cross)->Stretch({14, 14}, {-14, -14});
    ui::image(cross, kInk, "icon_close", false);
    close->onClick.addListener(dialog, [dialog] { dialog->SetActive(false); });

    dialog->SetActive(false);
    return dialog;
}

ParticleSystem* buildBurst(Transform* parent, std::string name, Color color) {
    // A plain object under `parent` and not a ui one: the burst belongs to the scene, 1.5 above
    // its parent's origin.
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->transform()->setLocalPosition({0, 1.5f, 0});
    // The two waves emit 80 and then 40 particles 0.12 s later. The shortest life is 0.7 s, so all
    // 120 are alive together, within the cap of 150; larger waves need a higher cap.
    ParticleSystem* ps = AddDomeBurst(g, {.lifetime = {0.7f, 1.3f},
                                          .speed = {4.0f, 8.0f},
                                          .size = {0.12f, 0.3f},
                                          .color = color,
                                          .gravity = 0.6f,
                                          .maxParticles = 150,
                                          .waves = {{{0.0f, 80}, {0.12f, 40}}},
                                          .radius = 1.2f,
                                          .fadeTo = Color::hex(0xFFFFFF, 0.0f)});
    // Stays quiet until it is played, or the burst would go off as the scene starts.
    ps->main.playOnAwake = false;
    // In world space, particles already in the air don't follow the parent when it moves or turns.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    auto* r = g->AddComponent<ParticleSystemRenderer>();
    r->setSharedMaterial(materialOf(paint::kSmoke));
    r->shadowCastingMode = ShadowCastingMode::Off;
    return ps;
}

}  // namespace

UpgradePanel BuildUpgradePanel(Transform* canvas, Transform* burstParent) {
    registerIcons();
    ConstructionScope scope;
    UpgradePanel out;
    // Comes before the rows, since each row's look component takes this pointer. It sits on an
    // object of its own, so hiding the panel doesn't switch the manager off.
    out.shop = GameObject::Create("Upgrade_Manager")->AddComponent<Upgrade_Manager>();
    Upgrade_Manager* shop = out.shop;

    GameObject* panel = ui::object("UpgradePanel", canvas);
    ui::rect(panel)->Place({1, 0.5f}, {-60, -40}, {560, 466});
    ui::image(panel, kCard, "rounded_panel");
    Transform* p = panel->transform();
    GameObject* title = ui::object("Title", p);
    ui::rect(title)->Place({0.5f, 1}, {0, -14}, {520, 60});
    ui::text(title, "UPGRADES", 42, TextAnchor::MiddleCenter, kInk);
    GameObject* rule = ui::object("Rule", p);
    ui::rect(rule)->Place({0.5f, 1}, {0, -80}, {360, 5});
    ui::image(rule, kGold, "pill", false);

    GameObject* rows = ui::object("Rows", p);
    // The top inset of 96 clears the rule, which ends at 85. Of the panel's 466 this leaves 358,
    // about 119 a row and 109 after the row's insets, enough for the 88 high tile.
    ui::rect(rows)->Stretch({16, 12}, {-16, -96});
    Transform* area = rows->transform();
    const RowParts speed = buildRow(area, shop, 0,
                                    {"RollerSpeed", "icon_roller_speed", "ROLLER SPEED", "UPG_ROLLER_",
                                     "_SPEED", &Upgrade_Manager::Require_Price_ROLLER_SPEED, "spin"});
    const RowParts spike = buildRow(area, shop, 1,
                                    {"RollerSpike", "icon_roller_spike", "ROLLER SPIKE", "UPG_ROLLER_",
                                     "_SPIKE", &Upgrade_Manager::Require_Price_ROLLER_SPIKE, "spikes"});
    const RowParts tractor = buildRow(area, shop, 2,
                                      {"TractorSpeed", "icon_tractor_speed", "TRACTOR SPEED", "UPG_TRACTOR_",
                                       "_SPEED", &Upgrade_Manager::Require_Price_TRACTOR_SPEED, "speed"});
    // Labels, prices and click handlers are matched to rows by hand from here on. A mix-up would
    // still compile, but one row would then show or buy another's upgrade.
    shop->UPG_ROLLER_SPEED_LVL_TXT = speed.level;
    shop->UPG_ROLLER_SPIKE_LVL_TXT = spike.level;
    shop->UPG_TRACTOR_SPEED_LVL_TXT = tractor.level;
    shop->UPG_ROLLER_SPEED_Price_TXT = speed.price;
    shop->UPG_ROLLER_SPIKE_Price_TXT = spike.price;
    shop->UPG_TRACTOR_SPEED_Price_TXT = tractor.price;
    speed.buy->onClick.addListener(shop, [shop] { shop->BT_UPG_ROLLER_SPEED(); });
    spike.buy->onClick.addListener(shop, [shop] { shop->BT_UPG_ROLLER_SPIKE(); });
    tractor.buy->onClick.addListener(shop, [shop] { shop->BT_UPG_TRACTOR_SPEED(); });

    // A child of the canvas and not of the panel, so its dim stretches over the whole canvas and
    // not just the shop.
    out.notEnough = buildNotEnough(canvas);
    shop->Not_Enough_Can = out.notEnough;

    shop->Particle_Obj_1 = buildBurst(burstParent, "RollerSpeedBurst", kGold);
    shop->Particle_Obj_2 = buildBurst(burstParent, "RollerSpikeBurst", Color::hex(0xDCE3E8));
    shop->Particle_Obj_3 = buildBurst(burstParent, "TractorSpeedBurst", Color::hex(0xE07B24));

    panel->SetActive(false);
    out.panel = panel;
    return out;
}

}  // namespace content
