/*
 * Loads one texture for a set of background images and scales the parent of the first image to
 * suit the screen's shape. Showing and hiding goes through a transition and is independent of the
 * loading.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPageGeneral.h"

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "lobby/stages/CL_StageSelectPage.h"

engine::IEnumerator CL_StageSelect_EventPageGeneral::LoadBackground(std::string bgAssetId) {
  engine::Ref<CL_StageSelect_EventPageGeneral> self(this);
  CAssetLoader::ObjectLoader<engine::TextureAsset> loader;
  co_yield loader.GetAsset(bgAssetId, true);
  if (!self) co_return;
  if (!loader.obj || !loader.obj->texture()) {
    CLog::Error("Event background did not load: " + bgAssetId);
    co_return;
  }
  for (const auto& image : BackgroundRawImages)
    if (engine::RawImage* raw = image.Get()) raw->texture(loader.obj->texture());
  if (BackgroundRawImages.empty() || !BackgroundRawImages.front()) co_return;
  engine::Transform* parent = BackgroundRawImages.front()->transform()->parent();
  if (!parent) co_return;
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // On a 1600 by 1200 screen the aspect is 1.3333, so the scale is 1.7777778 / 1.3333, about
  // 1.333; at 1920 by 1080 or wider it is about 1.
  const float s = BackgroundScale(aspect);
  parent->localScale({s, s, 0.0f});
}

void CL_StageSelect_EventPageGeneral::ShowBackground(bool show, bool anim) {
  if (CUI_Transition* t = BackgroundTransaction.Get()) t->Show(show, anim);
}
