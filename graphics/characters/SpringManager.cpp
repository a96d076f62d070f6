#include "graphics/characters/SpringManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/characters/CSpringBoneSetting.h"

CLIENT_REGISTER_COMPONENT(SpringBone);
CLIENT_REGISTER_COMPONENT(SpringManager);

std::string SpringManager::PathOf(const SpringBone& bone) const {
  const engine::Transform* root = transform();
  std::string path;
  for (const engine::Transform* t = bone.transform(); t; t = t->parent()) {
    if (t == root) return path;
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  }
  return std::string();
}

void SpringManager::assignWith(const CSpringBoneSetting& setting) {
  dynamicRatio = setting.SpringManager.dynamicRatio;
  stiffnessForce = setting.SpringManager.stiffnessForce;
  stiffnessCurve = setting.SpringManager.stiffnessCurve;
  dragForce = setting.SpringManager.dragForce;
  dragCurve = setting.SpringManager.dragCurve;
  for (const auto& ref : springBones) {
    SpringBone* bone = ref.Get();
    if (!bone) continue;
    const CSpringBoneSetting::SpringBone* entry = setting.GetSpringBone(PathOf(*bone));
    if (!entry) continue;
    bone->stiffnessForce = entry->StiffnessForce;
    bone->dragForce = entry->DragForce;
    bone->springForce = entry->SpringForce;
    bone->threshold = entry->Threshold;
    bone->angleConstraint = entry->AngleConstraint;
    bone->angleTransformSpace = nullptr;
    if (!entry->AngleTranfromSpace_path.empty())
      if (engine::Transform* space = transform()->Find(entry->AngleTranfromSpace_path))
        bone->angleTransformSpace = engine::Ref<engine::GameObject>(space->gameObject());
    bone->angleConstraintDirection = entry->AngleConstraintDirection;
    bone->angleFactor = entry->AngleFactor;
  }
}
