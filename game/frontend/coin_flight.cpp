/*
 * Animates coins flying to a balance label, along with floating gain texts and a pulse on the
 * target. send and announce queue entries that Update moves, destroys and erases. A coin's value
 * stays subtracted from the stored balance until it lands, so the label climbs as coins arrive.
 * showBalance eases the displayed number towards that figure, and depends on Update calling it
 * every frame to finish the roll.
 */
#include "game/frontend/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"

namespace {

constexpr float kCoinSize = 64;
constexpr float kPulseSeconds = 0.25f;

float easeIn(float t) {
    return t * t;
}

}  // namespace

// Subtracts the layer's corner and divides by its scale: x 300 on a layer at 100 with scale 2
// becomes 100. The floor of 1e-6 avoids dividing by zero when the layer is scaled to nothing.
Vector2 CoinFlight::toLayer(Vector2 screenPoint) const {
    const auto* layer = GetComponent<RectTransform>();
    if (!layer) {
        return screenPoint;
    }
    const Rect r = layer->screenRect();
    const Vector2 scale = layer->screenScale();
    return {(screenPoint.x - r.x) / std::max(scale.x, 1e-6f),
            (screenPoint.y - r.y) / std::max(scale.y, 1e-6f)};
}

Vector2 CoinFlight::pointOf(const RectTransform* rt) const {
    if (rt) {
        return toLayer(rt->screenRect().center());
    }
    const auto* layer = GetComponent<RectTransform>();
    return toLayer(layer ? layer->screenRect().center() : Vector2{});
}

void CoinFlight::send(const RectTransform* from, long long amount) {
    if (amount <= 0) {
        return;
    }
    const Vector2 start = pointOf(from);
    // Taken once at launch, so coins in the air keep heading here even if the target moves.
    const Vector2 end = pointOf(target.get());
    const int count = static_cast<int>(std::min<long long>(kMaxCoins, amount));
    long long left = amount;
    for (int i = 0; i < count; ++i) {
        GameObject* g = ui::object("FlyingCoin", transform());
        RectTransform* rt = ui::rect(g);
        rt->Place({0, 0}, start, {kCoinSize, kCoinSize});
        ui::image(g, Color::white(), "icon_coin", false);
        // Each coin carries its share; the last one the rest, so the label ends on the stored balance.
        const long long value = i + 1 == count ? left : amount / count;
        // 23 over five coins goes out as 4, 4, 4, 4 and 7.
        left -= value;
        // A little spread at the start, so the coins leave as a handful rather than a line.
        const float spread = static_cast<float>((i * 37) % 11) - 5.0f;
        coins_.push_back({Ref<RectTransform>(rt), start + Vector2{spread * 9.0f, spread * 5.0f}, end,
                          kLaunchGap * static_cast<float>(i), 0, value});
    }
    Debug::Log("coins: " + ui::thousands(amount) + " flying into the balance");
    showBalance();
}

void CoinFlight::announce(const RectTransform* from, long long amount) {
    GameObject* g = ui::object("Gain", transform());
    RectTransform* rt = ui::rect(g);
    rt->Place({0, 0}, pointOf(from) + Vector2{0, 60}, {360, 90});
    Text* t = ui::text(g, "+" + ui::thousands(amount), 72, TextAnchor::MiddleCenter, Color::hex(0xE8B923));
    rises_.push_back({Ref<RectTransform>(rt), Ref<Text>(t), 0});
}

void CoinFlight::spend(long long amount) {
    (void)amount;
    pulse_ = kPulseSeconds;
    showBalance();
}

long long CoinFlight::inFlight() const {
    long long sum = 0;
    for (const Coin& c : coins_) {
        sum += c.value;
    }
    return sum;
}

// The credit must already be in stored() when send runs: 500 stored with 100 in flight shows 400.
// Otherwise the label would dip first.
long long CoinFlight::shownBalance() const {
    return (stored ? stored() : 0) - inFlight();
}

void CoinFlight::Update() {
    // Unscaled: the menu's and the result screen's coins fly whatever holds the match's time.
    const float dt = Time::unscaledDeltaTime();
    bool landed = false;
    for (Coin& c : coins_) {
        if (c.wait > 0) {
            c.wait -= dt;
            continue;
        }
        c.age += dt;
        const float t = std::min(1.0f, c.age / kFlightSeconds);
        const float e = easeIn(t);
        // An arc up and over on the way.
        const Vector2 straight = c.from + (c.to - c.from) * e;
        // Half way through the time the coin has covered a quarter of the path, from the squared
        // easing, and is at its peak lift of 120; the lift is zero at both ends.
        const float lift = std::sin(t * 3.14159265f) * 120.0f;
        if (c.rt) {
            c.rt->setAnchoredPosition(straight + Vector2{0, lift});
        }
        landed = landed || t >= 1.0f;
    }
    if (landed) {
        auto done = [](const Coin& c) { return c.wait <= 0 && c.age >= kFlightSeconds; };
        // Objects go before the entries, since erasing drops the references needed to find them.
        for (const Coin& c : coins_) {
            if (done(c) && c.rt) {
                Destroy(c.rt->gameObject());
            }
        }
        coins_.erase(std::remove_if(coins_.begin(), coins_.end(), done), coins_.end());
        pulse_ = kPulseSeconds;
        if (coins_.empty()) {
            Debug::Log("coins: landed, balance " + ui::thousands(shownBalance()));
        }
    }
    constexpr float kRiseSeconds = 1.2f;
    for (Rise& r : rises_) {
        r.age += dt;
        if (r.rt) {
            r.rt->setAnchoredPosition(r.rt->anchoredPosition() + Vector2{0, 90.0f * dt});
        }
        if (r.text) {
            // Fully opaque for the first 0.6 s, then fading to nothing at 1.2 s.
            r.text->color.a = std::clamp(2.0f * (1.0f - r.age / kRiseSeconds), 0.0f, 1.0f);
        }
        if (r.age >= kRiseSeconds && r.rt) {
            Destroy(r.rt->gameObject());
        }
    }
    std::erase_if(rises_, [](const Rise& r) { return r.age >= kRiseSeconds; });
    if (pulse_ > 0) {
        pulse_ = std::max(0.0f, pulse_ - dt);
        if (target) {
            // Half a sine: scale 1 at the start, 1.35 half way, and back to 1 when pulse_ reaches
            // exactly 0, so the target is not left enlarged.
            const float s = 1.0f + 0.35f * std::sin(pulse_ / kPulseSeconds * 3.14159265f);
            target->transform()->setLocalScale({s, s, 1});
        }
    }
    showBalance();
}

void CoinFlight::showBalance() {
    if (!balance || !stored) {
        return;
    }
    // The label rolls to the balance in about a third of a second, whichever way it moves.
    const double goal = static_cast<double>(shownBalance());
    if (rolling_ < 0 || std::abs(goal - rolling_) < 1) {
        rolling_ = goal;
    } else {
        // Closes a share of the gap on each call: a sixth at 60 frames a second, so a roll from 0
        // to 600 goes to 100, then 183. The cap at 1 stops a long frame from overshooting.
        const double f = std::min(1.0, static_cast<double>(Time::unscaledDeltaTime()) * 10.0);
        rolling_ += (goal - rolling_) * std::max(f, 0.0);
        if (std::abs(goal - rolling_) < 1) {
            rolling_ = goal;
        }
    }
    if (std::string now = ui::thousands(std::llround(rolling_)); now != balance->text()) {
        balance->setText(std::move(now));
    }
}
