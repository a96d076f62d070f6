#include "graphics/characters/SpringManager.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/characters/CSpringBoneSetting.h"

namespace {

class SpringBoneTest : public engine::testing::EngineFixture {};

TEST_F(SpringBoneTest, AModelsSpringBonesTakeTheSettingOfTheirPathAndOthersKeepTheirs) {
  engine::DataAsset data{"spring_Test", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
      "setting", R"(SpringManager: {dynamicRatio: 0.5, stiffnessForce: 0.01, dragForce: 0.4}
SpringBones: [{GO_path: Hair/Tip, StiffnessForce: 0.2, DragForce: 0.3, Threshold: 0.01, AngleConstraint: true,
               AngleTranfromSpace_path: Hair, AngleFactor: 2},
              {GO_path: Hair/Tip, StiffnessForce: 9}])"}));
  auto setting = CSpringBoneSetting::FromDataAsset(data);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->GetSpringBone("hair/tip"), nullptr) << "letter case counts";
  ASSERT_TRUE(setting->GetSpringBone("Hair/Tip"));
  EXPECT_FLOAT_EQ(setting->GetSpringBone("Hair/Tip")->StiffnessForce, 0.2f) << "the first entry of a path";

  engine::GameObject* model = engine::GameObject::Create("Model");
  auto* manager = model->AddComponent<SpringManager>();
  engine::GameObject* hair = engine::GameObject::Create("Hair");
  hair->transform()->SetParent(model->transform(), false);
  engine::GameObject* tip = engine::GameObject::Create("Tip");
  tip->transform()->SetParent(hair->transform(), false);
  auto* tipBone = tip->AddComponent<SpringBone>();
  auto* hairBone = hair->AddComponent<SpringBone>();
  hairBone->stiffnessForce = 7.0f;
  manager->springBones = {engine::Ref<SpringBone>(tipBone), engine::Ref<SpringBone>(hairBone)};

  manager->assignWith(*setting);
  EXPECT_FLOAT_EQ(manager->dynamicRatio, 0.5f);
  EXPECT_FLOAT_EQ(manager->dragForce, 0.4f);
  EXPECT_FLOAT_EQ(tipBone->stiffnessForce, 0.2f);
  EXPECT_TRUE(tipBone->angleConstraint);
  EXPECT_EQ(tipBone->angleTransformSpace.Get(), hair);
  EXPECT_FLOAT_EQ(hairBone->stiffnessForce, 7.0f) << "a bone without an entry keeps its values";
}

}  // namespace
