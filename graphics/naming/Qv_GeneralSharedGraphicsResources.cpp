/*
 * Reads the shared graphics resources record out of a data asset, loads the built-in one by name,
 * and looks up material lists by case. Failures are reported as a null pointer, so callers must
 * test the result before using it.
 */
#include "graphics/naming/Qv_GeneralSharedGraphicsResources.h"

#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(Qv_StaticSceneObjAtlaScaleOffset);

std::shared_ptr<Qv_GeneralSharedGraphicsResources> Qv_GeneralSharedGraphicsResources::FromDataAsset(
    const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    // Null parts are skipped, and the first part with this name decides the result, even when it
    // cannot be read.
    if (!part || part->name != "resources") continue;
    auto record = std::make_shared<Qv_GeneralSharedGraphicsResources>();
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *record, error)) {
      engine::Debug::LogError(data.name + ": unreadable shared graphics resources: " + error);
      return nullptr;
    }
    return record;
  }
  // An asset without that part gives null with no log line here.
  return nullptr;
}

std::shared_ptr<const Qv_GeneralSharedGraphicsResources> Qv_GeneralSharedGraphicsResources::ResorucesLoadSelf() {
  // The built-in resources hold assets by name, so "exactly one" is the one of this name.
  auto loaded = engine::Resources::Load<Qv_GeneralSharedGraphicsResources>(kResourceName);
  if (!loaded) engine::Debug::LogError("Qv_GeneralSharedGraphicsResources Resoruces load number not equals 1");
  return loaded;
}

const QvGenerealPrefabMaterialListDefineWithCaseID* Qv_GeneralSharedGraphicsResources::MaterialListOfCase(
    const std::string& caseID) const {
  // Case matters, and the first entry wins if an ID occurs twice. The returned pointer refers into
  // this record's vector, so it must not outlive the record or a change to the list.
  for (const auto& entry : AllMaterialListDefineByCaseID)
    if (entry.caseID == caseID) return &entry;
  return nullptr;
}
