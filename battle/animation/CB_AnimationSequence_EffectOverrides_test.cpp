/*
 * Builds small effect objects from text and checks what the two override components leave on
 * particle systems and renderers. The first test runs a whole sequence, so its requests travel
 * through the effect step to the receiver on the shown object. The second hands a sequence
 * straight to the receiver component and alters the sample unit's renderers as it goes. Its cases
 * therefore depend on their order, as each starts from the mesh state the previous one left.
 */
#include "battle/animation/CB_AnimationSequence_EffectOverrides.h"

#include <gtest/gtest.h>

#include "battle/animation/UnitPresentationTestSupport.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"

namespace animtest {
namespace {

// Adds nothing of its own; the driver, the view reference and the helpers that place and run
// objects are inherited.
class EffectOverrideTest : public UnitPresentationFixture {};

TEST_F(EffectOverrideTest, RequestsReachTheEntriesOfTheirIdOnTheShownObjectAndCompound) {
  // The two spark requests test compounding, glow goes to an entry that names a renderer but no
  // particle system, and Spark differs from spark only in case, so its blue must not arrive.
  engine::Ref<engine::GameObject> root(PlaceText(R"(
name: seq_fx
components:
  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}
  - {type: CB_AnimationSequence_Effect, fields: {m_effectGameObject: Fx, m_LifeTime: 1}}
  - type: CB_AnimationSequence_MaterialColorOverrider
    fields:
      allOverrideRequests:
        - {overrideID: spark, shouldOverrideLifeTimeMultiplier: true, lifeTimeMultiplier: 2,
           shouldOverrideColor: true, overrideColor: [1, 0, 0, 1]}
        - {overrideID: spark, shouldOverrideLifeTimeMultiplier: true, lifeTimeMultiplier: 3}
        - {overrideID: glow, shouldOverrideMaterial: true, overrideMaterial: {name: mat_Glow}, shouldOverrideColor: true}
        - {overrideID: Spark, shouldOverrideColor: true, overrideColor: [0, 0, 1, 1]}
children:
  - name: Fx
    components:
      - type: QvEffectMaterialColorOverrideReceiver
        fields:
          allParticleOverridePackages:
            - {overrideID: spark, materialOverrideTargetPS: Sparks}
            - {overrideID: glow, materialOverrideTargetRenderer: Glow}
    children:
      - {name: Sparks, components: [{type: ParticleSystem}, {type: ParticleSystemRenderer}]}
      - {name: Glow, components: [{type: MeshRenderer}]}
)"));
  ASSERT_TRUE(root);
  RunSequence(SequenceAt(root.Get()));
  auto* sparks = root->transform()->Find("Fx/Sparks")->gameObject()->GetComponent<engine::ParticleSystem>();
  // Replacing the factor instead of multiplying it would leave 3, the last one applied.
  EXPECT_FLOAT_EQ(sparks->startLifetimeMultiplier(), 6.0f) << "factors 2 and 3 of one id give 6";
  // Red must also survive the second spark request, which carries no colour flag.
  EXPECT_EQ(sparks->startColor().colorMin, engine::Color(1, 0, 0, 1)) << "ids compare case-sensitively";
  auto* glow = root->transform()->Find("Fx/Glow")->gameObject()->GetComponent<engine::Renderer>();
  // The MeshRenderer is declared without a material, so finding one shows that the override put it
  // there. The assertion also guards the name lookup that follows.
  ASSERT_TRUE(glow->sharedMaterial());
  EXPECT_EQ(glow->sharedMaterial()->name(), "mat_Glow") << "an entry with only a renderer gets the material";
}

TEST_F(EffectOverrideTest, TheReshaperEmitsFromTheUnitsMeshOrStopsWhenThereIsNone) {
  // The argument is pasted in after the target list, so callers pass comma-separated pairs without
  // braces.
  auto place = [&](const std::string& fields) {
    engine::GameObject* go = PlaceText(R"(
name: fx_reshape
components:
  - {type: CB_AnimationSequenceReceiver}
  - type: Qv_SetAnimSeqUnitRendererToParticleSystem
    fields: {targetParticleSystemsNeedRendererForEmissionShape: [Ps], )" + fields + R"(}
children:
  - {name: Ps, components: [{type: ParticleSystem}]}
)");
    return go;
  };
  // This sequence is never run; the reshaper only needs its driver, from which it finds the acting
  // unit.
  engine::GameObject* carrier = engine::GameObject::Create("Seq");
  auto* seq = carrier->AddComponent<CB_AnimationSequence>();
  seq->_actionAniamtion = driver;
  auto ps = [](engine::GameObject* go) { return go->transform()->Find("Ps")->gameObject()->GetComponent<engine::ParticleSystem>(); };

  // A body whose mesh filter has no mesh (the sample body's shape taken away): the warning, then
  // the error path.
  auto* bodyFilter = reference->rendererComponent->gameObject()->GetComponent<engine::MeshFilter>();
  // Checks the premise: if the body had no shape to begin with, clearing it would prove nothing.
  ASSERT_TRUE(bodyFilter && bodyFilter->sharedMesh()) << "the sample body has its shape";
  bodyFilter->primitive.clear();
  bodyFilter->mesh.reset();
  // The missing mesh leaves emission on with the flag off and stops it with the flag on; the shape
  // stays untouched both times.
  for (bool disable : {false, true}) {
    engine::GameObject* fx = place(std::string("disableParticleSystemIfError: ") + (disable ? "true" : "false"));
    // The direct call replaces the relay beside an effect step. It relies on the reshaper having
    // subscribed when the object was placed.
    fx->GetComponent<CB_AnimationSequenceReceiver>()->ReceiverSequence(seq);
    EXPECT_EQ(ps(fx)->emissionEnabled, !disable);
    EXPECT_EQ(ps(fx)->shape.shapeType, engine::ParticleSystem::ShapeType::Default);
  }
  // With a mesh the body becomes the shape.
  bodyFilter->mesh = std::make_shared<engine::Mesh>();
  // An empty Mesh is enough, because the reshaper tests for its presence and not for vertices. The
  // target is left at its default, Body.
  engine::GameObject* fx = place("quality: Triangle");
  fx->GetComponent<CB_AnimationSequenceReceiver>()->ReceiverSequence(seq);
  EXPECT_EQ(ps(fx)->shape.shapeType, engine::ParticleSystem::ShapeType::MeshRenderer);
  EXPECT_EQ(ps(fx)->shape.renderer.Get(), reference->rendererComponent.Get());
  EXPECT_EQ(ps(fx)->shape.meshShapeType, engine::ParticleSystem::MeshShapeType::Triangle);
  // The unit's weapon: its own mesh becomes the shape; a weapon without one takes the error path.
  fx = place("spawnTargetMesh: Weapon, disableParticleSystemIfError: true");
  fx->GetComponent<CB_AnimationSequenceReceiver>()->ReceiverSequence(seq);
  // The error flag is on in this case, so emission that is still running shows that the error path
  // was not taken.
  EXPECT_TRUE(ps(fx)->emissionEnabled);
  EXPECT_EQ(ps(fx)->shape.shapeType, engine::ParticleSystem::ShapeType::MeshRenderer);
  engine::Renderer* weapon = ps(fx)->shape.renderer.Get();
  ASSERT_TRUE(weapon);
  EXPECT_NE(weapon, reference->rendererComponent.Get()) << "the weapon's renderer, not the body's";
  auto* weaponFilter = weapon->gameObject()->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(weaponFilter);
  // The renderer stays in place and only its shape goes, so the next run fails at the mesh test
  // and not at the weapon search.
  weaponFilter->primitive.clear();
  weaponFilter->mesh.reset();
  fx = place("spawnTargetMesh: Weapon, disableParticleSystemIfError: true");
  fx->GetComponent<CB_AnimationSequenceReceiver>()->ReceiverSequence(seq);
  EXPECT_FALSE(ps(fx)->emissionEnabled);
  // A unit drawn by particles stops the emission even when errors would not.
  engine::GameObject* model = reference->gameObject();
  // With the error flag off, only the early branch for particle renderers can stop the emission
  // here.
  auto* particles = model->AddComponent<engine::ParticleSystemRenderer>();
  reference->rendererComponent = engine::Ref<engine::Renderer>(particles);
  fx = place("disableParticleSystemIfError: false");
  fx->GetComponent<CB_AnimationSequenceReceiver>()->ReceiverSequence(seq);
  EXPECT_FALSE(ps(fx)->emissionEnabled);
}

}  // namespace
}  // namespace animtest
