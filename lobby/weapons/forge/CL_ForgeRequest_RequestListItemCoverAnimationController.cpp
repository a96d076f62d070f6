/*
 * Covers a forge slot while its new request starts, in two stages: waiting for the material icons,
 * then running one timed sequence. Setup stores the request and the completion and has to come
 * before PlayBeginForgeAnimation, which clears the last run and starts a loader per material.
 * Update polls those loaders and hands over to PlayAnimation, whose sequence calls DropIcon, Flare
 * and Smoke at their times. waited_ links the stages: zero or more while icons are awaited,
 * negative otherwise. Sequence steps reach the controller through a Ref and do nothing once it is
 * gone.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemCoverAnimationController.h"

#include "assets/CAssetResolver.h"
#include "assets/loading/CLoadHelper.h"
#include "core/app/CGlobalManager.h"
#include "services/audio/CAudioManager.h"
#include "data/CDatabase.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_RequestListItemCoverAnimationController);

using CoverController = CL_ForgeRequest_RequestListItemCoverAnimationController;

// Divides the 178 wide span into n + 1 gaps, so no icon lies on either end. With n = 3 a gap is
// 44.5 and the icons rest at -198.5, -154 and -109.5; a single icon lands in the middle, at -154.
float CoverController::IconRestX(int32_t i, int32_t n) {
  return 178.0f / static_cast<float>(n + 1) * static_cast<float>(i + 1) - 243.0f;
}

void CoverController::OnEnable() {
  if (preloaded_ || sfx.empty()) return;
  preloaded_ = true;
  StartCoroutine(CAssetResolver::Preload({sfx.id}, "the forge's cover"));
}

void CoverController::Setup(std::shared_ptr<CPlayerInfo::CForge::ForgeRequest> request, std::function<void()> onCompleted) {
  _forgeRequest = std::move(request);
  _onCompletedAnimation = std::move(onCompleted);
}

void CoverController::Emit(const engine::Ref<engine::GameObject>& ps, bool on) {
  if (engine::GameObject* g = ps.Get()) g->SetActive(on);
}

// Puts every part the next run reads or fades back to its start. It has to run before
// PlayAnimation, which takes the slide's start from graphicRoot: from x = 0 the cover ends at 700,
// but without the reset a second run would start from where the first one ended.
void CoverController::ResetAll() {
  if (sequence_) sequence_->Kill();
  sequence_.reset();
  if (engine::RectTransform* root = graphicRoot.Get()) root->anchoredPosition(engine::Vector2(0, 0));
  Emit(smokePS, false);
  Emit(emberPS, false);
  Emit(smallEmberPS, false);
  if (engine::Image* fire = fireInDarkness.Get()) fire->color(engine::Color{0, 0, 0, 1});
  auto* presetRect = itemPreset ? dynamic_cast<engine::RectTransform*>(itemPreset->transform()) : nullptr;
  const engine::Vector2 start = presetRect ? presetRect->anchoredPosition() : engine::Vector2(0, 0);
  for (const auto& ref : allMovableItemImages)
    if (engine::Image* icon = ref.Get()) {
      // Colour tweens are targeted at the image, the drop and the shake at its transform, so both
      // are killed; a survivor would go on changing the icon after the values set below.
      engine::TweenManager::Kill(icon);
      engine::TweenManager::Kill(icon->transform());
      icon->color(engine::Color{1, 1, 1, 1});
      if (auto* rt = dynamic_cast<engine::RectTransform*>(icon->transform())) rt->anchoredPosition(start);
      icon->enabled(false);
    }
}

void CoverController::PlayBeginForgeAnimation() {
  // The preset is the icons' model and start, never shown itself.
  if (engine::Image* preset = itemPreset.Get()) preset->enabled(false);
  ResetAll();
  allMaterials.clear();
  // Marks a new run: a sprite that arrives for an earlier one carries the old number and is
  // dropped by the loader's callback instead of joining the new icons.
  ++generation_;
  auto recipe = _forgeRequest && CDatabase::Recipe().IsLoaded() ? CDatabase::Recipe().GetData(_forgeRequest->RecipeId) : nullptr;
  std::vector<std::string> icons;
  if (recipe)
    for (const auto& m : recipe->m_material)
      if (auto item = CDatabase::Item().IsLoaded() ? CDatabase::Item().GetData(m.Item.str()) : nullptr) icons.push_back(item->m_iconId());
  awaited_ = icons.size();
  reported_ = 0;
  // Zero starts the wait, and from here Update counts the time and polls the loaders.
  waited_ = 0.0f;
  engine::Ref<CoverController> self(this);
  const uint64_t generation = generation_;
  for (const auto& icon : icons) {
    auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(icon, [self, generation](std::shared_ptr<engine::SpriteAsset> sprite) {
      CoverController* c = self.Get();
      if (!c || c->generation_ != generation || !sprite || !sprite->sprite()) return;
      // Sprites are added as they arrive, so the drop order can differ from the recipe's order.
      c->allMaterials.push_back(sprite->sprite());
    });
    // Loaders of earlier runs stay in the list until OnDestroy unloads them, which is why Update
    // looks at its tail.
    tmpList.push_back(loader);
    loader->Load();
  }
  // A recipe without materials has nothing to wait for.
  if (icons.empty()) {
    // Also reached without a request, a loaded table or a known item. The wait has to be ended
    // here, as Update would find 0 of 0 loaders finished and play the cover a second time.
    waited_ = -1.0f;
    PlayAnimation();
  }
}

void CoverController::Update() {
  if (waited_ < 0.0f) return;
  waited_ += engine::Time::deltaTime();
  size_t finished = 0;
  // Checks the last awaited_ loaders, those of the current run: with 5 in the list and 3 awaited
  // it starts at index 2. The min keeps the unsigned subtraction from wrapping below zero.
  for (size_t i = tmpList.size() - std::min(tmpList.size(), awaited_); i < tmpList.size(); ++i)
    if (tmpList[i] && tmpList[i]->IsFinish()) ++finished;
  // A loader that finished without a sprite counts as well, so a failed icon does not hold the
  // cover back; there are then fewer icons than awaited_.
  if (finished < awaited_ && waited_ < kIconWaitSeconds) return;
  waited_ = -1.0f;
  PlayAnimation();
}

void CoverController::PlayAnimation() {
  engine::Image* preset = itemPreset.Get();
  // Images are reused between runs and only the shortfall is copied: 3 images and 4 sprites make
  // one copy. Surplus images stay disabled after ResetAll.
  while (preset && allMovableItemImages.size() < allMaterials.size()) {
    engine::GameObject* copy = engine::Object::Instantiate(preset->gameObject(), preset->transform()->parent());
    allMovableItemImages.emplace_back(copy->GetComponent<engine::Image>());
  }
  auto seq = engine::TweenManager::CreateSequence();
  seq->SetTarget(this);
  seq->AppendInterval(0.5f);
  engine::Ref<CoverController> self(this);
  // The count is fixed here, so a sprite arriving after the wait ran out gets no drop. Icon i
  // falls at 0.5 + i/14 s; with three icons the flare follows at about 1.46 s.
  const size_t n = allMaterials.size();
  for (size_t i = 0; i < n; ++i) {
    seq->AppendCallback([self, i, n] {
      if (CoverController* c = self.Get()) c->DropIcon(i, n);
    });
    seq->AppendInterval(1.0f / 14.0f);
  }
  seq->AppendInterval(0.75f);
  seq->AppendCallback([self] {
    if (CoverController* c = self.Get()) c->Flare();
  });
  seq->AppendInterval(1.0f);
  seq->AppendCallback([self] {
    if (CoverController* c = self.Get()) c->Smoke();
  });
  seq->AppendInterval(1.0f);
  // A sound still loading when it is due is not heard.
  seq->AppendCallback([self] {
    CoverController* c = self.Get();
    if (!c || c->sfx.empty()) return;
    if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
      audio->PlaySFX(CAssetResolver::Get(c->sfx));
  });
  for (int turn = 0; turn < 2; ++turn) {
    seq->AppendCallback([self] {
      CoverController* c = self.Get();
      if (!c) return;
      for (engine::Transform* t : {c->Wheel.Get(), c->WheelShadow.Get()})
        if (t) {
          // The angle is read as each turn begins and kept, so the tween runs from a fixed start:
          // 30 goes to -330, the same pose one full turn on. The turn lasts as long as the
          // interval after it, so the second begins where the first ends.
          const float z = t->localEulerAngles().z;
          engine::TweenManager::To<float>(
              [t, z] { return z; }, [t](const float& v) { t->localEulerAngles(engine::Vector3(0, 0, v)); }, z - 360.0f, 0.5f)
              ->SetTarget(t);
        }
    });
    seq->AppendInterval(0.5f);
  }
  seq->AppendCallback([self] {
    CoverController* c = self.Get();
    if (!c) return;
    // The shake is a tween of its own and the callback takes no time, so it runs during the
    // one-second slide appended next, on a different transform.
    if (engine::RectTransform* shake = c->shackRoot.Get())
      engine::DOShakePosition(shake, 1.0f, engine::Vector3(5, 5, 0), 20, true)->SetTarget(shake);
    Emit(c->smokePS, false);
    Emit(c->smallEmberPS, false);
  });
  if (engine::RectTransform* root = graphicRoot.Get()) {
    const float from = root->anchoredPosition().x;
    seq->Append(engine::TweenManager::To<float>(
        [root] { return root->anchoredPosition().x; },
        [root](const float& x) { root->anchoredPosition(engine::Vector2(x, root->anchoredPosition().y)); }, from + 700.0f, 1.0f));
  } else {
    // Keeps the total length, and so the moment of completion, the same without a root to slide.
    seq->AppendInterval(1.0f);
  }
  seq->AppendInterval(2.0f);
  seq->OnComplete([self] {
    CoverController* c = self.Get();
    if (!c) return;
    // Cleared before the completion runs, so Playing() is already false inside it. The function is
    // called through a copy, which lets it call Setup without destroying itself while running.
    c->sequence_.reset();
    if (auto done = c->_onCompletedAnimation) done();
  });
  sequence_ = seq;
}

bool CoverController::Playing() const { return waited_ >= 0.0f || (sequence_ && sequence_->IsActive()); }

// Moves x in two legs, to -250 in 0.125 s and on to the resting place in 0.25 s, while y bounces
// from 33 down to 0 over the same 0.375 s. Each setter writes back the other coordinate as it
// stands, so the two movements can overlap.
void CoverController::DropIcon(size_t i, size_t n) {
  if (i >= allMovableItemImages.size() || i >= allMaterials.size()) return;
  engine::Image* icon = allMovableItemImages[i].Get();
  auto* rt = icon ? dynamic_cast<engine::RectTransform*>(icon->transform()) : nullptr;
  if (!rt) return;
  icon->sprite(allMaterials[i]);
  icon->enabled(true);
  const float rest = IconRestX(static_cast<int32_t>(i), static_cast<int32_t>(n));
  auto x = [rt] { return rt->anchoredPosition().x; };
  auto setX = [rt](const float& v) { rt->anchoredPosition(engine::Vector2(v, rt->anchoredPosition().y)); };
  auto first = engine::TweenManager::To<float>(x, setX, -250.0f, 0.125f);
  first->SetEase(engine::Ease::Linear).SetTarget(rt);
  first->OnComplete([rt, x, setX, rest] { engine::TweenManager::To<float>(x, setX, rest, 0.25f)->SetTarget(rt); });
  rt->anchoredPosition(engine::Vector2(rt->anchoredPosition().x, 33.0f));
  engine::TweenManager::To<float>([rt] { return rt->anchoredPosition().y; },
                                  [rt](const float& y) { rt->anchoredPosition(engine::Vector2(rt->anchoredPosition().x, y)); },
                                  0.0f, 0.375f)
      ->SetEase(engine::Ease::OutBounce)
      .SetTarget(rt);
}

void CoverController::Flare() {
  if (engine::Image* fire = fireInDarkness.Get()) {
    engine::DOColor(fire, engine::Color{1, 0.6f, 0, 1}, 1.0f)->SetTarget(fire);
    engine::DOShakePosition(fire->transform(), 1.0f, engine::Vector3(12.5f, 12.5f, 0), 4, true)->SetTarget(fire->transform());
  }
  Emit(emberPS, true);
  Emit(smallEmberPS, true);
  for (const auto& ref : allMovableItemImages)
    if (engine::Image* icon = ref.Get()) {
      engine::DOColor(icon, engine::Color{0.75f, 0.6f, 0, 0.75f}, 1.0f)->SetDelay(0.75f).SetTarget(icon);
      // Six seconds is the time left in the sequence after the flare (1 + 1 + 1 + 1 + 2), so the
      // icons tremble until the completion.
      engine::DOShakePosition(icon->transform(), 6.0f, engine::Vector3(10, 10, 0), 100, false)->SetTarget(icon->transform());
    }
}

// Comes one second after Flare, as the fire's first colour tween ends, and carries the fire on to
// a deeper orange. The small embers keep going until the cover slides away.
void CoverController::Smoke() {
  Emit(smokePS, true);
  Emit(emberPS, false);
  if (engine::Image* fire = fireInDarkness.Get()) engine::DOColor(fire, engine::Color{1, 0.3f, 0, 1}, 1.4f)->SetTarget(fire);
  for (const auto& ref : allMovableItemImages)
    if (engine::Image* icon = ref.Get())
      engine::DOColor(icon, engine::Color{0.75f, 0.225f, 0, 0.75f}, 1.0f)->SetDelay(0.5f).SetTarget(icon);
}

void CoverController::OnDestroy() {
  if (sequence_) sequence_->Kill();
  sequence_.reset();
  // Releases the icons of every run, as the list is not emptied between runs.
  for (auto& loader : tmpList)
    if (loader) loader->Unload();
  tmpList.clear();
}
