/*
 * Loads a logo's pictures in list order, one index at a time, and hands each to the image at the
 * same index. SetUp turns each id into a localized one, waits over frames for the sprite, then, if
 * asked, for the material, and a failed load is logged without stopping the rest. Show only
 * records the flag and drives the transition, so it does not depend on SetUp having finished.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_LogoSimple.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialResource.h"
#include "engine/ui/Image.h"
#include "services/localization/CLanguageManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventEntryPage_LogoSimple);

void CL_StageSelect_EventEntryPage_LogoSimple::Show(bool show, bool anim) {
  _show = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

std::string CL_StageSelect_EventEntryPage_LogoSimple::LocalizedAssetId(const std::string& format,
                                                                       const std::string& language) {
  // The language is the single argument, so "logo_{1}" asks for one that does not exist, throws,
  // and comes back as "logo_{1}".
  try {
    return CompositeFormat::Format(format, language);
  } catch (const CompositeFormat::FormatError&) {
    CLog::Error("Logo asset id is not a format: " + format);
    return format;
  }
}

engine::IEnumerator CL_StageSelect_EventEntryPage_LogoSimple::SetUp() {
  engine::Ref<CL_StageSelect_EventEntryPage_LogoSimple> self(this);
  CLanguageManager* languages = CGlobalManager::Language();
  const std::string language = languages ? languages->CurrentLanguage() : std::string();
  const std::vector<std::string> ids = ImageSpriteAssetIds;
  for (size_t i = 0; i < ids.size(); ++i) {
    // The callback shares ownership of both values, so an answer that arrives after this coroutine
    // is gone still writes to live memory.
    auto sprite = std::make_shared<std::shared_ptr<engine::SpriteAsset>>();
    auto answered = std::make_shared<bool>(false);
    CPerSceneCacheQueueHelper<engine::SpriteAsset> request(LocalizedAssetId(ids[i], language),
                                                           [sprite, answered](std::shared_ptr<engine::SpriteAsset> s) {
                                                             *sprite = std::move(s);
                                                             *answered = true;
                                                           });
    request.Load();
    while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
    // The component may have been destroyed during the wait, so this check has to come before
    // members are read again.
    if (!self) co_return;
    if (!*sprite)
      CLog::Error("Logo picture did not load: " + request.id());
    else if (i < Image.size())
      if (IUI_AtlasSpriteAssigner_Single* image = Image[i].Get()) image->SetSprite((*sprite)->sprite());
    // Each picture has its material before the next picture loads.
    if (!ShouldLoadLogoMaterial || i >= ImageMaterialAssetIds.size()) continue;
    // Pictures past the end of the material list keep the material they have, and a sprite that
    // failed does not stop its material from loading.
    auto material = std::make_shared<CAssetLoader::ObjectLoader<engine::MaterialResource>>();
    engine::IEnumerator load = material->GetAsset(LocalizedAssetId(ImageMaterialAssetIds[i], language), true);
    co_yield std::move(load);
    if (!self) co_return;
    if (!material->obj) {
      CLog::Error("Logo material did not load: " + LocalizedAssetId(ImageMaterialAssetIds[i], language));
      continue;
    }
    if (i < Image.size())
      if (IUI_AtlasSpriteAssigner_Single* holder = Image[i].Get())
        if (auto* image = holder->gameObject()->GetComponent<engine::Image>()) image->material(material->obj->Make());
  }
}
