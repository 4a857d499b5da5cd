#pragma once
// The menu's screens on its canvas, bound to the menu controller: the home screen with the coin balance and
// the level card, the selection screen shared by the garage and the level select, the dialogs, and the
// loading screen. The 3D parts (the showroom, the level sceneries) are made by the scene and handed in.

#include <vector>

class Animation;
class GameObject;
class ParticleSystem;
class Splash;
class Transform;

namespace content {

struct MenuWorld {
    GameObject* showroom = nullptr;
    std::vector<Animation*> models;
    ParticleSystem* burst = nullptr;
    GameObject* sceneries = nullptr;
    std::vector<GameObject*> levelSceneries;
};

// Returns the garage's place for the upgrade panel (an empty, right-hand part of the screen).
Transform* BuildMenuScreens(Transform* canvas, Splash& menu, const MenuWorld& world);

}  // namespace content
