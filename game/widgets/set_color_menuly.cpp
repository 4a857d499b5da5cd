/*
 * Start launches one endless coroutine that wakes once a period and copies the start colour from
 * leader to follower.
 */
#include "game/widgets/set_color_menuly.h"

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"

void Set_color_menuly::Start() {
    StartCoroutine(Wait_Color_Set());
}

Coroutine Set_color_menuly::Wait_Color_Set() {
    for (;;) {
        co_await WaitForSeconds(kPeriod);
        // Both systems are looked up again in each round, so one that is missing now skips the
        // copy without ending the loop.
        ParticleSystem* follower = Sub_PS.get();
        const ParticleSystem* leader = GetComponent<ParticleSystem>();
        if (follower && leader) {
            follower->main.startColor = leader->main.startColor;
        }
    }
}
