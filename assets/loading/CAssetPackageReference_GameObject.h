#pragma once
// A placeholder in a large template for one of its parts: names the asset id of a template that
// is loaded (bundle first, then the built-in resources) and instantiated under a given parent when
// needed, by itself at creation or at its first frame, or when its page asks. It may point fields
// of other objects at components of the instance, and load the placeholders inside the instance.
// It loads once: a failed load counts as loaded, with no instance, and the callback still runs.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CAssetPackageReference_GameObject : public engine::MonoBehaviour {
 public:
  enum class EAutoMode : int32_t { NON_AUTO = 0, LOAD_ON_AWAKE = 1, LOAD_ON_START = 2 };

  // A field (by its declared key) of another object to point at the instance's component of the
  // field's type.
  struct CReferenceAssign {
    engine::Ref<engine::Component> AssignReference;
    std::string FieldName;
  };

  EAutoMode AutoMode = EAutoMode::NON_AUTO;
  // Carried in templates; the load always tries the bundle first.
  bool UseBundle = true;
  bool PropagateChild = false;
  bool ShouldByPropagate = true;
  std::string AssetPakageId;
  engine::Ref<engine::Transform> GameObjectParent;
  std::string GameObjectName;
  bool SetInactiveWhenInstantiate = false;
  // Set in code: templates name no components of other objects.
  std::vector<CReferenceAssign> ReferenceAssign;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CAssetPackageReference_GameObject, AutoMode),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, UseBundle),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, PropagateChild),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, ShouldByPropagate),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, AssetPakageId),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, GameObjectParent),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, GameObjectName),
                      CLIENT_FIELD(CAssetPackageReference_GameObject, SetInactiveWhenInstantiate)};
  }

  engine::GameObject* GameObject() const { return _GameObject.Get(); }
  bool IsLoading() const { return _IsLoading; }
  bool IsLoaded() const { return _IsLoaded; }

  // Loads and instantiates once; a call while a load runs waits for it. The callback runs at the end.
  engine::IEnumerator LoadAndInstantiate(std::function<void()> callback = nullptr);

  // Runs each placeholder of the list that should be loaded by propagation and is not loaded yet,
  // one after another, while owner lives; false when owner went away.
  static engine::IEnumerator LoadEach(std::vector<engine::Ref<CAssetPackageReference_GameObject>> list,
                                      engine::Ref<engine::GameObject> owner, std::shared_ptr<bool> ownerGone);
  static std::vector<engine::Ref<CAssetPackageReference_GameObject>> Collect(
      const std::vector<CAssetPackageReference_GameObject*>& found);

 protected:
  void Awake() override;
  void Start() override;

 private:
  static engine::IEnumerator Run(engine::Ref<CAssetPackageReference_GameObject> self, std::function<void()> callback);

  engine::Ref<engine::GameObject> _GameObject;
  bool _IsLoading = false;
  bool _IsLoaded = false;
};

CLIENT_ENUM(CAssetPackageReference_GameObject::EAutoMode, NON_AUTO, LOAD_ON_AWAKE, LOAD_ON_START);
