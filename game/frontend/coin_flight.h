#pragma once
// Coins that fly into a balance. The balance label counts up as each coin lands, so a reward is seen
// arriving rather than jumping the number. It lives on a full-screen layer of the canvas it flies over.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class RectTransform;
class Text;

class CoinFlight : public Component {
public:
    static constexpr int kMaxCoins = 12;
    static constexpr float kFlightSeconds = 0.65f;
    static constexpr float kLaunchGap = 0.07f;
    // Coins won in a match and banked there, still to be seen arriving in the menu's balance.
    static inline long long carried = 0;

    Ref<Text> balance;          // the label that counts
    Ref<RectTransform> target;  // where the coins land: the balance's coin
    // The balance as stored; the label shows it less what is still in the air.
    std::function<long long()> stored;

    // Sends `amount` coins from `from` (any rect on the screen) into the balance. The stored balance is
    // expected to hold them already: the label lags it until they land.
    // `from` null: the middle of the screen.
    void send(const RectTransform* from, long long amount);
    // "+500" rising from `from` and fading.
    void announce(const RectTransform* from, long long amount);
    // A purchase: the label counts down to the stored balance at once, with a burst at the target.
    void spend(long long amount);

    bool flying() const { return !coins_.empty(); }
    long long inFlight() const;
    long long shownBalance() const;

    void Update() override;

private:
    struct Coin {
        Ref<RectTransform> rt;
        Vector2 from;
        Vector2 to;
        float wait = 0;
        float age = 0;
        long long value = 0;
    };
    Vector2 toLayer(Vector2 screenPoint) const;
    Vector2 pointOf(const RectTransform* rt) const;
    void showBalance();
    struct Rise {
        Ref<RectTransform> rt;
        Ref<Text> text;
        float age = 0;
    };
    std::vector<Coin> coins_;
    std::vector<Rise> rises_;
    float pulse_ = 0;
    double rolling_ = -1;  // the number the label shows, rolling toward the balance
};
