/*
 * Runs the title's start-up as one ordered coroutine: ready_ turns true only after the init, the
 * database wait and the fade-out, and stays false if no global manager exists at the start.
 */
#include "publish/boot/CTitleManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"

void CTitleManager::Start() { StartCoroutine(Run()); }

engine::IEnumerator CTitleManager::Run() {
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) co_return;
  co_yield gm->StartCoroutine(gm->StartUpInit());
  while (CGlobalManager::IsInstanceExist() && !CGlobalManager::Instance()->IsDatabaseReady()) co_yield nullptr;
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  ready_ = true;
  CLog::Info("Title ready");
}
