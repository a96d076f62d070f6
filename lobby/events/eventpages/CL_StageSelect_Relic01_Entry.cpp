/*
 * Runs the event's entry view: a coroutine keeps the guide talking, while SetUp loads the guide's
 * picture, the logo sprite and the logo material one after the other. Start wires the buttons, but
 * the stage and shop buttons just forward to callbacks that the owner supplies, and do nothing
 * while those are empty. After each load SetUp tests that the view still exists, and a failed load
 * leaves the rest of the set-up running.
 */
#include "lobby/events/eventpages/CL_StageSelect_Relic01_Entry.h"

#include <memory>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialResource.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Relic01_Entry);

void CL_StageSelect_Relic01_Entry::OnEnable() {
  // On the first activation OnEnable comes before Start, so started_ is still false and Start
  // launches the loop. Later activations restart it here, unless it is still running.
  if (started_ && !IsSpeaking()) RestartDialog();
}

void CL_StageSelect_Relic01_Entry::Start() {
  started_ = true;
  dialogTask_ = StartCoroutine(AutoEntryDialog());
  engine::Ref<CL_StageSelect_Relic01_Entry> self(this);
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(CL_StageSelect_Relic01_Entry&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    // The handler holds a checked reference instead of a bare pointer, and the returned handle is
    // kept with its button so that OnDestroy can remove exactly this handler.
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (CL_StageSelect_Relic01_Entry* view = self.Get()) act(*view);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  on(StageBtn, [](CL_StageSelect_Relic01_Entry& v) {
    if (v.StageCallback) v.StageCallback();
  });
  on(ShopBtn, [](CL_StageSelect_Relic01_Entry& v) {
    if (v.ShopCallback) v.ShopCallback();
  });
  on(InfoBtn, [](CL_StageSelect_Relic01_Entry&) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->ContentBox(CLocalizationManager::GetString({kChapterId, "Tutorial", "Title"}),
                     CLocalizationManager::GetString({kChapterId, "Tutorial", "Desc"}),
                     [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                       if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                     });
  });
  on(PlayDialogBtn, [](CL_StageSelect_Relic01_Entry& v) { v.RestartDialog(); });
}

void CL_StageSelect_Relic01_Entry::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_StageSelect_Relic01_Entry::RestartDialog() {
  // The old loop must stop first, or two loops would talk into the same bubble. The new one speaks
  // at once and then waits the full DialogWaitTime.
  if (dialogTask_) StopCoroutine(dialogTask_);
  dialogTask_ = StartCoroutine(AutoEntryDialog());
}

void CL_StageSelect_Relic01_Entry::EntryDialog() {
  CUI_Dialog* bubble = Dialog.Get();
  if (!bubble) return;
  // The upper bound is exclusive, so n is 1, 2 or 3; a 2 picks the text key "Entry02".
  const int32_t n = engine::Random::Range(1, 4);
  bubble->Show(CLocalizationManager::GetString({kChapterId, "Wenna", "Name"}),
               CLocalizationManager::GetString({kChapterId, "Wenna", "Entry0" + std::to_string(n)}), DialogStayTime);
}

engine::IEnumerator CL_StageSelect_Relic01_Entry::AutoEntryDialog() {
  for (;;) {
    EntryDialog();
    // The loop has no end of its own and counts real seconds, so a paused game does not silence
    // the guide. With the defaults a line gets 4 seconds and the next starts after 5, leaving
    // about one second between them.
    co_yield std::make_shared<engine::WaitForSecondsRealtime>(DialogWaitTime);
  }
}

void CL_StageSelect_Relic01_Entry::Show(bool show, bool anim) {
  // Recorded even without a transition, so IsShow gives the last request and not the progress of
  // the animation.
  _isShow = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  if (engine::GameObject* effects = effectsGO.Get()) effects->SetActive(show);
}

engine::IEnumerator CL_StageSelect_Relic01_Entry::SetUp() {
  engine::Ref<CL_StageSelect_Relic01_Entry> self(this);
  {
    // The result and the flag are shared with the callback, so an answer that comes after this
    // coroutine is destroyed still writes to live memory.
    auto picture = std::make_shared<std::shared_ptr<CSpriteAsset>>();
    auto answered = std::make_shared<bool>(false);
    CPerSceneCacheQueueHelper<CSpriteAsset> request(kCharacterPictureId, [picture, answered](std::shared_ptr<CSpriteAsset> a) {
      *picture = std::move(a);
      *answered = true;
    });
    // The wait ends on the callback or on the end of the load, so a load that ends without an
    // answer cannot hold up the set-up.
    request.Load();
    while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
    if (!self) co_return;
    if (!*picture) {
      CLog::Error(std::string("Relic event guide picture did not load: ") + kCharacterPictureId);
    } else if (CUI_UGUIAtlasSpriteAssigner* image = CharImage.Get()) {
      image->SetSprite((*picture)->Image);
      // The picture asset brings its own placement, which replaces the position, scale and
      // rotation set on the image in the template.
      const CSpriteAsset::PointData& point = (*picture)->GetPointTransform("UnitDetailTransform");
      engine::Transform* t = image->transform();
      t->localPosition(point.Position);
      t->localScale(point.Scale);
      t->localEulerAngles(point.Rotation);
    }
  }
  CLanguageManager* languages = CGlobalManager::Language();
  const std::string language = languages ? languages->CurrentLanguage() : std::string();
  {
    auto sprite = std::make_shared<std::shared_ptr<engine::SpriteAsset>>();
    auto answered = std::make_shared<bool>(false);
    // The language fills the {0} of the id: "en" would give "_Logo_Relic01_en".
    CPerSceneCacheQueueHelper<engine::SpriteAsset> request(CompositeFormat::Format(kLogoSpriteId, language),
                                                           [sprite, answered](std::shared_ptr<engine::SpriteAsset> s) {
                                                             *sprite = std::move(s);
                                                             *answered = true;
                                                           });
    request.Load();
    while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
    if (!self) co_return;
    if (!*sprite)
      CLog::Error("Relic event logo did not load: " + request.id());
    else if (CUI_UGUIAtlasSpriteAssigner* logo = LogoImage.Get())
      logo->SetSprite((*sprite)->sprite());
  }
  engine::Debug::Log("Load Logo material started");
  {
    auto material = std::make_shared<CAssetLoader::ObjectLoader<engine::MaterialResource>>();
    engine::IEnumerator load = material->GetAsset(CompositeFormat::Format(kLogoMaterialId, language), true);
    co_yield std::move(load);
    if (!self) co_return;
    // Without a loaded resource made stays null, the logo keeps its present material and the log
    // line below says "null".
    std::shared_ptr<engine::Material> made = material->obj ? material->obj->Make() : nullptr;
    if (CUI_UGUIAtlasSpriteAssigner* logo = LogoImage.Get(); logo && made)
      if (engine::Image* image = logo->Target()) image->material(made);
    engine::Debug::Log("Assign Logo material complete (" + (made ? made->name() : std::string("null")) + ")");
  }
}
