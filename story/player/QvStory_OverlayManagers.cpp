/*
 * Carries out what one story line asks for in colour fades, the item picture, spawned effects,
 * music and sound. StartUpdateToDialog leaves a finished flag down only where the line has
 * something to wait for, and a coroutine or a tween callback raises it again. The wait hangs on
 * those flags and not on the visuals, so a fade or an effect may run on into later lines. From the
 * lines cached at Init, GetAssetIds gathers the needed asset ids without playing anything.
 */
#include "story/player/QvStory_OverlayManagers.h"

#include <algorithm>
#include <functional>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "services/audio/CAudioManager.h"
#include "story/player/QvStory_CharGOManager.h"
#include "story/player/QvStory_Util.h"

CLIENT_REGISTER_COMPONENT(QvStory_ColorOverlayManager);
CLIENT_REGISTER_COMPONENT(QvStory_ItemOverlayManager);
CLIENT_REGISTER_COMPONENT(QvStory_GenericPrefab);
CLIENT_REGISTER_COMPONENT(QvStory_GenericPrefabSpawnManager);
CLIENT_REGISTER_COMPONENT(QvStoryOverlayPrefab_SpeedLineLoop);
CLIENT_REGISTER_COMPONENT(QvStory_SoundManager);

namespace {

// The comparison below is strict, so an alpha of exactly 1/255 already counts as invisible.
constexpr float kShownAlpha = 0.003921569f;  // 1/255

// Ties drawing to the current alpha, so the fades only have to move the colour and need no step of
// their own to switch an image on or off.
void DrawWhileVisible(engine::Image* image) {
  if (image) image->enabled(image->color().a > kShownAlpha);
}

}  // namespace

// ---- colour overlays

void QvStory_ColorOverlayManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  // Both flags go up first, so a line without overlay commands holds nothing up; each fade then
  // lowers just its own flag before its coroutine starts.
  isFullScreenColorOverlayFinished = true;
  isBGColorOverlayFinished = true;
  if (line->isFullScreenColorOverlayToNeeded()) {
    isFullScreenColorOverlayFinished = false;
    StartCoroutine(Fade(fullScreenOverlaySpriteRenderer, line->FullScreenColorOverlayTo, line->FullScreenColorOverlayToParam, true));
  }
  if (line->isBGColorOverlayToNeeded()) {
    isBGColorOverlayFinished = false;
    StartCoroutine(Fade(BGOverlaySpriteRenderer, line->BGColorOverlayTo, line->BGColorOverlayToParam, false));
  }
}

// Fades colour and alpha together, then raises the flag that fullScreen selects. The parameters
// are taken by value because the coroutine still reads them after its caller has returned.
engine::IEnumerator QvStory_ColorOverlayManager::Fade(engine::Ref<engine::Image> overlay, float to,
                                                      CB_StoryDialogData::FullScreenColorOverlayParam param, bool fullScreen) {
  std::shared_ptr<engine::Tween> tween;
  if (engine::Image* image = overlay.Get()) {
    engine::Color target = qvstory::ReadTintColor(param.m_ColorRGB);
    target.a = to;
    tween = engine::DOColor(image, target, param.m_duration);
    tween->SetEase(param.m_easeMethod);
  }
  // An override changes only how long the line waits, not the tween. With m_duration 2 and an
  // override of 0.5 the flag rises after 0.5 seconds while the fade still has 1.5 to go.
  if (param.isOverrideBlockTimeNeeded())
    co_yield engine::WaitForSeconds(param.m_OverrideBlockTime);
  else
    co_yield qvstory::WaitTween(tween);
  (fullScreen ? isFullScreenColorOverlayFinished : isBGColorOverlayFinished) = true;
}

void QvStory_ColorOverlayManager::Update() {
  DrawWhileVisible(fullScreenOverlaySpriteRenderer.Get());
  DrawWhileVisible(BGOverlaySpriteRenderer.Get());
}

// ---- item overlay

void QvStory_ItemOverlayManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  isItemOverlayJobFinished = true;
  if (!line->isShowItemOverlayDefined()) return;
  isItemOverlayJobFinished = false;
  const bool on = line->isShowItemOverlayNeeded();
  engine::Image* item = itemSpriteRenderer.Get();
  // Picture and size are set only when showing; on hiding, the old picture has to stay in place
  // while it fades out. An unknown id is logged, and the fade still runs with whatever sprite the
  // image had.
  if (on && item) {
    const auto& p = line->m_ShowItemOverlayParam;
    if (auto sprite = CAssetLoader::GetAsset<engine::SpriteAsset>(p.m_ItemID))
      item->sprite(sprite->sprite());
    else
      engine::Debug::LogError(p.m_ItemID + " is not a valid ID, can't load");
    item->transform()->localScale({p.m_ItemSize, p.m_ItemSize, p.m_ItemSize});
  }
  const engine::Color to{1, 1, 1, on ? 1.0f : 0.0f};
  if (engine::Image* bg = itemBGSpriteRenderer.Get()) engine::DOColor(bg, to, 1.0f);
  // With no item image there is no tween to report completion, so the flag must be raised here or
  // the line would wait forever.
  if (!item) {
    isItemOverlayJobFinished = true;
    return;
  }
  // The tween may outlive this manager, so the callback holds a reference it can test instead of
  // the bare this pointer. Only the item's tween reports; the background's runs beside it for the
  // same second.
  engine::Ref<QvStory_ItemOverlayManager> self(this);
  engine::DOColor(item, to, 1.0f)->OnComplete([self] { if (self) self.Get()->isItemOverlayJobFinished = true; });
}

void QvStory_ItemOverlayManager::Update() {
  DrawWhileVisible(itemSpriteRenderer.Get());
  DrawWhileVisible(itemBGSpriteRenderer.Get());
}

void QvStory_ItemOverlayManager::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  // The id alone decides, whether or not the line shows the overlay. The set drops repeats.
  for (const auto& line : allConcreteDialogsCache)
    if (line->m_ShowItemOverlayParam.m_ItemID != CB_StoryDialogData::NOT_AVAIABLE) ids.insert(line->m_ShowItemOverlayParam.m_ItemID);
}

// ---- spawned effects

float QvStory_GenericPrefabSpawnManager::BlockTime(const CB_StoryDialogData::PrefabSpawnParam& param, const QvStory_GenericPrefab& prefab) {
  // The line's own override wins over the template's, and the template's over its lifetime. With
  // the component's default values the result is 3.0; with overrideBlockTime on it is 2.5; a line
  // override of 1 gives 1 in both cases.
  if (param.isOverrideBlockTimeNeeded()) return param.m_OverrideBlockTime;
  if (prefab.overrideBlockTime) return prefab.overrideBlockTimeTo;
  return prefab.lifeTime;
}

engine::IEnumerator QvStory_GenericPrefabSpawnManager::FinishAfter(float seconds) {
  co_yield engine::WaitForSeconds(seconds);
  isPrefabUpdateFinished = true;
}

engine::IEnumerator QvStory_GenericPrefabSpawnManager::DestroyAfter(engine::Ref<engine::GameObject> spawned, float seconds) {
  co_yield engine::WaitForSeconds(seconds);
  // Looked up only after the wait, as a delete line may have destroyed the object in the meantime.
  if (engine::GameObject* go = spawned.Get()) engine::Object::Destroy(go);
}

// The first element of a node's world-to-local matrix: how much one world unit along x moves
// the node's local x (a direction, so the node's place does not enter).
static float WorldToLocalXScale(const engine::Transform& node) {
  // Subtracting the transformed origin cancels the node's position. For an unrotated node at x =
  // 10 with a total scale of 2: (1 - 10) / 2 - (0 - 10) / 2 = 0.5.
  return node.InverseTransformPoint({1.0f, 0.0f, 0.0f}).x - node.InverseTransformPoint({}).x;
}

// Spawns first and deletes second, so a line that does both with the same id also removes the
// effect it has just made. A failed spawn is logged and leaves the flag up, so the story goes on.
void QvStory_GenericPrefabSpawnManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  isPrefabUpdateFinished = true;
  const auto& p = line->m_PrefabSpawnParam;
  if (line->isPrefabSpawnNeeded()) {
    auto templ = CAssetLoader::GetAsset<engine::ObjectTemplate>(line->PrefabSpawnID);
    engine::GameObject* parent = (p.m_ShouldInfrontOfChar ? inFrontOfCharGroupTransform : behindOfCharGroupTransform).Get();
    // Without the chosen group the effect hangs under this manager itself.
    engine::GameObject* clone = templ ? templ->Instantiate(parent ? parent->transform() : transform()) : nullptr;
    QvStory_GenericPrefab* prefab = clone ? clone->GetComponent<QvStory_GenericPrefab>() : nullptr;
    if (!prefab) {
      engine::Debug::LogError("[Story] the effect \"" + line->PrefabSpawnID + "\" is no spawnable template; nothing is spawned");
      // The template was instantiated before its component could be checked, so the unusable clone
      // has to be removed again.
      if (clone) engine::Object::Destroy(clone);
    } else {
      allSpawnedGOs.emplace_back(clone);
      if (prefab->layerControlledBySystem) {
        const int32_t layer = gameObject()->layer();
        // Walks the whole tree with an explicit stack. A node that is itself inactive keeps its
        // layer, but its children are still visited.
        std::vector<engine::Transform*> stack{clone->transform()};
        while (!stack.empty()) {
          engine::Transform* t = stack.back();
          stack.pop_back();
          if (t->gameObject()->activeSelf()) t->gameObject()->layer(layer);
          for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
      }
      // The name carries the delete id, which is how a later delete line finds the object.
      // Renaming it elsewhere would break that.
      clone->name(clone->name() + "(DeleteID:" + p.m_DeleteID + ")");
      // The local transform is reset before the x scale is measured below, so the measure reflects
      // the parent chain and not the template's own saved rotation or scale.
      clone->transform()->localPosition({});
      clone->transform()->localEulerAngles({});
      clone->transform()->localScale(engine::Vector3::one());
      // m_PosX stays in force if the character manager or the named character is not found.
      // Otherwise the character's world x is converted: at world x 6 under a parent scaled by 2, x
      // becomes 6 * 0.5 = 3.
      float x = p.m_PosX;
      if (p.isPosXUsingCharIDNeeded())
        if (QvStory_CharGOManager* chars = QvStory_CharGOManager::Instance())
          if (QvStory_SingleCharController* c = chars->getSingleCharController(p.m_PosXUsingCharID))
            x = c->transform()->position().x * WorldToLocalXScale(*clone->transform());
      clone->transform()->localPosition({x, p.m_PosY, 0.0f});
      // Applied only after the x conversion; set earlier, m_Scale would enter the measured factor
      // and shift the effect.
      clone->transform()->localScale({p.m_Scale, p.m_Scale, p.m_Scale});
      isPrefabUpdateFinished = false;
      // Two separate timers: one removes the object after its lifetime, the other releases the
      // line after the block time, which may be shorter.
      StartCoroutine(DestroyAfter(engine::Ref<engine::GameObject>(clone), prefab->lifeTime));
      StartCoroutine(FinishAfter(BlockTime(p, *prefab)));
    }
  }
  if (line->isPrefabDeleteNeeded()) {
    // The closing bracket makes the id match as a whole: "(DeleteID:1)" is not found in
    // "(DeleteID:12)". Destroyed entries stay in the list, hence the test of each reference.
    const std::string mark = "(DeleteID:" + line->PrefabDeleteID + ")";
    for (auto& s : allSpawnedGOs)
      if (engine::GameObject* go = s.Get(); go && go->name().find(mark) != std::string::npos) engine::Object::Destroy(go);
    // A delete needs no waiting, and this also ends the wait of a spawn on the same line.
    isPrefabUpdateFinished = true;
  }
}

void QvStory_GenericPrefabSpawnManager::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  for (const auto& line : allConcreteDialogsCache)
    if (line->isPrefabSpawnNeeded()) ids.insert(line->PrefabSpawnID);
}

// ---- speed lines

engine::Vector3 QvStoryOverlayPrefab_SpeedLineLoop::ScaleFor(float aspect) {
  // Below an aspect of 1.7777778 the height grows so that the width holds. At 4:3 s is 2.3 *
  // 1.3333 = 3.067 and x is 1.3333 * 3.067 / 2 = 2.044, the same x as at 16:9, where s is 2.3. On
  // wider screens s stays 2.3 and x grows with the aspect.
  const float s = 2.3f * std::max(1.7777778f / aspect, 1.0f);
  return {aspect * s * 0.5f, s, 1.0f};
}

void QvStoryOverlayPrefab_SpeedLineLoop::Start() {
  // The lower bound of 1 keeps a zero height from causing a division by zero.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
  if (engine::Image* image = spriteRenderer.Get()) image->transform()->localScale(ScaleFor(aspect));
  // Loop indexes the list and takes a remainder by its size, so it must not start with an empty
  // one.
  if (!sprites.empty()) StartCoroutine(Loop());
}

// Never returns by itself. An id that does not load keeps the previous picture up for that step.
engine::IEnumerator QvStoryOverlayPrefab_SpeedLineLoop::Loop() {
  size_t i = 0;
  while (true) {
    if (engine::Image* image = spriteRenderer.Get())
      if (auto sprite = CAssetLoader::GetAsset<engine::SpriteAsset>(sprites[i])) image->sprite(sprite->sprite());
    co_yield engine::WaitForSeconds(waitTimePerImage);
    i = (i + 1) % sprites.size();
  }
}

// ---- music and sound

void QvStory_SoundManager::Awake() {
  CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr;
  if (!audio) return;
  // Both sources get the group, since they trade roles at each switch.
  audio->SetMatchGroup(activeSource.get(), CAudioManager::kMusicGroup);
  audio->SetMatchGroup(stoppedSource.get(), CAudioManager::kMusicGroup);
}

void QvStory_SoundManager::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  // The flag goes down before the switch, which raises it either at once on a failed load or at
  // the end of its fade. Sound effects do not touch it, so a line never waits for one.
  isBGMSwitchFinished = false;
  if (line->isBgmSwitchDefined())
    SwitchToBGM(*line);
  else
    isBGMSwitchFinished = true;
  if (line->isPlaySfxDefined()) PlaySfx(line->m_playSfx);
}

void QvStory_SoundManager::SwitchToBGM(const CB_StoryDialogData& line) {
  // Stays null for a stop command, which the overload below takes as silence. A missing asset is
  // different: it leaves the current music playing.
  std::shared_ptr<const engine::AudioClip> clip;
  if (!line.isBgmSwitchToStop()) {
    auto asset = CAssetLoader::GetAsset<engine::AudioClipAsset>(line.m_bgmSwitchTo);
    if (!asset) {
      engine::Debug::LogError("try to load audio clip using CAssetLoader with ID = " + line.m_bgmSwitchTo + ". but not found, abort.");
      isBGMSwitchFinished = true;
      return;
    }
    clip = asset->clip();
  }
  SwitchToBGM(std::move(clip), line.m_BGMSwitchParam.m_duration, line.m_BGMSwitchParam.m_easeMethod);
}

void QvStory_SoundManager::SwitchToBGM(std::shared_ptr<const engine::AudioClip> clip, float duration, engine::Ease ease) {
  isBGMSwitchFinished = false;
  StartCoroutine(SwitchTask(std::move(clip), duration, ease));
}

// Crossfades by raising the idle source while lowering the active one.
engine::IEnumerator QvStory_SoundManager::SwitchTask(std::shared_ptr<const engine::AudioClip> clip, float duration, engine::Ease ease) {
  // Local copies keep the tweens on the right sources, because the members are swapped before the
  // fades end.
  std::shared_ptr<engine::AudioSource> active = activeSource, other = stoppedSource;
  {
    // The group the music plays through and its hash, so a log shows when a source lost its group.
    const engine::AudioMixerGroup* group = active ? active->outputAudioMixerGroup.get() : nullptr;
    const std::string name = group ? group->name() : std::string();
    const std::string hash = group ? std::to_string(static_cast<int32_t>(std::hash<std::string>{}(name))) : std::string();
    engine::Debug::Log("[QvStory_SoundManager] SwitchToBGM : " + name + ", " + hash + ",");
  }
  // The source faded out by an earlier switch is turned down, not stopped, and keeps its clip.
  // Going back to that clip skips this block, so the music is not started over.
  if (other->clip() != clip) {
    other->Stop();
    other->clip(clip);
    if (clip) other->Play();
  }
  other->volume = 0.0f;
  auto out = engine::TweenManager::To<float>([active] { return active->volume; }, [active](const float& v) { active->volume = v; }, 0.0f,
                                             duration);
  auto in = engine::TweenManager::To<float>([other] { return other->volume; }, [other](const float& v) { other->volume = v; }, 1.0f,
                                            duration);
  out->SetTarget(this).SetEase(ease);
  in->SetTarget(this).SetEase(ease);
  // Swapped before the waits, so a switch requested during the fade treats the rising source as
  // the active one.
  std::swap(activeSource, stoppedSource);
  co_yield qvstory::WaitTween(out);
  // Both tweens start together with the same duration, so the switch takes about one duration and
  // not two.
  co_yield qvstory::WaitTween(in);
  isBGMSwitchFinished = true;
}

void QvStory_SoundManager::PlaySfx(const std::string& id) {
  auto asset = CAssetLoader::GetAsset<engine::AudioClipAsset>(id);
  if (!asset) {
    engine::Debug::LogError("try to load audio clip using CAssetLoader with ID = " + id + ". but not found, abort.");
    return;
  }
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(asset->clip());
}

void QvStory_SoundManager::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  for (const auto& line : allConcreteDialogsCache) {
    // The stop command is not an asset id and must not be collected.
    if (line->isBgmSwitchDefined() && !line->isBgmSwitchToStop()) ids.insert(line->m_bgmSwitchTo);
    if (line->isPlaySfxDefined()) ids.insert(line->m_playSfx);
  }
}
