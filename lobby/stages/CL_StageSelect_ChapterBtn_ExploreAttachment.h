#pragma once
// The badge of a chapter button whose region has an exploration base: the base's name and level,
// the time left of a running build or level-up, a lock while it cannot be built yet, a highlight
// while it is open and a box when a work has ended. A press reports the base to the owning page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CBranchData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_ChapterBtn_ExploreAttachment : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kRefreshEvery = 50;
  static constexpr int32_t kRefreshFrame = 13;
  // The house pictures come from the common atlas unless the badge is given another.
  static constexpr const char* HOUSE_ICON_ATLAS = "common";

  // Every picture of the house shows the sprite HouseIconSpriteIdPrefix + the base's level.
  std::shared_ptr<CUI_SpriteAtlasCache> HouseIconSpriteAtlas;
  std::string HouseIconSpriteIdPrefix;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> HouseIcon;

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::GameObject> Block;
  engine::Ref<IUI_Button> Button;
  engine::Ref<engine::Text> BranchName;
  engine::Ref<engine::Text> BranchLevel;
  engine::Ref<engine::Text> BranchLevelUpTime;
  engine::Ref<engine::GameObject> Locked;
  engine::Ref<engine::GameObject> UnlockFocusGO;
  engine::Ref<engine::GameObject> Box;
  std::function<void(const std::shared_ptr<CBranchData>&)> OnPressed;

  void SetBranchData(const std::shared_ptr<CBranchData>& branch);
  const std::shared_ptr<CBranchData>& BranchData() const { return branchData; }
  void Show(bool show, bool anim);
  void SetLevel();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StageSelect_ChapterBtn_ExploreAttachment, HouseIconSpriteIdPrefix)};
  }

 protected:
  void Awake() override { Bind(); }
  void Update() override;

 private:
  void Bind();
  bool bound_ = false;
  std::shared_ptr<CBranchData> branchData;
};
