#pragma once
// Fits chosen UI rectangles into the screen's safe area (the part no notch, cut-out or rounded
// corner covers) by setting their anchors to the safe area as fractions of the screen, exactly or
// with a cap on how far each edge may be pulled in. Refits whenever the safe area or the screen
// size changes, and reports each fit with the share of the screen width the safe area covers.
#include <cstdint>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"

class CUI_iPhoneX_SafeAreaHelper : public engine::MonoBehaviour {
 public:
  // Per edge: a cleared flag leaves that anchor alone; a cap below 1 means no cap (pixels).
  struct CTransformSetting {
    engine::Ref<engine::RectTransform> RectTransform;
    bool SetTop = false;
    int32_t TopMax = 0;
    bool SetBottom = false;
    int32_t BottomMax = 0;
    bool SetLeft = false;
    int32_t LeftMax = 0;
    bool SetRight = false;
    int32_t RightMax = 0;
  };
  struct OnApplySafeAreaArgs {
    float ScalingRatio = 1.0f;
  };
  using ApplyEvent = engine::Event<CUI_iPhoneX_SafeAreaHelper*, const OnApplySafeAreaArgs&>;

  // Fits every rectangle now and raises the report.
  void ApplySafeArea();

  ApplyEvent OnApplySafeArea;
  std::vector<engine::Ref<engine::RectTransform>> safeAreaTransform;
  std::vector<CTransformSetting> safeAreaTransformWithSetting;
  bool EnableOnSafeAreaApplyEvent = true;
  static constexpr auto Fields() {
    using H = CUI_iPhoneX_SafeAreaHelper;
    return record::FieldList{CLIENT_FIELD(H, safeAreaTransform), CLIENT_FIELD(H, EnableOnSafeAreaApplyEvent)};
  }

  float scalingRatio() const { return _scalingRatio; }
  engine::Vector2 resolution() const { return lastResolution; }

 protected:
  void Awake() override;
  void Start() override { ApplySafeArea(); }
  void LateUpdate() override;

 private:
  engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::Portrait;
  engine::Vector2 lastResolution{0, 0};
  engine::Rect lastSafeArea;
  float _scalingRatio = 0.0f;
};
