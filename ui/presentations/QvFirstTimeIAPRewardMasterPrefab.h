#pragma once
// The first-purchase offer: over a blurred screen with a half-dark area, the offer's 3D content,
// then a thumbnail per reward unit with a glow and an icon per reward item, left to right, each
// with a sound; a price line and a buy button whose face depends on whether the player has bought
// already. This class holds the offer's records and the show task; the entry points (start, exit
// area, exit and buy buttons) belong to the lobby shell.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabSingleItemRootController.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIButton.h"

class QvFirstTimeIAPRewardMasterPrefab : public engine::Cloneable<QvFirstTimeIAPRewardMasterPrefab, engine::MonoBehaviour> {
 public:
  struct CharSlotInfo {
    std::string rewardCharID;
    std::string rewardCharItemID;
  };
  struct ItemSlotInfo {
    std::string itemID;
    int32_t count = 0;
    bool isImportantItem = false;
  };
  struct AllInfo {
    std::string contentID;
    std::vector<CharSlotInfo> allRewardCharIDs;
    std::vector<ItemSlotInfo> allItemRewards;
    bool userIAPAlready = false;
    std::string priceText;
  };
  // Slots stand along x from 50, 150 apart: the units first, then the items.
  static constexpr float kSlotStart = 50.0f;
  static constexpr float kSlotStep = 150.0f;

  bool shouldTriggerAutoBlurBG = true;
  engine::Ref<engine::GameObject> rootGO;
  engine::Ref<CUI_UGUIButton> darkArea;
  engine::Ref<engine::Transform> contentRoot;
  engine::Ref<engine::Transform> charItemRoot;
  engine::Ref<Qv_GenericGetItemsPrefabSingleItemRootController> itemTemplate;
  engine::Ref<CUnitThumbView> charTemplate;
  engine::Ref<engine::Text> goButtonText;
  engine::Ref<engine::Image> goChargeNowButtonImage;
  engine::Ref<engine::GameObject> charVFXTemplate;
  engine::Ref<engine::Text> priceText;
  engine::AssetRef<engine::AudioClip> eachItemSFX;
  bool isPlaying = false;
  bool originalIsBlurring = false;

  // The show task: ends when every slot has been shown; the presentation then stays on screen.
  engine::IEnumerator work(AllInfo info);

  // The offer's 3D content is requested through this one call.
  static engine::IEnumerator LoadContent(std::string contentId, std::shared_ptr<std::shared_ptr<engine::ObjectTemplate>> out);
};
