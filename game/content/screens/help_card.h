#pragma once
// The controls card: what each key, pad button and touch does, and what wins a level. One card for the
// menu and the pause panel; it names the steering keys as they are bound.

#include <functional>

class Button;
class GameObject;
class Transform;

namespace content {

struct HelpCard {
    GameObject* dialog = nullptr;  // hidden; over the whole canvas
    Button* close = nullptr;
};

// `closed` runs after the card hides (to show what it was opened from).
HelpCard BuildHelpCard(Transform* canvas, std::function<void()> closed);

}  // namespace content
