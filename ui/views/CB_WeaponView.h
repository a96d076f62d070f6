#pragma once
// The weapon card: the icon of an action on a frame chosen by rarity, weapon type and language (or
// the skill frame), the quality mark, the cost dial coloured when a buff changed the cost, and the
// damage number, coloured by damage family and marked with the element letter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "assets/loading/CLoadHelper.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CB_CostView.h"
#include "ui/views/CWeaponViewConditionVFXLayerController.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUITextView.h"
#include "ui/widgets/CUI_UGUITextViewAsset.h"

class CB_UnitObject;

class CB_WeaponView : public engine::Cloneable<CB_WeaponView, engine::MonoBehaviour> {
 public:
  enum class EDamageLocation : int32_t { Normal = 0, Cover = 1 };

  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::Image> ActionImage;
  engine::Ref<CB_CostView> Costview;
  engine::Ref<CUI_UGUITextView> Quality;
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  std::string BaseSpriteName, FrameTypeSpriteName, FrameSpriteName;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> BaseSpriteAssigner, FrameTypeSpriteAssigner, FrameSpriteAssigner;
  engine::Ref<engine::GameObject> SkillBase, SkillImageBook, SkillImageBow, SkillImageSword, SkillImageWand;
  engine::Ref<CUI_UGUITextView> DamageText;
  std::shared_ptr<CUI_UGUITextViewAsset> DamageTextRed, DamageTextBlue, DamageTextGreen, DamageTextWhite;
  engine::Ref<engine::RectTransform> DamageNumberTrs;
  engine::Ref<engine::Transform> DamageNormalPos, DamageCoverPos;
  engine::Ref<engine::Transform> BaseLayer, WeaponLayer, TargetedBaseLayer, TargetWeaponLayer;
  // The glow layer over the card, driven by the pages that show it.
  engine::Ref<CWeaponViewConditionVFXLayerController> HighLight;
  engine::Ref<engine::Text> WeaponNameText;

  // The atlas and the damage glyph sets are shared objects that the page hands over, not parts of
  // the card's tree, so a template leaves them out.
  static constexpr auto Fields() {
    using W = CB_WeaponView;
    return record::FieldList{CLIENT_FIELD(W, Canvas),
                      CLIENT_FIELD(W, ActionImage),
                      CLIENT_FIELD(W, Costview),
                      CLIENT_FIELD(W, Quality),
                      CLIENT_FIELD(W, BaseSpriteName),
                      CLIENT_FIELD(W, FrameTypeSpriteName),
                      CLIENT_FIELD(W, FrameSpriteName),
                      CLIENT_FIELD(W, BaseSpriteAssigner),
                      CLIENT_FIELD(W, FrameTypeSpriteAssigner),
                      CLIENT_FIELD(W, FrameSpriteAssigner),
                      CLIENT_FIELD(W, SkillBase),
                      CLIENT_FIELD(W, SkillImageBook),
                      CLIENT_FIELD(W, SkillImageBow),
                      CLIENT_FIELD(W, SkillImageSword),
                      CLIENT_FIELD(W, SkillImageWand),
                      CLIENT_FIELD(W, DamageText),
                      CLIENT_FIELD(W, DamageNumberTrs),
                      CLIENT_FIELD(W, DamageNormalPos),
                      CLIENT_FIELD(W, DamageCoverPos),
                      CLIENT_FIELD(W, BaseLayer),
                      CLIENT_FIELD(W, WeaponLayer),
                      CLIENT_FIELD(W, TargetedBaseLayer),
                      CLIENT_FIELD(W, TargetWeaponLayer),
                      CLIENT_FIELD(W, HighLight),
                      CLIENT_FIELD(W, WeaponNameText)};
  }

  // The card without a damage number; a missing action is logged and changes nothing.
  void GeneralSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool setIcon = true);
  // The card with the damage its effect deals for damagerUnit (for unit when none is given) and the
  // SP it costs unit; a missing action is logged and changes nothing.
  void GeneralSet(const std::shared_ptr<CB_ActionData>& ad, const std::shared_ptr<CB_UnitObject>& unit, EWeaponQuality quality,
                  bool setIcon = true, const std::shared_ptr<CB_UnitObject>& damagerUnit = nullptr);

  // What a card reads of the battle unit it is set for, from the battle, which stands above the
  // cards: the damage (amount and family) an effect deals when that unit deals it, and the SP the
  // card costs that unit after its buffs. Installed at start-up; until then a card set for a unit
  // shows what a card set for no unit shows (no damage number, the row's own SP).
  struct UnitReader {
    std::function<std::pair<int32_t, EB_DamageType>(CB_UnitObject& unit, const CActionEffectInfo& effect)> Damage;
    std::function<int32_t(CB_UnitObject& unit, const std::shared_ptr<CB_ActionData>& ad)> SPCost;
  };
  static void SetUnitReader(UnitReader reader);
  // The damage shown: a value of 0 hides the number. The record is the battle's damage record
  // (CB_Damage) or any with its amount and family.
  template <class DamageRecord>
  void SetDamageNumber(const DamageRecord& damage) {
    SetDamageNumber(damage.damage, damage.damageType);
  }
  void SetDamageNumber(int32_t value, EB_DamageType type);
  void ShowDamageNumber(bool show);
  void SetDamageLocation(EDamageLocation location);
  void SetCost(int32_t cost, int32_t type, int32_t originalSP);
  void ShowCost(bool show);
  void SetWeapon(const std::shared_ptr<CB_ActionData>& ad, bool setIcon);
  void UseSelfCanvas(bool use);
  void SetSelfCanvasOrderInLayer(int32_t order);

  virtual void SetActiveMode(bool active);
  virtual void SetWeaponData(int32_t rarity, bool skill, const std::string& weaponType, bool isPersonalWeapon, bool isSpWeapon);
  virtual void SetWeaponIcon(std::shared_ptr<const engine::Sprite> sprite, bool showFrame);
  virtual void SetWeaponQuality(EWeaponQuality quality);
  virtual void ShowWeaponQuality(bool show);

  bool ActiveMode() const { return activeMode_; }
  const std::string& ActionId() const { return actionId_; }
  // The icon asset the card loads for its action (the full icon when it has one).
  const std::string& IconAssetId() const { return iconAssetId_; }
  EWeaponQuality ShownQuality() const { return quality_; }
  int32_t Cost() const { return cost_; }
  // The damage value shown, 0 for none.
  int32_t Damage = 0;
  bool IsDamageNumberShown() const { return damageShown_ && Damage != 0; }
  bool IsWeaponQualityShown() const { return qualityShown_; }
  // The frame mark of the last weapon data ("1".."5", "C", "S").
  const std::string& FrameMark() const { return frameMark_; }
  const std::string& DamageTextShown() const { return damageText_; }
  engine::Color CostColor() const { return costColor_; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  }
  void ReleaseIcon();
  void InnerSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool channel, bool setIcon,
                const std::shared_ptr<CB_UnitObject>& unit);
  std::shared_ptr<CB_ActionData> _actionData;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> iconLoader;
  engine::Vector3 selfPos, selfScale;
  bool activeMode_ = true;
  std::string actionId_, iconAssetId_, frameMark_, damageText_;
  EWeaponQuality quality_ = EWeaponQuality::NONE;
  int32_t cost_ = 0;
  engine::Color costColor_ = engine::Color::white();
  bool damageShown_ = true;
  bool qualityShown_ = true;
  std::shared_ptr<engine::Tween> iconFade_;
};
CLIENT_ENUM(CB_WeaponView::EDamageLocation, Normal, Cover);

// The weapon card drawn with sprites: the same card, under its own name for the templates that
// place it.
class CB_WeaponView_Sprite : public engine::Cloneable<CB_WeaponView_Sprite, CB_WeaponView> {};
