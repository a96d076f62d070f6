/*
 * Reads spring-bone settings from the text part of a data asset and finds one bone's entry by a
 * linear scan.
 */
#include "graphics/characters/CSpringBoneSetting.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

// The pointer leads into SpringBones and lasts only as long as that vector is unchanged.
const CSpringBoneSetting::SpringBone* CSpringBoneSetting::GetSpringBone(const std::string& path) const {
  for (const SpringBone& bone : SpringBones)
    if (bone.GO_path == path) return &bone;
  return nullptr;
}

std::shared_ptr<CSpringBoneSetting> CSpringBoneSetting::FromDataAsset(const engine::DataAsset& data) {
  auto setting = std::make_shared<CSpringBoneSetting>();
  for (const auto& part : data.parts) {
    if (!part || part->name != "setting") continue;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *setting, error)) {
      engine::Debug::LogError(data.name + ": unreadable spring-bone setting: " + error);
      return nullptr;
    }
    // 4096 bones pass and 4097 are refused.
    if (setting->SpringBones.size() > kMaxBones) {
      engine::Debug::LogError(data.name + ": too many spring bones");
      return nullptr;
    }
  }
  // An asset with no part "setting" yields default settings without bones, not null.
  return setting;
}
