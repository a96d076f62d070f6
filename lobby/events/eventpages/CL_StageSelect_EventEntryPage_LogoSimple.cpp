#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_LogoSimple.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Asset.h"
#include "services/localization/CLanguageManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventEntryPage_LogoSimple);

void CL_StageSelect_EventEntryPage_LogoSimple::Show(bool show, bool anim) {
  _show = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

std::string CL_StageSelect_EventEntryPage_LogoSimple::LocalizedAssetId(const std::string& format,
                                                                       const std::string& language) {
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
  if (ShouldLoadLogoMaterial)
    CLog::Error("Logo materials are not loadable from bundles: the logo keeps its images' materials");
  for (size_t i = 0; i < ids.size(); ++i) {
    auto sprite = std::make_shared<std::shared_ptr<engine::SpriteAsset>>();
    auto answered = std::make_shared<bool>(false);
    CPerSceneCacheQueueHelper<engine::SpriteAsset> request(LocalizedAssetId(ids[i], language),
                                                           [sprite, answered](std::shared_ptr<engine::SpriteAsset> s) {
                                                             *sprite = std::move(s);
                                                             *answered = true;
                                                           });
    request.Load();
    while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
    if (!self) co_return;
    if (!*sprite) {
      CLog::Error("Logo picture did not load: " + request.id());
      continue;
    }
    if (i < Image.size())
      if (IUI_AtlasSpriteAssigner_Single* image = Image[i].Get()) image->SetSprite((*sprite)->sprite());
  }
}
