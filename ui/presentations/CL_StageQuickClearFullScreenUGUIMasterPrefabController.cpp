/*
 * Plays the quick-clear scene in two coroutines handed to the shared announcement steps: one loads
 * the scenery and builds the road while the canvas group is transparent, the other spawns an enemy
 * per item and closes. An enemy's run ends in a hit, which drops the icon stored under the same
 * index. The record, the icon list and the spawn roots carry state from loading to animation, so
 * loading has to run first. The global time scale is written here too, and the normal end,
 * disabling and destruction all put it back to 1.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUIMasterPrefabController.h"

#include <utility>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/QvAnnouncementSteps.h"

CLIENT_REGISTER_COMPONENT(CL_StageQuickClearFullScreenUGUIMasterPrefabController);

using Steps = QvAnnouncementSteps;
using Controller = CL_StageQuickClearFullScreenUGUIMasterPrefabController;

namespace {

// Moves one axis and rereads the other on each write, so an x and a y tween can run on the same
// rect at once, as the flight in Hit and the bounces in EnemyRun do. The weak reference turns late
// updates into no-ops once the target is gone.
std::shared_ptr<engine::Tween> TweenAnchored(engine::RectTransform* rt, bool x, float to, float duration) {
  engine::Ref<engine::RectTransform> weak = rt;
  auto tween = engine::TweenManager::To<float>(
      [weak, x] { return weak ? (x ? weak->anchoredPosition().x : weak->anchoredPosition().y) : 0.0f; },
      [weak, x](const float& v) {
        if (!weak) return;
        const engine::Vector2 at = weak->anchoredPosition();
        weak->anchoredPosition(x ? engine::Vector2{v, at.y} : engine::Vector2{at.x, v});
      },
      to, duration);
  tween->SetTarget(rt);
  return tween;
}

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

// Returns null when the template or the parent is not set, and callers then skip that piece. The
// copy is activated because templates may be parked inactive.
template <class T>
T* Spawn(const engine::Ref<T>& original, const engine::Ref<engine::Transform>& parent) {
  if (!original || !parent) return nullptr;
  T* made = engine::Object::Instantiate(original.Get(), parent.Get());
  if (made) made->gameObject()->SetActive(true);
  return made;
}

void DestroyChildren(engine::Transform* root) {
  if (root == nullptr) return;
  // Counting upwards works only while Destroy leaves the child list unchanged during the loop;
  // immediate removal would skip every second child.
  for (int i = 0; i < root->childCount(); ++i) engine::Object::Destroy(root->GetChild(i)->gameObject());
}

}  // namespace

// The copied members are the ones listed in Fields(), so a new wired field belongs in both places
// or copies come out with it empty.
Controller::CL_StageQuickClearFullScreenUGUIMasterPrefabController(const Controller& other)
    : Cloneable(other),
      allChars(other.allChars),
      canvasGroup(other.canvasGroup),
      sfxOnHitMonster(other.sfxOnHitMonster),
      sfxOnFinish(other.sfxOnFinish),
      abstractBase(other.abstractBase),
      movableChars(other.movableChars),
      corvale(other.corvale),
      hitEffectTemplate(other.hitEffectTemplate),
      VFXSpawnRoot(other.VFXSpawnRoot),
      EnemySpawnRoot(other.EnemySpawnRoot),
      itemSpawnRoot(other.itemSpawnRoot),
      BGObjectSpawnRoot(other.BGObjectSpawnRoot),
      RoadSpawnRoot(other.RoadSpawnRoot),
      enemyTemplates(other.enemyTemplates),
      itemTemplate(other.itemTemplate),
      roadTemplate(other.roadTemplate),
      BGObjectTemplate(other.BGObjectTemplate),
      BGAndRoadMoveGroup(other.BGAndRoadMoveGroup),
      AllCharRoot(other.AllCharRoot),
      InActionRoot(other.InActionRoot),
      FinishUIRoot(other.FinishUIRoot) {}

void Controller::PlayNow(const AllData& data) {
  Steps::PlayNow(
      this, abstractBase.Get(), Steps::Tint255(27, 25, 17, 0.85f),
      [this, data] {
        // The record is captured by value and cached only when this step is called, so a queued
        // play does not overwrite the record of the running one.
        _DataCache = data;
        return InitAndLoadDataAndOnPreFadein();
      },
      [this] { return RealAnimation(); }, OnAllFinished, forwarder_);
}

bool Controller::AnyInputHeld() {
  for (const auto& control : engine::InputSystem::keyboard().allControls())
    if (control->IsPressed()) return true;
  for (const auto& control : engine::InputSystem::mouse().allControls())
    if (control->IsPressed()) return true;
  for (const engine::Touch& touch : engine::InputSystem::touchscreen().touches())
    if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) return true;
  return false;
}

engine::IEnumerator Controller::InitAndLoadDataAndOnPreFadein() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  if (canvasGroup) canvasGroup->alpha(0.0f);
  const AllData data = _DataCache;

  currentStageData = nullptr;
  // The callback shares ownership of this holder, so it can still write after the coroutine's
  // frame is gone. The holder stays null when nothing is delivered, which leads to the error
  // branch below.
  auto loaded = std::make_shared<std::shared_ptr<CL_StageQuickClearFullScreenUGUI_StageData>>();
  CPerSceneCacheQueueHelper<CL_StageQuickClearFullScreenUGUI_StageData> request(
      data.chapterEnviID, [loaded](std::shared_ptr<CL_StageQuickClearFullScreenUGUI_StageData> d) { *loaded = d; });
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  currentStageData = *loaded;

  const size_t m = data.allItemsData.size();
  // Each item lengthens the play by a third of a second, so the strip grows with the count: 0
  // items give 50 pieces, 10 give 70.
  const int32_t n = static_cast<int32_t>(2 * m + 50);
  const CL_StageQuickClearFullScreenUGUI_StageData* stage = currentStageData.get();
  if (stage == nullptr || stage->RoadSpriteList.empty()) {
    // The party still walks and the items still drop, on an empty background.
    engine::Debug::LogError("The quick-clear scenery " + data.chapterEnviID + (stage ? " has no road pictures" : " could not be loaded"));
  } else {
    float x = -3000.0f;
    for (int32_t i = 0; i < n; ++i) {
      CL_StageQuickClearFullScreenUGUI_RoadRenderer* piece = Spawn(roadTemplate, RoadSpawnRoot);
      if (piece == nullptr) break;
      const auto& sprite =
          stage->RoadSpriteList[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(stage->RoadSpriteList.size())))];
      // The advance is added before placing, so with an advance of 400 the first piece stands at
      // -2600 and the second at -2200.
      x += piece->Set(sprite);
      if (engine::RectTransform* rt = RectOf(piece)) rt->anchoredPosition({x, stage->spawnYOffset});
    }
    if (!stage->ObjectSpriteList.empty()) {
      x = -3000.0f;
      for (int32_t i = 0; i < n; ++i) {
        CL_StageQuickClearFullScreenUGUI_BGObjectRenderer* object = Spawn(BGObjectTemplate, BGObjectSpawnRoot);
        if (object == nullptr) break;
        const auto& sprite = stage->ObjectSpriteList[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int32_t>(stage->ObjectSpriteList.size())))];
        const float advance = object->Set(sprite);
        // The integer Range excludes its upper bound, so 200 and 800 give 200 to 799. Equal or
        // reversed bounds fall back to the minimum.
        const int32_t gap = stage->randomGapMax > stage->randomGapMin
                                ? engine::Random::Range(stage->randomGapMin, stage->randomGapMax)
                                : stage->randomGapMin;
        x += advance + static_cast<float>(gap);
        if (engine::RectTransform* rt = RectOf(object)) rt->anchoredPosition({x, 0.0f});
      }
    }
  }

  // The slots exist before the first Load, so a callback that comes at once finds its place.
  // Nothing waits for the icons here.
  allItemsSprite.assign(m, nullptr);
  for (size_t i = 0; i < m; ++i) {
    engine::Ref<Controller> self = this;
    auto loader = std::make_shared<IconLoader>(data.allItemsData[i].itemIconSpriteID,
                                               [self, i](std::shared_ptr<engine::SpriteAsset> asset) {
                                                 // A late icon is dropped if the component is gone or
                                                 // a later, shorter record has no such slot.
                                                 if (self && i < self->allItemsSprite.size())
                                                   self->allItemsSprite[i] = asset ? asset->sprite() : nullptr;
                                               });
    loader->Load();
    tmpList.push_back(std::move(loader));
  }

  if (corvale) corvale->gameObject()->SetActive(data.shouldShowCorvale);
  if (engine::RectTransform* chars = movableChars.Get())
    chars->anchoredPosition({data.shouldShowCorvale ? 0.0f : 200.0f, chars->anchoredPosition().y});

  // From here on the values a previous play left behind are reset, such as the party at x 1000,
  // the action root at alpha 0 and the finish panel at 1.
  if (engine::CanvasGroup* party = AllCharRoot.Get()) {
    if (engine::RectTransform* rt = RectOf(party)) rt->anchoredPosition({-1000.0f, 0.0f});
    party->alpha(0.0f);
  }
  if (InActionRoot) InActionRoot->alpha(1.0f);
  if (FinishUIRoot) FinishUIRoot->alpha(0.0f);
  if (BGAndRoadMoveGroup) BGAndRoadMoveGroup->anchoredPosition({0.0f, 0.0f});

  if (ui) ui->DismissLoadingBox(box);
}

engine::IEnumerator Controller::TimeControl() {
  while (allowTimeControl) {
    engine::Time::timeScale(AnyInputHeld() ? kTimeScaleHeld : 1.0f);
    timeScaleTouched_ = true;
    co_yield nullptr;
  }
}

// Ends the TimeControl loop at its next check. The scale is restored only if that loop has written
// it, so disabling an idle presentation does not overwrite a scale set elsewhere.
void Controller::EndTimeControl(bool restore) {
  allowTimeControl = false;
  if (restore && timeScaleTouched_) {
    engine::Time::timeScale(1.0f);
    timeScaleTouched_ = false;
  }
}

engine::IEnumerator Controller::RealAnimation() {
  // Set before the coroutine starts, because TimeControl would otherwise leave its loop at the
  // first check.
  allowTimeControl = true;
  StartCoroutine(TimeControl());
  for (const auto& animator : allChars)
    if (animator && animator->gameObject()->activeSelf()) animator->StartAnim();

  if (engine::CanvasGroup* party = AllCharRoot.Get()) {
    if (engine::RectTransform* rt = RectOf(party)) TweenAnchored(rt, true, 0.0f, 1.0f);
    engine::DOFade(party, 1.0f, 1.0f);
  }
  if (engine::RectTransform* group = BGAndRoadMoveGroup.Get()) {
    // 100000 units in 58.82353 s is a steady 1700 units per second. The endless loop does not
    // complete by itself, so the tween is kept for CleanUp to kill.
    scrollTween_ = TweenAnchored(group, true, -100000.0f, 58.82353f);
    scrollTween_->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
  }
  if (canvasGroup) engine::DOFade(canvasGroup.Get(), 1.0f, 0.5f);

  const size_t m = _DataCache.allItemsData.size();
  for (size_t i = 0; i < m; ++i) {
    // Without templates no enemy runs and no item drops, since Hit is reached through EnemyRun,
    // but the waits keep their length.
    if (!enemyTemplates.empty()) {
      const auto& original =
          enemyTemplates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(enemyTemplates.size())))];
      if (engine::RectTransform* enemy = Spawn(original, EnemySpawnRoot)) {
        enemy->anchoredPosition({4000.0f, 0.0f});
        StartCoroutine(EnemyRun(enemy, i));
      }
    }
    co_yield engine::WaitForSeconds(0.33333f);
  }
  // The last enemy started a third of a second earlier and runs for 1 s, so its hit lands before
  // the party leaves.
  co_yield engine::WaitForSeconds(1.0f);

  if (engine::CanvasGroup* party = AllCharRoot.Get()) {
    if (engine::RectTransform* rt = RectOf(party)) TweenAnchored(rt, true, 1000.0f, 1.5f)->SetEase(engine::Ease::InCubic);
    engine::DOFade(party, 0.0f, 0.7f)->SetDelay(0.5f).SetEase(engine::Ease::InCubic);
  }
  if (InActionRoot) engine::DOFade(InActionRoot.Get(), 0.0f, 0.5f);
  Steps::PlaySfx(sfxOnFinish);
  co_yield engine::WaitForSeconds(0.5f);

  EndTimeControl(false);  // the time scale keeps its last value until the close
  if (FinishUIRoot) engine::DOFade(FinishUIRoot.Get(), 1.0f, 0.2f);
  co_yield engine::WaitForSeconds(1.2f);

  // A held key's factor may have lasted through the wait above, so it is cleared before the
  // hand-over and the fade. Resetting the flag keeps a later OnDisable from writing the scale
  // again.
  engine::Time::timeScale(1.0f);
  timeScaleTouched_ = false;
  Steps::HandOverAndFadeout(this, abstractBase.Get(), OnAllFinished, forwarder_);
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    auto fade = engine::DOFade(group, 0.0f, 0.5f);
    while (fade->IsActive() && !fade->IsComplete()) co_yield nullptr;
  }
  // Waits for the fade to end, so the road is not removed while it can still be seen.
  CleanUp();
}

// Holds a reference instead of a raw pointer because the enemy can be destroyed while the
// coroutine is suspended, hence the check after each wait.
engine::IEnumerator Controller::EnemyRun(engine::Ref<engine::RectTransform> enemy, size_t item) {
  if (!enemy) co_return;
  auto run = TweenAnchored(enemy.Get(), true, 800.0f, 1.0f);
  run->SetEase(engine::Ease::Linear);
  while (enemy && run->IsActive() && !run->IsComplete()) co_yield nullptr;
  if (!enemy) co_return;
  Hit(enemy.Get(), item);
  struct Bounce {
    float to, duration;
    engine::Ease ease;
  };
  // Three hops of falling height, slowing on the way up and speeding up on the way down, 1.35 s in
  // all. Hit's sideways tween covers 1900 units per second from x 800, so the enemy is destroyed
  // near -1765, before that tween's end.
  const Bounce bounces[] = {{400.0f, 0.3f, engine::Ease::OutQuad},   {0.0f, 0.3f, engine::Ease::InQuad},
                            {300.0f, 0.225f, engine::Ease::OutQuad}, {0.0f, 0.225f, engine::Ease::InQuad},
                            {100.0f, 0.15f, engine::Ease::OutQuad},  {0.0f, 0.15f, engine::Ease::InQuad}};
  for (const Bounce& b : bounces) {
    if (!enemy) co_return;
    auto up = TweenAnchored(enemy.Get(), false, b.to, b.duration);
    up->SetEase(b.ease);
    while (enemy && up->IsActive() && !up->IsComplete()) co_yield nullptr;
  }
  if (enemy) engine::Object::Destroy(enemy->gameObject());
}

void Controller::Hit(engine::RectTransform* enemy, size_t item) {
  TweenAnchored(enemy, true, -3000.0f, 2.0f)->SetEase(engine::Ease::Linear);
  const engine::Vector3 angles = enemy->localEulerAngles();
  engine::DOLocalRotate(enemy, {angles.x, angles.y, angles.z + 720.0f}, 1.0f);
  Spawn(hitEffectTemplate, VFXSpawnRoot);
  Steps::PlaySfx(sfxOnHitMonster);
  if (CL_StageQuickClearFullScreenUGUI_ItemAnimator* drop = Spawn(itemTemplate, itemSpawnRoot)) {
    // An index beyond either list gives an ordinary drop or a null picture instead of a read past
    // the end.
    const bool important = item < _DataCache.allItemsData.size() && _DataCache.allItemsData[item].isImportantItem;
    drop->PlayNow(item < allItemsSprite.size() ? allItemsSprite[item] : nullptr, important);
  }
}

// Leaves enemies alone, as EnemyRun destroys them itself. A second call finds no scroll tween left
// to kill.
void Controller::CleanUp() {
  for (const auto& animator : allChars)
    if (animator) animator->StopAnim();
  DestroyChildren(RoadSpawnRoot.Get());
  DestroyChildren(BGObjectSpawnRoot.Get());
  if (scrollTween_) scrollTween_->Kill(false);
  scrollTween_ = nullptr;
}

void Controller::OnDisable() {
  // Whatever ends the play, the game runs at normal speed afterwards.
  EndTimeControl(true);
  // Covers a play cut short before RealAnimation reaches its own CleanUp.
  if (abstractBase && abstractBase->IsRunning()) CleanUp();
}

void Controller::OnDestroy() {
  // Has no effect when OnDisable has already restored the scale, because the flag is cleared
  // there.
  EndTimeControl(true);
  for (auto& loader : tmpList)
    if (loader) loader->Unload();
  tmpList.clear();
}
