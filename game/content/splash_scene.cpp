#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/content/audio_bank.h"
#include "game/content/play_area_scene.h"
#include "game/content/scenes.h"
#include "game/data/default_values.h"

namespace content {

namespace {
void BuildSplash() {
    // First-run values must be in the store before anything in the menu reads it.
    GameObject::Create("DefaultValues")->AddComponent<DefaultValues>();
    // The audio bank is made once and survives every later scene; a second copy removes itself.
    BuildSoundManager();
}
}  // namespace

void RegisterScenes() {
    SceneManager::RegisterScene("Splash", BuildSplash);
    RegisterPlayArea();
}

}  // namespace content
