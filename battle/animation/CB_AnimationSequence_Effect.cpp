/*
 * Shows an effect object when a sequence runs and takes it away again after a life time. Run hands
 * over to a coroutine that tests a condition, may wait, enables an authored object or instantiates
 * a template, calls the OnRun listeners and then plays DestroySelfMethod. The variants change
 * single stages of that path by overriding the condition, the extra wait or the end. The
 * sequence's object can be destroyed while a coroutine is suspended, so the coroutines hold the
 * step through engine::Ref and test it again after waits and callbacks. The base class also hooks
 * preloading to the sequence, and a relay passes the running sequence on to the object that was
 * shown.
 */
#include "battle/animation/CB_AnimationSequence_Effect.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "battle/views/CB_UnitView.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"

namespace {
void ResetTransform(engine::Transform* t) {
  if (!t) return;
  t->localPosition(engine::Vector3());
  t->localRotation(engine::Quaternion::identity());
  t->localScale(engine::Vector3::one());
}
// Switches on the object and all its descendants, including those authored inactive, parents
// before children.
void ActivateTree(engine::Transform* t) {
  if (!t) return;
  if (t->gameObject()) t->gameObject()->SetActive(true);
  for (int i = 0; i < t->childCount(); ++i) ActivateTree(t->GetChild(i));
}
}  // namespace

// ---- base ----

void CB_AnimationSequence_EffectBase::OnEnable() {
  CB_AnimationSequence_Step::OnEnable();
  CB_AnimationSequence* s = m_seqence.Get();
  if (!s) return;
  // The sequence keeps these callbacks and may still call them after the step is gone, so they
  // hold a Ref and do nothing once it is empty. A step without a sequence registers nothing.
  engine::Ref<CB_AnimationSequence_EffectBase> self(this);
  s->m_preloadEvent.push_back([self] {
    if (self) self->PreloadAllAssetsToMemory();
  });
  s->m_preloadCleanUpEvent.push_back([self] {
    if (self) self->CleanUpEverythingSpawnedInPreloadPhase();
  });
}

void CB_AnimationSequence_EffectBase::ShowEverything(engine::GameObject* root) {
  if (!root) return;
  ActivateTree(root->transform());
  // Active objects can still have a disabled renderer, so renderers are switched on separately.
  // The argument true includes inactive ones in the search.
  for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) r->enabled(true);
}

// ---- effect ----

void CB_AnimationSequence_Effect::OnEnable() {
  CB_AnimationSequence_EffectBase::OnEnable();
  // An effect object authored active stays hidden until the step runs.
  if (effectShowMethod == EffectShowMethod::EnableGO && m_effectGameObject) m_effectGameObject->SetActive(false);
}

// The coroutine is a static function that takes the step and the driver by value, so both are kept
// in its frame. A member coroutine would hold a bare this, and the driver reference might not
// outlive the first suspension.
engine::IEnumerator CB_AnimationSequence_Effect::Run(const CB_DriverPtr& driver) {
  return RunImpl(engine::Ref<CB_AnimationSequence_Effect>(this), driver);
}

engine::IEnumerator CB_AnimationSequence_Effect::RunImpl(engine::Ref<CB_AnimationSequence_Effect> self,
                                                         CB_DriverPtr driver) {
  // The condition and the extra wait take no parameters, so the overrides read the driver from
  // this field. It must be set before either of them is called.
  self->driver_ = driver;
  if (self->shouldResetThisAseqTransform) ResetTransform(self->transform());
  if (!self->EnableConditionTest()) {
    // A refused effect still plays its end with an empty Ref. With a positive life time the
    // sequence's object is thus removed as usual, although nothing was shown.
    engine::IEnumerator wait = self->DestroySelfMethod(engine::Ref<engine::GameObject>());
    while (wait.MoveNext()) co_yield wait.Current();
    co_return;
  }
  if (self->ShouldDoExtraWaitCoroutineUntilSpawn()) {
    engine::IEnumerator wait = CB_Coroutine::StartSeamlessCoroutine(self->ExtraWaitCoroutineUntilSpawn());
    while (wait.MoveNext()) co_yield wait.Current();
    if (!self) co_return;
  }
  // Stays empty when there is no object or template to show. The listeners are called all the same
  // and get null.
  engine::Ref<engine::GameObject> shown;
  if (self->effectShowMethod == EffectShowMethod::EnableGO) {
    if (self->m_effectGameObject) {
      self->m_effectGameObject->SetActive(true);
      shown = self->m_effectGameObject;
    }
  } else if (!self->m_effectTemplate.empty()) {
    auto tpl = CB_AnimationSequenceUtility::FindTemplate(self->m_effectTemplate.id);
    engine::Transform* over = self->effectGOInstantiateLocalTransformOverride.Get();
    if (tpl && self->shouldUseSequenceObjectAsParent) {
      if (engine::GameObject* copy = tpl->Instantiate(self->transform())) {
        engine::Transform* t = copy->transform();
        // A child copy takes its local placement from the override, or the neutral one without it.
        // The template's own root position, rotation and scale are replaced.
        t->localPosition(over ? over->localPosition() : engine::Vector3());
        t->localRotation(over ? over->localRotation() : engine::Quaternion::identity());
        t->localScale(over ? over->localScale() : engine::Vector3::one());
        shown = engine::Ref<engine::GameObject>(copy);
      }
    } else if (tpl) {
      if (engine::GameObject* copy = tpl->Instantiate()) {
        engine::Transform* t = copy->transform();
        // A free copy starts at the step's world position and keeps the template's scale, unlike
        // the child copy above.
        t->position(self->transform()->position());
        // The direction's world components are taken as Euler angles, as authored effects expect.
        auto node = driver ? driver->ActionNode() : nullptr;
        t->rotation(engine::Quaternion::Euler(node ? node->m_direction.ToVector3() : engine::Vector3()));
        if (over) {
          // The override's local values are used as offsets here: its position is added along the
          // world axes, not turned by the direction, its rotation follows the direction's, and the
          // scales multiply per axis. A template scale of (2, 2, 2) with an override of (1, 0.5,
          // 1) gives (2, 1, 2).
          t->position(t->position() + over->localPosition());
          t->rotation(t->rotation() * over->localRotation());
          const engine::Vector3 a = t->localScale(), b = over->localScale();
          t->localScale(engine::Vector3(a.x * b.x, a.y * b.y, a.z * b.z));
        }
        shown = engine::Ref<engine::GameObject>(copy);
      }
    }
  }
  // Listeners may register others or destroy the step, so the loop runs over a copy of the list.
  // The sequence pointer is also read beforehand, and the step is tested again after the loop.
  const auto onRun = self->OnRun;
  CB_AnimationSequence* sequence = self->m_seqence.Get();
  for (const auto& action : onRun)
    if (action) action(sequence, shown.Get());
  if (!self) co_return;
  engine::IEnumerator wait = self->DestroySelfMethod(shown);
  while (wait.MoveNext()) co_yield wait.Current();
}

engine::IEnumerator CB_AnimationSequence_Effect::DestroySelfMethod(engine::Ref<engine::GameObject> spawned) {
  return LifeTime(engine::Ref<CB_AnimationSequence_Effect>(this), std::move(spawned));
}

// Waits for the life time, then destroys the sequence's object and, where needed, the shown one. A
// life time of 0 or less ends at once and destroys nothing, so the effect stays.
engine::IEnumerator CB_AnimationSequence_Effect::LifeTime(engine::Ref<CB_AnimationSequence_Effect> self,
                                                          engine::Ref<engine::GameObject> spawned) {
  const float lifeTime = self->m_LifeTime;
  if (lifeTime <= 0.0f) co_return;
  float elapsed = 0.0f;
  while (elapsed < lifeTime) {
    if (!self || !self->gameObject()) co_return;
    // Time counts only while the step's object is active in the hierarchy, so a deactivated effect
    // does not age. With a life time of 0.5 and frames of 0.2 s, elapsed goes 0.2, 0.4, 0.6, and
    // the removal comes when the coroutine resumes after the third yield.
    if (self->gameObject()->activeInHierarchy()) elapsed += engine::Time::deltaTime();
    co_yield nullptr;
  }
  if (!self) co_return;
  // With the parent flag on, the copy was made below the step's transform and is not destroyed on
  // its own. With the flag off, nothing ties the shown object to the step, so it is destroyed
  // here.
  if (!self->shouldUseSequenceObjectAsParent && spawned) engine::Object::Destroy(spawned.Get());
  if (CB_AnimationSequence* s = self->m_seqence.Get())
    if (s->gameObject()) engine::Object::Destroy(s->gameObject());
}

void CB_AnimationSequence_Effect::PreloadAllAssetsToMemory() {
  engine::GameObject* root = nullptr;
  if (effectShowMethod == EffectShowMethod::InstaniateGO) {
    auto tpl = m_effectTemplate.empty() ? nullptr : CB_AnimationSequenceUtility::FindTemplate(m_effectTemplate.id);
    if (!tpl) return;
    root = tpl->Instantiate();
    if (!root) return;
    root->transform()->position(engine::Vector3());
    root->transform()->rotation(engine::Quaternion::identity());
    // Kept so that the clean-up can find the copy again. An authored object is not recorded,
    // because the preload did not create it.
    preloadGORoot = engine::Ref<engine::GameObject>(root);
  } else {
    root = m_effectGameObject.Get();
  }
  ShowEverything(root);
}

void CB_AnimationSequence_Effect::CleanUpEverythingSpawnedInPreloadPhase() {
  if (effectShowMethod == EffectShowMethod::InstaniateGO && preloadGORoot) engine::Object::Destroy(preloadGORoot.Get());
}

// ---- variants ----

bool CB_AnimationSequence_Effect_ChanceEnable::EnableConditionTest() {
  // The draw lies between 0 and 1, so a chance of 1 passes every time and a chance of 0.25 passes
  // draws up to 0.25.
  return engine::Random::Range(0.0f, 1.0f) <= enableChance;
}

// Looks at the unit before the action. A unit without a view counts as inactive: it passes
// SpawnIfUnitViewInactive and fails SpawnIfUnitViewActive.
bool CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive::EnableConditionTest() {
  if (spawnCondition == SpawnCondition::SpawnAnyway) return true;
  CB_UnitView* view = ViewOfUnit(driver_ ? driver_->UnitBefore() : nullptr);
  if (!view) return spawnCondition == SpawnCondition::SpawnIfUnitViewInactive;
  const bool active = view->isActiveAndEnabled();
  return spawnCondition == SpawnCondition::SpawnIfUnitViewActive ? active : !active;
}

engine::IEnumerator CB_AnimationSequence_Effect_WaitUntilUnitViewInactive::ExtraWaitCoroutineUntilSpawn() {
  engine::Ref<CB_UnitView> view(ViewOfUnit(driver_ ? driver_->UnitBefore() : nullptr));
  // The lambda captures nothing and gets the view as a parameter, since parameters are copied into
  // the coroutine's frame. Captures would live in the temporary closure, which is gone before the
  // coroutine finishes.
  return [](engine::Ref<CB_UnitView> v) -> engine::IEnumerator {
    const float begin = engine::Time::timeSinceLevelLoad();
    // Ends when the view is destroyed or its object is switched off, and at once when the unit has
    // no view. kMaxWait bounds the wait, so a view that stays active delays the effect but does
    // not suppress it.
    while (v && v->gameObject() && v->gameObject()->activeSelf()) {
      if (engine::Time::timeSinceLevelLoad() - begin >= kMaxWait) {
        engine::Debug::LogWarning("An effect waited too long for its unit view to go; it shows now");
        break;
      }
      co_yield nullptr;
    }
  }(view);
}

// Finds the attach and the detach sequence among the two on this object, in either order, and
// overwrites both fields with them. A custom phase is accepted as the attach side. If the count or
// the phases do not fit, it logs an error and leaves the fields as they were.
void Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach::ValidatePair() {
  if (!ShouldValidate || !gameObject()) return;
  auto all = gameObject()->GetComponents<CB_AnimationSequence>();
  const std::string name = gameObject()->name();
  if (all.size() != 2) {
    engine::Debug::LogError("don't have 2 CB_AnimationSequence as expected - " + name);
    return;
  }
  auto attach = [](const CB_AnimationSequence* s) {
    return s->GetTimePhase() == CB_AnimationSequence::TimePhase::ON_BUFF_ATTACH || s->IsCustomTimePhase();
  };
  auto detach = [](const CB_AnimationSequence* s) {
    return s->GetTimePhase() == CB_AnimationSequence::TimePhase::ON_BUFF_DETACH;
  };
  if ((attach(all[0]) && detach(all[1])) || (attach(all[1]) && detach(all[0]))) {
    const bool firstAttach = attach(all[0]) && detach(all[1]);
    m_seqence = engine::Ref<CB_AnimationSequence>(firstAttach ? all[0] : all[1]);
    OnBuffDetachSeq = engine::Ref<CB_AnimationSequence>(firstAttach ? all[1] : all[0]);
  } else {
    engine::Debug::LogError("don't have 2 correct time phase CB_AnimationSequence as expected - " + name);
  }
}

void Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach::OnEnable() {
  // Has to come before the base OnEnable, which registers the preload callbacks on m_seqence: the
  // pairing may still change that field.
  ValidatePair();
  CB_AnimationSequence_Effect::OnEnable();
  if (!OnBuffDetachSeq) {
    engine::Debug::LogWarning("No OnBuffDetachSeq event, will not destroy self forever. - " +
                              (gameObject() ? gameObject()->name() : std::string()));
    return;
  }
  engine::Ref<engine::GameObject> own(gameObject());
  // The callback holds the object and not the step, and does its work at once. It returns null
  // because there is no coroutine to play.
  OnBuffDetachSeq->m_runEvent.push_back([own](const CB_DriverPtr&) -> engine::IEnumerator {
    if (own) engine::Object::Destroy(own.Get());
    return nullptr;
  });
}

// Replaces the timed end with a single frame that destroys nothing. m_LifeTime therefore has no
// effect here, and the removal is left to the detach callback.
engine::IEnumerator Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach::DestroySelfMethod(engine::Ref<engine::GameObject>) {
  return []() -> engine::IEnumerator { co_yield nullptr; }();
}

// ---- relay ----

void CB_AnimationSequenceReceiver::ReceiverSequence(CB_AnimationSequence* sequence) {
  // Iterates over a copy, so a listener may change the list while it is being called.
  const auto actions = OnAnimSeqReady;
  for (const auto& a : actions)
    if (a) a(sequence);
}

void CB_AnimationSequence_SendSequenceToSpawnedGO::OnEnable() {
  // An authored link to the effect wins. Without one, the effect on the same object is used, and
  // if there is none the relay stays idle.
  if (!animSeqEffect)
    if (auto* e = GetComponent<CB_AnimationSequence_Effect>()) animSeqEffect = engine::Ref<CB_AnimationSequence_Effect>(e);
  if (!animSeqEffect) return;
  engine::Ref<CB_AnimationSequence_SendSequenceToSpawnedGO> self(this);
  animSeqEffect->AddOnRun([self](CB_AnimationSequence* sequence, engine::GameObject* shown) {
    // Null means that the effect had nothing to show, which is not reported. A shown object is
    // expected to have the receiver on its root, as children are not searched.
    if (!shown) return;
    if (auto* receiver = shown->GetComponent<CB_AnimationSequenceReceiver>()) {
      receiver->ReceiverSequence(sequence);
    } else {
      engine::Debug::LogError("SpawnGO don't have CB_AnimationSequenceReceiver @ root (" +
                              (self && self->gameObject() ? self->gameObject()->name() : std::string()) + ")");
    }
  });
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Effect);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Effect_ChanceEnable);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Effect_ExtraCheckIsUnitViewActive);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_Effect_WaitUntilUnitViewInactive);
CLIENT_REGISTER_COMPONENT(Cb_AnimationSequence_Effect_DestroySelfOnBuffDetach);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequenceReceiver);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_SendSequenceToSpawnedGO);
