/*
 * Implements sequence steps that change how the acting unit is drawn: a material overlay with
 * fades, after-image copies, timed hiding, timed freezing of spring bones, and a grey tint. Each
 * step receives a driver, resolves the unit from UnitAfter to its view when it runs, and gives up
 * quietly when there is no view. Longer work runs in coroutines that hold Ref handles and test
 * them after a yield, since the component or the view can be destroyed between frames. Changes to
 * the unit itself are remembered in hiddenBy_, hidden_ and frozen_, so that cleanup can undo them
 * if a step is cut short.
 */
#include "battle/animation/CB_AnimationSequence_CharRender.h"

#include <algorithm>

#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/units/CB_Weapon.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitView.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"

namespace {

// Adds a coroutine factory to the end of the sequence's run list, behind those already there. An
// unset sequence is skipped without a message, so optional hooks can be passed in as they are.
template <class T>
void Join(const engine::Ref<CB_AnimationSequence>& sequence, std::function<engine::IEnumerator(const CB_DriverPtr&)> run) {
  if (sequence) sequence->m_runEvent.push_back(std::move(run));
}

// The step's share of a fade this frame: a fade of no length is over at once.
float FadeStep(float duration) {
  // With a frame of 0.02 s and a duration of 0.5 s the step is 0.04, so a fade takes about 25
  // frames. The test for a positive duration also keeps the division away from zero.
  const float dt = engine::Time::deltaTime();
  return duration > 0.0f ? dt / duration : 1.0f;
}

// The parent itself is not compared, just what lies below it. A match deep inside the first child
// wins over a later direct child of the same name, and null means that no name matched.
engine::GameObject* FindDepthFirst(engine::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* c = parent->GetChild(i);
    if (c->gameObject() && c->gameObject()->name() == name) return c->gameObject();
    if (engine::GameObject* g = FindDepthFirst(c, name)) return g;
  }
  return nullptr;
}

}  // namespace

// A missing view and a view without a reference both come out as null, so callers need a single
// test.
CB_UnitViewRef* ViewRefOfUnit(const std::shared_ptr<CB_UnitObject>& unit) {
  CB_UnitView* view = ViewOfUnit(unit);
  return view ? view->reference() : nullptr;
}

// ---- model copies ----

void QvIllusionShadowMeshUtil::DisableAllUselessComponentAndGameObjects(CB_UnitViewRef* reference) {
  if (!reference || !reference->gameObject()) return;
  engine::GameObject* go = reference->gameObject();
  // These parts would go on posing or changing the copy; with them disabled it stays in the pose
  // it was copied in.
  for (auto* a : go->GetComponentsInChildren<engine::Animator>(true)) a->enabled(false);
  for (auto* h : go->GetComponentsInChildren<CB_AnimationHelper>(true)) h->enabled(false);
  for (auto* g : go->GetComponentsInChildren<Qv_CharGraphicsController>(true)) g->enabled(false);
  for (auto* s : go->GetComponentsInChildren<SpringManager>(true)) s->enabled(false);
  // Just the first renderer found is kept visible. It is looked up with inactive objects included,
  // so a switched-off model can still supply one.
  engine::Renderer* renderer = go->GetComponentInChildren<engine::Renderer>(true);
  engine::Transform* t = reference->transform();
  // Switching off the direct children hides whatever lies below them, and the next loop then
  // reopens the path up from the renderer. With root, Body and Mesh nested and the renderer on
  // Mesh, Body goes off, then Mesh and Body go on, while Body's siblings stay off. A renderer on
  // the root itself needs no path, and the loop ends at once.
  for (int i = 0; i < t->childCount(); ++i)
    if (engine::GameObject* child = t->GetChild(i)->gameObject()) child->SetActive(false);
  // The renderer's own object (and the path to it) stays on.
  for (engine::Transform* p = renderer ? renderer->transform() : nullptr; p && p != t; p = p->parent())
    if (p->gameObject()) p->gameObject()->SetActive(true);
}

// The slots share one material pointer: a renderer with three slots gets three references to the
// same material, so a later property change shows in all three.
void QvIllusionShadowMeshUtil::changeRendererMaterialListToTargetMat(engine::Renderer* renderer,
                                                                      const std::shared_ptr<engine::Material>& material) {
  if (!renderer) return;
  // Every slot takes the material (a renderer without slots gets one).
  renderer->sharedMaterials(std::vector<std::shared_ptr<engine::Material>>(
      static_cast<size_t>(std::max(renderer->materialCount(), 1)), material));
}

// Null does not mean that nothing changed. An attachment without a CB_Weapon but with a graphics
// controller has that controller disabled and its switch effects stopped, keeps its materials, and
// still gives null.
CB_Weapon* QvIllusionShadowMeshUtil::changeAttachmentToTargetMaterial(CB_AnimationHelper* helper, CB_HierarchyHelper::Part part,
                                                                      const std::shared_ptr<engine::Material>& material) {
  engine::GameObject* attachment = helper ? helper->GetAttachment(part) : nullptr;
  if (!attachment) return nullptr;
  if (CB_Weapon* weapon = attachment->GetComponent<CB_Weapon>()) {
    changeRendererMaterialListToTargetMat(weapon->WeaponRenderer(), material);
    return weapon;
  }
  if (auto* graphics = attachment->GetComponent<Qv_WeaponGraphicsController>()) {
    graphics->enabled(false);
    graphics->StopAllSwitchWeaponVfxNow();
  }
  return nullptr;
}

engine::GameObject* QvIllusionShadowMeshUtil::GetWeaponGO(CB_UnitViewRef* reference) {
  CB_AnimationHelper* helper = reference ? reference->gameObject()->GetComponent<CB_AnimationHelper>() : nullptr;
  if (helper) {
    // The order is the priority: the first part whose attachment resolves inside this hierarchy is
    // returned, and the later ones are not looked at.
    for (auto part : {CB_HierarchyHelper::Part::Mesh_Root, CB_HierarchyHelper::Part::Weapon_L,
                      CB_HierarchyHelper::Part::Weapon_R}) {
      engine::GameObject* g = helper->GetAttachment(part);
      if (!g) continue;
      // The test tells a live model from a copy. Without it a call for a copy could return the
      // original's weapon, and the after-image code would then switch off the weapon of the real
      // unit.
      if (g->transform()->IsChildOf(reference->transform())) return g;
      // A copy's helper still names the original's objects: take the copy's own of that name.
      if (engine::GameObject* own = FindDepthFirst(reference->transform(), g->name())) return own;
    }
  }
  engine::Debug::LogWarning("try to attach particle on weapon, but no weapon found");
  return nullptr;
}

// ---- command-buffer overlay ----

void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::MaterialAnimationDefine::FadeInMaterial(
    engine::Material& material, float t) const {
  // The multiplier scales the float alone: a curve value of 0.5 with a multiplier of 2 writes 1.0.
  // The colour is written as evaluated.
  material.SetFloat(material_TargetFloatPropertyName,
                    CB_CurveKey::ToCurve(materialFadeInAnimationCurve).Evaluate(t) * floatPropertyMultiplier);
  material.SetColor(engine::Material::PropertyToID(material_TargetColorPropertyName), fadeInColorAnimation.Evaluate(t));
}

void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::MaterialAnimationDefine::FadeOutMaterial(
    engine::Material& material, float t) const {
  // Here too t rises from 0 to 1, so the fade-out curve itself has to describe the way down; the
  // fade-in curve is not played backwards.
  material.SetFloat(material_TargetFloatPropertyName,
                    CB_CurveKey::ToCurve(materialFadeOutAnimationCurve).Evaluate(t) * floatPropertyMultiplier);
  material.SetColor(engine::Material::PropertyToID(material_TargetColorPropertyName), fadeOutColorAnimation.Evaluate(t));
}

// The material is made on first use and then kept, because the fades and the render record have to
// work on the same instance. FadeOut and CleanUp drop it, and the next call makes one again. An
// empty source logs an error and gives null, which the fades treat as nothing to do.
std::shared_ptr<engine::Material> CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::commandBufferMaterialClone() {
  if (!clone_) {
    if (commandBufferMaterial.empty()) {
      CLog::Error("commandBufferMaterial == null");
      return nullptr;
    }
    clone_ = commandBufferMaterial.Make();
  }
  return clone_;
}

// Definitions marked FadeOutOnly are passed over, so their properties keep the material's own
// values until the fade-out starts.
void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::fadeInAllMaterialPropertyDefined(float t) {
  auto m = commandBufferMaterialClone();
  if (!m) return;
  for (const auto& d : materialAnimationDefineList)
    if (d.fadeMode == FadeMode::FadeInOnly || d.fadeMode == FadeMode::FadeInOut) d.FadeInMaterial(*m, t);
}

// Definitions marked FadeInOnly are passed over and keep the last value the fade-in wrote.
void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::fadeOutAllMaterialPropertyDefined(float t) {
  auto m = commandBufferMaterialClone();
  if (!m) return;
  for (const auto& d : materialAnimationDefineList)
    if (d.fadeMode == FadeMode::FadeOutOnly || d.fadeMode == FadeMode::FadeInOut) d.FadeOutMaterial(*m, t);
}

void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::OnEnable() {
  CB_AnimationSequence_EffectBase::OnEnable();
  Self self(this);
  // The fade-out starts when the detach sequence runs its events. If onDetachSeq is unset nothing
  // is joined, and removing the overlay is left to CleanUp.
  Join<void>(onDetachSeq, [self](const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (!self) return nullptr;
    return FadeOut(self, driver);
  });
}

engine::IEnumerator CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::Run(const CB_DriverPtr& driver) {
  Self self(this);
  CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
  engine::Renderer* renderer = reference ? reference->rendererComponent.Get() : nullptr;
  // This test has to come before the start, since a particle renderer is a valid renderer and
  // would otherwise get an overlay.
  if (renderer && dynamic_cast<engine::ParticleSystemRenderer*>(renderer)) {
    engine::Debug::Log("Detected CharBuffCommandBuffer is ParticleSystemRenderer, abort.(" + gameObject()->name() + ")");
    return nullptr;
  }
  // A unit without a model has nothing to draw over.
  if (!renderer) return nullptr;
  // The fade runs as a coroutine of its own. The enumerator returned below ends after a single
  // yield, so the sequence is not held for the length of the fade.
  startCommandBufferAnimation(renderer, reference);
  return [](Self) -> engine::IEnumerator { co_yield nullptr; }(self);
}

void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::startCommandBufferAnimation(engine::Renderer* renderer,
                                                                                              CB_UnitViewRef* reference) {
  if (commandBufferMaterial.empty()) {
    CLog::Error("CB_AnimationSequence_CharBuffCommandBufferAdditionalRender -> commandBufferMaterial is null (" +
                gameObject()->name() + "), abort");
    return;
  }
  // A new start replaces a fade-in still running.
  const int32_t generation = ++fadeInGeneration_;
  // The number passed along is compared with fadeInGeneration_ after each yield. If a first start
  // got 1 and a second raises the counter to 2, the first coroutine sees the difference and ends;
  // otherwise both would write to the same material.
  CB_Coroutine::StartNewCoroutine(FadeIn(Self(this), engine::Ref<engine::Renderer>(renderer),
                                         engine::Ref<CB_UnitViewRef>(reference), generation));
}

engine::IEnumerator CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::FadeIn(
    Self self, engine::Ref<engine::Renderer> renderer, engine::Ref<CB_UnitViewRef> reference, int32_t generation) {
  QvCommandBufferAdditionalRender* manager = QvCommandBufferAdditionalRender::Instance();
  // The component keeps a handle to one record. The old one has to leave the manager before the
  // handle is overwritten, or it would go on being drawn with nothing here able to remove it.
  if (self->newAdditionalRender) manager->RemoveSinglePersistenceAdditionalRender(self->newAdditionalRender);
  auto record = manager->RequestOneAdditionalRenderInstance();
  self->newAdditionalRender = record;
  if (self->shouldOverrideRenderTiming) record->renderTiming = self->renderTiming;
  record->renderer = renderer;
  // This is the instance the fade functions write to, so the record shows the fade without being
  // updated.
  record->material = self->commandBufferMaterialClone();
  record->renderAllSubMeshes = self->renderAllSubMeshs;
  record->alwaysRenderEvenNotVisible = self->shouldDisableOriginalRendering;
  manager->AddSinglePersistenceAdditionalRender(record);
  float t = 0.0f;
  // The value is written before t grows, so the fade starts at exactly 0. With steps of 0.4 the
  // writes are 0, 0.4 and 0.8, and the line after the loop adds the 1.0 that the steps would skip.
  while (t < 1.0f) {
    self->fadeInAllMaterialPropertyDefined(t);
    t += FadeStep(self->materialFadeInDuration);
    co_yield nullptr;
    // The handle is tested first because the counter lives in the component, which may be gone
    // after the yield.
    if (!self || self->fadeInGeneration_ != generation) co_return;
    // The unit's own drawing is turned off after the yield, when the overlay's record is already
    // with the manager. A duration of zero still passes here once. The reference is stored so that
    // the drawing can be given back to the same view later.
    if (self->shouldDisableOriginalRendering && reference && reference->graphicController) {
      reference->graphicController->shouldDisableRenderingInShader = true;
      self->hiddenBy_ = reference;
    }
  }
  self->fadeInAllMaterialPropertyDefined(1.0f);
}

// Fades the material out, removes the overlay, restores the unit's drawing and finally destroys
// the object. The handle is tested after each yield, and if the component is gone the coroutine
// stops at that point.
engine::IEnumerator CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::FadeOut(Self self, CB_DriverPtr driver) {
  float t = 0.0f;
  while (t < 1.0f) {
    self->fadeOutAllMaterialPropertyDefined(t);
    t += FadeStep(self->materialFadeOutDuration);
    co_yield nullptr;
    if (!self) co_return;
  }
  self->fadeOutAllMaterialPropertyDefined(1.0f);
  if (self->newAdditionalRender) {
    // There may be no manager any more, so Current is tested; the handle is dropped either way.
    if (auto* manager = QvCommandBufferAdditionalRender::Current())
      manager->RemoveSinglePersistenceAdditionalRender(self->newAdditionalRender);
    self->newAdditionalRender.reset();
  }
  co_yield nullptr;
  if (!self) co_return;
  if (self->shouldDisableOriginalRendering) {
    // Both the unit's present view and the stored one are restored, because the unit may have a
    // different view by now. If they are the same, the second write just repeats the first.
    CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
    if (reference && reference->graphicController) reference->graphicController->shouldDisableRenderingInShader = false;
    if (CB_UnitViewRef* hidden = self->hiddenBy_.Get())
      if (hidden->graphicController) hidden->graphicController->shouldDisableRenderingInShader = false;
    self->hiddenBy_.Reset();
  }
  self->clone_.reset();
  // The whole object goes, along with any other component on it.
  if (self->gameObject()) engine::Object::Destroy(self->gameObject());
}

// Serves an overlay that ends before FadeOut has run through. After a complete fade-out the record
// and the clone are already released, and those steps do nothing.
void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::CleanUp() {
  if (newAdditionalRender) {
    if (auto* manager = QvCommandBufferAdditionalRender::Current())
      manager->RemoveSinglePersistenceAdditionalRender(newAdditionalRender);
    newAdditionalRender.reset();
  }
  clone_.reset();
  // Whatever ends the overlay gives the unit its own drawing back.
  if (CB_UnitViewRef* hidden = hiddenBy_.Get())
    if (hidden->graphicController) hidden->graphicController->shouldDisableRenderingInShader = false;
  hiddenBy_.Reset();
}

void CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::PreloadAllAssetsToMemory() {
  // A LineRenderer serves as the holder that keeps the material on the object. One that is already
  // there is left alone, so repeated calls do not add another.
  if (!gameObject()->GetComponent<engine::LineRenderer>()) {
    auto* line = gameObject()->AddComponent<engine::LineRenderer>();
    line->sharedMaterial(commandBufferMaterial.Make());
  }
}

// ---- after-images ----

void CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender::OnEnable() {
  // An assigned seqEffect has priority over a sequence on the same object. With neither, Join
  // skips the call and no after-image is made.
  if (!seqEffect)
    if (auto* s = GetComponent<CB_AnimationSequence>()) seqEffect = engine::Ref<CB_AnimationSequence>(s);
  engine::Ref<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender> self(this);
  Join<void>(seqEffect, [self](const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (!self) return nullptr;
    return Run(self, driver);
  });
}

void CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender::OnDisable() {
  // The copies are instantiated without a parent, so they do not disappear together with this
  // object and have to be destroyed one by one. Entries never filled or already destroyed fail the
  // test.
  for (auto& go : alreadySpawnedIllusionGO)
    if (go) engine::Object::Destroy(go.Get());
}

engine::IEnumerator CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender::Run(
    engine::Ref<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender> self, CB_DriverPtr driver) {
  // The four lists share the index of the request, and n is read once, so illusionShadowRequests
  // must not shrink while this coroutine runs.
  const size_t n = self->illusionShadowRequests.size();
  self->alreadySpawned.assign(n, false);
  self->alreadyDestroyed.assign(n, false);
  self->alreadySpawnedIllusionGO.assign(n, engine::Ref<engine::GameObject>());
  self->materialsOfAllSpawnedIllusionGo.assign(n, {});
  float elapsed = 0.0f;
  // Reads the lists through self, so the handle has to be tested after the yield, before the loop
  // condition is evaluated again. The reference capture holds because self is a parameter and
  // lives in the coroutine's frame.
  auto pending = [&self] {
    for (size_t i = 0; i < self->alreadySpawned.size(); ++i)
      if (!self->alreadySpawned[i] || !self->alreadyDestroyed[i]) return true;
    return false;
  };
  while (pending()) {
    for (size_t i = 0; i < n; ++i) {
      const auto& r = self->illusionShadowRequests[i];
      // The comparison is strict: a request with a delay of 0 does not spawn in the first pass,
      // where elapsed is 0, but in the next one after time has moved on.
      if (elapsed > r.spawnTimeDelay && !self->alreadySpawned[i]) {
        CB_UnitViewRef* original = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
        if (original) {
          engine::GameObject* copy = engine::Object::Instantiate(original->gameObject());
          copy->transform()->position(original->transform()->position());
          copy->transform()->rotation(original->transform()->rotation());
          CB_UnitViewRef* ref = copy->GetComponent<CB_UnitViewRef>();
          QvIllusionShadowMeshUtil::DisableAllUselessComponentAndGameObjects(ref);
          if (engine::GameObject* weapon = QvIllusionShadowMeshUtil::GetWeaponGO(ref)) weapon->SetActive(false);
          if (engine::Renderer* renderer = copy->GetComponentInChildren<engine::Renderer>(true)) {
            // Every material slot takes its own copy of the after-image's material, with that
            // slot's main texture when the request keeps the original's.
            const std::vector<std::shared_ptr<engine::Material>> originals = renderer->sharedMaterials();
            std::vector<std::shared_ptr<engine::Material>> replaced;
            for (size_t slot = 0; slot < std::max<size_t>(originals.size(), 1); ++slot) {
              auto m = r.material.Make();
              // The frame code below uses the stored materials without a null test, so an empty
              // material stands in when none could be made.
              if (!m) m = std::make_shared<engine::Material>();
              const std::shared_ptr<engine::Material> before = slot < originals.size() ? originals[slot] : nullptr;
              if (r.reuseOriginalMaterialMainTex && before) m->SetTexture("_MainTex", before->GetTexture("_MainTex"));
              replaced.push_back(m);
              // The renderer and this list share the pointer, which lets the later frames recolour
              // the copy without looking up its renderer.
              self->materialsOfAllSpawnedIllusionGo[i].push_back(m);
            }
            renderer->sharedMaterials(replaced);
          }
          self->alreadySpawnedIllusionGO[i] = engine::Ref<engine::GameObject>(copy);
        }
        // A unit without a model has no after-image: the request is done.
        self->alreadySpawned[i] = true;
        // With no copy to wait for, the request ends now and not after its lifetime, so it does
        // not keep pending() true.
        if (!original) self->alreadyDestroyed[i] = true;
      }
      if (elapsed > r.spawnTimeDelay && elapsed < r.spawnTimeDelay + r.lifeTime && self->alreadySpawned[i]) {
        // The fraction runs over the copy's own lifetime: with a delay of 0.1 and a lifetime of
        // 0.5, an elapsed time of 0.35 gives 0.5.
        const float f = r.lifeTime > 0.0f ? (elapsed - r.spawnTimeDelay) / r.lifeTime : 1.0f;
        for (const auto& m : self->materialsOfAllSpawnedIllusionGo[i]) {
          m->SetColor(engine::Material::PropertyToID("_Color"), r.colorOverLifeTime.Evaluate(f));
          if (m->HasProperty(r.shaderFadeOutPropertieName)) m->SetFloat(r.shaderFadeOutPropertieName, f);
        }
        if (engine::GameObject* go = self->alreadySpawnedIllusionGO[i].Get()) {
          // The curve value replaces the copy's local scale on the three axes; it is not
          // multiplied with the scale the copy was made with.
          const float s = CB_CurveKey::ToCurve(r.sizeOverLifeTime).Evaluate(f);
          go->transform()->localScale(engine::Vector3(s, s, s));
        }
      }
      // With a delay of 0.1 and a lifetime of 0.5 this happens in the first frame past 0.6. The
      // flag is set even if the copy has already gone, or pending() would stay true.
      if (elapsed > r.spawnTimeDelay + r.lifeTime && self->alreadySpawned[i] && !self->alreadyDestroyed[i]) {
        if (engine::GameObject* go = self->alreadySpawnedIllusionGO[i].Get()) engine::Object::Destroy(go);
        self->alreadyDestroyed[i] = true;
      }
    }
    // Time is added after the requests are handled, so one pass sees the same elapsed value for
    // each of them.
    elapsed += engine::Time::deltaTime();
    co_yield nullptr;
    if (!self) co_return;
  }
  co_yield nullptr;
  // Reached when the requests are done. With an empty request list the loop is skipped and the
  // object goes after a single yield.
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

// ---- hiding and freezing ----

engine::IEnumerator CB_AnimationSequence_DisableCharRenderingForSeconds::Run(const CB_DriverPtr& driver) {
  CB_AnimationSequence* seq = m_seqence.Get();
  CB_UnitView* view = seq && driver ? ViewOfUnit(driver->UnitAfter()) : nullptr;
  if (!view || !view->gameObject()) return nullptr;
  engine::Ref<engine::GameObject> go(view->gameObject());
  // The view is hidden during the call itself, before the returned coroutine is first advanced.
  go->SetActive(false);
  hidden_ = go;
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine's frame, while captures live in the lambda object, which is gone once Run
  // returns.
  return [](engine::Ref<CB_AnimationSequence_DisableCharRenderingForSeconds> self, engine::Ref<engine::GameObject> go,
            float seconds) -> engine::IEnumerator {
    co_yield engine::WaitForSeconds(seconds);
    // The view is shown again even if this component is gone, since the coroutine has its own
    // handle to it.
    if (go) go->SetActive(true);
    if (self) self->hidden_.Reset();
  }(engine::Ref<CB_AnimationSequence_DisableCharRenderingForSeconds>(this), go, hideDuration);
}

// Ends the hiding early when the component is destroyed during the wait. After a normal end
// hidden_ is empty, so a view that something else has hidden since is not switched on here.
void CB_AnimationSequence_DisableCharRenderingForSeconds::OnDestroy() {
  if (engine::GameObject* go = hidden_.Get()) go->SetActive(true);
  hidden_.Reset();
}

engine::IEnumerator CB_AnimationSequence_DisableCharSpringBoneForSeconds::Run(const CB_DriverPtr& driver) {
  CB_AnimationSequence* seq = m_seqence.Get();
  CB_UnitView* view = seq && driver ? ViewOfUnit(driver->UnitAfter()) : nullptr;
  if (!view || !view->gameObject()) return nullptr;
  CB_UnitViewRef* reference = view->reference();
  SpringManager* spring = reference ? reference->springManager.Get() : nullptr;
  if (!spring) return nullptr;
  // Only the flag is cleared; the manager component itself stays enabled. Units without a spring
  // manager have already left above, with nothing to restore.
  spring->shouldUpdate = false;
  frozen_ = engine::Ref<SpringManager>(spring);
  return [](engine::Ref<CB_AnimationSequence_DisableCharSpringBoneForSeconds> self, engine::Ref<SpringManager> spring,
            float seconds) -> engine::IEnumerator {
    co_yield engine::WaitForSeconds(seconds);
    if (spring) spring->shouldUpdate = true;
    if (self) self->frozen_.Reset();
  }(engine::Ref<CB_AnimationSequence_DisableCharSpringBoneForSeconds>(this), engine::Ref<SpringManager>(spring),
    stopSpringBoneDuration);
}

// frozen_ is set just for the length of the wait, so this restores a freeze that was cut short and
// leaves the flag alone after a normal end.
void CB_AnimationSequence_DisableCharSpringBoneForSeconds::OnDestroy() {
  if (SpringManager* s = frozen_.Get()) s->shouldUpdate = true;
  frozen_.Reset();
}

// ---- grey scale ----

void CB_AnimationSequence_UnitGrayScale::Awake() {
  engine::Ref<CB_AnimationSequence_UnitGrayScale> self(this);
  // The view is looked up on each call, so attaching and detaching both act on the view the unit
  // has at that moment. A unit without a graphics controller is skipped.
  auto set = [](const CB_DriverPtr& driver, float ratio, float brightness) {
    CB_UnitViewRef* reference = ViewRefOfUnit(driver ? driver->UnitAfter() : nullptr);
    if (Qv_CharGraphicsController* g = reference ? reference->graphicController.Get() : nullptr) {
      g->grayScaleRatio = ratio;
      g->grayScaleBrightness = brightness;
    }
  };
  Join<void>(OnAttach, [self, set](const CB_DriverPtr& driver) -> engine::IEnumerator {
    // The targets are read when the sequence attaches, not in Awake, so values changed in between
    // still count.
    if (self) set(driver, self->targetGrayScaleRatio, self->targetGrayScaleBrightness);
    return nullptr;
  });
  // This callback does not capture self, so the tint is taken back even if the component no longer
  // exists. It writes a fixed ratio of 0 and brightness of 1, not the values found on attaching.
  Join<void>(OnDetach, [set](const CB_DriverPtr& driver) -> engine::IEnumerator {
    set(driver, 0.0f, 1.0f);
    return nullptr;
  });
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_CharBuffCommandBufferAdditionalRender);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_DisableCharRenderingForSeconds);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_DisableCharSpringBoneForSeconds);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_UnitGrayScale);
