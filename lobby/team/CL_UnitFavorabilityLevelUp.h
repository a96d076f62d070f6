#pragma once
// The popup that tells of a rise of a unit's favourability level: the unit's picture, name, class
// and stars, the two levels with their hearts, the unit's line for the rise with its voice, and,
// when the rise unlocked a profile story, a notice of it. It blocks input from its show until its
// animation opens the tap; the tap runs the callback once and marks it ended.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CB_UnitData;
class CClassIcon;
class CUI_SpriteAtlasCache;
class CL_UnitLevelUp_RarityGroupHelper;
class CUI_Dialog;
class CUI_Transition;
class CUI_UGUIAtlasSpriteAssigner;
class CUI_UGUIButton;

class CL_UnitFavorabilityLevelUp : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> Wrap, WrapUnitData, StaminaRefreshed;
  engine::Ref<engine::Image> FullImage;
  engine::Ref<CL_UnitLevelUp_RarityGroupHelper> RarityGroupHelper;
  engine::Ref<CUI_UGUIButton> ClickCollider;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Text> UnitNameText, UnitTitleText;
  engine::Ref<CClassIcon> ClassIcon;
  std::vector<engine::Ref<engine::GameObject>> StarIndicators;
  engine::Ref<engine::Text> LevelBefore, LevelAfter;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> HeartBefore, HeartAfter;
  engine::Ref<CUI_Dialog> Dialog;
  std::shared_ptr<const engine::AudioClip> _levelUpVoice;

  static constexpr auto Fields() {
    using F = CL_UnitFavorabilityLevelUp;
    return record::FieldList{CLIENT_FIELD(F, Wrap),          CLIENT_FIELD(F, WrapUnitData),      CLIENT_FIELD(F, StaminaRefreshed),
                      CLIENT_FIELD(F, FullImage),     CLIENT_FIELD(F, RarityGroupHelper), CLIENT_FIELD(F, ClickCollider),
                      CLIENT_FIELD(F, Transition),    CLIENT_FIELD(F, UnitNameText),      CLIENT_FIELD(F, UnitTitleText),
                      CLIENT_FIELD(F, ClassIcon),     CLIENT_FIELD(F, StarIndicators),    CLIENT_FIELD(F, LevelBefore),
                      CLIENT_FIELD(F, LevelAfter),    CLIENT_FIELD(F, HeartBefore),       CLIENT_FIELD(F, HeartAfter),
                      CLIENT_FIELD(F, Dialog)};
  }

  engine::IEnumerator SetUp(std::string unitId, int32_t levelBefore, int32_t levelAfter, std::function<void()> callback);
  void Show(bool show, bool anim);
  bool IsEnded = false;

  void DisableCollider();
  void EnableCollider();
  void EnableColliderIfNoStaminaRefill();
  engine::IEnumerator WaitForStamina();

  bool StoryUnlocked() const { return _storyUnlocked; }
  bool ColliderEnabled() const { return colliderEnabled_; }
  void OnTap();

  void Awake() override;
  void OnDestroy() override;

 private:
  void CloseHeldBox();
  engine::IEnumerator PlainShow();
  bool _storyUnlocked = false;
  std::function<void()> _callback;
  std::shared_ptr<CB_UnitData> _unitData;
  bool staminaShow = false;
  int32_t _lb = -1;
  bool colliderEnabled_ = false;
  int tapHandle_ = -1;
  // The star row's and the hearts' sprites, from the common atlas.
  std::shared_ptr<CUI_SpriteAtlasCache> starSprites_;
};
