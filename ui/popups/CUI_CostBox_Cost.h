#pragma once
// One row of the cost box: the item's icon with the count one trade uses, and the player's
// possession, red when a shortage is to be marked and the possession does not cover the count.
// Holding the item view darkens it and grows it a little; its go-to-stage link answers the box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}
class CItemView;

class CUI_CostBox_Cost : public engine::MonoBehaviour {
 public:
  static engine::Color possessionSufficientColor;
  // The largest possession shown as a number; more shows "99999999+".
  static constexpr int32_t kMaxShownPossession = 99999999;

  engine::Ref<CItemView> ItemView;
  engine::Ref<engine::Text> PossessionLabel;
  engine::Ref<engine::Text> Possession;
  float itemViewInitialScale = 1.0f;
  float itemViewExpandRatio = 1.2f;

  void Set(const std::string& itemId, int32_t usage, int32_t possession, bool validatePossesion,
           std::function<void()> onGoToStage);
  void SetUsage(int32_t usage);
  const std::string& GetItemId() const { return itemId; }
  int32_t GetUsage() const { return usage_; }
  // The item view's go-to-stage link leads here.
  void GoToStage() {
    if (onGoToStage_) onGoToStage_();
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnItemViewDown();
  void OnItemViewUp();

  std::string itemId;
  int32_t possession = 0;
  int32_t usage_ = 0;
  bool validatePossesion = false;
  std::function<void()> onGoToStage_;
  std::shared_ptr<engine::Tween> scaleTween_;
  int downHandler_ = 0, upHandler_ = 0;
};
