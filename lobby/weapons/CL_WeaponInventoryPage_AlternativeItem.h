#pragma once
// One entry of the weapon detail's copies strip: the weapon's card in the entry's quality, glowing
// when it is the copy the detail shows, "x" and the number of copies of that quality, and the mark
// of a copy that sits in a team. The card grows while the entry is held and shrinks back when it is
// let go; a tap hands the entry's weapon to its callback. The strip's scroll view gives an item the
// entry of the slot it shows.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CB_WeaponView;
class CUI_UGUIButton;
namespace engine {
class Text;
class Transform;
class Tween;
}  // namespace engine

struct CL_WeaponInventoryPage_AlternativeData : BaseItemModel {
  using WeaponData = CWeaponSelectPage_WeaponData;
  bool currentWeapon = false;
  // Used in a team or a support team; the arena defence does not count.
  bool usedInTeam = false;
  int32_t amount = -1;
  WeaponData weaponData;
  std::function<void(const WeaponData&)> callback;
};

class CL_WeaponInventoryPage_AlternativeItem : public BaseScrollViewItem<CL_WeaponInventoryPage_AlternativeData> {
 public:
  using WeaponData = CWeaponSelectPage_WeaponData;
  using AlternativeData = CL_WeaponInventoryPage_AlternativeData;
  // The glow of the shown copy.
  static constexpr engine::Color kHighLightColor{0.5f, 1.0f, 1.0f, 1.0f};
  static constexpr float kHighLightScale = 0.9f;

  engine::Ref<engine::GameObject> UsedInTeamIndicator;
  engine::Ref<engine::Text> Amount;
  engine::Ref<engine::Transform> WeaponViewTrs;
  engine::Ref<CB_WeaponView> WeaponView;
  engine::Ref<CUI_UGUIButton> Button;
  float itemViewInitialScale = 1.0f;
  float itemViewExpandRatio = 1.2f;

  const AlternativeData& Data() const { return _alternativeData; }
  // The text key of a quality's name ("WeaponInventory", "Quality", key).
  static const char* QualityKey(EWeaponQuality q);

 protected:
  // Binds the entry's parts the first time (a copy of the strip's model binds its own).
  void OnSetData(const std::shared_ptr<AlternativeData>& data, int32_t slotId) override;
  void OnDestroy() override;

 private:
  void Bind();
  void ScaleCard(float to);

  AlternativeData _alternativeData;
  bool bound_ = false;
  std::shared_ptr<engine::Tween> scale_;
};
