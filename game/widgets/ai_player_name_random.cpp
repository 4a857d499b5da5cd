#include "game/widgets/ai_player_name_random.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/widgets/decor_random.h"

void AI_Player_Name_Random::Start() {
    if (AI_Name_List.empty()) {
        return;
    }
    // Drawn apart from the match's generator: a name must not change how a seeded match plays.
    const int pick = DecorRandom::Range(0, static_cast<int>(AI_Name_List.size()));
    if (auto* label = GetComponent<Text>()) {
        label->setText(AI_Name_List[static_cast<std::size_t>(pick)]);
    }
}
