/*
 * Announces a new or upgraded unit as one long coroutine, with further requests queued behind it.
 * PlayNow leads to Begin, which copies the request into the cache fields, and Run reads those
 * while it loads the picture and voice, reveals the unit, plays the ribbon and fills the result
 * panel. Clicks on the darkened background pace it through waitClick. EndRun hides everything,
 * fires OnFinish and begins the next request, while OnDisable and ResetRuning are the two ways to
 * break a run off.
 */
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

#include <algorithm>
#include <utility>

#include "assets/CAssetResolver.h"
#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/math/CMath.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(Qv_GetNewCharPrefabMasterController);

using Master = Qv_GetNewCharPrefabMasterController;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetEnabled(engine::Behaviour* b, bool on) {
  if (b != nullptr) b->enabled(on);
}

// Waits until the tween has run out (or was killed).
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
}

// The tween may outlive the outline, so both callbacks hold a Ref and check it: a destroyed
// outline reads as 0 and is no longer written.
void FadeOutline(const engine::Ref<engine::Outline>& outline, float to, float duration) {
  if (!outline) return;
  engine::Ref<engine::Outline> ref = outline;
  engine::TweenManager::To<float>(
      [ref] { return ref ? ref->effectColor().a : 0.0f; },
      [ref](const float& a) {
        if (!ref) return;
        // Reads the colour back on each step and replaces its alpha only, so a tint changed during
        // the fade is kept.
        engine::Color c = ref->effectColor();
        c.a = a;
        ref->effectColor(c);
      },
      to, duration);
}

engine::Color WithAlpha(engine::Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace

// Width that goes with the fixed height of 1080: an aspect of 2, if not below kMinAspect, gives
// 2160. Narrower screens are treated as kMinAspect.
float Master::FrameWidth(float aspect) { return std::max(aspect, kMinAspect) * 1080.0f; }

// Zero from an aspect of 2 upward, negative below it, at 500 units for each whole step of aspect.
// An aspect of 1.8, if not below kMinAspect, gives -100.
float Master::GameInfoShift(float aspect) { return std::min(std::max(aspect, kMinAspect) - 2.0f, 0.0f) * 500.0f; }

// Regular mode raises short fades to 0.5 s: rarity 3 goes from 0.2 to 0.5, while rarity 5 keeps
// 0.8.
float Master::FadeoutDuration(int32_t rarity, Mode mode) {
  float d = rarity >= 5 ? 0.8f : rarity == 4 ? 0.5f : 0.2f;
  if (mode == Mode::Regular) d = std::max(d, 0.5f);
  return d;
}

void Master::Awake() {
  CSingleton::Awake();
  // The template may come with parts switched on, so the first run starts from the same hidden
  // state as the later ones.
  hideAndCleanupEveryThing();
  if (CUI_UGUIButton* button = clickableBGDarkenAsButton.Get())
    darkenHandler_ = button->OnPressed.Add([this](IUI_Button*) { isDarkenClicked = true; });
  FitScreen();
}

void Master::FitScreen() {
  // The height is held at 1 or more to keep the division defined.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
  if (engine::RectTransform* frame = frameWidthControl.Get()) frame->sizeDelta({FrameWidth(aspect), 1080.0f});
  if (engine::RectTransform* info = GameInfoPosControl.Get()) {
    engine::Vector2 p = info->anchoredPosition();
    // Adds to the position it finds, so a second call would shift the element again; Awake makes
    // the single call.
    p.x += GameInfoShift(aspect);
    info->anchoredPosition(p);
  }
}

void Master::OnDisable() {
  if (!isRunning) return;
  // A run cut off by the page going away leaves no voice and no blur of its own behind, and every
  // caller still waiting hears its run end, the cut one and the queued ones.
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->StopAllVoice();
  if (!originalIsBlurring && shouldTriggerAutoBlurBG && QvCameraPauseBlurManager::isBlurring())
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f);
  // State and queue are settled before the subscribers are called, so what they read is already
  // the stopped state.
  isRunning = false;
  const size_t runs = 1 + queue_.size();
  queue_.clear();
  for (size_t i = 0; i < runs; ++i) OnFinish.Invoke();
}

void Master::PlayNow(const std::string& charID, int32_t fromRank, int32_t toRank, Mode mode) {
  // All four arguments are bundled because a queued request must keep its own ranks and mode while
  // the caches belong to the unit on screen.
  Request request{charID, fromRank, toRank, mode};
  if (isRunning) {
    // The unit follows the run in progress; its own OnFinish comes after it.
    engine::Debug::Log("Qv_GetNewCharPrefabMasterController is now running, " + charID + " waits for its turn");
    queue_.push_back(std::move(request));
    return;
  }
  Begin(request);
}

void Master::Begin(const Request& request) {
  // Set ahead of everything else, so a PlayNow made during the setup is queued.
  isRunning = true;
  CLog::Debug("Qv_GetNewCharPrefabMasterController.PlayNow, charID input is " + request.charID);
  charIDCache = request.charID;
  // A negative rank becomes 0, which together with a toRank of 0 makes Run treat the unit as new.
  fromRankCache = std::max(request.fromRank, 0);
  toRankCache = request.toRank;
  modeCache = request.mode;
  if (engine::Button* share = shareButton.Get()) {
    // The button is shared by all runs; without this each run would add a listener and one click
    // would report several times. Listeners attached from elsewhere go too.
    share->onClick.Clear();
    // The data is put together at the moment of the click, from the caches of the unit then on
    // screen.
    share->onClick.Add([this] {
      if (!OnShareButtonClicked.HasSubscribers()) return;
      ShareButtonOnClickData data{charIDCache, fromRankCache, toRankCache, modeCache, shareButton,
                                  frameGO,     gameLOGO,      gameCopyRightText, dialogGO};
      OnShareButtonClicked.Invoke(data);
    });
    // Stays hidden until Run has revealed the picture, so nothing unfinished can be shared.
    share->gameObject()->SetActive(false);
  }
  StartCoroutine(Run());
}

// Drops the current run and the queue without firing OnFinish, unlike OnDisable. The coroutines
// are stopped first so that none goes on to touch what the cleanup hides.
void Master::ResetRuning() {
  StopAllCoroutines();
  queue_.clear();
  hideAndCleanupEveryThing();
  if (ribbonPlayer) ribbonPlayer->ResetAnim();
  isRunning = false;
}

// Forgets earlier clicks, so only one made during this wait counts. The blocker is lifted just for
// the wait and put back afterwards.
engine::IEnumerator Master::waitClick() {
  isDarkenClicked = false;
  SetActive(blockClickToRealUI, false);
  while (!isDarkenClicked) co_yield nullptr;
  SetActive(blockClickToRealUI, true);
}

// Sets a new random angle vibrato times a second, so 10 means every 0.1 s. The range shrinks
// evenly: strength 20 gives up to 20 degrees either way at the start and 10 at half time.
engine::IEnumerator Master::ShakeRotation(engine::Ref<engine::Transform> target, float duration, float strength,
                                          int32_t vibrato) {
  if (!target) co_return;
  const engine::Vector3 start = target->localEulerAngles();
  const float step = 1.0f / static_cast<float>(std::max(vibrato, 1));
  float left = duration;
  float untilNext = 0.0f;
  // Also ends when the target is destroyed. A duration of zero skips the loop, so the division by
  // duration below is not reached.
  while (left > 0.0f && target) {
    if (untilNext <= 0.0f) {
      // Fading out: the swing shrinks with the time left.
      const float swing = strength * (left / duration);
      target->localEulerAngles({start.x, start.y, start.z + engine::Random::Range(-swing, swing)});
      untilNext = step;
    }
    co_yield nullptr;
    const float dt = engine::Time::deltaTime();
    left -= dt;
    untilNext -= dt;
  }
  // Puts the exact starting angles back, as the last random swing would otherwise remain.
  if (target) target->localEulerAngles(start);
}

// Takes its strings by value because it runs as a separate coroutine beside Run, and each needs
// its own copies. The dialog follows the voice after a quarter of a second.
engine::IEnumerator Master::VoiceAndDialog(std::string name, std::string line) {
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(charAudioClip);
  co_yield engine::WaitForSeconds(0.25f);
  if (CUI_Dialog* dialog = dialogGO.Get()) {
    dialog->gameObject()->SetActive(true);
    dialog->Show(name, line);
  }
}

engine::IEnumerator Master::Run() {
  SetActive(blockClickToRealUI, true);
  // Gives up one frame before the checks, so a run that fails them ends after PlayNow has returned
  // and the caller has had time to subscribe to OnFinish.
  co_yield nullptr;

  const std::string id = charIDCache;
  // Ranks 0 and 0 stand for a unit just obtained; any other pair, such as 0 and 1, takes the
  // upgrade path.
  const bool isNew = fromRankCache == 0 && toRankCache == 0;
  auto row = CDatabase::Unit().GetData(id);
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> owned;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    if (const auto& units = player->UnitInventory()) owned = units->GetUnitByUnitId(id, true);
  if (!owned || !row) {
    // Nothing can be shown without the player's unit and its row: the run ends at once, so the
    // caller goes on and the next unit can play.
    engine::Debug::LogError("playerUnitData is null in build! charIDCache = " + id);
    EndRun();
    co_return;
  }
  const int32_t rarity = row->m_rarity;
  // The flares, sounds and waits below are chosen for 3, 4 and 5 alone; rarity 2, for instance,
  // would get a zero wait and no flare.
  if (rarity < 3 || rarity > 5) {
    engine::Debug::LogError("Qv_GetNewCharPrefabMasterController cannot show unit " + id + " of rarity " +
                            std::to_string(rarity) + " (3 to 5 only)");
    EndRun();
    co_return;
  }
  const auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(id, owned->GetLevel(), CPlayerInfo::EOwnership::SELF);
  // Without a record no star is played, but the five star objects are still created.
  const int32_t starCount = record ? record->Star() : 0;

  SetActive(newCharGetPathRoot, isNew);
  SetActive(upgradePathRoot, !isNew);
  if (!isNew) {
    // Going from 1 to 2 shows the first text, staying at 2 shows the second.
    const bool raised = fromRankCache < toRankCache;
    SetEnabled(canUpgradeText.Get(), raised);
    SetEnabled(cannotUpgradeText.Get(), !raised);
  }
  // Starts with the old rank; the rank-up step further down replaces it.
  if (rockText) rockText->text(CMath::toRomanSafe(fromRankCache, ""));
  for (const auto* image : {&rockFlareImage, &rockExtraCircleImage, &glowRockImage})
    if (*image) (*image)->color(WithAlpha(engine::Color::white(), 0.0f));

  // The picture.
  std::shared_ptr<CB_UnitAsset> unitAsset = row->UnitAsset();
  // Emptied first, so a unit without a picture does not inherit the one from the previous run.
  charSpriteAsset = nullptr;
  if (unitAsset && !unitAsset->FullImageAssetId.empty()) {
    // Shared with the callback so that the result has a place to go even if this coroutine is
    // dropped while loading.
    auto loaded = std::make_shared<std::shared_ptr<CSpriteAsset>>();
    CPerSceneCacheQueueHelper<CSpriteAsset> request(unitAsset->FullImageAssetId,
                                                    [loaded](std::shared_ptr<CSpriteAsset> a) { *loaded = a; });
    request.Load();
    while (!request.IsLoadEnded()) co_yield nullptr;
    charSpriteAsset = *loaded;
  }
  if (charSpriteAsset) {
    const CSpriteAsset::PointTransform point = charSpriteAsset->GetPointTransform("UnitDetailTransform");
    for (const auto* ref : {&charRealImageRenderer, &charOverlayImageRenderer, &charShadowImageRenderer}) {
      engine::Image* image = ref->Get();
      if (image == nullptr) continue;
      // Position and scale are set anew for each picture, which also undoes the shift that the
      // shadow received in the run before.
      image->sprite(charSpriteAsset->Image);
      image->transform()->localPosition(point.Position);
      image->transform()->localScale(point.Scale);
      // Kept off until the reveal, which switches all three layers on together.
      image->enabled(false);
    }
  } else {
    // Without its picture the unit is still announced, with empty picture frames.
    engine::Debug::LogWarning("Unit " + id + " has no full picture to show");
    for (const auto* ref : {&charRealImageRenderer, &charOverlayImageRenderer, &charShadowImageRenderer})
      if (engine::Image* image = ref->Get()) {
        image->sprite(nullptr);
        image->enabled(false);
      }
  }
  // A unit may list several classes; the icons show the first, or get an empty name when there is
  // none.
  const std::string className = row->m_class.empty() ? std::string() : row->m_class.front().str();
  for (const auto& icon : classIconGO)
    if (icon) icon->SetClassIcon(className);

  // The voice.
  charAudioClip = nullptr;
  if (unitAsset && !unitAsset->SoundBoardId.empty()) {
    auto clip = std::make_shared<std::shared_ptr<const engine::AudioClip>>();
    // New units and upgrades draw a random clip from different groups of the sound board.
    const std::string soundId = isNew ? "Char Get" : "Level Up";
    CPerSceneCacheQueueHelper<CB_UnitSoundboard> request(
        unitAsset->SoundBoardId, [clip, soundId](std::shared_ptr<CB_UnitSoundboard> board) {
          if (board) *clip = board->GetRandomClipById(soundId);
        });
    request.Load();
    while (!request.IsLoadEnded()) co_yield nullptr;
    charAudioClip = *clip;
  }

  const std::string name = CLocalizationManager::GetString({"Unit", id, "Name"});
  // The key contains the name of the randomly chosen clip, so this must follow the voice loading
  // for the text to match what is heard.
  const std::string subtitle =
      CLocalizationManager::GetString({"Unit", id, "Subtitles", charAudioClip ? charAudioClip->name : std::string()});
  const std::string levelUpLine = CLocalizationManager::GetString({"Unit", id, "LevelUpDialog"});
  const std::string dialogLine = isNew ? subtitle : levelUpLine;

  // Taken before this run starts a blur, and consulted at the end so that a blur already present
  // is not faded out.
  originalIsBlurring = QvCameraPauseBlurManager::isBlurring();
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);

  SetActive(allRoot, true);
  SetEnabled(camera.Get(), true);
  if (allContentUGUICanvausGroup) allContentUGUICanvausGroup->alpha(1.0f);
  if (engine::Image* darken = clickableBGDarken.Get()) {
    darken->enabled(true);
    // A lottery run goes on while the screen darkens in 0.2 s; the other modes wait out the full
    // 0.6 s.
    if (modeCache == Mode::Lottery) {
      engine::DOColor(darken, {0.0f, 0.0f, 0.0f, 0.85f}, 0.2f);
    } else {
      co_yield WaitTween(engine::DOColor(darken, {0.0f, 0.0f, 0.0f, 0.85f}, 0.6f));
    }
  }

  // Regular mode alone has this lead-in of one second, 0.3 s before the sound and 0.7 s after it.
  if (modeCache == Mode::Regular) {
    if (engine::Animator* anticipation = anticipationAnimator.Get()) {
      anticipation->enabled(true);
      anticipation->Play("GetCharPrefabAnticipationAnim");
    }
    co_yield engine::WaitForSeconds(0.3f);
    QvAnnouncementSteps::PlaySfx(sfxAudioClip);
    co_yield engine::WaitForSeconds(0.7f);
  }

  // The five-star cut-in is waited for in full, so the reveal starts after it. It receives
  // charSpriteAsset even when that is null.
  if (rarity == 5)
    if (QvGetCharPrefab_SSRCutinRenderer* cutin = extraSSRCutinAnimPlayer.Get())
      co_yield cutin->PlayNow(id, charSpriteAsset, levelUpLine);

  // The reveal.
  if (engine::ParticleSystem* burst = burstPS.Get()) burst->Play();
  if (rotatingFlare) rotatingFlare->Set(false, false, true);
  if (rectItemVFXPrefab) rectItemVFXPrefab->PlayAnim();
  SetActive(starBlinkGO, true);
  if (rarity >= 4)
    if (engine::RawImage* pattern = patternRawImage.Get()) {
      pattern->enabled(true);
      if (rarity == 5) SetActive(rarity5EnableGO, true);
      pattern->texture(CAssetResolver::Get(rarity == 5 ? SSRPattern : SRPattern));
      engine::DOFade(pattern, 1.0f, 0.5f);
    }
  QvAnnouncementSteps::PlaySfx(rarity == 5 ? sfxCharOpen5Star : rarity == 4 ? sfxCharOpen4Star : sfxCharOpen3Star);
  // Each flare is set on or off explicitly; as the rarity is 3, 4 or 5 here, exactly one of them
  // is on.
  SetActive(threeStarRotateBGFlare, rarity == 3);
  SetActive(fourStarRotateBGFlare, rarity == 4);
  SetActive(fiveStarRotateBGFlare, rarity == 5);
  for (const auto* ref : {&charRealImageRenderer, &charOverlayImageRenderer, &charShadowImageRenderer})
    SetEnabled(ref->Get(), true);
  // Starts invisible and fades in a quarter of a second later, when it also moves away from the
  // picture.
  if (charShadowImageRenderer) charShadowImageRenderer->color({0.0f, 0.0f, 0.0f, 0.0f});
  if (charRealImageRenderer) charRealImageRenderer->color(engine::Color::white());
  if (engine::Image* overlay = charOverlayImageRenderer.Get()) {
    // Begins fully opaque over the picture and fades away in half a second.
    overlay->color(engine::Color::white());
    engine::DOFade(overlay, 0.0f, 0.5f)->SetEase(engine::Ease::Linear);
  }
  if (rarity == 5) {
    // Five-star units start off centre at x 250; the ribbon's stamp callback later slides the
    // group back to 0.
    if (engine::RectTransform* group = charAllRoot.Get()) group->anchoredPosition({250.0f, group->anchoredPosition().y});
    SetActive(frameGO, true);
  }
  if (engine::Transform* anim = charAnimTransform.Get()) {
    // The authored scale is read before it is overwritten with 0.75 and becomes the target of the
    // elastic growth.
    const engine::Vector3 scale = anim->localScale();
    anim->localScale({0.75f, 0.75f, 0.75f});
    engine::DOScale(anim, scale, 1.0f)->SetEase(engine::Ease::OutElastic);
  }
  co_yield engine::WaitForSeconds(0.25f);

  if (engine::Image* shadow = charShadowImageRenderer.Get()) {
    engine::DOFade(shadow, 0.3333f, 1.0f);
    // The target is relative to where the picture placed the shadow: a shadow at (0, 0) ends at
    // (-25, -10).
    const engine::Vector3 p = shadow->transform()->localPosition();
    engine::DOLocalMove(shadow->transform(), {p.x - 25.0f, p.y - 10.0f, p.z}, 1.0f);
  }
  // Not waited for, so the voice and the dialog run alongside the ribbon.
  StartCoroutine(VoiceAndDialog(name, dialogLine));
  if (shareButton) shareButton->gameObject()->SetActive(true);

  // The ribbon.
  const bool skipRibbon = rarity <= 3 && modeCache == Mode::Lottery && !isNew;
  // An upgraded three-star unit in a lottery skips the ribbon together with its click, which
  // shortens long draws.
  if (!skipRibbon)
    if (QvGetCharPrefab_RarityRibbonPlayer* ribbon = ribbonPlayer.Get()) {
      // The callback may come after this object tree has changed, so it holds a Ref and checks it
      // instead of keeping a raw pointer.
      engine::Ref<engine::RectTransform> group = charAllRoot;
      std::function<void()> onStamp = [group] {
        if (group) engine::DOAnchorPos(group.Get(), {0.0f, group->anchoredPosition().y}, 0.5f)->SetEase(engine::Ease::OutCirc);
      };
      auto play = ribbon->PlayAnim(rarity, starCount, isNew, onStamp);
      co_yield play;
      co_yield waitClick();
      // Asked for again, because the ribbon may have been destroyed while the click was awaited.
      if (ribbonPlayer) co_yield ribbonPlayer->PlayFadeoutAnim();
    }

  // The result panel.
  if (engine::CanvasGroup* panel = resultInfoRegion.Get()) {
    panel->alpha(0.0f);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(panel->transform())) {
      // The resting place is read first; the panel then jumps to x 100 and slides back to it.
      const engine::Vector2 at = rt->anchoredPosition();
      rt->anchoredPosition({100.0f, at.y});
      engine::DOAnchorPos(rt, at, 0.5f);
    }
    engine::DOFade(panel, 1.0f, 0.5f);
  }
  SetActive(getNewMemberWordsGO, true);
  SetActive(charUpgradeWordGO, true);
  for (const auto& go : classIconShieldStarRoot) SetActive(go, true);
  SetActive(charUpgradeRock, true);

  // Each root gets all five stars, at x -200, -100, 0, 100 and 200. Those below starCount are
  // played as well: with three stars, numbers 0 to 2 get 0.5, 0.65 and 0.8.
  for (int32_t i = 0; i < 5; ++i)
    for (const auto& row_ : starPrefabSpawnRoot) {
      if (!row_ || !starPrefabTemplate) continue;
      Qv_UI_RarityStarAnimPrefab* star = engine::Object::Instantiate(starPrefabTemplate.Get(), row_.Get());
      if (star == nullptr) continue;
      engine::Transform* t = star->transform();
      t->localPosition({0.0f, 0.0f, 0.0f});
      t->localScale({1.0f, 1.0f, 1.0f});
      t->localRotation(engine::Quaternion::identity());
      t->SetAsFirstSibling();
      t->localPosition({100.0f * static_cast<float>(i) - 200.0f, 0.0f, 0.0f});
      star->gameObject()->SetActive(true);
      if (i < starCount) star->Play(0.5f + 0.15f * static_cast<float>(i), isNew);
      // Noted for hideAndCleanupEveryThing, which destroys them; without this the stars of each
      // run would pile up.
      goToCleanUpList.push_back(star->gameObject());
    }

  for (const auto& text : charNameText)
    if (text) {
      text->text(row->m_name());
      text->gameObject()->SetActive(true);
    }
  for (const auto& text : charTitleText)
    if (text) {
      text->text(row->m_title());
      text->gameObject()->SetActive(true);
    }
  for (const auto& outline : allOutlineComponent) FadeOutline(outline, 1.0f, 0.2f);

  float finalWait = 0.0f;
  if (isNew) {
    // Minimum time before the closing click is accepted: 1 s for rarity 3, 3 s for rarity 5.
    finalWait = static_cast<float>(rarity - 2);
  } else {
    co_yield engine::WaitForSeconds(0.6f);
    // Three-star units in a lottery go without the shaking and growing of the rock.
    if (!(modeCache == Mode::Lottery && rarity < 4)) {
      if (glowRockImage) {
        glowRockImage->transform()->localScale({1.0f, 1.0f, 1.0f});
        engine::DOFade(glowRockImage.Get(), 1.0f, 1.0f);
      }
      engine::Ref<engine::Transform> rock;
      if (rockRoot) rock = rockRoot->transform();
      // The shake lasts 1 s beside a growth of 0.8 s, so it is still fading out when the rock
      // begins to shrink.
      StartCoroutine(ShakeRotation(rock, 1.0f, 20.0f, 10));
      if (rockText) engine::DOScale(rockText->transform(), 0.9375f, 0.8f);
      if (rockRoot) co_yield WaitTween(engine::DOScale(rockRoot->transform(), 2.0f, 0.8f));
      if (rockRoot) engine::DOScale(rockRoot->transform(), 0.0f, 0.1f);
      if (rockText) engine::DOScale(rockText->transform(), 0.0f, 0.05f);
      // Lets the text shrink to nothing before the new rank is written into it.
      co_yield engine::WaitForSeconds(0.05f);
    }
    if (fromRankCache < toRankCache) {
      QvAnnouncementSteps::PlaySfx(sfxOnRankUp);
      if (rockRoot) engine::DOScale(rockRoot->transform(), 1.0f, 0.5f)->SetEase(engine::Ease::OutBack);
      if (engine::Image* glow = glowRockImage.Get()) {
        glow->transform()->localScale({1.0f, 1.0f, 1.0f});
        glow->color(engine::Color::white());
        engine::DOFade(glow, 0.0f, 0.5f)->SetEase(engine::Ease::InOutCirc);
        engine::DOScale(glow->transform(), 6.0f, 0.5f);
      }
      if (engine::Text* text = rockText.Get()) {
        // Swapped at the start of the pop, so the number that grows is already the new rank.
        text->text(CMath::toRomanSafe(toRankCache, ""));
        engine::DOScale(text->transform(), 1.5f, 0.35f);
        // The delay equals the length of the first tween, so the two run in sequence: up to 1.5,
        // then down to 0.5.
        engine::DOScale(text->transform(), 0.5f, 0.35f)->SetDelay(0.35f).SetEase(engine::Ease::InCubic);
      }
      if (engine::Image* circle = rockExtraCircleImage.Get()) {
        circle->transform()->localScale({1.0f, 1.0f, 1.0f});
        circle->color(engine::Color::white());
        engine::DOScale(circle->transform(), 6.0f, 0.5f);
        engine::DOFade(circle, 0.0f, 0.5f)->SetEase(engine::Ease::InOutCirc);
      }
      if (rockFlareImage) engine::DOFade(rockFlareImage.Get(), 1.0f, 0.5f);
      // One second shorter than for a new unit: 0 s for rarity 3, 2 s for rarity 5. Without a
      // raised rank it stays 0.
      finalWait = static_cast<float>(rarity - 3);
    }
  }

  // Lets the time spent waiting for the first click count towards finalWait.
  const float noted = engine::Time::timeSinceLevelLoad();
  co_yield waitClick();
  // The first click finishes the dialog text at once; closing takes the second one below.
  if (dialogGO) dialogGO->CompleteAllShowTweenNow();
  // With a finalWait of 3, a click after 1 s leaves 2 s to wait. A click after 4 s gives -1, and a
  // single frame is enough.
  const float rest = finalWait - (engine::Time::timeSinceLevelLoad() - noted);
  if (rest > 0.0f)
    co_yield engine::WaitForSeconds(rest);
  else
    co_yield nullptr;
  co_yield waitClick();

  // One duration for blur, outlines and content, so that they disappear together.
  const float fadeout = FadeoutDuration(rarity, modeCache);
  if (!originalIsBlurring && shouldTriggerAutoBlurBG) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(fadeout);
  for (const auto& outline : allOutlineComponent) FadeOutline(outline, 0.0f, fadeout);
  SetActive(starBlinkGO, false);
  SetActive(rarity5EnableGO, false);
  // Waited for, because EndRun switches the root off and would cut the fade short.
  if (allContentUGUICanvausGroup) co_yield WaitTween(engine::DOFade(allContentUGUICanvausGroup.Get(), 0.0f, fadeout));
  EndRun();
}

void Master::EndRun() {
  hideAndCleanupEveryThing();
  // Cleared before the event, so a subscriber that calls PlayNow starts immediately. The test that
  // follows sees that run and leaves the queue to its end.
  isRunning = false;
  OnFinish.Invoke();
  if (!isRunning && !queue_.empty()) {
    // Taken out of the queue before Begin, so the same request cannot be started twice.
    Request next = std::move(queue_.front());
    queue_.pop_front();
    Begin(next);
  }
}

// Returns the display to its idle state and may be called when nothing is shown, as Awake does.
// EndRun and ResetRuning rely on it too, so a part that Run switches on should be switched off
// here.
void Master::hideAndCleanupEveryThing() {
  SetActive(allRoot, false);
  if (allContentUGUICanvausGroup) allContentUGUICanvausGroup->alpha(0.0f);
  SetEnabled(camera.Get(), false);
  if (engine::Image* darken = clickableBGDarken.Get()) {
    darken->enabled(false);
    // Transparent again, so the next darkening starts from nothing.
    darken->color({0.0f, 0.0f, 0.0f, 0.0f});
  }
  if (dialogGO) dialogGO->gameObject()->SetActive(false);
  SetActive(getNewMemberWordsGO, false);
  SetActive(charUpgradeWordGO, false);
  if (rectItemVFXPrefab) rectItemVFXPrefab->SetUp(true, true);
  if (rotatingFlare) rotatingFlare->Set(false, false, false);
  for (const auto& go : classIconShieldStarRoot) SetActive(go, false);
  SetActive(threeStarRotateBGFlare, false);
  SetActive(fourStarRotateBGFlare, false);
  SetActive(fiveStarRotateBGFlare, false);
  SetActive(charUpgradeRock, false);
  if (resultInfoRegion) resultInfoRegion->alpha(0.0f);
  SetEnabled(patternRawImage.Get(), false);
  SetActive(rarity5EnableGO, false);
  SetActive(frameGO, false);
  SetEnabled(gameLOGO.Get(), false);
  SetEnabled(gameCopyRightText.Get(), false);
  // Cuts off a voice that is still speaking when the unit leaves the screen.
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->StopAllVoice();
  for (const auto& go : goToCleanUpList)
    if (go) engine::Object::Destroy(go.Get());
  // The stars are destroyed above, so the list must not carry their references into the next run.
  goToCleanUpList.clear();
  for (const auto& text : charNameText)
    if (text) text->gameObject()->SetActive(false);
  for (const auto& text : charTitleText)
    if (text) text->gameObject()->SetActive(false);
  // Run raises this blocker in its first step, before its checks, so runs that end early also
  // depend on its release here.
  SetActive(blockClickToRealUI, false);
}
