#include "lobby/stages/CL_StageSelect_MainPage_ExploreCollectAllBtn.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CBranch.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_MainPage_ExploreCollectAllBtn);

void CL_StageSelect_MainPage_ExploreCollectAllBtn::Awake() {
  CheckBranches();
  if (wired_) return;
  wired_ = true;
  if (IUI_Button* b = Btn.Get()) {
    engine::Ref<CL_StageSelect_MainPage_ExploreCollectAllBtn> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (!self) return;
      if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(self->CollectAll());
    });
  }
}

void CL_StageSelect_MainPage_ExploreCollectAllBtn::CheckBranches() {
  bool ended = false;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    if (const auto& branches = info->Branch())
      for (const auto& [id, branch] : branches->GetAllExistingBranchesData())
        if (branch)
          for (const auto& work : branch->Works) ended = ended || work.IsEnded();
  if (IUI_Button* b = Btn.Get()) b->gameObject()->SetActive(ended);
}

void CL_StageSelect_MainPage_ExploreCollectAllBtn::Update() {
  if (engine::Time::frameCount() % kCheckEvery == kCheckFrame) CheckBranches();
}

engine::IEnumerator CL_StageSelect_MainPage_ExploreCollectAllBtn::CollectAll() {
  // Runs on the global manager, so it ends even when the page goes; the check needs the button.
  engine::Ref<CL_StageSelect_MainPage_ExploreCollectAllBtn> self(this);
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  const auto branches = info ? info->Branch() : nullptr;
  if (!branches) co_return;
  auto done = std::make_shared<bool>(false);
  // Named before it is yielded: a callback that owns what it captures, built inside a yield's
  // operand, is destroyed once too often by the compiler, and its captures with it.
  auto collect = branches->CollectAllWorks(std::string(), std::nullopt, true, [done] { *done = true; }, [done] { *done = true; });
  co_yield collect;
  if (*done && self) self->CheckBranches();
}
