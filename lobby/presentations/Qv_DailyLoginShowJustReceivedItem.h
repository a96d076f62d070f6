#pragma once
// The close-up of a daily login reward just received: the reward's view pops up over a darkened
// screen with a flare; a press on the darkened screen is reported for the presentation to act on.
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "ui/widgets/IUI_Button.h"

class Qv_DailyLoginShowJustReceivedItem : public engine::MonoBehaviour {
 public:
  engine::Event<> OnDarkenClicked;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // On while the close-up shows: the start effect's emission.
  engine::Ref<engine::GameObject> startVFX;
  engine::Ref<Qv_DailyLoginSingleItemRenderer> singleItemRenderer;
  engine::Ref<Qv_DailyLoginSingleUnitRenderer> singleUnitRenderer;
  engine::Ref<QvUGUI_RotateFlareVfx> vfx;
  engine::Ref<engine::Transform> singleItemViewSpawnRoot;
  engine::Ref<IUI_Button> darkenButton;
  engine::Ref<engine::Image> darkenImage;
  engine::Ref<engine::GameObject> OnStampBurstParticle;
  engine::Ref<engine::Transform> scanLineGO;
  std::vector<engine::Ref<engine::GameObject>> spawned;

  void Play(const Qv_DailyLoginPrefabMasterController::SinglePageData& page, bool isBonusReward);
  // Fades out in 0.5 s, then the close-up's views go.
  void DoActionAfterClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int32_t pressHandle_ = 0;
};
