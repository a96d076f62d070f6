#pragma once
// Components with which effect artists try out effects in test scenes: a projectile that flies to
// a target and bursts, its launcher, a button that switches effect objects, an animation-event
// hook that spawns particles, a self-destruct timer and a key that spawns a page-flip effect.
#include <cstdint>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

// Flies toward target at speed (landing on it when closer than a frame's step) and faces it;
// stays put once the target is gone. A hit logs "Hit" and spawns the burst where it is.
class Debug_ProjectileVFX : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::GameObject> explosionVFX;
  float speed = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Debug_ProjectileVFX, target), CLIENT_FIELD(Debug_ProjectileVFX, explosionVFX),
                             CLIENT_FIELD(Debug_ProjectileVFX, speed)};
  }

  // The physics callbacks, which the physics step sends when the projectile's collider starts to
  // touch another (the projectile's object carries the moving body): a collision destroys the
  // projectile at once; a trigger lets it fly on for one more second, during which it can hit again.
  void OnCollisionEnter();
  void OnTriggerEnter();

 protected:
  void Update() override;

 private:
  void Burst();
};

// The space key, on release, launches a copy of the projectile at the target.
class Debug_ProjectileVFXTester : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> projectile;
  engine::Ref<engine::Transform> target;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Debug_ProjectileVFXTester, projectile),
                             CLIENT_FIELD(Debug_ProjectileVFXTester, target)};
  }

 protected:
  void Update() override;

 private:
  bool spaceHeld_ = false;
};

// The button "On/Off effect" swaps the active state of each target.
class Debug_OnOffEffectObject : public engine::MonoBehaviour {
 public:
  static constexpr const char* kButtonLabel = "On/Off effect";
  std::vector<engine::Ref<engine::GameObject>> allTargets;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Debug_OnOffEffectObject, allTargets)}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};

// Animation events of a clip on the same object call SpawnParticle with the event's object: a
// scene object or template is spawned where this component stands; anything else spawns nothing.
class Debug_SpawnParticleFromAnimationEvent : public engine::MonoBehaviour {
 public:
  void SpawnParticle(engine::Object* objectParameter);
  static constexpr auto Fields() { return record::FieldList{}; }
};

// Destroys its object after ⌈destroyAfterSeconds⌉ whole seconds (in its first frame for 0 or less).
class Debug_AutoDestroyGameObject : public engine::MonoBehaviour {
 public:
  float destroyAfterSeconds = 5.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Debug_AutoDestroyGameObject, destroyAfterSeconds)};
  }

 protected:
  void Start() override;

 private:
  engine::IEnumerator CountDown();
};

// Each frame in which a key or button goes down adds a copy of the page-flip effect under parent.
class TestBookFlip : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> bookFlip;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TestBookFlip, parent), CLIENT_FIELD(TestBookFlip, bookFlip)};
  }

 protected:
  void Update() override;
};
