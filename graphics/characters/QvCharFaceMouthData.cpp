/*
 * Builds and looks up the face records. Mouth shapes come from the current container instance, by
 * place or by name, and talking groups are put together from those name lookups. Face records take
 * another path: they are parsed from a data asset's text, and Find asks the asset loader for them
 * by id.
 */
#include "graphics/characters/QvCharFaceMouthData.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvCharFaceMouthDataContainer);

engine::AnimationCurve QvFaceAnimation_EaseInOut(float v0, float v1) {
  return engine::AnimationCurve({engine::Keyframe{0.0f, v0, 0.0f, 0.0f}, engine::Keyframe{1.0f, v1, 0.0f, 0.0f}});
}

std::shared_ptr<const Qv_FaceAnimation_MouthData> QvCharFaceMouthDataContainer::GetMouthData(int32_t id) {
  if (id <= 0) return nullptr;
  const QvCharFaceMouthDataContainer* container = Instance();
  // The check above leaves id at 1 or more, so the cast keeps its value and id - 1 cannot wrap.
  // With four shapes, id 4 reads index 3 and id 5 is an error.
  if (!container || static_cast<size_t>(id) > container->allMouthData.size()) {
    engine::Debug::LogError("Error");
    return nullptr;
  }
  return container->allMouthData[static_cast<size_t>(id) - 1];
}

std::shared_ptr<const Qv_FaceAnimation_MouthData> QvCharFaceMouthDataContainer::FindByName(const std::string& name) {
  const QvCharFaceMouthDataContainer* container = Instance();
  if (name.empty() || !container) return nullptr;
  for (const auto& mouth : container->allMouthData)
    if (mouth && mouth->name == name) return mouth;
  return nullptr;
}

std::shared_ptr<Qv_FaceAnimation_TalkingMouthGroupData> Qv_FaceAnimation_TalkingMouthGroupData::FromNames(
    const std::string& closeMouth, const std::vector<std::string>& openMouths) {
  auto group = std::make_shared<Qv_FaceAnimation_TalkingMouthGroupData>();
  // An unknown name leaves closeMouth null, while an unknown open mouth adds no entry, so
  // allOpenMouths never holds null.
  group->closeMouth = QvCharFaceMouthDataContainer::FindByName(closeMouth);
  for (const std::string& name : openMouths)
    if (auto mouth = QvCharFaceMouthDataContainer::FindByName(name)) group->allOpenMouths.push_back(std::move(mouth));
  return group;
}

std::shared_ptr<Qv_FaceAnimation_FaceWithDynamicEyeGroupData> Qv_FaceAnimation_FaceWithDynamicEyeGroupData::FromDataAsset(
    const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    // The first part named "asset" decides the result: if its text cannot be read, later parts are
    // not tried.
    if (!part || part->name != "asset") continue;
    auto record = std::make_shared<Qv_FaceAnimation_FaceWithDynamicEyeGroupData>();
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *record, error)) {
      engine::Debug::LogError(data.name + ": unreadable face record: " + error);
      return nullptr;
    }
    return record;
  }
  return nullptr;
}

std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> Qv_FaceAnimation_FaceWithDynamicEyeGroupData::Find(
    const std::string& id) {
  if (id.empty()) return nullptr;
  return CAssetLoader::GetAsset<Qv_FaceAnimation_FaceWithDynamicEyeGroupData>(id);
}
