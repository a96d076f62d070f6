// The presentation's frame: one frame of an action's sequence that keeps 20 effects alive (their
// lifetimes, a ring aura, after-images' and overlays' fades) and 4 projectiles in flight, stepped
// through the engine's frame loop as the battle runs it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/animation/CB_AnimationSequence.h"
#include "battle/animation/Qv_EffectProjectile.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace {

// A driver without units: the steps' own work is what is measured.
class BenchDriver : public IB_AnimationSequenceDriver {
 public:
  int32_t UnitId() const override { return 1; }
  UnitPtr UnitBefore() const override { return nullptr; }
  UnitPtr UnitAfter() const override { return nullptr; }
  // Both target lists, before and after, come from the same empty vector, so a step that walks its
  // targets does no rounds. The answers are references to members, so they hold only while the
  // driver lives.
  const std::vector<int32_t>& TargetIds() const override { return ids_; }
  const std::vector<UnitPtr>& TargetsBefore() const override { return units_; }
  const std::vector<UnitPtr>& TargetsAfter() const override { return units_; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> BeforeTurnData() const override { return nullptr; }
  std::shared_ptr<CB_TurnData> AfterTurnData() const override { return nullptr; }
  const std::string& TimePhaseNow() const override { return now_; }
  std::shared_ptr<CSON> AnimationParam() const override { return param_; }
  // The phase is only remembered here. It begins as NONE, and TimePhaseNow gives back whichever
  // phase was set last.
  void SetTimePhase(const std::string& phase, const UnitPtr&) override { now_ = phase; }
  void PlayUnitDamageAnimation(const UnitPtr&, bool) override {}

 private:
  std::vector<int32_t> ids_;
  std::vector<UnitPtr> units_;
  std::string now_ = "NONE";
  std::shared_ptr<CSON> param_ = std::make_shared<CSON>();
};

// Builds the sequence's object as YAML: first the components on the root, then the children that
// their fields name. The twenty effects add up as 16 lifetimes, 1 aura, 2 after-image requests and
// 1 hidden-character timer.
std::string Template() {
  std::string yaml = "name: seq_bench\ncomponents:\n  - {type: CB_AnimationSequence, fields: {m_TimePhase: START}}\n";
  for (int i = 0; i < 16; ++i)
    yaml += "  - {type: CB_AnimationSequence_Effect, fields: {m_effectGameObject: Fx" + std::to_string(i) +
            ", m_LifeTime: 1000}}\n";
  // The paths are relative to the root: "." is the root itself and Aura/Ring is the Ring under
  // Aura. They must match the child names written at the end of this text.
  yaml +=
      "  - type: CB_AnimationSequence_YamlParamControllableAura\n"
      "    fields: {OnAttach: ., OnDetach: ., ringRenderer: Aura/Ring, pointLigthLoopAnimator: Aura/Light,\n"
      "             visualRootEnableDisable: Aura, GameObjectToScale: Aura, keepWorldRotaionFixedTransform: Aura}\n"
      "  - type: CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender\n"
      "    fields: {illusionShadowRequests: [{lifeTime: 1000}, {lifeTime: 1000}]}\n"
      "  - {type: CB_AnimationSequence_DisableCharRenderingForSeconds, fields: {hideDuration: 1000}}\n";
  yaml += "children:\n";
  // Makes Fx0 to Fx15, one for each effect component above. Both loops must keep the same bound,
  // or a component would name a child that does not exist.
  for (int i = 0; i < 16; ++i)
    yaml += "  - {name: Fx" + std::to_string(i) + ", active: false, components: [{type: ParticleSystem}]}\n";
  yaml +=
      "  - name: Aura\n    active: false\n    children:\n"
      "      - {name: Ring, components: [{type: QvRingRenderer}]}\n"
      "      - {name: Light, components: [{type: QvPointLightLoopAnimator}]}\n";
  return yaml;
}

struct Scene {
  Scene() {
    // Starts from a reset engine, so nothing an earlier benchmark left there is stepped along with
    // this scene.
    engine::ResetRegistry::ResetAll();
    // StartNewCoroutine below is a static call that is handed no scheduler, so the component is
    // put in the scene first.
    engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
    std::string error;
    tpl = engine::ObjectTemplate::Parse("seq_bench", Template(), "bench", error);
    this->error = error;
    // A template that does not parse, or a root without the sequence, ends the setup early with
    // ready still false. The benchmark then reports the error instead of timing an empty scene.
    engine::GameObject* root = tpl ? tpl->Instantiate() : nullptr;
    auto* seq = root ? root->GetComponent<CB_AnimationSequence>() : nullptr;
    if (!seq) return;
    ready = true;
    CB_Coroutine::StartNewCoroutine(seq->Run(driver));
    // Four arrows toward points far away, so that they are still flying while frames are measured.
    for (int i = 0; i < 4; ++i) {
      auto* go = engine::GameObject::Create("Arrow");
      auto* p = go->AddComponent<Qv_BasicStraightLineMovementProjectile>();
      p->projectileTravelSpeed = 0.1f;
      // The distance is 1000 at a speed of 0.1, and the z of 0 to 3 gives each arrow its own line.
      p->StartNow(go->transform(), engine::Vector3(), {}, {}, engine::Vector3(1000.0f, 0.0f, float(i)), seq);
    }
    // Three frames run before any timing, which keeps the work of the first frames out of the
    // measurement.
    for (int i = 0; i < 3; ++i) engine::Engine::Step(1.0f / 60.0f);
  }
  // The destructor's body runs before the members are destroyed, so the template and the driver
  // are still alive during the reset.
  ~Scene() { engine::ResetRegistry::ResetAll(); }
  std::shared_ptr<engine::ObjectTemplate> tpl;
  std::shared_ptr<BenchDriver> driver = std::make_shared<BenchDriver>();
  std::string error;
  bool ready = false;
};

void BM_SequenceFrame20Effects4Projectiles(benchmark::State& state) {
  Scene scene;
  if (!scene.ready) {
    state.SkipWithError(("the sequence was not made: " + scene.error).c_str());
    return;
  }
  // The scene is not rebuilt between iterations: each one moves the same sequence and arrows on by
  // a sixtieth of a second.
  for (auto _ : state) engine::Engine::Step(1.0f / 60.0f);
}
BENCHMARK(BM_SequenceFrame20Effects4Projectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
