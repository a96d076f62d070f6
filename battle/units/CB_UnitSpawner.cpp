/*
 * Loads the templates, clips and spring-bone set one unit needs, then builds finished models from
 * them. LoadAllAsset clears the last run, starts the loads and yields frame by frame until they
 * end or time out, while callbacks fill the shared fields as results arrive. Spawn only reads
 * those fields, so it can be called repeatedly; called before IsLoadAllOver, it dresses the model
 * with whatever has arrived so far. run_ ties each callback to the run that started it. Three
 * static hooks let other code handle accessories, clip overrides and the animator reset.
 */
#include "battle/units/CB_UnitSpawner.h"

#include <chrono>
#include <cmath>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/units/CB_Weapon.h"
#include "graphics/accessories/AccessoryView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "core/math/CTransformExtension.h"

// Beside the spawner, which every user of a model links, so the view reference is always known to templates.
CLIENT_REGISTER_COMPONENT(CB_UnitViewRef);

namespace {

const char* const kWeaponKeys[] = {"WeaponR", "WeaponL", "Weapon"};

// Sets the layer on the object and on its active descendants. An inactive child is skipped with
// its whole subtree, so parts switched on later keep the layer they had.
void SetLayer(engine::GameObject* go, int32_t layer) {
  go->layer(layer);
  engine::Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    if (child->activeSelf()) SetLayer(child, layer);
  }
}

std::string UnitId(const CB_UnitSpawner::SpawnParam& p) { return p.UnitData ? p.UnitData->m_id : std::string("?"); }

}  // namespace

std::shared_ptr<CB_UnitSpawner> CB_UnitSpawner::GetUnitSpawner(SpawnParam param) {
  return std::shared_ptr<CB_UnitSpawner>(new CB_UnitSpawner(std::move(param)));
}

int32_t CB_UnitSpawner::LayerFromMask(int32_t mask) {
  if (mask <= 0) return 0;
  // A single bit gives its own index exactly, whatever the rounding of the logarithm.
  if ((mask & (mask - 1)) == 0) {
    int32_t bit = 0;
    while ((mask >> bit) != 1) ++bit;
    return bit;
  }
  // The constant is ln 2, so this is log2 rounded up: mask 5 gives 1.609 / 0.693 = 2.32, hence
  // layer 3, and mask 3 gives 1.58, hence 2.
  return static_cast<int32_t>(std::ceil(std::log(static_cast<float>(mask)) / 0.6931472f));
}

// The queued callback holds the spawner weakly, so a pending load does not keep it alive. Callers
// may capture a bare this in store, because store runs only while the locked pointer holds the
// spawner.
void CB_UnitSpawner::StartLoad(const std::string& id, std::function<void(TemplatePtr)> store) {
  std::weak_ptr<CB_UnitSpawner> weak = weak_from_this();
  const int32_t run = run_;
  loadingQueue.emplace_back(id, [weak, run, store = std::move(store)](TemplatePtr loaded) {
    auto self = weak.lock();
    if (!self || self->run_ != run) return;
    store(std::move(loaded));
  });
  loadingQueue.back().Load();
}

// Results already stored stay, and so do the stopped helpers in their lists; LoadAllAsset is what
// clears both.
void CB_UnitSpawner::StopLoadAsset() {
  for (Load& load : loadingQueue) load.Stop();
  for (auto& load : springLoads_) load.Stop();
  for (auto& load : clipLoads_) load.Stop();
  // Whatever the stopped loads still bring belongs to no run.
  ++run_;
}

engine::IEnumerator CB_UnitSpawner::LoadAllAsset() {
  // Held by the task so that a spawner dropped by its owner mid-load is not freed under it.
  std::shared_ptr<CB_UnitSpawner> self = shared_from_this();
  const auto start = std::chrono::steady_clock::now();
  // Must come before the resets: it raises run_, so a late callback of the previous run cannot
  // write into the fields cleared below.
  StopLoadAsset();
  loadAllOver_ = false;
  loadingQueue.clear();
  springLoads_.clear();
  clipLoads_.clear();
  _springBoneSetting.reset();
  template_.reset();
  generated_.reset();
  _weapon.clear();
  _accessories.clear();
  _skinId.reset();
  _replaceAnimClip.clear();

  const std::string unitId = UnitId(param_);
  std::shared_ptr<CSON> p = param_.UnitData ? param_.UnitData->m_param : nullptr;
  // An empty parameter object lets the key lookups below run without a null check each; they then
  // find no key and use their defaults.
  if (!p) p = std::make_shared<CSON>();

  // The plain model is loaded even when a generated one is named, so Spawn can fall back to
  // template_ if the generated one does not arrive.
  if (p->IndexOfKey("GeneratePrefabId") >= 0)
    StartLoad(p->GetString("GeneratePrefabId", ""), [this](TemplatePtr t) { generated_ = std::move(t); });
  StartLoad(param_.UnitData ? param_.UnitData->m_prefabId : std::string(),
            [this](TemplatePtr t) { template_ = std::move(t); });

  // The unit's own clips, loaded in list order, for the views that show the character as itself.
  if (param_.AnimationMode == EAnimationMode::CHARACTER && p->IndexOfKey("AnimationClip") >= 0)
    if (auto clips = p->GetArray("AnimationClip"))
      for (int32_t i = 0; i < clips->Count(); ++i) {
        auto entry = clips->Item(i);
        auto object = entry ? entry->Object() : nullptr;
        if (!object) continue;
        std::weak_ptr<CB_UnitSpawner> weak = weak_from_this();
        // Taken after StopLoadAsset raised the number, so it names the current run; a later stop
        // or rerun makes the callback's comparison fail.
        const int32_t run = run_;
        clipLoads_.emplace_back(object->GetString("AnimationClip", ""),
                                [weak, run, unitId, key = object->GetString("Key", "")](std::shared_ptr<engine::AnimationClip> loaded) {
                                  auto spawner = weak.lock();
                                  if (!spawner || spawner->run_ != run) return;
                                  if (loaded) spawner->_replaceAnimClip.emplace_back(key, std::move(loaded));
                                  else engine::Debug::LogError(unitId + " load Animation failed");
                                });
        clipLoads_.back().Load();
      }

  if (param_.SpawnWeapon)
    for (const char* key : kWeaponKeys) {
      // A missing key and an empty value both mean no weapon for that slot.
      const std::string id = p->GetString(key, "");
      if (id.empty()) continue;
      StartLoad(id, [this, key = std::string(key), unitId](TemplatePtr t) {
        if (t) _weapon.emplace_back(key, std::move(t));
        else engine::Debug::LogError(unitId + " load weapon fail");
      });
    }

  if (param_.SpawnAccessory) {
    // Stays unset when the unit has no such key, which the accessory code receives as an empty
    // optional rather than an empty string.
    if (p->IndexOfKey("SkinId") >= 0) _skinId = p->GetString("SkinId", "");
    if (p->IndexOfKey("Accessories") >= 0) {
      auto list = p->GetArray("Accessories");
      for (int32_t i = 0; i < list->Count(); ++i) {
        auto entry = list->Item(i);
        auto object = entry ? entry->Object() : nullptr;
        if (!object) continue;
        const std::string prefab = object->GetString("Prefab", "");
        if (prefab.empty()) continue;
        const std::string part = object->GetString("Part", "");
        StartLoad(prefab, [this, prefab, part, unitId](TemplatePtr t) {
          if (!t) {
            engine::Debug::LogError(unitId + " failed to load accessory " + prefab);
            return;
          }
          if (!part.empty()) _accessories.emplace_back(part, std::move(t));
        });
      }
    }
  }

  // UseSpringBoneSet is a key into the unit's "SpringBone" object, and the value found there is
  // the id to load. An unknown key leaves id empty, so nothing is loaded and no error is logged.
  if (!param_.UseSpringBoneSet.empty()) {
    std::string id;
    if (p->IndexOfKey("SpringBone") >= 0)
      if (auto sets = p->GetObject("SpringBone")) id = sets->GetString(param_.UseSpringBoneSet, "");
    if (!id.empty()) {
      std::weak_ptr<CB_UnitSpawner> weak = weak_from_this();
      const int32_t run = run_;
      springLoads_.emplace_back(id, [weak, run, unitId](std::shared_ptr<CSpringBoneSetting> loaded) {
        auto spawner = weak.lock();
        if (!spawner || spawner->run_ != run) return;
        if (loaded) spawner->_springBoneSetting = std::move(loaded);
        else engine::Debug::LogError(unitId + " load spring fail");
      });
      springLoads_.back().Load();
    }
  }

  // Loads that never end (content that is not there, a slot that never frees) give up after the
  // bound, so the caller's wait has an end.
  for (float waited = 0.0f;; waited += engine::Time::unscaledDeltaTime()) {
    // Tested before the first yield, so a run whose loads have all ended already finishes without
    // waiting a frame.
    bool ended = true;
    for (const Load& load : loadingQueue) ended = ended && load.IsLoadEnded();
    for (const auto& load : springLoads_) ended = ended && load.IsLoadEnded();
    for (const auto& load : clipLoads_) ended = ended && load.IsLoadEnded();
    if (ended) break;
    if (waited >= kMaxLoadSeconds) {
      engine::Debug::LogError("[UnitSpawner] the loads of " + unitId + " did not end within " +
                              std::to_string(static_cast<int>(kMaxLoadSeconds)) + " s; going on without them");
      // Raises run_, so the late loads are dropped, while results that came in time are kept and
      // can still be spawned.
      StopLoadAsset();
      break;
    }
    co_yield nullptr;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine::Debug::Log("[UnitSpawner] after LoadAllAsset: " + unitId + ", " + std::to_string(seconds));
  // Set after a timeout or failed loads too: it says the wait is over, and IsLoadSucceed says
  // whether there is a model to spawn.
  loadAllOver_ = true;
}

// Order matters here: weapons and accessories are attached before the layer is spread over the
// tree, and the look settings are written before the look's first update. The model is created
// without a parent, and the caller gets its root.
engine::GameObject* CB_UnitSpawner::Spawn() {
  // A generated model replaces the whole dressing path: it gets a reset transform and the layer,
  // but no mesh size, weapons, accessories or animator settings.
  if (generated_) {
    engine::GameObject* model = generated_->Instantiate(nullptr);
    if (!model) return nullptr;
    CTransformExtension::Reset(model->transform());
    if (param_.LayerMask) SetLayer(model, LayerFromMask(*param_.LayerMask));
    return model;
  }
  if (!template_) return nullptr;
  engine::GameObject* model = template_->Instantiate(nullptr);
  if (!model) return nullptr;
  auto* view = model->GetComponent<CB_UnitViewRef>();
  if (!view) view = model->AddComponent<CB_UnitViewRef>();
  // Called here whether the component was found or just added, since the code below reads its part
  // references at once.
  view->FindParts();

  if (param_.EnableMeshSize) {
    float size = 1.0f;
    if (param_.UnitData && param_.UnitData->m_param) size = param_.UnitData->m_param->GetFloat("MeshSize", 1.0f);
    // Replaces the template's own root scale instead of multiplying it; a unit without "MeshSize"
    // gets 1 on each axis.
    model->transform()->localScale({size, size, size});
  }

  CB_HierarchyHelper* parts = view->hierarchyHelper.Get();
  if (param_.SpawnWeapon)
    for (const auto& [key, weaponTemplate] : _weapon) {
      // The plain "Weapon" key maps to Mesh_Root, which is resolved to the model's own transform,
      // so such a weapon can be attached even when the model has no hierarchy helper. The two hand
      // keys need the helper.
      const CB_HierarchyHelper::Part part = key == "WeaponR"   ? CB_HierarchyHelper::Part::Weapon_R
                                            : key == "WeaponL" ? CB_HierarchyHelper::Part::Weapon_L
                                                               : CB_HierarchyHelper::Part::Mesh_Root;
      engine::Transform* parent = part == CB_HierarchyHelper::Part::Mesh_Root ? model->transform()
                                  : parts                                    ? parts->getParts(part)
                                                                             : nullptr;
      if (!parent) {
        engine::Debug::LogWarning(UnitId(param_) + ": no body part for " + key + "; the weapon is left out");
        continue;
      }
      engine::GameObject* weapon = weaponTemplate->Instantiate(parent);
      if (!weapon) continue;
      // Has to precede ApplyAll: attachments keep their world placement when they move up to the
      // hand, so the weapon must already sit where it belongs.
      CTransformExtension::Reset(weapon->transform());
      CB_WeaponAttachment::ApplyAll(weapon);
      // A skinned weapon may be asked to keep deforming while its camera does not frame it.
      if (param_.UpdateWeaponWhenOffscreen)
        if (auto* held = weapon->GetComponent<CB_Weapon>())
          if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(held->WeaponRenderer()))
            skinned->updateWhenOffscreen = *param_.UpdateWeaponWhenOffscreen;
      if (auto* look = weapon->GetComponent<Qv_WeaponGraphicsController>()) {
        if (param_.WeaponIgnoreLightProbePercentage) look->ignoreLightProbePercentage = *param_.WeaponIgnoreLightProbePercentage;
        if (param_.WeaponIgnoreVertexLightPercentage)
          look->ignoreVertexLightPercentage = *param_.WeaponIgnoreVertexLightPercentage;
      } else {
        engine::Debug::LogError(weapon->name() +
                                " don't have Qv_WeaponGraphicsController at root, make sure this weapon is a CORRECT "
                                "imported one, but not legacy weapon prefabs");
      }
    }

  if (param_.SpawnAccessory)
    for (const auto& [partName, accessoryTemplate] : _accessories) {
      // The hook goes first. When it is not installed, or returns false, the accessory is
      // instantiated on the named part here; with no such part it is left out.
      if (const AccessoryAttach& attach = AttachAccessory())
        if (attach(*model, partName, accessoryTemplate, UnitId(param_), _skinId)) continue;
      engine::Transform* parent = parts ? parts->getParts(partName) : nullptr;
      if (!parent) continue;
      if (engine::GameObject* accessory = accessoryTemplate->Instantiate(parent))
        AccessoryView::Attach(*accessory, UnitId(param_), _skinId);
    }

  // Before the bones take their first step.
  if (!param_.UseSpringBoneSet.empty() && _springBoneSetting)
    if (SpringManager* springs = view->springManager.Get()) springs->assignWith(*_springBoneSetting);

  if (param_.AnimatorUpdateMode)
    if (engine::Animator* animator = view->animator.Get())
      animator->updateMode = static_cast<engine::AnimatorUpdateMode>(*param_.AnimatorUpdateMode);
  // Runs after weapons and accessories are in place, so the active ones below the model take the
  // layer as well.
  if (param_.LayerMask) SetLayer(model, LayerFromMask(*param_.LayerMask));

  if (!_replaceAnimClip.empty())
    if (const auto& apply = ApplyAnimationClips()) apply(*model, _replaceAnimClip);

  Qv_CharGraphicsController* look = view->graphicController.Get();
  if (look) {
    if (param_.IgnoreLightProbePercentage) look->ignoreLightProbePercentage = *param_.IgnoreLightProbePercentage;
    if (param_.ShouldReduceCharFaceAreaEdgeOutlineArtifact)
      look->shouldReduceCharFaceAreaEdgeOutlineArtifact = *param_.ShouldReduceCharFaceAreaEdgeOutlineArtifact;
    if (param_.ShouldFixCharOutlineByVertexTextureRead)
      look->shouldFixCharOutlineByVertexTextureRead = *param_.ShouldFixCharOutlineByVertexTextureRead;
    if (param_.IgnoreVertexLightPercentage) look->ignoreVertexLightPercentage = *param_.IgnoreVertexLightPercentage;
  }
  if (param_.SkinnedMeshRenderQuality)
    if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(view->rendererComponent.Get()))
      skinned->quality = *param_.SkinnedMeshRenderQuality;

  // The model starts from its controller's first pose, and its look and face are right from its
  // first frame rather than after their first update.
  if (const auto& reset = ResetAnimator()) reset(*model);
  // Follows the overrides and the animator reset, so the first update already sees the final
  // settings and the starting pose.
  if (look) look->UpdateNow();
  if (Qv_CharFaceAnimationController* face = view->faceController()) face->UpdateNow();
  return model;
}

// One function object shared by all spawners. It is returned by reference so that the installer
// can assign to it, and it is empty until then, which is why Spawn tests it before the call.
CB_UnitSpawner::AccessoryAttach& CB_UnitSpawner::AttachAccessory() {
  static AccessoryAttach attach;
  return attach;
}

std::function<void(engine::GameObject&)>& CB_UnitSpawner::ResetAnimator() {
  static std::function<void(engine::GameObject&)> reset;
  return reset;
}

std::function<void(engine::GameObject&, const CB_UnitSpawner::ClipOverrides&)>& CB_UnitSpawner::ApplyAnimationClips() {
  static std::function<void(engine::GameObject&, const ClipOverrides&)> apply;
  return apply;
}
