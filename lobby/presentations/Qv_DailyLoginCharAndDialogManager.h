#pragma once
// The character who comments on a received daily login reward: its picture slides in and its
// line is typed into the bubble.
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "ui/widgets/CUI_Dialog.h"

class Qv_DailyLoginCharAndDialogManager : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> charImageRenderer;
  engine::Ref<CUI_Dialog> dialogPrefab;

  void Play(const Qv_DailyLoginPrefabMasterController::SinglePageData& page, bool isBonusReward);
  // The character fades out in 0.5 s and the bubble hides.
  void DoActionAfterClick();
  // The line's typing completes at once.
  void EarlyComplete();

 protected:
  void Awake() override;

 private:
  engine::IEnumerator Show(std::string spriteId, std::string name, std::string line);
};
