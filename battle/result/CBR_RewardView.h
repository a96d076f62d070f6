#pragma once
// Page 2 of the battle result: what the stage granted, items first and units after, each in the
// server's order, one slot each, revealed one after another. A slot shows its item and count (the
// important item with a star), or its unit, and the first-clear mark of a first-clear reward. A new
// unit plays the new-unit presentation, a unit whose break rank rose its rank's rise, and a new
// blueprint announces the recipes it opens; the reveal waits for each to be closed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CGlobalManager_BattleScene.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class QvUGUI_RectItemVfxPrefab;

class CBR_RewardItem : public engine::MonoBehaviour {
 public:
  struct RewardItemData {
    std::string itemId;
    int32_t count = 0;
    std::string unitId;
    int32_t toBreakLevel = 0;
    int32_t fromBreakLevel = 0;
    bool firstTimeReward = false;
    bool newItem = false;
    bool IsItem() const { return !itemId.empty(); }
  };
  static constexpr const char* IMPORTANT_ITEM = "_Item_Bar_MagicFree";

  // The vertical band, in the list's units, inside which the count is shown.
  float minY = -100000.0f;
  float maxY = 100000.0f;

  void OnSetData(const RewardItemData& data, int32_t slotId);
  const RewardItemData& Data() const { return _data; }
  bool isImportantItem() const { return _data.itemId == IMPORTANT_ITEM; }
  const std::string& getItemID() const { return _data.itemId; }
  bool isNew() const { return _data.newItem; }
  bool isBlueprint() const;
  std::string CountText() const;
  std::string NameText() const;

 protected:
  void LateUpdate() override;

 private:
  engine::Text* TextAt(const char* path) const;
  engine::GameObject* ObjectAt(const char* path) const;
  RewardItemData _data;
};

class CBR_RewardView : public engine::MonoBehaviour {
 public:
  struct RewardViewData {
    std::vector<CBR_RewardItem::RewardItemData> rewardList;
  };
  // Seconds a revealed slot holds the reveal before the next one, and for the important item.
  float BlockTime = 0.25f;
  float BlockTimeImportant = 0.6f;
  // The reveal's effect over each slot (a template the view copies; the slot then waits the
  // effect's own block time), and its sounds: once as the reveal starts, and for each slot.
  engine::Ref<QvUGUI_RectItemVfxPrefab> rectItemVfxPrefab;
  engine::AssetRef<engine::AudioClip> itemAnimStartSfx;
  engine::AssetRef<engine::AudioClip> itemSfx;
  static constexpr auto Fields() {
    using V = CBR_RewardView;
    return record::FieldList{CLIENT_FIELD(V, rectItemVfxPrefab), CLIENT_FIELD(V, itemAnimStartSfx), CLIENT_FIELD(V, itemSfx)};
  }
  std::vector<CBR_RewardItem*> RewardItems;

  // The list from the stage's result as the server granted it.
  static RewardViewData FromStageResult(const CGlobalManager::CBattleScene::CStageResult& result);
  void SetRewardList(const CGlobalManager::CBattleScene::CStageResult& result);
  void SetRewardList(const RewardViewData& data);
  engine::IEnumerator PlayRewardItemAnimCoro();
  bool ShowRewardsInstantly() const { return _showRewardsInstantly; }
  void ShowRewardsInstantly(bool on) { _showRewardsInstantly = on; }
  bool AllRewardsShown() const { return _allRewardsShown; }
  // How many slots the reveal has shown.
  int32_t Revealed() const { return _revealed; }
  // Set while a presentation the reveal started is open.
  bool WaitingPanelDismiss() const { return _waitingPanelDismiss; }
  void WaitingPanelDismiss(bool on) { _waitingPanelDismiss = on; }

 private:
  bool _waitingPanelDismiss = false;
  bool _showRewardsInstantly = false;
  bool _allRewardsShown = false;
  int32_t _revealed = 0;
};
