#pragma once
// The unit level-up popup and its small helpers: a unit's picture, name, class and stars, the new
// level with its gain, the experience still needed, the stat lines with their gains and a voiced
// line. It blocks input with a silent loading box from its show until its animation opens the
// tap (or four seconds pass); the tap runs the caller's callback once and marks the popup ended.
// When the level rose, the animation's stamina hook tells that the unit's stamina came back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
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
class CUI_Transition;
class CUI_UGUIButton;

// One stat line: the value alone without a gain, the value with its gain and an arrow with one.
// What the unit level-up popups share: the unit's full picture, loaded and placed as the unit
// detail places it, and a text without its surrounding blanks.
namespace unitlevelup {
engine::IEnumerator ShowFullImage(std::string assetId, engine::Ref<engine::Image> image);
std::string Trim(const std::string& text);
}  // namespace unitlevelup

class CL_UnitLevelUp_StatText : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> BaseText, OffsetText, ResultText;
  engine::Ref<engine::GameObject> StatUpArrow;
  static constexpr auto Fields() {
    using S = CL_UnitLevelUp_StatText;
    return record::FieldList{CLIENT_FIELD(S, BaseText), CLIENT_FIELD(S, OffsetText), CLIENT_FIELD(S, ResultText),
                      CLIENT_FIELD(S, StatUpArrow)};
  }
  void Awake() override;
  void SetStatText(int32_t stat, int32_t offset);
};

// Decorations by rarity: the objects of the given rarity show, the others hide.
class CL_UnitLevelUp_RarityGroupHelper : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Rarity3, Rarity4, Rarity5;
  static constexpr auto Fields() {
    using R = CL_UnitLevelUp_RarityGroupHelper;
    return record::FieldList{CLIENT_FIELD(R, Rarity3), CLIENT_FIELD(R, Rarity4), CLIENT_FIELD(R, Rarity5)};
  }
  void SetRarity(int32_t rarity);
};

// Two groups of objects, one shown while on and the other while off; its button flips it.
class CL_UnitLevelUp_GroupToggleHelper : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> On, Off;
  engine::Ref<CUI_UGUIButton> ToggleButton;
  static constexpr auto Fields() {
    using G = CL_UnitLevelUp_GroupToggleHelper;
    return record::FieldList{CLIENT_FIELD(G, On), CLIENT_FIELD(G, Off), CLIENT_FIELD(G, ToggleButton)};
  }
  void Start() override;
  void OnDestroy() override;
  bool IsOn() const { return _isOn; }
  void IsOn(bool on);

 private:
  bool _isOn = true;
  int handle_ = -1;
};

class CL_UnitLevelUp : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_UnitLevelUp";
  // How long a show may block input before the popup lets it go by itself.
  static constexpr float kGuardSeconds = 4.0f;
  static constexpr float kExpBarWidth = 540.0f;

  engine::Ref<engine::GameObject> Wrap, WrapUnitData, StaminaRefreshed;
  engine::Ref<engine::Image> FullImage;
  engine::Ref<CL_UnitLevelUp_RarityGroupHelper> RarityGroupHelper;
  // The surface whose tap closes the popup.
  engine::Ref<CUI_UGUIButton> ClickCollider;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Text> UnitNameText, UnitTitleText;
  engine::Ref<CClassIcon> ClassIcon;
  std::vector<engine::Ref<engine::GameObject>> StarIndicators;
  engine::Ref<CL_UnitLevelUp_StatText> LevelText;
  engine::Ref<engine::Transform> ExpBar;
  engine::Ref<engine::Text> ExpToNextLv, MaxLevel;
  engine::Ref<CL_UnitLevelUp_StatText> HpMaxText, StrText, IntText, DefText, ResText, MovText, SpdText, FireResistanceText,
      WaterResistanceText, ToxinResistanceText, ElectricResistanceText;
  engine::Ref<engine::Text> DialogUnitNameText, DialogText;
  std::shared_ptr<const engine::AudioClip> levelUpVoice;

  static constexpr auto Fields() {
    using U = CL_UnitLevelUp;
    return record::FieldList{CLIENT_FIELD(U, Wrap),           CLIENT_FIELD(U, WrapUnitData),   CLIENT_FIELD(U, StaminaRefreshed),
                      CLIENT_FIELD(U, FullImage),      CLIENT_FIELD(U, RarityGroupHelper), CLIENT_FIELD(U, ClickCollider),
                      CLIENT_FIELD(U, Transition),     CLIENT_FIELD(U, UnitNameText),   CLIENT_FIELD(U, UnitTitleText),
                      CLIENT_FIELD(U, ClassIcon),      CLIENT_FIELD(U, StarIndicators), CLIENT_FIELD(U, LevelText),
                      CLIENT_FIELD(U, ExpBar),         CLIENT_FIELD(U, ExpToNextLv),    CLIENT_FIELD(U, MaxLevel),
                      CLIENT_FIELD(U, HpMaxText),      CLIENT_FIELD(U, StrText),        CLIENT_FIELD(U, IntText),
                      CLIENT_FIELD(U, DefText),        CLIENT_FIELD(U, ResText),        CLIENT_FIELD(U, MovText),
                      CLIENT_FIELD(U, SpdText),        CLIENT_FIELD(U, FireResistanceText),
                      CLIENT_FIELD(U, WaterResistanceText), CLIENT_FIELD(U, ToxinResistanceText),
                      CLIENT_FIELD(U, ElectricResistanceText), CLIENT_FIELD(U, DialogUnitNameText),
                      CLIENT_FIELD(U, DialogText)};
  }

  // Fills the popup for an owned unit between two levels; the callback (may be none) runs on the
  // closing tap.
  engine::IEnumerator SetUp(std::string unitId, int32_t levelBefore, int32_t levelAfter, std::function<void()> callback);
  void Show(bool show, bool anim);
  bool IsEnded = false;
  // One popup made from the template (under the parent when one is given), shown until the
  // player taps it away; it goes two seconds after it is hidden, once its closing has played.
  static engine::IEnumerator PlayOnce(const engine::ObjectTemplate& popupTemplate, std::string unitId, int32_t levelBefore,
                                      int32_t levelAfter, engine::Transform* parent, std::optional<int32_t> sortingOrder);

  // The hooks the popup's animation calls by name.
  void DisableCollider();
  void EnableCollider();
  void EnableColliderIfNoStaminaRefill();
  engine::IEnumerator WaitForStamina();

  // What tests and callers read.
  bool ColliderEnabled() const { return colliderEnabled_; }
  bool HoldsLoadingBox() const { return _lb != -1; }
  bool StaminaRefreshedShown() const { return showStaminaRefreshed; }
  float ExpFill() const { return expFill_; }
  const std::shared_ptr<CB_UnitData>& UnitData() const { return _unitData; }

  void Awake() override;
  void OnDestroy() override;

  // The closing tap.
  void OnTap();

 private:
  engine::IEnumerator Guard();
  engine::IEnumerator PlainShow();
  engine::IEnumerator tryShowPossibleStamina();
  void CloseHeldBox();

  bool showStaminaRefreshed = false;
  std::function<void()> _callback;
  std::shared_ptr<CB_UnitData> _unitData;
  bool staminaShow = false;
  int32_t _lb = -1;
  bool _showing = false;
  bool colliderEnabled_ = false;
  float expFill_ = 0.0f;
  int tapHandle_ = -1;
  // The star row's sprites, from the common atlas.
  std::shared_ptr<CUI_SpriteAtlasCache> starSprites_;
};
