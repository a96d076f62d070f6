#pragma once
// One weapon of a team card's deck: the weapon's card drawn for its unit, and a press held past a
// threshold that shows the weapon's description until the press ends.
#include <functional>
#include <memory>

#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "ui/widgets/CUI_ItemListItem.h"

class CB_UnitObject;
class CB_WeaponView;
class CUI_UGUIButton;

class CTeamSelectPage_UnitItem_WeaponItem
    : public engine::Cloneable<CTeamSelectPage_UnitItem_WeaponItem, CUI_ItemListItem> {
 public:
  // Shows the description of the weapon at the anchor; no anchor and no action hide it.
  using DescriptionCallback = std::function<void(engine::GameObject* anchor, std::shared_ptr<CB_ActionData>, EWeaponQuality)>;

  engine::Ref<CUI_UGUIButton> WeaponItem;
  engine::Ref<CB_WeaponView> WeaponView;
  DescriptionCallback ShowWeaponDescriptionAction;
  // Seconds a press is held before the description shows.
  float ShowThreshold = 0.3f;

  static constexpr auto Fields() {
    using W = CTeamSelectPage_UnitItem_WeaponItem;
    return record::FieldList{CLIENT_FIELD(W, WeaponItem), CLIENT_FIELD(W, WeaponView), CLIENT_FIELD(W, ShowThreshold)};
  }

  CTeamSelectPage_UnitItem_WeaponItem() = default;
  // A copy is bound to its own button when it starts; the press in progress stays with the original.
  CTeamSelectPage_UnitItem_WeaponItem(const CTeamSelectPage_UnitItem_WeaponItem& other)
      : Cloneable(other), WeaponItem(other.WeaponItem), WeaponView(other.WeaponView), ShowThreshold(other.ShowThreshold) {}

  // The weapon card with the damage the unit deals with it, the number at the cover position.
  void SetWeapon(const std::shared_ptr<CB_UnitObject>& unit, std::shared_ptr<CB_ActionData> action, EWeaponQuality quality);
  void HighlightAndShowDescription();
  void SetWeaponViewSize(float size);

  const std::shared_ptr<CB_ActionData>& actionData() const { return _actionData; }
  EWeaponQuality quality() const { return _quality; }
  bool ShowingDescription() const { return _showingDescription; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  std::shared_ptr<CB_ActionData> _actionData;
  EWeaponQuality _quality = EWeaponQuality::NORMAL;
  bool _showingDescription = false;
  // Seconds the current press has been held; none while no press waits for the threshold.
  std::optional<float> _pressHeld;
  std::shared_ptr<engine::Tween> _scaleTween;
  int downHandle_ = 0, upHandle_ = 0;
  bool subscribed_ = false;
};
