/*
 * Works out a chapter's time limit and loads its banner sprite without blocking. LoadBanner
 * records the wanted id and starts a coroutine, which compares that id again once the load ends,
 * so the latest request decides what is shown.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/Asset.h"

CL_StageSelect_StagePanel_ChapterBanner::TimeLimitType CL_StageSelect_StagePanel_ChapterBanner::TimeLimitOf(
    const CB_ChapterData& chapter, std::string* eventId) {
  const std::string event = chapter.m_param()->GetString("Event", "");
  // Written even when empty, so a caller's old id never survives.
  if (eventId) *eventId = event;
  if (!event.empty()) return TimeLimitType::EndOfEvent;
  return chapter.m_type == CB_ChapterData::TYPE_EVENT ? TimeLimitType::EndOfToday : TimeLimitType::NoLimit;
}

void CL_StageSelect_StagePanel_ChapterBanner::LoadBanner(engine::Image* image, const CB_ChapterData& chapter) {
  if (!image) return;
  const std::string id = chapter.m_param()->GetString("Banner", "");
  image->sprite(nullptr);
  heldBanner_.reset();
  // Set before the task starts, because the task checks against it; an empty id also makes a load
  // still running drop its result.
  bannerId_ = id;
  if (id.empty()) return;
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  // Loaded on the global manager: a banner may wait inactive until its list shows.
  engine::IEnumerator task = LoadBannerTask(engine::Ref<CL_StageSelect_StagePanel_ChapterBanner>(this),
                                            engine::Ref<engine::Image>(image), id);
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(std::move(task));
  else
    StartCoroutine(std::move(task));
}

engine::IEnumerator CL_StageSelect_StagePanel_ChapterBanner::LoadBannerTask(
    engine::Ref<CL_StageSelect_StagePanel_ChapterBanner> self, engine::Ref<engine::Image> image, std::string id) {
  auto loader = std::make_shared<CAssetLoader::ObjectLoader<engine::SpriteAsset>>();
  co_yield loader->GetAsset(id, true);
  // Both references are resolved only after the wait, since the global manager can keep this task
  // running after the banner is gone.
  CL_StageSelect_StagePanel_ChapterBanner* banner = self.Get();
  engine::Image* target = image.Get();
  // A banner that went, or asked for another sprite meanwhile, keeps nothing of this load.
  if (!banner || !target || banner->bannerId_ != id) {
    loader->Unload();
    co_return;
  }
  if (!loader->obj) {
    CLog::Warn("Chapter banner sprite not found: " + id);
    co_return;
  }
  target->sprite(loader->obj->sprite());
  target->color(engine::Color::white());
  // The deleter frees no memory itself: it captures the loader, keeping it alive, and calls Unload
  // when heldBanner_ is reset or replaced.
  banner->heldBanner_ = std::shared_ptr<void>(loader.get(), [loader](void*) { loader->Unload(); });
}
