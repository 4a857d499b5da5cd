/*
 * Tests the split between shared and own materials, the named material properties, and the lists
 * of enabled renderers and lights. Renderers start out pointing at the same material objects, and
 * asking one for its own materials swaps copies into that renderer alone. The lists follow
 * component, object and lifetime state, so a test that reads them keeps a runner alive and steps
 * it where a destruction has to take effect.
 */
#include "engine/core/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"

namespace {

TEST(Renderer, OwnMaterialsAreCopiedOnceAndLeaveTheSharedOneAlone) {
    HeadlessRunner runner;
    auto wheel = std::make_shared<Material>("Wheel", Color::black());
    auto body = std::make_shared<Material>("Body");
    MeshRenderer* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->setSharedMaterials({body, wheel});
    b->setSharedMaterials({body, wheel});

    // This call has a side effect: it makes the copies and installs them in a, so the edits below
    // reach neither b nor the shared originals.
    const std::vector<MaterialPtr> mats = a->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[1], wheel);
    EXPECT_EQ(mats[1]->name, "Wheel (Instance)");
    mats[1]->SetTextureOffset("_MainTex", {0, 0.25f});
    mats[0]->color = Color::red();

    EXPECT_EQ(wheel->GetTextureOffset("_MainTex"), Vector2(0, 0));
    EXPECT_EQ(b->sharedMaterials()[1], wheel);
    EXPECT_EQ(body->color, Color::white());
    EXPECT_EQ(a->materials()[1], mats[1]) << "asked again, the same copies";
    EXPECT_EQ(a->sharedMaterials()[1], mats[1]) << "from then on the renderer draws its copies";
    // The single-material getter returns the first entry, mats[0], which was painted red above.
    EXPECT_EQ(a->material()->color, Color::red());
}

TEST(Renderer, MaterialPropertiesByName) {
    Material m("Field");
    m.SetTextureOffset("_MainTex", {0.5f, -1.0f});
    m.SetTextureScale("_Detail", {2, 2});
    // "_MainTex" and "_Color" are other names for the material's main offset, texture and colour;
    // other names are stored separately.
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, -1.0f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
    // Setting only the scale of "_Detail" leaves its offset at the default (0, 0), just as the
    // unset scale of "_MainTex" reads (1, 1).
    EXPECT_EQ(m.GetTextureOffset("_Detail"), Vector2(0, 0));
    m.SetColor("_Color", Color::green());
    m.SetColor("_EmissionColor", Color::red());
    EXPECT_EQ(m.color, Color::green());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::red());
    m.SetTexture("_MainTex", "wheat");
    EXPECT_EQ(m.mainTexture, "wheat");
    EXPECT_TRUE(m.HasProperty("_Detail"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
}

TEST(Renderer, EnabledRenderersAndLightsAreListed) {
    HeadlessRunner runner;
    std::vector<MeshRenderer*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(GameObject::Create("crop")->AddComponent<MeshRenderer>());
    }
    // Each of three renderers drops out for a different reason: disabled component, inactive
    // object, destroyed object. Only made[2] remains.
    made[1]->setEnabled(false);
    made[0]->gameObject()->SetActive(false);
    Destroy(made[3]->gameObject());
    runner.step();
    auto listed = MeshRenderer::enabledRenderers();
    // Sorted so that the comparison does not depend on the order of the list.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<MeshRenderer*>{made[2]}));
    made[1]->setEnabled(true);
    // made[1] joins made[2] again; made[0] stays out because its object is still inactive.
    EXPECT_EQ(MeshRenderer::enabledRenderers().size(), 2u);

    Light* sun = GameObject::Create("sun")->AddComponent<Light>();
    EXPECT_EQ(Light::enabledLights(), (std::vector<Light*>{sun}));
    EXPECT_EQ(sun->type, LightType::Directional);
}

}  // namespace
