#pragma once
// The forge's finished jobs, revealed one after another over the forge page: a newer job cuts the
// reveal on screen short, and the last one stays until the forge's history closes.
#include <deque>

#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"

class QvWeaponCreateAnimationPlayer;

class QvWeaponCreateAnimationPlayerQueueManager : public CSingleton<QvWeaponCreateAnimationPlayerQueueManager> {
 public:
  engine::Ref<QvWeaponCreateAnimationPlayer> playerScript;
  std::deque<CL_ForgeRequest::ForgeCompleteInfo> requestQueue;
  bool isStillRunningAnimation = false;
  CL_ForgeRequest::ForgeCompleteInfo _currentForgeInfo;

  void init();
  void AddForgeResultToAnimationQueue(const CL_ForgeRequest::ForgeCompleteInfo& info);
  void SetShouldShow(bool show);
  void OnDestroy() override;

 private:
  void DequeueAndRunOldestSingleWeaponAnimationOnce();
  void ReactToSingleAnimationFinish();
  void ShowFirstCraftExpBar();
  void exitNow();

  int finishedHandler_ = 0, qualityHandler_ = 0;
};
