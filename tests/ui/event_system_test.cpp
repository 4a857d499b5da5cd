/*
 * Drives the event system with made-up pointer positions and checks what they reach: which image
 * is hit, which button clicks, which slider moves. The fixture builds one canvas, and the tests
 * place boxes on it through a helper and then send down, move and up in the order a finger would.
 * A press binds a pointer to a control until its release, so most expectations depend on the calls
 * before them.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/headless_runner.h"

namespace {

// A 800 x 600 screen at scale 1, so canvas units are pixels.
class Pointer : public ::testing::Test {
protected:
    // The event system is reached through static calls and not owned by the fixture, so it is
    // reset before and after each test to keep a held pointer from leaking into the next.
    void SetUp() override {
        Canvas::SetScreenSize({800, 600});
        EventSystem::Reset();
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->referenceResolution = {800, 600};
    }
    void TearDown() override { EventSystem::Reset(); }

    // An image placed by its lower-left corner.
    template <typename T = Image>
    T* box(const char* name, Transform* parent, Rect r) {
        GameObject* g = GameObject::Create(name, parent);
        // The position counts from the parent's lower-left corner, so a box at (0, 0) inside a
        // panel at (100, 100) starts at screen (100, 100).
        g->AddComponent<RectTransform>()->Place({0, 0}, r.min(), r.size());
        return g->AddComponent<T>();
    }
    Transform* root() { return canvasObject->transform(); }

    // As a member, the runner exists before SetUp creates the first object and outlasts TearDown.
    HeadlessRunner runner;
    GameObject* canvasObject = nullptr;
};

TEST_F(Pointer, RaycastFindsTheTopmostShownTarget) {
    Image* back = box("back", root(), {0, 0, 400, 400});
    Image* panelImage = box("panel", root(), {100, 100, 200, 200});
    Image* badge = box("badge", panelImage->transform(), {0, 0, 50, 50});  // child: drawn over its parent
    // The badge covers 100 to 150 on both axes with its upper edges left out, so (150, 150)
    // already belongs to the panel.
    EXPECT_EQ(EventSystem::Raycast({150, 150}), panelImage);
    // All three images cover this point; the deepest child wins.
    EXPECT_EQ(EventSystem::Raycast({120, 120}), badge);
    EXPECT_EQ(EventSystem::Raycast({50, 50}), back);
    EXPECT_EQ(EventSystem::Raycast({500, 500}), nullptr);
    EXPECT_EQ(EventSystem::Raycast({400, 10}), nullptr) << "the right edge is outside";

    // The badge is still drawn, but the ray passes through it to the panel behind.
    badge->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast({120, 120}), panelImage);
    panelImage->gameObject()->SetActive(false);  // a hidden panel and all it holds
    EXPECT_EQ(EventSystem::Raycast({120, 120}), back);
    back->setEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({120, 120}), nullptr);

    // A canvas sorted above wins wherever it covers, whatever the order of creation.
    back->setEnabled(true);
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->referenceResolution = {800, 600};
    Image* dialog = box("dialog", overlay->transform(), {0, 0, 100, 100});
    // Neither canvas has been given a sorting order yet, and the one created later is hit first.
    EXPECT_EQ(EventSystem::Raycast({50, 50}), dialog);
    // A lower order now puts the overlay behind, although it was created later.
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(EventSystem::Raycast({50, 50}), back);
    // Disabling the Canvas component alone takes its images out of the search, with their objects
    // still active.
    canvasObject->GetComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({50, 50}), dialog);
}

TEST_F(Pointer, PressAndReleaseOnTheSameButtonClicks) {
    Image* face = box("play", root(), {100, 100, 200, 80});
    Button* button = face->gameObject()->AddComponent<Button>();
    Text* label = box<Text>("label", face->transform(), {10, 10, 100, 40});  // the hit lands on the label
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    (void)label;

    // The label spans x 110 to 210, so the press lands on it, while the release at x 250 lands on
    // the bare face. It is still one click, because what must match is the button found above the
    // hit, not the image.
    EXPECT_TRUE(EventSystem::PointerDown({120, 120}));
    EXPECT_TRUE(button->isPressed());
    EventSystem::PointerMove({250, 150});
    EventSystem::PointerUp({250, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    EventSystem::PointerDown({150, 150});  // slide off before letting go
    EventSystem::PointerUp({500, 500});
    EventSystem::PointerDown({500, 500});  // or come onto it from outside
    EventSystem::PointerUp({150, 150});
    // Both halves of the gesture have to be on the button; neither of the two attempts adds to the
    // count.
    EXPECT_EQ(clicks, 1);

    button->setInteractable(false);  // still takes the press, so the stick under it does not move
    // The press is reported as taken by the UI although the button does not go down.
    EXPECT_TRUE(EventSystem::PointerDown({150, 150}));
    EXPECT_FALSE(button->isPressed());
    EventSystem::PointerUp({150, 150});
    EXPECT_EQ(clicks, 1);

    button->setInteractable(true);
    EventSystem::PointerDown({150, 150});
    // The release is at the same point as the press, so only the hidden object can stop the click.
    face->gameObject()->SetActive(false);  // its panel closes while held
    EventSystem::PointerUp({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::PointerDown({150, 150})) << "nothing of the UI is there now";
    EventSystem::PointerUp({150, 150});
}

// Two pointers hold two buttons at once and let go in the opposite order, so one shared "pressed"
// slot would lose a click.
TEST_F(Pointer, PointersAreTrackedApart) {
    Button* a = box("a", root(), {0, 0, 100, 100})->gameObject()->AddComponent<Button>();
    Button* b = box("b", root(), {200, 0, 100, 100})->gameObject()->AddComponent<Button>();
    int clicksA = 0, clicksB = 0;
    a->onClick.addListener([&] { ++clicksA; });
    b->onClick.addListener([&] { ++clicksB; });
    EventSystem::PointerDown({50, 50}, 1);
    EventSystem::PointerDown({250, 50}, 2);
    EXPECT_EQ(EventSystem::pressedControl(1), a);
    EXPECT_EQ(EventSystem::pressedControl(2), b);
    EventSystem::PointerUp({250, 50}, 2);
    EventSystem::PointerUp({50, 50}, 1);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(Pointer, DraggingASliderMovesItsValue) {
    GameObject* sliderObject = GameObject::Create("musicSlider", root());
    sliderObject->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {400, 40});
    Slider* slider = sliderObject->AddComponent<Slider>();
    // The slider's object is given no image of its own; this child covers its whole rect and gives
    // the press something to land on.
    Image* background = box("background", sliderObject->transform(), {0, 0, 400, 40});
    (void)background;
    std::vector<float> heard;
    slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });

    // The slider spans x 100 to 500, so x 200 gives (200 - 100) / 400 = 0.25.
    EXPECT_TRUE(EventSystem::PointerDown({200, 120}));  // a quarter of the way along
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EventSystem::PointerMove({400, 300});  // the drag follows x only, wherever y goes
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // x 900 would give 2.0 and is held at the end of the range.
    EventSystem::PointerMove({900, 300});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EventSystem::PointerUp({900, 300});
    EventSystem::PointerMove({100, 120});  // released: moving no longer drags
    // The move to x 100 after the release would have added a 0. These fractions are exact in
    // binary, so comparing the floats with == holds.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    // A live slider would have gone to 0.125 and then 0.25 here.
    slider->setInteractable(false);
    EventSystem::PointerDown({150, 120});
    EventSystem::PointerMove({200, 120});
    EventSystem::PointerUp({200, 120});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

}  // namespace
