/*
 * Moves, spawns and times effects in response to keys, a screen button, animation events and
 * physics callbacks. The launcher copies a projectile and hands it a target; the projectile then
 * steers itself frame by frame and leaves a copy of its explosion where it hits. Spawning at a
 * given place goes through one shared helper, while the page flip puts its copy under a parent
 * instead. The registrations at the end cover the components and the methods that arrive as
 * messages.
 */
#include "debug/tests/EffectTesters.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/ComponentMessages.h"
#include "engine/ui/GUI.h"

namespace {
// A copy of the template placed where `where` stands, turned as it is.
engine::GameObject* SpawnAt(const engine::GameObject* original, const engine::Transform* where) {
  // Position and rotation are taken over but not scale. With a null where, the copy keeps the pose
  // it was made with, and a failed copy comes back as null for the caller to check.
  engine::GameObject* copy = engine::Object::Instantiate(original);
  if (copy && where) {
    copy->transform()->position(where->position());
    copy->transform()->rotation(where->rotation());
  }
  return copy;
}

// Counts a press only in the frame it happens, so a held key reports once. Controls of other
// kinds, such as pointer movement, are passed over.
bool AnyButtonWentDown(const engine::InputDevice& device) {
  for (const auto& control : device.allControls())
    if (control->kind() == engine::InputControl::Kind::Button && control->wasPressedThisFrame()) return true;
  return false;
}
}  // namespace

// ---- projectile ----

void Debug_ProjectileVFX::Update() {
  engine::Transform* to = target.Get();
  if (!to) return;
  const engine::Vector3 here = transform()->position();
  const engine::Vector3 there = to->position();
  const engine::Vector3 gap = there - here;
  const float distance = gap.magnitude();
  // At speed 1 and 0.25 s a frame the step is 0.25: from 0 toward 0.6 the projectile stands at
  // 0.25, then 0.5, and then the remaining 0.1 is less than a step, so it lands on 0.6.
  const float step = speed * engine::Time::deltaTime();
  // Closer than a step: land on the target.
  transform()->position(distance <= step || distance == 0.0f ? there : here + gap * (step / distance));
  // Measured after the move. On the target the gap is zero and has no direction, so the last
  // rotation stays.
  const engine::Vector3 look = there - transform()->position();
  if (look.magnitude() > 0.0f) transform()->rotation(engine::Quaternion::LookRotation(look));
}

void Debug_ProjectileVFX::Burst() {
  engine::Debug::Log("Hit");
  // The burst is an object of its own, so it outlives the projectile. Without an explosion set,
  // the hit is still logged.
  if (engine::GameObject* burst = explosionVFX.Get()) SpawnAt(burst, transform());
}

void Debug_ProjectileVFX::OnCollisionEnter() {
  Burst();
  // Burst reads this object's transform, so it has to run before the object goes; nothing may use
  // the component after this line.
  engine::Object::DestroyImmediate(gameObject());
}

void Debug_ProjectileVFX::OnTriggerEnter() {
  Burst();
  // Another hit within the second bursts again but does not postpone the end, since the first
  // delay keeps running.
  engine::Object::Destroy(gameObject(), 1.0f);
}

void Debug_ProjectileVFXTester::Update() {
  engine::InputControl* space = engine::InputSystem::keyboard().TryGetControl("space");
  const bool held = space && space->IsPressed();
  const bool released = spaceHeld_ && !held;
  // Stored before the early returns, so every frame's state is there for the next comparison. A
  // missing space control counts as not held.
  spaceHeld_ = held;
  if (!released) return;
  engine::GameObject* original = projectile.Get();
  if (!original) return;
  engine::GameObject* copy = SpawnAt(original, transform());
  if (auto* vfx = copy ? copy->GetComponent<Debug_ProjectileVFX>() : nullptr) vfx->target = target;
}

// ---- effect switch ----

void Debug_OnOffEffectObject::OnEnable() {
  // Zero means no handler, so enabling twice does not register twice. The handler captures this,
  // so OnDisable must remove it before the component goes away.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void Debug_OnOffEffectObject::OnDisable() {
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void Debug_OnOffEffectObject::OnGUI() {
  if (!engine::GUI::Button(engine::Rect(600, 600, 100, 50), kButtonLabel)) return;
  for (auto& t : allTargets)
    if (engine::GameObject* go = t.Get()) go->SetActive(!go->activeSelf());
}

// ---- animation-event spawn ----

void Debug_SpawnParticleFromAnimationEvent::SpawnParticle(engine::Object* objectParameter) {
  // The cast gives null both for a null parameter and for an object that is not a GameObject.
  if (auto* go = dynamic_cast<engine::GameObject*>(objectParameter)) SpawnAt(go, transform());
}

// ---- self-destruct ----

void Debug_AutoDestroyGameObject::Start() { StartCoroutine(CountDown()); }

engine::IEnumerator Debug_AutoDestroyGameObject::CountDown() {
  // Rounds are counted in whole seconds: 2.5 waits at counter 0, 1 and 2, which makes 3 s. For 0
  // or less the loop is skipped and the object goes at once.
  auto second = std::make_shared<engine::WaitForSeconds>(1.0f);
  float counter = 0.0f;
  while (counter < destroyAfterSeconds) {
    counter += 1.0f;
    co_yield second;
  }
  engine::Object::DestroyImmediate(gameObject());
}

// ---- page flip ----

void TestBookFlip::Update() {
  if (!AnyButtonWentDown(engine::InputSystem::keyboard()) && !AnyButtonWentDown(engine::InputSystem::mouse())) return;
  engine::GameObject* original = bookFlip.Get();
  if (!original) return;
  engine::GameObject* holder = parent.Get();
  // Without a parent the copy stands at the top level. Its local pose is reset below, so the
  // template's own position, turn and scale do not carry over.
  engine::GameObject* copy = engine::Object::Instantiate(original, holder ? holder->transform() : nullptr);
  copy->transform()->localPosition({0, 0, 0});
  copy->transform()->localRotation(engine::Quaternion::identity());
  copy->transform()->localScale({1, 1, 1});
}

CLIENT_REGISTER_COMPONENT(Debug_ProjectileVFX);
CLIENT_REGISTER_COMPONENT(Debug_ProjectileVFXTester);
CLIENT_REGISTER_COMPONENT(Debug_OnOffEffectObject);
CLIENT_REGISTER_COMPONENT(Debug_SpawnParticleFromAnimationEvent);
CLIENT_REGISTER_COMPONENT(Debug_AutoDestroyGameObject);
CLIENT_REGISTER_COMPONENT(TestBookFlip);
CLIENT_REGISTER_MESSAGE(Debug_ProjectileVFX, OnCollisionEnter);
CLIENT_REGISTER_MESSAGE(Debug_ProjectileVFX, OnTriggerEnter);
CLIENT_REGISTER_MESSAGE(Debug_SpawnParticleFromAnimationEvent, SpawnParticle);
