#pragma once
// The first-purchase offer: over a blurred screen with a half-dark area, the offer's 3D content,
// then a thumbnail per reward unit with a glow and an icon per reward item, left to right, each
// with a sound; a price line and a buy button whose face depends on whether the player has bought
// already. It stays until the player leaves it: the dark area and the exit button leave with
// "EXIT", the buy button with "BUY", and the two events tell the offer page which way it went.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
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
  static constexpr const char* OnFinishID_EXIT = "EXIT";
  static constexpr const char* OnFinishID_BUY = "BUY";

  engine::Event<> OnExitClicked;
  engine::Event<> OnGoButtonClicked;
  bool shouldTriggerAutoBlurBG = true;
  engine::Ref<engine::GameObject> rootGO;
  engine::Ref<CUI_UGUIButton> darkArea;
  engine::Ref<CUI_UGUIButton> exitButton;
  engine::Ref<CUI_UGUIButton> buyButton;
  engine::Ref<engine::Transform> contentRoot;
  engine::Ref<engine::Transform> charItemRoot;
  engine::Ref<Qv_GenericGetItemsPrefabSingleItemRootController> itemTemplate;
  engine::Ref<CUnitThumbView> charTemplate;
  engine::Ref<engine::Text> goButtonText;
  engine::Ref<engine::Image> goChargeNowButtonImage;
  engine::Ref<engine::GameObject> charVFXTemplate;
  engine::Ref<engine::Text> priceText;
  engine::AssetRef<engine::AudioClip> eachItemSFX;
  engine::AssetRef<engine::AudioClip> clickButtonSFX;
  engine::AssetRef<engine::AudioClip> exitSFX;
  bool isPlaying = false;
  bool originalIsBlurring = false;

  QvFirstTimeIAPRewardMasterPrefab() = default;
  // A copy takes the template's parts; the subscribers of its events and a running show stay
  // with the original.
  QvFirstTimeIAPRewardMasterPrefab(const QvFirstTimeIAPRewardMasterPrefab& other);

  static constexpr auto Fields() {
    using Q = QvFirstTimeIAPRewardMasterPrefab;
    return record::FieldList{CLIENT_FIELD(Q, shouldTriggerAutoBlurBG), CLIENT_FIELD(Q, rootGO),
                             CLIENT_FIELD(Q, darkArea),           CLIENT_FIELD(Q, exitButton),
                             CLIENT_FIELD(Q, buyButton),          CLIENT_FIELD(Q, contentRoot),
                             CLIENT_FIELD(Q, charItemRoot),       CLIENT_FIELD(Q, itemTemplate),
                             CLIENT_FIELD(Q, charTemplate),       CLIENT_FIELD(Q, goButtonText),
                             CLIENT_FIELD(Q, goChargeNowButtonImage), CLIENT_FIELD(Q, charVFXTemplate),
                             CLIENT_FIELD(Q, priceText),          CLIENT_FIELD(Q, eachItemSFX),
                             CLIENT_FIELD(Q, clickButtonSFX),     CLIENT_FIELD(Q, exitSFX)};
  }

  // Hides the root unless a show runs, and lets the three buttons leave the offer.
  void Start() override;
  // Starts the show; refused (with an error line) while one plays.
  void PlayNow(AllInfo allInfo);
  // Leaves the offer: the blur it started fades, the content and the slots go, the root hides and
  // the event of the way out ("EXIT" or "BUY") is raised after its sound; another id raises none.
  void ExitNow(const std::string& exitID);

  // The show task: ends when every slot has been shown; the presentation then stays on screen.
  engine::IEnumerator work(AllInfo info);

  // The offer's 3D content is requested through this one call.
  static engine::IEnumerator LoadContent(std::string contentId, std::shared_ptr<std::shared_ptr<engine::ObjectTemplate>> out);

 private:
  engine::Coroutine work_;
};
