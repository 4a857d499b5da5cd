/*
 * Adds the outcome lines, the balance and the coin flight to a result card, and drives them from a
 * component on the card. Its first update with a manager reads the match's outcome, writes the two
 * lines and winds the balance back to before the match's pay. From then on every rise of the
 * stored coin total is sent to the flight as a difference. The builders of the lines keep no
 * state, and take the rank, the counts and the level as arguments.
 */
#include "game/content/screens/result_card.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/save_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/palette.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/level_manager.h"
#include "game/frontend/coin_flight.h"
#include "game/frontend/splash.h"
#include "game/match/game_manager.h"
#include "game/widgets/count_animation.h"

namespace content {

namespace {

using namespace screen;

long long storedCoins() {
    return SaveStore::GetInt("Total_Coins");
}

// Without a catalogue the fixed count is used, so unlockLine still has a limit to test against.
int levelCount() {
    const Level_Manager* catalogue = Level_Manager::Instance();
    return catalogue ? static_cast<int>(catalogue->levels.size()) : Level_Manager::kLevelCount;
}

// Fills the card's lines the frame it opens, and sends every coin paid into the card's balance.
class ResultCard : public Component {
public:
    Ref<GameManager> gm;
    Ref<Text> place;
    Ref<Text> unlock;
    Ref<CoinFlight> flight;
    Ref<RectTransform> coinsFrom;

    void Update() override {
        GameManager* g = gm.get();
        if (!g) {
            return;
        }
        // Has to come before the balance is compared: fill sets landedUpTo_, and with its initial
        // zero the player's whole stored total would fly in.
        if (!filled_) {
            fill(*g);
        }
        // COLLECT 2X pays later: those coins fly too. Whatever the match paid goes on to the menu's balance.
        const long long now = storedCoins();
        // With 500 stored, 120 of it from this match, before_ is 380 and the first frame sends
        // 120. If the total later grows to 620, another 120 is sent and carried reaches 240.
        if (flight && now > landedUpTo_) {
            flight->send(coinsFrom.get(), now - landedUpTo_);
            landedUpTo_ = now;
        }
        CoinFlight::carried = std::max(0LL, now - before_);
    }

private:
    void fill(GameManager& g) {
        filled_ = true;
        const bool won = g.levelComplete();
        const int vehicles = static_cast<int>(g.states.size());
        int rank = 1;
        // The entry at index 0 is the one being ranked. Only strictly greater entries push it
        // down, so a tie keeps the better place: 50 against 70 and 50 comes 2nd.
        for (std::size_t i = 1; i < g.states.size(); ++i) {
            rank += g.states[i] > g.states[0] ? 1 : 0;
        }
        std::string first;
        std::string second;
        if (won) {
            first = placeLine(rank, vehicles);
            second = unlockLine(g.lvlIndex, levelCount(), SaveStore::GetInt("Player_Index"));
        } else {
            // Rounded to whole crops, so a target of 500 with 287.6 gathered is 212 short; the
            // clamp keeps a surplus from showing as a negative number.
            const long long missing = std::max(0LL, std::llround(g.LVL_Target - g.LVL_CurrentStone));
            first = shortLine(missing);
            second = placeLine(rank, vehicles);
        }
        if (place) {
            place->setText(first);
        }
        if (unlock) {
            unlock->setText(second);
        }
        // The match banked its coins as it ended; the card's balance starts from before them.
        const long long paid = static_cast<long long>(std::trunc(g.newCollection));
        before_ = storedCoins() - paid;
        landedUpTo_ = before_;
        Debug::Log("result card: " + std::string(won ? "LEVEL COMPLETE" : "not complete") + ", " + first +
                   (second.empty() ? "" : ", " + second));
    }

    bool filled_ = false;
    // The stored total without this match's pay; it stays fixed once fill has run.
    long long before_ = 0;
    // The stored total up to which coins have already been sent, so no coin flies twice.
    long long landedUpTo_ = 0;
};

}  // namespace

// The last two digits are tested first, because 11, 12 and 13 keep "th" whatever their last digit:
// 112 gives "112th", while 22 gives "22nd".
std::string ordinal(int place) {
    const int tens = place % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (place % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(place) + suffix;
}

std::string placeLine(int place, int vehicles) {
    return "You came " + ordinal(place) + " of " + std::to_string(vehicles);
}

std::string shortLine(long long missing) {
    return ui::thousands(missing) + (missing == 1 ? " crop short" : " crops short");
}

// Levels count from 0 here and from 1 on the card: completing level 0 makes next 1 and reads
// "Level 2 unlocked". With 10 levels, completing level 9 makes next 10, and the closing line is
// returned instead.
std::string unlockLine(int completedLevel, int levelCount, int vehicleInHand) {
    const int next = completedLevel + 1;
    if (next >= levelCount) {
        return "Every field harvested!";
    }
    std::string line = "Level " + std::to_string(next + 1) + " unlocked";
    const int needed = Splash::requiredVehicle(next);
    const auto vehicles = playerVehicles();
    // The vehicle is named only if it ranks above the one in hand; the second test keeps the index
    // inside the list.
    if (needed > vehicleInHand && needed < static_cast<int>(vehicles.size())) {
        line += ": it asks for the " + std::string(vehicles[static_cast<std::size_t>(needed)].name);
    }
    return line;
}

void BuildResultCardExtras(Transform* card, GameManager& gm) {
    auto line = [card](const char* name, float y, int size, Color color) {
        GameObject* g = ui::object(name, card);
        ui::rect(g)->Place({0.5f, 1}, {0, y}, {900, static_cast<float>(size) + 12});
        return ui::text(g, "", size, TextAnchor::MiddleCenter, color);
    };
    auto* look = card->gameObject()->AddComponent<ResultCard>();
    look->gm = &gm;
    // Under the headline (and a crash's reason): top edges, as the card's other lines.
    look->place = line("placeText", -198, 38, kInk);
    look->unlock = line("unlockText", -242, 32, kGold);

    // The balance, just above the card, which the coins fly into.
    GameObject* chip = ui::object("Balance", card);
    // Hung from its own top edge 84 above the card's, the 72 high chip ends 12 above the card.
    ui::rect(chip)->Place({0.5f, 1}, {0, 84}, {300, 72});
    ui::image(chip, Color::hex(0x1C1F24, 0.9f), "pill", false);
    GameObject* icon = ui::object("CoinIcon", chip->transform());
    ui::rect(icon)->Place({0, 0.5f}, {12, 0}, {54, 54});
    ui::image(icon, Color::white(), "icon_coin", false);
    GameObject* amount = ui::object("Amount", chip->transform());
    ui::rect(amount)->Stretch({76, 0}, {-14, 0});
    Text* balance = ui::text(amount, "", 36, TextAnchor::MiddleCenter, kInk);

    GameObject* layerObject = ui::object("CoinFlight", card);
    ui::rect(layerObject)->Stretch();
    auto* flight = layerObject->AddComponent<CoinFlight>();
    flight->balance = balance;
    flight->target = ui::rect(icon);
    // The flight reads the same total as the component above, so both follow one number.
    flight->stored = storedCoins;
    look->flight = flight;
    if (Text* coins = gm.coinsText ? gm.coinsText->GetComponent<Text>() : nullptr) {
        look->coinsFrom = ui::rect(coins->gameObject());
    }
}

}  // namespace content
