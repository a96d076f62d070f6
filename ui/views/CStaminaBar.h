#pragma once
// A unit's stamina as a curved fill bar with a marker, a number, a rarity frame, mood icons and a
// tooltip with the time left to full recovery; it can preview the stamina about to be spent.
// Stamina is stored 0..10000 and shown as points (100 is full).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/IUI_Button.h"

class CStaminaBar : public engine::Cloneable<CStaminaBar, engine::MonoBehaviour> {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using EHappiness = Unit::EHappiness;

  float NormalizedCurveX = 0.0f;
  float NormalizedCurveXUsing = 0.0f;
  bool ShowBarAndNumber = true;
  engine::AnimationCurve Curve;
  engine::Rect CurveRect;
  engine::Ref<engine::GameObject> overStamina;
  engine::Ref<engine::Text> staminaNumber;
  engine::Ref<CUI_TooltipHolder> tooltipHolder;
  engine::Ref<IUI_Button> tooltipButton;
  engine::Ref<engine::GameObject> GoldFrame, SilverFrame, BronzeFrame;
  engine::Ref<engine::GameObject> StaminaMarker;
  engine::Ref<engine::Image> FillImage, FillUsingImage;
  // One per mood, in the order of HappinessOrder.
  std::vector<engine::Ref<engine::GameObject>> HappinessIcons;
  static constexpr EHappiness HappinessOrder[] = {EHappiness::SHINING, EHappiness::HAPPY, EHappiness::DULL, EHappiness::ANGRY};

  // The bar's curve is drawn by code (templates hold no curves); the rest comes with the template.
  static constexpr auto Fields() {
    using B = CStaminaBar;
    return record::FieldList{CLIENT_FIELD(B, ShowBarAndNumber), CLIENT_FIELD(B, CurveRect),     CLIENT_FIELD(B, overStamina),
                      CLIENT_FIELD(B, staminaNumber),    CLIENT_FIELD(B, tooltipHolder), CLIENT_FIELD(B, tooltipButton),
                      CLIENT_FIELD(B, GoldFrame),        CLIENT_FIELD(B, SilverFrame),   CLIENT_FIELD(B, BronzeFrame),
                      CLIENT_FIELD(B, StaminaMarker),    CLIENT_FIELD(B, FillImage),     CLIENT_FIELD(B, FillUsingImage),
                      CLIENT_FIELD(B, HappinessIcons)};
  }

  // Shows the unit's stamina with usingStamina points about to be spent; none only clears the unit.
  void SetUnit(std::shared_ptr<Unit> unit, float usingStamina);
  void SetStamina(float stamina, float usingStamina);
  void SetStaminaColor(engine::Color color);
  void SetToolTipText();

  float StaminaPoints() const { return _stamina; }
  const std::optional<std::chrono::seconds>& StaminaRecoverTimeLeft() const { return staminaRecoverTimeLeft; }
  bool TooltipOpened() const { return tooltipOpened; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyCurve();
  void ShowMood(EHappiness mood);
  float _stamina = 0.0f;
  float _usingStamina = 0.0f;
  std::shared_ptr<Unit> invUnit;
  std::optional<std::chrono::seconds> staminaRecoverTimeLeft;
  bool tooltipOpened = false;
  float _normalizedCurveY = 0.0f;
  std::optional<EHappiness> _prevHappiness;
  engine::Color numberColor_ = engine::Color::white();
  bool hasFrames_ = false, hasMarker_ = false, hasFill_ = false, hasFillUsing_ = false, hasOver_ = false;
  int pressHandler_ = 0;
};
