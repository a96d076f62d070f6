/*
 * Checks how materials reach a renderer's slots and how a material stores its values. Templates
 * are parsed from inline YAML and instantiated, so that waking the objects fills the slots, and
 * the results are read back through the renderer. Further tests work on a bare material's
 * textures, offsets, scales and keywords, and on the renderer's switch from shared materials to
 * its own copies.
 */
#include "engine/render/RendererMaterial.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

class RendererMaterialTest : public engine::testing::EngineFixture {};

// The child in this template has a RendererMaterial but no renderer beside it, so Apply finds
// nothing to fill and returns; instantiating must get through that case as well.
TEST_F(RendererMaterialTest, ATemplateGivesItsRendererTheDescribedMaterialAndEachCopyItsOwn) {
  const std::string yaml = R"(
name: Model
components:
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: face, keywords: [useFaceTex_ON], textures: [{property: _FaceTex, texture: tex_face}]}
children:
  - name: NoRenderer
    components: [{type: RendererMaterial, fields: {name: lost}}]
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("model", yaml, "model.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* a = tpl->Instantiate();
  engine::GameObject* b = tpl->Instantiate();
  auto* ra = a->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(ra->sharedMaterial(), nullptr);
  EXPECT_EQ(ra->sharedMaterial()->name(), "face");
  EXPECT_TRUE(ra->sharedMaterial()->IsKeywordEnabled("useFaceTex_ON"));
  EXPECT_EQ(ra->sharedMaterial()->GetTexture("_FaceTex"), "tex_face");
  // Each instance wakes and makes its own material, so the pointers differ although the
  // descriptions are equal.
  EXPECT_NE(ra->sharedMaterial(), b->GetComponent<engine::MeshRenderer>()->sharedMaterial());

  // A material set by code is kept.
  auto set = std::make_shared<engine::Material>("set");
  ra->sharedMaterial(set);
  // Awake has already applied once. This second call meets the slot holding `set` and must return
  // before replacing it.
  a->GetComponent<engine::RendererMaterial>()->Apply();
  EXPECT_EQ(ra->sharedMaterial(), set);
}

TEST_F(RendererMaterialTest, TemplatesFillMaterialSlotsWithTheirTextureOffsetsAndScales) {
  const std::string yaml = R"(
name: Model
components:
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: face, slot: 1, textures: [{property: _MouthTex, texture: tex_mouth, offset: [0.25, 0.5], scale: [0.5, 2]}]}
  - type: RendererMaterial
    fields: {name: body, color: [0.5, 1, 1, 0.25]}
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("model", yaml, "model.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  auto* r = tpl->Instantiate()->GetComponent<engine::MeshRenderer>();
  // The first component asks for slot 1, which grows the list to two with slot 0 empty; the second
  // names no slot and so fills slot 0. The order of the components therefore does not decide which
  // material comes first.
  ASSERT_EQ(r->materialCount(), 2);
  EXPECT_EQ(r->sharedMaterial()->name(), "body") << "the first slot is the shared material";
  EXPECT_EQ(r->sharedMaterial()->GetColor(engine::Material::PropertyToID("_Color")), engine::Color(0.5f, 1, 1, 0.25f));
  const auto face = r->sharedMaterialAt(1);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->name(), "face");
  EXPECT_FALSE(face->HasProperty(engine::Material::PropertyToID("_Color"))) << "a white material leaves its colour unset";
  EXPECT_EQ(face->GetTexture("_MouthTex"), "tex_mouth");
  EXPECT_EQ(face->GetTextureOffset("_MouthTex"), (engine::Vector2{0.25f, 0.5f}));
  EXPECT_EQ(face->GetTextureScale("_MouthTex"), (engine::Vector2{0.5f, 2.0f}));
  // Scale sits in x and y, offset in z and w: scale (0.5, 2) with offset (0.25, 0.5) reads as
  // (0.5, 2, 0.25, 0.5).
  EXPECT_EQ(face->GetVector("_MouthTex_ST"), (engine::Vector4{0.5f, 2.0f, 0.25f, 0.5f})) << "the vector shaders read";
}

TEST(MaterialTextureScaleOffsetTest, OffsetAndScaleShareTheScaleOffsetVectorAndDefaultToIdentity) {
  engine::Material m("m");
  EXPECT_EQ(m.mainTextureScale(), (engine::Vector2{1.0f, 1.0f}));
  EXPECT_EQ(m.mainTextureOffset(), (engine::Vector2{0.0f, 0.0f}));
  m.mainTextureOffset({0.3f, -0.2f});
  EXPECT_EQ(m.mainTextureScale(), (engine::Vector2{1.0f, 1.0f})) << "setting the offset keeps the scale";
  m.SetTextureScale("_MainTex", {2.0f, 3.0f});
  EXPECT_EQ(m.mainTextureOffset(), (engine::Vector2{0.3f, -0.2f})) << "setting the scale keeps the offset";
  // Writing the vector directly must show through both getters: (4, 5, 0.5, 0.75) splits into
  // scale (4, 5) and offset (0.5, 0.75).
  m.SetVector("_SecondTex_ST", {4.0f, 5.0f, 0.5f, 0.75f});
  EXPECT_EQ(m.GetTextureOffset("_SecondTex"), (engine::Vector2{0.5f, 0.75f}));
  EXPECT_EQ(m.GetTextureScale("_SecondTex"), (engine::Vector2{4.0f, 5.0f}));
  EXPECT_EQ(m.GetTextureOffset("_Other"), (engine::Vector2{0.0f, 0.0f})) << "each texture has its own";
}

TEST(MaterialLookupTest, TexturesByIdAndByNameAndKeywordsByAnyTextAreTheSame) {
  engine::Material m;
  const int32_t face = engine::Material::PropertyToID("_FaceTex");
  EXPECT_EQ(m.GetTexture(face), "") << "an unset texture";
  // Written by id and read by name, then the other way round, so both forms must lead to the same
  // entry.
  m.SetTexture(face, "face_a");
  EXPECT_EQ(m.GetTexture("_FaceTex"), "face_a");
  m.SetTexture("_FaceTex", "face_b");
  EXPECT_EQ(m.GetTexture(face), "face_b");
  EXPECT_EQ(m.GetTexture(engine::Material::PropertyToID("_MouthTex")), "");

  // Keywords longer than a short string's own room, switched twice and off again.
  const std::string name = "RightEyeOverrideLonger";
  m.EnableKeyword(std::string_view(name));
  // Enabling is not counted: after two enables a single disable must turn the keyword off.
  m.EnableKeyword(name);
  EXPECT_TRUE(m.IsKeywordEnabled("RightEyeOverrideLonger"));
  // A keyword matches as a whole; the beginning of an enabled one does not count.
  EXPECT_FALSE(m.IsKeywordEnabled("RightEyeOverride"));
  m.DisableKeyword("RightEyeOverrideLonger");
  EXPECT_FALSE(m.IsKeywordEnabled(name));
  m.DisableKeyword("never on");
  EXPECT_FALSE(m.IsKeywordEnabled("never on"));
}

TEST_F(RendererMaterialTest, OwnMaterialsAreCopiedOncePerSlotAndNeverReachTheSharedOnes) {
  auto* r = engine::GameObject::Create("R")->AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->material(), nullptr);
  EXPECT_TRUE(r->materials().empty());
  auto a = std::make_shared<engine::Material>("a");
  auto b = std::make_shared<engine::Material>("b");
  r->sharedMaterials({a, b});
  EXPECT_EQ(r->sharedMaterial(), a);
  // This call puts a copy in each slot and marks it owned, so later calls hand out the same copies
  // and the shared getters return them too.
  const auto own = r->materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], a);
  EXPECT_NE(own[1], b);
  EXPECT_EQ(own[1]->name(), "b");
  own[1]->mainTextureOffset({0.5f, 0.0f});
  EXPECT_EQ(b->mainTextureOffset(), (engine::Vector2{0.0f, 0.0f})) << "the shared original is untouched";
  EXPECT_EQ(r->materials()[1], own[1]) << "copied once";
  EXPECT_EQ(r->material(), own[0]) << "the first slot's own material is the one the list gave";
  EXPECT_EQ(r->sharedMaterials()[1], own[1]) << "the copies now fill the slots";
  // Setting the first slot keeps the others; a new list starts unowned again.
  r->sharedMaterial(a);
  EXPECT_EQ(r->materialCount(), 2);
  EXPECT_EQ(r->sharedMaterialAt(1), own[1]);
  r->sharedMaterials({b});
  // The new list is unowned, so asking for the renderer's own material copies `b` instead of
  // returning it.
  EXPECT_NE(r->material(), b);
  // The list has one slot here; index 3 resizes it to four, leaving slots 1 and 2 null.
  r->sharedMaterialAt(3, a);
  EXPECT_EQ(r->materialCount(), 4);
  EXPECT_EQ(r->sharedMaterialAt(2), nullptr) << "the list grows with empty slots";
  // Reading past the end gives null and, unlike setting, does not grow the list.
  EXPECT_EQ(r->sharedMaterialAt(9), nullptr);
}

}  // namespace
