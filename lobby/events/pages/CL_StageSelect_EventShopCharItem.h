#pragma once
// The large character picture beside an event shop: the full picture of a unit, faded in once it
// has loaded and placed by the picture's own point for unit pages.
#include <memory>
#include <string>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CL_StageSelect_EventShopCharItem : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CharImage;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventShopCharItem;
    return record::FieldList{CLIENT_FIELD(C, CharImage)};
  }

  // Shows that unit's full picture; a load still running for an earlier unit is stopped, and a
  // unit the unit table lacks leaves the picture invisible.
  void Set(const std::string& unitId);
  const std::string& CurrentUnitId() const { return currentUnitId; }

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> spLoader;
  std::string currentUnitId;
};
