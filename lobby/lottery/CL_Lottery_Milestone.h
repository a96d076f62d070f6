#pragma once
// The recruit page's panel of trade coins: the balance on a bar with three checkpoints, the coins a
// unit of rarity 3, 4 and 5 costs in the store. Reached checkpoints light up; the store button
// leads to the store, where the trade happens.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class Tween;
}

class CL_Lottery_Milestone : public engine::MonoBehaviour {
 public:
  static constexpr const char* kCoin = "_Item_ZCoin";

  engine::Ref<engine::Text> Count;
  int32_t count = 0;
  engine::Ref<engine::RectTransform> ProgressBar, ProgressFill;
  float ProgressFillAnimTime = 0.8f;
  engine::Ref<engine::GameObject> LightR4, LightR5;
  engine::Ref<engine::RectTransform> CheckpointR3, CheckpointR4, CheckpointR5;
  engine::Ref<engine::Image> CheckpointR3Stone, CheckpointR4Stone, CheckpointR5Stone;
  engine::Ref<engine::Text> CheckpointR3Cost, CheckpointR4Cost, CheckpointR5Cost;
  int32_t costR3 = 35, costR4 = 100, costR5 = 300;
  engine::Ref<IUI_Button> StoreBtn, ExitBtn, BgExitBtn;
  std::function<void()> onExit;

  // Showing reads the balance of trade coins and draws it.
  void Show(bool show, bool animated);
  bool Showing() const { return showing_; }
  void DrawProgress();
  // The fill's width for a balance, from the checkpoints' places and the bar's width.
  float FillWidth(int32_t balance) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Tween> fillTween_;
  bool bound_ = false;
  bool showing_ = false;
};
